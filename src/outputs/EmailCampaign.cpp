#include "outputs/EmailCampaign.h"

#include "common/BoundedRead.h"
#include "common/Failure.h"
#include "common/Messages.h"
#include "common/Progress.h"
#include "common/UserText.h"
#include "db/DatabaseClient.h"
#include "db/Recordset.h"
#include "log/RunLog.h"
#include "options/MailingOptions.h"
#include "outputs/DroppedRecipients.h"
#include "outputs/EmailChecks.h"
#include "outputs/InlineImages.h"
#include "outputs/MailCampaign.h"
#include "outputs/MailJournal.h"
#include "outputs/MergeFields.h"
#include "outputs/MimeWriter.h"
#include "outputs/OptOutList.h"
#include "outputs/Output.h"
#include "outputs/RunParameters.h"
#include "outputs/RunSupport.h"
#include "outputs/WorkAside.h"
#include "selection/SelectBuilder.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

// Everything that makes a campaign what it is: its message, its method, the main recipient and
// the recipients. A run with the same of all of these goes on from where the earlier one stopped.
QByteArray campaignKey(const MailMessage& message, const MailingOptions& o, int groupSize, const MailRecipient& main,
                       const QString& recipients)
{
    QStringList parts = {message.from.address,
                         message.from.name,
                         message.subject,
                         message.body,
                         message.htmlBody,
                         o.emailAttachFile,
                         o.emailAttachFileDesc,
                         QString::number(o.emailMethod),
                         QString::number(groupSize),
                         main.address,
                         main.name,
                         recipients};
    // Only when on, so that the campaigns of earlier versions keep their journals.
    if (o.advertisement)
        parts << u"advertisement"_s << o.unsubscribe.trimmed();
    return parts.join(QChar(0)).toUtf8();
}

// The message as the options give it, before anything is made of it for the run.
MailMessage campaignMessage(const MailingOptions& o, const QString& htmlBody, int groupSize)
{
    MailMessage message;
    message.from = {o.emailFrom.trimmed(), o.emailFromDesc};
    message.subject = o.emailSubject;
    if (o.emailHtmlBody.isEmpty())
        message.body = o.emailContent;
    else
        message.htmlBody = htmlBody;
    message.attachments = {{o.emailAttachFile, o.emailAttachFileDesc}};
    if (groupSize > 1)
        message.toList = {{o.emailToMain.trimmed(), o.emailToMainDesc}};
    return message;
}

// A commercial message says so: "פרסומת" first in its subject, a way out in its headers
// (RFC 2369) and a last line of its text and of its HTML. No one-click removal (RFC 8058): the
// way out is one address for every recipient, so a mail program's click on it would tell the
// reader they were removed while naming nobody to remove.
void markAsAdvertisement(MailMessage& message, const QString& unsubscribe)
{
    message.subject = u"פרסומת - "_s + message.subject;
    const bool mail = unsubscribe.startsWith(u"mailto:"_s, Qt::CaseInsensitive);
    const QString shown = mail ? unsubscribe.mid(7) : unsubscribe;
    if (message.htmlBody.isEmpty()) {
        message.body += u"\n\nלהסרה מרשימת התפוצה: "_s + shown;
    } else {
        const QString line = u"<p dir=\"rtl\">להסרה מרשימת התפוצה: <a href=\"%1\">%2</a></p>"_s.arg(
            unsubscribe.toHtmlEscaped(), shown.toHtmlEscaped());
        const qsizetype end = message.htmlBody.lastIndexOf(u"</body"_s, -1, Qt::CaseInsensitive);
        message.htmlBody.insert(end < 0 ? message.htmlBody.size() : end, line);
    }
    message.extraHeaders = "List-Unsubscribe: <" + unsubscribeUri(unsubscribe) + ">\r\n";
}

// The campaign as it goes out: the message with its images and, for an advertisement, its way
// out; the fields to merge, the opt-out list and the pace.
CampaignPlan campaignPlan(const MailingOptions& o, const QString& htmlBody, int groupSize)
{
    CampaignPlan plan;
    plan.message = campaignMessage(o, htmlBody, groupSize);
    if (!plan.message.htmlBody.isEmpty()) {
        HtmlWithImages withImages = withInlineImages(plan.message.htmlBody, QFileInfo(o.emailHtmlBody).path());
        plan.message.htmlBody = withImages.html;
        plan.message.images = withImages.images;
    }
    if (o.advertisement)
        markAsAdvertisement(plan.message, o.unsubscribe.trimmed());
    plan.groupSize = groupSize;
    plan.mergeFields = messageMergeFields(o, htmlBody);
    plan.optOut = OptOutList::of(o);
    plan.perMinute = wholeNumberIn(o.smtpRate, u"הודעות בדקה"_s, 0, 1'000'000);
    plan.connections = wholeNumberIn(o.smtpConnections, u"חיבורים בו-זמנית"_s, 1, 10);
    return plan;
}

