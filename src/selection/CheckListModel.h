#pragma once

#include "selection/CheckRows.h"

#include <QAbstractTableModel>
#include <QStringList>

namespace pelmar {

// A picker's grid over its rows (CheckRows): each column shows the key, the text or the check box,
// in the order the picker gives. Sorting and searching a million rows take well under a second,
// and a sort can run on another thread over a copy of the rows, so that the window stays responsive.
class CheckListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kKeyColumn, kTextColumn, kCheckColumn };

    // headers: one per column; columns: what each shows.
    CheckListModel(QStringList headers, QList<Column> columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void setRows(CheckRows rows);
    // Adds rows at the end (a list read in batches shows what it has read so far).
    void appendRows(const CheckRows& rows);
    const CheckRows& rows() const { return rows_; }

    void setChecked(int row, bool checked);
    void setAllChecked(bool checked);
    void invertChecks();

    // The first row, from the top, whose key (kKeyColumn) or text (kTextColumn) begins with prefix
    // without regard to case; -1 when none does or the prefix is empty.
    int findPrefix(Column column, QStringView prefix) const;

    // Sorts by the text in the grid's generic ascending order (numbers by value first, then other
    // texts without regard to case); or checked rows first and then by the text. Rows that
    // compare equal keep their order.
    void sortByText() { setRows(sortedRows(rows_, false)); }
    void sortByCheckThenText() { setRows(sortedRows(rows_, true)); }
    // The same sort in two halves: the rows in their new order, made on any thread from a copy of
    // the rows; and setRows on the window's thread, which then only swaps them in.
    static CheckRows sortedRows(const CheckRows& rows, bool checkedFirst);

    // The keys of the checked rows, in the order the rows stand.
    QStringList checkedKeys() const;

private:
    // The key or the text of a row, as a column shows it.
    QStringView shown(Column column, qsizetype row) const;

    QStringList headers_;
    QList<Column> columns_;
    CheckRows rows_;
};

}  // namespace pelmar
