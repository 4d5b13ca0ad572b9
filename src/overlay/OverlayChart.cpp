/*
 * Draws many strokes' load curves against crank angle, one plot per channel in a two-by-two grid
 * under a heading line. setStrokes and setReference recompute each channel's axis ranges. Those
 * two and setOut also drop the cached density pictures, so the next paint rebuilds them. Every
 * paint, on screen or through export and copy, runs renderChart: the heading, then
 * prepareDensities, then for each plot the axes, the reference band, the density picture of
 * strokes still in the band, the out curves drawn singly, and the reference mean and windows.
 * strokeAt rebuilds the same plot rectangles to map the mouse back to a stroke for the tooltip.
 */
#include "overlay/OverlayChart.h"

#include "chartbase/AxisSteps.h"
#include "trendchart/PaintingExport.h"
#include "trendchart/TrendChart.h"

#include <QFontDatabase>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <future>

namespace {

constexpr int Channels = SignatureRecord::ChannelCount;
constexpr int Points = SignatureRecord::PointCount;

// StrokeColour shades the density picture and OutColour draws the curves marked out; the band's
// alpha of 90 lets the grid show through it.
const QColor StrokeColour(40, 70, 130);
const QColor OutColour(215, 40, 20);
const QColor BandColour(120, 190, 120, 90);
const QColor MeanColour(20, 20, 20);
const QColor WindowColour(90, 20, 150);
const QColor GridColour(225, 225, 225);
const QColor AxisColour(90, 90, 90);

// The chart's one font; strokeAt builds it again to get the same text height, and so the same plot
// rectangles, as the paint.
QFont overlayFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(11);
    return font;
}

// Maps a data point to widget coordinates with y growing upward. Example: a plot from x 40 and 200
// wide with x range 0 to 360 puts x 90 at 40 + 0.25 * 200 = 90; a plot from top 20 and 100 high
// with y range 0 to 10 puts y 5 at 120 - 50 = 70. Both spans are divisors, so each range must be
// non-empty, which channelRange ensures for x.
QPointF pixel(const QRect& plot, double x0, double x1, double y0, double y1, double x, double y)
{
    const double px = plot.left() + (x - x0) / (x1 - x0) * plot.width();
    const double py = plot.bottom() + 1 - (y - y0) / (y1 - y0) * plot.height();
    // Far-off values are held just outside the plot, where the clip hides them.
    return {std::clamp(px, plot.left() - 50.0, plot.right() + 50.0),
            std::clamp(py, plot.top() - 50.0, plot.bottom() + 50.0)};
}

} // namespace

// Takes the record's window start angle, its angle step and each channel's loads; out stays all
// false until setOut marks it.
OverlayStroke overlayStroke(const SignatureRecord& record, QString name)
{
    OverlayStroke s;
    s.name = std::move(name);
    s.start = record.windowStartAngle();
    s.step = record.angleStep();
    for (int c = 0; c < Channels; ++c)
        record.loads(c, s.load[static_cast<std::size_t>(c)]);
    return s;
}

