// The session hand-over on a real session: which rows become parameters, in which order,
// which rows go, the language, and the data module's own connection.
#include <libpq-fe.h>

#include <QThread>

#include "Library.h"
#include "U_Erro.h"
#include "app/Application.h"
#include "U_ORVEX.h"
#include "orvex_testdb/gtest.h"

namespace {

// Runs the hand-over on the test's own connection, which plays the host: rows are written and
// checked through it while the module adopts the same handle.
class HandOver : public orvex::testdb::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFailure()) return;
        shell::EnsureStarted();
        ASSERT_NE(DataModule_Library, nullptr);
        // Starts with no rows in this session, so each test sees just what it inserts.
        db().connection().exec("delete from orvex.orvex_session");
        // the companies the module's own connections are set to: the login works in them
        db().superuser().exec("INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'UM'), (7, 'SETE') "
                              "ON CONFLICT DO NOTHING");
        db().superuser().exec("INSERT INTO orvex.usuario_empresa (usuario, codigo_empresa) VALUES ($1, 1), ($1, 7) "
                              "ON CONFLICT DO NOTHING", {db().login()});
    }
    void Row(const std::string& name, const char* value, int order) {
        // A null pointer is stored as SQL NULL, not as empty text. The order goes into n_value, by
        // which the hand-over sorts.
        db().connection().exec("INSERT INTO orvex.orvex_session (name, c_value, n_value) VALUES ($1, $2, $3)",
                               {name, value ? std::optional<std::string>(value) : std::nullopt, std::to_string(order)});
    }
    QStringList Params() { return DataModule_Library->Database1.Params.Lines(); }
    int Language() { return DataModule_Library->siLangDispatcher_Main.ActiveLanguage(); }
};

// The rows go in out of order on purpose: the expected list follows n_value 1, 2, 3, 5, 6. Row 4
// lacks the marker at its start, so it is no parameter and is the one name left in the table.
// "*BDE*A*BDE*B" loses both markers and becomes AB.
TEST_F(HandOver, RowsBecomeParametersInOrderAndAreDeleted) {
    Row("*BDE*SERVER NAME", "srv", 3);
    Row("*BDE*USER NAME", "ana", 1);
    Row("*BDE*LANGUAGE", "3", 2);
    Row("A*BDE*MIDDLE", "x", 4);        // the marker only in the middle: neither read nor deleted
    Row("*BDE*A*BDE*B", "ab", 5);       // every marker removed
    Row("*BDE*EMPTY", nullptr, 6);      // null value: empty
    shell::SincronizaSessao(conn());
    EXPECT_EQ(Params(), (QStringList{"USER NAME=ana", "LANGUAGE=3", "SERVER NAME=srv", "AB=ab", "EMPTY="}));
    EXPECT_EQ(Language(), 3);
    EXPECT_EQ(db().connection().scalar("select string_agg(name, ',') from orvex.orvex_session"), "A*BDE*MIDDLE");
    EXPECT_EQ(DataModule_Library->Database1.Handle(), conn());
    EXPECT_FALSE(DataModule_Library->Database1.OwnsConnection());
}

// The hand-over's round trips (the times the module waits for the server), held under their
// ceiling: on a slow network they are what the host waits for in DBSync.
TEST_F(HandOver, RoundTrips) {
    Row("*BDE*SERVER NAME", "srv", 1);
    Row("*BDE*LANGUAGE", "1", 2);
    // Counted from after the inserts, so only the hand-over's own trips are in the difference.
    const long antes = db::RoundTrips();
    shell::SincronizaSessao(conn());
    const long viagens = db::RoundTrips() - antes;
    EXPECT_EQ(Params(), (QStringList{"SERVER NAME=srv", "LANGUAGE=1"}));
    RecordProperty("round_trips", int(viagens));
    // One trip is the whole allowance, so reading and deleting the rows must share it; a further
    // separate statement would break the test.
    EXPECT_LE(viagens, 1) << "hand-over: " << viagens << " round trips";
}

TEST_F(HandOver, LanguageDefaultsToPortuguese) {
    struct Case {
        const char* value;
        int expected;
    };
    for (const Case c : {Case{nullptr, 1}, Case{"x", 1}, Case{"2", 2}, Case{"1.5", 1}, Case{"3", 3}, Case{"0", 1},
                         Case{"4", 1}, Case{"-1", 1}}) {
        // Starts each case from 2, so a fallback to 1 shows as a change. Whole numbers from 1 to 3
        // are accepted; "1.5", "0", "4", "-1" and "x" give 1, as does having no row at all.
        DataModule_Library->siLangDispatcher_Main.SetActiveLanguage(2);
        if (c.value) Row("*BDE*LANGUAGE", c.value, 1);
        shell::SincronizaSessao(conn());
        EXPECT_EQ(Language(), c.expected) << (c.value ? c.value : "missing");
    }
}

