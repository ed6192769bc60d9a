// The technical-sheet objects of db/21_ficha_tecnica.sql: the check that a component would make
// a sheet reach itself, and the one-statement expansion of a sheet's components (order of the
// rows, depths, paths, and a loop stored in the tables shown once and marked).
#include <chrono>
#include <thread>

#include "orvex_testdb/gtest.h"

using orvex::testdb::Connection;

namespace {

class FichaTecnica : public orvex::testdb::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFailure()) return;
        Connection& c = db().connection();
        c.exec("delete from orvex_pcp.ficha_tecnica_item");
        c.exec("delete from orvex_pcp.ficha_tecnica");
        // Sheets 1 (product), 2..5 (components).
        c.exec("insert into orvex_pcp.ficha_tecnica (id_ficha_tecnica, codigo_ficha_tecnica, tipo, descricao) values "
               "(1, 1, 'P', 'LINGUICA'), (2, 2, 'C', 'TEMPERO'), (3, 3, 'C', 'MISTURA'), (4, 4, 'C', 'BASE'), "
               "(5, 5, 'C', 'AVULSA')");
    }
    // An item: id, sheet, parent (0 none), type, component sheet (0 none).
    void item(int id, int ficha, int pai, const char* tipo, int componente = 0) {
        db().connection().exec(
            "insert into orvex_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, id_ficha_tecnica_item_pai, "
            "tipo, id_ficha_tecnica_componente, sequencia) values ($1, $2, nullif($3, '0')::numeric, $4, "
            "nullif($5, '0')::numeric, $1)",
            {std::to_string(id), std::to_string(ficha), std::to_string(pai), tipo, std::to_string(componente)});
    }
    std::string fecha(int ficha, int componente) {
        return db().connection().scalar("select pkg_ficha_tecnica.componente_fecha_ciclo($1, nullif($2, '0')::numeric)::text",
                                        {std::to_string(ficha), std::to_string(componente)})
            .value_or("<null>");
    }
    // The expansion as "path:level[:R]" lines, in the order of the tree's query.
    std::string expansao(int ficha) {
        return db().connection().scalar(
                   "select string_agg(array_to_string(caminho, '/') || ':' || nivel || case when repetido then ':R' else '' end, "
                   "' ' order by nivel, tipo, id_ficha_tecnica_item) from pkg_ficha_tecnica.itens_componentes($1) "
                   "where expandido or repetido",
                   {std::to_string(ficha)})
            .value_or("");
    }
};

TEST_F(FichaTecnica, ComponentThatWouldCloseALoop) {
    // 1 uses 2 (under a group); 2 uses 3; 4 uses 2.
    item(10, 1, 0, "G");
    item(11, 1, 10, "C", 2);
    item(20, 2, 0, "G");
    item(21, 2, 20, "C", 3);
    item(40, 4, 0, "C", 2);
    struct Case {
        int ficha, componente;
        const char* esperado;
    } casos[] = {
        {3, 2, "true"},   // direct: 2 uses 3
        {3, 4, "true"},   // indirect: 4 uses 2, which uses 3
        {3, 3, "true"},   // the sheet itself
        {2, 4, "true"},   // 4 uses 2
        {1, 3, "false"},  // 3 uses nothing
        {4, 3, "false"},  // 4 -> 2 -> 3 already, a second way is no loop
        {5, 1, "false"},  // a product sheet above is not reached through components
        {3, 0, "false"},  // no component yet
    };
    for (const auto& k : casos) EXPECT_EQ(fecha(k.ficha, k.componente), k.esperado) << k.ficha << " using " << k.componente;
}

// Two sessions each add a use that closes a loop with the other's (2 uses 3 while 3 is made to
// use 2): the second check waits for the first session's save and then sees its item, so the
// second use is refused; never both stored.
TEST_F(FichaTecnica, TwoSessionsClosingALoopAreSerialised) {
    // the keys the sessions write are ones the sequence gave
    db().superuser().exec("SELECT pg_catalog.setval('orvex_pcp.sq_ficha_tecnica_item', 1000)");
    item(20, 2, 0, "G");
    item(30, 3, 0, "G");
    Connection first = db().connect();
    first.exec("begin");
    EXPECT_EQ(first.scalar("select pkg_ficha_tecnica.componente_fecha_ciclo(2, 3)::text").value_or(""), "false");
    first.exec("insert into orvex_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, id_ficha_tecnica_item_pai, "
               "tipo, id_ficha_tecnica_componente, sequencia) values (21, 2, 20, 'C', 3, 21)");
    std::thread commit([&first] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        first.exec("commit");
    });
    Connection second = db().connect();
    second.exec("begin");
    const std::string closes = second.scalar("select pkg_ficha_tecnica.componente_fecha_ciclo(3, 2)::text").value_or("");
    second.exec("rollback");
    commit.join();
    EXPECT_EQ(closes, "true");
}

