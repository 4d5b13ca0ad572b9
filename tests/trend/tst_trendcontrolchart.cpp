// The Trend window's control chart, driven as a user does: the chart of the
// strokes shown against a computation made here, its settings, Freeze
// Limits, Mark Event... into the events file or the archive, the within
// capability in the statistics, and Export.
#include "FindControl.h"
#include "HandComputed.h"
#include "ScriptedDialogs.h"
#include "TrendSamples.h"
#include "TrendWindowSetup.h"
#include "analysis/ChartEvents.h"
#include "analysis/StrokeChart.h"
#include "archive/TakeIn.h"
#include "controlchart/ControlChartView.h"
#include "samplegen/SampleSignature.h"
#include "trend/TrendStatsStrip.h"
#include "trend/TrendTableModel.h"
#include "trend/TrendWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <cmath>
#include <numeric>
#include <sys/stat.h>

namespace {

// The number of strokes showStrokes writes. Every count expected below derives from it.
constexpr std::uint32_t Strokes = 120;
// The index of the first stroke after the die change. It is passed to the signature generator and
// is where the marked event and the second stretch begin.
constexpr std::uint32_t DieChange = 80;

} // namespace

class TrendControlChartTest : public QObject, TrendWindowSetup
{
    Q_OBJECT

    std::vector<double> m_ch1; // Ch1's peaks in the order made, as recorded
    // A folder of its own for XDG_DATA_HOME, so the events file lands where each test can find it
    // and init can wipe it.
    QTemporaryDir m_data;

    ControlChartView& view() const { return *m_window->controlChart(); }
    // Panel 0 is the first channel's chart; at() throws when panel is out of range.
    const ControlChart& chart(std::size_t panel = 0) const { return view().scene().panels.at(panel).chart; }

    // Expected figures computed here from m_ch1 over [from, to), to judge the window's chart
    // against.
    double meanOf(std::size_t from, std::size_t to) const { return handMean(m_ch1, from, to); }
    double sigmaOf(std::size_t from, std::size_t to) const { return handMovingRangeSigma(m_ch1, from, to); }

