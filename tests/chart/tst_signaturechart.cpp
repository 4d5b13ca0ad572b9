// The chart wrapper of the signature display: numbers on its axes, its series,
// the axis ranges, zooming with the mouse and the colours of an export.
#include "chart/AxisLabels.h"
#include "chart/ExportColours.h"
#include "chart/SignatureChart.h"

#include <QCategoryAxis>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <stdexcept>

namespace {

// Returns n points evenly spaced from (x0, y0) to (x1, y1), with both ends included, because t
// runs from 0 to 1 in steps of 1/(n - 1). For example, line(0, 100, 0, 10) gives (0, 0), then
// about (1.0101, 0.10101), and ends at exactly (100, 10).
QList<QPointF> line(double x0, double x1, double y0, double y1, int n = 100)
{
    QList<QPointF> points;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / (n - 1);
        points.append({x0 + (x1 - x0) * t, y0 + (y1 - y0) * t});
    }
    return points;
}

// Labels must each stand on a value inside the axis' range, in order, and be unique.
void checkLabelsOnRange(QCategoryAxis* axis)
{
    // Runs three checks in turn: the axis has at least one label, no label text repeats, and each
    // label's end value lies inside the axis range. The 1e-9 slack allows for rounding when ticks
    // are built as multiples of a step.
    const QStringList labels = axis->categoriesLabels();
    QVERIFY(!labels.isEmpty());
    // Building a set drops repeats, so the sizes match only when every label is unique. Two ticks
    // that format to the same text would fail here.
    QCOMPARE(QSet<QString>(labels.begin(), labels.end()).size(), labels.size());
    for (const QString& l : labels) {
        const double v = axis->endValue(l);
        // The label text goes into the failure message, so a failing run names the label that lies
        // outside the range.
        QVERIFY2(v >= axis->min() - 1e-9 && v <= axis->max() + 1e-9, qPrintable(l));
    }
}

} // namespace

// Qt Test calls init before each private slot and cleanup after it. Each test therefore starts
// with a new, shown chart of the same size, and no zoom, colour or series state carries over from
// one test to the next.
class SignatureChartTest : public QObject
{
    Q_OBJECT

    SignatureChart* m_chart = nullptr;

