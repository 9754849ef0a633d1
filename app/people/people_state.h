#pragma once
// What the profiles screen keeps from one frame to the next: its list's search and group
// filter, the card's rename text, the requests that open its dialogs, and what each open
// dialog holds. One instance lives in App for the whole run; nothing of it is saved.
// GUI thread only.

#include <string>

struct PeopleScreenState {
    // --- Profile list and card ---
    char nameBuf[128] = {};        // the card's rename field
    long long loadedId = 0;        // whose name was last copied into nameBuf
    long long linkRequest = 0;     // profile whose link dialog is to open; 0 = none
    long long deleteRequest = 0;   // profile whose delete dialog is to open; 0 = none
    long long groupFilter = 0;     // the group whose members alone the list shows; 0 = none
    char search[64] = {};          // the list's search text

    // --- Telegram link dialog ---
    std::string linkCode;          // the code shown, copied when the dialog opened
    bool linkOpening = false;      // open the dialog in this frame
    long long linkId = 0;          // the profile the open dialog waits for; 0 = none

    // --- Profile delete dialog ---
    long long delId = 0;
    std::string delName;
    bool delOpening = false;

    // --- Groups editor ---
    char newGroupName[128] = {};   // the new-group field
    long long menuGroupId = 0;     // the group whose actions menu is open
    char renameBuf[128] = {};      // the menu's rename field, loaded when the menu opens
    long long groupDeleteRequest = 0;  // group whose delete question is to open; 0 = none
    long long groupDelId = 0;
    std::string groupDelName;
};
