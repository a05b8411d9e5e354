#include "cardpage/CardPage.h"
#include "common/Failure.h"
#include "common/FileDialogs.h"
#include "common/Messages.h"
#include "common/SessionState.h"
#include "log/RunLog.h"
#include "options/MailingOptions.h"
#include "outputs/LabelSheet.h"
#include "outputs/OptOutList.h"
#include "outputs/Output.h"
#include "outputs/RecipientList.h"
#include "outputs/RunParameters.h"
#include "outputs/RunProgress.h"
#include "outputs/RunSupport.h"
#include "outputs/Runs.h"
#include "outputs/SmsList.h"
#include "selection/SelectBuilder.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

ListQuery listQuery(const QString& connString, short kind, const RunContext& context, RunProgress& progress)
{
    return {context.services.database, connString, recipientStatement(context.options, context.state, kind, true, true),
            selectedCardsFilter(context), progress};
}

}  // namespace

void CreateHTML(const QString& pFileName, short pOutType, RunContext& context)
{
    const QString connString = openCompany(context);
    std::optional<ListPageLayout> pages;
    if (pOutType == kLabels) {
        const auto [rows, cols] = readLabelPage(context.options);
        pages = ListPageLayout{rows, cols, wholeNumberIn(context.options.copies, u"עותקים"_s, 0, 255)};
    }
    RunProgress progress(context.progress, context.stop);
    const ListQuery query = listQuery(connString, pOutType, context, progress);
    WriteLog(query.statement, u"רשימת מעקב"_s);
    writeRecipientList(pFileName, pOutType, query, pages, QDate::currentDate());
}

int CreateSMSFile(const QString& pFileName, RunContext& context)
{
    const QString connString = openCompany(context);
    const OptOutList optOut = OptOutList::of(context.options, context.options.smsRegion);
    RunProgress progress(context.progress, context.stop);
    return writeSmsList(pFileName, listQuery(connString, kMobiles, context, progress), optOut);
}

void SaveSMSList(RunContext& context)
{
    const QString path
        = context.services.files.saveFile(u"Text Files (*.txt)|*.txt|All Files (*.*)|*.*"_s, 1, u"smslist"_s);
    if (path.isEmpty())
        throw Failure(u"בחירת הקובץ בוטלה; רשימת הטלפונים לא נכתבה."_s, 32755);
    const int optedOut = CreateSMSFile(path, context);
    context.services.messages.information(
        u"הודעה"_s,
        u"קובץ רשימת הטלפונים הניידים מוכן"_s
            + (optedOut > 0 ? u"\n%1 נמענים ביקשו שלא לפנות אליהם."_s.arg(optedOut) : QString()));
}

void CreateCardFile(const QString& pFileName, const QString& pCardCode, RunContext& context)
{
    const QString connString = openCompany(context);
    writeCardPage(pFileName, pCardCode, context.services.database, connString, context.state.SboVersionLevel);
}

}  // namespace pelmar
