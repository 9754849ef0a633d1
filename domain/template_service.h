#pragma once
// What the templates screen asks of templates beyond storing them: apply a template to a
// profile as new task series, take such an application back, copy a template, and find a
// free name for a copy or an imported template. No state of its own; the file functions
// of the same namespace are in domain/template_file.h.

#include <string>
#include <vector>

#include "store/template_repository.h"

class TaskRepository;
class Materializer;

namespace tplsvc {

// The counters of taking an application back.
struct UndoApplyResult {
    int32_t tasksDeleted = 0;   // untouched instances dated today or later
    int32_t seriesDeleted = 0;  // series with no instance left
    int32_t seriesClipped = 0;  // series kept, now ending yesterday
};

// Makes one series per item for personId from startDate on, with the item's trimmed,
// non-empty checklist lines as its check items, then materialises startDate for the
// profile. keepRecurrence false makes every item a single task on startDate. The new
// series ids in item order.
std::vector<long long> apply(TaskRepository& tasks, Materializer& materializer, const std::vector<TemplateItem>& items,
                             long long personId, const std::string& startDate, bool keepRecurrence);

// Takes an application to personId back as of today: deletes the series' untouched
// instances from today on, then each series left without instances; a series that keeps
// some instances ends yesterday. Ids of series that no longer exist or belong to another
// profile are passed over, so a second call on the same ids counts nothing and a history
// record naming someone else's series never touches them.
UndoApplyResult undoApply(TaskRepository& tasks, long long personId, const std::vector<long long>& seriesIds,
                          const std::string& today);

// The ids, in order, of the listed series that still exist and belong to personId: those an
// undoApply for the profile would act on.
std::vector<long long> ownSeries(const TaskRepository& tasks, long long personId,
                                 const std::vector<long long>& seriesIds);

// Copies a template with its items under the name + " (копия)", made free; the new id,
// or 0 when templateId names no template.
long long duplicate(TemplateRepository& repo, long long templateId);

// name when no template has it, else name + " (N)" for the first free N from 2.
std::string freeName(TemplateRepository& repo, const std::string& name);

}  // namespace tplsvc
