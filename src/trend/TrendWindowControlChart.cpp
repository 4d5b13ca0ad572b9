// The Trend window's control chart: the settings and commands above the
// chart, the strokes shown handed to the core in the order they were made,
// the events kept in the archive or the events file.
#include "analysis/RecordedTime.h"
#include "controlchart/ControlChartView.h"
#include "trend/ArchiveTableModel.h"
#include "trend/TrendStatsStrip.h"
#include "trend/TrendTableModel.h"
#include "trend/TrendWindow.h"
#include "ui/AppInfo.h"
#include "ui/DialogService.h"
#include "ui/ErrorGuard.h"
#include "ui/MakeWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The mnemonic in the caption's text moves focus to the buddy, so "Chart t&ype:" takes Alt+Y to
// the chart kind box rather than to the label.
QLabel* caption(QWidget* parent, const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// The charts' names, as the kinds are numbered.
constexpr const char* KindNames[] = {
    QT_TRANSLATE_NOOP("TrendWindow", "Individuals and moving range"), QT_TRANSLATE_NOOP("TrendWindow", "X\u0304 and R"),
    QT_TRANSLATE_NOOP("TrendWindow", "X\u0304 and S"), QT_TRANSLATE_NOOP("TrendWindow", "EWMA"),
    QT_TRANSLATE_NOOP("TrendWindow", "CUSUM")};
// Listed in RuleSet's numbering: chartSettings casts the rules box's index straight to RuleSet,
// and buildControlChart picks its default the same way, so this order must follow the enum.
constexpr const char* RuleNames[] = {QT_TRANSLATE_NOOP("TrendWindow", "No run rules"),
                                     QT_TRANSLATE_NOOP("TrendWindow", "Western Electric rules"),
                                     QT_TRANSLATE_NOOP("TrendWindow", "Nelson rules")};

// What the limits are computed from.
QString limitsText(const ChartSettings& settings, std::span<const ChartStroke> ordered)
{
    // phase1Strokes holds inclusive positions in ordered, so the text shows those strokes' own
    // counts; for positions 3 and 7 it names the fourth and eighth strokes shown. ordered must be
    // the same sequence the settings were built from.
    if (settings.phase1Strokes)
        return TrendWindow::tr("Limits from strokes %1 to %2")
            .arg(ordered[settings.phase1Strokes->first].strokeCount)
            .arg(ordered[settings.phase1Strokes->second].strokeCount);
    // With nothing frozen, no restarts means one set of limits over everything shown; any restart
    // splits the strokes into stretches, each with its own limits.
    return settings.restarts.empty() ? TrendWindow::tr("Limits from every stroke shown")
                                     : TrendWindow::tr("Limits from each stretch between events");
}

} // namespace

