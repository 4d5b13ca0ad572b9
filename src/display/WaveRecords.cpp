/*
 * Builds the signature display's one-line record label, the text for a file that could not be
 * read, and the data its curves are drawn from. waveAngles places one record's points over its own
 * window, curvePoints pairs those angles with one channel's loads, and windowSpan gives the angle
 * range that holds every record's window.
 */
#include "display/WaveRecords.h"

#include "signature/NumberFormat.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// The label had room for 255 characters; an odd record (a time text without
// an early terminator) is cut there.
constexpr qsizetype LabelRoom = 255;

} // namespace

QString recordLabelText(const SignatureRecord& first, int count)
{
    QString text;
    if (count <= 1) {
        // Each byte becomes one character, and the view's size is the length, so a text is not cut
        // short by a terminator inside it.
        const auto latin1 = [](std::string_view bytes) {
            return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
        };
        const auto peak = [&](int c) { return latin1(numfmt::fixed1Text(first.peak(c))); };
        // One pass over all the values: a job name holding "%2" stays as it is.
        text =
            QCoreApplication::translate("TWaveFrm", "Time: %1   Date: %2   Job: %3   Ch1:%4   Ch2:%5   Ch3:%6   Ch4:%7")
                .arg(latin1(first.timeText()), latin1(first.dateText()), latin1(first.jobName()), peak(0), peak(1),
                     peak(2), peak(3));
    } else {
        // A count of 0 or below takes the single-record branch above, so only 2 or more gives this
        // summary.
        text = QCoreApplication::translate("TWaveFrm", "%1 Records Selected").arg(count);
    }
    // Both branches are cut to the label's room.
    text.truncate(LabelRoom);
    return text;
}

QString unreadableWaveText()
{
    return QCoreApplication::translate("TWaveFrm", "(file could not be read)");
}

WaveAngles waveAngles(const SignatureRecord& record)
{
    WaveAngles x{};
    // With start 10 and end 458, the window of 448 gives a step of 1.0, so the points lie at 10,
    // 11 ... 457; the end itself gets no point.
    const double step =
        (record.windowEndAngle() - record.windowStartAngle()) / static_cast<double>(SignatureRecord::PointCount);
    double at = record.windowStartAngle();
    for (double& v : x) {
        v = at;
        at += step;
    }
    return x;
}

AngleSpan windowSpan(const QList<const SignatureRecord*>& records)
{
    if (records.isEmpty())
        return {};
    // The infinities let the first record's ends set both bounds.
    AngleSpan span{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (const SignatureRecord* r : records) {
        const double start = r->windowStartAngle();
        const double end = r->windowEndAngle();
        // Taking both ends into min and max keeps a window recorded from 90 to 30 as the span 30
        // to 90.
        span.min = std::min({span.min, start, end});
        span.max = std::max({span.max, start, end});
    }
    return span;
}

QList<QPointF> curvePoints(const SignatureRecord& record, int channel, const WaveAngles& angles)
{
    QList<QPointF> points;
    points.reserve(SignatureRecord::PointCount);
    for (int i = 0; i < SignatureRecord::PointCount; ++i)
        points.append(QPointF(angles[static_cast<std::size_t>(i)], record.load(channel, i)));
    return points;
}
