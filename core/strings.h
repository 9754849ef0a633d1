#pragma once
// The built-in two-language table of every text the program shows or sends, each text known by
// its name (txt::Ready). Texts are static: a pointer handed out stays valid for the life of the program.

#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "core/text_id.h"
#include "core/text_names.h"

// The interface language. Lookups read every value other than Ru as English.
enum class Lang : int { Ru = 0, En = 1 };

// The text of id in the current interface language; "???" when the table has no such id.
const char* tr(Str id);
// The text of id in lang (any value but Ru is English); "???" when the table has no such id.
const char* trL(Str id, Lang lang);

// The interface language, shared by the GUI, scheduler, bot and update threads.
void setLang(Lang lang);
Lang currentLang();

// The language a stored code names: exactly "en" is English, anything else Russian
// (the `language` setting and a profile's `bot_lang`).
Lang langFromCode(std::string_view code);
// The stored code of a language: "en" or "ru".
const char* langCode(Lang lang);

// The text of id in lang with its replacement fields ("{}" in order, "{0}" by position) filled.
// A malformed text or a field without an argument throws fmt::format_error (a std::runtime_error);
// arguments that no field uses are ignored.
template <typename... Args>
std::string trfL(Str id, Lang lang, Args&&... args) {
    return fmt::vformat(trL(id, lang), fmt::make_format_args(args...));
}

// trfL in the current interface language.
template <typename... Args>
std::string trf(Str id, Args&&... args) {
    return trfL(id, currentLang(), std::forward<Args>(args)...);
}

// trfL and trf of a named text: the arguments given must be as many as the text's fields take.
// A call with another count picks the deleted overloads below and does not compile; a Str
// chosen at run time goes to the unchecked forms above.
template <int Fields, typename... Args>
    requires(sizeof...(Args) == Fields)
std::string trfL(TextName<Fields> name, Lang lang, Args&&... args) {
    return trfL(Str{name}, lang, std::forward<Args>(args)...);
}

template <int Fields, typename... Args>
    requires(sizeof...(Args) == Fields)
std::string trf(TextName<Fields> name, Args&&... args) {
    return trfL(Str{name}, currentLang(), std::forward<Args>(args)...);
}

template <int Fields, typename... Args>
    requires(sizeof...(Args) != Fields)
std::string trfL(TextName<Fields> name, Lang lang, Args&&... args) = delete;

template <int Fields, typename... Args>
    requires(sizeof...(Args) != Fields)
std::string trf(TextName<Fields> name, Args&&... args) = delete;
