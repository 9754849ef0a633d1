#pragma once
// The day report that the rail's More menu copies: three lines about one profile's day.

#include <string>

#include "store/task_records.h"

// "Plumtide · 2025-03-05", "Done 2/7", "done 2 · in progress 1 · skipped 1 · postponed 0" in the
// current language, joined by line feeds, none after the last.
std::string dayReportText(const std::string& date, const TaskStats& stats);