OverlayChart::OverlayChart(QWidget* parent) : QWidget(parent)
{
    // Tracking lets mouseMoveEvent show tooltips with no button held, and the opaque flag holds
    // because renderChart first fills its whole target white.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void OverlayChart::setStrokes(std::vector<OverlayStroke> strokes)
{
    m_strokes = std::move(strokes);
    // New strokes change each channel's axis span; updateRanges also drops the density pictures
    // and schedules a repaint.
    updateRanges();
}

void OverlayChart::setOut(const std::vector<std::array<bool, SignatureRecord::ChannelCount>>& out)
{
    // Verdicts decide which strokes go into the density pictures, so those are made again. Stroke
    // i takes out[i], and strokes past the end of out become in on every channel.
    m_densities.clear();
    for (std::size_t i = 0; i < m_strokes.size(); ++i)
        m_strokes[i].out = i < out.size() ? out[i] : std::array<bool, Channels>{};
    update();
}

void OverlayChart::setReference(std::shared_ptr<const Reference> reference)
{
    m_reference = std::move(reference);
    // A reference widens the ranges to its band and window limits; without one they shrink back to
    // the strokes alone.
    updateRanges();
}

OverlayChart::Range OverlayChart::channelRange(int c) const
{
    const auto uc = static_cast<std::size_t>(c);
    // Starting at the infinities lets the first value set each bound. Both ends of each stroke
    // enter the x span, so a negative step counts as well.
    double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
    for (const OverlayStroke& s : m_strokes) {
        x0 = std::min({x0, s.start, s.start + (Points - 1) * s.step});
        x1 = std::max({x1, s.start, s.start + (Points - 1) * s.step});
        const auto [lo, hi] = std::minmax_element(s.load[uc].begin(), s.load[uc].end());
        y0 = std::min(y0, double(*lo));
        y1 = std::max(y1, double(*hi));
    }
    // The reference adds its band's extremes and every window limit that is set, so the band and
    // each box edge fall inside the plot.
    if (m_reference) {
        const ChannelReference& ch = m_reference->channels[uc];
        x0 = std::min(x0, m_reference->angle(0));
        x1 = std::max(x1, m_reference->angle(Points - 1));
        y0 = std::min(y0, *std::min_element(ch.lower.begin(), ch.lower.end()));
        y1 = std::max(y1, *std::max_element(ch.upper.begin(), ch.upper.end()));
        for (const AngleWindow& w : ch.windows)
            for (const auto& limit : {w.low, w.high})
                if (limit) {
                    y0 = std::min(y0, *limit);
                    y1 = std::max(y1, *limit);
                }
    }
    // No strokes and no reference leave x at the infinities, giving 0 to 2; strokes all at one
    // angle, say 10, give 9 to 11. x1 must exceed x0 because pixel and densityImage divide by the
    // span.
    if (!std::isfinite(x0) || !(x1 > x0)) {
        x0 = std::isfinite(x0) ? x0 - 1 : 0;
        x1 = x0 + 2;
    }
    // With no loads at all, y starts from 0 to 1 before outwardScale sets the final bounds.
    if (!std::isfinite(y0)) {
        y0 = 0;
        y1 = 1;
    }
    const AxisScale y = outwardScale(y0, y1, 6, 0.1);
    return {x0, x1, y.lo, y.hi};
}

void OverlayChart::updateRanges()
{
    // The density pictures are drawn in the old ranges' coordinates, so they are dropped and
    // prepareDensities remakes them on the next paint.
    m_densities.clear();
    for (int c = 0; c < Channels; ++c)
        m_ranges[static_cast<std::size_t>(c)] = channelRange(c);
    update();
}

QRect OverlayChart::plotRect(const QRect& target, int channel, int textHeight)
{
    // Two by two under a line of text; room on the left for the load labels
    // and below for the angles.
    const int top = target.top() + textHeight + 8;
    // Example: an 800 by 600 target with 14-pixel text gives top 22 and cells 400 by 289; channel
    // 3 takes column 1, row 1, a cell at (400, 311), and margins of 56 left, 18 top, 10 right and
    // 34 bottom leave a plot 334 by 237.
    const int cellW = target.width() / 2;
    const int cellH = (target.bottom() + 1 - top) / 2;
    const int col = channel % 2;
    const int row = channel / 2;
    const QRect cell(target.left() + col * cellW, top + row * cellH, cellW, cellH);
    // The left margin equals the width paintAxes gives the y labels; the bottom margin holds the
    // tick labels and the axis title, two lines of text.
    const int left = textHeight * 4;
    return cell.adjusted(left, textHeight + 4, -10, -(textHeight * 2 + 6));
}

void OverlayChart::renderChart(QPainter& painter, const QRect& target) const
{
    // Save and restore leave the caller's painter as it was, since export and copy pass in
    // painters of their own.
    painter.save();
    painter.fillRect(target, Qt::white);
    const QFont font = overlayFont();
    painter.setFont(font);
    const int text = QFontMetrics(font).height();

    // Counts strokes with at least one channel out, for the heading.
    std::size_t out = 0;
    for (const OverlayStroke& s : m_strokes)
        out += std::any_of(s.out.begin(), s.out.end(), [](bool b) { return b; });
    QString heading = m_strokes.size() == 1 ? tr("1 stroke") : tr("%1 strokes").arg(m_strokes.size());
    if (m_reference)
        heading += tr(", %1 OUT; band of a reference learned from %2 strokes (K %3, T %4°, M %5%)")
                       .arg(out)
                       .arg(m_reference->strokes)
                       .arg(m_reference->settings.sigma)
                       .arg(m_reference->settings.angleTolerance)
                       .arg(m_reference->settings.marginPercent);
    else
        heading += tr("; no reference");
    painter.setPen(Qt::black);
    // Shortened with an ellipsis rather than cut off where the chart is narrow.
    const QRect line(target.left() + 8, target.top() + 4, target.width() - 16, text);
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(font).elidedText(heading, Qt::ElideRight, line.width()));
    // The device's pixel ratio sizes the density pictures in device pixels; a painter with no
    // device uses 1.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Must run before the plots are painted and with the same text height, so each picture matches
    // the rectangle plotRect gives its plot.
    prepareDensities(target, text, ratio);
    for (int c = 0; c < Channels; ++c)
        paintPlot(painter, plotRect(target, c, text), c, font);
    painter.restore();
}

