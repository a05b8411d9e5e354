#include "db/Recordset.h"

#include "common/Failure.h"
#include "db/DatabaseConnection.h"
#include "db/RowReader.h"

namespace pelmar {

Recordset::Statement::Statement(std::unique_ptr<DatabaseConnection> open, const QString& sql, int commandTimeoutSeconds)
    : connection(std::move(open)), rows(connection->execute(connection->adapt(sql), commandTimeoutSeconds))
{}

Recordset::Statement::~Statement() = default;

Recordset::Recordset(std::unique_ptr<DatabaseConnection> connection, const QString& sql, int commandTimeoutSeconds)
    : statement_(std::make_shared<Statement>(std::move(connection), sql, commandTimeoutSeconds))
{
    texts_.resize(statement_->rows->columns().size());
    readRow();
    bof_ = eof_;
}

Recordset::~Recordset()
{
    close();
}

void Recordset::readRow()
{
    takeRow(statement_->rows->step());
}

void Recordset::takeRow(bool stepped)
{
    eof_ = !stepped;
    row_.resize(eof_ ? 0 : statement_->rows->columns().size());
    made_.assign(static_cast<size_t>(row_.size()), false);
}

const QVariant& Recordset::makeValue(int index) const
{
    row_[index] = statement_->rows->value(index);
    made_[static_cast<size_t>(index)] = true;
    return row_.at(index);
}

std::optional<QStringView> Recordset::textAt(int index) const
{
    QString& into = texts_[index];
    if (!statement_->rows->text(index, into))
        return std::nullopt;
    return QStringView(into);
}

void Recordset::moveFirst()
{
    if (!statement_)
        throw Failure(QStringLiteral("The recordset is closed."));
    if (!moved_)
        return;  // on the first row of the statement's run still
    bof_ = eof_ = true;  // as it stays when the statement fails to run again
    row_.clear();
    made_.clear();
    // Running again takes as long as the first run did, so it is waited for the same way.
    auto stepped = std::make_shared<bool>(false);
    waitThrough(waiter_, [statement = statement_, stepped] {
        statement->rows->rewind();
        *stepped = statement->rows->step();
    });
    moved_ = false;
    takeRow(*stepped);
    bof_ = eof_;
}

void Recordset::moveNext()
{
    if (eof_)
        throw Failure(QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."), 3021);
    bof_ = false;
    moved_ = true;
    readRow();
}

// Callers ask for the same few names row after row, so each name's position is remembered.
int Recordset::indexOf(const QString& column) const
{
    const auto known = positions_.constFind(column);
    if (known != positions_.constEnd())
        return *known;
    int index = -1;
    const QStringList& columns = statement_->rows->columns();
    for (int i = 0; i < columns.size() && index < 0; ++i) {
        if (columns[i].compare(column, Qt::CaseInsensitive) == 0)
            index = i;
    }
    positions_.insert(column, index);
    return index;
}

bool Recordset::hasColumn(const QString& column) const
{
    return statement_ && indexOf(column) >= 0;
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
    statement_.reset();
    row_.clear();
    bof_ = eof_ = true;
}

void waitThrough(const Recordset::Waiter& waiter, const std::function<void()>& work)
{
    if (!waiter)
        return work();
    auto failure = std::make_shared<std::exception_ptr>();
    waiter([work, failure] {
        try {
            work();
        } catch (...) {
            *failure = std::current_exception();
        }
    });
    if (*failure)
        std::rethrow_exception(*failure);
}

}  // namespace pelmar
