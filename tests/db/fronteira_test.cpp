// The database is the boundary: what the demo's three kinds of login (look only, fiscal, research
// and development) may write over plain SQL, table by table over what the catalogue writes, is
// what the windows let them write; the stamps are the server's; the host's numbering, the logs
// and the sequences are out of a login's reach. Each statement runs in a transaction that is
// rolled back, so the cases do not depend on each other. A refusal is SQLSTATE 42501 with the
// Portuguese message the module shows (the windows' own, or pkg_erro's for a missing right).
#include <libpq-fe.h>

#include "orvex_testdb/gtest.h"

using orvex::testdb::Connection;

namespace {

class Fronteira : public orvex::testdb::DatabaseTest {
protected:
    // The logins, as the demo makes them: consulta may only look (and add technical sheets),
    // fiscal has the fiscal right, pd the research-and-development right.
    static constexpr const char* kConsulta = "orvex_t_consulta";
    static constexpr const char* kFiscal = "orvex_t_fiscal";
    static constexpr const char* kPd = "orvex_t_pd";

    static void SetUpTestSuite() {
        DatabaseTest::SetUpTestSuite();
        if (!orvex::testdb::TestDatabase::available()) return;
        Connection& s = db().superuser();
        for (const char* login : {kConsulta, kFiscal, kPd}) {
            if (s.scalar("SELECT count(*) FROM pg_catalog.pg_roles WHERE rolname = $1", {login}) == "1") continue;
            try {
                s.exec(std::string("CREATE ROLE ") + login + " LOGIN IN ROLE orvex_user");
            } catch (const orvex::testdb::Error&) {
                // made meanwhile by another suite
            }
        }
        s.exec("INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'EMPRESA'), (2, 'OUTRA')");
        s.exec(std::string("INSERT INTO orvex.usuario_empresa (usuario, codigo_empresa) VALUES ('") + kConsulta + "', 1), ('" +
               kFiscal + "', 1), ('" + kPd + "', 1), ('" + kPd + "', 2)");
        s.exec("INSERT INTO orvex_ven.parametros (codigo_empresa, imprime_tipo_nota) VALUES (1, 2)");
        s.exec("INSERT INTO orvex_mat.nota_saida_sequencia (codigo_empresa, serie, sequencia_nota) VALUES (1, '1', 500)");
        s.exec("INSERT INTO orvex_mat.parametro_materiais (codigo_empresa, utiliza_workflow_produtos) VALUES (1, 1)");
        s.exec(std::string("INSERT INTO orvex.permissao_tela (usuario, tela, no_insert, no_update, no_delete) VALUES "
                           "('") + kConsulta + "', '*', 1, 1, 1), ('" + kConsulta + "', 'F_FICHATECNICA', 0, 1, 1)");
        s.exec(std::string("INSERT INTO orvex_ven.permissao_produto (usuario, pesquisa_desenvolvimento, fiscal) VALUES "
                           "('") + kConsulta + "', 0, 0), ('" + kFiscal + "', 0, 1), ('" + kPd + "', 1, 0)");
        s.exec("INSERT INTO orvex_mat.familia (codigo_familia, nome) VALUES (1, 'FAMILIA')");
        // the rows above took keys of their own: the sequences go past them
        for (const char* sq : {"orvex_ven.sq_produto", "orvex_mat.sq_historico_bloqueio_material", "orvex_pcp.sq_ficha_tecnica",
                               "orvex_pcp.sq_ficha_tecnica_item"})
            s.exec(std::string("SELECT pg_catalog.setval('") + sq + "', 100)");
        s.exec("INSERT INTO orvex_pcp.cor (id_cor, descricao) VALUES (1, 'AZUL')");
        s.exec("INSERT INTO orvex_pcp.ficha_tecnica (id_ficha_tecnica, codigo_ficha_tecnica, descricao) VALUES (1, 1, 'FICHA')");
        s.exec("INSERT INTO orvex_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, tipo, descricao) "
               "VALUES (1, 1, 'G', 'GRUPO')");
        s.exec("INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, codigo_material, descricao, "
               "codigo_unidade_medida, destaca_ipi_base_calculo_icms) VALUES (1, 1, 1, 'PRODUTO', 'KG', 1)");
        s.exec("INSERT INTO orvex_mat.historico_bloqueio_material (id_historico_bloqueio_material, codigo_material, data, "
               "tipo, usuario, situacao_aprovacao) VALUES (1, 1, LOCALTIMESTAMP(0), 'B', 'ORVEX', 'A')");
    }

