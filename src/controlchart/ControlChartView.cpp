/*
 * Paints a control chart scene into the widget or an export: panels in a grid of at most two
 * columns, each with one or two plots (the statistic, and for most kinds a second one such as the
 * range or CUSUM C−). For each plot, drawPanel builds a Series from the chart's points, and
 * drawPlot lays out a Frame from scaleOf's scale and draws in a fixed order: title, phase-1
 * shading, y axis, then clipped events, limits, values and signals, and last the point numbers.
 * Both plots of a panel share one label width so their points stand one above the other. render
 * serves both painting and export.
 */
#include "controlchart/ControlChartView.h"

#include "chartbase/AxisSteps.h"
#include "trendchart/TrendChart.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Stands for a point without a value; lines break there and scales pass it over.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
const QColor CenterColour(0, 128, 0);
const QColor LimitColour(200, 0, 0);
const QColor SignalColour(220, 0, 0);
const QColor Phase1Colour(228, 238, 252);
const QColor EventColour(90, 90, 90);
// The least height (pixels) of a panel that shows both its plots.
constexpr double TwoPlotsHeight = 180;
// Rule numbers above more points than this would hide the chart.
constexpr std::size_t MostNumbered = 300;

// One of a panel's two plots: the statistic, its centre line and limits.
struct Series
{
    // Four parallel vectors, one entry per chart point, indexed by the point's position.
    std::vector<double> value, center, lcl, ucl;
};

double orNaN(const std::optional<double>& v)
{
    return v.value_or(NaN);
}

Series seriesOf(const ControlChart& chart, bool second)
{
    Series s;
    for (const ChartPoint& p : chart.points) {
        // A missing second value becomes NaN, so each vector keeps the number of points.
        s.value.push_back(second ? orNaN(p.second) : p.value);
        s.center.push_back(second ? orNaN(p.secondCenter) : p.center);
        s.lcl.push_back(second ? orNaN(p.secondLcl) : p.lcl);
        s.ucl.push_back(second ? orNaN(p.secondUcl) : p.ucl);
    }
    return s;
}

bool hasSecond(const ControlChart& chart)
{
    // A single point with a second value is enough to give the panel its second plot.
    return std::any_of(chart.points.begin(), chart.points.end(), [](const ChartPoint& p) { return p.second; });
}

// Where a plot's points and values go on the page.
struct Frame
{
    QRectF area;
    AxisScale scale;
    std::size_t points = 1;
    // Point i sits at the centre of its slot: with 100 points over 500 pixels, point 0 is at
    // left+2.5 and point 99 at left+497.5.
    double x(double i) const { return area.left() + (i + 0.5) * area.width() / static_cast<double>(points); }
    // scale.lo maps to the area's bottom and scale.hi to its top.
    double y(double v) const { return area.bottom() - (v - scale.lo) / (scale.hi - scale.lo) * area.height(); }
};

std::pair<QString, QString> titlesOf(ChartKind kind)
{
    switch (kind) {
    case ChartKind::XbarR:
        return {ControlChartView::tr("Subgroup mean"), ControlChartView::tr("Range")};
    case ChartKind::XbarS:
        return {ControlChartView::tr("Subgroup mean"), ControlChartView::tr("Standard deviation")};
    case ChartKind::Ewma:
        return {ControlChartView::tr("EWMA"), {}};
    case ChartKind::Cusum:
        return {ControlChartView::tr("CUSUM C+"), ControlChartView::tr("CUSUM C\u2212")};
    // Every other kind, Individuals among them, gets the individuals and moving range titles.
    default:
        return {ControlChartView::tr("Individuals"), ControlChartView::tr("Moving range")};
    }
}

// The first point that holds stroke or a later one.
std::size_t pointOfStroke(const ControlChart& chart, std::size_t stroke)
{
    // Needs the points ordered by lastStroke; the binary search gives the first point whose
    // lastStroke is at least stroke, or points.size() when there is none.
    const auto at = std::partition_point(chart.points.begin(), chart.points.end(),
                                         [stroke](const ChartPoint& p) { return p.lastStroke < stroke; });
    return static_cast<std::size_t>(at - chart.points.begin());
}

