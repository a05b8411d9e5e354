#include "outputs/MailCampaign.h"

#include "common/Fields.h"
#include "common/Messages.h"
#include "common/Progress.h"
#include "db/Recordset.h"
#include "outputs/DroppedRecipients.h"
#include "outputs/MailJournal.h"
#include "outputs/MergeFields.h"
#include "outputs/Output.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

// How a recipient is named in the box that says it cannot be reached.
QString recipientText(const MailRecipient& recipient)
{
    return recipient.name.isEmpty() ? recipient.address : recipient.name + u'<' + recipient.address + u'>';
}

// An address as two spellings of one mailbox compare.
QString folded(const QString& address)
{
    return address.toCaseFolded();
}

// The addresses of a message's recipients that did not get it, folded: each refused one with the
// server's words, each one the server had not taken when it failed with none.
QHash<QString, QString> notReachedOf(const MailAnswer& answer)
{
    QHash<QString, QString> notReached;
    for (const QString& address : answer.unsent)
        notReached.insert(folded(address), QString());
    for (const RefusedRecipient& refusal : answer.refused)
        notReached.insert(folded(refusal.address), refusal.reason);
    return notReached;
}

}  // namespace

QString MailRow::key() const
{
    return contact.isEmpty() ? cardCode : cardCode + u'\t' + contact;
}

MailRowReader::MailRowReader(const Recordset& rows, const QStringList& mergeFields)
    : code_(rows.requiredColumn(u"CardCode"_s)), contactMail_(rows.requiredColumn(u"CMail"_s)),
      cardMail_(rows.requiredColumn(u"Email"_s)), contactName_(rows.requiredColumn(u"CName"_s)),
      attention_(rows.requiredColumn(u"Attn"_s)), cardName_(rows.requiredColumn(u"CardName"_s))
{
    for (const QString& field : mergeFields) {
        if (field.compare(u"DisplayName"_s, Qt::CaseInsensitive) != 0)
            merged_.append({field.toLower(), rows.requiredColumn(field)});
    }
}

MailRow MailRowReader::row(const Recordset& rows) const
{
    MailRow row{FieldText(rows.valueAt(code_)), FieldText(rows.valueAt(contactName_)), {}, {}};
    row.recipient.address = FieldText(ValueOrDefault(rows.valueAt(contactMail_), rows.valueAt(cardMail_))).trimmed();
    row.recipient.name = row.recipient.address;
    for (const int column : {contactName_, attention_, cardName_}) {
        if (!rows.valueAt(column).isNull()) {
            row.recipient.name = FieldText(rows.valueAt(column));
            break;
        }
    }
    for (const auto& [name, column] : merged_)
        row.fields.insert(name, FieldText(rows.valueAt(column)));
    return row;
}

MessageTexts textsFor(const MailMessage& message, const MailRow* row)
{
    if (!row)
        return {message.subject, message.body, message.htmlBody};
    const auto valueOf = [row](const QString& field) {
        return field.compare(u"DisplayName"_s, Qt::CaseInsensitive) == 0 ? row->recipient.name
                                                                         : row->fields.value(field.toLower());
    };
    return {expandMergeFields(message.subject, valueOf), expandMergeFields(message.body, valueOf),
            expandMergeFields(message.htmlBody, valueOf, MergeInto::Html)};
}

MailCampaign::MailCampaign(RunContext& context, const TransportFactory& transports, CampaignPlan plan,
                           MailJournal& journal, DroppedRecipients& dropped)
    : context_(context), plan_(std::move(plan)), message_(plan_.message), mime_(message_),
      content_(plan_.mergeFields.isEmpty() ? mime_.with(message_.body, message_.htmlBody) : QByteArray()),
      journal_(journal), dropped_(dropped),
      sending_(transports, plan_.connections, plan_.perMinute, context.stop,
               [this](const OutgoingMail& mail, const MailAnswer& answer) { journalAccepted(mail, answer); })
{}

