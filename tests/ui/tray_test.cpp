// Notices outside the window: where balloons go, and how their texts are made safe and cut.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui_notify.h"
#include "ui/tray.h"

namespace {

// Returns piece concatenated the given number of times; zero or fewer times gives an empty string.
std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Lengths are counted in UTF-16 units. A 63-unit title stays whole, while a 64-unit one is cut to
// 60 units plus "...", 63 in all; the body behaves the same way at 255 and 256.
TEST(NotificationText, WholeBelowTheLimitElseCutBetweenCharactersWithDots) {
    const std::string smile = "\xF0\x9F\x98\x80";  // U+1F600: two UTF-16 units
    const struct {
        const char* name;
        std::string text;
        std::size_t limit;
        std::string expected;
    } cases[] = {
        {"empty", "", platform::kNotifyTitleUnits, ""},
        {"63 units whole", repeat("a", 63), platform::kNotifyTitleUnits, repeat("a", 63)},
        {"64 units cut", repeat("a", 64), platform::kNotifyTitleUnits, repeat("a", 60) + "..."},
        {"Cyrillic counts units, not bytes", repeat("ж", 63), platform::kNotifyTitleUnits, repeat("ж", 63)},
        {"Cyrillic cut", repeat("ж", 70), platform::kNotifyTitleUnits, repeat("ж", 60) + "..."},
        {"a pair is never split", repeat("a", 59) + smile + repeat("b", 10), platform::kNotifyTitleUnits,
         repeat("a", 59) + "..."},
        {"a pair that fits stays", repeat("a", 58) + smile + repeat("b", 10), platform::kNotifyTitleUnits,
         repeat("a", 58) + smile + "..."},
        {"symbols", "₽✓…", platform::kNotifyTitleUnits, "₽✓…"},
        {"body 255 whole", repeat("b", 255), platform::kNotifyBodyUnits, repeat("b", 255)},
        {"body 256 cut", repeat("b", 256), platform::kNotifyBodyUnits, repeat("b", 252) + "..."},
        {"invalid bytes replaced", "a\xFF" "b", platform::kNotifyTitleUnits, "a\xEF\xBF\xBD" "b"},
        {"a broken last character replaced", "ab\xD0", platform::kNotifyTitleUnits, "ab\xEF\xBF\xBD"},
        {"an overlong encoding replaced", "\xC0\xAF", platform::kNotifyTitleUnits, "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::fitNotificationText(c.text, c.limit), c.expected);
    }
}

TEST(Tray, BalloonsGoToTheInstalledSinkOnlyBetweenInstallAndRemove) {
    std::vector<std::pair<std::string, std::string>> seen;
    // This balloon is sent before any sink is installed and must not reach the vector, just like
    // the one sent after remove.
    tray::balloon("before", "");
    tray::installSink([&](const std::string& title, const std::string& body) { seen.emplace_back(title, body); });
    tray::balloon("Напоминание", "Зарядка через 5 мин");
    tray::remove();
    tray::balloon("after", "");
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{{"Напоминание", "Зарядка через 5 мин"}}));
}

// A library may end the process with exit() while the notification thread waits for a notice
// (Xlib does when the display goes away): the process must still end, with the library's code.
TEST(TrayDeathTest, ExitWhileTheNotificationThreadWaitsEndsTheProcess) {
    // The "threadsafe" style runs the death test in a freshly started copy of the test binary
    // instead of a fork, so the child begins without the parent's threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child must end with code 3. The empty pattern accepts whatever it writes to stderr.
    EXPECT_EXIT(
        {
            tray::install();
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
}

}  // namespace
