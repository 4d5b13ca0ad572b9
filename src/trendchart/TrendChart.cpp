// The trend chart's data, view and mouse: strokes arrive whole or in batches,
// a dragged rectangle zooms, and the mouse names or picks the nearest point.
#include "trendchart/TrendChart.h"

#include "ui/ZoomBand.h"

#include "signature/NumberFormat.h"

#include "TrendLayout.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace {

// Room above and below the values shown, as a share of their span.
constexpr double YMargin = 0.05;

} // namespace

TrendChart::TrendChart(QWidget* parent) : QWidget(parent), m_band(std::make_unique<ZoomBand>(this))
{
    // Mouse tracking sends move events with no button held, which mouseMoveEvent needs to show the
    // tooltip and switch the cursor over the legend.
    setMouseTracking(true);
    // renderChart fills its whole target with the background, so Qt need not clear the widget
    // before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(trendFont());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

TrendChart::~TrendChart() = default;

QColor TrendChart::channelColour(int channel)
{
    // Four colours told apart at a glance, on screen and on paper: blue,
    // orange, green and pink, far apart in hue and none of them the red of
    // the rings or the purple of the diamonds.
    static const std::array<QColor, TrendChannels> colours{QColor(31, 119, 180), QColor(255, 127, 14),
                                                           QColor(44, 160, 44), QColor(227, 119, 194)};
    // std::array::at throws std::out_of_range for a channel outside 0 to TrendChannels - 1.
    return colours.at(static_cast<std::size_t>(channel));
}

QSize TrendChart::sizeHint() const
{
    return {640, 360};
}

QSize TrendChart::minimumSizeHint() const
{
    return {320, 200};
}

void TrendChart::setAxis(TrendAxis axis)
{
    // A zoom's x range is in the other axis' units.
    if (axis != m_axis) {
        m_zoom.reset();
        m_history.clear();
    }
    // The same axis keeps the zoom, but the pick index is still dropped and the chart repainted.
    m_axis = axis;
    viewChanged();
}

void TrendChart::setColumnFigures(ColumnFigures figures, double x0, double x1, const PeakExtent& peaks)
{
    // Figures that grew (strokes taken in since) keep the zoom; strokes go.
    if (!m_figures)
        setStrokes({});
    m_figures = std::move(figures);
    // Forgetting the last request makes figuresFor ask the new figures on the next paint, even for
    // the same range and width.
    m_figuresAsked.reset();
    m_hasX = true;
    m_xMin = x0;
    m_xMax = x1;
    for (std::size_t c = 0; c < peaks.size(); ++c) {
        // A channel with no peaks gets no y extent, so fullRange leaves it out; x0 equal to x1 is
        // widened there by one on each side.
        m_hasY[c] = peaks[c].has_value();
        if (peaks[c]) {
            m_yMin[c] = static_cast<float>(peaks[c]->first);
            m_yMax[c] = static_cast<float>(peaks[c]->second);
        }
    }
    update();
}

void TrendChart::setStrokes(std::vector<TrendStroke> strokes)
{
    m_figures = nullptr;
    m_figuresAsked.reset();
    m_x.clear();
    m_gaps.clear();
    for (auto& p : m_peak)
        p.clear();
    m_outFlags.clear();
    m_outIds.clear();
    m_hasX = false;
    // Every channel's extent starts over, so the first finite peak added sets both its low and its
    // high.
    m_hasY = {};
    m_zoom.reset();
    m_history.clear();
    m_x.reserve(strokes.size());
    for (auto& p : m_peak)
        p.reserve(strokes.size());
    m_outFlags.reserve(strokes.size());
    // Reserving first spares reallocation while addStrokes appends; addStrokes also calls
    // viewChanged.
    addStrokes(strokes);
}

void TrendChart::appendStrokes(std::span<const TrendStroke> strokes)
{
    addStrokes(strokes);
}

void TrendChart::addGaps(std::span<const double> x)
{
    if (x.empty())
        return;
    // The gaps already held are sorted, so only the new batch is sorted and then merged in. For
    // example {1, 5} plus {3, 0} gives a sorted tail {0, 3} and then {0, 1, 3, 5}; duplicates are
    // kept.
    const auto middle = static_cast<std::ptrdiff_t>(m_gaps.size());
    m_gaps.insert(m_gaps.end(), x.begin(), x.end());
    std::sort(m_gaps.begin() + middle, m_gaps.end());
    std::inplace_merge(m_gaps.begin(), m_gaps.begin() + middle, m_gaps.end());
    update();
}

// True only when a gap lies strictly between a and b. With gaps {2, 4}, gapBetween(1, 3) finds 2
// and is true, but gapBetween(2, 3) finds 4 and is false, so a gap exactly at an end does not
// count.
bool TrendChart::gapBetween(double a, double b) const
{
    const auto after = std::upper_bound(m_gaps.begin(), m_gaps.end(), a);
    return after != m_gaps.end() && *after < b;
}

void TrendChart::addStrokes(std::span<const TrendStroke> strokes)
{
    for (const TrendStroke& s : strokes) {
        // A stroke's id is its index in m_x across all batches, the same index into m_peak and
        // m_outFlags.
        const auto id = static_cast<std::int32_t>(m_x.size());
        m_x.push_back(s.x);
        // A non-finite x is still stored so ids stay aligned, but it never widens the x extent.
        if (std::isfinite(s.x)) {
            m_xMin = m_hasX ? std::min(m_xMin, s.x) : s.x;
            m_xMax = m_hasX ? std::max(m_xMax, s.x) : s.x;
            m_hasX = true;
        }
        std::uint8_t flags = 0;
        for (std::size_t c = 0; c < TrendChannels; ++c) {
            // An infinite peak is no measurement either; it would stretch the axis without end.
            const float v = std::isfinite(s.peak[c]) ? s.peak[c] : std::numeric_limits<float>::quiet_NaN();
            m_peak[c].push_back(v);
            if (!std::isnan(v)) {
                m_yMin[c] = m_hasY[c] ? std::min(m_yMin[c], v) : v;
                m_yMax[c] = m_hasY[c] ? std::max(m_yMax[c], v) : v;
                m_hasY[c] = true;
            }
            if (s.outOfLimits[c])
                flags = static_cast<std::uint8_t>(flags | (1u << c));
            if (s.shapeOut[c])
                flags = static_cast<std::uint8_t>(flags | (1u << (4 + c)));
        }
        m_outFlags.push_back(flags);
        // Only flagged strokes are listed, in increasing id order, so paintMarkers walks these
        // instead of every stroke.
        if (flags)
            m_outIds.push_back(id);
    }
    viewChanged();
}

void TrendChart::setLimits(const TrendLimits& limits)
{
    m_limits = limits;
    // Shown limits take part in fullRange, so the view and pick index change too.
    viewChanged();
}

void TrendChart::setChannelVisible(int channel, bool visible)
{
    // A channel out of range is ignored silently.
    if (channel < 0 || channel >= TrendChannels)
        return;
    m_visible[static_cast<std::size_t>(channel)] = visible;
    viewChanged();
}

bool TrendChart::isChannelVisible(int channel) const
{
    return channel >= 0 && channel < TrendChannels && isShown(channel);
}

void TrendChart::setSelected(std::vector<int> ids)
{
    // Ids are not checked here; paintMarkers skips any that name no stroke.
    m_selected.assign(ids.begin(), ids.end());
    update();
}

void TrendChart::setStrokeName(std::function<QString(int id)> name)
{
    m_strokeName = std::move(name);
}

QString TrendChart::strokeText(int id) const
{
    return m_strokeName ? m_strokeName(id) : tr("Stroke %1").arg(id);
}

void TrendChart::viewChanged()
{
    // pointAt builds m_index lazily from the visible range and the plot's width, so anything that
    // changes either must come through here.
    m_indexValid = false;
    update();
}

void TrendChart::zoomTo(const TrendRange& range)
{
    TrendRange r = range;
    // Reversed corners are swapped. An empty span, a NaN (every comparison false) or an infinite
    // span is ignored, leaving zoom and history as they were.
    if (r.x0 > r.x1)
        std::swap(r.x0, r.x1);
    if (r.y0 > r.y1)
        std::swap(r.y0, r.y1);
    if (!(r.x1 > r.x0) || !(r.y1 > r.y0) || !std::isfinite(r.x1 - r.x0) || !std::isfinite(r.y1 - r.y0))
        return;
    // The previous zoom is pushed even when it is empty (the full view), so zoomBack can return to
    // it.
    m_history.push_back(m_zoom);
    m_zoom = r;
    viewChanged();
}

void TrendChart::resetZoom()
{
    m_history.clear();
    m_zoom.reset();
    viewChanged();
}

void TrendChart::zoomBack()
{
    if (m_history.empty()) {
        resetZoom();
        return;
    }
    m_zoom = m_history.back();
    m_history.pop_back();
    viewChanged();
}

void TrendChart::wheelEvent(QWheelEvent* event)
{
    const QRect plot = plotArea();
    const QPointF pos = event->position();
    // One notch is 120 units of angle delta; a smaller partial delta gives zero notches and passes
    // the event on.
    const int notches = event->angleDelta().y() / 120;
    if (!plot.contains(pos.toPoint()) || notches == 0 || (m_x.empty() && !m_figures)) {
        QWidget::wheelEvent(event);
        return;
    }
    // About the pointer: the value under it stays under it.
    const TrendRange now = visibleRange();
    // f scales both spans about the pointer. With now.x0 = 0, now.x1 = 100, the pointer at 25 and
    // f = 0.5, next runs from 12.5 to 62.5 and 25 is still a quarter of the way across.
    const double f = std::pow(WheelStep, -notches);
    const double vx = now.x0 + (pos.x() - plot.left()) / plot.width() * (now.x1 - now.x0);
    // Pixel y grows downward, so the value is measured up from the plot's bottom edge.
    const double vy = now.y0 + (plot.top() + plot.height() - pos.y()) / plot.height() * (now.y1 - now.y0);
    const TrendRange full = fullRange();
    TrendRange next{vx - (vx - now.x0) * f, vx + (now.x1 - vx) * f, vy - (vy - now.y0) * f, vy + (now.y1 - vy) * f};
    if (notches < 0 && next.x0 <= full.x0 && next.x1 >= full.x1 && next.y0 <= full.y0 && next.y1 >= full.y1) {
        resetZoom(); // out past everything: everything
    } else {
        // One turn of the wheel is one step back, however many notches it took.
        const auto nowTime = std::chrono::steady_clock::now();
        // Events less than 600 ms apart count as one turn, but only once there is a step to fall
        // back to.
        const bool sameTurn = nowTime - m_lastWheel < std::chrono::milliseconds(600) && !m_history.empty();
        m_lastWheel = nowTime;
        const std::size_t steps = m_history.size();
        zoomTo(next);
        // zoomTo pushes nothing when it rejects the range, hence the size check before dropping
        // the entry.
        if (sameTurn && m_history.size() > steps)
            m_history.pop_back(); // the view before this turn is already there
    }
    event->accept();
}

TrendRange TrendChart::visibleRange() const
{
    return m_zoom ? *m_zoom : fullRange();
}

TrendRange TrendChart::fullRange() const
{
    TrendRange r;
    // Without any finite x, or without any shown y, the range keeps TrendRange's own defaults for
    // that axis.
    if (m_hasX) {
        r.x0 = m_xMin;
        r.x1 = m_xMax;
        // One stroke, or all at one x: give them a range to stand in.
        if (!(r.x1 > r.x0)) {
            r.x0 -= 1;
            r.x1 += 1;
        }
    }
    bool any = false;
    double lo = 0, hi = 0;
    auto take = [&](double v) {
        lo = any ? std::min(lo, v) : v;
        hi = any ? std::max(hi, v) : v;
        any = true;
    };
    for (int c = 0; c < TrendChannels; ++c) {
        if (!isShown(c))
            continue;
        const auto i = static_cast<std::size_t>(c);
        if (m_hasY[i]) {
            take(m_yMin[i]);
            take(m_yMax[i]);
        }
        // Shown channels' finite target and limit values enter the range, so their lines are never
        // cut off at full view.
        for (const auto* limit : {&m_limits.target[i], &m_limits.low[i], &m_limits.high[i]}) {
            if (*limit && std::isfinite(**limit))
                take(**limit);
        }
    }
    if (any) {
        // For lo = 10 and hi = 30 the margin is 1, giving 9 to 31.
        const double margin = (hi - lo) * YMargin;
        r.y0 = lo - margin;
        r.y1 = hi + margin;
        // All values equal give a zero margin, so they get one unit on each side instead.
        if (!(r.y1 > r.y0)) {
            r.y0 = lo - 1;
            r.y1 = hi + 1;
        }
    }
    return r;
}

QRect TrendChart::plotArea() const
{
    // The plot is laid out anew on each call from the widget's rect, its font and the visible
    // range.
    return layoutTrend(rect(), QFontMetricsF(font(), this), visibleRange(), m_axis).plot;
}

int TrendChart::strokeAt(QPoint pos) const
{
    return pointAt(pos).id;
}

TrendChart::PointAt TrendChart::pointAt(QPoint pos) const
{
    const TrendRange range = visibleRange();
    const QRect plot = plotArea();
    // The index is cached in members that a const method may change; viewChanged and resizeEvent
    // clear it.
    if (!m_indexValid) {
        m_index = TrendColumnIndex(TrendColumns::assign(m_x, range.x0, range.x1, plot.width()));
        m_indexValid = true;
    }
    // Exactly PickRadius away still counts.
    const double reach = PickRadius * PickRadius * (1 + 1e-9);
    const QRectF visible = QRectF(plot).adjusted(-0.5, -0.5, 0.5, 0.5);
    // Only columns within the pick radius of the mouse's column are searched.
    const int column = static_cast<int>(std::floor(pos.x() - plot.left()));
    const int r = static_cast<int>(std::ceil(PickRadius));
    // The loads within reach of the mouse, a pixel wider: a cheap test that
    // spares the exact distance for most strokes of a crowded column.
    const double perPixel = (range.y1 - range.y0) / plot.height();
    const double atMouse = range.y0 + (plot.top() + plot.height() - pos.y()) * perPixel;
    const double lowest = atMouse - (PickRadius + 1) * perPixel;
    const double highest = atMouse + (PickRadius + 1) * perPixel;
    // When nothing is within reach, best stays default; callers treat a negative id as no point.
    PointAt best;
    double bestDistance = reach;
    // Of equally near points the first found wins: the leftmost column's lowest id.
    for (const std::int32_t id : m_index.strokes(column - r, column + r)) {
        const auto i = static_cast<std::size_t>(id);
        for (int c = 0; c < TrendChannels; ++c) {
            const float v = m_peak[static_cast<std::size_t>(c)][i];
            // NaN fails the window too.
            if (!(v >= lowest && v <= highest) || !isShown(c))
                continue;
            const QPointF p = trendPixel(plot, range, m_x[i], v);
            if (!visible.contains(p))
                continue;
            const double dx = p.x() - pos.x(), dy = p.y() - pos.y();
            const double d = dx * dx + dy * dy;
            if (d < bestDistance) {
                bestDistance = d;
                best = {id, c};
            }
        }
    }
    return best;
}

void TrendChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    renderChart(painter, rect());
}

