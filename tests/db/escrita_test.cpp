// The write rights stated once (orvex.direito_escrita) against what the server lets the
// application role write: every write privilege orvex_user holds, read from the server's own
// catalogue, has its rule, and every rule is held for a login without its right and passes for one
// with it. Each statement runs in a transaction that is rolled back.
#include <libpq-fe.h>

#include <functional>
#include <set>

#include "orvex_testdb/gtest.h"

using orvex::testdb::Connection;

namespace {

// The write privileges of orvex_user (or of PUBLIC) in the module's schemas that no rule allows,
// each named "table.column OPERATION" (a row's own: "table DELETE"); a rule that names a routine
// the role may write beside it, or a sequence no rule draws, too.
constexpr const char* kSemRegra = R"SQL(
WITH esquemas AS (SELECT unnest(ARRAY['orvex','orvex_mat','orvex_ven','orvex_fis','orvex_pcp','orvex_fin','orvex_pec',
                                      'orvex_rh','orvex_coop','orvex_ger','orvex_sessao']) AS nome),
     regras AS (SELECT * FROM orvex.direito_escrita),
     colunas AS (
       SELECT p.table_schema || '.' || p.table_name AS tabela, p.column_name AS coluna, p.privilege_type AS op
         FROM information_schema.column_privileges p
        WHERE p.grantee IN ('orvex_user', 'PUBLIC') AND p.privilege_type IN ('INSERT', 'UPDATE')
          AND p.table_schema IN (SELECT nome FROM esquemas)),
     tabelas AS (
       SELECT p.table_schema || '.' || p.table_name AS tabela, p.privilege_type AS op
         FROM information_schema.table_privileges p
        WHERE p.grantee IN ('orvex_user', 'PUBLIC') AND p.privilege_type IN ('INSERT', 'UPDATE', 'DELETE', 'TRUNCATE', 'TRIGGER', 'REFERENCES')
          AND p.table_schema IN (SELECT nome FROM esquemas)),
     sequencias AS (
       SELECT p.object_schema || '.' || p.object_name AS sequencia
         FROM information_schema.usage_privileges p
        WHERE p.grantee IN ('orvex_user', 'PUBLIC') AND p.object_type = 'SEQUENCE'
          AND p.object_schema IN (SELECT nome FROM esquemas))
SELECT c.tabela || '.' || c.coluna || ' ' || c.op
  FROM colunas c
 WHERE NOT EXISTS (SELECT 1 FROM regras r WHERE r.tabela = c.tabela AND r.coluna = c.coluna
                      AND CASE c.op WHEN 'INSERT' THEN r.incluir ELSE r.alterar END NOT IN ('ROTINA'))
   -- a table-wide INSERT or UPDATE is no column's rule: it is named below
   AND NOT EXISTS (SELECT 1 FROM tabelas t WHERE t.tabela = c.tabela AND t.op = c.op)
UNION ALL
SELECT t.tabela || ' ' || t.op
  FROM tabelas t
 WHERE t.op <> 'DELETE'
    OR NOT EXISTS (SELECT 1 FROM regras r WHERE r.tabela = t.tabela AND r.coluna = '' AND r.excluir IS NOT NULL)
UNION ALL
SELECT s.sequencia || ' USAGE'
  FROM sequencias s
 WHERE NOT EXISTS (SELECT 1 FROM regras r WHERE r.sequencia = s.sequencia OR (r.tabela = s.sequencia AND r.coluna = ''))
UNION ALL
SELECT r.tabela || '.' || r.coluna || ' ' || r.rotina || ' (a routine''s column the role writes, or no such routine)'
  FROM regras r
 WHERE r.rotina IS NOT NULL
   AND (NOT EXISTS (SELECT 1 FROM pg_catalog.pg_proc p WHERE p.oid::regproc::text = r.rotina AND p.prosecdef)
        OR EXISTS (SELECT 1 FROM colunas c WHERE c.tabela = r.tabela AND c.coluna = r.coluna))
ORDER BY 1
)SQL";

// The other way: each table of the rights that a login may write, without the checks or the grants
// its rows make (its triggers, its column and delete grants), each named "table: what is missing";
// and a row inside a record that a login may add, whose table points at a window's main table,
// naming no record (a new one would then go into a stored record without the right to change it).
constexpr const char* kSemChecagem = R"SQL(
WITH linhas AS (SELECT * FROM orvex.direito_escrita WHERE coluna = ''),
     colunas AS (SELECT * FROM orvex.direito_escrita WHERE coluna <> ''),
     tabelas AS (
       SELECT l.*, pg_catalog.to_regclass(l.tabela) AS oid,
              EXISTS (SELECT 1 FROM colunas c WHERE c.tabela = l.tabela
                         AND (c.incluir NOT IN ('ROTINA') OR c.alterar NOT IN ('ROTINA'))) OR l.excluir IS NOT NULL AS escreve,
              EXISTS (SELECT 1 FROM colunas c WHERE c.tabela = l.tabela
                         AND (c.incluir NOT IN ('ROTINA', 'SESSAO', 'TELA') OR c.alterar NOT IN ('ROTINA', 'SESSAO', 'TELA')
                              OR c.sequencia IS NOT NULL)) OR l.registro IS NOT NULL AS por_coluna
         FROM linhas l
        WHERE (SELECT k.relkind FROM pg_catalog.pg_class k WHERE k.oid = pg_catalog.to_regclass(l.tabela)) = 'r')
SELECT t.tabela || ': no trigger direitos_da_tela'
  FROM tabelas t
 WHERE t.escreve AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_trigger g JOIN pg_catalog.pg_proc f ON f.oid = g.tgfoid
                                  WHERE g.tgrelid = t.oid AND g.tgenabled <> 'D' AND f.oid = 'orvex.direitos_da_tela'::regproc)
UNION ALL
SELECT t.tabela || ': no trigger direitos_das_colunas'
  FROM tabelas t
 WHERE t.escreve AND t.por_coluna
   AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_trigger g
                    WHERE g.tgrelid = t.oid AND g.tgenabled <> 'D' AND g.tgfoid = 'orvex.direitos_das_colunas'::regproc)
