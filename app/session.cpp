/*
 * Session looks profiles up by id in its list. activePerson falls back to the first profile when
 * none matches activeId_, and personColor gives colours by list position.
 */
#include "app/session.h"

#include <cstdint>
#include <iterator>

#include "ui/theme.h"

namespace {

// Profile colours: green, purple, orange, blue, red, teal.
constexpr std::uint32_t kPalette[] = {0x6CC070, 0xA478D9, 0xE0A458, 0x5E93D9, 0xD96868, 0x4FB8B8};

}  // namespace

Person* Session::activePerson() {
    if (people_.empty()) return nullptr;
    for (Person& person : people_) {
        if (person.id == activeId_) return &person;
    }
    return &people_.front();
}

ImVec4 Session::personColor(long long personId) const {
    for (std::size_t i = 0; i < people_.size(); ++i) {
        // Colours wrap round the six, so the seventh profile shares the first's colour.
        if (people_[i].id == personId) return theme::rgb(kPalette[i % std::size(kPalette)]);
    }
    return theme::rgb(kPalette[0]);
}
