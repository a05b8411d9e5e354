#include "outputs/OptOutList.h"

#include "common/BoundedRead.h"
#include "common/Failure.h"
#include "common/PrivateFiles.h"
#include "common/UserText.h"
#include "options/MailingOptions.h"
#include "outputs/MimeWriter.h"
#include "outputs/MobileNumbers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

// The lines of the file as they stand; none when it is not there. A list saved as "Unicode text"
// or in windows-1255 is read as such: read as UTF-8, its addresses would match nobody.
QStringList linesOf(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(u"לא ניתן לקרוא את רשימת ההסרה \"%1\": %2"_s.arg(isolated(path), file.errorString()));
    return decodeUserLines(readAtMost(file, kMessageFileLimit, u"קובץ רשימת ההסרה"_s));
}

// A line's value: the text before a "#", without the blanks around it.
QString valueOf(const QString& line)
{
    return line.section(u'#', 0, 0).trimmed();
}

bool isAddress(const QString& value)
{
    return value.contains(u'@');
}

// The mailbox an address value names: the part in the last "<>" of one copied with its name
// ("Dana Cohen <dana@example.com>"; a quoted name may hold one too), else the value; without the
// direction marks a right-to-left program puts around it.
QString mailboxOf(const QString& value)
{
    static const QRegularExpression directionMarks(u"[\u200E\u200F\u202A-\u202E\u2066-\u2069]"_s);
    const qsizetype open = value.lastIndexOf(u'<');
    const qsizetype close = value.indexOf(u'>', open + 1);
    QString mailbox = open >= 0 && close > open ? value.mid(open + 1, close - open - 1) : value;
    return mailbox.remove(directionMarks).trimmed();
}

// The address-like runs of a value, without the dots, apostrophes and hyphens around them (a
// Hebrew "ו-" before one) and without regard to case: "Dana <d@x.co>, r@y.co." holds two.
QSet<QString> addressesIn(const QString& value)
{
    static const QRegularExpression addressLike(u"[A-Za-z0-9!#$%&'*+/=?^_`{|}~.-]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)*"_s);
    static const QRegularExpression wrapping(u"^['.-]+|['.]+$"_s);
    QSet<QString> addresses;
    for (const QRegularExpressionMatch& match : addressLike.globalMatch(value))
        addresses.insert(match.captured().remove(wrapping).toCaseFolded());
    return addresses;
}

// Whether an address value names one mailbox, however its name is written ("כהן בע\"מ", the
// address itself in quotes or brackets, an "@" alone): every address in it is the one in its
// "<>". "Dana <d@x.co>; Ron <r@y.co>", pasted from a mail program, names two; so does
// "Dana <d@x.co> ו-r@y.co".
bool namesOneMailbox(const QString& value)
{
    const QString mailbox = mailboxOf(value);
    return isMailbox(mailbox) && addressesIn(value) == QSet<QString>{mailbox.toCaseFolded()};
}

// The numbers a value holds: itself, and each piece of seven digits or more when a separator
// (, ; / | a tab or a line break) parts it into several: "050-1111111, 052-2222222" is one
// person's two numbers, or two people's, and its digits joined would match neither.
QStringList numbersIn(const QString& value)
{
    static const QRegularExpression separator(u"[,;/|\t\r\n]"_s);
    QStringList pieces;
    for (const QString& piece : value.split(separator)) {
        if (std::count_if(piece.begin(), piece.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }) >= 7)
            pieces << piece;
    }
    return pieces.size() > 1 ? QStringList{value} + pieces : QStringList{value};
}

// The form in which two values are one.
QString comparable(const QString& value)
{
    return isAddress(value) ? mailboxOf(value).toCaseFolded() : comparableNumber(value);
}

