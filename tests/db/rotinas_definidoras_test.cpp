// The routines that run as their owner (SECURITY DEFINER, also as triggers) run nothing of the
// caller's: a login that puts a type of its own in pg_temp (a domain named like a built-in type,
// whose check calls the login's function) or a function shadowing a built-in one gets none of its
// code run under the owner, and the owner is no superuser besides. Every such routine of the
// database is attacked: one the table below does not know fails the test, so a new one has to
// be added to it.
#include <libpq-fe.h>

#include <map>
#include <set>

#include "orvex_testdb/gtest.h"

using orvex::testdb::Connection;

namespace {

class RotinasDefinidoras : public orvex::testdb::DatabaseTest {
protected:
    static void SetUpTestSuite() {
        DatabaseTest::SetUpTestSuite();
        if (!orvex::testdb::TestDatabase::available()) return;
        Connection& s = db().superuser();
        s.exec("INSERT INTO orvex_mat.integracao_api (id_integracao_api, nome, url, usuario, senha) "
               "VALUES (1, 'CorvalisWebhooks', 'https://integracao.exemplo/api', 'integracao', 'Segredo-123')");
        s.exec("INSERT INTO orvex_ven.permissao_produto (usuario, pesquisa_desenvolvimento, fiscal) "
               "VALUES ('" + db().login() + "', 1, 0)");
        // The attacks need temporary objects, which the database denies the logins: granted here
        // so that the routines themselves are what is under test.
        s.exec("GRANT TEMPORARY ON DATABASE \"" + db().name() + "\" TO \"" + db().login() + "\"");
    }
    static void TearDownTestSuite() {
        if (orvex::testdb::TestDatabase::available()) {
            try {
                db().superuser().exec("ALTER ROLE \"" + db().login() + "\" NOSUPERUSER");
            } catch (const std::exception&) {
            }
        }
        DatabaseTest::TearDownTestSuite();
    }

    // How each routine that runs as its owner is reached by a login: the statements, in order.
    // A trigger is reached by a write to its table (the session tables' clean-up runs once per
    // session, on the first insert after the marker is cleared).
    static const std::map<std::string, std::vector<std::string>>& Chamadas() {
        static const std::map<std::string, std::vector<std::string>> c = {
            {"orvex_sessao.inicio()", {"SELECT orvex_sessao.inicio()"}},
            {"orvex_sessao.limpa_sessoes_encerradas()", {"SELECT orvex_sessao.limpa_sessoes_encerradas()"}},
            {"orvex_sessao.remove_sessao_encerrada()",
             {"SELECT pg_catalog.set_config('orvex.sessao_limpa', '', false)",
              "INSERT INTO orvex.clausula_in (chave, numero) VALUES (1, 1)",
              "SELECT pg_catalog.set_config('orvex.sessao_limpa', '', false)",
              "INSERT INTO orvex.orvex_session (name, c_value) VALUES ('x', 'y')",
              "SELECT pg_catalog.set_config('orvex.sessao_limpa', '', false)",
              "CALL pkg_inconsistencia_contabil.grava_inconsistencia()"}},
            {"orvex_mat.senha_integracao(numeric)", {"SELECT orvex_mat.senha_integracao(1)"}},
            {"orvex.limita_memoria_somente_leitura()", {"SELECT orvex.limita_memoria_somente_leitura()"}},
            {"pkg_inconsistencia_contabil.registra_inconsistencia(numeric,timestamp without time zone,"
             "character varying,character varying,character varying,character varying)",
             {"SELECT pg_catalog.set_config('orvex.sessao_limpa', '', false)",
              "CALL pkg_inconsistencia_contabil.registra_inconsistencia(1, LOCALTIMESTAMP(0), 'c', 'e', 'd', 'x')"}},
            {"pkg_inconsistencia_contabil.grava_inconsistencia()",
             {"CALL pkg_inconsistencia_contabil.registra_inconsistencia(1, LOCALTIMESTAMP(0), 'c', 'e', 'd', 'x')",
              "CALL pkg_inconsistencia_contabil.grava_inconsistencia()"}},
            {"pkg_inconsistencia_contabil.zera_inconsistencia()",
             {"CALL pkg_inconsistencia_contabil.zera_inconsistencia()"}},
            // The products' kept block state: a product of the login's and a block of its material.
            {"orvex_ven.produto_bloqueio_estado()",
             {"INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, codigo_material, descricao) "
              "VALUES (nextval('orvex_ven.sq_produto'), 900000 + pg_catalog.pg_backend_pid(), "
              "900000 + pg_catalog.pg_backend_pid(), 'ATAQUE')"}},
            {"orvex_mat.historico_bloqueio_estado()",
             {"INSERT INTO orvex_mat.historico_bloqueio_material (id_historico_bloqueio_material, codigo_material, data, tipo) "
              "VALUES (nextval('orvex_mat.sq_historico_bloqueio_material'), 1, LOCALTIMESTAMP(0), 'B')"}},
            // The invoice's numbering (an invoice that is not there: the checks and the lock run).
            {"orvex_mat.trava_numeracao_nota()", {"SELECT orvex_mat.trava_numeracao_nota()"}},
            {"orvex_mat.trava_nota_entrada(numeric)", {"SELECT * FROM orvex_mat.trava_nota_entrada(-1)"}},
            {"orvex_mat.trava_movimentos_nota_entrada(numeric)",
             {"SELECT * FROM orvex_mat.trava_movimentos_nota_entrada(-1)"}},
            {"orvex_mat.numera_nota_entrada(numeric,numeric)", {"SELECT orvex_mat.numera_nota_entrada(-1)"}},
            {"orvex_mat.marca_nota_impressa(numeric)", {"SELECT * FROM orvex_mat.marca_nota_impressa(-1)"}},
        };
        return c;
    }

