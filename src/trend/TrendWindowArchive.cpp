// The Trend window over a stroke archive: the rows, the chart's columns and
// the statistics are questions to the database, never every stroke in
// memory. Follow asks every second whether strokes were taken in.
#include "TrendColumns.h"
#include "TrendRows.h"
#include "analysis/RecordedTime.h"
#include "archive/ArchiveSummary.h"
#include "common/AtomicFileWriter.h"
#include "qtcore/LocalPath.h"
#include "trend/ArchiveTableModel.h"
#include "trend/TrendStatsStrip.h"
#include "trend/TrendTableModel.h"
#include "trend/TrendWindow.h"
#include "trendchart/TrendChart.h"
#include "ui/AppInfo.h"
#include "ui/DialogService.h"
#include "ui/ErrorGuard.h"
#include "ui/FileListCursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <future>

namespace {

// The last archive opened is offered again next time, without a password.
QSettings remembered()
{
    return QSettings(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
                         QStringLiteral("/trend.conf"),
                     QSettings::IniFormat);
}
const QString LastArchiveKey = QStringLiteral("archive/last");

// Seconds of civil time, as the records keep them, shown and edited as such.
QDateTime civil(std::int64_t seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

std::int64_t spanSeconds(TrendWindow::ArchiveSpan span)
{
    switch (span) {
    case TrendWindow::ArchiveSpan::Day:
        return 86400;
    case TrendWindow::ArchiveSpan::Week:
        return 7 * 86400;
    case TrendWindow::ArchiveSpan::Month:
        return 30 * 86400;
    default:
        return 365 * 86400;
    }
}

// The archive's rows for the display's Next and Previous: each row becomes a
// file when it is reached.
class ArchiveRows : public TableRows
{
public:
    using FileOf = std::function<std::string(const ArchivedRow&)>;
    ArchiveRows(QTableView& table, ArchiveTableModel& model, FileOf fileOf)
        : TableRows(table, model), m_model(model), m_fileOf(std::move(fileOf))
    {}
    std::string text(int index) const override
    {
        const ArchivedRow* row = m_model.rowAt(index);
        return row ? m_fileOf(*row) : std::string();
    }

private:
    ArchiveTableModel& m_model;
    FileOf m_fileOf;
};

// Each pixel column's extremes and mean over [x0, x1], asked of the database
// for the view shown.
std::array<TrendEnvelope, TrendChannels> archiveColumns(StrokeArchive& archive, const ArchiveFilter& filter,
                                                        EnvelopeAxis along, double x0, double x1, int count)
{
    std::array<TrendEnvelope, TrendChannels> out;
    const auto n = static_cast<std::size_t>(std::max(count, 0));
    for (TrendEnvelope& e : out) {
        for (std::vector<float>* v : {&e.min, &e.max, &e.first, &e.last})
            v->assign(n, 0);
        e.firstX.assign(n, 0);
        e.lastX.assign(n, 0);
        e.filled.assign(n, 0);
    }
    const auto first = static_cast<std::int64_t>(std::floor(x0));
    const auto last = static_cast<std::int64_t>(std::ceil(x1));
    if (count < 1 || last < first)
        return out;
    std::vector<EnvelopeBucket> buckets;
    try {
        buckets = archive.envelope(filter, along, first, last, count);
    } catch (const ArchiveError&) {
        return out; // the next question (Follow, a filter) says what is wrong
    }
    for (const EnvelopeBucket& b : buckets) {
        if (b.bucket < 0 || b.bucket >= count)
            continue;
        const auto k = static_cast<std::size_t>(b.bucket);
        for (std::size_t c = 0; c < out.size(); ++c) {
            if (!b.low[c])
                continue;
            TrendEnvelope& e = out[c];
            e.min[k] = static_cast<float>(*b.low[c]);
            e.max[k] = static_cast<float>(*b.high[c]);
            e.first[k] = e.last[k] = static_cast<float>(b.mean[c].value_or((*b.low[c] + *b.high[c]) / 2));
            e.firstX[k] = e.lastX[k] = x0 + (x1 - x0) * (static_cast<double>(k) + 0.5) / count;
            e.filled[k] = 1;
        }
    }
    return out;
}

} // namespace

void TrendWindow::connectArchive()
{
    connectCommand(this, m_openArchive, &QPushButton::clicked, &TrendWindow::Btn_OpenArchiveClick);
    connectCommand(this, m_span, &QComboBox::currentIndexChanged, &TrendWindow::archiveChanged);
    connectCommand(this, m_from, &QDateTimeEdit::editingFinished, &TrendWindow::archiveChanged);
    connectCommand(this, m_to, &QDateTimeEdit::editingFinished, &TrendWindow::archiveChanged);
    connectCommand(this, m_followTimer, &QTimer::timeout, &TrendWindow::followTick);
    connectCommand(this, m_jobPause, &QTimer::timeout, &TrendWindow::archiveChanged);
    connect(m_jobFilter, &QLineEdit::editingFinished, this, guarded(this, [this] {
                if (m_jobPause->isActive()) {
                    m_jobPause->stop();
                    archiveChanged();
                }
            }));
    connect(m_follow, &QCheckBox::toggled, this, [this](bool following) {
        if (following && m_archive)
            m_followTimer->start();
        else
            m_followTimer->stop();
    });
}

void TrendWindow::jobTextChanged()
{
    if (m_archive)
        m_jobPause->start();
    else
        filterChanged();
}

void TrendWindow::Btn_OpenArchiveClick()
{
    QStringList choices;
    const QString last = remembered().value(LastArchiveKey).toString();
    if (!last.isEmpty())
        choices << last;
    const QString own = fromPath(defaultArchivePath());
    if (!choices.contains(own))
        choices << own;
    const QString address =
        dialogs().askText(this, tr("Open Archive"), tr("Archive file, or a postgresql:// address:"), choices);
    if (!address.isEmpty())
        openArchive(address);
}

bool TrendWindow::openArchive(const QString& address)
{
    const bool server =
        address.startsWith(QLatin1String("postgresql://")) || address.startsWith(QLatin1String("postgres://"));
    std::unique_ptr<StrokeArchive> archive;
    try {
        archive = StrokeArchive::open(server ? address.toStdString() : toPath(address));
    } catch (const ArchiveError& e) {
        dialogs().error(this, tr("The archive could not be opened:\n%1").arg(QString::fromStdString(e.what())),
                        title());
        return false;
    }
    show();
    raise();
    activateWindow();
    // What the window read from files goes; a scan still reading stops.
    m_scan->stop();
    m_model->clear();
    m_failures.clear();
    std::vector<std::string>().swap(m_paths);
    m_folder.reset();
    closeArchive();
    m_archive = std::move(archive);
    m_archiveAddress = server ? address.toStdString() : toPath(address);
    thawLimits();
    m_eventsError = readEvents();
    remembered().setValue(LastArchiveKey, QString::fromStdString(m_archive->shownAddress()));
    m_archiveNewest = m_archive->lastStrokeId();
    m_archiveTotal = m_archive->strokeCount();
    m_archivedFiles = std::make_unique<QTemporaryDir>();
    showArchiveControls();
    if (m_follow->isChecked())
        m_followTimer->start();
    archiveChanged();
    return true;
}

void TrendWindow::showArchiveControls()
{
    // A long path or address is shortened in its middle, whole in the tip:
    // the window's smallest width does not grow with it.
    const QString shown = QString::fromStdString(m_archive->shownAddress());
    m_archiveLabel->setText(m_archiveLabel->fontMetrics().elidedText(shown, Qt::ElideMiddle, ArchiveLabelWidth));
    m_archiveLabel->setToolTip(shown);
    showModel(m_archiveModel);
    m_table->horizontalHeader()->setSortIndicator(ArchiveTableModel::Timestamp, Qt::AscendingOrder);
    fitColumns(*m_table, ArchiveTableModel::columns());
    // The archive asks for a job as recorded: its jobs are offered as one types.
    QStringList jobs;
    for (const std::string& job : m_archive->jobs())
        jobs << QString::fromLatin1(job);
    auto* completer = new QCompleter(jobs, m_jobFilter);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    m_jobFilter->setCompleter(completer);
    m_archivePanel->show();
    m_scanProgress->hide();
    m_cancelButton->hide();
    {
        const QSignalBlocker quiet(m_axis);
        m_axis->setCurrentIndex(m_axis->findData(static_cast<int>(TrendAxis::Timestamp)));
    }
    {
        const QSignalBlocker quiet(m_modeFilter);
        m_modeFilter->clear();
        m_modeFilter->addItem(tr("All modes"));
        for (const std::string& mode : m_archive->modes())
            m_modeFilter->addItem(QString::fromLatin1(mode), QString::fromStdString(mode));
    }
    // The archive's verdicts are those it was taken in with.
    m_outOnly->setChecked(false);
    m_outOnly->setEnabled(false);
}

void TrendWindow::showModel(QAbstractItemModel* model)
{
    // The view makes a selection model for each model and keeps the old one.
    QItemSelectionModel* old = m_table->selectionModel();
    m_table->setModel(model);
    delete old;
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            guarded(this, [this] { selectionChanged(); }));
}

