// The profile card and the Telegram link dialog: rename within 24 characters (typed or pasted),
// the link code with its expiry (also across midnight), the dialog with and without the QR
// code, the dialog closing after the bot links the profile, unlink, the bot's reply language
// and the notification switches.
#include <gtest/gtest.h>

#include <cstring>

#include "app/frame/frame.h"
#include "app/people/link_code.h"
#include "app/shared/profile_name.h"
#include "app/people/people_parts.h"
#include "people_fixture.h"
#include "services/telegram_bot.h"
#include "support/fake_bot_api.h"
#include "ui/qr.h"

namespace {

constexpr const char* kLinkDialog = "Telegram linking";

// A texture maker that counts its images and names them 1, 2, 3 …
struct CountingDevice {
    int made = 0;
    ui::qr::Device device{
        [this](const unsigned char*, int, int) { return reinterpret_cast<ImTextureID>(std::intptr_t(++made)); },
        [](ImTextureID) {},
    };
};

bool drawsTexture(ImTextureID texture) {
    const ImDrawData* data = ImGui::GetDrawData();
    for (int l = 0; data && l < data->CmdListsCount; ++l) {
        for (const ImDrawCmd& cmd : data->CmdLists[l]->CmdBuffer) {
            if (cmd.TextureId == texture) return true;
        }
    }
    return false;
}

class ProfileCard : public PeopleScreenTest {
protected:
    ProfileCard() {
        anna = addPerson("Anna");
        gui().frame();
    }
    ~ProfileCard() override { ui::qr::setDevice(nullptr); }

    // Presses a key with Ctrl held: two frames.
    void ctrl(ImGuiKey key) {
        ImGui::GetIO().KeyCtrl = true;
        gui().pressKey(key);
        ImGui::GetIO().KeyCtrl = false;
    }

    void focusName() {
        const DrawnText* save = drawn("Save");
        ASSERT_NE(save, nullptr) << gui().dump();
        gui().click(ImVec2(save->pos.x - 90, save->centre().y));  // the field ends 8 px before the button
    }

    std::string pressLink() {
        clickOn("Link Telegram");
        return stored(anna).telegram_link_code;
    }

