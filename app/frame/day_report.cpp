/*
 * Builds the three-line day report from the date and the task counts, each line a translated
 * template.
 */
#include "app/frame/day_report.h"

#include "core/strings.h"

std::string dayReportText(const std::string& date, const TaskStats& stats) {
    return trf(txt::ProductHeading, date) + "\n" + trf(txt::DoneOfTotal, stats.done, stats.total()) + "\n" +
           trf(txt::StatusCounters, stats.done, stats.inProgress, stats.skipped, stats.postponed);
}
