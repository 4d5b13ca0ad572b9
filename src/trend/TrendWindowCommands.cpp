// The Trend window's commands on the strokes it shows: the selection shared
// by the table and the chart, View, Export, the chart's own Copy and Export,
// and the list of unread files.
#include "analysis/RecordedTime.h"
#include "analysis/SummaryTable.h"
#include "controlchart/ControlChartView.h"
#include "qtcore/LocalPath.h"
#include "trend/TrendTableModel.h"
#include "trend/TrendWindow.h"

#include "TrendRows.h"
#include "trendchart/PaintingExport.h"
#include "trendchart/TrendChart.h"
#include "ui/AppInfo.h"
#include "ui/DialogService.h"

#include <QFileInfo>
#include <QItemSelectionModel>
#include <QPainter>
#include <QTableView>

#include <algorithm>

namespace {

// Details lists at most this many files; a box taller than the screen helps no one.
constexpr std::size_t DetailsShown = 40;

} // namespace

// Gives the table rows whose whole row is selected. The selection model hands them over in no
// fixed order, so sorting makes the result run from the top of the table down.
std::vector<int> TrendWindow::selectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& row : m_table->selectionModel()->selectedRows())
        rows.push_back(row.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::vector<std::size_t> TrendWindow::selectedStrokes() const
{
    std::vector<std::size_t> strokes;
    // With an archive open, the table shows the archive model, whose rows are not m_model's rows.
    // No stroke indices are given then, so the chart's selection and the file-based View both see
    // nothing selected.
    if (m_archive)
        return strokes;
    for (const int row : selectedRows())
        strokes.push_back(m_model->strokeOfRow(row));
    return strokes;
}

// Passes the table's selection on to the chart. Stroke indices become chart point ids through
// m_pointOf.
void TrendWindow::selectionChanged()
{
    std::vector<int> ids;
    // A stroke beyond m_pointOf, or one mapped to a negative id, has no point drawn, so it is
    // skipped rather than sent to the chart.
    for (const std::size_t stroke : selectedStrokes())
        if (stroke < m_pointOf.size() && m_pointOf[stroke] >= 0)
            ids.push_back(m_pointOf[stroke]);
    m_chart->setSelected(std::move(ids));
}

void TrendWindow::strokeClicked(int id)
{
    // id is a chart point id, an index into m_feed.strokes, which in turn holds stroke indices
    // into m_model->strokes().
    if (id < 0 || static_cast<std::size_t>(id) >= m_feed.strokes.size())
        return;
    const int row = m_model->rowOfStroke(m_feed.strokes[static_cast<std::size_t>(id)]);
    // A negative row means the stroke has no row in the table, and the click is ignored.
    if (row < 0)
        return;
    const QModelIndex index = m_model->index(row, 0);
    // ClearAndSelect with Rows replaces the whole selection with this one row. The selection model
    // then signals selectionChanged, which marks the same point on the chart.
    m_table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_table->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

QString TrendWindow::strokeName(int id) const
{
    if (id < 0 || static_cast<std::size_t>(id) >= m_feed.strokes.size())
        return {};
    // Takes the point id through the feed to the stroke, e.g. stroke count 12 of
    // "C:/data/press.dat" gives "press.dat, stroke 12".
    const StrokeSummary& stroke = m_model->strokes()[m_feed.strokes[static_cast<std::size_t>(id)]];
    return tr("%1, stroke %2").arg(QFileInfo(fromPath(stroke.path)).fileName()).arg(stroke.strokeCount);
}

void TrendWindow::Btn_ViewClick()
{
    if (m_archive) {
        viewArchived();
        return;
    }
    const std::vector<std::size_t> strokes = selectedStrokes();
    // MaxViewed bounds how many files are handed to the display at once. The message names five as
    // that bound.
    if (strokes.empty() || strokes.size() > static_cast<std::size_t>(MaxViewed)) {
        dialogs().message(this, tr("Select one to five strokes to view."), title());
        return;
    }
    std::vector<std::string> paths;
    paths.reserve(strokes.size());
    for (const std::size_t stroke : strokes)
        paths.push_back(m_model->strokes()[stroke].path);
    // The rows are made once and kept, because the display goes on using them for Next and
    // Previous after this call returns.
    if (!m_rows)
        m_rows = std::make_unique<TrendRows>(*m_table, *m_model);
    m_showFiles(paths, *m_rows);
}

void TrendWindow::Btn_ExportClick()
{
    const QString name = dialogs().saveFileName(this, tr("Export"), QString(),
                                                m_exportName.isEmpty() ? QStringLiteral("Summary.csv") : m_exportName,
                                                tr(ExportFilter), DialogService::Overwrite::Ask);
    if (name.isEmpty())
        return;
    m_exportName = name;
    // The suffix is lowercased, so "Summary.CSV" is treated as csv. With an archive open, a csv is
    // written from the database rather than from the strokes in memory.
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == QLatin1String("csv") && m_archive)
        exportArchiveSummary(name);
    else if (suffix == QLatin1String("csv"))
        exportSummary(name);
    else if (suffix == QLatin1String("png") || suffix == QLatin1String("svg") || suffix == QLatin1String("pdf"))
        exportChart(name);
    else
        dialogs().error(this,
                        tr("%1 was not written: name a summary file .csv, or a chart .png, .svg or .pdf.").arg(name),
                        title());
}

void TrendWindow::ExportChartClick()
{
    // The offered name follows whichever chart is shown, until a name has been chosen once. After
    // that the last name chosen is offered again.
    const QString offered = controlChartShown() ? tr("Control chart.png") : QStringLiteral("Trend.png");
    const QString name =
        dialogs().saveFileName(this, tr("Export Chart"), QString(), m_chartName.isEmpty() ? offered : m_chartName,
                               tr(ChartFilter), DialogService::Overwrite::Ask);
    if (name.isEmpty())
        return;
    m_chartName = name;
    exportChart(name);
}

void TrendWindow::CopyChartClick()
{
    // The very picture Export writes, headline and all.
    const auto [size, draw] =
        controlChartShown() ? m_controlChart->exportPicture(chartHeadline()) : m_chart->exportPicture(chartHeadline());
    copyPainting(size, draw);
}

void TrendWindow::exportSummary(const QString& path)
{
    // The strokes shown, in the summary file's own order whatever the table's,
    // so the file is the one the converter's summary writes for them.
    std::vector<StrokeSummary> strokes;
    // filtered() holds the indices into strokes() of the strokes that pass the filter. Only those
    // are written.
    strokes.reserve(m_model->filtered().size());
    for (const std::size_t i : m_model->filtered())
        strokes.push_back(m_model->strokes()[i]);
    sortStrokes(strokes);
    // The model's column set decides the columns. Any failure's reason is shown to the user.
    const IoResult written = storeSummaryCsv(toPath(path), strokes, m_model->columnSet());
    if (!written)
        dialogs().error(this, tr("%1 could not be written:\n%2").arg(path, QString::fromStdString(written.reason)),
                        title());
}

QString TrendWindow::chartHeadline() const
{
    if (m_archive)
        return archiveHeadline();
    // What the picture shows: the filter, and the strokes from first to last.
    const TrendFilter& filter = m_model->filter();
    QString text = tr("Job: %1, mode: %2%3")
                       .arg(filter.job.isEmpty() ? tr("all jobs") : filter.job,
                            filter.mode.empty() ? tr("all modes") : QString::fromStdString(filter.mode),
                            filter.outOnly ? tr(", OUT only") : QString());
    // With no strokes drawn, the headline stops at the filter, so no stroke counts or times are
    // shown.
    if (m_feed.strokes.empty())
        return text;
    const std::vector<StrokeSummary>& all = m_model->strokes();
    // Starting from the type's extremes lets the first stroke set both bounds. For example, counts
    // 7, 3 and 9 give "stroke count 3 to 9".
    std::int32_t first = std::numeric_limits<std::int32_t>::max(), last = std::numeric_limits<std::int32_t>::min();
    std::optional<std::int64_t> from, to;
    for (const std::size_t i : m_feed.strokes) {
        const StrokeSummary& s = all[i];
        first = std::min(first, s.strokeCount);
        last = std::max(last, s.strokeCount);
        // Strokes without a timestamp leave the time range alone. If none has one, the time part
        // is left out.
        if (s.timestamp) {
            from = from ? std::min(*from, *s.timestamp) : *s.timestamp;
            to = to ? std::max(*to, *s.timestamp) : *s.timestamp;
        }
    }
    text += tr(" - %1 strokes, stroke count %2 to %3").arg(m_feed.strokes.size()).arg(first).arg(last);
    if (from)
        text +=
            tr(", %1 to %2")
                .arg(QString::fromStdString(recordedTimeText(*from)), QString::fromStdString(recordedTimeText(*to)));
    return text;
}

void TrendWindow::exportChart(const QString& path)
{
    QString why;
    // Whichever chart is shown is written, with the headline. On failure, why holds the reason for
    // the dialog.
    const bool written = controlChartShown() ? m_controlChart->exportTo(path, &why, chartHeadline())
                                             : m_chart->exportTo(path, &why, chartHeadline());
    if (!written)
        dialogs().error(this, tr("%1 could not be written:\n%2").arg(path, why), title());
}

void TrendWindow::Btn_DetailsClick()
{
    QStringList lines;
    // At most DetailsShown files are listed. For example, 45 failures give 40 lines followed by
    // "... and 5 more".
    for (std::size_t i = 0; i < m_failures.size() && i < DetailsShown; ++i)
        lines << QStringLiteral("%1: %2").arg(fromPath(m_failures[i].path),
                                              QString::fromStdString(m_failures[i].reason));
    if (m_failures.size() > DetailsShown)
        lines << tr("... and %1 more").arg(m_failures.size() - DetailsShown);
    // The singular heading is used only when exactly one file failed.
    const QString heading =
        m_failures.size() == 1 ? tr("This file could not be read:") : tr("These files could not be read:");
    dialogs().message(this, heading + QLatin1Char('\n') + lines.join(QLatin1Char('\n')), title());
}
