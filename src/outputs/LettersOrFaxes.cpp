#include "outputs/LettersOrFaxes.h"

#include "common/BoundedRead.h"
#include "common/BrowserWindow.h"
#include "common/Failure.h"
#include "common/Fields.h"
#include "common/Messages.h"
#include "common/Progress.h"
#include "common/TempFolder.h"
#include "common/UserText.h"
#include "db/DatabaseClient.h"
#include "db/Recordset.h"
#include "options/Lists.h"
#include "options/MailingOptions.h"
#include "outputs/DroppedRecipients.h"
#include "outputs/FaxSending.h"
#include "outputs/FormDocument.h"
#include "outputs/LetterDelivery.h"
#include "outputs/LetterFiles.h"
#include "outputs/LetterPrinter.h"
#include "outputs/OfficeConverter.h"
#include "outputs/OptOutList.h"
#include "outputs/Output.h"
#include "outputs/RunSupport.h"
#include "outputs/WorkFilesLock.h"
#include "selection/SelectBuilder.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

constexpr int kMostRecipients = 32767;

using Format = OfficeConverter::Format;

// A work document of this run: "pmfx" and the counter, at least four digits.
QString workFile(int counter, const QString& extension)
{
    return tempFile(u"pmfx%1.%2"_s.arg(counter, 4, 10, QChar(u'0')).arg(extension));
}

void removeWorkDocuments()
{
    QDir folder(tempFolder());
    for (const QString& name : folder.entryList({u"pmfx*.doc"_s, u"pmfx*.docx"_s, u"pmfx*.pdf"_s}, QDir::Files))
        folder.remove(name);
}

// Whether the fax's number stands on the list in a form that dials the same line: a local number
// is listed with the local area prefix or without it, whichever way the card has it.
bool optedOut(const FaxDetails& fax, const OptOutList& list)
{
    const QString number = comparableNumber(fax.FaxNumber);
    const QString& prefix = fax.LocalAreaPrefix;
    QString otherForm;
    if (!prefix.isEmpty() && number.startsWith(prefix))
        otherForm = number.mid(prefix.size());
    else if (!prefix.isEmpty() && !number.startsWith(u'0'))
        otherForm = prefix + number;
    return list.hasNumber(fax.FaxNumber) || (!otherForm.isEmpty() && list.hasNumber(otherForm));
}

// txtFaxDelay as a whole number of minutes when it is numeric, else 0.
int delayOf(const QString& text)
{
    bool ok = false;
    const double minutes = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(minutes))
        return 0;
    return static_cast<int>(std::clamp(std::round(minutes), -2147483648.0, 2147483647.0));
}

// The column a merge row reads. The letters query has no "Position" or "Notes1": it returns
// the contact's position or notes as "Department", as the label page's LblDept chooses, so the
// field of that choice is filled from it and the other is left empty.
QString mergeColumn(const MailingOptions& o, int row, bool letters)
{
    const MergeRow& merge = mergeRows().at(row);
    if (merge.free)
        return merge.formField;
    if (!letters || (merge.column != u"Position"_s && merge.column != u"Notes1"_s))
        return merge.column;
    const bool positionChosen = o.deptTag == u"1"_s;
    return (merge.column == u"Position"_s) == positionChosen ? u"Department"_s : QString();
}

struct MergeField {
    QString formField;
    int column;  // -1: always empty
};

class LetterRun {
public:
    LetterRun(std::optional<LetterTarget> letters, RunContext& context, OfficeConverter& converter,
              DroppedRecipients& dropped)
        : letters_(letters.has_value()), target_(letters.value_or(LetterTarget{})), context_(context),
          o_(context.options), converter_(converter),
          printer_(o_.printer, [&context] { return context.stop.requested(); }), faxServer_(o_.faxHost),
          dropped_(dropped)
    {}

