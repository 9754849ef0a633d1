#pragma once
// The plain texts of the templates screen and its dialogs, apart from the drawing so that
// they can be tested without a frame. Each follows the current interface language.

#include <cstdint>
#include <string>

#include "domain/apply_history.h"
#include "store/template_repository.h"

namespace tpltext {

// "1 item", "3 items"; in Russian with the noun's plural form (1 пункт, 3 пункта, 5 пунктов).
std::string itemsWord(int n);

// A file-name part from a template name: a-z and 0-9 kept (A-Z lowered), every other run of
// bytes one "-", none at either end; "template" when nothing is left.
std::string slugify(const std::string& name);
// The file name the export proposes: the slug and ".plumtide-template.json".
std::string exportFileName(const std::string& templateName);

// The repeat column of an item row: the weekday names for weekly and custom ("Mon · Wed"),
// "Monthly, 15" for monthly, else the recurrence's name.
std::string recurrenceText(const TemplateItem& item);

// "05.03.2025" of a date.
std::string dottedDate(const std::string& date);
// The apply dialog's date box: "wed, 05.03.2025".
std::string dateBoxLabel(const std::string& date);

// A row of the undo dialog: the name, " · from 02.03.2025" when the stored date is a real
// date, and " · " with the count of tasks a roll-back would delete.
std::string historyRowText(const tplsvc::ApplyBatch& batch, int untouchedCount);

// An amount as the item dialog's field shows it: the magnitude in the money form without its
// sign and rouble sign ("1 500,50"); it reads back through parseMoney unchanged.
std::string amountFieldText(std::int64_t amountMinor);

}  // namespace tpltext
