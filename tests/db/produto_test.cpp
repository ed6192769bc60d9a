// Products and their materials, v_produto's block state, the technical-sheet revision, the approval
// sector, the labels view and the technical-sheet copy.
#include <functional>

#include "orvex_testdb/gtest.h"

using orvex::testdb::Connection;
using orvex::testdb::Result;

namespace {

// Runs the product and technical-sheet routines against a test database, mostly as the ordinary
// login, and reads the result back through tables and views. The suite first gives that login its
// product rights, which later product inserts rely on, and a small helper then creates the
// products. Rows written on one connection are read on another, so each test takes its own range
// of product numbers to keep clear of the others. The longest test compares a stored block state
// with the history it is derived from after each of a series of changes.
class Produto : public orvex::testdb::DatabaseTest {
protected:
    // Runs once for the suite, after the base class has made the database ready; the rights row is
    // therefore inserted only once.
    static void SetUpTestSuite() {
        DatabaseTest::SetUpTestSuite();
        // With no database available there is nothing to write to, so it returns before using
        // db().
        if (!orvex::testdb::TestDatabase::available()) return;
        // The product's writes take a product right on the server too.
        db().superuser().exec("insert into orvex_ven.permissao_produto (usuario, pesquisa_desenvolvimento, fiscal) "
                              "values ('" + db().login() + "', 1, 1)");
    }
    // Inserts a product as the caller's connection and does not create the material. Products
    // given the same material number share that material's block history.
    static void produto(const Connection& c, int seq, int codigo, int material, const char* descricao) {
        c.exec("insert into orvex_ven.produto (sequencial_produto, codigo_produto, codigo_material, descricao, "
               "codigo_unidade_medida) values ($1, $2, $3, $4, 'KG')",
               {std::to_string(seq), std::to_string(codigo), std::to_string(material), descricao});
    }
};

TEST_F(Produto, ANewProductBringsItsMaterialRow) {
    Connection& c = db().connection();
    // The test never inserts material 5001 itself; the row read below has to come from the product
    // insert, with its name and unit.
    produto(c, 101, 5001, 5001, "PICANHA");
    EXPECT_EQ(c.scalar("select nome || '/' || codigo_unidade_medida from orvex_mat.material where codigo_material = 5001"),
              "PICANHA/KG");
    // A second product of the same material keeps the material as it was.
    produto(c, 102, 5002, 5001, "PICANHA FATIADA");
    // Count and name together show that the second product neither added a material row nor
    // renamed the first one.
    EXPECT_EQ(c.scalar("select count(*) || ':' || min(nome) from orvex_mat.material where codigo_material = 5001"),
              "1:PICANHA");
}

TEST_F(Produto, VProdutoShowsTheLatestBlockHistoryRow) {
    Connection& c = db().connection();
    // The history lists rows from oldest to newest, and nullptr as the approval stands for SQL
    // NULL.
    struct Case {
        std::vector<std::pair<const char*, const char*>> history;  // tipo, situacao_aprovacao
        const char* expected;  // ativo, situacao_aprovacao_historico, possui_solicitacao_workflow
    };
    // Only the newest row decides. A lone B blocks; a D after it lifts the block only when
    // approved, and a NULL approval counts as approved. While the D waits with P the product stays
    // blocked and the request flag is 1; refused with R, it stays blocked and the flag goes back
    // to 0.
    const std::vector<Case> cases = {
        {{}, "D A 0"},
        {{{"B", "A"}}, "B A 0"},
        {{{"B", "A"}, {"D", "P"}}, "B P 1"},
        {{{"B", "A"}, {"D", "R"}}, "B R 0"},
        {{{"B", "A"}, {"D", "A"}}, "D A 0"},
        {{{"B", "A"}, {"D", nullptr}}, "D A 0"},
    };
    int seq = 200;
    for (const auto& k : cases) {
        // Each case gets its own product and material, such as 201 with 6201, so the histories do
        // not mix.
        ++seq;
        produto(c, seq, 6000 + seq, 6000 + seq, "PRODUTO");
        // The ids come from a sequence in insertion order, so the last pair inserted is the latest
        // history row.
        for (const auto& [tipo, situacao] : k.history) {
            // The module inserts history rows without a column list.
            c.exec("INSERT INTO ORVEX_MAT.HISTORICO_BLOQUEIO_MATERIAL (SELECT nextval('orvex_mat.sq_historico_bloqueio_material'), "
                   "$1::numeric, sysdate(), 'motivo', $2, session_user, 1, $3, NULL, NULL, 'A', 1)",
                   {std::to_string(6000 + seq), tipo,
                    situacao != nullptr ? std::optional<std::string>(situacao) : std::nullopt});
        }
        // Joining with || gives NULL if any part is NULL, so this also requires the view to fill
        // all three columns, even for a product without history.
        EXPECT_EQ(c.scalar("select ativo || ' ' || situacao_aprovacao_historico || ' ' || possui_solicitacao_workflow "
                           "from orvex_ven.v_produto where sequencial_produto = $1",
                           {std::to_string(seq)}),
                  k.expected)
            << "history rows: " << k.history.size();
    }
}

// The block state the server keeps for each product (what v_produto's ATIVO and latest history row
// are read from) against the history itself, after every way a product or its history changes:
// the products whose kept state, latest row, its approval, material or list order differ from
// what the history and the product say, and those without their row.
const char* const kEstadoDivergente = R"SQL(
SELECT coalesce(string_agg(p.sequencial_produto::text, ',' ORDER BY p.sequencial_produto), '')
  FROM orvex_ven.produto p
  LEFT JOIN orvex_ven.produto_bloqueio_atual b ON b.sequencial_produto = p.sequencial_produto
  LEFT JOIN LATERAL (SELECT hb.id_historico_bloqueio_material, hb.tipo, hb.situacao_aprovacao
                       FROM orvex_mat.historico_bloqueio_material hb
                      WHERE hb.codigo_material = p.codigo_material
                      ORDER BY hb.id_historico_bloqueio_material DESC LIMIT 1) h ON true
 WHERE b.sequencial_produto IS NULL
    OR b.ativo IS DISTINCT FROM CASE WHEN h.tipo IS NULL THEN 'D'
                                     WHEN h.tipo = 'D' AND coalesce(h.situacao_aprovacao, 'A') = 'A' THEN 'D'
                                     ELSE 'B' END
    OR b.id_historico_bloqueio_material IS DISTINCT FROM h.id_historico_bloqueio_material
    OR b.situacao_aprovacao IS DISTINCT FROM coalesce(h.situacao_aprovacao, 'A')
    OR b.codigo_material IS DISTINCT FROM p.codigo_material
    OR b.codigo_produto_numero IS DISTINCT FROM to_number(p.codigo_produto::varchar(20))
)SQL";

