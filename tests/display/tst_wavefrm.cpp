// Drives the signature display through its menus and buttons, with scripted
// dialogs and a file list like the main window's.
#include "FindControl.h"
#include "LayoutChecks.h"
#include "ScopedService.h"
#include "ScriptedDialogs.h"
#include "chart/ChartCursor.h"
#include "chart/SignatureChart.h"
#include "display/ListWidgetCursor.h"
#include "display/TFm_TitleEnter.h"
#include "display/TWaveFrm.h"
#include "display/WaveRecords.h"
#include "display/WaveView.h"
#include "samplegen/SampleSignature.h"
#include "signature/SignatureFile.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QFile>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <limits>

using Kind = ScriptedDialogs::Kind;

// Tests the signature display window by driving its menus, buttons, keys and load timer against
// sample record files written to a temporary folder. Each test gets a fresh fixture from init: a
// main window whose central widget is the file list, a WaveView holding the file names and the
// records read, a record the display fills for the first wave, and a scripted dialog service that
// answers the display's message boxes. A test writes files, hands their names to view(), which
// shows the window and waits for the timer's load pass, and then checks the chart's 20 curves
// (wave w, channel c at index 4*w + c), the record label and the menu marks. Any box a test
// provokes must be expected on m_dialogs before the action that raises it, and cleanup fails the
// test on any box that was unexpected or expected but never shown.
class WaveFrmTest : public QObject
{
    Q_OBJECT

    QTemporaryDir* m_data = nullptr;
    // Owned by m_scripted once init hands it over, so it is valid only while m_scripted lives;
    // kept raw to read back the boxes shown.
    ScriptedDialogs* m_dialogs = nullptr;
    // Parent of the file list and of the display, so deleting it in cleanup frees both.
    QMainWindow* m_owner = nullptr;
    QListWidget* m_list = nullptr;
    // Works on m_view, m_reading and m_cursor in place: the tests read the display's results back
    // from m_view->waveRecords and m_reading, so those three must outlive it.
    TWaveFrm* m_wave = nullptr;
    // The state the display works on, as the program holds it.
    std::unique_ptr<WaveView> m_view;
    // Filled by the load pass with the first wave's record, as oneFileShowsItsRecord checks.
    SignatureRecord m_reading;
    std::unique_ptr<ScopedDialogs> m_scripted;
    // Lets the display move the list's current row when it steps to the next or previous file.
    std::unique_ptr<ListWidgetCursor> m_cursor;

    SignatureChart* chart() const { return m_wave->chart(); }
    QLineSeries* series(int index) const { return chart()->series(index); }

    // Writes the record's raw bytes under the temporary folder and returns the full path; if the
    // file cannot be opened it returns an empty string, and an empty name in a slot ends the
    // reading there (see readingStopsAtTheFirstEmptySlot).
    QString write(const QString& name, const SignatureRecord& r)
    {
        QFile f(m_data->filePath(name));
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<qint64>(r.bytes.size()));
        return f.fileName();
    }
    // Sample files H1 .. Hn, also listed in the file list.
    QStringList samples(int n)
    {
        // File i holds makeSampleSignature(i), so H1 holds seed 0; later checks compare slot k
        // with makeSampleSignature(k) on that basis.
        QStringList paths;
        for (int i = 0; i < n; ++i)
            paths << write(QStringLiteral("H%1.wav").arg(i + 1), makeSampleSignature(static_cast<std::uint32_t>(i)));
        m_list->addItems(paths);
        // NoUpdate makes row 0 current without selecting it; Next and Previous step from the
        // current row, not from the selection.
        m_list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        return paths;
    }

    // What View does: hand over the files and show the display, then wait for
    // the load pass that its timer starts.
    void view(const QStringList& files, int count = -1)
    {
        // Every slot is written: slots past the given files are cleared so names from an earlier
        // showing cannot be read again.
        for (std::size_t k = 0; k < m_view->viewFileNames.size(); ++k)
            m_view->viewFileNames[k] = k < static_cast<std::size_t>(files.size())
                                           ? QFile::encodeName(files[static_cast<qsizetype>(k)]).toStdString()
                                           : std::string();
        // A count of -1 means one per file; tests pass their own count when it must differ from
        // the names handed over.
        m_view->viewFileCount = static_cast<std::int16_t>(count < 0 ? files.size() : count);
        m_wave->show();
        // Checking the timer is running right after show proves the load pass did not run inside
        // show; the QTRY then waits until the pass has run and the timer has stopped.
        QVERIFY(control<QTimer>(m_wave, "TMR_Init")->isActive());
        QTRY_VERIFY(!control<QTimer>(m_wave, "TMR_Init")->isActive());
    }

    // Only the Wave menus the display has made visible, so the result is the list of waves shown.
    QStringList visibleWaveMenus() const
    {
        QStringList titles;
        for (QAction* a : control<QMenuBar>(m_wave, "WaveMainMenu")->actions())
            if (a->menu() && a->isVisible() && a->text().startsWith(QLatin1String("Wave")))
                titles << a->text();
        return titles;
    }
    // All 20 curves: 5 waves with 4 channels each.
    int activeCount() const
    {
        int n = 0;
        for (int i = 0; i < 20; ++i)
            n += chart()->isActive(i);
        return n;
    }
    double pointX(int index, int point) const { return series(index)->at(point).x(); }

