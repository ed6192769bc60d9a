// GoogleTest fixture for suites that work on a database of their own.
//
//   class MySuite : public orvex::testdb::DatabaseTest {};
//   TEST_F(MySuite, Something) { auto v = db().connection().scalar("select 1"); ... }
//
// The suite's database is cloned once before its first test and dropped after its last. Without
// ORVEX_PGHOST (no cluster) every test of the suite is skipped; when the variable is set but the
// database cannot be made, every test fails with the reason.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "orvex_testdb/testdb.h"

namespace orvex::testdb {

class DatabaseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setup_error_.clear();
        if (!TestDatabase::available()) return;
        try {
            db_ = std::make_unique<TestDatabase>();
        } catch (const std::exception& e) {
            setup_error_ = e.what();
        }
    }

    static void TearDownTestSuite() { db_.reset(); }

    void SetUp() override {
        if (!setup_error_.empty()) FAIL() << "test database: " << setup_error_;
        if (!db_) GTEST_SKIP() << "ORVEX_PGHOST is not set: no test database (see scripts/pgcluster.sh)";
    }

    static TestDatabase& db() { return *db_; }
    static PGconn* conn() { return db_->conn(); }

private:
    inline static std::unique_ptr<TestDatabase> db_;
    inline static std::string setup_error_;
};

}  // namespace orvex::testdb
