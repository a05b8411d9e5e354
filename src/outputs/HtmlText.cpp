/*
 * Turns an HTML string into plain text in one forward pass. HtmlTextWriter moves the cursor at_
 * through the source and hands each '<' to tag() and each '&' to entity(); every other character
 * goes to character(), and all of them append to out_. Tags add only line breaks, list dashes,
 * cell blanks or link addresses, and hidden elements and comments are skipped whole by moving the
 * cursor past their end. A link's text is whatever out_ gained between startLink() and endLink().
 * After the pass, blanks beside line feeds are dropped and runs of line feeds are cut to two.
 */
#include "outputs/HtmlText.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

// Elements whose content is no text of the body. Not the head as such: HTML may leave its end
// out, and what it holds besides these has no text.
bool isHidden(QStringView name)
{
    return name == u"script" || name == u"style" || name == u"title";
}

// Elements followed by a blank line: paragraphs and headings.
bool isParagraph(QStringView name)
{
    // Only "p" and "h1" to "h6": "hr" and "h7" fail the digit range.
    return name == u"p" || (name.size() == 2 && name[0] == u'h' && name[1] >= u'1' && name[1] <= u'6');
}

// Elements that stand on lines of their own.
bool isBlock(QStringView name)
{
    static const QStringList blocks
        = {u"div"_s,     u"tr"_s,      u"table"_s,  u"ul"_s,     u"ol"_s,    u"blockquote"_s,
           u"section"_s, u"article"_s, u"header"_s, u"footer"_s, u"center"_s};
    // Names arrive lower-cased from tag(), so the exact comparison suffices.
    return blocks.contains(name.toString());
}

class HtmlTextWriter {
public:
    explicit HtmlTextWriter(const QString& html) : html_(html) {}
    QString text();

private:
    void tag(qsizetype end);
    void entity();
    void character(QChar c);
    void lineBreak();
    void newLine();
    void blankLine();
    void startLink(QStringView tag);
    void endLink();

    // A reference: the writer must not outlive the string; textOfHtml uses it for one call only.
    const QString& html_;
    qsizetype at_ = 0;
    QString out_;
    QString href_;
    // -1 while no link is open, so a stray </a> adds nothing.
    qsizetype linkStart_ = -1;
};

QString HtmlTextWriter::text()
{
    while (at_ < html_.size()) {
        const QChar c = html_[at_];
        if (c == u'<') {
            const qsizetype end = html_.indexOf(u'>', at_);
            // A '<' with no '>' after it ends the pass: the rest of the source, text included, is
            // dropped.
            if (end < 0)
                break;
            tag(end);
        } else if (c == u'&') {
            entity();
        } else {
            character(c);
            ++at_;
        }
    }
    static const QRegularExpression blanksAtLineEnds(u"[ ]+\\n|\\n[ ]+"_s);
    static const QRegularExpression manyLines(u"\\n{3,}"_s);
    // Only plain spaces count as blanks, not no-break spaces; "a \n\n\n\n b" becomes "a\n\n\n\nb",
    // then "a\n\nb".
    out_.replace(blanksAtLineEnds, u"\n"_s).replace(manyLines, u"\n\n"_s);
    return out_.trimmed();
}

void HtmlTextWriter::tag(qsizetype end)
{
    // Handled before the name so that a '>' inside the comment does not end it; an unclosed
    // comment drops the rest.
    if (QStringView(html_).mid(at_, 4) == u"<!--") {
        const qsizetype close = html_.indexOf(u"-->"_s, at_ + 4);
        at_ = close < 0 ? html_.size() : close + 3;
        return;
    }
    const QStringView inside = QStringView(html_).mid(at_ + 1, end - at_ - 1).trimmed();
    // Moved past the tag first, so the search for a hidden element's end starts after its opening
    // tag.
    at_ = end + 1;
    const bool closing = inside.startsWith(u'/');
    const QStringView body = closing ? inside.mid(1) : inside;
    qsizetype nameEnd = 0;
    // The name is the leading letters and digits: "<br/>" gives "br"; "<!DOCTYPE html>" gives an
    // empty name, which matches no case and is dropped.
    while (nameEnd < body.size() && body[nameEnd].isLetterOrNumber())
        ++nameEnd;
    const QString name = body.left(nameEnd).toString().toLower();
    if (!closing && isHidden(name)) {
        // Skips to the first "</script" (or the matching name) in any case; with no close the rest
        // of the source is dropped.
        const qsizetype close = html_.indexOf(u"</"_s + name, at_, Qt::CaseInsensitive);
        const qsizetype after = close < 0 ? -1 : html_.indexOf(u'>', close);
        at_ = after < 0 ? html_.size() : after + 1;
    } else if (name == u"br") {
        lineBreak();
    } else if (name == u"li" && !closing) {
        newLine();
        out_ += u"- "_s;
    } else if ((name == u"td" || name == u"th") && !closing) {
        // A cell's start counts as white space, so it merges with blanks around it.
        character(u' ');
    } else if (name == u"a") {
        closing ? endLink() : startLink(body);
    } else if (isParagraph(name)) {
        blankLine();
    } else if (isBlock(name)) {
        newLine();
    }
}