// Runs a chain of changes to history and products. After each step it checks the state of every
// product against the history, and then the value the login sees for the products that the step
// names.
TEST_F(Produto, KeptBlockStateFollowsTheHistoryOnEveryPath) {
    // The login makes the changes it is able to make; updates, deletes and bulk loads go through
    // the superuser.
    Connection& c = db().connection();
    Connection& s = db().superuser();
    // Takes the connection as an argument, and an approval of nullptr is stored as NULL.
    auto historico = [&](const Connection& quem, int material, const char* tipo, const char* situacao) {
        quem.exec("INSERT INTO ORVEX_MAT.HISTORICO_BLOQUEIO_MATERIAL (SELECT nextval('orvex_mat.sq_historico_bloqueio_material'), "
                  "$1::numeric, sysdate(), 'motivo', $2, session_user, 1, $3, NULL, NULL, 'A', 1)",
                  {std::to_string(material), tipo, situacao != nullptr ? std::optional<std::string>(situacao) : std::nullopt});
    };
    // Highest history id of the material. The result is dereferenced, so the material must have at
    // least one row when a step calls it.
    auto ultimo = [&](int material) {
        return *s.scalar("select max(id_historico_bloqueio_material) from orvex_mat.historico_bloqueio_material "
                         "where codigo_material = $1", {std::to_string(material)});
    };
    // Reads through the view on the login's connection, the way a user would see the state.
    auto ativo = [&](int seq) {
        return c.scalar("select ativo from orvex_ven.v_produto where sequencial_produto = $1", {std::to_string(seq)});
    };
    // Two products of one material, one of another.
    produto(c, 1301, 17301, 17301, "ACEM");
    produto(c, 1302, 17302, 17301, "ACEM MOIDO");
    produto(c, 1303, 17303, 17303, "MAMINHA");
    // The steps depend on their order, as each starts from what the one before left. Deleting the
    // latest row, for example, removes the refused D and uncovers the older B, so the product is
    // still blocked. After the move to material 17399, product 1303 is given 17399 as its own code
    // and must stay D, because the block follows the material and not the product code.
    const struct Passo {
        const char* nome;
        std::function<void()> faz;
        std::vector<std::pair<int, const char*>> ativos;  // product, expected ATIVO
    } passos[] = {
        {"block by a login", [&] { historico(c, 17301, "B", "A"); }, {{1301, "B"}, {1302, "B"}, {1303, "D"}}},
        {"unblock request", [&] { historico(c, 17301, "D", "P"); }, {{1301, "B"}, {1302, "B"}}},
        {"request approved",
         [&] { s.exec("update orvex_mat.historico_bloqueio_material set situacao_aprovacao = 'A' where id_historico_bloqueio_material = " + ultimo(17301)); },
         {{1301, "D"}, {1302, "D"}}},
        {"approval taken back",
         [&] { s.exec("update orvex_mat.historico_bloqueio_material set situacao_aprovacao = 'R' where id_historico_bloqueio_material = " + ultimo(17301)); },
         {{1301, "B"}}},
        {"latest row deleted",
         [&] { s.exec("delete from orvex_mat.historico_bloqueio_material where id_historico_bloqueio_material = " + ultimo(17301)); },
         {{1301, "B"}, {1302, "B"}}},
        {"every row deleted", [&] { s.exec("delete from orvex_mat.historico_bloqueio_material where codigo_material = 17301"); },
         {{1301, "D"}, {1302, "D"}}},
        {"several materials in one statement",
         [&] {
             // One statement inserts rows for two materials, so the kept state has to be refreshed
             // for both and not just for one row of the statement.
             s.exec("insert into orvex_mat.historico_bloqueio_material (id_historico_bloqueio_material, codigo_material, data, tipo, "
                    "situacao_aprovacao) select nextval('orvex_mat.sq_historico_bloqueio_material'), m, localtimestamp(0), 'B', 'A' "
                    "from unnest(array[17301, 17303]) m");
         },
         {{1301, "B"}, {1302, "B"}, {1303, "B"}}},
        {"row moved to another material",
         [&] { s.exec("update orvex_mat.historico_bloqueio_material set codigo_material = 17399 where codigo_material = 17303"); },
         {{1303, "D"}}},
        {"new product of a blocked material", [&] { produto(c, 1304, 17304, 17301, "ACEM EM CUBOS"); }, {{1304, "B"}}},
        {"product moved to an unblocked material",
         [&] { s.exec("update orvex_ven.produto set codigo_material = 17303 where sequencial_produto = 1302"); }, {{1302, "D"}}},
        {"product moved back", [&] { s.exec("update orvex_ven.produto set codigo_material = 17301 where sequencial_produto = 1302"); },
         {{1302, "B"}}},
        {"product's code changed", [&] { s.exec("update orvex_ven.produto set codigo_produto = 17399 where sequencial_produto = 1303"); },
         {{1303, "D"}}},
        {"a save that changes neither", [&] { s.exec("update orvex_ven.produto set descricao = 'ACEM' where sequencial_produto = 1301"); },
         {{1301, "B"}}},
        {"product deleted", [&] { s.exec("delete from orvex_ven.produto where sequencial_produto = 1304"); }, {}},
        {"products loaded in bulk",
         [&] {
             // Odd numbers get a material of their own and even numbers the blocked 17301: i = 1
             // makes product 1401 with material 17401, expected D, and i = 2 makes 1402, expected
             // B.
             s.exec("insert into orvex_ven.produto (sequencial_produto, codigo_produto, codigo_material, descricao) "
                    "select 1400 + i, 17400 + i, case when i % 2 = 0 then 17301 else 17400 + i end, 'LOTE' from generate_series(1, 6) i");
         },
         {{1401, "D"}, {1402, "B"}}},
    };
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.nome);
        // The action runs only now, so an id that it looks up inside is the latest one at this
        // step.
        p.faz();
        // The query lists the numbers of products that differ, joined with commas, and gives an
        // empty text when all agree. A failure therefore names the products concerned.
        EXPECT_EQ(s.scalar(kEstadoDivergente), "");
        for (const auto& [seq, esperado] : p.ativos) EXPECT_EQ(ativo(seq), esperado) << "product " << seq;
    }
    // The comparison query starts from the product table and cannot see a state row whose product
    // is gone, so the deleted product 1304 is checked separately.
    EXPECT_EQ(s.scalar("select count(*) from orvex_ven.produto_bloqueio_atual where sequencial_produto = 1304"), "0");

    // No login writes the state, nor reads it but through the view.
    for (const char* sql : {"update orvex_ven.produto_bloqueio_atual set ativo = 'D'",
                            "delete from orvex_ven.produto_bloqueio_atual",
                            "insert into orvex_ven.produto_bloqueio_atual values (999, 999, 999, null, 'B', 'A')",
                            "select count(*) from orvex_ven.produto_bloqueio_atual",
                            "select orvex_ven.produto_bloqueio_recalcula(array[17301])"}) {
        SCOPED_TRACE(sql);
        // Looks for the refusal itself, so a statement that fails for some other reason does not
        // pass.
        EXPECT_NE(c.error_of(sql).find("permission denied"), std::string::npos);
    }
    // The refused statements must have left the kept state as it was.
    EXPECT_EQ(s.scalar(kEstadoDivergente), "");
}

