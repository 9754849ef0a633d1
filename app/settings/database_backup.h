#pragma once
// Copies of the whole database in the folder "backups" beside the database file, one name per
// minute: plumtide-YYYY-MM-DD-HH-MM.db. A copy is written under a temporary name, for this user
// alone (file 0600, folder 0700), and renamed over its final name only once it is complete: a
// failed copy leaves no half file behind, and an earlier copy of the same minute stays whole
// until a newer one replaces it.

#include <string>

#include "core/date.h"

class Db;

// "plumtide-2026-03-05-09-07.db" for that local time: every field two digits (the year four),
// so the names sort by time.
std::string backupFileName(const date::LocalTime& when);

// The path up to, not including, its last '/' or '\' (nothing when it has neither), then
// "/backups".
std::string backupFolder(const std::string& dbPath);

// Copies db into backupFolder(dbPath) under backupFileName(when), creating the folder when it
// is missing; returns the file name. Throws when the copy cannot be made (SqlError from the
// copy itself, std::runtime_error for the file steps); the texts may hold the path, never a
// setting.
std::string writeBackup(Db& db, const std::string& dbPath, const date::LocalTime& when);
