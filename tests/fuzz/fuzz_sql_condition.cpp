// The guard on the free SQL condition (chkSQLWhere): BuildWhere with that condition alone. The
// guard takes one condition and refuses a ";" outside quotes and comments, or a quote or
// comment left open.
//
// Invariant: a condition the guard lets through leaves the statement as SQL Server reads it with
// no ";" outside its literals, names and comments, and nothing open at its end, so that the
// ORDER BY that follows stays part of the one statement. The input is the condition as typed.

#include "common/Failure.h"
#include "common/SessionState.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/SqlLexer.h"
#include "options/MailingOptions.h"
#include "selection/WhereBuilder.h"

using namespace pelmar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MailingOptions options;
    options.sqlWhere = true;
    options.sqlWhereText = QString::fromUtf8(fuzz::bytesOf(data, size));
    QString where;
    try {
        where = BuildWhere(options, SessionState());
    } catch (const Failure&) {
        return 0;
    }
    const QString statement = where + QStringLiteral(" ORDER BY OCRD.CardCode");
    for (const bool crEndsComment : {false, true}) {
        const fuzz::SqlReading reading = fuzz::readTsql(statement, crEndsComment);
        fuzz::check(reading.closed, "nothing is left open by an accepted condition", statement);
        fuzz::check(!reading.semicolonOutside, "no \";\" outside quotes and comments", statement);
    }
    return 0;
}