void MailCampaign::show(const QString& text)
{
    step_ = text;
    context_.progress.report(step_, context_.delivery.handled, context_.delivery.total);
}

void MailCampaign::advance()
{
    context_.progress.report(step_, ++context_.delivery.handled, context_.delivery.total);
}

void MailCampaign::count(Recordset& rows, const std::function<bool(const QString&)>& wanted)
{
    show(u"סורק וסופר נמענים"_s);
    const int code = rows.requiredColumn(u"CardCode"_s);
    for (; !rows.eof(); rows.moveNext()) {
        if (!wanted || wanted(FieldText(rows.valueAt(code))))
            ++context_.delivery.total;
    }
}

// True for a row that gets no message now: one an earlier run served, or one who asked to be
// left alone.
bool MailCampaign::skipped(const MailRow& row)
{
    // A journal of an earlier version names a row by its card and address.
    if (journal_.takeSentBefore(row.key()) || journal_.takeSentBefore(row.cardCode + u'\t' + row.recipient.address)) {
        ++sentBefore_;
        return true;
    }
    if (plan_.optOut.hasAddress(row.recipient.address)) {
        ++optedOut_;
        return true;
    }
    return false;
}

bool MailCampaign::send(Recordset& rows, const std::function<bool(const QString&)>& wanted)
{
    bool stopped = false;
    try {
        stopped = sendRows(rows, wanted);
        sending_.finish();
    } catch (...) {
        sending_.settle();
        handleAnswers();  // what the servers took before counts
        sending_.rethrowUnrecorded();
        throw;
    }
    handleAnswers();
    return !stopped;
}

// Sends the groups of the rows; true when the user stopped the run.
bool MailCampaign::sendRows(Recordset& rows, const std::function<bool(const QString&)>& wanted)
{
    const MailRowReader reader(rows, plan_.mergeFields);
    context_.outcome = outcome();
    bool stopped = false;
    for (rows.moveFirst(); !rows.eof() && !stopped; rows.moveNext()) {
        show(u"בונה את הודעה מספר "_s + QString::number(context_.delivery.handled + 1));
        const MailRow row = reader.row(rows);
        if (wanted && !wanted(row.cardCode))
            continue;
        // Counted for the outcome alone: such a row makes no progress.
        if (!row.recipient.address.contains(u'@')) {
            ++withoutAddress_;
            continue;
        }
        if (!skipped(row)) {
            group_.append(row);
            if (group_.size() == plan_.groupSize)
                stopped = !sendGroup();
        }
        context_.outcome = outcome();
        advance();
        stopped = stopped || context_.stop.requested();
    }
    if (!stopped && !group_.isEmpty())
        stopped = !sendGroup();
    // The rows of a group the stop left unsent were counted as they joined it; the run did not
    // get past them.
    if (stopped)
        context_.delivery.handled -= group_.size();
    return stopped;
}

// Sends the group's message; false when the user stopped the run while it waited for its turn.
bool MailCampaign::sendGroup()
{
    const QList<MailRow> rows = deliverable();
    group_.clear();
    if (rows.isEmpty())
        return true;
    OutgoingMail mail{message_.from.address, envelope(rows), {}, {}, ++nextTag_, {}, {}};
    const MessageTexts texts = textsFor(plan_.message, plan_.mergeFields.isEmpty() ? nullptr : &rows.front());
    message_.subject = texts.subject;
    mail.headers = mimeHeaders(message_, QDateTime::currentDateTime(), newMessageId(message_.from.address));
    mail.content = plan_.mergeFields.isEmpty() ? content_ : mime_.with(texts.body, texts.html);
    for (const MailRow& row : rows) {
        mail.rowKeys << row.key();
        mail.rowAddresses << row.recipient.address;
    }
    inFlight_.insert(mail.tag, rows);
    named_.insert(mail.tag, message_.toList + message_.bccList);
    message_.bccList.clear();
    const bool sent = sending_.submit(std::move(mail));
    if (!sent)
        group_ = rows;  // not handed over: still the group's
    handleAnswers();
    return sent;
}

