#include "app/frame/day_report.h"

#include "core/strings.h"

namespace {

constexpr Str kHeading{80};
constexpr Str kDoneOfTotal{81};
constexpr Str kByStatus{38};

}  // namespace

std::string dayReportText(const std::string& date, const TaskStats& stats) {
    return trf(kHeading, date) + "\n" + trf(kDoneOfTotal, stats.done, stats.total()) + "\n" +
           trf(kByStatus, stats.done, stats.inProgress, stats.skipped, stats.postponed);
}
