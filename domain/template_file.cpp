#include "domain/template_file.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/date.h"
#include "core/money.h"
#include "core/string_util.h"
#include "domain/template_service.h"

namespace tplsvc {

namespace {

using nlohmann::json;

constexpr const char* kFormat = "plumtide.template";
constexpr const char* kOlderFormat = "tracker.template";  // files of the program's former name
constexpr int kFormatVersion = 1;
constexpr int kIndent = 2;
constexpr size_t kMaxCategoryBytes = 32;
constexpr long long kMaxDurationMin = 1440;
constexpr long long kMaxMonthlyDay = 31;
// Index = bit of weekday_mask; bit 7 has no word and is never written.
constexpr const char* kWeekdayKeys[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

bool usesWeekdays(RecurrenceKind r) {
    return r == RecurrenceKind::weekly || r == RecurrenceKind::custom;
}

json itemToJson(const TemplateItem& item) {
    json out = {{"title", item.title},
                {"category", item.category},
                {"start_time", item.start_time},
                {"duration_min", item.duration_min},
                {"recurrence", recurrenceWord(item.recurrence)}};
    if (usesWeekdays(item.recurrence)) {
        json days = json::array();
        for (int bit = 0; bit < 7; ++bit)
            if (item.weekday_mask & (1u << bit)) days.push_back(kWeekdayKeys[bit]);
        out["weekdays"] = std::move(days);
    }
    if (item.recurrence == RecurrenceKind::monthly) out["monthly_day"] = item.monthly_day;
    if (item.reschedulable) out["reschedulable"] = true;
    if (item.planned_amount_minor != 0) out["planned_amount_minor"] = item.planned_amount_minor;
    if (!item.checklist.empty()) out["checklist"] = item.checklist;
    if (!item.notes.empty()) out["notes"] = item.notes;
    return out;
}

// Reading. Every helper gives an empty optional for a defect; the reader stops at the first.

const json* member(const json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// A text member: def when absent; a defect when present but not a string (null included).
std::optional<std::string> textMember(const json& object, const char* key, const std::string& def) {
    const json* value = member(object, key);
    if (!value) return def;
    if (!value->is_string()) return std::nullopt;
    return value->get_ref<const std::string&>();
}

// A JSON number (never a boolean) as an integer in [lo, hi], a fraction cut toward zero.
std::optional<long long> integerIn(const json& value, long long lo, long long hi) {
    long long result = 0;
    if (value.is_number_unsigned()) {
        const auto u = value.get<json::number_unsigned_t>();
        if (hi < 0 || u > static_cast<uint64_t>(hi)) return std::nullopt;
        result = static_cast<long long>(u);
    } else if (value.is_number_integer()) {
        result = value.get<json::number_integer_t>();
    } else if (value.is_number_float()) {
        const double whole = std::trunc(value.get<double>());
        // Written so that NaN and the infinities fail too; hi + 1.0 is exact for the small
        // ranges and 2^63 for the 64-bit one, so the cast below stays defined.
        if (!(whole >= static_cast<double>(lo) && whole < static_cast<double>(hi) + 1.0)) return std::nullopt;
        result = static_cast<long long>(whole);
    } else {
        return std::nullopt;
    }
    if (result < lo || result > hi) return std::nullopt;
    return result;
}

std::optional<long long> integerMember(const json& object, const char* key, long long def, long long lo,
                                       long long hi) {
    const json* value = member(object, key);
    if (!value) return def;
    return integerIn(*value, lo, hi);
}

bool validCategory(const std::string& key) {
    if (key.empty() || key.size() > kMaxCategoryBytes) return false;
    for (char c : key)
        if (!((c >= 'a' && c <= 'z') || su::isDigit(c) || c == '_')) return false;
    return true;
}

// One field of a time of day: two digits, or one digit after white space (as atoi reads
// " 9"); -1 for anything else.
int timeField(char first, char second) {
    if (!su::isDigit(second)) return -1;
    if (su::isDigit(first)) return (first - '0') * 10 + (second - '0');
    return su::isSpace(first) ? second - '0' : -1;
}

// "" or a time of day in its stored form: " 9:30" becomes "09:30", since the reminder
// queries compare stored times as five-byte text.
std::optional<std::string> storedStartTime(const std::string& text) {
    if (text.empty()) return text;
    if (text.size() != 5 || text[2] != ':') return std::nullopt;
    const int hour = timeField(text[0], text[1]);
    const int minute = timeField(text[3], text[4]);
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return std::nullopt;
    return date::formatHHMM(hour, minute);
}

// A recurrence word in its exact case; any other text is a defect.
std::optional<RecurrenceKind> recurrenceOf(const std::string& word) {
    const RecurrenceKind kind = recurrenceFromWord(word);
    if (word != recurrenceWord(kind)) return std::nullopt;
    return kind;
}

// The weekday words of a value, walked the way the JSON library iterates it: an array's
// elements, an object's member values, null as nothing and any other value as itself.
std::optional<uint8_t> weekdayMask(const json& value) {
    uint8_t mask = 0;
    for (const json& element : value) {
        if (!element.is_string()) return std::nullopt;
        const auto& word = element.get_ref<const std::string&>();
        int bit = 0;
        while (bit < 7 && word != kWeekdayKeys[bit]) ++bit;
        if (bit == 7) return std::nullopt;
        mask |= static_cast<uint8_t>(1u << bit);
    }
    return mask;
}

std::optional<TemplateItem> readItem(const json& object) {
    if (!object.is_object()) return std::nullopt;
    TemplateItem item;

    const json* title = member(object, "title");
    if (!title || !title->is_string()) return std::nullopt;
    item.title = su::trim(title->get_ref<const std::string&>());
    if (item.title.empty()) return std::nullopt;

    auto category = textMember(object, "category", "general");
    if (!category || !validCategory(*category)) return std::nullopt;
    item.category = std::move(*category);

    auto word = textMember(object, "recurrence", "once");
    if (!word) return std::nullopt;
    auto recurrence = recurrenceOf(*word);
    if (!recurrence) return std::nullopt;
    item.recurrence = *recurrence;

    auto startText = textMember(object, "start_time", "");
    if (!startText) return std::nullopt;
    auto startTime = storedStartTime(*startText);
    if (!startTime) return std::nullopt;
    item.start_time = std::move(*startTime);

    auto duration = integerMember(object, "duration_min", 0, 0, kMaxDurationMin);
    if (!duration) return std::nullopt;
    item.duration_min = static_cast<int32_t>(*duration);

    if (usesWeekdays(item.recurrence)) {
        const json* days = member(object, "weekdays");
        auto mask = days ? weekdayMask(*days) : std::optional<uint8_t>(0);
        if (!mask) return std::nullopt;
        if (item.recurrence == RecurrenceKind::custom && *mask == 0) return std::nullopt;
        item.weekday_mask = *mask;
    }

    if (item.recurrence == RecurrenceKind::monthly) {
        auto day = integerMember(object, "monthly_day", 1, 1, kMaxMonthlyDay);
        if (!day) return std::nullopt;
        item.monthly_day = static_cast<int32_t>(*day);
    }

    if (const json* reschedulable = member(object, "reschedulable")) {
        if (!reschedulable->is_boolean()) return std::nullopt;
        item.reschedulable = reschedulable->get<bool>();
    }

    auto amount = integerMember(object, "planned_amount_minor", 0, -money::kMaxAbsMinor, money::kMaxAbsMinor);
    if (!amount) return std::nullopt;
    item.planned_amount_minor = *amount;

    auto checklist = textMember(object, "checklist", "");
    auto notes = textMember(object, "notes", "");
    if (!checklist || !notes) return std::nullopt;
    item.checklist = std::move(*checklist);
    item.notes = std::move(*notes);
    return item;
}

}  // namespace

std::string exportJson(const Template& tpl, const std::vector<TemplateItem>& items) {
    json doc = {{"format", kFormat},
                {"version", kFormatVersion},
                {"name", tpl.name},
                {"description", tpl.description},
                {"items", json::array()}};
    for (const TemplateItem& item : items) doc["items"].push_back(itemToJson(item));
    return doc.dump(kIndent, ' ', false, json::error_handler_t::replace);
}

std::optional<std::pair<Template, std::vector<TemplateItem>>> importJson(const std::string& text) {
    // Strict: one value, only white space after it, no comments; a parse error gives a
    // discarded value, which is no object.
    const json doc = json::parse(text, nullptr, false);
    if (!doc.is_object()) return std::nullopt;

    auto format = textMember(doc, "format", "");
    if (!format || (*format != kFormat && *format != kOlderFormat)) return std::nullopt;

    const json* items = member(doc, "items");
    if (!items || !items->is_array()) return std::nullopt;

    Template tpl;
    auto name = textMember(doc, "name", "");
    auto description = textMember(doc, "description", "");
    if (!name || !description) return std::nullopt;
    tpl.name = su::trim(*name);
    if (tpl.name.empty()) return std::nullopt;
    tpl.description = std::move(*description);

    std::vector<TemplateItem> result;
    result.reserve(items->size());
    for (const json& object : *items) {
        auto item = readItem(object);
        if (!item) return std::nullopt;
        result.push_back(std::move(*item));
    }
    return std::make_pair(std::move(tpl), std::move(result));
}

std::optional<long long> importInto(TemplateRepository& repo, const std::string& text) {
    auto parsed = importJson(text);
    if (!parsed) return std::nullopt;
    parsed->first.name = freeName(repo, parsed->first.name);
    return repo.create(parsed->first, parsed->second);
}

}  // namespace tplsvc
