/*
 * Builds the printed signature page: the chart drawn into a metafile picture, detail rows taken
 * from the wave records, and both drawn with a border onto a painter. pagePicture renders the
 * chart in paper colours, optionally saves that picture, and reloads it from memory for
 * drawSignaturePage. detailRows supplies the rows, which PrintedTexts places, fits and draws. A
 * failure to write, read or load a picture throws a SystemError whose translated message names the
 * absolute file path and a reason.
 */
#include "display/WavePrintPage.h"
#include "display/TWaveFrm.h"

#include "qtcore/LocalPath.h"

#include "PrintedTexts.h"
#include "chart/ExportColours.h"
#include "chart/SignatureChart.h"
#include "common/SystemError.h"
#include "display/WaveRecords.h"
#include "metafile/EmfPaintDevice.h"
#include "metafile/EmfPicture.h"
#include "signature/NumberFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <string>

namespace {

// A detail line holds at most 255 characters; an odd record (a time text
// without an early terminator) is cut there, as in the display's label.
constexpr std::size_t LineRoom = 255;

// Each byte becomes one Latin-1 character.
QString latin1(std::string text)
{
    if (text.size() > LineRoom)
        text.resize(LineRoom);
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string rightAligned(std::string_view text, std::size_t width)
{
    // Pads on the left only: "ABC" at width 15 gains 12 spaces, while a 20-character text is left
    // whole.
    std::string out(width > text.size() ? width - text.size() : 0, ' ');
    return out.append(text);
}

QString fileNamed(const QString& path)
{
    // A relative path is resolved against the current directory, so the message names the full
    // file.
    return QDir::current().absoluteFilePath(path);
}

void drawChart(SignatureChart& chart, EmfPaintDevice& picture)
{
    QPainter painter(&picture);
    // The chart is drawn at its on-screen size.
    chart.renderChart(&painter, QRectF(QPointF(0, 0), QSizeF(chart.size())));
}

// The file is replaced only once complete.
void saveChartPicture(EmfPaintDevice& picture, const QString& path)
{
    if (const IoResult written = picture.save(path); !written) {
        // The picture's own error text is preferred; the IoResult reason is used when it is empty.
        const QString why =
            picture.errorString().isEmpty() ? QString::fromLocal8Bit(written.reason.c_str()) : picture.errorString();
        throw SystemError(TWaveFrm::tr("The chart could not be written to \"%1\" for printing: %2")
                              .arg(fileNamed(path), why)
                              .toStdString());
    }
}

} // namespace

void writeChartPicture(SignatureChart& chart, const QString& path)
{
    // Drawn in the chart's current colours; pagePicture switches to paper colours first.
    EmfPaintDevice picture(chart.size());
    drawChart(chart, picture);
    saveChartPicture(picture, path);
}

EmfPicture readChartPicture(const QString& path)
{
    EmfPicture picture;
    if (const IoResult read = picture.loadFile(path); !read)
        throw SystemError(TWaveFrm::tr("The chart could not be read from \"%1\" for printing: %2")
                              .arg(fileNamed(path), QString::fromLocal8Bit(read.reason.c_str()))
                              .toStdString());
    return picture;
}

EmfPicture pagePicture(SignatureChart& chart, const QString& savedAs)
{
    EmfPaintDevice device(chart.size());
    {
        // The guard ends with this block, so the chart's colours are restored before saving or
        // loading.
        const ExportColoursGuard paperColours(chart);
        drawChart(chart, device);
    }
    if (!savedAs.isEmpty())
        saveChartPicture(device, savedAs);
    EmfPicture picture;
    // The page picture is loaded from the device's bytes in memory rather than from the saved
    // file.
    if (const IoResult loaded = picture.load(device.data()); !loaded)
        throw SystemError(TWaveFrm::tr("The chart could not be drawn for the page: %1")
                              .arg(device.errorString().isEmpty() ? QString::fromLocal8Bit(loaded.reason.c_str())
                                                                  : device.errorString())
                              .toStdString());
    return picture;
}

QList<DetailRow> detailRows(const WaveView& view)
{
    const int count = view.viewFileCount;
    QList<DetailRow> rows;
    // Which file it was, so the reader of the page can go and look.
    const auto unread = [&view](std::size_t slot) {
        const QString name = QFileInfo(fromPath(view.waves[slot].path)).fileName();
        const QString why = unreadableWaveText();
        // With no file name, the row shows only the unreadable text.
        return name.isEmpty() ? why : name + QLatin1Char(' ') + why;
    };
    if (count == 1) {
        // Blank texts and zero peaks would pass for a real stroke.
        if (!view.waves[0].readable)
            return {DetailRow{TWaveFrm::tr("Wave%1:").arg(1), unread(0), 0.10}};
        const SignatureRecord& r = view.waves[0].record;
        // The peaks continue the two-hundredths spacing of the date, time and job rows at 0.10,
        // 0.12 and 0.14.
        constexpr double peakRows[SignatureRecord::ChannelCount] = {0.16, 0.18, 0.20, 0.22};
        rows << DetailRow{TWaveFrm::tr("Date:"), latin1(std::string(r.dateText())), 0.10}
             << DetailRow{TWaveFrm::tr("Time:"), latin1(std::string(r.timeText())), 0.12}
             << DetailRow{TWaveFrm::tr("Job:"), latin1(std::string(r.jobName())), 0.14};
        for (int c = 0; c < SignatureRecord::ChannelCount; ++c)
            rows << DetailRow{TWaveFrm::tr("Ch%1:").arg(c + 1),
                              latin1(numfmt::fixed1Text(static_cast<double>(r.peak(c)))), peakRows[c]};
        return rows;
    }
    // A count of 0 or less gives no rows; a count of 3 gives rows at 0.10, 0.13 and 0.16.
    const int waves = std::clamp(count, 0, MaxWaves);
    for (int k = 1; k <= waves; ++k) {
        const auto slot = static_cast<std::size_t>(k - 1);
        const QString label = TWaveFrm::tr("Wave%1:").arg(k);
        const double y = 0.10 + 0.03 * (k - 1);
        if (!view.waves[slot].readable) {
            rows << DetailRow{label, unread(slot), y};
            continue;
        }
        const SignatureRecord& r = view.waves[slot].record;
        std::string line;
        line.append(r.dateText()).append("  ").append(r.timeText()).append("  ");
        line.append(rightAligned(r.jobName(), 15));
        // The 255-character cut is applied before the channel peaks are appended, so the peaks
        // always survive it.
        QString value = latin1(std::move(line));
        for (int c = 0; c < SignatureRecord::ChannelCount; ++c)
            value += QStringLiteral("  ") + TWaveFrm::tr("Ch%1:").arg(c + 1) +
                     latin1(numfmt::fixed1Text(static_cast<double>(r.peak(c))));
        rows << DetailRow{label, value, y};
    }
    return rows;
}

void drawSignaturePage(QPainter& painter, int W, int H, const EmfPicture& chart, const QString& title,
                       const QList<DetailRow>& rows)
{
    // The chart fills 3% to 96% of the width and 30% to 90% of the height.
    chart.play(&painter, QRectF(QPointF(pagePixel(0.03, W), pagePixel(0.30, H)),
                                QPointF(pagePixel(0.96, W), pagePixel(0.90, H))));

    PrintedTexts texts = placePrintedTexts(W, H, title, rows);
    // Fitting needs the painter's font and device, so the texts are measured as they will be
    // drawn.
    fitPrintedTexts(texts, painter.font(), painter.device(), W, H);
    drawPrintedTexts(painter, texts, W, H);

    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    const QPoint corners[] = {{0, 0}, {W, 0}, {W, H}, {0, H}, {0, 0}};
    // The first corner is repeated so that the polyline closes the border at the page's edges.
    painter.drawPolyline(corners, 5);
}
