#pragma once
// The numbered steps that bring a database file to the current schema.

#include <span>

struct Migration {
    int version;
    const char* sql;
    bool foreignKeysOff;  // rebuilds of a referenced table run with foreign keys off
};

inline constexpr int kSchemaVersion = 12;

std::span<const Migration> migrations();
