#pragma once
// Profiles: one row of `person` each, with the Telegram link and the notification switches.

#include <optional>
#include <string>
#include <vector>

class Db;
class Statement;

// The chat of a profile that is not linked; never the chat of any profile.
inline constexpr long long kNoTelegramChat = -1;

struct Person {
    long long id = 0;
    std::string name;
    long long telegram_chat_id = -1;  // -1 = not linked
    std::string telegram_link_code;
    std::string telegram_link_expires_at;  // local YYYY-MM-DD HH:MM; "" = no pending code
    std::string bot_lang = "ru";           // exactly "en" means English, anything else Russian
    bool notify_reminders = true;
    bool notify_overdue = true;
    bool notify_report = true;
};

class PersonRepository {
public:
    explicit PersonRepository(Db& db) : db_(&db) {}

    static Person rowToPerson(const Statement& st);

    Person create(const std::string& name);
    void rename(long long id, const std::string& name);
    // Deletes the profile, the watch rules that target it and its per-profile settings, so a
    // later profile that is given the same id starts clean; the rest goes by cascade.
    void remove(long long id);
    std::optional<Person> get(long long id) const;
    std::vector<Person> all() const;

    void setLinkCode(long long id, const std::string& code, const std::string& expiresAt);
    // Never matches the empty code; the caller judges the expiry.
    std::optional<Person> findByLinkCode(const std::string& code) const;
    // Sets the chat (-1 unlinks) and always consumes the pending code.
    void linkTelegram(long long id, long long chatId);
    // The lowest id wins when several profiles share the chat; kNoTelegramChat finds nobody.
    std::optional<Person> findByChatId(long long chatId) const;

    void setBotLang(long long id, const std::string& lang);
    void setNotifyFlags(long long id, bool reminders, bool overdue, bool report);

private:
    Db* db_;
};

// The settings keys that carry a profile id; removing a profile empties them.
std::vector<std::string> perProfileSettingKeys(long long personId);
