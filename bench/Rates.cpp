/*
 * Prints one row of a sending-rate table, and builds a seeded SQLite company with the session that
 * opens it.
 */
#include "bench/Rates.h"

#include "demo/SqliteCompanyWriter.h"

#include <QDir>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace pelmar::bench {

void printRate(QTextStream& out, const QString& label, int width, const Sent& sent)
{
    // The negative width left-aligns the label. Messages over seconds gives the rate, for example
    // 500 in 2.000 s prints 250.
    out << u"%1 %2 %3 %4"_s.arg(label, -width)
               .arg(sent.messages, 9)
               .arg(sent.seconds, 9, 'f', 3)
               .arg(static_cast<double>(sent.messages) / sent.seconds, 11, 'f', 0)
        << Qt::endl;
}

SessionState generatedCompany(const QString& folder, const QString& name, int cards)
{
    CompanyOptions company;
    company.cards = cards;
    // A fixed seed gives the same company for a given card count.
    company.seed = 42;
    writeSqliteCompany(QDir(folder).filePath(name + u".sqlite"_s), company);
    SessionState state;
    state.ConnServer = u"sqlite:"_s + folder;
    state.ConnDataBase = name;
    return state;
}

}  // namespace pelmar::bench
