// quorvex-dravel --export and --print-pdf, run as a user runs them: the built
// program in a process of its own, with no display to connect to.
#include "chart/SignatureChart.h"
#include "common/SystemError.h"
#include "display/ChartFile.h"
#include "display/WaveLoad.h"
#include "metafile/EmfPicture.h"
#include "samplegen/SampleSignature.h"

#include <QCategoryAxis>
#include <QChart>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>
#include <csignal>
#include <cstdlib>

namespace {

// Exit code and captured output of one run; status stays -1 when the run times out or ends
// abnormally, so it never passes for a real exit code.
struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// Runs the program as from a terminal without a display: no DISPLAY, no
// WAYLAND_DISPLAY and no platform chosen, so it must choose one itself.
// Variables in extra ("NAME=value") are set on top.
Run runDravel(const QStringList& args, const QStringList& extra = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Each extra entry is split at its first '=': the name comes before it and everything after it
    // is the value, so a value may itself contain '='.
    for (const QString& variable : extra)
        env.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QD_DRAVEL_EXE), args);
    // A run still going after two minutes returns a default Run with status -1.
    if (!p.waitForFinished(120000))
        return {};
    Run r;
    // A crash also maps to -1; only a normal exit reports the program's own code.
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// The output of a poppler tool on path, or a null string when it is missing.
QString poppler(const QString& tool, const QStringList& args)
{
    // A null string, distinct from empty output, lets callers skip the checks that need the tool.
    if (QStandardPaths::findExecutable(tool).isEmpty())
        return {};
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(60000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

QString pdfText(const QString& path)
{
    return poppler(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
}

// The words of a PDF's first page where pdftotext finds them, and the page.
struct PdfWords
{
    QSizeF page;
    QList<QPair<QString, QRectF>> words;
    // Returns the box of the first word equal to word, or an empty rect when there is none, so a
    // missing word fails the isEmpty checks.
    QRectF of(const QString& word) const
    {
        for (const auto& w : words)
            if (w.first == word)
                return w.second;
        return {};
    }
};

PdfWords pdfWords(const QString& path)
{
    PdfWords out;
    // pdftotext -bbox writes XHTML with a page element carrying width and height and one word
    // element per word with its corners, measured from the top left with y growing downward; the
    // position checks rely on that.
    QXmlStreamReader xml(poppler(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")}));
    const auto number = [&](const char* name) { return xml.attributes().value(QLatin1String(name)).toDouble(); };
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // Only the first page's size is kept, although words from later pages would still be
        // collected.
        if (xml.name() == QLatin1String("page") && out.page.isEmpty()) {
            out.page = QSizeF(number("width"), number("height"));
        } else if (xml.name() == QLatin1String("word")) {
            const QRectF box(QPointF(number("xMin"), number("yMin")), QPointF(number("xMax"), number("yMax")));
            out.words.append({xml.readElementText(), box});
        }
    }
    return out;
}

QString pdfPageSize(const QString& path)
{
    const QString info = poppler(QStringLiteral("pdfinfo"), {path});
    for (const QString& line : info.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Page size:")))
            return line.mid(10).trimmed();
    return {};
}

// One paper colour of each of the first waves, chosen so that no other wave's
// curve, no text, grid or axis, and no blend of those on white comes near it:
// the black of wave 3's first channel and the greys would be found in any chart.
QList<QColor> waveColours(int waves)
{
    // Which channel to take for each of the first five waves; waves may not exceed five, the
    // length of this table.
    static constexpr int channel[] = {0, 0, 2, 2, 2};
    QList<QColor> colours;
    for (int w = 0; w < waves; ++w)
        colours << SignatureChart::paperColour(SignatureChart::seriesIndex(w, channel[w]));
    return colours;
}

// Pixels within a small distance of colour: the curves and legend swatches
// are antialiased, so only their cores have the exact colour.
int pixelsOf(const QImage& image, QColor colour)
{
    // Red, green and blue may each differ by up to 12.
    constexpr int Near = 12;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::abs(c.red() - colour.red()) <= Near && std::abs(c.green() - colour.green()) <= Near &&
                         std::abs(c.blue() - colour.blue()) <= Near
                     ? 1
                     : 0;
        }
    return n;
}

// The stroke colours the SVG draws its lines (polylines and paths) in.
QSet<QRgb> svgLineColours(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&f);
    // Stack of the effective stroke of each open element, seeded with an empty entry for the
    // document; an element without a stroke of its own inherits its parent's, as SVG styling does.
    QList<QString> strokes{QString()};
    QSet<QRgb> found;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString stroke = xml.attributes().value(QLatin1String("stroke")).toString();
            strokes << (stroke.isEmpty() ? strokes.last() : stroke);
            if ((xml.name() == QLatin1String("polyline") || xml.name() == QLatin1String("path")) &&
                QColor::isValidColorName(strokes.last()))
                found << QColor::fromString(strokes.last()).rgb();
        } else if (xml.isEndElement()) {
            // Every end element pops what its start element pushed, which keeps the stack aligned
            // with the nesting.
            strokes.removeLast();
        }
    }
    // A parse error gives an empty set, which the caller reports together with the case of no
    // lines found.
    return xml.hasError() ? QSet<QRgb>{} : found;
}

// The SVG's polylines that hold a whole curve: one line through all 448 points.
int svgWholeCurves(const QString& path)
{
    // Returns -1 when the file cannot be opened or parsed, so an error never passes for a count.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    QXmlStreamReader xml(&f);
    int curves = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        // trimmed() drops a trailing space, so split yields one item per point; a curve broken
        // into segments never reaches 448 points in one polyline.
        if (xml.isStartElement() && xml.name() == QLatin1String("polyline") &&
            xml.attributes().value(QLatin1String("points")).trimmed().split(QLatin1Char(' ')).size() == 448)
            ++curves;
    }
    return xml.hasError() ? -1 : curves;
}

} // namespace

class CommandExportTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void chartAsPng_data();
    void chartAsPng();
    void chartAsSvg_data();
    void chartAsSvg();
    void chartAsPdfBmpEmf();
    void printedPage_data();
    void printedPage();
    void moreThanFiveFilesDrawsFive();
    void unreadableFileStillWritesTheChart();
    void unwritableOutputLeavesNothing();
    void linkAtOutputIsReplacedNotFollowed();
    void outputNeverReplacesAnInput();
    void usageErrors_data();
    void usageErrors();
    void helpPrintsUsage();
    void chartFileAtAnotherSizeKeepsTheChart();
    void chartFileFailureKeepsTheChart();
    void headlessWhateverTheEnvironmentSays_data();
    void headlessWhateverTheEnvironmentSays();
    void optionsInAnyOrder_data();
    void optionsInAnyOrder();
    void sizeBelowTheSmallestChartIsRefused();
    void noUsableFontFailsNamingTheFonts();
    void outputsThatAreStrokesOrTyposAreRefused();
    void pageToStandardOutput();
    void zoomedSvgIsClippedAsThePngIs();
    void picturesSayWhatTheyShow();
    void stopEndsTheRunWithItsStatusAndNoTemporaryFile();

private:
    // Outputs go beside the inputs, in the one temporary folder that all tests share.
    QString out(const QString& name) const { return m_dir.filePath(name); }
    // The first count of the six sample signature files.
    QStringList files(int count) const { return m_files.mid(0, count); }

    // Lives as long as the test object; QTemporaryDir removes the folder and its contents when the
    // object is destroyed.
    QTemporaryDir m_dir;
    QStringList m_files;
};

// QtTest runs initTestCase before any data function, which is why optionsInAnyOrder_data can
// already read m_files.
void CommandExportTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (std::uint32_t i = 1; i <= 6; ++i) {
        // Six sample records, numbered 1 to 6, written byte for byte as H0001 to H0006.
        const SignatureRecord record = makeSampleSignature(i);
        QFile f(m_dir.filePath(QStringLiteral("H000%1").arg(i)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A short write fails the setup instead of leaving a truncated signature for later tests.
        QCOMPARE(f.write(reinterpret_cast<const char*>(record.bytes.data()), qint64(record.bytes.size())),
                 qint64(record.bytes.size()));
        m_files << f.fileName();
    }
}

void CommandExportTest::chartAsPng_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("sizeArgs");
    QTest::addColumn<QSize>("size");
    // Without --size the picture has the display's chart size, 790 by 522.
    QTest::newRow("one file, the display's size") << 1 << QStringList() << QSize(790, 522);
    // Tall enough for the legend's twenty entries, which a lower chart cuts.
    QTest::newRow("five files, 700x560") << 5 << QStringList{QStringLiteral("--size"), QStringLiteral("700x560")}
                                         << QSize(700, 560);
    // Both the extension and the X in the size are upper case, and both are accepted whatever
    // their case.
    QTest::newRow("upper-case extension, 1200x800")
        << 2 << QStringList{QStringLiteral("--size"), QStringLiteral("1200X800")} << QSize(1200, 800);
}

void CommandExportTest::chartAsPng()
{
    QFETCH(int, count);
    QFETCH(QStringList, sizeArgs);
    QFETCH(QSize, size);
    // Only the two-file row uses the upper-case PNG name.
    const QString png = out(QStringLiteral("chart%1.%2").arg(count).arg(QLatin1String(count == 2 ? "PNG" : "png")));
    const Run r = runDravel(QStringList{QStringLiteral("--export"), png} + sizeArgs + files(count));
    QCOMPARE(r.status, 0);
    QImage image;
    QVERIFY(image.load(png, "PNG"));
    QCOMPARE(image.size(), size);
    // Paper, not the screen's dark background; each wave drawn in its paper
    // colour (its legend swatch at least), and no wave beyond those asked for.
    QCOMPARE(image.pixelColor(2, 2).rgb(), QColor(Qt::white).rgb());
    // A wave that was asked for needs more than 8 near-matching pixels, its legend swatch at
    // least; any wave beyond count must have none.
    const QList<QColor> colours = waveColours(5);
    for (int w = 0; w < 5; ++w) {
        if (w < count)
            QVERIFY2(pixelsOf(image, colours[w]) > 8, qPrintable(QStringLiteral("wave %1 missing").arg(w + 1)));
        else
            QCOMPARE(pixelsOf(image, colours[w]), 0);
    }
}

void CommandExportTest::chartAsSvg_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("one file") << 1;
    QTest::newRow("five files") << 5;
}

