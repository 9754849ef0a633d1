/*
 * Reads and writes profiles in the person table. One column list feeds every query through
 * rowToPerson. Telegram linking stores a code with its expiry, then swaps it for a chat id.
 * Removing a profile also drops the watch rules on it and clears its per-profile settings, all in
 * one transaction.
 */
#include "store/person_repository.h"

#include "store/db.h"
#include "store/group_repository.h"
#include "store/returning_id.h"
#include "store/settings_repository.h"

namespace {

// The column order here fixes the indices rowToPerson reads; the trailing space lets each query
// append its own clause.
constexpr const char* kSelectPerson =
    "SELECT id, name, telegram_chat_id, telegram_link_code, telegram_link_expires_at, bot_lang, "
    "notify_reminders, notify_overdue, notify_report FROM person ";

// Each key is a prefix followed by the id, for example last_report_date_7 for profile 7.
constexpr const char* kPerProfileKeyPrefixes[] = {"apply_batches_", "last_apply_series_", "last_report_date_"};

std::optional<Person> firstPerson(Statement& st) {
    if (!st.step()) return std::nullopt;
    return PersonRepository::rowToPerson(st);
}

}  // namespace

std::vector<std::string> perProfileSettingKeys(long long personId) {
    std::vector<std::string> keys;
    for (const char* prefix : kPerProfileKeyPrefixes) keys.push_back(prefix + std::to_string(personId));
    return keys;
}

Person PersonRepository::rowToPerson(const Statement& st) {
    Person p;
    p.id = st.colInt(0);
    p.name = st.colText(1);
    p.telegram_chat_id = st.colInt(2);
    p.telegram_link_code = st.colText(3);
    p.telegram_link_expires_at = st.colText(4);
    // An empty stored language leaves Person's own default in place.
    if (std::string lang = st.colText(5); !lang.empty()) p.bot_lang = std::move(lang);
    p.notify_reminders = st.colInt(6) != 0;
    p.notify_overdue = st.colInt(7) != 0;
    p.notify_report = st.colInt(8) != 0;
    return p;
}

Person PersonRepository::create(const std::string& name) {
    Statement st(*db_, "INSERT INTO person(name) VALUES(?) RETURNING id");
    st.bind(1, name);
    // Only id and name are set here; the other fields keep Person's defaults and are not read back
    // from the row's column defaults.
    Person p;
    p.id = stepReturningId(st);
    p.name = name;
    return p;
}

void PersonRepository::rename(long long id, const std::string& name) {
    Statement st(*db_, "UPDATE person SET name=? WHERE id=?");
    st.bind(1, name);
    st.bind(2, id);
    st.exec();
}

void PersonRepository::remove(long long id) {
    // One transaction: the watch rules, the person row and the cleared keys go together or not at
    // all.
    Transaction tx(*db_);
    deleteWatchTarget(*db_, "person", "person", id);
    // Ids are given again after a delete: without this a new profile would inherit the
    // template history and the report date of the removed one.
    SettingsRepository settings(*db_);
    // The keys are set to empty text, not deleted.
    for (const std::string& key : perProfileSettingKeys(id)) settings.set(key, "");
    tx.commit();
}

std::optional<Person> PersonRepository::get(long long id) const {
    Statement st(*db_, std::string(kSelectPerson) + "WHERE id=?");
    st.bind(1, id);
    return firstPerson(st);
}

std::vector<Person> PersonRepository::all() const {
    Statement st(*db_, std::string(kSelectPerson) + "ORDER BY id");
    std::vector<Person> people;
    while (st.step()) people.push_back(rowToPerson(st));
    return people;
}

void PersonRepository::setLinkCode(long long id, const std::string& code, const std::string& expiresAt) {
    Statement st(*db_, "UPDATE person SET telegram_link_code=?, telegram_link_expires_at=? WHERE id=?");
    st.bind(1, code);
    st.bind(2, expiresAt);
    st.bind(3, id);
    st.exec();
}

std::optional<Person> PersonRepository::findByLinkCode(const std::string& code) const {
    // The non-empty test keeps an empty code from matching every profile that has no pending code;
    // if a code repeats, the lowest id wins.
    Statement st(*db_, std::string(kSelectPerson) +
                           "WHERE telegram_link_code=? AND telegram_link_code<>'' ORDER BY id LIMIT 1");
    st.bind(1, code);
    return firstPerson(st);
}

// Clearing the code and its expiry in the same update means the code finds no profile once it has
// been used.
void PersonRepository::linkTelegram(long long id, long long chatId) {
    Statement st(*db_,
                 "UPDATE person SET telegram_chat_id=?, telegram_link_code='', telegram_link_expires_at='' "
                 "WHERE id=?");
    st.bind(1, chatId);
    st.bind(2, id);
    st.exec();
}

std::optional<Person> PersonRepository::findByChatId(long long chatId) const {
    // The no-chat value is answered as no profile, without a query.
    if (chatId == kNoTelegramChat) return std::nullopt;
    Statement st(*db_, std::string(kSelectPerson) + "WHERE telegram_chat_id=? ORDER BY id LIMIT 1");
    st.bind(1, chatId);
    return firstPerson(st);
}

void PersonRepository::setBotLang(long long id, const std::string& lang) {
    Statement st(*db_, "UPDATE person SET bot_lang=? WHERE id=?");
    st.bind(1, lang);
    st.bind(2, id);
    st.exec();
}

void PersonRepository::setNotifyFlags(long long id, bool reminders, bool overdue, bool report) {
    Statement st(*db_,
                 "UPDATE person SET notify_reminders=?, notify_overdue=?, notify_report=? WHERE id=?");
    // Each flag is stored as 0 or 1.
    st.bind(1, static_cast<long long>(reminders));
    st.bind(2, static_cast<long long>(overdue));
    st.bind(3, static_cast<long long>(report));
    st.bind(4, id);
    st.exec();
}
