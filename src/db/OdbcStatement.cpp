#include "db/OdbcStatement.h"

#include "common/Failure.h"
#include "db/DatabaseConnection.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <algorithm>
#include <sql.h>
#include <sqlext.h>
#include <string>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

OdbcStatement::Kind kindOf(SQLSMALLINT type, bool isSigned)
{
    using Kind = OdbcStatement::Kind;
    switch (type) {
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case SQL_FLOAT:
    case SQL_DOUBLE: return Kind::Double;
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIT: return isSigned ? Kind::Int : Kind::UInt;
    case SQL_TINYINT: return Kind::UInt;
    case SQL_BIGINT: return isSigned ? Kind::LongLong : Kind::ULongLong;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: return Kind::Bytes;
    case SQL_DATE:
    case SQL_TYPE_DATE: return Kind::Date;
    case SQL_TIME:
    case SQL_TYPE_TIME: return Kind::Time;
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP: return Kind::DateTime;
    case SQL_REAL:  // Qt's driver reads a single-precision number as its text
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
    case SQL_GUID: return Kind::Text;
    default: return Kind::Bytes;
    }
}

// Texts are read as UTF-16, which SQLWCHAR is with unixODBC (with iODBC it is wchar_t).
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t));

QString fromOdbc(const SQLWCHAR* text, qsizetype length)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), length);
}

// The diagnostics of a handle, one description after another, and the first native error number.
// A connection lost on the way (SQLSTATE class 08: a server restarted, a network gone) is said to
// be so, rather than taken for a statement the database refused.
Failure diagnosticsOf(SQLSMALLINT handleType, SQLHANDLE handle)
{
    QStringList descriptions;
    long number = 0;
    QString firstState;
    SQLWCHAR state[SQL_SQLSTATE_SIZE + 1];
    SQLWCHAR message[SQL_MAX_MESSAGE_LENGTH + 1];
    for (SQLSMALLINT record = 1;; ++record) {
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        const SQLRETURN result
            = SQLGetDiagRecW(handleType, handle, record, state, &native, message, SQL_MAX_MESSAGE_LENGTH + 1, &length);
        if (!SQL_SUCCEEDED(result))
            break;
        descriptions << fromOdbc(message, qMin<qsizetype>(length, SQL_MAX_MESSAGE_LENGTH)).trimmed();
        if (number == 0)
            number = native;
        if (firstState.isEmpty())
            firstState = fromOdbc(state, SQL_SQLSTATE_SIZE);
    }
    Failure failure = databaseFailure(descriptions.join(u' ').trimmed(), number);
    if (firstState.startsWith(u"08"_s))
        return Failure(u"הקשר עם מסד הנתונים נותק באמצע הפעולה. יש לבדוק את השרת ואת החיבור לרשת ולהפעיל שוב.\n"_s
                           + failure.description(),
                       failure.number());
    failure.markFromDatabase();
    return failure;
}

}  // namespace

OdbcStatement::OdbcStatement(void* connection, const QString& sql, int timeoutSeconds)
    : sql_(sql), timeout_(timeoutSeconds)
{
    SQLHANDLE statement = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement)))
        throw diagnosticsOf(SQL_HANDLE_DBC, connection);
    statement_.reset(statement);
    if (timeout_ > 0)
        SQLSetStmtAttr(statement, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(timeout_)),
                       0);
    execute();
    describeColumns();
}

void OdbcStatement::FreeStatement::operator()(void* statement) const
{
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
}

void OdbcStatement::fail() const
{
    throw diagnosticsOf(SQL_HANDLE_STMT, statement_.get());
}

void OdbcStatement::execute()
{
    QElapsedTimer took;
    took.start();
    const std::u16string text = sql_.toStdU16String();
    const SQLRETURN result
        = SQLExecDirectW(statement_.get(), reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(text.c_str())), SQL_NTS);
    if (SQL_SUCCEEDED(result) || result == SQL_NO_DATA)
        return;
    const Failure failure = diagnosticsOf(SQL_HANDLE_STMT, statement_.get());
    if (timeout_ > 0 && took.elapsed() >= qint64(timeout_) * 1000)
        throw commandTimedOut(timeout_, failure.description());
    throw failure;
}

void OdbcStatement::describeColumns()
{
    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(statement_.get(), &count)))
        fail();
    for (SQLUSMALLINT column = 1; column <= count; ++column) {
        SQLWCHAR name[256];
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT type = 0;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLSMALLINT nullable = 0;
        const SQLRETURN result
            = SQLDescribeColW(statement_.get(), column, name, 256, &nameLength, &type, &size, &digits, &nullable);
        if (!SQL_SUCCEEDED(result))
            fail();
        SQLLEN isUnsigned = SQL_FALSE;
        SQLColAttributeW(statement_.get(), column, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &isUnsigned);
        columns_ << fromOdbc(name, qMin<qsizetype>(nameLength, 255));
        kinds_.push_back(kindOf(type, isUnsigned == SQL_FALSE));
    }
    row_.resize(kinds_.size());
}

bool OdbcStatement::step()
{
    if (row_.empty())  // a statement without a result
        return false;
    const SQLRETURN result = SQLFetch(statement_.get());
    if (result == SQL_NO_DATA)
        return false;
    if (!SQL_SUCCEEDED(result))
        fail();
    // Drivers need not give a column after a later one has been read, so every column is read
    // now, in order.
    for (int column = 0; column < static_cast<int>(row_.size()); ++column)
        row_[static_cast<size_t>(column)] = read(column);
    return true;
}

