#include "commandexport/CommandExport.h"

#include "chart/SignatureChart.h"
#include "common/CommandOutput.h"
#include "common/StopSignals.h"
#include "common/SystemError.h"
#include "display/ChartFile.h"
#include "display/TFm_TitleEnter.h"
#include "display/TWaveFrm.h"
#include "display/WaveLoad.h"
#include "display/WavePrintPage.h"
#include "display/WaveView.h"
#include "metafile/EmfPicture.h"
#include "qtcore/LocalPath.h"
#include "signature/SignatureFile.h"
#include "ui/AppInfo.h"
#include "ui/Translations.h"

#include <QApplication>
#include <QBuffer>
#include <QCommandLineParser>
#include <QFontInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QStringList>

#include <clocale>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

#include <sys/stat.h>

namespace {

constexpr int UsageStatus = 2;
constexpr int FailedStatus = 1;
// A side longer than this would take gigabytes for one bitmap.
constexpr int LargestSide = 10000;

constexpr char Usage[] = "Usage: quorvex-dravel --export OUT [--size WxH] FILE...\n"
                         "       quorvex-dravel --print-pdf OUT.pdf [--title TEXT] [--page-size NAME] FILE...\n"
                         "       quorvex-dravel [FILE...]\n"
                         "\n"
                         "Draws the signature display's chart of up to five signature files, as View\n"
                         "shows it, and writes it without opening a window or needing a display.\n"
                         "Options may come in any order; -- ends them.\n"
                         "\n"
                         "  --export OUT      the chart, in the format OUT's extension names:\n"
                         "                    .png, .svg, .pdf, .bmp or .emf\n"
                         "  --size WxH        the chart's size in pixels (default: its size in the display)\n"
                         "  --print-pdf OUT   the printed page (title, details, chart, notice) as a PDF file;\n"
                         "                    OUT ends in .pdf, or is - (standard output), a device or a FIFO\n"
                         "  --title TEXT      the page's title (default: the print dialog's \"XLB Dravel\")\n"
                         "  --page-size NAME  A4 (default), Letter, Legal, A3, A5, ...\n"
                         "  --help            this text\n"
                         "\n"
                         "Exit status: 0 written; 1 a file could not be read (the others are drawn),\n"
                         "OUT could not be written or no font is installed; 2 the command line was not\n"
                         "understood, or OUT holds a signature record; 130/143 stopped by SIGINT/SIGTERM.\n";

void say(const QString& text)
{
    std::fputs(text.toLocal8Bit().append('\n').constData(), stderr);
}

struct ExportCommand
{
    bool help = false;
    QString chartOut;
    QSize size;
    QString pageOut;
    QString title;
    QPageSize pageSize{QPageSize::A4};
    QStringList files;
};

std::optional<QSize> parseSize(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,6})[xX]([0-9]{1,6})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int w = m.captured(1).toInt();
    const int h = m.captured(2).toInt();
    if (w < 1 || h < 1 || w > LargestSide || h > LargestSide)
        return std::nullopt;
    return QSize(w, h);
}

std::optional<QPageSize> parsePageSize(const QString& name)
{
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        const auto size = static_cast<QPageSize::PageSizeId>(id);
        if (size != QPageSize::Custom && QPageSize::key(size).compare(name, Qt::CaseInsensitive) == 0)
            return QPageSize(size);
    }
    return std::nullopt;
}

// The command line as QCommandLineParser reads it: options in any order,
// "--option=value" as well as "--option value", "--" before files that look
// like options.
struct Options
{
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}};
    QCommandLineOption chartOut{QStringLiteral("export"), QString(), QStringLiteral("OUT")};
    QCommandLineOption size{QStringLiteral("size"), QString(), QStringLiteral("WxH")};
    QCommandLineOption pageOut{QStringLiteral("print-pdf"), QString(), QStringLiteral("OUT")};
    QCommandLineOption title{QStringLiteral("title"), QString(), QStringLiteral("TEXT")};
    QCommandLineOption pageSize{QStringLiteral("page-size"), QString(), QStringLiteral("NAME")};

    void addTo(QCommandLineParser& parser) const
    {
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
        parser.addOptions({help, chartOut, size, pageOut, title, pageSize});
    }
};