    void run();
    QString outcome() const;

private:
    QString lettersOutcome() const;
    static QString noFieldTicked();
    // Shows the step with the count so far; the finish with none.
    void show(const QString& text, bool counted = true)
    {
        step_ = text;
        const Delivery& d = context_.delivery;
        context_.progress.report(step_, counted ? d.handled : 0, counted ? d.total : 0);
    }
    int count(Recordset& rows, const std::function<bool(const QString&)>& wanted);
    bool mayReplaceFiles();
    bool sendAll(Recordset& rows, const std::function<bool(const QString&)>& wanted);
    void finishLetters();
    void takeDeliveredCount();
    QString nothingToPreview() const;
    // Some merge row is ticked: the letters are filled documents, not the template as it is.
    bool mergesAField() const { return std::find(o_.faxField.begin(), o_.faxField.end(), true) != o_.faxField.end(); }
    void loadTemplate();
    QList<MergeField> mergeFields(const Recordset& rows) const;
    QString fillDocument(const Recordset& rows, const QList<MergeField>& fields);
    bool inOwnFiles() const { return letters_ && target_.kind == LetterTarget::Kind::FilePerRecipient; }
    QString ownFileOf(const QString& cardCode);
    void fax(const Recordset& rows, const QString& document);
    void faxFailed(const Recordset& rows, const QString& error);
    QString pdfOf(const QString& document);

    const bool letters_;
    const LetterTarget target_;
    RunContext& context_;
    const MailingOptions& o_;
    OfficeConverter& converter_;
    const LetterPrinter printer_;
    const FaxServerClient faxServer_;
    DroppedRecipients& dropped_;
    FaxDetails fax_;
    OptOutList optOut_;
    int withoutNumber_ = 0;
    int optedOut_ = 0;
    bool askedToGoOn_ = false;
    std::optional<FormDocument> template_;
    std::optional<LetterDelivery> delivery_;
    QStringList letterFiles_;  // each recipient's own file, in the order of the count
    QHash<QString, QStringList> filesOfCard_;  // the same files by card code, not yet written
    QString templatePdf_;
    int documents_ = 0;
    QString step_;
};

// Counts the recipients; for letters in files of their own, names each recipient's file.
int LetterRun::count(Recordset& rows, const std::function<bool(const QString&)>& wanted)
{
    const int code = rows.requiredColumn(u"CardCode"_s);
    LetterFileNames names;
    int total = 0;
    for (; !rows.eof(); rows.moveNext()) {
        const QString cardCode = FieldText(rows.valueAt(code));
        if (wanted && !wanted(cardCode))
            continue;
        if (inOwnFiles() && total < kMostRecipients) {
            letterFiles_ << QDir(target_.path).filePath(names.next(cardCode));
            filesOfCard_[cardCode] << letterFiles_.last();
        }
        ++total;
    }
    if (total > kMostRecipients)
        throw Failure(
            u"בהרצה אחת אפשר לטפל בעד %1 נמענים, והחתך מחזיר %2. יש לצמצם את החתך."_s.arg(kMostRecipients).arg(total));
    return total;
}

// Reads the template once for the run, as a .docx package: another format (.doc, .odt, .rtf) is
// converted first, and used when the form fields of the ticked rows came through the conversion.
void LetterRun::loadTemplate()
{
    if (FormDocument::isPackage(o_.faxFile))
        return void(template_.emplace(o_.faxFile));
    const QString converted = workFile(0, u"docx"_s);
    converter_.convert(o_.faxFile, converted, Format::Docx);
    template_.emplace(converted);
    for (int row = 0; row < mergeRows().size(); ++row) {
        const QString& field = mergeRows().at(row).formField;
        if (o_.faxField[row] && !template_->hasField(field))
            throw Failure(u"קובץ המכתב \"%1\" הומר ל-docx, ושדה הטופס \"%2\" לא נשמר בהמרה. יש לשמור את המכתב "
                          "כמסמך Word \u200f(docx) ולבחור אותו שוב."_s.arg(isolated(o_.faxFile), isolated(field)));
    }
}

QList<MergeField> LetterRun::mergeFields(const Recordset& rows) const
{
    QList<MergeField> fields;
    for (int row = 0; row < mergeRows().size(); ++row) {
        if (!o_.faxField[row])
            continue;
        const QString column = mergeColumn(o_, row, letters_);
        fields.append({mergeRows().at(row).formField, column.isEmpty() ? -1 : rows.requiredColumn(column)});
    }
    return fields;
}

// Fills the template for the current row and saves it as the next work document.
QString LetterRun::fillDocument(const Recordset& rows, const QList<MergeField>& fields)
{
    show(u"מציב נתוני נמען בקובץ וורד"_s);
    const QString path = workFile(++documents_, u"docx"_s);
    FormDocument document(*template_);
    for (const MergeField& field : fields)
        document.setResult(field.formField, field.column < 0 ? QString() : FieldText(rows.valueAt(field.column)));
    document.saveAs(path);
    if (letters_) {
        const QString pdf
            = inOwnFiles() ? ownFileOf(FieldText(rows.value(u"CardCode"_s))) : workFile(documents_, u"pdf"_s);
        delivery_->add(document, pdf, QFileInfo(path).completeBaseName());
    }
    return path;
}

