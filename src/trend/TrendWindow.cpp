/*
 * The Trend window reads stroke files or a folder in the background, lists the strokes in a table
 * and plots the accepted ones with limits and statistics. startScan clears everything and starts a
 * scan. scanArrived hands each batch to the model, and extend adds only the new points, gaps and
 * figures to the chart. scanFinished ends the run. Filter and axis changes call refill, which
 * rebuilds the feed and figures from the model's filtered strokes. m_pointOf maps a stroke index
 * to its chart point, or -1. While an archive is open, filter and axis changes go to it, and
 * rescan does nothing.
 */
#include "trend/TrendWindow.h"
#include "ui/FileListCursor.h"

#include "analysis/SummaryTable.h"
#include "overlay/OverlayWindow.h"
#include "qtcore/LocalPath.h"
#include "trend/ArchiveTableModel.h"
#include "trend/TrendStatsStrip.h"
#include "trend/TrendTableModel.h"
#include "trendchart/TrendChart.h"
#include "ui/AppInfo.h"
#include "ui/DialogService.h"
#include "ui/ErrorGuard.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>

namespace {} // namespace

TrendWindow::TrendWindow(QWidget* parent, ShowFiles showFiles)
    : QWidget(parent, Qt::Window), m_showFiles(std::move(showFiles)), m_model(new TrendTableModel(this)),
      m_scan(new TrendScan(this))
{
    m_archiveModel = new ArchiveTableModel(this);
    setObjectName(QStringLiteral("Fm_Trend"));
    setWindowTitle(tr("Trend"));
    buildControls();
    m_chart->setStrokeName([this](int id) { return strokeName(id); });
    connectHandlers();
    connectControlChart();
    // updateNotes runs once here so the labels show the empty state before any scan.
    updateNotes();
    resize(1000, 720);
}

// The scan goes first (a child, so before the controls' data it would feed):
// its threads skip what is left and are waited for in its destructor.
TrendWindow::~TrendWindow()
{
    delete m_scan;
    // m_scan is nulled once the scan is deleted, so it no longer points at a deleted object.
    m_scan = nullptr;
}

QString TrendWindow::title()
{
    return QString::fromUtf8(ApplicationTitle);
}

void TrendWindow::connectHandlers()
{
    connectCommand(this, m_openFolder, &QPushButton::clicked, &TrendWindow::Btn_OpenFolderClick);
    connectCommand(this, m_cancelButton, &QPushButton::clicked, &TrendWindow::Btn_CancelClick);
    connectCommand(this, m_viewButton, &QPushButton::clicked, &TrendWindow::Btn_ViewClick);
    connectCommand(this, m_exportButton, &QPushButton::clicked, &TrendWindow::Btn_ExportClick);
    connectCommand(this, m_detailsButton, &QPushButton::clicked, &TrendWindow::Btn_DetailsClick);
    connectCommand(this, m_copyChart, &QAction::triggered, &TrendWindow::CopyChartClick);
    connectCommand(this, m_exportChart, &QAction::triggered, &TrendWindow::ExportChartClick);
    connectCommand(this, m_learnReference, &QAction::triggered, &TrendWindow::LearnReferenceClick);
    connectCommand(this, m_openReference, &QAction::triggered, &TrendWindow::OpenReferenceClick);
    connectCommand(this, m_saveReference, &QAction::triggered, &TrendWindow::SaveReferenceClick);
    connectCommand(this, m_clearReference, &QAction::triggered, &TrendWindow::ClearReferenceClick);
    connectCommand(this, m_overlayButton, &QPushButton::clicked, &TrendWindow::Btn_OverlayClick);
    connectCommand(this, m_outOnly, &QCheckBox::toggled, &TrendWindow::filterChanged);
    connect(m_overlay, &OverlayWindow::windowsChanged, this,
            guarded(this,
                    [this](int channel, const std::vector<AngleWindow>& windows) { windowsEdited(channel, windows); }));
    connect(m_zoomBack, &QAction::triggered, m_chart, &TrendChart::zoomBack);
    connect(m_showAll, &QAction::triggered, m_chart, &TrendChart::resetZoom);
    connectCommand(this, m_jobFilter, &QLineEdit::textChanged, &TrendWindow::jobTextChanged);
    connectCommand(this, m_modeFilter, &QComboBox::currentIndexChanged, &TrendWindow::filterChanged);
    connectCommand(this, m_axis, &QComboBox::currentIndexChanged, &TrendWindow::axisChanged);
    connectCommand(this, m_table->selectionModel(), &QItemSelectionModel::selectionChanged,
                   &TrendWindow::selectionChanged);
    connect(m_table, &QTableView::doubleClicked, this, guarded(this, [this] { Btn_ViewClick(); }));
    connect(m_chart, &TrendChart::strokeClicked, this, guarded(this, [this](int id) { strokeClicked(id); }));
    // The batch comes by reference so scanArrived can move its strokes out instead of copying
    // them.
    connect(m_scan, &TrendScan::arrived, this, guarded(this, [this](TrendScanBatch& batch) { scanArrived(batch); }));
    connectCommand(this, m_scan, &TrendScan::finished, &TrendWindow::scanFinished);
    connectArchive();
}