void TrendWindow::closeArchive()
{
    if (!m_archive)
        return;
    m_followTimer->stop();
    m_archiveModel->show(nullptr, {});
    showModel(m_model);
    m_jobPause->stop();
    delete m_jobFilter->completer();
    m_jobFilter->setCompleter(nullptr);
    m_archive.reset();
    m_archivedFiles.reset();
    m_archivePanel->hide();
    m_scanProgress->show();
    m_cancelButton->show();
    m_outOnly->setEnabled(m_reference != nullptr);
    m_chart->setStrokes({});
}

ArchiveFilter TrendWindow::archiveFilter() const
{
    ArchiveFilter filter;
    filter.job = m_jobFilter->text().trimmed().toStdString();
    if (m_modeFilter->currentIndex() > 0)
        filter.mode = m_modeFilter->currentData().toString().toStdString();
    const auto span = static_cast<ArchiveSpan>(m_span->currentData().toInt());
    if (span == ArchiveSpan::FromTo) {
        filter.from = m_from->dateTime().toSecsSinceEpoch();
        filter.to = m_to->dateTime().toSecsSinceEpoch();
    } else if (span != ArchiveSpan::All && m_archive) {
        // Back from the newest stroke of the job and mode asked for: an
        // archive of last year's strokes opens on last year's last week.
        ArchiveFilter kind = filter;
        if (const std::optional<std::int64_t> newest = m_archive->extent(kind).lastTime) {
            filter.from = *newest - spanSeconds(span) + 1;
            filter.to = *newest;
        }
    }
    return filter;
}

