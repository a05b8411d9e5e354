#pragma once

#include "db/RowReader.h"

#include <QString>

#include <memory>
#include <vector>

namespace pelmar {

// One statement on an ODBC connection that Qt's driver opened, read through ODBC itself. Qt's
// driver fetches each value with a field look-up of its own, and its texts pass through the
// driver manager's character translation; reading each column straight as UTF-16 takes less
// than half the time. Values come out as Qt's ODBC driver gives them: texts (and single-
// precision numbers) as QString, whole numbers as int, uint, qlonglong or qulonglong by the
// column's type and sign, decimals as double, dates and times as QDate, QTime and QDateTime,
// binary data as QByteArray; Null as an invalid QVariant for a text, else as a null variant of
// the column's type.
class OdbcStatement final : public RowReader {
public:
    // connection: the driver's SQLHDBC. timeoutSeconds: the time the statement has on the server
    // (0: no limit); a statement that takes longer is cancelled and fails with a message that says
    // so and names the setting.
    OdbcStatement(void* connection, const QString& sql, int timeoutSeconds);
    ~OdbcStatement() override = default;
    OdbcStatement(const OdbcStatement&) = delete;
    OdbcStatement& operator=(const OdbcStatement&) = delete;

    const QStringList& columns() const override { return columns_; }
    bool step() override;
    void rewind() override;
    QVariant value(int column) const override { return row_[static_cast<size_t>(column)]; }

    // What a column holds, as Qt's driver reads it.
    enum class Kind { Text, Int, UInt, LongLong, ULongLong, Double, Date, Time, DateTime, Bytes };

private:
    void execute();
    void describeColumns();
    QVariant read(int column);
    QVariant readText(int column);
    QVariant readBytes(int column);
    template <typename T>
    bool readFixed(int column, short type, T& value);
    [[noreturn]] void fail() const;

    struct FreeStatement {
        void operator()(void* statement) const;
    };
    std::unique_ptr<void, FreeStatement> statement_;
    QString sql_;
    int timeout_;
    QStringList columns_;
    std::vector<Kind> kinds_;
    std::vector<QVariant> row_;
    std::vector<char16_t> text_;  // the buffer every text of a row is read through
};

}  // namespace pelmar
