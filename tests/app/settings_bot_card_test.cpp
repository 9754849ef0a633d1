// The Telegram bot card: the status line for every switch, token and bot status (the rule on
// its own, then a real bot against the fake Bot API), the token stored byte for byte and masked
// until "Show", the Test toasts, and switching the bot off while its request hangs.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/frame/frame.h"
#include "app/settings/settings_cards.h"
#include "services/bot_api.h"
#include "services/telegram_bot.h"
#include "settings_fixture.h"
#include "support/eventually.h"
#include "support/fake_bot_api.h"
#include "ui/palette.h"
#include "ui/toasts.h"

namespace {

using ui::settings::botStatusLine;

constexpr const char* kToken = "123456:test-token";

TEST(BotStatusLine, FollowsTheSwitchTheTokenAndTheBotStatus) {
    const struct {
        bool on, token;
        int status;
        const char* text;
        std::uint32_t dot, colour;
    } cases[] = {
        {true, true, bot::kStatusConnected, "connected", palette::kGreen, palette::kTextMuted},
        {true, true, bot::kStatusRetrying, "network unreachable — retrying…", palette::kGreen, palette::kTextMuted},
        {true, true, bot::kStatusInvalidToken, "invalid token (check with @BotFather)", palette::kRed, palette::kRed},
        {true, true, bot::kStatusWaitingForStore, "the database takes no writes — waiting…", palette::kAmber, palette::kAmber},
        {true, true, bot::kStatusConnecting, "connecting…", palette::kTextMuted, palette::kTextMuted},
        {true, true, bot::kStatusOff, "connecting…", palette::kTextMuted, palette::kTextMuted},
        {true, false, bot::kStatusConnected, "no token set", palette::kTextFaint, palette::kTextMuted},
        {false, true, bot::kStatusConnected, "bot disabled", palette::kTextFaint, palette::kTextMuted},
        {false, false, bot::kStatusInvalidToken, "no token set", palette::kTextFaint, palette::kTextMuted},
    };
    ScopedLang lang(Lang::En);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.on << c.token << c.status);
        const ui::settings::BotStatusLine line = botStatusLine(c.on, c.token, c.status);
        EXPECT_STREQ(tr(line.text), c.text);
        EXPECT_EQ(line.dot, c.dot);
        EXPECT_EQ(line.colour, c.colour);
    }
}

class BotCard : public SettingsScreenTest {
protected:
    ImVec2 card() { return SettingsScreenTest::card("Telegram bot"); }
    ImVec2 tokenField() { return at(card(), 20 + 100, 76 + 14); }
    ImVec2 switchAt() { return at(card(), 504 + 18, 14 + 10); }

    // The status line's text (the run right of the dot).
    const DrawnText* statusLine() {
        const ImVec2 c = card();
        for (const DrawnText& t : gui().texts()) {
            if (t.window.rfind(kContent, 0) == 0 && std::abs(t.pos.x - (c.x + 38)) < 1 && std::abs(t.pos.y - (c.y + 115)) < 1) {
                return &t;
            }
        }
        ADD_FAILURE() << "no status line:\n" << gui().dump();
        return nullptr;
    }
    std::string statusText() {
        const DrawnText* line = statusLine();
        return line ? line->text : "";
    }

    // Until the bot reports status, then a frame.
    bool waitForStatus(int status) {
        if (!testwait::eventually([&] { return app().botStatus() == status; })) return false;
        gui().frame();
        return true;
    }

    // Types the token into the card's field (once) and stores the switch on.
    void switchOnWithToken() {
        if (app().frame().screens.settings.state.token[0] == '\0') {
            gui().click(tokenField());
            gui().type(kToken);
            leaveField();
        }
        settings().setInt("telegram_enabled", 1);
    }

    FakeBotApi api_;
    ScopedEnv url_{"PLUMTIDE_BOT_API_URL", api_.baseUrl()};
};

TEST_F(BotCard, AFreshInstallationIsOffWithoutTokenMaskedAndOffersShow) {
    EXPECT_TRUE(shows("bot disabled"));
    EXPECT_EQ(statusText(), "no token set");
    EXPECT_TRUE(shows("Show"));
    EXPECT_FALSE(shows("Hide"));
}

TEST_F(BotCard, SwitchingOnWithoutATokenStoresTheSwitchAndStartsNothing) {
    clickAt(switchAt());
    EXPECT_EQ(settings().get("telegram_enabled", ""), "1");
    EXPECT_TRUE(shows("bot enabled"));
    EXPECT_EQ(statusText(), "no token set");
    EXPECT_EQ(app().botStatus(), bot::kStatusOff);
    clickAt(switchAt());
    EXPECT_EQ(settings().get("telegram_enabled", ""), "0");
    EXPECT_TRUE(shows("bot disabled"));
}

TEST_F(BotCard, TheTokenIsStoredByteForByteAtEveryKeystrokeAndMaskedUntilShow) {
    const std::string typed = "  123456:AbC-_x ";
    gui().click(tokenField());
    gui().type("  123");
    EXPECT_EQ(settings().get("telegram_bot_token", "?"), "  123");
    gui().type(typed.substr(5));
    EXPECT_EQ(settings().get("telegram_bot_token", "?"), typed);
    leaveField();

    // Masked: only asterisks, never the token or a piece of it.
    EXPECT_FALSE(gui().shows("123456")) << gui().dump();
    EXPECT_FALSE(gui().shows("AbC")) << gui().dump();
    EXPECT_TRUE(gui().shows("****************")) << gui().dump();

    clickText("Show");
    EXPECT_TRUE(gui().shows("123456:AbC-_x"));
    EXPECT_TRUE(shows("Hide"));
    clickText("Hide");
    EXPECT_FALSE(gui().shows("123456"));
}

