#include "app/settings/database_backup.h"

#include <stdexcept>

#include <fmt/format.h>

#include "platform/gui_files.h"
#include "platform/gui_private_file.h"
#include "store/db.h"

namespace {

constexpr const char* kFolderName = "/backups";
constexpr const char* kPartialSuffix = ".part";
// What SQLite may leave beside a copy that failed half-way (the copy is in WAL mode until its
// last step).
constexpr const char* kSideSuffixes[] = {"-journal", "-wal", "-shm"};

void removePartial(const std::string& partial) {
    platform::removeFile(partial);
    for (const char* suffix : kSideSuffixes) platform::removeFile(partial + suffix);
}

}  // namespace

std::string backupFileName(const date::LocalTime& when) {
    return fmt::format("plumtide-{:04d}-{:02d}-{:02d}-{:02d}-{:02d}.db", when.year, when.month, when.day, when.hour,
                       when.minute);
}

std::string backupFolder(const std::string& dbPath) {
    const auto separator = dbPath.find_last_of("/\\");
    const std::string dir = separator == std::string::npos ? std::string() : dbPath.substr(0, separator);
    return dir + kFolderName;
}

std::string writeBackup(Db& db, const std::string& dbPath, const date::LocalTime& when) {
    const std::string folder = backupFolder(dbPath);
    // Usually there already; when it cannot be made, creating the file below says so.
    platform::makePrivateFolder(folder);
    const std::string name = backupFileName(when);
    const std::string path = folder + "/" + name;
    const std::string partial = path + kPartialSuffix;

    if (!platform::createPrivateFile(partial)) throw std::runtime_error("backup: cannot create " + partial);
    try {
        db.backupTo(partial);  // SQLite keeps the mode of the file it is given; the copy has no WAL
    } catch (...) {
        removePartial(partial);
        throw;
    }
    if (!platform::replaceFile(partial, path)) {
        removePartial(partial);
        throw std::runtime_error("backup: cannot move the copy to " + path);
    }
    return name;
}
