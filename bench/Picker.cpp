#include "bench/Picker.h"

#include "db/ConnString.h"
#include "db/DatabaseClient.h"
#include "selection/CheckListModel.h"
#include "selection/PickerData.h"

#include <QElapsedTimer>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace pelmar::bench {

namespace {

double seconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

}  // namespace

// The card picker as its window drives it: the list read on another thread and appended batch by
// batch on the window's thread, each sort computed on another thread and applied on the window's,
// the search on the window's. Prints each whole time and the longest the window's thread was held.
int measurePicker(const QString& folder, const QString& database)
{
    const DatabaseClient client{QString()};
    const QString connString = BuildConnString(u"sqlite:"_s + folder, database, {}, database);

    CheckListModel model({u"code"_s, u"check"_s, u"name"_s},
                         {CheckListModel::kKeyColumn, CheckListModel::kCheckColumn, CheckListModel::kTextColumn});
    QTextStream out(stdout);
    double longestBatch = 0;
    const double fill = seconds([&] {
        readCardList(client, connString,
                     u"SELECT DISTINCT OCRD.CardCode, OCRD.CardName FROM OCRD ORDER BY OCRD.CardCode"_s,
                     [&](const CheckRows& rows) {
                         longestBatch = std::max(longestBatch, seconds([&] { model.appendRows(rows); }));
                     });
    });
    for (int i = 0; i < model.rowCount(); i += 7)
        model.setChecked(i, true);
    const auto sort = [&](bool checkedFirst) {
        CheckRows sorted;
        const double computed = seconds([&] { sorted = CheckListModel::sortedRows(model.rows(), checkedFirst); });
        const double applied = seconds([&] { model.setRows(std::move(sorted)); });
        return u"%1 s (%2 s of it on the window's thread)"_s.arg(computed + applied, 0, 'f', 3).arg(applied, 0, 'f', 3);
    };
    const QString byName = sort(false);
    const QString byMark = sort(true);
    const double search = seconds([&] { model.findPrefix(CheckListModel::kTextColumn, u"no such name"); });
    out << u"card picker, %1 rows: fill %2 s (the longest batch %3 s on the window's thread), sort by name %4, "
           "sort by mark %5, search %6 s"_s.arg(model.rowCount())
               .arg(fill, 0, 'f', 3)
               .arg(longestBatch, 0, 'f', 3)
               .arg(byName, byMark)
               .arg(search, 0, 'f', 3)
        << Qt::endl;
    return 0;
}

}  // namespace pelmar::bench