TEST_F(BotCard, TheStoredTokenIsLoadedOnceAndAToLongOneIsCut) {
    SettingsScreenTest::app().frame().screens.settings.state.tokenLoaded = false;
    settings().set("telegram_bot_token", std::string(200, '7'));
    gui().frame();
    EXPECT_EQ(std::string(app().frame().screens.settings.state.token), std::string(159, '7'));
    // A later change of the setting is not read again.
    settings().set("telegram_bot_token", "1:x");
    gui().frame();
    EXPECT_EQ(std::string(app().frame().screens.settings.state.token), std::string(159, '7'));
}

TEST_F(BotCard, TestOnlyConfirmsThatATokenWasEnteredAndSendsNothing) {
    clickText("Test");
    EXPECT_TRUE(ui::toasts::showing("Enter the token (from @BotFather)", ""));
    gui().click(tokenField());
    gui().type("not-a-token");
    leaveField();
    clickText("Test");
    EXPECT_TRUE(ui::toasts::showing("Token saved · the connection is verified when the bot starts", ""));
    EXPECT_TRUE(api_.requests().empty());
    // The toasts never hold the token.
    EXPECT_FALSE(gui().shows("not-a-token"));
}

TEST_F(BotCard, ShowsEveryStatusOfARealBot) {
    const struct {
        const char* name;
        std::optional<FakeReply> getMe;
        int status;
        const char* text;
        std::uint32_t colour;
    } cases[] = {
        {"connecting", FakeReply::stall(), bot::kStatusConnecting, "connecting…", palette::kTextMuted},
        {"connected", std::nullopt, bot::kStatusConnected, "connected", palette::kTextMuted},
        {"retrying", FakeReply::dropConnection(), bot::kStatusRetrying, "network unreachable — retrying…",
         palette::kTextMuted},
        {"invalid token", FakeReply::apiError(401, "Unauthorized"), bot::kStatusInvalidToken,
         "invalid token (check with @BotFather)", palette::kRed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings().setInt("telegram_enabled", 0);
        gui().frame();  // the bot stops
        ASSERT_EQ(app().botStatus(), bot::kStatusOff);
        api_.clearRequests();
        api_.setDefaultReply("getMe", c.getMe ? *c.getMe : FakeReply::ok(nlohmann::json{{"id", 1}, {"username", "b"}}));
        switchOnWithToken();
        gui().frame();  // the bot starts
        ASSERT_TRUE(api_.waitForRequests("getMe", 1));
        ASSERT_TRUE(waitForStatus(c.status)) << app().botStatus();
        EXPECT_EQ(statusText(), c.text);
        if (const DrawnText* line = statusLine()) {
            EXPECT_EQ(line->colour, probe::rgbU32(c.colour));
        }
        api_.releaseStalls();
    }
}

TEST_F(BotCard, SwitchingOffWithTheSwitchStopsTheBot) {
    switchOnWithToken();
    gui().frame();
    ASSERT_TRUE(waitForStatus(bot::kStatusConnected));
    EXPECT_EQ(statusText(), "connected");
    clickAt(switchAt());
    EXPECT_EQ(settings().get("telegram_enabled", ""), "0");
    EXPECT_EQ(app().botStatus(), bot::kStatusOff);
    EXPECT_EQ(statusText(), "bot disabled");
}

// Stopping the bot cancels its request in flight, so the window never waits for the network.
TEST_F(BotCard, SwitchingOffWhileTheRequestHangsReturnsWithoutWaitingForIt) {
    api_.setDefaultReply("getMe", FakeReply::stall());  // never answers while the test runs
    switchOnWithToken();
    gui().frame();
    ASSERT_TRUE(api_.waitForRequests("getMe", 1));
    ASSERT_EQ(app().botStatus(), bot::kStatusConnecting);

    // The switch takes the press; the frame after it hands the setting to the bot.
    gui().moveMouse(switchAt());
    gui().frame();
    ImGui::GetIO().MouseDown[0] = true;
    gui().frame();
    ImGui::GetIO().MouseDown[0] = false;
    ASSERT_EQ(settings().get("telegram_enabled", ""), "0");
    ASSERT_EQ(app().botStatus(), bot::kStatusConnecting);

    // What the next frame does first.
    const auto start = std::chrono::steady_clock::now();
    app().bot()->applyConfig();
    const auto took = std::chrono::steady_clock::now() - start;
    // The request never ends by itself (15 s of silence end it, 30 s in all): only the cancel
    // returns within a third of that. Measured about 10 ms.
    EXPECT_LT(took, std::chrono::milliseconds(bot::kGetMeTimeoutMs) / 3);
    EXPECT_EQ(app().botStatus(), bot::kStatusOff);
    gui().frame();
    EXPECT_EQ(statusText(), "bot disabled");
}

}  // namespace
