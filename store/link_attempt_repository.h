#pragma once
// Wrong Telegram link codes, by chat and minute, kept in the store so that a restart does not
// reset the bound on guessing.

class Db;

class LinkAttemptRepository {
public:
    explicit LinkAttemptRepository(Db& db) : db_(&db) {}

    // Records one wrong code of the chat and forgets those older than keepMinutes.
    void noteWrong(long long chatId, long long minute, long long keepMinutes);
    // Wrong codes at or after the minute: of every chat, and of the one chat.
    long long countSince(long long minute) const;
    long long countSince(long long minute, long long chatId) const;

private:
    Db* db_;
};