TEST_F(Produto, RevisionRisesAndNumbersTheWaitingSheetChanges) {
    Connection& c = db().connection();
    produto(c, 301, 7301, 7301, "COSTELA");
    // Starts from a known revision, so the call below has to reach 2.
    c.exec("update orvex_ven.produto set numero_revisao = 1 where sequencial_produto = 301");
    // Row 1 already has its number; rows 2 and 3 have none and are the changes waiting for one.
    c.exec("insert into orvex_pcp.revisao_ficha_tecnica (id_revisao_ficha_tecnica, sequencial_produto, numero_revisao, "
           "descritivo) values (1, 301, 1, 'inclusão'), (2, 301, null, 'embalagem'), (3, 301, null, 'validade')");

    // Raises the product from 1 to 2 and writes the new number into the waiting rows. Here the
    // argument is bound as text; further down it is a literal.
    c.exec("CALL pkg_produto.atualiza_numero_revisao_ft($1)", {"301"});
    EXPECT_EQ(c.scalar("select numero_revisao from orvex_ven.v_produto where sequencial_produto = 301"), "2");
    // The date is compared with the server's own clock and may be up to five seconds off.
    EXPECT_EQ(c.scalar("select abs(extract(epoch from data_revisao - localtimestamp(0))) < 5 "
                       "from orvex_ven.v_produto where sequencial_produto = 301"),
              "t");
    // Row 1 keeps its 1 while both waiting rows take 2. The query has no product filter, so a
    // revision left by an earlier test would appear in this list.
    EXPECT_EQ(c.scalar("select string_agg(numero_revisao::text, ',' order by id_revisao_ficha_tecnica) "
                       "from orvex_pcp.revisao_ficha_tecnica"),
              "1,2,2");

    // Each call raises it again, also when no change waits for a number.
    c.exec("CALL pkg_produto.atualiza_numero_revisao_ft(301)");
    EXPECT_EQ(c.scalar("select numero_revisao from orvex_ven.produto where sequencial_produto = 301"), "3");
    // The product is now at 3, but no row was waiting, so the highest number in the revision table
    // stays at 2.
    EXPECT_EQ(c.scalar("select max(numero_revisao) from orvex_pcp.revisao_ficha_tecnica"), "2");

    // An unknown product raises an error that names the number and is not passed over in silence.
    const std::string err = c.error_of("CALL pkg_produto.atualiza_numero_revisao_ft(999999)");
    EXPECT_NE(err.find("Produto não encontrado (sequencial 999999)."), std::string::npos) << err;
}