    Connection Como(const std::string& login) {
        Connection c(PQconnectdb((db().conninfo() + " user=" + login).c_str()));
        EXPECT_EQ(PQstatus(c.get()), CONNECTION_OK) << PQerrorMessage(c.get());
        c.exec("CALL pkg_orvex.set_empresa(1)");
        return c;
    }

    struct Resultado {
        std::string estado;    // empty: it ran
        std::string mensagem;  // the module's message for the error (pkg_erro.mensagem_erro)
    };
    // Runs the statement in a transaction that is rolled back.
    Resultado Tenta(Connection& c, const std::string& sql) {
        c.exec("BEGIN");
        PGresult* r = PQexec(c.get(), sql.c_str());
        Resultado res;
        const ExecStatusType st = PQresultStatus(r);
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
            const char* e = PQresultErrorField(r, PG_DIAG_SQLSTATE);
            res.estado = e ? e : "?";
            const std::string texto = PQresultErrorMessage(r);
            PQclear(r);
            c.exec("ROLLBACK");
            res.mensagem = c.scalar("SELECT pkg_erro.mensagem_erro($1)", {texto}).value_or("");
            return res;
        }
        PQclear(r);
        c.exec("ROLLBACK");
        return res;
    }
};

constexpr const char* kPermite = "";
constexpr const char* kRecusa = "42501";

struct Caso {
    const char* sql;
    const char* consulta;
    const char* fiscal;
    const char* pd;
    // A part of the refusal's message: of every login's when all three are refused, else of the
    // fiscal and research logins' (the look-only login's refusals all speak of its "permissão").
    const char* mensagem;
};

