#pragma once
// Templates: named lists of task blueprints (tables template and template_item).
//
// An item holds everything a task series needs but its owner and dates; the template
// service turns items into series and the template file carries them between databases.
// A template and its items are written together in one transaction, so no reader ever
// sees a template without the items it was given.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/task_records.h"

class Db;

struct Template {
    long long id = 0;  // 0 for a template not stored yet
    std::string name;  // unique, compared byte for byte
    std::string description;
    bool is_builtin = false;  // shown read-only; nothing creates such rows any more
};

struct TemplateItem {
    long long id = 0;  // a fresh row on every rewrite of the template
    long long template_id = 0;
    std::string title;
    std::string category = "general";
    std::string start_time;  // "HH:MM", or "" for a task without a time
    int32_t duration_min = 0;
    RecurrenceKind recurrence = RecurrenceKind::once;
    uint8_t weekday_mask = 0;  // bit 0 Monday … bit 6 Sunday
    int32_t monthly_day = 1;
    int32_t sort_order = 0;  // position in the template; written from the list order
    bool reschedulable = false;
    int64_t planned_amount_minor = 0;  // signed kopecks, 0 = none
    std::string checklist;  // one check item title per line
    std::string notes;
};

class TemplateRepository {
public:
    explicit TemplateRepository(Db& db) : db_(&db) {}

    // Built-in templates first, then by name in byte order.
    std::vector<Template> all() const;
    std::optional<Template> get(long long id) const;
    std::optional<Template> findByName(const std::string& name) const;

    // Stores the template (its id is ignored) with its items in list order; the new id.
    // Throws SqlError, storing nothing, when the name is taken.
    long long create(const Template& tpl, const std::vector<TemplateItem>& items);
    // Rewrites name, description and every item of the template tpl.id names; is_builtin
    // stays. A failure leaves the template and its items as they were.
    void update(const Template& tpl, const std::vector<TemplateItem>& items);
    // Removes the template; its items go with it.
    void remove(long long id);

    // The template's items by sort order, then id.
    std::vector<TemplateItem> items(long long templateId) const;

private:
    Db* db_;
};
