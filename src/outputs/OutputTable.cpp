#include "common/BrowserWindow.h"
#include "common/Failure.h"
#include "common/UserText.h"
#include "options/MailingOptions.h"
#include "outputs/EmailCampaign.h"
#include "outputs/LetterDelivery.h"
#include "outputs/LetterFiles.h"
#include "outputs/LettersOrFaxes.h"
#include "outputs/MailJournal.h"
#include "outputs/OfficeConverter.h"
#include "outputs/Output.h"
#include "outputs/RunSupport.h"
#include "outputs/Runs.h"
#include "outputs/SmsCampaign.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

using Argument = CommandLineUse::Argument;

class LabelSheetOutput : public Output {
public:
    LabelSheetOutput()
        : Output({.name = u"labels"_s,
                  .kind = 2,
                  .question = u"להתחיל בהכנת המדבקות?"_s,
                  .commandLine = {u"labels [-o FILE] [--open]"_s,
                                  u"the label sheet (default: pelmar1.htm in the temporary folder)"_s}})
    {}

private:
    void perform(RunContext& context) const override { RunLabels(context); }
};

// The label sheet as PDF, with the label product's geometry: the label page's button runs it.
class LabelPdfOutput : public Output {
public:
    LabelPdfOutput()
        : Output({.name = u"labels"_s,
                  .question = u"להתחיל בהכנת גיליון המדבקות ב-PDF?"_s,
                  .commandLine = {u"labels --pdf FILE [--open]"_s,
                                  u"the label sheet as PDF, on the label product of cmbLabelStock"_s, Argument::None,
                                  false, u"--pdf"_s, true}})
    {}

private:
    void perform(RunContext& context) const override { RunLabelPdf(context); }
};

class SmsListOutput : public Output {
public:
    SmsListOutput()
        : Output({.name = u"sms"_s,
                  .kind = 5,
                  .question = u"להתחיל בהכנת קובץ למשלוח הודעות לסלולריים?"_s,
                  .commandLine = {u"sms -o FILE"_s, u"the SMS list"_s, Argument::None, true}})
    {}

private:
    void perform(RunContext& context) const override { SaveSMSList(context); }
};

// The SMS campaign, through the gateway of the SMS page. Its question names the numbers, so the
// run asks it once it has counted them.
class SmsSendOutput : public Output {
public:
    SmsSendOutput()
        : Output({.name = u"sms"_s,
                  .finishMessage = u"שליחת הודעות ה-SMS הסתיימה"_s,
                  .commandLine = {u"sms --send [--yes] [--restart]"_s,
                                  u"send the SMS message of txtSmsText through the gateway of txtSmsGateway"_s,
                                  Argument::None, false, u"--send"_s, false, false},
                  .sends = true})
    {}

    QStringList refusals(const MailingOptions& options) const override { return smsRefusals(options); }

private:
    void perform(RunContext& context) const override { SendSmsCampaign(context, MailJournal::userFolder()); }
};

// The tracking list of the preview button: the recipients of the chosen output type, or of the
// requested kind.
class RecipientListOutput : public Output {
public:
    RecipientListOutput()
        : Output({.name = u"list"_s,
                  .commandLine = {u"list [--kind 2..6] [-o FILE] [--open]"_s,
                                  u"the recipient list (default kind: the chosen output type)"_s, Argument::Kind}})
    {}

private:
    void perform(RunContext& context) const override
    {
        const QString path = runFile(context, u"pelmar2.htm"_s);
        CreateHTML(path, context.request.kind.value_or(chosenOutputKind(context.options.outType)), context);
        context.services.browser.open(path);
    }
};

// The page of the card the card picker opens.
class CardPageOutput : public Output {
public:
    CardPageOutput()
        : Output(
            {.name = u"card"_s,
             .commandLine = {u"card CODE [-o FILE] [--open]"_s,
                             u"the card page (default: pelmar3.htm in the temporary folder)"_s, Argument::CardCode}})
    {}

private:
    void perform(RunContext& context) const override
    {
        const QString path = runFile(context, u"pelmar3.htm"_s);
        try {
            CreateCardFile(path, context.request.cardCode, context);
        } catch (const Failure& failure) {
            // Its statements hold none of the mailing's conditions, which the run's lead would blame.
            if (!failure.fromDatabase())
                throw;
            throw Failure(u"לא ניתן לקרוא את הכרטיס %1 ממסד הנתונים.\n"_s.arg(isolated(context.request.cardCode))
                              + failure.description(),
                          failure.number());
        }
        context.services.browser.open(path);
    }
};

