#include "outputs/DroppedRecipients.h"

#include "common/Failure.h"
#include "common/TempFolder.h"
#include "common/UserText.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

QByteArray csvField(const QString& text)
{
    QByteArray field = text.toUtf8();
    if (!field.contains(',') && !field.contains('"') && !field.contains('\n') && !field.contains('\r'))
        return field;
    return '"' + field.replace('"', "\"\"") + '"';
}

}  // namespace

DroppedRecipients::DroppedRecipients() = default;
DroppedRecipients::~DroppedRecipients() = default;

QString DroppedRecipients::path()
{
    return tempFile(u"pelmar-dropped.csv"_s);
}

void DroppedRecipients::add(const QString& cardCode, const QString& contact, const QString& address,
                            const QString& reason)
{
    if (failed_)
        return;
    try {
        if (!file_) {
            file_ = std::make_unique<AtomicFile>(path());
            file_->write("\xEF\xBB\xBF"
                         "CardCode,Contact,Address,Reason\r\n");
        }
        file_->write(csvField(cardCode) + ',' + csvField(contact) + ',' + csvField(address) + ','
                     + csvField(withoutIsolates(reason)) + "\r\n");
    } catch (const Failure&) {
        failed_ = true;
        file_.reset();
        QFile::remove(path());  // an earlier run's list is not this run's
        throw;
    }
    ++count_;
}

QString DroppedRecipients::close()
{
    if (!file_) {
        QFile::remove(path());
        return {};
    }
    file_->commit();
    file_.reset();
    return path();
}

QString droppedFileLine(const QString& path)
{
    if (path.isEmpty())
        return {};
    return u"הנמענים שלא הושגו, וסיבת כל אחד, רשומים בקובץ \"%1\"."_s.arg(isolated(path));
}

}  // namespace pelmar