// The file the count named for a letter of this card. The statement runs again for the letters,
// after the question on replacing files, so its rows may come in another order or have changed:
// a letter the count did not see has no file whose replacing the user agreed to, and ends the run.
QString LetterRun::ownFileOf(const QString& cardCode)
{
    QStringList& files = filesOfCard_[cardCode];
    if (files.isEmpty())
        throw Failure(u"רשימת הנמענים השתנתה בזמן ההרצה: לכרטיס %1 יש מכתב שלא נספר כשנקבעו שמות הקבצים. "
                      "יש להריץ את הדיוור שוב."_s.arg(isolated(cardCode)));
    return files.takeFirst();
}

// The PDF beside a work document, or of the template itself (made once).
QString LetterRun::pdfOf(const QString& document)
{
    if (document != o_.faxFile) {
        const QString pdf = QFileInfo(document).dir().filePath(QFileInfo(document).completeBaseName() + u".pdf"_s);
        converter_.convert(document, pdf, Format::Pdf);
        return pdf;
    }
    if (document.endsWith(u".pdf"_s, Qt::CaseInsensitive))
        return document;
    if (templatePdf_.isEmpty()) {
        converter_.convert(document, workFile(0, u"pdf"_s), Format::Pdf);
        templatePdf_ = workFile(0, u"pdf"_s);
    }
    return templatePdf_;
}

void LetterRun::fax(const Recordset& rows, const QString& document)
{
    fax_.RecipientName = GetRecipientName(rows.value(u"CardName"_s));
    fax_.FaxNumber = GetDigitsOnly(FieldText(ValueOrDefault(rows.value(u"CFax"_s), rows.value(u"Fax"_s))));
    fax_.AreaCode.clear();
    show(u"מייצר מכתב עבור "_s + QString(fax_.RecipientName).replace(u'"', u'\''));
    // No PDF is made for a recipient the transport will not send to: none chosen, or no number.
    // Neither transport dials an empty number: the desktop fax would queue a job to nobody.
    if (o_.faxTransport != 1 && o_.faxTransport != 2)
        return;
    if (fax_.FaxNumber.trimmed().isEmpty())
        return void(++withoutNumber_);
    if (optedOut(fax_, optOut_))
        return void(++optedOut_);
    fax_.DocFile = pdfOf(document);
    const QString error
        = o_.faxTransport == 1 ? SendFaxByWinFax(fax_, faxServer_) : SendFaxByFaxService(fax_, faxServer_);
    if (error.isEmpty()) {
        ++context_.delivery.reached;
        askedToGoOn_ = false;  // the server may go down before a later failure
    } else {
        faxFailed(rows, error);
    }
}

// A fax the server did not take: its recipient is listed among those not reached. The first
// failure of a run, and the first after a fax the server took, asks whether to go on with the
// others (a server that is down would fail them all); stopping ends the run as the stop button
// does.
void LetterRun::faxFailed(const Recordset& rows, const QString& error)
{
    dropped_.add(FieldText(rows.value(u"CardCode"_s)), FieldText(rows.value(u"CName"_s)), fax_.FaxNumber, error);
    ++context_.delivery.notReached;
    if (askedToGoOn_)
        return;
    askedToGoOn_ = true;
    const QString question = u"שליחת הפקס אל %1 נכשלה:\n%2\nלהמשיך לשלוח לשאר הנמענים? מי שהפקס לא יישלח אליו "
                             "יירשם בקובץ הנמענים שלא הושגו."_s.arg(isolated(fax_.RecipientName), isolated(error));
    if (!context_.services.messages.question(u"שאלה"_s, question))
        context_.stop.request();
}

QString LetterRun::lettersOutcome() const
{
    if (!mergesAField())
        return u"לא הופק אף מכתב: "_s + noFieldTicked();
    const qint64 reached = context_.delivery.reached;
    switch (target_.kind) {
    case LetterTarget::Kind::Print: return u"הודפסו %1 מכתבים."_s.arg(reached);
    case LetterTarget::Kind::FilePerRecipient:
        return u"נכתבו %1 מכתבים לתיקייה %2."_s.arg(reached).arg(isolated(target_.path));
    case LetterTarget::Kind::OneFile: return u"נכתבו %1 מכתבים לקובץ %2."_s.arg(reached).arg(isolated(target_.path));
    case LetterTarget::Kind::Preview: break;
    }
    return {};
}

