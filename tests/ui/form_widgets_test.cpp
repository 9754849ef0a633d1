// The form widgets: the rules of the time field on their own, then every widget drawn and used
// through the headless GUI (typing, Enter, Tab-like leaving by a click, buttons, combos).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/date.h"
#include "draw_probe.h"
#include "harness/gui_harness.h"
#include "store/category_cache.h"
#include "store/category_repository.h"
#include "store/fin_category_cache.h"
#include "store/fin_category_repository.h"
#include "support/scoped_lang.h"
#include "support/temp_db.h"
#include "ui/widgets.h"

namespace {

// --- Time rules ------------------------------------------------------------------------------

TEST(TimeRules, TheFilterTakesDigitsAndOneColonWithinTheShapeOfATime) {
    // Each row gives the field's current text, the typed character and whether timeCharAccepted
    // lets it in. Digits and one colon pass. A fifth digit without a colon, a third digit after
    // the colon, a second colon, letters, Cyrillic and spaces are refused.
    const struct {
        const char16_t* text;
        char16_t ch;
        bool accepted;
    } cases[] = {
        {u"", u'0', true},       {u"093", u'0', true},     {u"0930", u'1', false},  // four digits, no colon
        {u"09:3", u'0', true},   {u"09:30", u'1', false},  {u"9:", u'5', true},
        {u"09:", u':', false},   {u"", u':', true},        {u"12", u'a', false},
        {u"12", u'ч', false},    {u"12", u' ', false},     {u"1:23", u'4', false},  // caret anywhere
        {u"12:3", u':', false},
    };
    for (const auto& c : cases) {
        // The trace turns each char16_t unit into one char, which names the ASCII cases.
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)) + " + " + char(c.ch));
        EXPECT_EQ(widgets::timeCharAccepted(c.text, c.ch), c.accepted);
    }
}

TEST(TimeRules, TheColonGoesBeforeTheThirdCharacterOfFourWithoutOne) {
    // The colon offset is 2 only for exactly four characters with no colon; any other length, or a
    // colon already there, gives npos.
    EXPECT_EQ(widgets::autoColonOffset("0930"), 2u);
    // Four two-byte characters make 8 bytes, and the answer 4 is the byte offset after the second
    // character, so the count is in characters and the offset in bytes.
    EXPECT_EQ(widgets::autoColonOffset("абвг"), 4u);  // characters, not bytes
    EXPECT_EQ(widgets::autoColonOffset("093"), std::string::npos);
    EXPECT_EQ(widgets::autoColonOffset("09301"), std::string::npos);
    EXPECT_EQ(widgets::autoColonOffset("09:30"), std::string::npos);
    EXPECT_EQ(widgets::autoColonOffset(""), std::string::npos);
}