void TrendWindow::archiveChanged()
{
    if (!m_archive)
        return;
    const bool fromTo = static_cast<ArchiveSpan>(m_span->currentData().toInt()) == ArchiveSpan::FromTo;
    const ArchiveFilter filter = archiveFilter();
    // From - to starts from the span shown before.
    if (!fromTo) {
        // No strokes asked for: the times shown before stay.
        const ArchiveExtent extent = m_archive->extent(filter);
        const QSignalBlocker quietFrom(m_from), quietTo(m_to);
        if (const std::optional<std::int64_t> from = filter.from ? filter.from : extent.firstTime)
            m_from->setDateTime(civil(*from));
        if (const std::optional<std::int64_t> to = filter.to ? filter.to : extent.lastTime)
            m_to->setDateTime(civil(*to));
    }
    m_from->setEnabled(fromTo);
    m_to->setEnabled(fromTo);
    m_archiveModel->show(m_archive.get(), filter);
    drawArchive(true);
    updateNotes();
    drawControlChart();
}

void TrendWindow::archiveGrew()
{
    m_archiveTotal = m_archive->strokeCount();
    const ArchiveFilter filter = archiveFilter();
    if (filter.from == m_archiveModel->filter().from && filter.to == m_archiveModel->filter().to)
        m_archiveModel->refresh();
    else
        m_archiveModel->show(m_archive.get(), filter); // the span moved on with the newest stroke
    drawArchive(false);
    updateNotes();
    drawControlChart();
}

void TrendWindow::drawArchive(bool showAll)
{
    const ArchiveFilter filter = m_archiveModel->filter();
    const ArchiveFigures figures = m_archive->figures(filter);
    m_stats->setStats(figures.stats());
    m_chart->setAxis(axis());
    const bool byTime = axis() == TrendAxis::Timestamp;
    std::optional<std::pair<std::int64_t, std::int64_t>> x;
    if (byTime) {
        const ArchiveExtent extent = m_archive->extent(filter);
        if (extent.firstTime)
            x = std::pair(*extent.firstTime, *extent.lastTime);
    } else {
        x = m_archive->strokeCountRange(filter);
    }
    if (!x || figures.strokes == 0) {
        m_chart->setStrokes({});
        return;
    }
    TrendChart::PeakExtent peaks;
    for (std::size_t c = 0; c < peaks.size(); ++c)
        if (figures.channels[c].low)
            peaks[c] = std::pair(*figures.channels[c].low, *figures.channels[c].high);
    StrokeArchive* archive = m_archive.get();
    const EnvelopeAxis along = byTime ? EnvelopeAxis::Time : EnvelopeAxis::StrokeCount;
    auto columns = [archive, filter, along](double x0, double x1, int count) {
        return archiveColumns(*archive, filter, along, x0, x1, count);
    };
    m_chart->setLimits({});
    m_chart->setColumnFigures(columns, static_cast<double>(x->first), static_cast<double>(x->second), peaks);
    if (showAll)
        m_chart->resetZoom();
}

void TrendWindow::followTick()
{
    // A closed window asks nothing; it catches up when shown again.
    if (!m_archive || !isVisible())
        return;
    std::int64_t newest = 0;
    try {
        newest = m_archive->lastStrokeId();
    } catch (const ArchiveError& e) {
        m_follow->setChecked(false);
        dialogs().error(this, tr("The archive could not be read:\n%1").arg(QString::fromStdString(e.what())), title());
        return;
    }
    if (newest == m_archiveNewest)
        return;
    m_archiveNewest = newest;
    archiveGrew();
}

