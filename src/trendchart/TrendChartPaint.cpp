// Drawing the trend chart into any paint device: the widget, a bitmap, an SVG
// drawing or a PDF page all get the same picture from renderChart.
#include "TrendLayout.h"
#include "trendchart/TrendChart.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_set>
#include <vector>

namespace {

const QColor Background(255, 255, 255);
const QColor AxisColour(64, 64, 64);
const QColor GridColour(224, 224, 224);
const QColor TextColour(0, 0, 0);
const QColor OutOfLimitsEdge(220, 0, 0);
// Curves outside a reference's band: a purple diamond, told apart from the
// red ring of a peak out of its limits by shape as well as colour.
const QColor ShapeOutEdge(130, 30, 160);
const QColor SelectedEdge(0, 0, 0);
const QColor SelectedHalo(255, 255, 255);

constexpr double PointRadius = 2;
constexpr double OutOfLimitsRadius = 3.5;
constexpr double SelectedRadius = 5.5;

// Markers at the plot's edge are drawn whole: their centre is inside.
QRectF markerClip(const QRect& plot)
{
    return QRectF(plot).adjusted(-SelectedRadius - 2, -SelectedRadius - 2, SelectedRadius + 2, SelectedRadius + 2);
}

// One kind of marker, drawn the same way at every point. A bitmap device
// gets it stamped from a small image drawn once: the ring of thousands of
// markers would otherwise be stroked anew each time, most of a full repaint's
// cost. Drawings and pages, and any painter that scales, get real circles.
class Marker
{
public:
    enum class Shape { Circle, Diamond };
    Marker(QPainter& painter, double radius, const QPen& pen, const QBrush& brush, const QPen& halo = Qt::NoPen,
           Shape shape = Shape::Circle)
        : m_painter(painter), m_radius(radius), m_pen(pen), m_brush(brush), m_halo(halo), m_shape(shape)
    {
        const QPaintEngine* engine = painter.paintEngine();
        if (!engine || engine->type() != QPaintEngine::Raster || painter.transform().type() > QTransform::TxTranslate)
            return;
        const qreal ratio = painter.device()->devicePixelRatioF();
        const int side = static_cast<int>(std::ceil(2 * (radius + 3)));
        m_stamp = QImage(QSize(side, side) * ratio, QImage::Format_ARGB32_Premultiplied);
        m_stamp.setDevicePixelRatio(ratio);
        m_stamp.fill(Qt::transparent);
        QPainter p(&m_stamp);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p, QPointF(side / 2.0, side / 2.0));
        m_offset = QPointF(side / 2.0, side / 2.0);
    }
    void at(QPointF centre)
    {
        if (m_stamp.isNull()) {
            draw(m_painter, centre);
            return;
        }
        const double x = std::round(centre.x() - m_offset.x()), y = std::round(centre.y() - m_offset.y());
        // Once a place: tens of thousands of strokes marked (a reference that
        // fits another job) fall on a few thousand pixels, and a stamp on its
        // own place again adds nothing one can tell.
        if (!m_area.isEmpty()) {
            const int ix = static_cast<int>(x) - m_area.left(), iy = static_cast<int>(y) - m_area.top();
            if (ix >= 0 && iy >= 0 && ix < m_area.width() && iy < m_area.height()) {
                std::uint8_t& stamped =
                    m_stamped[static_cast<std::size_t>(iy) * static_cast<std::size_t>(m_area.width()) +
                              static_cast<std::size_t>(ix)];
                if (stamped)
                    return;
                stamped = 1;
            }
        }
        m_painter.drawImage(QPointF(x, y), m_stamp);
    }
    // Stamps whose corner falls in area are drawn once a place.
    void onceAPlaceIn(const QRect& area)
    {
        m_area = area;
        m_stamped.assign(static_cast<std::size_t>(std::max(area.width(), 0)) *
                             static_cast<std::size_t>(std::max(area.height(), 0)),
                         0);
    }

private:
    void draw(QPainter& p, QPointF centre) const
    {
        if (m_halo.style() != Qt::NoPen) {
            p.setPen(m_halo);
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(centre, m_radius, m_radius);
        }
        p.setPen(m_pen);
        p.setBrush(m_brush);
        if (m_shape == Shape::Diamond) {
            const double r = m_radius;
            const QPointF corners[] = {centre + QPointF(0, -r), centre + QPointF(r, 0), centre + QPointF(0, r),
                                       centre + QPointF(-r, 0)};
            p.drawPolygon(corners, 4);
            return;
        }
        p.drawEllipse(centre, m_radius, m_radius);
    }

