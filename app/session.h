#pragma once
// The session of the window: the profiles, the active one, and what the window shows (screen,
// selected day, periods). App owns one and alone changes the active profile, through one setter
// that keeps the scheduler's copy in step. GUI thread only, but for that copy.

#include <atomic>
#include <vector>

#include <imgui.h>

#include "app/ui_state.h"
#include "store/person_repository.h"

class App;

class Session {
public:
    // Ascending id; good until App reads the profiles again or creates one.
    const std::vector<Person>& people() const { return people_; }
    // The active profile's element, else the first profile; null without profiles.
    Person* activePerson();
    long long activePersonId() const { return activeId_; }  // -1 = no profile
    // The copy of activePersonId for the scheduler thread.
    const std::atomic<long long>& activePersonShared() const { return activeShared_; }
    // A profile's colour by its place in the list; the first colour for an unknown id.
    ImVec4 personColor(long long personId) const;

    UiState ui;

private:
    friend class App;
    void setPeople(std::vector<Person> people) { people_ = std::move(people); }
    // The active profile's two copies (the GUI's and the scheduler's) change only here.
    void setActivePerson(long long id) {
        activeId_ = id;
        activeShared_ = id;
    }

    std::vector<Person> people_;
    long long activeId_ = -1;
    std::atomic<long long> activeShared_{-1};
};
