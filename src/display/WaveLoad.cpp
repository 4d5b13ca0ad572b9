// The load pass of the signature display, over records and a chart: reading
// the files View handed over and drawing them as the twenty curves.
#include "display/WaveLoad.h"

#include "chart/SignatureChart.h"
#include "display/TWaveFrm.h"
#include "qtcore/LocalPath.h"
#include "signature/SignatureFile.h"

#include <algorithm>

QStringList readWaveFiles(WaveView& view, SignatureRecord& reading)
{
    QStringList problems;
    const auto count = static_cast<std::size_t>(std::clamp<int>(view.viewFileCount, 0, MaxWaves));
    for (std::size_t k = 0; k < count && !view.waves[k].path.empty(); ++k) {
        Wave& wave = view.waves[k];
        // The reader behind ReadSignatureFile, for the reason it gives.
        const IoResult read = readSignature(wave.path, reading);
        wave.readable = static_cast<bool>(read);
        if (read) {
            wave.record = reading;
        } else {
            wave.record = SignatureRecord{};
            problems << TWaveFrm::tr("Cannot open  %1  (%2)")
                            .arg(fromPath(wave.path), QString::fromLocal8Bit(read.reason.c_str()));
        }
    }
    return problems;
}

void drawWaves(SignatureChart& chart, const WaveView& view)
{
    // Each wave lies at its own record's angles, and the bottom axis holds
    // every shown wave's window. The points of one wave stay exactly where
    // they always were.
    QList<const SignatureRecord*> shown;
    for (int w = 0; w < MaxWaves; ++w)
        if (view.drawn(w))
            shown << &view.waves[static_cast<std::size_t>(w)].record;
    const AngleSpan span = windowSpan(shown);
    chart.setBottomRange(span.min, span.max);

    for (int i = 0; i < SignatureChart::SeriesCount; ++i) {
        const int wave = i / SignatureRecord::ChannelCount;
        if (view.drawn(wave)) {
            const SignatureRecord& record = view.waves[static_cast<std::size_t>(wave)].record;
            chart.replacePoints(i, curvePoints(record, i % SignatureRecord::ChannelCount, waveAngles(record)));
        } else {
            chart.replacePoints(i, {});
        }
        // Hidden, a series also leaves the legend.
        chart.setActive(i, view.drawn(wave));
    }
}

void startWaveChart(SignatureChart& chart)
{
    for (int i = 0; i < SignatureChart::SeriesCount; ++i)
        chart.setLineWidth(i, 1);
}

void clearWaves(SignatureChart& chart)
{
    for (int i = 0; i < SignatureChart::SeriesCount; ++i) {
        chart.replacePoints(i, {});
        chart.setActive(i, false);
    }
}
