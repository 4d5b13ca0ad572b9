// Drives the real main window through its widgets, with scripted dialogs.
#include "FindControl.h"
#include "LayoutChecks.h"
#include "MainWindowTestBase.h"
#include "ScriptedDialogs.h"
#include "app/Program.h"
#include "app/TFm_Cmain.h"
#include "display/TFm_TitleEnter.h"
#include "display/TWaveFrm.h"
#include "display/WaveView.h"
#include "samplegen/SampleSignature.h"
#include "scheduleui/TFm_ASSetup.h"
#include "settings/ConverterSettings.h"
#include "ui/FontFit.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using Kind = ScriptedDialogs::Kind;

// Counts how often a widget was shown and hidden.
class ShowCounter : public QObject
{
public:
    // Installs itself as an event filter on w, so every event w receives passes through
    // eventFilter first; the counter has to be created before the show or hide it is meant to see.
    explicit ShowCounter(QWidget* w) { w->installEventFilter(this); }
    int shows = 0;
    int hides = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // The comparison gives a bool, which adds as 0 or 1, so each Show or Hide event bumps its
        // own count by exactly one.
        shows += e->type() == QEvent::Show;
        hides += e->type() == QEvent::Hide;
        // Returning false lets the event go on to the widget, so counting never changes whether it
        // actually shows or hides.
        return false;
    }
};

// Each test slot gets fresh folders and windows from init. Dialogs are answered from the scripted
// expectations set just before the click or trigger that opens them, in the order the window opens
// them.
class MainWindowTest : public MainWindowTestBase
{
    Q_OBJECT

    QString iniText() const
    {
        QFile f(iniPath());
        // A settings file that cannot be opened reads as an empty string, so before and after
        // comparisons still work when the file is absent.
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    // Writes synthetic signature files named names into the data folder.
    QStringList samples(const QStringList& names)
    {
        QStringList paths;
        for (int i = 0; i < names.size(); ++i) {
            // Each file's index in names is the argument to makeSampleSignature, and the record's
            // raw bytes are written unchanged.
            const SignatureRecord r = makeSampleSignature(static_cast<std::uint32_t>(i));
            QFile f(dataPath(names[i]));
            f.open(QIODevice::WriteOnly);
            f.write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<qint64>(r.bytes.size()));
            // fileName() returns the full path built by dataPath, which is what addFiles and the
            // report names later work from.
            paths << f.fileName();
        }
        return paths;
    }

    void select(std::initializer_list<int> rows)
    {
        // Selection is cleared first, so only the listed rows end up selected. setSelected does
        // not move the current row, which removeDeletesOnlyTheCurrentItem depends on. Every row in
        // rows must exist in the list.
        control<QListWidget>(cmain(), "ListBox1")->clearSelection();
        for (int r : rows)
            control<QListWidget>(cmain(), "ListBox1")->item(r)->setSelected(true);
    }

