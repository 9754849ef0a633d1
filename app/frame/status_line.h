#pragma once
// The status bar's texts as plain data: the state line on the left and the running timer.

#include <string>

#include "core/date.h"

// "Ready · БД: data/plumtide.db · Bot: off · Reminders: on" in the current language (the
// database piece is the same in both; the label is databaseLabel of app/data_folder.h). While
// the bot waits for the store to take writes, its piece says so instead.
std::string statusLeftText(const std::string& dbPath, bool botConnected, bool remindersOn,
                           bool botWaitingForStore = false);

// Minutes from an entry's start (its date and HH:MM start time) to now, never below 0: a timer
// that ran past midnight or for days counts it all. A start time that is not HH:MM counts from
// 00:00, as the time entries' own totals do; an entry without a valid date falls back to the
// time of day alone (a start later than now meaning yesterday).
long long timerElapsedMinutes(const std::string& entryDate, const std::string& startTime, const date::LocalTime& now);
