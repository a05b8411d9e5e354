// The WHERE builder over the typed criteria: card codes, city and phone prefixes, items,
// document numbers and dates, the list choices, and the free condition.
//
// Invariant: whatever is typed, the clause SQL Server reads has every literal closed, no ";"
// outside them, and each typed text whole inside a literal of its own (a prefix with its "%"):
// a value can end neither its literal nor the statement. Refusing a criterion (Failure) is
// allowed. The input: a byte of switches, the texts, then the list positions.

#include "common/Failure.h"
#include "common/SessionState.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/SqlLexer.h"
#include "options/MailingOptions.h"
#include "selection/WhereBuilder.h"

using namespace pelmar;
using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const auto on = input.ConsumeIntegral<uint16_t>();
    MailingOptions o;
    bool* const switches[]
        = {&o.catCode, &o.codeRange, &o.city, &o.phone, &o.agent, &o.dates, &o.items, &o.properties, &o.sqlWhere};
    for (size_t i = 0; i < std::size(switches); ++i)
        *switches[i] = on & (1u << i);
    for (QString* text : {&o.fromCard, &o.toCard, &o.cityPrefix, &o.phonePrefix, &o.fromItem, &o.toItem, &o.fromDocNum,
                          &o.toDocNum, &o.fromDate, &o.toDate, &o.sqlWhereText})
        *text = fuzz::textOf(input, 256);
    o.cardType = input.ConsumeIntegralInRange(-1, 3);
    o.phoneType = input.ConsumeIntegralInRange(-1, 5);
    o.docType = input.ConsumeIntegralInRange(-1, 9);
    o.byDoc = input.ConsumeIntegralInRange(-1, 2);
    o.addressFrom = input.ConsumeIntegralInRange(0, 2);
    o.agents = {{QStringLiteral("Agent"), 7}};
    o.agentIndex = input.ConsumeIntegralInRange(-1, 1);
    SessionState state;
    state.SelCardGroups.append({101, true});
    state.QryGroupSel[input.ConsumeIntegralInRange(1, 64)] = true;

    QString where;
    try {
        where = BuildWhere(o, state);
    } catch (const Failure&) {
        return 0;
    }
    const QString statement = where + QStringLiteral(" ORDER BY OCRD.CardCode");
    for (const bool crEndsComment : {false, true}) {
        const fuzz::SqlReading reading = fuzz::readTsql(statement, crEndsComment);
        fuzz::check(reading.closed, "every literal and comment is closed", statement);
        fuzz::check(!reading.semicolonOutside, "no \";\" outside the literals", statement);
        const auto whole = [&](const QString& value, const char* what) {
            fuzz::check(reading.literals.contains(value), what, value + u"\n"_s + statement);
        };
        // The free condition is SQL by design: its own literals may hold anything, so the typed
        // values are looked for only where it cannot have put them.
        if (o.sqlWhere && !o.sqlWhereText.isEmpty())
            continue;
        if (o.codeRange) {
            whole(o.fromCard, "the first card code is one literal");
            whole(o.toCard, "the last card code is one literal");
        }
        if (o.city)
            whole(o.cityPrefix + u'%', "the city prefix is one literal");
        if (o.phone)
            whole(o.phonePrefix + u'%', "the phone prefix is one literal");
        if (o.items) {
            whole(o.fromItem, "the first item is one literal");
            whole(o.toItem, "the last item is one literal");
        }
    }
    return 0;
}