void TrendChart::resizeEvent(QResizeEvent* event)
{
    // The plot's width decides the columns the index assigns strokes to.
    m_indexValid = false;
    QWidget::resizeEvent(event);
}

void TrendChart::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // The band records the press; the release decides whether it was a click, a reset or a
        // zoom.
        m_band->press(event->position().toPoint());
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton) {
        event->accept(); // the release shows everything again
        return;
    }
    QWidget::mousePressEvent(event);
}

void TrendChart::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (m_band->pressed()) {
        // While dragging, only the band follows the mouse, kept to the plot.
        m_band->move(pos, plotArea());
        event->accept();
        return;
    }
    const PointAt point = pointAt(pos);
    if (point.id < 0) {
        QToolTip::hideText();
    } else {
        // The stroke, and which of its values is under the mouse.
        const float value = m_peak[static_cast<std::size_t>(point.channel)][static_cast<std::size_t>(point.id)];
        QToolTip::showText(event->globalPosition().toPoint(),
                           tr("%1\nCh%2: %3")
                               .arg(strokeText(point.id))
                               .arg(point.channel + 1)
                               .arg(QString::fromStdString(numfmt::fixed1Text(value))),
                           this);
    }
    setCursor(legendChannelAt(pos) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    event->accept();
}

void TrendChart::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_band->pressed() && event->button() == Qt::LeftButton) {
        // The press point is read before release, so a click is judged where it began.
        const QPoint pressedAt = m_band->origin();
        const QRect plot = plotArea();
        const ZoomBand::Outcome drag = m_band->release(event->position().toPoint(), QRectF(plot));
        if (drag.kind == ZoomBand::Outcome::Click) {
            // A click on a channel's legend entry hides it, or shows it again.
            if (const int channel = legendChannelAt(pressedAt); channel >= 0) {
                // A click on a channel's legend entry only toggles the channel, and no stroke is
                // picked.
                setChannelVisible(channel, !isShown(channel));
                event->accept();
                return;
            }
            const int id = strokeAt(pressedAt);
            if (id >= 0)
                emit strokeClicked(id);
        } else if (drag.kind == ZoomBand::Outcome::Reset) {
            resetZoom();
        } else if (drag.kind == ZoomBand::Outcome::Zoom) {
            const QRectF& r = drag.area;
            const TrendRange now = visibleRange();
            auto xAt = [&](double px) { return now.x0 + (px - plot.left()) / plot.width() * (now.x1 - now.x0); };
            auto yAt = [&](double py) {
                return now.y0 + (plot.top() + plot.height() - py) / plot.height() * (now.y1 - now.y0);
            };
            // The band's bottom edge gives the lower value, because pixel y grows downward.
            zoomTo({xAt(r.left()), xAt(r.right()), yAt(r.bottom()), yAt(r.top())});
        }
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton) {
        // A right button release without a band steps the zoom back once.
        zoomBack();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void TrendChart::leaveEvent(QEvent* event)
{
    QToolTip::hideText();
    QWidget::leaveEvent(event);
}

int TrendChart::legendChannelAt(QPoint pos) const
{
    // Entries for the target and limit lines carry channel -1 and never match.
    const TrendLayout l = layoutTrend(rect(), QFontMetricsF(font(), this), visibleRange(), m_axis);
    for (const LegendEntry& entry : legendEntries(rect(), QFontMetricsF(font(), this), l.pad))
        if (entry.channel >= 0 && entry.area.contains(pos))
            return entry.channel;
    return -1;
}
