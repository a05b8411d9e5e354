#include "outputs/EmailCampaign.h"

#include "common/Failure.h"
#include "common/Messages.h"
#include "common/Progress.h"
#include "common/UserText.h"
#include "db/DatabaseClient.h"
#include "db/Recordset.h"
#include "log/RunLog.h"
#include "options/MailingOptions.h"
#include "outputs/DroppedRecipients.h"
#include "outputs/MailCampaign.h"
#include "outputs/MailJournal.h"
#include "outputs/MimeWriter.h"
#include "outputs/Output.h"
#include "outputs/RunParameters.h"
#include "outputs/RunSupport.h"
#include "selection/SelectBuilder.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

constexpr short kEmailKind = 4;
constexpr int kLargestGroup = 32767;

bool numeric(const QString& text)
{
    bool ok = false;
    const double number = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(number);
}

// Recipients per message: the group size of method 2 when it is a number, else one. Throws
// Failure naming the box for a number outside 1..32767.
int groupSizeOf(const MailingOptions& o)
{
    if (o.emailMethod != 2 || !numeric(o.emailGroupSize))
        return 1;
    return wholeNumberIn(o.emailGroupSize, u"גודל הקבוצה"_s, 1, kLargestGroup);
}

// Everything that makes a campaign what it is: its message, its method and its recipients. A
// run with the same of all of these goes on from where the earlier one stopped.
QByteArray campaignKey(const MailMessage& message, const MailingOptions& o, int groupSize, const QString& statement)
{
    const QStringList parts
        = {message.from.address,       message.from.name, message.subject,       message.body,
           message.htmlBody,           o.emailAttachFile, o.emailAttachFileDesc, QString::number(o.emailMethod),
           QString::number(groupSize), o.emailToMain,     o.emailToMainDesc,     statement};
    return parts.join(QChar(0)).toUtf8();
}

MailMessage campaignMessage(const MailingOptions& o, const QString& htmlBody, int groupSize)
{
    MailMessage message;
    message.from = {o.emailFrom, o.emailFromDesc};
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

// Asks how to go on with a campaign an earlier run left unfinished: Yes goes on where it
// stopped, No starts over, Cancel sends nothing and keeps the journal. False for Cancel.
bool resumeOrStartOver(RunContext& context, MailJournal& journal)
{
    const QString question
        = u"ההפצה הקודמת של הודעה זו נעצרה אחרי %1 נמענים. להמשיך מהמקום שבו נעצרה?\n"
          "כן: להמשיך, בלי לשלוח שוב למי שכבר קיבל. לא: להתחיל מחדש ולשלוח לכולם. ביטול: לא לשלוח דבר עכשיו."_s
              .arg(journal.sentBefore());
    switch (context.services.messages.yesNoCancel(u"שאלה"_s, question)) {
    case Messages::Answer::Yes: return true;
    case Messages::Answer::No: journal.startOver(); return true;
    case Messages::Answer::Cancel: break;
    }
    context.outcome = u"ההפצה לא נשלחה. יומן ההפצה הקודמת נשמר: מי שכבר קיבל את ההודעה לא יקבל אותה שוב."_s;
    return false;
}

void runCampaign(RunContext& context, MailTransport& transport, const QString& journalFolder,
                 DroppedRecipients& dropped)
{
    const MailingOptions& o = context.options;
    bool bodyRead = true;
    const QString htmlBody
        = o.emailHtmlBody.isEmpty() ? QString() : ReadTextFile(o.emailHtmlBody, context.services.messages, bodyRead);
    if (!bodyRead)
        return;
    if (!o.emailHtmlBody.isEmpty() && htmlBody.isEmpty())
        return context.services.messages.critical(u"שגיאה"_s, u"קובץ גוף ההודעה ריק"_s);
    context.progress.report(u"פותח רשימת נמענים המתאימים לטווח"_s, 0, 0);
    const QString connString = openCompany(context);
    const QString statement = recipientStatement(o, context.state, kEmailKind, false, false);
    WriteLog(statement, u"דיוור אלקטרוני"_s);
    auto rows = context.services.database.open(statement, connString);
    const auto wanted = selectedCardsFilter(context);
    const int groupSize = groupSizeOf(o);
    const MailMessage message = campaignMessage(o, htmlBody, groupSize);
    MailJournal journal(journalFolder, campaignKey(message, o, groupSize, statement));
    if (journal.sentBefore() > 0 && !resumeOrStartOver(context, journal))
        return;
    bool completed = true;
    if (!rows->eof()) {
        MailCampaign campaign(context, transport, message, groupSize, journal, dropped);
        campaign.count(*rows, wanted);
        context.progress.report(u"מכין את הודעת הדואר האלקטרוני"_s, 0, 0);
        completed = campaign.send(*rows, wanted);
        context.outcome = campaign.outcome();
    }
    if (completed)
        journal.finish();
    context.delivery.ending = completed ? Delivery::Ending::Completed : Delivery::Ending::Stopped;
    context.progress.report(u"הדיוור הסתיים"_s, 0, 0);
}

}  // namespace