    long long anna = 0;
    CountingDevice gpu;  // outlives the destructor's setDevice(nullptr), which frees with it
};

TEST_F(ProfileCard, RenameStopsAtTwentyFourCharactersTypedOrPastedAndSaveTrims) {
    focusName();
    std::string typed;
    for (int i = 0; i < 30; ++i) typed += "я";
    gui().type(typed);
    EXPECT_EQ(utf8CharCount(app().frame().screens.people.state.nameBuf), 24u);  // "Anna" and 20 letters

    // A paste that brings more is cut back to the first 24 characters.
    ImGui::SetClipboardText(("  " + typed).c_str());
    ctrl(ImGuiKey_A);
    ctrl(ImGuiKey_V);
    gui().frame();
    EXPECT_EQ(std::string(app().frame().screens.people.state.nameBuf), "  " + typed.substr(0, 44));
    clickOn("Save");
    EXPECT_EQ(stored(anna).name, typed.substr(0, 44));
    EXPECT_EQ(app().session().activePerson()->name, typed.substr(0, 44));

    // Typing over the selected text of a full field replaces it.
    focusName();
    ctrl(ImGuiKey_A);
    gui().type("Вера");
    EXPECT_STREQ(app().frame().screens.people.state.nameBuf, "Вера");
}

TEST_F(ProfileCard, SaveIgnoresBlankAndEmptyNamesAndALongStoredNameLoadsWhole) {
    std::strcpy(app().frame().screens.people.state.nameBuf, "   ");
    clickOn("Save");
    app().frame().screens.people.state.nameBuf[0] = '\0';
    clickOn("Save");
    EXPECT_EQ(stored(anna).name, "Anna");

    const std::string longName = "Анна-Мария Константиновна Иванова";  // 33 characters
    app().stores().persons->rename(anna, longName);
    app().refreshPeople();
    app().frame().screens.people.state.loadedId = 0;
    gui().frame();
    EXPECT_EQ(std::string(app().frame().screens.people.state.nameBuf), longName);
    clickOn("Save");
    EXPECT_EQ(stored(anna).name, cleanProfileName(longName));
    EXPECT_EQ(utf8CharCount(stored(anna).name), 24u);
}

TEST_F(ProfileCard, LinkMakesACodeForFifteenMinutesAndOpensTheDialogWithoutQrWhenNoBotName) {
    ui::qr::setDevice(&gpu.device);
    const std::string code = pressLink();
    ASSERT_EQ(code.size(), 6u);
    EXPECT_EQ(code.find_first_not_of(kLinkCodeAlphabet), std::string::npos);
    EXPECT_EQ(stored(anna).telegram_link_expires_at, "2025-03-05 10:30");
    ASSERT_NE(probe::findIn(gui(), "/start " + code, kLinkDialog), nullptr) << gui().dump();
    EXPECT_NE(probe::findIn(gui(), "Send the bot a message:", kLinkDialog), nullptr);
    EXPECT_FALSE(gui().shows("or scan with your phone camera:"));
    EXPECT_EQ(gpu.made, 0);

    // A second press replaces the code; the dialog shows the new one.
    clickIn("Close", kLinkDialog);
    EXPECT_EQ(probe::findIn(gui(), "/start " + code, kLinkDialog), nullptr);
    const std::string second = pressLink();
    EXPECT_NE(second, code);
    EXPECT_NE(probe::findIn(gui(), "/start " + second, kLinkDialog), nullptr);
}

TEST_F(ProfileCard, TheQrCodeOfTheDeepLinkShowsOnceTheBotsNameIsStored) {
    ui::qr::setDevice(&gpu.device);
    app().stores().settings->set("telegram_bot_username", "plumtide_home_bot");
    const std::string code = pressLink();
    gui().frame();
    EXPECT_NE(probe::findIn(gui(), "or scan with your phone camera:", kLinkDialog), nullptr);
    ASSERT_EQ(gpu.made, 1);
    EXPECT_TRUE(drawsTexture(reinterpret_cast<ImTextureID>(std::intptr_t(1))));
    // The image is the one of the chat link with this code (the cache gives it back as is).
    EXPECT_EQ(people::deepLink("plumtide_home_bot", code), "https://t.me/plumtide_home_bot?start=" + code);
    EXPECT_EQ(ui::qr::texture(people::deepLink("plumtide_home_bot", code), 6, nullptr),
              reinterpret_cast<ImTextureID>(std::intptr_t(1)));
    EXPECT_EQ(gpu.made, 1);
}

// A name stored before the bot checked its form (a 5,000-character one, say) makes no chat link:
// the dialog shows the command alone, as when the bot never connected.
TEST_F(ProfileCard, ABotNameNotOfTheServicesFormShowsNoQrCode) {
    ui::qr::setDevice(&gpu.device);
    for (const std::string& name : {std::string(5000, 'b'), std::string("bad-name"), std::string("abc")}) {
        app().stores().settings->set("telegram_bot_username", name);
        const std::string code = pressLink();
        gui().frame();
        EXPECT_NE(probe::findIn(gui(), "/start " + code, kLinkDialog), nullptr) << gui().dump();
        EXPECT_EQ(probe::findIn(gui(), "or scan with your phone camera:", kLinkDialog), nullptr) << name.size();
        EXPECT_EQ(gpu.made, 0) << name.size();
        clickIn("Close", kLinkDialog);
    }
}

TEST_F(ProfileCard, ACodeMadeBeforeMidnightExpiresTheNextDayAndTheBotHonoursThat) {
    FakeBotApi api;
    ScopedEnv url("PLUMTIDE_BOT_API_URL", api.baseUrl());
    clock_.set("2025-03-05 23:50:30");
    const std::string code = pressLink();
    EXPECT_EQ(stored(anna).telegram_link_expires_at, "2025-03-06 00:05");

    clock_.set("2025-03-06 00:06:00");
    app().bot()->onMessage("1:t", 42, 1, "/start " + code);
    EXPECT_EQ(stored(anna).telegram_chat_id, -1);
    clock_.set("2025-03-06 00:05:59");
    app().bot()->onMessage("1:t", 42, 2, "/start " + code);
    EXPECT_EQ(stored(anna).telegram_chat_id, 42);
}

TEST_F(ProfileCard, OnlyTheLatestCodeLinks) {
    FakeBotApi api;
    ScopedEnv url("PLUMTIDE_BOT_API_URL", api.baseUrl());
    const std::string first = pressLink();
    clickIn("Close", kLinkDialog);
    const std::string second = pressLink();
    app().bot()->onMessage("1:t", 42, 1, "/start " + first);
    EXPECT_EQ(stored(anna).telegram_chat_id, -1);
    app().bot()->onMessage("1:t", 42, 2, "/start " + second);
    EXPECT_EQ(stored(anna).telegram_chat_id, 42);
}

TEST_F(ProfileCard, TheDialogClosesInTheFrameAfterTheBotThreadLinksTheProfile) {
    FakeBotApi api;
    api.setBotUsername("plumtide_home_bot");
    ScopedEnv url("PLUMTIDE_BOT_API_URL", api.baseUrl());
    const std::string code = pressLink();
    ASSERT_NE(probe::findIn(gui(), "/start " + code, kLinkDialog), nullptr);

    api.queueTextMessage(777, "/start " + code);
    app().bot()->timing.pollPause = std::chrono::milliseconds(10);
    app().stores().settings->set("telegram_bot_token", "123:abc");
    app().stores().settings->setInt("telegram_enabled", 1);
    gui().frame();  // the frame hands the settings to the bot, which starts its thread
    ASSERT_TRUE(api.waitForRequests("sendMessage", 1)) << "the bot never answered the code";

    gui().frame();
    EXPECT_EQ(probe::findIn(gui(), "/start " + code, kLinkDialog), nullptr);
    EXPECT_FALSE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId));
    EXPECT_EQ(app().frame().screens.people.state.linkRequest, 0);
    // The same frame reloaded the profiles on the bot's word: the card shows the chat.
    EXPECT_TRUE(gui().shows("linked · chat 777")) << gui().dump();
    EXPECT_TRUE(gui().shows("Unlink"));
    app().stores().settings->setInt("telegram_enabled", 0);
    gui().frame();
}

