#include "demo/SqliteCompanyWriter.h"

#include "common/Failure.h"
#include "demo/BackgroundSink.h"
#include "demo/CompanySchema.h"

#include <QDate>
#include <QFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

// A new empty file of the path's folder, of a name no other writer has: two runs making the same
// company at once each write their own and the last one's rename wins.
QString newPartFile(const QString& path)
{
    QTemporaryFile part(path + u".XXXXXX.part"_s);
    part.setAutoRemove(false);
    if (!part.open())
        throw Failure(u"Cannot create the company database %1: %2"_s.arg(path, part.errorString()));
    return part.fileName();
}

}  // namespace

SqliteCompanyWriter::SqliteCompanyWriter(const QString& path, const QList<TableSchema>& schema)
    : path_(path), partPath_(newPartFile(path)), schema_(schema)
{
    if (sqlite3_open_v2(QFile::encodeName(partPath_).constData(), &database_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        const QString reason = QString::fromUtf8(sqlite3_errmsg(database_));
        close();
        QFile::remove(partPath_);
        throw Failure(u"Cannot create the company database %1: %2"_s.arg(partPath_, reason));
    }
    try {
        execute(u"PRAGMA journal_mode=OFF"_s);
        execute(u"PRAGMA synchronous=OFF"_s);
        execute(u"PRAGMA cache_size=-262144"_s);  // 256 MB: the indexes build without rereading pages
        for (const QString& statement : createStatements(schema_))
            execute(statement);
        execute(u"BEGIN"_s);
    } catch (const Failure&) {
        // No destructor runs for a constructor that throws (a full disk): the file goes here.
        close();
        QFile::remove(partPath_);
        throw;
    }
}

SqliteCompanyWriter::~SqliteCompanyWriter()
{
    close();
    if (!committed_)
        QFile::remove(partPath_);
}

void SqliteCompanyWriter::close()
{
    for (sqlite3_stmt* insert : std::as_const(inserts_))
        sqlite3_finalize(insert);
    inserts_.clear();
    sqlite3_close(database_);
    database_ = nullptr;
}

void SqliteCompanyWriter::fail() const
{
    throw Failure(QString::fromUtf8(sqlite3_errmsg(database_)), sqlite3_errcode(database_));
}

void SqliteCompanyWriter::execute(const QString& statement)
{
    if (sqlite3_exec(database_, statement.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        fail();
}

sqlite3_stmt* SqliteCompanyWriter::insertFor(const TableSchema& table)
{
    if (sqlite3_stmt* known = inserts_.value(table.name))
        return known;
    const QString marks = QStringList(QList<QString>(table.columns.size(), u"?"_s)).join(u", "_s);
    const QByteArray sql
        = u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table.name, table.columns.join(u", "_s), marks).toUtf8();
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v3(database_, sql.constData(), -1, SQLITE_PREPARE_PERSISTENT, &insert, nullptr) != SQLITE_OK)
        fail();
    inserts_.insert(table.name, insert);
    return insert;
}

namespace {

// SQLite copies the bound text before the call returns (its SQLITE_TRANSIENT, spelt without the
// old-style cast of its header).
const sqlite3_destructor_type kCopyText = reinterpret_cast<sqlite3_destructor_type>(static_cast<intptr_t>(-1));

// A value as the embedded engine stores it: a date as ISO text, whole numbers as integers, Null
// for a variant without a value only (an empty or null text is an empty text).
int bind(sqlite3_stmt* insert, int position, const QVariant& value)
{
    if (value.isNull())
        return sqlite3_bind_null(insert, position);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool: return sqlite3_bind_int64(insert, position, value.toLongLong());
    case QMetaType::Double: return sqlite3_bind_double(insert, position, value.toDouble());
    case QMetaType::QDate:
        return sqlite3_bind_text(insert, position, value.toDate().toString(Qt::ISODate).toUtf8().constData(), -1,
                                 kCopyText);
    default: {
        // As UTF-8, the database's own encoding: SQLite's translation from UTF-16 is slower than Qt's.
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text(insert, position, text.constData(), static_cast<int>(text.size()), kCopyText);
    }
    }
}

}  // namespace

void SqliteCompanyWriter::add(const TableSchema& table, const QVariantList& values)
{
    sqlite3_stmt* insert = insertFor(table);
    for (int i = 0; i < values.size(); ++i) {
        if (bind(insert, i + 1, values.at(i)) != SQLITE_OK)
            fail();
    }
    if (sqlite3_step(insert) != SQLITE_DONE)
        fail();
    sqlite3_reset(insert);
}

void SqliteCompanyWriter::commit()
{
    for (const QString& statement : indexStatements(schema_))
        execute(statement);
    execute(u"COMMIT"_s);
    close();
    // One rename replaces the old company in one step: there is never a moment without one.
    if (std::rename(QFile::encodeName(partPath_).constData(), QFile::encodeName(path_).constData()) != 0)
        throw Failure(u"Cannot move the new company database to %1: %2"_s.arg(
            path_, QString::fromLocal8Bit(std::strerror(errno))));
    committed_ = true;
}

void writeSqliteCompany(const QString& path, const CompanyOptions& options)
{
    SqliteCompanyWriter writer(path, companyTables());
    BackgroundSink storing(writer);
    generateCompany(options, storing);
    storing.finish();
    writer.commit();
}

void writeSqliteCommon(const QString& path, const QList<QPair<QString, QString>>& companies)
{
    SqliteCompanyWriter writer(path, {companyRegistryTable()});
    for (const auto& [database, company] : companies)
        writer.add(companyRegistryTable(), {database, company, u"9.0"_s});
    writer.commit();
}

}  // namespace pelmar
