#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

// A painting as SVG with its clipping kept. Qt's SVG writer ignores the
// painter's clip, so the curves of a zoomed chart would run across its title,
// axis labels and legend where a bitmap of it shows none; here every line,
// shape and picture is cut to the clip's rectangle before it is written, so
// the file shows what the bitmap shows in any reader. title and description
// become the file's <title> and <desc>.
QByteArray clippedSvg(QSize size, const QString& title, const QString& description,
                      const std::function<void(QPainter&)>& draw);