// Every table the catalogue writes, and the writes a look-only login tried in the field.
const Caso kCasos[] = {
    // the product: new and delete take the research-and-development right, a change either right
    {"INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, codigo_material, descricao) "
     "VALUES (nextval('orvex_ven.sq_produto'), 2, 2, 'NOVO')",
     kRecusa, kRecusa, kPermite, "Usuário (orvex_t_fiscal) não possui permissão para Incluir Novos Produtos"},
    // a change of a column outside the editor's containers takes either right; of one inside, the
    // container's right (orvex_ven.coluna_direito_produto)
    {"UPDATE orvex_ven.produto SET ingredientes = 'SAL' WHERE sequencial_produto = 1", kRecusa, kPermite, kPermite,
     "sem permissão para alterar registros de orvex_ven.produto"},
    {"UPDATE orvex_ven.produto SET descricao = 'MUDADO' WHERE sequencial_produto = 1", kRecusa, kRecusa, kPermite,
     "Usuário (orvex_t_fiscal) não possui permissão para alterar o campo DESCRICAO do Produto. Verifique o cadastro "
     "de Permissão Produto."},
    {"UPDATE orvex_ven.produto SET dias_validade = 30 WHERE sequencial_produto = 1", kRecusa, kRecusa, kPermite,
     "alterar o campo DIAS_VALIDADE do Produto"},
    {"UPDATE orvex_ven.produto SET nbm = '02011000' WHERE sequencial_produto = 1", kRecusa, kPermite, kRecusa,
     "Usuário (orvex_t_pd) não possui permissão para alterar o campo NBM do Produto. Verifique o cadastro de "
     "Permissão Produto."},
    {"UPDATE orvex_ven.produto SET sequencial_grupo_icms = 7 WHERE sequencial_produto = 1", kRecusa, kPermite, kRecusa,
     "alterar o campo SEQUENCIAL_GRUPO_ICMS do Produto"},
    // the windows' statement writes every column: an unchanged one of the other right passes
    {"UPDATE orvex_ven.produto SET nbm = nbm, aliquota_retencao = aliquota_retencao, dias_validade = dias_validade, "
     "ingredientes = 'SAL' WHERE sequencial_produto = 1",
     kRecusa, kPermite, kPermite, "sem permissão para alterar registros de orvex_ven.produto"},
    // what the record's own rules write for either right (the classification's IPI option put off,
    // the generated barcode)
    {"UPDATE orvex_ven.produto SET destaca_ipi_base_calculo_icms = 0, codigo_barra = '7891234567895' "
     "WHERE sequencial_produto = 1",
     kRecusa, kPermite, kPermite, "sem permissão para alterar registros de orvex_ven.produto"},
    {"DELETE FROM orvex_ven.produto WHERE sequencial_produto = 1", kRecusa, kRecusa, kPermite,
     "não possui permissão para Excluir Produtos. Verifique o cadastro de Permissão Produto."},
    // the stamps are the server's
    {"UPDATE orvex_ven.produto SET usuario_criacao = 'OUTRO' WHERE sequencial_produto = 1", kRecusa, kRecusa, kRecusa,
     "Usuário sem permissão para esta operação."},
    {"UPDATE orvex_ven.produto SET data_alteracao = DATE '2000-01-01' WHERE sequencial_produto = 1", kRecusa, kRecusa,
     kRecusa, "Usuário sem permissão para esta operação."},
    {"INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, codigo_material, usuario_criacao) "
     "VALUES (3, 3, 3, 'OUTRO')",
     kRecusa, kRecusa, kRecusa, "Usuário sem permissão para esta operação."},
    // the product's own rows: each page's own right (the certificate's, fiscal; the others',
    // research and development)
    {"INSERT INTO orvex_ven.composicao_certificado (id_composicao_certificado, sequencial_produto, descricao) "
     "VALUES (nextval('orvex_ven.sq_composicao_certificado'), 1, 'CARNE')",
     kRecusa, kPermite, kRecusa, "não possui permissão para informar o campo DESCRICAO de orvex_ven.composicao_certificado"},
    {"DELETE FROM orvex_ven.composicao_certificado WHERE sequencial_produto = 1", kRecusa, kPermite, kRecusa,
     "não possui permissão para Alterar Produtos"},
    {"INSERT INTO orvex_ven.tabela_nutricional (id_tabela_nutricional, sequencial_produto, codigo, descricao) "
     "VALUES (nextval('orvex_ven.sq_tabela_nutricional'), 1, 1, 'SODIO')",
     kRecusa, kRecusa, kPermite, "não possui permissão para Alterar Produtos"},
    {"DELETE FROM orvex_ven.composicao WHERE sequencial_produto = 1", kRecusa, kRecusa, kPermite, "permissão"},
    {"DELETE FROM orvex_ven.grupo_produto WHERE sequencial_produto = 1", kRecusa, kRecusa, kPermite, "permissão"},
    {"DELETE FROM orvex_ven.composicao_rastreabilidade WHERE sequencial_produto = 1", kRecusa, kRecusa, kPermite,
     "permissão"},
    {"DELETE FROM orvex_ven.produto_similar_pallet WHERE sequencial_produto = 1", kRecusa, kRecusa, kPermite,
     "permissão"},
    {"DELETE FROM orvex_ven.produto_registro_rotulo WHERE sequencial_produto = 1", kRecusa, kRecusa, kPermite,
     "permissão"},
    {"DELETE FROM orvex_ven.produto_ean WHERE sequencial_produto = 1", kRecusa, kRecusa, kPermite, "permissão"},
    {"DELETE FROM orvex_ven.produto_pcp WHERE sequencial_produto = 1", kRecusa, kRecusa, kPermite, "permissão"},
    {"INSERT INTO orvex_ven.cota_venda_produto (id_cota_venda_produto, id_cota_venda, sequencial_produto) "
     "VALUES (nextval('orvex_ven.sq_cota_venda_produto'), 1, 1)",
     kRecusa, kRecusa, kPermite, "permissão"},
    // a key the statement chooses, not drawn from its sequence
    {"INSERT INTO orvex_ven.tabela_nutricional (id_tabela_nutricional, sequencial_produto, codigo, descricao) "
     "VALUES (999999999999, 1, 1, 'SODIO')",
     kRecusa, kRecusa, kRecusa, "permissão"},
    {"DELETE FROM orvex_pcp.padrao_produto WHERE sequencial_produto = 1", kRecusa, kRecusa, kPermite, "permissão"},
    {"DELETE FROM orvex_pcp.imagens_ficha_tecnica WHERE sequencial_produto = 1", kRecusa, kRecusa, kPermite,
     "permissão"},
    {"UPDATE orvex_pcp.revisao_ficha_tecnica SET numero_revisao = 1 WHERE sequencial_produto = 1", kRecusa, kPermite,
     kPermite, "sem permissão"},
    {"DELETE FROM orvex_mat.conversao_unidade WHERE codigo_material = 1", kRecusa, kRecusa, kPermite, "permissão"},
    {"INSERT INTO orvex_mat.material (codigo_material, nome) VALUES (99, 'MATERIAL')", kRecusa, kRecusa, kPermite,
     "permissão"},
    {"DELETE FROM orvex_mat.estoque WHERE codigo_material = 1", kRecusa, kRecusa, kPermite, "permissão"},
    {"DELETE FROM orvex_mat.material_fornecedor WHERE codigo_material = 1", kRecusa, kRecusa, kPermite,
     "permissão"},
    // block history: either right, in the session's company; the approval answers are no login's to write
    {"INSERT INTO orvex_mat.historico_bloqueio_material (id_historico_bloqueio_material, codigo_material, data, tipo, "
     "usuario, situacao_aprovacao, codigo_empresa) VALUES (nextval('orvex_mat.sq_historico_bloqueio_material'), 1, "
     "LOCALTIMESTAMP(0), 'D', 'OUTRO', 'A', 1)",
     kRecusa, kPermite, kPermite, "não possui permissão para Bloquear/Desbloquear Produtos"},
    {"UPDATE orvex_mat.historico_bloqueio_material SET situacao_aprovacao = 'A'", kRecusa, kRecusa, kRecusa,
     "Usuário sem permissão para esta operação."},
    {"DELETE FROM orvex_mat.historico_bloqueio_material", kRecusa, kRecusa, kRecusa,
     "Usuário sem permissão para esta operação."},
    {"INSERT INTO orvex_mat.hist_bloqueio_material_anexos (id_hist_bloqueio_mat_anexos, id_historico_bloqueio_material, "
     "setor_aprovacao) VALUES (nextval('orvex_mat.sq_hist_bloqueio_mat_anexos'), 1, 'P')",
     kRecusa, kPermite, kPermite, "Bloquear/Desbloquear"},
    {"INSERT INTO orvex_ger.historico_workflow (id_historico_workflow, id_tabela_base, chave, resposta, usuario) "
     "VALUES (1, 21, 1, 'S', 'GERENTE')",
     kRecusa, kRecusa, kRecusa, "Usuário sem permissão para esta operação."},
    // families
    {"UPDATE orvex_mat.familia SET nome = 'OUTRA' WHERE codigo_familia = 1", kRecusa, kPermite, kPermite,
     "sem permissão para alterar registros de orvex_mat.familia"},
    {"DELETE FROM orvex_mat.familia WHERE codigo_familia = 1", kRecusa, kPermite, kPermite, "sem permissão"},
    // technical sheets: consulta may add them (its F_FICHATECNICA row), not change them, nor add
    // items to a stored one (a change of that sheet)
    {"INSERT INTO orvex_pcp.ficha_tecnica (id_ficha_tecnica, codigo_ficha_tecnica, descricao) "
     "VALUES (nextval('orvex_pcp.sq_ficha_tecnica'), 2, 'NOVA')",
     kPermite, kPermite, kPermite, ""},
    {"UPDATE orvex_pcp.ficha_tecnica SET descricao = 'OUTRA' WHERE id_ficha_tecnica = 1", kRecusa, kPermite, kPermite,
     "sem permissão para alterar registros de orvex_pcp.ficha_tecnica"},
    {"DELETE FROM orvex_pcp.ficha_tecnica WHERE id_ficha_tecnica = 1", kRecusa, kPermite, kPermite, "sem permissão"},
    {"INSERT INTO orvex_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, tipo, descricao) "
     "VALUES (nextval('orvex_pcp.sq_ficha_tecnica_item'), 1, 'G', 'NOVO')",
     kRecusa, kPermite, kPermite, ""},
    {"UPDATE orvex_pcp.ficha_tecnica_item SET descricao = 'X' WHERE id_ficha_tecnica_item = 1", kRecusa, kPermite,
     kPermite, ""},
    {"DELETE FROM orvex_pcp.ficha_tecnica_unidade WHERE id_ficha_tecnica = 1", kRecusa, kPermite, kPermite, ""},
    {"DELETE FROM orvex_pcp.ficha_tecnica_item_sub WHERE id_ficha_tecnica_item = 1", kRecusa, kPermite, kPermite, ""},
    {"DELETE FROM orvex_pcp.ficha_tecnica_item_cor WHERE id_ficha_tecnica_item = 1", kRecusa, kPermite, kPermite, ""},
    {"DELETE FROM orvex_pcp.ficha_tecnica_processo WHERE id_ficha_tecnica = 1", kRecusa, kPermite, kPermite, ""},
    {"INSERT INTO orvex_pcp.ficha_tecnica_cor (id_ficha_tecnica_cor, id_ficha_tecnica, id_cor) "
     "VALUES (nextval('orvex_pcp.sq_ficha_tecnica_cor'), 1, 1)",
     kRecusa, kPermite, kPermite, ""},
    // the host's numbering (its routine's only) and company, the logs, the session rows of
    // others, the sequences
    {"UPDATE orvex_mat.nota_saida_sequencia SET sequencia_nota = 1", kRecusa, kRecusa, kRecusa,
     "Usuário sem permissão para esta operação."},
    {"UPDATE orvex_mat.nota_entrada SET nota_entrada = 1, uso_interno = 'I'", kRecusa, kRecusa, kRecusa,
     "Usuário sem permissão para esta operação."},
    {"UPDATE orvex_mat.nota_entrada SET valor_total = 0", kRecusa, kRecusa, kRecusa,
     "Usuário sem permissão para esta operação."},
    {"UPDATE orvex_fis.empresa SET razao_social = 'OUTRA'", kRecusa, kRecusa, kRecusa,
     "Usuário sem permissão para esta operação."},
    {"UPDATE orvex_ven.parametros SET imprime_tipo_nota = 3", kRecusa, kRecusa, kRecusa,
     "Usuário sem permissão para esta operação."},
    {"DELETE FROM orvex.parametro_log", kRecusa, kRecusa, kRecusa, "Usuário sem permissão para esta operação."},
    {"UPDATE orvex_mat.integracao_log SET situacao = 'Integração Concluida'", kRecusa, kRecusa, kRecusa,
     "Usuário sem permissão para esta operação."},
    {"SELECT pg_catalog.setval('orvex_ven.sq_produto', 1)", kRecusa, kRecusa, kRecusa,
     "Usuário sem permissão para esta operação."},
    {"SELECT pg_catalog.nextval('orvex_ven.sq_produto')", kPermite, kPermite, kPermite, ""},
};

