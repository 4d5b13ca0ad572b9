#pragma once

#include <string>
#include <vector>

// Marks a text the core hands to a window for the translation tools, which
// read it as they read Qt's own mark; the core itself stays without Qt and
// keeps the English text.
#define QD_TRANSLATE_NOOP(context, text) text

// A text for the user that the core makes: its English form with the
// placeholders %1 to %9, the context its translations are filed under, and
// the values for the placeholders. A window shows it translated
// (translatedText); a command line or a log shows english().
struct UserText
{
    const char* context = "";
    const char* format = "";
    std::vector<std::string> args;

    std::string english() const;
    bool empty() const { return *format == '\0'; }
};

// format with %1..%9 replaced by args[0..8] in one pass: a value that itself
// holds "%2" stays as it is. A placeholder without a value, and any other %,
// is kept.
std::string substitutePlaceholders(const std::string& format, const std::vector<std::string>& args);
