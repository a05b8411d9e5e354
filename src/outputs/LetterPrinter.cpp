#include "outputs/LetterPrinter.h"

#include "common/Failure.h"
#include "common/UserText.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cups/cups.h>

using namespace Qt::StringLiterals;

namespace pelmar {

LetterPrinter::LetterPrinter(QString printer, std::function<bool()> stopRequested)
    : printer_(std::move(printer)), stopRequested_(std::move(stopRequested))
{
    cupsSetServer(nullptr);
}

namespace {

const QString& checkAdvice()
{
    static const QString advice = u"\nיש לבדוק את המדפסת שבשדה \"מדפסת:\" בעמוד הגדרות למשלוח מכתב."_s;
    return advice;
}

QString cupsReason()
{
    return isolated(QString::fromUtf8(cupsLastErrorString()));
}

constexpr int kPatienceMs = 600'000;
constexpr int kTryAgainMs = 500;

// The server holds all the jobs it may: it takes the next once the printer has printed some.
bool serverIsFull()
{
    const ipp_status_t status = cupsLastError();
    return status == IPP_STATUS_ERROR_TOO_MANY_JOBS
        || (status == IPP_STATUS_ERROR_NOT_POSSIBLE && QByteArray(cupsLastErrorString()).contains("Too many"));
}

// Whether the server's list and lpoptions hold the printer's instance.
bool isListed(const QByteArray& printer, const QByteArray& instance)
{
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    const bool listed = cupsGetDest(printer.constData(), instance.constData(), count, dests) != nullptr;
    cupsFreeDests(count, dests);
    return listed;
}

}  // namespace

// The destination as lp finds it: the one asked for (a printer's name holds no "/": what follows
// one names an instance), or the default one, with the options lpoptions keeps for it.
const cups_dest_t& LetterPrinter::destination() const
{
    if (destination_)
        return *destination_;
    const QString named = printer_.trimmed();
    const qsizetype slash = named.lastIndexOf(u'/');
    const QByteArray printer = named.left(slash < 0 ? named.size() : slash).toUtf8();
    const QByteArray instance = slash < 0 ? QByteArray() : named.mid(slash + 1).toUtf8();
    cups_dest_t* found = cupsGetNamedDest(CUPS_HTTP_DEFAULT, named.isEmpty() ? nullptr : printer.constData(),
                                          instance.isEmpty() ? nullptr : instance.constData());
    if (found) {
        std::shared_ptr<cups_dest_t> dest(found, [](cups_dest_t* owned) { cupsFreeDests(1, owned); });
        // CUPS names any instance asked for; one lpoptions does not keep (a typing slip) would
        // print with the printer's own options, the tray or sides the user meant lost.
        if (!instance.isEmpty() && !isListed(printer, instance))
            throw Failure(u"למדפסת \"%1\" אין מופע \"%2\" בהגדרות lpoptions."_s.arg(
                              isolated(QString::fromUtf8(printer)), isolated(QString::fromUtf8(instance)))
                          + checkAdvice());
        destination_ = std::move(dest);
        return *destination_;
    }
    if (named.isEmpty())
        throw Failure(u"ל-CUPS אין מדפסת ברירת מחדל (%1)."_s.arg(cupsReason()) + checkAdvice());
    throw Failure(u"המדפסת \"%1\" אינה מוכרת לשרת ההדפסה (%2)."_s.arg(isolated(named), cupsReason()) + checkAdvice());
}

bool LetterPrinter::print(const QString& pdf, const QString& title) const
{
    const cups_dest_t& dest = destination();
    const QDeadlineTimer patience(kPatienceMs);
    while (cupsPrintFile2(CUPS_HTTP_DEFAULT, dest.name, QFile::encodeName(pdf).constData(), title.toUtf8().constData(),
                          dest.num_options, dest.options)
           == 0) {
        // Read before the user is let in: the window's printer list asks the server too, and its
        // answer would stand in for this one.
        const bool full = serverIsFull();
        const QString reason = cupsReason();
        if (full && stopRequested_())
            return false;
        if (full && !patience.hasExpired()) {
            QThread::msleep(kTryAgainMs);
            continue;
        }
        throw Failure(u"המדפסת \"%1\" לא קיבלה את המכתב: %2"_s.arg(isolated(QString::fromUtf8(dest.name)), reason)
                      + checkAdvice());
    }
    return true;
}

QList<PrinterDestination> LetterPrinter::destinations()
{
    cupsSetServer(nullptr);  // the server named now, not the one this thread asked last time
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QList<PrinterDestination> list;
    for (int i = 0; i < count; ++i) {
        QString name = QString::fromUtf8(dests[i].name);
        if (dests[i].instance)  // a set of options lpoptions keeps for the printer, named as lp takes it
            name += u'/' + QString::fromUtf8(dests[i].instance);
        list.append({name, dests[i].is_default != 0});
    }
    cupsFreeDests(count, dests);
    return list;
}

}  // namespace pelmar
