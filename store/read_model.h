#pragma once
// A value read from the store and kept for as long as nothing it was read from has moved: the
// inputs it was read for, and the store itself (Db::changeCount, moved by a write of any thread).
// Asked every frame, it reads the store only after a change, so the frames in between read
// nothing and a write still shows in the next frame.
//
// get() holds the store lock from the count to the end of the read, so no write of another
// thread falls between them; inside a transaction of the caller's own (whose writes may still be
// rolled back) it reads afresh and keeps nothing. The object itself is not locked: one thread
// owns it, or its users hold the store lock while they use what get() returned.

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "store/db.h"

// The background reads in flight in this process, so a test can wait for their exact end.
namespace background_reads {
void started();
void finished();
long long startedSoFar();
// Blocks until every background read started so far has finished.
void waitAll();
}  // namespace background_reads

template <typename Inputs, typename Value>
class ReadModel {
public:
    // The value for these inputs: the kept one, or read(inputs) when the store or the inputs
    // changed since it was read.
    template <typename Read>
    const Value& get(Db& db, const Inputs& inputs, Read&& read) {
        const Db::Lock held = db.lock();
        const long long changes = db.changeCount();
        if (value_ && changes == changes_ && inputs == inputs_) return *value_;
        value_.emplace(read(inputs));
        if (db.inTransaction()) {
            changes_ = kNeverRead;  // may be rolled back: read again next time
        } else {
            changes_ = changes;
            inputs_ = inputs;
        }
        return *value_;
    }

    // Reads afresh at the next get, whatever moved.
    void forget() { changes_ = kNeverRead; }

private:
    static constexpr long long kNeverRead = -1;

    Inputs inputs_{};
    long long changes_ = kNeverRead;
    std::optional<Value> value_;
};

// As ReadModel, for figures too slow for a frame (a group's year of time sums). The first read,
// and a read for other inputs, happen in get(); after a write the last figures stay on screen
// and the new ones are read on a thread of their own, over a connection of its own (the store
// lock stays free for the frames), and swapped in by the first get() after they are ready.
// wakeWindow (when set) runs on that thread once they are, so a resting window draws them.
// One thread (the GUI's) owns the object.
// The connection a background read is using, so the owner can interrupt it from its thread.
class ReadingConnection {
public:
    class Scope {
    public:
        Scope(ReadingConnection& shared, Db& reader) : shared_(shared) { shared_.set(&reader); }
        ~Scope() { shared_.set(nullptr); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ReadingConnection& shared_;
    };

    // Makes the read under way, if any, fail at its next step; every later one too.
    void interrupt() {
        std::lock_guard lock(mutex_);
        interrupted_ = true;
        if (reader_) reader_->interrupt();
    }

private:
    void set(Db* reader) {
        std::lock_guard lock(mutex_);
        reader_ = reader;
        if (reader_ && interrupted_) reader_->interrupt();
    }

    std::mutex mutex_;
    Db* reader_ = nullptr;
    bool interrupted_ = false;
};

template <typename Inputs, typename Value>
class BackgroundReadModel {
public:
    BackgroundReadModel() = default;
    BackgroundReadModel(const BackgroundReadModel&) = delete;
    BackgroundReadModel& operator=(const BackgroundReadModel&) = delete;
    // A read still under way is interrupted, so a close never waits for it.
    ~BackgroundReadModel() {
        if (!worker_.joinable()) return;
        reading_->interrupt();
        worker_.join();
    }

    // read(Db&, const Inputs&) -> Value; on the background thread it gets that thread's own
    // connection, so it must use only what it is given.
    template <typename Read>
    const Value& get(Db& db, const Inputs& inputs, Read read) {
        takeReady();
        const Db::Lock held = db.lock();
        const long long changes = db.changeCount();
        if (value_ && inputs == inputs_ && (changes == changes_ || (pending_.valid() && changes == pendingChanges_)))
            return *value_;
        if (!value_ || !(inputs == inputs_) || db.inTransaction() || db.path().empty()) {
            // Nothing to show meanwhile (or figures of other inputs): read here.
            if (worker_.joinable()) worker_.join();
            pending_ = {};
            value_.emplace(read(db, inputs));
            inputs_ = inputs;
            changes_ = db.inTransaction() ? -1 : changes;
            return *value_;
        }
        if (!pending_.valid()) {
            pendingChanges_ = changes;
            if (worker_.joinable()) worker_.join();
            std::promise<Value> promise;
            pending_ = promise.get_future();
            background_reads::started();
            worker_ = std::thread([promise = std::move(promise), path = db.path(), inputs, read,
                                   wake = wakeWindow, reading = reading_]() mutable {
                try {
                    const std::unique_ptr<Db> reader = Db::openReader(path);
                    const ReadingConnection::Scope shown(*reading, *reader);
                    const Db::ReadTransaction snapshot(*reader);
                    promise.set_value(read(*reader, inputs));
                } catch (...) {
                    promise.set_exception(std::current_exception());
                }
                background_reads::finished();  // after the value is ready: a waiter sees it
                if (wake) wake();
            });
        }
        return *value_;
    }

    std::function<void()> wakeWindow;

private:
    // The background read's figures, once ready, become the kept ones.
    void takeReady() {
        if (!pending_.valid() || pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        worker_.join();
        try {
            value_.emplace(pending_.get());
            changes_ = pendingChanges_;
        } catch (...) {
            value_.reset();  // get() reads again itself, so a lasting fault reaches the frame
        }
    }

    Inputs inputs_{};
    long long changes_ = -1;
    std::optional<Value> value_;
    std::shared_ptr<ReadingConnection> reading_ = std::make_shared<ReadingConnection>();
    std::future<Value> pending_;
    std::thread worker_;
    long long pendingChanges_ = -1;  // the count the pending read was started for
};