// The answer depends on which kinds of change have P as their approval: a fiscal one alone gives
// F, a sheet revision alone gives P, and both together give A.
TEST_F(Produto, ApprovalSectorFollowsWhatWaitsForApproval) {
    Connection& c = db().connection();
    // One combination of pending changes; nullptr means that no row of that kind is inserted.
    struct Case {
        const char* fiscal;   // situacao_aprovacao of a fiscal change, or nullptr for none
        const char* revisao;  // the same for a sheet revision
        const char* expected;
    };
    const std::vector<Case> cases = {
        {nullptr, nullptr, "A"},  // nothing waits: null, which the caller turns into A
        {"P", nullptr, "F"},
        {nullptr, "P", "P"},
        {"P", "P", "A"},
        {"A", "R", "A"},          // approved and refused changes do not wait
        {"P", "A", "F"},
    };
    // Product numbers run from 401 and codes from 8401, a fresh product for each case.
    int seq = 400;
    for (const auto& k : cases) {
        ++seq;
        produto(c, seq, 8000 + seq, 8000 + seq, "PRODUTO");
        if (k.fiscal != nullptr) {
            c.exec("insert into orvex_ven.log_produto_fiscal (id_log_produto_fiscal, sequencial_produto, "
                   "situacao_aprovacao) values (nextval('orvex_ven.sq_log_produto_fiscal'), $1, $2)",
                   {std::to_string(seq), k.fiscal});
        }
        if (k.revisao != nullptr) {
            // Adding 1000 to the sequence value keeps these ids away from the fixed ids 1 to 3
            // used for revisions in the test above.
            c.exec("insert into orvex_pcp.revisao_ficha_tecnica (id_revisao_ficha_tecnica, sequencial_produto, "
                   "situacao_aprovacao) values (nextval('orvex_pcp.sq_revisao_ficha_tecnica') + 1000, $1, $2)",
                   {std::to_string(seq), k.revisao});
        }
        // The function takes the product code, 8000 + seq, and not the sequential number under
        // which the changes were stored.
        EXPECT_EQ(c.scalar("SELECT NVL(pkg_wf_historico_bloq_produto.RETORNA_SETOR_ALTERACAO($1), 'A') SETOR FROM DUAL",
                           {std::to_string(8000 + seq)}),
                  k.expected)
            << seq;
    }
    // Product 8401 is the first case, with nothing waiting. Without NVL the answer is NULL, which
    // sets it apart from the A that the function itself returns when both kinds wait.
    EXPECT_EQ(c.scalar("select pkg_wf_historico_bloq_produto.retorna_setor_alteracao(8401)"), std::nullopt);
}

