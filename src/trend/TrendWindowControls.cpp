// The Trend window's controls: commands and filters above, the scan's state
// under them, the archive's row when one is open, the table and the chart
// sharing the middle, the statistics below.
#include "TrendColumns.h"
#include "analysis/SummaryTable.h"
#include "overlay/OverlayWindow.h"
#include "trend/TrendStatsStrip.h"
#include "trend/TrendTableModel.h"
#include "trend/TrendWindow.h"
#include "trendchart/TrendChart.h"
#include "ui/MakeWidget.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Same helper as the control chart's: the caption's mnemonic moves focus to its buddy.
QLabel* caption(QWidget* parent, const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// Position of the column that shows field among summaryColumns(), or -1 when no column shows it.
int columnOf(SummaryColumn::Field field)
{
    const std::vector<SummaryColumn>& columns = summaryColumns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].field == field)
            return static_cast<int>(i);
    return -1;
}

} // namespace

// Widths come from sample texts rather than from the rows, so no data is read. Each column gets
// the wider of its header text plus 28 and its sample plus 14: a 60 pixel header with a 70 pixel
// sample gives max(88, 84) = 88. It reads the table model's header data, so the model must already
// be set.
void fitColumns(QTableView& table, const std::vector<SummaryColumn>& columns)
{
    using Field = SummaryColumn::Field;
    QHeaderView& header = *table.horizontalHeader();
    const QFontMetrics cells = table.fontMetrics();
    const QFontMetrics names = header.fontMetrics();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Fields without a case of their own are numbers, sized for this sample.
        const char* sample = "-0000.0";
        switch (columns[i].field) {
        case Field::File:
            sample = "/home/quality/press 4/2026-03/H0000000";
            break;
        case Field::Date:
        case Field::Time:
            sample = "12/31/2026";
            break;
        case Field::Timestamp:
            sample = "2026-12-31 23:59:59";
            break;
        case Field::Job:
            sample = "BRACKET-L 4412 RH";
            break;
        case Field::Mode:
            sample = "MONITOR ";
            break;
        case Field::StrokeCount:
            sample = "10000000";
            break;
        default:
            break;
        }
        const int width = std::max(
            names.horizontalAdvance(table.model()->headerData(static_cast<int>(i), Qt::Horizontal).toString()) + 28,
            cells.horizontalAdvance(QString::fromLatin1(sample)) + 14);
        header.resizeSection(static_cast<int>(i), width);
    }
}

void TrendWindow::buildControls()
{
    // Top to bottom in call order. buildScanState must run before buildTableAndChart, whose
    // buildChartCommands hangs menus on the chart and reference buttons made there.
    auto* page = new QVBoxLayout(this);
    page->addLayout(buildCommands());
    page->addLayout(buildScanState());
    page->addWidget(buildArchivePanel());
    page->addWidget(buildTableAndChart(), 1);
    m_stats = makeWidget<TrendStatsStrip>(this, "Stats");
    page->addWidget(m_stats);
    // Made here but kept out of the layout.
    m_overlay = makeWidget<OverlayWindow>(this, "Fm_Overlay");
}

