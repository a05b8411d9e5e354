// The Word template filler: FormDocument over any package (the zip, then the main part's XML)
// with any form-field value, as a letters or fax run fills its template per recipient, and the
// LetterBook that lays many letters out as one document.
//
// Invariants: a template it opens is filled or refused with Failure, never worse; the saved
// letter opens again, still has the field, and reads back the value as a Word document can
// hold it (its line breaks as breaks; control characters, halves of characters, U+FFFE and
// U+FFFF left out); every other part of the package is kept byte for byte; a book of letters
// opens again too, its own section properties once at its end when the template's were. The last input byte chooses the
// field, whether the rest is a whole package or the main part of a package made here, and whether a book is made; then
// come the value and the package or the XML.

#include "common/Failure.h"
#include "fuzz/FuzzSupport.h"
#include "outputs/FormDocument.h"

#include <QMap>

#include <pugixml.hpp>
#include <zip.h>

using namespace pelmar;
using namespace Qt::StringLiterals;

namespace {

const char* const kWordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// A package of the given parts, in memory.
QByteArray zipOf(const QList<std::pair<const char*, QByteArray>>& parts)
{
    zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, nullptr);
    zip_t* archive = zip_open_from_source(source, ZIP_TRUNCATE, nullptr);
    for (const auto& [name, bytes] : parts)
        zip_file_add(archive, name, zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0), 0);
    zip_source_keep(source);
    fuzz::check(zip_close(archive) == 0, "the package is made");
    QByteArray out;
    zip_source_open(source);
    zip_source_seek(source, 0, SEEK_END);
    out.resize(zip_source_tell(source));
    zip_source_seek(source, 0, SEEK_SET);
    zip_source_read(source, out.data(), zip_uint64_t(out.size()));
    zip_source_close(source);
    zip_source_free(source);
    return out;
}

QByteArray packageWith(const QByteArray& mainPart)
{
    return zipOf(
        {{"[Content_Types].xml",
          "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
          "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
         {"_rels/.rels",
          "<?xml version=\"1.0\"?><Relationships "
          "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
          "Target=\"word/document.xml\"/></Relationships>"},
         {"word/document.xml", mainPart}});
}

QMap<QString, QByteArray> partsOf(const QString& path)
{
    QMap<QString, QByteArray> parts;
    zip_t* archive = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, nullptr);
    fuzz::check(archive, "a saved package opens", path);
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        // A part the program never reads may be broken; it must stay as broken as it was.
        zip_stat_t stat;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0 || stat.size > (1 << 20))
            continue;
        QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!file || zip_fread(file, bytes.data(), stat.size) != zip_int64_t(stat.size))
            bytes = "(unreadable)";
        if (file)
            zip_fclose(file);
        parts.insert(QString::fromUtf8(stat.name), bytes);
    }
    zip_discard(archive);
    return parts;
}

// The main part, and the prefix it gives Word's namespace, with its colon.
std::string loadedWithPrefix(pugi::xml_document& document, const QByteArray& mainPart)
{
    document.load_buffer(mainPart.constData(), size_t(mainPart.size()), pugi::parse_full | pugi::parse_ws_pcdata);
    std::string w;
    for (const pugi::xml_attribute a : document.document_element().attributes()) {
        if (std::string_view(a.name()).starts_with("xmlns:") && std::string_view(a.value()) == kWordNamespace)
            w = std::string(a.name() + 6) + ':';
    }
    return w;
}

// Whether the body's own section properties stand once, as its last element: Word reads them
// among the body's elements nowhere else.
bool bodySectionInPlace(const QByteArray& mainPart)
{
    pugi::xml_document document;
    const std::string w = loadedWithPrefix(document, mainPart), sectPr = w + "sectPr";
    int sections = 0;
    pugi::xml_node last;
    for (const pugi::xml_node child : document.document_element().child((w + "body").c_str())) {
        if (child.type() == pugi::node_element) {
            last = child;
            sections += child.name() == sectPr;
        }
    }
    return sections == 1 && last.name() == sectPr;
}

