#pragma once
// A test fixture with its own database file in a temporary folder, never the user's.

#include <gtest/gtest.h>

#include <memory>

#include "store/db.h"
#include "support/temp_dir.h"

class TempDbTest : public ::testing::Test {
protected:
    TempDbTest() : db_(Db::open(dir_.file("plumtide.db"))) {}

    Db& db() { return *db_; }
    std::string dbPath() const { return dir_.file("plumtide.db"); }

    // One integer from a query, for checks that look under the repositories.
    long long queryInt(const std::string& sql) {
        Statement st(*db_, sql);
        return st.step() ? st.colInt(0) : -999;
    }

    TempDir dir_;
    std::unique_ptr<Db> db_;
};
