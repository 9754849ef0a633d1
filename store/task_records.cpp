/*
 * Maps both enums to and from their stored words through arrays indexed by enum value, so each
 * array's order must match its enumerators. Out-of-range values and unknown words fall back to
 * index 0.
 */
#include "store/task_records.h"

#include <array>
#include <cstddef>

namespace {

// Indexed by the enumeration's value; the stored words.
constexpr std::array<const char*, 5> kStatusWords = {"pending", "in_progress", "done", "skipped", "postponed"};
constexpr std::array<const char*, 6> kRecurrenceWords = {"once", "daily", "weekdays", "weekly", "monthly", "custom"};

template <typename Enum, std::size_t N>
const char* wordOf(Enum value, const std::array<const char*, N>& words) {
    auto index = static_cast<std::size_t>(value);
    // A cast value past the array, such as status 7, yields words[0] rather than reading out of
    // bounds.
    return index < N ? words[index] : words[0];
}

template <typename Enum, std::size_t N>
Enum valueOf(const std::string& word, const std::array<const char*, N>& words) {
    for (std::size_t i = 0; i < N; ++i) {
        if (word == words[i]) return static_cast<Enum>(i);
    }
    // The same index 0 as the first word, so an unknown word cannot be told apart from it.
    return static_cast<Enum>(0);
}

}  // namespace

const char* taskStatusWord(TaskStatus status) {
    return wordOf(status, kStatusWords);
}

TaskStatus taskStatusFromWord(const std::string& word) {
    return valueOf<TaskStatus>(word, kStatusWords);
}

const char* recurrenceWord(RecurrenceKind kind) {
    return wordOf(kind, kRecurrenceWords);
}

RecurrenceKind recurrenceFromWord(const std::string& word) {
    return valueOf<RecurrenceKind>(word, kRecurrenceWords);
}
