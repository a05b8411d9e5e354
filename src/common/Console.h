#pragma once

#include "common/BrowserWindow.h"
#include "common/FileDialogs.h"
#include "common/Messages.h"
#include "common/Progress.h"

#include <functional>

namespace pelmar {

// The outside systems of a run without a window, on a terminal or in a scheduled job.

// True for a typed answer that says yes: "y", "yes", "כ" or "כן", in any case, blanks around
// it allowed.
bool isYesAnswer(const QString& answer);

// True for a typed answer that says no: "n", "no", "ל" or "לא", in any case, blanks around it
// allowed.
bool isNoAnswer(const QString& answer);

// The answers given on the command line before any question is asked.
struct ConsoleAnswers {
    bool yes = false;  // --yes: Yes to every question
    bool restart = false;  // --restart: No to a Yes/No/Cancel question (the resume question: start over)
};

// Message boxes on standard error, each with its title; a progress line still open is ended
// first. A question is answered as the command line said beforehand; otherwise it is asked on
// the terminal (a Yes/No question defaults to No, a Yes/No/Cancel question to Cancel). When
// standard input is no terminal it is not asked: the text goes out with the options that would
// answer it, the answer is No (Cancel), and unanswered() turns true.
class ConsoleMessages : public Messages {
public:
    explicit ConsoleMessages(ConsoleAnswers answers = {}) : answers_(answers) {}
    bool question(const QString& title, const QString& text) override;
    Answer yesNoCancel(const QString& title, const QString& text) override;
    void information(const QString& title, const QString& text) override;
    void critical(const QString& title, const QString& text) override;
    void exclamation(const QString& text) override;
    void plain(const QString& text) override;

    // True once a critical box was shown: the command then failed.
    bool failed() const { return failed_; }
    // True once a question could not be asked for want of a terminal.
    bool unanswered() const { return unanswered_; }

private:
    ConsoleAnswers answers_;
    bool failed_ = false;
    bool unanswered_ = false;
};

// Shows a file by printing its path on standard output; opens it in the real browser as well
// only when asked to.
class ConsoleBrowser : public BrowserWindow {
public:
    ConsoleBrowser(BrowserWindow& browser, bool open) : browser_(browser), open_(open) {}
    void open(const QString& path) override;

private:
    BrowserWindow& browser_;
    bool open_;
};

// Answers every file dialog with the path given beforehand ("" = cancel).
class ConsoleFileDialogs : public FileDialogs {
public:
    explicit ConsoleFileDialogs(QString path) : path_(std::move(path)) {}
    QString openFile(const QString&, int) override { return path_; }
    QString saveFile(const QString&, int, const QString&) override { return path_; }
    QString chooseFolder(const QString&) override { return path_; }

private:
    QString path_;
};

// A progress line on standard error, rewritten in place, when standard error is a terminal;
// nothing otherwise: "text  done מתוך total (percent%)  rate בשנייה  נותרו m:ss" ("done עד כה"
// without a total), the parts not known yet left out. The rate counts from the report where done
// was last 0. The empty report that ends a run ends the line, as does any message written
// meanwhile, so that no text runs on from the progress line.
class ConsoleProgress : public ProgressSink {
public:
    // milliseconds: a steady clock; by default the time since the object was made.
    explicit ConsoleProgress(std::function<qint64()> milliseconds = {});
    void report(const QString& text, qint64 done, qint64 total) override;

private:
    QString counts(qint64 done, qint64 total, qint64 since) const;

    bool terminal_;
    std::function<qint64()> milliseconds_;
    qint64 countingSince_ = 0;
    qint64 lastDone_ = 0;
};

}  // namespace pelmar
