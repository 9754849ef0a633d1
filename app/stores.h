#pragma once
// The program's store: the one database connection, a repository per table family over it, and
// the category caches read from them. The application owns one for the whole run; each repository is null
// until open() made it (start-up may stop before).

#include <memory>
#include <string>

class Db;
class PersonRepository;
class GroupRepository;
class TaskRepository;
class TemplateRepository;
class FinanceRepository;
class TimeEntryRepository;
class SettingsRepository;
class CategoryRepository;
class FinCategoryRepository;

struct Stores {
    Stores();
    ~Stores();  // the repositories first, the connection last
    Stores(const Stores&) = delete;
    Stores& operator=(const Stores&) = delete;

    // Opens the database file at path (migrating it), makes every repository over it and reads
    // both category caches. A throw leaves what was made.
    void open(const std::string& path);
    void reloadCategories();
    void reloadFinCategories();

    std::string dbPath;  // the database file
    std::unique_ptr<Db> db;
    std::unique_ptr<PersonRepository> persons;
    std::unique_ptr<GroupRepository> groups;
    std::unique_ptr<TaskRepository> tasks;
    std::unique_ptr<TemplateRepository> templates;
    std::unique_ptr<FinanceRepository> finance;
    std::unique_ptr<TimeEntryRepository> timeEntries;
    std::unique_ptr<SettingsRepository> settings;
    std::unique_ptr<CategoryRepository> categories;
    std::unique_ptr<FinCategoryRepository> finCategories;
};