TEST_F(Fronteira, EachLoginWritesOverPlainSqlWhatTheWindowsLetItWrite) {
    Connection consulta = Como(kConsulta), fiscal = Como(kFiscal), pd = Como(kPd);
    for (const Caso& c : kCasos) {
        for (auto [login, conexao, esperado] : {std::tuple{kConsulta, &consulta, c.consulta},
                                                std::tuple{kFiscal, &fiscal, c.fiscal}, std::tuple{kPd, &pd, c.pd}}) {
            SCOPED_TRACE(std::string(login) + ": " + c.sql);
            const Resultado r = Tenta(*conexao, c.sql);
            EXPECT_EQ(r.estado, esperado) << r.mensagem;
            if (r.estado.empty() || r.estado != esperado) continue;
            const bool todos = std::string(c.consulta) == kRecusa && std::string(c.fiscal) == kRecusa &&
                               std::string(c.pd) == kRecusa;
            const std::string parte = (todos || login != kConsulta) ? c.mensagem : "permissão";
            EXPECT_NE(r.mensagem.find(parte), std::string::npos) << r.mensagem;
        }
    }
}

// What a login writes into the block history carries the login and the server's time, and an
// unblock under the approval workflow is a request, whatever the statement said.
TEST_F(Fronteira, TheBlockHistoryStampsAreTheServers) {
    Connection fiscal = Como(kFiscal);
    const std::string id = *fiscal.scalar("SELECT nextval('orvex_mat.sq_historico_bloqueio_material')");
    fiscal.exec("INSERT INTO orvex_mat.historico_bloqueio_material (id_historico_bloqueio_material, codigo_material, "
                "data, tipo, usuario, situacao_aprovacao, usuario_aprovacao, codigo_empresa) "
                "VALUES (" + id + ", 1, DATE '2001-01-01', 'D', 'OUTRO', 'A', 'GERENTE', 1)");
    const auto r = db().superuser().exec(
        "SELECT usuario, data > LOCALTIMESTAMP - interval '1 day', situacao_aprovacao, usuario_aprovacao IS NULL "
        "  FROM orvex_mat.historico_bloqueio_material WHERE id_historico_bloqueio_material = " + id);
    ASSERT_EQ(r.rows(), 1);
    EXPECT_EQ(r.value(0, 0), kFiscal);
    EXPECT_EQ(r.value(0, 1), "t");
    EXPECT_EQ(r.value(0, 2), "P");
    EXPECT_EQ(r.value(0, 3), "t");
    db().superuser().exec("DELETE FROM orvex_mat.historico_bloqueio_material WHERE id_historico_bloqueio_material = " + id);
}

