#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <vector>

namespace pelmar {

// The rows of a picker: each a key (the card code, the group code, the property number), the text
// it shows beside it (the name) and a check. Built for a million rows: the keys and texts stand
// back to back in one block of text and a row only says where, so a list is two blocks of memory
// instead of millions, and a copy (for another thread) costs nothing until either side changes.
class CheckRows {
public:
    qsizetype size() const { return rows_.size(); }
    bool isEmpty() const { return rows_.isEmpty(); }

    // The views stay valid until rows are appended, a text is set, or these rows are assigned or
    // destroyed; checks do not move them.
    QStringView key(qsizetype row) const { return QStringView(block_).sliced(rows_[row].at, rows_[row].keyLength); }
    QStringView text(qsizetype row) const
    {
        const Row& r = rows_[row];
        return QStringView(block_).sliced(r.at + r.keyLength, r.textLength);
    }
    bool checked(qsizetype row) const { return rows_[row].checked; }

    // key and text must not be views of these rows.
    void append(QStringView key, QStringView text, bool checked = false);
    void append(const CheckRows& rows);
    void setChecked(qsizetype row, bool checked) { rows_[row].checked = checked; }
    void setAllChecked(bool checked);
    void invertChecks();
    // Gives a row another text. The old one stays in the block unused: meant for short lists.
    void setText(qsizetype row, QStringView text);

    // The rows at these positions, in this order, sharing the texts of these rows.
    CheckRows inOrder(const std::vector<qsizetype>& positions) const;

private:
    struct Row {
        qsizetype at = 0;  // of the key; the text follows it
        qsizetype keyLength = 0;
        qsizetype textLength = 0;
        bool checked = false;
    };

    QString block_;
    QList<Row> rows_;
};

}  // namespace pelmar