// The HTML body, read as the run reads it (a failure shown); nothing when it cannot be read or
// is empty, which is said.
std::optional<QString> readHtmlBody(RunContext& context)
{
    const MailingOptions& o = context.options;
    if (o.emailHtmlBody.isEmpty())
        return QString();
    bool read = true;
    const QString html = ReadTextFile(o.emailHtmlBody, context.services.messages, read);
    if (!read)
        return std::nullopt;
    if (html.isEmpty()) {
        context.services.messages.critical(u"שגיאה"_s, u"קובץ גוף ההודעה ריק"_s);
        return std::nullopt;
    }
    return html;
}

struct Recipients {
    QString statement;
    std::unique_ptr<Recordset> rows;
    std::function<bool(const QString&)> wanted;
};

Recipients openRecipients(RunContext& context)
{
    context.progress.report(u"פותח רשימת נמענים המתאימים לטווח"_s, 0, 0);
    const QString connString = openCompany(context);
    Recipients recipients;
    recipients.statement = recipientStatement(context.options, context.state, kEmail, false, false);
    WriteLog(recipients.statement, u"דיוור אלקטרוני"_s);
    recipients.rows = context.services.database.open(recipients.statement, connString);
    recipients.wanted = selectedCardsFilter(context);
    return recipients;
}

void runCampaign(RunContext& context, const TransportFactory& transports, const QString& journalFolder,
                 DroppedRecipients& dropped)
{
    const MailingOptions& o = context.options;
    const std::optional<QString> htmlBody = readHtmlBody(context);
    if (!htmlBody)  // it said why: the finish says the mailing stopped, not that it finished
        return void(context.delivery.ending = Delivery::Ending::Failed);
    Recipients recipients = openRecipients(context);
    const int groupSize = groupSizeOf(o);
    const MailMessage message = campaignMessage(o, *htmlBody, groupSize);
    const MailRecipient main = {o.emailToMain, o.emailToMainDesc};
    // The main recipient counts only where the groups go to it; earlier versions knew a campaign
    // by it always, and by the statement with its sort.
    MailJournal journal(
        journalFolder,
        campaignKey(message, o, groupSize, groupSize > 1 ? main : MailRecipient(), campaignRecipients(context, kEmail)),
        campaignPart(context), campaignKey(message, o, groupSize, main, recipients.statement));
    if (journal.sentBefore() > 0 && !resumeOrStartOver(context, journal))
        return;
    bool completed = true;
    if (!recipients.rows->eof()) {
        MailCampaign campaign(context, transports, campaignPlan(o, *htmlBody, groupSize), journal, dropped);
        campaign.count(*recipients.rows, recipients.wanted);
        context.progress.report(u"מכין את הודעת הדואר האלקטרוני"_s, 0, 0);
        completed = campaign.send(*recipients.rows, recipients.wanted);
        context.outcome = campaign.outcome();
    }
    if (completed)
        journal.finish();
    context.delivery.ending = completed ? Delivery::Ending::Completed : Delivery::Ending::Stopped;
    context.progress.report(u"הדיוור הסתיים"_s, 0, 0);
}

// The first recipient of the selection, for a test message; nothing when there is none.
std::optional<MailRow> firstRecipient(Recipients& recipients, const QStringList& mergeFields)
{
    if (recipients.rows->eof())
        return std::nullopt;
    const MailRowReader reader(*recipients.rows, mergeFields);
    for (; !recipients.rows->eof(); recipients.rows->moveNext()) {
        MailRow row = reader.row(*recipients.rows);
        if ((!recipients.wanted || recipients.wanted(row.cardCode)) && row.recipient.address.contains(u'@'))
            return row;
    }
    return std::nullopt;
}

