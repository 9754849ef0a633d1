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
constexpr int kMaxLinkHops = 40;  // as the system's own limit on a path's links

// Where the database file really is: the data folder's links followed, then the file's own,
// also a link to a file not made yet (the first start through it makes the file there).
fs::path realDatabasePath(const std::string& dataFolder, std::error_code& error) {
    fs::path path = fs::canonical(dataFolder, error) / kDatabaseName;
    for (int hops = 0; !error && hops < kMaxLinkHops; ++hops) {
        const fs::file_status status = fs::symlink_status(path, error);
        if (status.type() == fs::file_type::not_found) {
            error.clear();
            return path;
        }
        if (error) break;
        if (!fs::is_symlink(status)) return path;
        const fs::path target = fs::read_symlink(path, error);
        if (!error) path = fs::weakly_canonical(path.parent_path() / target, error);
    }
    if (!error) error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return {};
}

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

DataFolderLock lockDataFolder(const std::string& programFolder) {
    const std::string dataFolder = programFolder + kDataFolder;
    platform::makePrivateFolder(dataFolder);
    DataFolderLock lock;
    std::error_code error;
    const fs::path database = realDatabasePath(dataFolder, error);
    if (error) {
        lock.path = dataFolder + "/" + kLockName;
        lock.failure = error.value();
        return lock;
    }
    lock.path = (database.parent_path() / kLockName).string();
    lock.file = std::make_unique<platform::FileLock>(lock.path);
    return lock;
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
