/*
 * Presents the strokes of a StrokeArchive as a Qt table that fetches rows a page at a time. show()
 * sets archive and filter and resets the model, refresh() recounts and reports growth or shrinkage
 * to the view, and sort() changes the archive's row order. rowAt() serves data() from the held
 * pages, asking the archive for a missing page with the current filter, order and direction; every
 * change of those clears the pages so rows are fetched again.
 */
#include "trend/ArchiveTableModel.h"

#include "TrendCells.h"
#include "analysis/RecordedTime.h"
#include "qtcore/LocalPath.h"
#include "signature/NumberFormat.h"

#include <QCoreApplication>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// Pages held at most: a few screens about the one shown.
constexpr std::size_t PagesHeld = 8;

// Any other status text, including an empty one, leaves the cell uncoloured.
QVariant statusColour(const std::string& status)
{
    if (status == "HIGH")
        return statusBackground(LimitStatus::High);
    if (status == "LOW")
        return statusBackground(LimitStatus::Low);
    if (status == "OK")
        return statusBackground(LimitStatus::Ok);
    return {};
}

} // namespace

ArchiveTableModel::ArchiveTableModel(QObject* parent) : QAbstractTableModel(parent) {}

const std::vector<SummaryColumn>& ArchiveTableModel::columns()
{
    // Built once from the reference column set; its order must match the column constants data()
    // uses, since headerData titles section n from entry n. Each picked field and channel must be
    // present in that set.
    static const std::vector<SummaryColumn> picked = [] {
        using Field = SummaryColumn::Field;
        const std::vector<SummaryColumn>& all = summaryColumns(ColumnSet::WithReference);
        const auto pick = [&all](Field field, int channel) {
            return *std::find_if(all.begin(), all.end(), [&](const SummaryColumn& column) {
                return column.field == field && column.channel == channel;
            });
        };
        std::vector<SummaryColumn> out;
        for (const Field field : {Field::File, Field::Timestamp, Field::StrokeCount, Field::Job, Field::Mode})
            out.push_back(pick(field, -1));
        for (const Field field : {Field::Peak, Field::Status})
            for (int c = 0; c < 4; ++c)
                out.push_back(pick(field, c));
        out.push_back(pick(Field::Envelope, -1));
        return out;
    }();
    return picked;
}

void ArchiveTableModel::show(StrokeArchive* archive, ArchiveFilter filter)
{
    beginResetModel();
    m_archive = archive;
    m_filter = std::move(filter);
    m_pages.clear();
    // With no archive the table is empty.
    m_count = m_archive ? m_archive->strokeCount(m_filter) : 0;
    endResetModel();
}

bool ArchiveTableModel::refresh()
{
    if (!m_archive)
        return false;
    const std::int64_t count = m_archive->strokeCount(m_filter);
    const bool changed = count != m_count;
    // The rows on screen may have moved (strokes taken in between them):
    // their pages are asked again, the view kept where it is.
    m_pages.clear();
    // Growth is reported as rows appended at the end: 100 strokes becoming 103 inserts rows 100 to
    // 102; a shrink resets the whole model.
    if (count > m_count) {
        beginInsertRows({}, static_cast<int>(m_count), static_cast<int>(count - 1));
        m_count = count;
        endInsertRows();
    } else if (count < m_count) {
        beginResetModel();
        m_count = count;
        endResetModel();
    }
    // Skipped when empty, as there is no last row to index.
    if (m_count > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, Count - 1));
    return changed;
}

int ArchiveTableModel::rowCount(const QModelIndex& parent) const
{
    // A view counts rows in int; past that, the first INT_MAX are shown.
    return parent.isValid() ? 0 : static_cast<int>(std::min<std::int64_t>(m_count, INT_MAX));
}

int ArchiveTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count;
}