// The scale of every finite value of s, with room above and below.
AxisScale scaleOf(const Series& s, double height)
{
    // lo starts at +infinity and hi at −infinity, so the first finite value sets both.
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (const std::vector<double>* v : {&s.value, &s.center, &s.lcl, &s.ucl})
        for (const double x : *v)
            if (std::isfinite(x)) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
    // Without any finite value, a fixed 0 to 1 scale.
    if (!std::isfinite(lo))
        return {0, 1, 0.5};
    // Room above for the rules' numbers.
    const double pad = (hi - lo) * 0.08;
    // A range, a deviation or a CUSUM sum is never below 0: no axis below it.
    AxisScale scale = outwardScale(lo >= 0 ? std::max(0.0, lo - pad) : lo - pad, hi + pad,
                                   std::max(2, static_cast<int>(height / 28)), 1e-9);
    // Values 10 to 60 give pad 4 and ask for 6 to 64; values 1 to 51 would ask for −3, which
    // becomes 0 here and again after outwardScale rounds outward. At 200 pixels the scale aims at
    // 7 ticks.
    if (lo >= 0 && scale.lo < 0)
        scale.lo = 0;
    return scale;
}

void drawShading(QPainter& painter, const Frame& f, const ControlChart& chart)
{
    // Half a point's slot, so a band covers its first and last points' slots whole.
    const double half = f.area.width() / static_cast<double>(f.points) / 2;
    for (std::size_t i = 0; i < chart.points.size();) {
        if (chart.points[i].phase != 1) {
            ++i;
            continue;
        }
        // j runs to the last of a consecutive run of phase-1 points, so each run is one rectangle.
        std::size_t j = i;
        while (j + 1 < chart.points.size() && chart.points[j + 1].phase == 1)
            ++j;
        painter.fillRect(QRectF(QPointF(f.x(static_cast<double>(i)) - half, f.area.top()),
                                QPointF(f.x(static_cast<double>(j)) + half, f.area.bottom())),
                         Phase1Colour);
        i = j + 1;
    }
}

void drawYAxis(QPainter& painter, const Frame& f)
{
    const int decimals = decimalsFor(f.scale.step, 6);
    painter.setPen(QColor(225, 225, 225));
    for (const double v : ticksWithin(f.scale.lo, f.scale.hi, f.scale.step))
        painter.drawLine(QPointF(f.area.left(), f.y(v)), QPointF(f.area.right(), f.y(v)));
    painter.setPen(Qt::black);
    const QFontMetricsF m(painter.font());
    for (const double v : ticksWithin(f.scale.lo, f.scale.hi, f.scale.step)) {
        const QString text = formatAxisNumber(v, {decimals, true});
        // Right-aligned 6 pixels left of the area, with the baseline moved by half the ascent so
        // the number centres on its tick.
        painter.drawText(QPointF(f.area.left() - 6 - m.horizontalAdvance(text), f.y(v) + m.ascent() / 2 - 1), text);
    }
    painter.setPen(QColor(120, 120, 120));
    // The frame goes last, over the ends of the grid lines.
    painter.drawRect(f.area);
}

// A line through values[first, end) where they are numbers.
void drawLine(QPainter& painter, const Frame& f, const std::vector<double>& values, std::size_t first, std::size_t end)
{
    QPainterPath path;
    bool open = false;
    for (std::size_t i = first; i < end; ++i) {
        // A value that is not a number breaks the line; the next finite one starts a new subpath
        // with moveTo.
        if (!std::isfinite(values[i])) {
            open = false;
            continue;
        }
        const QPointF p(f.x(static_cast<double>(i)), f.y(values[i]));
        if (open)
            path.lineTo(p);
        else
            path.moveTo(p);
        open = true;
    }
    painter.drawPath(path);
}

void drawLimits(QPainter& painter, const Frame& f, const Series& s, const ControlChart& chart)
{
    // stretches holds the first point of each stretch of limits; drawing each stretch apart makes
    // the centre line and limits jump at a change instead of joining across it. None means one
    // stretch from point 0.
    std::vector<std::size_t> starts = chart.stretches;
    if (starts.empty())
        starts.push_back(0);
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::size_t first = starts[k];
        // A stretch ends where the next begins; the last one ends at the final point.
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : chart.points.size();
        painter.setPen(QPen(CenterColour, 1.5));
        drawLine(painter, f, s.center, first, end);
        painter.setPen(QPen(LimitColour, 1.2, Qt::DashLine));
        drawLine(painter, f, s.lcl, first, end);
        drawLine(painter, f, s.ucl, first, end);
    }
}