TEST_F(ProfileCard, TheDialogClosesWhenTheCodeIsEmptiedAndKeepsTheCodeItOpenedWith) {
    const std::string code = pressLink();
    app().stores().persons->setLinkCode(anna, "ZZZZZZ", "2025-03-05 10:30");
    gui().frame();
    EXPECT_NE(probe::findIn(gui(), "/start " + code, kLinkDialog), nullptr);
    app().stores().persons->setLinkCode(anna, "", "");
    gui().frame();
    EXPECT_EQ(probe::findIn(gui(), "/start " + code, kLinkDialog), nullptr);
    EXPECT_FALSE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId));
}

TEST_F(ProfileCard, UnlinkDropsTheChatAndAnyPendingCode) {
    app().stores().persons->linkTelegram(anna, 42);
    app().stores().persons->setLinkCode(anna, "ABCDEF", "2025-03-05 10:30");
    app().refreshPeople();
    gui().frame();
    EXPECT_TRUE(gui().shows("linked · chat 42"));
    clickOn("Unlink");
    EXPECT_EQ(stored(anna).telegram_chat_id, -1);
    EXPECT_EQ(stored(anna).telegram_link_code, "");
    EXPECT_EQ(stored(anna).telegram_link_expires_at, "");
    EXPECT_TRUE(gui().shows("Telegram not linked"));
    EXPECT_TRUE(gui().shows("Link Telegram"));
}

TEST_F(ProfileCard, BotLanguageShowsEnglishOnlyForExactlyEnAndStoresTheChoice) {
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {{"en", "English"}, {"EN", "Русский"}, {"ru", "Русский"}, {"", "Русский"}};
    for (const auto& c : cases) {
        app().stores().persons->setBotLang(anna, c.stored);
        app().refreshPeople();
        gui().frame();
        EXPECT_TRUE(drawn(c.shown)) << c.stored;
    }
    clickOn("Русский");
    clickIn("English", "##Combo_");
    EXPECT_EQ(stored(anna).bot_lang, "en");
    EXPECT_TRUE(drawn("English"));
}

TEST_F(ProfileCard, EachSwitchStoresItsFlagAndKeepsTheOthers) {
    clickOn("overdue notices");  // the label: nothing
    EXPECT_TRUE(stored(anna).notify_overdue);
    const DrawnText* overdue = drawn("overdue notices");
    const DrawnText* report = drawn("day report");
    ASSERT_TRUE(overdue && report);
    const ImVec2 overdueSwitch(overdue->pos.x - 28, overdue->centre().y);
    const ImVec2 reportSwitch(report->pos.x - 28, report->centre().y);
    gui().click(overdueSwitch);
    gui().click(reportSwitch);
    const Person p = stored(anna);
    EXPECT_TRUE(p.notify_reminders);
    EXPECT_FALSE(p.notify_overdue);
    EXPECT_FALSE(p.notify_report);
    gui().click(overdueSwitch);
    EXPECT_TRUE(stored(anna).notify_overdue);
    EXPECT_FALSE(stored(anna).notify_report);
}

}  // namespace
