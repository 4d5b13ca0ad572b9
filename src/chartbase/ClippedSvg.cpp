/*
 * Produces an SVG in memory in which every line, rectangle and filled shape is cut to the
 * painter's clip rectangle before it is written. clippedSvg opens a QSvgGenerator on a buffer and
 * hands the caller a painter on ClippingDevice, whose ClippingEngine gets every primitive that
 * painter draws. Each draw call first copies the caller's changed painter state onto a second
 * painter on the generator and reads the clip. Strokes are then cut by clipPolyline and
 * clipSegment, fills by path intersection and rectangles by rectangle intersection. Images are
 * dropped only when wholly outside, and text is passed on uncut.
 */
#include "chartbase/ClippedSvg.h"

#include <QBuffer>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

#include <optional>
#include <vector>

namespace {

// The part of the segment a-b inside r (Liang-Barsky), or none.
std::optional<QLineF> clipSegment(QPointF a, QPointF b, const QRectF& r)
{
    // The segment is a + t·(b − a) for t in 0..1. For each edge, p is the direction towards it and
    // q the distance from a to it; p < 0 means the segment enters across that edge. Example: a
    // (0,0), b (10,0), r spanning x 2..8 and y −1..1 gives t0 0.2 and t1 0.8, so the result is
    // (2,0)-(8,0).
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    double t0 = 0;
    double t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        // A segment parallel to this edge lies wholly outside it when q is negative, and places no
        // limit on t otherwise.
        if (p[i] == 0) {
            if (q[i] < 0)
                return std::nullopt;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        // The segment would enter after it leaves, so it misses the rectangle.
        if (t0 > t1)
            return std::nullopt;
    }
    return QLineF(a + t0 * QPointF(dx, dy), a + t1 * QPointF(dx, dy));
}

// The runs of a polyline inside r, each a polyline of its own.
std::vector<QPolygonF> clipPolyline(const QPointF* points, int count, const QRectF& r)
{
    std::vector<QPolygonF> runs;
    QPolygonF run;
    // Each segment is clipped on its own. Consecutive pieces go into one run while each starts
    // where the previous one ended.
    for (int i = 1; i < count; ++i) {
        const std::optional<QLineF> part = clipSegment(points[i - 1], points[i], r);
        // A segment wholly outside ends the current run, and a run of one point is dropped.
        if (!part) {
            if (run.size() > 1)
                runs.push_back(run);
            run.clear();
            continue;
        }
        // A curve that re-enters at another point starts a new run, so no line is drawn across the
        // stretch outside the clip.
        if (!run.isEmpty() && run.last() != part->p1()) {
            runs.push_back(run);
            run.clear();
        }
        if (run.isEmpty())
            run << part->p1();
        run << part->p2();
    }
    if (run.size() > 1)
        runs.push_back(run);
    return runs;
}

// Hands each primitive to a painter on the SVG writer, cut to the clip.
class ClippingEngine : public QPaintEngine
{
public:
    // AllFeatures makes the caller's painter hand each primitive here instead of breaking it into
    // simpler ones.
    explicit ClippingEngine(QPaintDevice* target) : QPaintEngine(AllFeatures), m_target(target) {}

    // m_out opens on the generator when the caller's painter begins on the device, and closes when
    // it ends.
    bool begin(QPaintDevice*) override { return m_out.begin(m_target); }
    bool end() override { return m_out.end(); }
    // The state is read in sync at each primitive, not here.
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return User; }

    void drawPath(const QPainterPath& path) override
    {
        const std::optional<QRectF> clip = sync();
        // Without a clip, or when the path lies wholly inside it, the path is written unchanged.
        if (!clip || clip->contains(path.controlPointRect())) {
            m_out.drawPath(path);
        } else if (painter()->brush().style() == Qt::NoBrush) {
            for (const QPolygonF& line : path.toSubpathPolygons())
                drawPolyline(line.constData(), static_cast<int>(line.size()), *clip);
        } else if (clip->intersects(path.controlPointRect())) {
            QPainterPath area;
            area.addRect(*clip);
            m_out.drawPath(path.intersected(area));
        }
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        const std::optional<QRectF> clip = sync();
        // An open polyline is cut segment by segment. A filled polygon partly outside is cut as a
        // path, as in drawPath.
        if (mode == PolylineMode && clip) {
            drawPolyline(points, count, *clip);
            return;
        }
        QPolygonF polygon;
        polygon.reserve(count);
        for (int i = 0; i < count; ++i)
            polygon << points[i];
        if (mode == PolylineMode) {
            m_out.drawPolyline(polygon);
        } else if (!clip || clip->contains(polygon.boundingRect())) {
            m_out.drawPolygon(polygon, mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        } else {
            QPainterPath shape;
            shape.addPolygon(polygon);
            shape.closeSubpath();
            QPainterPath area;
            area.addRect(*clip);
            m_out.drawPath(shape.intersected(area));
        }
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override
    {
        // Integer points are widened and go through the floating-point overload, so they are
        // clipped the same way.
        std::vector<QPointF> f(points, points + count);
        drawPolygon(f.data(), count, mode);
    }
    void drawLines(const QLineF* lines, int count) override
    {
        const std::optional<QRectF> clip = sync();
        for (int i = 0; i < count; ++i) {
            if (!clip)
                m_out.drawLine(lines[i]);
            else if (const std::optional<QLineF> part = clipSegment(lines[i].p1(), lines[i].p2(), *clip))
                m_out.drawLine(*part);
        }
    }
    void drawLines(const QLine* lines, int count) override
    {
        // Each integer line is converted and clipped through the floating-point overload.
        for (int i = 0; i < count; ++i) {
            const QLineF line(lines[i]);
            drawLines(&line, 1);
        }
    }
    void drawRects(const QRectF* rects, int count) override
    {
        const std::optional<QRectF> clip = sync();
        for (int i = 0; i < count; ++i) {
            if (!clip)
                m_out.drawRect(rects[i]);
            else if (const QRectF inside = rects[i].normalized().intersected(*clip); !inside.isEmpty())
                m_out.drawRect(inside);
        }
    }
    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QRectF r(rects[i]);
            drawRects(&r, 1);
        }
    }
    void drawEllipse(const QRectF& r) override
    {
        QPainterPath path;
        path.addEllipse(r);
        drawPath(path);
    }
    void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& source) override
    {
        const std::optional<QRectF> clip = sync();
        // Pixmaps and images are not cut, only skipped when they lie entirely outside the clip.
        if (clip && !clip->intersects(r))
            return;
        m_out.drawPixmap(r, pixmap, source);
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& source, Qt::ImageConversionFlags flags) override
    {
        const std::optional<QRectF> clip = sync();
        if (clip && !clip->intersects(r))
            return;
        m_out.drawImage(r, image, source, flags);
    }
    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        // Text is never clipped. The item's font wins over the painter's font.
        sync();
        if (m_out.font() != item.font())
            m_out.setFont(item.font());
        m_out.drawText(at, item.text());
    }

