#include "selection/CheckRows.h"

namespace pelmar {

void CheckRows::append(QStringView key, QStringView text, bool checked)
{
    rows_.append({texts_.size(), key.size(), text.size(), checked});
    texts_.append(key);
    texts_.append(text);
}

void CheckRows::append(const CheckRows& rows)
{
    if (isEmpty()) {
        *this = rows;
        return;
    }
    const qsizetype shift = texts_.size();
    texts_.append(rows.texts_);
    for (Row row : rows.rows_) {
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
    Row& r = rows_[row];
    r = {texts_.size(), key.size(), shown.size(), r.checked};
    texts_.append(key);
    texts_.append(shown);
}

CheckRows CheckRows::inOrder(const std::vector<qsizetype>& positions) const
{
    CheckRows ordered;
    ordered.texts_ = texts_;
    ordered.rows_.reserve(static_cast<qsizetype>(positions.size()));
    for (const qsizetype position : positions)
        ordered.rows_.append(rows_[position]);
    return ordered;
}

}  // namespace pelmar