// The values, point by point; at more points than pixels, each pixel
// column's lowest to highest.
void drawValues(QPainter& painter, const Frame& f, const Series& s, const QColor& colour)
{
    painter.setPen(QPen(colour, 1.2));
    // At least one column, even for an area narrower than a pixel.
    const auto width = static_cast<std::size_t>(std::max(1.0, f.area.width()));
    // More than two points per pixel: 3000 points over 1000 pixels put point i in column
    // i*1000/3000, three to a column, each column drawn as one vertical stroke from its least to
    // its greatest value.
    if (s.value.size() > 2 * width) {
        std::vector<std::pair<double, double>> column(
            width, {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()});
        for (std::size_t i = 0; i < s.value.size(); ++i)
            if (std::isfinite(s.value[i])) {
                // min keeps the column index below width.
                auto& [lo, hi] = column[std::min(width - 1, i * width / s.value.size())];
                lo = std::min(lo, s.value[i]);
                hi = std::max(hi, s.value[i]);
            }
        for (std::size_t c = 0; c < width; ++c)
            if (std::isfinite(column[c].first))
                painter.drawLine(QPointF(f.area.left() + static_cast<double>(c) + 0.5, f.y(column[c].first)),
                                 QPointF(f.area.left() + static_cast<double>(c) + 0.5, f.y(column[c].second)));
        return;
    }
    drawLine(painter, f, s.value, 0, s.value.size());
    // Dots are drawn only with at least six pixels per point: 100 points need 600 pixels.
    if (s.value.size() * 6 > width)
        return;
    painter.setBrush(colour);
    for (std::size_t i = 0; i < s.value.size(); ++i)
        if (std::isfinite(s.value[i]))
            painter.drawEllipse(QPointF(f.x(static_cast<double>(i)), f.y(s.value[i])), 2.2, 2.2);
    painter.setBrush(Qt::NoBrush);
}

// Points beyond a limit or completing a rule, in red, with the rules' numbers.
void drawSignals(QPainter& painter, const Frame& f, const Series& s, const ControlChart& chart, bool rules)
{
    std::vector<std::size_t> marked;
    // Marked when past either limit, or, with rules on, when completing any run rule. A comparison
    // with a NaN limit is false, so a point without limits is marked only by its rules.
    for (std::size_t i = 0; i < s.value.size(); ++i)
        if (std::isfinite(s.value[i]) &&
            (s.value[i] > s.ucl[i] || s.value[i] < s.lcl[i] || (rules && !chart.points[i].rules.empty())))
            marked.push_back(i);
    painter.setPen(Qt::NoPen);
    painter.setBrush(SignalColour);
    for (const std::size_t i : marked)
        painter.drawEllipse(QPointF(f.x(static_cast<double>(i)), f.y(s.value[i])), 3.5, 3.5);
    painter.setBrush(Qt::NoBrush);
    // The red dots are always drawn; the numbers are skipped without rules or above MostNumbered
    // marked points.
    if (!rules || marked.size() > MostNumbered)
        return;
    painter.setPen(SignalColour);
    const QFontMetricsF m(painter.font());
    for (std::size_t k = 0; k < marked.size(); ++k) {
        const std::size_t i = marked[k];
        // A run that goes on completing the same rules is numbered once, at
        // its first point.
        if (k > 0 && marked[k - 1] + 1 == i && chart.points[i - 1].rules == chart.points[i].rules)
            continue;
        QStringList numbers;
        for (const int r : chart.points[i].rules)
            numbers << QString::number(r);
        const QString text = numbers.join(QLatin1Char(' '));
        // Six pixels above the point, but the baseline never sits higher than one ascent below the
        // area's top, so the text stays inside.
        const double y = std::max(f.area.top() + m.ascent(), f.y(s.value[i]) - 6);
        painter.drawText(QPointF(f.x(static_cast<double>(i)) - m.horizontalAdvance(text) / 2, y), text);
    }
}