// What a value of the list, or one given to add or remove, stands for as compared: the form of
// each number in it, or every address in an address line (a line written by hand, or added before
// two in one value were refused, may name several, and each is left alone).
QSet<QString> comparedForms(const QString& value)
{
    if (!isAddress(value)) {
        QStringList numbers = numbersIn(value);
        if (numbers.size() > 1)
            numbers.removeFirst();  // the pieces alone, not their digits joined
        QSet<QString> forms;
        for (const QString& number : numbers) {
            if (const QString form = comparable(number); !form.isEmpty())
                forms.insert(form);
        }
        return forms;
    }
    // A line "dana@x.co," or "dana@x.co – asked by phone" is Dana's alone, not also its whole text.
    QSet<QString> forms = addressesIn(value);
    if (isMailbox(mailboxOf(value)) || forms.isEmpty())
        forms.insert(comparable(value));
    return forms;
}

// The forms in which a value's numbers are compared: as written, and in the international form of
// those that read as valid numbers of the region.
QStringList formsOf(const QString& value, const QString& region)
{
    QStringList forms;
    for (const QString& number : numbersIn(value)) {
        for (const QString& written : {number, internationalNumber(number, region)}) {
            if (const QString comparable = comparableNumber(written); !comparable.isEmpty())
                forms << comparable;
        }
    }
    return forms;
}

QString missingListText(const QString& path)
{
    return u"רשימת ההסרה \"%1\" אינה נמצאת, ובלעדיה אין לדעת מי ביקשו שלא יפנו אליהם, ולכן לא נעשה דבר. יש "
           "לבדוק את הנתיב בשדה \"רשימת הסרה\" בעמוד הגדרות למשלוח דוא\"ל (לרשימה חדשה: ליצור שם קובץ ריק), או לרוקן "
           "אותו כדי להשתמש ברשימה "
           "של המשתמש."_s.arg(isolated(path));
}

// Where the list lives: a list reached through a link (to a copy on a share, say) is written at
// the link's end, and the link stays.
QString whereListLives(const QString& path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    return target.isEmpty() ? path : target;
}

void write(const QString& path, const QStringList& lines)
{
    QString text = lines.join(u'\n');
    if (!text.isEmpty() && !text.endsWith(u'\n'))
        text += u'\n';
    writeFileAtomically(whereListLives(path), text.toUtf8());
}

