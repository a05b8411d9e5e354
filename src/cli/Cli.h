#pragma once

#include <QStringList>

namespace pelmar {

// Runs "pelmar COMMAND [options]" without a window, under QCoreApplication (QGuiApplication on
// the offscreen platform for a command that draws, see commandDraws): the start-up the
// window runs, the options of the saved settings and of the command line, then the output the
// command names, with the console forms of the outside systems (messages on standard error with
// their titles, --yes for the questions, -o FILE for the file dialogs, a progress line on a
// terminal). Returns the exit status: 0 done, 1 the run failed or was refused, 2 a usage error.
int runCommandLine(const QStringList& arguments);

// True when the command line asks for an output that draws text into pages (labels --pdf, the
// desktop fax's cover page): it needs Qt's fonts, which come with a QGuiApplication; every other
// command runs without one.
bool commandDraws(const QStringList& arguments);

}  // namespace pelmar