// The rows of the group whose address is a mailbox; the others are dropped.
QList<MailRow> MailCampaign::deliverable()
{
    QList<MailRow> rows;
    for (const MailRow& row : std::as_const(group_)) {
        if (isMailbox(row.recipient.address)) {
            rows.append(row);
        } else {
            nameOnce(row.recipient);
            drop(row, u"הכתובת אינה כתובת דואר אלקטרוני תקינה"_s);
        }
    }
    return rows;
}

// Addresses the message to the rows: one row in To, or the rows in blind copy beside the main
// recipient, each address once. Returns the envelope's recipients.
QStringList MailCampaign::envelope(const QList<MailRow>& rows)
{
    if (plan_.groupSize == 1) {
        message_.toList = {rows.front().recipient};
        return {rows.front().recipient.address};
    }
    const QString main = message_.toList.front().address;
    QStringList addresses = {main};
    QSet<QString> seen = {folded(main)};
    for (const MailRow& row : rows) {
        if (seen.contains(folded(row.recipient.address)))
            continue;
        seen.insert(folded(row.recipient.address));
        message_.bccList.append(row.recipient);
        addresses << row.recipient.address;
    }
    return addresses;
}

// On the connection's thread, once the server took the message: the rows it served go to the
// journal before the message counts as sent.
void MailCampaign::journalAccepted(const OutgoingMail& mail, const MailAnswer& answer)
{
    const QHash<QString, QString> notReached = notReachedOf(answer);
    QStringList served;
    for (qsizetype i = 0; i < mail.rowKeys.size(); ++i) {
        if (!notReached.contains(folded(mail.rowAddresses[i])))
            served << mail.rowKeys[i];
    }
    if (!served.isEmpty())
        journal_.record(served);
}

// The answers that came back: refused rows are dropped and named, those the server had not taken
// when it failed are left for a later run, the others counted reached.
void MailCampaign::handleAnswers()
{
    for (const MailAnswer& answer : sending_.take()) {
        const QList<MailRow> rows = inFlight_.take(answer.tag);
        const QList<MailRecipient> recipients = named_.take(answer.tag);
        const QHash<QString, QString> notReached = notReachedOf(answer);
        for (const MailRecipient& recipient : recipients) {
            if (!notReached.value(folded(recipient.address)).isEmpty())
                nameOnce(recipient);
        }
        if (notReached.size() < recipients.size())
            ++messagesSent_;
        for (const MailRow& row : rows) {
            const auto reason = notReached.constFind(folded(row.recipient.address));
            if (reason == notReached.cend())
                ++context_.delivery.reached;
            else if (!reason->isEmpty())
                drop(row, *reason);
        }
    }
    context_.outcome = outcome();
}

void MailCampaign::drop(const MailRow& row, const QString& reason)
{
    dropped_.add(row.cardCode, row.contact, row.recipient.address, reason);
    ++context_.delivery.notReached;
}

void MailCampaign::nameOnce(const MailRecipient& recipient)
{
    if (exclaimed_.contains(folded(recipient.address)))
        return;
    exclaimed_.insert(folded(recipient.address));
    context_.services.messages.exclamation(u"Cannot resolve address '"_s + recipientText(recipient) + u"'"_s);
}

QString MailCampaign::outcome() const
{
    QString text
        = u"נשלחו %1 הודעות; %2 נמענים לא קיבלו את ההודעה."_s.arg(messagesSent_).arg(context_.delivery.notReached);
    if (sentBefore_ > 0)
        text += u" %1 נמענים כבר קיבלו אותה בהפצה הקודמת."_s.arg(sentBefore_);
    if (optedOut_ > 0)
        text += u" %1 נמענים ביקשו שלא לפנות אליהם."_s.arg(optedOut_);
    if (withoutAddress_ > 0)
        text += u" ל-%1 נמענים אין כתובת דואר אלקטרוני."_s.arg(withoutAddress_);
    return text;
}

}  // namespace pelmar
