#include "core/strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/strings_table.h"

namespace {

// Every test leaves the interface language as the program starts with it.
class StringsTest : public ::testing::Test {
protected:
    void TearDown() override { setLang(Lang::Ru); }
};

constexpr Lang kBothLangs[] = {Lang::Ru, Lang::En};

// The replacement fields of a text ("{}", "{0}" …) in the order they appear; "{{" is a literal brace.
std::vector<std::string> replacementFields(std::string_view text) {
    std::vector<std::string> fields;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '{') {
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '{') {
            ++i;
            continue;
        }
        const std::size_t end = text.find('}', i);
        fields.emplace_back(text.substr(i, end == std::string_view::npos ? end : end - i + 1));
        if (end == std::string_view::npos) {
            break;
        }
        i = end;
    }
    return fields;
}

std::vector<std::string> sortedFields(std::string_view text) {
    auto fields = replacementFields(text);
    std::sort(fields.begin(), fields.end());
    return fields;
}

bool hasCyrillic(std::string_view text) {
    // Every Cyrillic letter of Russian starts with the UTF-8 lead byte 0xD0 or 0xD1.
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte == 0xD0 || byte == 0xD1;
    });
}

TEST(StringTable, HoldsExactlyTheIds0To401And422To426AndTheAddedOnes) {
    std::vector<int> expected;
    for (int id = 0; id <= 401; ++id) {
        expected.push_back(id);
    }
    for (int id = 422; id <= 426; ++id) {
        expected.push_back(id);
    }
    // Texts added since, each from the range of the change that needed it.
    for (int id : {435, 460, 461, 490, 500, 501, 520, 521, 522}) expected.push_back(id);
    // The calendar names, then the file chooser's failure and the status line's database piece.
    for (int id = 600; id <= 637; ++id) expected.push_back(id);
    for (int id = 640; id <= 642; ++id) expected.push_back(id);
    // The failure toasts: a frame's drawing, a range's tasks.
    expected.push_back(700);
    expected.push_back(720);
    std::vector<int> actual;
    for (const StrRow& row : strTable()) {
        actual.push_back(row.id);
    }
    EXPECT_EQ(actual, expected);
}

TEST(StringTable, EveryRowHasBothLanguagesWithTheSameFields) {
    for (const StrRow& row : strTable()) {
        SCOPED_TRACE("row " + std::to_string(row.id));
        ASSERT_NE(row.ru, nullptr);
        ASSERT_NE(row.en, nullptr);
        EXPECT_STRNE(row.ru, "");
        EXPECT_STRNE(row.en, "");
        // Positional fields may be reordered by a translation; automatic ones only counted.
        EXPECT_EQ(sortedFields(row.ru), sortedFields(row.en)) << row.ru << " / " << row.en;
    }
}

TEST(StringTable, EveryTextIsAWellFormedFormat) {
    // Four arguments cover the most fields any text has; fmt throws on a stray brace, an
    // unclosed field or a text that mixes "{}" with "{0}".
    for (const StrRow& row : strTable()) {
        for (Lang lang : kBothLangs) {
            SCOPED_TRACE("row " + std::to_string(row.id) + " lang " + langCode(lang));
            EXPECT_NO_THROW(trfL(Str{row.id}, lang, "a", "b", "c", "d"));
        }
    }
}

TEST(StringTable, RussianTextsAreTranslated) {
    // Only the program's name and texts made of fields and punctuation read the same in both.
    // The status line's database piece stays Russian in the English window.
    const Str languageNeutral[] = {txt::ProductName, txt::ProductHeading, txt::ProfileProgressLine,
                                   txt::DatabasePiece};
    for (const StrRow& row : strTable()) {
        SCOPED_TRACE("row " + std::to_string(row.id));
        const bool neutral = std::find(std::begin(languageNeutral), std::end(languageNeutral), Str{row.id}) !=
                             std::end(languageNeutral);
        if (neutral) {
            EXPECT_STREQ(row.ru, row.en);
        } else {
            EXPECT_TRUE(hasCyrillic(row.ru)) << row.ru;
            EXPECT_FALSE(hasCyrillic(row.en)) << row.en;
        }
    }
}

TEST(StringTable, BackupFolderIsWrittenWithForwardSlashes) {
    for (Lang lang : kBothLangs) {
        const std::string text = trL(txt::BackupsFolderHint, lang);
        EXPECT_NE(text.find("data/backups"), std::string::npos) << text;
        EXPECT_EQ(text.find('\\'), std::string::npos) << text;
    }
}

TEST_F(StringsTest, UnknownIdGivesQuestionMarksInEitherLanguage) {
    const int unknownIds[] = {-1, 402, 410, 421, 427, 433, INT_MAX, INT_MIN};
    for (int id : unknownIds) {
        SCOPED_TRACE(id);
        for (Lang lang : kBothLangs) {
            EXPECT_STREQ(trL(Str{id}, lang), "???");
            setLang(lang);
            EXPECT_STREQ(tr(Str{id}), "???");
        }
    }
}

TEST_F(StringsTest, TrLReadsOnlyItsOwnLanguageArgument) {
    setLang(Lang::En);
    EXPECT_STREQ(trL(txt::Ready, Lang::Ru), "Готово");
    setLang(Lang::Ru);
    EXPECT_STREQ(trL(txt::Ready, Lang::En), "Ready");
    EXPECT_STREQ(trL(txt::Ready, Lang{7}), "Ready");
    EXPECT_STREQ(trL(txt::Ready, Lang{-1}), "Ready");
}

