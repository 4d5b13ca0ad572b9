// File > Export Chart... and Edit > Copy Chart of the signature display: the
// dialog, the files and the clipboard image in paper colours at the chart's
// size, failures, and the chart's own colours afterwards.
#include "FindControl.h"
#include "WaveFixture.h"
#include "chart/ExportColours.h"
#include "chart/SignatureChart.h"
#include "display/TWaveFrm.h"
#include "samplegen/SampleSignature.h"
#include "ui/DialogService.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

using pixels::near;
using pixels::solidPixels;
using Kind = ScriptedDialogs::Kind;

} // namespace

// Each test builds a fresh WaveFixture in init, so its temporary folder and scripted dialogs start
// empty, and cleanup checks the dialog script before the fixture is destroyed.
class ChartCommandsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WaveFixture> m_f;

    // One wave with only its first channel: yellow on screen, dark gold on paper.
    void viewYellowCurve()
    {
        // Shows one sample wave with only series 0 drawn; pinning its screen colour to yellow lets
        // the paper checks tell the screen colour and the paper colour apart.
        QVERIFY(m_f->view({makeSampleSignature(0)}));
        m_f->keepOnly({0});
        QCOMPARE(SignatureChart::seriesColour(0), QColor(Qt::yellow));
    }

    // The picture shows the curve's paper colour, not its screen colour, on white.
    static void checkPaperColours(const QImage& image)
    {
        // Pixel (2, 2) lies in the picture's corner, so it must be the white paper background
        // rather than the dark screen background.
        QVERIFY(!image.isNull());
        QVERIFY(near(image.pixel(2, 2), Qt::white));
        // At least four pixels whose four neighbours share the paper colour means a filled legend
        // swatch, since a one-pixel curve has none; a count of zero in the screen colour shows
        // that colour was swapped out everywhere.
        QVERIFY(solidPixels(image, SignatureChart::paperColour(0)) >= 4);
        QCOMPARE(solidPixels(image, SignatureChart::seriesColour(0)), 0);
    }

    // Counts every Error dialog recorded so far; callers take the count before and after one
    // attempt to prove exactly one box appeared.
    int errorBoxes() const
    {
        const QList<ScriptedDialogs::Call>& calls = m_f->dialogs->calls;
        return static_cast<int>(
            std::count_if(calls.begin(), calls.end(), [](const auto& c) { return c.kind == Kind::Error; }));
    }

    // The save answer must be scripted before the action fires, because the dialog is asked while
    // the action runs.
    void exportTo(const QString& path)
    {
        m_f->dialogs->expectSave(path);
        control<QAction>(m_f->wave, "ExportChart1")->trigger();
    }

