#pragma once

#include <QString>

namespace pelmar {

// The folder in which the generated files live: the first of the environment variables
// Temp, TEMP, TMP and TMPDIR that is set and not empty; else a folder of the user's own that
// no one else can enter (0700), "Pelmar/tmp" in the cache folder. The files hold names and
// addresses, and the system's shared temporary folder would show them to every user. Not the
// runtime folder: it lives in memory, capped at a tenth of it, and a letters run keeps a document
// and a PDF a recipient there. Throws Failure when the private folder cannot be made or is not
// the user's own.
QString tempFolder();

// For a session without a runtime folder (a scheduled job, a container), which Qt warns of at
// every start: gives it a private one in the cache folder, "Pelmar/runtime", not in the shared
// temporary folder, where another user could plant one first. Call before Qt starts.
void provideRuntimeFolder();

// Makes each of Temp, TEMP, TMP and TMPDIR that names a relative folder ("-work", a "~/tmp" no
// shell expanded) absolute, from the folder this program was started in. Relative, the files
// handed to xdg-open and sendfax would be read against the folder those run in, a folder led by
// "-" as an option, and LibreOffice stores no document at all under a relative TMPDIR. In the
// environment, so that the programs started see the same folder. Call at start.
void makeTempVariablesAbsolute();

// Makes folder (its parents as usual) 0700 and checks that it is a real folder (no link) of this
// user that only this user can enter; returns it. Throws Failure naming it when it is not.
QString privateFolder(const QString& folder);

// The full path of a file of the temporary folder.
QString tempFile(const QString& name);

}  // namespace pelmar
