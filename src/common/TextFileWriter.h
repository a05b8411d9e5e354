#pragma once

#include "common/PrivateFiles.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <memory>

namespace pelmar {

// How a piece of text goes into an HTML file.
enum class Html {
    Markup,  // as it is: the file's own markup
    Text,  // a value: "&", "<", ">" and '"' become entities
    TextCrBr,  // a value whose carriage returns become "<br>"
    TextCrCommaBr,  // a value whose carriage returns and commas become "<br>"
};

// A text file written in windows-1255 with CR LF line ends, as every generated file of the
// system is, through a buffer of its own. A character the code page lacks is written as an HTML
// numeric reference in HTML files and left out of plain text files (a "?" in a phone number
// would be sent as part of it). Control characters other than tab and line ends are left out of
// values and of every text of a plain file. The file is private and whole
// (AtomicFile): an earlier file of the same name is replaced on close() only, and a writer
// destroyed without close() (a run that failed or was stopped) leaves it as it was. Every
// failure throws Failure naming the file and the system's reason.
class TextFileWriter {
public:
    TextFileWriter(const QString& path, bool html);
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    // A whole line of markup (or of plain text).
    void line(QStringView text);
    // Bytes already in the code page, written as they are (constant ASCII lines).
    void bytes(const QByteArray& encoded);
    // A piece of a line; endLine() ends it.
    void put(QStringView text, Html mode = Html::Markup);
    void endLine();
    // Writes what is buffered and closes; throws Failure when it cannot.
    void close();

private:
    void flush();
    // Space for bytes more at the end of the buffer; flushes (or grows) the buffer to make it.
    char* room(qsizetype bytes);
    void append(const char* bytes, qsizetype size);

    AtomicFile file_;
    std::unique_ptr<char[]> buffer_;
    qsizetype capacity_;
    qsizetype used_ = 0;
    bool html_;
};

}  // namespace pelmar
