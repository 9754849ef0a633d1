#pragma once
// Key/value settings in the app_setting table; every caller brings its own key and default.
// The GUI, the scheduler and the bot ask for some every frame or pass: the whole (small) table
// is read once and kept until the store changes, so those asks read nothing.

#include <functional>
#include <map>
#include <string>

#include "store/read_model.h"

class Db;

class SettingsRepository {
public:
    explicit SettingsRepository(Db& db) : db_(&db) {}

    // The connection, for callers that read and write several keys in one transaction.
    Db& db() const { return *db_; }

    // The stored value; def only when the key has no row (a stored "" stays "").
    std::string get(const std::string& key, const std::string& def) const;
    void set(const std::string& key, const std::string& value);
    // The stored value read as atoi does, clamped to the int range; def for no row or "".
    int getInt(const std::string& key, int def) const;
    void setInt(const std::string& key, int value);

private:
    using AllSettings = std::map<std::string, std::string, std::less<>>;

    Db* db_;
    mutable ReadModel<bool, AllSettings> all_;  // used under the store lock only
};

// Reads a leading decimal int as atoi does (white space, one sign, digits), clamped to
// the int range instead of overflowing.
int parseIntClamped(const std::string& text);
