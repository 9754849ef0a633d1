// The Telegram link code: its alphabet, length and expiry, the rejection of the bytes that would
// bias it, and codes drawn from the system's random source.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>

#include "app/people/link_code.h"

namespace {

// Hands out the scripted bytes in order, then zeros.
RandomFill scripted(std::vector<unsigned char> bytes) {
    auto next = std::make_shared<std::size_t>(0);
    return [bytes = std::move(bytes), next](unsigned char* buffer, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) buffer[i] = *next < bytes.size() ? bytes[(*next)++] : 0;
    };
}

// Hands out 0, 1, … 255 and again from 0.
RandomFill everyByteInTurn() {
    auto next = std::make_shared<unsigned>(0);
    return [next](unsigned char* buffer, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) buffer[i] = static_cast<unsigned char>((*next)++ % 256);
    };
}

TEST(LinkCode, AlphabetLeavesOutLookAlikes) {
    EXPECT_EQ(kLinkCodeAlphabet.size(), 31u);
    EXPECT_EQ(kLinkCodeLength, 6u);
    for (char c : std::string("ILO01")) EXPECT_EQ(kLinkCodeAlphabet.find(c), std::string_view::npos) << c;
}

TEST(LinkCode, BytesThatWouldFavourTheFirstCharactersAreThrownAway) {
    // 248 = 8 × 31 is the first byte refused; every byte below it maps to byte mod 31.
    EXPECT_EQ(linkCodeFrom(scripted({255, 248, 0, 30, 31, 247, 254, 62})), "A9A9AA");

    // Three rounds of all 256 byte values: the 744 characters kept hold each character of the
    // alphabet exactly 24 times. Without the refusal the first eight would come up more often.
    const RandomFill fill = everyByteInTurn();
    std::map<char, int> counts;
    for (int i = 0; i < 3 * 248 / 6; ++i) {
        for (char c : linkCodeFrom(fill)) ++counts[c];
    }
    ASSERT_EQ(counts.size(), 31u);
    for (auto [c, n] : counts) EXPECT_EQ(n, 24) << c;
}

TEST(LinkCode, TenThousandCodesFromTheSystemSource) {
    constexpr int kCodes = 10'000;
    std::set<std::string> seen;
    std::array<int, 31> perCharacter{};
    int repeats = 0;
    for (int i = 0; i < kCodes; ++i) {
        const std::string code = makeLinkCode();
        ASSERT_EQ(code.size(), kLinkCodeLength);
        for (char c : code) {
            const std::size_t at = kLinkCodeAlphabet.find(c);
            ASSERT_NE(at, std::string_view::npos) << code;
            ++perCharacter[at];
        }
        if (!seen.insert(code).second) ++repeats;
    }
    // 31^6 codes: by the birthday bound one repeat comes about once in 18 runs, four or more
    // once in two million; a generator that repeats itself shows many.
    EXPECT_LE(repeats, 3);
    // Chi-square over the 60,000 characters (30 degrees of freedom): a fair source passes 90
    // once in fifteen million runs; a modulo bias gives about 200.
    const double expected = kCodes * double(kLinkCodeLength) / 31;
    double chiSquare = 0;
    for (int n : perCharacter) chiSquare += (n - expected) * (n - expected) / expected;
    EXPECT_LT(chiSquare, 90) << "a biased or broken source";
}

TEST(LinkCode, ExpiresFifteenMinutesLaterAcrossDaysMonthsAndYears) {
    const struct {
        date::LocalTime now;
        const char* expiry;
    } cases[] = {
        {{2025, 3, 5, 10, 15, 0}, "2025-03-05 10:30"},
        {{2025, 3, 5, 23, 50, 30}, "2025-03-06 00:05"},
        {{2025, 3, 5, 23, 44, 59}, "2025-03-05 23:59"},
        {{2024, 2, 28, 23, 59, 0}, "2024-02-29 00:14"},
        {{2025, 2, 28, 23, 45, 0}, "2025-03-01 00:00"},
        {{2024, 12, 31, 23, 50, 0}, "2025-01-01 00:05"},
    };
    for (const auto& c : cases) EXPECT_EQ(linkCodeExpiry(c.now), c.expiry) << c.expiry;
}

}  // namespace