private slots:
    // QtTest calls this before every test function, so no state carries over between tests.
    void init()
    {
        m_data = new QTemporaryDir;
        m_dialogs = new ScriptedDialogs;
        // From here on the display's message boxes go to m_dialogs instead of real dialogs.
        m_scripted = std::make_unique<ScopedDialogs>(std::unique_ptr<DialogService>(m_dialogs));
        m_owner = new QMainWindow;
        m_list = new QListWidget;
        m_list->setObjectName(QStringLiteral("ListBox1"));
        // Several items may be selected at once, which nextAndPreviousStepThroughTheList needs to
        // show that stepping follows the current row.
        m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        m_owner->setCentralWidget(m_list);
        m_owner->resize(512, 380);
        m_owner->show();
        m_view = std::make_unique<WaveView>();
        // Reset because a record from an earlier test would otherwise compare as already loaded.
        m_reading = SignatureRecord{};
        m_cursor = std::make_unique<ListWidgetCursor>(*m_list);
        m_wave = new TWaveFrm(m_owner, *m_view, m_reading, *new TFm_TitleEnter(m_owner), *m_cursor);
    }

    void cleanup()
    {
        // Read before m_scripted.reset(), which destroys the object m_dialogs points to.
        const bool unexpected = !m_dialogs->unexpected.isEmpty();
        const bool unanswered = !m_dialogs->allAnswered();
        const QString problems = m_dialogs->problems();
        // Done while the scripted service is still installed, so the display is gone before its
        // dialog service is.
        delete m_owner; // owns the display
        m_owner = nullptr;
        m_scripted.reset();
        delete m_data;
        m_data = nullptr;
        // The checks come after the teardown because a failing QVERIFY2 returns at once and would
        // otherwise leave the window and the folder behind.
        QVERIFY2(!unexpected, qPrintable(problems));
        QVERIFY2(!unanswered, qPrintable(problems));
    }

    // Whatever the coordinates: every control inside the client area and
    // clear of the others except where the design lays one over another, and
    // each keeping its distances to its anchored edges at any size.
    void layoutTableKeepsItsShape()
    {
        // Every control's designed rectangle must fit inside the 790 by 552 client area.
        QCOMPARE(layoutchecks::outside(TWaveFrm::Layout, TWaveFrm::ClientSize), QStringList());
        // Exactly three overlaps are by design: the printing panel over the chart and both arrow
        // buttons over the record label.
        QCOMPARE(layoutchecks::overlaps(TWaveFrm::Layout),
                 QStringList({QStringLiteral("WaveChrt/Pn_Printing"), QStringLiteral("RecordLbl/BBtn_Prev"),
                              QStringLiteral("RecordLbl/BBtn_Next")}));
        auto* client = m_wave->findChild<QWidget*>(QStringLiteral("client"));
        m_wave->show();
        control<QTimer>(m_wave, "TMR_Init")->stop(); // nothing handed over to load: only the layout is looked at
        // Growth of zero checks the designed size itself; the others grow width and height by
        // different amounts so a swapped anchor shows up.
        for (const QSize grow : {QSize(200, 100), QSize(0, 0), QSize(37, 211)}) {
            m_wave->resize(TWaveFrm::ClientSize.width() + grow.width(),
                           TWaveFrm::ClientSize.height() +
                               control<QMenuBar>(m_wave, "WaveMainMenu")->sizeHint().height() + grow.height());
            // QTRY because the new size reaches the client area through the layout, after events
            // are processed.
            QTRY_COMPARE(client->size(), TWaveFrm::ClientSize + grow);
            // Compares each control's geometry with its designed rectangle moved by its anchors
            // for the new client size.
            const QStringList wrong = layoutchecks::anchorMismatches(TWaveFrm::Layout, *client, TWaveFrm::ClientSize);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String("; "))));
        }
        m_wave->hide();
    }

    void createdAsDesigned()
    {
        QCOMPARE(m_wave->objectName(), QStringLiteral("WaveFrm"));
        QCOMPARE(m_wave->windowTitle(), QStringLiteral("Signature Display"));
        // The window's height is the client area plus the menu bar's height.
        QCOMPARE(m_wave->findChild<QWidget*>(QStringLiteral("client"))->size(), QSize(790, 552));
        QCOMPARE(m_wave->height(), 552 + control<QMenuBar>(m_wave, "WaveMainMenu")->sizeHint().height());
        // The layout table is the design, and the window shows it.
        using A = Anchors;
        const Placement designed[] = {{"WaveChrt", {0, 30, 790, 522}, A::All},
                                      {"RecordLbl", {0, 0, 790, 30}, A::Left | A::Top | A::Right, "Record Label Here"},
                                      {"BBtn_Prev", {725, 3, 29, 24}, A::TopRight},
                                      {"BBtn_Next", {757, 3, 29, 24}, A::TopRight},
                                      {"Pn_Printing", {293, 217, 192, 61}, A::TopLeft}};
        // Same number of entries, then each compared in order: the table's order is part of the
        // design.
        QCOMPARE(std::size(TWaveFrm::Layout), std::size(designed));
        for (std::size_t i = 0; i < std::size(designed); ++i) {
            const Placement& table = TWaveFrm::Layout[i];
            QCOMPARE(QLatin1String(table.name), QLatin1String(designed[i].name));
            QCOMPARE(table.designed, designed[i].designed);
            QCOMPARE(table.anchors, designed[i].anchors);
            QCOMPARE(QLatin1String(table.text), QLatin1String(designed[i].text));
        }
        // The built controls must sit where the table places them.
        const std::pair<QWidget*, QRect> placed[] = {{control<QLabel>(m_wave, "RecordLbl"), {0, 0, 790, 30}},
                                                     {chart(), {0, 30, 790, 522}},
                                                     {control<QPushButton>(m_wave, "BBtn_Prev"), {725, 3, 29, 24}},
                                                     {control<QPushButton>(m_wave, "BBtn_Next"), {757, 3, 29, 24}},
                                                     {control<QFrame>(m_wave, "Pn_Printing"), {293, 217, 192, 61}}};
        for (const auto& [w, rect] : placed)
            QCOMPARE(w->geometry(), rect);
        QCOMPARE(chart()->objectName(), QStringLiteral("WaveChrt"));
        QCOMPARE(control<QLabel>(m_wave, "RecordLbl")->text(), QStringLiteral("Record Label Here"));
        QVERIFY(control<QLabel>(m_wave, "RecordLbl")->font().bold());
        QCOMPARE(control<QPushButton>(m_wave, "BBtn_Prev")->accessibleName(), QStringLiteral("Previous"));
        QCOMPARE(control<QPushButton>(m_wave, "BBtn_Next")->accessibleName(), QStringLiteral("Next"));
        QVERIFY(!control<QPushButton>(m_wave, "BBtn_Next")->icon().isNull() &&
                !control<QPushButton>(m_wave, "BBtn_Prev")->icon().isNull());
        // Idle until the window is shown; the load pass runs 1 ms after showing.
        QVERIFY(!control<QTimer>(m_wave, "TMR_Init")->isActive());
        QCOMPARE(control<QTimer>(m_wave, "TMR_Init")->interval(), 1);
        QVERIFY(control<QFrame>(m_wave, "Pn_Printing")->isHidden());
        // All curves start at width 1; Show Bold later widens some of them.
        for (int i = 0; i < 20; ++i)
            QCOMPARE(chart()->lineWidth(i), 1.0);

        // Menus, items, access keys and the first check marks.
        QStringList titles;
        for (QAction* a : control<QMenuBar>(m_wave, "WaveMainMenu")->actions())
            titles << a->text();
        // Menu order as shown in the bar; the Wave menus sit between Edit and Options.
        QCOMPARE(titles, QStringList({QStringLiteral("File"), QStringLiteral("Edit"), QStringLiteral("Wave 1"),
                                      QStringLiteral("Wave 2"), QStringLiteral("Wave 3"), QStringLiteral("Wave 4"),
                                      QStringLiteral("Wave 5"), QStringLiteral("Options"), QStringLiteral("Go to")}));
        QCOMPARE(control<QAction>(m_wave, "Save1")->text(), QStringLiteral("&Save Bitmap"));
        QCOMPARE(control<QAction>(m_wave, "ExportChart1")->text(), QStringLiteral("&Export Chart..."));
        QCOMPARE(control<QAction>(m_wave, "CopyChart1")->text(), QStringLiteral("&Copy Chart"));
        QCOMPARE(control<QAction>(m_wave, "Print1")->text(), QStringLiteral("&Print"));
        QCOMPARE(control<QAction>(m_wave, "Exit1")->text(), QStringLiteral("E&xit"));
        // Waves and channels are counted from 0 in the code, from 1 in every name.
        for (int w = 0; w < 5; ++w) {
            QCOMPARE(m_wave->waveMenu(w)->objectName(), QStringLiteral("Wave%1").arg(w + 1));
            for (int c = 0; c < 4; ++c) {
                QAction* item = m_wave->channelItem(w, c);
                QCOMPARE(item->objectName(), QStringLiteral("W%1Ch%2").arg(w + 1).arg(c + 1));
                QCOMPARE(item->text(), QStringLiteral("Channel %1").arg(c + 1));
                QCOMPARE(item->isChecked(), w < 4);
            }
        }
        // channelItem takes 0-based indices, so (1, 2) is the item named W2Ch3.
        QCOMPARE(control<QAction>(m_wave, "W2Ch3"), m_wave->channelItem(1, 2));
        QCOMPARE(control<QAction>(m_wave, "Bold1")->text(), QStringLiteral("Show Bold"));
        QCOMPARE(control<QAction>(m_wave, "HideLegend1")->text(), QStringLiteral("Hide Legend"));
        QVERIFY(!control<QAction>(m_wave, "Bold1")->isChecked() &&
                !control<QAction>(m_wave, "HideLegend1")->isChecked());
        QCOMPARE(control<QAction>(m_wave, "Next2")->text(), QStringLiteral("Next"));
        QCOMPARE(control<QAction>(m_wave, "Previous1")->text(), QStringLiteral("Previous"));

        // The arrows keep to the top right corner, the chart fills the rest.
        m_wave->show();
        // Grown by 110 wide and 50 high: Next, anchored top right at x 757, moves to 757 + 110 =
        // 867, and the chart, anchored on all sides, grows from 790 by 522 to 900 by 572.
        m_wave->resize(900, m_wave->height() + 50);
        QTRY_COMPARE(control<QPushButton>(m_wave, "BBtn_Next")->geometry(), QRect(867, 3, 29, 24));
        QCOMPARE(chart()->size(), QSize(900, 572));
        m_wave->close();
    }

    void oneFileShowsItsRecord()
    {
        const QStringList files = samples(1);
        view(files);
        const SignatureRecord expected = makeSampleSignature(0);
        // The record read goes into slot 0 and also into m_reading.
        QCOMPARE(m_view->waveRecords[0], expected);
        QCOMPARE(m_reading, expected);
        // With one file the label shows the record's time, date, job and the four channel peaks to
        // one decimal.
        QCOMPARE(control<QLabel>(m_wave, "RecordLbl")->text(),
                 QStringLiteral("Time: %1   Date: %2   Job: %3   Ch1:%4   Ch2:%5   Ch3:%6   Ch4:%7")
                     .arg(QLatin1String(expected.timeText()), QLatin1String(expected.dateText()),
                          QLatin1String(expected.jobName()))
                     .arg(expected.peak(0), 0, 'f', 1)
                     .arg(expected.peak(1), 0, 'f', 1)
                     .arg(expected.peak(2), 0, 'f', 1)
                     .arg(expected.peak(3), 0, 'f', 1));
        QCOMPARE(visibleWaveMenus(), QStringList({QStringLiteral("Wave 1")}));
        for (int c = 0; c < 4; ++c)
            QVERIFY(m_wave->channelItem(0, c)->isChecked());
        for (int i = 0; i < 20; ++i) {
            // Each shown curve holds 448 points; the 16 curves of waves not shown stay empty.
            QCOMPARE(series(i)->count(), i < 4 ? 448 : 0);
            QCOMPARE(chart()->isActive(i), i < 4);
        }
        // The first, second, middle and last points.
        for (int i : {0, 1, 223, 447}) {
            QCOMPARE(series(2)->at(i).y(), static_cast<double>(expected.load(2, i)));
            QVERIFY(std::abs(pointX(2, i) - expected.pointAngle(i)) < 1e-9);
        }
        // The sample record's window runs from 90 to 314 degrees, so 448 points advance 224 / 448
        // = 0.5 degrees each.
        QCOMPARE(chart()->bottomAxis()->min(), 90.0);
        QCOMPARE(chart()->bottomAxis()->max(), 314.0);
        // The legend lists the four curves shown.
        int entries = 0;
        // Counts only visible markers, since the legend also holds markers for the curves not
        // shown.
        for (QLegendMarker* m : chart()->chart()->legend()->markers())
            entries += m->isVisible();
        QCOMPARE(entries, 4);
    }

    void threeAndFiveFiles()
    {
        const QStringList files = samples(5);
        view(files.mid(0, 3));
        // With more than one file the label gives only the count.
        QCOMPARE(control<QLabel>(m_wave, "RecordLbl")->text(), QStringLiteral("3 Records Selected"));
        QCOMPARE(visibleWaveMenus(),
                 QStringList({QStringLiteral("Wave 1"), QStringLiteral("Wave 2"), QStringLiteral("Wave 3")}));
        // 3 waves of 4 channels.
        QCOMPARE(activeCount(), 12);
        for (int i = 0; i < 20; ++i)
            QCOMPARE(series(i)->count(), i < 12 ? 448 : 0);
        QVERIFY(!m_wave->channelItem(4, 0)->isChecked()); // hidden menus keep their marks
        m_wave->close();

        // A new showing with five files; view() hands over all five names again.
        view(files);
        QCOMPARE(control<QLabel>(m_wave, "RecordLbl")->text(), QStringLiteral("5 Records Selected"));
        QCOMPARE(visibleWaveMenus(),
                 QStringList({QStringLiteral("Wave 1"), QStringLiteral("Wave 2"), QStringLiteral("Wave 3"),
                              QStringLiteral("Wave 4"), QStringLiteral("Wave 5")}));
        // Wave 5's channels start unticked but come ticked once a fifth wave is shown.
        for (int c = 0; c < 4; ++c)
            QVERIFY(m_wave->channelItem(4, c)->isChecked());
        QCOMPARE(activeCount(), 20);
        for (int k = 0; k < 5; ++k)
            QCOMPARE(m_view->waveRecords[static_cast<std::size_t>(k)],
                     makeSampleSignature(static_cast<std::uint32_t>(k)));
        for (int i = 0; i < 20; ++i) {
            QCOMPARE(series(i)->count(), 448);
            // Curve i draws channel i % 4 of wave i / 4: curve 13 is waveRecords[3].load(1, 100).
            QCOMPARE(series(i)->at(100).y(),
                     static_cast<double>(m_view->waveRecords[static_cast<std::size_t>(i / 4)].load(i % 4, 100)));
        }
    }

    // Waves taken with different look windows: each lies at its own record's
    // angles and the bottom axis holds every window. One wave, or several with
    // one window, are drawn exactly as they always were.
    void eachWaveLiesAtItsOwnAngles_data()
    {
        // Each pair is a record's window start and end angle in degrees; a list of two means one
        // wave.
        QTest::addColumn<QList<int>>("windows"); // start and end of wave 1, then of wave 2 if shown
        QTest::addColumn<double>("axisMin");
        QTest::addColumn<double>("axisMax");
        // A window with no width still gets an axis with max above min: the max is raised by
        // exactly 1e-10.
        QTest::newRow("one, no width") << QList<int>{120, 120} << 120.0 << 120.0 + 1e-10;
        // A reversed window gives an axis running from the smaller angle to the larger.
        QTest::newRow("one, reversed") << QList<int>{200, 100} << 100.0 << 200.0;
        QTest::newRow("one, from zero") << QList<int>{0, 224} << 0.0 << 224.0;
        // The axis spans the union of both windows: 0 to 314.
        QTest::newRow("two, apart") << QList<int>{90, 314, 0, 224} << 0.0 << 314.0;
        QTest::newRow("two, one window") << QList<int>{90, 314, 90, 314} << 90.0 << 314.0;
        QTest::newRow("two, second reversed") << QList<int>{90, 314, 400, 350} << 90.0 << 400.0;
        // The second window reaches past the first on both sides, so it alone sets both ends.
        QTest::newRow("two, second wider") << QList<int>{100, 200, -50, 700} << -50.0 << 700.0;
        QTest::newRow("two, no width") << QList<int>{120, 120, 120, 120} << 120.0 << 120.0 + 1e-10;
    }
    void eachWaveLiesAtItsOwnAngles()
    {
        QFETCH(QList<int>, windows);
        QFETCH(double, axisMin);
        QFETCH(double, axisMax);
        // Two list entries per wave.
        const int waves = static_cast<int>(windows.size() / 2);
        QStringList files;
        for (int w = 0; w < waves; ++w) {
            SignatureRecord r = makeSampleSignature(static_cast<std::uint32_t>(w));
            // The sample's window is overwritten before writing, so the file carries the angles of
            // this row.
            r.setWindowStartAngle(static_cast<std::int16_t>(windows[2 * w]));
            r.setWindowEndAngle(static_cast<std::int16_t>(windows[2 * w + 1]));
            files << write(QStringLiteral("w%1.wav").arg(w + 1), r);
        }
        view(files);
        // Exactly: a fuzzy comparison would not tell 120 from 120 + 1e-10.
        QVERIFY2(chart()->bottomAxis()->min() == axisMin, qPrintable(QString::number(chart()->bottomMin(), 'g', 17)));
        QVERIFY2(chart()->bottomAxis()->max() == axisMax, qPrintable(QString::number(chart()->bottomMax(), 'g', 17)));

        // X by repeated addition of the wave's own step from its own start,
        // bit for bit as a single wave has always been laid out.
        for (int w = 0; w < waves; ++w) {
            const int start = windows[2 * w];
            // The step may be negative or zero: 200 to 100 gives -100 / 448, and 120 to 120 gives
            // 0, so all 448 points sit at 120.
            const double step = (windows[2 * w + 1] - start) / 448.0;
            // Accumulated rather than start + i * step, since the check is exact and the two
            // differ in rounding.
            double x = start;
            for (int i = 0; i < 448; ++i) {
                for (int c = 0; c < 4; ++c)
                    QVERIFY2(pointX(4 * w + c, i) == x,
                             qPrintable(QStringLiteral("wave %1 point %2").arg(w + 1).arg(i)));
                // The record's own angle for the point must agree within 1e-9 as well.
                QVERIFY(std::abs(x - m_view->waveRecords[static_cast<std::size_t>(w)].pointAngle(i)) < 1e-9);
                x += step;
            }
        }
        // From 0 to 224 the step is 0.5, so point 1 is at 0.5.
        if (windows[0] == 0)
            QCOMPARE(pointX(0, 1), 0.5);
        // With a reversed window the curve runs right to left.
        if (windows[1] < windows[0])
            QVERIFY(pointX(0, 447) < pointX(0, 0));
    }

    // The read-out gives each curve's load at the angle under the mouse, and
    // nothing for a curve whose window does not reach it.
    void readoutReadsEachWaveAtItsOwnAngles()
    {
        // Both records come from the sample generator; only the early one gets a window of its
        // own.
        SignatureRecord late = makeSampleSignature(0); // 90 .. 314
        SignatureRecord early = makeSampleSignature(1);
        early.setWindowStartAngle(0);
        early.setWindowEndAngle(224);
        view({write(QStringLiteral("late.wav"), late), write(QStringLiteral("early.wav"), early)});
        // Lets the chart lay out its plot area before positions are computed from it.
        QCoreApplication::processEvents();

        // Maps an angle to the plot area's x by its fraction of the bottom axis, sends a mouse
        // move there and returns the curve indices the read-out then lists; with the axis at 0 to
        // 314, 150 degrees lies at 150 / 314 of the width.
        auto shownAt = [this](double angle) {
            const QRectF plot = chart()->chart()->plotArea();
            const double fx = (angle - chart()->bottomMin()) / (chart()->bottomMax() - chart()->bottomMin());
            const QPoint at = chart()->mapFromScene(QPointF(plot.left() + fx * plot.width(), plot.center().y()));
            QMouseEvent move(QEvent::MouseMove, at, chart()->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             {});
            QApplication::sendEvent(chart()->viewport(), &move);
            QList<int> indices;
            for (const CursorReading::Row& row : chart()->readout()->reading().rows)
                indices << row.index;
            return indices;
        };
        // The early record is wave 2, so its curves are 4 to 7.
        QCOMPARE(shownAt(40), QList<int>({4, 5, 6, 7}));  // only the early window holds 40 degrees
        QCOMPARE(shownAt(280), QList<int>({0, 1, 2, 3})); // only the late one holds 280
        QCOMPARE(shownAt(150), QList<int>({0, 1, 2, 3, 4, 5, 6, 7}));

        // At 150 degrees: point 120 of the late record, point 300 of the early one.
        const CursorReading r = ChartCursor::readingAt(*chart(), 150);
        QCOMPARE(r.rows.size(), 8);
        // Late window starts at 90 with 0.5 per point: (150 - 90) / 0.5 = 120; the early one
        // starts at 0: 150 / 0.5 = 300.
        QCOMPARE(r.rows[2].load, static_cast<double>(late.load(2, 120)));
        QCOMPARE(r.rows[6].load, static_cast<double>(early.load(2, 300)));
        // If the two points held the same load, the checks above could pass with the wrong point
        // chosen.
        QVERIFY(late.load(2, 120) != late.load(2, 300)); // the check can tell the points apart
    }

    void noSampleValuesAreDrawnAsZero()
    {
        SignatureRecord r = makeSampleSignature(0);
        // Point 10 keeps -9999 exactly, while the three values below it and the NaN are each drawn
        // as 0.
        r.setCurve(0, 10, -9999.0f);
        r.setCurve(0, 11, -9999.5f);
        r.setCurve(0, 12, std::numeric_limits<float>::quiet_NaN());
        r.setCurve(0, 13, -1.0e9f);
        // Large positive values are drawn as they are; only low and NaN values are replaced.
        r.setCurve(1, 14, 1.0e9f);
        view({write(QStringLiteral("floor.wav"), r)});
        QCOMPARE(series(0)->at(10).y(), -9999.0);
        QCOMPARE(series(0)->at(11).y(), 0.0);
        QCOMPARE(series(0)->at(12).y(), 0.0);
        QCOMPARE(series(0)->at(13).y(), 0.0);
        QCOMPARE(series(1)->at(14).y(), 1.0e9);
        // The left axis reaches the lowest and the highest point shown.
        QVERIFY(chart()->leftAxis()->min() <= -9999.0);
        QVERIFY(chart()->leftAxis()->max() >= 1.0e9);
    }

    // The sample list has four files; rows 1 and 2 are shown as waves 1 and 2, with row 1 current.
    void channelTogglesAreIndependentAndComeBackOnNext()
    {
        const QStringList files = samples(4);
        m_list->setCurrentRow(1, QItemSelectionModel::NoUpdate);
        view(files.mid(1, 2));
        // W2Ch3 controls curve 4 * 1 + 2 = 6; unticking hides the curve and its legend entry,
        // leaving 7 of 8 active.
        control<QAction>(m_wave, "W2Ch3")->trigger();
        QVERIFY(!control<QAction>(m_wave, "W2Ch3")->isChecked());
        QVERIFY(!chart()->isActive(6));
        QVERIFY(!chart()->chart()->legend()->markers(series(6)).first()->isVisible());
        QCOMPARE(activeCount(), 7);
        control<QAction>(m_wave, "W2Ch3")->trigger();
        QVERIFY(control<QAction>(m_wave, "W2Ch3")->isChecked());
        QVERIFY(chart()->isActive(6));

        // Each flips its own state: a curve hidden behind the item's back
        // stays out of step with it.
        chart()->setActive(0, false);
        // Each trigger flips the item and the curve separately, so the two stay opposite through
        // both toggles.
        control<QAction>(m_wave, "W1Ch1")->trigger();
        QVERIFY(!control<QAction>(m_wave, "W1Ch1")->isChecked());
        QVERIFY(chart()->isActive(0));
        control<QAction>(m_wave, "W1Ch1")->trigger();
        QVERIFY(control<QAction>(m_wave, "W1Ch1")->isChecked());
        QVERIFY(!chart()->isActive(0));

        // Untick two more; stepping to the next file reloads and every item of the shown waves
        // comes back ticked, with all 8 curves active, including curve 0 left out of step above.
        control<QAction>(m_wave, "W1Ch2")->trigger();
        control<QAction>(m_wave, "W2Ch4")->trigger();
        control<QAction>(m_wave, "Next2")->trigger();
        QCOMPARE(activeCount(), 8);
        for (int w = 0; w < 2; ++w)
            for (int c = 0; c < 4; ++c)
                QVERIFY(m_wave->channelItem(w, c)->isChecked());
    }

    void nextAndPreviousStepThroughTheList()
    {
        const QStringList files = samples(4);
        // Rows 0 and 3 are selected and row 2 is current, so stepping from the selection would
        // give a different row than stepping from the focus.
        m_list->item(0)->setSelected(true);
        m_list->item(3)->setSelected(true);
        m_list->setCurrentRow(2, QItemSelectionModel::NoUpdate);
        // Three waves from rows 0, 3 and 1; Next replaces only wave 1 with the row after the
        // current one.
        view({files[0], files[3], files[1]});

        // From the focused item, not the first selected; only wave 1 changes.
        QTest::mouseClick(control<QPushButton>(m_wave, "BBtn_Next"), Qt::LeftButton);
        QCOMPARE(m_list->currentRow(), 3);
        QCOMPARE(m_view->viewFileNames[0], QFile::encodeName(files[3]).toStdString());
        QCOMPARE(m_view->waveRecords[0], makeSampleSignature(3));
        // Slot 1 already held row 3's record; slots 1 and 2 are as the first showing left them.
        QCOMPARE(m_view->waveRecords[1], makeSampleSignature(3));
        QCOMPARE(m_view->waveRecords[2], makeSampleSignature(1));
        QCOMPARE(control<QLabel>(m_wave, "RecordLbl")->text(), QStringLiteral("3 Records Selected"));
        QCOMPARE(m_view->viewFileCount, 3);
        QCOMPARE(m_list->selectedItems().size(), 2); // moving the focus selects nothing

        // The last item stays and is read again.
        m_view->waveRecords[0] = SignatureRecord{};
        control<QAction>(m_wave, "Next2")->trigger();
        QCOMPARE(m_list->currentRow(), 3);
        QCOMPARE(m_view->waveRecords[0], makeSampleSignature(3));

        QTest::mouseClick(control<QPushButton>(m_wave, "BBtn_Prev"), Qt::LeftButton);
        QCOMPARE(m_list->currentRow(), 2);
        // From row 2, three steps back go 1, 0 and then stay at 0.
        for (int i = 0; i < 3; ++i)
            control<QAction>(m_wave, "Previous1")->trigger();
        QCOMPARE(m_list->currentRow(), 0);
        QCOMPARE(m_view->waveRecords[0], makeSampleSignature(0));

        // The arrow keys step as the buttons do, also with the focus on the chart.
        m_wave->chart()->setFocus();
        // Right and Down step forward, Left and Up back, both on the chart and on the window.
        QTest::keyClick(m_wave->chart(), Qt::Key_Right);
        QCOMPARE(m_list->currentRow(), 1);
        QTest::keyClick(m_wave->chart(), Qt::Key_Down);
        QCOMPARE(m_list->currentRow(), 2);
        QCOMPARE(m_view->waveRecords[0], makeSampleSignature(2));
        QTest::keyClick(m_wave, Qt::Key_Left);
        QTest::keyClick(m_wave, Qt::Key_Up);
        QCOMPARE(m_list->currentRow(), 0);
    }

    void steppingAnEmptyListIsAnIndexError()
    {
        const QStringList files = samples(2);
        view(files.mid(0, 1));
        // The current row becomes -1, which is the index the error reports.
        m_list->clear(); // as the schedule may do while the display is open
        const std::string before = m_view->viewFileNames[0];
        const QString labelBefore = control<QLabel>(m_wave, "RecordLbl")->text();
        // Armed before the click; a box that is not expected would fail the test in cleanup.
        m_dialogs->expectError();
        QTest::mouseClick(control<QPushButton>(m_wave, "BBtn_Next"), Qt::LeftButton);
        QCOMPARE(m_dialogs->last(Kind::Error)->text, QStringLiteral("List index out of bounds (-1)"));
        QCOMPARE(m_dialogs->last(Kind::Error)->title, QStringLiteral("Quorvex Dravel"));
        // The failed step leaves the names, the label and the drawn curves as they were.
        QCOMPARE(m_view->viewFileNames[0], before);
        QCOMPARE(control<QLabel>(m_wave, "RecordLbl")->text(), labelBefore);
        QCOMPARE(series(0)->count(), 448);
        m_dialogs->expectError();
        control<QAction>(m_wave, "Previous1")->trigger();
        QCOMPARE(m_dialogs->last(Kind::Error)->text, QStringLiteral("List index out of bounds (-1)"));
    }

    void boldWidthsOutliveTheShowing()
    {
        const QStringList files = samples(4);
        view(files.mid(0, 2));
        // Unticks curve 1 before Bold is chosen.
        control<QAction>(m_wave, "W1Ch2")->trigger(); // hidden while bold is chosen: keeps width 1
        control<QAction>(m_wave, "Bold1")->trigger();
        QVERIFY(control<QAction>(m_wave, "Bold1")->isChecked());
        // Two waves show curves 0 to 7; all but the hidden curve 1 become width 2.
        for (int i = 0; i < 20; ++i)
            QCOMPARE(chart()->lineWidth(i), i < 8 && i != 1 ? 2.0 : 1.0);
        QCOMPARE(series(0)->pen().color(), QColor(255, 255, 0));
        m_wave->close();

        // Bold stays ticked on the new showing, yet the widths are as the first showing left them:
        // curves 8 to 15 of the added waves stay at 1.
        view(files);
        QVERIFY(control<QAction>(m_wave, "Bold1")->isChecked());
        for (int i = 0; i < 20; ++i)
            QCOMPARE(chart()->lineWidth(i), i < 8 && i != 1 ? 2.0 : 1.0);
        control<QAction>(m_wave, "Bold1")->trigger();
        QVERIFY(!control<QAction>(m_wave, "Bold1")->isChecked());
        // Unticking Bold sets every curve of the four waves back to width 1.
        for (int i = 0; i < 16; ++i)
            QCOMPARE(chart()->lineWidth(i), 1.0);
    }

    void legendToggleOutlivesTheShowing()
    {
        view(samples(1));
        control<QAction>(m_wave, "HideLegend1")->trigger();
        QVERIFY(control<QAction>(m_wave, "HideLegend1")->isChecked());
        QVERIFY(!chart()->isLegendVisible());
        m_wave->close();
        // The file list's first item is the file shown before.
        view({m_list->item(0)->text()});
        QVERIFY(!chart()->isLegendVisible());
        control<QAction>(m_wave, "HideLegend1")->trigger();
        QVERIFY(!control<QAction>(m_wave, "HideLegend1")->isChecked());
        QVERIFY(chart()->isLegendVisible());
    }

    void unreadableFilesAreNamedAndLeftEmpty()
    {
        const QStringList files = samples(3);
        // Never written, so it does not exist; the folder itself is a directory, which cannot be
        // read as a record.
        const QString gone = m_data->filePath(QStringLiteral("gone.wav"));
        const QString folder = m_data->path();
        // Put in slot 1 first so the check below shows the slot was cleared rather than drawn
        // under the missing file's name.
        m_view->waveRecords[1] = makeSampleSignature(7); // must not reappear under another name
        m_dialogs->expectWarning();
        // One warning for the whole pass, one line per unreadable file in the order handed over.
        view({files[0], gone, files[2], folder});
        const auto* box = m_dialogs->last(Kind::Warning);
        QVERIFY(box);
        QCOMPARE(box->title, QStringLiteral("Quorvex Dravel"));
        const QStringList lines = box->text.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        // The message has two spaces before the path; startsWith leaves the rest of the line free.
        QVERIFY2(lines[0].startsWith(QStringLiteral("Cannot open  ") + gone), qPrintable(lines[0]));
        QVERIFY2(lines[1].startsWith(QStringLiteral("Cannot open  ") + folder), qPrintable(lines[1]));
        // Unreadable slots are left as empty records.
        QCOMPARE(m_view->waveRecords[1], SignatureRecord{});
        QCOMPARE(m_view->waveRecords[3], SignatureRecord{});
        QCOMPARE(m_view->waveRecords[2], makeSampleSignature(2)); // the rest goes on
        QVERIFY(!m_wave->isUnreadable(0) && m_wave->isUnreadable(1) && !m_wave->isUnreadable(2) &&
                m_wave->isUnreadable(3));

        // The unreadable waves draw nothing, list nothing in the legend and
        // offer nothing to tick; their menus stay, so the numbering stays plain.
        QCOMPARE(visibleWaveMenus().size(), 4);
        QCOMPARE(activeCount(), 8);
        for (int i = 0; i < 16; ++i) {
            const bool unread = i / 4 == 1 || i / 4 == 3;
            QCOMPARE(series(i)->count(), unread ? 0 : 448);
            QCOMPARE(chart()->isActive(i), !unread);
            QCOMPARE(chart()->chart()->legend()->markers(series(i)).first()->isVisible(), !unread);
            QAction* item = m_wave->channelItem(i / 4, i % 4);
            QCOMPARE(item->isChecked(), !unread);
            QCOMPARE(item->isEnabled(), !unread);
        }
        // QAction::trigger does nothing on a disabled action, so the curve and the mark stay off.
        control<QAction>(m_wave, "W2Ch1")->trigger(); // a disabled item does nothing
        QVERIFY(!chart()->isActive(4));
        QVERIFY(!control<QAction>(m_wave, "W2Ch1")->isChecked());

        // Readable again on the next showing: the wave comes back whole.
        m_wave->close();
        // Copying row 1's file under the missing name makes it readable for the next showing.
        QVERIFY(QFile::copy(files[1], gone));
        view({files[0], gone, files[2]});
        QCOMPARE(activeCount(), 12);
        for (int c = 0; c < 4; ++c)
            QVERIFY(m_wave->channelItem(1, c)->isChecked() && m_wave->channelItem(1, c)->isEnabled());
        QVERIFY(!m_wave->isUnreadable(1));
    }

    void oneUnreadableFileSaysSoInTheLabel()
    {
        const QStringList files = samples(2);
        m_dialogs->expectWarning();
        view({m_data->filePath(QStringLiteral("gone.wav"))});
        // Not a record of blank texts and zero peaks.
        QCOMPARE(control<QLabel>(m_wave, "RecordLbl")->text(), QStringLiteral("gone.wav  (file could not be read)"));
        // Nothing is drawn and wave 1's items cannot be ticked.
        QCOMPARE(activeCount(), 0);
        QVERIFY(!control<QAction>(m_wave, "W1Ch1")->isEnabled());

        // Stepping on to a readable file shows it as usual.
        control<QAction>(m_wave, "Next2")->trigger();
        QVERIFY(control<QLabel>(m_wave, "RecordLbl")->text().startsWith(QLatin1String("Time: ")));
        QCOMPARE(activeCount(), 4);
        QVERIFY(control<QAction>(m_wave, "W1Ch1")->isEnabled() && control<QAction>(m_wave, "W1Ch1")->isChecked());
    }

    void unreadableFirstWaveLeavesTheScaleToTheNextOne()
    {
        const QStringList files = samples(2);
        m_dialogs->expectWarning();
        // The missing file is wave 1; the second file is read and drawn as wave 2.
        view({m_data->filePath(QStringLiteral("gone.wav")), files[1]});
        // The axis comes from wave 2's window, 90 to 314, and its point 1 lies at 90 + 224 / 448 =
        // 90.5.
        QCOMPARE(chart()->bottomMin(), 90.0);
        QCOMPARE(chart()->bottomMax(), 314.0);
        QCOMPARE(series(4)->count(), 448);
        QCOMPARE(series(4)->at(1).x(), 90.5);
        QCOMPARE(series(0)->count(), 0);
        QVERIFY(!chart()->isActive(0));
    }

    void readingStopsAtTheFirstEmptySlot()
    {
        const QStringList files = samples(3);
        // Slots 1 and 2 are filled first so the checks can tell what the pass left in them.
        m_view->waveRecords[1] = makeSampleSignature(5);
        m_view->waveRecords[2] = makeSampleSignature(6);
        // The empty name in slot 1 ends the reading: files[2] is named but not read.
        view({files[0], QString(), files[2]});
        QCOMPARE(m_view->waveRecords[0], makeSampleSignature(0));
        QCOMPARE(m_view->waveRecords[1], makeSampleSignature(5)); // drawn from what the slots held
        QCOMPARE(m_view->waveRecords[2], makeSampleSignature(6));
        // Curve 8 is wave 3, channel 1, drawn from the record slot 2 already held.
        QCOMPARE(series(8)->at(200).y(), static_cast<double>(makeSampleSignature(6).load(0, 200)));
    }

    void unknownCountIsAnErrorThatClosesTheWindow_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("label");
        // With count 0 the label still comes from slot 0; with 6 it gives the count.
        QTest::newRow("none") << 0
                              << "Time: 00:00:01   Date: 01/01/2026   Job: J   Ch1:1.0   Ch2:0.0   Ch3:0.0   Ch4:0.0";
        QTest::newRow("six") << 6 << "6 Records Selected";
    }
    void unknownCountIsAnErrorThatClosesTheWindow()
    {
        QFETCH(int, count);
        QFETCH(QString, label);
        SignatureRecord r;
        r.setTimeText("00:00:01");
        r.setDateText("01/01/2026");
        r.setJobName("J");
        r.setPeak(0, 1.0f);
        // Slot 0 holds r before anything is shown; the first showing below replaces it with H1's
        // record.
        m_view->waveRecords[0] = r;
        const QStringList files = samples(5);
        view(files.mid(0, 1)); // something shown before
        QVERIFY(m_wave->isVisible());

        // Any read of these files would now raise a warning that was not expected and fail
        // cleanup, so the checks prove the pass reads nothing.
        for (const QString& f : files)
            QFile::remove(f); // nothing may be read: no warning for them
        m_dialogs->expectError();
        m_view->viewFileCount = static_cast<std::int16_t>(count);
        // Runs the load pass directly, without showing the window again.
        m_wave->TMR_InitTimer();
        QCOMPARE(m_dialogs->last(Kind::Error)->text, QStringLiteral("Unknown Filecount"));
        QCOMPARE(m_dialogs->last(Kind::Error)->title, QStringLiteral("ERROR"));
        // The refused count hides the window, hides every Wave menu and empties every curve.
        QVERIFY(!m_wave->isVisible());
        QVERIFY(visibleWaveMenus().isEmpty());
        QCOMPARE(activeCount(), 0);
        for (int i = 0; i < 20; ++i)
            QCOMPARE(series(i)->count(), 0);
        // For count 0 the label must come from r, so r is put back in slot 0 and the pass run once
        // more.
        if (count == 0) {
            m_view->waveRecords[0] = r;
            m_dialogs->expectError();
            m_wave->TMR_InitTimer();
        }
        QCOMPARE(control<QLabel>(m_wave, "RecordLbl")->text(), label);
    }

    void longTextsAreCutAtTheLabelsRoom()
    {
        SignatureRecord r = makeSampleSignature(0);
        // 600 characters, far more than the label keeps.
        r.setTimeText(std::string(600, 'T'));
        view({write(QStringLiteral("long.wav"), r)});
        // The label keeps 255 characters: "Time: " is 6 of them, leaving 249 for the time text.
        QCOMPARE(control<QLabel>(m_wave, "RecordLbl")->text(),
                 QStringLiteral("Time: ") + QString(249, QLatin1Char('T')));
        QCOMPARE(recordLabelText(r, 1).size(), 255);
    }

    void labelTypeShrinksRatherThanHideBehindTheArrows()
    {
        QLabel* label = control<QLabel>(m_wave, "RecordLbl");
        // True when the end of the label's text lies left of the Previous button, whose x is 725
        // at the designed size.
        auto endsLeftOfTheArrows = [&] {
            return label->x() + label->indent() + label->fontMetrics().horizontalAdvance(label->text()) <
                   control<QPushButton>(m_wave, "BBtn_Prev")->x();
        };
        view(samples(1));
        const int usual = label->font().pixelSize();
        QVERIFY(usual >= 11 && usual <= 13);
        QVERIFY(endsLeftOfTheArrows());
        SignatureRecord r = makeSampleSignature(0);
        // A wide job name and four long negative peaks make the text too wide for the room left of
        // the arrows.
        r.setJobName("WWWWWWWWWWWWWWWWWWWWW");
        for (int c = 0; c < 4; ++c)
            r.setPeak(c, -12345.6f);
        m_wave->close();
        view({write(QStringLiteral("wide.wav"), r)});
        // The text is fitted by a smaller pixel size, keeping the bold font.
        QVERIFY(label->font().pixelSize() < usual);
        QVERIFY(label->font().bold());
        QVERIFY(endsLeftOfTheArrows());
        // Room again when the window grows.
        m_wave->resize(1400, m_wave->height());
        QTRY_COMPARE(label->font().pixelSize(), 13);
    }

    void exitAndTheCloseBoxEndTheShowing()
    {
        view(samples(1));
        // Exit hides the window.
        control<QAction>(m_wave, "Exit1")->trigger();
        QVERIFY(!m_wave->isVisible());

        // Closed before the timer's first tick: that showing reads nothing.
        m_view->viewFileNames[0] = QFile::encodeName(m_data->filePath(QStringLiteral("gone.wav"))).toStdString();
        m_wave->show();
        QVERIFY(control<QTimer>(m_wave, "TMR_Init")->isActive());
        m_wave->close();
        // Closing stops the timer before its first tick, so no pass runs and no unexpected box
        // fails cleanup.
        QVERIFY(!control<QTimer>(m_wave, "TMR_Init")->isActive()); // no pass, so no box for the missing file either

        // Shown modally as View does, closed by its close box.
        m_view->viewFileNames[0] = QFile::encodeName(m_list->item(0)->text()).toStdString();
        // Queued before exec, which blocks in its own event loop until the window closes; 50 ms
        // leaves time for the 1 ms load pass.
        QTimer::singleShot(50, m_wave, [this] { m_wave->close(); });
        m_wave->exec();
        QVERIFY(!m_wave->isVisible());
        // The load pass ran during the modal showing before it was closed.
        QCOMPARE(series(0)->count(), 448);
    }
};

// Creates the application object and runs each private slot as a test, with init and cleanup
// around each.
QTEST_MAIN(WaveFrmTest)
#include "tst_wavefrm.moc"
