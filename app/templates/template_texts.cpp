/*
 * Builds the display strings of the templates screen: plural item counts, export file names,
 * repeat descriptions, dates, undo-history rows and the amount field's text. Each function reads
 * only its arguments, the current language and the shared date, money and widget text helpers.
 */
#include "app/templates/template_texts.h"

#include <fmt/format.h>

#include "core/date.h"
#include "core/money_format.h"
#include "core/strings.h"
#include "core/text_format.h"
#include "domain/category_text.h"

namespace tpltext {
namespace {

constexpr const char* kSlugFallback = "template";
constexpr const char* kExportSuffix = ".plumtide-template.json";
constexpr const char* kMinusSign = "\u2212";
constexpr const char* kRoubleSuffix = " \u20BD";

// Picks the Russian plural form from the last one and two digits. 21 gives ItemOne, 23 gives
// ItemFew, and 11, 13 and 112 give ItemMany.
Str russianNoun(int n) {
    const int d = n % 10;
    const int h = n % 100;
    if (d == 1 && h != 11) return txt::ItemOne;
    if (d >= 2 && d <= 4 && (h < 12 || h > 14)) return txt::ItemFew;
    return txt::ItemMany;
}

}  // namespace

std::string itemsWord(int n) {
    // In Russian the noun follows the count's magnitude, so -3 takes the same form as 3. The
    // number itself is printed with its sign.
    const Str noun = currentLang() == Lang::Ru ? russianNoun(n < 0 ? -n : n) : txt::ItemFew;
    return fmt::format("{} {}", n, tr(noun));
}

// Works on bytes, so each byte of a non-ASCII letter counts as a separator. "My Week 2!" gives
// "my-week-2", and a name written only in Cyrillic gives "template".
std::string slugify(const std::string& name) {
    std::string slug;
    for (const char c : name) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            slug += c;
        } else if (c >= 'A' && c <= 'Z') {
            slug += static_cast<char>(c - 'A' + 'a');
        } else if (!slug.empty() && slug.back() != '-') {
            slug += '-';
        }
    }
    while (!slug.empty() && slug.back() == '-') slug.pop_back();
    return slug.empty() ? kSlugFallback : slug;
}

std::string exportFileName(const std::string& templateName) { return slugify(templateName) + kExportSuffix; }

std::string recurrenceText(const TemplateItem& item) {
    const bool byWeekdays = item.recurrence == RecurrenceKind::weekly || item.recurrence == RecurrenceKind::custom;
    // A weekly or custom repeat with no weekday set falls through to the recurrence's name. Bit n
    // of the mask is weekday n, for n from 0 to 6.
    if (byWeekdays && (item.weekday_mask & 0x7F) != 0) {
        std::string days;
        for (int day = 0; day < 7; ++day) {
            if (!(item.weekday_mask & (1u << day))) continue;
            if (!days.empty()) days += " · ";
            days += widgets::weekdayShort(day);
        }
        return days;
    }
    if (item.recurrence == RecurrenceKind::monthly) return fmt::format("{}, {}", tr(txt::RepeatMonthly), item.monthly_day);
    return tr(widgets::recurrenceStr(item.recurrence));
}

std::string dottedDate(const std::string& date) {
    return fmt::format("{:02}.{:02}.{:04}", date::dayOf(date), date::monthOf(date), date::yearOf(date));
}

std::string dateBoxLabel(const std::string& date) {
    return fmt::format("{}, {}", widgets::lowerFirstLetter(widgets::weekdayShort(date::weekday(date))),
                       dottedDate(date));
}

std::string historyRowText(const tplsvc::ApplyBatch& batch, int untouchedCount) {
    std::string text = batch.name;
    // An invalid stored date is left out of the row rather than shown.
    if (date::valid(batch.date)) text += " · " + trf(txt::FromWhen, dottedDate(batch.date));
    return text + " · " + itemsWord(untouchedCount);
}

std::string amountFieldText(std::int64_t amountMinor) {
    std::string text = widgets::formatMoney(amountMinor, false);
    const std::string minus = kMinusSign;
    // Removes a leading U+2212 minus and a trailing rouble suffix, each only when formatMoney's
    // text has it.
    if (text.compare(0, minus.size(), minus) == 0) text.erase(0, minus.size());
    const std::string suffix = kRoubleSuffix;
    if (text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0)
        text.erase(text.size() - suffix.size());
    return text;
}

}  // namespace tpltext
