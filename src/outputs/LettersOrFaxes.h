#pragma once

#include <QStringList>

namespace pelmar {

class OfficeConverter;
struct LetterTarget;
struct MailingOptions;
struct RunContext;

// What keeps a letters or fax run from starting (the template missing), one line a fault naming
// its field and file; empty when nothing does.
QStringList letterRefusals(const MailingOptions& options);

// The letters run (pLetters true) and the fax run (false). For every recipient of the letters
// (or fax) query, the template of txtFaxFile is filled with the ticked merge rows and saved as a
// work document "pmfx0001.docx", "pmfx0002.docx", ... in the temporary folder (the run first
// removes the earlier run's pmfx files); letters are then printed, faxes submitted through the
// chosen transport. A fax run without a ticked row sends the template itself; letters without
// one print nothing. The converter (LibreOffice) makes the PDFs and turns a template of another
// format into .docx once. A missing template is a critical box titled "שגיאה" and nothing else;
// any other failure sets the stop flag and shows a critical box titled "תקלה"; neither reaches
// the caller.
void CreateLettersOrFaxes(bool pLetters, RunContext& context, OfficeConverter& converter);

// The letters run to a target: printed as above, or kept as PDF files (see LetterTarget), or the
// first recipient's letter alone as a preview. Files of an earlier run are replaced only after a
// question; answered No, nothing is written and the outcome says so.
void CreateLetters(const LetterTarget& target, RunContext& context, OfficeConverter& converter);

}  // namespace pelmar
