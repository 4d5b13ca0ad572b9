#pragma once

#include "analysis/ChartEvents.h"
#include "analysis/StrokeChart.h"
#include "archive/StrokeArchive.h"
#include "monitor/Reference.h"
#include "trend/TrendFeed.h"
#include "trend/TrendScan.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class QAbstractItemModel;
class QAction;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QTemporaryDir;
class QTimer;
class ArchiveTableModel;
class QLabel;
class QLayout;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class ControlChartView;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTableView;
class OverlayWindow;
class TrendChart;
class TrendStatsStrip;
class TrendTableModel;

// The Trend window: the peak loads of many strokes as a table, a chart and
// their statistics, read from the files it is handed or from a folder. The
// files are read on threads of their own and the rows appear as they come.
// View hands the chosen strokes' files to the signature display through the
// callback the window is made with.
class FileListCursor;

class TrendWindow : public QWidget
{
    Q_OBJECT
public:
    // View: the paths to show, and the table's rows for the display's Next
    // and Previous to step through.
    using ShowFiles = std::function<void(const std::vector<std::string>& paths, FileListCursor& rows)>;

    // The most strokes View hands to the signature display at once.
    static constexpr int MaxViewed = 5;
    static constexpr const char* ExportFilter = QT_TR_NOOP("Summary (*.csv)|*.csv|Chart image (*.png)|*.png|"
                                                           "Chart drawing (*.svg)|*.svg|Chart document (*.pdf)|*.pdf");
    static constexpr const char* ChartFilter =
        QT_TR_NOOP("PNG image (*.png)|*.png|SVG drawing (*.svg)|*.svg|PDF document (*.pdf)|*.pdf");
    static constexpr const char* ReferenceFilter = QT_TR_NOOP("Reference signature (*.csv)|*.csv|All files (*)|*");

    TrendWindow(QWidget* parent, ShowFiles showFiles);
    ~TrendWindow() override;

    // The parts other code and the tests read; every other control is found
    // by its object name.
    TrendChart* chart() const { return m_chart; }
    ControlChartView* controlChart() const { return m_controlChart; }
    TrendStatsStrip* stats() const { return m_stats; }
    OverlayWindow* overlay() const { return m_overlay; }

    // Shows the window and reads paths into it in place of what it showed.
    void showPaths(const std::vector<std::string>& paths);
    // Reads the signature files of dir (and of the folders below it), links
    // not followed, into the window in place of what it showed.
    void openFolder(const std::string& dir, bool subfolders);
    // Shows the strokes of the archive at address (a file, or a
    // postgresql:// address) in place of what the window showed: the table,
    // the chart and the statistics ask the database for what they show.
    // False, after saying why, when it cannot be opened.
    bool openArchive(const QString& address);
    bool showsArchive() const { return m_archive != nullptr; }
    ArchiveTableModel& archiveModel() { return *m_archiveModel; }
    // The time span the window shows of an archive, back from its newest stroke.
    enum class ArchiveSpan { Day, Week, Month, Year, All, FromTo };
    static constexpr int FollowMilliseconds = 1000;
    static constexpr int JobPauseMilliseconds = 400;
    // The most pixels the archive's name takes in its row.
    static constexpr int ArchiveLabelWidth = 360;

    // Controls, named as the tests find them.
    // The chart's commands: on this button's menu and on the chart's own
    // context menu, with Copy Chart also on Ctrl+C while the chart has focus.
    // The context menu takes the right click that otherwise shows everything
    // again; the menu offers that instead.
    // The reference signature's commands, on this button's menu.

    TrendTableModel& model() { return *m_model; }
    TrendScan& scan() { return *m_scan; }
    // The files that could not be read, with why, as Details lists them.
    const std::vector<ScanFailure>& failures() const { return m_failures; }

    void Btn_OpenFolderClick();
    void Btn_OpenArchiveClick();
    void Btn_CancelClick();
    void Btn_ViewClick();
    void Btn_ExportClick();
    void Btn_DetailsClick();
    // The chart as it stands, at its size on screen, as an image on the clipboard.
    void CopyChartClick();
    // The chart alone as a PNG, SVG or PDF file, the format chosen by the name.
    void ExportChartClick();
    void LearnReferenceClick();
    void OpenReferenceClick();
    void SaveReferenceClick();
    void ClearReferenceClick();
    void Btn_OverlayClick();
    // The control chart's limits from the selected strokes alone (checked),
    // or from every stroke shown again.
    void Btn_FreezeLimitsClick();
    // An event (a die change, a sharpening) at the selected stroke, with a
    // note asked for: kept in the archive shown, or in the events file.
    void Btn_MarkEventClick();
    // The most strokes of an archive a control chart is drawn over.
    static constexpr std::int64_t MostChartedArchiveStrokes = 200000;

