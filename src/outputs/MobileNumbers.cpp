#include "outputs/MobileNumbers.h"

#include <phonenumbers/phonenumberutil.h>

using namespace Qt::StringLiterals;
using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

namespace pelmar {

namespace {

bool parse(const QString& text, const QString& region, PhoneNumber& number)
{
    return PhoneNumberUtil::GetInstance()->Parse(text.trimmed().toStdString(), region.trimmed().toUpper().toStdString(),
                                                 &number)
        == PhoneNumberUtil::NO_PARSING_ERROR;
}

QString e164Of(const PhoneNumber& number)
{
    std::string e164;
    PhoneNumberUtil::GetInstance()->Format(number, PhoneNumberUtil::E164, &e164);
    return QString::fromStdString(e164);
}

}  // namespace

MobileNumber readMobileNumber(const QString& text, const QString& region)
{
    const PhoneNumberUtil& util = *PhoneNumberUtil::GetInstance();
    PhoneNumber number;
    if (!parse(text, region, number))
        return {{}, u"זה אינו מספר טלפון"_s};
    if (!util.IsValidNumber(number))
        return {{}, u"המספר אינו תקין"_s};
    const PhoneNumberUtil::PhoneNumberType type = util.GetNumberType(number);
    if (type != PhoneNumberUtil::MOBILE && type != PhoneNumberUtil::FIXED_LINE_OR_MOBILE)
        return {{}, u"המספר אינו מספר של טלפון נייד"_s};
    return {e164Of(number), {}};
}

QString internationalNumber(const QString& text, const QString& region)
{
    PhoneNumber number;
    if (!parse(text, region, number) || !PhoneNumberUtil::GetInstance()->IsValidNumber(number))
        return {};
    return e164Of(number);
}

bool knownDiallingRegion(const QString& region)
{
    return PhoneNumberUtil::GetInstance()->GetCountryCodeForRegion(region.trimmed().toUpper().toStdString()) != 0;
}

}  // namespace pelmar
