#include "outputs/FormDocument.h"

#include "common/BoundedRead.h"
#include "common/Failure.h"
#include "common/PrivateFiles.h"
#include "common/UserText.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>
#include <sstream>
#include <string_view>
#include <zip.h>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

const char* const kWordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char* const kOfficeDocumentType = "/officeDocument";

// Whitespace-only text is content in a Word document (a blank result, a space between words).
constexpr unsigned kParseFlags = (pugi::parse_full | pugi::parse_ws_pcdata) & ~pugi::parse_wconv_attribute;

[[noreturn]] void notADocument(const QString& path, const QString& reason)
{
    throw Failure(u"לא ניתן לפתוח את מסמך המכתב \"%1\": %2"_s.arg(isolated(path), reason));
}

QString zipReason(zip_error_t* error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

// An archive read from (and written back into) bytes in memory.
class MemoryArchive {
public:
    MemoryArchive(const QByteArray& bytes, const QString& path) : path_(path)
    {
        zip_error_t error;
        zip_error_init(&error);
        // A copy of its own: libzip frees the data it was given once the archive is written. An
        // empty file has none (libzip would never take a buffer of no bytes as its own).
        void* copy = bytes.isEmpty() ? nullptr : std::malloc(static_cast<size_t>(bytes.size()));
        if (copy)
            std::memcpy(copy, bytes.constData(), static_cast<size_t>(bytes.size()));
        source_ = copy || bytes.isEmpty()
            ? zip_source_buffer_create(copy, static_cast<zip_uint64_t>(bytes.size()), 1, &error)
            : nullptr;
        zip_ = source_ ? zip_open_from_source(source_, 0, &error) : nullptr;
        const QString reason = zipReason(&error);
        zip_error_fini(&error);
        if (!zip_) {
            if (source_)
                zip_source_free(source_);  // an archive that did not open did not take it
            else
                std::free(copy);
            notADocument(path, reason);
        }
        zip_source_keep(source_);  // the archive's bytes are read back after it is written
    }
    ~MemoryArchive()
    {
        if (zip_)
            zip_discard(zip_);
        if (source_)
            zip_source_free(source_);
    }
    MemoryArchive(const MemoryArchive&) = delete;
    MemoryArchive& operator=(const MemoryArchive&) = delete;

    // The entry's bytes; null when the package has no such entry.
    QByteArray entry(const QString& name) const
    {
        const QByteArray utf8 = name.toUtf8();
        zip_stat_t stat;
        if (zip_stat(zip_, utf8.constData(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            return {};
        checkExpandedSize(name, stat);
        zip_file_t* file = zip_fopen(zip_, utf8.constData(), 0);
        if (!file)
            notADocument(path_, QString::fromLocal8Bit(zip_strerror(zip_)));
        QByteArray bytes(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
        const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        if (read != static_cast<zip_int64_t>(stat.size))
            notADocument(path_, u"החלק %1 בחבילה אינו קריא"_s.arg(name));
        return bytes.isNull() ? QByteArray("") : bytes;
    }

    // A part that would expand past the template's limit, or that is compressed beyond what any
    // document is (a zip bomb), is refused before anything is expanded.
    void checkExpandedSize(const QString& name, const zip_stat_t& stat) const
    {
        constexpr zip_uint64_t kMostRatio = 1000;
        const auto limit = static_cast<zip_uint64_t>(kTemplateLimit);
        const bool compressedBeyondReason = (stat.valid & ZIP_STAT_COMP_SIZE) && stat.size > zip_uint64_t(kMegabyte)
            && stat.size / std::max<zip_uint64_t>(stat.comp_size, 1) > kMostRatio;
        if (stat.size > limit || compressedBeyondReason)
            notADocument(path_,
                         u"החלק %1 בחבילה נפרש ליותר מ-%2 MB או דחוס מעבר לכל מסמך (%3 בתים)"_s.arg(name)
                             .arg(kTemplateLimit / kMegabyte)
                             .arg(stat.size));
    }

    // The names of the package's entries.
    QStringList names() const
    {
        QStringList names;
        const zip_int64_t count = zip_get_num_entries(zip_, 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            if (const char* name = zip_get_name(zip_, static_cast<zip_uint64_t>(i), 0))
                names << QString::fromUtf8(name);
        }
        return names;
    }

    // The whole package with one entry's bytes replaced; the archive cannot be used after.
    QByteArray withEntry(const QString& name, const QByteArray& bytes)
    {
        const zip_int64_t index = zip_name_locate(zip_, name.toUtf8().constData(), 0);
        zip_source_t* data = zip_source_buffer(zip_, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
        if (index < 0 || !data || zip_file_replace(zip_, static_cast<zip_uint64_t>(index), data, 0) != 0) {
            if (data)
                zip_source_free(data);
            notADocument(path_, QString::fromLocal8Bit(zip_strerror(zip_)));
        }
        if (zip_close(zip_) != 0)
            notADocument(path_, QString::fromLocal8Bit(zip_strerror(zip_)));
        zip_ = nullptr;
        return sourceBytes();
    }

private:
    QByteArray sourceBytes()
    {
        QByteArray bytes;
        if (zip_source_open(source_) == 0) {
            zip_source_seek(source_, 0, SEEK_END);
            bytes.resize(static_cast<qsizetype>(zip_source_tell(source_)));
            zip_source_seek(source_, 0, SEEK_SET);
            const zip_int64_t read = zip_source_read(source_, bytes.data(), static_cast<zip_uint64_t>(bytes.size()));
            zip_source_close(source_);
            if (read == bytes.size())
                return bytes;
        }
        notADocument(path_, u"לא ניתן לכתוב את החבילה"_s);
    }

    QString path_;
    zip_source_t* source_ = nullptr;
    zip_t* zip_ = nullptr;
};

// The package's main document part, as its relationships name it.
QString mainPartOf(const MemoryArchive& archive)
{
    pugi::xml_document rels;
    const QByteArray bytes = archive.entry(u"_rels/.rels"_s);
    if (!bytes.isNull() && rels.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()))) {
        for (pugi::xml_node relation : rels.document_element().children()) {
            const QString type = QString::fromUtf8(relation.attribute("Type").value());
            if (type.endsWith(QLatin1StringView(kOfficeDocumentType)))
                return QString::fromUtf8(relation.attribute("Target").value()).remove(QRegularExpression(u"^/"_s));
        }
    }
    return u"word/document.xml"_s;
}

// The text as a Word document can hold it, line by line: line breaks split it, and characters
// XML 1.0 does not allow (control characters, unpaired surrogates, U+FFFE, U+FFFF) are left out.
QStringList resultLines(QString text)
{
    text.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n').replace(u'\v', u'\n');
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        QString kept;
        kept.reserve(line.size());
        for (qsizetype i = 0; i < line.size(); ++i) {
            const char16_t c = line.at(i).unicode();
            if (QChar::isHighSurrogate(c) && i + 1 < line.size() && line.at(i + 1).isLowSurrogate()) {
                kept += line.mid(i++, 2);
            } else if (!QChar::isSurrogate(c) && (c >= 0x20 || c == u'\t') && c != 0xFFFE && c != 0xFFFF) {
                kept += line.at(i);
            }
        }
        line = kept;
    }
    return lines;
}

}  // namespace

struct FormDocument::Xml {
    pugi::xml_document document;
    std::string prefix;  // the prefix the part gives Word's namespace, with its colon

    std::string w(const char* name) const { return prefix + name; }
    bool is(pugi::xml_node node, const char* name) const { return node.name() == w(name); }
    pugi::xml_node body() const { return document.document_element().child(w("body").c_str()); }
    // The body's own section properties (the last section's page setup), its last element: blanks
    // may follow them in XML written by hand or by another program.
    pugi::xml_node finalSection() const
    {
        pugi::xml_node last = body().last_child();
        while (last && last.type() != pugi::node_element)
            last = last.previous_sibling();
        return is(last, "sectPr") ? last : pugi::xml_node();
    }

    pugi::xml_node fieldBegin(const QString& fieldName) const;
    void replaceResult(pugi::xml_node beginRun, const QString& text) const;
};

pugi::xml_node FormDocument::Xml::fieldBegin(const QString& fieldName) const
{
    const std::string begin = "begin";
    const auto matches = [&](pugi::xml_node node) {
        if (!is(node, "fldChar") || node.attribute(w("fldCharType").c_str()).value() != begin)
            return false;
        const pugi::xml_node name = node.child(w("ffData").c_str()).child(w("name").c_str());
        return QString::fromUtf8(name.attribute(w("val").c_str()).value()).compare(fieldName, Qt::CaseInsensitive) == 0;
    };
    return document.find_node(matches);
}

// Replaces the runs between the field's separator and its end by one run of the text, in the
// formatting of the first result run (or of the field itself when it shows no result).
void FormDocument::Xml::replaceResult(pugi::xml_node beginRun, const QString& text) const
{
    pugi::xml_node parent = beginRun.parent();
    pugi::xml_node separateRun, endRun;
    int depth = 0;
    for (pugi::xml_node node = beginRun.next_sibling(); node && !endRun; node = node.next_sibling()) {
        const std::string type = node.child(w("fldChar").c_str()).attribute(w("fldCharType").c_str()).value();
        if (type == "begin")
            ++depth;
        else if (type == "end" && depth-- == 0)
            endRun = node;
        else if (type == "separate" && depth == 0 && !separateRun)
            separateRun = node;  // the result starts at the first: a stray second one is part of it
    }
    if (!endRun)
        throw Failure(u"סוף השדה לא נמצא בפסקה שבה הוא מתחיל"_s);
    if (!separateRun) {
        separateRun = parent.insert_child_before(w("r").c_str(), endRun);
        separateRun.append_child(w("fldChar").c_str()).append_attribute(w("fldCharType").c_str()) = "separate";
    }
    pugi::xml_node format = beginRun.child(w("rPr").c_str());
    for (pugi::xml_node node = separateRun.next_sibling(); node != endRun; node = node.next_sibling()) {
        if (is(node, "r") && node.child(w("rPr").c_str())) {
            format = node.child(w("rPr").c_str());
            break;
        }
    }
    pugi::xml_node run = parent.insert_child_before(w("r").c_str(), endRun);
    if (format)
        run.append_copy(format);
    // The old result goes, whatever wraps it (tracked changes, smart tags); marks that only span
    // it (bookmarks, comment ranges) stay, in their order, after the new result.
    while (separateRun.next_sibling() != run) {
        pugi::xml_node old = separateRun.next_sibling();
        // Whitespace between the runs is a node too, with no name at all.
        const std::string_view name(old.name());
        const std::string_view local = name.starts_with(prefix) ? name.substr(prefix.size()) : std::string_view();
        if (local.starts_with("bookmark") || local.starts_with("commentRange"))
            parent.insert_move_before(old, endRun);
        else
            parent.remove_child(old);
    }
    const QStringList lines = resultLines(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            run.append_child(w("br").c_str());
        pugi::xml_node t = run.append_child(w("t").c_str());
        t.append_attribute("xml:space") = "preserve";
        t.text().set(lines.at(i).toUtf8().constData());
    }
}

FormDocument::FormDocument(const QString& path) : path_(path), xml_(std::make_unique<Xml>())
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        notADocument(path, file.errorString());
    package_ = readAtMost(file, kTemplateLimit, u"קובץ המכתב"_s);
    const MemoryArchive archive(package_, path);
    mainPart_ = mainPartOf(archive);
    const QByteArray main = archive.entry(mainPart_);
    if (main.isNull())
        notADocument(path, u"בחבילה אין מסמך ראשי של Word"_s);
    const pugi::xml_parse_result parsed
        = xml_->document.load_buffer(main.constData(), static_cast<size_t>(main.size()), kParseFlags);
    if (!parsed)
        notADocument(path, QString::fromUtf8(parsed.description()));
    for (pugi::xml_attribute attribute : xml_->document.document_element().attributes()) {
        const std::string name = attribute.name();
        if (name.starts_with("xmlns:") && std::string(attribute.value()) == kWordNamespace)
            xml_->prefix = name.substr(6) + ':';
    }
}

FormDocument::FormDocument(const FormDocument& other)
    : path_(other.path_), package_(other.package_), mainPart_(other.mainPart_), xml_(std::make_unique<Xml>())
{
    xml_->document.reset(other.xml_->document);
    xml_->prefix = other.xml_->prefix;
}

FormDocument::~FormDocument() = default;

bool FormDocument::isPackage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.peek(4) != QByteArray("PK\x03\x04", 4))
        return false;
    try {
        const MemoryArchive archive(readAtMost(file, kTemplateLimit, u"קובץ המכתב"_s), path);
        return !archive.entry(mainPartOf(archive)).isNull();
    } catch (const Failure&) {
        return false;
    }
}