    QPainter& m_painter;
    double m_radius;
    QPen m_pen;
    QBrush m_brush;
    QPen m_halo;
    Shape m_shape;
    QImage m_stamp;
    QPointF m_offset;
    QRect m_area;
    std::vector<std::uint8_t> m_stamped; // by place in m_area
};

} // namespace

void TrendChart::renderChart(QPainter& painter, const QRect& target) const
{
    painter.save();
    painter.setFont(font());
    const TrendRange range = visibleRange();
    const TrendLayout l = layoutTrend(target, painter.fontMetrics(), range, m_axis);
    const QRect& plot = l.plot;

    painter.fillRect(target, Background);
    painter.setRenderHint(QPainter::Antialiasing, false);
    paintAxes(painter, target, l, range);
    paintLegend(painter, target, l.pad);

    if (m_x.empty() && !m_figures) {
        painter.drawText(QRectF(plot), Qt::AlignCenter, tr("No strokes"));
    } else {
        painter.save();
        painter.setClipRect(plot);
        paintLimits(painter, plot, range);
        paintData(painter, plot, range);
        painter.restore();
        painter.save();
        painter.setClipRect(markerClip(plot));
        paintMarkers(painter, plot, range);
        painter.restore();
    }
    painter.restore();
}

void TrendChart::paintAxes(QPainter& painter, const QRect& target, const TrendLayout& l, const TrendRange& range) const
{
    const QFontMetricsF metrics = painter.fontMetrics();
    const QRect& plot = l.plot;
    const double text = metrics.height();

    // Grid and ticks.
    painter.setPen(QPen(GridColour, 0));
    QList<double> xPix, yPix;
    for (const double t : l.xTicks)
        xPix.append(trendPixel(plot, range, t, range.y0).x());
    for (const double t : l.yTicks)
        yPix.append(trendPixel(plot, range, range.x0, t).y());
    for (const double x : xPix)
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    for (const double y : yPix)
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    painter.setPen(QPen(AxisColour, 0));
    painter.drawRect(plot);
    for (const double x : xPix)
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 4));
    for (const double y : yPix)
        painter.drawLine(QPointF(plot.left() - 4, y), QPointF(plot.left(), y));

    // Labels: the bottom ones are kept inside the target and skipped where
    // they would run into the one before.
    painter.setPen(TextColour);
    const double labelTop = plot.bottom() + 4 + 3;
    double lastRight = target.left() - 1e9;
    for (qsizetype i = 0; i < l.xLabels.size(); ++i) {
        const double w = metrics.horizontalAdvance(l.xLabels[i]);
        double left = std::clamp(xPix[i] - w / 2, double(target.left()), target.right() + 1 - w);
        if (left < lastRight + 8)
            continue;
        painter.drawText(QRectF(left, labelTop, w, text), Qt::AlignCenter, l.xLabels[i]);
        lastRight = left + w;
    }
    for (qsizetype i = 0; i < l.yLabels.size(); ++i) {
        const double w = metrics.horizontalAdvance(l.yLabels[i]);
        painter.drawText(QRectF(plot.left() - 4 - 3 - w, yPix[i] - text / 2, w, text),
                         Qt::AlignRight | Qt::AlignVCenter, l.yLabels[i]);
    }
    painter.drawText(QRectF(plot.left(), labelTop + text + 3, plot.width(), text), Qt::AlignHCenter | Qt::AlignTop,
                     l.xTitle);
    painter.save();
    painter.translate(target.left() + l.pad, plot.center().y());
    painter.rotate(-90);
    const QString yTitle = tr("Peak load");
    const double yw = metrics.horizontalAdvance(yTitle);
    painter.drawText(QRectF(-yw / 2, 0, yw, text), Qt::AlignCenter, yTitle);
    painter.restore();
}