    // A press inside the plot, a move with the button held, a release.
    void drag(QPoint from, QPoint to)
    {
        // The press and release come from QTest, but the move is built by hand so that it reports
        // Qt::LeftButton as held. A rectangle drag needs the button down during the move, not just
        // at its two ends.
        QWidget* vp = m_chart->viewport();
        QTest::mousePress(vp, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, vp->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(vp, &move);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
    }
    // Turns fractions of the plot area into a widget point: (0, 0) is the top-left corner and (1,
    // 1) the bottom-right. Because fy grows downward, fy = 0.25 lies a quarter of the way down
    // from the highest value.
    QPoint plotPoint(double fx, double fy) const
    {
        const QRectF p = m_chart->chart()->plotArea();
        return QPointF(p.left() + fx * p.width(), p.top() + fy * p.height()).toPoint();
    }

private slots:
    // The fixed 790 by 522 size is checked again later against renderImage and against a chart
    // that was never shown. Waiting for exposure makes sure the plot area is laid out before
    // plotPoint reads it.
    void init()
    {
        m_chart = new SignatureChart;
        m_chart->resize(790, 522);
        m_chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_chart));
    }
    // The pointer is reset after the delete so that no later code can reach a deleted chart.
    void cleanup()
    {
        delete m_chart;
        m_chart = nullptr;
    }

    // Each row gives the value, the most fraction digits, whether a lone leading zero is written,
    // and the expected text. Trailing zeros and a bare point are dropped. For example, 179.96 at
    // one decimal rounds to 180.0 and is shown as "180", and -0.04 rounds to a zero shown without
    // a minus sign.
    void numbersAreFormatted_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("leadingZero");
        QTest::addColumn<QString>("text");
        // "#,##0.#"
        QTest::newRow("grouped, rounded") << 1234.56 << 1 << true << "1,234.6";
        QTest::newRow("whole, no point") << 90.0 << 1 << true << "90";
        QTest::newRow("decimal .0 dropped") << 179.96 << 1 << true << "180";
        QTest::newRow("zero") << 0.0 << 1 << true << "0";
        QTest::newRow("minus zero") << -0.04 << 1 << true << "0";
        QTest::newRow("negative grouped") << -12345.26 << 1 << true << "-12,345.3";
        QTest::newRow("millions") << 1234567.0 << 1 << true << "1,234,567";
        QTest::newRow("below one") << 0.5 << 1 << true << "0.5";
        // "#,##0.###"
        QTest::newRow("three decimals") << 0.001 << 3 << true << "0.001";
        QTest::newRow("trailing zeros dropped") << 2.5 << 3 << true << "2.5";
        // "#,###.###"
        QTest::newRow("sparse zero is empty") << 0.0 << 3 << false << "";
        QTest::newRow("sparse fraction") << 0.25 << 3 << false << ".25";
        QTest::newRow("sparse negative fraction") << -0.125 << 3 << false << "-.125";
        QTest::newRow("sparse grouped") << 1234.5 << 3 << false << "1,234.5";
        // NaN gives an empty label rather than any text.
        QTest::newRow("not a number") << std::nan("") << 1 << true << "";
    }
    void numbersAreFormatted()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(bool, leadingZero);
        QFETCH(QString, text);
        // The second argument is built from the decimal count and the leading-zero flag, in that
        // order.
        QCOMPARE(formatAxisNumber(value, {decimals, leadingZero}), text);
    }

    void stepsAndScales()
    {
        // The raw step is span divided by count, raised to a nice value. Here 224 / 12 = 18.67
        // becomes 20, and 0.3 / 3 = 0.1 stays as it is.
        QCOMPARE(niceStep(224, 12, 0.1), 20.0);
        QCOMPARE(niceStep(100, 10, 0.001), 10.0);
        QCOMPARE(niceStep(0.3, 3, 0.001), 0.1);
        // The third argument is the floor. A raw step of 0.00001 is lifted to 0.001, and a zero or
        // near-zero span also yields the floor.
        QCOMPARE(niceStep(0.0001, 10, 0.001), 0.001); // never below the smallest step
        QCOMPARE(niceStep(0, 10, 0.1), 0.1);
        QCOMPARE(niceStep(1e-10, 12, 0.1), 0.1);

        // A span of 62.45 over 10 gives a raw step of 6.245, which rises to 10. The bounds then
        // move outward to multiples of the step: -0.15 goes down to -10 and 62.3 goes up to 70.
        AxisScale s = outwardScale(-0.15, 62.3, 10, 0.001);
        QCOMPARE(s.step, 10.0);
        QCOMPARE(s.lo, -10.0);
        QCOMPARE(s.hi, 70.0);
        s = outwardScale(0.0012, 0.0035, 10, 0.001);
        QCOMPARE(s.step, 0.001);
        QVERIFY(std::abs(s.lo - 0.001) < 1e-12 && std::abs(s.hi - 0.004) < 1e-12);
        // A flat curve gets room on both sides instead of an empty range.
        s = outwardScale(5, 5, 10, 0.001);
        QVERIFY(s.lo < 5 && s.hi > 5);
        QVERIFY(std::abs(s.hi - s.lo - 0.002) < 1e-12);
        // A span of 10119 over 10 gives 1011.9, which rises to 2000. Rounding outward then turns
        // -9999 into -10000 and 120 into 2000, so the top can overshoot the data by a lot.
        s = outwardScale(-9999, 120, 10, 0.001);
        QCOMPARE(s.step, 2000.0);
        QCOMPARE(s.lo, -10000.0);
        QCOMPARE(s.hi, 2000.0);

        // Only multiples of the step that lie inside [90, 314] are returned, so 90 itself is left
        // out. The 0 to 1 case by 0.25 includes both ends, which makes five ticks.
        QCOMPARE(ticksWithin(90, 314, 20), QList<double>({100, 120, 140, 160, 180, 200, 220, 240, 260, 280, 300}));
        QCOMPARE(ticksWithin(0, 1, 0.25).size(), 5);
        // A run of 1e15 ticks would be endless, so the result is empty instead of a huge list.
        QVERIFY(ticksWithin(0, 1e12, 1e-3).isEmpty()); // no endless label run
        // The result is the number of fraction digits the step needs, capped by the second
        // argument. So 0.25 needs 2, and 0.001 is capped at 1.
        QCOMPARE(decimalsFor(20, 3), 0);
        QCOMPARE(decimalsFor(0.25, 3), 2);
        QCOMPARE(decimalsFor(0.001, 1), 1);
    }

    void twentySeriesWithTheirTitlesAndColours()
    {
        // Twenty series exist before any data is loaded. The expected colours below are listed in
        // series order.
        QCOMPARE(m_chart->chart()->series().size(), 20);
        const QList<QRgb> colours = {qRgb(255, 255, 0),   qRgb(0, 255, 0),     qRgb(255, 128, 0), qRgb(0, 128, 255),
                                     qRgb(255, 0, 0),     qRgb(83, 119, 172),  qRgb(0, 128, 0),   qRgb(0, 0, 255),
                                     qRgb(255, 255, 255), qRgb(128, 128, 128), qRgb(255, 0, 255), qRgb(0, 128, 128),
                                     qRgb(0, 0, 128),     qRgb(128, 0, 0),     qRgb(128, 128, 0), qRgb(128, 0, 128),
                                     qRgb(192, 192, 192), qRgb(0, 255, 255),   qRgb(255, 0, 128), qRgb(255, 128, 128)};
        for (int i = 0; i < 20; ++i) {
            QLineSeries* s = m_chart->series(i);
            QCOMPARE(m_chart->chart()->series().at(i), s); // the chart's own order is the index
            QCOMPARE(s->objectName(), QStringLiteral("Series%1").arg(i + 1));
            // Series i belongs to wave i / 4 + 1 and channel i % 4 + 1. For example, i = 6 gives
            // "Wave 2 : Ch3".
            QCOMPARE(s->name(), QStringLiteral("Wave %1 : Ch%2").arg(i / 4 + 1).arg(i % 4 + 1));
            QCOMPARE(s->pen().color().rgb(), colours[i]);
            QCOMPARE(m_chart->lineWidth(i), 1.0);
            QVERIFY(!s->pointsVisible());
        }
        // Both arguments count from zero and the index is wave * 4 + channel. So (1, 2) gives 6,
        // the series named "Wave 2 : Ch3", and (4, 3) gives 19, the last one.
        QCOMPARE(SignatureChart::seriesIndex(1, 2), 6);
        QCOMPARE(SignatureChart::seriesIndex(4, 3), 19);

        // A wider line keeps its colour; the legend lists active series only.
        m_chart->setLineWidth(5, 2);
        QCOMPARE(m_chart->lineWidth(5), 2.0);
        QCOMPARE(m_chart->series(5)->pen().color().rgb(), colours[5]);
        m_chart->setActive(5, true);
        QVERIFY(m_chart->isActive(5));
        QLegend* legend = m_chart->chart()->legend();
        // Series 5 has just been made active and shows a legend marker, while series 6 was never
        // activated and shows none.
        QVERIFY(legend->markers(m_chart->series(5)).first()->isVisible());
        QVERIFY(!legend->markers(m_chart->series(6)).first()->isVisible());
        m_chart->setActive(5, false);
        QVERIFY(!legend->markers(m_chart->series(5)).first()->isVisible());

        m_chart->replacePoints(3, line(0, 1, 0, 1, 448));
        QCOMPARE(m_chart->series(3)->count(), 448);
        // An empty list clears the series instead of leaving its old points in place.
        m_chart->replacePoints(3, {});
        QCOMPARE(m_chart->series(3)->count(), 0);

        QVERIFY(m_chart->isLegendVisible());
        m_chart->setLegendVisible(false);
        QVERIFY(!m_chart->isLegendVisible());
    }

    void axesAsTheDisplayNeedsThem()
    {
        QCOMPARE(m_chart->chart()->title(), QStringLiteral("Load Signature"));
        QCOMPARE(m_chart->bottomAxis()->titleText(), QStringLiteral("Angle (deg)"));
        QCOMPARE(m_chart->leftAxis()->titleText(), QStringLiteral("Ton"));
        QCOMPARE(m_chart->rightAxis()->titleText(), QStringLiteral("Distance"));
        QVERIFY(m_chart->bottomAxis()->alignment() == Qt::AlignBottom);
        QVERIFY(m_chart->rightAxis()->alignment() == Qt::AlignRight);
        // No series is attached to the right axis, so it has no data of its own to draw a grid
        // from.
        QVERIFY(!m_chart->rightAxis()->isGridLineVisible()); // no curve, so no grid of its own
        QCOMPARE(m_chart->series(0)->attachedAxes().size(), 2);
        QVERIFY(!m_chart->series(0)->attachedAxes().contains(m_chart->rightAxis()));
        // With no data the right axis runs from 0 to 1 in steps of 0.2, using the sparse format.
        // That is why zero is the empty string and the fractions have no leading zero.
        QCOMPARE(m_chart->rightAxis()->categoriesLabels(),
                 QStringList({QStringLiteral(""), QStringLiteral(".2"), QStringLiteral(".4"), QStringLiteral(".6"),
                              QStringLiteral(".8"), QStringLiteral("1")}));
        QCOMPARE(m_chart->chart()->backgroundBrush().color(), QColor(Qt::black));
        QCOMPARE(m_chart->chart()->legend()->brush().color(), QColor(0, 64, 64));
        QCOMPARE(m_chart->bottomAxis()->linePenColor(), QColor(192, 192, 192));
    }

    void bottomRangeIsFixedSwappedAndWidened()
    {
        m_chart->replacePoints(0, line(0, 1000, 0, 10));
        m_chart->setActive(0, true);
        // The bounds are given in reverse and get swapped. The first label is 200, not 90, because
        // only multiples of the step inside the range get labels.
        m_chart->setBottomRange(2000.5, 90);
        QCOMPARE(m_chart->bottomAxis()->min(), 90.0);
        QCOMPARE(m_chart->bottomAxis()->max(), 2000.5);
        QCOMPARE(m_chart->bottomAxis()->categoriesLabels().first(), QStringLiteral("200"));
        QCOMPARE(m_chart->bottomAxis()->categoriesLabels().last(), QStringLiteral("2,000"));
        checkLabelsOnRange(m_chart->bottomAxis());
        // New points do not move it.
        m_chart->replacePoints(0, line(-5000, 5000, 0, 10));
        QCOMPARE(m_chart->bottomAxis()->max(), 2000.5);

        // Equal bounds are widened to a span of 1e-10, and the stored bottomMax reflects this too.
        // A span of 5e-11, being smaller than that, is widened the same way from the lower bound.
        m_chart->setBottomRange(120, 120);
        QCOMPARE(m_chart->bottomAxis()->min(), 120.0);
        QCOMPARE(m_chart->bottomAxis()->max(), 120.0 + 1e-10);
        QCOMPARE(m_chart->bottomMax(), 120.0 + 1e-10);
        m_chart->setBottomRange(-3, -3 + 5e-11);
        QCOMPARE(m_chart->bottomAxis()->max(), -3 + 1e-10);
    }

    void leftAxisFollowsTheShownCurvesInsideTheBottomRange()
    {
        m_chart->setBottomRange(0, 100);
        m_chart->replacePoints(0, line(0, 100, 0, 62.3));
        // Each series here tests one rule: series 0 counts, series 1 is inactive, and series 2
        // lies entirely at angles 150 to 200, outside 0 to 100, so its ±900 is ignored.
        m_chart->replacePoints(1, line(0, 100, 0, 500));      // inactive: does not count
        m_chart->replacePoints(2, line(150, 200, -900, 900)); // outside the bottom range
        for (int i = 0; i < 3; ++i)
            m_chart->setActive(i, i != 1);
        QCOMPARE(m_chart->leftAxis()->min(), 0.0);
        // Only series 0 counts, with values from 0 to 62.3. Rounded outward in steps of 10, that
        // gives 0 to 70.
        QCOMPARE(m_chart->leftAxis()->max(), 70.0);
        QCOMPARE(m_chart->leftAxis()->categoriesLabels().first(), QStringLiteral("0"));
        QCOMPARE(m_chart->leftAxis()->categoriesLabels().last(), QStringLiteral("70"));
        checkLabelsOnRange(m_chart->leftAxis());

        m_chart->setActive(1, true);
        // Activating series 1 brings its 500 into view. 500 is already a multiple of the step, so
        // the maximum is exactly 500.
        QCOMPARE(m_chart->leftAxis()->max(), 500.0);
        m_chart->setActive(1, false);

        // Tiny loads: labels no closer than 0.001 apart.
        m_chart->replacePoints(0, line(0, 100, 0.0012, 0.0035));
        QVERIFY(std::abs(m_chart->leftAxis()->min() - 0.001) < 1e-12);
        QVERIFY(std::abs(m_chart->leftAxis()->max() - 0.004) < 1e-12);
        QCOMPARE(m_chart->leftAxis()->categoriesLabels(),
                 QStringList({QStringLiteral("0.001"), QStringLiteral("0.002"), QStringLiteral("0.003"),
                              QStringLiteral("0.004")}));
    }

    void dragZoomsInStepsAndRightClickGoesBack()
    {
        m_chart->setBottomRange(90, 314);
        m_chart->replacePoints(0, line(90, 314, 0, 80, 448));
        m_chart->setActive(0, true);
        // rangeChanged fires once per animation step, while zoomSettled fires once when a zoom or
        // an unzoom has finished.
        QSignalSpy steps(m_chart->bottomAxis(), &QValueAxis::rangeChanged);
        QSignalSpy settled(m_chart, &SignatureChart::zoomSettled);

        // Before the drag the view spans 90 to 314 by 0 to 80. The corners at a quarter and at a
        // half of the width map to angles 90 + 56 = 146 and 90 + 112 = 202. The heights at a
        // quarter and three quarters down map to loads of 60 and 20.
        drag(plotPoint(0.25, 0.25), plotPoint(0.5, 0.75));
        QVERIFY(m_chart->isZoomed());
        QTRY_COMPARE(settled.count(), 1);
        QCOMPARE(steps.count(), SignatureChart::ZoomSteps);
        QVERIFY(std::abs(m_chart->bottomAxis()->min() - (90 + 0.25 * 224)) < 1.0);
        QVERIFY(std::abs(m_chart->bottomAxis()->max() - (90 + 0.5 * 224)) < 1.0);
        QVERIFY(std::abs(m_chart->leftAxis()->max() - 60) < 1.0);
        QVERIFY(std::abs(m_chart->leftAxis()->min() - 20) < 1.0);
        checkLabelsOnRange(m_chart->bottomAxis());
        checkLabelsOnRange(m_chart->leftAxis());
        // The fixed range stays what the load set.
        QCOMPARE(m_chart->bottomMin(), 90.0);

        // While zoomed, a curve shown or hidden leaves the view alone.
        m_chart->replacePoints(1, line(90, 314, 0, 900, 448));
        m_chart->setActive(1, true);
        // Series 1 reaches 900, yet the zoomed left axis stays below 100 because a zoom freezes
        // automatic scaling.
        QVERIFY(m_chart->leftAxis()->max() < 100);

        QTest::mouseClick(m_chart->viewport(), Qt::RightButton, {}, plotPoint(0.5, 0.5));
        QTRY_COMPARE(settled.count(), 2);
        QVERIFY(!m_chart->isZoomed());
        QCOMPARE(m_chart->bottomAxis()->min(), 90.0);
        QCOMPARE(m_chart->bottomAxis()->max(), 314.0);
        // Series 1 is still active, so after the zoom is undone the left axis follows it up to
        // 900.
        QCOMPARE(m_chart->leftAxis()->max(), 900.0); // following the curves again
        // At step 20 the first multiple inside 90 to 314 is 100, matching the ticksWithin example.
        QCOMPARE(m_chart->bottomAxis()->categoriesLabels().first(), QStringLiteral("100"));
    }

    // The wheel zooms about the pointer: the angle and load under it stay
    // under it. A right click steps back one zoom at a time (a whole turn of
    // the wheel is one step), then to the full view.
    void wheelZoomsAboutThePointerAndRightClickStepsBack()
    {
        m_chart->setBottomRange(0, 200);
        m_chart->replacePoints(0, line(0, 200, 0, 100, 400));
        m_chart->setActive(0, true);
        QSignalSpy settled(m_chart, &SignatureChart::zoomSettled);
        // The drag first sets a zoomed view. The wheel steps and right clicks that follow are then
        // measured against it.
        drag(plotPoint(0.1, 0.1), plotPoint(0.9, 0.9));
        QTRY_COMPARE(settled.count(), 1);
        const double draggedMin = m_chart->bottomAxis()->min(), draggedMax = m_chart->bottomAxis()->max();

        const QPoint at = plotPoint(0.3, 0.6);
        // Converts a viewport point back to axis values using the current ranges, the inverse of
        // plotPoint. y is measured down from the axis maximum.
        const auto valueAt = [this](QPoint p) {
            const QRectF plot = m_chart->chart()->plotArea();
            const QCategoryAxis* x = m_chart->bottomAxis();
            const QCategoryAxis* y = m_chart->leftAxis();
            return QPointF(x->min() + (p.x() - plot.left()) / plot.width() * (x->max() - x->min()),
                           y->max() - (p.y() - plot.top()) / plot.height() * (y->max() - y->min()));
        };
        const QPointF under = valueAt(at);
        // Qt reports wheel turns in eighths of a degree, and one notch is 120. A positive count
        // zooms in here.
        const auto wheel = [this, at](int notches) {
            QWheelEvent e(QPointF(at), QPointF(m_chart->viewport()->mapToGlobal(at)), {}, QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(m_chart->viewport(), &e);
        };
        wheel(1);
        wheel(1);
        const double span = m_chart->bottomAxis()->max() - m_chart->bottomAxis()->min();
        // Each notch divides the span by WheelStep, so after two notches the span is the dragged
        // span times 1 / WheelStep².
        QVERIFY(std::abs(span / (draggedMax - draggedMin) -
                         1 / (SignatureChart::WheelStep * SignatureChart::WheelStep)) < 1e-6);
        const QPointF still = valueAt(at);
        // The value under the pointer may drift by at most 1% of the visible span on each axis.
        QVERIFY2(std::abs(still.x() - under.x()) < span / 100, qPrintable(QString::number(still.x() - under.x())));
        QVERIFY(std::abs(still.y() - under.y()) < (m_chart->leftAxis()->max() - m_chart->leftAxis()->min()) / 100);

        QTest::mouseClick(m_chart->viewport(), Qt::RightButton, {}, plotPoint(0.5, 0.5));
        // After two notches, one right click restores the dragged range here, and the view is
        // still zoomed.
        QTRY_VERIFY(!m_chart->isZoomAnimating());
        QVERIFY(m_chart->isZoomed());
        QVERIFY(std::abs(m_chart->bottomAxis()->min() - draggedMin) < 1e-6);
        QVERIFY(std::abs(m_chart->bottomAxis()->max() - draggedMax) < 1e-6);
        QTest::mouseClick(m_chart->viewport(), Qt::RightButton, {}, plotPoint(0.5, 0.5));
        QTRY_VERIFY(!m_chart->isZoomed());
        QCOMPARE(m_chart->bottomAxis()->min(), 0.0);
        QCOMPARE(m_chart->bottomAxis()->max(), 200.0);

        // Out past the full view is the full view.
        wheel(1);
        QVERIFY(m_chart->isZoomed());
        wheel(-3);
        QTRY_VERIFY(!m_chart->isZoomed());
    }

    void dragTowardTopLeftAlsoGoesBackAndClicksDoNothing()
    {
        m_chart->setBottomRange(0, 100);
        m_chart->replacePoints(0, line(0, 100, 0, 10));
        m_chart->setActive(0, true);
        QSignalSpy settled(m_chart, &SignatureChart::zoomSettled);
        // A two-pixel move counts as a click, and a click leaves the view unzoomed.
        drag(plotPoint(0.6, 0.6), plotPoint(0.6, 0.6) + QPoint(2, 2)); // a click, not a rectangle
        QVERIFY(!m_chart->isZoomed());
        drag(plotPoint(0.1, 0.1), plotPoint(0.4, 0.4));
        QTRY_COMPARE(settled.count(), 1);
        // Dragging up and to the left, after one zoom, also ends unzoomed and restores the full
        // range. zoomSettled fires for it as well.
        drag(plotPoint(0.8, 0.8), plotPoint(0.2, 0.2));
        QTRY_COMPARE(settled.count(), 2);
        QVERIFY(!m_chart->isZoomed());
        QCOMPARE(m_chart->bottomAxis()->max(), 100.0);
        // A press outside the plot starts no rectangle.
        drag(QPoint(2, 2), plotPoint(0.5, 0.5));
        QVERIFY(!m_chart->isZoomed());
        // A new load ends a zoom at once.
        drag(plotPoint(0.1, 0.1), plotPoint(0.4, 0.4));
        // setBottomRange during a zoom ends the zoom at once, with no animation left running. The
        // new range is applied directly.
        m_chart->setBottomRange(0, 50);
        QVERIFY(!m_chart->isZoomed() && !m_chart->isZoomAnimating());
        QCOMPARE(m_chart->bottomAxis()->max(), 50.0);
    }

    void exportColoursAreSwitchedAndRestoredExactly()
    {
        // Reads the colours currently in use. Every series entry must equal seriesColour for its
        // index.
        const ExportColours screen = m_chart->exportColours();
        QCOMPARE(screen.background, QColor(Qt::black));
        QCOMPARE(screen.legendBackground, QColor(0, 64, 64));
        QCOMPARE(screen.leftLabels, QColor(Qt::white));
        QCOMPARE(screen.rightLine, QColor(192, 192, 192));
        for (int i = 0; i < SignatureChart::SeriesCount; ++i)
            QCOMPARE(screen.series[static_cast<std::size_t>(i)], SignatureChart::seriesColour(i));
        {
            // The guard switches the chart to paper colours for its lifetime and puts the earlier
            // colours back when it is destroyed. It accepts either a pointer or a reference.
            ExportColoursGuard guard(m_chart);
            QCOMPARE(m_chart->exportColours(), ExportColours::paper());
            QCOMPARE(m_chart->chart()->backgroundBrush().color(), QColor(Qt::white));
            QCOMPARE(m_chart->bottomAxis()->titleBrush().color(), QColor(Qt::black));
            QCOMPARE(m_chart->chart()->legend()->labelColor(), QColor(Qt::black));
            QCOMPARE(m_chart->series(8)->pen().color(), SignatureChart::paperColour(8));
        }
        QCOMPARE(m_chart->exportColours(), screen);

        // Whatever the chart shows is what comes back, not the first colours,
        // also when the export ends in an error.
        ExportColours odd = screen;
        int k = 0;
        // Fifteen fields each get a distinct colour built from k = 0 to 14, from (10, 20, 30) up
        // to (24, 48, 72). A restore that mixed up two fields or fell back to defaults would
        // therefore show.
        for (QColor* c : {&odd.background, &odd.leftLabels, &odd.leftLine, &odd.bottomLabels, &odd.bottomLine,
                          &odd.title, &odd.legendBackground, &odd.legendText, &odd.leftTitle, &odd.bottomTitle,
                          &odd.rightTitle, &odd.rightLabels, &odd.rightLine, &odd.series[0], &odd.series[19]})
            *c = QColor(10 + k, 20 + 2 * k, 30 + 3 * k), ++k;
        // These colours stand in for whatever the screen shows when an export starts. The guard
        // must bring back these, not the first colours.
        m_chart->setExportColours(odd);
        QCOMPARE(m_chart->exportColours(), odd);
        try {
            ExportColoursGuard guard(*m_chart);
            QCOMPARE(m_chart->exportColours(), ExportColours::paper());
            // The guard's destructor runs during stack unwinding, so paper colours do not stay on
            // the screen after the export fails.
            throw std::runtime_error("disk full");
        } catch (const std::runtime_error&) {
        }
        QCOMPARE(m_chart->exportColours(), odd);
    }

    // After an export the screen must look exactly as before, down to the
    // legend's colour boxes.
    void screenLooksTheSameAfterAnExport()
    {
        m_chart->setBottomRange(0, 100);
        for (int i = 0; i < 8; ++i) {
            m_chart->replacePoints(i, line(0, 100, i, 10 + i));
            m_chart->setActive(i, true);
        }
        // A render before and a render after must match pixel for pixel. That includes the legend
        // marker boxes, which hold the series colours.
        const QImage before = m_chart->renderImage();
        {
            ExportColoursGuard guard(m_chart);
            (void)m_chart->renderImage();
        }
        const QImage after = m_chart->renderImage();
        int differing = 0;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x)
                differing += before.pixel(x, y) != after.pixel(x, y);
        QCOMPARE(differing, 0);
    }

    void rendersAtItsOnScreenSizeInEitherColours()
    {
        m_chart->setBottomRange(0, 100);
        m_chart->replacePoints(0, line(0, 100, 0, 10));
        m_chart->setActive(0, true);
        // The render matches the widget's 790 by 522 size.
        QImage screen = m_chart->renderImage();
        QCOMPARE(screen.size(), QSize(790, 522));
        // A pixel near the bottom-left corner shows the background: black on screen and white on
        // paper.
        QCOMPARE(screen.pixelColor(1, screen.height() - 2), QColor(Qt::black));
        QImage file;
        {
            ExportColoursGuard guard(m_chart);
            file = m_chart->renderImage();
        }
        QCOMPARE(file.pixelColor(1, file.height() - 2), QColor(Qt::white));
        // The curve wears its paper colour, a dark gold; the screen's yellow
        // would hardly show on white.
        const QColor gold = SignatureChart::paperColour(0);
        auto near = [](const QColor& a, const QColor& b) {
            // Two colours count as near when their red, green and blue differences add up to less
            // than 60.
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 60;
        };
        int onPaper = 0, yellow = 0;
        for (int y = 0; y < file.height(); ++y)
            for (int x = 0; x < file.width(); ++x) {
                onPaper += near(file.pixelColor(x, y), gold);
                yellow += near(file.pixelColor(x, y), Qt::yellow);
            }
        // More than 100 pixels in the paper colour show that the curve was drawn in it. No pixel
        // may be near the screen's yellow.
        QVERIFY2(onPaper > 100, qPrintable(QString::number(onPaper)));
        QCOMPARE(yellow, 0);

        // A chart never shown renders at the size it was given, laid out as
        // the one on screen.
        SignatureChart hidden;
        hidden.resize(790, 522);
        hidden.setBottomRange(0, 100);
        hidden.replacePoints(0, line(0, 100, 0, 10));
        hidden.setActive(0, true);
        const QImage off = hidden.renderImage();
        QCOMPARE(off.size(), QSize(790, 522));
        QCOMPARE(hidden.chart()->plotArea(), m_chart->chart()->plotArea());
    }
};

// QTEST_MAIN provides main, creates the application object and runs every private slot. The
// included moc file is needed because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(SignatureChartTest)
#include "tst_signaturechart.moc"
