#pragma once
// Key/value settings in the app_setting table; every caller brings its own key and default.

#include <string>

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
    Db* db_;
};

// Reads a leading decimal int as atoi does (white space, one sign, digits), clamped to
// the int range instead of overflowing.
int parseIntClamped(const std::string& text);