TEST_F(StringsTest, SetLangSwitchesTrAndCurrentLang) {
    EXPECT_EQ(currentLang(), Lang::Ru);
    setLang(Lang::En);
    EXPECT_EQ(currentLang(), Lang::En);
    EXPECT_STREQ(tr(txt::Ready), "Ready");
    setLang(Lang::Ru);
    EXPECT_EQ(currentLang(), Lang::Ru);
    EXPECT_STREQ(tr(txt::Ready), "Готово");
    setLang(Lang{7});
    EXPECT_EQ(currentLang(), Lang{7});
    EXPECT_STREQ(tr(txt::Ready), "Ready");
}

TEST_F(StringsTest, ProgramNameIsTheSameInBothLanguages) {
    EXPECT_STREQ(trL(txt::ProductName, Lang::Ru), "Plumtide");
    EXPECT_STREQ(trL(txt::ProductName, Lang::En), "Plumtide");
}

TEST_F(StringsTest, TrfFillsFieldsInTheCurrentLanguage) {
    setLang(Lang::En);
    EXPECT_EQ(trf(txt::StatusCounters, 1, 2, 3, 4), "done 1 · in progress 2 · skipped 3 · postponed 4");
    EXPECT_EQ(trf(txt::DoneOfInProgress, 5, std::string("7"), 1LL), "done 5 of 7 · in progress 1");
    EXPECT_EQ(trf(Str{txt::Ready}, "unused"), "Ready");
    setLang(Lang::Ru);
    EXPECT_EQ(trf(txt::StatusCounters, 1, 2, 3, 4), "завершено 1 · в процессе 2 · пропущено 3 · перенесено 4");
    EXPECT_EQ(trf(txt::Imported, std::string_view("Утро")), "✓ Импортировано: «Утро»");
}

TEST_F(StringsTest, TrfLIgnoresTheCurrentLanguage) {
    setLang(Lang::Ru);
    EXPECT_EQ(trfL(txt::BotEchoPostponed, Lang::En, "Gym", "Tue 05.03"), "↗ \"Gym\" — moved to Tue 05.03");
    setLang(Lang::En);
    EXPECT_EQ(trfL(txt::BotEchoPostponed, Lang::Ru, "Зал", "Вт 05.03"), "↗ «Зал» — перенесено на Вт 05.03");
}

TEST_F(StringsTest, TrfWithMissingArgumentsThrowsARuntimeError) {
    for (Lang lang : kBothLangs) {
        setLang(lang);
        // A name would not compile with these counts; an id chosen at run time gets here.
        EXPECT_THROW(trf(Str{txt::DoneOfInProgress}, 1, 2), std::runtime_error);
        EXPECT_THROW(trf(Str{txt::TimerRunning}), std::runtime_error);
        EXPECT_THROW(trfL(Str{txt::BotHeaderToday}, lang, "Mon"), std::runtime_error);
    }
}

// A name carries how many arguments its text takes: a call with another count does not compile.
template <int Fields, typename... Args>
constexpr bool trfCompiles(TextName<Fields> name, Args... args) {
    return requires { trf(name, args...); } && requires { trfL(name, Lang::En, args...); };
}
static_assert(trfCompiles(txt::Ready));
static_assert(!trfCompiles(txt::Ready, 1));
static_assert(trfCompiles(txt::DoneOfInProgress, 1, 2, 3));
static_assert(!trfCompiles(txt::DoneOfInProgress, 1, 2));
static_assert(!trfCompiles(txt::DoneOfInProgress, 1, 2, 3, 4));
// "{0} · {1}/{2}" after the day: positional fields count up to the highest.
static_assert(trfCompiles(txt::BotHeaderToday, "Mon", 1, 2));
static_assert(!trfCompiles(txt::BotHeaderToday, "Mon"));

TEST(TextNames, CountTheArgumentsOfBothLanguages) {
    // The table does not compile when a row's texts take another count than its name says; this
    // walks the same rule over the rows at run time, for the sake of a readable failure.
    for (const StrRow& row : strTable()) {
        SCOPED_TRACE("row " + std::to_string(row.id));
        EXPECT_EQ(formatArgCount(row.ru), formatArgCount(row.en)) << row.ru << " / " << row.en;
    }
    EXPECT_EQ(formatArgCount("{{}} {}"), 1);
    EXPECT_EQ(formatArgCount("{1} {0} {1}"), 2);
    EXPECT_EQ(formatArgCount("{:02}:{:02}"), 2);
    EXPECT_EQ(formatArgCount("no fields"), 0);
}

TEST(LangCode, OnlyExactlyEnIsEnglish) {
    struct Case {
        const char* code;
        Lang expected;
    };
    const Case cases[] = {
        {"en", Lang::En}, {"ru", Lang::Ru}, {"", Lang::Ru},    {"EN", Lang::Ru},
        {"en ", Lang::Ru}, {"eng", Lang::Ru}, {"de", Lang::Ru},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(langFromCode(c.code), c.expected) << '"' << c.code << '"';
    }
    EXPECT_STREQ(langCode(Lang::En), "en");
    EXPECT_STREQ(langCode(Lang::Ru), "ru");
    EXPECT_EQ(langFromCode(langCode(Lang::En)), Lang::En);
}

}  // namespace
