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

// One program per data folder: creates the data folder (private) and tries to take the lock on
// "plumtide.lock" in it, which the running program holds until it ends. A lock held elsewhere
// means another copy runs on this folder.
std::unique_ptr<platform::FileLock> lockDataFolder(const std::string& programFolder);

// Renames "vesko.db" in the folder to "plumtide.db" when there is no "plumtide.db", its
// journal files ("-wal", "-shm", "-journal") first, so no committed row stays behind and an
// interrupted move leaves each file beside a database it belongs to. An existing "plumtide.db"
// always wins and the older files stay untouched. Failures are ignored.
void moveLegacyDatabase(const std::string& dataFolder);

// The database path as the status bar shows it: the tail from the "data" of its last "/data/"
// ("data/plumtide.db"), or the whole path without one.
std::string databaseLabel(const std::string& dbPath);