void HtmlTextWriter::startLink(QStringView tag)
{
    // Double-quoted, single-quoted or bare: only one group captures, so joining all three gives
    // the value.
    static const QRegularExpression href(u"\\bhref\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"_s,
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch found = href.match(tag.toString());
    href_ = found.hasMatch() ? found.captured(1) + found.captured(2) + found.captured(3) : QString();
    linkStart_ = out_.size();
}

void HtmlTextWriter::endLink()
{
    const QString shown = out_.mid(linkStart_).trimmed();
    const QString address = href_.startsWith(u"mailto:"_s, Qt::CaseInsensitive) ? href_.mid(7) : href_;
    if (!href_.isEmpty() && linkStart_ >= 0 && shown != href_ && shown != address && !href_.startsWith(u'#'))
        out_ += u" <"_s + href_ + u'>';
    href_.clear();
    linkStart_ = -1;
}

void HtmlTextWriter::entity()
{
    const qsizetype end = html_.indexOf(u';', at_);
    const QString decoded
        = end > at_ && end - at_ <= 10 ? decodedEntity(QStringView(html_).mid(at_ + 1, end - at_ - 1)) : QString();
    if (decoded.isEmpty()) {
        character(u'&');
        ++at_;
        return;
    }
    out_ += decoded;
    at_ = end + 1;
}

// White space runs as one blank, and none at the start of a line.
void HtmlTextWriter::character(QChar c)
{
    if (!c.isSpace()) {
        out_ += c;
        return;
    }
    // Any white space, '\n' included, at the end of out_ suppresses the blank, so none starts a
    // line.
    if (!out_.isEmpty() && !out_.back().isSpace())
        out_ += u' ';
}

void HtmlTextWriter::lineBreak()
{
    // Unconditional, unlike newLine(): "<br><br>" gives two line feeds.
    out_ += u'\n';
}

// A block starts on a line of its own: a line break unless one is there already.
void HtmlTextWriter::newLine()
{
    if (!out_.isEmpty() && !out_.endsWith(u'\n'))
        out_ += u'\n';
}

void HtmlTextWriter::blankLine()
{
    out_ += u"\n\n"_s;
}

}  // namespace

QString decodedEntity(QStringView entity)
{
    if (entity.startsWith(u'#')) {
        bool ok = false;
        const bool hex = entity.size() > 1 && (entity[1] == u'x' || entity[1] == u'X');
        // "#x5D0" is read as hex and "#1488" as decimal; "#" or "#x" alone fails to parse and
        // yields empty.
        const uint code = entity.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        // Zero, values beyond Unicode and surrogate halves yield empty, so entity() keeps the '&'
        // literal.
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return {};
        // Old pages number Word's quotes and dashes by their windows-1252 bytes ("&#146;"), as
        // browsers read them; as code points they are control characters.
        if (code >= 0x80 && code <= 0x9F) {
            QStringDecoder western("windows-1252");
            return western.decode(QByteArray(1, static_cast<char>(code)));
        }
        const char32_t point = code;
        return QString::fromUcs4(&point, 1);
    }
    static const QHash<QString, QString> named
        = {{u"amp"_s, u"&"_s},      {u"lt"_s, u"<"_s},        {u"gt"_s, u">"_s},    {u"quot"_s, u"\""_s},
           {u"apos"_s, u"'"_s},     {u"nbsp"_s, u"\u00a0"_s}, {u"copy"_s, u"©"_s},  {u"reg"_s, u"®"_s},
           {u"trade"_s, u"™"_s},    {u"hellip"_s, u"…"_s},    {u"mdash"_s, u"—"_s}, {u"ndash"_s, u"–"_s},
           {u"laquo"_s, u"«"_s},    {u"raquo"_s, u"»"_s},     {u"lsquo"_s, u"‘"_s}, {u"rsquo"_s, u"’"_s},
           {u"ldquo"_s, u"“"_s},    {u"rdquo"_s, u"”"_s},     {u"euro"_s, u"€"_s},  {u"rlm"_s, u"\u200f"_s},
           {u"lrm"_s, u"\u200e"_s}, {u"times"_s, u"×"_s},     {u"bull"_s, u"•"_s}};
    // Case-sensitive: "AMP" is unknown and yields empty.
    return named.value(entity.toString());
}

QString textOfHtml(const QString& html)
{
    return HtmlTextWriter(html).text();
}

}  // namespace pelmar
