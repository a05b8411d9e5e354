#include "outputs/EmailChecks.h"

#include "common/BoundedRead.h"
#include "common/Failure.h"
#include "common/UserText.h"
#include "options/MailingOptions.h"
#include "outputs/InlineImages.h"
#include "outputs/MergeFields.h"
#include "outputs/MimeWriter.h"
#include "outputs/RunParameters.h"
#include "selection/SelectBuilder.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

#include <cmath>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

constexpr int kLargestGroup = 32767;
// The longest way out that keeps its header line within the 998 characters a line may have.
constexpr int kLongestUnsubscribeUri = 900;

bool numeric(const QString& text)
{
    bool ok = false;
    const double number = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(number);
}

// A way out a header can carry: "mailto:" a mailbox, or an "https:" address of printable ASCII.
bool isUnsubscribeAddress(const QString& address)
{
    static const QRegularExpression https(u"^https://[!#-;=?-~]+$"_s, QRegularExpression::CaseInsensitiveOption);
    if (address.startsWith(u"mailto:"_s, Qt::CaseInsensitive))
        return isMailbox(address.mid(7).section(u'?', 0, 0));
    return https.match(address).hasMatch();
}

// The text of the HTML body file, as the run reads it; nothing when it cannot be read or is too
// large (the run says which).
std::optional<QString> bodyFileText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        return decodeHtmlText(readAtMost(file, kMessageFileLimit, u"קובץ גוף ההודעה"_s));
    } catch (const Failure&) {
        return std::nullopt;
    }
}

// The texts of the message that may name merge fields.
QStringList mergeableTexts(const MailingOptions& o, const QString& htmlBody)
{
    return {o.emailSubject, o.emailHtmlBody.isEmpty() ? o.emailContent : htmlBody};
}

QStringList mergeFieldsOfTexts(const QStringList& texts)
{
    QStringList fields;
    for (const QString& text : texts) {
        for (const QString& field : mergeFieldsOf(text)) {
            if (!fields.contains(field, Qt::CaseInsensitive))
                fields << field;
        }
    }
    return fields;
}

// What the message's texts and files keep from starting: a field the query has not, fields in a
// group message, a missing image.
QStringList messageRefusals(const MailingOptions& o)
{
    QStringList refusals;
    const std::optional<QString> html = o.emailHtmlBody.isEmpty() ? QString() : bodyFileText(o.emailHtmlBody);
    const QStringList texts = mergeableTexts(o, html.value_or(QString()));
    for (const QString& text : texts) {
        const QString unknown = unknownMergeField(text, fixedColumnNames(kEmail));
        if (!unknown.isEmpty() && !refusals.contains(u"שדה לא מוכר בהודעה: "_s + unknown))
            refusals << u"שדה לא מוכר בהודעה: "_s + unknown;
    }
    if (o.emailMethod == 2 && !mergeFieldsOfTexts(texts).isEmpty())
        refusals << u"בדיוור בקבוצות נשלחת הודעה אחת לכל קבוצה, ולכן אין בה שדות מיזוג ({{...}}). יש לבחור "
                    "דיוור נפרד לכל נמען או להסיר את השדות מההודעה."_s;
    if (html && !o.emailHtmlBody.isEmpty())
        refusals << inlineImageFaults(*html, QFileInfo(o.emailHtmlBody).path());
    return refusals;
}

// What the advertisement flag and the pace keep from starting.
QStringList sendingRefusals(const MailingOptions& o)
{
    QStringList refusals;
    if (o.advertisement && o.unsubscribe.trimmed().isEmpty())
        refusals << u"הודעה פרסומית חייבת לכלול דרך להסרה: יש למלא את השדה \"כתובת להסרה\"."_s;
    else if (o.advertisement && o.unsubscribe.contains(u"{{"_s))
        refusals << u"הכתובת להסרה זהה לכל הנמענים, ולכן אין בה שדות מיזוג ({{...}}) (בשדה \"כתובת להסרה\")."_s;
    else if (o.advertisement && !isUnsubscribeAddress(o.unsubscribe.trimmed()))
        refusals << u"הכתובת להסרה \"%1\" אינה כתובת mailto: או https: תקינה (בשדה \"כתובת להסרה\")."_s.arg(
            isolated(o.unsubscribe));
    else if (o.advertisement && unsubscribeUri(o.unsubscribe.trimmed()).size() > kLongestUnsubscribeUri)
        refusals << u"הכתובת להסרה ארוכה מדי לכותרת ההודעה: עד %1 תווים, כשכל אות עברית נספרת כשישה "
                    "(בשדה \"כתובת להסרה\")."_s.arg(kLongestUnsubscribeUri);
    for (const auto& check :
         {std::function<void()>([&] { wholeNumberIn(o.smtpRate, u"הודעות בדקה"_s, 0, 1'000'000); }),
          std::function<void()>([&] { wholeNumberIn(o.smtpConnections, u"חיבורים בו-זמנית"_s, 1, 10); })}) {
        try {
            check();
        } catch (const Failure& refusal) {
            refusals << refusal.description();
        }
    }
    return refusals;
}

}  // namespace