// Only builds the page and keeps its widgets and the redraw timer in members; connectControlChart
// wires them up afterwards and needs them to exist.
QWidget* TrendWindow::buildControlChart()
{
    auto* page = makeWidget<QWidget>(m_charts, "Pg_ControlChart");
    m_chartKind = makeWidget<QComboBox>(page, "Cb_ChartKind");
    for (const char* name : KindNames)
        m_chartKind->addItem(tr(name));
    m_chartChannel = makeWidget<QComboBox>(page, "Cb_ChartChannel");
    // Channel c is shown as "Ch" c but sits at index c-1; "All channels" lands at index
    // ChannelCount, which drawControlChart takes to mean one panel per channel.
    for (int c = 1; c <= StrokeSummary::ChannelCount; ++c)
        m_chartChannel->addItem(tr("Ch%1").arg(c));
    m_chartChannel->addItem(tr("All channels"));
    m_chartRules = makeWidget<QComboBox>(page, "Cb_Rules");
    for (const char* name : RuleNames)
        m_chartRules->addItem(tr(name));
    m_chartRules->setCurrentIndex(static_cast<int>(RuleSet::WesternElectric));
    m_subgroup = makeWidget<QSpinBox>(page, "Sb_Subgroup");
    // Only the X̄ charts use a subgroup, so the box starts disabled; drawControlChart enables it
    // when one of those kinds is picked.
    m_subgroup->setRange(2, 10);
    m_subgroup->setValue(5);
    m_subgroup->setEnabled(false);
    m_restartAtEvents = makeWidget<QCheckBox>(page, "Chk_RestartAtEvents");
    m_restartAtEvents->setText(tr("Restart limits at eve&nts"));
    m_restartAtEvents->setChecked(true);
    m_freezeLimits = makeWidget<QPushButton>(page, "Btn_FreezeLimits");
    m_freezeLimits->setText(tr("Free&ze limits"));
    m_freezeLimits->setCheckable(true);
    m_freezeLimits->setToolTip(tr("Compute the limits from the selected strokes and judge the others against them"));
    m_markEvent = makeWidget<QPushButton>(page, "Btn_MarkEvent");
    m_markEvent->setText(tr("Mar&k Event..."));
    m_markEvent->setToolTip(tr("Note a die change, a sharpening or a setup at the selected stroke"));
    m_limitsLabel = makeWidget<QLabel>(page, "Lbl_Limits");
    m_controlChart = makeWidget<ControlChartView>(page, "ControlChart");
    m_controlChart->setFocusPolicy(Qt::StrongFocus);

    auto* settings = new QHBoxLayout;
    settings->addWidget(caption(page, tr("Chart t&ype:"), m_chartKind));
    settings->addWidget(m_chartKind);
    settings->addWidget(m_chartChannel);
    settings->addWidget(m_chartRules);
    settings->addWidget(caption(page, tr("Su&bgroup:"), m_subgroup));
    settings->addWidget(m_subgroup);
    settings->addStretch(1);
    auto* commands = new QHBoxLayout;
    commands->addWidget(m_restartAtEvents);
    commands->addWidget(m_freezeLimits);
    commands->addWidget(m_markEvent);
    commands->addWidget(m_limitsLabel, 1);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(settings);
    layout->addLayout(commands);
    layout->addWidget(m_controlChart, 1);

    // Single-shot, so a burst of scheduleControlChart calls within half a second ends in one
    // redraw when it fires.
    m_chartTimer = new QTimer(this);
    m_chartTimer->setSingleShot(true);
    m_chartTimer->setInterval(500);
    return page;
}

void TrendWindow::connectControlChart()
{
    // Setting changes redraw at once; the timer only carries redraws asked for while rows arrive,
    // and a tab change redraws so the chart catches up when its tab comes into view.
    connectCommand(this, m_chartTimer, &QTimer::timeout, &TrendWindow::drawControlChart);
    connectCommand(this, m_charts, &QTabWidget::currentChanged, &TrendWindow::drawControlChart);
    for (QComboBox* box : {m_chartKind, m_chartChannel, m_chartRules})
        connectCommand(this, box, &QComboBox::currentIndexChanged, &TrendWindow::drawControlChart);
    connectCommand(this, m_subgroup, &QSpinBox::valueChanged, &TrendWindow::drawControlChart);
    connectCommand(this, m_restartAtEvents, &QCheckBox::toggled, &TrendWindow::drawControlChart);
    connectCommand(this, m_freezeLimits, &QPushButton::clicked, &TrendWindow::Btn_FreezeLimitsClick);
    connectCommand(this, m_markEvent, &QPushButton::clicked, &TrendWindow::Btn_MarkEventClick);
}

bool TrendWindow::controlChartShown() const
{
    // Index 1 is the control chart's tab because buildTableAndChart adds the trend tab first and
    // this page second.
    return m_charts->currentIndex() == 1;
}

void TrendWindow::scheduleControlChart()
{
    // Started once for a burst of rows, not again for each: a scan still
    // sees its figures every half second.
    if (!m_chartTimer->isActive())
        m_chartTimer->start();
}

QString TrendWindow::readEvents()
{
    // Cleared first, so a failed read leaves no events rather than stale ones. The returned text
    // is empty on success, otherwise the reason; archive errors pass through as they are, while
    // events file errors get a prefix.
    m_events.clear();
    if (m_archive) {
        try {
            m_events = m_archive->events();
        } catch (const ArchiveError& e) {
            return QString::fromStdString(e.what());
        }
        return {};
    }
    EventsRead read = loadKeptEvents();
    if (!read.error.empty())
        return tr("The events file cannot be read: %1").arg(QString::fromStdString(read.error));
    m_events = std::move(read.events);
    return {};
}