QLayout* TrendWindow::buildCommands()
{
    auto* commands = new QHBoxLayout;
    m_openFolder = makeWidget<QPushButton>(this, "Btn_OpenFolder");
    m_openFolder->setText(tr("&Open Folder..."));
    m_openArchive = makeWidget<QPushButton>(this, "Btn_OpenArchive");
    m_openArchive->setText(tr("Open Arch&ive..."));
    m_openArchive->setToolTip(tr("The strokes of a stroke archive: a file, or a PostgreSQL server's database"));
    m_subfolders = makeWidget<QCheckBox>(this, "Chk_Subfolders");
    m_subfolders->setText(tr("Include &subfolders"));
    m_jobFilter = makeWidget<QLineEdit>(this, "Ed_Job");
    m_jobFilter->setPlaceholderText(tr("any job"));
    m_jobFilter->setClearButtonEnabled(true);
    m_jobFilter->setMinimumWidth(120);
    m_modeFilter = makeWidget<QComboBox>(this, "Cb_Mode");
    m_modeFilter->addItem(tr("All modes"));
    m_modeFilter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_axis = makeWidget<QComboBox>(this, "Cb_Axis");
    // Each entry carries its TrendAxis as item data, so the axis is read from the data, not from
    // the entry's position.
    m_axis->addItem(tr("Stroke count"), static_cast<int>(TrendAxis::StrokeCount));
    m_axis->addItem(tr("Time"), static_cast<int>(TrendAxis::Timestamp));
    m_viewButton = makeWidget<QPushButton>(this, "Btn_View");
    m_viewButton->setText(tr("&View"));
    m_exportButton = makeWidget<QPushButton>(this, "Btn_Export");
    m_exportButton->setText(tr("&Export..."));
    commands->addWidget(m_openFolder);
    commands->addWidget(m_subfolders);
    commands->addSpacing(12);
    commands->addWidget(caption(this, tr("&Job:"), m_jobFilter));
    commands->addWidget(m_jobFilter, 1);
    commands->addWidget(caption(this, tr("&Mode:"), m_modeFilter));
    commands->addWidget(m_modeFilter);
    commands->addWidget(caption(this, tr("&Axis:"), m_axis));
    commands->addWidget(m_axis);
    commands->addSpacing(12);
    commands->addWidget(m_viewButton);
    commands->addWidget(m_exportButton);
    return commands;
}

QLayout* TrendWindow::buildScanState()
{
    auto* state = new QHBoxLayout;
    m_scanProgress = makeWidget<QProgressBar>(this, "Pb_Scan");
    // A range of 0 to 1 at value 0 reads as "0 of 1 files" before any scan.
    m_scanProgress->setRange(0, 1);
    m_scanProgress->setValue(0);
    m_scanProgress->setFormat(tr("%v of %m files"));
    m_scanProgress->setMinimumWidth(160);
    m_cancelButton = makeWidget<QPushButton>(this, "Btn_Cancel");
    m_cancelButton->setText(tr("&Cancel"));
    // Starts disabled, with nothing to cancel yet.
    m_cancelButton->setEnabled(false);
    m_rowsLabel = makeWidget<QLabel>(this, "Lb_Rows");
    m_noTimeLabel = makeWidget<QLabel>(this, "Lb_NoTime");
    m_unreadableLabel = makeWidget<QLabel>(this, "Lb_Unreadable");
    m_detailsButton = makeWidget<QPushButton>(this, "Btn_Details");
    m_detailsButton->setText(tr("&Details..."));
    // The row of commands above already sets the window's smallest width;
    // this row has room to spare there for the chart's commands.
    m_chartButton = makeWidget<QPushButton>(this, "Btn_Chart");
    m_chartButton->setText(tr("C&hart"));
    m_outOnly = makeWidget<QCheckBox>(this, "Chk_OutOnly");
    m_outOnly->setText(tr("O&UT only"));
    m_outOnly->setToolTip(tr("Only the strokes whose curves left the reference's band"));
    // Starts disabled.
    m_outOnly->setEnabled(false);
    m_referenceButton = makeWidget<QPushButton>(this, "Btn_Reference");
    m_referenceButton->setText(tr("&Reference"));
    m_overlayButton = makeWidget<QPushButton>(this, "Btn_Overlay");
    m_overlayButton->setText(tr("Over&lay"));
    m_overlayButton->setToolTip(tr("The selected strokes' curves over crank angle, against the reference"));
    m_referenceLabel = makeWidget<QLabel>(this, "Lb_Reference");
    // Beside the scan's progress: an archive is read by asking, not scanning.
    state->addWidget(m_openArchive);
    state->addWidget(m_scanProgress);
    state->addWidget(m_cancelButton);
    state->addSpacing(12);
    state->addWidget(m_rowsLabel);
    // Shown only when they say something, and only then set apart, so the
    // row keeps room for the commands at the window's smallest.
    for (QLabel* note : {m_referenceLabel, m_noTimeLabel}) {
        note->setContentsMargins(12, 0, 0, 0);
        note->hide();
        state->addWidget(note);
    }
    state->addStretch(1);
    state->addWidget(m_unreadableLabel);
    state->addWidget(m_detailsButton);
    state->addWidget(m_outOnly);
    state->addWidget(m_referenceButton);
    state->addWidget(m_overlayButton);
    state->addWidget(m_chartButton);
    return state;
}