void TrendWindow::showPaths(const std::vector<std::string>& paths)
{
    show();
    raise();
    activateWindow();
    // Clearing m_folder makes rescan repeat this list rather than an earlier folder; the total is
    // known up front.
    m_folder.reset();
    m_paths = paths;
    startScan([&](TrendScan& scan) { scan.start(paths, FinalLink::Follow, TrendScan::defaultJobs(), judge()); },
              paths.size());
}

void TrendWindow::openFolder(const std::string& dir, bool subfolders)
{
    m_folder.emplace(dir, subfolders);
    // Swapping with an empty vector frees the old list. The total stays 0 until the scan thread
    // has listed the folder.
    std::vector<std::string>().swap(m_paths);
    startScan([&](TrendScan& scan) { scan.startFolder(dir, subfolders, TrendScan::defaultJobs(), judge()); }, 0);
}

void TrendWindow::rescan()
{
    // An archive's strokes keep the verdicts they were taken in with.
    if (m_archive)
        return;
    if (m_folder) {
        // The folder is copied first, because openFolder emplaces m_folder from its arguments and
        // would otherwise overwrite the strings it is reading.
        const auto folder = *m_folder;
        openFolder(folder.first, folder.second);
        return;
    }
    // While a scan runs, every file the window was handed, also those it has
    // not reached yet; after it, the strokes shown and the files that could
    // not be read, which may read now (a scan cancelled reads no more).
    std::vector<std::string> paths = m_paths;
    if (!m_scan->isRunning()) {
        paths.clear();
        // For example, 40 strokes shown and 2 failures rescan 42 paths.
        paths.reserve(m_model->strokes().size() + m_failures.size());
        for (const StrokeSummary& stroke : m_model->strokes())
            paths.push_back(stroke.path);
        for (const ScanFailure& failure : m_failures)
            paths.push_back(failure.path);
    }
    m_paths = paths;
    startScan([&](TrendScan& scan) { scan.start(paths, FinalLink::Follow, TrendScan::defaultJobs(), judge()); },
              paths.size());
}

StrokeJudge TrendWindow::judge() const
{
    // With no reference loaded, strokes get a default StrokeJudge.
    return m_reference ? judgeAgainst(m_reference) : StrokeJudge{};
}

void TrendWindow::startScan(const std::function<void(TrendScan&)>& start, std::size_t total)
{
    // The old state is reset first, so refill rebuilds the chart from an empty model.
    closeArchive();
    // What the window showed goes before the new scan's first batch can come.
    m_model->clear();
    m_failures.clear();
    m_scanError.clear();
    // Other strokes: the events file is read again, limits from all of them.
    thawLimits();
    m_eventsError = readEvents();
    refill();
    updateModes();
    // A folder starts at 0 of 0 and reads "No files" until a batch brings the listed count.
    showProgress(0, total);
    m_cancelButton->setEnabled(true);
    // The scan starts last, once all old state is gone. Its batches reach this window later,
    // through the scan's timer on this thread, so none can land in the old data.
    start(*m_scan);
    updateNotes();
}

