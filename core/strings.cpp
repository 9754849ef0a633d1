#include "core/strings.h"

#include <algorithm>
#include <atomic>

#include "core/strings_table.h"

namespace {

// Written by the GUI thread, read by the scheduler, bot and update threads: a reader sees
// either the old or the new language, never a torn value.
std::atomic<Lang> g_lang{Lang::Ru};

const char* const kMissingText = "???";

}  // namespace

const char* trL(Str id, Lang lang) {
    const auto rows = strTable();
    const int wanted = static_cast<int>(id);
    const auto row = std::lower_bound(rows.begin(), rows.end(), wanted,
                                      [](const StrRow& r, int value) { return r.id < value; });
    if (row == rows.end() || row->id != wanted) {
        return kMissingText;
    }
    return lang == Lang::Ru ? row->ru : row->en;
}

const char* tr(Str id) { return trL(id, currentLang()); }

void setLang(Lang lang) { g_lang.store(lang, std::memory_order_relaxed); }

Lang currentLang() { return g_lang.load(std::memory_order_relaxed); }

Lang langFromCode(std::string_view code) { return code == "en" ? Lang::En : Lang::Ru; }

const char* langCode(Lang lang) { return lang == Lang::Ru ? "ru" : "en"; }
