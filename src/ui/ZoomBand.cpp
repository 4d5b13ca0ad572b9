/*
 * Tracks one left-button drag over a chart. press records the origin, move shows a band clipped to
 * the plot once the pointer has moved MinDragPixels, and release hides the band and classifies the
 * gesture. move does nothing before press.
 */
#include "ui/ZoomBand.h"

#include <QRubberBand>

#include <cstdlib>

ZoomBand::ZoomBand(QWidget* host) : m_band(new QRubberBand(QRubberBand::Rectangle, host))
{
    m_band->hide();
}

void ZoomBand::press(QPoint at)
{
    m_pressed = true;
    m_origin = at;
    m_band->setGeometry(QRect(at, QSize()));
}

void ZoomBand::move(QPoint to, const QRect& plot)
{
    if (!m_pressed)
        return;
    const QPoint d = to - m_origin;
    // A click that wobbles a pixel draws no band.
    if (std::abs(d.x()) >= MinDragPixels || std::abs(d.y()) >= MinDragPixels) {
        m_band->setGeometry(QRect(m_origin, to).normalized() & plot);
        m_band->show();
    }
}

ZoomBand::Outcome ZoomBand::release(QPoint end, const QRectF& plot)
{
    m_pressed = false;
    m_band->hide();
    const QPoint d = end - m_origin;
    const bool wide = std::abs(d.x()) >= MinDragPixels;
    const bool tall = std::abs(d.y()) >= MinDragPixels;
    if (!wide && !tall)
        return {Outcome::Click, {}};
    // A drag along one axis only would zoom to a sliver.
    if (!wide || !tall)
        return {Outcome::Nothing, {}};
    // Any drag that goes both up and to the left resets the view; its area is never checked
    // against the plot.
    if (d.x() < 0 && d.y() < 0)
        return {Outcome::Reset, {}};
    const QRectF area = QRectF(QPointF(m_origin), QPointF(end)).normalized() & plot;
    if (area.isEmpty())
        return {Outcome::Nothing, {}};
    return {Outcome::Zoom, area};
}
