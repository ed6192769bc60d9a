// A technical sheet of about 5,000 displayed items over 6 levels: the time to the full tree in
// the tree control (the item query, the build and the one-statement expansion of the
// components) and the statements sent, against the same rows read by one raw recursive query
// over libpq, in the same run. A third case expands the components with one query per component
// node, the way a node-by-node expansion reads them, for comparison.
// Judged: the full tree at most 10 times the raw recursive query.
//
// Sheet 1: 20 groups, each with 5 groups, each with 19 materials and 1 component (sheet 2); sheet
// 2: 3 groups, each with 1 group of 8 materials. Displayed: 2,120 own items + 100 x 30 expanded.
// Run with the private cluster's environment (ORVEX_PGHOST); a fresh database is cloned.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <libpq-fe.h>

#include "catalogue/ficha/FichaTecnicaArvore.h"
#include "db/Database.h"
#include "orvex_bench/smoke.h"
#include "orvex_testdb/testdb.h"

namespace {

std::unique_ptr<orvex::testdb::TestDatabase> g_db;
std::unique_ptr<db::Database> g_banco;

const char* const kCarga = R"SQL(
insert into orvex_mat.unidade_medida values ('KG', 'QUILO') on conflict do nothing;
insert into orvex_mat.material select 5000 + g, 'MATERIAL ' || g, 'KG' from generate_series(1, 50) g on conflict do nothing;
insert into orvex_pcp.ficha_tecnica (id_ficha_tecnica, codigo_ficha_tecnica, tipo, descricao, codigo_unidade_medida, fator)
values (1, 1, 'P', 'PRODUTO', 'KG', 1), (2, 2, 'C', 'COMPONENTE', 'KG', 1);
-- sheet 1: groups 1..20 (level 1), 100 + 5 subgroups each (level 2), leaves (level 3)
insert into orvex_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, tipo, descricao, sequencia)
select g, 1, 'G', 'GRUPO ' || g, g from generate_series(1, 20) g;
insert into orvex_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, id_ficha_tecnica_item_pai, tipo, descricao, sequencia)
select 100 + (g - 1) * 5 + s, 1, g, 'G', 'SUBGRUPO ' || g || '.' || s, s from generate_series(1, 20) g, generate_series(1, 5) s;
insert into orvex_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, id_ficha_tecnica_item_pai, tipo, codigo_material,
                                          codigo_unidade_medida, quantidade, consumo_real, tipo_consumo_previsto, tipo_consumo_real, sequencia)
select 1000 + (p - 101) * 20 + m, 1, p, 'M', 5000 + m, 'KG', 0.5, 0.5, 'F', 'F', m from generate_series(101, 200) p, generate_series(1, 19) m;
insert into orvex_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, id_ficha_tecnica_item_pai, tipo,
                                          id_ficha_tecnica_componente, codigo_unidade_medida, quantidade, consumo_real)
select 1000 + (p - 101) * 20 + 20, 1, p, 'C', 2, 'KG', 1, 1 from generate_series(101, 200) p;
-- sheet 2: 3 groups (level 4), one subgroup each (level 5), 8 materials each (level 6)
insert into orvex_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, tipo, descricao, sequencia)
select 9000 + g, 2, 'G', 'C-GRUPO ' || g, g from generate_series(1, 3) g;
insert into orvex_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, id_ficha_tecnica_item_pai, tipo, descricao, sequencia)
select 9100 + g, 2, 9000 + g, 'G', 'C-SUBGRUPO ' || g, 1 from generate_series(1, 3) g;
insert into orvex_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, id_ficha_tecnica_item_pai, tipo, codigo_material,
                                          codigo_unidade_medida, quantidade, consumo_real, sequencia)
select 9200 + g * 10 + m, 2, 9100 + g, 'M', 5000 + m, 'KG', 0.25, 0.25, m from generate_series(1, 3) g, generate_series(1, 8) m;
analyze orvex_pcp.ficha_tecnica_item;
)SQL";

