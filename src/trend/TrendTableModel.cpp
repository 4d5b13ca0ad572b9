/*
 * A Qt table model over a growing list of stroke summaries, filtered and sorted by index.
 * m_strokes holds every stroke in arrival order, m_filtered holds the indices the filter accepts
 * in that order, and m_rows holds m_filtered in the shown order. m_rowOf maps a stroke back to its
 * row, or to -1. The current sort column's keys are cached per stroke in m_numberKeys or
 * m_textKeys, so append computes keys only for new strokes and merges them into the sorted rows
 * instead of sorting everything again.
 */
#include "trend/TrendTableModel.h"

#include "TrendCells.h"

#include "qtcore/LocalPath.h"
#include "signature/NumberFormat.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace {

using Field = SummaryColumn::Field;

// Counts and settings the instrument stores as whole numbers read as such;
// every other number is a load, a share or an angle, shown to one decimal.
bool isWholeNumber(Field field)
{
    switch (field) {
    case Field::StrokesPerMinute:
    case Field::StrokeCount:
    case Field::Target:
    case Field::PlusTol:
    case Field::MinusTol:
    case Field::Capacity:
        return true;
    default:
        return false;
    }
}

QString cellText(const StrokeSummary& stroke, const SummaryColumn& column)
{
    // File cells go through fromPath. Text columns, timestamps and whole-number fields use the
    // column's own text. Other numbers get one decimal, and a non-finite value gives an empty
    // cell.
    if (column.field == Field::File)
        return fromPath(stroke.path);
    if (!column.numeric)
        return QString::fromLatin1(columnText(stroke, column)); // the record's texts are single bytes
    if (column.field == Field::Timestamp || isWholeNumber(column.field))
        return QString::fromLatin1(columnText(stroke, column));
    const double value = columnNumber(stroke, column);
    return std::isfinite(value) ? QString::fromStdString(numfmt::fixed1Text(value, numfmt::Fixed1Style::Report))
                                : QString();
}

const QColor Amber(255, 224, 160);
const QColor Red(255, 204, 204);
const QColor Green(206, 240, 206);

} // namespace

// Reverse load: press builders allow about 10% of capacity and treat 15% as an alarm.
QVariant reverseBackground(const std::optional<double>& share)
{
    // No share, or one under 10, leaves the cell plain. A share of 12 gives amber and 15 or more
    // gives red.
    if (!share || *share < 10)
        return {};
    return *share >= 15 ? Red : Amber;
}

QVariant textBackground(const std::string& text)
{
    // The text must match exactly: "OK" is green, empty is plain, and any other text is red.
    if (text == "OK")
        return Green;
    if (text.empty())
        return {};
    return Red; // OUT, or a window that failed
}

QVariant statusBackground(LimitStatus status)
{
    switch (status) {
    case LimitStatus::High:
    case LimitStatus::Low:
        return Red;
    case LimitStatus::Ok:
        return Green;
    // Any other status leaves the cell plain.
    default:
        return {};
    }
}

TrendTableModel::TrendTableModel(QObject* parent) : QAbstractTableModel(parent), m_columns(&summaryColumns()) {}

void TrendTableModel::setColumns(ColumnSet set)
{
    if (set == m_columnSet)
        return;
    // The columns of both sets begin alike, so a sort column stays valid.
    beginResetModel();
    m_columnSet = set;
    m_columns = &summaryColumns(set);
    // A sort column past the end of the new set is dropped, so the rows keep filter order.
    if (m_sortColumn >= columnCount())
        m_sortColumn = -1;
    endResetModel();
}

int TrendTableModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent has no rows or columns.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TrendTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns->size());
}

QVariant TrendTableModel::data(const QModelIndex& index, int role) const
{
    // An out-of-range index gets an empty value and never reads past m_rows.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const SummaryColumn& column = (*m_columns)[static_cast<std::size_t>(index.column())];
    // Rows reach strokes through strokeOfRow, so sorting and filtering never move the stroke data
    // itself.
    const StrokeSummary& stroke = m_strokes[strokeOfRow(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return cellText(stroke, column);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter | (column.numeric ? Qt::AlignRight : Qt::AlignLeft));
    // Only status, reverse-share, envelope and window columns are coloured. column.channel picks
    // the channel for the per-channel ones.
    case Qt::BackgroundRole:
        switch (column.field) {
        case Field::Status:
            return statusBackground(stroke.channels[static_cast<std::size_t>(column.channel)].status);
        case Field::ReverseShare:
            return reverseBackground(stroke.channels[static_cast<std::size_t>(column.channel)].reverseShare());
        case Field::Envelope:
        case Field::ChannelEnvelope:
        case Field::Windows:
            return textBackground(columnText(stroke, column));
        default:
            return {};
        }
    default:
        return {};
    }
}

