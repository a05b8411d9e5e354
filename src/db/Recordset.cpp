#include "db/Recordset.h"

#include "common/Failure.h"
#include "db/DatabaseConnection.h"
#include "db/RowReader.h"

namespace pelmar {

Recordset::Recordset(std::unique_ptr<DatabaseConnection> connection, const QString& sql, int commandTimeoutSeconds)
    : connection_(std::move(connection)), rows_(connection_->execute(connection_->adapt(sql), commandTimeoutSeconds))
{
    texts_.resize(rows_->columns().size());
    readRow();
    bof_ = eof_;
}

Recordset::~Recordset()
{
    close();
}

void Recordset::readRow()
{
    eof_ = !rows_->step();
    row_.resize(eof_ ? 0 : rows_->columns().size());
    made_.assign(static_cast<size_t>(row_.size()), false);
}

const QVariant& Recordset::makeValue(int index) const
{
    row_[index] = rows_->value(index);
    made_[static_cast<size_t>(index)] = true;
    return row_.at(index);
}

std::optional<QStringView> Recordset::textAt(int index) const
{
    QString& into = texts_[index];
    if (!rows_->text(index, into))
        return std::nullopt;
    return QStringView(into);
}

void Recordset::moveFirst()
{
    if (!connection_)
        throw Failure(QStringLiteral("The recordset is closed."));
    bof_ = eof_ = true;  // as it stays when the statement fails to run again
    row_.clear();
    made_.clear();
    rows_->rewind();
    readRow();
    bof_ = eof_;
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
    const QStringList& columns = rows_->columns();
    for (int i = 0; i < columns.size() && index < 0; ++i) {
        if (columns[i].compare(column, Qt::CaseInsensitive) == 0)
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
    rows_.reset();  // the statement goes before its connection
    row_.clear();
    bof_ = eof_ = true;
    connection_.reset();
}

}  // namespace pelmar
