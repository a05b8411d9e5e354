// pelmar_bench: measures each output against the time the database needs to run the output's own
// statements to the end through the program's own reader (the floor) and through the database's
// own shell, sqlite3 or psql, as a whole process (the shell's floor), on generated companies of
// 10,000 and 100,000 cards (and 1,000,000 when asked), on the embedded engine and on PostgreSQL.
// Each measurement runs in a child process of its own, so that its peak memory is its own.
// Prints one table.
//
//   pelmar_bench [--cards N,N,...] [--engines embedded,postgresql] [--outputs labels,list,sms,pdf]
//   pelmar_bench picker [CARDS]             the card picker's fill, sorts and search
//   pelmar_bench mail [CARDS]               the e-mail campaign against a Python smtplib loop
//   pelmar_bench letters [CARDS]            the letters run: fill and save; a PDF file each; one PDF
//                                           file; printed through CUPS
//   pelmar_bench sms [CARDS]                the SMS campaign into a sendsms endpoint on loopback and
//                                           through a Kannel gateway
//   pelmar_bench generate FOLDER CARDS      an embedded company "bench" for profiling
//   pelmar_bench measure floor|run OUTPUT DRIVER SERVER USER PASSWORD DATABASE   one measurement

#include "bench/Letters.h"
#include "bench/Mail.h"
#include "bench/Outputs.h"
#include "bench/Picker.h"
#include "bench/ShellFloor.h"
#include "bench/Sms.h"
#include "common/Failure.h"
#include "common/SessionState.h"
#include "db/ConnString.h"
#include "db/Connection.h"
#include "db/DatabaseClient.h"
#include "demo/SqliteCompanyWriter.h"
#include "selection/SelectedCards.h"
#include "support/Engines.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

using namespace Qt::StringLiterals;
using namespace pelmar;

namespace {

QTextStream out(stdout);

// The peak resident memory of this process image. Not getrusage's figure: that one keeps the
// parent's resident memory at the fork, which after a company was generated is most of it.
long peakKilobytes()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// Reads every row of the output's statements to the end (the recordset fetches every column).
void readToTheEnd(const DatabaseClient& client, const QString& connString, const QStringList& statements)
{
    for (const QString& statement : statements) {
        auto rows = client.open(statement, connString);
        for (; !rows->eof(); rows->moveNext()) {
            for (const QString& column : {u"CardCode"_s, u"CardName"_s})
                rows->value(column);
        }
    }
}

// Child: "measure floor|run OUTPUT DRIVER SERVER USER PASSWORD DATABASE" prints "seconds peak_kb".
int measure(const QStringList& args)
{
    const QString mode = args.value(0);
    const bench::BenchOutput* output = bench::benchOutput(args.value(1));
    const DatabaseClient client(args.value(2));
    SessionState state;
    state.ConnServer = args.value(3);
    state.ConnUID = args.value(4);
    state.ConnPWD = args.value(5);
    state.ConnDataBase = args.value(6);
    if (!output)
        return 2;
    QTemporaryDir dir;
    QElapsedTimer timer;
    timer.start();
    try {
        if (mode == u"floor"_s)
            readToTheEnd(client, companyConnString(state), output->statements(state));
        else
            output->run(client, state, dir.filePath(u"out"_s));
    } catch (const Failure& failure) {
        QTextStream(stderr) << failure.description() << Qt::endl;
        return 1;
    }
    out << timer.nsecsElapsed() / 1e9 << ' ' << peakKilobytes() << Qt::endl;
    return 0;
}

// "generate FOLDER CARDS": an embedded company "bench" to profile a child against.
int generate(const QStringList& args)
{
    CompanyOptions options;
    options.cards = args.value(1).toInt();
    options.seed = 42;
    QDir().mkpath(args.value(0));
    writeSqliteCompany(QDir(args.value(0)).filePath(u"bench.sqlite"_s), options);
    return 0;
}

struct Sample {
    double seconds = 0;  // inside the child, from before its connection to the end
    long peakKb = 0;
    double wholeSeconds = 0;  // the child as a whole process, its start-up included
};

Sample child(const QString& mode, const QString& output, const test::Engine& engine, const QString& database)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer whole;
    whole.start();
    process.start(QCoreApplication::applicationFilePath(),
                  {u"measure"_s, mode, output, engine.client().sqlServerDriver(), engine.server(), engine.user(),
                   engine.password(), database});
    process.waitForFinished(-1);
    const double wholeSeconds = static_cast<double>(whole.nsecsElapsed()) / 1e9;
    const QStringList fields = QString::fromUtf8(process.readAllStandardOutput()).split(u' ');
    if (process.exitCode() != 0 || fields.size() < 2)
        throw Failure(u"the %1 measurement of %2 failed"_s.arg(mode, output));
    return {fields[0].toDouble(), fields[1].trimmed().toLong(), wholeSeconds};
}

// The best of three, so that a passing hiccup of the machine does not count.
Sample best(const QString& mode, const QString& output, const test::Engine& engine, const QString& database)
{
    Sample result = child(mode, output, engine, database);
    for (int i = 0; i < 2; ++i) {
        const Sample next = child(mode, output, engine, database);
        if (next.seconds < result.seconds)
            result = next;
    }
    return result;
}

// The shell's floor of an output, the best of three.
double bestShell(const QString& output, const test::Engine& engine, const QString& database)
{
    SessionState state;
    state.ConnServer = engine.server();
    state.ConnUID = engine.user();
    state.ConnPWD = engine.password();
    state.ConnDataBase = database;
    const QStringList statements = bench::benchOutput(output)->statements(state);
    double result = bench::shellSeconds(engine, database, statements);
    for (int i = 0; i < 2; ++i)
        result = std::min(result, bench::shellSeconds(engine, database, statements));
    return result;
}