void TrendWindow::scanArrived(TrendScanBatch& batch)
{
    showProgress(batch.done, batch.total);
    m_failures.insert(m_failures.end(), batch.failures.begin(), batch.failures.end());
    if (!batch.error.empty())
        m_scanError = QString::fromStdString(batch.error);
    if (batch.total > m_model->strokes().size())
        m_model->reserve(batch.total);
    if (!batch.strokes.empty()) {
        // The model takes the strokes; what it lets through goes to the chart.
        extend(m_model->append(std::move(batch.strokes)));
        updateModes();
    }
    updateNotes();
}

void TrendWindow::showProgress(std::size_t done, std::size_t total)
{
    // A folder's files are counted once it is listed; a scan of nothing says so.
    m_scanProgress->setFormat(total > 0 ? tr("%v of %m files") : tr("No files"));
    // The range is at least 1, because a 0-to-0 range makes a QProgressBar show a busy indicator.
    // done is capped at total.
    m_scanProgress->setRange(0, static_cast<int>(std::max<std::size_t>(total, 1)));
    m_scanProgress->setValue(static_cast<int>(std::min(done, total)));
}

void TrendWindow::scanFinished()
{
    m_cancelButton->setEnabled(false);
    // Every file is a stroke or a failure now: the list goes, a hundred
    // bytes a stroke.
    std::vector<std::string>().swap(m_paths);
    if (m_scanProgress->format() != tr("No files"))
        m_scanProgress->setValue(m_scanProgress->maximum());
    drawControlChart();
    if (!m_scanError.isEmpty()) {
        const QString why = m_scanError;
        // The error is cleared before the dialog, so the message is shown only once.
        m_scanError.clear();
        dialogs().error(this, tr("The files could not all be read:\n%1").arg(why), title());
    }
}

void TrendWindow::Btn_CancelClick()
{
    // This only asks the scan to stop: files already read still arrive in batches, and finished
    // still comes.
    m_scan->stop();
    m_cancelButton->setEnabled(false);
}

void TrendWindow::closeEvent(QCloseEvent* event)
{
    // A closed window reads no more; what it read stays for when it opens again.
    m_scan->stop();
    m_cancelButton->setEnabled(false);
    QWidget::closeEvent(event);
}

void TrendWindow::Btn_OpenFolderClick()
{
    const QString dir = dialogs().chooseDirectory(this, tr("Open Folder"), m_lastFolder);
    if (dir.isEmpty())
        return;
    m_lastFolder = dir;
    openFolder(toPath(dir), m_subfolders->isChecked());
}

TrendAxis TrendWindow::axis() const
{
    // The axis combo stores each TrendAxis value as an int in its item data.
    return static_cast<TrendAxis>(m_axis->currentData().toInt());
}

void TrendWindow::filterChanged()
{
    if (m_archive) {
        archiveChanged();
        return;
    }
    TrendFilter filter;
    filter.job = m_jobFilter->text();
    filter.outOnly = m_outOnly->isChecked();
    // Index 0 is "All modes", so only a later item sets a mode.
    if (m_modeFilter->currentIndex() > 0)
        filter.mode = m_modeFilter->currentData().toString().toStdString();
    m_model->setFilter(std::move(filter));
    refill();
    updateNotes();
}

void TrendWindow::axisChanged()
{
    if (m_archive) {
        drawArchive(true);
        return;
    }
    refill();
    updateNotes();
}

void TrendWindow::refill()
{
    m_feed = TrendFeed{};
    m_figures = TrendFigures{};
    // The chart is rebuilt from scratch: point ids start again at 0, and resetting m_gapsChecked
    // checks every stroke for gaps again.
    m_pointOf.assign(m_model->strokes().size(), -1);
    m_gapsChecked = 0;
    m_chart->setAxis(axis());
    m_chart->setStrokes({});
    extend(m_model->filtered());
    m_chart->resetZoom();
    selectionChanged();
    drawControlChart();
}