UNION ALL
SELECT c.tabela || ': no grant ' || o.op || ' (' || c.coluna || ')'
  FROM colunas c
  CROSS JOIN LATERAL (VALUES ('INSERT', c.incluir), ('UPDATE', c.alterar)) AS o (op, direito)
 WHERE o.direito IS NOT NULL AND o.direito <> 'ROTINA' AND pg_catalog.to_regclass(c.tabela) IS NOT NULL
   AND NOT pg_catalog.has_column_privilege('orvex_user', c.tabela, c.coluna, o.op)
UNION ALL
SELECT t.tabela || ': no grant DELETE'
  FROM tabelas t
 WHERE t.excluir IS NOT NULL AND NOT pg_catalog.has_table_privilege('orvex_user', t.tabela, 'DELETE')
UNION ALL
SELECT DISTINCT t.tabela || ': a row inside ' || k.confrelid::regclass::text || ' that names no record (registro)'
  FROM tabelas t
  JOIN pg_catalog.pg_constraint k ON k.conrelid = t.oid AND k.contype = 'f'
  JOIN linhas p ON pg_catalog.to_regclass(p.tabela) = k.confrelid AND p.tipo = 'principal'
 WHERE t.tipo = 'filha' AND t.registro IS NULL
   AND EXISTS (SELECT 1 FROM colunas c WHERE c.tabela = t.tabela AND c.incluir NOT IN ('ROTINA'))
ORDER BY 1
)SQL";

// The rows made at set-up are committed once and shared by the whole suite, because each login
// under test works in a session of its own and could not see rows of an open transaction. Tests
// leave them as they were: they write through Tenta or between their own BEGIN and ROLLBACK. The
// one that must commit a table and its rules removes them itself.
class Escrita : public orvex::testdb::DatabaseTest {
protected:
    // Logins by their rights: none at all, research and development, fiscal, both; and one
    // whose screen rights forbid every write.
    static constexpr const char* kSem = "orvex_e_sem";
    // These names are repeated as plain strings in Permite, so a login renamed here has to be
    // renamed there too, or its expected rights silently become those of a login with none.
    static constexpr const char* kPd = "orvex_e_pd";
    static constexpr const char* kFiscal = "orvex_e_fiscal";
    static constexpr const char* kAmbos = "orvex_e_ambos";
    static constexpr const char* kConsulta = "orvex_e_consulta";
    // Both product rights, and screen rights that let it insert only.
    static constexpr const char* kInclui = "orvex_e_inclui";

    // The base class goes first, since db() is used right after it. Without a database the seeding
    // stops here instead of failing on the first statement.
    static void SetUpTestSuite() {
        DatabaseTest::SetUpTestSuite();
        if (!orvex::testdb::TestDatabase::available()) return;
        Connection& s = db().superuser();
        for (const char* login : {kSem, kPd, kFiscal, kAmbos, kConsulta, kInclui}) {
            // Roles belong to the whole server and not to one database, so they may remain from an
            // earlier run: hence the look before the CREATE. Another suite can still create the
            // role between the two statements, which is what the catch is for. Were the role
            // really absent, Como would show it as a failed connection.
            if (s.scalar("SELECT count(*) FROM pg_catalog.pg_roles WHERE rolname = $1", {login}) == "1") continue;
            try {
                // Membership of orvex_user brings the grants of the application role; what tells
                // these logins apart is the rows inserted below. The name is joined into the text
                // because CREATE ROLE takes no parameters.
                s.exec(std::string("CREATE ROLE ") + login + " LOGIN IN ROLE orvex_user");
            } catch (const orvex::testdb::Error&) {
                // made meanwhile by another suite
            }
        }
        // kSem gets no row here while kConsulta gets one with both rights at 0, so a missing row
        // and a row of zeros are both tried as "no product right".
        s.exec(std::string("INSERT INTO orvex_ven.permissao_produto (usuario, pesquisa_desenvolvimento, fiscal) VALUES ('") +
               kPd + "', 1, 0), ('" + kFiscal + "', 0, 1), ('" + kAmbos + "', 1, 1), ('" + kConsulta + "', 0, 0), ('" + kInclui + "', 1, 1)");
        // These columns forbid: 1 takes the operation away and 0 leaves it. kInclui with 0, 1, 1
        // may insert but neither update nor delete. The other logins have no row, and the tests
        // expect them to be held back by their product rights alone.
        s.exec(std::string("INSERT INTO orvex.permissao_tela (usuario, tela, no_insert, no_update, no_delete) VALUES ('") +
               kConsulta + "', '*', 1, 1, 1), ('" + kInclui + "', '*', 0, 1, 1)");
        // Company 2 exists but no login is given to it below. The refusal of set_empresa(2) is
        // therefore about membership and not about an unknown company.
        s.exec("INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'UM'), (2, 'DOIS')");
        s.exec(std::string("INSERT INTO orvex.usuario_empresa (usuario, codigo_empresa) VALUES ('") + kPd + "', 1), ('" +
               kFiscal + "', 1)");
        s.exec("INSERT INTO orvex_mat.parametro_materiais (codigo_empresa, utiliza_workflow_produtos) VALUES (1, 1), (2, 1)");
        s.exec("INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, codigo_material, descricao, "
               "codigo_unidade_medida, nbm) VALUES (1, 1, 1, 'PRODUTO', 'KG', '02011000')");
        // This GTIN belongs to product 1, so the fiscal-only DELETE tried later has a stored row
        // to reach and is not a delete of nothing.
        s.exec("INSERT INTO orvex_ven.produto_ean (id_produto_ean, sequencial_produto, codigo_empresa, codigo_ean) "
               "VALUES (1, 1, 1, '7891234567895')");
        s.exec("INSERT INTO orvex_pcp.ficha_tecnica (id_ficha_tecnica, codigo_ficha_tecnica, tipo, descricao) "
               "VALUES (1, 1, 'P', 'FICHA')");
        s.exec("INSERT INTO orvex_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, tipo) VALUES (1, 1, 'M')");
        // The rows above took key 1 without drawing it. After setval to 100 the next nextval gives
        // 101, clear of them. Sequences do not go back on ROLLBACK, so the keys keep rising from
        // test to test and no test may expect an exact one.
        for (const char* sq : {"orvex_ven.sq_produto", "orvex_ven.sq_produto_ean", "orvex_pcp.sq_ficha_tecnica",
                               "orvex_pcp.sq_ficha_tecnica_item", "orvex_pcp.sq_ficha_tecnica_item_sub",
                               "orvex_pcp.sq_ficha_tecnica_unidade", "orvex_pcp.sq_ficha_tecnica_processo",
                               "orvex_pcp.sq_ficha_tecnica_cor"})
            s.exec(std::string("SELECT pg_catalog.setval('") + sq + "', 100)");
        // The numbering has a company of its own, 81, whose counter stands at 500. The one entry
        // invoice starts as number 10 without a mark, so TheWindowsWritesPass can expect 501 as
        // the next number.
        s.exec("INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (81, 'NOTAS')");
        s.exec("INSERT INTO orvex_mat.nota_saida_sequencia (codigo_empresa, serie, sequencia_nota) VALUES (81, '1', 500)");
        s.exec("INSERT INTO orvex_mat.nota_entrada (sequencial_nota_entrada, nota_entrada, codigo_empresa) VALUES (1, 10, 81)");
    }