// The one value of option, or says what is wrong: given twice (only the last
// would count), or a file name that is the next option (a forgotten name).
std::optional<QString> oneValue(const QCommandLineParser& parser, const QCommandLineOption& option, bool isFile)
{
    const QStringList values = parser.values(option);
    const QString name = QStringLiteral("--") + option.names().constLast();
    if (values.size() > 1) {
        say(QStringLiteral("quorvex-dravel: %1 is given twice").arg(name));
        return std::nullopt;
    }
    const QString& value = values.constFirst();
    if (isFile && value.startsWith(QLatin1Char('-')) && value != QLatin1String("-")) {
        say(QStringLiteral("quorvex-dravel: %1 takes a file name, not an option: %2").arg(name, value));
        return std::nullopt;
    }
    return value;
}

// Takes the outputs' options into command, or says what is wrong.
bool takeOutputs(const QCommandLineParser& parser, const Options& o, ExportCommand& command)
{
    if (parser.isSet(o.chartOut)) {
        const std::optional<QString> out = oneValue(parser, o.chartOut, true);
        if (!out)
            return false;
        if (!isChartFileName(*out)) {
            say(QStringLiteral("quorvex-dravel: %1 must end in .png, .svg, .pdf, .bmp or .emf").arg(*out));
            return false;
        }
        command.chartOut = *out;
    }
    if (parser.isSet(o.pageOut)) {
        const std::optional<QString> out = oneValue(parser, o.pageOut, true);
        if (!out)
            return false;
        // A stroke's name where the page's belonged would lose the stroke.
        if (!out->endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) && !isStreamOutput(toPath(*out))) {
            say(QStringLiteral("quorvex-dravel: %1 must end in .pdf").arg(*out));
            return false;
        }
        command.pageOut = *out;
    }
    return true;
}

// Takes the options that shape the outputs into command, or says what is wrong.
bool takeShape(const QCommandLineParser& parser, const Options& o, ExportCommand& command)
{
    if (parser.isSet(o.size)) {
        const std::optional<QString> text = oneValue(parser, o.size, false);
        const std::optional<QSize> size = text ? parseSize(*text) : std::nullopt;
        if (text && !size)
            say(QStringLiteral("quorvex-dravel: --size %1 is not WxH with sides from 1 to %2 pixels")
                    .arg(*text)
                    .arg(LargestSide));
        if (!size)
            return false;
        command.size = *size;
    }
    if (parser.isSet(o.title)) {
        const std::optional<QString> title = oneValue(parser, o.title, false);
        if (!title)
            return false;
        command.title = *title;
    }
    if (parser.isSet(o.pageSize)) {
        const std::optional<QString> name = oneValue(parser, o.pageSize, false);
        const std::optional<QPageSize> page = name ? parsePageSize(*name) : std::nullopt;
        if (name && !page)
            say(QStringLiteral("quorvex-dravel: unknown page size %1").arg(*name));
        if (!page)
            return false;
        command.pageSize = *page;
    }
    return true;
}

// Whether the options given make one command; says what is wrong if not.
bool complete(const QCommandLineParser& parser, const Options& o, const ExportCommand& command)
{
    if (command.chartOut.isEmpty() && command.pageOut.isEmpty()) {
        say(QStringLiteral("quorvex-dravel: --export or --print-pdf is needed"));
        return false;
    }
    if (parser.isSet(o.size) && command.chartOut.isEmpty()) {
        say(QStringLiteral("quorvex-dravel: --size belongs to --export"));
        return false;
    }
    if ((parser.isSet(o.title) || parser.isSet(o.pageSize)) && command.pageOut.isEmpty()) {
        say(QStringLiteral("quorvex-dravel: --title and --page-size belong to --print-pdf"));
        return false;
    }
    if (command.files.isEmpty()) {
        say(QStringLiteral("quorvex-dravel: no signature file named"));
        return false;
    }
    return true;
}

QStringList argumentList(int argc, char** argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << fromPath(argv[i]);
    return args;
}

// Fills command from the arguments (the program's name first), or says what is
// wrong and returns false.
bool parse(const QStringList& arguments, ExportCommand& command)
{
    const Options o;
    QCommandLineParser parser;
    o.addTo(parser);
    if (!parser.parse(arguments)) {
        say(QStringLiteral("quorvex-dravel: %1").arg(parser.errorText()));
        return false;
    }
    if (parser.isSet(o.help)) {
        command.help = true;
        return true;
    }
    command.title = QString::fromLatin1(TFm_TitleEnter::DefaultTitle);
    command.files = parser.positionalArguments();
    return takeOutputs(parser, o, command) && takeShape(parser, o, command) && complete(parser, o, command);
}

