#pragma once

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

// Runs the program with the arguments in programEnvironment(folder, extra).
inline ProgramResult runProgram(const QString& folder, const QStringList& arguments,
                                const QProcessEnvironment& extra = {})
{
    QProcess process;
    process.setProcessEnvironment(programEnvironment(folder, extra));
    process.start(QStringLiteral(PELMAR_BINARY), arguments);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000)) << arguments.join(u' ').toStdString();
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Runs the program as runProgram does, with a terminal for its standard input on which typed
// has been typed (a question answered by a person); its standard error stays a pipe.
inline ProgramResult runOnTerminal(const QString& folder, const QStringList& arguments, const QByteArray& typed,
                                   const QProcessEnvironment& extra = {})
{
    int terminal = -1;
    int input = -1;
    if (::openpty(&terminal, &input, nullptr, nullptr, nullptr) != 0)
        return {-1, {}, QStringLiteral("no terminal")};
    EXPECT_EQ(::write(terminal, typed.constData(), static_cast<size_t>(typed.size())), typed.size());
    QProcess process;
    process.setProcessEnvironment(programEnvironment(folder, extra));
    process.setChildProcessModifier([input] { ::dup2(input, STDIN_FILENO); });
    process.start(QStringLiteral(PELMAR_BINARY), arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << arguments.join(u' ').toStdString();
    ::close(input);
    ::close(terminal);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

}  // namespace pelmar::test
