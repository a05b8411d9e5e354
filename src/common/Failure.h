#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace pelmar {

// A failure that ends an operation. Its description is written for the user: the handler that
// catches it shows the description as it stands (usually in a critical box titled "תקלה").
class Failure : public std::exception {
public:
    // The number the classic database client reported for an unspecified provider failure.
    static constexpr long kUnspecified = -2147467259;

    explicit Failure(QString description, long number = kUnspecified);

    const QString& description() const { return description_; }
    long number() const { return number_; }
    const char* what() const noexcept override { return utf8_.constData(); }

    // True for a statement the database refused (not for a connection it did not give).
    bool fromDatabase() const { return fromDatabase_; }
    Failure& markFromDatabase()
    {
        fromDatabase_ = true;
        return *this;
    }

private:
    QString description_;
    long number_;
    bool fromDatabase_ = false;
    QByteArray utf8_;
};

}  // namespace pelmar