void TrendWindow::extend(std::span<const std::size_t> strokes)
{
    const std::vector<StrokeSummary>& all = m_model->strokes();
    const std::size_t before = m_feed.points.size();
    m_feed.add(all, strokes, axis());
    // New point ids carry on from before, and m_pointOf records the id of each new point's stroke.
    m_pointOf.resize(all.size(), -1);
    for (std::size_t id = before; id < m_feed.points.size(); ++id)
        m_pointOf[m_feed.strokes[id]] = static_cast<int>(id);
    m_chart->appendStrokes(std::span(m_feed.points).subspan(before));
    // The strokes read since the last call that the filter left out break
    // the chart's line where they lie.
    std::vector<double> gaps;
    // m_gapsChecked moves over all strokes, not only those passed in, so each stroke is checked
    // once per refill. A stroke that has an x but is not on the chart, because the filter left it
    // out, makes a gap. A stroke with no time has no x and makes no gap.
    for (; m_gapsChecked < all.size(); ++m_gapsChecked)
        if (m_pointOf[m_gapsChecked] < 0)
            if (const std::optional<TrendStroke> point = trendPoint(all[m_gapsChecked], axis()))
                gaps.push_back(point->x);
    m_chart->addGaps(gaps);
    // Figures count every accepted stroke, also one without a time that is not on the chart.
    for (const std::size_t i : strokes)
        m_figures.add(all[i]);
    m_chart->setLimits(m_figures.limits());
    m_stats->setStats(m_figures.stats());
    scheduleControlChart();
}

void TrendWindow::updateModes()
{
    // The modes read so far, and the one the filter asks for even before a
    // stroke of it has come: a new scan keeps the user's choice.
    std::vector<std::string> modes = m_model->modes();
    const std::string& wanted = m_model->filter().mode;
    if (!wanted.empty() && !std::binary_search(modes.begin(), modes.end(), wanted))
        modes.insert(std::lower_bound(modes.begin(), modes.end(), wanted), wanted);
    // The combo holds "All modes" plus one item per mode. When the items already match, it is left
    // alone so the user's choice stays.
    bool same = m_modeFilter->count() == static_cast<int>(modes.size()) + 1;
    for (std::size_t i = 0; same && i < modes.size(); ++i)
        same = m_modeFilter->itemData(static_cast<int>(i) + 1).toString() == QString::fromStdString(modes[i]);
    if (same)
        return;
    // Signals are blocked so that rebuilding the list does not call filterChanged.
    const QSignalBlocker quiet(m_modeFilter);
    m_modeFilter->clear();
    m_modeFilter->addItem(tr("All modes"));
    for (const std::string& mode : modes)
        m_modeFilter->addItem(QString::fromLatin1(mode), QString::fromStdString(mode));
    // The wanted mode is always in the list, so findData finds it.
    m_modeFilter->setCurrentIndex(wanted.empty() ? 0 : m_modeFilter->findData(QString::fromStdString(wanted)));
}

void TrendWindow::updateNotes()
{
    if (m_archive) {
        m_rowsLabel->setText(tr("%1 of %2 strokes shown").arg(m_archiveModel->rowCount()).arg(m_archiveTotal));
        m_noTimeLabel->hide();
        m_unreadableLabel->hide();
        m_detailsButton->hide();
        return;
    }
    m_rowsLabel->setText(tr("%1 of %2 strokes shown").arg(m_model->rowCount()).arg(m_model->strokes().size()));
    const std::size_t noTime = m_feed.withoutTime;
    // "1 stroke" takes the singular; any other count, as in "3 strokes", takes the plural.
    m_noTimeLabel->setText(noTime == 1 ? tr("1 stroke has no time and is not on the chart")
                                       : tr("%1 strokes have no time and are not on the chart").arg(noTime));
    m_noTimeLabel->setVisible(noTime > 0);
    const std::size_t failed = m_failures.size();
    m_unreadableLabel->setText(failed == 1 ? tr("1 file could not be read")
                                           : tr("%1 files could not be read").arg(failed));
    m_unreadableLabel->setVisible(failed > 0);
    m_detailsButton->setVisible(failed > 0);
}
