/*
 * Builds the program's store: one database connection and every repository over it, then both
 * category caches. open() makes the connection first because each repository is constructed over
 * *db. Each cache is reloaded right after its repository exists, since the reload functions
 * dereference those pointers.
 */
#include "app/stores.h"

#include "store/category_cache.h"
#include "store/category_repository.h"
#include "store/db.h"
#include "store/fin_category_cache.h"
#include "store/fin_category_repository.h"
#include "store/finance_repository.h"
#include "store/group_repository.h"
#include "store/person_repository.h"
#include "store/settings_repository.h"
#include "store/task_repository.h"
#include "store/template_repository.h"
#include "store/time_entry_repository.h"

// Defaulted in this file, where every repository type is complete, so the unique_ptr members can
// be destroyed.
Stores::Stores() = default;
Stores::~Stores() = default;

void Stores::open(const std::string& path) {
    dbPath = path;
    db = Db::open(path);
    persons = std::make_unique<PersonRepository>(*db);
    groups = std::make_unique<GroupRepository>(*db);
    tasks = std::make_unique<TaskRepository>(*db);
    templates = std::make_unique<TemplateRepository>(*db);
    finance = std::make_unique<FinanceRepository>(*db);
    timeEntries = std::make_unique<TimeEntryRepository>(*db);
    settings = std::make_unique<SettingsRepository>(*db);
    categories = std::make_unique<CategoryRepository>(*db);
    // Must come after categories is made; done before finCategories exists, so a throw here leaves
    // finCategories null.
    reloadCategories();
    finCategories = std::make_unique<FinCategoryRepository>(*db);
    reloadFinCategories();
}

void Stores::reloadCategories() { catcache::reload(*categories); }

void Stores::reloadFinCategories() { fincatcache::reload(*finCategories); }
