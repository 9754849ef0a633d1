#pragma once
// Wrong Telegram link codes, by chat and minute, kept in the store so that a restart does not
// reset the bound on guessing.

class Db;

// A chat's wrong codes within a stretch of minutes: how many, and the minutes of the first and
// the last (0 when there are none).
struct WrongCodes {
    long long count = 0;
    long long firstMinute = 0;
    long long lastMinute = 0;
};

class LinkAttemptRepository {
public:
    explicit LinkAttemptRepository(Db& db) : db_(&db) {}

    // Records one wrong code of the chat and forgets those older than keepMinutes.
    void noteWrong(long long chatId, long long minute, long long keepMinutes);
    // Wrong codes of every chat at or after the minute.
    long long countSince(long long minute) const;
    // The chat's wrong codes at or after the minute.
    WrongCodes chatSince(long long minute, long long chatId) const;

private:
    Db* db_;
};