void OverlayChart::paintPlot(QPainter& painter, const QRect& plot, int c, const QFont& font) const
{
    // A plot squeezed below 10 pixels either way is left blank, with no frame or labels.
    if (plot.width() < 10 || plot.height() < 10)
        return;
    const Range& r = m_ranges[static_cast<std::size_t>(c)];
    // Axes are drawn before the clip because their labels sit outside the plot; the frame comes
    // last so no curve covers it.
    paintAxes(painter, plot, c, font);
    painter.save();
    painter.setClipRect(plot);
    paintCurves(painter, plot, c);
    if (m_reference)
        paintReference(painter, plot, c, r);
    painter.restore();
    painter.setPen(AxisColour);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);
}

void OverlayChart::paintAxes(QPainter& painter, const QRect& plot, int c, const QFont& font) const
{
    const Range& r = m_ranges[static_cast<std::size_t>(c)];
    const QFontMetrics metrics(font);
    const int text = metrics.height();
    // The second argument of niceStep grows by one for each 45 pixels across or 40 down, and is
    // never below 2.
    const double xStep = niceStep(r.x1 - r.x0, std::max(2, plot.width() / 45), 1);
    const double yStep = niceStep(r.y1 - r.y0, std::max(2, plot.height() / 40), 0.1);
    const int yDecimals = decimalsFor(yStep, 2);
    // A pen width of 0 gives a one-pixel line at any scale.
    painter.setPen(QPen(GridColour, 0));
    const QList<double> xTicks = ticksWithin(r.x0, r.x1, xStep);
    const QList<double> yTicks = ticksWithin(r.y0, r.y1, yStep);
    for (const double x : xTicks) {
        const QPointF p = pixel(plot, r.x0, r.x1, r.y0, r.y1, x, r.y0);
        painter.drawLine(QPointF(p.x(), plot.top()), QPointF(p.x(), plot.bottom()));
    }
    for (const double y : yTicks) {
        const QPointF p = pixel(plot, r.x0, r.x1, r.y0, r.y1, r.x0, y);
        painter.drawLine(QPointF(plot.left(), p.y()), QPointF(plot.right(), p.y()));
    }
    painter.setPen(AxisColour);
    for (const double x : xTicks) {
        const QPointF p = pixel(plot, r.x0, r.x1, r.y0, r.y1, x, r.y0);
        const QString label = formatAxisNumber(x, NumberFormat::grouped1());
        const int w = metrics.horizontalAdvance(label);
        painter.drawText(QRect(int(p.x()) - w / 2, plot.bottom() + 3, w, text), Qt::AlignCenter, label);
    }
    for (const double y : yTicks) {
        const QPointF p = pixel(plot, r.x0, r.x1, r.y0, r.y1, r.x0, y);
        const QString label = QString::number(y, 'f', yDecimals);
        // The label box is text * 4 wide and right-aligned 4 pixels left of the plot, inside the
        // left margin plotRect leaves.
        painter.drawText(QRect(plot.left() - 4 - text * 4, int(p.y()) - text / 2, text * 4, text),
                         Qt::AlignRight | Qt::AlignVCenter, label);
    }
    painter.drawText(QRect(plot.left(), plot.bottom() + 3 + text, plot.width(), text), Qt::AlignCenter,
                     tr("Crank angle (°)"));
    QFont bold = font;
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(TrendChart::channelColour(c));
    // The channel name sits in the top margin plotRect leaves above the plot, in the colour
    // TrendChart gives the channel.
    painter.drawText(QRect(plot.left(), plot.top() - text - 2, plot.width(), text), Qt::AlignLeft | Qt::AlignBottom,
                     tr("Ch%1").arg(c + 1));
    painter.setFont(font);
}

