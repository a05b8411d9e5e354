#include "outputs/SmsCampaign.h"

#include "common/Failure.h"
#include "common/Fields.h"
#include "common/Messages.h"
#include "common/Progress.h"
#include "common/UserText.h"
#include "db/DatabaseClient.h"
#include "db/Recordset.h"
#include "log/RunLog.h"
#include "options/MailingOptions.h"
#include "outputs/DroppedRecipients.h"
#include "outputs/MailJournal.h"
#include "outputs/MergeFields.h"
#include "outputs/MobileNumbers.h"
#include "outputs/OptOutList.h"
#include "outputs/Output.h"
#include "outputs/RunSupport.h"
#include "outputs/SmsGatewayClient.h"
#include "outputs/SmsText.h"
#include "outputs/WorkAside.h"
#include "selection/SelectBuilder.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

// One row of the SMS query: its card, its contact, the number as stored and as it is sent.
struct SmsRow {
    QString cardCode;
    QString contact;
    QString stored;
    MobileNumber number;
};

class SmsRowReader {
public:
    SmsRowReader(const Recordset& rows, const QStringList& mergeFields, QString region)
        : code_(rows.requiredColumn(u"CardCode"_s)), contactMobile_(rows.requiredColumn(u"CMobile"_s)),
          cardMobile_(rows.requiredColumn(u"Mobile"_s)), contactName_(rows.requiredColumn(u"CName"_s)),
          attention_(rows.requiredColumn(u"Attn"_s)), cardName_(rows.requiredColumn(u"CardName"_s)),
          region_(std::move(region))
    {
        for (const QString& field : mergeFields) {
            if (field.compare(u"DisplayName"_s, Qt::CaseInsensitive) != 0)
                merged_.insert(field.toLower(), rows.requiredColumn(field));
        }
    }

    SmsRow row(const Recordset& rows) const
    {
        SmsRow row{FieldText(rows.valueAt(code_)), FieldText(rows.valueAt(contactName_)), {}, {}};
        row.stored = FieldText(ValueOrDefault(rows.valueAt(contactMobile_), rows.valueAt(cardMobile_))).trimmed();
        if (!row.stored.isEmpty())
            row.number = readMobileNumber(row.stored, region_);
        return row;
    }

    // The message for the current row: each field its column's value; DisplayName the contact's
    // name, else the attention name, else the card's.
    QString text(const Recordset& rows, const QString& message) const
    {
        return expandMergeFields(message, [&](const QString& field) {
            if (field.compare(u"DisplayName"_s, Qt::CaseInsensitive) != 0)
                return FieldText(rows.valueAt(merged_.value(field.toLower())));
            for (const int column : {contactName_, attention_, cardName_}) {
                if (!rows.valueAt(column).isNull())
                    return FieldText(rows.valueAt(column));
            }
            return QString();
        });
    }

private:
    int code_, contactMobile_, cardMobile_, contactName_, attention_, cardName_;
    QString region_;
    QHash<QString, int> merged_;
};

QByteArray campaignKey(const MailingOptions& o, const QString& recipients)
{
    return QStringList{u"sms"_s, o.smsText, o.smsSender.trimmed(), recipients}.join(QChar(0)).toUtf8();
}

class SmsCampaign {
public:
    SmsCampaign(RunContext& context, Recordset& rows, const std::function<bool(const QString&)>& wanted,
                MailJournal& journal, DroppedRecipients& dropped)
        : context_(context), o_(context.options), rows_(rows), wanted_(wanted),
          reader_(rows, mergeFieldsOf(o_.smsText), o_.smsRegion), journal_(journal), dropped_(dropped),
          optOut_(OptOutList::of(o_, o_.smsRegion))
    {}

    int count();
    bool send();
    QString outcome() const;
    // The parts of the longest message count() found, its fields filled.
    int mostParts() const { return mostParts_; }

private:
    enum class Fate { Send, Skip, Invalid };
    Fate fateOf(const SmsRow& row, QSet<QString>& seen);
    bool sendTo(const SmsRow& row);
    void report() { context_.progress.report(step_, context_.delivery.handled, context_.delivery.total); }

    RunContext& context_;
    const MailingOptions& o_;
    Recordset& rows_;
    const std::function<bool(const QString&)>& wanted_;
    const SmsRowReader reader_;
    MailJournal& journal_;
    DroppedRecipients& dropped_;
    const OptOutList optOut_;
    std::unique_ptr<SmsGatewayClient> gateway_;
    QString step_;
    int withoutNumber_ = 0, invalid_ = 0, repeated_ = 0, optedOut_ = 0, sentBefore_ = 0;
    int mostParts_ = 0;
};

