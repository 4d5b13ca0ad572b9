// The Trend window with a reference signature, driven as a user does: learn
// from the selected rows, the verdicts in the table, the statistics and the
// OUT only filter, save, open and clear, and the overlay with its angle
// windows and exports.
#include "FindControl.h"
#include "ScopedService.h"
#include "ScriptedDialogs.h"
#include "TrendSamples.h"
#include "TrendWindowSetup.h"
#include "analysis/SummaryTable.h"
#include "monitor/ReferenceFile.h"
#include "overlay/OverlayWindow.h"
#include "samplegen/SampleSignature.h"
#include "trend/TrendStatsStrip.h"
#include "trend/TrendTableModel.h"
#include "trend/TrendWindow.h"
#include "ui/FileListCursor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <set>

using Kind = ScriptedDialogs::Kind;

namespace {

// Number of clean strokes written. Learning below uses 30 of them, and tables hold Clean + 5 rows
// once the five faulty strokes are added.
constexpr std::uint32_t Clean = 40;
// Passed as the second argument to every makeTrendSignature call here, so clean and faulty strokes
// share it.
constexpr std::uint32_t Total = 100000;

} // namespace

// Window setup, teardown, m_window, m_dialogs and path() come from TrendWindowSetup. init opens a
// fresh window for each test, and cleanup fails the test if close reports any problems.
class TrendReferenceTest : public QObject, TrendWindowSetup
{
    Q_OBJECT

    std::set<std::string> m_faulty; // paths of the strokes with a planted fault

    TrendTableModel& model() const { return m_window->model(); }

    // Learning, clearing, opening a reference and applying windows all start a new scan. Tests
    // wait up to 20 seconds for it before reading columns or cells.
    void waitForScan() { QTRY_VERIFY_WITH_TIMEOUT(!m_window->scan().isRunning(), 20000); }

    // Clean strokes of one job, then one of each fault later in the run.
    void scanStrokes()
    {
        QStringList files;
        // Names are "H" plus the index zero-padded to six digits, e.g. i = 7 gives "H000007".
        for (std::uint32_t i = 0; i < Clean; ++i)
            files << writeRecord(path(QStringLiteral("H%1").arg(i, 6, 10, QLatin1Char('0'))),
                                 makeTrendSignature(i, Total));
        // Fault kinds 1 to 5 are cast to StrokeFault, and their seeds 4001 to 4005 lie outside the
        // clean seeds 0 to 39.
        for (int kind = 1; kind <= 5; ++kind) {
            const QString file = writeRecord(path(QStringLiteral("H%1").arg(4000 + kind, 6, 10, QLatin1Char('0'))),
                                             makeTrendSignature(4000u + unsigned(kind), Total, StrokeFault(kind)));
            files << file;
            // Stored in encoded form so that it matches the std::string paths in the model's
            // stroke summaries.
            m_faulty.insert(QFile::encodeName(file).toStdString());
        }
        m_window->showPaths(localPaths(files));
        waitForScan();
        // 40 clean strokes plus 5 faulty ones give 45 rows.
        QCOMPARE(model().rowCount(), int(Clean) + 5);
    }

