#pragma once

#include "db/RowReader.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringDecoder>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace pelmar {

// One statement on an embedded company's connection, read through SQLite's own interface: a
// row's columns are turned into values only when asked for, which is most of the time a long
// run spends in the database layer otherwise. Values come out as Qt's SQLite driver gives them
// (whole numbers as qlonglong, reals as double, texts as QString, Null as a null QString
// variant).
class SqliteStatement final : public RowReader {
public:
    // A step that works longer than timeoutSeconds (0: no limit) is interrupted and fails as a
    // statement past CommandTimeout does on a server. Only the time inside a step counts: a run
    // may take long between rows.
    SqliteStatement(sqlite3* connection, const QString& sql, int timeoutSeconds);
    ~SqliteStatement() override;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    const QStringList& columns() const override { return columns_; }
    bool step() override;
    void rewind() override;
    QVariant value(int column) const override;
    bool text(int column, QString& into) const override;

private:
    [[noreturn]] void fail(int result) const;
    static int pastTimeout(void* statement);
    // The column's type on the current row as SQLite first gave it. Asked again after a value
    // was read in another form (SQLite's UTF-16 reading of text that is not valid UTF-8), SQLite
    // does not promise the same answer, and a column may be read more than once a row.
    int typeOf(int column) const;
    static constexpr int kUnread = -1;

    sqlite3* connection_;
    sqlite3_stmt* statement_ = nullptr;
    int timeoutSeconds_;
    QElapsedTimer stepping_;
    QStringList columns_;
    mutable std::vector<int> types_;  // typeOf()'s, kUnread until asked
    // A byte order mark is a character of the text, as SQLite reads it.
    mutable QStringDecoder fromUtf8_{QStringDecoder::Utf8,
                                     QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
};

}  // namespace pelmar