    // Opens a new session as the given login. The user is appended to the connection string, where
    // the last value of a repeated keyword counts, so conninfo() has to be in the keyword=value
    // form. A failed connection is recorded as a test failure but does not stop the caller, which
    // goes on with the unusable connection.
    Connection Como(const std::string& login) {
        Connection c(PQconnectdb((db().conninfo() + " user=" + login).c_str()));
        EXPECT_EQ(PQstatus(c.get()), CONNECTION_OK) << PQerrorMessage(c.get());
        return c;
    }

    // estado holds the five-character SQLSTATE of the first statement that failed, or "?" when the
    // failure carried none, as with a lost connection. It is empty only when the whole list ran,
    // so comparing it with "" is the test for success.
    struct Resultado {
        std::string estado;  // empty: it ran
        std::string mensagem;
    };
    // Runs the statements in a transaction that is rolled back; the outcome of the last.
    static Resultado Tenta(Connection& c, const std::vector<std::string>& sqls) {
        // One transaction holds the whole list, so a later statement sees what the earlier ones
        // did: a row just inserted, the company just set.
        c.exec("BEGIN");
        Resultado res;
        for (const std::string& sql : sqls) {
            // PQexec is called directly because a refusal is an expected outcome here, while exec
            // reports a failed statement by throwing, as the catch in SetUpTestSuite shows.
            PGresult* r = PQexec(c.get(), sql.c_str());
            const ExecStatusType st = PQresultStatus(r);
            if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
                // The field is a pointer into the result, so it is copied into the string before
                // PQclear frees it. It may be null; "?" then keeps estado from being empty, which
                // would read as a pass.
                const char* e = PQresultErrorField(r, PG_DIAG_SQLSTATE);
                res.estado = e ? e : "?";
                const char* m = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
                res.mensagem = m ? m : "";
                PQclear(r);
                // After an error PostgreSQL answers every further statement of the transaction
                // with 25P02. Going on would replace the refusal we want to see with that one.
                break;
            }
            PQclear(r);
        }
        // ROLLBACK is accepted in a failed transaction too, so the connection is ready for the
        // next call either way. EachRuleIsHeldAndPassesForTheRight depends on this, as it keeps
        // its connections through hundreds of calls.
        c.exec("ROLLBACK");
        return res;
    }
    // For a single statement. Callers with several write out std::vector<std::string>, because a
    // bare pair of string literals in braces could also build one std::string from two pointers,
    // and the call would be ambiguous.
    static Resultado Tenta(Connection& c, const std::string& sql) { return Tenta(c, std::vector<std::string>{sql}); }

    // Collects the first column of each row. The value is dereferenced unchecked, so a query given
    // here must never yield NULL there; in SQL one NULL operand makes a whole || expression NULL.
    static std::vector<std::string> Linhas(Connection& c, const char* sql) {
        std::vector<std::string> v;
        const auto r = c.exec(sql);
        for (int i = 0; i < r.rows(); ++i) v.push_back(*r.value(i, 0));
        return v;
    }
    // The connection is a parameter because the tests damage the rules inside an open transaction:
    // only the session that made the changes sees them before the ROLLBACK.
    static std::vector<std::string> SemRegra(Connection& c) { return Linhas(c, kSemRegra); }
    static std::vector<std::string> SemChecagem(Connection& c) { return Linhas(c, kSemChecagem); }
};

// Whether a login of the kind holds the right.
bool Permite(const std::string& direito, const std::string& login) {
    // The expected answer, worked out from the login's name and not asked of the server, so the
    // two can disagree. It has no entry for orvex_e_inclui, whose rights differ by operation; that
    // login must not be passed here.
    const bool pd = login == "orvex_e_pd" || login == "orvex_e_ambos";
    const bool fiscal = login == "orvex_e_fiscal" || login == "orvex_e_ambos";
    const bool tela = login != "orvex_e_consulta";
    // The screen right is a condition of the other three as well: orvex_e_consulta is refused
    // whatever the rule says, while orvex_e_sem, with no product right, still passes a rule of
    // TELA.
    if (direito == "TELA") return tela;
    if (direito == "PD") return tela && pd;
    if (direito == "FISCAL") return tela && fiscal;
    // Either product right is enough. For orvex_e_fiscal, pd is false and fiscal is true, so
    // PRODUTO passes where PD alone would not.
    if (direito == "PRODUTO") return tela && (pd || fiscal);
    return false;
}

// One refusal or pass to try. The statements before the last are there to prepare it. mensagem has
// three meanings: null expects a pass, an empty string expects a refusal with whatever text, since
// find("") matches at 0, and other text must occur in the message. Null is handled only by the
// loop of ANewChildTableTakesItsDdlAndItsRowsOnly; the cases of TheWritesFoundOpenAreRefused need
// a string.
struct Caso {
    const char* nome;
    const char* login;
    std::vector<std::string> sqls;
    const char* mensagem;  // a part of the refusal's message (none: the statements pass)
};