// Held from reading the list to writing it back: of two commands changing it at once (a mail
// filter handling two requests to be left alone), each wrote the list without the other's entry.
// The list is replaced by rename, so the lock is a file beside it; it dies with the process.
class ChangeLock {
public:
    explicit ChangeLock(const QString& list)
    {
        QDir().mkpath(QFileInfo(list).path());
        const QString path = whereListLives(list) + u".lock"_s;
        fd_ = openLockFile(path, LOCK_EX);
        // A share without a lock service (NFS without its lock daemon): changed unguarded, as the
        // list always was, rather than not at all.
        if (fd_ < 0 && errno != ENOLCK && errno != EOPNOTSUPP && errno != ENOSYS)
            throw Failure(u"לא ניתן לנעול את רשימת ההסרה %1: %2"_s.arg(isolated(path), isolated(systemReason())));
    }
    ~ChangeLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    ChangeLock(const ChangeLock&) = delete;
    ChangeLock& operator=(const ChangeLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace

QString comparableNumber(const QString& number)
{
    QString digits;
    for (const QChar c : number) {
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    if (digits.startsWith(u"00972"_s))
        return u'0' + digits.mid(5);
    // Israel's code without its "+" only when a whole national number (eight digits or more)
    // follows: a local number may begin with the same digits.
    const bool international = number.trimmed().startsWith(u'+') || digits.size() - 3 >= 8;
    if (digits.startsWith(u"972"_s) && international)
        return u'0' + digits.mid(3);
    return digits;
}

OptOutList OptOutList::read(const QString& path, const QString& region)
{
    OptOutList list;
    for (const QString& line : linesOf(path)) {
        const QString value = valueOf(line);
        if (value.isEmpty())
            continue;
        if (isAddress(value)) {
            list.addresses_.unite(comparedForms(value));
            continue;
        }
        for (const QString& form : formsOf(value, region))
            list.numbers_.insert(form);
    }
    list.region_ = region;
    return list;
}

QString OptOutList::fileOf(const MailingOptions& options)
{
    if (!options.optOutFile.trimmed().isEmpty())
        return options.optOutFile.trimmed();
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(data).filePath(u"Pelmar/optout.txt"_s);
}

OptOutList OptOutList::of(const MailingOptions& options, const QString& region)
{
    return read(existingFileOf(options), region);
}

QString OptOutList::existingFileOf(const MailingOptions& options)
{
    const QString path = fileOf(options);
    if (!options.optOutFile.trimmed().isEmpty() && !QFileInfo::exists(path))
        throw Failure(missingListText(path));
    return path;
}

bool OptOutList::hasAddress(const QString& address) const
{
    return addresses_.contains(address.trimmed().toCaseFolded());
}

bool OptOutList::hasNumber(const QString& number) const
{
    const QStringList forms = formsOf(number, region_);
    return std::any_of(forms.begin(), forms.end(), [this](const QString& form) { return numbers_.contains(form); });
}

int OptOutList::add(const QString& path, const QStringList& values)
{
    const ChangeLock lock(path);
    QStringList lines = linesOf(path);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QSet<QString> held;
    for (const QString& line : lines)
        held.unite(comparedForms(valueOf(line)));
    int added = 0;
    for (const QString& value : values) {
        // Read back, the "#" would start a comment and the entry would be lost; a value that is
        // neither an address nor a number would never be matched.
        if (value.contains(u'#'))
            throw Failure(u"הערך \"%1\" מכיל את התו #, שמתחיל הערה ברשימת ההסרה, ולכן לא נוסף דבר."_s.arg(
                isolated(value.trimmed())));
        if (!value.trimmed().isEmpty() && comparable(value).isEmpty())
            throw Failure(u"הערך \"%1\" אינו כתובת דואר אלקטרוני ואינו מספר טלפון, ולכן לא נוסף דבר."_s.arg(
                isolated(value.trimmed())));
        if (isAddress(value) && !namesOneMailbox(value))
            throw Failure(u"הערך \"%1\" אינו כתובת דואר אלקטרוני אחת (כמו name@example.com), ולכן לא נוסף דבר. "
                          "כמה כתובות נכתבות כערכים נפרדים."_s.arg(isolated(value.trimmed())));
        if (!isAddress(value) && numbersIn(value).size() > 1)
            throw Failure(u"הערך \"%1\" מכיל כמה מספרי טלפון, ולכן לא נוסף דבר. כמה מספרים נכתבים כערכים נפרדים."_s.arg(
                isolated(value.trimmed())));
        if (value.trimmed().isEmpty() || held.contains(comparable(value)))
            continue;
        held.insert(comparable(value));
        lines << value.trimmed();
        ++added;
    }
    write(path, lines);
    return added;
}

int OptOutList::remove(const QString& path, const QStringList& values)
{
    const ChangeLock lock(path);
    QSet<QString> gone;
    for (const QString& value : values)
        gone.unite(comparedForms(value));
    QStringList kept;
    int removed = 0;
    for (const QString& line : linesOf(path)) {
        QSet<QString> forms = comparedForms(valueOf(line));
        if (!forms.intersects(gone)) {
            kept << line;
        } else if (forms.subtract(gone).isEmpty()) {
            ++removed;
        } else {
            // Removing the line would write to the others again; keeping it, to this one.
            const bool addresses = isAddress(valueOf(line));
            throw Failure(u"השורה \"%1\" ברשימת ההסרה מכילה גם %2, ולכן לא הוסר דבר. יש לערוך אותה ביד, או להסיר "
                          "את כל %3 שבה יחד."_s.arg(isolated(line.trimmed()),
                                                    addresses ? u"כתובות אחרות"_s : u"מספרים אחרים"_s,
                                                    addresses ? u"הכתובות"_s : u"המספרים"_s));
        }
    }
    while (!kept.isEmpty() && kept.last().isEmpty())
        kept.removeLast();
    write(path, kept);
    return removed;
}

QStringList OptOutList::entries(const QString& path)
{
    QStringList values;
    for (const QString& line : linesOf(path)) {
        if (!valueOf(line).isEmpty())
            values << valueOf(line);
    }
    return values;
}

}  // namespace pelmar
