#include "outputs/MobileNumbers.h"

#include <phonenumbers/phonenumberutil.h>

using namespace Qt::StringLiterals;
using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

namespace pelmar {

MobileNumber readMobileNumber(const QString& text, const QString& region)
{
    const PhoneNumberUtil& util = *PhoneNumberUtil::GetInstance();
    PhoneNumber number;
    if (util.Parse(text.trimmed().toStdString(), region.trimmed().toUpper().toStdString(), &number)
        != PhoneNumberUtil::NO_PARSING_ERROR)
        return {{}, u"זה אינו מספר טלפון"_s};
    if (!util.IsValidNumber(number))
        return {{}, u"המספר אינו תקין"_s};
    const PhoneNumberUtil::PhoneNumberType type = util.GetNumberType(number);
    if (type != PhoneNumberUtil::MOBILE && type != PhoneNumberUtil::FIXED_LINE_OR_MOBILE)
        return {{}, u"המספר אינו מספר של טלפון נייד"_s};
    std::string e164;
    util.Format(number, PhoneNumberUtil::E164, &e164);
    return {QString::fromStdString(e164), {}};
}

bool knownDiallingRegion(const QString& region)
{
    return PhoneNumberUtil::GetInstance()->GetCountryCodeForRegion(region.trimmed().toUpper().toStdString()) != 0;
}

}  // namespace pelmar