std::vector<TrendChart::LegendEntry> TrendChart::legendEntries(const QRect& target, const QFontMetricsF& metrics,
                                                               double pad) const
{
    // Every channel, also a hidden one (a click shows it again), then the
    // target's and the limits' lines when some are drawn.
    std::vector<LegendEntry> entries;
    entries.reserve(TrendChannels + 2);
    for (int c = 0; c < TrendChannels; ++c)
        entries.push_back({c, tr("Ch%1").arg(c + 1), {}, {}, Qt::SolidLine});
    const auto any = [this](const auto& values) {
        for (int c = 0; c < TrendChannels; ++c)
            if (isShown(c) && values[static_cast<std::size_t>(c)])
                return true;
        return false;
    };
    if (any(m_limits.target))
        entries.push_back({-1, tr("Target"), {}, {}, Qt::DashLine});
    if (any(m_limits.low) || any(m_limits.high))
        entries.push_back({-1, tr("Limits"), {}, {}, Qt::DotLine});
    const double sample = 16;
    const double gap = 10;
    const double h = metrics.height();
    const auto widthOf = [&](const LegendEntry& e) { return sample + 4 + metrics.horizontalAdvance(e.name) + gap; };
    double width = 0;
    for (const LegendEntry& e : entries)
        width += widthOf(e);
    // A narrow chart keeps the channels, which a click needs, and lets the
    // lines' explanation go rather than cut the legend at its left edge.
    while (width - gap > target.width() - 2 * pad && entries.back().channel < 0) {
        width -= widthOf(entries.back());
        entries.pop_back();
    }
    double x = target.right() + 1 - pad - width + gap;
    const double y = target.top() + pad;
    for (LegendEntry& e : entries) {
        const double w = sample + 4 + metrics.horizontalAdvance(e.name);
        e.sample = QRectF(x, y, sample, h);
        e.area = QRectF(x - gap / 2, y, w + gap, h);
        x += w + gap;
    }
    return entries;
}

void TrendChart::paintLegend(QPainter& painter, const QRect& target, double pad) const
{
    const QFontMetricsF metrics = painter.fontMetrics();
    for (const LegendEntry& e : legendEntries(target, metrics, pad)) {
        // A hidden channel stays in the legend, faint, to be clicked back.
        const bool shown = e.channel < 0 || isShown(e.channel);
        const QColor line = e.channel < 0 ? AxisColour : channelColour(e.channel);
        painter.setPen(QPen(shown ? line : GridColour, e.channel < 0 ? 1 : 2, e.style));
        const double mid = e.sample.center().y();
        painter.drawLine(QPointF(e.sample.left(), mid), QPointF(e.sample.right(), mid));
        painter.setPen(shown ? TextColour : GridColour.darker(130));
        painter.drawText(
            QRectF(e.sample.right() + 4, e.sample.top(), e.area.right() - e.sample.right(), e.sample.height()),
            Qt::AlignLeft | Qt::AlignVCenter, e.name);
    }
}

void TrendChart::paintLimits(QPainter& painter, const QRect& plot, const TrendRange& range) const
{
    for (int c = 0; c < TrendChannels; ++c) {
        if (!isShown(c))
            continue;
        const auto i = static_cast<std::size_t>(c);
        auto line = [&](const std::optional<double>& value, Qt::PenStyle style) {
            if (!value || !std::isfinite(*value))
                return;
            QPen pen(channelColour(c), 1, style);
            painter.setPen(pen);
            const double y = trendPixel(plot, range, range.x0, *value).y();
            painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right() + 1, y));
        };
        line(m_limits.target[i], Qt::DashLine);
        line(m_limits.low[i], Qt::DotLine);
        line(m_limits.high[i], Qt::DotLine);
    }
}

