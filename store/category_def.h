#pragma once
// One task or money category, as a row of the category or finance_category table.

#include <cstdint>
#include <string>

struct CategoryDef {
    std::string key;            // stored in the tasks' category columns; compared byte for byte
    std::string name;           // "" for the built-ins, whose names come from the text table
    uint32_t color = 0x8A919E;  // 0xRRGGBB
    int32_t sort = 0;           // position in the list, ascending
    bool builtin = false;       // one of the eight built-in task categories
};

// Colours are stored as 0xRRGGBB: a caller's alpha or stray top byte is dropped.
inline constexpr uint32_t kCategoryColorMask = 0xFFFFFF;