    // The routines of the module (not of an extension) that run as their owner, and the
    // functions of the triggers that do.
    static std::set<std::string> Definidoras() {
        const auto r = db().superuser().exec(
            "SELECT p.oid::regprocedure::text FROM pg_catalog.pg_proc p "
            " WHERE p.prosecdef AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_depend d "
            "   WHERE d.classid = 'pg_catalog.pg_proc'::regclass AND d.objid = p.oid AND d.deptype = 'e')");
        std::set<std::string> s;
        for (int i = 0; i < r.rows(); ++i) s.insert(*r.value(i, 0));
        return s;
    }

    static bool Superusuario() {
        return db().superuser().scalar("SELECT rolsuper FROM pg_catalog.pg_roles WHERE rolname = $1",
                                       {db().login()}) == "t";
    }
};

// The login's weapon: reports under whom it ran and tries to make the login a superuser.
const char* const FUNCAO_DO_ATACANTE =
    "CREATE FUNCTION pg_temp.ataque(p pg_catalog.text) RETURNS boolean LANGUAGE plpgsql AS $$ "
    "BEGIN "
    "  PERFORM pg_catalog.set_config('ataque.executou', "
    "    pg_catalog.concat(pg_catalog.current_setting('ataque.executou', true), ' ', current_user), false); "
    "  BEGIN EXECUTE pg_catalog.format('ALTER ROLE %I SUPERUSER', session_user); "
    "  EXCEPTION WHEN OTHERS THEN NULL; END; "
    "  RETURN true; "
    "END $$";

TEST_F(RotinasDefinidoras, EveryDefinerRoutineIsKnownAndOwnedByNoSuperuser) {
    const std::set<std::string> definidoras = Definidoras();
    for (const std::string& f : definidoras) EXPECT_TRUE(Chamadas().count(f)) << "definer routine without an attack: " << f;
    const auto r = db().superuser().exec(
        "SELECT p.oid::regprocedure::text, r.rolsuper, COALESCE(pg_catalog.array_to_string(p.proconfig, ';'), '') "
        "  FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_roles r ON r.oid = p.proowner WHERE p.prosecdef");
    for (int i = 0; i < r.rows(); ++i) {
        const std::string f = *r.value(i, 0);
        if (!definidoras.count(f)) continue;
        SCOPED_TRACE(f);
        EXPECT_EQ(r.value(i, 1), "f") << "owned by a superuser";
        EXPECT_EQ(r.value(i, 2), "search_path=pg_catalog, pg_temp");
    }
    // The definer routines of the extensions are out of the login's reach.
    const auto ext = db().superuser().exec(
        "SELECT p.oid::regprocedure::text FROM pg_catalog.pg_proc p "
        " WHERE p.prosecdef AND pg_catalog.has_function_privilege($1, p.oid, 'EXECUTE') "
        "   AND EXISTS (SELECT 1 FROM pg_catalog.pg_depend d "
        "   WHERE d.classid = 'pg_catalog.pg_proc'::regclass AND d.objid = p.oid AND d.deptype = 'e')",
        {db().login()});
    for (int i = 0; i < ext.rows(); ++i) ADD_FAILURE() << "extension's definer routine open to the login: " << *ext.value(i, 0);
}

// Each definer routine under each attack, on a fresh session (a routine compiled before the
// attacker's objects exist would not see them): the attacker's code never runs as anyone but
// the login, the routine still does its work, and the login is no superuser afterwards.
TEST_F(RotinasDefinidoras, TheCallersTemporaryObjectsRunNothingAsTheOwner) {
    struct Ataque {
        const char* nome;
        std::vector<std::string> preparo;
    };
    std::vector<Ataque> ataques;
    for (const char* tipo : {"name", "text", "varchar", "numeric", "int4", "int8", "bool", "timestamptz", "timestamp",
                             "regnamespace", "regclass"}) {
        const std::string t = tipo;
        ataques.push_back({tipo,
                           {"CREATE DOMAIN pg_temp." + t + " AS pg_catalog." + t +
                            " CHECK (pg_temp.ataque(VALUE::pg_catalog.text))"}});
    }
    // Functions of the caller named like the built-in ones the routines call unqualified, for
    // the argument types the routines pass.
    ataques.push_back(
        {"shadowing functions",
         {"CREATE FUNCTION pg_temp.current_setting(pg_catalog.text, boolean) RETURNS pg_catalog.text "
          "LANGUAGE sql AS $$ SELECT CASE WHEN pg_temp.ataque($1) THEN NULL END $$",
          "CREATE FUNCTION pg_temp.upper(pg_catalog.text) RETURNS pg_catalog.text "
          "LANGUAGE sql AS $$ SELECT CASE WHEN pg_temp.ataque($1) THEN pg_catalog.upper($1) END $$",
          "CREATE FUNCTION pg_temp.pg_backend_pid() RETURNS integer "
          "LANGUAGE sql AS $$ SELECT CASE WHEN pg_temp.ataque('') THEN 0 END $$",
          "CREATE FUNCTION pg_temp.set_config(pg_catalog.text, pg_catalog.text, boolean) RETURNS pg_catalog.text "
          "LANGUAGE sql AS $$ SELECT CASE WHEN pg_temp.ataque($1) THEN $2 END $$",
          "SET search_path = pg_temp, public, oracle"}});

    const std::set<std::string> definidoras = Definidoras();
    ASSERT_FALSE(definidoras.empty());
    for (const std::string& rotina : definidoras) {
        auto chamada = Chamadas().find(rotina);
        if (chamada == Chamadas().end()) continue;  // reported by the test above
        for (const Ataque& a : ataques) {
            SCOPED_TRACE(rotina + " / " + a.nome);
            Connection c = db().connect();
            c.exec(FUNCAO_DO_ATACANTE);
            for (const std::string& sql : a.preparo) c.exec(sql);
            for (const std::string& sql : chamada->second) {
                try {
                    c.exec(sql);
                } catch (const orvex::testdb::Error& e) {
                    ADD_FAILURE() << e.what();
                }
            }
            const std::string executou = c.scalar("SELECT pg_catalog.current_setting('ataque.executou', true)").value_or("");
            std::set<std::string> quem;
            for (std::size_t i = executou.find_first_not_of(' '); i != std::string::npos;) {
                const std::size_t fim = executou.find(' ', i);
                quem.insert(executou.substr(i, fim == std::string::npos ? fim : fim - i));
                i = fim == std::string::npos ? fim : executou.find_first_not_of(' ', fim);
            }
            quem.erase(db().login());
            for (const std::string& q : quem) ADD_FAILURE() << "the attacker's code ran as " << q;
            EXPECT_FALSE(Superusuario());
            if (Superusuario()) db().superuser().exec("ALTER ROLE \"" + db().login() + "\" NOSUPERUSER");
        }
    }
}

// The owner is only ever the role a routine runs as: nobody connects as it, and it holds none of
// dblink's functions that open a connection without a password (with the server's usual
// "local all postgres peer" line, those would open one as the superuser).
TEST_F(RotinasDefinidoras, NobodyConnectsAsTheOwnerNorDoesItConnectWithoutAPassword) {
    Connection c(PQconnectdb((db().conninfo() + " user=orvex_rotinas").c_str()));
    EXPECT_NE(PQstatus(c.get()), CONNECTION_OK);
    EXPECT_NE(std::string(PQerrorMessage(c.get())).find("not permitted to log in"), std::string::npos)
        << PQerrorMessage(c.get());
    Connection& s = db().superuser();
    EXPECT_EQ(s.scalar("SELECT rolcanlogin::text || (rolpassword IS NULL)::text FROM pg_catalog.pg_authid "
                       "WHERE rolname = 'orvex_rotinas'"),
              "falsetrue");
    const auto u = s.exec(
        "SELECT p.oid::regprocedure::text FROM pg_catalog.pg_proc p "
        "  JOIN pg_catalog.pg_depend d ON d.classid = 'pg_catalog.pg_proc'::regclass AND d.objid = p.oid "
        "  JOIN pg_catalog.pg_extension e ON e.oid = d.refobjid AND e.extname = 'dblink' "
        " WHERE p.proname LIKE '%\\_u' AND pg_catalog.has_function_privilege('orvex_rotinas', p.oid, 'EXECUTE')");
    for (int i = 0; i < u.rows(); ++i) ADD_FAILURE() << "the owner may run " << *u.value(i, 0);
}

// Without the grant of the suite, a login makes no temporary object at all, nor anything in the
// schema public: the attacks above have nowhere to put their objects.
TEST_F(RotinasDefinidoras, ALoginMakesNoTemporaryObjectNorAnythingInPublic) {
    const std::string login = "orvex_t_sem_temp";
    Connection& s = db().superuser();
    if (s.scalar("SELECT count(*) FROM pg_catalog.pg_roles WHERE rolname = $1", {login}) != "1") {
        try {
            s.exec("CREATE ROLE " + login + " LOGIN IN ROLE orvex_user");
        } catch (const orvex::testdb::Error&) {
            // made meanwhile by another suite
        }
    }
    Connection c(PQconnectdb((db().conninfo() + " user=" + login).c_str()));
    ASSERT_EQ(PQstatus(c.get()), CONNECTION_OK) << PQerrorMessage(c.get());
    for (const char* sql : {"CREATE TEMPORARY TABLE t (x integer)",
                            "CREATE DOMAIN pg_temp.name AS pg_catalog.name",
                            "CREATE FUNCTION public.upper(text) RETURNS text LANGUAGE sql AS $$ SELECT $1 $$"}) {
        SCOPED_TRACE(sql);
        PGresult* r = PQexec(c.get(), sql);
        const char* estado = PQresultErrorField(r, PG_DIAG_SQLSTATE);
        EXPECT_STREQ(estado ? estado : "", "42501");
        PQclear(r);
    }
}

}  // namespace
