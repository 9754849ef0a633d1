#include "app/data_folder.h"

#include <filesystem>
#include <system_error>

#include "platform/gui_files.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kDataFolder = "/data";
constexpr const char* kBackupsFolder = "/backups";
constexpr const char* kUpdatesFolder = "/updates";
constexpr const char* kDatabaseName = "plumtide.db";
constexpr const char* kLegacyName = "vesko.db";
constexpr const char* kLockName = "plumtide.lock";
constexpr const char* kJournalSuffixes[] = {"-wal", "-shm", "-journal"};

}  // namespace

std::string prepareDatabasePath(const std::string& programFolder) {
    const std::string dataFolder = programFolder + kDataFolder;
    // At every start: a folder made or copied by an older version may be readable by others.
    platform::makePrivateFolder(dataFolder);
    for (const char* folder : {"", kBackupsFolder, kUpdatesFolder})
        platform::keepFolderPrivate(dataFolder + folder);
    moveLegacyDatabase(dataFolder);
    return dataFolder + "/" + kDatabaseName;
}

std::unique_ptr<platform::FileLock> lockDataFolder(const std::string& programFolder) {
    const std::string dataFolder = programFolder + kDataFolder;
    platform::makePrivateFolder(dataFolder);
    return std::make_unique<platform::FileLock>(dataFolder + "/" + kLockName);
}

void moveLegacyDatabase(const std::string& dataFolder) {
    const fs::path current = fs::path(dataFolder) / kDatabaseName;
    const fs::path legacy = fs::path(dataFolder) / kLegacyName;
    std::error_code error;
    if (fs::exists(current, error) || !fs::exists(legacy, error)) return;
    // Journals first: until the database itself moves, a restart finds the legacy file again
    // and finishes the move, and the journals already moved are where they belong.
    for (const char* suffix : kJournalSuffixes) {
        fs::path from = legacy;
        from += suffix;
        fs::path to = current;
        to += suffix;
        if (fs::exists(from, error)) fs::rename(from, to, error);
    }
    fs::rename(legacy, current, error);
}

std::string databaseLabel(const std::string& dbPath) {
    const auto at = dbPath.rfind("/data/");
    return at == std::string::npos ? dbPath : dbPath.substr(at + 1);
}