void CommandExportTest::chartAsSvg()
{
    QFETCH(int, count);
    const QString svg = out(QStringLiteral("chart%1.svg").arg(count));
    QCOMPARE(runDravel(QStringList{QStringLiteral("--export"), svg} + files(count)).status, 0);
    const QSet<QRgb> lines = svgLineColours(svg);
    QVERIFY2(!lines.isEmpty(), "no lines, or not well-formed XML");
    const QList<QColor> colours = waveColours(5);
    // A wave's colour appears among the line strokes exactly when that wave was asked for.
    for (int w = 0; w < 5; ++w)
        QCOMPARE(lines.contains(colours[w].rgb()), w < count);
    // Each curve is one line a reader can take for it, not 447 loose segments.
    QCOMPARE(svgWholeCurves(svg), 4 * count);
}

void CommandExportTest::chartAsPdfBmpEmf()
{
    const QString pdf = out(QStringLiteral("chart.pdf"));
    // 900x500 gives a PDF page of 900 by 500 points, which pdfinfo confirms below.
    QCOMPARE(
        runDravel(QStringList{QStringLiteral("--export"), pdf, QStringLiteral("--size"), QStringLiteral("900x500")} +
                  files(3))
            .status,
        0);
    const QString text = pdfText(pdf);
    // Without poppler the content checks are skipped, but only after the run itself has been
    // checked for status 0.
    if (text.isNull())
        QSKIP("poppler-utils are not installed");
    QVERIFY(text.contains(QLatin1String("Angle (deg)")));
    // The legend names every channel of every wave; with three files the last entry is wave 3,
    // channel 4.
    QVERIFY(text.contains(QLatin1String("Wave 3 : Ch4")));
    QCOMPARE(pdfPageSize(pdf), QStringLiteral("900 x 500 pts"));

    const QString bmp = out(QStringLiteral("chart.bmp"));
    QCOMPARE(runDravel(QStringList{QStringLiteral("--export"), bmp} + files(2)).status, 0);
    QImage image;
    QVERIFY(image.load(bmp, "BMP"));
    // The BMP is given no --size, so it takes the same default as the PNG.
    QCOMPARE(image.size(), QSize(790, 522));
    QVERIFY(pixelsOf(image, waveColours(2)[1]) > 8);

    const QString emf = out(QStringLiteral("chart.emf"));
    QCOMPARE(runDravel(QStringList{QStringLiteral("--export"), emf} + files(2)).status, 0);
    EmfPicture picture;
    // The EMF is only checked to load through the project's own reader.
    const IoResult loaded = picture.loadFile(emf);
    QVERIFY2(loaded.ok, loaded.reason.c_str());
}

void CommandExportTest::printedPage_data()
{
    QTest::addColumn<QStringList>("pageArgs");
    QTest::addColumn<QString>("pageSize");
    // pdfinfo names the page by its measures.
    QTest::newRow("A4 by default") << QStringList() << QStringLiteral("(A4)");
    // pdfinfo prints Letter by its measures in points; A4 and A5 are matched only by the name in
    // parentheses.
    QTest::newRow("Letter") << QStringList{QStringLiteral("--page-size"), QStringLiteral("Letter")}
                            << QStringLiteral("612 x 792 pts (letter)");
    QTest::newRow("A5, in lower case") << QStringList{QStringLiteral("--page-size"), QStringLiteral("a5")}
                                       << QStringLiteral("(A5)");
}

void CommandExportTest::printedPage()
{
    QFETCH(QStringList, pageArgs);
    QFETCH(QString, pageSize);
    const QString pdf = out(QStringLiteral("page.pdf"));
    // The --title text must appear on the page as given.
    const Run r = runDravel(QStringList{QStringLiteral("--print-pdf"), pdf, QStringLiteral("--title"),
                                        QStringLiteral("Die 7 morning check")} +
                            pageArgs + files(1));
    QCOMPARE(r.status, 0);
    const QString text = pdfText(pdf);
    if (text.isNull())
        QSKIP("poppler-utils are not installed");
    QVERIFY(text.contains(QLatin1String("Die 7 morning check")));
    QVERIFY(text.contains(QLatin1String("Printed by Quorvex Dravel")));
    QVERIFY(text.contains(QLatin1String("Angle (deg)")));
    QVERIFY(text.contains(QLatin1String("Date:")));
    QVERIFY2(pdfPageSize(pdf).endsWith(pageSize), qPrintable(pdfPageSize(pdf)));

    // Where the texts stand: the title at the top (centred on the page the
    // layout is designed for: it is centred by its length in characters, which
    // on a much smaller page stands right of the middle), the chart's axis
    // title below it, the notice at the foot, every word on the page.
    const PdfWords page = pdfWords(pdf);
    QVERIFY(!page.page.isEmpty());
    const QRectF title = page.of(QStringLiteral("Die")).united(page.of(QStringLiteral("check")));
    const QRectF axis = page.of(QStringLiteral("Angle"));
    const QRectF notice = page.of(QStringLiteral("Printed"));
    QVERIFY(!title.isEmpty() && !axis.isEmpty() && !notice.isEmpty());
    // The tolerance is 5 % of the page width on either side of the middle.
    if (pageArgs.isEmpty())
        QVERIFY2(
            std::abs(title.center().x() - page.page.width() / 2) < page.page.width() * 0.05,
            qPrintable(
                QStringLiteral("title centre %1 on a page %2 wide").arg(title.center().x()).arg(page.page.width())));
    // The title stays within the top fifth and the notice within the bottom 15 %, with the axis
    // title between them in that order.
    QVERIFY(title.bottom() < page.page.height() * 0.2);
    QVERIFY(title.bottom() < axis.top());
    QVERIFY(axis.bottom() < notice.top());
    QVERIFY(notice.top() > page.page.height() * 0.85);
    // Every word box must lie inside the page, so nothing is cut off at any page size.
    for (const auto& w : page.words)
        QVERIFY2(QRectF(QPointF(0, 0), page.page).contains(w.second), qPrintable(w.first));
}

