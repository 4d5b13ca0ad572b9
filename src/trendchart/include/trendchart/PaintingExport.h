#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <utility>

class QFont;
class QImage;
class QPainter;

using Painting = std::function<void(QPainter&, const QRect&)>;

// The picture draw paints at size with headline on a line of its own above
// it (shortened with an ellipsis on a narrow picture; a file's description
// keeps it whole), in font; as it is without a headline.
std::pair<QSize, Painting> withHeadline(QSize size, const QFont& font, const QString& headline, Painting draw);

// The picture drawn on white at size (at least 1 x 1): white as in the PNG
// file, since a transparent image pastes black into some programs.
QImage paintingImage(QSize size, const Painting& draw);
// The same picture put on the clipboard.
void copyPainting(QSize size, const Painting& draw);

// Draws a picture whole into memory as PNG, SVG or PDF, the format chosen by
// the name's extension, then puts it in place in one step, so a failed or
// interrupted save leaves no partial file; a link at the name is replaced,
// never written through. size is the picture's size in pixels (points for a
// PDF page); draw paints it into the rectangle it is given. title and
// description say what the picture shows, in the file itself: PNG text
// chunks, the SVG's <title> and <desc>, the PDF's title. On failure says why
// in error.
bool exportPainting(const QString& path, QSize size, const QString& title, const Painting& draw, QString* error,
                    const QString& description = {});
