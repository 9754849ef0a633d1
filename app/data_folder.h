#pragma once
// Where the program keeps its data: the folder "data" beside the program file, and the
// database "plumtide.db" in it.

#include <memory>
#include <string>

#include "platform/file_lock.h"

// Creates the data folder of the program folder and returns the database's path. The data,
// backups and updates folders are made private to this user at every call (the database holds
// the bot token): mode 0700, and no access for others to the files in them. An older "vesko.db" becomes "plumtide.db" when only
// the older file exists. Never throws: a folder that cannot be made shows up when the database
// cannot be opened.
std::string prepareDatabasePath(const std::string& programFolder);

// The one-copy guard: the lock on "plumtide.lock" beside the database file that the data
// folder's "plumtide.db" leads to, through any symbolic link to the file or to a folder on its
// way, so every copy that reaches one file takes one lock. Creates the data folder (private)
// first; the running program holds the lock until it ends.
struct DataFolderLock {
    std::string path;                          // the lock file
    std::unique_ptr<platform::FileLock> file;  // null when the database file's place was not found
    int failure = 0;                           // then, why (an errno)

    bool held() const { return file && file->state() == platform::FileLock::State::held; }
    // Another copy of the program runs on the same database file.
    bool heldElsewhere() const { return file && file->state() == platform::FileLock::State::heldElsewhere; }
    // Why the lock is not held (an errno); 0 when it is.
    int error() const { return file ? file->error() : failure; }
};
DataFolderLock lockDataFolder(const std::string& programFolder);

// Renames "vesko.db" in the folder to "plumtide.db" when there is no "plumtide.db", its
// journal files ("-wal", "-shm", "-journal") first, so no committed row stays behind and an
// interrupted move leaves each file beside a database it belongs to. An existing "plumtide.db"
// always wins and the older files stay untouched. Failures are ignored.
void moveLegacyDatabase(const std::string& dataFolder);

// The database path as the status bar shows it: the tail from the "data" of its last "/data/"
// ("data/plumtide.db"), or the whole path without one.
std::string databaseLabel(const std::string& dbPath);