TEST_F(Produto, LabelsInStockAreListedByTheView) {
    Connection& c = db().connection();
    produto(c, 501, 9501, 9501, "LINGUIÇA");
    // Label 1 is an active E and should be listed. Label 2 is cancelled. Label 3 is a G released
    // for entry and not for exit, so it is listed too, while label 4 has already been released for
    // exit and drops out.
    c.exec("insert into orvex_pcp.etiqueta (id_etiqueta, sequencial_produto, codigo_almoxarifado, tipo, cancelado, "
           "expedido, liberado_entrada, liberado_saida) values "
           "(1, 501, 10, 'E', 0, 0, 0, 0), (2, 501, 11, 'E', 1, 0, 0, 0), (3, 501, 12, 'G', 0, 0, 1, 0), "
           "(4, 501, 13, 'G', 0, 0, 1, 1)");
    // The two halves apply different rules: E labels need only be neither cancelled nor
    // dispatched, while G labels must also be released for entry and not for exit.
    const Result r = c.exec(
        "SELECT v.codigo_almoxarifado   FROM orvex.v_posicao_etiqueta v  WHERE v.sequencial_produto = $1"
        "   AND v.cancelado = 0   AND v.expedido = 0   AND v.tipo = 'E' UNION ALL "
        "SELECT v.codigo_almoxarifado   FROM orvex.v_posicao_etiqueta v  WHERE v.sequencial_produto = $1"
        "   AND v.cancelado = 0   AND v.expedido = 0   AND v.tipo = 'G'   AND v.liberado_entrada = 1"
        "   AND v.liberado_saida = 0",
        {"501"});
    // Stops here on a wrong count, because the lines below read both rows by position.
    ASSERT_EQ(r.rows(), 2);
    EXPECT_EQ(r.value(0, 0), "10");
    EXPECT_EQ(r.value(1, 0), "12");
}