private:
    // Takes the drawing state over; the clip, in the coordinates of the
    // primitives, when there is one.
    std::optional<QRectF> sync()
    {
        // Only what changed: each change starts a new group in the file,
        // and a curve's segments are joined only within one.
        const QPainter* p = painter();
        // take calls set only when the value differs, so unchanged state writes nothing new.
        const auto take = [](auto current, auto wanted, auto set) {
            if (!(current == wanted))
                set(wanted);
        };
        // The primitives arrive in the caller's logical coordinates, so m_out takes the caller's
        // whole transform.
        take(m_out.transform(), p->combinedTransform(), [this](const QTransform& t) { m_out.setTransform(t); });
        take(m_out.pen(), p->pen(), [this](const QPen& pen) { m_out.setPen(pen); });
        take(m_out.brush(), p->brush(), [this](const QBrush& brush) { m_out.setBrush(brush); });
        take(m_out.brushOrigin(), p->brushOrigin(), [this](QPointF origin) { m_out.setBrushOrigin(origin); });
        take(m_out.font(), p->font(), [this](const QFont& font) { m_out.setFont(font); });
        take(m_out.opacity(), p->opacity(), [this](qreal opacity) { m_out.setOpacity(opacity); });
        take(m_out.renderHints(), p->renderHints(),
             [this](QPainter::RenderHints hints) { m_out.setRenderHints(hints); });
        take(m_out.background(), p->background(), [this](const QBrush& b) { m_out.setBackground(b); });
        take(m_out.backgroundMode(), p->backgroundMode(), [this](Qt::BGMode mode) { m_out.setBackgroundMode(mode); });
        // Only the clip's bounding rectangle is used, so a clip that is not a rectangle cuts to
        // its bounds.
        if (!p->hasClipping())
            return std::nullopt;
        // In the painter's logical coordinates, as the primitives come.
        return p->clipBoundingRect();
    }

    void drawPolyline(const QPointF* points, int count, const QRectF& clip)
    {
        for (const QPolygonF& run : clipPolyline(points, count, clip))
            m_out.drawPolyline(run);
    }

    QPaintDevice* m_target;
    QPainter m_out;
};

// A device the size of the SVG whose engine cuts to the clip.
class ClippingDevice : public QPaintDevice
{
public:
    // The engine's target is the generator itself, so everything drawn on this device ends up in
    // the SVG.
    explicit ClippingDevice(QSvgGenerator& svg) : m_svg(svg), m_engine(&svg) {}
    ~ClippingDevice() override = default;
    // The engine is mutable because paintEngine is const.
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        // The generator's own metrics (its size and resolution) hold here.
        switch (metric) {
        case PdmWidth:
            return m_svg.width();
        case PdmHeight:
            return m_svg.height();
        case PdmWidthMM:
            return m_svg.widthMM();
        case PdmHeightMM:
            return m_svg.heightMM();
        case PdmNumColors:
            return m_svg.colorCount();
        case PdmDepth:
            return m_svg.depth();
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return m_svg.logicalDpiX();
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return m_svg.logicalDpiY();
        case PdmDevicePixelRatio:
            // The ratio is fixed at 1 so the caller's painter applies no high-density scaling.
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        }
        // Any other metric reads as 0.
        return 0;
    }

private:
    QSvgGenerator& m_svg;
    mutable ClippingEngine m_engine;
};

} // namespace

// draw paints through the clipping device. An empty array comes back when the painter cannot begin
// or end.
QByteArray clippedSvg(QSize size, const QString& title, const QString& description,
                      const std::function<void(QPainter&)>& draw)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    // With the view box equal to size, one SVG unit is one pixel of size.
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(title);
    svg.setDescription(description);
    {
        ClippingDevice device(svg);
        QPainter painter;
        if (!painter.begin(&device))
            return {};
        draw(painter);
        if (!painter.end())
            return {};
    }
    return bytes;
}
