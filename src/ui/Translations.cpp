#include "ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool installTranslations(const QLocale& locale, const QString& folder)
{
    auto* own = new QTranslator(QCoreApplication::instance());
    const bool found = own->load(locale, QStringLiteral("quorvex-dravel"), QStringLiteral("_"), folder);
    if (!found) {
        // The texts in the code are the English ones; nothing to load.
        delete own;
        return false;
    }
    QCoreApplication::installTranslator(own);
    // Qt's own texts (Cancel, Yes, the file dialog) in the same language, so
    // a dialog does not mix two.
    auto* qt = new QTranslator(QCoreApplication::instance());
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    return true;
}
