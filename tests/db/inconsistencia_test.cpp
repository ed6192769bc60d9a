// Accounting inconsistencies: noted by the accounting, kept across the rollback of the refused
// operation, recorded, listed and cleared per session.
#include <libpq-fe.h>

#include "orvex_testdb/gtest.h"

using orvex::testdb::Connection;
using orvex::testdb::Result;

namespace {

class Inconsistencia : public orvex::testdb::DatabaseTest {
protected:
    // What the accounting does when it refuses an operation: note the problems, then raise.
    static void refused_operation(const Connection& c, const std::vector<std::string>& problems) {
        c.exec("BEGIN");
        int n = 0;
        for (const auto& p : problems) {
            c.exec("CALL pkg_inconsistencia_contabil.registra_inconsistencia($1, $2, $3, $4, $5, $6)",
                   {"1", "15/12/2026 10:0" + std::to_string(n++) + ":00", "NE-77", "NFE", "77", p});
        }
        const std::string err = c.error_of("DO $$ BEGIN RAISE EXCEPTION 'CTB_ONLINE: lançamento inconsistente'; END $$");
        EXPECT_NE(err.find("CTB_ONLINE"), std::string::npos);
        c.exec("ROLLBACK");
    }

    static const char* listing() {
        return "select i.*, substr(i.descricao_erro, 1, 250) descricao "
               "from orvex_fis.inconsistencia_contabilizacao i order by i.data, i.especie";
    }

    static void clear(const Connection& c) {
        c.exec("CALL pkg_inconsistencia_contabil.zera_inconsistencia()");
        c.exec("DELETE FROM ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO");
    }
};

TEST_F(Inconsistencia, NotedRowsSurviveTheRollbackAndAreRecordedOnceForTheirSessionOnly) {
    Connection a = db().connect();
    Connection b = db().connect();
    refused_operation(a, {"Conta contábil não configurada", "Centro de custo ausente"});

    a.exec("CALL pkg_inconsistencia_contabil.grava_inconsistencia()");
    a.exec("CALL pkg_inconsistencia_contabil.grava_inconsistencia()");  // recording again does not repeat rows
    const Result r = a.exec(listing());
    ASSERT_EQ(r.rows(), 2);
    EXPECT_EQ(r.column_name(0), "codigo_empresa");
    EXPECT_EQ(r.columns(), 7);
    EXPECT_EQ(r.value(0, 1), "2026-12-15 10:00:00");
    EXPECT_EQ(r.value(0, 6), "Conta contábil não configurada");
    EXPECT_EQ(r.value(1, 6), "Centro de custo ausente");

    b.exec("CALL pkg_inconsistencia_contabil.grava_inconsistencia()");
    EXPECT_EQ(b.exec(listing()).rows(), 0);
    clear(b);  // clearing another session leaves a's rows alone
    EXPECT_EQ(a.exec(listing()).rows(), 2);

    clear(a);
    EXPECT_EQ(a.exec(listing()).rows(), 0);
    a.exec("CALL pkg_inconsistencia_contabil.grava_inconsistencia()");
    EXPECT_EQ(a.exec(listing()).rows(), 0);
}

TEST_F(Inconsistencia, NothingNotedRecordsNothing) {
    Connection a = db().connect();
    refused_operation(a, {});
    a.exec("CALL pkg_inconsistencia_contabil.grava_inconsistencia()");
    EXPECT_EQ(a.exec(listing()).rows(), 0);
}

TEST_F(Inconsistencia, TheApplicationRoleCanNoteRecordAndClear) {
    Connection a = db().connect();
    a.exec("SET ROLE orvex_user");
    refused_operation(a, {"Histórico padrão inexistente"});
    a.exec("CALL pkg_inconsistencia_contabil.grava_inconsistencia()");
    EXPECT_EQ(a.scalar("select descricao_erro from orvex_fis.inconsistencia_contabilizacao"),
              "Histórico padrão inexistente");
    clear(a);
    EXPECT_EQ(a.exec(listing()).rows(), 0);
}

// The connection that keeps the noted rows authenticates as a login that may only note them: the
// server asks it for its password, which only the routines' owner reads (the user mapping), and
// it holds one right in the whole database.
TEST_F(Inconsistencia, TheNotingLoginNeedsItsPasswordAndMayOnlyInsertNotedRows) {
    Connection& s = db().superuser();
    const std::string login = s.scalar(
        "SELECT m.umoptions[1] FROM pg_catalog.pg_user_mappings m "
        " WHERE m.srvname = 'orvex_inconsistencia' AND m.usename = 'orvex_rotinas'").value_or("");
    ASSERT_EQ(login.rfind("user=orvex_inconsistencia_", 0), 0u) << login;
    const std::string nome = login.substr(5);
    EXPECT_EQ(s.scalar("SELECT r.rolcanlogin::text || ' ' || pg_catalog.left(r.rolpassword, 13) "
                       "  FROM pg_catalog.pg_authid r WHERE r.rolname = $1",
                       {nome}),
              "true SCRAM-SHA-256");

    Connection sem(PQconnectdb((db().conninfo() + " user=" + nome + " password=''").c_str()));
    EXPECT_NE(PQstatus(sem.get()), CONNECTION_OK);
    EXPECT_NE(std::string(PQerrorMessage(sem.get())).find("password"), std::string::npos) << PQerrorMessage(sem.get());

    // The mapping's options (the password among them) are the owner's to read, not the login's.
    Connection a = db().connect();
    EXPECT_EQ(a.scalar("SELECT pg_catalog.count(*) FROM pg_catalog.pg_user_mappings WHERE umoptions IS NOT NULL"), "0");
    a.exec("SET ROLE orvex_user");
    EXPECT_EQ(a.scalar("SELECT pg_catalog.count(*) FROM pg_catalog.pg_user_mappings WHERE umoptions IS NOT NULL"), "0");

    const auto direitos = s.exec(
        "SELECT table_schema || '.' || table_name || ' ' || privilege_type FROM information_schema.table_privileges "
        " WHERE grantee = $1 "
        "UNION ALL SELECT DISTINCT table_schema || '.' || table_name || ' ' || privilege_type || ' (columns)' "
        "  FROM information_schema.column_privileges WHERE grantee = $1 "
        "UNION ALL SELECT routine_schema || '.' || routine_name FROM information_schema.routine_privileges "
        " WHERE grantee = $1 ORDER BY 1",
        {nome});
    ASSERT_EQ(direitos.rows(), 1);
    EXPECT_EQ(direitos.value(0, 0), "orvex_sessao.inconsistencia_pendente INSERT (columns)");
}

}  // namespace