// A bare hour is padded to HH:00, three or four digits split as H MM or HH MM ("930" → 9 and 30 →
// "09:30"), and a lone minute digit is padded. Spaces are trimmed. Anything past 23:59 or
// malformed gives an empty string.
TEST(TimeRules, NormalisationGivesHHMMOrNothing) {
    const struct {
        const char* typed;
        const char* normalized;
    } cases[] = {
        {"930", "09:30"},  {"0930", "09:30"}, {"7", "07:00"},   {"1", "01:00"},  {"23", "23:00"},
        {"9:5", "09:05"},  {" 9:05 ", "09:05"}, {"09:30", "09:30"}, {"0", "00:00"}, {"000", "00:00"},
        {"24", ""},        {"2360", ""},      {"23:60", ""},    {"12345", ""},   {"", ""},
        {"   ", ""},       {"9:", ""},        {"ab", ""},       {"1:2:3", ""},   {"99", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(widgets::normalizeTime(c.typed), c.normalized);
    }
}

// --- Time field ------------------------------------------------------------------------------

class TimeField : public ::testing::Test {
protected:
    // The fixture draws a time field and a button far from it on every frame; two frames let the
    // window size itself before the first click.
    TimeField()
        : gui_(probe::inWindow([this] {
              ImGui::SetNextItemWidth(120);
              // changes_ counts the frames where timeInput reports a change, from typing or from
              // normalising on leaving.
              if (widgets::timeInput("##time", buf_, sizeof buf_, "HH:MM")) ++changes_;
              ImGui::SetCursorPos(ImVec2(400, 400));
              ImGui::Button("elsewhere");
          })) {
        gui_.frames(2);
    }

    // This point falls inside the 120-pixel field as probe::inWindow lays it out.
    void focusField() { gui_.click(ImVec2(60, 25)); }
    void leaveField() { gui_.clickText("elsewhere"); }
    std::string text() const { return buf_; }

    // Eight bytes hold "HH:MM" and its terminator. buf_ and changes_ are declared before gui_, so
    // they are initialised before the harness first runs the lambda in its constructor.
    char buf_[8] = {};
    int changes_ = 0;
    GuiHarness gui_;
};

// The fourth digit makes the widget insert the colon at once ("0930" → "09:30"), and the filter
// then refuses a fifth digit against "09:30".
TEST_F(TimeField, FourDigitsShowAsATimeAtOnceAndAFifthIsRefused) {
    focusField();
    for (const char* digit : {"0", "9", "3"}) gui_.type(digit);
    EXPECT_EQ(text(), "093");
    gui_.type("0");
    EXPECT_EQ(text(), "09:30");
    gui_.type("1");
    EXPECT_EQ(text(), "09:30");
    EXPECT_TRUE(gui_.shows("09:30"));
}

// Each character of one frame's input is judged against the text as it has grown so far, so the
// result matches typing them one by one.
TEST_F(TimeField, CharactersTypedInOneFrameAreJudgedOneByOne) {
    focusField();
    gui_.type("09301");
    EXPECT_EQ(text(), "09:30");
}

// '1' passes, 'a' is refused, ':' passes giving "1:", 'ж' is refused, and the second ':' is
// refused.
TEST_F(TimeField, LettersCyrillicAndASecondColonAreRefused) {
    focusField();
    gui_.type("1a:ж:");
    EXPECT_EQ(text(), "1:");
}

// changes_ is reset after typing, so only the change reported on leaving is counted; "24" and
// "2360" are no time and leave the field empty.
TEST_F(TimeField, LeavingAfterAnEditNormalises) {
    const struct {
        const char* typed;
        const char* left;
    } cases[] = {{"930", "09:30"}, {"7", "07:00"}, {"9:5", "09:05"}, {"1", "01:00"}, {"24", ""}, {"2360", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The field is inactive after the previous case left it, so it shows the cleared buffer
        // when next drawn.
        buf_[0] = '\0';
        focusField();
        gui_.type(c.typed);
        changes_ = 0;
        leaveField();
        EXPECT_EQ(text(), c.left);
        EXPECT_GE(changes_, 1);
    }
}

TEST_F(TimeField, LeavingWithEnterNormalisesToo) {
    focusField();
    gui_.type("745");
    // Enter ends the edit as a click elsewhere does, and "745" reads as 7 h 45 min.
    gui_.pressKey(ImGuiKey_Enter);
    gui_.frame();
    EXPECT_EQ(text(), "07:45");
}

// Writing "9:5" straight into the buffer is no edit, so focusing and leaving without typing must
// keep it unnormalised and report no change.
TEST_F(TimeField, LeavingAnUntouchedFieldKeepsItsText) {
    std::strcpy(buf_, "9:5");
    // This frame lets the field show the new buffer before it is focused.
    gui_.frame();
    focusField();
    changes_ = 0;
    leaveField();
    EXPECT_EQ(text(), "9:5");
    EXPECT_EQ(changes_, 0);
}

// --- Date field and range -------------------------------------------------------------------

// Replaces the text of the focused field: select all, then type.
void retype(GuiHarness& gui, const std::string& text) {
    // The harness's context is made current before its IO is touched. Ctrl is held only around the
    // A press, so the typed text is not read as shortcuts.
    ImGui::SetCurrentContext(gui.context());
    ImGui::GetIO().KeyCtrl = true;
    gui.pressKey(ImGuiKey_A);
    ImGui::GetIO().KeyCtrl = false;
    gui.type(text);
}

// The start date 2024-03-01 puts the day before it on the leap day of February.
class DateField : public ::testing::Test {
protected:
    DateField()
        : gui_(probe::inWindow([this] {
              if (widgets::dateField("##day", date_)) ++changes_;
              ImGui::SetCursorPos(ImVec2(400, 400));
              ImGui::Button("elsewhere");
          })) {
        gui_.frames(2);
    }

    // Clicking the shown date opens its text entry, and retype replaces the whole text.
    void typeDate(const std::string& text) {
        gui_.clickText(date_);
        retype(gui_, text);
    }

    std::string date_ = "2024-03-01";
    int changes_ = 0;
    GuiHarness gui_;
};

// Going back from 2024-03-01 gives 2024-02-29 because 2024 is a leap year. Two steps forward give
// 03-02, and each of the three clicks counts as a change.
TEST_F(DateField, ArrowsStepOneDay) {
    gui_.clickText("‹");
    EXPECT_EQ(date_, "2024-02-29");
    gui_.clickText("›");
    gui_.clickText("›");
    EXPECT_EQ(date_, "2024-03-02");
    EXPECT_EQ(changes_, 3);
}

// Today's date varies between runs, so only the stepped date's validity is checked.
TEST_F(DateField, AnEmptyDateStepsFromToday) {
    date_.clear();
    gui_.frame();
    gui_.clickText("›");
    EXPECT_TRUE(date::valid(date_)) << date_;
}

// The cases run in order on one field. 2023-02-29 (2023 is no leap year) and month 13 are refused
// and the stored 2024-02-29 stays, so only the first Enter counts as a change.
TEST_F(DateField, EnterTakesOnlyARealDate) {
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {{"2024-02-29", "2024-02-29"}, {"2023-02-29", "2024-02-29"}, {"2024-13-01", "2024-02-29"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        typeDate(c.typed);
        gui_.pressKey(ImGuiKey_Enter);
        gui_.frame();
        EXPECT_EQ(date_, c.stored);
        EXPECT_TRUE(gui_.shows(c.stored)) << gui_.dump();  // a dropped entry shows the stored date again
    }
    EXPECT_EQ(changes_, 1);
}

TEST_F(DateField, ADateLeftWithoutEnterIsDropped) {
    typeDate("2024-05-05");
    gui_.clickText("elsewhere");
    EXPECT_EQ(date_, "2024-03-01");
    EXPECT_TRUE(gui_.shows("2024-03-01"));
    EXPECT_EQ(changes_, 0);
}

// Both ends start on 2024-03-10. Pushing from past to carries to with it, and pulling to before
// from carries from back. Of the two › and two ‹ glyphs, index 0 belongs to from and 1 to to.
TEST(DateRange, SteppingOneDatePastTheOtherMovesTheOtherAlong) {
    ScopedLang lang(Lang::En);
    std::string from = "2024-03-10", to = "2024-03-10";
    float start = 0, end = 0;
    // start and end bracket the picker from its first cursor position to the right edge of its
    // last item, and its width is checked against dateRangePickerWidth.
    GuiHarness gui(probe::inWindow([&] {
        start = ImGui::GetCursorScreenPos().x;
        widgets::dateRangePicker("##period", from, to);
        end = ImGui::GetItemRectMax().x;
    }));
    gui.frames(2);
    ASSERT_EQ(probe::glyphCentres(gui, "›").size(), 2u) << gui.dump();
    gui.click(probe::glyphCentres(gui, "›")[0]);  // from's "next day"
    EXPECT_EQ(from, "2024-03-11");
    EXPECT_EQ(to, "2024-03-11");
    gui.click(probe::glyphCentres(gui, "‹")[1]);  // to's "day before"
    EXPECT_EQ(from, "2024-03-10");
    EXPECT_EQ(to, "2024-03-10");
    EXPECT_TRUE(gui.shows("from"));
    EXPECT_EQ(gui.find("from")->colour, probe::rgbU32(0x969CAB));
    EXPECT_NEAR(end - start, widgets::dateRangePickerWidth(), 0.5);
}

// --- Switch and weekday toggles --------------------------------------------------------------

TEST(ToggleSwitch, AClickFlipsTheValueAndTheTrackShowsItAtOnce) {
    // The switch sits at (100,100) and its off track is about 36 by 20, so (118,110) is the
    // track's centre. The white knob's centre at 126 = 100 + 36 − 10 puts it against the right
    // end.
    bool on = false;
    int clicks = 0;
    GuiHarness gui(probe::inWindow([&] {
        ImGui::SetCursorPos(ImVec2(100, 100));
        if (widgets::toggleSwitch("##sw", &on)) ++clicks;
    }));
    gui.frames(2);
    const auto off = probe::colourBounds(probe::rgbU32(0x33363F), "Probe");
    ASSERT_TRUE(off);
    EXPECT_NEAR(off->GetWidth(), 36, 1.5);
    EXPECT_NEAR(off->GetHeight(), 20, 1.5);
    gui.click(ImVec2(118, 110));
    EXPECT_TRUE(on);
    EXPECT_EQ(clicks, 1);
    // The green track must show in the same frame as the click, with no grey left.
    EXPECT_TRUE(probe::colourBounds(probe::rgbU32(0x6CC070), "Probe"));
    EXPECT_FALSE(probe::colourBounds(probe::rgbU32(0x33363F), "Probe"));
    const auto knob = probe::colourBounds(IM_COL32_WHITE, "Probe");
    ASSERT_TRUE(knob);
    EXPECT_NEAR(knob->GetCenter().x, 100 + 26, 1);  // the knob sits right when on
    gui.click(ImVec2(118, 110));
    EXPECT_FALSE(on);
    EXPECT_EQ(clicks, 2);
}

// 0x85 sets bits 0, 2 and 7, with bit i meaning day i counted from Monday. Clicking Sun sets bit 6
// (0x85 | 0x40 = 0xC5), clicking Mon clears bit 0 (0xC4), and bit 7 survives both.
TEST(WeekdayToggles, SetDaysAreHighlightedAndAClickFlipsItsBitOnly) {
    ScopedLang lang(Lang::En);
    std::uint8_t mask = 0x85;  // Monday, Wednesday and the unused top bit
    GuiHarness gui(probe::inWindow([&] { widgets::weekdayToggles(mask); }));
    gui.frames(2);
    const char* days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(days[i]);
        const DrawnText* label = gui.find(days[i]);
        ASSERT_NE(label, nullptr) << gui.dump();
        EXPECT_EQ(label->colour, probe::rgbU32((mask >> i) & 1 ? 0xBFE8C3 : 0x969CAB));
    }
    gui.clickText("Sun");
    EXPECT_EQ(mask, 0xC5);
    gui.clickText("Mon");
    EXPECT_EQ(mask, 0xC4);
}

// --- Combos ----------------------------------------------------------------------------------

// Opens the combo whose preview shows `preview` and clicks `entry` in its list.
void choose(GuiHarness& gui, const std::string& preview, const std::string& entry) {
    // The entry is looked up only in a window named from "##Combo_", so the preview's own text is
    // not matched instead.
    gui.clickText(preview);
    gui.frame();  // a new popup shows from its second frame
    const DrawnText* item = probe::findIn(gui, entry, "##Combo_");
    ASSERT_NE(item, nullptr) << gui.dump();
    gui.click(item->centre());
    gui.frame();  // the list closes in the frame after the choice
}

// The popup's texts are collected in the order they are drawn. Choosing Daily while Daily is
// current still returns true, so chosen reaches 1 though kind is unchanged.
TEST(RecurrenceCombo, ListsTheSixKindsInOrderAndChoosingTheCurrentOneStillCounts) {
    ScopedLang lang(Lang::En);
    RecurrenceKind kind = RecurrenceKind::daily;
    int chosen = 0;
    GuiHarness gui(probe::inWindow([&] {
        ImGui::SetNextItemWidth(200);
        if (widgets::recurrenceCombo("##rec", kind)) ++chosen;
    }));
    gui.frames(2);
    gui.clickText("Daily");
    gui.frame();
    std::vector<std::string> listed;
    for (const DrawnText& t : gui.texts()) {
        // rfind from position 0 tests whether the window name starts with "##Combo_".
        if (t.window.rfind("##Combo_", 0) == 0) listed.push_back(t.text);
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"Once", "Daily", "Weekdays", "Weekly", "Monthly", "Custom weekdays"}));
    gui.click(probe::findIn(gui, "Daily", "##Combo_")->centre());
    gui.frame();  // the list closes in the frame after the choice
    EXPECT_EQ(kind, RecurrenceKind::daily);
    EXPECT_EQ(chosen, 1);
    choose(gui, "Daily", "Monthly");
    EXPECT_EQ(kind, RecurrenceKind::monthly);
    EXPECT_EQ(chosen, 2);
}

