#pragma once
// The program's own input widgets on Dear ImGui: time field, date field and date range, on/off
// switch, weekday toggles, and the recurrence, task-category and money-category combos.
//
// Each is a free function called once per frame inside the current window at the cursor. It
// edits the caller's variable in place and returns true in the frame it changed it (choosing
// the entry already selected in a combo counts). Nothing is kept between frames but what the
// GUI library keeps for an active text field. GUI thread only.
//
// The pure rules behind the time field (which characters it takes, where its colon goes, how a
// typed time is normalised) are here too, so they can be used and tested without a frame.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <imgui.h>

#include "store/task_records.h"

namespace widgets {

// --- Time field ------------------------------------------------------------------------------

// A single-line field over buf (bufSize bytes, NUL-terminated) that takes digits and one colon,
// shows 0930 as 09:30 while typing, and on leaving after an edit rewrites the text as HH:MM or
// empty. hint may be null. Set the width with ImGui::SetNextItemWidth first.
bool timeInput(const char* label, char* buf, std::size_t bufSize, const char* hint);

// The callback of timeInput: refuses characters (character-filter event) and inserts the
// automatic colon (every frame while the field is active).
int timeMaskCb(ImGuiInputTextCallbackData* data);

// Whether the field with `text` (one char16_t per character) takes the typed character ch:
// digits and one colon only, at most two digits after the colon and four without one.
bool timeCharAccepted(std::u16string_view text, char16_t ch);

// The byte offset before the third character where the automatic colon goes: only for a text
// of exactly four characters without a colon; npos otherwise.
std::size_t autoColonOffset(std::string_view text);

// A typed time as HH:MM, or "" when it reads as no time: "9:5" → 09:05, "7" → 07:00,
// "930" → 09:30, "24", "2360" and "12345" → "".
std::string normalizeTime(const std::string& text);

// --- Dates -------------------------------------------------------------------------------------

// "‹" [YYYY-MM-DD] "›", 180 pixels wide. The arrows step one day; a typed date is taken on Enter
// when it is a real calendar date, any other entry is dropped.
bool dateField(const char* id, std::string& date);

// "from" [date field] "to" [date field], keeping from <= to: a step of one past the other moves
// the other along.
bool dateRangePicker(const char* id, std::string& from, std::string& to);
// The width dateRangePicker takes in the current font, for right-aligning it.
float dateRangePickerWidth();

// --- Switches ------------------------------------------------------------------------------

// A 36 x 20 on/off track with a knob; a left click flips *value.
bool toggleSwitch(const char* id, bool* value);

// Seven day buttons, Monday first; a click flips that day's bit (bit 0 Monday); bit 7 stays.
bool weekdayToggles(std::uint8_t& mask);

// --- Combos ------------------------------------------------------------------------------------

// The six recurrence kinds in the order once, daily, weekdays, weekly, monthly, custom; the
// closed combo shows preview, or the current kind's name when preview is null.
bool recurrenceCombo(const char* label, RecurrenceKind& kind, const char* preview = nullptr);
// The task categories of the cache, each in its colour; key is set to the chosen key.
bool categoryCombo(const char* label, std::string& key);
// noneLabel (key "") then the money categories of the cache, each in its colour.
bool finCategoryCombo(const char* label, std::string& key, const std::string& noneLabel);

// --- Helpers for lists of user texts -------------------------------------------------------

// One selectable line of a list or combo showing text, which may be any user text: it never
// becomes an id or a format (push an id per entry first). colour null = the style's text
// colour. Returns true when clicked.
bool listEntry(const std::string& text, bool selected, const ImVec4* colour = nullptr);

// The text of the field being edited, one char16_t per character, as typed so far in this
// frame; the UTF-8 fallback when no field is being edited. Character filters need it: the
// library hands them one character and no buffer, and several characters typed in one frame
// reach the filter before the caller's buffer is updated.
std::u16string editedFieldText(const char* fallbackUtf8);

}  // namespace widgets
