#include "db/Recordset.h"

#include "common/Failure.h"
#include "db/DatabaseConnection.h"
#include "db/SqliteStatement.h"

#include <QElapsedTimer>
#include <QSqlRecord>

namespace pelmar {

namespace {

// A statement the database refused, as opposed to a connection it did not give.
Failure statementFailure(const QSqlError& error)
{
    Failure failure = failureOf(error);
    failure.markFromDatabase();
    return failure;
}

}  // namespace

Recordset::Recordset(std::unique_ptr<DatabaseConnection> connection, const QString& sql, int commandTimeoutSeconds)
    : connection_(std::move(connection)), sql_(connection_->adapt(sql)), commandTimeout_(commandTimeoutSeconds),
      query_(connection_->database())
{
    query_.setForwardOnly(true);
    execute();
}

Recordset::~Recordset()
{
    close();
}

void Recordset::execute()
{
    positions_.clear();
    if (sqlite3* embedded = connection_->sqliteHandle()) {
        native_.reset();  // the statement of a first pass goes before the next is prepared
        native_ = std::make_unique<SqliteStatement>(embedded, sql_);
        columns_ = native_->columns();
        readRow();
        bof_ = eof_;
        return;
    }
    QElapsedTimer took;
    took.start();
    if (!query_.prepare(sql_))
        throw statementFailure(query_.lastError());
    connection_->limitTime(query_, commandTimeout_);
    if (!query_.exec()) {
        if (commandTimeout_ > 0 && took.elapsed() >= qint64(commandTimeout_) * 1000)
            throw Failure(QStringLiteral("השרת לא סיים את השאילתה בתוך %1 שניות, והיא בוטלה (%2). יש לצמצם את "
                                         "הבחירה או להגדיל את זמן ההמתנה (CommandTimeout).")
                              .arg(commandTimeout_)
                              .arg(failureOf(query_.lastError()).description()));
        throw statementFailure(query_.lastError());
    }
    const QSqlRecord record = query_.record();
    columns_.clear();
    for (int i = 0; i < record.count(); ++i)
        columns_ << record.fieldName(i);
    readRow();
    bof_ = eof_;
}

void Recordset::readRow()
{
    if (native_) {
        eof_ = !native_->step();
        row_.resize(eof_ ? 0 : columns_.size());
        made_.assign(static_cast<size_t>(row_.size()), false);
        return;
    }
    eof_ = !query_.next();
    if (eof_) {
        row_.clear();
        if (query_.lastError().isValid())
            throw statementFailure(query_.lastError());
        return;
    }
    const int columns = static_cast<int>(columns_.size());
    row_.resize(columns);
    for (int i = 0; i < columns; ++i)
        row_[i] = query_.value(i);
}

const QVariant& Recordset::makeValue(int index) const
{
    row_[index] = native_->value(index);
    made_[static_cast<size_t>(index)] = true;
    return row_.at(index);
}

void Recordset::moveFirst()
{
    if (!connection_)
        throw Failure(QStringLiteral("The recordset is closed."));
    if (native_) {
        native_->reset();
        readRow();
        bof_ = eof_;
        return;
    }
    query_.finish();
    execute();
}

void Recordset::moveNext()
{
    if (eof_)
        throw Failure(QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."), 3021);
    bof_ = false;
    readRow();
}

// Callers ask for the same few names row after row, so each name's position is remembered.
int Recordset::indexOf(const QString& column) const
{
    const auto known = positions_.constFind(column);
    if (known != positions_.constEnd())
        return *known;
    int index = -1;
    for (int i = 0; i < columns_.size() && index < 0; ++i) {
        if (columns_[i].compare(column, Qt::CaseInsensitive) == 0)
            index = i;
    }
    positions_.insert(column, index);
    return index;
}

bool Recordset::hasColumn(const QString& column) const
{
    return connection_ && indexOf(column) >= 0;
}

int Recordset::requiredColumn(const QString& column) const
{
    const int index = columnIndex(column);
    if (index < 0)
        throw Failure(QStringLiteral("Item cannot be found in the collection corresponding to the "
                                     "requested name or ordinal (%1).")
                          .arg(column),
                      3265);
    return index;
}

QVariant Recordset::value(const QString& column) const
{
    if (eof_)
        throw Failure(QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."), 3021);
    return valueAt(requiredColumn(column));
}

void Recordset::close()
{
    if (!connection_)
        return;
    native_.reset();
    query_.finish();
    query_ = QSqlQuery();
    row_.clear();
    bof_ = eof_ = true;
    connection_.reset();
}

}  // namespace pelmar