void LetterRun::takeDeliveredCount()
{
    if (!delivery_)
        return;
    context_.delivery.reached = delivery_->delivered();
    // Letters filled but left unprinted by the stop are not done: where to go on is after the
    // printed ones.
    if (delivery_->stoppedPrinting())
        context_.delivery.handled = delivery_->delivered();
    context_.outcome = outcome();
}

QString LetterRun::outcome() const
{
    if (letters_)
        return lettersOutcome();
    QString text = u"נשלחו %1 פקסים; %2 לא נשלחו."_s.arg(context_.delivery.reached).arg(context_.delivery.notReached);
    if (withoutNumber_ > 0)
        text += u" ל-%1 נמענים אין מספר פקס."_s.arg(withoutNumber_);
    if (optedOut_ > 0)
        text += u" %1 נמענים ביקשו שלא לפנות אליהם."_s.arg(optedOut_);
    return text;
}

void LetterRun::run()
{
    // The converter outlives the run (a window's serves its runs); the run's window is its own.
    converter_.whileWaiting([this] { context_.stop.yieldToUser(); });
    const auto noLongerWaiting = qScopeGuard([this] { converter_.whileWaiting({}); });
    removeWorkDocuments();
    show(u"פותח רשימת נמענים המתאימים לטווח"_s);
    const QString connString = openCompany(context_);
    const short kind = letters_ ? kLetters : kFax;
    auto rows
        = context_.services.database.open(recipientStatement(o_, context_.state, kind, letters_, false), connString);
    const auto wanted = selectedCardsFilter(context_);
    if (!letters_)
        optOut_ = OptOutList::of(o_);
    bool completed = true;
    if (!rows->eof()) {
        show(u"סורק וסופר נמענים"_s);
        context_.delivery.total = count(*rows, wanted);
        if (target_.kind == LetterTarget::Kind::Preview)
            context_.delivery.total = 1;
        // Letters with no field to merge are not made, only counted: no printer, no file to replace.
        const bool makesLetters = letters_ && mergesAField();
        if (makesLetters && target_.kind == LetterTarget::Kind::Print)
            printer_.findDestination();
        if (makesLetters && !mayReplaceFiles()) {
            context_.outcome = u"לא נכתב דבר; הקבצים הקיימים נשארו כפי שהיו."_s;
            return show(u"הדיוור הסתיים"_s, false);
        }
        show(u"מכין את נתוני המכתב"_s);
        fax_ = {o_.localAreaPrefix, {}, o_.faxSubject, {}, {}, {}, delayOf(o_.faxDelay), tempFile(u"pmfxcover.pdf"_s)};
        // A printer that fails half-way still leaves the letters it took counted, for the user to
        // know where to go on.
        const auto countDelivered = qScopeGuard([this] { takeDeliveredCount(); });
        completed = sendAll(*rows, wanted);
        finishLetters();
        completed = completed && !(delivery_ && delivery_->stoppedPrinting());
    }
    context_.delivery.ending = completed ? Delivery::Ending::Completed : Delivery::Ending::Stopped;
    if (completed && target_.kind == LetterTarget::Kind::Preview && context_.delivery.reached == 0)
        context_.services.messages.information(u"הודעה"_s, nothingToPreview());
    show(u"הדיוור הסתיים"_s, false);
}

// Why letters with no field ticked are not made.
QString LetterRun::noFieldTicked()
{
    return u"לא סומן אף נתון לשילוב במכתב, ומכתב בלי נתונים אינו מופק."_s;
}

// Why a preview that ended opens nothing: the preview has no finish message to say it.
QString LetterRun::nothingToPreview() const
{
    if (!mergesAField())
        return u"אין מכתב להצגה: "_s + noFieldTicked();
    return u"אין מכתב להצגה: אין נמענים המתאימים לטווח."_s;
}

