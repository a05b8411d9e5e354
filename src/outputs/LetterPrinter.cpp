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
    static const QString advice = u"\nיש לבדוק את המדפסת שבשדה \"מדפסת:\" בעמוד הגדרות המכתב."_s;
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

}  // namespace

// The destination as CUPS names it: the one asked for, or the default one.
QByteArray LetterPrinter::destination() const
{
    if (!destination_.isEmpty())
        return destination_;
    const QString named = printer_.trimmed();
    cups_dest_t* found
        = cupsGetNamedDest(CUPS_HTTP_DEFAULT, named.isEmpty() ? nullptr : named.toUtf8().constData(), nullptr);
    if (found)
        destination_ = found->name;
    cupsFreeDests(found ? 1 : 0, found);
    if (!destination_.isEmpty())
        return destination_;
    if (named.isEmpty())
        throw Failure(u"ל-CUPS אין מדפסת ברירת מחדל (%1)."_s.arg(cupsReason()) + checkAdvice());
    throw Failure(u"המדפסת \"%1\" אינה מוכרת לשרת ההדפסה (%2)."_s.arg(isolated(named), cupsReason()) + checkAdvice());
}

bool LetterPrinter::print(const QString& pdf, const QString& title) const
{
    const QByteArray name = destination();
    const QDeadlineTimer patience(kPatienceMs);
    while (cupsPrintFile2(CUPS_HTTP_DEFAULT, name.constData(), QFile::encodeName(pdf).constData(),
                          title.toUtf8().constData(), 0, nullptr)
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
        throw Failure(u"המדפסת \"%1\" לא קיבלה את המכתב: %2"_s.arg(isolated(QString::fromUtf8(name)), reason)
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
        if (!dests[i].instance)  // an instance is a set of options of a printer listed already
            list.append({QString::fromUtf8(dests[i].name), dests[i].is_default != 0});
    }
    cupsFreeDests(count, dests);
    return list;
}

}  // namespace pelmar