    // A run of strokes with a die change, handed over newest first.
    void showStrokes()
    {
        // Strokes are made oldest first, but each file is prepended, so the window gets them
        // newest first and must restore the order made; m_ch1 keeps that order.
        QStringList files;
        m_ch1.clear();
        for (std::uint32_t i = 0; i < Strokes; ++i) {
            const SignatureRecord r = makeTrendSignature(i, Strokes, StrokeFault::None, DieChange);
            // Names run H000000, H000001 and so on: the index padded with zeros to six digits.
            files.prepend(writeRecord(path(QStringLiteral("H%1").arg(i, 6, 10, QLatin1Char('0'))), r));
            // Keeps the peak as it is recorded rather than as generated, so the hand-computed
            // figures match what the window reads.
            m_ch1.push_back(recordedDecimal(r.peak(0)));
        }
        m_window->showPaths(localPaths(files));
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->scan().isRunning(), 20000);
        // Index 1 is the control chart's tab.
        control<QTabWidget>(m_window, "Tab_Charts")->setCurrentIndex(1);
    }

    void selectRows(int from, int to)
    {
        QTableView* table = control<QTableView>(m_window, "Tbl_Strokes");
        table->clearSelection();
        // Selects rows [from, to). Row r is the r-th stroke made, as the stroke counts checked
        // after selecting show.
        for (int r = from; r < to; ++r)
            table->selectionModel()->select(table->model()->index(r, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

private slots:
    void init()
    {
        // Points the application's data folder into m_data and then removes all of it, so no
        // events file survives from an earlier test.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.filePath(QStringLiteral("data"))));
        QDir(m_data.path()).removeRecursively();
        open();
    }
    void cleanup() { QCOMPARE(close(), QString()); }

    void theChartIsTheStrokesInTheOrderMade()
    {
        showStrokes();
        QCOMPARE(view().scene().panels.size(), std::size_t(1));
        QCOMPARE(chart().points.size(), std::size_t(Strokes));
        // The Individuals chart over all 120 strokes: its centre is their mean, and its UCL is the
        // mean plus three moving-range sigmas, to within 1e-9.
        QVERIFY(std::fabs(chart().center - meanOf(0, Strokes)) < 1e-9);
        QVERIFY(std::fabs(chart().points[5].ucl - (meanOf(0, Strokes) + 3 * sigmaOf(0, Strokes))) < 1e-9);
        // Point 5's second value is the moving range |x5 - x4|.
        QVERIFY(std::fabs(*chart().points[5].second - std::fabs(m_ch1[5] - m_ch1[4])) < 1e-9);
        // The drift of the worn die completes rules; the new die's lower
        // loads fall below the old die's centre.
        QVERIFY(std::any_of(chart().points.begin(), chart().points.end(),
                            [](const ChartPoint& p) { return !p.rules.empty(); }));

        // Every channel; subgroups only where the chart has them.
        auto* channel = control<QComboBox>(m_window, "Cb_ChartChannel");
        // The last channel entry shows every channel, one panel each, four here.
        channel->setCurrentIndex(channel->count() - 1);
        QCOMPARE(view().scene().panels.size(), std::size_t(4));
        QVERIFY(!control<QSpinBox>(m_window, "Sb_Subgroup")->isEnabled());
        control<QComboBox>(m_window, "Cb_ChartKind")->setCurrentIndex(int(ChartKind::XbarR));
        QVERIFY(control<QSpinBox>(m_window, "Sb_Subgroup")->isEnabled());
        // The subgroup size is editable only for a subgrouped kind. 7 gives 120 / 7 = 17 subgroups
        // and 120 % 7 = 1 stroke left out.
        control<QSpinBox>(m_window, "Sb_Subgroup")->setValue(7);
        QCOMPARE(chart().points.size(), std::size_t(Strokes / 7));
        QCOMPARE(chart().leftOut, std::size_t(Strokes % 7));
        QVERIFY(control<QComboBox>(m_window, "Cb_Rules")->isEnabled());
        control<QComboBox>(m_window, "Cb_ChartKind")->setCurrentIndex(int(ChartKind::Ewma));
        // EWMA gives a point no second value, unlike the moving range or the range.
        QVERIFY(!chart().points[3].second);
        QVERIFY(!control<QComboBox>(m_window, "Cb_Rules")->isEnabled()); // EWMA signals by its own limits

        // The strip's capability: Cp from the moving range in stroke order.
        const StrokeSummary first = summaryOf(path(QStringLiteral("H000000")));
        const Limits limits = *first.channels[0].limits;
        // Expected Cp = (high - low) / (6 sigma), with sigma from the moving range over all
        // strokes in the order made; the strip shows two decimals.
        const double cp = (limits.high - limits.low) / (6 * sigmaOf(0, Strokes));
        QCOMPARE(m_window->stats()->figureText(0, TrendStatsStrip::Cp), QString::number(cp, 'f', 2));
        QVERIFY(!m_window->stats()->figureText(0, TrendStatsStrip::Cpk).isEmpty());
        QVERIFY(!m_window->stats()->figureText(0, TrendStatsStrip::Pp).isEmpty());
    }

    void markEventRestartsTheLimitsAndIsKept()
    {
        showStrokes();
        // No stroke chosen: said, nothing kept.
        m_dialogs->expectMessage();
        // The first click, with nothing selected, uses up the scripted message and keeps no event,
        // as the single event counted below shows.
        control<QPushButton>(m_window, "Btn_MarkEvent")->click();
        selectRows(int(DieChange), int(DieChange) + 1);
        // The spaces around the note are trimmed before it is kept.
        m_dialogs->expectText(QStringLiteral("  Die change, tool 7  "));
        control<QPushButton>(m_window, "Btn_MarkEvent")->click();

        const std::string file = defaultEventsPath();
        const EventsRead kept = loadEvents(file);
        QCOMPARE(QString::fromStdString(kept.error), QString());
        QCOMPARE(kept.events.size(), std::size_t(1));
        QCOMPARE(kept.events[0].note, std::string("Die change, tool 7"));
        // Stroke counts run from 250000 upward by index, so the event at row 80 carries 250080.
        QCOMPARE(kept.events[0].strokeCount, std::optional<std::int32_t>(250000 + DieChange));
        struct stat folder = {};
        // The folder that holds the events file must be the owner's alone: mode 0700.
        QCOMPARE(::stat(QFile::encodeName(m_data.filePath(QStringLiteral("data/quorvex-dravel"))).constData(), &folder),
                 0);
        QCOMPARE(folder.st_mode & 0777, mode_t(0700));

        // With restart on, limits begin again at the event: the stretches start at 0 and 80, and
        // point 100 uses the mean and sigma of strokes 80 to 119.
        QCOMPARE(chart().stretches, (std::vector<std::size_t>{0, DieChange}));
        QVERIFY(std::fabs(chart().points[100].center - meanOf(DieChange, Strokes)) < 1e-9);
        QVERIFY(std::fabs(chart().points[100].lcl - (meanOf(DieChange, Strokes) - 3 * sigmaOf(DieChange, Strokes))) <
                1e-9);
        // No moving range spans the event.
        QVERIFY(!chart().points[DieChange].second); // no range across the change
        QCOMPARE(view().scene().events.size(), std::size_t(1));
        QCOMPARE(view().scene().events[0].note, QStringLiteral("Die change, tool 7"));

        // Turning restart off goes back to one stretch over all strokes, while the event stays
        // marked.
        control<QCheckBox>(m_window, "Chk_RestartAtEvents")->setChecked(false);
        QCOMPARE(chart().stretches, (std::vector<std::size_t>{0}));

        // Another window reads the event from the file.
        QCOMPARE(close(), QString());
        open();
        showStrokes();
        QCOMPARE(view().scene().events.size(), std::size_t(1));
        QCOMPARE(chart().stretches, (std::vector<std::size_t>{0, DieChange}));
    }

    void freezeLimitsTakesTheSelectedStrokes()
    {
        showStrokes();
        auto* freeze = control<QPushButton>(m_window, "Btn_FreezeLimits");
        // Freeze with no selection shows a message and leaves the button unchecked.
        m_dialogs->expectMessage();
        freeze->click();
        QVERIFY(!freeze->isChecked());

        selectRows(10, 40);
        freeze->click();
        QVERIFY(freeze->isChecked());
        // Frozen limits come from rows 10 to 39 only. Those points are phase 1 and every other
        // point is phase 2; the label names stroke counts 250010 to 250039.
        QVERIFY(std::fabs(chart().center - meanOf(10, 40)) < 1e-9);
        QVERIFY(std::fabs(chart().sigma - sigmaOf(10, 40)) < 1e-9);
        for (std::size_t i = 0; i < Strokes; ++i)
            QCOMPARE(chart().points[i].phase, i >= 10 && i < 40 ? 1 : 2);
        QCOMPARE(control<QLabel>(m_window, "Lbl_Limits")->text(),
                 QStringLiteral("Limits from strokes 250010 to 250039"));
        // Frozen limits judge the new die's lower loads: they are signalled.
        QVERIFY(!chart().points[100].rules.empty());

        // A second click unfreezes, and every point returns to phase 1.
        freeze->click();
        QVERIFY(!freeze->isChecked());
        QCOMPARE(chart().points[0].phase, 1);
        QCOMPARE(chart().points[100].phase, 1);
    }

    void exportWritesTheControlChart()
    {
        showStrokes();
        const QString svg = path(QStringLiteral("control.svg"));
        m_dialogs->expectSave(svg);
        control<QAction>(m_window, "Act_ExportChart")->trigger();
        QFile file(svg);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("<title>Control chart</title>"));
        QVERIFY(text.contains("Ch1 \xe2\x80\x93 Individuals"));
        QVERIFY(text.contains("Moving range"));

        // Copy takes the same picture as a PNG would, the control chart's.
        QGuiApplication::clipboard()->clear();
        control<QAction>(m_window, "Act_CopyChart")->trigger();
        const QImage copied = QGuiApplication::clipboard()->image();
        // With the control chart's tab current, Copy takes the control chart's view rather than
        // the trend chart.
        QCOMPARE(copied.width(), view().width());
        const QString png = path(QStringLiteral("control.png"));
        m_dialogs->expectSave(png);
        control<QAction>(m_window, "Act_ExportChart")->trigger();
        // The PNG export and the clipboard image match pixel for pixel once both are in one
        // format.
        QCOMPARE(QImage(png, "PNG").convertToFormat(QImage::Format_RGB32),
                 copied.convertToFormat(QImage::Format_RGB32));
    }

    void anArchivesEventsAreKeptInIt()
    {
        QStringList files;
        // Thirty strokes in order, written here and then taken into a new archive at address.
        for (std::uint32_t i = 0; i < 30; ++i)
            files << writeRecord(path(QStringLiteral("H%1").arg(i, 6, 10, QLatin1Char('0'))),
                                 makeTrendSignature(i, 30));
        const QString address = path(QStringLiteral("strokes.qdarchive"));
        {
            auto archive = StrokeArchive::open(address.toStdString());
            takeInFiles(*archive, localPaths(files), {});
        }
        QVERIFY(m_window->openArchive(address));
        control<QTabWidget>(m_window, "Tab_Charts")->setCurrentIndex(1);
        QCOMPARE(chart().points.size(), std::size_t(30));
        selectRows(12, 13);
        m_dialogs->expectText(QStringLiteral("Sharpened"));
        control<QPushButton>(m_window, "Btn_MarkEvent")->click();
        // The event restarts the limits at the archive's stroke 12.
        QCOMPARE(chart().stretches, (std::vector<std::size_t>{0, 12}));
        // An archive's events go into the archive itself, and the events file is never created.
        QVERIFY(!QFile::exists(QString::fromStdString(defaultEventsPath())));
        const std::vector<ChartEvent> events = StrokeArchive::open(address.toStdString())->events();
        QCOMPARE(events.size(), std::size_t(1));
        QCOMPARE(events[0].note, std::string("Sharpened"));
        // Reopening the archive reads the event back with its note and stroke count 250012.
        QCOMPARE(events[0].strokeCount, std::optional<std::int32_t>(250012));
    }
};

QTEST_MAIN(TrendControlChartTest)
#include "tst_trendcontrolchart.moc"
