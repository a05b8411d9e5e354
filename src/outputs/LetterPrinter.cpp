#include "outputs/LetterPrinter.h"

#include "common/Failure.h"
#include "common/UserText.h"
#include "outputs/ExternalProgram.h"

using namespace Qt::StringLiterals;

namespace pelmar {

void LetterPrinter::print(const QString& pdf, const QString& title) const
{
    QStringList arguments;
    if (!printer_.trimmed().isEmpty())
        arguments << u"-d"_s << printer_.trimmed();
    arguments << u"-t"_s << title << pdf;
    const ProgramResult lp = runProgram(u"lp"_s, arguments, 60'000);
    if (!lp.found)
        throw Failure(
            u"להדפסת מכתבים חסרה התוכנה lp. יש להתקין את החבילה cups-client: sudo apt-get install cups-client"_s);
    if (!lp.succeeded()) {
        const QString printer = printer_.trimmed().isEmpty() ? u"מדפסת ברירת המחדל"_s
                                                             : u"המדפסת \"%1\""_s.arg(isolated(printer_.trimmed()));
        throw Failure(u"%1 לא קיבלה את המכתב: %2\nיש לבדוק את המדפסת שבשדה \"מדפסת:\" בעמוד הגדרות המכתב."_s.arg(
            printer, isolated(lp.reason())));
    }
}

}  // namespace pelmar
