/*
 * Measures an SMS text: smsLength counts one unit for each GSM basic character and two for each
 * extension character, and the first character in neither table switches the whole text to UCS-2.
 * partsFor turns those units into parts, and smsLengthCaption builds the page's Hebrew caption
 * from the result.
 */
#include "outputs/SmsText.h"

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

// The GSM 03.38 default alphabet and, each taking an escape unit more, its extension table.
constexpr char16_t kGsmBasic[] = u"@£$¥èéùìòÇ\nØø\rÅåΔ_ΦΓΛΩΠΨΣΘΞÆæßÉ !\"#¤%&'()*+,-./0123456789:;<=>?"
                                 u"¡ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÑÜ§¿abcdefghijklmnopqrstuvwxyzäöñüà";
constexpr char16_t kGsmExtension[] = u"^{}\\[~]|€\f";

constexpr int kGsmSingle = 160;
constexpr int kGsmPart = 153;
constexpr int kUcs2Single = 70;
constexpr int kUcs2Part = 67;

int partsFor(int units, int single, int part)
{
    if (units == 0)
        return 0;
    // Rounds up over concatenated parts, e.g. 161 GSM units give (161 + 152) / 153 = 2 parts, and
    // 307 give 3.
    return units <= single ? 1 : (units + part - 1) / part;
}

}  // namespace

SmsLength smsLength(const QString& text)
{
    int units = 0;
    for (const QChar c : text) {
        if (QStringView(kGsmBasic).contains(c))
            units += 1;
        else if (QStringView(kGsmExtension).contains(c))
            units += 2;
        else {
            // UCS-2 counts every UTF-16 unit of the whole text once, so the GSM units counted so
            // far are dropped.
            const auto ucs2 = static_cast<int>(text.size());
            return {false, ucs2, partsFor(ucs2, kUcs2Single, kUcs2Part)};
        }
    }
    return {true, units, partsFor(units, kGsmSingle, kGsmPart)};
}

QString smsLengthCaption(const SmsLength& length)
{
    if (length.parts == 0)
        return u"0 תווים"_s;
    const QString parts = length.parts == 1 ? u"הודעה אחת"_s : u"%1 הודעות"_s.arg(length.parts);
    return u"%1 תווים, %2%3"_s.arg(length.units).arg(parts, length.gsm ? QString() : u" (בקידוד יוניקוד)"_s);
}

}  // namespace pelmar
