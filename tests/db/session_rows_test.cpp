// Session-private rows: orvex.orvex_session and orvex.clausula_in.
#include <chrono>
#include <thread>

#include "orvex_testdb/gtest.h"

using orvex::testdb::Connection;
using orvex::testdb::Result;

namespace {

// Adds nothing to the base fixture: each test opens its own connections through db(), and two
// connections held at once stand for two sessions.
class SessionRows : public orvex::testdb::DatabaseTest {};

// Reads one column in row order so that a whole result can be compared in a single expectation. An
// SQL NULL becomes the text "<null>", which keeps the row count right and shows in the failure
// message, and a result without rows gives an empty vector.
std::vector<std::string> column(const Result& r, int col = 0) {
    std::vector<std::string> out;
    for (int i = 0; i < r.rows(); ++i) out.push_back(r.value(i, col).value_or("<null>"));
    return out;
}

// The row count comes from the command's own tag, so it is what the server says it changed, not
// what a later query finds. It arrives as text ("3" gives 3); for a command that reports no count
// the text is empty and std::stol throws, which fails the test.
long affected(const Result& r) { return std::stol(PQcmdTuples(r.get())); }

TEST_F(SessionRows, HostRowsGoInWithAPlainInsertAndComeBackInOrder) {
    Connection a = db().connect();
    // The rows go in with n_value 3, 1, 2, so the expected order can come from the ORDER BY and
    // not from the order of insertion.
    a.exec("INSERT INTO orvex.orvex_session (name, c_value, n_value) VALUES ('*BDE*SERVER NAME', 'srv', 3)");
    a.exec("INSERT INTO orvex.orvex_session (name, c_value, n_value) VALUES ('*BDE*USER NAME', 'usr', 1)");
    a.exec("INSERT INTO orvex.orvex_session (name, c_value, n_value) VALUES ($1, $2, $3)",
           {"*BDE*LANGUAGE", std::nullopt, "2"});
    // Holds the pattern in the middle of its name. In LIKE the asterisks are plain characters and
    // the pattern is anchored at the start, so this row must be missed by the select and survive
    // the delete below.
    a.exec("INSERT INTO orvex.orvex_session (name, c_value, n_value) VALUES ('X*BDE*Y', 'mid', 0)");

    const Result r = a.exec("select * from orvex.orvex_session where name like '*BDE*%' order by n_value");
    ASSERT_EQ(r.columns(), 3);  // the session key stays out of sight
    EXPECT_EQ(r.column_name(0), "name");
    EXPECT_EQ(r.column_name(1), "c_value");
    EXPECT_EQ(r.column_name(2), "n_value");
    EXPECT_EQ(column(r), (std::vector<std::string>{"*BDE*USER NAME", "*BDE*LANGUAGE", "*BDE*SERVER NAME"}));
    // Row 1 is the LANGUAGE row (n_value 2), whose c_value was bound as null: it has to come back
    // as NULL and not as an empty string.
    EXPECT_FALSE(r.value(1, 1).has_value());

    EXPECT_EQ(affected(a.exec("delete from orvex.orvex_session where name like '*BDE*%'")), 3);
    EXPECT_EQ(column(a.exec("select name from orvex.orvex_session")), std::vector<std::string>{"X*BDE*Y"});
}

TEST_F(SessionRows, TwoSessionsNeverReadChangeOrDeleteEachOthersRows) {
    // The module never changes these rows (the role may not); the right is given here to show
    // that the view keeps a change to the session's own rows all the same.
    db().superuser().exec("GRANT UPDATE ON orvex.orvex_session TO \"" + db().login() + "\"");
    Connection a = db().connect();
    Connection b = db().connect();
    a.exec("INSERT INTO orvex.orvex_session (name, c_value, n_value) VALUES ('*BDE*USER NAME', 'ana', 1), "
           "('*BDE*LANGUAGE', '1', 2)");
    // The same name as one of the first session's rows: it must be accepted, since names may
    // repeat across sessions.
    b.exec("INSERT INTO orvex.orvex_session (name, c_value, n_value) VALUES ('*BDE*USER NAME', 'bia', 1)");

    EXPECT_EQ(column(a.exec("select c_value from orvex.orvex_session order by n_value")),
              (std::vector<std::string>{"ana", "1"}));
    EXPECT_EQ(column(b.exec("select c_value from orvex.orvex_session")), std::vector<std::string>{"bia"});

    // Neither statement has a WHERE clause, so the view alone limits them. The first session holds
    // two more rows at this moment, and a count of 1 shows that they were not touched.
    EXPECT_EQ(affected(b.exec("update orvex.orvex_session set c_value = 'x'")), 1);
    EXPECT_EQ(affected(b.exec("delete from orvex.orvex_session")), 1);
    EXPECT_EQ(column(a.exec("select c_value from orvex.orvex_session order by n_value")),
              (std::vector<std::string>{"ana", "1"}));
    EXPECT_EQ(b.scalar("select count(*) from orvex.orvex_session"), "0");
}

TEST_F(SessionRows, InClauseListsArePerSessionAndPerKey) {
    Connection a = db().connect();
    Connection b = db().connect();
    // Values bound as text of unknown type: the server converts them to the column's type.
    a.exec("INSERT INTO ORVEX.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( $1 , $2 )", {"1", "10"});
    // A fractional value, to show that the list keeps decimals: it must match 20.5 in the array
    // below.
    a.exec("INSERT INTO ORVEX.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( $1 , $2 )", {"1", "20.5"});
    // Both the day and the month are below 13, so a month-first reading would raise no error: it
    // would silently store 4 March in place of 3 April.
    a.exec("INSERT INTO ORVEX.CLAUSULA_IN ( CHAVE , DATA ) VALUES ( $1 , $2 )", {"2", "03/04/2026 05:06:07"});
    a.exec("INSERT INTO ORVEX.CLAUSULA_IN ( CHAVE , CARACTER ) VALUES ( $1 , $2 )", {"2", "abc"});
    // Uses key 1 as the first session does, so the key by itself cannot keep the two lists apart.
    b.exec("INSERT INTO ORVEX.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( $1 , $2 )", {"1", "30"});

    // The array holds the values that both sessions stored under key 1, and both run this same
    // text. A row leaking from the other session would therefore appear as an extra value: the
    // first must get 10 and 20.5, the second just 30.
    const std::string in_list =
        "select x from unnest(array[10, 20.5, 30]::numeric[]) x "
        "where x IN (select numero from orvex.clausula_in where chave = 1) order by x";
    EXPECT_EQ(column(a.exec(in_list)), (std::vector<std::string>{"10", "20.5"}));
    EXPECT_EQ(column(b.exec(in_list)), std::vector<std::string>{"30"});
    // Day-month-year text is read as such.
    EXPECT_EQ(a.scalar("select data from orvex.clausula_in where chave = 2 and data is not null"),
              "2026-04-03 05:06:07");

    // Deletes the first session's two rows of key 1. Its two rows of key 2 have to remain, and so
    // does the other session's row under the same key 1.
    EXPECT_EQ(affected(a.exec("DELETE FROM ORVEX.CLAUSULA_IN WHERE CHAVE = $1", {"1"})), 2);
    EXPECT_EQ(a.scalar("select count(*) from orvex.clausula_in"), "2");
    EXPECT_EQ(b.scalar("select count(*) from orvex.clausula_in where chave = 1"), "1");
}

TEST_F(SessionRows, TheApplicationRoleWorksThroughTheViewsOnly) {
    Connection a = db().connect();
    a.exec("INSERT INTO orvex.orvex_session (name, c_value, n_value) VALUES ('*BDE*A', 'antes', 1)");
    // SET ROLE changes the current user but neither the backend process nor its start, so rows
    // tied to the session must stay visible across it.
    a.exec("SET ROLE orvex_user");
    a.exec("INSERT INTO orvex.orvex_session (name, c_value, n_value) VALUES ('*BDE*B', 'depois', 2)");
    a.exec("INSERT INTO orvex.clausula_in (chave, numero) VALUES (1, 1)");
    // Rows written before and after SET ROLE belong to the same session.
    EXPECT_EQ(column(a.exec("select c_value from orvex.orvex_session order by n_value")),
              (std::vector<std::string>{"antes", "depois"}));
    EXPECT_EQ(a.scalar("select count(*) from orvex.clausula_in"), "1");

    // SET ROLE is still in force here, so the refusal concerns the rights of orvex_user itself on
    // the base tables.
    const std::string err = a.error_of("select * from orvex_sessao.orvex_session");
    EXPECT_NE(err.find("permission denied"), std::string::npos) << err;
    EXPECT_NE(a.error_of("delete from orvex_sessao.clausula_in").find("permission denied"), std::string::npos);
}

// Another login of the application role, with a function of its own that reports every row it
// is given and a right on the base table granted by mistake, sees nothing of the first session.
TEST_F(SessionRows, AnotherLoginOfTheRoleSeesNoRowOfTheSessionWhateverItsQuery) {
    Connection a = db().connect();
    a.exec("INSERT INTO orvex.orvex_session (name, c_value, n_value) VALUES ('*BDE*PASSWORD', 'segredo', 1)");
    a.exec("INSERT INTO orvex.clausula_in (chave, caracter) VALUES (1, 'segredo')");

    // Roles belong to the whole server, not to one database, so the name carries the backend's
    // process id to keep simultaneous runs apart. Process ids come round again, hence the DROP
    // ROLE IF EXISTS for a role that an interrupted run left behind.
    const std::string login = "orvex_t_intruso_" + std::to_string(a.backend_pid());
    db().superuser().exec("DROP ROLE IF EXISTS " + login);
    db().superuser().exec("CREATE ROLE " + login + " LOGIN IN ROLE orvex_user");
    // With these rights the queries on the base tables run instead of failing with a permission
    // error, so a count of 0 has to come from the rows being filtered.
    db().superuser().exec("GRANT SELECT, UPDATE, DELETE ON orvex_sessao.orvex_session, orvex_sessao.clausula_in TO " +
                          login);
    db().superuser().exec("GRANT UPDATE ON orvex.orvex_session TO " + login);
    // (The database denies temporary objects to the logins; this one gets the right for its function.)
    db().superuser().exec("GRANT TEMPORARY ON DATABASE \"" + db().name() + "\" TO " + login);
    // Declared outside the block because the notice receiver writes to it through a bare pointer
    // for as long as the connection is open.
    std::vector<std::string> notices;
    {
        // In a libpq connection string the last value of a repeated keyword wins, so the appended
        // user replaces any user that conninfo() already gives.
        Connection intruso(PQconnectdb((db().conninfo() + " user=" + login).c_str()));
        ASSERT_EQ(PQstatus(intruso.get()), CONNECTION_OK) << PQerrorMessage(intruso.get());
        // The lambda captures nothing, as libpq takes a plain function pointer, and gets the
        // vector through its void argument. The text is copied out at once because libpq frees the
        // result when the receiver returns.
        PQsetNoticeReceiver(
            intruso.get(),
            [](void* arg, const PGresult* r) {
                static_cast<std::vector<std::string>*>(arg)->push_back(PQresultErrorMessage(r));
            },
            &notices);
        // Cheaper than anything the view checks: the planner would run it first on a plain view.
        intruso.exec("CREATE FUNCTION pg_temp.vaza(text) RETURNS boolean LANGUAGE plpgsql COST 0.0000001 AS"
                     " $$ BEGIN RAISE NOTICE 'visto: %', $1; RETURN true; END $$");
        for (const char* sql : {"SELECT count(*) FROM orvex.orvex_session WHERE pg_temp.vaza(c_value)",
                                "SELECT count(*) FROM orvex.clausula_in WHERE pg_temp.vaza(caracter)",
                                "SELECT count(*) FROM orvex_sessao.orvex_session WHERE pg_temp.vaza(c_value)",
                                "SELECT count(*) FROM orvex_sessao.clausula_in WHERE pg_temp.vaza(caracter)"}) {
            SCOPED_TRACE(sql);
            EXPECT_EQ(intruso.scalar(sql), "0");
        }
        // Writes need their own check, since rows can be hidden from reading and still be open to
        // change. The last statement has no condition at all.
        for (const char* sql : {"UPDATE orvex.orvex_session SET c_value = 'x' WHERE pg_temp.vaza(c_value)",
                                "DELETE FROM orvex_sessao.clausula_in WHERE pg_temp.vaza(caracter)",
                                "UPDATE orvex_sessao.orvex_session SET c_value = 'x'"}) {
            SCOPED_TRACE(sql);
            EXPECT_EQ(affected(intruso.exec(sql)), 0);
        }
    }
    // A role that still holds grants cannot be dropped. DROP OWNED takes back the ones given above
    // in this database, so it has to come first.
    db().superuser().exec("DROP OWNED BY " + login);
    db().superuser().exec("DROP ROLE " + login);
    // The counts of 0 are not proof enough: the function could have been handed a row that the
    // filter then threw out. The notices show what it was really given.
    for (const std::string& n : notices) EXPECT_EQ(n.find("segredo"), std::string::npos) << n;
    EXPECT_EQ(a.scalar("select c_value from orvex.orvex_session"), "segredo");
    EXPECT_EQ(a.scalar("select caracter from orvex.clausula_in"), "segredo");
}

TEST_F(SessionRows, ADeadSessionsRowsUnderARecycledPidStayHiddenAndAreRemoved) {
    Connection a = db().connect();
    // Rows left by an earlier session that had the same process id (written with the triggers
    // off, as if before this session began).
    // (The base tables and the setting are the superuser's.)
    Connection& s = db().superuser();
    const std::string apid = std::to_string(a.backend_pid());
    // In replica mode ordinary triggers do not fire, so the process id and start time written
    // below are kept as given. The setting lasts for the whole session and the superuser's
    // connection is used again later, which is why it is reset right after the two inserts.
    s.exec("SET session_replication_role = replica");
    // The process id is that of the live session, and the start time, a day earlier, is all that
    // tells the two apart. A filter on the process id alone would show the old password.
    s.exec("INSERT INTO orvex_sessao.orvex_session (sessao_pid, sessao_inicio, name, c_value, n_value) "
           "VALUES (" + apid + ", now() - interval '1 day', '*BDE*PASSWORD', 'old', 1)");
    s.exec("INSERT INTO orvex_sessao.clausula_in (sessao_pid, sessao_inicio, chave, numero) "
           "VALUES (" + apid + ", now() - interval '1 day', 1, 42)");
    s.exec("RESET session_replication_role");
    // Up to the first insert the old rows are hidden but still stored: the session counts none and
    // deletes none, while the superuser still finds the row.
    EXPECT_EQ(a.scalar("select count(*) from orvex.clausula_in"), "0");
    EXPECT_EQ(a.scalar("select count(*) from orvex.orvex_session"), "0");
    EXPECT_EQ(affected(a.exec("delete from orvex.orvex_session where name like '*BDE*%'")), 0);
    EXPECT_EQ(db().superuser().scalar("select count(*) from orvex_sessao.orvex_session where c_value = 'old'"), "1");

    // The session's first insert clears what the dead session left under its process id.
    a.exec("INSERT INTO orvex.orvex_session (name, c_value, n_value) VALUES ('*BDE*USER NAME', 'new', 1)");
    EXPECT_EQ(db().superuser().scalar("select count(*) from orvex_sessao.orvex_session where c_value = 'old'"), "0");
    // The insert went into orvex_session, yet the old row of clausula_in must be gone too: one
    // insert cleans both tables.
    EXPECT_EQ(db().superuser().scalar("select count(*) from orvex_sessao.clausula_in where numero = 42"), "0");
    EXPECT_EQ(column(a.exec("select c_value from orvex.orvex_session")), std::vector<std::string>{"new"});
}

TEST_F(SessionRows, HousekeepingRemovesTheRowsOfEndedSessions) {
    Connection a = db().connect();
    // Kept outside the block, because the connection it belongs to is closed at the end of it.
    int pid = 0;
    {
        Connection gone = db().connect();
        pid = gone.backend_pid();
        gone.exec("INSERT INTO orvex.orvex_session (name, c_value, n_value) VALUES ('*BDE*X', 'x', 1)");
        gone.exec("INSERT INTO orvex.clausula_in (chave, numero) VALUES (1, 1)");
    }
    const std::string alive = "select count(*) from pg_stat_activity where pid = " + std::to_string(pid);
    // The backend ends a little after the client has closed, and until then its rows belong to a
    // live session. This waits at most 100 times 20 ms, about two seconds.
    for (int i = 0; i < 100 && a.scalar(alive) != "0"; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    a.exec("INSERT INTO orvex.orvex_session (name, c_value, n_value) VALUES ('*BDE*MINE', 'm', 1)");

    // At least 2, one row from each table. The count is not exact because rows of other ended
    // sessions may be removed in the same call.
    EXPECT_GE(std::stol(*a.scalar("select orvex_sessao.limpa_sessoes_encerradas()")), 2);
    const std::string left = "select (select count(*) from orvex_sessao.orvex_session where sessao_pid = $1) + "
                             "(select count(*) from orvex_sessao.clausula_in where sessao_pid = $1)";
    EXPECT_EQ(db().superuser().scalar(left, {std::to_string(pid)}), "0");
    EXPECT_EQ(a.scalar("select count(*) from orvex.orvex_session"), "1");  // a live session keeps its rows
}

}  // namespace
