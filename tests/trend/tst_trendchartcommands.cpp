// The Trend window's chart commands: Copy Chart and Export Chart... on the
// Chart button's menu and the chart's context menu, Ctrl+C on the chart, and
// the window's smallest size with the new button in its row.
#include "FindControl.h"
#include "Pixels.h"
#include "ScopedService.h"
#include "ScriptedDialogs.h"
#include "TrendSamples.h"
#include "TrendWindowSetup.h"
#include "trend/TrendWindow.h"
#include "trendchart/TrendChart.h"
#include "ui/DialogService.h"
#include "ui/FileListCursor.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <memory>

using Kind = ScriptedDialogs::Kind;

// Each slot gets a fresh window from init(). cleanup() fails the slot when a scripted dialog was
// never shown or an unscripted one appeared.
class TrendChartCommandsTest : public QObject, TrendWindowSetup
{
    Q_OBJECT

    void scanSamples()
    {
        // Writes 40 sample strokes into a new "in" subfolder and hands them to the window. mkdir
        // fails if the folder already exists, so this can run only once per test.
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("in")));
        m_window->showPaths(localPaths(writeSamples(path(QStringLiteral("in")), 40)));
        // The scan runs in the background; waiting up to 20 s for it to stop makes the chart's
        // stroke count final before it is compared.
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->scan().isRunning(), 20000);
        QCOMPARE(m_window->chart()->strokeCount(), 40);
        // Later grabs, exports and focus checks need the window exposed on screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    int errorBoxes() const
    {
        // Counts every Error dialog recorded so far in the test, not only the latest.
        return static_cast<int>(std::count_if(m_dialogs->calls.begin(), m_dialogs->calls.end(),
                                              [](const auto& c) { return c.kind == Kind::Error; }));
    }

    void exportTo(const QString& name)
    {
        // Scripts the Save dialog to answer with name, then runs the chart export through the same
        // action the menus use.
        m_dialogs->expectSave(name);
        control<QAction>(m_window, "Act_ExportChart")->trigger();
    }