void drawEvents(QPainter& painter, const Frame& f, const ControlChart& chart,
                const std::vector<ControlChartScene::Event>& events, bool notes)
{
    const double half = f.area.width() / static_cast<double>(f.points) / 2;
    const QFontMetricsF m(painter.font());
    for (const ControlChartScene::Event& e : events) {
        // An event is drawn before the first point that holds its stroke; an event after every
        // point is not drawn.
        const std::size_t p = pointOfStroke(chart, e.stroke);
        if (p >= chart.points.size())
            continue;
        // The left edge of that point's slot, between it and the point before.
        const double x = f.x(static_cast<double>(p)) - half;
        painter.setPen(QPen(EventColour, 1.2, Qt::DashDotLine));
        painter.drawLine(QPointF(x, f.area.top()), QPointF(x, f.area.bottom()));
        if (!notes)
            continue;
        // A note is cut with an ellipsis to at most 180 pixels, or to the room left before the
        // area's right edge.
        const QString text = m.elidedText(e.note, Qt::ElideRight, std::min(180.0, f.area.right() - x - 6));
        const QRectF box(x + 3, f.area.top() + 2, m.horizontalAdvance(text) + 4, m.height());
        // A mostly opaque white box keeps the note readable over the lines behind it.
        painter.fillRect(box, QColor(255, 255, 255, 215));
        painter.setPen(EventColour);
        painter.drawText(box.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
}

void drawXAxis(QPainter& painter, const Frame& f)
{
    const QFontMetricsF m(painter.font());
    // A step over the point count giving about one label per 70 pixels, and at least two labels.
    const double step = niceStep(static_cast<double>(f.points), std::max(2, static_cast<int>(f.area.width() / 70)), 1);
    painter.setPen(Qt::black);
    for (double v = step; v <= static_cast<double>(f.points); v += step) {
        const QString text = formatAxisNumber(v, NumberFormat::grouped1());
        // Labels count from 1, so label v sits under point v − 1.
        const double x = f.x(v - 1);
        painter.drawLine(QPointF(x, f.area.bottom()), QPointF(x, f.area.bottom() + 3));
        painter.drawText(QPointF(x - m.horizontalAdvance(text) / 2, f.area.bottom() + 3 + m.ascent()), text);
    }
}

struct PlotStyle
{
    QString title;
    QColor colour;
    bool rules = false; // marks and numbers of run rules
    bool notes = false; // events' notes
    bool xAxis = false; // point numbers below
};

// The room the y axis's labels take, by the scale a plot of height has.
double labelRoom(const QFontMetricsF& m, const AxisScale& scale)
{
    // The widest tick label, which sets where the plot's area begins.
    double room = 0;
    const int decimals = decimalsFor(scale.step, 6);
    for (const double v : ticksWithin(scale.lo, scale.hi, scale.step))
        room = std::max(room, m.horizontalAdvance(formatAxisNumber(v, {decimals, true})));
    return room;
}

// The top and bottom margins of a plot, for its title and its point numbers.
std::pair<double, double> plotMargins(const QFontMetricsF& m, bool xAxis)
{
    // The top margin holds the title; the bottom one holds point numbers only when xAxis is set,
    // and is 4 pixels otherwise.
    return {m.height() + 4, xAxis ? m.height() + 6 : 4};
}

// labels: the room for the y axis's labels, the same for both plots of a
// panel so that their points stand one above the other.
void drawPlot(QPainter& painter, const QRectF& area, double labels, const ControlChart& chart, const Series& s,
              const std::vector<ControlChartScene::Event>& events, const PlotStyle& style)
{
    const QFontMetricsF m(painter.font());
    const auto [top, bottom] = plotMargins(m, style.xAxis);
    Frame f;
    // At least one slot, so Frame::x does not divide by zero for a chart without points.
    f.points = std::max<std::size_t>(1, chart.points.size());
    // Scaled for the height left after the margins, the same height drawPanel measured the labels
    // for, so the label room fits these ticks.
    f.scale = scaleOf(s, area.height() - top - bottom);
    f.area =
        QRectF(area.left() + labels + 10, area.top() + top, area.width() - labels - 18, area.height() - top - bottom);
    // Below 10 pixels either way nothing is drawn, not even the title.
    if (f.area.width() < 10 || f.area.height() < 10)
        return;
    QFont bold = painter.font();
    bold.setBold(true);
    // save and restore keep the bold font from reaching the axis labels.
    painter.save();
    painter.setFont(bold);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(f.area.left(), area.top() + m.ascent()), style.title);
    painter.restore();
    drawShading(painter, f, chart);
    drawYAxis(painter, f);
    painter.save();
    // Clipped 4 pixels beyond the area, so dots on the border stay whole while lines reaching past
    // it are cut.
    painter.setClipRect(f.area.adjusted(-4, -4, 4, 4));
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Events under the points: a note never hides a rule's number.
    drawEvents(painter, f, chart, events, style.notes);
    drawLimits(painter, f, s, chart);
    drawValues(painter, f, s, style.colour);
    drawSignals(painter, f, s, chart, style.rules);
    painter.restore();
    if (style.xAxis)
        drawXAxis(painter, f);
}

void drawPanel(QPainter& painter, const QRectF& area, const ControlChartScene& scene,
               const ControlChartScene::Panel& panel)
{
    const auto [first, second] = titlesOf(scene.kind);
    const QString channel = ControlChartView::tr("Ch%1").arg(panel.channel + 1);
    const QColor colour = TrendChart::channelColour(panel.channel);
    // Too low for two readable plots, the first takes the room alone.
    const bool below = hasSecond(panel.chart) && area.height() >= TwoPlotsHeight;
    // The upper plot takes 62% when both are shown: 200 pixels give 124 above and 76 below.
    const QRectF upper(area.topLeft(), QSizeF(area.width(), below ? area.height() * 0.62 : area.height()));
    const QRectF lower(area.left(), upper.bottom(), area.width(), area.height() - upper.height());
    const Series main = seriesOf(panel.chart, false);
    const Series low = below ? seriesOf(panel.chart, true) : Series{};
    const QFontMetricsF m(painter.font());
    const auto height = [&m](const QRectF& r, bool xAxis) {
        const auto [top, bottom] = plotMargins(m, xAxis);
        return r.height() - top - bottom;
    };
    // The upper plot has point numbers only when it stands alone, so its height is measured with
    // the matching margins.
    double labels = labelRoom(m, scaleOf(main, height(upper, !below)));
    if (below)
        labels = std::max(labels, labelRoom(m, scaleOf(low, height(lower, true))));
    // Run rules are marked and numbered only for these three kinds; the others mark points past
    // their limits.
    const bool rules =
        scene.kind == ChartKind::Individuals || scene.kind == ChartKind::XbarR || scene.kind == ChartKind::XbarS;
    const QString dash = QStringLiteral(" \u2013 ");
    drawPlot(painter, upper, labels, panel.chart, main, scene.events,
             {channel + dash + first, colour, rules, true, !below});
    if (below)
        drawPlot(painter, lower, labels, panel.chart, low, scene.events,
                 {channel + dash + second, colour, false, false, true});
}

} // namespace

