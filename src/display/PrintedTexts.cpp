/*
 * Lays out the texts of a printed page (a title, the detail rows and a notice) at fractions of the
 * page size, then fits and draws them. The three steps share one PrintedTexts value that holds the
 * texts and a point size for each kind, so they are called in order: place, fit, draw. Fitting
 * takes the kinds as details, then title, then notice. The ink of each kind already fitted becomes
 * ground that the later kinds must keep clear of, so a later kind shrinks rather than an earlier
 * one.
 */
#include "PrintedTexts.h"

#include "display/WavePrintPage.h"

#include <QCoreApplication>

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace {

// The font comes in by value, so the caller's font keeps its own size.
QFont sized(QFont font, qreal points)
{
    font.setPointSizeF(points);
    return font;
}

// The inked area of each text that draws anything, in device pixels.
QList<QRectF> inkOf(const QList<PrintedTexts::Placed>& texts, const QFont& font, const QPaintDevice* device)
{
    // Metrics are bound to the device, so every rectangle is in the same device pixels as the page
    // coordinates.
    const QFontMetricsF metrics(font, device);
    QList<QRectF> ink;
    for (const PrintedTexts::Placed& t : texts) {
        // The tight rectangle is measured from the baseline, so it is moved down by the ascent
        // below the text's top-left corner. A text that inks nothing adds no rectangle and can
        // never block a placement.
        const QRectF r = metrics.tightBoundingRect(t.text);
        if (!r.isEmpty())
            ink << r.translated(t.topLeft.x(), t.topLeft.y() + metrics.ascent());
    }
    return ink;
}

// Every area inside the frame, and no two closer than clearance, among
// themselves or to the areas already placed.
bool standsClear(const QList<QRectF>& ink, const QList<QRectF>& placed, const QRectF& inside, qreal clearance)
{
    for (qsizetype i = 0; i < ink.size(); ++i) {
        if (!inside.contains(ink[i]))
            return false;
        const QRectF grown = ink[i].adjusted(-clearance, -clearance, clearance, clearance);
        // Starting at i + 1 tests each pair of areas once, from the grown side.
        for (qsizetype j = i + 1; j < ink.size(); ++j)
            if (grown.intersects(ink[j]))
                return false;
        for (const QRectF& other : placed)
            if (grown.intersects(other))
                return false;
    }
    return true;
}

qreal clearancePixels(const QPaintDevice* device)
{
    // There are 72 points to an inch; at 600 dpi one point is 600 / 72 ≈ 8.3 pixels.
    return PrintedTexts::ClearancePoints * device->logicalDpiY() / 72.0;
}

QRectF insideFrame(int W, int H, qreal clearance)
{
    return QRectF(0, 0, W, H).adjusted(clearance, clearance, -clearance, -clearance);
}

} // namespace

PrintedTexts placePrintedTexts(int W, int H, const QString& title, const QList<DetailRow>& rows)
{
    PrintedTexts page;
    // The title starts further left the longer it is, so that a typical one
    // sits near the middle of the page.
    const auto n = static_cast<double>(title.size());
    // For a 20-character title, 0.55 − 0.01 × 20 = 0.35 of the width is handed to pagePixel.
    page.texts[PrintedTexts::Title] << PrintedTexts::Placed{
        title, QPointF(pagePixel(0.55 - 0.01 * n, W), pagePixel(0.025, H))};
    for (const DetailRow& row : rows) {
        const int y = pagePixel(row.y, H);
        // A label and its value share the row's height, at 0.07 and 0.15 of the width.
        page.texts[PrintedTexts::Details] << PrintedTexts::Placed{row.label, QPointF(pagePixel(0.07, W), y)}
                                          << PrintedTexts::Placed{row.value, QPointF(pagePixel(0.15, W), y)};
    }
    // The notice is translated in the display window's context and starts near the foot of the
    // page, at 0.985 of the height.
    page.texts[PrintedTexts::Notice] << PrintedTexts::Placed{QCoreApplication::translate("TWaveFrm", MakersNotice),
                                                             QPointF(pagePixel(0.63, W), pagePixel(0.985, H))};
    return page;
}

void fitPrintedTexts(PrintedTexts& page, const QFont& font, const QPaintDevice* device, int W, int H)
{
    const qreal clearance = clearancePixels(device);
    const QRectF inside = insideFrame(W, H, clearance);
    QList<QRectF> placed;
    for (const auto kind : {PrintedTexts::Details, PrintedTexts::Title, PrintedTexts::Notice}) {
        const QList<PrintedTexts::Placed>& texts = page.texts[kind];
        qreal points = PrintedTexts::DesignedPoints[kind];
        QList<QRectF> ink = inkOf(texts, sized(font, points), device);
        // The size drops in half-point steps until the kind stands clear or the smallest size is
        // reached; a drop of 4 points takes at most eight steps.
        while (points > PrintedTexts::SmallestPoints && !standsClear(ink, placed, inside, clearance)) {
            points -= 0.5;
            ink = inkOf(texts, sized(font, points), device);
        }
        // The size last tried is kept even if the texts still crowd, and their ink joins the
        // placed areas.
        page.points[kind] = points;
        placed << ink;
    }
}

void drawPrintedTexts(QPainter& painter, const PrintedTexts& page, int W, int H)
{
    // Each kind is sized from this same face, so the sizes never compound.
    const QFont face = painter.font();
    const qreal right = insideFrame(W, H, clearancePixels(painter.device())).right();
    for (int kind = 0; kind < PrintedTexts::KindCount; ++kind) {
        painter.setFont(sized(face, page.points[kind]));
        const QFontMetricsF metrics(painter.font(), painter.device());
        for (const PrintedTexts::Placed& t : page.texts[kind]) {
            // Cut only what would cross the frame even at the smallest size.
            QString shown = t.text;
            // Only a text still running past the frame's right edge is elided, to the width left
            // from its start.
            if (t.topLeft.x() + metrics.tightBoundingRect(t.text).right() > right)
                shown = metrics.elidedText(t.text, Qt::ElideRight, right - t.topLeft.x());
            // The baseline is the top plus the ascent, as in inkOf, so each text is drawn where it
            // was fitted.
            painter.drawText(QPointF(t.topLeft.x(), t.topLeft.y() + metrics.ascent()), shown);
        }
    }
}