TEST_F(HandOver, NoRowsGiveAnEmptyListAndTheHandleStays) {
    shell::SincronizaSessao(conn());
    // An empty hand-over replaces the former list; it does not leave the old parameters standing.
    EXPECT_TRUE(Params().isEmpty());
    EXPECT_EQ(DataModule_Library->Database1.Handle(), conn());
    // The after-connect hook does not run for an adopted handle, so its company call is not made
    // here.
    EXPECT_EQ(EmpresaAtual().toInt(), 0);  // the host's session: no company set by the module
}

// Both sessions use the same row name, so a read or delete that ignored the session would show up
// in one of the two checks.
TEST_F(HandOver, RowsOfAnotherSessionStay) {
    auto other = db().connect();
    other.exec("INSERT INTO orvex.orvex_session (name, c_value, n_value) VALUES ('*BDE*USER NAME', 'outro', 1)");
    Row("*BDE*USER NAME", "meu", 1);
    shell::SincronizaSessao(conn());
    EXPECT_EQ(Params(), QStringList{"USER NAME=meu"});
    EXPECT_EQ(other.scalar("select c_value from orvex.orvex_session"), "outro");
}

TEST_F(HandOver, OwnConnectionRunsAfterConnectWithTheDefaultCompany) {
    // An empty company means that the parameter is left out of the list, which gives 1, as does
    // "abc"; "7" is taken as it is.
    for (const auto& [company, expected] : std::vector<std::pair<QString, int>>{{"7", 7}, {"", 1}, {"abc", 1}}) {
        db::Database& d = DataModule_Library->Database1;
        d.Close();
        // Dropping the adopted handle is what makes the next query open a connection from the
        // parameters.
        d.SetHandle(nullptr);
        QStringList params{QStringLiteral("SERVER NAME=") + QString::fromStdString(db().conninfo())};
        if (!company.isEmpty()) params << QStringLiteral("DEFAULT COMPANY=") + company;
        d.Params.Assign(params);
        EXPECT_EQ(EmpresaAtual().toInt(), expected) << company.toStdString();  // the first query connects
        EXPECT_TRUE(d.OwnsConnection());
        // The role is on, the login stays the user.
        db::Query q;
        q.SQL.Assign({QStringLiteral("select current_user cu, session_user su")});
        q.Open();
        // SET ROLE changes current_user and leaves session_user alone. PostgreSQL folds the
        // unquoted role name to lower case, hence orvex_user.
        EXPECT_EQ(q.FieldByName(QStringLiteral("cu")).AsString(), QStringLiteral("orvex_user"));
        EXPECT_EQ(UsuarioBanco(), q.FieldByName(QStringLiteral("su")).AsString());
        d.Close();
    }
    // Gives the test's connection back to the module, which otherwise would stay without a handle.
    DataModule_Library->Database1.SetHandle(conn());
}

TEST_F(HandOver, FailingReadKeepsParametersAndLanguage) {
    DataModule_Library->Database1.Params.Assign({QStringLiteral("USER NAME=antes")});
    DataModule_Library->siLangDispatcher_Main.SetActiveLanguage(2);
    // Renaming the view makes the hand-over's read fail on a working connection. EXPECT_THROW does
    // not end the test, so the view gets its name back even if the expectation fails.
    db().superuser().exec("alter view orvex.orvex_session rename to orvex_session_off");
    EXPECT_THROW(shell::SincronizaSessao(conn()), db::DatabaseError);
    db().superuser().exec("alter view orvex.orvex_session_off rename to orvex_session");
    // The former parameters and language survive, so they may be replaced only after the read has
    // succeeded. The new handle, in contrast, is in place.
    EXPECT_EQ(Params(), QStringList{"USER NAME=antes"});
    EXPECT_EQ(Language(), 2);
    EXPECT_EQ(DataModule_Library->Database1.Handle(), conn());
}

