/*
 * Reads and writes templates and their items. rowToTemplate and rowToTemplateItem read the
 * selected columns by position, and oneTemplate keeps the first row of a lookup. create and update
 * first check every item's amount and then, in one transaction, write the template row and its
 * items through insertItems, which numbers sort_order by list position. update deletes every item
 * and inserts the list again, so item ids change on each update.
 */
#include "store/template_repository.h"

#include "core/money.h"
#include "store/db.h"
#include "store/returning_id.h"

namespace {

// The trailing space lets callers append "WHERE …" or "ORDER BY …" directly.
constexpr const char* kTemplateColumns = "SELECT id, name, description, is_builtin FROM template ";

Template rowToTemplate(Statement& st) {
    Template tpl;
    tpl.id = st.colInt(0);
    tpl.name = st.colText(1);
    tpl.description = st.colText(2);
    tpl.is_builtin = st.colInt(3) != 0;
    return tpl;
}

// Positions 0-13 follow the SELECT in items(), so a column added there must be read here at the
// same position.
TemplateItem rowToTemplateItem(Statement& st) {
    TemplateItem item;
    item.id = st.colInt(0);
    item.template_id = st.colInt(1);
    item.title = st.colText(2);
    item.category = st.colText(3);
    item.start_time = st.colText(4);
    item.duration_min = static_cast<int32_t>(st.colInt(5));
    item.recurrence = recurrenceFromWord(st.colText(6));
    item.weekday_mask = static_cast<uint8_t>(st.colInt(7));
    item.monthly_day = static_cast<int32_t>(st.colInt(8));
    item.sort_order = static_cast<int32_t>(st.colInt(9));
    item.reschedulable = st.colInt(10) != 0;
    item.planned_amount_minor = st.colInt(11);
    item.checklist = st.colText(12);
    item.notes = st.colText(13);
    return item;
}

std::optional<Template> oneTemplate(Statement& st) {
    if (!st.step()) return std::nullopt;
    return rowToTemplate(st);
}

// Checked before anything is written, so a template is stored whole or not at all.
void requireAmountsInRange(const std::vector<TemplateItem>& items) {
    // The check runs over the whole list before a transaction is opened, so an out-of-range third
    // item stops the call before the template row is inserted.
    for (const TemplateItem& item : items) money::requireInRange(item.planned_amount_minor);
}

// The stored sort order is the position in the list; the items' own ids and orders are not read.
void insertItems(Db& db, long long templateId, const std::vector<TemplateItem>& items) {
    // One prepared statement serves every item, and reset() after each exec lets it be bound
    // again.
    Statement st(db,
                 "INSERT INTO template_item(template_id, title, category, start_time, duration_min, recurrence, "
                 "weekday_mask, monthly_day, sort_order, reschedulable, planned_amount_minor, checklist, notes) "
                 "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (size_t i = 0; i < items.size(); ++i) {
        const TemplateItem& item = items[i];
        st.bind(1, templateId);
        st.bind(2, item.title);
        st.bind(3, item.category);
        st.bind(4, item.start_time);
        st.bind(5, item.duration_min);
        st.bind(6, recurrenceWord(item.recurrence));
        st.bind(7, item.weekday_mask);
        st.bind(8, item.monthly_day);
        // Positions start at 0, so the first item gets sort_order 0 and the next gets 1.
        st.bind(9, static_cast<long long>(i));
        st.bind(10, item.reschedulable ? 1 : 0);
        st.bind(11, item.planned_amount_minor);
        st.bind(12, item.checklist);
        st.bind(13, item.notes);
        st.exec();
        st.reset();
    }
}

}  // namespace

std::vector<Template> TemplateRepository::all() const {
    // DESC puts is_builtin 1 before 0, and name then sorts within each group.
    Statement st(*db_, std::string(kTemplateColumns) + "ORDER BY is_builtin DESC, name");
    std::vector<Template> result;
    while (st.step()) result.push_back(rowToTemplate(st));
    return result;
}

std::optional<Template> TemplateRepository::get(long long id) const {
    Statement st(*db_, std::string(kTemplateColumns) + "WHERE id=?");
    st.bind(1, id);
    return oneTemplate(st);
}

std::optional<Template> TemplateRepository::findByName(const std::string& name) const {
    Statement st(*db_, std::string(kTemplateColumns) + "WHERE name=?");
    st.bind(1, name);
    return oneTemplate(st);
}

long long TemplateRepository::create(const Template& tpl, const std::vector<TemplateItem>& items) {
    requireAmountsInRange(items);
    Transaction tx(*db_);
    long long id = 0;
    {
        Statement st(*db_, "INSERT INTO template(name, description, is_builtin) VALUES(?,?,?) RETURNING id");
        st.bind(1, tpl.name);
        st.bind(2, tpl.description);
        st.bind(3, tpl.is_builtin ? 1 : 0);
        // The inner block ends this statement before the items are inserted under the id it
        // returned.
        id = stepReturningId(st);
    }
    insertItems(*db_, id, items);
    tx.commit();
    return id;
}

void TemplateRepository::update(const Template& tpl, const std::vector<TemplateItem>& items) {
    requireAmountsInRange(items);
    Transaction tx(*db_);
    {
        // is_builtin is not in the SET list, so the stored value stays as it was.
        Statement st(*db_, "UPDATE template SET name=?, description=? WHERE id=?");
        st.bind(1, tpl.name);
        st.bind(2, tpl.description);
        st.bind(3, tpl.id);
        st.exec();
    }
    {
        // Every old item is deleted before the list is inserted again, so an item missing from the
        // list simply disappears.
        Statement st(*db_, "DELETE FROM template_item WHERE template_id=?");
        st.bind(1, tpl.id);
        st.exec();
    }
    insertItems(*db_, tpl.id, items);
    tx.commit();
}

void TemplateRepository::remove(long long id) {
    Statement st(*db_, "DELETE FROM template WHERE id=?");
    st.bind(1, id);
    st.exec();
}

std::vector<TemplateItem> TemplateRepository::items(long long templateId) const {
    Statement st(*db_,
                 "SELECT id, template_id, title, category, start_time, duration_min, recurrence, weekday_mask, "
                 "monthly_day, sort_order, reschedulable, planned_amount_minor, checklist, notes "
                 "FROM template_item WHERE template_id=? ORDER BY sort_order, id");
    st.bind(1, templateId);
    std::vector<TemplateItem> result;
    while (st.step()) result.push_back(rowToTemplateItem(st));
    return result;
}
