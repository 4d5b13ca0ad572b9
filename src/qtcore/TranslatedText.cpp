#include "qtcore/TranslatedText.h"

#include "qtcore/LocalPath.h"

#include <QCoreApplication>

QString translatedText(const UserText& text)
{
    const QString format = QCoreApplication::translate(text.context, text.format);
    // One pass, as english() does: a path holding "%2" is not filled in again.
    QString out;
    out.reserve(format.size());
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('%') && i + 1 < format.size() && format[i + 1] >= QLatin1Char('1') &&
            format[i + 1] <= QLatin1Char('9')) {
            const auto n = static_cast<std::size_t>(format[i + 1].unicode() - '1');
            if (n < text.args.size()) {
                out += fromPath(text.args[n]);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}
