#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QProcess;

namespace pelmar {

// Starts the process's program in a session of its own: a Ctrl-C at the terminal, or a stop of
// the terminal's or a timer's process group, reaches this program alone, which stops at the end
// of the recipient in hand, and not the program it waits for. The program still gets SIGTERM
// when this one dies. What it makes is the user's alone (umask 077): LibreOffice's control socket
// in /tmp, which anyone who can open it drives as this user, and pdfunite's joined letters.
void startOnItsOwn(QProcess& process);

// What a program of the system's own (sendfax, pdfunite) answered.
struct ProgramResult {
    bool found = false;  // false: not on PATH, or it could not be started
    int exitCode = -1;  // -1 when it did not end by itself (crashed, or killed after the timeout)
    QString output;
    QString errors;

    bool succeeded() const { return found && exitCode == 0; }
    // Its own words on what went wrong (the standard error, else the standard output, one line),
    // after a note that it did not end by itself when it was killed or crashed.
    QString reason() const;
};

// Runs the program found on PATH with the arguments, each reaching it as one argument as it
// stands (no shell), on its own (startOnItsOwn), and waits for it up to timeoutMs (then kills it),
// calling whileWaiting, when given, every few tens of milliseconds meanwhile (a window's events).
ProgramResult runProgram(const QString& name, const QStringList& arguments, int timeoutMs,
                         const std::function<void()>& whileWaiting = {});

}  // namespace pelmar