    // Runs a conversion into dir with the given prefix, answering the final box.
    void convert(QPushButton* button, const QString& dir, const QString& prefix)
    {
        // The save answer is the full path dir/prefix. The window takes the directory part as the
        // output folder and the last part as the prefix. The save expectation comes before the
        // message because the save dialog opens first and the result box opens last.
        m_dialogs->expectSave(dir + QLatin1Char('/') + prefix);
        m_dialogs->expectMessage();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QString resultText() const
    {
        // Only the latest message box counts, and the result is empty when none was shown during
        // the test.
        const auto* c = m_dialogs->last(Kind::Message);
        return c ? c->text : QString();
    }

private slots:
    // QtTest runs init before every test slot and cleanup after it, so no slot sees another's
    // list, settings file or dialog script.
    void init()
    {
        setUpFolders();
        startWindows();
    }

    void cleanup() { tearDown(); }

    void startsWithItsWindowsLayoutAndSettings()
    {
        QCOMPARE(cmain()->windowTitle(), QStringLiteral("Quorvex Dravel for QX-4082 KVT  ver 1.1.6"));
        QCOMPARE(cmain()->centralWidget()->size(), QSize(512, 360));
        QCOMPARE(m_program->Fm_ASSetup->windowTitle(), QStringLiteral("Auto Schedule Configuration"));
        QCOMPARE(m_program->WaveFrm->windowTitle(), QStringLiteral("Signature Display"));
        QCOMPARE(m_program->Fm_TitleEnter->windowTitle(), QStringLiteral("Fm_TitleEnter"));
        QVERIFY(!m_program->Fm_ASSetup->isVisible() && !m_program->WaveFrm->isVisible() &&
                !m_program->Fm_TitleEnter->isVisible());

        // The layout table is the design: every control's name, place, anchors
        // and caption, and the window shows each as the table says.
        using A = Anchors;
        // Entries without a caption leave text null, and the caption check below skips them.
        // Label1 ends at x 489 (418 + 72 − 1), eight pixels before Lb_Note starts at 497.
        const Placement designed[] = {{"Label1", {418, 2, 72, 13}, A::TopRight, "Selected file(s):"},
                                      {"Lb_Note", {497, 2, 3, 13}, A::TopRight, " "},
                                      {"ListBox1", {6, 19, 498, 298}, A::All},
                                      {"Btn_AddToList", {9, 326, 47, 25}, A::BottomLeft, "&Add"},
                                      {"Btn_Remove", {60, 326, 47, 25}, A::BottomLeft, "&Remove"},
                                      {"Btn_Clear", {110, 326, 47, 25}, A::BottomLeft, "Clear"},
                                      {"Btn_View", {249, 326, 69, 25}, A::BottomRight, "&View"},
                                      {"Btn_ConvertSelected", {338, 326, 64, 25}, A::BottomRight, "Convert"},
                                      {"Btn_Convert", {413, 326, 70, 25}, A::BottomRight, "&Convert All"},
                                      {"Pn_Convert", {123, 62, 124, 52}, A::TopLeft},
                                      {"Pn_ASMsg", {298, 20, 205, 196}, A::TopRight}};
        // The sizes are compared first so the index loop below cannot run past the end of either
        // table.
        QCOMPARE(std::size(TFm_Cmain::Layout), std::size(designed));
        for (std::size_t i = 0; i < std::size(designed); ++i) {
            const Placement& table = TFm_Cmain::Layout[i];
            const Placement& want = designed[i];
            QCOMPARE(QLatin1String(table.name), QLatin1String(want.name));
            QCOMPARE(table.designed, want.designed);
            QCOMPARE(table.anchors, want.anchors);
            QCOMPARE(QLatin1String(table.text), QLatin1String(want.text));
            // Controls are looked up by object name under the central widget, so a renamed control
            // fails here with its designed name as the message.
            auto* w = cmain()->centralWidget()->findChild<QWidget*>(QLatin1String(want.name));
            QVERIFY2(w, want.name);
            QCOMPARE(w->geometry(), want.designed);
            if (want.text) {
                const auto* label = qobject_cast<QLabel*>(w);
                const auto* button = qobject_cast<QPushButton*>(w);
                // Every captioned control is either a label or a push button. The label cast is
                // tried first, and the button is used otherwise.
                QCOMPARE(label ? label->text() : button->text(), QLatin1String(want.text));
            }
        }
        QVERIFY(!control<QFrame>(cmain(), "Pn_Convert")->isVisible());
        QVERIFY(!control<QFrame>(cmain(), "Pn_ASMsg")->isVisible());
        // No hidden copy of the schedule's folder listing behind the list.
        QVERIFY(!cmain()->findChild<QListWidget*>(QStringLiteral("FileListBox1")));
        // The schedule timer is idle and its menu hidden at start. No schedule runs until it is
        // set up.
        QVERIFY(!control<QTimer>(cmain(), "TMR_AS")->isActive());
        QVERIFY(!control<QMenu>(cmain(), "Schedule1")->menuAction()->isVisible());
        QCOMPARE(control<QMenu>(cmain(), "Schedule1")->title(), QStringLiteral("&Schedule"));
        QCOMPARE(control<QLabel>(cmain(), "Lb_Note")->text(), QStringLiteral(" "));
        // textsFit checks every caption in the client area against its widget's size at the
        // current font.
        QVERIFY2(textsFit(cmain()->centralWidget()), "a caption is clipped");

        // The first start writes the six keys in load order, defaults from the current directory.
        const QString cwd = QDir::currentPath();
        // All four directory keys default to the current directory, the interval to 0 and the
        // prefix to the literal No Prefix.
        QCOMPARE(iniText(), QStringLiteral("[XLBCONVTR]\nLAST LOAD DIR=%1\nLAST SAVE DIR=%1\nAS READ DIR=%1\n"
                                           "AS SAVE DIR=%1\nAS INTERVAL=0\nAS PREFIX=No Prefix\n")
                                .arg(cwd));
    }

    void addAppendsEveryFileAndCountsTheList()
    {
        const QStringList files =
            samples({QStringLiteral("H1.wav"), QStringLiteral("H2.wav"), QStringLiteral("H3.wav")});
        addFiles(files);
        QCOMPARE(control<QLabel>(cmain(), "Lb_Note")->text(), QStringLiteral("3 file(s) selected"));
        QCOMPARE(m_dialogs->last(Kind::Open)->title, QStringLiteral("Select File(s)"));
        // The first open dialog starts in the current directory, because that is the default for
        // the remembered load directory. After a successful add, both the setting and the file
        // hold the data folder.
        QCOMPARE(m_dialogs->last(Kind::Open)->directory, QDir::currentPath());
        QCOMPARE(QString::fromStdString(settings().lastLoadDir), m_data->path());
        QVERIFY(iniText().contains(QStringLiteral("LAST LOAD DIR=") + m_data->path()));

        // Duplicates are appended rather than merged. Three rows were already there, so the first
        // of the second batch lands at row 3.
        addFiles({files[0], files[1]}); // the same paths again are added again
        QCOMPARE(control<QListWidget>(cmain(), "ListBox1")->count(), 5);
        QCOMPARE(control<QListWidget>(cmain(), "ListBox1")->item(3)->text(), files[0]);
        QCOMPARE(control<QLabel>(cmain(), "Lb_Note")->text(), QStringLiteral("5 file(s) selected"));
        QCOMPARE(m_dialogs->last(Kind::Open)->directory, m_data->path());
        // The note and its caption do not overlap.
        QVERIFY(control<QLabel>(cmain(), "Label1")->geometry().right() <
                control<QLabel>(cmain(), "Lb_Note")->geometry().left());
        // The note must be wide enough to show its whole text in its own font, even at five files.
        QVERIFY(control<QLabel>(cmain(), "Lb_Note")->width() >=
                control<QLabel>(cmain(), "Lb_Note")
                    ->fontMetrics()
                    .horizontalAdvance(control<QLabel>(cmain(), "Lb_Note")->text()));

        // Remove takes away a single row, taking the count from 5 to 4, not every selected row.
        QTest::mouseClick(control<QPushButton>(cmain(), "Btn_Remove"), Qt::LeftButton);
        QCOMPARE(control<QListWidget>(cmain(), "ListBox1")->count(), 4);
        control<QAction>(cmain(), "ClearList1")->trigger();
        QCOMPARE(control<QListWidget>(cmain(), "ListBox1")->count(), 0);
        // The note keeps the count from the last add. Remove and clear leave it as it was.
        QCOMPARE(control<QLabel>(cmain(), "Lb_Note")->text(), QStringLiteral("5 file(s) selected"));

        // A cancelled dialog changes nothing.
        const QString before = iniText();
        // An empty list stands for a cancelled open dialog. It must not append anything or rewrite
        // the settings file.
        addFiles({});
        QCOMPARE(control<QListWidget>(cmain(), "ListBox1")->count(), 0);
        QCOMPARE(iniText(), before);
    }

    void removeDeletesOnlyTheCurrentItem()
    {
        addFiles({QStringLiteral("/a/1"), QStringLiteral("/a/2"), QStringLiteral("/a/3"), QStringLiteral("/a/4")});
        // Row 2 (/a/3) becomes current without being selected, while rows 0, 1 and 3 are selected.
        // Only the current row is deleted, so the selected rows all survive.
        control<QListWidget>(cmain(), "ListBox1")->setCurrentRow(2, QItemSelectionModel::NoUpdate);
        select({0, 1, 3});
        control<QAction>(cmain(), "DeleteFromList1")->trigger();
        QStringList left;
        for (int i = 0; i < control<QListWidget>(cmain(), "ListBox1")->count(); ++i)
            left << control<QListWidget>(cmain(), "ListBox1")->item(i)->text();
        QCOMPARE(left, QStringList({QStringLiteral("/a/1"), QStringLiteral("/a/2"), QStringLiteral("/a/4")}));
        control<QListWidget>(cmain(), "ListBox1")->clear();
        QTest::mouseClick(control<QPushButton>(cmain(), "Btn_Remove"),
                          Qt::LeftButton); // nothing to remove, nothing shown
    }

    void viewHandsOverAtMostFiveSelectedFiles()
    {
        addFiles({QStringLiteral("/s/0"), QStringLiteral("/s/1"), QStringLiteral("/s/2"), QStringLiteral("/s/3"),
                  QStringLiteral("/s/4"), QStringLiteral("/s/5"), QStringLiteral("/s/6"), QStringLiteral("/s/7")});
        // finished is emitted each time the display closes, so the spy's count is the number of
        // times the display was shown and closed.
        QSignalSpy shown(m_program->WaveFrm, &QDialog::finished);
        // The zero-delay reject is queued before the click and is delivered from the event loop
        // that runs while the display is open. The click therefore returns with the display closed
        // and finished emitted once.
        auto closeDisplaySoon = [display = m_program->WaveFrm] { QTimer::singleShot(0, display, &QDialog::reject); };

        select({2, 6});
        closeDisplaySoon();
        QTest::mouseClick(control<QPushButton>(cmain(), "Btn_View"), Qt::LeftButton);
        QCOMPARE(shown.count(), 1);
        QCOMPARE(m_program->view.viewFileCount, 2);
        QCOMPARE(m_program->view.viewFileNames[0], std::string("/s/2"));
        QCOMPARE(m_program->view.viewFileNames[1], std::string("/s/6"));
        // Slots past the count hold empty strings, so no stale name from an earlier view can be
        // read.
        QCOMPARE(m_program->view.viewFileNames[2], std::string());
        QCOMPARE(m_program->view.viewFileNames[4], std::string());

        // Seven rows are selected, but only the first five in row order are handed over, so slot 4
        // holds /s/4 and rows 5 and 7 are dropped.
        select({0, 1, 2, 3, 4, 5, 7});
        closeDisplaySoon();
        control<QAction>(cmain(), "View1")->trigger();
        QCOMPARE(shown.count(), 2);
        QCOMPARE(m_program->view.viewFileCount, 5);
        QCOMPARE(m_program->view.viewFileNames[4], std::string("/s/4"));

        // Nothing selected: nothing shown, the count stays.
        control<QListWidget>(cmain(), "ListBox1")->clearSelection();
        // With no selection the display is not opened, and the view data keep the count of 5 from
        // before.
        QTest::mouseClick(control<QPushButton>(cmain(), "Btn_View"), Qt::LeftButton);
        QCOMPARE(shown.count(), 2);
        QCOMPARE(m_program->view.viewFileCount, 5);

        // A double-click views that one file alone.
        select({0, 1});
        closeDisplaySoon();
        QListWidget* list = control<QListWidget>(cmain(), "ListBox1");
        // The click and double-click go to the viewport at row 5's centre, because that is the
        // widget that receives mouse events for list items.
        const QPoint at = list->visualItemRect(list->item(5)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at); // a real double-click starts as a click
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(shown.count(), 3);
        // Only the double-clicked row is viewed, whatever else was selected. Slot 1 is emptied
        // even though the last view filled five slots.
        QCOMPARE(m_program->view.viewFileCount, 1);
        QCOMPARE(m_program->view.viewFileNames[0], std::string("/s/5"));
        QCOMPARE(m_program->view.viewFileNames[1], std::string());
    }

    void resizeKeepsTheFloorAndTheAnchors()
    {
        // The floor is for the outer size: here the offscreen platform's frame
        // of 2 pixels a side stands in for a window manager's.
        const QSize frame = cmain()->frameGeometry().size() - cmain()->size();
        // Without a frame the outer and inner sizes would coincide, and the floor check could not
        // tell them apart.
        QVERIFY2(!frame.isEmpty(), "no frame reported: the outer size is not tested");
        // The requested 300×200 is below the floor, so the outer size is raised to 458×306 and the
        // inner size is that minus the frame.
        cmain()->resize(300, 200);
        QCOMPARE(cmain()->frameGeometry().size(), QSize(458, 306));
        QCOMPARE(cmain()->size(), QSize(458, 306) - frame);
        const QSize client = cmain()->centralWidget()->size();
        // ListBox1 is anchored on all sides, so it shrinks by as much as the client area did. For
        // instance, a 448×290 client area gives a list 434×228 at (6, 19), and Add at (9, 256).
        QCOMPARE(control<QListWidget>(cmain(), "ListBox1")->geometry(),
                 QRect(6, 19, 498 - (512 - client.width()), 298 - (360 - client.height())));
        QCOMPARE(control<QPushButton>(cmain(), "Btn_AddToList")->geometry().topLeft(),
                 QPoint(9, 326 - (360 - client.height())));
        QCOMPARE(control<QPushButton>(cmain(), "Btn_Convert")->geometry().topLeft(),
                 QPoint(413 - (512 - client.width()), 326 - (360 - client.height())));
        cmain()->resize(800, 600);
        // In the design, Convert All's right edge is at 482 (413 + 70 − 1) and Label1's at 489
        // (418 + 72 − 1). At any width they stay 30 and 23 pixels from the right edge.
        QCOMPARE(control<QPushButton>(cmain(), "Btn_Convert")->geometry().right(),
                 cmain()->centralWidget()->width() - 512 + 482);
        QCOMPARE(control<QLabel>(cmain(), "Label1")->geometry().right(), cmain()->centralWidget()->width() - 512 + 489);
    }

    // Whatever the coordinates: every control inside the client area and
    // clear of the others, except where the design lays one over another,
    // and each keeping its distances to its anchored edges at any size.
    void layoutTableKeepsItsShape()
    {
        // outside names each control that leaves the designed client size, so an empty list means
        // all of them fit.
        QCOMPARE(layoutchecks::outside(TFm_Cmain::Layout, TFm_Cmain::ClientSize), QStringList());
        // Overlaps are reported as pairs in table order. Only the two panels laid over the list
        // are allowed.
        QCOMPARE(layoutchecks::overlaps(TFm_Cmain::Layout),
                 QStringList({QStringLiteral("ListBox1/Pn_Convert"), QStringLiteral("ListBox1/Pn_ASMsg")}));
        QWidget* client = cmain()->centralWidget();
        // The sizes cover a larger window, exactly the floor, and one much wider than it is tall.
        for (const QSize outer : {QSize(700, 500), QSize(458, 306), QSize(1024, 380)}) {
            cmain()->resize(outer);
            const QStringList wrong = layoutchecks::anchorMismatches(TFm_Cmain::Layout, *client, TFm_Cmain::ClientSize);
            // The mismatches are joined into the failure message, so one run names every control
            // that drifted.
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String("; "))));
        }
    }

    void listRowsKeepTheirDesignedHeight()
    {
        addFiles({QStringLiteral("/r/H0001.wav"), QStringLiteral("/r/H0002.wav"), QStringLiteral("/r/H0003.wav")});
        QListWidget* list = control<QListWidget>(cmain(), "ListBox1");
        auto rowHeight = [list] { return list->visualItemRect(list->item(1)).height(); };
        // The window's 11-pixel default face needs 13 pixels a line here.
        const int needed = list->fontMetrics().height();
        // Rows are 13 pixels unless the list's font needs more.
        QCOMPARE(rowHeight(), std::max(13, needed));
        // Row 1 starts exactly one row height down, so row 0 starts at 0 and there is no spacing
        // between rows.
        QCOMPARE(list->visualItemRect(list->item(1)).top(), rowHeight());

        // A smaller type, as the window picks where a wide default face would
        // clip a caption, keeps the designed row height.
        QFont small = list->font();
        small.setPixelSize(8);
        list->setFont(small);
        // QTRY_COMPARE waits, because the list lays out its rows again only after the font change
        // has been processed by events.
        QTRY_COMPARE(rowHeight(), 13);

        // A type taller than the row gets a taller row rather than clipped paths.
        QFont large = list->font();
        large.setPixelSize(18);
        list->setFont(large);
        QTRY_VERIFY(rowHeight() > 13);
        // The row must be at least as tall as the font's line height, so no path is clipped.
        QVERIFY(rowHeight() >= QFontMetrics(large).height());
    }

    void emptyListConversionStillSavesTheDirectory()
    {
        ShowCounter panel(control<QFrame>(cmain(), "Pn_Convert"));
        m_dialogs->expectSave(m_data->path() + QStringLiteral("/No Prefix"));
        m_dialogs->expectMessage();
        // The final box is shown after the panel was shown and hidden again.
        const int before = m_dialogs->calls.size();
        QTest::mouseClick(control<QPushButton>(cmain(), "Btn_Convert"), Qt::LeftButton);
        const auto& save = m_dialogs->calls.at(before);
        QCOMPARE(save.title, QStringLiteral("Select a Directory to Save to"));
        QCOMPARE(save.fileName, QStringLiteral("No Prefix"));
        // The save dialog starts in the current directory, because no save directory has been
        // chosen yet.
        QCOMPARE(save.directory, QDir::currentPath());
        QCOMPARE(resultText(), QStringLiteral("0 file(s) has been converted successfully!!"));
        QCOMPARE(m_dialogs->last(Kind::Message)->title, QStringLiteral("Quorvex Dravel"));
        QVERIFY(!control<QFrame>(cmain(), "Pn_Convert")->isVisible());
        QCOMPARE(QString::fromStdString(settings().lastSaveDir), m_data->path());
        QVERIFY(iniText().contains(QStringLiteral("LAST SAVE DIR=") + m_data->path()));
        // The panel is shown and hidden once each even when there are no files to convert.
        QCOMPARE(panel.shows, 1);
        QCOMPARE(panel.hides, 1);

        // The dialog offers the name confirmed last, in the directory saved last.
        m_dialogs->expectSave({});
        QTest::mouseClick(control<QPushButton>(cmain(), "Btn_ConvertSelected"), Qt::LeftButton);
        // The offered name is the full path confirmed last time, not just its last part.
        QCOMPARE(m_dialogs->last(Kind::Save)->fileName, m_data->path() + QStringLiteral("/No Prefix"));
        QCOMPARE(m_dialogs->last(Kind::Save)->directory, m_data->path());
        QCOMPARE(cmain()->saveDialogFileName(), m_data->path() + QStringLiteral("/No Prefix"));
    }

    void prefixesNameTheReports()
    {
        addFiles(samples({QStringLiteral("H0001.wav"), QStringLiteral("H0002")}));
        const QString out = m_data->path() + QStringLiteral("/out");
        QDir().mkpath(out);
        // Only the exact text No Prefix gives bare report names. The lower-case spelling and
        // Batch.csv are used as prefixes as they stand, joined with a hyphen.
        for (const char* prefix : {"No Prefix", "Press7", "no prefix", "Batch.csv"}) {
            convert(control<QPushButton>(cmain(), "Btn_Convert"), out, QLatin1String(prefix));
            QCOMPARE(resultText(), QStringLiteral("2 file(s) has been converted successfully!!"));
        }
        // The extension is replaced by .csv, and a name without one, such as H0002, gets .csv
        // added. The names sort with upper case before lower case.
        QCOMPARE(QDir(out).entryList(QDir::Files, QDir::Name),
                 QStringList({QStringLiteral("Batch.csv-H0001.csv"), QStringLiteral("Batch.csv-H0002.csv"),
                              QStringLiteral("H0001.csv"), QStringLiteral("H0002.csv"),
                              QStringLiteral("Press7-H0001.csv"), QStringLiteral("Press7-H0002.csv"),
                              QStringLiteral("no prefix-H0001.csv"), QStringLiteral("no prefix-H0002.csv")}));
    }

    void convertSelectedMovesTheBarToEachSelectedIndex()
    {
        QStringList names;
        for (int i = 0; i < 10; ++i)
            names << QStringLiteral("H%1.wav").arg(i);
        addFiles(samples(names));
        select({3, 7});
        QList<int> positions;
        int maximum = -1;
        // valueChanged records only changes of value. The maximum is read at each change, which
        // shows the range set for the batch.
        connect(control<QProgressBar>(cmain(), "ProgressBar1"), &QProgressBar::valueChanged, [&](int v) {
            positions << v;
            maximum = control<QProgressBar>(cmain(), "ProgressBar1")->maximum();
        });
        convert(control<QPushButton>(cmain(), "Btn_ConvertSelected"), m_data->path(), QStringLiteral("Sel"));
        // The bar's range is the whole list of 10 and its values are the selected rows' indices, 3
        // and 7, not a count of 1 and 2.
        QCOMPARE(maximum, 10);
        QCOMPARE(positions, QList<int>({3, 7}));
        QCOMPARE(resultText(), QStringLiteral("2 file(s) has been converted successfully!!"));
        // Only the selected files get reports, each named with the Sel prefix.
        QCOMPARE(QDir(m_data->path()).entryList({QStringLiteral("Sel-*")}),
                 QStringList({QStringLiteral("Sel-H3.csv"), QStringLiteral("Sel-H7.csv")}));
    }

    void unreadableFileAsksWhetherToGoOn_data()
    {
        QTest::addColumn<bool>("goOn");
        QTest::addColumn<int>("converted");
        // Answering OK skips the missing file and converts H1 and H3 (2). Cancel stops after H1
        // (1).
        QTest::newRow("OK") << true << 2;
        QTest::newRow("Cancel") << false << 1;
    }

    void unreadableFileAsksWhetherToGoOn()
    {
        QFETCH(bool, goOn);
        QFETCH(int, converted);
        QStringList files = samples({QStringLiteral("H1.wav"), QStringLiteral("H2.wav"), QStringLiteral("H3.wav")});
        // The second path names a file that was never written, so opening it fails partway through
        // the batch.
        files[1] = dataPath(QStringLiteral("gone.wav"));
        addFiles(files);
        m_dialogs->expectSave(m_data->path() + QStringLiteral("/No Prefix"));
        m_dialogs->expectQuestion(goOn);
        m_dialogs->expectMessage();
        QTest::mouseClick(control<QPushButton>(cmain(), "Btn_Convert"), Qt::LeftButton);
        const auto* q = m_dialogs->last(Kind::Question);
        QVERIFY(q);
        // The path is set off by two spaces on each side in the question.
        QCOMPARE(q->text, QStringLiteral("Error! Cannot open  %1  Continue?").arg(files[1]));
        QCOMPARE(q->title, QStringLiteral("Converting"));
        QCOMPARE(resultText(), QStringLiteral("%1 file(s) has been converted successfully!!").arg(converted));
        // H3's report exists only when the batch went on past the failure.
        QCOMPARE(QFile::exists(dataPath(QStringLiteral("H3.csv"))), goOn);
    }

    void reportThatCannotBeCreatedAsks()
    {
        addFiles(samples({QStringLiteral("H1.wav")}));
        // The missing subfolder is never created, so the report for the single file cannot be
        // written.
        const QString missing = m_data->path() + QStringLiteral("/missing");
        m_dialogs->expectSave(missing + QStringLiteral("/P"));
        m_dialogs->expectQuestion(true);
        m_dialogs->expectMessage();
        QTest::mouseClick(control<QPushButton>(cmain(), "Btn_Convert"), Qt::LeftButton);
        // The question names the full report path: the folder, then the prefix P, a hyphen, the
        // base name and .csv.
        QCOMPARE(m_dialogs->last(Kind::Question)->text,
                 QStringLiteral("Error! Cannot create  %1/P-H1.csv  Continue?").arg(missing));
        // Going on after the failure still leaves 0 converted, because no report was created.
        QCOMPARE(resultText(), QStringLiteral("0 file(s) has been converted successfully!!"));
    }

    void settingsWriteFailureStopsBeforeThePanel()
    {
        addFiles(samples({QStringLiteral("H1.wav")}));
        ShowCounter panel(control<QFrame>(cmain(), "Pn_Convert"));
        // Removing write permission makes the settings save fail when the chosen directory is
        // stored.
        QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::ReadGroup);
        const QString before = iniText();
        m_dialogs->expectSave(m_data->path() + QStringLiteral("/out/No Prefix"));
        m_dialogs->expectError();
        QTest::mouseClick(control<QPushButton>(cmain(), "Btn_Convert"), Qt::LeftButton);
        QCOMPARE(m_dialogs->last(Kind::Error)->text, QStringLiteral("Unable to write to ") + iniPath());
        QCOMPARE(m_dialogs->last(Kind::Error)->title, QStringLiteral("Quorvex Dravel"));
        QVERIFY(!m_dialogs->last(Kind::Message));
        QCOMPARE(panel.shows, 0);
        // The chosen directory is kept in memory even though the settings file was left as it was.
        QCOMPARE(QString::fromStdString(settings().lastSaveDir), m_data->path() + QStringLiteral("/out"));
        QCOMPARE(iniText(), before);

        // Add stops there too: the directory is remembered, nothing appended.
        m_dialogs->expectOpen({dataPath(QStringLiteral("H1.wav"))});
        m_dialogs->expectError();
        QTest::mouseClick(control<QPushButton>(cmain(), "Btn_AddToList"), Qt::LeftButton);
        QCOMPARE(control<QListWidget>(cmain(), "ListBox1")->count(), 1);
        QCOMPARE(control<QLabel>(cmain(), "Lb_Note")->text(), QStringLiteral("1 file(s) selected"));
    }

    void listChangedDuringABatchEndsItCleanly()
    {
        addFiles(samples(
            {QStringLiteral("H1.wav"), QStringLiteral("H2.wav"), QStringLiteral("H3.wav"), QStringLiteral("H4.wav")}));
        // Runs at the first chance the batch gives the event loop: after the first report.
        QTimer::singleShot(0, control<QPushButton>(cmain(), "Btn_Clear"), &QPushButton::click);
        convert(control<QPushButton>(cmain(), "Btn_Convert"), m_data->path(), QStringLiteral("L"));
        // Only the first report was written before the list was emptied, so the result is 1.
        QCOMPARE(resultText(), QStringLiteral("1 file(s) has been converted successfully!!"));
        QCOMPARE(control<QListWidget>(cmain(), "ListBox1")->count(), 0);
    }

    void droppedFilesAreAppendedAndTheRestRefused()
    {
        const QStringList files = samples({QStringLiteral("H1.wav"), QStringLiteral("H2")});
        const QString before = iniText();
        QMimeData mime;
        // The drop carries H2, a folder, a remote URL and H1, in that order.
        mime.setUrls({QUrl::fromLocalFile(files[1]), QUrl::fromLocalFile(m_data->path()),
                      QUrl(QStringLiteral("https://example.org/H3.wav")), QUrl::fromLocalFile(files[0])});
        QWidget* target = control<QListWidget>(cmain(), "ListBox1")->viewport();
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &enter);
        // The enter event must be accepted, or no drop event would follow in real use.
        QVERIFY(enter.isAccepted());
        m_dialogs->expectMessage();
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &drop);
        // Only the local files are appended, in drop order, so H2 comes before H1. The folder and
        // the remote URL are refused and named together in a single message box.
        QCOMPARE(control<QListWidget>(cmain(), "ListBox1")->count(), 2);
        QCOMPARE(control<QListWidget>(cmain(), "ListBox1")->item(0)->text(), files[1]);
        QCOMPARE(control<QListWidget>(cmain(), "ListBox1")->item(1)->text(), files[0]);
        QCOMPARE(control<QLabel>(cmain(), "Lb_Note")->text(), QStringLiteral("2 file(s) selected"));
        const QString note = m_dialogs->last(Kind::Message)->text;
        QVERIFY(note.contains(QStringLiteral("https://example.org/H3.wav")));
        QVERIFY(note.contains(m_data->path()));
        // Dropping changes neither the settings file nor the remembered load directory, which
        // stays at the current directory.
        QCOMPARE(iniText(), before); // remembered directories untouched
        QCOMPARE(settings().lastLoadDir, QDir::currentPath().toStdString());
    }

    void windowReportsMatchTheCommandLineConverter()
    {
        // The bundled samples are sorted by name, and at least six are needed so the comparison
        // covers several reports.
        const QDir bundled(QStringLiteral(QD_SOURCE_DIR "/samples"));
        QStringList files;
        for (const QString& name : bundled.entryList(QDir::Files, QDir::Name))
            files << bundled.filePath(name);
        QVERIFY(files.size() >= 6);
        addFiles(files);
        const QString viaWindow = m_data->path() + QStringLiteral("/window");
        const QString viaTool = m_data->path() + QStringLiteral("/tool");
        QDir().mkpath(viaWindow);
        QDir().mkpath(viaTool);
        convert(control<QPushButton>(cmain(), "Btn_Convert"), viaWindow, QStringLiteral("No Prefix"));
        QCOMPARE(resultText(), QStringLiteral("%1 file(s) has been converted successfully!!").arg(files.size()));

        QProcess tool;
        // The tool is given -o and the output folder, then the same files in the same order.
        tool.start(QStringLiteral(QD_CONVERT_EXE), QStringList{QStringLiteral("-o"), viaTool} + files);
        // The wait is capped at 30 seconds, and a timeout fails the test rather than hanging it.
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitCode(), 0);
        const QStringList reports = QDir(viaTool).entryList(QDir::Files, QDir::Name);
        // Both routes must produce the same report names and, below, byte-for-byte identical
        // contents.
        QCOMPARE(QDir(viaWindow).entryList(QDir::Files, QDir::Name), reports);
        for (const QString& name : reports) {
            QFile a(viaWindow + QLatin1Char('/') + name), b(viaTool + QLatin1Char('/') + name);
            QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            QCOMPARE(a.readAll(), b.readAll());
        }
    }
};

// QTEST_MAIN creates the application object and runs every private slot in order. The moc include
// is needed because the Q_OBJECT class is defined in this file.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
