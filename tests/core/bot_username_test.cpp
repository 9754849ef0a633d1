// The bot's user name is kept only in the service's own form.
#include <gtest/gtest.h>

#include <string>

#include "core/bot_username.h"

namespace {

TEST(BotUsername, OnlyFiveToThirtyTwoLettersDigitsAndUnderscores) {
    struct Case {
        std::string name;
        bool valid;
    };
    const Case cases[] = {
        {"plumtide_home_bot", true},
        {"Abc_1", true},                 // five, the shortest
        {std::string(32, 'b'), true},    // the longest
        {"abcd", false},
        {std::string(33, 'b'), false},
        {std::string(5000, 'b'), false},
        {"", false},
        {"home-bot", false},
        {"home bot", false},
        {"@home_bot", false},
        {"домашний_бот", false},
        {std::string("home\0bot", 8), false},
        {"home_bot/../x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isBotUsername(c.name), c.valid) << c.name.substr(0, 40);
}

}  // namespace
