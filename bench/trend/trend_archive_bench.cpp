// The Trend window offscreen over a stroke archive (archive_bench builds one
// of a year of strokes): from Open Archive to the first chart, rows and
// statistics painted, a filter by job to its picture, the span of the last
// week, and the resident memory of the process. Each figure is the median of
// R openings; the window is painted whole (grab) so every question the
// picture needs has been asked. Prints figures; never fails on speed.
//
//   trend_archive_bench --address ADDRESS [--job TEXT] [--reps R]
#include "TrendFiles.h"
#include "trend/ArchiveTableModel.h"
#include "trend/TrendWindow.h"
#include "ui/FileListCursor.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

// The process's peak resident memory so far.
long peakKiB()
{
    rusage usage = {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double timed(const std::function<void()>& step, TrendWindow& window)
{
    QElapsedTimer t;
    t.start();
    step();
    window.grab(); // everything painted: the table's rows, the chart's columns
    QCoreApplication::processEvents();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QString address;
    QString job = QStringLiteral("HINGE PLATE 7"); // archive_bench's second job
    int reps = 5;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--address") && i + 1 < argc)
            address = QString::fromLocal8Bit(argv[++i]);
        else if (!std::strcmp(argv[i], "--job") && i + 1 < argc)
            job = QString::fromLocal8Bit(argv[++i]);
        else if (!std::strcmp(argv[i], "--reps") && i + 1 < argc)
            reps = std::max(1, std::atoi(argv[++i]));
    }
    if (address.isEmpty()) {
        std::fprintf(stderr, "usage: trend_archive_bench --address ADDRESS [--job TEXT] [--reps R]\n");
        return 2;
    }
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    TrendWindow window(nullptr, [](const std::vector<std::string>&, FileListCursor&) {});
    window.resize(1200, 800);
    window.show();
    QCoreApplication::processEvents();
    const long startKiB = static_cast<long>(residentBytes() / 1024);

    auto* span = window.findChild<QComboBox*>(QStringLiteral("Cb_Span"));
    auto* jobField = window.findChild<QLineEdit*>(QStringLiteral("Ed_Job"));
    auto* axis = window.findChild<QComboBox*>(QStringLiteral("Cb_Axis"));
    std::vector<double> openMs, jobMs, allMs, weekMs, countAxisMs;
    for (int r = 0; r < reps; ++r) {
        jobField->clear();
        span->setCurrentIndex(span->findData(static_cast<int>(TrendWindow::ArchiveSpan::All)));
        // Opens on everything: the span the window had stays.
        openMs.push_back(timed([&] { window.openArchive(address); }, window));
        // Typed, then Enter: the window asks at once.
        jobField->setText(job);
        jobMs.push_back(timed([&] { emit jobField->editingFinished(); }, window));
        jobField->clear();
        allMs.push_back(timed([&] { emit jobField->editingFinished(); }, window));
        weekMs.push_back(timed(
            [&] { span->setCurrentIndex(span->findData(static_cast<int>(TrendWindow::ArchiveSpan::Week))); }, window));
        span->setCurrentIndex(span->findData(static_cast<int>(TrendWindow::ArchiveSpan::All)));
        // Against stroke count: no hourly figures to draw from.
        countAxisMs.push_back(timed([&] { axis->setCurrentIndex(0); }, window));
    }
    span->setCurrentIndex(span->findData(static_cast<int>(TrendWindow::ArchiveSpan::Week)));
    const int rows = window.archiveModel().rowCount();
    span->setCurrentIndex(span->findData(static_cast<int>(TrendWindow::ArchiveSpan::All)));
    QCoreApplication::processEvents();
    std::printf("Trend window over %s, offscreen at 1200 x 800, %d strokes, median of %d\n", qPrintable(address),
                window.archiveModel().rowCount(), reps);
    std::printf("  open to first chart, rows and statistics: %8.1f ms\n", medianOf(openMs));
    std::printf("  job \"%s\" to its picture:            %8.1f ms\n", qPrintable(job), medianOf(jobMs));
    std::printf("  every job again:                          %8.1f ms\n", medianOf(allMs));
    std::printf("  the last week (%d strokes):            %8.1f ms\n", rows, medianOf(weekMs));
    std::printf("  every stroke against stroke count:        %8.1f ms\n", medianOf(countAxisMs));
    std::printf("  resident memory: %ld KiB now, peak %ld KiB (%ld KiB before opening)\n",
                static_cast<long>(residentBytes() / 1024), peakKiB(), startKiB);
    std::printf("  table pages held: %zu of %d rows each\n", window.archiveModel().pagesHeld(),
                ArchiveTableModel::PageRows);
    return 0;
}
