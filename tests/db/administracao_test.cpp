// The administrative tables (rights, integration, configuration) over plain SQL: what a login of
// the application role may send and what it may not, as a look-only login (no product right)
// would try it, what the module's own writes still do, the integration password given only to a
// login that may push, and the administrator role that writes them.
#include <libpq-fe.h>

#include "orvex_testdb/gtest.h"

using orvex::testdb::Connection;

namespace {

class Administracao : public orvex::testdb::DatabaseTest {
protected:
    static void SetUpTestSuite() {
        DatabaseTest::SetUpTestSuite();
        if (!orvex::testdb::TestDatabase::available()) return;
        Connection& s = db().superuser();
        s.exec("INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'EMPRESA') ON CONFLICT DO NOTHING");
        s.exec("INSERT INTO orvex_mat.integracao_api (id_integracao_api, nome, url, usuario, senha) "
               "VALUES (1, 'CorvalisWebhooks', 'https://integracao.exemplo/api', 'integracao', 'Segredo-123')");
        s.exec("INSERT INTO orvex_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, "
               "stored_procedure) VALUES (1, 1, 'Produtos', 'webhooks/produtos')");
        s.exec("INSERT INTO orvex.config_orvex (id_config_orvex) VALUES (1)");
        s.exec("INSERT INTO orvex_mat.parametro_materiais (codigo_empresa, utiliza_workflow_produtos) VALUES (1, 1)");
        // An administrator login: a member of the application role and of the administrator role.
        if (s.scalar("SELECT count(*) FROM pg_roles WHERE rolname = 'orvex_teste_admin'") != "1") {
            try {
                s.exec("CREATE ROLE orvex_teste_admin LOGIN IN ROLE orvex_user, orvex_admin");
            } catch (const orvex::testdb::Error&) {
                // made meanwhile by another suite
            }
        }
    }

    // The SQLSTATE of a statement on the connection; empty when it ran.
    static std::string Estado(PGconn* c, const std::string& sql) {
        PGresult* r = PQexec(c, sql.c_str());
        const ExecStatusType st = PQresultStatus(r);
        const char* estado = PQresultErrorField(r, PG_DIAG_SQLSTATE);
        std::string e = (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) ? "" : (estado ? estado : "?");
        PQclear(r);
        return e;
    }
    static std::string Login() { return "'" + db().login() + "'"; }
};

// Every write a look-only login might send to the rights, integration and configuration tables,
// and the password read, is refused for want of privilege (42501); nothing changes.
TEST_F(Administracao, LookOnlyLoginCannotWriteTheAdministrativeTables) {
    const std::string eu = Login();
    const std::vector<std::string> recusados = {
        "INSERT INTO orvex_ven.permissao_produto (usuario, pesquisa_desenvolvimento, fiscal) VALUES (" + eu + ", 1, 1)",
        "UPDATE orvex_ven.permissao_produto SET pesquisa_desenvolvimento = 1",
        "INSERT INTO orvex.permissao_tela (usuario, tela, no_insert, no_update, no_delete) VALUES (" + eu + ", '*', 0, 0, 0)",
        "DELETE FROM orvex.permissao_tela",
        "TRUNCATE orvex.permissao_tela",
        "INSERT INTO orvex.usuario_empresa (usuario, codigo_empresa) VALUES (" + eu + ", 1)",
        "UPDATE orvex.config_orvex SET validar_ean_produto = 1",
        "UPDATE orvex_mat.parametro_materiais SET utiliza_workflow_produtos = 0",
        "INSERT INTO orvex.mensagem_restricao (nome_restricao, mensagem) VALUES ('x', 'y')",
        "SELECT senha FROM orvex_mat.integracao_api",
        "SELECT * FROM orvex_mat.integracao_api",
        "UPDATE orvex_mat.integracao_api SET url = 'http://127.0.0.1:9/meu'",
        "UPDATE orvex_mat.integracao_recurso SET stored_procedure = 'meu'",
        "INSERT INTO orvex_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso) "
        "VALUES (2, 1, 'Familia')",
        "DELETE FROM orvex_mat.integracao_recurso",
        "SET ROLE orvex_admin",
    };
    for (const std::string& sql : recusados) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(Estado(conn(), sql), "42501");
    }
    Connection& s = db().superuser();
    EXPECT_EQ(s.scalar("SELECT count(*) FROM orvex_ven.permissao_produto"), "0");
    EXPECT_EQ(s.scalar("SELECT url FROM orvex_mat.integracao_api"), "https://integracao.exemplo/api");
    EXPECT_EQ(s.scalar("SELECT stored_procedure FROM orvex_mat.integracao_recurso"), "webhooks/produtos");
    EXPECT_EQ(s.scalar("SELECT utiliza_workflow_produtos FROM orvex_mat.parametro_materiais"), "1");
}

