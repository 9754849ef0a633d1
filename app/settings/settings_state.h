#pragma once
// What the settings screen keeps between frames: the edit buffers filled once per run from the
// settings, the new-category forms, the deletions asked for, the rename buffers and the two
// delete dialogs. The frame holds one for the whole run; leaving the screen changes none of it.

#include <cstdint>
#include <map>
#include <string>

#include "ui/modal.h"
#include "ui/palette.h"

// A category delete dialog on the key asked for, with the category's name as it read when the
// dialog opened.
using CategoryDeleteDialog = ui::Modal<std::string, std::string>;

struct SettingsScreenState {
    // Telegram bot card.
    bool tokenLoaded = false;
    char token[160] = {};  // at most 159 bytes of token
    bool showToken = false;

    // Notifications card.
    char reportTime[8] = {};
    bool reportLoaded = false;
    std::int32_t leadMinutes = 5;
    bool leadLoaded = false;

    // Task categories card.
    char newCatName[128] = {};
    std::uint32_t newCatColor = palette::kCategorySwatches[0];
    std::string catToDelete;  // the delete dialog's request; "" = none
    std::map<std::string, std::string> catNameBufs;  // rename buffer by key
    CategoryDeleteDialog catDelete;

    // Money categories card.
    char newFinCatName[128] = {};
    std::uint32_t newFinCatColor = palette::kCategorySwatches[9];
    std::string finCatToDelete;
    std::map<std::string, std::string> finCatNameBufs;
    CategoryDeleteDialog finCatDelete;
};
