// Tool > Trend... on the real main window: which files the Trend window is
// opened with, and its View reaching the program's signature display.
#include "FindControl.h"
#include "MainWindowTestBase.h"
#include "ScriptedDialogs.h"
#include "TrendSamples.h"
#include "app/Program.h"
#include "app/TFm_Cmain.h"
#include "display/TWaveFrm.h"
#include "display/WaveView.h"
#include "trend/TrendTableModel.h"
#include "trend/TrendWindow.h"

#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>

// Each test gets fresh folders and a freshly started main window from init, and cleanup tears both
// down. The Trend window is reached through m_program->Fm_Trend, which already exists before the
// Tool menu item is first triggered.
class TrendMenuTest : public MainWindowTestBase
{
    Q_OBJECT

    TrendWindow* trend() const { return m_program->Fm_Trend; }

    // Rows are indexes into the main window's ListBox1, and each one must exist in the list.
    void select(std::initializer_list<int> rows)
    {
        // Clearing first makes the selection exactly the rows given, not those rows added to
        // whatever an earlier step left selected.
        control<QListWidget>(cmain(), "ListBox1")->clearSelection();
        for (int r : rows)
            control<QListWidget>(cmain(), "ListBox1")->item(r)->setSelected(true);
    }

    // The files the Trend window read, sorted.
    std::vector<std::string> trendFiles() const
    {
        // Each path comes from the stroke summaries the model holds, not from its rows, so the
        // result does not depend on any sort in force.
        std::vector<std::string> paths;
        for (const StrokeSummary& s : trend()->model().strokes())
            paths.push_back(s.path);
        // The scan may deliver strokes in any order. Sorting makes the result comparable with an
        // expected list built in sorted order.
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    // Can be called again while the window is already open, and each trigger hands it a fresh set
    // of files. The wait allows the scan up to 20 seconds, so callers read the model only once
    // every file has been read.
    void openTrend()
    {
        control<QAction>(cmain(), "Trend1")->trigger();
        QVERIFY(trend()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!trend()->scan().isRunning(), 20000);
    }

private slots:
    void init()
    {
        // Folders are set up before the windows start, and this runs before every test.
        setUpFolders();
        startWindows();
    }
    void cleanup() { tearDown(); }

    void theItemFollowsView()
    {
        // Checks the position of Trend1 within the Tool menu: it must be the action right after
        // View1.
        const QList<QAction*> tool = control<QMenu>(cmain(), "Tool1")->actions();
        const auto view = std::find(tool.begin(), tool.end(), control<QAction>(cmain(), "View1"));
        // Both the found position and the one after it are checked against end(), so the
        // dereference below never reads past the list.
        QVERIFY(view != tool.end() && view + 1 != tool.end());
        QCOMPARE(*(view + 1), control<QAction>(cmain(), "Trend1"));
        QCOMPARE(control<QAction>(cmain(), "Trend1")->objectName(), QStringLiteral("Trend1"));
        QCOMPARE(control<QAction>(cmain(), "Trend1")->text(), QStringLiteral("Trend..."));
        QVERIFY(!trend()->isVisible()); // made at start-up, shown only when asked
        // The Trend window is a separate top-level window, but its parent is the main window.
        QCOMPARE(trend()->parentWidget(), static_cast<QWidget*>(cmain()));
        QVERIFY(trend()->isWindow());
    }

    void opensWithTheSelectedFilesOrTheWholeList()
    {
        // An empty list: the window opens empty, ready for a folder.
        openTrend();
        QCOMPARE(trend()->model().rowCount(), 0);
        QTRY_VERIFY(!trend()->scan().isRunning());
        QCOMPARE(control<QProgressBar>(trend(), "Pb_Scan")->text(), QStringLiteral("No files")); // not "1 of 1 files"

        // Four sample files are written into the data folder and added to the main list in the
        // order writeSamples returns them.
        const QStringList files = writeSamples(m_data->path(), 4);
        addFiles(files);
        // With two or more rows selected, only those files reach the Trend window, here files 1
        // and 3.
        select({1, 3});
        openTrend();
        QCOMPARE(trendFiles(), localPaths({files[1], files[3]}));

        select({2}); // one selected: a trend of one stroke says nothing, so the whole list
        openTrend();
        QCOMPARE(trendFiles(), localPaths(files));
        // With nothing selected, the whole list is used, as in the single-selection case above.
        control<QListWidget>(cmain(), "ListBox1")->clearSelection();
        openTrend();
        QCOMPARE(trendFiles(), localPaths(files));
    }

    void viewInTheTrendWindowOpensTheSignatureDisplay()
    {
        const QStringList files = writeSamples(m_data->path(), 3);
        addFiles(files);
        openTrend();
        QTableView* table = control<QTableView>(trend(), "Tbl_Strokes");
        // The whole row is selected, clearing any earlier selection, because View acts on the
        // selected stroke.
        table->selectionModel()->select(trend()->model().index(2, 0),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // The row is mapped through strokeOfRow because table rows need not follow the order in
        // which the model holds its strokes.
        const std::string chosen = trend()->model().strokes()[trend()->model().strokeOfRow(2)].path;
        QSignalSpy shown(m_program->WaveFrm, &QDialog::finished);
        // The click returns only after the display has closed. So the zero-delay timer queued here
        // fires inside the display's own event loop and rejects it, and finished is emitted
        // exactly once.
        QTimer::singleShot(0, m_program->WaveFrm, &QDialog::reject);
        QTest::mouseClick(control<QPushButton>(trend(), "Btn_View"), Qt::LeftButton);
        QCOMPARE(shown.count(), 1);
        // Exactly one file, the chosen stroke's, is handed to the display.
        QCOMPARE(m_program->view.viewFileCount, 1);
        QCOMPARE(m_program->view.viewFileNames[0], chosen);
    }

    // Opened from the Trend window, the display's Next and Previous step
    // through the Trend table's rows in their shown order (here newest
    // first), selecting each, not through the main window's list.
    void nextAndPreviousStepThroughTheTrendRows()
    {
        const QStringList files = writeSamples(m_data->path(), 5);
        addFiles(files);
        openTrend();
        QTableView* table = control<QTableView>(trend(), "Tbl_Strokes");
        // The sort is applied before the current row is set, so row numbers below refer to the
        // descending order.
        table->sortByColumn(0, Qt::DescendingOrder);
        // Paths are looked up per row at call time, after the sort, through the row-to-stroke
        // mapping.
        const auto pathOfRow = [this](int row) {
            return trend()->model().strokes()[trend()->model().strokeOfRow(row)].path;
        };
        // setCurrentIndex both moves the current row and selects it. Row 1 is used so that Next
        // and Previous both have a neighbour.
        table->selectionModel()->setCurrentIndex(trend()->model().index(1, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        std::vector<std::string> shown;
        // Runs inside the display's event loop once it opens. A name is recorded before the first
        // click and after each click, so Next, Next, Previous must yield rows 1, 2, 3, 2.
        QTimer::singleShot(0, m_program->WaveFrm, [&] {
            TWaveFrm* display = m_program->WaveFrm;
            shown.push_back(m_program->view.viewFileNames[0]);
            QTest::mouseClick(display->findChild<QPushButton*>(QStringLiteral("BBtn_Next")), Qt::LeftButton);
            shown.push_back(m_program->view.viewFileNames[0]);
            QTest::mouseClick(display->findChild<QPushButton*>(QStringLiteral("BBtn_Next")), Qt::LeftButton);
            shown.push_back(m_program->view.viewFileNames[0]);
            QTest::mouseClick(display->findChild<QPushButton*>(QStringLiteral("BBtn_Prev")), Qt::LeftButton);
            shown.push_back(m_program->view.viewFileNames[0]);
            display->reject();
        });
        QTest::mouseClick(control<QPushButton>(trend(), "Btn_View"), Qt::LeftButton);
        QCOMPARE(shown, (std::vector<std::string>{pathOfRow(1), pathOfRow(2), pathOfRow(3), pathOfRow(2)}));
        // Stepping moves the table's current row and selection along, ending on row 2 with a
        // single selected row.
        QCOMPARE(table->currentIndex().row(), 2);
        QCOMPARE(table->selectionModel()->selectedRows().size(), 1);
        // The main window's list was not stepped.
        QCOMPARE(control<QListWidget>(cmain(), "ListBox1")->currentRow(), 0);

        // View from the main window steps through its list again.
        control<QListWidget>(cmain(), "ListBox1")->setCurrentRow(0);
        QTimer::singleShot(0, m_program->WaveFrm, [this] {
            QTest::mouseClick(m_program->WaveFrm->findChild<QPushButton*>(QStringLiteral("BBtn_Next")), Qt::LeftButton);
            m_program->WaveFrm->reject();
        });
        // Calling showFiles directly stands in for a View from the main window. The Next clicked
        // inside it must move ListBox1 from row 0 to row 1.
        m_program->WaveFrm->showFiles({files[0].toStdString()});
        QCOMPARE(control<QListWidget>(cmain(), "ListBox1")->currentRow(), 1);
    }
};

QTEST_MAIN(TrendMenuTest)
#include "tst_trendmenu.moc"
