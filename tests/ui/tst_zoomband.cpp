// The rubber band both charts zoom with: what a drag means, and where the band is drawn.
#include "ui/ZoomBand.h"

#include <QRubberBand>
#include <QTest>
#include <QWidget>

class ZoomBandTest : public QObject
{
    Q_OBJECT

    QWidget m_host;
    const QRect m_plot{50, 40, 400, 300};

    QRubberBand* band() const { return m_host.findChild<QRubberBand*>(); }

private slots:
    void initTestCase()
    {
        m_host.resize(500, 400);
        m_host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_host));
    }

    void whatADragMeans_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QRectF>("area");
        QTest::newRow("still") << QPoint(100, 100) << QPoint(100, 100) << int(ZoomBand::Outcome::Click) << QRectF();
        QTest::newRow("wobble") << QPoint(100, 100) << QPoint(103, 97) << int(ZoomBand::Outcome::Click) << QRectF();
        QTest::newRow("sideways only") << QPoint(100, 100) << QPoint(200, 102) << int(ZoomBand::Outcome::Nothing)
                                       << QRectF();
        QTest::newRow("up and left") << QPoint(200, 200) << QPoint(100, 100) << int(ZoomBand::Outcome::Reset)
                                     << QRectF();
        QTest::newRow("down and right") << QPoint(100, 100) << QPoint(200, 150) << int(ZoomBand::Outcome::Zoom)
                                        << QRectF(100, 100, 100, 50);
        // Up and right, or down and left, still zoom: only up-left is the way back.
        QTest::newRow("up and right") << QPoint(100, 200) << QPoint(200, 100) << int(ZoomBand::Outcome::Zoom)
                                      << QRectF(100, 100, 100, 100);
        QTest::newRow("past the plot") << QPoint(400, 300) << QPoint(480, 390) << int(ZoomBand::Outcome::Zoom)
                                       << QRectF(400, 300, 50, 40);
        QTest::newRow("wholly outside") << QPoint(460, 350) << QPoint(490, 390) << int(ZoomBand::Outcome::Nothing)
                                        << QRectF();
    }

    void whatADragMeans()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(int, kind);
        QFETCH(QRectF, area);
        ZoomBand zoom(&m_host);
        zoom.press(from);
        QVERIFY(zoom.pressed());
        zoom.move(to, m_plot);
        const ZoomBand::Outcome outcome = zoom.release(to, QRectF(m_plot));
        QCOMPARE(int(outcome.kind), kind);
        QCOMPARE(outcome.area, area);
        QVERIFY(!zoom.pressed());
        delete band();
    }

    // The band appears only once the mouse has really moved, stays inside the
    // plot, and is gone after the release.
    void theBandFollowsTheDrag()
    {
        ZoomBand zoom(&m_host);
        QRubberBand* shown = band();
        QVERIFY(shown && !shown->isVisible());
        zoom.press({420, 100});
        zoom.move({422, 101}, m_plot);
        QVERIFY(!shown->isVisible());
        zoom.move({490, 200}, m_plot);
        QVERIFY(shown->isVisible());
        QCOMPARE(shown->geometry(), QRect(QPoint(420, 100), QPoint(449, 200)));
        zoom.release({490, 200}, QRectF(m_plot));
        QVERIFY(!shown->isVisible());
        // Moves without a press draw nothing.
        zoom.move({100, 100}, m_plot);
        QVERIFY(!shown->isVisible());
        delete shown;
    }
};

QTEST_MAIN(ZoomBandTest)
#include "tst_zoomband.moc"