QWidget* TrendWindow::buildArchivePanel()
{
    // Hidden here; the archive row starts out of sight.
    m_archivePanel = makeWidget<QWidget>(this, "Pn_Archive");
    auto* row = new QHBoxLayout(m_archivePanel);
    row->setContentsMargins(0, 0, 0, 0);
    m_archiveLabel = makeWidget<QLabel>(m_archivePanel, "Lb_Archive");
    m_archiveLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_span = makeWidget<QComboBox>(m_archivePanel, "Cb_Span");
    m_span->addItem(tr("Last day"), static_cast<int>(ArchiveSpan::Day));
    m_span->addItem(tr("Last week"), static_cast<int>(ArchiveSpan::Week));
    m_span->addItem(tr("Last month"), static_cast<int>(ArchiveSpan::Month));
    m_span->addItem(tr("Last year"), static_cast<int>(ArchiveSpan::Year));
    m_span->addItem(tr("All"), static_cast<int>(ArchiveSpan::All));
    m_span->addItem(tr("From - to"), static_cast<int>(ArchiveSpan::FromTo));
    m_span->setToolTip(tr("Back from the archive's newest stroke, or between two times"));
    // Looked up by its data rather than its position, so the list can be reordered without
    // changing the default.
    m_span->setCurrentIndex(m_span->findData(static_cast<int>(ArchiveSpan::Week)));
    m_from = makeWidget<QDateTimeEdit>(m_archivePanel, "Dt_From");
    m_to = makeWidget<QDateTimeEdit>(m_archivePanel, "Dt_To");
    for (QDateTimeEdit* edit : {m_from, m_to}) {
        edit->setTimeSpec(Qt::UTC); // the records' civil time, no zone
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        edit->setCalendarPopup(true);
        // Both edits start disabled.
        edit->setEnabled(false);
    }
    m_follow = makeWidget<QCheckBox>(m_archivePanel, "Chk_Follow");
    m_follow->setText(tr("Follo&w"));
    m_follow->setToolTip(tr("Strokes taken into the archive appear while the window is open"));
    // The follow timer repeats every FollowMilliseconds; the job pause is single-shot.
    m_followTimer = new QTimer(this);
    m_followTimer->setInterval(FollowMilliseconds);
    m_jobPause = new QTimer(this);
    m_jobPause->setSingleShot(true);
    m_jobPause->setInterval(JobPauseMilliseconds);
    row->addWidget(new QLabel(tr("Archive:"), m_archivePanel));
    row->addWidget(m_archiveLabel, 1);
    row->addWidget(caption(m_archivePanel, tr("S&pan:"), m_span));
    row->addWidget(m_span);
    row->addWidget(caption(m_archivePanel, tr("&From:"), m_from));
    row->addWidget(m_from);
    row->addWidget(caption(m_archivePanel, tr("&To:"), m_to));
    row->addWidget(m_to);
    row->addWidget(m_follow);
    m_archivePanel->hide();
    return m_archivePanel;
}

