#pragma once
// What the profiles screen keeps from one frame to the next: its list's search and group
// filter, the card's rename text, the requests that open its dialogs, what each open dialog
// holds, and what the screen last read from the store. The frame holds one for the whole run; nothing of it is saved.
// GUI thread only.

#include <string>

#include "app/people/people_facts.h"
#include "ui/modal.h"

struct PeopleScreenState {
    // --- Profile list and card ---
    char nameBuf[128] = {};        // the card's rename field
    long long loadedId = 0;        // whose name was last copied into nameBuf
    long long linkRequest = 0;     // the profile of the link dialog; 0 = none
    long long deleteRequest = 0;   // the profile of the delete dialog; 0 = none
    long long groupFilter = 0;     // the group whose members alone the list shows; 0 = none
    bool newProfileRequest = false;  // the new-profile button asks the frame for its window
    char search[64] = {};          // the list's search text

    // --- The dialogs, each with what it read when it opened ---
    ui::Modal<long long, std::string> link;           // the code shown
    ui::Modal<long long, std::string> deleteProfile;  // the profile's name
    ui::Modal<long long, std::string> deleteGroup;    // the group's name

    // --- Groups editor ---
    char newGroupName[128] = {};   // the new-group field
    long long menuGroupId = 0;     // the group whose actions menu is open
    char renameBuf[128] = {};      // the menu's rename field, loaded when the menu opens
    long long groupDeleteRequest = 0;  // the group of the delete question; 0 = none

    people::FactsModel facts;  // the counts, groups and watch rules the pieces show
};
