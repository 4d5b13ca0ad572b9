#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

// Draws a picture whole into memory as PNG, SVG or PDF, the format chosen by
// the name's extension, then puts it in place in one step, so a failed or
// interrupted save leaves no partial file; a link at the name is replaced,
// never written through. size is the picture's size in pixels (points for a
// PDF page); draw paints it into the rectangle it is given. On failure says
// why in error.
bool exportPainting(const QString& path, QSize size, const QString& title,
                    const std::function<void(QPainter&, const QRect&)>& draw, QString* error);
