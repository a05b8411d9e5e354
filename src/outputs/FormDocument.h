#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace pelmar {

// A Word document (.docx) whose legacy text form fields are filled by name, as a letter template
// is: open it, set the result text of fields, save the copy under another path. Only the main
// document part changes; every other part of the package is kept byte for byte, and so are the
// field's run formatting and its paragraph (a right-to-left paragraph stays right-to-left).
// Every failure throws Failure with the description the user is shown.
class FormDocument {
public:
    // Reads the package at path. Throws when it is not a Word document package.
    explicit FormDocument(const QString& path);
    // A document of its own with the fields of another as they stand: a run reads its template
    // once and fills a copy of it per recipient.
    FormDocument(const FormDocument& other);
    ~FormDocument();
    FormDocument& operator=(const FormDocument&) = delete;

    // True for a file that holds a Word document package (a .docx by its bytes, whatever its name
    // says; an OpenDocument file is a package too, but not this one).
    static bool isPackage(const QString& path);

    // Sets the result of the first text form field named fieldName (w:ffData/w:name) to text.
    // A line break in text (CR, LF, CR LF or Word's vertical tab) becomes a line break of the run;
    // characters a Word document cannot hold are left out. Throws naming the field when the
    // document has none of that name.
    void setResult(const QString& fieldName, const QString& text);

    // True when the document has a text form field of that name.
    bool hasField(const QString& fieldName) const;

    // Writes the document whole at path (0600, never through a link); a failure leaves what was
    // there before. Not flushed to the disk: a work document, made again by the next run.
    void saveAs(const QString& path) const;

    // True when a letter of this document must be laid out alone: a field in its text, headers or
    // footers depends on the whole document it is in (NUMPAGES counts all pages; REF, PAGEREF,
    // NOTEREF or a bookmark's name reads a bookmark; SEQ counts from the document's start), or it
    // has footnotes or a numbered list, which are numbered through the document. In a LetterBook
    // it would count the other letters' pages, show the first letter's text or number on.
    bool laidOutAlone() const;

    // The parsed main part; only this file's own code knows it.
    struct Xml;

private:
    friend class LetterBook;
    QString path_;
    QByteArray package_;
    QString mainPart_;
    std::unique_ptr<Xml> xml_;
};

// Letters filled from one template, in one document, so that a single conversion lays all of
// them out: each letter starts on a new page, its page numbers starting at 1, and a bookmark
// "PelmarLetterN" (N from 1) marks where it starts, so that its pages can be found again. Each
// letter keeps its own paragraphs, fields, sections and page setup as its own document has them.
class LetterBook {
public:
    explicit LetterBook(const FormDocument& templateDocument);
    ~LetterBook();
    LetterBook(const LetterBook&) = delete;
    LetterBook& operator=(const LetterBook&) = delete;

    void add(const FormDocument& letter);
    int size() const { return letters_; }
    // Writes the book whole at path, as FormDocument::saveAs does.
    void saveAs(const QString& path) const;

private:
    FormDocument book_;
    bool sectioned_ = false;  // the template has more than one section
    int letters_ = 0;
};

}  // namespace pelmar
