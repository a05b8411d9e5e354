#pragma once

#include <QString>

namespace pelmar {

// How a text goes as SMS: in the GSM 03.38 alphabet (7-bit) when every character is in it, else
// in UCS-2; its length in the units of that coding (an extension character of GSM, such as "{"
// or "€", takes two) and the parts it needs: 160 units in one part, 153 a part when concatenated;
// in UCS-2 70, and 67 a part.
struct SmsLength {
    bool gsm = true;
    int units = 0;
    int parts = 0;  // 0 for an empty text
};

SmsLength smsLength(const QString& text);

// "N תווים, M הודעות" (or "הודעה אחת"; "0 תווים" for no text), the count the SMS page shows under the text.
QString smsLengthCaption(const SmsLength& length);

}  // namespace pelmar