// An empty answer from the query could also mean that it finds nothing at all, so the second half
// breaks the rules on purpose and expects the breaches by name.
TEST_F(Escrita, EveryWritePrivilegeOfTheRoleHasItsRule) {
    for (const std::string& s : SemRegra(db().superuser())) ADD_FAILURE() << "a write without its rule: " << s;

    // Seen failing: a rule taken out, a child table of the product made and granted without one.
    Connection& s = db().superuser();
    // Table definitions and grants are transactional in PostgreSQL, so the ROLLBACK below undoes
    // the CREATE TABLE and the GRANTs together with the deleted rule.
    s.exec("BEGIN");
    // One rule gone gives two lines, because the role holds both INSERT and UPDATE on this column
    // and each privilege is looked up on its own.
    s.exec("DELETE FROM orvex.direito_escrita WHERE tabela = 'orvex_ven.produto_ean' AND coluna = 'codigo_ean'");
    s.exec("CREATE TABLE orvex_ven.produto_filha_nova (id numeric PRIMARY KEY, sequencial_produto numeric, texto text)");
    // A table-wide INSERT is named once as "produto_filha_nova INSERT" and not per column: the
    // column part of the query steps aside where the table holds the same privilege, and the table
    // part accepts no rule for anything but DELETE. SELECT is not a write and gives no line.
    s.exec("GRANT SELECT, INSERT, DELETE ON orvex_ven.produto_filha_nova TO orvex_user");
    s.exec("GRANT UPDATE (texto) ON orvex_ven.produto_filha_nova TO orvex_user");
    const std::vector<std::string> faltam = SemRegra(s);
    s.exec("ROLLBACK");
    const std::set<std::string> vistos(faltam.begin(), faltam.end());
    // Only the presence of these lines is asked for, so further lines in the answer do not fail
    // the test here; those of the untouched catalogue were reported by the first loop.
    for (const char* esperado : {"orvex_ven.produto_ean.codigo_ean INSERT", "orvex_ven.produto_ean.codigo_ean UPDATE",
                                 "orvex_ven.produto_filha_nova INSERT", "orvex_ven.produto_filha_nova DELETE",
                                 "orvex_ven.produto_filha_nova.texto UPDATE"})
        EXPECT_TRUE(vistos.count(esperado)) << esperado;
}

// Looks from the rules to the catalogue, the opposite way of the test above: a rule whose trigger
// or grant is absent would promise a check that nobody makes.
TEST_F(Escrita, EveryTableOfTheRightsHasItsChecksAndGrants) {
    for (const std::string& s : SemChecagem(db().superuser())) ADD_FAILURE() << "a table of the rights without " << s;

    // Seen failing: the checks of a table made after the rights were applied (its triggers
    // missing), a grant taken back, a row inside the product that names no record.
    Connection& s = db().superuser();
    // All five changes are made in one transaction and asked about once. They touch different
    // triggers, grants and rules, so each expected line below comes from one of them.
    s.exec("BEGIN");
    s.exec("DROP TRIGGER direitos_da_tela ON orvex_ven.produto_ean");
    s.exec("DROP TRIGGER direitos_das_colunas ON orvex_ven.produto_ean");
    s.exec("REVOKE DELETE ON orvex_ven.tabela_nutricional FROM orvex_user");
    // The query asks has_column_privilege, which a table-wide grant would satisfy as well. That
    // this column is named after the REVOKE also shows that orvex_user has no UPDATE on the whole
    // table.
    s.exec("REVOKE UPDATE (registro_rotulo) ON orvex_ven.produto_registro_rotulo FROM orvex_user");
    // The table and its foreign key to the product stay; only the name of the record goes. The
    // query should notice from the key that the row lies inside a main table of a window.
    s.exec("UPDATE orvex.direito_escrita SET registro = NULL WHERE tabela = 'orvex_ven.cota_venda_produto' AND coluna = ''");
    const std::vector<std::string> faltam = SemChecagem(s);
    s.exec("ROLLBACK");
    const std::set<std::string> vistos(faltam.begin(), faltam.end());
    for (const char* esperado : {"orvex_ven.produto_ean: no trigger direitos_da_tela",
                                 "orvex_ven.produto_ean: no trigger direitos_das_colunas",
                                 "orvex_ven.tabela_nutricional: no grant DELETE",
                                 "orvex_ven.produto_registro_rotulo: no grant UPDATE (registro_rotulo)",
                                 "orvex_ven.cota_venda_produto: a row inside orvex_ven.produto that names no record (registro)"})
        EXPECT_TRUE(vistos.count(esperado)) << esperado;
}

