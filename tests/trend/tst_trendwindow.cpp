// Drives the Trend window as a user does, with scripted dialogs and a
// recording stand-in for the signature display.
#include "FindControl.h"
#include "ScopedService.h"
#include "ScriptedDialogs.h"
#include "TrendSamples.h"
#include "TrendWindowSetup.h"
#include "analysis/SummaryScan.h"
#include "analysis/SummaryTable.h"
#include "samplegen/SampleSignature.h"
#include "trend/TrendStatsStrip.h"
#include "trend/TrendTableModel.h"
#include "trend/TrendWindow.h"
#include "trendchart/TrendChart.h"
#include "ui/FileListCursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>

using Kind = ScriptedDialogs::Kind;

// Each test function gets a freshly opened window from init and must leave it closed without
// problems in cleanup; tests reach widgets by object name and queue dialog answers before the
// click that opens the dialog.
class TrendWindowTest : public QObject, TrendWindowSetup
{
    Q_OBJECT

    std::vector<std::vector<std::string>> m_viewed; // what View handed over, call by call

    // Rows are the filtered and sorted view; strokes() holds everything read, and strokeOfRow maps
    // a row back to an index into it.
    TrendTableModel& model() const { return m_window->model(); }

    // Reads paths into the window and waits until the scan has finished.
    void scan(const QStringList& paths)
    {
        // showPaths only starts the scan, so the wait below is what makes row counts final; it
        // polls for up to 20 seconds before failing.
        m_window->showPaths(localPaths(paths));
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->scan().isRunning(), 20000);
    }

    // Paths in the order the rows are shown, so the result follows the current sort and filter
    // rather than the order the files were read.
    std::vector<std::string> rowPaths() const
    {
        std::vector<std::string> paths;
        for (int r = 0; r < model().rowCount(); ++r)
            paths.push_back(model().strokes()[model().strokeOfRow(r)].path);
        return paths;
    }

    void selectRows(std::initializer_list<int> rows)
    {
        QTableView* table = control<QTableView>(m_window, "Tbl_Strokes");
        // Cleared first so that only the listed rows end up selected; since whole rows are
        // selected, the order of the list does not matter.
        table->clearSelection();
        for (int r : rows)
            table->selectionModel()->select(model().index(r, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // The text of the last box of kind shown; empty when none was.
    QString lastText(Kind kind) const
    {
        // last() gives a null pointer when no box of that kind was shown, which is why this can
        // return an empty string.
        const ScriptedDialogs::Call* call = m_dialogs->last(kind);
        return call ? call->text : QString();
    }

    // The index of the named column in summaryColumns(); a name that is not listed gives
    // columns.size().
    static int columnNamed(const char* name)
    {
        const auto& columns = summaryColumns();
        const auto at = std::find_if(columns.begin(), columns.end(), [&](const auto& c) { return c.name == name; });
        return static_cast<int>(at - columns.begin());
    }

private slots:
    void init()
    {
        // Cleared before opening so each test sees only its own View calls; the callback ignores
        // the cursor it is given.
        m_viewed.clear();
        open([this](const std::vector<std::string>& paths, FileListCursor&) { m_viewed.push_back(paths); });
    }

    void cleanup()
    {
        // close() reports problems as text, and an empty text means the window shut down cleanly;
        // the text becomes the failure message.
        const QString problems = close();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void cancelKeepsTheRowsReadAndTheWindowGoesOn()
    {
        // Enough files that every thread reading and handing over two
        // batches more still leaves some.
        const int jobs = TrendScan::defaultJobs();
        // For instance, 4 jobs and a batch of 8 would give 20 + 2 * 4 * 8 = 84 files.
        const QStringList files = writeSamples(m_dir->path(), 20 + 2 * jobs * static_cast<int>(ScanHandOverBatch));
        // The scan is held as it hands over its tenth file until Cancel has
        // been clicked, so it is stopped part-way however fast the machine
        // reads: while it is held, each of the other threads can read at
        // most the batch it is on.
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::atomic<bool> held{false};
        std::atomic<int> handed{0};
        // The gate runs once for each file handed over, and its argument is ignored. released is
        // captured by copy so the waiting thread keeps its own handle to the shared state; the 20
        // second limit keeps a failing test from hanging.
        m_window->scan().setFileGate([&, released](std::size_t) {
            if (++handed == 10) {
                held = true;
                released.wait_for(std::chrono::seconds(20));
            }
        });
        m_window->showPaths(localPaths(files));
        QVERIFY(control<QPushButton>(m_window, "Btn_Cancel")->isEnabled());
        // The nine files handed over before the held one have already become rows, so rows must be
        // visible while the scan is still running.
        QTRY_VERIFY(held.load());
        QTRY_VERIFY(model().rowCount() >= 9); // rows appear while the scan runs
        QTest::mouseClick(control<QPushButton>(m_window, "Btn_Cancel"), Qt::LeftButton);
        // Cancel disables its button at once, even while a thread is still blocked in the gate.
        QVERIFY(!control<QPushButton>(m_window, "Btn_Cancel")->isEnabled());
        // Only now is the held thread let go, so the scan stops part-way however fast the files
        // are read.
        release.set_value();
        QTRY_VERIFY(!m_window->scan().isRunning());
        const int kept = model().rowCount();
        // The held tenth file is kept as well, hence at least 10, and the cancel must have left
        // some files unread.
        QVERIFY2(kept >= 10 && kept < files.size(), qPrintable(QString::number(kept)));
        QVERIFY(!control<QPushButton>(m_window, "Btn_Cancel")->isEnabled());
        QVERIFY(m_window->failures().empty()); // skipped files are not unreadable ones
        QVERIFY(control<QLabel>(m_window, "Lb_Unreadable")->isHidden());
        // The chart's count and the first statistics figure both follow the rows that were kept.
        QCOMPARE(m_window->chart()->strokeCount(), kept);
        QCOMPARE(m_window->stats()->figureText(0, 0), QString::number(kept));

        // The window goes on: it filters what it kept, and a second scan reads everything.
        control<QLineEdit>(m_window, "Ed_Job")->setText(QStringLiteral("no such job"));
        // Setting the job text filters immediately, with no scan involved, and clearing it brings
        // back exactly the rows that were kept.
        QCOMPARE(model().rowCount(), 0);
        control<QLineEdit>(m_window, "Ed_Job")->clear();
        QCOMPARE(model().rowCount(), kept);
        // An empty function removes the gate, so the rescan runs unheld and must read every file.
        m_window->scan().setFileGate({});
        scan(files);
        QCOMPARE(model().rowCount(), files.size());
    }

    void aNewScanOrClosingLeavesTheOldScanBehindCleanly()
    {
        const QStringList files = writeSamples(m_dir->path(), 40);
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::atomic<bool> held{false};
        std::atomic<int> handed{0};
        // The fifth file blocks the first scan's thread, so that scan is still running when the
        // second one starts.
        m_window->scan().setFileGate([&, released](std::size_t) {
            if (++handed == 5) {
                held = true;
                released.wait_for(std::chrono::seconds(20));
            }
        });
        m_window->showPaths(localPaths(files));
        QTRY_VERIFY(held.load());

        // A second scan while the first is held: only the second's strokes show.
        m_window->scan().setFileGate({});
        // The last ten of the forty files.
        const QStringList few = files.mid(30);
        scan(few);
        QCOMPARE(model().rowCount(), few.size());
        release.set_value();
        // After release, three drain intervals give any late batches from the first scan time to
        // arrive; the count must still be ten.
        QTest::qWait(3 * TrendScan::DrainInterval); // the first scan winds down; none of it may show
        QCOMPARE(model().rowCount(), few.size());
        const std::vector<std::string> wanted = localPaths(few);
        // Every row must come from the second scan's files.
        for (const std::string& p : rowPaths())
            QVERIFY(std::find(wanted.begin(), wanted.end(), p) != wanted.end());

        // Closing the window stops its scan; the window can be closed and
        // destroyed with threads still reading.
        const QStringList many = writeSamples(m_dir->path(), 300, 100);
        m_window->showPaths(localPaths(many));
        // Closing stops the running scan, which may already have shown part of the 300 files.
        m_window->close();
        QTRY_VERIFY(!m_window->scan().isRunning());
        QVERIFY(model().rowCount() <= many.size());
        // A scan is started again and the window is then destroyed while its threads may still be
        // reading; cleanup must still report no problems.
        m_window->showPaths(localPaths(many));
        m_window.reset();
    }

    void filtersByJobAndMode()
    {
        const QStringList files = writeSamples(m_dir->path(), 50);
        scan(files);
        QCOMPARE(model().rowCount(), files.size());

        // The counts the filters should come to, from the files themselves.
        int plate = 0, setup = 0, plateSetup = 0;
        for (const QString& f : files) {
            const StrokeSummary s = summaryOf(f);
            const bool isPlate = QString::fromLatin1(s.job).contains(QStringLiteral("plate"), Qt::CaseInsensitive);
            plate += isPlate;
            setup += s.mode == "SETUP";
            plateSetup += isPlate && s.mode == "SETUP";
        }
        // Both filters must keep some rows and drop others, or the checks below would prove
        // nothing.
        QVERIFY(plate > 0 && setup > 0 && plate < files.size() && setup < files.size());

        QComboBox* mode = control<QComboBox>(m_window, "Cb_Mode");
        QCOMPARE(mode->count(), 3);
        QCOMPARE(mode->itemText(0), QStringLiteral("All modes"));
        QCOMPARE(mode->itemText(1), QStringLiteral("MONITOR"));
        QCOMPARE(mode->itemText(2), QStringLiteral("SETUP"));

        // Mixed-case typing checks that the job match ignores case; each key click refilters.
        QTest::keyClicks(control<QLineEdit>(m_window, "Ed_Job"), QStringLiteral("pLATe"));
        QCOMPARE(model().rowCount(), plate);
        mode->setCurrentIndex(2);
        // The job and mode filters combine, so only plate jobs in SETUP mode remain.
        QCOMPARE(model().rowCount(), plateSetup);
        control<QLineEdit>(m_window, "Ed_Job")->clear();
        QCOMPARE(model().rowCount(), setup);
        // The chart and the statistics follow the rows shown.
        QCOMPARE(m_window->chart()->strokeCount(), setup);
        // Statistics figure (3, 0) counts the strokes shown, so it equals the SETUP count.
        QCOMPARE(m_window->stats()->figureText(3, 0), QString::number(setup));
        QCOMPARE(control<QLabel>(m_window, "Lb_Rows")->text(),
                 QStringLiteral("%1 of %2 strokes shown").arg(setup).arg(files.size()));

        // A new scan keeps the chosen mode, in the combo and in the rows alike.
        scan(files.mid(0, 10));
        QCOMPARE(mode->currentText(), QStringLiteral("SETUP"));
        int setupOfTen = 0;
        for (const QString& f : files.mid(0, 10))
            setupOfTen += summaryOf(f).mode == "SETUP";
        QCOMPARE(model().rowCount(), setupOfTen);
        mode->setCurrentIndex(0);
        QCOMPARE(model().rowCount(), 10);
    }

    void sortsByAPeakColumnFromItsHeader()
    {
        scan(writeSamples(m_dir->path(), 30));
        // "Peak Ch3" is read from channels[2] below, since channels count from zero.
        const int column = columnNamed("Peak Ch3");
        QHeaderView* header = control<QTableView>(m_window, "Tbl_Strokes")->horizontalHeader();
        // The window must be shown and the column scrolled into view before the header has
        // positions on screen; the click lands in the middle of the section.
        m_window->show();
        control<QTableView>(m_window, "Tbl_Strokes")->scrollTo(model().index(0, column));
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        const auto peaks = [&] {
            std::vector<float> values;
            for (int r = 0; r < model().rowCount(); ++r)
                values.push_back(model().strokes()[model().strokeOfRow(r)].channels[2].peak);
            return values;
        };
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(model().sortColumn(), column);
        const std::vector<float> first = peaks();
        // Either direction counts as sorted; the front and back must differ so that an unchanged
        // order cannot pass.
        QVERIFY(std::is_sorted(first.begin(), first.end()) || std::is_sorted(first.rbegin(), first.rend()));
        QVERIFY(first.front() != first.back());
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        const std::vector<float> second = peaks();
        // A second click on the same header reverses the order exactly.
        QCOMPARE(std::vector<float>(second.rbegin(), second.rend()), first);
    }

    void viewHandsTheSelectedStrokesToTheDisplay()
    {
        scan(writeSamples(m_dir->path(), 12));
        // A descending sort makes the row order differ from the order the files were read.
        control<QTableView>(m_window, "Tbl_Strokes")->sortByColumn(columnNamed("Peak Ch1"), Qt::DescendingOrder);
        const std::vector<std::string> rows = rowPaths();

        selectRows({4, 1, 7});
        QTest::mouseClick(control<QPushButton>(m_window, "Btn_View"), Qt::LeftButton);
        QCOMPARE(m_viewed.size(), std::size_t{1});
        // Rows picked as 4, 1, 7 are handed over in row order, top to bottom.
        QCOMPARE(m_viewed[0], (std::vector<std::string>{rows[1], rows[4], rows[7]})); // top to bottom

        selectRows({0, 1, 2, 3, 4, 5});
        // Six rows is one too many, so a message is expected and View is not called.
        m_dialogs->expectMessage();
        QTest::mouseClick(control<QPushButton>(m_window, "Btn_View"), Qt::LeftButton);
        QCOMPARE(lastText(Kind::Message), QStringLiteral("Select one to five strokes to view."));
        control<QTableView>(m_window, "Tbl_Strokes")->clearSelection();
        m_dialogs->expectMessage();
        QTest::mouseClick(control<QPushButton>(m_window, "Btn_View"), Qt::LeftButton);
        // With no selection a message is shown as well, and m_viewed still holds only the first
        // call.
        QCOMPARE(m_viewed.size(), std::size_t{1});
    }

    void aClickedPointSelectsItsRow()
    {
        scan(writeSamples(m_dir->path(), 20));
        // After this sort the row showing stroke 7 is not necessarily row 7, so the mapping
        // between stroke and row is really tested.
        control<QTableView>(m_window, "Tbl_Strokes")->sortByColumn(columnNamed("Peak Ch4"), Qt::AscendingOrder);
        // The chart's signal carries a stroke index, not a row.
        emit m_window->chart()->strokeClicked(7);
        const QModelIndexList selected = control<QTableView>(m_window, "Tbl_Strokes")->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        // Point 7 is the eighth stroke read; the row shows that stroke.
        QCOMPARE(model().strokeOfRow(selected[0].row()), std::size_t{7});
        QCOMPARE(control<QTableView>(m_window, "Tbl_Strokes")->currentIndex().row(), selected[0].row());
        // The selected rows' points are the ones the chart rings.
        QCOMPARE(m_window->chart()->selected(), std::vector<std::int32_t>{7});
        control<QTableView>(m_window, "Tbl_Strokes")
            ->selectionModel()
            ->select(model().index(model().rowOfStroke(3), 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        std::vector<std::int32_t> ringed = m_window->chart()->selected();
        // Sorted because the order of the chart's selection is not checked here.
        std::sort(ringed.begin(), ringed.end());
        QCOMPARE(ringed, (std::vector<std::int32_t>{3, 7}));
    }

    void exportWritesTheShownRowsAsTheSummaryFile()
    {
        // Names in the reverse order of the strokes' times: the file's order
        // is neither the order the files are read in nor the table's.
        QStringList files;
        for (int i = 0; i < 25; ++i)
            files << writeRecord(path(QStringLiteral("H%1").arg(i, 2, 10, QLatin1Char('0'))),
                                 makeSampleSignature(static_cast<std::uint32_t>(24 - i)));
        scan(files);
        control<QTableView>(m_window, "Tbl_Strokes")->sortByColumn(columnNamed("Peak Ch2"), Qt::DescendingOrder);
        control<QComboBox>(m_window, "Cb_Mode")->setCurrentIndex(1); // MONITOR

        std::vector<StrokeSummary> expected;
        for (const QString& f : files)
            if (StrokeSummary s = summaryOf(f); s.mode == "MONITOR")
                expected.push_back(s);
        // The file is expected in sortStrokes order, independent of the Peak Ch2 sort in the
        // table, and holds only the MONITOR rows that are shown.
        sortStrokes(expected);
        QVERIFY(expected.size() < static_cast<std::size_t>(files.size()));

        const QString csv = path(QStringLiteral("out.csv"));
        m_dialogs->expectSave(csv);
        QTest::mouseClick(control<QPushButton>(m_window, "Btn_Export"), Qt::LeftButton);
        QFile written(csv);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // Compared byte for byte with the summary CSV text built from the expected strokes.
        QCOMPARE(written.readAll().toStdString(), summaryCsv(expected));

        const QString png = path(QStringLiteral("chart.png"));
        m_dialogs->expectSave(png);
        QTest::mouseClick(control<QPushButton>(m_window, "Btn_Export"), Qt::LeftButton);
        QFile picture(png);
        QVERIFY(picture.open(QIODevice::ReadOnly));
        // The standard eight-byte PNG signature shows that the .png name chose the picture format.
        QCOMPARE(picture.read(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
        // The dialog offers the name chosen last.
        QVERIFY(m_dialogs->last(Kind::Save));
        // The last save dialog, opened for the picture, was offered the CSV name chosen before it.
        QCOMPARE(m_dialogs->last(Kind::Save)->fileName, csv);

        // Failures are shown with the reason; nothing is written.
        const QString nowhere = path(QStringLiteral("missing/out.csv"));
        m_dialogs->expectSave(nowhere);
        m_dialogs->expectError();
        QTest::mouseClick(control<QPushButton>(m_window, "Btn_Export"), Qt::LeftButton);
        // A folder that does not exist makes an error box whose text names the path.
        QVERIFY(lastText(Kind::Error).contains(nowhere));
        QVERIFY(!QFile::exists(nowhere));
        m_dialogs->expectSave(path(QStringLiteral("out.txt")));
        // A .txt name also ends in an error, and no file is written.
        m_dialogs->expectError();
        QTest::mouseClick(control<QPushButton>(m_window, "Btn_Export"), Qt::LeftButton);
        QVERIFY(!QFile::exists(path(QStringLiteral("out.txt"))));
    }

    void unreadableFilesAreCountedAndListed()
    {
        QStringList files = writeSamples(m_dir->path(), 5);
        QFile shortFile(path(QStringLiteral("Hshort")));
        QVERIFY(shortFile.open(QIODevice::WriteOnly));
        shortFile.write("too short");
        shortFile.close();
        // The nine-byte file sits among readable ones, so one unreadable file must not stop the
        // others being read.
        files.insert(2, shortFile.fileName());
        scan(files);
        QCOMPARE(model().rowCount(), 5);
        // isVisibleTo is used because the window itself is never shown.
        QVERIFY(control<QLabel>(m_window, "Lb_Unreadable")->isVisibleTo(m_window.get()));
        QCOMPARE(control<QLabel>(m_window, "Lb_Unreadable")->text(), QStringLiteral("1 file could not be read"));

        const QString missing = path(QStringLiteral("Hmissing"));
        QFile audio(path(QStringLiteral("tone.wav")));
        QVERIFY(audio.open(QIODevice::WriteOnly));
        const std::string wave = makeWaveAudio(20000);
        audio.write(wave.data(), static_cast<qint64>(wave.size()));
        audio.close();
        files << missing << audio.fileName();
        scan(files);
        QCOMPARE(model().rowCount(), 5);
        // The count restarts with each scan and is 3 here: the short file, the missing path and
        // the audio file, with a plural wording.
        QCOMPARE(control<QLabel>(m_window, "Lb_Unreadable")->text(), QStringLiteral("3 files could not be read"));
        m_dialogs->expectMessage();
        QTest::mouseClick(control<QPushButton>(m_window, "Btn_Details"), Qt::LeftButton);
        const QString listed = lastText(Kind::Message);
        for (const QString& bad : {shortFile.fileName(), missing, audio.fileName()})
            QVERIFY2(listed.contains(bad + QStringLiteral(": ")), qPrintable(listed));
        QCOMPARE(m_window->failures().size(), std::size_t{3});
        for (const ScanFailure& f : m_window->failures())
            QVERIFY2(!f.reason.empty(), f.path.c_str());

        // A new scan starts its count afresh.
        scan(files.mid(0, 2));
        // A scan of two good files hides the label again.
        QVERIFY(control<QLabel>(m_window, "Lb_Unreadable")->isHidden());
    }

    void openFolderReadsItsSignatureFilesWithoutFollowingLinks()
    {
        const QString top = m_dir->path();
        const QStringList direct = writeSamples(top, 3);
        QVERIFY(QDir(top).mkdir(QStringLiteral("sub")));
        writeSamples(path(QStringLiteral("sub")), 2, 10);
        // Hlink is a symbolic link to a file that is already read directly.
        QVERIFY(QFile::link(direct[0], path(QStringLiteral("Hlink"))));

        m_dialogs->expectDirectory(top);
        QTest::mouseClick(control<QPushButton>(m_window, "Btn_OpenFolder"), Qt::LeftButton);
        QTRY_VERIFY(!m_window->scan().isRunning());
        // Three rows, not four: the link is not followed, and the subfolder is skipped while its
        // box is unchecked.
        QCOMPARE(model().rowCount(), 3);

        control<QCheckBox>(m_window, "Chk_Subfolders")->setChecked(true);
        m_dialogs->expectDirectory(top);
        QTest::mouseClick(control<QPushButton>(m_window, "Btn_OpenFolder"), Qt::LeftButton);
        QTRY_VERIFY(!m_window->scan().isRunning());
        // The two files in the subfolder are added, and the link is still left out.
        QCOMPARE(model().rowCount(), 5);
        QVERIFY(m_dialogs->last(Kind::Directory));
        // The second directory dialog opens at the folder chosen the first time.
        QCOMPARE(m_dialogs->last(Kind::Directory)->directory, top); // opens where the last folder was
    }

    void strokesWithoutATimeAreLeftOffTheTimeAxisAndCounted()
    {
        QStringList files = writeSamples(m_dir->path(), 6);
        SignatureRecord undated = makeSampleSignature(40);
        // A date that cannot be parsed leaves the stroke without a time.
        undated.setDateText("13/45/26");
        files << writeRecord(path(QStringLiteral("Hundated")), undated);
        scan(files);
        QCOMPARE(model().rowCount(), 7);
        QCOMPARE(m_window->chart()->strokeCount(), 7);
        // On the stroke-count axis every stroke has a place, so the note stays hidden.
        QVERIFY(control<QLabel>(m_window, "Lb_NoTime")->isHidden());

        control<QComboBox>(m_window, "Cb_Axis")->setCurrentIndex(1);
        // Combo index 1 selects the timestamp axis; the undated stroke drops off the chart and the
        // note counts it.
        QCOMPARE(m_window->chart()->axis(), TrendAxis::Timestamp);
        QCOMPARE(m_window->chart()->strokeCount(), 6);
        QVERIFY(control<QLabel>(m_window, "Lb_NoTime")->isVisibleTo(m_window.get()));
        QCOMPARE(control<QLabel>(m_window, "Lb_NoTime")->text(),
                 QStringLiteral("1 stroke has no time and is not on the chart"));
        QCOMPARE(model().rowCount(), 7); // the table still shows it
        control<QComboBox>(m_window, "Cb_Axis")->setCurrentIndex(0);
        QCOMPARE(m_window->chart()->strokeCount(), 7);
    }
};

// Runs every private slot in turn, with init before each and cleanup after each.
QTEST_MAIN(TrendWindowTest)
#include "tst_trendwindow.moc"