// What becomes of a row: sent, passed over (no number, asked to be left alone, a number met
// before) or listed as not reached (a number that is no valid mobile one). Counts as it goes.
SmsCampaign::Fate SmsCampaign::fateOf(const SmsRow& row, QSet<QString>& seen)
{
    if (row.stored.isEmpty())
        return ++withoutNumber_, Fate::Skip;
    if (!row.number.valid())
        return ++invalid_, Fate::Invalid;
    if (optOut_.hasNumber(row.number.e164) || optOut_.hasNumber(row.stored))
        return ++optedOut_, Fate::Skip;
    if (seen.contains(row.number.e164))
        return ++repeated_, Fate::Skip;
    seen.insert(row.number.e164);
    return Fate::Send;
}

// The numbers the run will send to, leaving out those an earlier run of the campaign reached;
// the counts start again for the sending walk.
int SmsCampaign::count()
{
    QSet<QString> seen;
    int numbers = 0;
    for (rows_.moveFirst(); !rows_.eof(); rows_.moveNext()) {
        const SmsRow row = reader_.row(rows_);
        if ((!wanted_ || wanted_(row.cardCode)) && fateOf(row, seen) == Fate::Send
            && !journal_.holds(row.number.e164)) {
            ++numbers;
            mostParts_ = std::max(mostParts_, smsLength(reader_.text(rows_, o_.smsText)).parts);
        }
    }
    withoutNumber_ = invalid_ = repeated_ = optedOut_ = 0;
    return numbers;
}

bool SmsCampaign::send()
{
    gateway_ = std::make_unique<SmsGatewayClient>(
        SmsGatewayAccount{o_.smsGateway, o_.smsUser, o_.smsPassword, o_.smsSender.trimmed()});
    step_ = u"שולח הודעות SMS"_s;
    context_.outcome = outcome();  // what a failure before the first message leaves
    QSet<QString> seen;
    for (rows_.moveFirst(); !rows_.eof(); rows_.moveNext()) {
        const SmsRow row = reader_.row(rows_);
        if (wanted_ && !wanted_(row.cardCode))
            continue;
        bool handled = false;
        switch (fateOf(row, seen)) {
        case Fate::Skip: break;
        case Fate::Invalid:
            dropped_.add(row.cardCode, row.contact, row.stored, row.number.problem);
            ++context_.delivery.notReached;
            break;
        case Fate::Send: handled = sendTo(row); break;
        }
        context_.outcome = outcome();  // what a failure at a later number leaves
        if (!handled)
            continue;
        ++context_.delivery.handled;
        report();
        if (context_.stop.requested())
            return false;
    }
    return true;
}

// One message, unless an earlier run of the campaign sent it (false, and not counted as handled
// in this run); an accepted one is in the journal before the next goes.
bool SmsCampaign::sendTo(const SmsRow& row)
{
    if (journal_.takeSentBefore(row.number.e164)) {
        ++sentBefore_;
        return false;
    }
    const QString text = reader_.text(rows_, o_.smsText);
    const SmsReply reply = workAside([&] { return gateway_->send(row.number.e164, text); });
    if (reply.accepted) {
        ++context_.delivery.reached;
        context_.outcome = outcome();  // sent, even when it cannot be recorded
        journal_.record({row.number.e164});
        return true;
    }
    dropped_.add(row.cardCode, row.contact, row.number.e164, reply.reason);
    ++context_.delivery.notReached;
    return true;
}

QString SmsCampaign::outcome() const
{
    const Delivery& d = context_.delivery;
    QString text = u"נשלחו %1 הודעות; %2 מספרים לא הושגו."_s.arg(d.reached).arg(d.notReached);
    if (invalid_ > 0)
        text += u" %1 מהם אינם מספרי נייד תקינים."_s.arg(invalid_);
    if (sentBefore_ > 0)
        text += u" %1 מספרים קיבלו את ההודעה בהפצה הקודמת."_s.arg(sentBefore_);
    if (repeated_ > 0)
        text += u" %1 מספרים חזרו בחתך יותר מפעם אחת, והודעה נשלחה אליהם פעם אחת."_s.arg(repeated_);
    if (optedOut_ > 0)
        text += u" %1 נמענים ביקשו שלא לפנות אליהם."_s.arg(optedOut_);
    if (withoutNumber_ > 0)
        text += u" ל-%1 נמענים אין מספר נייד."_s.arg(withoutNumber_);
    return text;
}

// The page counts the text as written; the values of its fields may make a message longer, or
// turn a Latin text into Unicode at 70 characters a part, and every part is paid for.
QString sendQuestion(int numbers, int mostParts, const QString& text)
{
    const QString question = u"לשלוח את ההודעה ל-%1 מספרים?"_s.arg(numbers);
    if (mostParts > smsLength(text).parts)  // said first: the answer is to the question
        return u"עם ערכי השדות, הארוכה שבהודעות תישלח ב-%1 חלקים.\n"_s.arg(mostParts) + question;
    return question;
}