std::string TrendWindow::archivedFile(const ArchivedRow& row)
{
    if (!m_archive || !m_archivedFiles)
        return {};
    // A folder of the stroke's own keeps its source's name: the monitor
    // reuses names, so two strokes may share one.
    const QString dir = m_archivedFiles->filePath(QString::number(row.id));
    std::string path = toPath(dir + QLatin1Char('/') + QFileInfo(fromPath(row.path)).fileName());
    if (QFileInfo::exists(fromPath(path)))
        return path;
    const std::optional<SignatureRecord> record = m_archive->record(row.id);
    // Only the user reads the strokes written out, whatever the umask.
    if (!record ||
        (!QFileInfo::exists(dir) && !QDir().mkdir(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)))
        return {};
    const std::string_view bytes(reinterpret_cast<const char*>(record->bytes.data()), record->bytes.size());
    return writeFileAtomically(path, bytes) ? path : std::string();
}

void TrendWindow::viewArchived()
{
    const std::vector<int> rows = selectedRows();
    if (rows.empty() || rows.size() > static_cast<std::size_t>(MaxViewed)) {
        dialogs().message(this, tr("Select one to five strokes to view."), title());
        return;
    }
    const std::vector<std::string> paths = archivedPaths(rows);
    // The display keeps the rows for Next and Previous as long as it shows
    // them: they live as long as the window, over whatever it shows.
    if (!m_archiveRows)
        m_archiveRows = std::make_unique<ArchiveRows>(*m_table, *m_archiveModel,
                                                      [this](const ArchivedRow& row) { return archivedFile(row); });
    m_showFiles(paths, *m_archiveRows);
}

std::vector<std::string> TrendWindow::archivedPaths(const std::vector<int>& rows)
{
    std::vector<std::string> paths;
    for (const int r : rows)
        if (const ArchivedRow* row = m_archiveModel->rowAt(r))
            if (std::string path = archivedFile(*row); !path.empty())
                paths.push_back(std::move(path));
    return paths;
}

namespace {

// The summary of the strokes filter asks for, written to path whole or not
// at all; stop ends it between strokes, leaving nothing.
IoResult writeArchiveSummary(const std::string& address, const ArchiveFilter& filter,
                             const std::shared_ptr<const Reference>& reference, const std::string& path,
                             const std::atomic<bool>& stop)
{
    try {
        // A connection of its own: the window's stays with the window's thread.
        const std::unique_ptr<StrokeArchive> archive = StrokeArchive::open(address);
        SummaryRows rows(reference ? ColumnSet::WithReference : ColumnSet::Peaks);
        std::size_t count = 0;
        IoResult written =
            summariseArchive(*archive, filter, reference ? judgeAgainst(reference) : StrokeJudge{}, rows, &stop, count);
        if (stop)
            return IoResult::failure("stopped");
        AtomicFileWriter file;
        if (written)
            written = file.open(path);
        if (written)
            written = rows.writeTo([&file](std::string_view piece) { return file.write(piece); }, &stop);
        if (written && stop)
            written = IoResult::failure("stopped");
        return written ? file.commit() : written;
    } catch (const ArchiveError& e) {
        return IoResult::failure(e.what());
    }
}

} // namespace

void TrendWindow::exportArchiveSummary(const QString& path)
{
    // The summary file the strokes' own files would give, as quorvex-convert
    // writes it from the archive. A year of strokes takes a while: it is
    // written on a thread, the window answering and Cancel stopping it.
    QProgressDialog progress(tr("Writing the summary of %1 strokes...").arg(m_archiveModel->rowCount()), tr("Cancel"),
                             0, 0, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    std::atomic<bool> stop{false};
    std::future<IoResult> done = std::async(std::launch::async, writeArchiveSummary, m_archiveAddress,
                                            m_archiveModel->filter(), m_reference, toPath(path), std::cref(stop));
    while (done.wait_for(std::chrono::milliseconds(40)) != std::future_status::ready) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 40);
        if (progress.wasCanceled())
            stop = true;
    }
    const IoResult written = done.get();
    progress.reset();
    if (!written && !stop)
        dialogs().error(this, tr("%1 could not be written:\n%2").arg(path, QString::fromStdString(written.reason)),
                        title());
}

QString TrendWindow::archiveHeadline() const
{
    const ArchiveFilter& filter = m_archiveModel->filter();
    QString text = tr("Job: %1, mode: %2")
                       .arg(filter.job.empty() ? tr("all jobs") : QString::fromLatin1(filter.job),
                            filter.mode.empty() ? tr("all modes") : QString::fromLatin1(filter.mode));
    text += tr(" - %1 strokes").arg(m_archiveModel->rowCount());
    if (filter.from && filter.to)
        text += tr(", %1 to %2")
                    .arg(QString::fromStdString(recordedTimeText(*filter.from)),
                         QString::fromStdString(recordedTimeText(*filter.to)));
    return text;
}
