#pragma once

#include <QLocale>
#include <QString>

// The program's translations live in its resources under this folder, one
// "quorvex-dravel_<language>.qm" per language.
inline constexpr const char* TranslationsFolder = ":/i18n";

// Installs the translation of locale's language into the running
// application: the program's own from folder and Qt's for its standard
// dialogs and buttons. English, and any language without a translation, keeps
// the program's own texts. Returns whether the program's translation was
// found.
bool installTranslations(const QLocale& locale = QLocale(),
                         const QString& folder = QString::fromLatin1(TranslationsFolder));