// Returns false only when an archive's filtered rows exceed MostChartedArchiveStrokes; strokes is
// cleared first, so on false it is empty.
bool TrendWindow::chartStrokes(std::vector<ChartStroke>& strokes)
{
    strokes.clear();
    if (!m_archive) {
        // Indices are put in order, not the strokes: a scan asks this every
        // half second and must not wait on moving a hundred thousand of them.
        const std::vector<StrokeSummary>& all = m_model->strokes();
        std::vector<std::size_t> order = m_model->filtered();
        // A stable sort keeps the filtered order among strokes that strokeOrderBefore counts as
        // equal.
        std::stable_sort(order.begin(), order.end(),
                         [&all](std::size_t a, std::size_t b) { return strokeOrderBefore(all[a], all[b]); });
        strokes.reserve(order.size());
        for (const std::size_t i : order)
            strokes.push_back(chartStroke(all[i]));
        return true;
    }
    // The row count is checked before asking for rows, so an oversized span is never fetched; the
    // limit passed to rows() caps it as well.
    if (m_archiveModel->rowCount() > MostChartedArchiveStrokes)
        return false;
    const std::vector<ArchivedRow> rows =
        m_archive->rows(m_archiveModel->filter(), RowOrder::Time, false, MostChartedArchiveStrokes);
    strokes.reserve(rows.size());
    for (const ArchivedRow& row : rows) {
        ChartStroke s;
        s.timestamp = row.timestamp;
        s.strokeCount = static_cast<std::int32_t>(row.strokeCount);
        s.path = row.path;
        for (std::size_t c = 0; c < s.peaks.size(); ++c)
            s.peaks[c] = row.peaks[c] ? recordedDecimal(static_cast<float>(*row.peaks[c])) : std::nan("");
        strokes.push_back(std::move(s));
    }
    return true;
}

// ordered must be sorted by chartStrokeBefore, because the frozen stretch is found again by binary
// search.
ChartSettings TrendWindow::chartSettings(std::span<const ChartStroke> ordered) const
{
    ChartSettings settings;
    settings.kind = static_cast<ChartKind>(m_chartKind->currentIndex());
    settings.rules = static_cast<RuleSet>(m_chartRules->currentIndex());
    settings.subgroup = m_subgroup->value();
    // Restarts come only from events, and only while the checkbox is ticked.
    if (m_restartAtEvents->isChecked())
        settings.restarts = eventRestarts(ordered, m_events);
    if (m_frozen) {
        // The frozen pair holds strokes rather than positions, so the limits follow the same
        // strokes when rows arrive or the filter changes. For strokes at positions 3 and 7, first
        // is 3 and end is 8, stored as (3, 7). If no shown stroke lies between them, nothing is
        // frozen and the limits come from the strokes shown.
        const auto first = std::lower_bound(ordered.begin(), ordered.end(), m_frozen->first, chartStrokeBefore);
        const auto end = std::upper_bound(ordered.begin(), ordered.end(), m_frozen->second, chartStrokeBefore);
        if (first < end)
            settings.phase1Strokes = std::pair{static_cast<std::size_t>(first - ordered.begin()),
                                               static_cast<std::size_t>(end - ordered.begin()) - 1};
    }
    return settings;
}

void TrendWindow::drawControlChart()
{
    // Stopped first, so a redraw done now cancels one still pending on the timer.
    m_chartTimer->stop();
    const auto kind = static_cast<ChartKind>(m_chartKind->currentIndex());
    // These enables are refreshed before the early returns, so the boxes track the kind even while
    // the chart's tab is hidden.
    m_subgroup->setEnabled(kind == ChartKind::XbarR || kind == ChartKind::XbarS);
    // EWMA and CUSUM signal by their own limits; run rules judge the others.
    m_chartRules->setEnabled(kind != ChartKind::Ewma && kind != ChartKind::Cusum);
    // The archive is asked only for the chart in view; files' strokes give
    // the strip its within capability too.
    if (m_archive && !controlChartShown())
        return;
    std::vector<ChartStroke> ordered;
    ControlChartScene scene;
    scene.kind = kind;
    if (!chartStrokes(ordered)) {
        scene.message = tr("A control chart is drawn over at most %L1 strokes: choose a shorter span or a job.")
                            .arg(MostChartedArchiveStrokes);
        m_controlChart->setScene(std::move(scene));
        return;
    }
    if (!m_archive) {
        SetStats stats = m_figures.stats();
        addCapability(stats, ordered);
        m_stats->setStats(stats);
    }
    if (!controlChartShown())
        return;
    const ChartSettings settings = chartSettings(ordered);
    const int channel = m_chartChannel->currentIndex();
    // An index equal to ChannelCount is "All channels" and gives one panel per channel; any other
    // index gives that channel's panel alone.
    for (int c = 0; c < StrokeSummary::ChannelCount; ++c)
        if (channel == c || channel == StrokeSummary::ChannelCount)
            scene.panels.push_back({c, channelChart(ordered, c, settings)});
    for (const ChartEvent& e : m_events)
        if (const std::size_t at = eventStroke(ordered, e); at < ordered.size())
            scene.events.push_back({at, QString::fromStdString(e.note)});
    // With fewer than two strokes the panels are built and then dropped; the message takes their
    // place.
    if (ordered.size() < 2) {
        scene.panels.clear();
        scene.message = tr("A control chart needs at least two strokes.");
    }
    // An events read error, when there is one, takes the label's place instead of the limits text.
    m_limitsLabel->setText(m_eventsError.isEmpty() ? limitsText(settings, ordered) : m_eventsError);
    m_controlChart->setScene(std::move(scene));
}

