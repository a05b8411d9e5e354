/*
 * Hands rows to another sink across threads. add() fills batch_ on the caller's thread, hand()
 * queues full batches under mutex_, and store() on storer_ drains waiting_ into the target in
 * order. The single condition variable changed_ signals both room in the queue and new work, and
 * failure_ carries the target's exception back to the caller.
 */
#include "demo/BackgroundSink.h"

namespace pelmar {

namespace {

constexpr size_t kBatchRows = 2048;
constexpr size_t kWaitingBatches = 4;

}  // namespace

// storer_ is declared last, so every member the thread touches already exists when it starts.
BackgroundSink::BackgroundSink(RowSink& target) : target_(target), storer_([this] { store(); })
{
    batch_.reserve(kBatchRows);
}

BackgroundSink::~BackgroundSink()
{
    stop();
}

void BackgroundSink::add(const TableSchema& table, const QVariantList& values)
{
    batch_.push_back({&table, values});
    if (batch_.size() == kBatchRows) {
        hand(std::move(batch_));
        batch_ = {};
        batch_.reserve(kBatchRows);
    }
}

void BackgroundSink::hand(Batch batch)
{
    std::unique_lock lock(mutex_);
    // Blocks while four batches wait, which keeps memory to a few batches of 2048 rows.
    changed_.wait(lock, [this] { return waiting_.size() < kWaitingBatches || failure_; });
    if (failure_)
        std::rethrow_exception(failure_);
    waiting_.push_back(std::move(batch));
    changed_.notify_all();
}

void BackgroundSink::finish()
{
    if (!batch_.empty())
        hand(std::move(batch_));
    batch_ = {};
    stop();
    rethrowFailure();
}

void BackgroundSink::stop()
{
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
        changed_.notify_all();
    }
    if (storer_.joinable())
        storer_.join();
}

void BackgroundSink::rethrowFailure()
{
    const std::lock_guard lock(mutex_);
    if (failure_)
        std::rethrow_exception(failure_);
}

void BackgroundSink::store()
{
    for (;;) {
        Batch batch;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return !waiting_.empty() || ending_; });
            // Once ending_ is set, batches still queued are stored first; a recorded failure stops
            // the thread at once.
            if (waiting_.empty() || failure_)
                return;
            batch = std::move(waiting_.front());
            waiting_.pop_front();
            changed_.notify_all();
        }
        try {
            for (const Row& row : batch)
                target_.add(*row.table, row.values);
        } catch (...) {
            const std::lock_guard lock(mutex_);
            failure_ = std::current_exception();
            changed_.notify_all();
        }
    }
}

}  // namespace pelmar
