#pragma once

#include <QColor>
#include <QDir>
#include <QImage>
#include <QStringList>

#include <algorithm>
#include <cstdlib>

// Pixel tests of bitmaps and rendered pages.
namespace pixels {

// Within a distance of colour, the three channels' differences summed: wide
// enough for antialiased edges at the default.
inline bool near(QRgb pixel, QColor colour, int within = 60)
{
    return std::abs(qRed(pixel) - colour.red()) + std::abs(qGreen(pixel) - colour.green()) +
               std::abs(qBlue(pixel) - colour.blue()) <
           within;
}

inline bool nearWhite(QRgb p)
{
    return qRed(p) >= 235 && qGreen(p) >= 235 && qBlue(p) >= 235;
}

// A curve's pixel rather than white paper, black text or the grey grid.
inline bool coloured(QRgb p)
{
    return std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}) > 40;
}

// How many pixels of image are near colour.
inline int countNear(const QImage& image, QColor colour, int within)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += near(image.pixel(x, y), colour, within) ? 1 : 0;
    return n;
}

// Pixels of about this colour whose four neighbours have it too: the inside
// of a legend swatch, which antialiasing cannot fake.
inline int solidPixels(const QImage& image, QColor colour)
{
    int n = 0;
    for (int y = 1; y < image.height() - 1; ++y)
        for (int x = 1; x < image.width() - 1; ++x)
            n += near(image.pixel(x, y), colour) && near(image.pixel(x - 1, y), colour) &&
                 near(image.pixel(x + 1, y), colour) && near(image.pixel(x, y - 1), colour) &&
                 near(image.pixel(x, y + 1), colour);
    return n;
}

} // namespace pixels

// Everything in a folder, hidden entries too: what a command left behind.
inline QStringList folderEntries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}