ControlChartView::ControlChartView(QWidget* parent) : QWidget(parent)
{
    // The widget's background is filled from the palette's base role before each paint; render
    // then fills white itself.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void ControlChartView::setScene(ControlChartScene scene)
{
    m_scene = std::move(scene);
    // update only schedules a repaint; the new scene is painted on the next paint event.
    update();
}

void ControlChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // render fills its own white background, so an export looks the same as the widget.
    render(painter, rect());
}

void ControlChartView::render(QPainter& painter, const QRect& area) const
{
    painter.fillRect(area, Qt::white);
    painter.setFont(font());
    // Without panels the scene's message is shown, centred and wrapped.
    if (m_scene.panels.empty()) {
        painter.setPen(QColor(90, 90, 90));
        painter.drawText(area.adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap, m_scene.message);
        return;
    }
    const QRectF inner = QRectF(area).adjusted(6, 6, -6, -6);
    const std::size_t n = m_scene.panels.size();
    // One panel takes the whole width; more go two to a row, so 3 panels give 2 rows with the
    // third in the left cell of the second row.
    const std::size_t columns = n > 1 ? 2 : 1;
    const std::size_t rows = (n + columns - 1) / columns;
    const double w = inner.width() / static_cast<double>(columns);
    const double h = inner.height() / static_cast<double>(rows);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t row = i / columns; // whole rows: the panel's place in the grid
        const QRectF cell(inner.left() + static_cast<double>(i % columns) * w,
                          inner.top() + static_cast<double>(row) * h, w, h);
        // The 8 pixels spare at the bottom keep rows apart.
        drawPanel(painter, cell.adjusted(2, 2, -2, -8), m_scene, m_scene.panels[i]);
    }
}

std::pair<QSize, Painting> ControlChartView::exportPicture(const QString& headline) const
{
    // The widget's present size and font set the picture, and render draws the chart into the area
    // the lambda receives.
    return withHeadline(size(), font(), headline,
                        [this](QPainter& painter, const QRect& area) { render(painter, area); });
}

bool ControlChartView::exportTo(const QString& path, QString* error, const QString& headline) const
{
    const auto [pictureSize, draw] = exportPicture(headline);
    // The picture's size and drawing come from exportPicture, so the file matches what the widget
    // shows.
    return exportPainting(path, pictureSize, tr("Control chart"), draw, error, headline);
}