void Setup() {
    if (g_db) return;
    g_db = std::make_unique<orvex::testdb::TestDatabase>();
    // The rows through the superuser, who owns the tables and may analyse them.
    g_db->superuser().exec(kCarga);
    g_banco = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
    g_banco->SetHandle(g_db->conn());
}

// The full tree: item query, build, expansion.
void BM_ArvoreCompleta(benchmark::State& state) {
    Setup();
    TFichaTecnicaItens itens;
    ui::TreeList tree;
    ficha::PreparaTreeList(tree);
    TArvoreFichaTecnica arvore(tree, itens.Q_Item, itens.Q_ItemComponente, itens.Q_LocalizaEstrutura);
    int nos = 0, consultas = 0;
    for (auto _ : state) {
        arvore.ConsultasEnviadas = 0;
        itens.Abre(1);
        tree.Clear();
        arvore.IdFichaTecnica = 1;
        arvore.create_menu();
        consultas = arvore.ConsultasEnviadas + 1;  // the item query itself
        nos = tree.Count();
    }
    state.counters["nos"] = nos;
    state.counters["consultas"] = consultas;
}
BENCHMARK(BM_ArvoreCompleta)->Unit(benchmark::kMillisecond)->Iterations(orvex::bench::Vezes(10));

// The baseline: the same rows (with their texts) through one raw recursive query over libpq.
void BM_ConsultaRecursivaPura(benchmark::State& state) {
    Setup();
    const QByteArray sql = ficha::SqlItemComponente().join(QLatin1Char('\n')).replace(QStringLiteral(":id_ficha_tecnica"), QStringLiteral("$1")).toUtf8();
    const char* params[] = {"1"};
    int linhas = 0;
    for (auto _ : state) {
        PGresult* r = PQexecParams(g_db->conn(), sql.constData(), 1, nullptr, params, nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            state.SkipWithError(PQresultErrorMessage(r));
            PQclear(r);
            break;
        }
        linhas = PQntuples(r);
        size_t bytes = 0;
        for (int i = 0; i < linhas; ++i)
            for (int c = 0; c < PQnfields(r); ++c) bytes += size_t(PQgetlength(r, i, c));
        benchmark::DoNotOptimize(bytes);
        PQclear(r);
    }
    state.counters["linhas"] = linhas;
    state.counters["consultas"] = 1;
}
BENCHMARK(BM_ConsultaRecursivaPura)->Unit(benchmark::kMillisecond)->Iterations(orvex::bench::Vezes(10));

// For comparison: one query per component node (the component's sheet with its hierarchy).
void BM_ExpansaoPorNo(benchmark::State& state) {
    Setup();
    TFichaTecnicaItens itens;
    int consultas = 0;
    for (auto _ : state) {
        itens.Abre(1);
        consultas = 1;
        for (itens.Q_Item.First(); !itens.Q_Item.Eof(); itens.Q_Item.Next()) {
            if (itens.Q_Item.FieldByName(QStringLiteral("TIPO")).AsString() != QLatin1String("C")) continue;
            db::Query q;
            q.SQL.Assign(ficha::SqlItem());
            q.ParamByName(QStringLiteral("id_ficha_tecnica")).Value =
                itens.Q_Item.FieldByName(QStringLiteral("ID_FICHA_TECNICA_COMPONENTE")).Value();
            q.Open();
            q.FetchAll();
            ++consultas;
        }
    }
    state.counters["consultas"] = consultas;
}
BENCHMARK(BM_ExpansaoPorNo)->Unit(benchmark::kMillisecond)->Iterations(orvex::bench::Vezes(10));

}  // namespace

int main(int argc, char** argv) {
    if (!orvex::testdb::TestDatabase::available()) return orvex::bench::SemBanco("orvex-bench-ficha");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    orvex::bench::Coleta coleta;
    benchmark::RunSpecifiedBenchmarks(&coleta);
    benchmark::Shutdown();
    g_banco.reset();
    g_db.reset();
    orvex::bench::Metas metas;
    metas.Razao("full tree x the raw recursive query", coleta.Ms("BM_ArvoreCompleta"), coleta.Ms("BM_ConsultaRecursivaPura"),
                10);
    return metas.Status();
}
