// The product list's first page (TF_Produtos, offscreen) over 10,000 and 200,000 products in
// the same run: the time of a load of the list (carregaProdutos) and the rows read by then,
// against a raw libpq query of the same first rows (the list's own text with LIMIT). The list
// reads in portions (grid mode), so its first page should cost the same whatever the size of
// the catalogue; the run ends by printing the ratio of the two sizes' median load times.
// Run with the private cluster's environment (ORVEX_PGHOST): two fresh databases are cloned,
// loaded with the demo rows and filled with generated products (orvex_demo.gera_produtos).
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "app/Application.h"
#include "catalogue/U_Produtos.h"
#include "db/Database.h"
#include "orvex_testdb/testdb.h"

namespace {

constexpr int kPequeno = 10000;
constexpr int kGrande = 200000;

struct Catalogo {
    std::unique_ptr<orvex::testdb::TestDatabase> db;
    TF_Produtos* lista = nullptr;
};
std::map<int, Catalogo> g_catalogos;
std::unique_ptr<db::Database> g_banco;
std::map<std::pair<std::string, int>, double> g_medianas;

bool Executa(PGconn* c, const QByteArray& sql) {
    PGresult* r = PQexec(c, sql.constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok) std::fprintf(stderr, "produtos_bench: %s\n", PQresultErrorMessage(r));
    PQclear(r);
    return ok;
}

// The demo rows, then generated products up to `produtos`.
bool Prepara(orvex::testdb::TestDatabase& t, int produtos) {
    QDir pasta(QStringLiteral(ORVEX_SOURCE_DIR "/db/demo"));
    for (const QString& nome : pasta.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile f(pasta.filePath(nome));
        if (!f.open(QIODevice::ReadOnly) || !Executa(t.conn(), f.readAll())) return false;
    }
    const QByteArray n = QByteArray::number(produtos);
    return Executa(t.conn(), "SELECT orvex_demo.gera_produtos(" + n +
                                 " - (SELECT count(*)::int FROM orvex_ven.produto)::int)") &&
           Executa(t.conn(), "ANALYZE") && Executa(t.conn(), "SELECT set_config('orvex.empresa', '1', false)");
}

// The catalogue of the size, its list shown once (the first showing pays for fonts and styles).
TF_Produtos& Lista(int produtos) {
    if (!g_banco) g_banco = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
    Catalogo& c = g_catalogos[produtos];
    if (!c.db) {
        c.db = std::make_unique<orvex::testdb::TestDatabase>();
        if (!Prepara(*c.db, produtos)) std::abort();
    }
    g_banco->SetHandle(c.db->conn());
    if (!c.lista) {
        c.lista = ui::Form::Create<TF_Produtos>();
        c.lista->Show();
        QApplication::processEvents();
    }
    return *c.lista;
}

double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_PrimeiraPagina(benchmark::State& state) {
    const int produtos = int(state.range(0));
    TF_Produtos& lista = Lista(produtos);
    std::vector<double> tempos;
    int lidas = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        lista.carregaProdutos(true);
        QApplication::processEvents();
        const double s = t.nsecsElapsed() / 1e9;
        state.SetIterationTime(s);
        tempos.push_back(s);
        lidas = lista.Q_Produto.FetchedCount();
    }
    state.counters["linhas_lidas"] = lidas;
    g_medianas[{"BM_PrimeiraPagina", produtos}] = Mediana(tempos);
}
BENCHMARK(BM_PrimeiraPagina)
    ->ArgName("produtos")
    ->Arg(kPequeno)
    ->Arg(kGrande)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// The list's text with the list's own parameter values, its first 100 rows, straight through libpq.
void BM_LibpqPrimeiraPagina(benchmark::State& state) {
    const int produtos = int(state.range(0));
    TF_Produtos& lista = Lista(produtos);
    lista.carregaProdutos(true);  // no search text: the list's own text
    QString sql = lista.Q_Produto.SQL.Text();
    sql.replace(QStringLiteral(":ATIVO"), QStringLiteral("'T'"))
        .replace(QStringLiteral(":UTILIZA_WORKFLOW"), QStringLiteral("1"))
        .replace(QStringLiteral(":SITUACAO_APROVACAO_HISTORICO"), QStringLiteral("'A'"));
    const QByteArray texto = ("SELECT * FROM (\n" + sql + "\n) q LIMIT 100").toUtf8();
    PGconn* c = g_catalogos[produtos].db->conn();
    int lidas = 0;
    std::vector<double> tempos;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        PGresult* r = PQexec(c, texto.constData());
        lidas = PQntuples(r);
        PQclear(r);
        const double s = t.nsecsElapsed() / 1e9;
        state.SetIterationTime(s);
        tempos.push_back(s);
    }
    state.counters["linhas_lidas"] = lidas;
    g_medianas[{"BM_LibpqPrimeiraPagina", produtos}] = Mediana(tempos);
}
BENCHMARK(BM_LibpqPrimeiraPagina)
    ->ArgName("produtos")
    ->Arg(kPequeno)
    ->Arg(kGrande)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacao(argc, argv);
    app::DialogScript script;  // no message may block the run
    app::SetDialogScript(&script);
    if (!orvex::testdb::TestDatabase::available()) {
        std::fprintf(stderr, "ORVEX_PGHOST is not set: no test database (see scripts/pgcluster.sh)\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char* nome : {"BM_PrimeiraPagina", "BM_LibpqPrimeiraPagina"}) {
        const auto p = g_medianas.find({nome, kPequeno});
        const auto g = g_medianas.find({nome, kGrande});
        if (p != g_medianas.end() && g != g_medianas.end())
            std::printf("%s: median first page over %d products / over %d products = %.2f\n", nome, kGrande, kPequeno,
                        g->second / p->second);
    }
    const auto l = g_medianas.find({"BM_PrimeiraPagina", kGrande});
    const auto r = g_medianas.find({"BM_LibpqPrimeiraPagina", kGrande});
    if (l != g_medianas.end() && r != g_medianas.end())
        std::printf("list load / raw query, %d products: %.1f\n", kGrande, l->second / r->second);
    for (auto& [n, c] : g_catalogos)
        if (c.lista) c.lista->Free();
    g_banco->SetHandle(nullptr);
    return 0;
}