TEST_F(FichaTecnica, ExpansionFollowsComponentsAtAnyDepth) {
    item(10, 1, 0, "G");
    item(11, 1, 10, "C", 2);
    item(12, 1, 10, "M");
    item(13, 1, 0, "C", 2);  // the same component twice
    item(20, 2, 0, "G");
    item(21, 2, 20, "M");
    item(22, 2, 20, "C", 3);
    item(30, 3, 0, "M");
    EXPECT_EQ(expansao(1),
              "13/20:2 13/20/22:3 10/11/20:3 13/20/21:3 10/11/20/22:4 10/11/20/21:4 13/20/22/30:4 10/11/20/22/30:5");
    // A component whose sheet has no items expands to nothing.
    item(14, 1, 0, "C", 5);
    EXPECT_EQ(db().connection().scalar("select count(*) from pkg_ficha_tecnica.itens_componentes(1) where caminho[1] = 14 "
                                       "and expandido"),
              "0");
}

TEST_F(FichaTecnica, StoredLoopIsShownOnceAndMarked) {
    // Written straight into the tables: 2 uses 3 and 3 uses 2; 1 uses 2.
    item(11, 1, 0, "C", 2);
    item(21, 2, 0, "C", 3);
    item(31, 3, 0, "C", 2);
    item(32, 3, 0, "C", 3);  // and 3 uses itself
    EXPECT_EQ(expansao(1), "11/21:2 11/21/31:3:R 11/21/32:3:R");
    EXPECT_EQ(expansao(3), "32:1:R 31/21:2:R");
}

}  // namespace

namespace {

// The bulk replacement in one sheet: what it returns, and the component and material of each
// item afterwards ("id:component/material").
TEST_F(FichaTecnica, ReplacementInOneSheet) {
    Connection& c = db().connection();
    // 1 uses 2 twice and material 7; 4 uses 2; 5 uses 1 (so 1 inside 5 would loop).
    item(10, 1, 0, "C", 2);
    item(11, 1, 0, "C", 2);
    item(40, 4, 0, "C", 2);
    item(50, 5, 0, "C", 1);
    c.exec("insert into orvex_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, tipo, codigo_material) "
           "values (12, 1, 'M', 7)");
    const auto itens = [&] {
        return c.scalar("select string_agg(id_ficha_tecnica_item || ':' || coalesce(id_ficha_tecnica_componente::text, '') || '/' "
                        "|| coalesce(codigo_material::text, ''), ' ' order by id_ficha_tecnica_item) "
                        "from orvex_pcp.ficha_tecnica_item")
            .value_or("");
    };
    struct Case {
        int componente, destino, origem, ficha;
        const char* retorno;
        const char* depois;
    } casos[] = {
        {1, 3, 2, 1, "true", "10:3/ 11:3/ 12:/7 40:2/ 50:1/"},   // every use in the sheet, no other sheet
        {1, 5, 3, 1, "false", "10:3/ 11:3/ 12:/7 40:2/ 50:1/"},  // 5 uses 1: refused, nothing changed
        {1, 5, 9, 1, "true", "10:3/ 11:3/ 12:/7 40:2/ 50:1/"},   // the sheet does not use the origin
        {0, 8, 7, 1, "true", "10:3/ 11:3/ 12:/8 40:2/ 50:1/"},   // material
        {0, 9, 7, 1, "true", "10:3/ 11:3/ 12:/8 40:2/ 50:1/"},   // material no longer there
    };
    for (const Case& k : casos) {
        SCOPED_TRACE(std::to_string(k.componente) + " " + std::to_string(k.destino) + " " + std::to_string(k.origem));
        EXPECT_EQ(c.scalar("select pkg_ficha_tecnica.substitui_item($1, $2, $3, $4)::text",
                           {std::to_string(k.componente), std::to_string(k.destino), std::to_string(k.origem),
                            std::to_string(k.ficha)})
                      .value_or("<null>"),
                  k.retorno);
        EXPECT_EQ(itens(), k.depois);
    }
}

}  // namespace