QWidget* TrendWindow::buildTableAndChart()
{
    auto* middle = makeWidget<QSplitter>(this, "Sp_TableChart");
    middle->setOrientation(Qt::Vertical);
    middle->setChildrenCollapsible(false);
    m_table = makeWidget<QTableView>(middle, "Tbl_Strokes");
    // The model goes in before fitColumns, which reads its header data.
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setWordWrap(false);
    m_table->setMinimumHeight(120);
    // Rows of one height and no row numbers: a hundred thousand rows scroll
    // without the view measuring them.
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A fixed section size of font height plus 6 gives every row the same height without measuring
    // its cells.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    fitColumns(*m_table, m_model->columns());
    // Strokes stand in the order they were made, as in the summary file,
    // whichever thread read them first; rows arriving are merged into place.
    m_table->setSortingEnabled(true);
    // Starts sorted ascending by the timestamp column.
    m_table->sortByColumn(columnOf(SummaryColumn::Field::Timestamp), Qt::AscendingOrder);
    // The trend and the control chart share the lower half, a tab each.
    m_charts = makeWidget<QTabWidget>(middle, "Tab_Charts");
    m_chart = makeWidget<TrendChart>(m_charts, "Chart");
    m_charts->addTab(m_chart, tr("Trend"));
    // The trend tab is index 0 and the control chart index 1, which controlChartShown relies on.
    m_charts->addTab(buildControlChart(), tr("Control chart"));
    middle->addWidget(m_table);
    middle->addWidget(m_charts);
    middle->setStretchFactor(0, 1);
    middle->setStretchFactor(1, 1);
    // Runs after m_chart exists, since it puts the actions on the chart.
    buildChartCommands();
    return middle;
}

void TrendWindow::buildChartCommands()
{
    // Each action is owned by the window and carries its name as its object name; QT_TR_NOOP marks
    // the text for translation, and tr() translates it here.
    auto command = [this](const char* name, const char* text) {
        auto* action = new QAction(tr(text), this);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    m_copyChart = command("Act_CopyChart", QT_TR_NOOP("&Copy Chart"));
    // Only while the chart has focus: in the table or the job field Ctrl+C
    // belongs to them.
    m_copyChart->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    m_copyChart->setShortcutContext(Qt::WidgetShortcut);
    m_exportChart = command("Act_ExportChart", QT_TR_NOOP("&Export Chart..."));
    m_zoomBack = command("Act_ZoomBack", QT_TR_NOOP("&Previous Zoom"));
    m_showAll = command("Act_ShowAll", QT_TR_NOOP("Show &All"));

    // A click in the chart gives it focus, so the shortcut reaches it.
    m_chart->setFocusPolicy(Qt::StrongFocus);
    // Right-clicking the chart shows the actions added to it, in the order added.
    m_chart->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_chart->addAction(m_copyChart);
    m_chart->addAction(m_exportChart);
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    m_chart->addAction(separator);
    m_chart->addAction(m_zoomBack);
    m_chart->addAction(m_showAll);

    // The Chart button's menu offers copy and export only; Previous Zoom and Show All are reached
    // from the chart's own menu.
    auto* menu = new QMenu(m_chartButton);
    menu->setObjectName(QStringLiteral("Mn_Chart"));
    menu->addAction(m_copyChart);
    menu->addAction(m_exportChart);
    m_chartButton->setMenu(menu);

    m_learnReference = command("Act_LearnReference", QT_TR_NOOP("&Learn from Selected"));
    m_openReference = command("Act_OpenReference", QT_TR_NOOP("&Open Reference..."));
    m_saveReference = command("Act_SaveReference", QT_TR_NOOP("&Save Reference..."));
    m_clearReference = command("Act_ClearReference", QT_TR_NOOP("&Clear Reference"));
    // Save and clear start disabled.
    m_saveReference->setEnabled(false);
    m_clearReference->setEnabled(false);
    auto* references = new QMenu(m_referenceButton);
    references->setObjectName(QStringLiteral("Mn_Reference"));
    references->addAction(m_learnReference);
    references->addAction(m_openReference);
    references->addAction(m_saveReference);
    references->addSeparator();
    references->addAction(m_clearReference);
    m_referenceButton->setMenu(references);
}