void runCampaign(RunContext& context, const QString& journalFolder, DroppedRecipients& dropped)
{
    const MailingOptions& o = context.options;
    context.progress.report(u"פותח רשימת נמענים המתאימים לטווח"_s, 0, 0);
    const QString connString = openCompany(context);
    const QString statement = recipientStatement(o, context.state, kMobiles, false, true);
    WriteLog(statement, u"שליחת SMS"_s);
    const auto rows = context.services.database.open(statement, connString);
    const auto wanted = selectedCardsFilter(context);
    MailJournal journal(journalFolder, campaignKey(o, campaignRecipients(context, kMobiles)), campaignPart(context),
                        campaignKey(o, statement));  // an earlier version's, with the sort
    if (journal.sentBefore() > 0 && !resumeOrStartOver(context, journal))
        return;
    SmsCampaign campaign(context, *rows, wanted, journal, dropped);
    context.progress.report(u"סורק וסופר מספרים"_s, 0, 0);
    context.delivery.total = campaign.count();
    if (context.delivery.total > 0
        && !context.services.messages.question(u"שאלה חשובה"_s,
                                               sendQuestion(context.delivery.total, campaign.mostParts(), o.smsText))) {
        context.outcome = u"לא נשלח דבר."_s;
        return;
    }
    const bool completed = campaign.send();
    context.outcome = campaign.outcome();
    if (completed)
        journal.finish();
    context.delivery.ending = completed ? Delivery::Ending::Completed : Delivery::Ending::Stopped;
    context.progress.report(u"הדיוור הסתיים"_s, 0, 0);
}

// A sender the operators pass on: a number of up to 15 digits, or up to 11 characters of the SMS
// alphabet (none: the gateway's own). Another one (a Hebrew name) the gateway still takes, and
// its operator drops or garbles every message after the run counted it sent.
bool isSmsSender(const QString& sender)
{
    static const QRegularExpression number(u"^\\+?[0-9]{1,15}$"_s);
    const SmsLength length = smsLength(sender);
    return number.match(sender).hasMatch() || (length.gsm && length.units <= 11);
}

}  // namespace

QStringList smsRefusals(const MailingOptions& o)
{
    QStringList refusals;
    if (o.smsText.trimmed().isEmpty())
        refusals << u"לא נכתבה הודעה (בשדה \"תוכן ההודעה\")."_s;
    const QString unknown = unknownMergeField(o.smsText, fixedColumnNames(kMobiles));
    if (!unknown.isEmpty())
        refusals << u"שדה לא מוכר בהודעה: "_s + unknown;
    const QUrl gateway(o.smsGateway.trimmed(), QUrl::StrictMode);
    if (!gateway.isValid() || (gateway.scheme() != u"http"_s && gateway.scheme() != u"https"_s)
        || gateway.host().isEmpty())
        refusals << u"כתובת שער ה-SMS \"%1\" אינה כתובת http או https (בשדה \"כתובת שער ה-SMS\")."_s.arg(
            isolated(o.smsGateway));
    if (!isSmsSender(o.smsSender.trimmed()))
        refusals << u"השולח \"%1\" לא יגיע כך לנמענים: שולח של SMS הוא עד 11 אותיות לועזיות, ספרות ורווחים, או מספר של "
                    "עד 15 ספרות (בשדה \"שולח\")."_s.arg(isolated(o.smsSender.trimmed()));
    if (!knownDiallingRegion(o.smsRegion))
        refusals << u"אזור החיוג \"%1\" אינו מוכר; יש לכתוב קוד מדינה בן שתי אותיות, כמו IL (בשדה \"אזור חיוג\")."_s
                        .arg(isolated(o.smsRegion));
    return refusals;
}

void SendSmsCampaign(RunContext& context, const QString& journalFolder)
{
    context.progress.report({}, 0, 0);
    if (const QStringList refusals = smsRefusals(context.options); !refusals.isEmpty())
        return context.services.messages.critical(u"שגיאה"_s, refusals.join(u'\n'));
    DroppedRecipients dropped;
    try {
        runCampaign(context, journalFolder, dropped);
    } catch (const Failure& failure) {
        failRun(context, failure);
    }
    if (context.delivery.ending == Delivery::Ending::Unfinished)
        context.progress.report({}, 0, 0);  // the step it stopped at is not going on
    closeDelivery(context, dropped, u"שליחת SMS"_s);
}

}  // namespace pelmar