void OverlayChart::paintCurves(QPainter& painter, const QRect& plot, int c) const
{
    const Range& r = m_ranges[static_cast<std::size_t>(c)];
    if (m_reference) {
        // The band under the curves.
        const ChannelReference& ch = m_reference->channels[static_cast<std::size_t>(c)];
        // Upper edge left to right, then lower edge back, so the points trace one closed outline
        // of the band.
        QPolygonF band;
        band.reserve(2 * Points);
        for (int i = 0; i < Points; ++i)
            band << pixel(plot, r.x0, r.x1, r.y0, r.y1, m_reference->angle(i), ch.upper[static_cast<std::size_t>(i)]);
        for (int i = Points - 1; i >= 0; --i)
            band << pixel(plot, r.x0, r.x1, r.y0, r.y1, m_reference->angle(i), ch.lower[static_cast<std::size_t>(i)]);
        painter.setPen(Qt::NoPen);
        painter.setBrush(BandColour);
        painter.drawPolygon(band);
    }
    const auto uc = static_cast<std::size_t>(c);
    // The strokes in the band come from the cached picture, scaled into the plot's logical
    // rectangle; only the out curves are drawn one by one below.
    painter.drawImage(QRectF(plot), m_densities.images[uc]);
    // One polygon of Points vertices is reused for every out curve.
    QPolygonF line(Points);
    const auto drawStroke = [&](const OverlayStroke& s) {
        for (int i = 0; i < Points; ++i)
            line[i] =
                pixel(plot, r.x0, r.x1, r.y0, r.y1, s.start + i * s.step, s.load[uc][static_cast<std::size_t>(i)]);
        painter.drawPolyline(line);
    };
    painter.setBrush(Qt::NoBrush);
    // Thin and without antialiasing: the fast way through the raster engine,
    // and in a colour of its own they stand out all the same.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(OutColour, 0));
    // Only strokes out on this channel are drawn here; the others are already in the density
    // picture.
    for (const OverlayStroke& s : m_strokes)
        if (s.out[uc])
            drawStroke(s);
}

void OverlayChart::prepareDensities(const QRect& target, int textHeight, qreal ratio) const
{
    // A repaint of the same size (an expose, the mouse) draws the pictures
    // made last time; new strokes, verdicts, a reference or a size make them
    // again, the four plots on threads of their own.
    if (m_densities.target == target && m_densities.ratio == ratio && !m_densities.images[0].isNull())
        return;
    // Channels 1 onward run on threads while channel 0 runs here. get waits for each task, so
    // target, captured by reference, outlives every task. The tasks only read strokes and ranges
    // and each returns an image of its own.
    std::array<std::future<QImage>, Channels> made;
    for (int c = 1; c < Channels; ++c)
        made[static_cast<std::size_t>(c)] = std::async(std::launch::async, [this, &target, textHeight, ratio, c] {
            return densityImage(plotRect(target, c, textHeight), c, ratio);
        });
    m_densities.images[0] = densityImage(plotRect(target, 0, textHeight), 0, ratio);
    for (int c = 1; c < Channels; ++c)
        m_densities.images[static_cast<std::size_t>(c)] = made[static_cast<std::size_t>(c)].get();
    m_densities.target = target;
    m_densities.ratio = ratio;
}

namespace {

// A grid of pixels counting how often lines cross each.
struct Crossings
{
    int w = 1, h = 1;
    std::vector<std::uint32_t> counts;

    Crossings(int width, int height)
        : w(width), h(height), counts(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0)
    {}

    // Counts the pixels of the line from (px, py) to (x, y), its first pixel
    // left out (it is the last one's end). Fixed point, 16 bits of fraction:
    // a step is two additions, about one a pixel.
    void line(std::int32_t px, std::int32_t py, std::int32_t x, std::int32_t y)
    {
        // Example from (0, 0) to (3.5, 1) pixels: length 229376, steps 4, each 0.875 by 0.25
        // pixels, counting pixels (0, 0), (1, 0), (2, 0) and (3, 1). Integer division can leave
        // the last step short of the end, but the next segment starts from the exact end point.
        const std::int32_t length = std::max(std::abs(x - px), std::abs(y - py));
        const std::int32_t steps = (length >> 16) + 1;
        const std::int32_t stepX = (x - px) / steps, stepY = (y - py) / steps;
        for (std::int32_t k = 0; k < steps; ++k) {
            px += stepX;
            py += stepY;
            const std::int32_t ix = px >> 16, iy = py >> 16;
            // Cast to unsigned, a negative index becomes a huge one, so one comparison for each
            // axis rejects both sides.
            if (static_cast<std::uint32_t>(ix) < static_cast<std::uint32_t>(w) &&
                static_cast<std::uint32_t>(iy) < static_cast<std::uint32_t>(h))
                ++counts[static_cast<std::size_t>(iy) * static_cast<std::size_t>(w) + static_cast<std::size_t>(ix)];
        }
    }

