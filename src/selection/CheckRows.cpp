#include "selection/CheckRows.h"

namespace pelmar {

void CheckRows::append(QStringView key, QStringView text, bool checked)
{
    const qsizetype at = block_.size();
    block_.append(key);
    block_.append(text);
    rows_.append({at, key.size(), text.size(), checked});
}

void CheckRows::append(const CheckRows& rows)
{
    if (isEmpty()) {
        *this = rows;
        return;
    }
    const CheckRows added = rows;  // shares them, and stays as it is when rows are these rows
    const qsizetype shift = block_.size();
    block_.append(added.block_);
    for (Row row : added.rows_) {
        row.at += shift;
        rows_.append(row);
    }
}

void CheckRows::setAllChecked(bool checked)
{
    for (Row& row : rows_)
        row.checked = checked;
}

void CheckRows::invertChecks()
{
    for (Row& row : rows_)
        row.checked = !row.checked;
}

void CheckRows::setText(qsizetype row, QStringView text)
{
    const QString key = this->key(row).toString();  // text may view the block, which may move as it grows
    const QString shown = text.toString();
    const qsizetype at = block_.size();
    block_.append(key);
    block_.append(shown);
    rows_[row] = {at, key.size(), shown.size(), rows_[row].checked};
}

CheckRows CheckRows::inOrder(const std::vector<qsizetype>& positions) const
{
    CheckRows ordered;
    ordered.block_ = block_;
    ordered.rows_.reserve(static_cast<qsizetype>(positions.size()));
    for (const qsizetype position : positions)
        ordered.rows_.append(rows_[position]);
    return ordered;
}

}  // namespace pelmar
