#include "common/Failure.h"
#include "demo/BackgroundSink.h"
#include "demo/CompanySchema.h"
#include "support/FailureOf.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

// Keeps what it is given; refuses the row numbered failAt, as a full disk would.
class KeepingSink : public RowSink {
public:
    explicit KeepingSink(int failAt = -1) : failAt_(failAt) {}
    void add(const TableSchema& table, const QVariantList& values) override
    {
        if (values.value(0).toInt() == failAt_)
            throw Failure(u"database or disk is full"_s, 13);
        kept << table.name + u' ' + values.value(0).toString();
    }
    QStringList kept;

private:
    int failAt_;
};

const TableSchema kCards{u"OCRD"_s, {u"CardCode"_s}, {u"CardCode INTEGER"_s}, u"CardCode"_s, {}};
const TableSchema kContacts{u"OCPR"_s, {u"CntctCode"_s}, {u"CntctCode INTEGER"_s}, u"CntctCode"_s, {}};

// Every row arrives in the order it came, across batches and tables; without finish() only the
// batches handed over are stored. A refusal of the storing side reaches the maker: refused early,
// add() throws it before every row is made; refused in the last batch, finish() does. Nothing after
// the refused row is stored.
TEST(BackgroundSink, RowsArriveInOrderAndTheStoringSidesFailureReachesTheMakerFromAddOrFinish)
{
    const std::tuple<int, bool, int, int, bool> cases[] = {
        // rows made, finish() called, row refused, rows stored, refused from add()
        {10001, true, -1, 10001, false},
        {20000, false, -1, 9 * 2048, false},
        {100000, true, 3000, 3000, true},
        {10001, true, 10000, 10000, false},
    };
    for (const auto& [rows, finish, failAt, stored, fromAdd] : cases) {
        KeepingSink target(failAt);
        std::optional<BackgroundSink> sink(std::in_place, target);
        QStringList expected;
        int made = 0;
        EXPECT_EQ(failureOf([&, rows = rows, finish = finish] {
                      for (; made < rows; ++made) {
                          const TableSchema& table = made % 3 == 0 ? kContacts : kCards;
                          expected << table.name + u' ' + QString::number(made);
                          sink->add(table, {made});
                      }
                      if (finish)
                          sink->finish();
                  }),
                  failAt < 0 ? u"<no failure>"_s : u"database or disk is full"_s)
            << rows;
        EXPECT_EQ(made < rows, fromAdd) << failAt;
        sink.reset();
        EXPECT_EQ(target.kept, expected.mid(0, stored)) << rows;
    }
}

}  // namespace
}  // namespace pelmar::test
