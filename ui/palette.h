#pragma once
// The program's colours by name, as 0xRRGGBB (theme::rgb turns one into an ImVec4). Every
// screen, bar and widget draws with these names, so one colour is changed in one place.

#include <cstdint>

namespace palette {

// Surfaces, darkest first.
inline constexpr std::uint32_t kWindowBg = 0x1F2128;   // the content area, input frames
inline constexpr std::uint32_t kOutsideMonth = 0x21232B;  // month cells of the neighbouring months
inline constexpr std::uint32_t kBarBg = 0x22242C;      // rail and status bar
inline constexpr std::uint32_t kRowStripe = 0x24262E;  // every other row of a table in a card
inline constexpr std::uint32_t kPanelBg = 0x262933;    // top bar, cards, menus
inline constexpr std::uint32_t kPopupBg = 0x2B2E38;
inline constexpr std::uint32_t kControlBg = 0x2C2F3A;  // buttons, unselected toggles
inline constexpr std::uint32_t kControlHover = 0x363A47;
inline constexpr std::uint32_t kControlActive = 0x404554;
inline constexpr std::uint32_t kTrack = 0x33363F;      // switch track off, scrollbar, idle dots
inline constexpr std::uint32_t kRuleFaint = 0x2E313A;  // separators inside lists
inline constexpr std::uint32_t kRule = 0x383C47;       // borders and 1-pixel rules

// Texts, brightest first.
inline constexpr std::uint32_t kText = 0xE8EAEF;       // body text; hovered and active
inline constexpr std::uint32_t kTextMuted = 0x969CAB;  // captions, secondary labels
inline constexpr std::uint32_t kTextGrey = 0x4A4F5C;
inline constexpr std::uint32_t kTextFaint = 0x5A5F6C;  // disabled, skipped

// Accents.
inline constexpr std::uint32_t kGreen = 0x6CC070;       // selected, done, connected
inline constexpr std::uint32_t kGreenDeep = 0x2F4434;   // fill behind a selected item
inline constexpr std::uint32_t kGreenLight = 0xBFE8C3;  // text on the deep green
inline constexpr std::uint32_t kGreenSoft = 0x8FB894;
inline constexpr std::uint32_t kTodayColumn = 0x242A26;  // the week's column of today
inline constexpr std::uint32_t kTodayRule = 0x33453A;    // its header rule
inline constexpr std::uint32_t kIncome = 0x69C46F;      // positive money
inline constexpr std::uint32_t kRed = 0xD97E7E;         // negative money, failures
inline constexpr std::uint32_t kRedDeep = 0x463230;
inline constexpr std::uint32_t kRedLight = 0xE8B6B6;
inline constexpr std::uint32_t kAmber = 0xE0A458;       // notable values, the "adjusted" mark

// Series of charts and category lists.
inline constexpr std::uint32_t kSeriesBlue = 0x5E93D9;
inline constexpr std::uint32_t kSeriesBlueLight = 0x7DA8DE;
inline constexpr std::uint32_t kSeriesViolet = 0xA478D9;
inline constexpr std::uint32_t kSeriesGrey = 0x8A919E;
inline constexpr std::uint32_t kSeriesMint = 0x5ED9A4;
inline constexpr std::uint32_t kSeriesTeal = 0x4FB8B8;

// The twelve colours a task or money category can be given; the built-in categories' colours
// are among them.
inline constexpr std::uint32_t kCategorySwatches[12] = {
    0x5E93D9, 0x7E97D9, 0xA478D9, 0xC76FD9, 0xD9689E, 0xD96868,
    0xE08A58, 0xE0A458, 0xD9C05E, 0x69C46F, 0x5EC4A4, 0x8A919E,
};

}  // namespace palette