// The e-mail campaign, through the outgoing mail server of the options.
class EmailOutput : public Output {
public:
    EmailOutput()
        : Output({.name = u"email"_s,
                  .kind = 4,
                  .question = u"להתחיל במשלוח דואר אלקטרוני?"_s,
                  .finishMessage = u"הדיוור האלקטרוני הסתיים"_s,
                  .commandLine = {u"email [--yes] [--restart] [--test ADDRESS]"_s,
                                  u"the e-mail campaign, through the outgoing mail server of the options"_s},
                  .sends = true})
    {}

    QStringList refusals(const MailingOptions& options) const override { return emailRefusals(options); }

private:
    void perform(RunContext& context) const override
    {
        // The server is read once the refusals have passed: a test message asks no question first.
        const TransportFactory transports
            = [&options = context.options] { return std::make_unique<SmtpTransport>(smtpServerOf(options)); };
        if (context.request.testAddress)
            SendTestMessage(context, transports, *context.request.testAddress);
        else
            SendEmailCampaign(context, transports, MailJournal::userFolder());
    }
};

// Faxes submitted to the HylaFAX server, from the template of the letters page; LibreOffice is
// started for the run and ended with it.
class FaxOutput : public Output {
public:
    FaxOutput()
        : Output({.name = u"fax"_s,
                  .kind = 3,
                  .question = u"להתחיל במשלוח הפקסים?"_s,
                  .finishMessage = u"משלוח הפקסים הסתיים"_s,
                  .commandLine = {.synopsis = u"fax [--yes]"_s,
                                  .summary = u"the faxes, submitted to the fax server of txtFaxHost"_s,
                                  .draws = true},  // the desktop fax's cover page
                  .sends = true})
    {}

    QStringList refusals(const MailingOptions& options) const override { return letterRefusals(options); }

private:
    void perform(RunContext& context) const override
    {
        OfficeConverter converter;
        CreateLettersOrFaxes(false, context, converter);
    }
};

using LetterKind = LetterTarget::Kind;

// The letters from the template of the letters page, to one target: printed through CUPS, kept
// as PDF files, or the first recipient's letter as a preview.
class LettersOutput : public Output {
    // The folder of the setting, whole: typed in a box, "~/letters" means the home folder's as in
    // a shell (Qt would make a folder named "~"), and a relative one is named where it lands.
    static QString letterFolder(const MailingOptions& options)
    {
        QString folder = options.letterFolder.trimmed();
        if (folder == u"~"_s || folder.startsWith(u"~/"_s))
            folder.replace(0, 1, QDir::homePath());
        return QFileInfo(folder).absoluteFilePath();
    }

public:
    explicit LettersOutput(LetterKind kind) : Output(description(kind)), kind_(kind) {}

    QStringList refusals(const MailingOptions& options) const override
    {
        QStringList refusals = letterRefusals(options);
        if ((kind_ == LetterKind::FilePerRecipient || kind_ == LetterKind::OneFile)
            && options.letterFolder.trimmed().isEmpty())
            refusals << u"לא נבחרה תיקייה לקובצי המכתבים (בשדה \"תיקייה לקובצי PDF\")."_s;
        return refusals;
    }

private:
    static OutputDescription description(LetterKind kind)
    {
        switch (kind) {
        case LetterKind::FilePerRecipient:
            return {.name = u"letters"_s,
                    .question = u"להתחיל בהכנת המכתבים, קובץ PDF לכל נמען?"_s,
                    .finishMessage = u"הכנת קובצי המכתבים הסתיימה"_s,
                    .commandLine
                    = {u"letters --pdf-dir DIR [--yes]"_s, u"the letters as PDF files, <CardCode>.pdf each, in DIR"_s,
                       Argument::None, false, u"--pdf-dir"_s},
                    .sends = true};
        case LetterKind::OneFile:
            return {.name = u"letters"_s,
                    .question = u"להתחיל בהכנת המכתבים בקובץ PDF אחד?"_s,
                    .finishMessage = u"הכנת קובץ המכתבים הסתיימה"_s,
                    .commandLine
                    = {u"letters --pdf FILE [--yes]"_s, u"every letter in one PDF file, in the run's order"_s,
                       Argument::None, false, u"--pdf"_s},
                    .sends = true};
        case LetterKind::Preview:
            return {.name = u"letters"_s,
                    .commandLine = {u"letters --preview [-o FILE] [--open]"_s,
                                    u"the first recipient's letter as PDF; prints nothing"_s, Argument::None, false,
                                    u"--preview"_s, false, false}};
        case LetterKind::Print: break;
        }
        return {.name = u"letters"_s,
                .kind = 6,
                .question = u"להתחיל בהדפסת המכתבים?"_s,
                .finishMessage = u"הדפסת המכתבים הסתיימה"_s,
                .commandLine = {u"letters [--yes]"_s,
                                u"the letters as cmbLetterTarget has them: printed on the printer of txtPrinter, or "
                                "PDF in txtLetterFolder"_s},
                .sends = true};
    }

