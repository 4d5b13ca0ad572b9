#pragma once

#include <QPoint>
#include <QRect>
#include <QRectF>

class QRubberBand;
class QWidget;

// The rubber band both charts zoom with: a left drag down and to the right
// over the plot asks for the dragged rectangle, one up and to the left for
// the whole view again, a press that hardly moves is a click. The charts map
// the rectangle to their own values.
class ZoomBand
{
public:
    // Moves shorter than this, in either direction, are not a drag.
    static constexpr int MinDragPixels = 4;

    // The band is drawn on host (the widget whose coordinates the events use).
    explicit ZoomBand(QWidget* host);

    // A left press at at starts a drag.
    void press(QPoint at);
    bool pressed() const { return m_pressed; }
    QPoint origin() const { return m_origin; }
    // The mouse is at to: the band shows the rectangle dragged so far, inside plot.
    void move(QPoint to, const QRect& plot);

    struct Outcome
    {
        enum Kind { Click, Nothing, Reset, Zoom };
        Kind kind = Nothing;
        QRectF area; // for Zoom: the rectangle dragged, inside the plot, never empty
    };
    // The left button is released at end; the band hides and the drag ends.
    Outcome release(QPoint end, const QRectF& plot);

private:
    QRubberBand* m_band;
    QPoint m_origin;
    bool m_pressed = false;
};
