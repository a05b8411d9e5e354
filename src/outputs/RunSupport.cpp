#include "outputs/RunSupport.h"

#include "common/Failure.h"
#include "common/Messages.h"
#include "common/Progress.h"
#include "common/SessionState.h"
#include "common/TempFolder.h"
#include "db/Connection.h"
#include "log/RunLog.h"
#include "options/MailingOptions.h"
#include "outputs/DroppedRecipients.h"
#include "outputs/MailJournal.h"
#include "outputs/Output.h"
#include "selection/SelectBuilder.h"
#include "selection/SelectedCards.h"

using namespace Qt::StringLiterals;

namespace pelmar {

QString openCompany(RunContext& context)
{
    const QString connString = companyConnString(context.state);
    context.state.SboVersionLevel = -1;
    context.state.SboVersionLevel = GetSboVersionLevel(context.services.database, connString);
    return connString;
}

std::function<bool(const QString&)> selectedCardsFilter(const RunContext& context)
{
    if (!selectionFilterOn(context.state, context.options.selectAccount))
        return {};
    return selectedCardTest(context.state);
}

QByteArray campaignPart(const RunContext& context)
{
    if (!selectionFilterOn(context.state, context.options.selectAccount))
        return {};
    QStringList codes = context.state.WantedCrd;
    codes.sort();
    codes.removeDuplicates();
    return codes.join(QChar(0)).toUtf8();
}

QString campaignRecipients(const RunContext& context, short kind)
{
    MailingOptions unsorted = context.options;
    unsorted.sortBy = 0;
    unsorted.sortDir = 0;
    const SessionState& state = context.state;
    return QStringList{state.ConnServer.trimmed().toCaseFolded(), state.ConnDataBase.trimmed().toCaseFolded(),
                       recipientStatement(unsorted, state, kind, false, false)}
        .join(QChar(0));
}

Failure explained(const Failure& failure, const MailingOptions& options)
{
    if (!failure.fromDatabase())
        return failure;
    const bool condition = options.sqlWhere && !options.sqlWhereText.trimmed().isEmpty();
    const QString lead = condition
        ? u"מסד הנתונים דחה את השאילתה, שהתנאי בשדה \"חתך SQL\" הוא חלק ממנה. יש לבדוק את התנאי."_s
        : u"מסד הנתונים דחה את השאילתה של הדיוור. יש לבדוק שמסד הנתונים שנבחר הוא חברה של SAP Business One."_s;
    return Failure(lead + u'\n' + failure.description(), failure.number());
}

void failRun(RunContext& context, const Failure& failure)
{
    context.stop.request();
    context.delivery.ending = Delivery::Ending::Failed;
    context.progress.report({}, 0, 0);  // the step it failed in is over
    context.services.messages.critical(u"תקלה"_s, explained(failure, context.options).description());
}

void closeDelivery(RunContext& context, DroppedRecipients& dropped, const QString& title)
{
    const Delivery& delivery = context.delivery;
    const bool wentThrough
        = delivery.reached + delivery.notReached > 0 || delivery.ending == Delivery::Ending::Completed;
    try {
        const QString line = droppedFileLine(wentThrough || dropped.count() > 0 ? dropped.close() : QString());
        if (!line.isEmpty())
            context.outcome += (context.outcome.isEmpty() ? QString() : u"\n"_s) + line;
    } catch (const Failure& failure) {
        context.services.messages.critical(u"תקלה"_s, failure.description());
    }
    WriteLog(u"הושגו %1 נמענים; %2 לא הושגו."_s.arg(context.delivery.reached).arg(context.delivery.notReached), title);
}

// Asks how to go on with a campaign an earlier run left unfinished: Yes goes on where it
// stopped, No starts over, Cancel sends nothing and keeps the journal. False for Cancel.
bool resumeOrStartOver(RunContext& context, MailJournal& journal)
{
    const QString question
        = u"ההפצה הקודמת של הודעה זו נעצרה אחרי %1 נמענים. להמשיך מהמקום שבו נעצרה?\n"
          "כן: להמשיך, בלי לשלוח שוב למי שכבר קיבל. לא: להתחיל מחדש ולשלוח לכולם. ביטול: לא לשלוח דבר עכשיו."_s.arg(
              journal.sentBefore());
    switch (context.services.messages.yesNoCancel(u"שאלה"_s, question)) {
    case Messages::Answer::Yes: return true;
    case Messages::Answer::No: journal.startOver(); return true;
    case Messages::Answer::Cancel: break;
    }
    context.outcome = u"ההפצה לא נשלחה. יומן ההפצה הקודמת נשמר: מי שכבר קיבל את ההודעה לא יקבל אותה שוב."_s;
    return false;
}

QString runFile(const RunContext& context, const QString& ownName)
{
    return context.request.outputPath.isEmpty() ? tempFile(ownName) : context.request.outputPath;
}

}  // namespace pelmar