// Fills, prints or faxes the document of each recipient; false when the run was stopped.
bool LetterRun::sendAll(Recordset& rows, const std::function<bool(const QString&)>& wanted)
{
    const bool wordInUse = mergesAField();
    if (wordInUse) {
        show(u"פותח קובץ וורד"_s);
        loadTemplate();
        if (letters_)
            delivery_.emplace(target_, *template_, converter_, printer_);
    }
    const int code = rows.requiredColumn(u"CardCode"_s);
    rows.moveFirst();
    const QList<MergeField> fields = mergeFields(rows);
    for (; !rows.eof(); rows.moveNext()) {
        if (wanted && !wanted(FieldText(rows.valueAt(code))))
            continue;
        const QString document = wordInUse ? fillDocument(rows, fields) : o_.faxFile;
        if (!letters_)
            fax(rows, document);
        context_.outcome = outcome();
        context_.progress.report(step_, ++context_.delivery.handled, context_.delivery.total);
        if (context_.stop.requested())
            return false;
        if (target_.kind == LetterTarget::Kind::Preview)
            break;
    }
    return true;
}

// Letters in files replace files of an earlier run only once the user said so; the folder is
// made when it is not there yet. False when the answer was No. A folder named as the one file is
// refused before any letter is made: no conversion could end in it.
bool LetterRun::mayReplaceFiles()
{
    using Kind = LetterTarget::Kind;
    if (target_.kind != Kind::FilePerRecipient && target_.kind != Kind::OneFile)
        return true;
    if (target_.kind == Kind::OneFile && QFileInfo(target_.path).isDir())
        throw Failure(u"%1 היא תיקייה, ולא נכתב דבר. יש לתת שם של קובץ PDF למכתבים."_s.arg(isolated(target_.path)));
    const QString folder = target_.kind == Kind::OneFile ? QFileInfo(target_.path).absolutePath() : target_.path;
    if (!QDir().mkpath(folder))
        throw Failure(u"לא ניתן ליצור את התיקייה %1 לקובצי המכתבים."_s.arg(isolated(folder)));
    const QString question = replaceQuestion(target_.kind == Kind::OneFile ? QStringList{target_.path} : letterFiles_);
    return question.isEmpty() || context_.services.messages.question(u"שאלה"_s, question);
}

// Delivers the letters filled so far (a stopped run's too); a preview is then opened.
void LetterRun::finishLetters()
{
    if (!delivery_)
        return;
    show(u"ממיר את המכתבים ל-PDF"_s);
    delivery_->finish();
    if (target_.kind == LetterTarget::Kind::Preview && delivery_->delivered() > 0)
        context_.services.browser.open(target_.path);
}

}  // namespace

// The template is checked here, before any converter is started for it: one that is missing or
// that this user may not read is named as such.
QStringList letterRefusals(const MailingOptions& options)
{
    if (!QFileInfo(options.faxFile).isFile())
        return {u"קובץ המכתב אינו נמצא: \"%1\" (בשדה \"קובץ לתוכן המכתב\")."_s.arg(isolated(options.faxFile))};
    // Named here: past the limit, a template of another format would reach the limit only as
    // the converter's copy, named by its work file.
    if (QFileInfo(options.faxFile).size() > kTemplateLimit)
        return {tooLarge(u"קובץ המכתב"_s, options.faxFile, kTemplateLimit)};
    QFile file(options.faxFile);
    if (file.open(QIODevice::ReadOnly))
        return {};
    return {u"לא ניתן לקרוא את קובץ המכתב \"%1\" (בשדה \"קובץ לתוכן המכתב\"): %2. יש לבדוק את הרשאות הקובץ."_s.arg(
        isolated(options.faxFile), isolated(file.errorString()))};
}

namespace {

void runLettersOrFaxes(const std::optional<LetterTarget>& letters, RunContext& context, OfficeConverter& converter)
{
    context.progress.report({}, 0, 0);
    if (const QStringList refusals = letterRefusals(context.options); !refusals.isEmpty())
        return context.services.messages.critical(u"שגיאה"_s, refusals.join(u'\n'));
    DroppedRecipients dropped;
    try {
        const WorkFilesLock lock;
        LetterRun(letters, context, converter, dropped).run();
    } catch (const Failure& failure) {
        failRun(context, failure);
    }
    if (!letters)
        closeDelivery(context, dropped, u"משלוח פקסים"_s);
}

}  // namespace

void CreateLettersOrFaxes(bool pLetters, RunContext& context, OfficeConverter& converter)
{
    runLettersOrFaxes(pLetters ? std::optional<LetterTarget>(LetterTarget{}) : std::nullopt, context, converter);
}

void CreateLetters(const LetterTarget& target, RunContext& context, OfficeConverter& converter)
{
    runLettersOrFaxes(target, context, converter);
}

}  // namespace pelmar
