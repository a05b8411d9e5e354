#pragma once

#include <QStringList>
#include <QVariant>

namespace pelmar {

class Failure;

// A statement the engine gave up on after the seconds of CommandTimeout, with the engine's reason.
Failure commandTimedOut(int seconds, const QString& reason);

// The rows of one executed statement, read forward through the engine's own client interface.
// Values come out as Qt's driver for the engine makes them, so that readers see no difference.
// Failures throw Failure with the engine's description and number, marked as from the database.
class RowReader {
public:
    virtual ~RowReader() = default;

    virtual const QStringList& columns() const = 0;
    // Moves to the next row; false after the last.
    virtual bool step() = 0;
    // Back before the first row: the statement runs again.
    virtual void rewind() = 0;
    // A column's value on the row step() moved to.
    virtual QVariant value(int column) const = 0;
    // The same value as text (as QVariant::toString() gives it) into a string the caller keeps
    // from row to row, so that a reader can reuse its memory; false for Null.
    virtual bool text(int column, QString& into) const
    {
        const QVariant made = value(column);
        into = made.toString();
        return !made.isNull();
    }
};

}  // namespace pelmar
