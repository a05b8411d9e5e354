/*
 * Times the database's own command-line client as it runs a list of statements. Those statements
 * are written to a temporary script, each adapted to the embedded engine's dialect when the engine
 * is SQLite. shellOf picks sqlite3 or psql with the arguments and environment that engine needs.
 * The timed process runs with its output thrown away and fails on any error.
 */
#include "bench/ShellFloor.h"

#include "common/Failure.h"
#include "db/SqliteLiterals.h"
#include "support/Engines.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryFile>

using namespace Qt::StringLiterals;

namespace pelmar::bench {

namespace {

struct Shell {
    QString program;
    QStringList arguments;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

// The statements as the shell of the engine reads them: the embedded engine's dialect for
// sqlite3 (as the program's own adapter makes it), as written for PostgreSQL.
Shell shellOf(const test::Engine& engine, const QString& database, const QString& script)
{
    const QString server = engine.server();
    if (server.startsWith(u"sqlite:"_s))
        return {u"sqlite3"_s, {u"-batch"_s, u"-bail"_s, server.mid(7) + u'/' + database + u".sqlite"_s, u".read "_s + script}};
    Shell psql{u"psql"_s,
               {u"-X"_s, u"-q"_s, u"-v"_s, u"ON_ERROR_STOP=1"_s, u"-h"_s, server.section(u',', 0, 0), u"-p"_s,
                server.section(u',', 1), u"-U"_s, engine.user(), u"-d"_s, database, u"-f"_s, script}};
    // The password goes through the environment, so psql does not prompt for it.
    psql.environment.insert(u"PGPASSWORD"_s, engine.password());
    return psql;
}

}  // namespace

double shellSeconds(const test::Engine& engine, const QString& database, const QStringList& statements)
{
    const bool embedded = engine.server().startsWith(u"sqlite:"_s);
    QTemporaryFile script;
    if (!script.open())
        throw Failure(u"cannot write the shell's statements"_s);
    for (const QString& statement : statements)
        script.write((embedded ? adaptLiteralsForSqlite(statement) : statement).toUtf8() + ";\n");
    script.close();
    const Shell shell = shellOf(engine, database, script.fileName());
    QProcess process;
    process.setProcessEnvironment(shell.environment);
    // Standard output goes to the null device, so rows are read but not kept.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardInputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    // The timer starts before the process does, so client start-up counts in the time.
    timer.start();
    process.start(shell.program, shell.arguments);
    // The client's stderr goes into the Failure, so the failing statement's message reaches the
    // caller.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw Failure(shell.program + u" failed: "_s + QString::fromLocal8Bit(process.readAllStandardError()));
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

}  // namespace pelmar::bench
