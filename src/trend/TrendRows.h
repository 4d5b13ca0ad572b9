#pragma once

#include "trend/TrendTableModel.h"
#include "ui/FileListCursor.h"

#include <QItemSelectionModel>
#include <QTableView>

// The Trend table's rows in their shown order (sorted and filtered), as the
// display's Next and Previous step through them when View came from here:
// each step selects the row it reaches, so the table follows the display.
class TrendRows : public FileListCursor
{
public:
    TrendRows(QTableView& table, TrendTableModel& model) : m_table(table), m_model(model) {}

    int count() const override { return m_model.rowCount(); }
    int current() const override
    {
        const QModelIndex at = m_table.currentIndex();
        return at.isValid() ? at.row() : -1;
    }
    void setCurrent(int index) override
    {
        const QModelIndex at = m_model.index(index, 0);
        m_table.selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_table.scrollTo(at);
    }
    std::string text(int index) const override { return m_model.strokes()[m_model.strokeOfRow(index)].path; }

private:
    QTableView& m_table;
    TrendTableModel& m_model;
};
