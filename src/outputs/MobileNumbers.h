#pragma once

#include <QString>

namespace pelmar {

// A mobile number as the SMS gateway takes it, or why a stored number is none.
struct MobileNumber {
    QString e164;  // "+972521234567"; empty when the number cannot be sent to
    QString problem;  // why not, in the user's words; empty for a number that can

    bool valid() const { return !e164.isEmpty(); }
};

// Reads a number as stored ("052-123 4567", "+972 52 1234567") with libphonenumber, in the
// dialling region given (ISO 3166 code, "IL") when it has no country code of its own. Only a
// valid mobile number (or one its region does not tell from a fixed line) is given in E.164.
MobileNumber readMobileNumber(const QString& text, const QString& region);

// Any number that reads as a valid one in the dialling region given, in E.164; empty otherwise.
QString internationalNumber(const QString& text, const QString& region);

// True when libphonenumber knows the region code ("IL", "GB").
bool knownDiallingRegion(const QString& region);

}  // namespace pelmar
