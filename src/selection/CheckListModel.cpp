#include "selection/CheckListModel.h"

#include "common/UserText.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace pelmar {

CheckListModel::CheckListModel(QStringList headers, QList<int> columns, QObject* parent)
    : QAbstractTableModel(parent), headers_(std::move(headers)), columns_(std::move(columns))
{}

int CheckListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CheckListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant CheckListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Row& row = rows_.at(index.row());
    const int column = columns_.at(index.column());
    if (column == kCheckColumn)
        return role == Qt::CheckStateRole ? QVariant(row.checked ? Qt::Checked : Qt::Unchecked) : QVariant();
    if (role == Qt::DisplayRole)
        return isolated(row.texts.value(column));
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignLeading | Qt::AlignVCenter);
    return {};
}

bool CheckListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || columns_.at(index.column()) != kCheckColumn)
        return false;
    setChecked(index.row(), value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

Qt::ItemFlags CheckListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.isValid() && columns_.at(index.column()) == kCheckColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant CheckListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return headers_.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void CheckListModel::setRows(QVector<Row> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void CheckListModel::appendRows(const QVector<Row>& rows)
{
    if (rows.isEmpty())
        return;
    beginInsertRows({}, static_cast<int>(rows_.size()), static_cast<int>(rows_.size() + rows.size() - 1));
    rows_ += rows;
    endInsertRows();
}

void CheckListModel::setChecked(int row, bool checked)
{
    rows_[row].checked = checked;
    const int column = static_cast<int>(columns_.indexOf(kCheckColumn));
    emit dataChanged(index(row, column), index(row, column), {Qt::CheckStateRole});
}

void CheckListModel::setAllChecked(bool checked)
{
    for (Row& row : rows_)
        row.checked = checked;
    if (!rows_.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::CheckStateRole});
}

void CheckListModel::invertChecks()
{
    for (Row& row : rows_)
        row.checked = !row.checked;
    if (!rows_.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::CheckStateRole});
}

int CheckListModel::findPrefixIn(const QVector<Row>& rows, int textIndex, const QString& prefix)
{
    if (prefix.isEmpty())
        return -1;
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList& texts = rows[i].texts;  // not value(): a copy of each text costs more than the test
        if (textIndex < texts.size() && texts[textIndex].startsWith(prefix, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

namespace {

// A text as the grid's generic order sees it: numbers by their value, before other texts, which
// compare without regard to case. The text is folded once, so that each comparison is a plain
// one, and its first four units are packed into a number that decides most comparisons alone.
struct SortKey {
    bool numeric = false;
    double number = 0;
    quint64 head = 0;
    QString folded;
    qsizetype position = 0;
    bool checked = false;
};

// Below this, starting a thread costs more than it saves.
constexpr qsizetype kRowsWorthASecondThread = 20000;

quint64 headOf(const QString& folded)
{
    quint64 head = 0;
    for (qsizetype i = 0; i < 4; ++i)
        head = (head << 16) | (i < folded.size() ? folded[i].unicode() : 0);
    return head;
}

// Reading a number costs a conversion of the text: it is tried only on texts that can be one,
// those that start (after blanks) with a digit, a sign, a point or the i or n of "inf" and "nan".
bool mayBeNumber(const QString& text)
{
    for (const QChar c : text) {
        if (!c.isSpace())
            return c.isDigit() || QStringView(u"+-.iInN").contains(c);
    }
    return false;
}

SortKey sortKeyOf(const QString& text, qsizetype position, bool checked)
{
    bool numeric = false;
    const double number = mayBeNumber(text) ? text.toDouble(&numeric) : 0;
    // "nan" is a name: as a number it would compare with nothing, and no sort survives that.
    if (numeric && !std::isnan(number))
        return {true, number, 0, {}, position, checked};
    QString folded = text.toCaseFolded();
    const quint64 head = headOf(folded);
    return {false, 0, head, std::move(folded), position, checked};
}

// Equal texts keep their rows' order.
bool textOrder(const SortKey& a, const SortKey& b)
{
    if (a.numeric != b.numeric)
        return a.numeric;
    if (a.numeric ? a.number != b.number : a.head != b.head)
        return a.numeric ? a.number < b.number : a.head < b.head;
    const int compared = a.numeric ? 0 : QString::compare(a.folded, b.folded, Qt::CaseSensitive);
    return compared != 0 ? compared < 0 : a.position < b.position;
}

}  // namespace

// Each half of the rows is keyed and sorted on a thread of its own, and the halves are merged: the
// order is total (ties go by position), so the result is the one a single sort gives.
QVector<CheckListModel::Row> CheckListModel::sortedRows(const QVector<Row>& rows, int textIndex, bool checkedFirst)
{
    const auto less = [checkedFirst](const SortKey& a, const SortKey& b) {
        if (checkedFirst && a.checked != b.checked)
            return a.checked;
        return textOrder(a, b);
    };
    std::vector<SortKey> keys(static_cast<size_t>(rows.size()));
    const auto keyAndSort = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i)
            keys[static_cast<size_t>(i)] = sortKeyOf(rows[i].texts.at(textIndex), i, rows[i].checked);
        std::sort(keys.begin() + from, keys.begin() + to, less);
    };
    if (rows.size() < kRowsWorthASecondThread) {
        keyAndSort(0, rows.size());
    } else {
        const qsizetype middle = rows.size() / 2;
        {
            const std::jthread lower(keyAndSort, 0, middle);
            keyAndSort(middle, rows.size());
        }
        std::inplace_merge(keys.begin(), keys.begin() + middle, keys.end(), less);
    }
    QVector<Row> sorted;
    sorted.reserve(rows.size());
    for (const SortKey& key : keys)
        sorted.append(rows[key.position]);
    return sorted;
}

QStringList CheckListModel::checkedKeys() const
{
    QStringList keys;
    for (const Row& row : rows_) {
        if (row.checked)
            keys << row.key;
    }
    return keys;
}

}  // namespace pelmar