TEST_F(Produto, SheetCopyTakesTheWholeSheetWithItsTree) {
    Connection& c = db().connection();
    c.exec("insert into orvex_pcp.processo values (1, 'Desossa'), (2, 'Embalagem')");
    c.exec("insert into orvex_pcp.cor values (1, 'Vermelho')");
    // Sheet 901 is the one to copy. Sheet 902 exists because an item of 901 uses it as a
    // component.
    c.exec("insert into orvex_pcp.ficha_tecnica (id_ficha_tecnica, codigo_ficha_tecnica, tipo, descricao, "
           "codigo_unidade_medida, fator, caminho_documento, id_cor) values "
           "(901, 10, 'P', 'FT ORIGEM', 'KG', 1, 'doc.pdf', 1), (902, 11, 'C', 'TEMPERO', 'KG', 1, null, null)");
    // A column added later is copied too.
    db().superuser().exec("alter table orvex_pcp.ficha_tecnica_item add column observacao varchar(100)");
    // Items 911 to 913 belong to sheet 901: a group, a material inside that group and a component
    // pointing to sheet 902. Item 921 belongs to 902 and must not be copied.
    c.exec("insert into orvex_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, id_ficha_tecnica_item_pai, "
           "tipo, descricao, codigo_material, id_ficha_tecnica_componente, quantidade, observacao) values "
           "(911, 901, null, 'G', 'CARNES', null, null, null, null), "
           "(912, 901, 911, 'M', 'PICANHA', 5001, null, 1.25, 'resfriada'), "
           "(913, 901, null, 'C', 'TEMPERO', null, 902, 0.1, null), "
           "(921, 902, null, 'M', 'SAL', 7001, null, 1, null)");
    // The substitute and the colour variant hang on item 912 and not on the sheet, so the copy has
    // to attach them to the new item's id.
    c.exec("insert into orvex_pcp.ficha_tecnica_item_sub values (901, 912, 5002)");
    c.exec("insert into orvex_pcp.ficha_tecnica_item_cor values (912, 1, 5003)");
    c.exec("insert into orvex_pcp.ficha_tecnica_unidade values (901, 901, 'CX', 12)");
    c.exec("insert into orvex_pcp.ficha_tecnica_processo (id_ficha_tecnica_processo, id_ficha_tecnica, id_processo, ordem, "
           "agrupar_cor) values (901, 901, 1, 1, 1), (902, 901, 2, 2, 0)");
    c.exec("insert into orvex_pcp.ficha_tecnica_cor values (901, 901, 1)");

    // Copies the sheet under a new description, with its items and the rows that depend on them.
    c.exec("CALL pkg_ficha_tecnica.copiar($1, $2)", {"901", "FT CÓPIA"});

    // The call hands back no id here, so the copy is found by its description, which has to be
    // unique among the sheets.
    const auto nova = c.scalar("select id_ficha_tecnica from orvex_pcp.ficha_tecnica where descricao = 'FT CÓPIA'");
    ASSERT_TRUE(nova.has_value());
    // The joined text reads as code 12, type P, unit KG, factor 1, document doc.pdf and colour 1.
    // Codes 10 and 11 are taken, so the copy gets the next one; the other fields match the origin.
    EXPECT_EQ(c.scalar("select codigo_ficha_tecnica || tipo || codigo_unidade_medida || fator || caminho_documento || id_cor "
                       "from orvex_pcp.ficha_tecnica where id_ficha_tecnica = $1",
                       {nova}),
              "12PKG1doc.pdf1");
    // The tree: the material hangs under the copied group, not under the origin's.
    EXPECT_EQ(c.scalar("select string_agg(i.descricao || ':' || coalesce(p.descricao, '-') || ':' || "
                       "coalesce(i.observacao, '-') || ':' || coalesce(i.id_ficha_tecnica_componente::text, '-'), ' ' "
                       "order by i.descricao) "
                       "from orvex_pcp.ficha_tecnica_item i left join orvex_pcp.ficha_tecnica_item p "
                       "on p.id_ficha_tecnica_item = i.id_ficha_tecnica_item_pai "
                       "where i.id_ficha_tecnica = $1 and (p.id_ficha_tecnica is null or p.id_ficha_tecnica = $1)",
                       {nova}),
              "CARNES:-:-:- PICANHA:CARNES:resfriada:- TEMPERO:-:-:902");
    // Both joins go through the new sheet's items, so 5002/5003 appears only if the substitute and
    // the colour variant were attached to the copied item.
    EXPECT_EQ(c.scalar("select s.codigo_material || '/' || ic.codigo_material from orvex_pcp.ficha_tecnica_item i "
                       "join orvex_pcp.ficha_tecnica_item_sub s on s.id_ficha_tecnica_item = i.id_ficha_tecnica_item "
                       "join orvex_pcp.ficha_tecnica_item_cor ic on ic.id_ficha_tecnica_item = i.id_ficha_tecnica_item "
                       "where i.id_ficha_tecnica = $1",
                       {nova}),
              "5002/5003");
    // One unit, then the two processes as id, order and colour grouping, then one colour: 1, 1-1-1
    // with 2-2-0, and 1.
    EXPECT_EQ(c.scalar("select (select count(*) from orvex_pcp.ficha_tecnica_unidade where id_ficha_tecnica = $1) || '/' || "
                       "(select string_agg(id_processo || '-' || ordem || '-' || agrupar_cor, ',' order by ordem) "
                       "   from orvex_pcp.ficha_tecnica_processo where id_ficha_tecnica = $1) || '/' || "
                       "(select count(*) from orvex_pcp.ficha_tecnica_cor where id_ficha_tecnica = $1)",
                       {nova}),
              "1/1-1-1,2-2-0/1");
    // The origin is unchanged.
    EXPECT_EQ(c.scalar("select count(*) from orvex_pcp.ficha_tecnica_item where id_ficha_tecnica = 901"), "3");
    // One substitute belongs to the origin and one to the copy.
    EXPECT_EQ(c.scalar("select count(*) from orvex_pcp.ficha_tecnica_item_sub"), "2");

    EXPECT_NE(c.error_of("CALL pkg_ficha_tecnica.copiar(999, 'X')").find("Ficha técnica de origem não encontrada"),
              std::string::npos);
    // A description of blanks alone is refused just like a missing one.
    EXPECT_NE(c.error_of("CALL pkg_ficha_tecnica.copiar(901, '   ')").find("Informe a descrição"), std::string::npos);
    // Sheets 901, 902 and the one copy make three, so the two refused calls left no partial sheet
    // behind.
    EXPECT_EQ(c.scalar("select count(*) from orvex_pcp.ficha_tecnica"), "3");
}

}  // namespace
