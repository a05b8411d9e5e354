#pragma once

#include "demo/CompanyGenerator.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace pelmar {

// Passes rows on to another sink on a thread of its own, so that making the rows and storing
// them run at the same time. Rows go over in batches, and at most a few batches wait at once, so
// memory stays flat however many rows there are. Rows reach the other sink in the order they
// came. finish() must be called after the last row: it waits until every row is stored and
// throws what the other sink threw, if anything; add() throws it too, as soon as it is known, so
// that no more rows are made for nothing.
class BackgroundSink final : public RowSink {
public:
    explicit BackgroundSink(RowSink& target);
    // Without finish(), as when making the rows failed, only the batches already handed over are
    // stored.
    ~BackgroundSink() override;
    BackgroundSink(const BackgroundSink&) = delete;
    BackgroundSink& operator=(const BackgroundSink&) = delete;

    void add(const TableSchema& table, const QVariantList& values) override;
    void finish();

private:
    struct Row {
        const TableSchema* table;
        QVariantList values;
    };
    using Batch = std::vector<Row>;

    void hand(Batch batch);
    void store();
    void stop();
    void rethrowFailure();

    RowSink& target_;
    Batch batch_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Batch> waiting_;
    bool ending_ = false;  // no more batches will come
    std::exception_ptr failure_;
    std::thread storer_;
};

}  // namespace pelmar