void OdbcStatement::rewind()
{
    SQLFreeStmt(statement_.get(), SQL_CLOSE);
    execute();
}

template <typename T>
bool OdbcStatement::readFixed(int column, short type, T& value)
{
    SQLLEN indicator = 0;
    const SQLRETURN result
        = SQLGetData(statement_.get(), static_cast<SQLUSMALLINT>(column + 1), type, &value, sizeof value, &indicator);
    if (!SQL_SUCCEEDED(result))
        fail();
    return indicator != SQL_NULL_DATA;
}

QVariant OdbcStatement::read(int column)
{
    switch (kinds_[static_cast<size_t>(column)]) {
    case Kind::Text: return readText(column);
    case Kind::Bytes: return readBytes(column);
    case Kind::Int: {
        SQLINTEGER value = 0;
        return readFixed(column, SQL_C_SLONG, value) ? QVariant(int(value)) : QVariant(QMetaType::fromType<int>());
    }
    case Kind::UInt: {
        SQLUINTEGER value = 0;
        return readFixed(column, SQL_C_ULONG, value) ? QVariant(uint(value)) : QVariant(QMetaType::fromType<int>());
    }
    case Kind::LongLong: {
        SQLBIGINT value = 0;
        return readFixed(column, SQL_C_SBIGINT, value) ? QVariant(qlonglong(value))
                                                       : QVariant(QMetaType::fromType<qlonglong>());
    }
    case Kind::ULongLong: {
        SQLUBIGINT value = 0;
        return readFixed(column, SQL_C_UBIGINT, value) ? QVariant(qulonglong(value))
                                                       : QVariant(QMetaType::fromType<qlonglong>());
    }
    case Kind::Double: {
        SQLDOUBLE value = 0;
        return readFixed(column, SQL_C_DOUBLE, value) ? QVariant(double(value))
                                                      : QVariant(QMetaType::fromType<double>());
    }
    case Kind::Date: {
        DATE_STRUCT value{};
        return readFixed(column, SQL_C_DATE, value) ? QVariant(QDate(value.year, value.month, value.day))
                                                    : QVariant(QMetaType::fromType<QDate>());
    }
    case Kind::Time: {
        TIME_STRUCT value{};
        return readFixed(column, SQL_C_TIME, value) ? QVariant(QTime(value.hour, value.minute, value.second))
                                                    : QVariant(QMetaType::fromType<QTime>());
    }
    case Kind::DateTime: {
        TIMESTAMP_STRUCT value{};
        if (!readFixed(column, SQL_C_TIMESTAMP, value))
            return QVariant(QMetaType::fromType<QDateTime>());
        return QDateTime(QDate(value.year, value.month, value.day),
                         QTime(value.hour, value.minute, value.second, static_cast<int>(value.fraction / 1000000)));
    }
    }
    return {};
}

// A text comes in pieces when it is longer than the buffer: each piece but the last fills the buffer
// but for its terminating NUL, and the buffer then grows to what is left when the driver says.
QVariant OdbcStatement::readText(int column)
{
    if (text_.empty())
        text_.resize(1024);
    QString value;
    for (;;) {
        SQLLEN indicator = 0;
        const auto bytes = static_cast<SQLLEN>(text_.size() * sizeof(char16_t));
        const SQLRETURN result = SQLGetData(statement_.get(), static_cast<SQLUSMALLINT>(column + 1), SQL_C_WCHAR,
                                            text_.data(), bytes, &indicator);
        if (result == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(result))
            fail();
        if (indicator == SQL_NULL_DATA)
            return {};
        const bool known = indicator != SQL_NO_TOTAL;
        if (known && indicator < bytes) {
            value.append(QStringView(text_.data(), indicator / 2));
            break;
        }
        // A last piece of unknown length ends at its NUL.
        const bool last = result == SQL_SUCCESS;
        const qsizetype held = last ? static_cast<qsizetype>(std::char_traits<char16_t>::length(text_.data()))
                                    : static_cast<qsizetype>(text_.size()) - 1;
        value.append(QStringView(text_.data(), held));
        if (last)
            break;
        const qsizetype rest = known ? indicator / 2 - held + 1 : static_cast<qsizetype>(text_.size()) * 2;
        text_.resize(static_cast<size_t>(std::max<qsizetype>(rest, static_cast<qsizetype>(text_.size()))));
    }
    return value;
}

QVariant OdbcStatement::readBytes(int column)
{
    QByteArray value;
    char piece[4096];
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN result = SQLGetData(statement_.get(), static_cast<SQLUSMALLINT>(column + 1), SQL_C_BINARY,
                                            piece, sizeof piece, &indicator);
        if (result == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(result))
            fail();
        if (indicator == SQL_NULL_DATA)
            return QVariant(QMetaType::fromType<QByteArray>());
        const bool whole = indicator != SQL_NO_TOTAL && indicator <= static_cast<SQLLEN>(sizeof piece);
        value.append(piece, whole ? indicator : static_cast<SQLLEN>(sizeof piece));
        if (whole)
            break;
    }
    return value;
}

}  // namespace pelmar