// One task category and one money category are created in the temporary database, and both caches
// are reloaded because the combos list from them. The keys create returns are kept to compare with
// what the combos store.
class CategoryCombos : public TempDbTest {
protected:
    CategoryCombos() {
        CategoryRepository tasks(db());
        garden_ = tasks.create("Сад", 0x123456);
        catcache::reload(tasks);
        FinCategoryRepository money(db());
        rent_ = money.create("Аренда", 0xAA5500);
        fincatcache::reload(money);
    }
    ScopedLang lang_{Lang::En};
    std::string garden_, rent_;
};

// The built-in key "work" previews as "Work" in English. The created category is listed in its own
// colour, and clicking it stores its key.
TEST_F(CategoryCombos, TheTaskComboListsTheCacheInColourAndSetsTheKey) {
    std::string key = "work";
    GuiHarness gui(probe::inWindow([&] {
        ImGui::SetNextItemWidth(200);
        widgets::categoryCombo("##cat", key);
    }));
    gui.frames(2);
    gui.clickText("Work");
    gui.frame();
    const DrawnText* garden = probe::findIn(gui, "Сад", "##Combo_");
    ASSERT_NE(garden, nullptr) << gui.dump();
    EXPECT_EQ(garden->colour, probe::rgbU32(0x123456));
    ASSERT_NE(probe::findIn(gui, "Work", "##Combo_"), nullptr);
    gui.click(garden->centre());
    EXPECT_EQ(key, garden_);
    EXPECT_TRUE(gui.shows("Сад"));

    // A key set from outside is picked up on the next frame.
    key = "gone";  // a key no category has shows itself
    gui.frame();
    EXPECT_TRUE(gui.find("gone")) << gui.dump();
}

// An empty key previews the none text passed in. A chosen money category previews in plain text
// colour, not its own, and choosing the none entry clears the key.
TEST_F(CategoryCombos, TheMoneyComboHasANoneEntryThatClearsTheKey) {
    std::string key;
    bool result = false;
    GuiHarness gui(probe::inWindow([&] {
        ImGui::SetNextItemWidth(200);
        if (widgets::finCategoryCombo("##fin", key, "— none —")) result = true;
    }));
    gui.frames(2);
    EXPECT_TRUE(gui.shows("— none —"));
    choose(gui, "— none —", "Аренда");
    EXPECT_EQ(key, rent_);
    EXPECT_TRUE(result);
    EXPECT_EQ(probe::findIn(gui, "Аренда", "Probe")->colour, probe::rgbU32(0xE8EAEF));  // preview: plain text
    choose(gui, "Аренда", "— none —");
    EXPECT_EQ(key, "");
    EXPECT_TRUE(gui.shows("— none —"));

    // Unlike the task combo, an unknown money key previews neither itself nor the none text.
    key = "gone";  // an unknown money category previews as nothing
    gui.frame();
    EXPECT_FALSE(gui.shows("gone"));
    EXPECT_FALSE(gui.shows("— none —"));
}

}  // namespace
