#include "store/settings_repository.h"

#include <climits>

#include "store/db.h"

// Reads settings through a ReadModel that keeps the whole table as one map under a constant input.
// The table is read again only when the store's change count has moved. set() writes one row as an
// upsert, which moves that count. The int accessors go through the same text calls.
std::string SettingsRepository::get(const std::string& key, const std::string& def) const {
    const Db::Lock held = db_->lock();  // the kept table is shared by every thread
    const AllSettings& all = all_.get(*db_, true, [this](bool) {
        AllSettings read;
        Statement st(*db_, "SELECT key, value FROM app_setting");
        while (st.step()) read.emplace(st.colText(0), st.colText(1));
        return read;
    });
    const auto found = all.find(key);
    return found == all.end() ? def : found->second;
}

void SettingsRepository::set(const std::string& key, const std::string& value) {
    Statement st(*db_,
                 "INSERT INTO app_setting(key, value) VALUES(?,?) "
                 "ON CONFLICT(key) DO UPDATE SET value=excluded.value");
    st.bind(1, key);
    st.bind(2, value);
    st.exec();
}

int SettingsRepository::getInt(const std::string& key, int def) const {
    std::string text = get(key, "");
    // A stored empty text gives def here, unlike get(), which returns it as it is.
    return text.empty() ? def : parseIntClamped(text);
}

void SettingsRepository::setInt(const std::string& key, int value) {
    set(key, std::to_string(value));
}

int parseIntClamped(const std::string& text) {
    size_t i = 0;
    // The C locale's white space, as atoi skips it.
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    // The negative limit is INT_MAX + 1, so "-2147483648" lands exactly on INT_MIN once negated.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Stopping at the limit keeps value bounded. For example, "99999999999" stops at INT_MAX,
        // so no later digit can overflow the long long.
        if (value >= limit) {
            value = limit;
            break;
        }
    }
    return static_cast<int>(negative ? -value : value);
}