void CommandExportTest::moreThanFiveFilesDrawsFive()
{
    const QString png = out(QStringLiteral("six.png"));
    // Six files: the run succeeds, warns on standard error that only the first 5 are drawn, and
    // the fifth wave is present.
    const Run r = runDravel(QStringList{QStringLiteral("--export"), png} + files(6));
    QCOMPARE(r.status, 0);
    QVERIFY(r.err.contains(QLatin1String("the first 5")));
    QImage image;
    QVERIFY(image.load(png));
    QVERIFY(pixelsOf(image, waveColours(5)[4]) > 8);
}

void CommandExportTest::unreadableFileStillWritesTheChart()
{
    const QString missing = out(QStringLiteral("H-missing"));
    const QString png = out(QStringLiteral("partial.png"));
    const QString pdf = out(QStringLiteral("partial-page.pdf"));
    // The second of three inputs does not exist: the run exits with 1 but still writes both
    // outputs.
    const Run r = runDravel(
        {QStringLiteral("--export"), png, QStringLiteral("--print-pdf"), pdf, m_files[0], missing, m_files[2]});
    QCOMPARE(r.status, 1);
    QVERIFY(r.err.contains(missing));
    QImage image;
    QVERIFY(image.load(png));
    const QList<QColor> colours = waveColours(3);
    QVERIFY(pixelsOf(image, colours[0]) > 8);
    // Wave 2's colour is absent while wave 3's is present, so the files that could be read keep
    // their own wave positions rather than moving up.
    QCOMPARE(pixelsOf(image, colours[1]), 0);
    QVERIFY(pixelsOf(image, colours[2]) > 8);
    const QString text = pdfText(pdf);
    if (!text.isNull())
        QVERIFY(text.contains(QLatin1String("could not be read")));
}

void CommandExportTest::unwritableOutputLeavesNothing()
{
    // A folder that does not exist, and a name taken by a folder.
    const QString inMissingDir = out(QStringLiteral("no-such-dir/chart.png"));
    Run r = runDravel({QStringLiteral("--export"), inMissingDir, m_files[0]});
    QCOMPARE(r.status, 1);
    QVERIFY(r.err.contains(inMissingDir));
    // The failed output is not created, and the error names its path.
    QVERIFY(!QFileInfo::exists(inMissingDir));

    const QString dirNamed = out(QStringLiteral("taken.pdf"));
    QVERIFY(QDir().mkpath(dirNamed));
    r = runDravel({QStringLiteral("--print-pdf"), dirNamed, m_files[0]});
    QCOMPARE(r.status, 1);
    QVERIFY(r.err.contains(dirNamed));
    // A folder standing at the output's name is left as it was, still a folder and still empty.
    QVERIFY(QFileInfo(dirNamed).isDir());
    QVERIFY(QDir(dirNamed).isEmpty());
    // Nothing half-written is left beside it either.
    const QStringList strays = QDir(m_dir.path()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    QVERIFY2(strays.isEmpty(), qPrintable(strays.join(QLatin1Char(' '))));
}

void CommandExportTest::linkAtOutputIsReplacedNotFollowed()
{
    // A link planted at the output's name in a shared folder must not make
    // the program overwrite the file it points to.
    const QString victim = out(QStringLiteral("victim.txt"));
    {
        QFile f(victim);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    // Both outputs are tried: the picture through --export and the page through --print-pdf.
    for (const QString& name : {QStringLiteral("linked.png"), QStringLiteral("linked-page.pdf")}) {
        const QString link = out(name);
        QVERIFY(QFile::link(victim, link));
        const QString option =
            name.endsWith(QLatin1String(".pdf")) ? QStringLiteral("--print-pdf") : QStringLiteral("--export");
        QCOMPARE(runDravel({option, link, m_files[0]}).status, 0);
        // The link is gone, replaced by a real file of picture size, and the file it pointed to
        // still reads keep me.
        QVERIFY(!QFileInfo(link).isSymLink());
        QVERIFY(QFileInfo(link).size() > 1000);
        QFile f(victim);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("keep me"));
    }
}

void CommandExportTest::outputNeverReplacesAnInput()
{
    // A signature file named as the output (here one with a picture's name)
    // keeps its record; the other output is still written.
    const QString input = out(QStringLiteral("H-input.png"));
    // A copy of a signature under a picture's name serves as both the --export output and the only
    // input.
    QVERIFY(QFile::copy(m_files[0], input));
    const QString pdf = out(QStringLiteral("beside-input.pdf"));
    // A signature file longer than a record is still drawn as one.
    QFile longer(input);
    QVERIFY(longer.open(QIODevice::Append));
    // Eight bytes appended: a record followed by extra data must still be drawn, and the size
    // check below expects exactly the original size plus 8.
    longer.write("trailing");
    longer.close();
    const Run r = runDravel({QStringLiteral("--export"), input, QStringLiteral("--print-pdf"), pdf, input});
    // Status 1 with the input named in the error; the input's size is unchanged, so it was not
    // overwritten, and the PDF is still drawn from it.
    QCOMPARE(r.status, 1);
    QVERIFY(r.err.contains(input));
    QCOMPARE(QFileInfo(input).size(), QFileInfo(m_files[0]).size() + 8);
    QVERIFY(QFileInfo(pdf).size() > 1000);
}

void CommandExportTest::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    const QString png = QStringLiteral("usage.png");
    const QString file = QStringLiteral("H0001");
    const QString exp = QStringLiteral("--export");
    const QString size = QStringLiteral("--size");
    // Each row is one mistake on the command line and must end with status 2: an unknown option, a
    // missing file or value, a malformed, zero, oversized or negative size, an unknown page size,
    // and --size together with --print-pdf alone.
    QTest::newRow("unknown option") << QStringList{exp, png, QStringLiteral("--colour"), file};
    QTest::newRow("no file") << QStringList{exp, png};
    QTest::newRow("no value") << QStringList{exp};
    QTest::newRow("size without x") << QStringList{exp, png, size, QStringLiteral("640"), file};
    QTest::newRow("size of zero") << QStringList{exp, png, size, QStringLiteral("0x400"), file};
    QTest::newRow("size too large") << QStringList{exp, png, size, QStringLiteral("20000x20000"), file};
    QTest::newRow("size negative") << QStringList{exp, png, size, QStringLiteral("-5x10"), file};
    // Only known extensions choose the format, so .jpg and a name with no extension are both
    // refused.
    QTest::newRow("unknown extension") << QStringList{exp, QStringLiteral("usage.jpg"), file};
    QTest::newRow("no extension") << QStringList{exp, QStringLiteral("usage"), file};
    QTest::newRow("unknown page size") << QStringList{QStringLiteral("--print-pdf"), QStringLiteral("usage.pdf"),
                                                      QStringLiteral("--page-size"), QStringLiteral("B99"), file};
    QTest::newRow("size on the page") << QStringList{QStringLiteral("--print-pdf"), QStringLiteral("usage.pdf"), size,
                                                     QStringLiteral("10x10"), file};
}

