// The signature chart written to a file in any of the formats the display
// offers: the command line's --export and the display's own commands.
#include "display/ChartFile.h"

#include "chart/ExportColours.h"
#include "chart/SignatureChart.h"
#include "chartbase/ClippedSvg.h"
#include "common/CommandOutput.h"
#include "common/SystemError.h"
#include "display/TWaveFrm.h"
#include "display/WaveExport.h"
#include "display/WavePrintPage.h"
#include "display/WaveView.h"
#include "qtcore/LocalPath.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

#include <string_view>

namespace {

[[noreturn]] void fail(const QString& text)
{
    throw SystemError(text.toStdString());
}

// Lays the chart out at the picture's size while it lives, so its fonts and
// line widths stay what they are on screen instead of being scaled with the
// picture; the size it had comes back on every way out.
class PictureSize
{
public:
    PictureSize(SignatureChart& chart, QSize size) : m_chart(chart), m_saved(chart.size())
    {
        if (!size.isEmpty() && size != m_saved)
            m_chart.resize(size);
    }
    ~PictureSize()
    {
        if (m_chart.size() != m_saved)
            m_chart.resize(m_saved);
    }
    PictureSize(const PictureSize&) = delete;
    PictureSize& operator=(const PictureSize&) = delete;

private:
    SignatureChart& m_chart;
    QSize m_saved;
};

void store(const QString& path, const QByteArray& bytes)
{
    CommandOutput file;
    if (const IoResult opened = file.open(toPath(path)); !opened)
        fail(TWaveFrm::tr("Cannot create file %1: %2").arg(path, QString::fromLocal8Bit(opened.reason.c_str())));
    const IoResult written = file.write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    const IoResult committed = written ? file.commit() : written;
    if (!committed)
        fail(TWaveFrm::tr("Unable to write to %1: %2").arg(path, QString::fromLocal8Bit(committed.reason.c_str())));
}

QByteArray pngBytes(SignatureChart& chart, const QString& path, const QString& description)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImage image = chart.renderImage();
    image.setText(QStringLiteral("Title"), QStringLiteral("Signature"));
    if (!description.isEmpty())
        image.setText(QStringLiteral("Description"), description);
    image.setText(QStringLiteral("Software"), QCoreApplication::applicationName());
    if (!image.save(&buffer, "PNG"))
        fail(TWaveFrm::tr("Unable to write to %1: the picture could not be encoded").arg(path));
    return bytes;
}

// Draws the chart on device, which is the chart's size in its own units.
void paintOn(QPaintDevice& device, SignatureChart& chart, const QString& path)
{
    QPainter painter;
    if (!painter.begin(&device))
        fail(TWaveFrm::tr("Unable to write to %1: the picture could not be started").arg(path));
    painter.setRenderHint(QPainter::Antialiasing);
    chart.renderChart(&painter, QRectF(QPointF(0, 0), QSizeF(chart.size())));
    if (!painter.end())
        fail(TWaveFrm::tr("Unable to write to %1: the picture could not be finished").arg(path));
}

// Qt Charts draws a curve as one segment per pair of points, and the SVG
// generator writes each as a polyline of its own: 447 elements per curve,
// which a reader cannot take for one curve. Within a group (one pen), a
// polyline that starts where the one before it ended is joined onto it, so
// each curve is one polyline again; anything else is left as written.
QByteArray joinedSegments(const QByteArray& svg)
{
    static const QByteArray head = QByteArrayLiteral("<polyline fill=\"none\" vector-effect=\"none\" points=\"");
    static const QByteArray tail = QByteArrayLiteral("\" />");
    QByteArray out;
    out.reserve(svg.size());
    QByteArray pending; // points of the polyline being joined, each followed by a space
    QByteArray lastPoint;
    const auto flush = [&] {
        if (pending.isEmpty())
            return;
        out += head + pending + tail + '\n';
        pending.clear();
    };
    for (const QByteArray& line : svg.split('\n')) {
        if (line.startsWith(head) && line.endsWith(tail)) {
            const QByteArray points = line.mid(head.size(), line.size() - head.size() - tail.size());
            const QList<QByteArray> each = points.trimmed().split(' ');
            if (!pending.isEmpty() && each.size() >= 2 && each.first() == lastPoint) {
                for (qsizetype i = 1; i < each.size(); ++i)
                    pending += each[i] + ' ';
            } else {
                flush();
                pending = points;
            }
            lastPoint = each.last();
            continue;
        }
        flush();
        out += line + '\n';
    }
    flush();
    out.chop(1); // the split added a line end after the last line
    return out;
}

