#include "outputs/MailCampaign.h"

#include "common/Fields.h"
#include "common/Messages.h"
#include "common/Progress.h"
#include "db/Recordset.h"
#include "outputs/DroppedRecipients.h"
#include "outputs/MailJournal.h"
#include "outputs/MailTransport.h"
#include "outputs/MimeWriter.h"
#include "outputs/Output.h"

#include <QDateTime>
#include <QHash>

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

// The row's reader: the columns are looked up once.
struct RecipientColumns {
    explicit RecipientColumns(const Recordset& rows)
        : code(rows.requiredColumn(u"CardCode"_s)), contactMail(rows.requiredColumn(u"CMail"_s)),
          cardMail(rows.requiredColumn(u"Email"_s)), contactName(rows.requiredColumn(u"CName"_s)),
          attention(rows.requiredColumn(u"Attn"_s)), cardName(rows.requiredColumn(u"CardName"_s))
    {}

    // The contact's e-mail when it has one, else the card's, without blanks around it; the
    // contact's name, else the attention name, else the card's name, else the address.
    MailRow row(const Recordset& rows) const
    {
        MailRow row{FieldText(rows.valueAt(code)), FieldText(rows.valueAt(contactName)), {}};
        row.recipient.address = FieldText(ValueOrDefault(rows.valueAt(contactMail), rows.valueAt(cardMail))).trimmed();
        row.recipient.name = row.recipient.address;
        for (const int column : {contactName, attention, cardName}) {
            if (!rows.valueAt(column).isNull()) {
                row.recipient.name = FieldText(rows.valueAt(column));
                break;
            }
        }
        return row;
    }

    int code, contactMail, cardMail, contactName, attention, cardName;
};

}  // namespace

QString MailRow::key() const
{
    return contact.isEmpty() ? cardCode : cardCode + u'\t' + contact;
}

MailCampaign::MailCampaign(RunContext& context, MailTransport& transport, MailMessage message, int groupSize,
                           MailJournal& journal, DroppedRecipients& dropped)
    : context_(context), transport_(transport), message_(std::move(message)), groupSize_(groupSize),
      content_(mimeContent(message_)), journal_(journal), dropped_(dropped)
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

bool MailCampaign::send(Recordset& rows, const std::function<bool(const QString&)>& wanted)
{
    const RecipientColumns columns(rows);
    context_.outcome = outcome();
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        show(u"בונה את הודעה מספר "_s + QString::number(context_.delivery.handled + 1));
        const MailRow row = columns.row(rows);
        if (wanted && !wanted(row.cardCode))
            continue;
        if (!row.recipient.address.contains(u'@'))
            continue;
        // A journal of an earlier version names a row by its card and address.
        if (journal_.takeSentBefore(row.key())
            || journal_.takeSentBefore(row.cardCode + u'\t' + row.recipient.address)) {
            ++sentBefore_;
            context_.outcome = outcome();
        } else {
            group_.append(row);
            if (group_.size() == groupSize_)
                sendGroup();
        }
        advance();
        if (context_.stop.requested())
            return false;
    }
    if (!group_.isEmpty())
        sendGroup();
    return true;
}

void MailCampaign::sendGroup()
{
    const QList<MailRow> rows = deliverable();
    group_.clear();
    if (rows.isEmpty())
        return;
    const QStringList to = envelope(rows);
    const QByteArray headers = mimeHeaders(message_, QDateTime::currentDateTime(), newMessageId(message_.from.address));
    const QList<RefusedRecipient> refused = transport_.send(message_.from.address, to, headers, content_);
    if (refused.size() < to.size())
        ++messagesSent_;
    serve(rows, refused);
    message_.bccList.clear();
    context_.outcome = outcome();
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
    if (groupSize_ == 1) {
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

// The rows of a message the server took: those at a refused address are dropped, the others
// are served and written to the journal.
void MailCampaign::serve(const QList<MailRow>& rows, const QList<RefusedRecipient>& refused)
{
    QHash<QString, QString> reasons;
    for (const RefusedRecipient& refusal : refused) {
        reasons.insert(folded(refusal.address), refusal.reason);
        for (const QList<MailRecipient>* list : {&message_.toList, &message_.bccList}) {
            for (const MailRecipient& recipient : *list) {
                if (recipient.address == refusal.address)
                    nameOnce(recipient);
            }
        }
    }
    QStringList served;
    for (const MailRow& row : rows) {
        const auto reason = reasons.constFind(folded(row.recipient.address));
        if (reason != reasons.cend())
            drop(row, *reason);
        else
            served << row.key();
    }
    if (!served.isEmpty())
        journal_.record(served);
    context_.delivery.reached += served.size();
}

void MailCampaign::drop(const MailRow& row, const QString& reason)
{
    dropped_.add(row.cardCode, row.contact, row.recipient.address, reason);
    ++context_.delivery.notReached;
}

void MailCampaign::nameOnce(const MailRecipient& recipient)
{
    if (named_.contains(folded(recipient.address)))
        return;
    named_.insert(folded(recipient.address));
    context_.services.messages.exclamation(u"Cannot resolve address '"_s + recipientText(recipient) + u"'"_s);
}

QString MailCampaign::outcome() const
{
    QString text = u"נשלחו %1 הודעות; %2 נמענים לא קיבלו את ההודעה."_s.arg(messagesSent_).arg(
        context_.delivery.notReached);
    if (sentBefore_ > 0)
        text += u" %1 נמענים כבר קיבלו אותה בהפצה הקודמת."_s.arg(sentBefore_);
    return text;
}

}  // namespace pelmar
