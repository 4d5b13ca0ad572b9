#include "qtcore/TranslatedText.h"

#include "qtcore/LocalPath.h"

#include <QCoreApplication>

QString translatedText(const UserText& text)
{
    // The translated format filled in by the core's own rule (one pass: a
    // path holding "%2" is not filled in again); the values are the file
    // system's bytes, read back as every path is.
    const QByteArray format = QCoreApplication::translate(text.context, text.format).toUtf8();
    return fromPath(substitutePlaceholders(format.toStdString(), text.args));
}
