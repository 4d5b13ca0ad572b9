#pragma once

#include "analysis/SummaryTable.h"
#include "archive/StrokeArchive.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <map>
#include <vector>

// The strokes of an archive as a table: the rows a filter asks for, in an
// order the database keeps an index or a sort for, fetched a page at a time
// as the view shows them. Only a few pages are held, so a year of strokes
// costs the table what one screenful costs. Sorting and filtering are
// questions to the database.
class ArchiveTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { File, Timestamp, StrokeCount, Job, Mode, Peak1, Status1 = Peak1 + 4, Envelope = Status1 + 4, Count };
    // Rows asked of the database at once.
    static constexpr int PageRows = 200;

    explicit ArchiveTableModel(QObject* parent = nullptr);

    // The summary's columns the table shows, in the order of Column: their
    // titles and their typical values are the file table's.
    static const std::vector<SummaryColumn>& columns();

    // The strokes filter asks of archive; none: an empty table. The archive
    // stays the caller's and must outlive its use here.
    void show(StrokeArchive* archive, ArchiveFilter filter);
    // Asks again how many rows there are, and drops the pages held: strokes
    // taken in since appear. Returns whether the count changed.
    bool refresh();
    const ArchiveFilter& filter() const { return m_filter; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Time, stroke count, job and the peaks sort; the other columns keep the order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The stroke shown at row, fetched with its page when not held; null
    // outside the rows.
    const ArchivedRow* rowAt(int row) const;
    // The pages held now: what the table costs in memory.
    std::size_t pagesHeld() const { return m_pages.size(); }

private:
    StrokeArchive* m_archive = nullptr;
    ArchiveFilter m_filter;
    RowOrder m_order = RowOrder::Time;
    bool m_descending = false;
    std::int64_t m_count = 0;
    mutable std::map<std::int64_t, std::vector<ArchivedRow>> m_pages;
};