QStringList emailRefusals(const MailingOptions& o)
{
    QStringList refusals;
    const auto missingFile = [](const QString& path) { return !path.isEmpty() && !QFileInfo(path).isFile(); };
    if (missingFile(o.emailAttachFile))
        refusals << u"הקובץ המצורף אינו נמצא: \"%1\" (בשדה \"קובץ מצורף\")."_s.arg(isolated(o.emailAttachFile));
    if (missingFile(o.emailHtmlBody))
        refusals << u"הקובץ לגוף ההודעה אינו נמצא: \"%1\" (בשדה \"קובץ לגוף ההודעה\")."_s.arg(isolated(o.emailHtmlBody));
    if (o.emailFrom.isEmpty())
        refusals << u"חובה לציין כתובת השולח (בשדה \"הודעה מאת\")."_s;
    else if (!isMailbox(o.emailFrom))
        refusals << u"כתובת השולח \"%1\" אינה כתובת דואר אלקטרוני תקינה (בשדה \"הודעה מאת\")."_s.arg(isolated(o.emailFrom));
    if (o.emailSubject.isEmpty())
        refusals << u"חובה לציין נושא להודעה (בשדה \"נושא ההודעה\")."_s;
    if (o.emailMethod == 2 && o.emailToMain.isEmpty())
        refusals << u"חובה לציין נמען ראשי בשיטה זו (בשדה \"נמען ראשי\")."_s;
    else if (o.emailMethod == 2 && !isMailbox(o.emailToMain.trimmed()))
        refusals << u"הנמען הראשי \"%1\" אינו כתובת דואר אלקטרוני תקינה (בשדה \"נמען ראשי\")."_s.arg(isolated(o.emailToMain));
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
    return refusals;
}

void SendEmailCampaign(RunContext& context, MailTransport& transport, const QString& journalFolder)
{
    context.progress.report({}, 0, 0);
    if (const QStringList refusals = emailRefusals(context.options); !refusals.isEmpty())
        return context.services.messages.critical(u"שגיאה"_s, refusals.join(u'\n'));
    DroppedRecipients dropped;
    try {
        runCampaign(context, transport, journalFolder, dropped);
    } catch (const Failure& failure) {
        failRun(context, failure);
    }
    closeDelivery(context, dropped, u"דיוור אלקטרוני"_s);
}

SmtpServer smtpServerOf(const MailingOptions& options)
{
    SmtpServer server;
    server.host = options.smtpServer.trimmed();
    server.port = options.smtpPort.trimmed().toInt();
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
        bytes = file.readAll();
        ok = file.error() == QFileDevice::NoError;
    }
    if (!ok)
        messages.plain(u"Error %1 reading file\r\n%2"_s.arg(static_cast<int>(file.error())).arg(file.errorString()));
    return decodeUserText(bytes);
}

}  // namespace pelmar
