#include "common/BrowserWindow.h"
#include "common/Failure.h"
#include "common/SessionState.h"
#include "common/UserText.h"
#include "labelstock/LabelStock.h"
#include "log/RunLog.h"
#include "options/MailingOptions.h"
#include "outputs/LabelPdf.h"
#include "outputs/LabelSheet.h"
#include "outputs/Output.h"
#include "outputs/RunProgress.h"
#include "outputs/RunSupport.h"
#include "outputs/Runs.h"
#include "selection/SelectBuilder.h"

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

// The statements of a label run, once the company is open and the layout boxes are read.
LabelQueries labelQueries(RunContext& context, RunProgress& progress)
{
    const QString connString = openCompany(context);
    LabelLayout::read(context.options);
    const QString counting = recipientStatement(context.options, context.state, kCardList, true, false);
    LabelQueries queries{context.services.database,
                         connString,
                         counting,
                         recipientStatement(context.options, context.state, kLabels, true, true),
                         selectedCardsFilter(context),
                         progress};
    WriteLog(counting, u"הפקת מדבקות"_s);
    return queries;
}

LabelGeometry chosenGeometry(const MailingOptions& options)
{
    const QString name = options.labelStock.trimmed();
    if (name.isEmpty()) {
        const auto [rows, cols] = readLabelPage(options);
        return LabelGeometry::evenA4(rows, cols);
    }
    const auto product = installedLabelProduct(name);
    if (!product)
        throw Failure(
            u"מוצר המדבקות %1 אינו בין תבניות המדבקות שבתיקייה %2. יש להתקין את החבילה glabels-data, "
            "או לבחור מוצר אחר בעמוד הגדרות מדבקת כתובת."_s.arg(isolated(name), isolated(labelTemplatesFolder())));
    return LabelGeometry::of(*product);
}

}  // namespace

void CreateLabFile(const QString& pFileName, RunContext& context)
{
    RunProgress progress(context.progress, context.stop);
    const LabelQueries queries = labelQueries(context, progress);
    writeLabelSheet(pFileName, context.options, context.state.LabelDefs, queries);
}

void RunLabels(RunContext& context)
{
    const QString path = runFile(context, u"pelmar1.htm"_s);
    CreateLabFile(path, context);
    context.services.browser.open(path);
}

void CreateLabPdf(const QString& pFileName, RunContext& context)
{
    const LabelGeometry geometry = chosenGeometry(context.options);
    RunProgress progress(context.progress, context.stop);
    const LabelQueries queries = labelQueries(context, progress);
    writeLabelPdf(pFileName, context.options, context.state.LabelDefs, queries, geometry);
}

void RunLabelPdf(RunContext& context)
{
    const QString path = runFile(context, u"pelmar1.pdf"_s);
    CreateLabPdf(path, context);
    context.services.browser.open(path);
}

}  // namespace pelmar
