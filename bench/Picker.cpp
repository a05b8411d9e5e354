#include "bench/Picker.h"

#include "common/Failure.h"
#include "common/SessionState.h"
#include "db/ConnString.h"
#include "db/DatabaseClient.h"
#include "options/MailingOptions.h"
#include "selection/CheckListModel.h"
#include "selection/PickerData.h"
#include "selection/SelectBuilder.h"

#include <QElapsedTimer>
#include <QTextStream>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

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

// Batches handed from the thread that reads the list to the window's; none marks the end.
class BatchQueue {
public:
    void push(std::optional<CheckRows> batch)
    {
        const std::lock_guard lock(mutex_);
        batches_.push_back(std::move(batch));
        ready_.notify_one();
    }
    std::optional<CheckRows> pop()
    {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return !batches_.empty(); });
        std::optional<CheckRows> batch = std::move(batches_.front());
        batches_.pop_front();
        return batch;
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::optional<CheckRows>> batches_;
};

// Reads the list on a thread of its own while this one appends each batch to the model, as the
// picker does; returns the longest an append held this thread. Throws the reading's Failure.
double fillInBatches(CheckListModel& model, const DatabaseClient& client, const QString& connString)
{
    BatchQueue queue;
    std::optional<Failure> failed;
    std::jthread reader([&] {
        try {
            readCardList(client, connString,
                         recipientStatement(MailingOptions{}, SessionState{}, kCardList, false, true),
                         [&](const CheckRows& rows) { queue.push(rows); });
        } catch (const Failure& failure) {
            failed = failure;
        }
        queue.push(std::nullopt);
    });
    double longestBatch = 0;
    while (const std::optional<CheckRows> rows = queue.pop())
        longestBatch = std::max(longestBatch, seconds([&] { model.appendRows(*rows); }));
    reader.join();
    if (failed)
        throw *failed;
    return longestBatch;
}

}  // namespace

// The card picker as its window drives it, on the statement it reads with the options as they
// first stand: the list read on another thread and appended batch by batch on the window's
// thread, each sort computed on another thread and applied on the window's, the search on the
// window's. Prints each whole time and the longest the window's thread was held.
int measurePicker(const QString& folder, const QString& database)
{
    const DatabaseClient client{QString()};
    const QString connString = BuildConnString(u"sqlite:"_s + folder, database, {}, database);

    CheckListModel model({u"code"_s, u"check"_s, u"name"_s},
                         {CheckListModel::kKeyColumn, CheckListModel::kCheckColumn, CheckListModel::kTextColumn});
    QTextStream out(stdout);
    double longestBatch = 0;
    const double fill = seconds([&] { longestBatch = fillInBatches(model, client, connString); });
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