// The command draws offscreen whatever DISPLAY or WAYLAND_DISPLAY say: it
// runs from terminals, jobs and services, where a display named may be gone,
// and it never shows a window.
void choosePlatform()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The fonts the pictures' texts ask for, when none can be drawn: without
// one, every text would come out as a row of boxes.
std::optional<QString> missingFonts(const SignatureChart& chart)
{
    QStringList missing;
    for (const QFont& font : {QApplication::font(), chart.font()}) {
        // The font matched names no family when nothing installed can stand in.
        if (QFontInfo(font).family().isEmpty())
            missing << font.family();
    }
    if (missing.isEmpty())
        return std::nullopt;
    missing.removeDuplicates();
    return missing.join(QStringLiteral(", "));
}

// The smallest chart the display's layout can draw: a smaller picture would
// come out at this size instead of the one asked for.
QSize smallestChartSize(SignatureChart& chart)
{
    const QSize saved = chart.size();
    chart.resize(1, 1);
    const QSize smallest = chart.size().expandedTo(chart.minimumSizeHint());
    chart.resize(saved);
    return smallest;
}

// The display's load pass over the first five files, into a chart set up as
// the display's (its size, thin lines); returns false when a file could not
// be read, each reason on stderr.
bool drawFiles(const QStringList& files, SignatureChart& chart, WaveView& view)
{
    if (files.size() > MaxWaves)
        say(QStringLiteral("quorvex-dravel: %1 files named; the first %2 are drawn").arg(files.size()).arg(MaxWaves));
    const int count = static_cast<int>(std::min<qsizetype>(files.size(), MaxWaves));
    view.viewFileCount = static_cast<std::int16_t>(count);
    for (int k = 0; k < count; ++k)
        view.waves[static_cast<std::size_t>(k)].path = toPath(files[k]);
    chart.resize(TWaveFrm::ChartPlace.size());
    startWaveChart(chart);
    auto reading = std::make_unique<SignatureRecord>();
    const QStringList unreadable = readWaveFiles(view, *reading);
    drawWaves(chart, view);
    for (const QString& line : unreadable)
        say(QStringLiteral("quorvex-dravel: %1").arg(line));
    return unreadable.isEmpty();
}

void writePage(SignatureChart& chart, const WaveView& view, const ExportCommand& command)
{
    const EmfPicture picture = pagePicture(chart);
    const QList<DetailRow> rows = detailRows(view);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(command.pageSize);
        pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        // The files, jobs, dates and times in the document's own title too.
        const QString shown = waveDescription(view);
        pdf.setTitle(shown.isEmpty() ? command.title : command.title + QStringLiteral(" - ") + shown);
        pdf.setCreator(QString::fromUtf8(ApplicationTitle));
        QPainter painter;
        if (!painter.begin(&pdf))
            throw SystemError(QStringLiteral("Unable to write to %1: the page could not be started")
                                  .arg(command.pageOut)
                                  .toStdString());
        drawSignaturePage(painter, pdf.width() - 1, pdf.height() - 1, picture, command.title, rows);
        if (!painter.end())
            throw SystemError(QStringLiteral("Unable to write to %1: the page could not be finished")
                                  .arg(command.pageOut)
                                  .toStdString());
    }
    if (const IoResult written = writeCommandOutput(
            toPath(command.pageOut), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        !written)
        throw SystemError(QStringLiteral("Unable to write to %1: %2")
                              .arg(command.pageOut, QString::fromLocal8Bit(written.reason.c_str()))
                              .toStdString());
}

// Whether writing out would replace one of the signature files named: the
// entry at out itself (a link there is replaced, not followed) is one of them.
// A mistyped command must not cost the user a stroke's record.
bool replacesInput(const QString& out, const QStringList& files)
{
    struct stat target = {};
    if (::lstat(toPath(out).c_str(), &target) != 0)
        return false;
    for (const QString& file : files) {
        struct stat input = {};
        if (::stat(toPath(file).c_str(), &input) == 0 && input.st_dev == target.st_dev && input.st_ino == target.st_ino)
            return true;
    }
    return false;
}