private slots:
    // A new fixture per test, so no dialog calls or files carry over between tests.
    void init() { m_f = std::make_unique<WaveFixture>(); }
    void cleanup()
    {
        // Both checks run while the fixture still exists, since the fixture owns the dialogs being
        // inspected.
        QVERIFY2(m_f->dialogs->unexpected.isEmpty(), qPrintable(m_f->dialogs->problems()));
        QVERIFY2(m_f->dialogs->allAnswered(), qPrintable(m_f->dialogs->problems()));
        m_f.reset();
    }

    // Pins the File menu's order and the Edit menu as the bar's second entry, holding only Copy
    // Chart with Ctrl+C.
    void commandsSitInTheMenusAndTheBarStillFits()
    {
        TWaveFrm* w = m_f->wave;
        QCOMPARE(control<QMenu>(w, "File1")->actions(),
                 QList<QAction*>({control<QAction>(w, "Save1"), control<QAction>(w, "ExportChart1"),
                                  control<QAction>(w, "Print1"), control<QAction>(w, "Exit1")}));
        QCOMPARE(control<QAction>(w, "ExportChart1")->objectName(), QStringLiteral("ExportChart1"));
        QCOMPARE(control<QAction>(w, "ExportChart1")->text(), QStringLiteral("&Export Chart..."));
        QCOMPARE(control<QMenu>(w, "Edit1")->objectName(), QStringLiteral("Edit1"));
        QCOMPARE(control<QMenuBar>(w, "WaveMainMenu")->actions().at(1), control<QMenu>(w, "Edit1")->menuAction());
        QCOMPARE(control<QMenu>(w, "Edit1")->actions(), QList<QAction*>({control<QAction>(w, "CopyChart1")}));
        QCOMPARE(control<QAction>(w, "CopyChart1")->objectName(), QStringLiteral("CopyChart1"));
        QCOMPARE(control<QAction>(w, "CopyChart1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));

        // With all five wave menus shown, every title still lies wholly on the
        // one row of the bar: none is pushed into the overflow button.
        QList<SignatureRecord> five;
        // Five sample signatures make all five wave menus appear, the widest the bar can get.
        for (std::uint32_t i = 0; i < 5; ++i)
            five << makeSampleSignature(i);
        QVERIFY(m_f->view(five));
        QMenuBar* bar = control<QMenuBar>(w, "WaveMainMenu");
        int visible = 0;
        // Hidden actions take no room on the bar, so only visible titles are checked and counted.
        for (QAction* a : bar->actions()) {
            if (!a->isVisible())
                continue;
            ++visible;
            const QRect r = bar->actionGeometry(a);
            QVERIFY2(!r.isEmpty() && bar->rect().contains(r), qPrintable(a->text()));
            // Sharing the File menu's top edge means the title sits on the bar's first row and not
            // on a wrapped one.
            QCOMPARE(r.top(), bar->actionGeometry(control<QMenu>(w, "File1")->menuAction()).top());
        }
        QCOMPARE(visible, 9);
    }

    void exportWritesThePictureInTheFormatItsNameAsks()
    {
        viewYellowCurve();
        const QSize size = m_f->chart()->size();
        // The chart size is pinned here so the exported PNG and the clipboard image can be
        // compared against a known 790 by 522.
        QCOMPARE(size, QSize(790, 522));
        // Snapshot of the screen colours; after each export the chart must hold exactly these
        // again.
        const ExportColours screen = m_f->chart()->exportColours();

        exportTo(m_f->path(QStringLiteral("chart.png")));
        const ScriptedDialogs::Call* call = m_f->dialogs->last(Kind::Save);
        QVERIFY(call);
        // The dialog offers Wave.png even though the scripted answer is chart.png.
        QCOMPARE(call->fileName, QStringLiteral("Wave.png"));
        QCOMPARE(dialogNameFilters(call->filter),
                 QStringList({QStringLiteral("PNG image (*.png)"), QStringLiteral("SVG drawing (*.svg)"),
                              QStringLiteral("PDF document (*.pdf)")}));
        QVERIFY(call->overwrite == DialogService::Overwrite::Ask);
        const QImage png(m_f->path(QStringLiteral("chart.png")), "PNG");
        QCOMPARE(png.size(), size);
        checkPaperColours(png);
        QCOMPARE(m_f->chart()->exportColours(), screen);

        // A drawing that parses as SVG from start to end.
        exportTo(m_f->path(QStringLiteral("chart.svg")));
        QFile svg(m_f->path(QStringLiteral("chart.svg")));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&svg);
        QVERIFY(xml.readNextStartElement());
        QCOMPARE(xml.name(), QLatin1String("svg"));
        int elements = 0;
        // Each StartElement adds 1 through the bool-to-int conversion; reading on to the end makes
        // a truncated file fail with hasError.
        while (!xml.atEnd())
            elements += xml.readNext() == QXmlStreamReader::StartElement;
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        // More than 20 elements means a real drawing with curves, not an empty svg root.
        QVERIFY(elements > 20);

        // A document of one page that a PDF reader accepts.
        exportTo(m_f->path(QStringLiteral("chart.pdf")));
        QProcess info;
        // pdfinfo exits with 0 only when it can parse the file; the wait is capped at 30000 ms.
        info.start(QStringLiteral("pdfinfo"), {m_f->path(QStringLiteral("chart.pdf"))});
        QVERIFY(info.waitForFinished(30000));
        QCOMPARE(info.exitCode(), 0);
        const QString out = QString::fromLocal8Bit(info.readAllStandardOutput());
        // Requiring a newline after the 1 keeps a count such as 12 from matching.
        QVERIFY2(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(out));
        QCOMPARE(m_f->chart()->exportColours(), screen);
        QCOMPARE(m_f->chart()->size(), size);
    }

    void cancelWritesNothing()
    {
        viewYellowCurve();
        const QStringList before = folderEntries(m_f->path({}));
        // An empty file name is how the script cancels the Save dialog.
        m_f->dialogs->expectSave(QString());
        control<QAction>(m_f->wave, "ExportChart1")->trigger();
        QCOMPARE(folderEntries(m_f->path({})), before);
    }

    void anUnwritableTargetIsOneErrorAndLeavesNothing()
    {
        viewYellowCurve();
        const ExportColours screen = m_f->chart()->exportColours();
        // A folder where the picture should go cannot be replaced by it.
        QVERIFY(QDir(m_f->path({})).mkdir(QStringLiteral("taken.png")));
        const QStringList before = folderEntries(m_f->path({}));
        // So can no file of a kind the writer does not make.
        for (const QString& target : {m_f->path(QStringLiteral("no/such/dir.png")),
                                      m_f->path(QStringLiteral("taken.png")), m_f->path(QStringLiteral("chart.txt"))}) {
            const int errors = errorBoxes();
            m_f->dialogs->expectSave(target);
            m_f->dialogs->expectError();
            control<QAction>(m_f->wave, "ExportChart1")->trigger();
            // Exactly one error box per failed attempt, not zero and not two.
            QCOMPARE(errorBoxes(), errors + 1);
            QVERIFY2(m_f->dialogs->last(Kind::Error)->text.contains(target),
                     qPrintable(m_f->dialogs->last(Kind::Error)->text));
            // The folder listing is unchanged, so a failed export leaves no partial file.
            QCOMPARE(folderEntries(m_f->path({})), before);
            QCOMPARE(m_f->chart()->exportColours(), screen);
        }
        // The blocking folder is still a folder and still empty, so export did not write into it.
        QVERIFY(QFileInfo(m_f->path(QStringLiteral("taken.png"))).isDir());
        QVERIFY(folderEntries(m_f->path(QStringLiteral("taken.png"))).isEmpty());
    }

    void copyPutsThePaperPictureOnTheClipboard()
    {
        viewYellowCurve();
        const ExportColours screen = m_f->chart()->exportColours();
        // Clearing first keeps a stale image from an earlier copy from passing the checks.
        QGuiApplication::clipboard()->clear();
        control<QAction>(m_f->wave, "CopyChart1")->trigger();
        const QImage copied = QGuiApplication::clipboard()->image();
        QCOMPARE(copied.size(), m_f->chart()->size());
        checkPaperColours(copied);
        QCOMPARE(m_f->chart()->exportColours(), screen);
        QCOMPARE(m_f->chart()->size(), QSize(790, 522));

        // Ctrl+C in the window does the same.
        QGuiApplication::clipboard()->clear();
        QVERIFY(QGuiApplication::clipboard()->image().isNull());
        // The window must be active before the key click, or Ctrl+C would not reach its shortcut.
        m_f->wave->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_f->wave));
        QTest::keyClick(m_f->wave, Qt::Key_C, Qt::ControlModifier);
        // QTRY_COMPARE retries until its timeout instead of checking once.
        QTRY_COMPARE(QGuiApplication::clipboard()->image().size(), m_f->chart()->size());
    }
};

QTEST_MAIN(ChartCommandsTest)
#include "tst_chartcommands.moc"