    // Selects the half-open range [from, to) of view rows, e.g. (0, 30) selects 30 rows, after
    // clearing any earlier selection.
    void selectRows(int from, int to)
    {
        QTableView* table = control<QTableView>(m_window, "Tbl_Strokes");
        table->clearSelection();
        for (int r = from; r < to; ++r)
            table->selectionModel()->select(model().index(r, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Searches the model's current columns, which change with the reference. A -1 result therefore
    // shows that a column such as Envelope is absent.
    int column(const char* name) const
    {
        const auto& columns = model().columns();
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i].name == name)
                return static_cast<int>(i);
        return -1;
    }

    // For a missing column, the index is invalid and its data converts to an empty string.
    QString cell(int row, const char* name) const { return model().index(row, column(name)).data().toString(); }

    QString lastText(Kind kind) const
    {
        // Returns the text of the most recent scripted dialog of that kind, or an empty string if
        // there was none.
        const ScriptedDialogs::Call* call = m_dialogs->last(kind);
        return call ? call->text : QString();
    }

    void learnFromTheCleanStrokes()
    {
        // Learning takes the first 30 rows and starts a rescan. The row count must stay at 45 once
        // it ends.
        selectRows(0, 30);
        control<QAction>(m_window, "Act_LearnReference")->trigger();
        QVERIFY(m_window->reference());
        waitForScan();
        QCOMPARE(model().rowCount(), int(Clean) + 5);
    }

private slots:
    void init()
    {
        open();
        // m_faulty is a member, so it is emptied before each test rather than carrying paths over.
        m_faulty.clear();
    }

    void cleanup()
    {
        const QString problems = close();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void learnFromSelectedJudgesEveryStroke()
    {
        scanStrokes();
        // Before any reference, no Envelope column exists and the OUT only box is disabled.
        QCOMPARE(column("Envelope"), -1);
        QVERIFY(column("Reverse % Ch1") >= 0); // in every summary
        QVERIFY(!control<QCheckBox>(m_window, "Chk_OutOnly")->isEnabled());

        // One row is not enough, and the window says so.
        selectRows(0, 1);
        // The message dialog is scripted before the trigger, so it is answered rather than
        // blocking the test.
        m_dialogs->expectMessage();
        control<QAction>(m_window, "Act_LearnReference")->trigger();
        QCOMPARE(lastText(Kind::Message), QStringLiteral("Select two or more good strokes in the table to learn a "
                                                         "reference from."));
        QVERIFY(!m_window->reference());

        learnFromTheCleanStrokes();
        QCOMPARE(m_window->reference()->strokes, std::size_t{30});
        QCOMPARE(control<QLabel>(m_window, "Lb_Reference")->text(), QStringLiteral("Reference: 30 strokes"));
        QVERIFY(column("Envelope") >= 0);
        std::size_t out = 0;
        // A stroke must read OUT exactly when it was given a fault or any of Ch1 to Ch4 shows HIGH
        // or LOW. For example, a clean stroke whose Ch3 status reads LOW must still be OUT.
        for (int r = 0; r < model().rowCount(); ++r) {
            const std::string& file = model().strokes()[model().strokeOfRow(r)].path;
            const bool faulty = m_faulty.count(file) > 0;
            bool peakOut = false;
            for (int c = 1; c <= 4; ++c) {
                // Builds "Status Ch1" to "Status Ch4" as Latin-1 text because cell takes a C
                // string.
                const QString status = cell(r, QStringLiteral("Status Ch%1").arg(c).toLatin1().constData());
                peakOut = peakOut || status == QLatin1String("HIGH") || status == QLatin1String("LOW");
            }
            QCOMPARE(cell(r, "Envelope"), faulty || peakOut ? QStringLiteral("OUT") : QStringLiteral("OK"));
            out += cell(r, "Envelope") == QLatin1String("OUT");
            // Any Ch1 envelope cell reading OUT must carry the colour (255, 204, 204) as its
            // background.
            if (cell(r, "Envelope Ch1") == QLatin1String("OUT"))
                QCOMPARE(model().index(r, column("Envelope Ch1")).data(Qt::BackgroundRole).value<QColor>(),
                         QColor(255, 204, 204));
        }
        // At least the five planted faults must be OUT.
        QVERIFY(out >= 5);
        // The statistics count the curves outside the band, channel by channel.
        QVERIFY(m_window->stats()->figureText(0, TrendStatsStrip::Out).toInt() >= 4);
        QVERIFY(m_window->stats()->figureText(1, TrendStatsStrip::Out).toInt() >= 1); // the broken punch

        // With OUT only ticked, the row count must equal the OUT count gathered above, and every
        // remaining row must read OUT.
        control<QCheckBox>(m_window, "Chk_OutOnly")->setChecked(true);
        QCOMPARE(std::size_t(model().rowCount()), out);
        for (int r = 0; r < model().rowCount(); ++r)
            QCOMPARE(cell(r, "Envelope"), QStringLiteral("OUT"));
    }

    // A reference set while the files are still being read: every file the
    // window was handed is read again, also those the first scan never reached.
    void aReferenceSetMidScanJudgesEveryFile()
    {
        QStringList files;
        for (std::uint32_t i = 0; i < Clean; ++i)
            files << writeRecord(path(QStringLiteral("H%1").arg(i, 6, 10, QLatin1Char('0'))),
                                 makeTrendSignature(i, Total));
        // The gate holds the scan on its first file until the reference has been set.
        // held.exchange returns false only once, so later files pass straight through, and the
        // wait gives up after 20 seconds.
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::atomic<bool> held{false};
        // held is captured by reference, so the scan must end, as waitForScan ensures, before this
        // test's locals go out of scope.
        m_window->scan().setFileGate([&, released](std::size_t) {
            if (!held.exchange(true))
                released.wait_for(std::chrono::seconds(20));
        });
        m_window->showPaths(localPaths(files));
        // Waits until the scan has actually reached the gate, so the reference below is set while
        // the scan is running.
        QTRY_VERIFY(held.load());
        ReferenceLearner learner;
        // An empty string from add means the signature was accepted. Five strokes with seeds 0 to
        // 4 are learned outside the window.
        for (std::uint32_t i = 0; i < 5; ++i)
            QCOMPARE(learner.add(makeTrendSignature(i, Total)), std::string());
        m_window->setReference(std::make_shared<const Reference>(learner.finish({})));
        // Released only after setReference, so the first scan is still unfinished when the
        // reference arrives.
        release.set_value();
        waitForScan();
        // All 40 rows must carry an Envelope verdict, including files the held first scan never
        // reached.
        QCOMPARE(model().rowCount(), int(Clean));
        for (int r = 0; r < model().rowCount(); ++r)
            QVERIFY(!cell(r, "Envelope").isEmpty());
    }

    void referenceIsSavedOpenedClearedAndADamagedOneRefused()
    {
        scanStrokes();
        learnFromTheCleanStrokes();
        const QString saved = path(QStringLiteral("press7.csv"));
        m_dialogs->expectSave(saved);
        control<QAction>(m_window, "Act_SaveReference")->trigger();
        // The saved file is read back with loadReference, independently of the window, and must
        // hold the 30 learned strokes.
        const ReferenceLoad load = loadReference(QFile::encodeName(saved).toStdString());
        QVERIFY2(load.reference, load.error.c_str());
        QCOMPARE(load.reference->strokes, std::size_t{30});

        // OUT only is ticked before Clear so the test can check that clearing unticks it and shows
        // all 45 rows again.
        control<QCheckBox>(m_window, "Chk_OutOnly")->setChecked(true);
        control<QAction>(m_window, "Act_ClearReference")->trigger();
        waitForScan();
        QVERIFY(!m_window->reference());
        QCOMPARE(column("Envelope"), -1);
        QVERIFY(!control<QCheckBox>(m_window, "Chk_OutOnly")->isChecked());
        QCOMPARE(model().rowCount(), int(Clean) + 5);
        QVERIFY(!control<QAction>(m_window, "Act_SaveReference")->isEnabled());

        m_dialogs->expectOpen({saved});
        control<QAction>(m_window, "Act_OpenReference")->trigger();
        waitForScan();
        QVERIFY(m_window->reference());
        QVERIFY(column("Envelope") >= 0);

        // Half a file is refused with the line and why; the reference shown stays.
        QFile cut(path(QStringLiteral("cut.csv")));
        QVERIFY(cut.open(QIODevice::WriteOnly));
        // Only the first 3000 bytes of the reference text are written, so the file ends part way
        // through.
        cut.write(QByteArray::fromStdString(referenceText(*load.reference)).left(3000));
        cut.close();
        m_dialogs->expectOpen({cut.fileName()});
        m_dialogs->expectError();
        control<QAction>(m_window, "Act_OpenReference")->trigger();
        // The error must name a line, and the reference already loaded must still be in force
        // afterwards.
        QVERIFY2(lastText(Kind::Error).contains(QStringLiteral("line ")), qPrintable(lastText(Kind::Error)));
        QVERIFY(m_window->reference());

        // The summary exported with a reference has its columns.
        const QString csv = path(QStringLiteral("summary.csv"));
        m_dialogs->expectSave(csv);
        // The export header must contain the Envelope columns, in this order, while a reference is
        // set.
        control<QPushButton>(m_window, "Btn_Export")->click();
        QFile written(csv);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readLine().contains(",Envelope,Envelope Ch1,"));
    }

    void overlayDrawsTheSelectionAndEditsTheWindows()
    {
        scanStrokes();
        m_dialogs->expectMessage(); // nothing selected
        control<QPushButton>(m_window, "Btn_Overlay")->click();
        learnFromTheCleanStrokes();

        // Rows 30 up to 44 give 15 strokes, i.e. 40 + 5 - 30, which is the count the chart must
        // draw.
        selectRows(30, int(Clean) + 5);
        control<QPushButton>(m_window, "Btn_Overlay")->click();
        OverlayWindow& overlay = *m_window->overlay();
        auto* windows = overlay.findChild<QTableWidget*>(QStringLiteral("Tbl_Windows"));
        auto* apply = overlay.findChild<QPushButton*>(QStringLiteral("Btn_ApplyWindows"));
        auto* exportButton = overlay.findChild<QPushButton*>(QStringLiteral("Btn_ExportOverlay"));
        auto* channel = overlay.findChild<QComboBox*>(QStringLiteral("Cb_Channel"));
        QVERIFY(windows && apply && exportButton && channel);
        QVERIFY(overlay.isVisible());
        QCOMPARE(overlay.chart().strokes().size(), std::size_t(Clean) + 5 - 30);
        std::size_t drawnOut = 0;
        for (const OverlayStroke& s : overlay.chart().strokes())
            drawnOut += s.out[0] || s.out[1] || s.out[2] || s.out[3];
        QVERIFY(drawnOut >= 5);

        // A window on Ch1 whose high limit every hit exceeds.
        channel->setCurrentIndex(0);
        // Cells 0, 1 and 3 of the first window row are filled, and cell 2 is left as it is.
        windows->item(0, 0)->setText(QStringLiteral("170"));
        windows->item(0, 1)->setText(QStringLiteral("190"));
        windows->item(0, 3)->setText(QStringLiteral("10"));
        // Applying changes the reference and starts a rescan, so the table is read only after
        // waitForScan.
        apply->click();
        waitForScan();
        QCOMPARE(m_window->reference()->channels[0].windows.size(), std::size_t{1});
        // Row 0 must report window W1 as HIGH on Ch1, and nothing on Ch2.
        QCOMPARE(cell(0, "Windows Ch1"), QStringLiteral("W1 HIGH"));
        QCOMPARE(cell(0, "Windows Ch2"), QString());
        QCOMPARE(windows->item(0, 3)->text(), QStringLiteral("10"));

        // What cannot be a window is refused and names its row.
        windows->item(1, 0)->setText(QStringLiteral("400"));
        windows->item(1, 1)->setText(QStringLiteral("410"));
        windows->item(1, 2)->setText(QStringLiteral("1"));
        m_dialogs->expectError();
        apply->click();
        QVERIFY(lastText(Kind::Error).startsWith(QStringLiteral("W2: the window lies outside")));
        windows->item(1, 0)->setText(QStringLiteral("abc"));
        m_dialogs->expectError();
        apply->click();
        QCOMPARE(lastText(Kind::Error), QStringLiteral("W2: \"abc\" is not a number."));
        // Neither refused edit changed the reference: Ch1 still has exactly one window.
        QCOMPARE(m_window->reference()->channels[0].windows.size(), std::size_t{1});

        // Exported at its size on screen, in each format.
        overlay.resize(900, 700);
        const QString png = path(QStringLiteral("overlay.png"));
        m_dialogs->expectSave(png);
        exportButton->click();
        const QImage image(png);
        QCOMPARE(image.size(), overlay.chart().size());
        // SVG and PDF files are recognised by their content markers, "<svg" and "%PDF".
        for (const char* kind : {"svg", "pdf"}) {
            const QString file = path(QStringLiteral("overlay.%1").arg(QLatin1String(kind)));
            m_dialogs->expectSave(file);
            exportButton->click();
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.readAll().contains(kind[0] == 's' ? "<svg" : "%PDF"));
        }
    }
};

QTEST_MAIN(TrendReferenceTest)
#include "tst_trendreference.moc"
