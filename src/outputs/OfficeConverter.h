#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace pelmar {

// LibreOffice, headless, turning letters into PDF and templates of other formats into .docx.
// It is started once, on the first document, in a profile folder of its own (so that it neither
// meets nor disturbs the user's own LibreOffice), fed the documents one at a time, and ended when
// the converter is destroyed. It needs Debian's python3 with python3-uno and libreoffice-writer.
// Every failure throws Failure with the description the user is shown.
class OfficeConverter {
public:
    enum class Format { Pdf, Docx };

    OfficeConverter();
    ~OfficeConverter();
    OfficeConverter(const OfficeConverter&) = delete;
    OfficeConverter& operator=(const OfficeConverter&) = delete;

    // Writes source converted to target (replacing it). Throws unless target then exists and is
    // not empty: LibreOffice reports success for some conversions it did not make.
    void convert(const QString& source, const QString& target, Format format);

    // Converts a LetterBook of letters saved at book: each letter's pages to its own PDF
    // (letterPdfs, one a letter in their order; none when empty) and, when wholePdf is not
    // empty, every page to one. The files are written in the converter's own folder and then put
    // in place, readable by their owner only. Returns each letter's page count.
    QList<int> convertBook(const QString& book, int letters, const QStringList& letterPdfs, const QString& wholePdf);
    // convertBook in two halves, so that the caller can go on (fill the next book, feed another
    // converter) while LibreOffice works: startBook hands the book over, finishBook waits for it
    // and puts the files in place. One book at a time.
    void startBook(const QString& book, int letters, const QStringList& letterPdfs, const QString& wholePdf);
    QList<int> finishBook();

    // How many times LibreOffice was started: 0 for a run that needed none, else 1 (a failed
    // start ends the run).
    int starts() const { return starts_; }

    // Called again and again while the converter waits for LibreOffice (its start, a book of a
    // hundred letters), for a window to go on painting and taking the stop button; empty: none.
    void whileWaiting(std::function<void()> yield) { yield_ = std::move(yield); }
    const std::function<void()>& whileWaiting() const { return yield_; }

private:
    void start();
    // Sends one request; reply() then waits for its answer: the words after "ok". Throws naming
    // source otherwise.
    void send(const QJsonObject& request);
    QStringList reply(const QString& source);
    QString answer(int timeoutMs);
    void stop();

    std::unique_ptr<QTemporaryDir> profile_;
    QProcess process_;
    qint64 group_ = 0;
    struct Book {
        QString path;
        int letters = 0;
        QStringList letterPdfs;
        QString wholePdf;
    } book_;  // the book being converted  // the process group of the script and LibreOffice
    int starts_ = 0;
    std::function<void()> yield_;
};

}  // namespace pelmar
