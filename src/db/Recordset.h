#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>
#include <optional>
#include <vector>

namespace pelmar {

class DatabaseConnection;
class RowReader;

// A forward-only, read-only result of one statement on a connection of its own. The rows are read
// through the engine's own client interface (SQLite's, or ODBC's) on the connection Qt's driver
// opened, and each value is kept once it is first asked for.
// After opening it stands on the first row; bof() and eof() are both true when the statement
// returned no row. moveFirst() runs the statement again for a second pass. Failures throw
// Failure with the driver's number and description.
class Recordset {
public:
    // commandTimeoutSeconds: the time the statement has on the server (0: no limit).
    Recordset(std::unique_ptr<DatabaseConnection> connection, const QString& sql, int commandTimeoutSeconds = 0);
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    void moveFirst();
    void moveNext();

    // The column's value on the current row, Null as a null QVariant. The name is matched
    // without regard to case. Throws Failure at BOF/EOF or for a column the row does not have.
    QVariant value(const QString& column) const;
    bool hasColumn(const QString& column) const;
    // The position of a column (without regard to case), -1 when there is none; and the value
    // at a position of the current row. For readers that look up their columns once.
    int columnIndex(const QString& column) const { return connection_ ? indexOf(column) : -1; }
    // The position of a column the reader cannot do without; throws Failure when there is none.
    int requiredColumn(const QString& column) const;
    const QVariant& valueAt(int index) const
    {
        return made_[static_cast<size_t>(index)] ? row_.at(index) : makeValue(index);
    }

    // The value at a position of the current row as text (QVariant::toString()), none for Null.
    // For readers of many texts a row: the text is made without a value, in memory reused from
    // row to row, and stays valid until the next row or the next call for the same position.
    std::optional<QStringView> textAt(int index) const;

    // Releases the statement and its connection; the recordset then reads as empty.
    void close();

private:
    void readRow();
    int indexOf(const QString& column) const;
    const QVariant& makeValue(int index) const;

    std::unique_ptr<DatabaseConnection> connection_;
    std::unique_ptr<RowReader> rows_;
    mutable QHash<QString, int> positions_;
    mutable QVector<QVariant> row_;
    mutable std::vector<bool> made_;  // which values of the row rows_ stands on are in row_
    mutable QVector<QString> texts_;  // textAt()'s, one a column
    bool bof_ = true;
    bool eof_ = true;
};

}  // namespace pelmar
