#pragma once

#include "support/WaitUntil.h"

#include <QLibraryInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <pty.h>
#include <unistd.h>

namespace pelmar::test {

struct ProgramResult {
    int exit;
    QString out;
    QString err;
};

// The environment of the program under test: its settings and data under folder, its temporary
// folder folder/temp, no display, and no Qt platform plugin that could be loaded: the command
// line must need none.
inline QProcessEnvironment programEnvironment(const QString& folder, const QProcessEnvironment& extra = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder + QStringLiteral("/data"));
    environment.insert(QStringLiteral("Temp"), folder + QStringLiteral("/temp"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM_PLUGIN_PATH"), folder + QStringLiteral("/no-plugins"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    for (const QString& name : extra.keys())
        environment.insert(name, extra.value(name));
    return environment;
}

// What a command that draws (labels --pdf) needs besides: Qt's platform plugins, for the offscreen
// one it starts on.
inline QProcessEnvironment drawingEnvironment()
{
    QProcessEnvironment plugins;
    plugins.insert(QStringLiteral("QT_QPA_PLATFORM_PLUGIN_PATH"),
                   QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    return plugins;
}

// Starts the program with the arguments in programEnvironment(folder, extra), in folder.
inline void startProgram(QProcess& process, const QString& folder, const QStringList& arguments,
                         const QProcessEnvironment& extra = {})
{
    process.setProcessEnvironment(programEnvironment(folder, extra));
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral(PELMAR_BINARY), arguments);
}

// Runs the program with the arguments in programEnvironment(folder, extra). With typed, its
// standard input is a terminal on which typed has been typed (a question answered by a person);
// its standard error stays a pipe.
inline ProgramResult runProgram(const QString& folder, const QStringList& arguments,
                                const QProcessEnvironment& extra = {}, const QByteArray* typed = nullptr)
{
    int terminal = -1;
    int input = -1;
    QProcess process;
    if (typed) {
        if (::openpty(&terminal, &input, nullptr, nullptr, nullptr) != 0)
            return {-1, {}, QStringLiteral("no terminal")};
        EXPECT_EQ(::write(terminal, typed->constData(), static_cast<size_t>(typed->size())), typed->size());
        process.setChildProcessModifier([input] { ::dup2(input, STDIN_FILENO); });
    }
    startProgram(process, folder, arguments, extra);
    if (!typed)
        process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000)) << arguments.join(u' ').toStdString();
    if (typed) {
        ::close(input);
        ::close(terminal);
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

inline ProgramResult runOnTerminal(const QString& folder, const QStringList& arguments, const QByteArray& typed)
{
    return runProgram(folder, arguments, {}, &typed);
}

// What a tool (pdftotext, pdfinfo) prints on its standard output.
inline QString toolOutput(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    EXPECT_TRUE(tool.waitForFinished(60000)) << program.toStdString();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// "--set" before each "Control=value".
inline QStringList sets(const QStringList& assignments)
{
    QStringList arguments;
    for (const QString& assignment : assignments)
        arguments << QStringLiteral("--set") << assignment;
    return arguments;
}

}  // namespace pelmar::test
