#include "db/SqliteStatement.h"

#include "common/Failure.h"

#include <sqlite3.h>

namespace pelmar {

SqliteStatement::SqliteStatement(sqlite3* connection, const QString& sql) : connection_(connection)
{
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

bool SqliteStatement::step()
{
    const int result = sqlite3_step(statement_);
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

QVariant SqliteStatement::value(int column) const
{
    switch (sqlite3_column_type(statement_, column)) {
    case SQLITE_INTEGER: return QVariant::fromValue<qlonglong>(sqlite3_column_int64(statement_, column));
    case SQLITE_FLOAT: return sqlite3_column_double(statement_, column);
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(statement_, column)),
                          sqlite3_column_bytes(statement_, column));
    default: {
        // Stored UTF-8 is decoded here, which is faster than SQLite's own translation. Where it is
        // not valid UTF-8 the two would read it differently, and SQLite's reading is kept.
        const QByteArrayView utf8(reinterpret_cast<const char*>(sqlite3_column_text(statement_, column)),
                                  sqlite3_column_bytes(statement_, column));
        if (utf8.isValidUtf8())
            return QString::fromUtf8(utf8);
        const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(statement_, column));
        return QString::fromUtf16(text, sqlite3_column_bytes16(statement_, column) / 2);
    }
    }
}

}  // namespace pelmar
