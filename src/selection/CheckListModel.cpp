#include "selection/CheckListModel.h"

#include "common/UserText.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace pelmar {

CheckListModel::CheckListModel(QStringList headers, QList<Column> columns, QObject* parent)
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
    const Column column = columns_.at(index.column());
    if (column == kCheckColumn)
        return role == Qt::CheckStateRole ? QVariant(rows_.checked(index.row()) ? Qt::Checked : Qt::Unchecked)
                                          : QVariant();
    if (role == Qt::DisplayRole)
        return isolated(shown(column, index.row()).toString());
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

void CheckListModel::setRows(CheckRows rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void CheckListModel::appendRows(const CheckRows& rows)
{
    if (rows.isEmpty())
        return;
    beginInsertRows({}, static_cast<int>(rows_.size()), static_cast<int>(rows_.size() + rows.size() - 1));
    rows_.append(rows);
    endInsertRows();
}

void CheckListModel::setChecked(int row, bool checked)
{
    rows_.setChecked(row, checked);
    const int column = static_cast<int>(columns_.indexOf(kCheckColumn));
    emit dataChanged(index(row, column), index(row, column), {Qt::CheckStateRole});
}

void CheckListModel::setAllChecked(bool checked)
{
    rows_.setAllChecked(checked);
    if (!rows_.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::CheckStateRole});
}

void CheckListModel::invertChecks()
{
    rows_.invertChecks();
    if (!rows_.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::CheckStateRole});
}

QStringView CheckListModel::shown(Column column, qsizetype row) const
{
    return column == kKeyColumn ? rows_.key(row) : rows_.text(row);
}

int CheckListModel::findPrefix(Column column, QStringView prefix) const
{
    if (prefix.isEmpty())
        return -1;
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        if (shown(column, i).startsWith(prefix, Qt::CaseInsensitive))
            return static_cast<int>(i);
    }
    return -1;
}

namespace {

// A text as the grid's generic order sees it: numbers by their value, before other texts, which
// compare without regard to case. The text is folded once, so that each comparison is a plain
// one, and its first four units are packed into a number that decides most comparisons alone.
struct SortKey {
    // The text folded: the row's own text when folding leaves it as it is (foldedAt -1); else
    // its place in its half's block of folded texts, viewed once the block has stopped growing.
    QStringView folded;
    qsizetype foldedAt = -1;
    qsizetype foldedLength = 0;
    double number = 0;
    quint64 head = 0;
    qsizetype position = 0;
    bool numeric = false;
    bool checked = false;
};

// Below this, starting a thread costs more than it saves.
constexpr qsizetype kRowsWorthASecondThread = 20000;

quint64 headOf(QStringView folded)
{
    quint64 head = 0;
    for (qsizetype i = 0; i < 4; ++i)
        head = (head << 16) | (i < folded.size() ? folded[i].unicode() : 0);
    return head;
}

// Reading a number costs a conversion of the text: it is tried only on texts that can be one,
// those that start (after blanks) with a digit, a sign, a point or the i or n of "inf" and "nan".
bool mayBeNumber(QStringView text)
{
    for (const QChar c : text) {
        if (!c.isSpace())
            return c.isDigit() || QStringView(u"+-.iInN").contains(c);
    }
    return false;
}

// Whether folding leaves every unit as it is (what most names hold: ASCII other than capitals,
// Hebrew, which has no case), or changes at most ASCII capitals; anything else may have a case.
enum class Folding { None, AsciiCapitals, Full };

Folding foldingOf(QStringView text)
{
    Folding folding = Folding::None;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            folding = Folding::AsciiCapitals;
        else if (u >= 0x80 && (u < 0x0590 || u > 0x05FF))
            return Folding::Full;
    }
    return folding;
}

// Appends text case-folded (as QString::toCaseFolded does) to block.
void appendFolded(QStringView text, Folding folding, QString& block)
{
    if (folding == Folding::Full) {
        block.append(text.toString().toCaseFolded());
        return;
    }
    for (const QChar c : text)
        block.append(c.unicode() >= u'A' && c.unicode() <= u'Z' ? QChar(c.unicode() + (u'a' - u'A')) : c);
}

// The key of a row; a text that folding changes goes folded into block, and the key says where.
SortKey sortKeyOf(QStringView text, qsizetype position, bool checked, QString& block)
{
    bool numeric = false;
    const double number = mayBeNumber(text) ? text.toDouble(&numeric) : 0;
    // "nan" is a name: as a number it would compare with nothing, and no sort survives that.
    if (numeric && !std::isnan(number))
        return {{}, -1, 0, number, 0, position, true, checked};
    const Folding folding = foldingOf(text);
    if (folding == Folding::None)
        return {text, -1, 0, 0, headOf(text), position, false, checked};
    const qsizetype at = block.size();
    appendFolded(text, folding, block);
    const QStringView folded = QStringView(block).sliced(at);
    return {{}, at, folded.size(), 0, headOf(folded), position, false, checked};
}

// Equal texts keep their rows' order.
bool textOrder(const SortKey& a, const SortKey& b)
{
    if (a.numeric != b.numeric)
        return a.numeric;
    if (a.numeric ? a.number != b.number : a.head != b.head)
        return a.numeric ? a.number < b.number : a.head < b.head;
    const int compared = a.numeric ? 0 : a.folded.compare(b.folded, Qt::CaseSensitive);
    return compared != 0 ? compared < 0 : a.position < b.position;
}

}  // namespace

// Each half of the rows is keyed and sorted on a thread of its own, and the halves are merged: the
// order is total (ties go by position), so the result is the one a single sort gives.
CheckRows CheckListModel::sortedRows(const CheckRows& rows, bool checkedFirst)
{
    const auto less = [checkedFirst](const SortKey& a, const SortKey& b) {
        if (checkedFirst && a.checked != b.checked)
            return a.checked;
        return textOrder(a, b);
    };
    std::vector<SortKey> keys(static_cast<size_t>(rows.size()));
    const auto keyAndSort = [&](qsizetype from, qsizetype to, QString& block) {
        for (qsizetype i = from; i < to; ++i)
            keys[static_cast<size_t>(i)] = sortKeyOf(rows.text(i), i, rows.checked(i), block);
        // The block has stopped growing: its texts stay where they are now.
        for (qsizetype i = from; i < to; ++i) {
            SortKey& key = keys[static_cast<size_t>(i)];
            if (key.foldedAt >= 0)
                key.folded = QStringView(block).sliced(key.foldedAt, key.foldedLength);
        }
        std::sort(keys.begin() + from, keys.begin() + to, less);
    };
    QString lowerBlock;
    QString upperBlock;
    if (rows.size() < kRowsWorthASecondThread) {
        keyAndSort(0, rows.size(), lowerBlock);
    } else {
        const qsizetype middle = rows.size() / 2;
        {
            const std::jthread lower(keyAndSort, 0, middle, std::ref(lowerBlock));
            keyAndSort(middle, rows.size(), upperBlock);
        }
        std::inplace_merge(keys.begin(), keys.begin() + middle, keys.end(), less);
    }
    std::vector<qsizetype> positions;
    positions.reserve(keys.size());
    for (const SortKey& key : keys)
        positions.push_back(key.position);
    return rows.inOrder(positions);
}

QStringList CheckListModel::checkedKeys() const
{
    QStringList keys;
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        if (rows_.checked(i))
            keys << rows_.key(i).toString();
    }
    return keys;
}

}  // namespace pelmar