const std::array<TrendEnvelope, TrendChannels>& TrendChart::figuresFor(const TrendRange& range, int count) const
{
    const auto asked = std::tuple(range.x0, range.x1, count);
    if (m_figuresAsked != asked) {
        m_figuresShown = m_figures(range.x0, range.x1, count);
        m_figuresAsked = asked;
    }
    return m_figuresShown;
}

void TrendChart::paintFigures(QPainter& painter, const QRect& plot, const TrendRange& range) const
{
    // A column stands for many strokes, perhaps hours of them: its lowest to
    // highest peak as a light run, and over all channels' runs a line
    // through the columns' means (first and last), broken where a column
    // holds no stroke, so a drift shows through the spread.
    const std::array<TrendEnvelope, TrendChannels>& figures = figuresFor(range, plot.width());
    auto yPixel = [&](float v) { return trendPixel(plot, range, range.x0, v).y(); };
    for (int c = 0; c < TrendChannels; ++c) {
        if (!isShown(c))
            continue;
        const TrendEnvelope& e = figures[static_cast<std::size_t>(c)];
        QColor light = channelColour(c);
        light.setAlpha(80);
        painter.setPen(QPen(light, 1));
        for (int col = 0; col < e.count(); ++col) {
            const auto k = static_cast<std::size_t>(col);
            const double x = plot.left() + col + 0.5;
            if (e.has(col))
                painter.drawLine(QPointF(x, yPixel(e.min[k])), QPointF(x, yPixel(e.max[k])));
        }
    }
    for (int c = 0; c < TrendChannels; ++c) {
        if (!isShown(c))
            continue;
        const TrendEnvelope& e = figures[static_cast<std::size_t>(c)];
        painter.setPen(QPen(channelColour(c), 1));
        QPolygonF line;
        for (int col = 0; col < e.count(); ++col) {
            const auto k = static_cast<std::size_t>(col);
            if (!e.has(col)) {
                painter.drawPolyline(line);
                line.clear();
                continue;
            }
            const double x = plot.left() + col + 0.5;
            line.append({x, yPixel(e.first[k])});
            line.append({x, yPixel(e.last[k])});
        }
        painter.drawPolyline(line);
    }
}

void TrendChart::paintData(QPainter& painter, const QRect& plot, const TrendRange& range) const
{
    if (m_figures) {
        paintFigures(painter, plot, range);
        return;
    }
    const TrendColumns columns = TrendColumns::assign(m_x, range.x0, range.x1, plot.width());
    if (columns.inside >= static_cast<std::size_t>(columns.count)) {
        for (int c = 0; c < TrendChannels; ++c)
            if (isShown(c))
                paintEnvelope(painter, plot, range,
                              TrendEnvelope::of(columns, m_x, m_peak[static_cast<std::size_t>(c)]), c);
        return;
    }
    paintPoints(painter, plot, range, columns);
}

void TrendChart::paintPoints(QPainter& painter, const QRect& plot, const TrendRange& range,
                             const TrendColumns& columns) const
{
    // Few enough to draw each: a line through them in x order, with markers.
    std::vector<std::int32_t> order;
    order.reserve(columns.inside);
    for (std::size_t i = 0; i < columns.of.size(); ++i) {
        if (columns.of[i] >= 0)
            order.push_back(static_cast<std::int32_t>(i));
    }
    std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        return m_x[static_cast<std::size_t>(a)] < m_x[static_cast<std::size_t>(b)];
    });
    QPolygonF line;
    for (int c = 0; c < TrendChannels; ++c) {
        if (!isShown(c))
            continue;
        const std::vector<float>& y = m_peak[static_cast<std::size_t>(c)];
        const QColor colour = channelColour(c);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(colour, 1));
        // Broken where strokes were left out between two shown.
        line.clear();
        QPolygonF all;
        double lastX = 0;
        for (const std::int32_t id : order) {
            const auto i = static_cast<std::size_t>(id);
            if (std::isnan(y[i]))
                continue;
            if (!line.isEmpty() && gapBetween(lastX, m_x[i])) {
                painter.drawPolyline(line);
                line.clear();
            }
            line.append(trendPixel(plot, range, m_x[i], y[i]));
            all.append(line.last());
            lastX = m_x[i];
        }
        painter.drawPolyline(line);
        Marker point(painter, PointRadius, Qt::NoPen, colour);
        for (const QPointF& p : all)
            point.at(p);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
}