void CommandExportTest::usageErrors()
{
    QFETCH(QStringList, args);
    // Relative names: nothing may appear in the test's folder.
    const QString cwd = QDir::currentPath();
    // The run takes place inside the test folder, so relative names such as usage.png would land
    // there if written.
    QVERIFY(QDir::setCurrent(m_dir.path()));
    const QStringList before = QDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const Run r = runDravel(args);
    const QStringList after = QDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // The working folder is restored before any check, because a failing QCOMPARE returns at once
    // and would leave it changed for later tests.
    QVERIFY(QDir::setCurrent(cwd));
    QCOMPARE(r.status, 2);
    // Usage errors point the user to --help on standard error.
    QVERIFY(r.err.contains(QLatin1String("--help")));
    QCOMPARE(after, before);
}

void CommandExportTest::helpPrintsUsage()
{
    const Run r = runDravel({QStringLiteral("--help")});
    QCOMPARE(r.status, 0);
    // Help goes to standard output with status 0.
    QVERIFY(r.out.contains(QLatin1String("--export OUT")));
    QVERIFY(r.out.contains(QLatin1String("--print-pdf")));
}

namespace {

// A chart with two waves drawn by the display's load pass, wave 1's first
// channel hidden, zoomed in on the peak.
struct ZoomedChart
{
    SignatureChart chart;
    WaveView view;

    // Built in process rather than through the command line, so the chart's state on screen can be
    // inspected after a file is written.
    ZoomedChart()
    {
        // 790 by 522, the same size the command line uses by default.
        chart.resize(790, 522);
        view.waveRecords[0] = makeSampleSignature(1);
        view.waveRecords[1] = makeSampleSignature(2);
        view.viewFileCount = 2;
        drawWaves(chart, view);
        // Hides wave 1's first channel, so an export must keep a hidden series hidden.
        chart.setActive(SignatureChart::seriesIndex(0, 0), false);
        // The zoom animates, so tests that need it settled wait for it with QTRY_VERIFY.
        chart.zoomTo(150, 210, 0, 60);
    }
};

} // namespace

void CommandExportTest::chartFileAtAnotherSizeKeepsTheChart()
{
    ZoomedChart z;
    // Waits until the animated zoom has settled before recording the state to compare against.
    QTRY_VERIFY(z.chart.isZoomed() && !z.chart.isZoomAnimating());
    // The colours and the axis minimum are recorded now to prove that writing at another size
    // restores them.
    const ExportColours screen = z.chart.exportColours();
    const double left = z.chart.bottomAxis()->min();
    const QString png = out(QStringLiteral("in-process.png"));
    writeChartFile(z.chart, png, QSize(1000, 700));

    QImage image;
    QVERIFY(image.load(png));
    QCOMPARE(image.size(), QSize(1000, 700));
    // The hidden channel stays hidden; its neighbours are drawn.
    QCOMPARE(pixelsOf(image, SignatureChart::paperColour(SignatureChart::seriesIndex(0, 0))), 0);
    QVERIFY(pixelsOf(image, SignatureChart::paperColour(SignatureChart::seriesIndex(1, 0))) > 8);
    // The chart on screen is as it was: its size, its colours, its zoom.
    QCOMPARE(z.chart.size(), QSize(790, 522));
    QCOMPARE(z.chart.exportColours(), screen);
    QVERIFY(z.chart.isZoomed());
    QCOMPARE(z.chart.bottomAxis()->min(), left);
    // The clipboard's picture is the same one.
    QCOMPARE(chartImage(z.chart, QSize(1000, 700)).size(), QSize(1000, 700));
    QCOMPARE(z.chart.size(), QSize(790, 522));
}