    // Compares every stroke with reference (none: with nothing), reading the
    // strokes shown again.
    void setReference(std::shared_ptr<const Reference> reference);
    const Reference* reference() const { return m_reference.get(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The controls, each under its designed object name (the old member
    // names: "Btn_OpenFolder", "Tbl_Strokes", "Chart", "Stats", "Overlay", ...).
    QPushButton* m_openFolder = nullptr;
    QPushButton* m_openArchive = nullptr;
    QWidget* m_archivePanel = nullptr;
    QLabel* m_archiveLabel = nullptr;
    QComboBox* m_span = nullptr;
    QDateTimeEdit* m_from = nullptr;
    QDateTimeEdit* m_to = nullptr;
    QCheckBox* m_follow = nullptr;
    QTimer* m_followTimer = nullptr;
    QTimer* m_jobPause = nullptr;
    QCheckBox* m_subfolders = nullptr;
    QLineEdit* m_jobFilter = nullptr;
    QComboBox* m_modeFilter = nullptr;
    QComboBox* m_axis = nullptr;
    QPushButton* m_viewButton = nullptr;
    QPushButton* m_exportButton = nullptr;
    QPushButton* m_chartButton = nullptr;
    QAction* m_copyChart = nullptr;
    QAction* m_exportChart = nullptr;
    QAction* m_zoomBack = nullptr;
    QAction* m_showAll = nullptr;
    QPushButton* m_referenceButton = nullptr;
    QAction* m_learnReference = nullptr;
    QAction* m_openReference = nullptr;
    QAction* m_saveReference = nullptr;
    QAction* m_clearReference = nullptr;
    QCheckBox* m_outOnly = nullptr;
    QPushButton* m_overlayButton = nullptr;
    QLabel* m_referenceLabel = nullptr;
    OverlayWindow* m_overlay = nullptr;
    QProgressBar* m_scanProgress = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QLabel* m_rowsLabel = nullptr;
    QLabel* m_noTimeLabel = nullptr;
    QLabel* m_unreadableLabel = nullptr;
    QPushButton* m_detailsButton = nullptr;
    QTableView* m_table = nullptr;
    TrendChart* m_chart = nullptr;
    TrendStatsStrip* m_stats = nullptr;
    QTabWidget* m_charts = nullptr;
    ControlChartView* m_controlChart = nullptr;
    QComboBox* m_chartKind = nullptr;
    QComboBox* m_chartChannel = nullptr;
    QComboBox* m_chartRules = nullptr;
    QSpinBox* m_subgroup = nullptr;
    QCheckBox* m_restartAtEvents = nullptr;
    QPushButton* m_freezeLimits = nullptr;
    QPushButton* m_markEvent = nullptr;
    QLabel* m_limitsLabel = nullptr;
    QTimer* m_chartTimer = nullptr;
    // The caption of the window's messages: the program's name.
    static QString title();
    void buildControls();
    QLayout* buildCommands();
    QLayout* buildScanState();
    QWidget* buildArchivePanel();
    QWidget* buildTableAndChart();
    void buildChartCommands();
    QWidget* buildControlChart();
    void connectControlChart();
    // The control chart and the capability are worked out again soon (once
    // for a burst of rows), or at once.
    void scheduleControlChart();
    void drawControlChart();
    // The strokes shown, in the order they were made: the files' the filter
    // lets through, or the archive's the span and filter ask for (none past
    // MostChartedArchiveStrokes: then false).
    bool chartStrokes(std::vector<ChartStroke>& strokes);
    ChartSettings chartSettings(std::span<const ChartStroke> ordered) const;
    std::vector<ChartStroke> selectedChartStrokes() const;
    // Limits from every stroke shown again: other strokes are shown.
    void thawLimits();
    // The events of the archive shown, or of the events file; why not, when
    // they cannot be read.
    QString readEvents();
    bool controlChartShown() const;
    void connectHandlers();
    void connectArchive();
    // Empties the window and starts a scan through start; total: the files it
    // reads, when known before they are listed.
    void startScan(const std::function<void(TrendScan&)>& start, std::size_t total);
    // Reads the strokes shown again, from the folder or the files they came from.
    void rescan();
    // What a scan runs on every stroke: its curves against the reference.
    StrokeJudge judge() const;
    void referenceChanged();
    void windowsEdited(int channel, const std::vector<AngleWindow>& windows);
    // The files of the selected strokes, top to bottom (an archive's, written
    // out for the purpose).
    std::vector<std::string> selectedPaths();
    FinalLink strokeLinks() const { return m_folder ? FinalLink::Refuse : FinalLink::Follow; }
    void scanArrived(TrendScanBatch& batch);
    void scanFinished();
    void showProgress(std::size_t done, std::size_t total);
    void filterChanged();
    // A job typed: files are filtered at each key, an archive asked once the
    // typing pauses or ends with Enter.
    void jobTextChanged();
    void axisChanged();
    TrendAxis axis() const;
    // Feeds the chart and the statistics every stroke the filter lets through.
    void refill();
    // The strokes just let through join the chart and the statistics.
    void extend(std::span<const std::size_t> strokes);
    void updateModes();
    void updateNotes();
    void selectionChanged();
    void strokeClicked(int id);
    QString strokeName(int id) const;
    // The table's selected rows, top to bottom.
    std::vector<int> selectedRows() const;
    // The strokes the table's selected rows show, top to bottom.
    std::vector<std::size_t> selectedStrokes() const;
    void exportSummary(const QString& path);
    void exportChart(const QString& path);
    // The line an exported chart carries above it: the filter and the strokes shown.
    QString chartHeadline() const;

    // The archive shown, and what the window asks of it.
    void closeArchive();
    // The archive's row, its table, its jobs and modes, its axis.
    void showArchiveControls();
    // The table shows model (the files' or the archive's), its selection wired.
    void showModel(QAbstractItemModel* model);
    ArchiveFilter archiveFilter() const;
    // The filter or the span changed: everything is asked again.
    void archiveChanged();
    // Strokes were taken in: the rows, chart and statistics catch up.
    void archiveGrew();
    void drawArchive(bool showAll);
    void followTick();
    // The selected strokes as files of their own in a private folder, each
    // under its source's name, top to bottom: what View, Overlay and Learn read.
    std::vector<std::string> archivedPaths(const std::vector<int>& rows);
    std::string archivedFile(const ArchivedRow& row);
    void viewArchived();
    void exportArchiveSummary(const QString& path);
    QString archiveHeadline() const;

    std::unique_ptr<StrokeArchive> m_archive;
    std::string m_archiveAddress; // as opened, a password and all: never shown
    ArchiveTableModel* m_archiveModel = nullptr;
    std::int64_t m_archiveNewest = 0; // the last stroke id seen
    std::int64_t m_archiveTotal = 0;
    std::unique_ptr<QTemporaryDir> m_archivedFiles;
    std::unique_ptr<FileListCursor> m_archiveRows;

    ShowFiles m_showFiles;
    TrendTableModel* m_model = nullptr;
    std::unique_ptr<FileListCursor> m_rows; // the table's rows in their shown order
    std::size_t m_gapsChecked = 0;          // strokes looked at for the chart's gaps
    TrendScan* m_scan = nullptr;
    TrendFeed m_feed;
    std::vector<int> m_pointOf; // chart id of each stroke; -1 when not on the chart
    TrendFigures m_figures;
    std::vector<ScanFailure> m_failures;
    QString m_scanError; // shown once the scan has finished
    QString m_lastFolder;
    QString m_exportName;
    QString m_chartName; // Export Chart's last name, offered again
    QString m_referenceName;
    std::shared_ptr<const Reference> m_reference;
    // The first and last stroke the control chart's limits are frozen to.
    std::optional<std::pair<ChartStroke, ChartStroke>> m_frozen;
    std::vector<ChartEvent> m_events;
    QString m_eventsError;
    // The folder the strokes shown were read from, and whether with its
    // subfolders; none when they came as files: then, while the scan runs,
    // the files it was handed.
    std::optional<std::pair<std::string, bool>> m_folder;
    std::vector<std::string> m_paths;
};
