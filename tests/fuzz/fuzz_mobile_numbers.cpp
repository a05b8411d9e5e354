// The phone-number reader of the SMS outputs: readMobileNumber (libphonenumber) over any stored
// number and dialling region.
//
// Invariants: a number is either sendable or has a reason, never both; a sendable number is in
// E.164 ("+" then 8 to 15 digits, no leading zero) and reads again, in any region, as itself;
// a region libphonenumber does not know still gives an answer. The input: the region, then the
// number.

#include "fuzz/FuzzSupport.h"
#include "outputs/MobileNumbers.h"

#include <QRegularExpression>

using namespace pelmar;
using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const QString region = fuzz::textOf(input, 8);
    const QString text = fuzz::textOf(input, 256);
    const MobileNumber number = readMobileNumber(text, region);
    fuzz::check(number.valid() == number.problem.isEmpty(), "a number or a reason, not both", number.e164);
    knownDiallingRegion(region);
    if (!number.valid())
        return 0;
    static const QRegularExpression e164(QStringLiteral("^\\+[1-9][0-9]{7,14}$"));
    fuzz::check(e164.match(number.e164).hasMatch(), "a sendable number is in E.164", number.e164);
    for (const QString& again : {region, QStringLiteral("IL"), QStringLiteral("US")}) {
        const MobileNumber reread = readMobileNumber(number.e164, again);
        fuzz::check(reread.e164 == number.e164, "an E.164 number reads as itself",
                    number.e164 + u" / "_s + reread.e164 + reread.problem);
    }
    return 0;
}