void CommandExportTest::chartFileFailureKeepsTheChart()
{
    ZoomedChart z;
    const ExportColours screen = z.chart.exportColours();
    // Two writes into a missing folder and one with an unknown extension, each expected to throw.
    for (const QString& path : {out(QStringLiteral("no-such-dir/chart.svg")), out(QStringLiteral("chart.gif")),
                                out(QStringLiteral("no-such-dir/chart.emf"))}) {
        try {
            writeChartFile(z.chart, path, QSize(400, 300));
            // Reached only if writeChartFile returned normally, which counts as a failure for
            // these paths.
            QFAIL(qPrintable(QStringLiteral("no error for %1").arg(path)));
        } catch (const SystemError& e) {
            // The SystemError message must name the path.
            QVERIFY2(QString::fromStdString(e.what()).contains(path), e.what());
        }
        QVERIFY(!QFileInfo::exists(path));
        // Even after a throw the chart is back at its own size and colours.
        QCOMPARE(z.chart.size(), QSize(790, 522));
        QCOMPARE(z.chart.exportColours(), screen);
    }
}

void CommandExportTest::headlessWhateverTheEnvironmentSays_data()
{
    QTest::addColumn<QStringList>("environment");
    // Each row sets a display variable again after runDravel cleared it; the program must still
    // write the picture at the default size.
    QTest::newRow("a display that is not there") << QStringList{QStringLiteral("DISPLAY=:77")};
    QTest::newRow("a Wayland display that is not there") << QStringList{QStringLiteral("WAYLAND_DISPLAY=qd-none")};
    QTest::newRow("a platform that needs a display")
        << QStringList{QStringLiteral("DISPLAY=:77"), QStringLiteral("QT_QPA_PLATFORM=xcb")};
}

void CommandExportTest::headlessWhateverTheEnvironmentSays()
{
    QFETCH(QStringList, environment);
    const QString png = out(QStringLiteral("headless.png"));
    // Removed first so a picture left by an earlier row cannot pass the size check.
    QFile::remove(png);
    const Run r = runDravel({QStringLiteral("--export"), png, m_files[0]}, environment);
    QCOMPARE(r.status, 0);
    QCOMPARE(QImage(png).size(), QSize(790, 522));
}

void CommandExportTest::optionsInAnyOrder_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("written");
    const QString png = out(QStringLiteral("order.png"));
    const QString pdf = out(QStringLiteral("order.pdf"));
    const QString file = m_files[0];
    QTest::newRow("size first") << QStringList{QStringLiteral("--size"), QStringLiteral("800x600"),
                                               QStringLiteral("--export"), png, file}
                                << png;
    // The input stands before the option here; in the last row the value is joined as
    // --export=path.
    QTest::newRow("file first") << QStringList{file, QStringLiteral("--export"), png} << png;
    QTest::newRow("title first") << QStringList{QStringLiteral("--title"), QStringLiteral("T"),
                                                QStringLiteral("--print-pdf"), pdf, file}
                                 << pdf;
    QTest::newRow("option=value") << QStringList{QStringLiteral("--export=") + png, file} << png;
}

void CommandExportTest::optionsInAnyOrder()
{
    QFETCH(QStringList, args);
    QFETCH(QString, written);
    QFile::remove(written);
    const Run r = runDravel(args);
    QCOMPARE(r.status, 0);
    // More than 1000 bytes shows a real picture was written; if not, the error output is shown.
    QVERIFY2(QFileInfo(written).size() > 1000, qPrintable(r.err));
}

void CommandExportTest::sizeBelowTheSmallestChartIsRefused()
{
    const QString png = out(QStringLiteral("small.png"));
    // 1x1 is refused with status 2, no file, and a message that states the smallest size.
    Run r = runDravel({QStringLiteral("--export"), png, QStringLiteral("--size"), QStringLiteral("1x1"), m_files[0]});
    QCOMPARE(r.status, 2);
    QVERIFY(!QFile::exists(png));
    const QRegularExpressionMatch smallest =
        QRegularExpression(QStringLiteral("smaller than the smallest chart, (\\d+)x(\\d+)")).match(r.err);
    QVERIFY2(smallest.hasMatch(), qPrintable(r.err));
    // The smallest itself is drawn at exactly that size; anything below is refused.
    const QSize size(smallest.captured(1).toInt(), smallest.captured(2).toInt());
    r = runDravel({QStringLiteral("--export"), png, QStringLiteral("--size"),
                   QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), m_files[0]});
    QCOMPARE(r.status, 0);
    QCOMPARE(QImage(png).size(), size);
    // 47 pixels wider but one pixel short in height is still refused, so each side is checked on
    // its own.
    r = runDravel({QStringLiteral("--export"), png, QStringLiteral("--size"),
                   QStringLiteral("%1x%2").arg(size.width() + 47).arg(size.height() - 1), m_files[0]});
    QCOMPARE(r.status, 2);
}

