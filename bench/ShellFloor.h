#pragma once

#include <QStringList>

namespace pelmar::test {
class Engine;
}

namespace pelmar::bench {

// The database's own command-line client running the statements with their rows thrown away,
// timed as a whole process, start-up included: sqlite3 on the company file of the embedded
// engine, psql on PostgreSQL. The time any program needs to read the rows at all.
double shellSeconds(const test::Engine& engine, const QString& database, const QStringList& statements);

}  // namespace pelmar::bench