    LetterTarget target(const RunContext& context) const
    {
        const QString& given = context.request.outputPath;
        const QString folder = letterFolder(context.options);
        switch (kind_) {
        case LetterKind::FilePerRecipient: return {kind_, given.isEmpty() ? folder : given};
        case LetterKind::OneFile:
            return {kind_, given.isEmpty() ? QDir(folder).filePath(QString::fromUtf16(kOneLetterFile)) : given};
        case LetterKind::Preview: return {kind_, runFile(context, u"pelmar-preview.pdf"_s)};
        case LetterKind::Print: break;
        }
        return {};
    }

    void perform(RunContext& context) const override
    {
        OfficeConverter converter;
        CreateLetters(target(context), context, converter);
    }

    LetterKind kind_;
};

}  // namespace

const QList<const Output*>& outputTable()
{
    static const LabelSheetOutput labels;
    static const LabelPdfOutput labelPdf;
    static const FaxOutput fax;
    static const EmailOutput email;
    static const SmsListOutput sms;
    static const LettersOutput letters(LetterKind::Print);
    static const RecipientListOutput list;
    static const CardPageOutput card;
    static const LettersOutput letterFiles(LetterKind::FilePerRecipient);
    static const LettersOutput letterFile(LetterKind::OneFile);
    static const LettersOutput letterPreview(LetterKind::Preview);
    static const SmsSendOutput smsSend;
    static const QList<const Output*> table = {&labels, &fax,      &email,       &sms,        &letters,       &list,
                                               &card,   &labelPdf, &letterFiles, &letterFile, &letterPreview, &smsSend};
    return table;
}

QStringList Output::refusals(const MailingOptions&) const
{
    return {};
}

void Output::run(RunContext& context) const
{
    try {
        perform(context);
    } catch (const Failure& failure) {
        throw explained(failure, context.options);
    }
}

QString finishText(const Output& output, const RunContext& context)
{
    if (output.finishMessage().isEmpty())
        return {};
    // A test message is no mailing: what became of it is all there is to say, and a refusal
    // already said it.
    if (context.request.testAddress)
        return context.outcome;
    const Delivery& delivery = context.delivery;
    QStringList lines;
    switch (delivery.ending) {
    case Delivery::Ending::Failed: lines << u"הדיוור נעצר בגלל התקלה שהוצגה, ולא הסתיים."_s; break;
    case Delivery::Ending::Stopped:
        lines << output.finishMessage() << u"נעצר אחרי %1 מתוך %2 נמענים."_s.arg(delivery.handled).arg(delivery.total);
        break;
    default: lines << output.finishMessage();
    }
    if (!context.outcome.isEmpty())
        lines << context.outcome;
    return lines.join(u'\n');
}

short chosenOutputKind(int listIndex)
{
    return static_cast<short>(std::max(0, listIndex) + 2);
}

const Output& outputChosenAt(int listIndex)
{
    const short kind = chosenOutputKind(listIndex);
    for (const Output* output : outputTable()) {
        if (output->kind() == kind)
            return *output;
    }
    return *outputTable().front();
}

const Output& outputChosenFor(const MailingOptions& options)
{
    const Output& chosen = outputChosenAt(options.outType);
    return chosen.name() == u"letters"_s ? lettersChosenFor(options) : chosen;
}

const Output& lettersChosenFor(const MailingOptions& options)
{
    const int target = options.letterTarget;
    return *outputNamed(u"letters"_s, target == 1 ? u"--pdf-dir"_s : target == 2 ? u"--pdf"_s : QString());
}

const Output* outputNamed(const QString& name, const QString& fileOption)
{
    for (const Output* output : outputTable()) {
        if (!name.isEmpty() && output->name() == name && output->commandLine().fileOption == fileOption)
            return output;
    }
    return nullptr;
}

}  // namespace pelmar
