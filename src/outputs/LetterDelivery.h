#pragma once

#include "outputs/FormDocument.h"
#include "outputs/LetterPrinter.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace pelmar {

class OfficeConverter;

// Where a letters run puts its letters.
struct LetterTarget {
    enum class Kind {
        Print,  // each letter a job of the CUPS printer
        FilePerRecipient,  // each letter a PDF file of its own in the folder of path
        OneFile,  // every letter, in the run's order, in the PDF file of path
        Preview,  // the first recipient's letter alone, in the PDF file of path, then opened
    };
    Kind kind = Kind::Print;
    QString path;
};

// The letters of a run on their way to the target. Letters are gathered into a LetterBook and
// converted a book at a time, which costs LibreOffice far less than a conversion a letter; each
// letter keeps the pages and text a conversion of it alone gives. Books go in turn to one
// converter per processor core (up to four; the first is the caller's), so that the next book
// is filled and the last one printed while others convert; letters are still delivered in order. A template whose
// layout depends on the whole document (NUMPAGES) goes one letter to a book. Once converted, each letter is printed or
// put in its own file; for one file the books' pages are joined when the run ends. Every failure throws Failure with
// the description the user is shown.
class LetterDelivery {
public:
    LetterDelivery(const LetterTarget& target, const FormDocument& letterTemplate, OfficeConverter& converter,
                   const LetterPrinter& printer);
    ~LetterDelivery();
    LetterDelivery(const LetterDelivery&) = delete;
    LetterDelivery& operator=(const LetterDelivery&) = delete;

    // Takes one recipient's letter: its PDF goes to pdf (its own file, or the work file that is
    // printed as a job titled title). The gathered letters are delivered once the book is full.
    void add(const FormDocument& letter, const QString& pdf, const QString& title);
    // Delivers the letters gathered so far, then (one file) puts the whole file in place. A run
    // ends with it, also when it was stopped: every letter it filled is delivered.
    void finish();
    // The letters printed or written so far; for one file, none until the file is in place.
    qint64 delivered() const { return delivered_; }
    // Whether a stop left letters unprinted while the print server was full.
    bool stoppedPrinting() const { return stoppedPrinting_; }

private:
    struct Pending {
        QString pdf;
        QString title;
    };
    // A converter and the book it is converting.
    struct Lane {
        OfficeConverter* converter = nullptr;
        std::unique_ptr<OfficeConverter> own;  // the lanes after the first start their own
        QString book;
        QList<Pending> letters;
    };

    void sendBook();
    void collect(Lane& lane);
    void deliverLetters(const QList<Pending>& letters);
    void joinParts();

    const LetterTarget target_;
    const FormDocument& template_;
    const LetterPrinter& printer_;
    const int lettersABook_;
    std::vector<Lane> lanes_;
    size_t nextLane_ = 0;
    std::unique_ptr<LetterBook> book_;
    QList<Pending> pending_;
    QStringList parts_;  // one file: each book's pages, in order
    qint64 converted_ = 0;  // one file: the letters in parts_
    qint64 delivered_ = 0;
    bool stoppedPrinting_ = false;
};

// Joins the PDF files, in their order, into the new file joined. pdfunite holds every file it
// joins open until it has written the whole, and a session may commonly open 1,024 files: many
// files are joined a batch at a time into work files, then the batches.
// whileWaiting is called meanwhile, as runProgram calls it.
void joinPdfs(QStringList parts, const QString& joined, const std::function<void()>& whileWaiting = {});

}  // namespace pelmar