// A new child table of the product takes its DDL and its rows of the rights, nothing else: once
// the rights are applied (as db/90 does at the end of the load) the logins write it as its rows
// say, a look-only login adds nothing, and both checks of the catalogue pass. Without its rows,
// it is written by no login; granted all the same, the check names it.
TEST_F(Escrita, ANewChildTableTakesItsDdlAndItsRowsOnly) {
    // Here the work is committed, unlike in the other tests, because the logins connect on their
    // own and must find the table, its rules and its grants.
    Connection& s = db().superuser();
    // Both statements do nothing when there is nothing to remove, so this can run at whatever
    // point the test ends, even after the rules were already deleted.
    const auto limpa = [&s] {
        s.exec("DROP TABLE IF EXISTS orvex_ven.produto_filha_nova");
        s.exec("DELETE FROM orvex.direito_escrita WHERE tabela = 'orvex_ven.produto_filha_nova'");
    };
    s.exec("CREATE TABLE orvex_ven.produto_filha_nova (id_filha_nova numeric PRIMARY KEY, "
           "sequencial_produto numeric NOT NULL REFERENCES orvex_ven.produto (sequencial_produto), texto varchar(40))");
    // The destructor does the cleaning, so the table and its rules also go when an exec below
    // throws. fim is declared after limpa and s and is destroyed before them, which keeps the
    // captured reference valid.
    struct Limpa {
        std::function<void()> f;
        ~Limpa() { f(); }
    } fim{limpa};
    // without its rows: no login writes it
    s.exec("CALL orvex.aplica_direitos_escrita()");
    // The key 1 is reused by the cases below, as each attempt is rolled back before the next. It
    // is not drawn from a sequence, and the rule for id_filha_nova names none.
    const std::string insere = "INSERT INTO orvex_ven.produto_filha_nova (id_filha_nova, sequencial_produto, texto) "
                               "VALUES (1, 1, 'NOVO')";
    {
        // The login with both product rights is used, so the refusal can come only from the table
        // having no rules and not from a right the login lacks.
        Connection ambos = Como(kAmbos);
        EXPECT_EQ(Tenta(ambos, insere).estado, "42501");
    }
    // The row with an empty coluna speaks for the table: who adds, who deletes, and the record it
    // lies in. The other three speak for their columns. Only texto has a right in alterar, so
    // sequencial_produto can be given in a new row but not changed afterwards; the last case below
    // relies on that.
    s.exec("INSERT INTO orvex.direito_escrita (tabela, coluna, incluir, alterar, excluir, telas, tipo, registro) VALUES "
           "('orvex_ven.produto_filha_nova', '', 'PD', NULL, 'PD', 'F_PRODUTOS', 'filha', 'orvex_ven.produto.sequencial_produto'), "
           "('orvex_ven.produto_filha_nova', 'id_filha_nova', 'PD', NULL, NULL, NULL, NULL, NULL), "
           "('orvex_ven.produto_filha_nova', 'sequencial_produto', 'PD', NULL, NULL, NULL, NULL, NULL), "
           "('orvex_ven.produto_filha_nova', 'texto', 'PD', 'PD', NULL, NULL, NULL, NULL)");
    // The rows alone change nothing for the logins: the procedure has to run again after them, and
    // the two catalogue checks that follow confirm what it made of them.
    s.exec("CALL orvex.aplica_direitos_escrita()");
    for (const std::string& f : SemRegra(s)) ADD_FAILURE() << "a write without its rule: " << f;
    for (const std::string& f : SemChecagem(s)) ADD_FAILURE() << "a table of the rights without " << f;

    // The same INSERT is sent by four logins, so the login alone decides between pass and refusal,
    // and the message tells which right was missing. The last case runs on an empty table and is
    // still refused, because the server checks column privileges before it reads a row.
    const Caso casos[] = {
        {"a login with the research right adds a row", kPd, {insere}, nullptr},
        {"a login with the research right changes the text", kPd, {insere, "UPDATE orvex_ven.produto_filha_nova SET texto = 'OUTRO'"}, nullptr},
        {"a look-only login adds none", kConsulta, {insere}, "sem permissão para incluir registros de orvex_ven.produto_filha_nova"},
        {"a fiscal-only login adds none", kFiscal, {insere}, "não possui permissão para Alterar Produtos"},
        {"an insert-only login adds none to a stored product", kInclui, {insere},
         "sem permissão para alterar registros de orvex_ven.produto"},
        {"nobody chooses a column without its row", kPd,
         {"UPDATE orvex_ven.produto_filha_nova SET sequencial_produto = 2"}, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Connection conexao = Como(c.login);
        const Resultado r = Tenta(conexao, c.sqls);
        // A null message must be dealt with before the find below, which cannot take a null
        // pointer.
        if (!c.mensagem) {
            EXPECT_EQ(r.estado, "") << r.mensagem;
            continue;
        }
        EXPECT_EQ(r.estado, "42501") << r.mensagem;
        EXPECT_NE(r.mensagem.find(c.mensagem), std::string::npos) << r.mensagem;
    }

    // its rows taken out, the grants it had stay with nothing to hold them: named
    s.exec("DELETE FROM orvex.direito_escrita WHERE tabela = 'orvex_ven.produto_filha_nova'");
    // The rules are deleted without calling the procedure again, so its grants are still in place.
    // INSERT now appears per column, as texto INSERT, whereas the hand-made table-wide grant of
    // the first test was named for the table.
    const std::vector<std::string> sem = SemRegra(s);
    const std::set<std::string> vistos(sem.begin(), sem.end());
    for (const char* esperado : {"orvex_ven.produto_filha_nova DELETE", "orvex_ven.produto_filha_nova.texto INSERT",
                                 "orvex_ven.produto_filha_nova.texto UPDATE"})
        EXPECT_TRUE(vistos.count(esperado)) << esperado;
}

// For every table's row rule (a new row, a delete) and every column's change rule of a right, the
// statement is refused (42501) as a login without the right and passes the rights as one with it.
// A new row and a delete are tried on no row (the statement's own check); a change on the
// product's row, with a value of the column's type that differs from the stored one.
TEST_F(Escrita, EachRuleIsHeldAndPassesForTheRight) {
    // The rights and the type are coalesced to '' because the loop dereferences them unchecked.
    // The last value, one column that a login may insert, can be NULL for a table without such a
    // column and is read with value_or. The column regra is read unchecked too and must hold a
    // value.
    const auto regras = db().superuser().exec(
        "SELECT r.tabela, r.coluna, COALESCE(r.incluir, ''), COALESCE(r.alterar, ''), COALESCE(r.excluir, ''), "
        "       COALESCE((SELECT c.data_type FROM information_schema.columns c WHERE c.table_schema || '.' || c.table_name = r.tabela "
        "                  AND c.column_name = r.coluna), ''), r.regra, "
        "       (SELECT min(o.coluna) FROM orvex.direito_escrita o WHERE o.tabela = r.tabela AND o.coluna <> '' "
        "           AND o.incluir IS NOT NULL AND o.incluir <> 'ROTINA') "
        "  FROM orvex.direito_escrita r ORDER BY 1, 2");
    // One session per login serves all statements, which spares a connection for each try. kInclui
    // is left out because Permite has no answer for it.
    std::map<std::string, Connection> logins;
    for (const char* l : {kSem, kPd, kFiscal, kAmbos, kConsulta}) logins.emplace(l, Como(l));
    // Just these values name a right that a login can hold. Rules with another value, such as
    // ROTINA, or with none fall through the count() tests below and give no statement.
    const std::set<std::string> direitos{"TELA", "PD", "FISCAL", "PRODUTO"};
    int casos = 0;
    for (int i = 0; i < regras.rows(); ++i) {
        const std::string tabela = *regras.value(i, 0), coluna = *regras.value(i, 1);
        const std::string incluir = *regras.value(i, 2), alterar = *regras.value(i, 3), excluir = *regras.value(i, 4);
        const std::string tipo = *regras.value(i, 5);
        const bool regra = *regras.value(i, 6) == "t";
        const std::string umaColuna = regras.value(i, 7).value_or("");
        std::vector<std::pair<std::string, std::string>> sqls;  // right, statement
        if (coluna.empty()) {
            // SELECT NULL WHERE false yields no row, so no constraint or row trigger can interfere
            // and the outcome rests on the checks of the statement itself. The column named must
            // be one that the role may insert, or the missing column grant would refuse the login
            // with the right as well.
            if (direitos.count(incluir) && !umaColuna.empty())
                sqls.push_back({incluir, "INSERT INTO " + tabela + " (" + umaColuna + ") SELECT NULL WHERE false"});
            if (direitos.count(excluir)) sqls.push_back({excluir, "DELETE FROM " + tabela + " WHERE false"});
        } else if (tabela == "orvex_ven.produto" && direitos.count(alterar)) {
            // The expression has to give something other than the stored value, or there would be
            // no change to judge. A number 5 becomes 6 and a NULL becomes 1; a text 'Z' becomes
            // 'Y', and other text or NULL becomes 'Z'. A column of a type not listed leaves valor
            // empty and is not tried.
            std::string valor;
            if (tipo == "numeric" || tipo == "integer" || tipo == "bigint") valor = "COALESCE(" + coluna + ", 0) + 1";
            else if (tipo == "character varying" || tipo == "text") valor = "CASE WHEN " + coluna + " = 'Z' THEN 'Y' ELSE 'Z' END";
            else if (tipo.rfind("timestamp", 0) == 0 || tipo == "date") valor = "COALESCE(" + coluna + ", DATE '2000-01-01') + 1";
            // Where regra is true the column is tried under PRODUTO in place of its own right, so
            // a login with either product right is expected to pass.
            if (!valor.empty())
                sqls.push_back({regra ? "PRODUTO" : alterar,
                                "UPDATE " + tabela + " SET " + coluna + " = " + valor + " WHERE sequencial_produto = 1"});
        }
        for (const auto& [direito, sql] : sqls) {
            ++casos;
            for (auto& [login, conexao] : logins) {
                SCOPED_TRACE(login + ": " + sql);
                const Resultado r = Tenta(conexao, sql);
                if (Permite(direito, login)) {
                    // Passing the rights is all that is claimed: the made-up value may still break
                    // a constraint, and such an error, with another SQLSTATE, is accepted.
                    EXPECT_NE(r.estado, "42501") << r.mensagem;
                } else {
                    EXPECT_EQ(r.estado, "42501") << r.mensagem;
                    // PostgreSQL's own refusal has the same SQLSTATE but says "permission denied"
                    // in English. Asking for this word tells a refusal worded by the module's
                    // checks from a bare missing grant.
                    EXPECT_NE(r.mensagem.find("permissão"), std::string::npos) << r.mensagem;
                }
            }
        }
    }
    // Guards against passing by trying nothing, should the rules be empty or the filters above
    // stop matching. Statements are counted, not logins: 101 of them make 505 tries.
    EXPECT_GT(casos, 100);
}

// The writes found open, each refused now.
TEST_F(Escrita, TheWritesFoundOpenAreRefused) {
    // Most cases use kAmbos, which holds both product rights, so a refusal is not for want of
    // them. Where the company is at stake, the key comes from nextval, so that the chosen-key rule
    // cannot be what refuses. In the set_config case the setting says 2, yet the message must say
    // that the session has no company. The cases with an empty message are refused without a
    // particular text being asked for.
    const Caso casos[] = {
        {"the invoice's mark by UPDATE", kAmbos, {"UPDATE orvex_mat.nota_entrada SET uso_interno = NULL"}, ""},
        {"the invoice's number by UPDATE", kAmbos, {"UPDATE orvex_mat.nota_entrada SET nota_entrada = 501"}, ""},
        {"the sequence jumped", kAmbos, {"UPDATE orvex_mat.nota_saida_sequencia SET sequencia_nota = 999999999999"}, ""},
        {"the stock documents", kAmbos, {"UPDATE orvex_mat.conta_corrente_estoque SET documento = 1"}, ""},
        {"the invoice items' keys", kAmbos, {"UPDATE orvex_mat.item_entrada SET sequencial_item_entrada = 1"}, ""},
        {"the look-only login numbers an invoice", kConsulta, {"SELECT orvex_mat.numera_nota_entrada(1)"},
         "sem permissão para numerar"},
        {"a fiscal-only delete of a GTIN", kFiscal, {"DELETE FROM orvex_ven.produto_ean WHERE sequencial_produto = 1"},
         "não possui permissão para Alterar Produtos"},
        {"a research-only delete of the certificate", kPd, {"DELETE FROM orvex_ven.composicao_certificado"},
         "não possui permissão para Alterar Produtos"},
        {"a research-only new product with fiscal columns", kPd,
         {"INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, codigo_material, descricao, nbm, "
          "id_tipo_item_efd) VALUES (nextval('orvex_ven.sq_produto'), 9, 9, 'NOVO', '99999999', 3)"},
         "não possui permissão para informar o campo"},
        {"a new product with a type, situation and approver", kAmbos,
         {"INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, codigo_material, descricao, tipo) "
          "VALUES (nextval('orvex_ven.sq_produto'), 9, 9, 'NOVO', 'S')"},
         "informar o campo TIPO"},
        {"a chosen block-history id", kPd,
         {"CALL pkg_orvex.set_empresa(1)",
          "INSERT INTO orvex_mat.historico_bloqueio_material (id_historico_bloqueio_material, codigo_material, data, "
          "tipo, codigo_empresa) VALUES (999999999999, 1, LOCALTIMESTAMP(0), 'B', 1)"},
         "escolher a chave ID_HISTORICO_BLOQUEIO_MATERIAL"},
        {"an unblock for another company", kPd,
         {"CALL pkg_orvex.set_empresa(1)",
          "INSERT INTO orvex_mat.historico_bloqueio_material (id_historico_bloqueio_material, codigo_material, data, "
          "tipo, codigo_empresa) VALUES (nextval('orvex_mat.sq_historico_bloqueio_material'), 1, LOCALTIMESTAMP(0), 'D', 2)"},
         "a empresa da sessão é 1"},
        {"an unblock for no company while the session has one", kPd,
         {"CALL pkg_orvex.set_empresa(1)",
          "INSERT INTO orvex_mat.historico_bloqueio_material (id_historico_bloqueio_material, codigo_material, data, "
          "tipo) VALUES (nextval('orvex_mat.sq_historico_bloqueio_material'), 1, LOCALTIMESTAMP(0), 'D')"},
         "a empresa da sessão é 1"},
        {"a company the login does not belong to", kPd, {"CALL pkg_orvex.set_empresa(2)"}, "não tem acesso à empresa 2"},
        {"the company set around set_empresa holds no rule", kPd,
         {"SELECT set_config('orvex.empresa', '2', false)",
          "INSERT INTO orvex_mat.historico_bloqueio_material (id_historico_bloqueio_material, codigo_material, data, "
          "tipo, codigo_empresa) VALUES (nextval('orvex_mat.sq_historico_bloqueio_material'), 1, LOCALTIMESTAMP(0), 'D', 2)"},
         "a empresa da sessão é (nenhuma)"},
        // keys the windows draw from their sequences, chosen by the statement
        {"a chosen product key", kAmbos,
         {"INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, codigo_material, descricao) "
          "VALUES (999999999, 9, 9, 'NOVO')"},
         "escolher a chave SEQUENCIAL_PRODUTO"},
        {"a chosen sheet key", kAmbos,
         {"INSERT INTO orvex_pcp.ficha_tecnica (id_ficha_tecnica, codigo_ficha_tecnica, tipo, descricao) "
          "VALUES (999999999, 9, 'P', 'NOVA')"},
         "escolher a chave ID_FICHA_TECNICA"},
        {"a chosen sheet item key", kAmbos,
         {"INSERT INTO orvex_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, tipo) VALUES (999999999, 1, 'M')"},
         "escolher a chave ID_FICHA_TECNICA_ITEM"},
        {"a chosen key of an item's substitute", kAmbos,
         {"INSERT INTO orvex_pcp.ficha_tecnica_item_sub (id_ficha_tecnica_item_sub, id_ficha_tecnica_item, codigo_material) "
          "VALUES (999999999, 1, 1)"},
         "escolher a chave ID_FICHA_TECNICA_ITEM_SUB"},
        {"a chosen key of a sheet's unit", kAmbos,
         {"INSERT INTO orvex_pcp.ficha_tecnica_unidade (id_ficha_tecnica_unidade, id_ficha_tecnica, codigo_unidade_medida, fator) "
          "VALUES (999999999, 1, 'KG', 1)"},
         "escolher a chave ID_FICHA_TECNICA_UNIDADE"},
        {"a chosen key of a sheet's process", kAmbos,
         {"INSERT INTO orvex_pcp.ficha_tecnica_processo (id_ficha_tecnica_processo, id_ficha_tecnica) VALUES (999999999, 1)"},
         "escolher a chave ID_FICHA_TECNICA_PROCESSO"},
        {"a chosen key of a sheet's colour", kAmbos,
         {"INSERT INTO orvex_pcp.ficha_tecnica_cor (id_ficha_tecnica_cor, id_ficha_tecnica) VALUES (999999999, 1)"},
         "escolher a chave ID_FICHA_TECNICA_COR"},
        // a row inside a stored record changes that record: an insert-only login adds none
        {"an item added to a stored sheet by an insert-only login", kInclui,
         {"INSERT INTO orvex_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, tipo) "
          "VALUES (nextval('orvex_pcp.sq_ficha_tecnica_item'), 1, 'M')"},
         "sem permissão para alterar registros de orvex_pcp.ficha_tecnica"},
        {"a unit added to a stored sheet by an insert-only login", kInclui,
         {"INSERT INTO orvex_pcp.ficha_tecnica_unidade (id_ficha_tecnica_unidade, id_ficha_tecnica, codigo_unidade_medida, fator) "
          "VALUES (nextval('orvex_pcp.sq_ficha_tecnica_unidade'), 1, 'KG', 1)"},
         "sem permissão para alterar registros de orvex_pcp.ficha_tecnica"},
        {"a substitute added to a stored item by an insert-only login", kInclui,
         {"INSERT INTO orvex_pcp.ficha_tecnica_item_sub (id_ficha_tecnica_item_sub, id_ficha_tecnica_item, codigo_material) "
          "VALUES (nextval('orvex_pcp.sq_ficha_tecnica_item_sub'), 1, 1)"},
         "sem permissão para alterar registros de orvex_pcp.ficha_tecnica_item"},
        {"a GTIN added to a stored product by an insert-only login", kInclui,
         {"INSERT INTO orvex_ven.produto_ean (id_produto_ean, sequencial_produto, codigo_empresa, codigo_ean) "
          "VALUES (nextval('orvex_ven.sq_produto_ean'), 1, 1, '7890000000000')"},
         "sem permissão para alterar registros de orvex_ven.produto"},
        {"a product column no window writes", kAmbos,
         {"UPDATE orvex_ven.produto SET aliquota_icms = 18 WHERE sequencial_produto = 1"}, "ALIQUOTA_ICMS"},
        {"a product column the editor shows nowhere", kAmbos,
         {"UPDATE orvex_ven.produto SET quantidade_caixa = 12 WHERE sequencial_produto = 1"}, "QUANTIDADE_CAIXA"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh session per case, so that neither a company nor a sequence value drawn by one
        // case can help or hinder the next.
        Connection conexao = Como(c.login);
        const Resultado r = Tenta(conexao, c.sqls);
        EXPECT_EQ(r.estado, "42501") << r.mensagem;
        // All these refusals share 42501, so the text is what proves that the intended rule spoke
        // and not another one that happened to come first.
        EXPECT_NE(r.mensagem.find(c.mensagem), std::string::npos) << r.mensagem;
    }
}

// What the windows do passes: the numbering through its routine, a block in the login's company,
// a copy's fiscal values as a whole by a research-only login, the family's defaults.
TEST_F(Escrita, TheWindowsWritesPass) {
    // The counterpart of the refusals above: rules that refused everything would satisfy that
    // test, and this one shows that the intended ways of writing stay open.
    Connection ambos = Como(kAmbos), pd = Como(kPd);
    EXPECT_EQ(Tenta(ambos, std::vector<std::string>{"SELECT orvex_mat.trava_numeracao_nota()",
                            "SELECT orvex_mat.numera_nota_entrada(1)"}).estado, "");
    {
        // The transaction is opened by hand because the values returned have to be read, while
        // Tenta gives back no more than the error.
        ambos.exec("BEGIN");
        // The counter of company 81 stands at 500, so the first call gives 501. The second call
        // gives 501 again and not 502: an invoice already marked keeps its number and draws no
        // other.
        EXPECT_EQ(ambos.scalar("SELECT orvex_mat.numera_nota_entrada(1)"), "501");
        EXPECT_EQ(ambos.scalar("SELECT orvex_mat.numera_nota_entrada(1)"), "501");  // marked: its number
        // Reads the mark and the number together: 'I' and 501 give I501. Both are columns that the
        // same login may not UPDATE directly, so the routine is what wrote them. The table holds
        // one invoice, hence no WHERE.
        EXPECT_EQ(ambos.scalar("SELECT uso_interno || nota_entrada FROM orvex_mat.nota_entrada"), "I501");
        // Puts the invoice back to 10 and the counter back to 500, on which the other numbering
        // expectations rest.
        ambos.exec("ROLLBACK");
    }
    EXPECT_EQ(Tenta(pd, std::vector<std::string>{"CALL pkg_orvex.set_empresa(1)",
                         "INSERT INTO orvex_mat.historico_bloqueio_material (id_historico_bloqueio_material, codigo_material, "
                         "data, tipo, codigo_empresa) VALUES (nextval('orvex_mat.sq_historico_bloqueio_material'), 1, "
                         "LOCALTIMESTAMP(0), 'B', 1)"}).estado, "");
    // the copy: every fiscal column as the origin's
    const Resultado copia = Tenta(pd, "INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, codigo_material, "
                                      "descricao, nbm) SELECT nextval('orvex_ven.sq_produto'), 9, 9, 'COPIA', nbm "
                                      "FROM orvex_ven.produto WHERE sequencial_produto = 1");
    // The nbm is a fiscal column and pd has no fiscal right, but the value is read from product 1
    // in the same statement. With typed-in fiscal values the same login is refused in the test
    // above.
    EXPECT_EQ(copia.estado, "") << copia.mensagem;
    // an insert-only login makes a sheet with its items, in a savepoint as the data layer sends
    // them too; the same items in the stored sheet are refused (above)
    {
        // The whole list is one transaction, so the sheet is still new when its items arrive and
        // adding them does not count as changing a stored record. currval returns the key this
        // session has just drawn. A savepoint gives its rows a subtransaction id of their own: the
        // item is written under one while its sheet is outside, and the substitute then hangs on
        // that item after the release.
        Connection inclui = Como(kInclui);
        const Resultado nova = Tenta(
            inclui, std::vector<std::string>{
                        "INSERT INTO orvex_pcp.ficha_tecnica (id_ficha_tecnica, codigo_ficha_tecnica, tipo, descricao) "
                        "VALUES (nextval('orvex_pcp.sq_ficha_tecnica'), 9, 'P', 'NOVA')",
                        "SAVEPOINT item",
                        "INSERT INTO orvex_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, tipo) "
                        "VALUES (nextval('orvex_pcp.sq_ficha_tecnica_item'), currval('orvex_pcp.sq_ficha_tecnica'), 'M')",
                        "RELEASE SAVEPOINT item",
                        "INSERT INTO orvex_pcp.ficha_tecnica_item_sub (id_ficha_tecnica_item_sub, id_ficha_tecnica_item, "
                        "codigo_material) VALUES (nextval('orvex_pcp.sq_ficha_tecnica_item_sub'), "
                        "currval('orvex_pcp.sq_ficha_tecnica_item'), 1)",
                        "INSERT INTO orvex_pcp.ficha_tecnica_unidade (id_ficha_tecnica_unidade, id_ficha_tecnica, "
                        "codigo_unidade_medida, fator) VALUES (nextval('orvex_pcp.sq_ficha_tecnica_unidade'), "
                        "currval('orvex_pcp.sq_ficha_tecnica'), 'KG', 1)"});
        EXPECT_EQ(nova.estado, "") << nova.mensagem;
        // a key the sequence gave passes
        const Resultado item = Tenta(ambos, "INSERT INTO orvex_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, "
                                            "tipo) VALUES (nextval('orvex_pcp.sq_ficha_tecnica_item'), 1, 'M')");
        // The same login and columns as in the refused "a chosen sheet item key"; only the source
        // of the key differs, so the two together pin that rule down.
        EXPECT_EQ(item.estado, "") << item.mensagem;
    }
    // the server's values: a new product's situation and approver
    {
        pd.exec("BEGIN");
        // Sends a situation of 1 and an approver of 42, which the login is not entitled to decide.
        // They are replaced and not refused, unlike the TIPO in the test above.
        pd.exec("INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, codigo_material, descricao, situacao, "
                "usuario_aprovacao) VALUES (nextval('orvex_ven.sq_produto'), 8, 8, 'NOVO', 1, 42)");
        // Both values must come back as 0. Were either NULL, the concatenation would be NULL and
        // the comparison would fail as well.
        EXPECT_EQ(pd.scalar("SELECT situacao || '/' || usuario_aprovacao FROM orvex_ven.produto WHERE codigo_produto = 8"),
                  "0/0");
        pd.exec("ROLLBACK");
    }
}

}  // namespace