// A good hand-over comes first, then values that differ from the waiting row, so that any partial
// change by a refused handle can be seen.
TEST_F(HandOver, NullOrBrokenHandleIsRefusedAndChangesNothing) {
    shell::SincronizaSessao(conn());
    DataModule_Library->Database1.Params.Assign({QStringLiteral("USER NAME=antes")});
    DataModule_Library->siLangDispatcher_Main.SetActiveLanguage(2);
    Row("*BDE*USER NAME", "novo", 1);
    // PQconnectdb returns an object even when the connection fails; it is not null and has to be
    // released with PQfinish below.
    PGconn* quebrada = PQconnectdb("host=/nonexistent-orvex-socket dbname=nenhum connect_timeout=1");
    ASSERT_NE(PQstatus(quebrada), CONNECTION_OK);
    for (PGconn* handle : {static_cast<PGconn*>(nullptr), quebrada}) {
        SCOPED_TRACE(handle ? "broken" : "null");
        try {
            shell::SincronizaSessao(handle);
            ADD_FAILURE() << "the hand-over went through";
        } catch (const db::DatabaseError& e) {
            ADD_FAILURE() << "a database error: " << e.what();
        } catch (const orvex::Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("O sistema não entregou uma sessão de banco de dados aberta. "
                                                  "A sessão não foi sincronizada."));
        }
        EXPECT_EQ(Params(), QStringList{"USER NAME=antes"});
        EXPECT_EQ(Language(), 2);
        EXPECT_EQ(DataModule_Library->Database1.Handle(), conn());
        EXPECT_FALSE(DataModule_Library->Database1.OwnsConnection());
        // The row is still waiting, so a refused hand-over has not used it up.
        EXPECT_EQ(db().connection().scalar("select c_value from orvex.orvex_session"), "novo");
    }
    PQfinish(quebrada);
}

// Rows of sessions that ended go when the module takes over a session or opens its own.
TEST_F(HandOver, RowsOfEndedSessionsAreRemovedAtHandOverAndOwnConnection) {
    auto restantes = [this] {
        // The base table: the application's logins reach it only through the view.
        return db().superuser().scalar(
            "select count(*) from orvex_sessao.orvex_session s where not exists (select 1 from pg_stat_activity a"
            " where a.pid = s.sessao_pid and a.backend_start = s.sessao_inicio)");
    };
    auto encerrada = [this] {
        int pid = 0;
        {
            // The inner block ends this connection on leaving, with its row still in the table.
            auto gone = db().connect();
            pid = gone.backend_pid();
            gone.exec("INSERT INTO orvex.orvex_session (name, c_value, n_value) VALUES ('*BDE*PASSWORD', 'x', 1)");
        }
        const std::string vivo = "select count(*) from pg_stat_activity where pid = " + std::to_string(pid);
        // The server ends a backend some time after the client has gone, so the loop waits until
        // it is no longer listed, for at most 200 × 10 ms = 2 seconds.
        for (int i = 0; i < 200 && db().connection().scalar(vivo) != "0"; ++i) QThread::msleep(10);
    };
    // Stays connected to the end, as proof that neither cleanup takes the rows of a live session.
    auto viva = db().connect();
    viva.exec("INSERT INTO orvex.orvex_session (name, c_value, n_value) VALUES ('*BDE*USER NAME', 'viva', 1)");

    encerrada();
    ASSERT_EQ(restantes(), "1");
    shell::SincronizaSessao(conn());
    EXPECT_EQ(restantes(), "0");

    encerrada();
    ASSERT_EQ(restantes(), "1");
    db::Database& d = DataModule_Library->Database1;
    d.Close();
    d.SetHandle(nullptr);
    d.Params.Assign({QStringLiteral("SERVER NAME=") + QString::fromStdString(db().conninfo())});
    // The second way to the cleanup: opening its own connection runs the after-connect hook, which
    // removes the new leftover row.
    d.Open();
    EXPECT_TRUE(d.OwnsConnection());
    EXPECT_EQ(restantes(), "0");
    d.Close();
    d.SetHandle(conn());
    EXPECT_EQ(viva.scalar("select c_value from orvex.orvex_session"), "viva");  // a live session keeps its rows
}

}  // namespace

namespace {

// Follows the error window through its life: the hand-over installs it as exception handler, and
// the shut-down removes the handler and frees both the window and the data module.
TEST_F(HandOver, ErrorWindowHandlesWindowErrorsUntilShutDown) {
    app::DialogScript script;
    app::SetDialogScript(&script);
    shell::SincronizaSessao(conn());
    ASSERT_NE(F_Erro, nullptr);
    EXPECT_EQ(app::Application::Instance().ExceptionHandlerOwner(), F_Erro);
    shell::Finaliza();
    EXPECT_EQ(F_Erro, nullptr);
    EXPECT_EQ(DataModule_Library, nullptr);
    EXPECT_FALSE(app::Application::Instance().HasExceptionHandler());
    // A window still open after shut-down: its error goes to the plain default display.
    app::Guard([] { throw orvex::Exception(QStringLiteral("falha depois do fim")); });
    // Stops here if nothing was shown, because back() on an empty list is undefined.
    ASSERT_FALSE(script.shown.empty());
    EXPECT_EQ(script.shown.back().text, QStringLiteral("falha depois do fim"));
    // The script is local to this test, so the pointer to it is withdrawn before it goes out of
    // scope.
    app::SetDialogScript(nullptr);
    shell::EnsureStarted();  // the next tests start again
}

}  // namespace