// The companies of the runner: "bench" and the number of cards, from the same seed.
QString benchDatabase(int cards)
{
    return u"bench"_s + QString::number(cards);
}

CompanyOptions benchCompany(int cards)
{
    CompanyOptions options;
    options.cards = cards;
    options.seed = 42;
    return options;
}

// An embedded company is generated once and kept beside the runner (a million cards take most
// of a minute to write); delete the folder "companies" there to generate them anew, as after a
// change of the generator. Returns the folder that holds it.
QString keptCompanyFolder(int cards)
{
    const QDir kept(QCoreApplication::applicationDirPath() + u"/companies"_s);
    const QString file = benchDatabase(cards) + u".sqlite"_s;
    if (!kept.exists(file)) {
        kept.mkpath(u"."_s);
        writeSqliteCompany(kept.filePath(file), benchCompany(cards));
    }
    return kept.path();
}

// PostgreSQL's companies are loaded into the runner's own cluster each time.
void createCompany(test::Engine& engine, int cards)
{
    const QString database = benchDatabase(cards);
    if (engine.server().startsWith(u"sqlite:"_s)) {
        const QString file = database + u".sqlite"_s;
        const QString kept = QDir(keptCompanyFolder(cards)).filePath(file);
        if (!QFile::link(kept, QDir(engine.server().mid(7)).filePath(file)))
            throw Failure(u"cannot link the kept company %1"_s.arg(kept));
        return;
    }
    engine.createCompany(database, benchCompany(cards));
}

QStringList option(const QStringList& args, const QString& name, const QString& fallback)
{
    const qsizetype at = args.indexOf(name);
    return (at >= 0 ? args.value(at + 1) : fallback).split(u',', Qt::SkipEmptyParts);
}

int runAll(const QStringList& args)
{
    const QStringList sizes = option(args, u"--cards"_s, u"10000,100000"_s);
    const QStringList engines = option(args, u"--engines"_s, u"embedded,postgresql"_s);
    QStringList outputs = option(args, u"--outputs"_s, {});
    if (outputs.isEmpty()) {
        for (const auto& output : bench::benchOutputs())
            outputs << output.name;
    }
    out << u"engine      cards   output   floor s   shell s   run s   whole s   run/floor   whole/shell   peak MB"_s
        << Qt::endl;
    for (const QString& engineName : engines) {
        auto engine = engineName == u"postgresql"_s ? test::makePostgresEngine() : test::makeSqliteEngine();
        for (const QString& size : sizes) {
            const QString database = benchDatabase(size.toInt());
            createCompany(*engine, size.toInt());
            for (const QString& output : outputs) {
                const Sample floor = best(u"floor"_s, output, *engine, database);
                const double shell = bestShell(output, *engine, database);
                const Sample run = best(u"run"_s, output, *engine, database);
                out << QString(u"%1 %2 %3 %4 %5 %6 %7 %8 %9 %10"_s)
                           .arg(engineName, -10)
                           .arg(size, 7)
                           .arg(output, -8)
                           .arg(floor.seconds, 8, 'f', 3)
                           .arg(shell, 9, 'f', 3)
                           .arg(run.seconds, 7, 'f', 3)
                           .arg(run.wholeSeconds, 9, 'f', 3)
                           .arg(run.seconds / floor.seconds, 11, 'f', 2)
                           .arg(run.wholeSeconds / shell, 13, 'f', 2)
                           .arg(run.peakKb / 1024.0, 9, 'f', 1)
                    << Qt::endl;
            }
        }
    }
    return 0;
}

// The selected-card test of a run: codes chosen from a file against every card of the company.
int measureSelected(int codes, int cards)
{
    SessionState state;
    QStringList wanted;
    for (int i = 0; i < codes; ++i)
        wanted << u"C%1"_s.arg(i * 2, 7, 10, QChar(u'0'));
    replaceSelectedCards(state, wanted);
    QElapsedTimer timer;
    timer.start();
    const auto isSelected = selectedCardTest(state);
    int found = 0;
    for (int i = 0; i < cards; ++i)
        found += isSelected(u"C%1"_s.arg(i, 7, 10, QChar(u'0'))) ? 1 : 0;
    QTextStream(stdout) << codes << " codes, " << cards << " cards: " << found << " selected in " << timer.elapsed()
                        << " ms" << Qt::endl;
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    // The PDF sheet draws with Qt's fonts: its measurement runs Qt's GUI on the offscreen platform.
    if (argc > 3 && QByteArray(argv[1]) == "measure" && QByteArray(argv[3]) == "pdf") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return measure(QCoreApplication::arguments().mid(2));
    }
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.value(0) == u"measure"_s)
        return measure(args.mid(1));
    if (args.value(0) == u"generate"_s)
        return generate(args.mid(1));
    if (args.value(0) == u"selected"_s)
        return measureSelected(args.value(1, u"100000"_s).toInt(), args.value(2, u"200000"_s).toInt());
    try {
        if (args.value(0) == u"picker"_s) {
            const int cards = args.value(1, u"100000"_s).toInt();
            return bench::measurePicker(keptCompanyFolder(cards), benchDatabase(cards));
        }
        if (args.value(0) == u"mail"_s)
            return bench::measureMail(args.value(1, u"11330"_s).toInt());
        if (args.value(0) == u"letters"_s)
            return bench::measureLetters(args.value(1, u"1000"_s).toInt());
        if (args.value(0) == u"sms"_s)
            return bench::measureSms(args.value(1, u"14000"_s).toInt());
        return runAll(args);
    } catch (const Failure& failure) {
        QTextStream(stderr) << failure.description() << Qt::endl;
        return 1;
    }
}
