/*
 * Wraps one prepared SQLite statement as a RowReader. The constructor prepares the SQL and records
 * the column names. step() advances the statement, with an optional time limit enforced by a
 * progress handler. value() and text() turn the current row's columns into Qt values only when
 * asked. Column types are fetched lazily into types_, which step() clears for each row, so value()
 * and text() can call each other without asking SQLite twice. Every SQLite error ends in fail(),
 * which throws a Failure carrying the connection's message and the result code.
 */
#include "db/SqliteStatement.h"

#include "common/Failure.h"

#include <sqlite3.h>

namespace pelmar {

namespace {

// How many virtual machine steps SQLite runs between two looks at the clock.
constexpr int kStepsBetweenLooks = 10'000;

}  // namespace

SqliteStatement::SqliteStatement(sqlite3* connection, const QString& sql, int timeoutSeconds)
    : connection_(connection), timeoutSeconds_(timeoutSeconds)
{
    // The length is given in bytes, two per UTF-16 unit; with a null tail pointer only the first
    // statement in sql is compiled.
    const int result
        = sqlite3_prepare16_v2(connection_, sql.utf16(), static_cast<int>(sql.size() * 2), &statement_, nullptr);
    if (result != SQLITE_OK)
        fail(result);
    const int count = sqlite3_column_count(statement_);
    for (int i = 0; i < count; ++i)
        columns_ << QString::fromUtf8(sqlite3_column_name(statement_, i));
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(statement_);
}

void SqliteStatement::fail(int result) const
{
    Failure failure(QString::fromUtf8(sqlite3_errmsg(connection_)), result);
    failure.markFromDatabase();
    throw failure;
}

int SqliteStatement::pastTimeout(void* statement)
{
    const auto* self = static_cast<const SqliteStatement*>(statement);
    // SQLite calls this every kStepsBetweenLooks steps inside step(), and a nonzero return makes
    // sqlite3_step end with SQLITE_INTERRUPT; with a 30 second limit the budget is 30000 ms from
    // the start of the current step.
    return self->stepping_.hasExpired(qint64(self->timeoutSeconds_) * 1000) ? 1 : 0;
}

bool SqliteStatement::step()
{
    if (timeoutSeconds_ > 0) {
        stepping_.start();
        // The handler is installed for this one step and removed right after, so time between
        // rows, or spent by other statements on the connection, is not counted.
        sqlite3_progress_handler(connection_, kStepsBetweenLooks, &SqliteStatement::pastTimeout, this);
    }
    const int result = sqlite3_step(statement_);
    if (timeoutSeconds_ > 0)
        sqlite3_progress_handler(connection_, 0, nullptr, nullptr);
    if (result == SQLITE_INTERRUPT && timeoutSeconds_ > 0)
        throw commandTimedOut(timeoutSeconds_, QString::fromUtf8(sqlite3_errmsg(connection_)));
    // Every column is marked unread for the new row before the result is looked at, so no type
    // from the previous row is reused.
    types_.assign(columns_.size(), kUnread);
    if (result == SQLITE_ROW)
        return true;
    if (result != SQLITE_DONE)
        fail(result);
    return false;
}

void SqliteStatement::rewind()
{
    sqlite3_reset(statement_);
}

int SqliteStatement::typeOf(int column) const
{
    int& type = types_[static_cast<size_t>(column)];
    // The cached type also keeps value() and text() from looping: value() sends text columns to
    // text(), and text() sends all other columns to value().
    if (type == kUnread)
        type = sqlite3_column_type(statement_, column);
    return type;
}

QVariant SqliteStatement::value(int column) const
{
    switch (typeOf(column)) {
    case SQLITE_INTEGER: return QVariant::fromValue<qlonglong>(sqlite3_column_int64(statement_, column));
    case SQLITE_FLOAT: return sqlite3_column_double(statement_, column);
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(statement_, column)),
                          sqlite3_column_bytes(statement_, column));
    default: {
        QString decoded;
        text(column, decoded);
        return decoded;
    }
    }
}

bool SqliteStatement::text(int column, QString& into) const
{
    const int type = typeOf(column);
    if (type != SQLITE_TEXT) {
        const QVariant made = value(column);
        into = made.toString();
        return type != SQLITE_NULL;
    }
    // Stored UTF-8 is decoded here, which is faster than SQLite's own translation, in one pass
    // with its check. Where it is not valid UTF-8 the two would read it differently, and SQLite's
    // reading is kept.
    const QByteArrayView utf8(reinterpret_cast<const char*>(sqlite3_column_text(statement_, column)),
                              sqlite3_column_bytes(statement_, column));
    // requiredSpace() is an upper bound, so the buffer is sized first and then cut to where the
    // decoder stopped writing.
    into.resize(fromUtf8_.requiredSpace(utf8.size()));
    const QChar* end = fromUtf8_.appendToBuffer(into.data(), utf8);
    if (!fromUtf8_.hasError()) {
        into.truncate(end - into.constData());
        return true;
    }
    // The error state is cleared so it does not affect the next column; the UTF-16 byte count is
    // halved to get code units.
    fromUtf8_.resetState();
    const auto* units = static_cast<const char16_t*>(sqlite3_column_text16(statement_, column));
    into = QString::fromUtf16(units, sqlite3_column_bytes16(statement_, column) / 2);
    return true;
}

}  // namespace pelmar
