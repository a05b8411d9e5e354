#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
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
// returned no row. moveFirst() runs the statement again for a second pass (through the waiter,
// when one is set), unless the recordset still stands on the first row it was opened on. Failures
// throw Failure with the driver's number and description.
class Recordset {
public:
    // How a caller waits while the server runs a statement: it runs the work and returns once the
    // work has ended. The work owns everything it touches, so a waiter may run it on another
    // thread and give up waiting (by throwing Failure) while the work ends alone; the waiter
    // throws nothing else. Without one the work runs in place.
    using Waiter = std::function<void(const std::function<void()>& work)>;

    // commandTimeoutSeconds: the time the statement has on the server (0: no limit).
    Recordset(std::unique_ptr<DatabaseConnection> connection, const QString& sql, int commandTimeoutSeconds = 0);
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    void moveFirst();
    void moveNext();
    void setWaiter(Waiter waiter) { waiter_ = std::move(waiter); }

    // The column's value on the current row, Null as a null QVariant. The name is matched
    // without regard to case. Throws Failure at BOF/EOF or for a column the row does not have.
    QVariant value(const QString& column) const;
    bool hasColumn(const QString& column) const;
    // The position of a column (without regard to case), -1 when there is none; and the value
    // at a position of the current row. For readers that look up their columns once.
    int columnIndex(const QString& column) const { return statement_ ? indexOf(column) : -1; }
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
    // The statement on its connection, shared with a run of it again that a waiter may leave to
    // end alone; the statement goes before its connection.
    struct Statement {
        Statement(std::unique_ptr<DatabaseConnection> connection, const QString& sql, int commandTimeoutSeconds);
        ~Statement();
        std::unique_ptr<DatabaseConnection> connection;
        std::unique_ptr<RowReader> rows;
    };

    void readRow();
    void takeRow(bool stepped);
    int indexOf(const QString& column) const;
    const QVariant& makeValue(int index) const;

    std::shared_ptr<Statement> statement_;
    Waiter waiter_;
    mutable QHash<QString, int> positions_;
    mutable QVector<QVariant> row_;
    mutable std::vector<bool> made_;  // which values of the row the statement stands on are in row_
    mutable QVector<QString> texts_;  // textAt()'s, one a column
    bool bof_ = true;
    bool eof_ = true;
    bool moved_ = false;  // moved past the first row since the statement ran
};

// Runs work through waiter (in place without one) and throws here what the work threw.
void waitThrough(const Recordset::Waiter& waiter, const std::function<void()>& work);

}  // namespace pelmar