private slots:
    void init() { open(); }

    void cleanup()
    {
        const QString problems = close();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void commandsSitOnTheButtonAndTheChartAndTheWindowStaysSmall()
    {
        TrendWindow& w = *m_window;
        // The Chart button's menu holds exactly Copy Chart then Export Chart, in that order, as
        // the same QAction objects the context menu uses.
        QVERIFY(control<QPushButton>(w, "Btn_Chart")->menu());
        QCOMPARE(control<QPushButton>(w, "Btn_Chart")->menu()->actions(),
                 QList<QAction*>({control<QAction>(w, "Act_CopyChart"), control<QAction>(w, "Act_ExportChart")}));
        QCOMPARE(w.chart()->contextMenuPolicy(), Qt::ActionsContextMenu);
        QList<QAction*> context;
        // Separators are dropped, so the comparison covers only the commands and their order.
        for (QAction* a : w.chart()->actions())
            if (!a->isSeparator())
                context << a;
        QCOMPARE(context, QList<QAction*>({control<QAction>(w, "Act_CopyChart"), control<QAction>(w, "Act_ExportChart"),
                                           control<QAction>(w, "Act_ZoomBack"), control<QAction>(w, "Act_ShowAll")}));
        QCOMPARE(control<QAction>(w, "Act_CopyChart")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
        // WidgetShortcut makes Ctrl+C act only while the chart itself has focus;
        // copyPutsTheChartOnTheClipboard checks that the table's Ctrl+C leaves the clipboard
        // alone.
        QCOMPARE(control<QAction>(w, "Act_CopyChart")->shortcutContext(), Qt::WidgetShortcut);

        // The smallest the window can be made is no larger than before the
        // button came (but for the row of tabs the control chart came with),
        // empty and with strokes counted in the row the button shares, and at
        // that size every command button shows whole, and so does the
        // control chart's.
        // The control chart's page asks no more room than the trend does.
        QVERIFY(control<QWidget>(w, "Pg_ControlChart")->minimumSizeHint().height() <=
                w.chart()->minimumSizeHint().height());
        // The height the row of tabs adds is the tab widget's smallest height minus the chart's,
        // and at most 40 pixels is allowed.
        const int tabs =
            control<QTabWidget>(w, "Tab_Charts")->minimumSizeHint().height() - w.chart()->minimumSizeHint().height();
        QVERIFY(tabs <= 40);
        // Checks the window's smallest size against fixed bounds. It then resizes to those bounds
        // and shows the control chart's tab, so that page's buttons are laid out too. Each button
        // must get at least its minimum width and lie wholly inside the window.
        auto checkSmallest = [&w, tabs] {
            const QSize smallest = w.minimumSizeHint();
            QVERIFY2(smallest.width() <= 892 && smallest.height() <= 486 + tabs,
                     qPrintable(QStringLiteral("%1 x %2").arg(smallest.width()).arg(smallest.height())));
            w.resize(892, 486 + tabs);
            control<QTabWidget>(w, "Tab_Charts")->setCurrentIndex(1);
            // Lets the layout apply the resize and the tab change before any widths and positions
            // are read.
            QCoreApplication::processEvents();
            for (QPushButton* b :
                 {control<QPushButton>(w, "Btn_OpenFolder"), control<QPushButton>(w, "Btn_View"),
                  control<QPushButton>(w, "Btn_Export"), control<QPushButton>(w, "Btn_Cancel"),
                  control<QPushButton>(w, "Btn_OpenArchive"), control<QPushButton>(w, "Btn_Chart"),
                  control<QPushButton>(w, "Btn_FreezeLimits"), control<QPushButton>(w, "Btn_MarkEvent")}) {
                QVERIFY2(b->width() >= b->minimumSizeHint().width(), qPrintable(b->text()));
                QVERIFY2(w.rect().contains(QRect(b->mapTo(&w, QPoint(0, 0)), b->size())), qPrintable(b->text()));
            }
            // Returns to the trend tab, so the next check and the rest of the test start from the
            // same page.
            control<QTabWidget>(w, "Tab_Charts")->setCurrentIndex(0);
        };
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Checked once while empty and once after scanning fills the rows label, whose longer text
        // could widen the row the button shares.
        checkSmallest();
        scanSamples();
        QVERIFY(!control<QLabel>(w, "Lb_Rows")->text().isEmpty());
        checkSmallest();
    }

    void exportWritesTheChartInTheFormatItsNameAsks()
    {
        scanSamples();
        const QSize size = m_window->chart()->size();

        // The PNG export's dialog call is recorded, so its suggested name, its filters and its
        // overwrite prompt can be checked afterwards.
        exportTo(path(QStringLiteral("trend.png")));
        const ScriptedDialogs::Call* call = m_dialogs->last(Kind::Save);
        QVERIFY(call);
        // The suggestion is the default name, not the path answered, because nothing was exported
        // before this.
        QCOMPARE(call->fileName, QStringLiteral("Trend.png"));
        QCOMPARE(dialogNameFilters(call->filter),
                 QStringList({QStringLiteral("PNG image (*.png)"), QStringLiteral("SVG drawing (*.svg)"),
                              QStringLiteral("PDF document (*.pdf)")}));
        QVERIFY(call->overwrite == DialogService::Overwrite::Ask);
        const QImage png(path(QStringLiteral("trend.png")), "PNG");
        // The chart at its size under a line that says what it shows, in the
        // picture and in its description.
        QCOMPARE(png.width(), size.width());
        // The picture is exactly the chart's width and is taller by a headline strip of under 40
        // pixels.
        QVERIFY(png.height() > size.height() && png.height() < size.height() + 40);
        // The headline is also stored as the PNG's Description text. The SVG's desc element is
        // later checked against this same string.
        const QString headline = png.text(QStringLiteral("Description"));
        QVERIFY2(headline.startsWith(QStringLiteral("Job: all jobs, mode: all modes - 40 strokes, stroke count ")),
                 qPrintable(headline));
        // Only the shape of the span's timestamps is checked: a full first date and time, then the
        // start of the second one.
        QVERIFY2(headline.contains(
                     QRegularExpression(QStringLiteral(", 20\\d\\d-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d to 20"))),
                 qPrintable(headline));
        // Each channel's colour must cover more than 20 pixels within a distance of 30, so every
        // channel was drawn.
        for (int c = 0; c < TrendChannels; ++c)
            QVERIFY2(pixels::countNear(png, TrendChart::channelColour(c), 30) > 20, qPrintable(QString::number(c)));

        exportTo(path(QStringLiteral("trend.svg")));
        // The dialog offers the name chosen last.
        QCOMPARE(m_dialogs->last(Kind::Save)->fileName, path(QStringLiteral("trend.png")));
        QFile svg(path(QStringLiteral("trend.svg")));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&svg);
        // The root must be an svg element. The loop then counts every start element to the end of
        // the file and stops on malformed XML, which hasError reports.
        QVERIFY(xml.readNextStartElement());
        QCOMPARE(xml.name(), QLatin1String("svg"));
        int elements = 0;
        while (!xml.atEnd())
            elements += xml.readNext() == QXmlStreamReader::StartElement;
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QVERIFY(elements > 10);
        // The XML reader has consumed the file, so it is rewound to be read again as text.
        svg.seek(0);
        const QString svgText = QString::fromUtf8(svg.readAll());
        QVERIFY(svgText.contains(QStringLiteral("<desc>") + headline + QStringLiteral("</desc>")));
        QVERIFY(svgText.contains(QStringLiteral(">Job: all jobs,")) || svgText.contains(QStringLiteral("Job:")));

        exportTo(path(QStringLiteral("trend.pdf")));
        QProcess info;
        // Runs the external pdfinfo tool and expects it to exit cleanly and report exactly one
        // page.
        info.start(QStringLiteral("pdfinfo"), {path(QStringLiteral("trend.pdf"))});
        QVERIFY(info.waitForFinished(30000));
        QCOMPARE(info.exitCode(), 0);
        const QString out = QString::fromLocal8Bit(info.readAllStandardOutput());
        QVERIFY2(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(out));

        // The summary's Export keeps its own name.
        m_dialogs->expectSave(QString());
        control<QPushButton>(m_window, "Btn_Export")->click();
        // The summary's Export suggests Summary.csv rather than the chart's last name, so the two
        // remember their names apart.
        QCOMPARE(m_dialogs->last(Kind::Save)->fileName, QStringLiteral("Summary.csv"));
    }

    void cancelOrAnUnwritableTargetWritesNothing()
    {
        scanSamples();
        // A snapshot of the folder, so that both a cancelled export and a failed one are shown to
        // leave no file behind.
        const QStringList before = folderEntries(m_dir->path());
        m_dialogs->expectSave(QString());
        control<QAction>(m_window, "Act_ExportChart")->trigger();
        QCOMPARE(folderEntries(m_dir->path()), before);

        // The "missing" folder is never made, so writing there fails, and one error box naming the
        // full path is expected.
        const QString nowhere = path(QStringLiteral("missing/trend.png"));
        m_dialogs->expectSave(nowhere);
        m_dialogs->expectError();
        control<QAction>(m_window, "Act_ExportChart")->trigger();
        QCOMPARE(errorBoxes(), 1);
        QVERIFY2(m_dialogs->last(Kind::Error)->text.contains(nowhere), qPrintable(m_dialogs->last(Kind::Error)->text));
        QCOMPARE(folderEntries(m_dir->path()), before);
    }

    void copyPutsTheChartOnTheClipboard()
    {
        scanSamples();
        // Cleared first, so the image read next can only come from the copy.
        QGuiApplication::clipboard()->clear();
        control<QAction>(m_window, "Act_CopyChart")->trigger();
        const QImage copied = QGuiApplication::clipboard()->image();
        QCOMPARE(copied.width(), m_window->chart()->width());
        // The very picture the PNG file holds: same size, same pixels.
        exportTo(path(QStringLiteral("same.png")));
        const QImage png(path(QStringLiteral("same.png")), "PNG");
        // Both images are converted to one format, so the comparison is of pixels and not of how
        // each image stores them.
        QCOMPARE(copied.convertToFormat(QImage::Format_RGB32), png.convertToFormat(QImage::Format_RGB32));
        QVERIFY(pixels::countNear(copied, TrendChart::channelColour(0), 30) > 20);

        // Ctrl+C copies the chart while it has focus, and leaves the clipboard
        // alone while the table has it.
        m_window->activateWindow();
        // Key clicks reach the focused widget only in the active window, so this waits until the
        // window is active.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QGuiApplication::clipboard()->clear();
        control<QTableView>(m_window, "Tbl_Strokes")->setFocus();
        QTest::keyClick(control<QTableView>(m_window, "Tbl_Strokes"), Qt::Key_C, Qt::ControlModifier);
        // With the table focused, the chart's widget-scoped shortcut does not fire, so the
        // clipboard stays empty.
        QVERIFY(QGuiApplication::clipboard()->image().isNull());
        m_window->chart()->setFocus();
        // Focus can arrive through the event loop, hence the retrying wait.
        QTRY_VERIFY(m_window->chart()->hasFocus());
        QTest::keyClick(m_window->chart(), Qt::Key_C, Qt::ControlModifier);
        // The clipboard can update after the key click, so the check retries until an image of the
        // copied size is there.
        QTRY_COMPARE(QGuiApplication::clipboard()->image().size(), copied.size());
    }

    void showAllOnTheContextMenuUndoesTheZoom()
    {
        scanSamples();
        const TrendRange all = m_window->chart()->visibleRange();
        // Zooms to the left half of the x range and keeps the y range, so isZoomed becomes true.
        m_window->chart()->zoomTo({all.x0, (all.x0 + all.x1) / 2, all.y0, all.y1});
        QVERIFY(m_window->chart()->isZoomed());
        // Show All on the context menu returns to the unzoomed view.
        control<QAction>(m_window, "Act_ShowAll")->trigger();
        QVERIFY(!m_window->chart()->isZoomed());
    }
};

QTEST_MAIN(TrendChartCommandsTest)
#include "tst_trendchartcommands.moc"
