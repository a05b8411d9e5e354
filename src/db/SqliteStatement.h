#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace pelmar {

// One statement on an embedded company's connection, read through SQLite's own interface: a
// row's columns are turned into values only when asked for, which is most of the time a long
// run spends in the database layer otherwise. Values come out as Qt's SQLite driver gives them
// (whole numbers as qlonglong, reals as double, texts from their UTF-16 form, Null as a null
// QString variant), so that a reader sees no difference. Failures throw Failure with SQLite's
// description and result code, marked as from the database.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* connection, const QString& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    const QStringList& columns() const { return columns_; }
    // Moves to the next row; false after the last.
    bool step();
    // Back before the first row, to run the statement again.
    void reset();
    QVariant value(int column) const;

private:
    [[noreturn]] void fail(int result) const;

    sqlite3* connection_;
    sqlite3_stmt* statement_ = nullptr;
    QStringList columns_;
};

}  // namespace pelmar
