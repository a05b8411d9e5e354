/*
 * Times the letters output over a generated embedded company and prints one table row per run.
 * measureLetters writes the company and a one-page template with four form fields, then calls run
 * four times on the same session and options, changing only the letter target. Each run builds a
 * fake window context, times the output, and turns any message box into a Failure. It then counts
 * the saved work documents and reads how many times the converter started LibreOffice. print adds
 * the rate and the process's peak memory to that row.
 */
#include "bench/Letters.h"

#include "bench/FakeRun.h"
#include "common/Failure.h"
#include "common/SessionState.h"
#include "db/DatabaseClient.h"
#include "demo/SqliteCompanyWriter.h"
#include "options/MailingOptions.h"
#include "outputs/LetterDelivery.h"
#include "outputs/LettersOrFaxes.h"
#include "outputs/OfficeConverter.h"
#include "outputs/Output.h"
#include "settings/SettingsStore.h"
#include "support/Docx.h"
#include "support/PrintServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <optional>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace pelmar::bench {

namespace {

// What one run reports: the work documents found after it, its wall time, and the converter's
// start count.
struct Result {
    qsizetype documents = 0;
    double seconds = 0;
    int starts = 0;
};

// One run: letters to the target, or (none) a fax run with no transport chosen, which fills and
// saves only.
Result run(SessionState& state, const MailingOptions& options, std::optional<LetterTarget> letters,
           const QString& folder)
{
    SettingsStore store(folder);
    const DatabaseClient client(u"PostgreSQL Unicode"_s);
    FakeRun fake(options, state, store, client);
    OfficeConverter converter;
    QElapsedTimer timer;
    timer.start();
    if (letters)
        CreateLetters(*letters, fake.context, converter);
    else
        CreateLettersOrFaxes(false, fake.context, converter);
    // nsecsElapsed divided by 1e9 gives fractional seconds, so 1,500,000,000 ns prints as 1.50.
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    // A run that goes through shows no box, so the first box's text is the reason this run
    // stopped.
    if (!fake.messages.boxes.isEmpty())
        throw Failure(u"the run did not go through: "_s + fake.messages.boxes.front().text);
    // Documents are counted in the folder's temp subfolder, the same one measureLetters points
    // Temp at, since every run is given dir.path().
    const qsizetype documents = QDir(folder + u"/temp"_s).entryList({u"pmfx*.docx"_s}, QDir::Files).size();
    return {documents, seconds, converter.starts()};
}

// The most memory this process held so far: it stays flat when a run streams its letters.
qint64 peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kilobytes, so 524288 prints as 512.
    return usage.ru_maxrss / 1024;
}

void print(QTextStream& out, const QString& what, const Result& result)
{
    // A negative width pads on the right, so the label is left-aligned in 34 columns under the
    // header. The rate is documents over seconds, for example 1000 in 2.50 s gives 400.0.
    out << QString(u"%1 %2 %3 %4 %5 %6"_s)
               .arg(what, -34)
               .arg(result.documents, 9)
               .arg(result.seconds, 9, 'f', 2)
               .arg(static_cast<double>(result.documents) / result.seconds, 11, 'f', 1)
               .arg(result.starts, 17)
               .arg(peakMegabytes(), 13)
        << Qt::endl;
}

}  // namespace

int measureLetters(int cards)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(u"temp"_s));
    // Temp names the same folder that run counts its work documents in.
    qputenv("Temp", dir.filePath(u"temp"_s).toLocal8Bit());
    CompanyOptions company;
    company.cards = cards;
    // A fixed seed makes each call build the same company for a given card count.
    company.seed = 42;
    writeSqliteCompany(dir.filePath(u"letters.sqlite"_s), company);
    SessionState state;
    state.ConnServer = u"sqlite:"_s + dir.path();
    state.ConnDataBase = u"letters"_s;
    MailingOptions options;
    options.faxFile = dir.filePath(u"letter.docx"_s);
    QString fields;
    for (const QString& name : {u"CustomerName"_s, u"ContactName"_s, u"Position"_s, u"Department"_s})
        fields += test::paragraph(name + u": "_s + test::formField(name, u"     "_s), true);
    QFile file(options.faxFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(test::docxWith(fields)) < 0)
        throw Failure(u"cannot write the template"_s);
    file.close();
    options.faxField = {true, true, true, true};
    options.faxTransport = 0;

    QTextStream out(stdout);
    out << u"run                                documents   seconds  documents/s  LibreOffice starts  peak MB here"_s
        << Qt::endl;
    print(out, u"fill and save"_s, run(state, options, std::nullopt, dir.path()));
    const QString files = dir.filePath(u"letters"_s);
    print(out, u"fill, save, a PDF file each"_s,
          run(state, options, LetterTarget{LetterTarget::Kind::FilePerRecipient, files}, dir.path()));
    // The per-recipient run's PDF count is printed on its own, to be set against its documents.
    out << u"PDF files written: %1"_s.arg(QDir(files).entryList({u"*.pdf"_s}, QDir::Files).size()) << Qt::endl;
    print(out, u"fill, save, one PDF file"_s,
          run(state, options, LetterTarget{LetterTarget::Kind::OneFile, dir.filePath(u"all.pdf"_s)}, dir.path()));
    // The print server is created before the printing run and stays alive until its received
    // documents are read.
    test::PrintServer printer;
    const Result printed = run(state, options, LetterTarget{}, dir.path());
    print(out, u"fill, save, PDF, printed in CUPS"_s, printed);
    // The run's own document count is passed as the number to expect from the printer.
    const qsizetype received = printer.received(static_cast<int>(printed.documents), 600'000).size();
    out << u"the CUPS printer received %1 of %2 documents"_s.arg(received).arg(printed.documents) << Qt::endl;
    return 0;
}

}  // namespace pelmar::bench
