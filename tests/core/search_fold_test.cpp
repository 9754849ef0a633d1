#include "core/search_fold.h"

#include <gtest/gtest.h>

namespace {

TEST(SearchFold, LowersLatinAndCyrillicCapitalsAndKeepsEveryOtherByte) {
    const struct {
        const char* text;
        const char* folded;
    } cases[] = {
        {"", ""},
        {"Morning ROUTINE 2", "morning routine 2"},
        {"АБВПРСЯ", "абвпрся"},        // both halves of the Cyrillic capitals (D0 90-9F, D0 A0-AF)
        {"Ёлка ЁЖ", "ёлка ёж"},
        {"Работа", "работа"},
        {"уже маленькие ё", "уже маленькие ё"},
        {"Ünïcödé · «Ж»", "Ünïcödé · «ж»"},  // other letters stay as they are
        {"end \xD0", "end \xD0"},               // a lead byte at the very end is copied
        {"\xD0\x41", "\xD0" "a"},              // a lead byte before an ASCII capital: the capital still lowers
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string folded = su::fold(c.text);
        EXPECT_EQ(folded, c.folded);
        EXPECT_EQ(folded.size(), std::string(c.text).size());
    }
}

TEST(SearchFold, AQueryFindsANameWrittenInTheOtherCase) {
    EXPECT_NE(su::fold("Генеральная Уборка").find(su::fold("УБОРКА")), std::string::npos);
    EXPECT_NE(su::fold("my WORK week").find(su::fold("Work")), std::string::npos);
}

}  // namespace