// What the module itself reads and writes as the application role still works: the tables read
// (the password's column excepted), the push's note of its last exchange and its log rows.
TEST_F(Administracao, TheModulesOwnReadsAndWritesWork) {
    Connection& c = db().connection();
    EXPECT_EQ(c.scalar("SELECT concat_ws(' ', nome, url, usuario) FROM orvex_mat.integracao_api"),
              "CorvalisWebhooks https://integracao.exemplo/api integracao");
    for (const char* sql : {"SELECT count(*) FROM orvex.permissao_tela", "SELECT count(*) FROM orvex_ven.permissao_produto",
                            "SELECT count(*) FROM orvex.config_orvex", "SELECT count(*) FROM orvex.usuario_empresa"})
        EXPECT_NO_THROW(c.exec(sql)) << sql;
    c.exec("UPDATE orvex_mat.integracao_recurso SET ponteiro_integracao = 'agora', ultima_mensagem = 'ok' "
           "WHERE id_integracao_recurso = 1");
    c.exec("INSERT INTO orvex_mat.integracao_log (id_integracao_log, id_integracao_recurso, situacao) "
           "VALUES (nextval('orvex_mat.sq_integracao_log'), 1, 'Integração Concluida')");
    EXPECT_EQ(db().superuser().scalar("SELECT ultima_mensagem FROM orvex_mat.integracao_recurso"), "ok");
    EXPECT_EQ(db().superuser().scalar("SELECT count(*) FROM orvex_mat.integracao_log"), "1");
}

// The integration password goes to a login that may push (one with a product right), to no
// other; a right given and taken away again takes it away.
TEST_F(Administracao, IntegrationPasswordOnlyForALoginThatMayPush) {
    Connection& c = db().connection();
    Connection& s = db().superuser();
    const std::string senha = "SELECT orvex_mat.senha_integracao(1)";
    EXPECT_EQ(c.scalar(senha), std::nullopt);  // no rights row
    s.exec("INSERT INTO orvex_ven.permissao_produto (usuario, pesquisa_desenvolvimento, fiscal) VALUES (" + Login() +
           ", 0, 0)");
    EXPECT_EQ(c.scalar(senha), std::nullopt);  // a row without rights: look only
    s.exec("UPDATE orvex_ven.permissao_produto SET fiscal = 1");
    EXPECT_EQ(c.scalar(senha), "Segredo-123");
    s.exec("UPDATE orvex_ven.permissao_produto SET fiscal = 0, pesquisa_desenvolvimento = 1");
    EXPECT_EQ(c.scalar(senha), "Segredo-123");
    s.exec("DELETE FROM orvex_ven.permissao_produto");
    EXPECT_EQ(c.scalar(senha), std::nullopt);
}

// An administrator (a login granted orvex_admin) writes the rights and the integration, and reads
// the password's column; as the README tells it.
TEST_F(Administracao, AdministratorRoleWritesThem) {
    PGconn* adm = PQconnectdb((db().conninfo() + " user='orvex_teste_admin'").c_str());
    ASSERT_EQ(PQstatus(adm), CONNECTION_OK) << PQerrorMessage(adm);
    Connection admin(adm);
    admin.exec("INSERT INTO orvex_ven.permissao_produto (usuario, pesquisa_desenvolvimento, fiscal) VALUES (" + Login() +
               ", 1, 0)");
    admin.exec("UPDATE orvex.permissao_tela SET no_update = 1");
    admin.exec("UPDATE orvex_mat.integracao_api SET senha = 'Nova-456'");
    EXPECT_EQ(admin.scalar("SELECT senha FROM orvex_mat.integracao_api"), "Nova-456");
    EXPECT_EQ(db().connection().scalar("SELECT orvex_mat.senha_integracao(1)"), "Nova-456");
    admin.exec("DELETE FROM orvex_ven.permissao_produto");
    admin.exec("UPDATE orvex_mat.integracao_api SET senha = 'Segredo-123'");
}

}  // namespace