    // Each pixel in colour, as opaque as the lines crossing it: one line
    // alone still shows, most of lines of them dark.
    QImage image(const QColor& colour, std::size_t lines, qreal ratio) const
    {
        // One shade for each count from 0 to lines, at least two entries; higher counts take the
        // last one.
        std::vector<QRgb> shade(std::max<std::size_t>(lines, 1) + 1);
        for (std::size_t n = 0; n < shade.size(); ++n) {
            const double share =
                1 - std::exp(-3.0 * double(n) / double(std::max<std::size_t>(lines, 1)) - 0.15 * double(n));
            // With 100 lines, a count of 1 gives share 1 - exp(-0.18), about 0.165, and alpha
            // about 75, while a count of 100 gives alpha 255. An empty pixel stays fully
            // transparent.
            const int alpha = n == 0 ? 0 : std::clamp(static_cast<int>(40 + 215 * share), 0, 255);
            // Premultiplied to match the image format, so each pixel is written as it stands.
            shade[n] = qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), alpha));
        }
        QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
            const std::uint32_t* n = &counts[static_cast<std::size_t>(y) * static_cast<std::size_t>(w)];
            for (int x = 0; x < w; ++x)
                row[x] = shade[std::min<std::size_t>(n[x], shade.size() - 1)];
        }
        // The image keeps its device pixels but paints at the plot's logical size.
        out.setDevicePixelRatio(ratio);
        return out;
    }
};

} // namespace

QImage OverlayChart::densityImage(const QRect& plot, int c, qreal ratio) const
{
    // A thousand strokes drawn one line at a time, each lightly, cost half a
    // second; counted into pixels instead, each pixel shaded by how many
    // strokes cross it, they cost a few milliseconds and show the same spread.
    Crossings grid(std::max(1, static_cast<int>(std::ceil(plot.width() * ratio))),
                   std::max(1, static_cast<int>(std::ceil(plot.height() * ratio))));
    const Range& r = m_ranges[static_cast<std::size_t>(c)];
    const auto uc = static_cast<std::size_t>(c);
    // Scales from data to grid pixels; y is measured down from r.y1, so row 0 is the plot's top,
    // as in pixel.
    const double sx = grid.w / (r.x1 - r.x0), sy = grid.h / (r.y1 - r.y0);
    // The axes span every stroke, so points stay within a pixel of the plot;
    // clamping keeps a stray one from wrapping around.
    const auto fixed = [](double v, int limit) {
        // 16.16 fixed point. Clamping to two pixels past each edge keeps the value within a 32-bit
        // int while the grid is under about 32 thousand pixels a side, and Crossings drops the
        // pixels outside.
        return static_cast<std::int32_t>(std::clamp(v, -2.0, limit + 2.0) * 65536);
    };
    std::size_t drawn = 0;
    for (const OverlayStroke& s : m_strokes) {
        // Out curves are drawn singly by paintCurves, so they are left out of the picture and out
        // of drawn, which scales the shading.
        if (s.out[uc])
            continue;
        ++drawn;
        // Each stroke is its points joined by segments; the first point is not counted, and each
        // later one is counted as the end of its segment.
        std::int32_t px = fixed((s.start - r.x0) * sx, grid.w), py = fixed((r.y1 - s.load[uc][0]) * sy, grid.h);
        for (int i = 1; i < Points; ++i) {
            const std::int32_t x = fixed((s.start + i * s.step - r.x0) * sx, grid.w);
            const std::int32_t y = fixed((r.y1 - s.load[uc][static_cast<std::size_t>(i)]) * sy, grid.h);
            grid.line(px, py, x, y);
            px = x;
            py = y;
        }
    }
    return grid.image(StrokeColour, drawn, ratio);
}