// The result of the first form field of that name in the main part: the text of the runs between
// its separator and its end, a break as "\n"; null when there is no such field.
QString fieldResult(const QByteArray& mainPart, const QString& name)
{
    pugi::xml_document document;
    const std::string w = loadedWithPrefix(document, mainPart);
    const auto typeOf = [&](pugi::xml_node run) {
        return std::string(run.child((w + "fldChar").c_str()).attribute((w + "fldCharType").c_str()).value());
    };
    const pugi::xml_node begin = document.find_node([&](pugi::xml_node n) {
        return n.name() == w + "fldChar"
            && std::string_view(n.attribute((w + "fldCharType").c_str()).value()) == "begin"
            && QString::fromUtf8(
                   n.child((w + "ffData").c_str()).child((w + "name").c_str()).attribute((w + "val").c_str()).value())
                   .compare(name, Qt::CaseInsensitive)
            == 0;
    });
    if (!begin)
        return {};
    QString result = u""_s;
    bool inResult = false;
    int depth = 0;
    for (pugi::xml_node node = begin.parent().next_sibling(); node; node = node.next_sibling()) {
        const std::string type = typeOf(node);
        if (type == "begin")
            ++depth;
        else if (type == "end" && depth-- == 0)
            return result;
        else if (type == "separate" && depth == 0)
            inResult = true;
        else if (inResult && node.name() == w + "r") {
            for (const pugi::xml_node part : node.children()) {
                if (part.name() == w + "t")
                    result += QString::fromUtf8(part.text().get());
                else if (part.name() == w + "br")
                    result += u'\n';
            }
        }
    }
    fuzz::fail("a filled field keeps its end", name);
}

// The value as a Word document holds it.
QString heldText(QString text)
{
    text.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n').replace(u'\v', u'\n');
    return fuzz::keptCharacters(
        text, [](char16_t c) { return (c >= 0x20 || c == u'\t' || c == u'\n') && c != 0xFFFE && c != 0xFFFF; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString fields[] = {u"CustomerName"_s, u"ContactName"_s, u"Position"_s, u"Department"_s,
                                     u"Field4"_s,       u"Field5"_s,      u"Field6"_s,   u"Field7"_s};
    FuzzedDataProvider input(data, size);
    const auto choice = input.ConsumeIntegral<uint8_t>();
    const QString& field = fields[choice % 8];
    const bool wholePackage = choice & 0x10, book = choice & 0x20;
    const QString value = fuzz::textOf(input, 512);
    const std::vector<char> remaining = input.ConsumeRemainingBytes<char>();
    const QByteArray rest(remaining.data(), qsizetype(remaining.size()));
    const QString path = fuzz::scratchPath("template.docx"), saved = fuzz::scratchPath("letter.docx");
    fuzz::writeFile(path, wholePackage ? rest : packageWith(rest));

    try {
        const FormDocument templateDocument(path);
        templateDocument.laidOutAlone();
        FormDocument letter(templateDocument);
        const bool hasField = letter.hasField(field);
        letter.setResult(field, value);
        fuzz::check(hasField, "a field the document lacks is refused", field);
        letter.saveAs(saved);
        fuzz::check(FormDocument(saved).hasField(field), "the saved letter opens and has the field");
        if (book) {
            LetterBook letters(templateDocument);
            letters.add(letter);
            letters.add(letter);
            letters.saveAs(saved);
            FormDocument again(saved);
            const QByteArray templatePart = partsOf(path).value(u"word/document.xml"_s);
            if (bodySectionInPlace(templatePart)) {
                fuzz::check(bodySectionInPlace(partsOf(saved).value(u"word/document.xml"_s)),
                            "the book's own section properties stand once, at its end");
            }
        }
    } catch (const Failure&) {
        return 0;
    }
    if (book)
        return 0;
    const QMap<QString, QByteArray> before = partsOf(path), after = partsOf(saved);
    fuzz::check(before.keys() == after.keys(), "the package keeps its parts");
    int changed = 0;
    for (auto part = before.begin(); part != before.end(); ++part)
        changed += after.value(part.key()) != part.value();
    fuzz::check(changed <= 1, "only the main part changes");
    if (!wholePackage) {
        const QString result = fieldResult(after.value(u"word/document.xml"_s), field);
        fuzz::check(result == heldText(value), "the field reads back the value", result);
    }
    return 0;
}