void sendTest(RunContext& context, const TransportFactory& transports, const QString& address)
{
    const std::optional<QString> htmlBody = readHtmlBody(context);
    if (!htmlBody)
        return;
    Recipients recipients = openRecipients(context);
    const CampaignPlan plan = campaignPlan(context.options, *htmlBody, 1);
    const std::optional<MailRow> first = firstRecipient(recipients, plan.mergeFields);
    if (!first)
        return context.services.messages.critical(u"שגיאה"_s,
                                                  u"אין בחתך אף נמען עם כתובת דואר אלקטרוני, ואין "
                                                  "למי לבנות את הודעת הבדיקה."_s);
    MailMessage message = plan.message;
    const MessageTexts texts = textsFor(message, plan.mergeFields.isEmpty() ? nullptr : &*first);
    message.toList = {{address, first->recipient.name}};
    message.subject = u"[בדיקה] "_s + texts.subject;
    const QByteArray headers = mimeHeaders(message, QDateTime::currentDateTime(), newMessageId(message.from.address));
    const QByteArray content = MimeContent(message).with(texts.body, texts.html);
    context.progress.report(u"שולח את הודעת הבדיקה"_s, 0, 0);  // the wait is the server's now
    const std::unique_ptr<MailTransport> transport = transports();
    const QList<RefusedRecipient> refused
        = workAside([&] { return transport->send(message.from.address, {address}, headers, content); });
    if (!refused.isEmpty())
        throw Failure(u"שרת הדואר היוצא דחה את כתובת הבדיקה \"%1\": %2"_s.arg(isolated(address),
                                                                              isolated(refused.front().reason)));
    context.delivery.reached = 1;
    context.delivery.ending = Delivery::Ending::Completed;
    context.outcome = u"הודעת הבדיקה נשלחה אל \"%1\", בנויה לנמען הראשון בחתך (%2)."_s.arg(
        isolated(address), isolated(first->recipient.name));
}

}  // namespace

void SendEmailCampaign(RunContext& context, const TransportFactory& transports, const QString& journalFolder)
{
    context.progress.report({}, 0, 0);
    if (const QStringList refusals = emailRefusals(context.options); !refusals.isEmpty())
        return context.services.messages.critical(u"שגיאה"_s, refusals.join(u'\n'));
    DroppedRecipients dropped;
    try {
        runCampaign(context, transports, journalFolder, dropped);
    } catch (const Failure& failure) {
        failRun(context, failure);
    }
    if (context.delivery.ending == Delivery::Ending::Unfinished)
        context.progress.report({}, 0, 0);  // the step it stopped at is not going on
    closeDelivery(context, dropped, u"דיוור אלקטרוני"_s);
}

void SendTestMessage(RunContext& context, const TransportFactory& transports, const QString& address)
{
    context.progress.report({}, 0, 0);
    QStringList refusals = emailRefusals(context.options);
    // The window's test goes to the sender, whose fault the refusals already name.
    if (!isMailbox(address.trimmed()) && address.trimmed() != context.options.emailFrom.trimmed())
        refusals << u"כתובת הבדיקה \"%1\" אינה כתובת דואר אלקטרוני תקינה."_s.arg(isolated(address));
    if (!refusals.isEmpty())
        return context.services.messages.critical(u"שגיאה"_s, refusals.join(u'\n'));
    try {
        sendTest(context, transports, address.trimmed());
    } catch (const Failure& failure) {
        failRun(context, failure);
    }
    context.progress.report({}, 0, 0);
}

SmtpServer smtpServerOf(const MailingOptions& options)
{
    SmtpServer server;
    server.host = options.smtpServer.trimmed();
    server.port = wholeNumberIn(options.smtpPort, u"פורט"_s, 1, 65535);  // as the refusals read it
    server.security = static_cast<SmtpServer::Security>(std::clamp(options.smtpSecurity, 0, 2));
    server.user = options.smtpUser;
    server.password = options.smtpPassword;
    server.caFile = qEnvironmentVariable("PELMAR_SMTP_CA_FILE");
    return server;
}

QString ReadTextFile(const QString& path, Messages& messages, bool& ok)
{
    QFile file(path);
    QByteArray bytes;
    ok = file.open(QIODevice::ReadOnly);
    if (ok) {
        bytes = file.read(kMessageFileLimit + 1);
        ok = file.error() == QFileDevice::NoError;
    }
    if (!ok) {
        messages.plain(u"Error %1 reading file\r\n%2"_s.arg(static_cast<int>(file.error())).arg(file.errorString()));
        return {};
    }
    if (bytes.size() > kMessageFileLimit) {
        ok = false;
        messages.plain(tooLarge(u"קובץ גוף ההודעה"_s, path, kMessageFileLimit));
        return {};
    }
    return decodeHtmlText(bytes);
}

}  // namespace pelmar