void OverlayChart::paintReference(QPainter& painter, const QRect& plot, int c, const Range& r) const
{
    const ChannelReference& ch = m_reference->channels[static_cast<std::size_t>(c)];
    QPolygonF mean;
    mean.reserve(Points);
    for (int i = 0; i < Points; ++i)
        mean << pixel(plot, r.x0, r.x1, r.y0, r.y1, m_reference->angle(i), ch.mean[static_cast<std::size_t>(i)]);
    // The mean is a thin dashed line without antialiasing, drawn over the band and the strokes.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(MeanColour, 0, Qt::DashLine));
    painter.drawPolyline(mean);
    // The windows as boxes; an open side runs to the plot's edge.
    painter.setBrush(Qt::NoBrush);
    for (std::size_t w = 0; w < ch.windows.size(); ++w) {
        const AngleWindow& win = ch.windows[w];
        // A window with no high limit reaches the plot's top and one with no low limit its bottom;
        // normalized puts the corners in order whichever way start and end or the limits run.
        const QPointF topLeft = pixel(plot, r.x0, r.x1, r.y0, r.y1, win.start, win.high.value_or(r.y1));
        const QPointF bottomRight = pixel(plot, r.x0, r.x1, r.y0, r.y1, win.end, win.low.value_or(r.y0));
        const QRectF box = QRectF(topLeft, bottomRight).normalized();
        painter.setPen(QPen(WindowColour, 1.5, Qt::DashLine));
        painter.drawRect(box);
        painter.setPen(WindowColour);
        // Each box is labelled W and its 1-based index among the channel's windows, inside its
        // top-left corner.
        painter.drawText(box.adjusted(3, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("W%1").arg(w + 1));
    }
}

void OverlayChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Paints the whole widget each time; the cached density pictures keep repeated paints cheap.
    renderChart(painter, rect());
}

bool OverlayChart::exportTo(const QString& path, QString* error) const
{
    // Hands exportPainting the widget's size and a callback that renders the chart into whatever
    // area it is given.
    return exportPainting(
        path, size(), QStringLiteral("Overlay"),
        [this](QPainter& painter, const QRect& area) { renderChart(painter, area); }, error);
}

int OverlayChart::strokeAt(QPoint pos, int* channel) const
{
    // The same font and plotRect as the paint, so the hit areas match what is on screen.
    const int text = QFontMetrics(overlayFont()).height();
    for (int c = 0; c < Channels; ++c) {
        const QRect plot = plotRect(rect(), c, text);
        if (!plot.contains(pos))
            continue;
        // channel is set as soon as the mouse is inside a plot, even when no stroke is near.
        if (channel)
            *channel = c;
        const Range& r = m_ranges[static_cast<std::size_t>(c)];
        // Each stroke is tested only at its sample nearest the mouse's angle. Example: start 0,
        // step 0.5 and angle 10.2 round to sample 20 at angle 10, and the distance is measured
        // from that sample's pixel.
        const double angle = r.x0 + (pos.x() - plot.left()) * (r.x1 - r.x0) / plot.width();
        int best = -1;
        double bestDistance = PickRadius;
        for (std::size_t s = 0; s < m_strokes.size(); ++s) {
            const OverlayStroke& stroke = m_strokes[s];
            // A step of zero or less, or an angle past either end of the stroke, skips that
            // stroke.
            const double at = stroke.step > 0 ? std::round((angle - stroke.start) / stroke.step) : -1;
            if (!(at >= 0 && at < Points))
                continue;
            const auto i = static_cast<std::size_t>(at);
            const QPointF p = pixel(plot, r.x0, r.x1, r.y0, r.y1, stroke.start + double(i) * stroke.step,
                                    stroke.load[static_cast<std::size_t>(c)][i]);
            const double d = std::hypot(p.x() - pos.x(), p.y() - pos.y());
            // Keeps the nearest within PickRadius; on a tie the later stroke wins.
            if (d <= bestDistance) {
                bestDistance = d;
                best = static_cast<int>(s);
            }
        }
        return best;
    }
    // The mouse is outside every plot.
    return -1;
}

void OverlayChart::mouseMoveEvent(QMouseEvent* event)
{
    int channel = -1;
    // The index is into m_strokes, the same list the chart was painted from.
    const int s = strokeAt(event->position().toPoint(), &channel);
    if (s < 0) {
        QToolTip::hideText();
        return;
    }
    const OverlayStroke& stroke = m_strokes[static_cast<std::size_t>(s)];
    QToolTip::showText(event->globalPosition().toPoint(),
                       tr("%1, Ch%2%3")
                           .arg(stroke.name)
                           .arg(channel + 1)
                           .arg(stroke.out[static_cast<std::size_t>(channel)] ? tr(": OUT") : QString()),
                       this);
}