void refuseInput(const QString& out)
{
    throw SystemError(QStringLiteral("Not written: %1 is one of the signature files drawn").arg(out).toStdString());
}

// Refusals that need no drawing: a signature record where an output goes
// (a pattern typed for a name), or a size the chart cannot be drawn at.
std::optional<int> refusal(const ExportCommand& command, SignatureChart& chart)
{
    for (const QString& out : {command.chartOut, command.pageOut}) {
        if (!out.isEmpty() && holdsSignatureRecord(toPath(out))) {
            say(QStringLiteral("quorvex-dravel: %1 holds a signature record; it is not written over").arg(out));
            return UsageStatus;
        }
    }
    if (!command.size.isEmpty()) {
        const QSize smallest = smallestChartSize(chart);
        if (command.size.width() < smallest.width() || command.size.height() < smallest.height()) {
            say(QStringLiteral("quorvex-dravel: --size %1x%2 is smaller than the smallest chart, %3x%4")
                    .arg(command.size.width())
                    .arg(command.size.height())
                    .arg(smallest.width())
                    .arg(smallest.height()));
            return UsageStatus;
        }
    }
    if (const std::optional<QString> fonts = missingFonts(chart)) {
        say(QStringLiteral("quorvex-dravel: no usable font: the texts need %1, and none is installed "
                           "(install one, for example the package fonts-dejavu-core)")
                .arg(*fonts));
        return FailedStatus;
    }
    return std::nullopt;
}

int run(const ExportCommand& command)
{
    auto chart = std::make_unique<SignatureChart>();
    if (const std::optional<int> refused = refusal(command, *chart))
        return *refused;
    // What the display holds after View and its load pass.
    auto view = std::make_unique<WaveView>();
    int status = drawFiles(command.files, *chart, *view) ? 0 : FailedStatus;
    // Each output on its own: one that cannot be written does not keep the
    // other from being written.
    const auto attempt = [&status](const auto& write) {
        if (stopSignalSeen() != 0)
            return;
        try {
            write();
        } catch (const std::exception& e) {
            say(QStringLiteral("quorvex-dravel: %1").arg(QString::fromLocal8Bit(e.what())));
            status = FailedStatus;
        }
    };
    if (!command.chartOut.isEmpty())
        attempt([&] {
            if (replacesInput(command.chartOut, command.files))
                refuseInput(command.chartOut);
            writeChartFile(*chart, command.chartOut, command.size, waveDescription(*view));
        });
    if (!command.pageOut.isEmpty())
        attempt([&] {
            if (replacesInput(command.pageOut, command.files))
                refuseInput(command.pageOut);
            writePage(*chart, *view, command);
        });
    return stopSignalSeen() != 0 ? 128 + stopSignalSeen() : status;
}

} // namespace

bool isCommandExport(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--")
            return false;
        for (const std::string_view option : {"--export", "--print-pdf"})
            if (arg == option || (arg.starts_with(option) && arg.substr(option.size()).starts_with('=')))
                return true;
        if (arg == "--help" || arg == "-h")
            return true;
    }
    return false;
}

namespace {

// Parses the command line; a usage error or --help ends the command here,
// with its status.
std::optional<int> parseOrEnd(const QStringList& arguments, ExportCommand& command)
{
    if (!parse(arguments, command)) {
        say(QStringLiteral("Try 'quorvex-dravel --help'."));
        return UsageStatus;
    }
    if (command.help) {
        std::fputs(Usage, stdout);
        return 0;
    }
    return std::nullopt;
}

} // namespace

int exportCommand(const QStringList& arguments)
{
    ExportCommand command;
    if (const std::optional<int> ended = parseOrEnd(arguments, command))
        return *ended;
    return run(command);
}

int runCommandExport(int argc, char** argv)
{
    // From the start, a stop ends the run between two steps: no output half
    // written, no temporary file left behind.
    catchStopSignals();
    ExportCommand command;
    if (const std::optional<int> ended = parseOrEnd(argumentList(argc, argv), command))
        return *ended;
    choosePlatform();
    // Qt sees only the program's name: a file named like one of its own
    // options (-style, -platform) stays a file.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QString::fromUtf8(ApplicationTitle));
    // The page and the chart read as Print and Export Chart make them in the
    // user's language; the messages here stay English, for the scripts that
    // read them.
    installTranslations();
    return run(command);
}
