#pragma once

#include "trend/TrendTableModel.h"
#include "ui/FileListCursor.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QTableView>

// A table's rows in their shown order (sorted and filtered), as the display's
// Next and Previous step through them when View came from the Trend window:
// each step selects the row it reaches, so the table follows the display.
// While the table shows another model (files, then an archive), the rows
// are the model's still and the table is left alone.
class TableRows : public FileListCursor
{
public:
    TableRows(QTableView& table, QAbstractItemModel& model) : m_table(table), m_model(model) {}

    int count() const override { return m_model.rowCount(); }
    int current() const override
    {
        const QModelIndex at = m_table.currentIndex();
        return shown() && at.isValid() ? at.row() : -1;
    }
    void setCurrent(int index) override
    {
        if (!shown())
            return;
        const QModelIndex at = m_model.index(index, 0);
        m_table.selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_table.scrollTo(at);
    }

private:
    bool shown() const { return m_table.model() == &m_model; }

    QTableView& m_table;
    QAbstractItemModel& m_model;
};

// The file table's rows: each a file already.
class TrendRows : public TableRows
{
public:
    TrendRows(QTableView& table, TrendTableModel& model) : TableRows(table, model), m_model(model) {}

    std::string text(int index) const override { return m_model.strokes()[m_model.strokeOfRow(index)].path; }

private:
    TrendTableModel& m_model;
};