// Archive rows give only time, count and path here, which is all that freezing and marking compare
// and read; rows rowAt cannot give are skipped. The sort puts the earliest selected stroke in
// front and the latest at the back.
std::vector<ChartStroke> TrendWindow::selectedChartStrokes() const
{
    std::vector<ChartStroke> strokes;
    for (const int row : selectedRows()) {
        if (!m_archive) {
            strokes.push_back(chartStroke(m_model->strokes()[m_model->strokeOfRow(row)]));
        } else if (const ArchivedRow* archived = m_archiveModel->rowAt(row)) {
            ChartStroke s;
            s.timestamp = archived->timestamp;
            s.strokeCount = static_cast<std::int32_t>(archived->strokeCount);
            s.path = archived->path;
            strokes.push_back(std::move(s));
        }
    }
    std::sort(strokes.begin(), strokes.end(), chartStrokeBefore);
    return strokes;
}

void TrendWindow::thawLimits()
{
    m_frozen.reset();
    // setChecked does not emit clicked, so this thaws without a redraw; the caller draws when it
    // needs to.
    m_freezeLimits->setChecked(false);
}

void TrendWindow::Btn_FreezeLimitsClick()
{
    // Reset first, so unchecking the button thaws, and checking it again replaces any earlier
    // stretch.
    m_frozen.reset();
    if (m_freezeLimits->isChecked()) {
        const std::vector<ChartStroke> selected = selectedChartStrokes();
        if (selected.size() < 2) {
            // Fewer than two strokes cannot give limits, so the button is unchecked again and the
            // chart redraws unfrozen.
            m_freezeLimits->setChecked(false);
            dialogs().message(this, tr("Select the strokes to compute the limits from: two or more."), title());
        } else {
            // Only the ends are kept; chartSettings takes every shown stroke between them,
            // selected or not.
            m_frozen = std::pair{selected.front(), selected.back()};
        }
    }
    drawControlChart();
}

void TrendWindow::Btn_MarkEventClick()
{
    const std::vector<ChartStroke> selected = selectedChartStrokes();
    if (selected.size() != 1) {
        dialogs().message(this, tr("Select the one stroke the event happened before."), title());
        return;
    }
    const ChartStroke& at = selected.front();
    // The event is kept by its time, so a stroke without one cannot carry it.
    if (!at.timestamp) {
        dialogs().message(this, tr("This stroke has no recorded time; an event cannot be marked at it."), title());
        return;
    }
    const QString note = dialogs()
                             .askText(this, tr("Mark Event"),
                                      tr("What was done before stroke %1 (%2), a die change, a sharpening:")
                                          .arg(at.strokeCount)
                                          .arg(QString::fromStdString(recordedTimeText(*at.timestamp))),
                                      {})
                             .trimmed();
    // An empty or blank note keeps nothing.
    if (note.isEmpty())
        return;
    const ChartEvent event{*at.timestamp, at.strokeCount, note.toStdString()};
    QString failed;
    if (m_archive) {
        try {
            m_archive->addEvent(event);
            // Added to the list in memory only after the archive has taken it.
            m_events.push_back(event);
        } catch (const ArchiveError& e) {
            failed = QString::fromStdString(e.what());
        }
    } else if (const IoResult kept = keepEvent(event, m_events); !kept) {
        failed = QString::fromStdString(kept.reason);
    }
    if (!failed.isEmpty())
        dialogs().error(this, tr("The event could not be kept:\n%1").arg(failed), title());
    // Redrawn even after a failure, so the chart shows the events actually held.
    drawControlChart();
}