void CommandExportTest::noUsableFontFailsNamingTheFonts()
{
    // A fontconfig that knows no font at all.
    const QString conf = out(QStringLiteral("nofonts.conf"));
    QFile f(conf);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A fontconfig file that names only a cache folder and no font folders, so no font can be
    // found.
    f.write("<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" + out(QStringLiteral("fc-cache")).toUtf8() +
            "</cachedir></fontconfig>\n");
    f.close();
    const QString png = out(QStringLiteral("nofont.png"));
    const QString pdf = out(QStringLiteral("nofont.pdf"));
    // FONTCONFIG_FILE makes the child process use that file in place of the system configuration.
    const Run r = runDravel({QStringLiteral("--export"), png, QStringLiteral("--print-pdf"), pdf, m_files[0]},
                            {QStringLiteral("FONTCONFIG_FILE=") + conf});
    // Status 1, a message naming the fonts the texts need, and neither output is created.
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(QLatin1String("no usable font: the texts need ")), qPrintable(r.err));
    QVERIFY(!QFile::exists(png));
    QVERIFY(!QFile::exists(pdf));
}

void CommandExportTest::outputsThatAreStrokesOrTyposAreRefused()
{
    QFile original(m_files[0]);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    const QString wav = out(QStringLiteral("H0001.wav"));
    QVERIFY(QFile::copy(m_files[0], wav));
    const QString asPicture = out(QStringLiteral("H0001.png"));
    QVERIFY(QFile::copy(m_files[0], asPicture));
    // Each command would overwrite a signature or misread an option: a signature copy with a .wav
    // name as the page's output, --export given twice, and --export taking --size as its value;
    // all must exit with 2.
    const QList<QStringList> typos{
        {QStringLiteral("--print-pdf"), m_files[0], m_files[1], m_files[2]}, // the output's name forgotten
        {QStringLiteral("--print-pdf"), wav, m_files[1]},
        {QStringLiteral("--export"), asPicture, m_files[1]}, // a stroke under a picture's name
        {QStringLiteral("--export"), out(QStringLiteral("a.png")), QStringLiteral("--export"),
         out(QStringLiteral("b.png")), m_files[1]},
        {QStringLiteral("--export"), QStringLiteral("--size"), QStringLiteral("800x600"), m_files[1]},
    };
    for (const QStringList& args : typos) {
        const Run r = runDravel(args);
        QVERIFY2(r.status == 2, qPrintable(args.join(QLatin1Char(' ')) + QLatin1String(": ") + r.err));
    }
    for (const QString& stroke : {m_files[0], wav, asPicture}) {
        QFile f(stroke);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }
    QVERIFY(!QFile::exists(out(QStringLiteral("a.png"))));
    QVERIFY(!QFile::exists(out(QStringLiteral("b.png"))));
    // A relative --size taken as an output name would have appeared in the working folder.
    QVERIFY(!QFile::exists(QStringLiteral("--size")));
}

void CommandExportTest::pageToStandardOutput()
{
    // A '-' as the output sends the PDF to standard output.
    const Run r = runDravel({QStringLiteral("--print-pdf"), QStringLiteral("-"), m_files[0]});
    QCOMPARE(r.status, 0);
    // The stream must begin with the PDF header %PDF-.
    QVERIFY(r.out.startsWith(QLatin1String("%PDF-")));
    QVERIFY(r.out.size() > 1000);
}

// The zoomed chart's SVG, drawn by a reader we did not write, shows no more
// of the curves outside the plot than the PNG does: before, every curve ran
// across the title and the axis labels.
void CommandExportTest::zoomedSvgIsClippedAsThePngIs()
{
    if (QStandardPaths::findExecutable(QStringLiteral("rsvg-convert")).isEmpty())
        QSKIP("rsvg-convert (librsvg2-bin) is not installed");
    ZoomedChart z;
    QTRY_VERIFY(z.chart.isZoomed() && !z.chart.isZoomAnimating());
    const QString png = out(QStringLiteral("zoomed.png"));
    const QString svg = out(QStringLiteral("zoomed.svg"));
    const QString drawn = out(QStringLiteral("zoomed-svg.png"));
    writeChartFile(z.chart, png);
    writeChartFile(z.chart, svg);
    const QImage fromPng(png);
    QProcess rsvg;
    // rsvg-convert draws the SVG on white at the PNG's exact size, so the two pictures can be
    // compared pixel by pixel.
    rsvg.start(QStringLiteral("rsvg-convert"),
               {QStringLiteral("-b"), QStringLiteral("white"), QStringLiteral("-w"), QString::number(fromPng.width()),
                QStringLiteral("-h"), QString::number(fromPng.height()), QStringLiteral("-o"), drawn, svg});
    QVERIFY(rsvg.waitForFinished(60000) && rsvg.exitCode() == 0);
    const QImage fromSvg(drawn);
    QCOMPARE(fromSvg.size(), fromPng.size());
    // The plot, with the width of a pen around it.
    const QRect plot = z.chart.chart()->plotArea().toAlignedRect().adjusted(-3, -3, 3, 3);
    // Counts pixels outside the plot that are close to a wave colour in image but not at the same
    // spot in other, so features both pictures share, such as legend swatches, cancel out; the
    // tolerance of 40 is wider than pixelsOf's 12.
    const auto curvePixelsOutside = [&](const QImage& image, const QImage& other) {
        int n = 0;
        for (const QColor& colour : waveColours(2))
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const auto near = [&](QColor c) {
                        return std::abs(c.red() - colour.red()) <= 40 && std::abs(c.green() - colour.green()) <= 40 &&
                               std::abs(c.blue() - colour.blue()) <= 40;
                    };
                    n += !plot.contains(x, y) && near(image.pixelColor(x, y)) && !near(other.pixelColor(x, y));
                }
        return n;
    };
    // The reverse direction as well: the PNG draws nothing outside the plot that the SVG lacks.
    QVERIFY(curvePixelsOutside(fromPng, fromSvg) < 20); // the legend's swatches match
    const int stray = curvePixelsOutside(fromSvg, fromPng);
    QVERIFY2(stray < 20, qPrintable(QStringLiteral("%1 curve pixels outside the plot").arg(stray)));
    // Inside the plot the curves are there.
    int inside = 0;
    // Non-white pixels inside the plot prove that the clip did not remove the curves too.
    for (int y = plot.top(); y <= plot.bottom(); ++y)
        for (int x = plot.left(); x <= plot.right(); ++x)
            inside += fromSvg.pixelColor(x, y) != QColor(Qt::white);
    QVERIFY(inside > 1000);
}

