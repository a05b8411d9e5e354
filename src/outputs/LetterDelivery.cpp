#include "outputs/LetterDelivery.h"

#include "common/Failure.h"
#include "common/PrivateFiles.h"
#include "common/TempFolder.h"
#include "common/UserText.h"
#include "outputs/ExternalProgram.h"
#include "outputs/OfficeConverter.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

// Letters a book: enough that LibreOffice's start of a document hardly counts, few enough that
// a book's layout stays quick and a run's memory stays flat however many recipients it has.
constexpr int kLettersABook = 100;
constexpr int kJoinMs = 600'000;
constexpr int kMostConverters = 4;

constexpr qsizetype kPdfsAJoin = 100;

// Whether a file ends as a whole PDF does, with its "%%EOF" line. pdfunite exits 0 though its
// writes failed (a full disk), leaving a file cut short that no reader opens.
bool endsAsPdf(const QString& path)
{
    QFile file(path);
    constexpr qint64 kTail = 1024;
    return file.open(QIODevice::ReadOnly) && file.seek(std::max<qint64>(0, file.size() - kTail))
        && file.read(kTail).contains("%%EOF");
}

void unite(const QStringList& parts, const QString& joined, const std::function<void()>& whileWaiting)
{
    const ProgramResult pdfunite = runProgram(u"pdfunite"_s, QStringList(parts) << joined, kJoinMs, whileWaiting);
    if (!pdfunite.found)
        throw Failure(u"לאיחוד המכתבים לקובץ אחד חסרה התוכנה pdfunite. יש להתקין את החבילה poppler-utils: "
                      "sudo apt-get install poppler-utils"_s);
    if (!pdfunite.succeeded())
        throw Failure(u"איחוד המכתבים לקובץ אחד נכשל: %1"_s.arg(isolated(pdfunite.reason())));
    if (!endsAsPdf(joined)) {
        QFile::remove(joined);
        throw Failure(
            u"איחוד המכתבים לקובץ אחד נכשל: הקובץ המאוחד לא נכתב עד סופו, כנראה משום שאין מקום "
            "בדיסק של התיקייה \"%1\". יש לפנות בה מקום ולהפעיל שוב."_s.arg(isolated(QFileInfo(joined).absolutePath())));
    }
}

bool oneFile(const LetterTarget& target)
{
    return target.kind == LetterTarget::Kind::OneFile || target.kind == LetterTarget::Kind::Preview;
}

}  // namespace

LetterDelivery::LetterDelivery(const LetterTarget& target, const FormDocument& letterTemplate,
                               OfficeConverter& converter, const LetterPrinter& printer)
    : target_(target), template_(letterTemplate), printer_(printer),
      lettersABook_(letterTemplate.laidOutAlone() ? 1 : kLettersABook),
      lanes_(static_cast<size_t>(std::clamp(QThread::idealThreadCount(), 1, kMostConverters)))
{
    lanes_.front().converter = &converter;
}

LetterDelivery::~LetterDelivery()
{
    for (const QString& part : parts_)
        QFile::remove(part);
    for (const Lane& lane : lanes_) {
        if (!lane.book.isEmpty())
            QFile::remove(lane.book);
    }
}

void LetterDelivery::add(const FormDocument& letter, const QString& pdf, const QString& title)
{
    if (!book_)
        book_ = std::make_unique<LetterBook>(template_);
    book_->add(letter);
    pending_.append({pdf, title});
    if (book_->size() >= lettersABook_)
        sendBook();
}

void LetterDelivery::finish()
{
    if (book_)
        sendBook();
    // The oldest book first: the lane to be used next holds it.
    for (size_t i = 0; i < lanes_.size(); ++i)
        collect(lanes_[(nextLane_ + i) % lanes_.size()]);
    if (oneFile(target_))
        joinParts();
}

// Hands the gathered letters to the next lane, once that lane's earlier book is delivered.
void LetterDelivery::sendBook()
{
    const size_t index = nextLane_;
    Lane& lane = lanes_[index];
    nextLane_ = (nextLane_ + 1) % lanes_.size();
    collect(lane);
    if (!lane.converter) {
        lane.converter = (lane.own = std::make_unique<OfficeConverter>()).get();
        lane.own->whileWaiting(lanes_.front().converter->whileWaiting());
    }
    lane.book = tempFile(u"pmfxbook%1.docx"_s.arg(index + 1));
    book_->saveAs(lane.book);
    QStringList letterPdfs;
    QString whole;
    if (oneFile(target_)) {
        whole = tempFile(u"pmfxpart%1.pdf"_s.arg(parts_.size() + 1, 4, 10, QChar(u'0')));
        parts_ << whole;
    } else {
        for (const Pending& letter : pending_)
            letterPdfs << letter.pdf;
    }
    lane.converter->startBook(lane.book, book_->size(), letterPdfs, whole);
    lane.letters = std::exchange(pending_, {});
    book_.reset();
}

// Waits for the lane's book, if it has one, and delivers its letters.
void LetterDelivery::collect(Lane& lane)
{
    if (lane.letters.isEmpty())
        return;
    const auto removeBook = qScopeGuard([&] {
        QFile::remove(lane.book);
        lane.book.clear();
    });
    lane.converter->finishBook();
    const QList<Pending> letters = std::exchange(lane.letters, {});
    if (oneFile(target_))
        converted_ += letters.size();
    else
        deliverLetters(letters);
}

void LetterDelivery::deliverLetters(const QList<Pending>& letters)
{
    // After a stop while the print server was full no later letter prints, even once the server
    // has room again: the printed letters stay the first ones, and their count says where to go on.
    for (const Pending& letter : letters) {
        if (stoppedPrinting_)
            return;
        if (target_.kind == LetterTarget::Kind::Print && !printer_.print(letter.pdf, letter.title))
            stoppedPrinting_ = true;
        else
            ++delivered_;
    }
}

// The books' pages as the one file: a single book's file is the file; several are joined by
// pdfunite (poppler-utils) into a work file first, so that the target is only ever whole.
void LetterDelivery::joinParts()
{
    if (parts_.isEmpty())
        return;
    QString joined = parts_.front();
    if (parts_.size() > 1) {
        joined = tempFile(u"pmfxjoined.pdf"_s);
        joinPdfs(parts_, joined, lanes_.front().converter->whileWaiting());
    }
    moveIntoPlace(joined, target_.path);
    delivered_ = converted_;
}

void joinPdfs(QStringList parts, const QString& joined, const std::function<void()>& whileWaiting)
{
    QStringList batches;
    const auto removeBatches = qScopeGuard([&] {
        for (const QString& batch : batches)
            QFile::remove(batch);
    });
    while (parts.size() > kPdfsAJoin) {
        QStringList joinedBatches;
        for (qsizetype at = 0; at < parts.size(); at += kPdfsAJoin) {
            batches << tempFile(u"pmfxbatch%1.pdf"_s.arg(batches.size() + 1));
            unite(parts.mid(at, kPdfsAJoin), batches.last(), whileWaiting);
            joinedBatches << batches.last();
        }
        parts = joinedBatches;
    }
    unite(parts, joined, whileWaiting);
}

}  // namespace pelmar
