/*
 * Fills the %1 to %9 placeholders in one left-to-right scan; UserText::english applies it to its
 * own format and args.
 */
#include "common/UserText.h"

std::string substitutePlaceholders(const std::string& format, const std::vector<std::string>& args)
{
    std::string out;
    out.reserve(format.size());
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '%' && i + 1 < format.size() && format[i + 1] >= '1' && format[i + 1] <= '9') {
            // "%3" gives index 2; with only two args it stays "%3" as written.
            const auto n = static_cast<std::size_t>(format[i + 1] - '1');
            if (n < args.size()) {
                out += args[n];
                // Skipping the digit means inserted text is never scanned again.
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

std::string UserText::english() const
{
    return substitutePlaceholders(format, args);
}