// Each picture names, in the file itself, the files it shows with their
// jobs, dates and times: PNG text chunks, the SVG's description, the PDF's
// title (read with pdfinfo, a reader we did not write).
void CommandExportTest::picturesSayWhatTheyShow()
{
    const SignatureRecord first = makeSampleSignature(1);
    const QString name = QFileInfo(m_files[0]).fileName();
    const QString job = QString::fromLatin1(first.jobName());
    const QString png = out(QStringLiteral("said.png"));
    const QString svg = out(QStringLiteral("said.svg"));
    const QString pdf = out(QStringLiteral("said.pdf"));
    // The same two files are exported once as PNG and once as SVG.
    for (const QString& path : {png, svg}) {
        const Run r = runDravel({QStringLiteral("--export"), path, m_files[0], m_files[1]});
        QCOMPARE(r.status, 0);
    }
    const QString description = QImage(png).text(QStringLiteral("Description"));
    // The description starts with the first file's name and its job, then carries its date and
    // time and the second file's name.
    QVERIFY2(description.startsWith(name + QStringLiteral(": job ") + job), qPrintable(description));
    QVERIFY(description.contains(QString::fromLatin1(first.dateText())));
    QVERIFY(description.contains(QString::fromLatin1(first.timeText())));
    QVERIFY(description.contains(QFileInfo(m_files[1]).fileName()));
    QCOMPARE(QImage(png).text(QStringLiteral("Title")), QStringLiteral("Signature"));
    QFile svgFile(svg);
    QVERIFY(svgFile.open(QIODevice::ReadOnly));
    const QString svgText = QString::fromUtf8(svgFile.readAll());
    QVERIFY(svgText.contains(QStringLiteral("<title>Signature</title>")));
    QVERIFY(svgText.contains(QStringLiteral("<desc>") + name + QStringLiteral(": job ")));

    const Run r =
        runDravel({QStringLiteral("--print-pdf"), pdf, QStringLiteral("--title"), QStringLiteral("Die 7"), m_files[0]});
    QCOMPARE(r.status, 0);
    const QString info = poppler(QStringLiteral("pdfinfo"), {pdf});
    if (info.isNull())
        QSKIP("pdfinfo (poppler-utils) is not installed");
    // The PDF title is the --title text, then ' - ', then the same kind of description.
    QVERIFY2(info.contains(QStringLiteral("Die 7 - ") + name + QStringLiteral(": job ") + job), qPrintable(info));
}

// SIGTERM or SIGINT while a large picture is drawn or written ends the run
// with 128 plus the signal, a file whole or none, and no temporary file.
void CommandExportTest::stopEndsTheRunWithItsStatusAndNoTemporaryFile()
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("large.png"));
    // Counts the runs that really were stopped, since a run may finish before the signal arrives.
    int stopped = 0;
    // Three delays, so the signal lands at different stages of drawing or writing a 6000x6000
    // picture.
    for (const int delayMs : {150, 400, 800}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QD_DRAVEL_EXE),
                {QStringLiteral("--export"), png, QStringLiteral("--size"), QStringLiteral("6000x6000"), m_files[0]});
        QVERIFY(p.waitForStarted());
        QTest::qWait(delayMs);
        ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit); // caught, not killed
        // 0 is accepted for a run that finished before the signal came.
        QVERIFY2(p.exitCode() == 143 || p.exitCode() == 0, qPrintable(QString::number(p.exitCode())));
        stopped += p.exitCode() == 143;
        const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        // Afterwards the folder holds either nothing or only the finished picture; no other file
        // may be left.
        QVERIFY2(left.isEmpty() || left == QStringList{QStringLiteral("large.png")}, qPrintable(left.join(u' ')));
        if (!left.isEmpty()) {
            QImageReader whole(png);
            // Zero lifts QImageReader's allocation limit, so the check depends only on whether the
            // large file decodes whole.
            whole.setAllocationLimit(0);
            QVERIFY2(!whole.read().isNull(), qPrintable(whole.errorString()));
        }
        QFile::remove(png);
    }
    // At least one of the three runs must have been stopped, or the stop path was never exercised.
    QVERIFY(stopped > 0);
}

// Creates the application and runs the private slots in the order they are declared.
QTEST_MAIN(CommandExportTest)
#include "tst_commandexport.moc"
