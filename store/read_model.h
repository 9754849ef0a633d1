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
#include "store/wal_checkpointer.h"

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
        return get(db, inputs, read, [](Db&, const Inputs&) { return true; });
    }

    // As get(), for inputs whose first read may itself be too slow for a frame: when
    // readNow(db, inputs) (a bounded look at the store, under the store lock) says so, the first
    // read for new inputs goes to the background too, and until it is in, get() returns an empty
    // Value, as a screen looks before anything is read for it.
    template <typename Read, typename ReadNow>
    const Value& get(Db& db, const Inputs& inputs, Read read, ReadNow readNow) {
        takeReady();
        const bool newInputs = !value_ || !(inputs == inputs_);
        if (newInputs) abandonRead();  // before the store lock: it waits for the read to stop
        const Db::Lock held = db.lock();
        const long long changes = db.changeCount();
        if (!newInputs && (changes == changes_ || (pending_.valid() && changes == pendingChanges_))) return *value_;
        const bool ownConnectionOnly = db.inTransaction() || db.path().empty();
        if (newInputs && !ownConnectionOnly && !readHereNext_ && !readNow(db, inputs)) {
            value_.emplace();
            inputs_ = inputs;
            changes_ = -1;
            startRead(db, inputs, read, changes);
            return *value_;
        }
        if (newInputs || ownConnectionOnly) {
            // Nothing to show meanwhile (or figures of other inputs): read here.
            if (worker_.joinable()) worker_.join();
            pending_ = {};
            readHereNext_ = false;
            value_.emplace(read(db, inputs));
            inputs_ = inputs;
            changes_ = db.inTransaction() ? -1 : changes;
            return *value_;
        }
        if (!pending_.valid()) startRead(db, inputs, read, changes);
        return *value_;
    }

    std::function<void()> wakeWindow;

private:
    // Reads inputs on a thread of its own, over a connection of its own, for the store as it is
    // at `changes`.
    template <typename Read>
    void startRead(Db& db, const Inputs& inputs, Read read, long long changes) {
        pendingChanges_ = changes;
        if (worker_.joinable()) worker_.join();  // its figures are taken: it has ended
        std::promise<Value> promise;
        pending_ = promise.get_future();
        background_reads::started();
        worker_ = std::thread([promise = std::move(promise), path = db.path(), inputs, read, wake = wakeWindow,
                               reading = reading_, restarting = db.logRestartUnderWay()]() mutable {
            try {
                const std::unique_ptr<Db> reader = Db::openReader(path);
                const ReadingConnection::Scope shown(*reading, *reader);
                // Begun while the writer's log is being emptied, the read would keep it from
                // starting over for as long as it lasts.
                WalCheckpointer::waitOutRestart(restarting, [&reader] { return reader->interrupted(); });
                const Db::ReadTransaction snapshot(*reader);
                promise.set_value(read(*reader, inputs));
            } catch (...) {
                promise.set_exception(std::current_exception());
            }
            background_reads::finished();  // after the value is ready: a waiter sees it
            if (wake) wake();
        });
    }

    // A read under way whose figures are no longer wanted ends at its next step; the next read
    // gets a connection that is not interrupted.
    void abandonRead() {
        pending_ = {};
        if (!worker_.joinable()) return;
        reading_->interrupt();
        worker_.join();
        reading_ = std::make_shared<ReadingConnection>();
    }

    // The background read's figures, once ready, become the kept ones.
    void takeReady() {
        if (!pending_.valid() || pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        worker_.join();
        try {
            value_.emplace(pending_.get());
            changes_ = pendingChanges_;
        } catch (...) {
            value_.reset();  // get() reads again itself, so a lasting fault reaches the frame
            readHereNext_ = true;
        }
    }

    Inputs inputs_{};
    long long changes_ = -1;
    std::optional<Value> value_;
    std::shared_ptr<ReadingConnection> reading_ = std::make_shared<ReadingConnection>();
    std::future<Value> pending_;
    std::thread worker_;
    long long pendingChanges_ = -1;  // the count the pending read was started for
    bool readHereNext_ = false;      // a background read failed: the next one runs in get()
};
