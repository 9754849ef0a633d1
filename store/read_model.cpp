/*
 * Counts the background reads begun and ended under one mutex, and lets a caller sleep on a
 * condition variable until the two counts are equal.
 */
#include "store/read_model.h"

#include <condition_variable>
#include <mutex>

namespace background_reads {
namespace {

std::mutex g_mutex;
std::condition_variable g_done;
long long g_started = 0;
long long g_finished = 0;

}  // namespace

void started() {
    std::lock_guard lock(g_mutex);
    ++g_started;
}

void finished() {
    {
        std::lock_guard lock(g_mutex);
        ++g_finished;
    }
    g_done.notify_all();
}

long long startedSoFar() {
    std::lock_guard lock(g_mutex);
    return g_started;
}

void waitAll() {
    std::unique_lock lock(g_mutex);
    // Compares the live counts, so a read started while this sleeps must end too.
    g_done.wait(lock, [] { return g_finished == g_started; });
}

}  // namespace background_reads
