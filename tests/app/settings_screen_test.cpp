// The settings page: the language choice (applied in its own frame, stored for the next start),
// the heading, the two-column layout with its narrow-page form, and use without any profile.
#include <gtest/gtest.h>

#include "core/strings.h"
#include "settings_fixture.h"
#include "ui/theme.h"

namespace {

// Returns the first ImGui window whose name contains the page's scroll id, or null if none has
// been created yet; the callers assert that it is not null.
const ImGuiWindow* pageWindow() {
    for (const ImGuiWindow* w : GImGui->Windows) {
        if (std::string(w->Name).find("##settings_scroll") != std::string::npos) return w;
    }
    return nullptr;
}

// The test starts in Russian so it can show a choice taking effect partway through a frame. The
// combo is opened 610 px right and 58 px down from the Interface card's corner.
TEST_F(SettingsScreenTest, ChoosingALanguageAppliesItInTheSameFrameAndStoresIt) {
    setLang(Lang::Ru);
    gui().frame();
    const ImVec2 interface = card("Интерфейс");
    clickAt(at(interface, 540 + 70, 44 + 14));  // opens the combo
    ASSERT_NE(gui().find("English"), nullptr) << gui().dump();
    EXPECT_NE(gui().find("Русский"), nullptr);

    // gui().click runs a single frame with no settling frame after it, so the checks below see the
    // state of the click's own frame.
    gui().click(gui().find("English")->centre());
    // The click's frame: the heading was drawn before the choice, the cards after it.
    EXPECT_EQ(currentLang(), Lang::En);
    EXPECT_EQ(settings().get("language", ""), "en");
    EXPECT_TRUE(shows("Настройки")) << gui().dump();
    EXPECT_TRUE(shows("Telegram bot")) << gui().dump();
    EXPECT_FALSE(shows("Telegram-бот"));

    // Only the following frame draws the heading in the new language.
    gui().frame();
    EXPECT_TRUE(shows("Settings"));
    EXPECT_TRUE(shows("English"));  // the combo's preview
}

// English is already in use here, but choosing it again must still write "en". The item is taken
// from the combo's popup window ("##Combo_") so that the preview on the page is not matched
// instead.
TEST_F(SettingsScreenTest, ChoosingTheLanguageInUseStoresItAgain) {
    clickAt(at(card("Interface"), 540 + 70, 44 + 14));
    ASSERT_TRUE(probe::findIn(gui(), "English", "##Combo_"));
    gui().click(probe::findIn(gui(), "English", "##Combo_")->centre());
    EXPECT_EQ(settings().get("language", ""), "en");
    EXPECT_EQ(currentLang(), Lang::En);
}

// Positions are compared as differences from the Interface card, written as page coordinates; for
// example, the bot card is 164 - 58 = 106 px below it and the guide card is 748 - 32 = 716 px to
// its right.
TEST_F(SettingsScreenTest, HeadingShowsTheVersionAndTheCardsStandInTwoColumns) {
    EXPECT_TRUE(shows("Version 1.0.0"));
    const ImVec2 interface = card("Interface");
    const ImVec2 bot = card("Telegram bot");
    const ImVec2 notify = card("Notifications");
    const ImVec2 data = card("Data");
    EXPECT_FLOAT_EQ(bot.x, interface.x);
    EXPECT_FLOAT_EQ(bot.y - interface.y, 164 - 58);
    EXPECT_FLOAT_EQ(notify.y - interface.y, 332 - 58);
    EXPECT_FLOAT_EQ(data.y - interface.y, 478 - 58);

    const ImVec2 guide = card("Setting up the bot");
    const ImVec2 tasks = card("Categories");
    const ImVec2 money = card("Finance categories");
    EXPECT_FLOAT_EQ(guide.x - interface.x, 748 - 32);
    EXPECT_FLOAT_EQ(guide.y, interface.y);
    EXPECT_FLOAT_EQ(tasks.y - interface.y, 250 - 58);
    // Eight built-in categories: the task card keeps its six-row height.
    EXPECT_FLOAT_EQ(money.y - tasks.y, 288 + 16);
}

// gui().shows searches every window, not only the content window, for the guide's two lines.
TEST_F(SettingsScreenTest, GuideStepsAndTheirArrowsAreDrawnWithRealGlyphs) {
    for (const char* step : {"In Telegram: @BotFather → /newbot → copy the token",
                             "Paste the token here, press \"Test\""}) {
        EXPECT_TRUE(gui().shows(step)) << step << "\n" << gui().dump();
    }
    // Every character of the screen's texts has its own glyph in the fonts it is drawn with.
    const Str screenTexts[] = {
        txt::SettingsTitle, txt::Interface, txt::InterfaceLanguage, txt::TelegramBotTitle, txt::BotEnabled,
        txt::BotDisabled, txt::BotTokenCaption, txt::Show, txt::Hide, txt::Test, txt::NoTokenSet,
        txt::Notifications, txt::NotifyInApp, txt::NotifyInTelegram, txt::Remind, txt::MinutesBeforeTask,
        txt::DayReportAt, txt::Data, txt::Database, txt::BackUpNow, txt::BackupsFolderHint, txt::BotSetupGuide,
        txt::BotGuideStepNewBot, txt::BotGuideStepPasteToken, txt::BotGuideStepLinkProfile, txt::BackupDone,
        txt::BackupFailed, txt::EnterToken, txt::TokenSaved, txt::Categories, txt::NewCategory, txt::AddCategory,
        txt::DeleteCategoryQuestion, txt::CategoryDeleteWarning, txt::CategoryAdded, txt::CategoryDeleted,
        txt::BotConnecting, txt::BotStateConnected, txt::BotRetrying, txt::BotInvalidToken, txt::FinanceCategories,
        txt::NoCategoriesYet, txt::FinanceCategoryDeleteWarning, txt::FinanceCategoryDeleted, txt::VersionNumber,
        txt::NotifyDesktop,
    };
    // Checks the default font, the semibold font and the small font. Each text, in both languages,
    // is decoded one UTF-8 character at a time. FindGlyphNoFallback returns null for a missing
    // glyph, so a fallback character cannot hide the gap. The failure message names the text id
    // and the code point in hex.
    for (ImFont* font : {ImGui::GetIO().Fonts->Fonts[0], theme::fontSemibold, theme::fontSmall}) {
        for (Str id : screenTexts) {
            for (Lang lang : {Lang::Ru, Lang::En}) {
                const char* s = trL(id, lang);
                while (*s) {
                    unsigned int c = 0;
                    s += ImTextCharFromUtf8(&c, s, nullptr);
                    EXPECT_NE(font->FindGlyphNoFallback(ImWchar(c)), nullptr) << static_cast<int>(id) << " U+" << std::hex << c;
                }
            }
        }
    }
}

// The content height plus the window padding is the page's scroll extent, so it must reach the
// bottom of the lowest card in either column.
TEST_F(SettingsScreenTest, ThePageScrollsToTheLowestCard) {
    const ImGuiWindow* page = pageWindow();
    ASSERT_NE(page, nullptr);
    // The money card without categories: 250 + 288 + 16 + 132 + 16.
    EXPECT_FLOAT_EQ(page->ContentSize.y + page->WindowPadding.y, 702 + 1);
}

// The fixture's store has no people, yet the page still draws. gui().shows checks the whole
// screen, not only the content, for the empty-profile notice.
TEST_F(SettingsScreenTest, IsUsableWithoutAnyProfile) {
    ASSERT_TRUE(app().session().people().empty());
    EXPECT_TRUE(shows("Settings"));
    EXPECT_TRUE(shows("Finance categories"));
    EXPECT_FALSE(gui().shows("No profiles yet"));
}

// A 1100 x 800 display is narrower than the default and makes the page switch to its one-column
// form.
class NarrowSettingsScreen : public SettingsScreenTest {
protected:
    NarrowSettingsScreen() : SettingsScreenTest(ImVec2(1100, 800)) {}
};

// Only the left column's cards are drawn, and the scroll extent shrinks to the bottom of the left
// column, at 626.
TEST_F(NarrowSettingsScreen, LeavesTheRightColumnOutAndScrollsToTheLeftOne) {
    EXPECT_TRUE(shows("Data"));
    EXPECT_FALSE(shows("Setting up the bot"));
    EXPECT_FALSE(shows("Categories"));
    EXPECT_FALSE(shows("Finance categories"));
    const ImGuiWindow* page = pageWindow();
    ASSERT_NE(page, nullptr);
    EXPECT_FLOAT_EQ(page->ContentSize.y + page->WindowPadding.y, 626 + 1);
}

}  // namespace
