#include "outputs/LetterFiles.h"

#include "common/UserText.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

QString safeName(const QString& cardCode)
{
    QString name = cardCode;
    for (QChar& c : name) {
        if (c.category() == QChar::Other_Control || QStringView(u"/\\:*?\"<>|").contains(c))
            c = u'_';
    }
    static const QRegularExpression device(u"^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])(\\.|$)"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    // Only dots ("", ".", ".."): not a name of its own; a device's name: refused by Windows.
    if (name.count(u'.') == name.size() || device.match(name).hasMatch())
        name = u"_"_s + name;
    return name;
}

}  // namespace

QString LetterFileNames::next(const QString& cardCode)
{
    const QString name = safeName(cardCode);
    int& copies = copies_[name];
    QString file;
    // A card "A-2" may have taken the name of card A's second letter: the next number is free.
    do {
        ++copies;
        file = name + (copies == 1 ? u".pdf"_s : u"-%1.pdf"_s.arg(copies));
    } while (taken_.contains(file));
    taken_.insert(file);
    return file;
}

QString replaceQuestion(const QStringList& paths)
{
    QStringList existing;
    for (const QString& path : paths) {
        if (QFileInfo::exists(path))
            existing << path;
    }
    if (existing.isEmpty())
        return {};
    if (existing.size() == 1)
        return u"הקובץ %1 כבר קיים. להחליף אותו במכתבים של הרצה זו?"_s.arg(isolated(existing.front()));
    return u"%1 מהקבצים שהמכתבים ייכתבו אליהם כבר קיימים (למשל %2). להחליף אותם במכתבים של הרצה זו?"_s
        .arg(existing.size())
        .arg(isolated(existing.front()));
}

}  // namespace pelmar
