#pragma once
// One setting read from a database that another program holds open, without opening it as the
// store does: read-only, no migration, no write, nothing created.

#include <optional>
#include <string>

// The value of key in the database file at path; nullopt when the file is missing, cannot be
// read within a short wait, or holds no such setting.
std::optional<std::string> peekSetting(const std::string& path, const std::string& key);