QVariant TrendTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount()) {
        const SummaryColumn& column = (*m_columns)[static_cast<std::size_t>(section)];
        const QString title = tr(column.title);
        // A per-channel column gets its channel appended: title T for channel 0 reads "T Ch1".
        return column.channel < 0 ? title : tr("%1 Ch%2").arg(title).arg(column.channel + 1);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

int TrendTableModel::rowOfStroke(std::size_t stroke) const
{
    // A stroke index past m_rowOf gives -1, the same as a stroke that is filtered out.
    return stroke < m_rowOf.size() ? m_rowOf[stroke] : -1;
}

bool TrendTableModel::accepts(const StrokeSummary& stroke) const
{
    // An empty mode or job accepts everything. The job test is a case-insensitive substring match.
    // outOnly keeps only strokes whose overall shape verdict is Out, so strokes without shape data
    // are dropped.
    if (!m_filter.mode.empty() && stroke.mode != m_filter.mode)
        return false;
    if (m_filter.outOnly && !(stroke.shape && stroke.shape->overall() == EnvelopeStatus::Out))
        return false;
    return m_filter.job.isEmpty() || QString::fromLatin1(stroke.job).contains(m_filter.job, Qt::CaseInsensitive);
}

void TrendTableModel::addKeys(std::size_t from)
{
    // Keys exist only while a column is sorted, and they are indexed by stroke, not by row.
    if (m_sortColumn < 0)
        return;
    const SummaryColumn& column = (*m_columns)[static_cast<std::size_t>(m_sortColumn)];
    if (column.numeric) {
        // resize(from) keeps the keys before from, cutting or padding the vector to that length.
        // One key is then appended per later stroke, so the vector ends with one key per stroke.
        m_numberKeys.resize(from);
        for (std::size_t i = from; i < m_strokes.size(); ++i)
            m_numberKeys.push_back(columnNumber(m_strokes[i], column));
    } else {
        m_textKeys.resize(from);
        for (std::size_t i = from; i < m_strokes.size(); ++i)
            m_textKeys.push_back(columnText(m_strokes[i], column));
    }
}

bool TrendTableModel::before(std::size_t a, std::size_t b) const
{
    // Empty cells go last whichever way the column is sorted: the values are
    // what a sort is asked for.
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    // Descending keys 3, NaN, 7 sort as 7, 3, NaN. Two NaN or two empty keys compare equal, so a
    // stable sort keeps them in arrival order.
    if ((*m_columns)[static_cast<std::size_t>(m_sortColumn)].numeric) {
        const double x = m_numberKeys[a];
        const double y = m_numberKeys[b];
        if (std::isnan(x) || std::isnan(y))
            return !std::isnan(x) && std::isnan(y);
        return descending ? y < x : x < y;
    }
    const std::string& x = m_textKeys[a];
    const std::string& y = m_textKeys[b];
    if (x.empty() || y.empty())
        return !x.empty() && y.empty();
    // Strings compare byte by byte, so case rather than locale decides the order.
    const int c = x.compare(y);
    return descending ? c > 0 : c < 0;
}

void TrendTableModel::indexRows()
{
    // Every stroke starts at -1; then each shown row writes its own stroke's entry.
    m_rowOf.assign(m_strokes.size(), -1);
    for (std::size_t r = 0; r < m_rows.size(); ++r)
        m_rowOf[m_rows[r]] = static_cast<int>(r);
}

void TrendTableModel::reorder(std::vector<std::size_t> rows)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes, such as the selection and the current cell, are recorded by stroke
    // before m_rows changes. Each is then moved to its stroke's new row, so the selection follows
    // its strokes through the sort.
    const QModelIndexList from = persistentIndexList();
    std::vector<std::size_t> strokeOf;
    strokeOf.reserve(static_cast<std::size_t>(from.size()));
    for (const QModelIndex& index : from)
        strokeOf.push_back(m_rows[static_cast<std::size_t>(index.row())]);
    m_rows = std::move(rows);
    indexRows();
    QModelIndexList to;
    to.reserve(from.size());
    for (qsizetype i = 0; i < from.size(); ++i)
        to.append(index(m_rowOf[strokeOf[static_cast<std::size_t>(i)]], from[i].column()));
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TrendTableModel::sort(int column, Qt::SortOrder order)
{
    // A column out of range, such as Qt's -1 for "no sort", leaves the rows in filter order.
    m_sortColumn = column >= 0 && column < columnCount() ? column : -1;
    m_sortOrder = order;
    m_numberKeys.clear();
    m_textKeys.clear();
    addKeys(0);
    std::vector<std::size_t> rows = m_filtered;
    if (m_sortColumn >= 0)
        std::stable_sort(rows.begin(), rows.end(), [this](std::size_t a, std::size_t b) { return before(a, b); });
    reorder(std::move(rows));
}

void TrendTableModel::reserve(std::size_t strokes)
{
    // Only reserves capacity; nothing shown changes.
    m_strokes.reserve(strokes);
    m_rowOf.reserve(strokes);
}

// Returns the newly accepted stroke indices as a span into m_filtered. It stays valid only until
// m_filtered next grows or is cleared.
std::span<const std::size_t> TrendTableModel::append(std::vector<StrokeSummary> strokes)
{
    const std::size_t first = m_strokes.size();
    for (StrokeSummary& stroke : strokes) {
        // m_modes stays sorted and free of duplicates, because a mode is inserted at its lower
        // bound only when it is missing.
        const auto mode = std::lower_bound(m_modes.begin(), m_modes.end(), stroke.mode);
        if (mode == m_modes.end() || *mode != stroke.mode)
            m_modes.insert(mode, stroke.mode);
        m_strokes.push_back(std::move(stroke));
    }
    // New strokes have no row until one is assigned.
    m_rowOf.resize(m_strokes.size(), -1);
    addKeys(first);

    const std::size_t firstFiltered = m_filtered.size();
    for (std::size_t i = first; i < m_strokes.size(); ++i)
        if (accepts(m_strokes[i]))
            m_filtered.push_back(i);
    const std::span<const std::size_t> added = std::span(m_filtered).subspan(firstFiltered);
    if (added.empty())
        return added;

    // The new rows come in at the end first, then move to their places.
    const std::size_t shown = m_rows.size();
    // With 10 rows shown and 3 accepted, rows 10 to 12 are inserted. When the table is sorted, the
    // 3 new rows alone are sorted and merged with the 10 already in order, and reorder moves them
    // to their places.
    beginInsertRows({}, static_cast<int>(shown), static_cast<int>(shown + added.size() - 1));
    m_rows.insert(m_rows.end(), added.begin(), added.end());
    for (std::size_t r = shown; r < m_rows.size(); ++r)
        m_rowOf[m_rows[r]] = static_cast<int>(r);
    endInsertRows();
    if (m_sortColumn >= 0) {
        const auto less = [this](std::size_t a, std::size_t b) { return before(a, b); };
        std::vector<std::size_t> tail(added.begin(), added.end());
        std::stable_sort(tail.begin(), tail.end(), less);
        std::vector<std::size_t> rows;
        rows.reserve(m_rows.size());
        // std::merge puts rows already shown before new rows with equal keys, so rows that tie
        // keep their places.
        std::merge(m_rows.begin(), m_rows.begin() + static_cast<std::ptrdiff_t>(shown), tail.begin(), tail.end(),
                   std::back_inserter(rows), less);
        reorder(std::move(rows));
    }
    return added;
}

void TrendTableModel::clear()
{
    // The filter, sort column and sort order survive a clear; only the data goes.
    beginResetModel();
    m_strokes.clear();
    m_filtered.clear();
    m_rows.clear();
    m_rowOf.clear();
    m_modes.clear();
    m_numberKeys.clear();
    m_textKeys.clear();
    endResetModel();
}

void TrendTableModel::setFilter(TrendFilter filter)
{
    // A reset rather than a layout change, because the set of rows itself changes; views drop
    // their persistent indexes.
    beginResetModel();
    m_filter = std::move(filter);
    m_filtered.clear();
    for (std::size_t i = 0; i < m_strokes.size(); ++i)
        if (accepts(m_strokes[i]))
            m_filtered.push_back(i);
    m_rows = m_filtered;
    // The cached keys are indexed by stroke and cover every stroke, so the new rows can be sorted
    // without computing keys again.
    if (m_sortColumn >= 0)
        std::stable_sort(m_rows.begin(), m_rows.end(), [this](std::size_t a, std::size_t b) { return before(a, b); });
    indexRows();
    endResetModel();
}