bool FormDocument::hasField(const QString& fieldName) const
{
    return bool(xml_->fieldBegin(fieldName));
}

void FormDocument::setResult(const QString& fieldName, const QString& text)
{
    const pugi::xml_node begin = xml_->fieldBegin(fieldName);
    if (!begin)
        throw Failure(u"במסמך המכתב \"%1\" אין שדה טופס בשם \"%2\"."_s.arg(isolated(path_), isolated(fieldName)));
    try {
        xml_->replaceResult(begin.parent(), text);
    } catch (const Failure& failure) {
        throw Failure(u"לא ניתן למלא את שדה הטופס \"%1\" במסמך המכתב \"%2\": %3"_s.arg(
            isolated(fieldName), isolated(path_), failure.description()));
    }
}

namespace {

// True when a part of a document (its XML) holds a field whose result depends on the whole
// document it is in: NUMPAGES counts every page; REF, PAGEREF and NOTEREF (or a bookmark's bare
// name) read a bookmark, which every letter of a book carries under the same name, so that all
// would read the first letter's; SEQ counts on from the letters before.
bool readsTheWholeDocument(const QString& xml, const QSet<QString>& bookmarks)
{
    static const QRegularExpression instruction(u"(?:instrText[^>]*>|:instr=\")\\s*([^\\s<\"\\\\]+)"_s);
    static const QSet<QString> wholeDocument{u"NUMPAGES"_s, u"REF"_s, u"PAGEREF"_s, u"NOTEREF"_s, u"SEQ"_s};
    for (auto matches = instruction.globalMatch(xml); matches.hasNext();) {
        const QString word = matches.next().captured(1).toUpper();
        if (wholeDocument.contains(word) || bookmarks.contains(word))
            return true;
    }
    return false;
}

// True when a list of the numbering part counts (1. 2. 3.): a level of another format than
// bullets or none, or of none given, which is decimal.
bool countsInAList(const QString& numbering)
{
    static const QRegularExpression level(u"<\\w*:?lvl\\b[^>]*(?<!/)>(.*?)</\\w*:?lvl>"_s,
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression format(u"numFmt\\b[^>]*\\bval=\"([^\"]*)\""_s);
    for (auto levels = level.globalMatch(numbering); levels.hasNext();) {
        const QString given = format.match(levels.next().captured(1)).captured(1);
        if (given != u"bullet"_s && given != u"none"_s)
            return true;
    }
    return false;
}

// The paragraph styles that put their paragraphs in a list, themselves or through the styles
// they are based on.
QSet<QString> listStyles(const QString& styles)
{
    static const QRegularExpression style(u"<\\w*:?style\\b[^>]*styleId=\"([^\"]+)\"[^>]*(?<!/)>(.*?)</\\w*:?style>"_s,
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression basedOn(u"basedOn\\b[^>]*\\bval=\"([^\"]+)\""_s);
    QHash<QString, QString> parents;
    QSet<QString> listed;
    for (auto matches = style.globalMatch(styles); matches.hasNext();) {
        const auto match = matches.next();
        if (match.captured(2).contains(u"numPr"_s))
            listed.insert(match.captured(1));
        parents.insert(match.captured(1), basedOn.match(match.captured(2)).captured(1));
    }
    QSet<QString> inAList;
    for (auto named = parents.cbegin(); named != parents.cend(); ++named) {
        QSet<QString> seen;  // a chain that comes round again ends
        for (QString at = named.key(); !at.isEmpty() && !seen.contains(at); at = parents.value(at)) {
            seen.insert(at);
            if (listed.contains(at)) {
                inAList.insert(named.key());
                break;
            }
        }
    }
    return inAList;
}

// True when the document numbers what runs on through a document: its footnotes, or paragraphs
// of a numbered list (1. 2. 3., given to the paragraph or by its style), so that in a LetterBook
// the second letter's would go on from where the first's ended.
bool numbersOnThroughTheDocument(const QString& main, const MemoryArchive& archive)
{
    if (main.contains(QRegularExpression(u"(footnote|endnote)Reference\\b"_s)))
        return true;
    if (!countsInAList(QString::fromUtf8(archive.entry(u"word/numbering.xml"_s))))
        return false;
    if (main.contains(QRegularExpression(u"numPr\\b"_s)))
        return true;
    const QSet<QString> inAList = listStyles(QString::fromUtf8(archive.entry(u"word/styles.xml"_s)));
    static const QRegularExpression paragraphStyle(u"pStyle\\b[^>]*\\bval=\"([^\"]+)\""_s);
    for (auto matches = paragraphStyle.globalMatch(main); matches.hasNext();) {
        if (inAList.contains(matches.next().captured(1)))
            return true;
    }
    return false;
}

}  // namespace

bool FormDocument::laidOutAlone() const
{
    std::ostringstream stream;
    xml_->document.save(stream, "", pugi::format_raw);
    const QString main = QString::fromStdString(stream.str());
    static const QRegularExpression bookmark(u"bookmarkStart[^>]*:name=\"([^\"]+)\""_s);
    QSet<QString> bookmarks;
    for (auto matches = bookmark.globalMatch(main); matches.hasNext();)
        bookmarks.insert(matches.next().captured(1).toUpper());  // Word reads them in any case
    if (readsTheWholeDocument(main, bookmarks))
        return true;
    MemoryArchive archive(package_, path_);
    if (numbersOnThroughTheDocument(main, archive))
        return true;
    for (const QString& name : archive.names()) {
        static const QRegularExpression headerOrFooter(u"^word/(header|footer)[^/]*\\.xml$"_s);
        if (headerOrFooter.match(name).hasMatch()
            && readsTheWholeDocument(QString::fromUtf8(archive.entry(name)), bookmarks))
            return true;
    }
    return false;
}

void FormDocument::saveAs(const QString& path) const
{
    std::ostringstream stream;
    xml_->document.save(stream, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    const std::string main = stream.str();
    MemoryArchive archive(package_, path_);
    writeFileAtomically(path, archive.withEntry(mainPart_, QByteArray::fromStdString(main)),
                        AtomicFile::Sync::Unsynced);
}

namespace {

constexpr int kFirstBookmarkId = 2'000'000;

// Page numbers of the section starting again at 1.
void restartPageNumbers(const FormDocument::Xml& x, pugi::xml_node section)
{
    pugi::xml_node numbers = section.child(x.w("pgNumType").c_str());
    if (!numbers)
        numbers = section.append_child(x.w("pgNumType").c_str());
    numbers.remove_attribute(x.w("start").c_str());
    numbers.append_attribute(x.w("start").c_str()) = "1";
}

// The section as the first of a letter: it starts on a new page (a section of no type does),
// its page numbers from 1.
void startLetter(const FormDocument::Xml& x, pugi::xml_node section)
{
    section.remove_child(x.w("type").c_str());
    restartPageNumbers(x, section);
}

// The properties that end the first of several sections from node on, inside a paragraph, also
// one of a content control; none when no section ends before the body's own properties.
pugi::xml_node firstSectionEnd(const FormDocument::Xml& x, pugi::xml_node node, pugi::xml_node finalSection)
{
    const auto endsSection
        = [&x](pugi::xml_node n) { return x.is(n, "p") && n.child(x.w("pPr").c_str()).child(x.w("sectPr").c_str()); };
    for (; node && node != finalSection; node = node.next_sibling()) {
        if (const pugi::xml_node paragraph = endsSection(node) ? node : node.find_node(endsSection))
            return paragraph.child(x.w("pPr").c_str()).child(x.w("sectPr").c_str());
    }
    return {};
}

// A letter's end as the end of a section of its own, with the body's page setup. A section's
// properties stand at its end and say how it starts.
void endSection(const FormDocument::Xml& x, pugi::xml_node lastOfLetter, pugi::xml_node finalSection)
{
    pugi::xml_node paragraph
        = x.is(lastOfLetter, "p") ? lastOfLetter : x.body().insert_child_before(x.w("p").c_str(), finalSection);
    pugi::xml_node properties = paragraph.child(x.w("pPr").c_str());
    if (!properties)
        properties = paragraph.prepend_child(x.w("pPr").c_str());
    if (!properties.child(x.w("sectPr").c_str()))
        properties.append_copy(finalSection);
}

// A bookmark "PelmarLetterN" at the start of the first paragraph from node on.
void markStart(const FormDocument::Xml& x, pugi::xml_node node, int letter)
{
    for (; node; node = node.next_sibling()) {
        pugi::xml_node paragraph
            = x.is(node, "p") ? node : node.find_node([&](pugi::xml_node n) { return x.is(n, "p"); });
        if (!paragraph)
            continue;
        pugi::xml_node properties = paragraph.child(x.w("pPr").c_str());
        pugi::xml_node start = properties ? paragraph.insert_child_after(x.w("bookmarkStart").c_str(), properties)
                                          : paragraph.prepend_child(x.w("bookmarkStart").c_str());
        const std::string id = std::to_string(kFirstBookmarkId + letter);
        start.append_attribute(x.w("id").c_str()) = id.c_str();
        start.append_attribute(x.w("name").c_str()) = ("PelmarLetter" + std::to_string(letter)).c_str();
        paragraph.insert_child_after(x.w("bookmarkEnd").c_str(), start).append_attribute(x.w("id").c_str())
            = id.c_str();
        return;
    }
}

}  // namespace

// A letter of one section is ended by the body's properties, which then start it; a letter of
// several keeps its sections as they are, the first one made to start the letter.
LetterBook::LetterBook(const FormDocument& templateDocument) : book_(templateDocument)
{
    const FormDocument::Xml& x = *book_.xml_;
    pugi::xml_node body = x.body();
    pugi::xml_node finalSection = x.finalSection();
    if (!finalSection)
        finalSection = body.append_child(x.w("sectPr").c_str());
    sectioned_ = static_cast<bool>(firstSectionEnd(x, body.first_child(), finalSection));
    if (!sectioned_)
        startLetter(x, finalSection);
    while (body.first_child() != finalSection)
        body.remove_child(body.first_child());
}

LetterBook::~LetterBook() = default;

void LetterBook::add(const FormDocument& letter)
{
    const FormDocument::Xml& x = *book_.xml_;
    const pugi::xml_node finalSection = x.finalSection();
    if (const pugi::xml_node previous = finalSection.previous_sibling())
        endSection(x, previous, finalSection);
    const pugi::xml_node letterSection = letter.xml_->finalSection();
    pugi::xml_node first;
    for (pugi::xml_node child : letter.xml_->body().children()) {
        if (child == letterSection || child.type() != pugi::node_element)
            continue;  // blanks between the body's elements: a letter would end on them
        const pugi::xml_node copy = x.body().insert_copy_before(child, finalSection);
        if (!first)
            first = copy;
    }
    if (sectioned_)
        startLetter(x, firstSectionEnd(x, first, finalSection));
    markStart(x, first, ++letters_);
}

void LetterBook::saveAs(const QString& path) const
{
    book_.saveAs(path);
}

}  // namespace pelmar
