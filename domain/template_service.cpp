/*
 * Turns template items into task series for a profile, takes such an application back, and copies
 * and names templates. apply creates one series per item with its checklist lines, then
 * materialises the start date, in one transaction. undoApply drops untouched future instances,
 * then deletes each emptied series or ends it yesterday. duplicate and importing rely on freeName
 * for an unused name.
 */
#include "domain/template_service.h"

#include "core/date.h"
#include "core/string_util.h"
#include "store/db.h"
#include "store/materializer.h"
#include "store/task_repository.h"

namespace tplsvc {

namespace {

// The same Russian text in both interface languages.
constexpr const char* kCopySuffix = " (копия)";
// The first numbered name is "(2)", the unnumbered one counting as the first.
constexpr int kFirstNumberedName = 2;

TaskSeries seriesFromItem(const TemplateItem& item, long long personId, const std::string& startDate,
                          bool keepRecurrence) {
    TaskSeries series;
    series.person_id = personId;
    series.title = item.title;
    series.notes = item.notes;
    series.category = item.category;
    series.start_time = item.start_time;
    series.duration_min = item.duration_min;
    series.reschedulable = item.reschedulable;
    series.planned_amount_minor = item.planned_amount_minor;
    series.valid_from = startDate;
    // Without keepRecurrence the series keeps TaskSeries's defaults for these three fields.
    if (keepRecurrence) {
        series.recurrence = item.recurrence;
        series.weekday_mask = item.weekday_mask;
        series.monthly_day = item.monthly_day;
    }
    return series;
}

// Each line of the checklist that is not blank, trimmed (a CR at a line end goes too).
void addChecklist(TaskRepository& tasks, long long seriesId, const std::string& checklist) {
    size_t begin = 0;
    // The <= reads the segment after the last newline, even an empty one; begin then passes the
    // size and the loop ends. E.g. "a\r\n\nb" adds "a" and "b", the blank middle line skipped.
    while (begin <= checklist.size()) {
        size_t end = checklist.find('\n', begin);
        if (end == std::string::npos) end = checklist.size();
        const std::string line = su::trim(checklist.substr(begin, end - begin));
        if (!line.empty()) tasks.addCheckItem(seriesId, 0, line);
        begin = end + 1;
    }
}

}  // namespace

std::vector<long long> apply(TaskRepository& tasks, Materializer& materializer, const std::vector<TemplateItem>& items,
                             long long personId, const std::string& startDate, bool keepRecurrence) {
    // All or nothing: a failure part-way would leave series whose ids the caller never learns.
    Transaction tx(tasks.db());
    std::vector<long long> seriesIds;
    seriesIds.reserve(items.size());
    for (const TemplateItem& item : items) {
        const long long id = tasks.createSeries(seriesFromItem(item, personId, startDate, keepRecurrence));
        seriesIds.push_back(id);
        addChecklist(tasks, id, item.checklist);
    }
    // After the check items exist, so the instances made on startDate get them; the
    // profile's other series due that day are made too.
    materializer.ensureRange(personId, startDate, startDate);
    tx.commit();
    return seriesIds;
}

UndoApplyResult undoApply(TaskRepository& tasks, long long personId, const std::vector<long long>& seriesIds,
                          const std::string& today) {
    // Yesterday becomes the last valid day of a clipped series, so it makes nothing from today on.
    const std::string yesterday = date::addDays(today, -1);
    Transaction tx(tasks.db());
    UndoApplyResult result;
    for (long long id : seriesIds) {
        std::optional<TaskSeries> series = tasks.series(id);
        // Ids that are gone or belong to another profile are skipped and not counted.
        if (!series || series->person_id != personId) continue;
        result.tasksDeleted += tasks.deleteUntouchedFutureInstances(id, today);
        // A series with no instances left goes whole; one that keeps past or touched instances is
        // clipped instead.
        if (tasks.seriesInstanceCount(id) == 0) {
            tasks.deleteSeries(id);
            ++result.seriesDeleted;
        } else if (series->valid_until.empty() || series->valid_until >= today) {
            // Reached only for a series still valid today; one already ending before today keeps
            // its end date and is not counted.
            series->valid_until = yesterday;
            tasks.updateSeries(*series);
            ++result.seriesClipped;
        }
    }
    tx.commit();
    return result;
}

std::vector<long long> ownSeries(const TaskRepository& tasks, long long personId,
                                 const std::vector<long long>& seriesIds) {
    std::vector<long long> own;
    for (long long id : seriesIds) {
        const std::optional<TaskSeries> series = tasks.series(id);
        if (series && series->person_id == personId) own.push_back(id);
    }
    return own;
}

long long duplicate(TemplateRepository& repo, long long templateId) {
    const std::optional<Template> source = repo.get(templateId);
    // 0 means the source template does not exist.
    if (!source) return 0;
    Template copy;
    // E.g. "Morning" becomes "Morning (копия)", or "Morning (копия) (2)" when that is taken.
    copy.name = freeName(repo, source->name + kCopySuffix);
    copy.description = source->description;
    return repo.create(copy, repo.items(templateId));
}

std::string freeName(TemplateRepository& repo, const std::string& name) {
    if (!repo.findByName(name)) return name;
    // Tries "name (2)", "name (3)" and so on until findByName finds none; the loop has no bound.
    for (long long n = kFirstNumberedName;; ++n) {
        std::string candidate = name + " (" + std::to_string(n) + ")";
        if (!repo.findByName(candidate)) return candidate;
    }
}

}  // namespace tplsvc
