// The overlay offscreen at 1200 x 800 with 1,000 strokes of a generated
// production run (shape faults planted in one of 200) against a reference
// learned in-process from 1,000 good strokes: the learning, and a repaint of
// the whole overlay (four plots, every stroke, the band, the mean) as the
// widget repaints on screen, drawing every stroke anew (as after a resize) and
// again at the same size (the strokes' shading kept). Prints figures; never
// fails on speed.
//
//   overlay_bench [--workdir DIR]
#include "TrendFiles.h"
#include "monitor/LearnFromFiles.h"
#include "overlay/OverlayChart.h"
#include "samplegen/SampleSignature.h"
#include "signature/SignatureFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    fs::path work = fs::temp_directory_path() / "quorvex-reference-bench";
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--workdir") && i + 1 < argc)
            work = argv[++i];
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    constexpr std::uint32_t Files = 4000;
    const std::vector<std::string> paths = trendStrokeFiles(work / "overlay-strokes", Files, true);
    std::vector<std::string> good, shown;
    for (std::uint32_t i = 0; i < Files; ++i)
        if ((i / 1000) % 2 == 0)
            (i < 1000 && plantedFault(i) == StrokeFault::None ? good : shown).push_back(paths[i]);
    good.resize(std::min<std::size_t>(good.size(), 1000));
    shown.resize(1000);

    std::vector<double> learnMs;
    LearnOutcome learned;
    for (int r = 0; r < 5; ++r) {
        QElapsedTimer t;
        t.start();
        learned = learnFromFiles(good, BandSettings{});
        learnMs.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    if (!learned.reference) {
        std::fprintf(stderr, "no reference: %s\n", learned.error.c_str());
        return 1;
    }
    auto reference = std::make_shared<const Reference>(*learned.reference);

    std::vector<OverlayStroke> strokes;
    std::vector<std::array<bool, 4>> out;
    SignatureRecord record;
    std::size_t outCount = 0;
    for (const std::string& p : shown) {
        if (!readSignatureFields(p, record))
            continue;
        strokes.push_back(overlayStroke(record, QString::fromStdString(p)));
        const ShapeVerdict v = compareStroke(*reference, record);
        out.push_back({});
        for (std::size_t c = 0; c < 4; ++c)
            out.back()[c] = v.channels[c].envelope == EnvelopeStatus::Out;
        outCount += v.overall() == EnvelopeStatus::Out;
    }
    OverlayChart chart;
    chart.setStrokes(std::move(strokes));
    chart.setOut(out);
    chart.setReference(reference);
    chart.resize(1200, 800);
    chart.show();
    QCoreApplication::processEvents();

    std::vector<double> anewMs, againMs;
    for (int r = 0; r < 15; ++r) {
        // Drawn at another size first, so the repaint after it draws every
        // stroke anew, as after a resize; the one after that, as for an
        // expose or the mouse, keeps the strokes' shading.
        QImage other(QSize(1000, 700), QImage::Format_ARGB32_Premultiplied);
        {
            QPainter painter(&other);
            chart.renderChart(painter, other.rect());
        }
        QElapsedTimer t;
        t.start();
        chart.repaint();
        anewMs.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        chart.repaint();
        againMs.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("Overlay, %zu strokes x 4 channels (%zu OUT) at 1200 x 800, offscreen\n", chart.strokes().size(),
                outCount);
    std::printf("  learning from %zu strokes (read and learn, in-process): %.1f ms (median of 5)\n", good.size(),
                medianOf(learnMs));
    std::printf("  repaint drawing every stroke anew (as after a resize): %.1f ms; repaint of the same size: %.1f ms "
                "(median of 15)\n",
                medianOf(anewMs), medianOf(againMs));
    return 0;
}
