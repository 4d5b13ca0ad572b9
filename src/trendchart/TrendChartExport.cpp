// Saving a chart as a file: drawn whole into memory first, then put in place
// in one step, so a failed or interrupted save leaves no partial file.
#include "trendchart/PaintingExport.h"
#include "trendchart/TrendChart.h"

#include "chartbase/ClippedSvg.h"
#include "common/AtomicFileWriter.h"
#include "qtcore/LocalPath.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <string_view>

namespace {

bool fail(QString* error, const QString& text)
{
    // The message is set only when the caller gave somewhere to put it, and false is returned so
    // callers can return fail(...) directly.
    if (error)
        *error = text;
    return false;
}

} // namespace

std::pair<QSize, Painting> withHeadline(QSize size, const QFont& font, const QString& headline, Painting draw)
{
    // A headline adds one line of the font's height plus 8 pixels on top; for a 14 pixel font a
    // 640 by 360 picture becomes 640 by 382.
    const int line = headline.isEmpty() ? 0 : QFontMetrics(font).height() + 8;
    return {size + QSize(0, line),
            [line, font, headline, draw = std::move(draw)](QPainter& painter, const QRect& area) {
                if (line > 0) {
                    painter.fillRect(QRect(area.topLeft(), QSize(area.width(), line)), Qt::white);
                    painter.setFont(font);
                    painter.setPen(Qt::black);
                    const QRect room(area.left() + 8, area.top(), area.width() - 16, line);
                    painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                                     painter.fontMetrics().elidedText(headline, Qt::ElideRight, room.width()));
                }
                // The chart gets the area below the headline line.
                draw(painter, area.adjusted(0, line, 0, 0));
            }};
}

QImage paintingImage(QSize size, const Painting& draw)
{
    // A zero size is raised to 1 by 1 so the image is never null, and white fill gives the picture
    // an opaque background.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    draw(painter, image.rect());
    return image;
}

void copyPainting(QSize size, const Painting& draw)
{
    QGuiApplication::clipboard()->setImage(paintingImage(size, draw));
}

bool exportPainting(const QString& path, QSize size, const QString& title, const Painting& draw, QString* error,
                    const QString& description)
{
    // The format comes from the suffix alone, case-insensitive; an unknown one fails before any
    // file is touched.
    const QString kind = QFileInfo(path).suffix().toLower();
    size = size.expandedTo(QSize(1, 1));
    const QRect area(QPoint(0, 0), size);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Every format is written into bytes in memory first, so the file is opened only after drawing
    // succeeded.
    buffer.open(QIODevice::WriteOnly);
    if (kind == QLatin1String("png")) {
        QImage image = paintingImage(size, draw);
        // Title, description and software name go into the PNG's text entries; an empty
        // description is left out.
        image.setText(QStringLiteral("Title"), title);
        if (!description.isEmpty())
            image.setText(QStringLiteral("Description"), description);
        image.setText(QStringLiteral("Software"), QCoreApplication::applicationName());
        if (!image.save(&buffer, "PNG"))
            return fail(error, TrendChart::tr("Unable to write to %1").arg(path));
    } else if (kind == QLatin1String("svg")) {
        const QByteArray svg = clippedSvg(size, title, description, [&](QPainter& painter) { draw(painter, area); });
        // An empty result from clippedSvg counts as a failure to write.
        if (svg.isEmpty())
            return fail(error, TrendChart::tr("Unable to write to %1").arg(path));
        buffer.write(svg);
    } else if (kind == QLatin1String("pdf")) {
        // One page the chart's size, one point to a pixel, no margins.
        QPdfWriter pdf(&buffer);
        // At 72 dots an inch one pixel of the chart is one point of the page.
        pdf.setResolution(72);
        pdf.setPageSize(QPageSize(QSizeF(size), QPageSize::Point, QString(), QPageSize::ExactMatch));
        pdf.setPageMargins(QMarginsF());
        pdf.setTitle(description.isEmpty() ? title : title + QStringLiteral(": ") + description);
        pdf.setCreator(QCoreApplication::applicationName());
        QPainter painter;
        if (!painter.begin(&pdf))
            return fail(error, TrendChart::tr("Unable to write to %1").arg(path));
        draw(painter, area);
        painter.end();
    } else {
        return fail(error, TrendChart::tr("Cannot save %1: the name must end in .png, .svg or .pdf").arg(path));
    }
    buffer.close();

    AtomicFileWriter file;
    if (const IoResult opened = file.open(toPath(path)); !opened)
        return fail(error,
                    TrendChart::tr("Cannot create file %1: %2").arg(path, QString::fromStdString(opened.reason)));
    const IoResult written = file.write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    // Commit runs only after a successful write; otherwise the write's own result carries the
    // reason into the message.
    const IoResult committed = written ? file.commit() : written;
    if (!committed)
        return fail(error,
                    TrendChart::tr("Unable to write to %1: %2").arg(path, QString::fromStdString(committed.reason)));
    return true;
}

std::pair<QSize, Painting> TrendChart::exportPicture(const QString& headline) const
{
    // The widget's current size and font are used, so the export matches the view on screen, zoom
    // included.
    return withHeadline(size(), font(), headline,
                        [this](QPainter& painter, const QRect& area) { renderChart(painter, area); });
}

bool TrendChart::exportTo(const QString& path, QString* error, const QString& headline) const
{
    const auto [pictureSize, draw] = exportPicture(headline);
    // The headline also serves as the file's description.
    return exportPainting(path, pictureSize, QStringLiteral("Trend"), draw, error, headline);
}