// A product awaiting approval (the session's company uses the workflow and the material's last
// block-history row is a request) takes no change of a column in the editor's containers, from
// any right, as the editor closes them all; a column outside them still changes.
TEST_F(Fronteira, AProductAwaitingApprovalKeepsTheContainersColumns) {
    Connection& s = db().superuser();
    s.exec("INSERT INTO orvex_mat.historico_bloqueio_material (id_historico_bloqueio_material, codigo_material, data, "
           "tipo, usuario, situacao_aprovacao, codigo_empresa) VALUES (20, 1, LOCALTIMESTAMP(0), 'D', 'ORVEX', 'P', 1)");
    Connection pd = Como(kPd), fiscal = Como(kFiscal);
    for (Connection* c : {&pd, &fiscal}) c->exec("CALL pkg_orvex.set_empresa(1)");
    for (auto [conexao, sql] : {std::pair{&pd, "UPDATE orvex_ven.produto SET dias_validade = 30"},
                                std::pair{&fiscal, "UPDATE orvex_ven.produto SET nbm = '02011000'"}}) {
        SCOPED_TRACE(sql);
        const Resultado r = Tenta(*conexao, sql);
        EXPECT_EQ(r.estado, kRecusa);
        EXPECT_NE(r.mensagem.find("Existem Solicitações Pendentes de Aprovação para Este Produto!"), std::string::npos)
            << r.mensagem;
        EXPECT_EQ(Tenta(*conexao, "UPDATE orvex_ven.produto SET ingredientes = 'SAL'").estado, kPermite);
    }
    // without the workflow in the session's company the request does not hold the product
    pd.exec("CALL pkg_orvex.set_empresa(2)");
    EXPECT_EQ(Tenta(pd, "UPDATE orvex_ven.produto SET dias_validade = 30").estado, kPermite);
    s.exec("DELETE FROM orvex_mat.historico_bloqueio_material WHERE id_historico_bloqueio_material = 20");
}

}  // namespace
