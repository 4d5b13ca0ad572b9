// Zooming the signature chart: a rectangle dragged with the left mouse button
// becomes the new view, reached in a few animation steps; the mouse wheel
// zooms about the pointer; a right click steps back to the view before the
// last zoom, and a rectangle dragged toward the top left goes back to the
// full view.
#include "chart/SignatureChart.h"

#include "ui/ZoomBand.h"

#include <QCategoryAxis>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include <chrono>
#include <cmath>

SignatureChart::View SignatureChart::currentView() const
{
    return {m_bottom->min(), m_bottom->max(), m_left->min(), m_left->max()};
}

SignatureChart::View SignatureChart::fullView() const
{
    const AxisScale s = loadScale();
    return {m_bottomMin, m_bottomMax, s.lo, s.hi};
}

void SignatureChart::showView(const View& v)
{
    // Each axis range set on its own recomputes every curve's geometry; a zoom
    // into the matching rectangle of the plot moves both axes in one go, which
    // halves the cost of an animation step.
    const View now = currentView();
    const QRectF plot = m_chart->plotArea();
    if (plot.isEmpty() || !(now.x1 > now.x0) || !(now.y1 > now.y0)) {
        setAxisRange(m_bottom, v.x0, v.x1);
        setAxisRange(m_left, v.y0, v.y1);
        return;
    }
    const double sx = plot.width() / (now.x1 - now.x0);
    const double sy = plot.height() / (now.y1 - now.y0);
    m_chart->zoomIn(QRectF(QPointF(plot.left() + (v.x0 - now.x0) * sx, plot.top() + (now.y1 - v.y1) * sy),
                           QPointF(plot.left() + (v.x1 - now.x0) * sx, plot.top() + (now.y1 - v.y0) * sy)));
}

bool SignatureChart::isZoomAnimating() const
{
    return m_zoomTimer->isActive();
}

void SignatureChart::zoomTo(double xMin, double xMax, double yMin, double yMax)
{
    if (xMin > xMax)
        std::swap(xMin, xMax);
    if (yMin > yMax)
        std::swap(yMin, yMax);
    if (!(xMax > xMin) || !(yMax > yMin))
        return;
    m_history.push_back(shownView());
    m_zoomed = true;
    startAnimation({xMin, xMax, yMin, yMax}, true);
}

void SignatureChart::resetZoom()
{
    m_history.clear();
    if (!m_zoomed)
        return;
    startAnimation(fullView(), false);
}

void SignatureChart::zoomBack()
{
    if (m_history.empty() || !m_history.back()) {
        resetZoom();
        return;
    }
    const View before = *m_history.back();
    m_history.pop_back();
    startAnimation(before, true);
}

std::optional<SignatureChart::View> SignatureChart::shownView() const
{
    if (!m_zoomed)
        return std::nullopt;
    return m_zoomTimer->isActive() && m_zoomedAtEnd ? m_zoomTarget : currentView();
}

void SignatureChart::wheelEvent(QWheelEvent* event)
{
    const QPointF pos = event->position();
    const int notches = event->angleDelta().y() / 120;
    if (!m_chart->plotArea().contains(pos) || notches == 0) {
        QChartView::wheelEvent(event);
        return;
    }
    // About the pointer: the angle and load under it stay under it.
    m_zoomTimer->stop();
    const View now = currentView();
    const QPointF v = valueAt(pos);
    const double f = std::pow(WheelStep, -notches);
    const View next{v.x() - (v.x() - now.x0) * f, v.x() + (now.x1 - v.x()) * f, v.y() - (v.y() - now.y0) * f,
                    v.y() + (now.y1 - v.y()) * f};
    const View full = fullView();
    if (notches < 0 && next.x0 <= full.x0 && next.x1 >= full.x1 && next.y0 <= full.y0 && next.y1 >= full.y1) {
        m_zoomed = true; // so that the reset runs
        resetZoom();
    } else {
        // One turn of the wheel is one step back, however many notches it took.
        const auto at = std::chrono::steady_clock::now();
        if (at - m_lastWheel >= std::chrono::milliseconds(600) || m_history.empty())
            m_history.push_back(shownView());
        m_lastWheel = at;
        m_zoomed = true;
        showView(next);
        emit zoomSettled();
    }
    event->accept();
}

void SignatureChart::startAnimation(const View& target, bool zoomedAtEnd)
{
    m_zoomFrom = currentView();
    m_zoomTarget = target;
    m_zoomedAtEnd = zoomedAtEnd;
    m_zoomStep = 0;
    m_zoomTimer->start();
}

void SignatureChart::animationStep()
{
    ++m_zoomStep;
    const double t = static_cast<double>(m_zoomStep) / ZoomSteps;
    auto at = [t](double from, double to) { return from + (to - from) * t; };
    if (m_zoomStep < ZoomSteps) {
        showView({at(m_zoomFrom.x0, m_zoomTarget.x0), at(m_zoomFrom.x1, m_zoomTarget.x1),
                  at(m_zoomFrom.y0, m_zoomTarget.y0), at(m_zoomFrom.y1, m_zoomTarget.y1)});
        return;
    }
    m_zoomTimer->stop();
    if (m_zoomedAtEnd) {
        showView(m_zoomTarget);
    } else {
        // Back at the full view the left axis follows the curves again.
        m_zoomed = false;
        setAxisRange(m_bottom, m_bottomMin, m_bottomMax);
        followCurves();
    }
    emit zoomSettled();
}

QPointF SignatureChart::valueAt(QPointF pixel) const
{
    const QRectF plot = m_chart->plotArea();
    const View v = currentView();
    return {v.x0 + (pixel.x() - plot.left()) / plot.width() * (v.x1 - v.x0),
            v.y1 - (pixel.y() - plot.top()) / plot.height() * (v.y1 - v.y0)};
}

void SignatureChart::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_chart->plotArea().contains(event->position())) {
        m_band->press(event->position().toPoint());
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton) {
        event->accept(); // the release steps back
        return;
    }
    QChartView::mousePressEvent(event);
}

void SignatureChart::mouseMoveEvent(QMouseEvent* event)
{
    if (m_band->pressed()) {
        m_band->move(event->position().toPoint(), m_chart->plotArea().toAlignedRect());
        event->accept();
        return;
    }
    // Nothing in the chart answers a hovering mouse, yet the scene would test
    // it against the outline of every curve on each move and repaint a whole
    // curve whenever the mouse crossed it; the read-out needs none of that.
    if (event->buttons() == Qt::NoButton) {
        event->accept();
        return;
    }
    QChartView::mouseMoveEvent(event);
}

void SignatureChart::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_band->pressed() && event->button() == Qt::LeftButton) {
        const ZoomBand::Outcome drag = m_band->release(event->position().toPoint(), m_chart->plotArea());
        if (drag.kind == ZoomBand::Outcome::Reset) {
            resetZoom();
        } else if (drag.kind == ZoomBand::Outcome::Zoom) {
            const QPointF topLeft = valueAt(drag.area.topLeft());
            const QPointF bottomRight = valueAt(drag.area.bottomRight());
            zoomTo(topLeft.x(), bottomRight.x(), bottomRight.y(), topLeft.y());
        }
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton) {
        zoomBack();
        event->accept();
        return;
    }
    QChartView::mouseReleaseEvent(event);
}
