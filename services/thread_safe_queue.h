#pragma once
// Records handed from producer threads to one consumer thread. Producers never wait for the
// consumer and never wake it: the consumer looks once per frame (notices) or per pass (outbox).
// The lock is held only for one append or one swap of the whole vector.

#include <mutex>
#include <utility>
#include <vector>

template <typename T>
class ThreadSafeQueue {
public:
    // Any thread. On a failed lock or allocation the queue keeps what it held.
    void push(T item) {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(item));
    }

    // The consumer: takes everything pushed so far, in push order, and leaves the queue empty.
    std::vector<T> drain() {
        std::vector<T> taken;
        std::lock_guard lock(mutex_);
        taken.swap(items_);
        return taken;
    }

private:
    std::mutex mutex_;
    std::vector<T> items_;
};