const ArchivedRow* ArchiveTableModel::rowAt(int row) const
{
    if (!m_archive || row < 0 || row >= rowCount())
        return nullptr;
    // Rows map to pages by division: with 100 rows a page, row 250 is at 50 in page 2.
    const std::int64_t page = row / PageRows;
    auto held = m_pages.find(page);
    if (held == m_pages.end()) {
        // Pages are ordered by number, so the farthest lies at one end: holding 0 to 7 and asking
        // for 20, page 0 (20 away) goes before page 7 (13 away); on a tie the lowest goes.
        while (m_pages.size() >= PagesHeld) {
            // The page farthest from this one goes.
            auto far = m_pages.begin();
            if (std::llabs(std::prev(m_pages.end())->first - page) > std::llabs(far->first - page))
                far = std::prev(m_pages.end());
            m_pages.erase(far);
        }
        held = m_pages.emplace(page, m_archive->rows(m_filter, m_order, m_descending, PageRows, page * PageRows)).first;
    }
    const std::size_t at = static_cast<std::size_t>(row % PageRows);
    // A page shorter than PageRows gives null for its missing rows, and data() then returns
    // nothing.
    return at < held->second.size() ? &held->second[at] : nullptr;
}

QVariant ArchiveTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::TextAlignmentRole && role != Qt::BackgroundRole))
        return {};
    const int column = index.column();
    // Alignment needs no row, so it is answered before any page is fetched.
    const bool numeric = column == Timestamp || column == StrokeCount || (column >= Peak1 && column < Status1);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (numeric ? Qt::AlignRight : Qt::AlignLeft));
    const ArchivedRow* row = rowAt(index.row());
    if (!row)
        return {};
    if (role == Qt::BackgroundRole) {
        // Status cells are coloured by their text, the envelope cell by textBackground; other
        // columns have no background.
        if (column >= Status1 && column < Envelope)
            return statusColour(row->status[static_cast<std::size_t>(column - Status1)]);
        return column == Envelope ? textBackground(row->envelope) : QVariant();
    }
    switch (column) {
    case File:
        return fromPath(row->path);
    case Timestamp:
        return row->timestamp ? QString::fromStdString(recordedTimeText(*row->timestamp)) : QString();
    case StrokeCount:
        return QString::number(row->strokeCount);
    case Job:
        return QString::fromLatin1(row->job); // the record's texts are single bytes
    case Mode:
        return QString::fromLatin1(row->mode);
    case Envelope:
        return QString::fromLatin1(row->envelope);
    default:
        break;
    }
    // Only Status and Peak columns reach here, Envelope being handled above.
    if (column >= Status1)
        return QString::fromLatin1(row->status[static_cast<std::size_t>(column - Status1)]);
    const std::optional<double>& peak = row->peaks[static_cast<std::size_t>(column - Peak1)];
    // A missing peak shows as an empty cell.
    return peak ? QString::fromStdString(numfmt::fixed1Text(*peak, numfmt::Fixed1Style::Report)) : QString();
}

QVariant ArchiveTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= Count)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The file table's titles, translated in its context.
    const SummaryColumn& column = columns()[static_cast<std::size_t>(section)];
    // A per-channel column appends its channel counted from 1: channel 2 gives "<title> Ch3".
    const QString title = QCoreApplication::translate("TrendTableModel", column.title);
    return column.channel < 0
               ? title
               : QCoreApplication::translate("TrendTableModel", "%1 Ch%2").arg(title).arg(column.channel + 1);
}

void ArchiveTableModel::sort(int column, Qt::SortOrder order)
{
    RowOrder by = m_order;
    // Columns with no order of their own keep the current one and change only direction; -1 means
    // time. Peak columns map onto consecutive RowOrder values from Peak1.
    if (column == Timestamp || column < 0)
        by = RowOrder::Time;
    else if (column == StrokeCount)
        by = RowOrder::StrokeCount;
    else if (column == Job)
        by = RowOrder::Job;
    else if (column >= Peak1 && column < Status1)
        by = static_cast<RowOrder>(static_cast<int>(RowOrder::Peak1) + column - Peak1);
    const bool descending = order == Qt::DescendingOrder;
    // Same order and direction: nothing to fetch again.
    if (by == m_order && descending == m_descending)
        return;
    // The held pages are dropped inside the layout change, so rows are fetched again in the new
    // order.
    emit layoutAboutToBeChanged();
    m_order = by;
    m_descending = descending;
    m_pages.clear();
    emit layoutChanged();
}