QByteArray unsubscribeUri(const QString& address)
{
    static const QRegularExpression escape(u"%[0-9A-Fa-f]{2}"_s);
    const auto encoded = [](const QString& text) { return QUrl::toPercentEncoding(text, "!#$&'()*+,/:;=?@[]"); };
    QByteArray uri;
    qsizetype done = 0;
    for (auto it = escape.globalMatch(address); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        uri += encoded(address.mid(done, match.capturedStart() - done)) + match.captured().toLatin1();
        done = match.capturedEnd();
    }
    return uri + encoded(address.mid(done));
}

// Recipients per message: the group size of method 2 when it is a number, else one. Throws
// Failure naming the box for a number outside 1..32767.
int groupSizeOf(const MailingOptions& o)
{
    if (o.emailMethod != 2 || !numeric(o.emailGroupSize))
        return 1;
    return wholeNumberIn(o.emailGroupSize, u"דיוור בקבוצות של"_s, 1, kLargestGroup);
}

QStringList messageMergeFields(const MailingOptions& options, const QString& htmlBody)
{
    return mergeFieldsOfTexts(mergeableTexts(options, htmlBody));
}

QStringList emailRefusals(const MailingOptions& o)
{
    QStringList refusals;
    const auto missingFile = [](const QString& path) { return !path.isEmpty() && !QFileInfo(path).isFile(); };
    if (missingFile(o.emailAttachFile))
        refusals << u"הקובץ המצורף אינו נמצא: \"%1\" (בשדה \"קובץ מצורף\")."_s.arg(isolated(o.emailAttachFile));
    if (missingFile(o.emailHtmlBody))
        refusals << u"הקובץ לגוף ההודעה אינו נמצא: \"%1\" (בשדה \"קובץ לגוף ההודעה\")."_s.arg(
            isolated(o.emailHtmlBody));
    // Blanks a paste leaves around the address are no part of it, as with the main recipient.
    if (o.emailFrom.trimmed().isEmpty())
        refusals << u"חובה לציין כתובת השולח (בשדה \"הודעה מאת\")."_s;
    else if (!isMailbox(o.emailFrom.trimmed()))
        refusals << u"כתובת השולח \"%1\" אינה כתובת דואר אלקטרוני תקינה (בשדה \"הודעה מאת\")."_s.arg(
            isolated(o.emailFrom.trimmed()));
    if (o.emailSubject.isEmpty())
        refusals << u"חובה לציין נושא להודעה (בשדה \"נושא ההודעה\")."_s;
    if (o.emailMethod == 2 && o.emailToMain.trimmed().isEmpty())
        refusals << u"חובה לציין נמען ראשי בשיטה זו (בשדה \"נמען ראשי\")."_s;
    else if (o.emailMethod == 2 && !isMailbox(o.emailToMain.trimmed()))
        refusals << u"הנמען הראשי \"%1\" אינו כתובת דואר אלקטרוני תקינה (בשדה \"נמען ראשי\")."_s.arg(
            isolated(o.emailToMain.trimmed()));
    for (const auto& check : {std::function<void()>([&] { groupSizeOf(o); }),
                              std::function<void()>([&] { wholeNumberIn(o.smtpPort, u"פורט"_s, 1, 65535); })}) {
        try {
            check();
        } catch (const Failure& refusal) {
            refusals << refusal.description();
        }
    }
    if (o.smtpServer.trimmed().isEmpty())
        refusals << u"חובה לציין שרת דואר יוצא (בשדה \"שרת\")."_s;
    return refusals + messageRefusals(o) + sendingRefusals(o);
}

}  // namespace pelmar