void TrendChart::paintEnvelope(QPainter& painter, const QRect& plot, const TrendRange& range, const TrendEnvelope& e,
                               int channel) const
{
    // One column's lowest to highest value as a vertical run, entered at its
    // leftmost stroke's value and left at its rightmost one's, so the line
    // between columns joins neighbouring strokes.
    QPolygonF line;
    line.reserve(4 * e.count());
    auto yPixel = [&](float v) { return trendPixel(plot, range, range.x0, v).y(); };
    painter.setPen(QPen(channelColour(channel), 1));
    double lastX = 0;
    for (int col = 0; col < e.count(); ++col) {
        if (!e.has(col))
            continue;
        const auto k = static_cast<std::size_t>(col);
        // Strokes left out between this column and the one before: no line joins them.
        if (!line.isEmpty() && gapBetween(lastX, e.firstX[k])) {
            painter.drawPolyline(line);
            line.clear();
        }
        const double x = plot.left() + col + 0.5;
        line.append({x, yPixel(e.first[k])});
        line.append({x, yPixel(e.min[k])});
        line.append({x, yPixel(e.max[k])});
        line.append({x, yPixel(e.last[k])});
        lastX = e.lastX[k];
    }
    painter.drawPolyline(line);
}

void TrendChart::paintMarkers(QPainter& painter, const QRect& plot, const TrendRange& range) const
{
    const auto n = m_x.size();
    painter.setRenderHint(QPainter::Antialiasing, true);
    auto visibleAt = [&](std::size_t i, int c, QPointF& at) {
        const float v = m_peak[static_cast<std::size_t>(c)][i];
        if (!isShown(c) || std::isnan(v) || !(m_x[i] >= range.x0 && m_x[i] <= range.x1))
            return false;
        at = trendPixel(plot, range, m_x[i], v);
        return v >= range.y0 && v <= range.y1;
    };
    // Out of the reference's band: a larger purple diamond under the ring, so
    // a stroke that is both shows both.
    for (int c = 0; c < TrendChannels; ++c) {
        Marker marker(painter, OutOfLimitsRadius + 2.5, QPen(ShapeOutEdge, 1.5), Qt::NoBrush, Qt::NoPen,
                      Marker::Shape::Diamond);
        marker.onceAPlaceIn(plot.adjusted(-20, -20, 20, 20));
        for (const std::int32_t id : m_outIds) {
            const auto i = static_cast<std::size_t>(id);
            QPointF at;
            if ((m_outFlags[i] & (1u << (4 + c))) && visibleAt(i, c, at))
                marker.at(at);
        }
    }
    // Out of limits: the channel's colour in a red ring, over every line.
    for (int c = 0; c < TrendChannels; ++c) {
        Marker marker(painter, OutOfLimitsRadius, QPen(OutOfLimitsEdge, 1.5), channelColour(c));
        marker.onceAPlaceIn(plot.adjusted(-20, -20, 20, 20));
        for (const std::int32_t id : m_outIds) {
            const auto i = static_cast<std::size_t>(id);
            QPointF at;
            if ((m_outFlags[i] & (1u << c)) && visibleAt(i, c, at))
                marker.at(at);
        }
    }
    // Selected: larger, in a black ring with a white halo, over everything.
    std::array<std::optional<Marker>, TrendChannels> selected;
    for (const std::int32_t id : m_selected) {
        if (id < 0 || static_cast<std::size_t>(id) >= n)
            continue;
        const auto i = static_cast<std::size_t>(id);
        for (int c = 0; c < TrendChannels; ++c) {
            QPointF at;
            if (!visibleAt(i, c, at))
                continue;
            auto& marker = selected[static_cast<std::size_t>(c)];
            if (!marker)
                marker.emplace(painter, SelectedRadius, QPen(SelectedEdge, 2), channelColour(c), QPen(SelectedHalo, 4));
            marker->at(at);
        }
    }
}
