// A host that knows nothing of the module but its entry points: it creates its application
// object, writes its session rows with a plain INSERT, loads the library and hands over its
// own connection.
#include <dlfcn.h>
#include <libpq-fe.h>

#include <QApplication>

#include "orvex_testdb/gtest.h"

namespace {

class ForeignHost : public orvex::testdb::DatabaseTest {};

TEST_F(ForeignHost, HandsOverItsSessionAndShutsDownCleanly) {
    int argc = 1;
    char name[] = "host";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);

    auto& mine = db().connection();
    auto other = db().connect();
    for (const char* row : {"'*BDE*USER NAME', 'orvex', 1", "'*BDE*LANGUAGE', '3', 2", "'*BDE*DEFAULT COMPANY', '2', 3"})
        mine.exec(std::string("INSERT INTO orvex.orvex_session (name, c_value, n_value) VALUES (") + row + ")");
    other.exec("INSERT INTO orvex.orvex_session (name, c_value, n_value) VALUES ('*BDE*USER NAME', 'outro', 1)");
    mine.exec("INSERT INTO orvex.orvex_session (name, c_value, n_value) VALUES ('X*BDE*', 'fica', 4)");

    void* lib = dlopen(MODULE_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto dbsync = reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(lib, "DBSync"));
    auto libexit = reinterpret_cast<void (*)()>(dlsym(lib, "LibExit"));
    ASSERT_TRUE(dbsync && libexit);

    dbsync(nullptr, conn(), nullptr);
    EXPECT_EQ(mine.scalar("select count(*) from orvex.orvex_session"), "1");  // the row without the marker stays
    EXPECT_EQ(mine.scalar("select name from orvex.orvex_session"), "X*BDE*");
    EXPECT_EQ(other.scalar("select c_value from orvex.orvex_session"), "outro");  // another session's rows stay
    EXPECT_EQ(PQstatus(conn()), CONNECTION_OK);
    libexit();
    EXPECT_EQ(PQstatus(conn()), CONNECTION_OK);  // the host's session stays the host's
    EXPECT_EQ(mine.scalar("select 1"), "1");
}

}  // namespace
