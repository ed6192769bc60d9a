// A search dialog's first page (TF_PesquisaGlobal2, offscreen) over 10,000 and 200,000 rows in
// the same run: the time until the dialog is up with its first page, and the rows read by
// then, against a raw libpq query of the same first rows. The query reads its rows in
// portions (100 a portion): outside a transaction each portion is a statement of its own,
// so the first page should cost the same whatever the table's size; the run ends by printing
// the ratio of the two sizes' median first-page times. Then a search that every row matches, and
// the query alone (portions outside a transaction, a cursor inside one, every row at once).
// Judged: the first page (and the search that every row matches) over 200,000 rows at most 1.5
// times the one over 10,000: flat.
// Run with the private cluster's environment (ORVEX_PGHOST); a fresh database is cloned.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "C_PesquisaGlobal2.h"
#include "app/Application.h"
#include "db/Database.h"
#include "db/Query.h"
#include "orvex_bench/smoke.h"
#include "orvex_testdb/testdb.h"

namespace {

constexpr int kPequena = 10000;
constexpr int kGrande = 200000;

QString Sql(int linhas) {
    return QStringLiteral("select codigo \"Código\", descricao \"Descrição\", familia \"Família\", preco \"Preço\", "
                          "criado \"Criado\" from bench_produto_%1 order by codigo")
        .arg(linhas);
}

std::unique_ptr<orvex::testdb::TestDatabase> g_db;
std::unique_ptr<db::Database> g_banco;
TF_PesquisaGlobal2* g_dialogo = nullptr;
// Median seconds of a first page, by benchmark and size, for the ratio printed at the end.
std::map<std::pair<std::string, int>, double> g_medianas;

void Setup() {
    if (g_db) return;
    g_db = std::make_unique<orvex::testdb::TestDatabase>();
    // The tables are the superuser's (the login may not create any), analysed by their owner.
    auto& c = g_db->superuser();
    for (const int64_t n : orvex::bench::Tamanhos({kPequena, kGrande})) {
        const std::string t = "bench_produto_" + std::to_string(n);
        c.exec("create table " + t + " (codigo int primary key, descricao varchar(60), familia varchar(40), "
               "preco numeric(12,2), criado date)");
        c.exec("insert into " + t + " select g, 'Produto de teste número ' || g, 'Família ' || (g % 40), "
               "g * 0.37, date '2020-01-01' + (g % 1500) from generate_series(1, " + std::to_string(n) + ") g");
        c.exec("analyze " + t);
        c.exec("grant select on " + t + " to \"" + g_db->login() + "\"");
    }
    g_banco = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
    g_banco->SetHandle(g_db->conn());
    g_dialogo = ui::Form::Create<TF_PesquisaGlobal2>();
    // One showing of each size before any timing: the first showing of a window pays for
    // fonts, styles and the first paint, which would otherwise fall on whichever runs first.
    for (const int64_t n : orvex::bench::Tamanhos({kPequena, kGrande})) {
        ui::Form::OnNextModal([](ui::Form& f) {
            f.repaint();
            f.SetModalResult(app::mrCancel);
        });
        g_dialogo->Open(Sql(int(n)), 1, 2, 1, pgWordSearch);
    }
}

// Opens the dialog; `noDialogo` runs once it is up and returns the seconds to report.
void Abre(int linhas, int porcao, const std::function<double(QElapsedTimer&)>& noDialogo, double& segundos,
          int& lidas) {
    QElapsedTimer t;
    ui::Form::OnNextModal([&](ui::Form& f) {
        segundos = noDialogo(t);
        lidas = g_dialogo->Query->FetchedCount();
        f.SetModalResult(app::mrCancel);
    });
    g_dialogo->Porcao = porcao;
    t.start();
    g_dialogo->Open(Sql(linhas), 1, 2, 1, pgWordSearch);
}

// Runs the dialog once per iteration; `noDialogo` gives the seconds to report.
void Mede(benchmark::State& state, const char* nome, const std::function<double(QElapsedTimer&)>& noDialogo) {
    Setup();
    const int linhas = int(state.range(0));
    int lidas = 0;
    std::vector<double> tempos;
    for (auto _ : state) {
        double s = 0;
        Abre(linhas, int(state.range(1)), noDialogo, s, lidas);
        state.SetIterationTime(s);
        tempos.push_back(s);
    }
    // The median: the machine's other work lands on single iterations.
    std::sort(tempos.begin(), tempos.end());
    const double mediana = tempos[tempos.size() / 2];
    state.counters["linhas_lidas"] = lidas;
    state.counters["mediana_ms"] = mediana * 1e3;
    if (state.range(1) > 0) g_medianas[{nome, linhas}] = mediana;
}

// Open to the first page: from the call to the dialog painted with its rows.
void BM_PrimeiraPagina(benchmark::State& state) {
    Mede(state, "BM_PrimeiraPagina", [](QElapsedTimer& t) {
        g_dialogo->repaint();
        return t.nsecsElapsed() / 1e9;
    });
}
// The small and the large table in portions, the large one read at once.
void CasosPrimeiraPagina(benchmark::internal::Benchmark* b) {
    b->Args({kPequena, 100});
    if (!orvex::bench::Smoke()) b->Args({kGrande, 100})->Args({kGrande, 0});
}
BENCHMARK(BM_PrimeiraPagina)
    ->ArgNames({"linhas", "porcao"})
    ->Apply(CasosPrimeiraPagina)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(orvex::bench::Vezes(20));

// The baseline: the same first rows through libpq, nothing else.
void BM_LibpqPrimeiraPagina(benchmark::State& state) {
    Setup();
    const QByteArray sql = (Sql(int(state.range(0))) + QStringLiteral(" limit 100")).toUtf8();
    int lidas = 0;
    for (auto _ : state) {
        PGresult* r = PQexecParams(g_db->conn(), sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) state.SkipWithError(PQresultErrorMessage(r));
        lidas = PQntuples(r);
        benchmark::DoNotOptimize(PQgetvalue(r, 0, 1));
        PQclear(r);
    }
    state.counters["linhas_lidas"] = lidas;
}
BENCHMARK(BM_LibpqPrimeiraPagina)
    ->ArgName("linhas")
    ->ArgsProduct({orvex::bench::Tamanhos({kPequena, kGrande})})
    ->Unit(benchmark::kMillisecond);

// A search that every row matches ("Contendo" "teste"): from the click to the first page.
void BM_PesquisaAmpla(benchmark::State& state) {
    Mede(state, "BM_PesquisaAmpla", [](QElapsedTimer& t) {
        TF_PesquisaGlobal2& d = *g_dialogo;
        d.ComboBox1->setCurrentIndex(d.ComboBox1->findText(QStringLiteral("Descrição")));
        d.ComboBox2->setCurrentIndex(d.ComboBox2->findText(QStringLiteral("Contendo")));
        d.Word_Search->setText(QStringLiteral("teste"));
        t.restart();
        d.B_Pesquisa->Click();
        d.repaint();
        return t.nsecsElapsed() / 1e9;
    });
}
BENCHMARK(BM_PesquisaAmpla)
    ->ArgNames({"linhas", "porcao"})
    ->ArgsProduct({orvex::bench::Tamanhos({kPequena, kGrande}), {100}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(orvex::bench::Vezes(8));

// The dialog's query alone (opened, first portion read): 0 in portions outside a
// transaction, 1 through a cursor inside a transaction, 2 every row at once.
void BM_SoConsulta(benchmark::State& state) {
    Setup();
    const int modo = int(state.range(1));
    int lidas = 0;
    for (auto _ : state) {
        db::Query q(g_banco.get());
        q.SQL.Assign({QStringLiteral("SELECT * FROM ("), Sql(int(state.range(0))), QStringLiteral(") X"),
                      QStringLiteral("/* Clausula WHERE */"), QStringLiteral("/* Clausula ORDER BY */")});
        q.FetchSize = modo == 2 ? 0 : TF_PesquisaBase::kPorcao;
        if (modo == 1) g_banco->StartTransaction();
        q.Open();
        lidas = q.FetchedCount();
        benchmark::DoNotOptimize(q.FieldAt(1).AsString());
        q.Close();
        if (modo == 1) g_banco->Rollback();
    }
    state.counters["linhas_lidas"] = lidas;
}
BENCHMARK(BM_SoConsulta)
    ->ArgNames({"linhas", "modo"})
    ->ArgsProduct({orvex::bench::Tamanhos({kPequena, kGrande}), {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacao(argc, argv);
    app::DialogScript script;  // no message may block the run
    app::SetDialogScript(&script);
    if (!orvex::testdb::TestDatabase::available()) return orvex::bench::SemBanco("orvex-bench-search");
    benchmark::Initialize(&argc, argv);
    orvex::bench::Coleta coleta;
    benchmark::RunSpecifiedBenchmarks(&coleta);
    benchmark::Shutdown();
    orvex::bench::Metas metas;
    for (const char* nome : {"BM_PrimeiraPagina", "BM_PesquisaAmpla"}) {
        const auto p = g_medianas.find({nome, kPequena});
        const auto g = g_medianas.find({nome, kGrande});
        if (p != g_medianas.end() && g != g_medianas.end())
            std::printf("%s: median first page over %d rows / over %d rows = %.2f\n", nome, kGrande, kPequena,
                        g->second / p->second);
        if (p != g_medianas.end() && g != g_medianas.end())
            metas.Razao((std::string(nome) + ", 200,000 rows x 10,000").c_str(), g->second, p->second, 1.5);
    }
    // Against raw libpq's read of the same rows, for the record: the dialog's time is mostly its
    // window's showing and painting, which the query alone does not have.
    for (const int n : {kPequena, kGrande}) {
        const auto p = g_medianas.find({"BM_PrimeiraPagina", n});
        const double libpq = coleta.Ms("BM_LibpqPrimeiraPagina/linhas:" + std::to_string(n));
        if (p != g_medianas.end() && libpq > 0)
            std::printf("BM_PrimeiraPagina over %d rows: %.1f times raw libpq's read of the same rows\n", n,
                        p->second * 1e3 / libpq);
    }
    if (g_dialogo) g_dialogo->Free();
    g_banco.reset();
    g_db.reset();
    return metas.Status();
}