QByteArray svgBytes(SignatureChart& chart, const QString& path, const QString& description)
{
    const QByteArray svg =
        clippedSvg(chart.size(), QStringLiteral("Signature"), description, [&chart](QPainter& painter) {
            painter.setRenderHint(QPainter::Antialiasing);
            chart.renderChart(&painter, QRectF(QPointF(0, 0), QSizeF(chart.size())));
        });
    if (svg.isEmpty())
        fail(TWaveFrm::tr("Unable to write to %1: the picture could not be drawn").arg(path));
    return joinedSegments(svg);
}

QByteArray pdfBytes(SignatureChart& chart, const QString& path, const QString& description)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // One page the chart's size, a point to a pixel, no margins.
        QPdfWriter pdf(&buffer);
        pdf.setResolution(72);
        pdf.setPageSize(QPageSize(QSizeF(chart.size()), QPageSize::Point, QString(), QPageSize::ExactMatch));
        pdf.setPageMargins(QMarginsF());
        pdf.setTitle(description.isEmpty() ? QStringLiteral("Signature") : QStringLiteral("Signature: ") + description);
        pdf.setCreator(QCoreApplication::applicationName());
        paintOn(pdf, chart, path);
    }
    return bytes;
}

} // namespace

bool isChartFileName(const QString& path)
{
    static const QStringList known{QStringLiteral("png"), QStringLiteral("svg"), QStringLiteral("pdf"),
                                   QStringLiteral("bmp"), QStringLiteral("emf")};
    return known.contains(QFileInfo(path).suffix().toLower());
}

void writeChartFile(SignatureChart& chart, const QString& path, QSize size, const QString& description)
{
    if (!isChartFileName(path))
        fail(TWaveFrm::tr("Cannot save %1: the name must end in .png, .svg, .pdf, .bmp or .emf").arg(path));
    const QString kind = QFileInfo(path).suffix().toLower();
    const PictureSize pictureSize(chart, size);
    // The bitmap and the metafile have writers of their own, which replace
    // the file only once complete as the others here do.
    if (kind == QLatin1String("bmp")) {
        exportChartBitmap(chart, path);
        return;
    }
    QByteArray bytes;
    {
        const ExportColoursGuard paperColours(chart);
        if (kind == QLatin1String("emf")) {
            writeChartPicture(chart, path);
            return;
        }
        if (kind == QLatin1String("png"))
            bytes = pngBytes(chart, path, description);
        else if (kind == QLatin1String("svg"))
            bytes = svgBytes(chart, path, description);
        else
            bytes = pdfBytes(chart, path, description);
    }
    store(path, bytes);
}

QImage chartImage(SignatureChart& chart, QSize size)
{
    const PictureSize pictureSize(chart, size);
    const ExportColoursGuard paperColours(chart);
    return chart.renderImage();
}

QString waveDescription(const WaveView& view)
{
    QStringList waves;
    for (int k = 0; k < std::clamp<int>(view.viewFileCount, 0, MaxWaves); ++k) {
        const auto slot = static_cast<std::size_t>(k);
        const Wave& wave = view.waves[slot];
        const QString name = QFileInfo(fromPath(wave.path)).fileName();
        if (!wave.readable) {
            waves << TWaveFrm::tr("%1: not read").arg(name);
            continue;
        }
        const SignatureRecord& r = wave.record;
        waves << TWaveFrm::tr("%1: job %2, %3 %4")
                     .arg(name, QString::fromLatin1(r.jobName()), QString::fromLatin1(r.dateText()),
                          QString::fromLatin1(r.timeText()));
    }
    return waves.join(QStringLiteral("; "));
}
