// A search dialog over 100,000 rows (TF_PesquisaGlobal2, offscreen): the time until the
// dialog is up with its first page, and the rows read by then, when the query reads its
// rows in portions as the grid shows them (100 a portion) against reading every row at
// once; the same for a search whose text every row matches. Then the query alone, to show
// where the time goes: a cursor outside a transaction (held over the commit, which makes the
// server compute the whole result first), inside one, and every row at once.
// Run with the private cluster's environment (ORVEX_PGHOST); a fresh database is cloned.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <memory>

#include "C_PesquisaGlobal2.h"
#include "app/Application.h"
#include "db/Database.h"
#include "db/Query.h"
#include "orvex_testdb/testdb.h"

namespace {

constexpr int kLinhas = 100000;
const QString kSql = QStringLiteral(
    "select codigo \"Código\", descricao \"Descrição\", familia \"Família\", preco \"Preço\", criado \"Criado\" "
    "from bench_produto order by codigo");

std::unique_ptr<orvex::testdb::TestDatabase> g_db;
std::unique_ptr<db::Database> g_banco;
TF_PesquisaGlobal2* g_dialogo = nullptr;

void Setup() {
    if (g_db) return;
    g_db = std::make_unique<orvex::testdb::TestDatabase>();
    auto& c = g_db->connection();
    c.exec("create table bench_produto (codigo int primary key, descricao varchar(60), familia varchar(40), "
           "preco numeric(12,2), criado date)");
    c.exec("insert into bench_produto select g, 'Produto de teste número ' || g, 'Família ' || (g % 40), "
           "g * 0.37, date '2020-01-01' + (g % 1500) from generate_series(1, " + std::to_string(kLinhas) + ") g");
    c.exec("analyze bench_produto");
    g_banco = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
    g_banco->SetHandle(g_db->conn());
    g_dialogo = ui::Form::Create<TF_PesquisaGlobal2>();
}

// Opens the dialog; `noDialogo` runs once it is up and returns the seconds to report.
void Abre(int porcao, const std::function<double(QElapsedTimer&)>& noDialogo, double& segundos, int& lidas) {
    QElapsedTimer t;
    ui::Form::OnNextModal([&](ui::Form& f) {
        segundos = noDialogo(t);
        lidas = g_dialogo->Query->FetchedCount();
        f.SetModalResult(app::mrCancel);
    });
    g_dialogo->Porcao = porcao;
    t.start();
    g_dialogo->Open(kSql, 1, 2, 1, pgWordSearch);
}

// Runs the dialog once per iteration; `noDialogo` gives the seconds to report.
void Mede(benchmark::State& state, const std::function<double(QElapsedTimer&)>& noDialogo) {
    Setup();
    int lidas = 0;
    for (auto _ : state) {
        double s = 0;
        Abre(int(state.range(0)), noDialogo, s, lidas);
        state.SetIterationTime(s);
    }
    state.counters["linhas_lidas"] = lidas;
}

// Open to the first page: from the call to the dialog painted with its rows.
void BM_PrimeiraPagina(benchmark::State& state) {
    Mede(state, [](QElapsedTimer& t) {
        g_dialogo->repaint();
        return t.nsecsElapsed() / 1e9;
    });
}
BENCHMARK(BM_PrimeiraPagina)->ArgName("porcao")->Arg(100)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

// A search that every row matches ("Contendo" "teste"): from the click to the first page.
void BM_PesquisaAmpla(benchmark::State& state) {
    Mede(state, [](QElapsedTimer& t) {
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
BENCHMARK(BM_PesquisaAmpla)->ArgName("porcao")->Arg(100)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

// The dialog's query alone (opened, first portion read): 0 cursor outside a transaction,
// 1 cursor inside a transaction, 2 every row at once.
void BM_SoConsulta(benchmark::State& state) {
    Setup();
    const int modo = int(state.range(0));
    int lidas = 0;
    for (auto _ : state) {
        db::Query q(g_banco.get());
        q.SQL.Assign({QStringLiteral("SELECT * FROM ("), kSql, QStringLiteral(") X"), QStringLiteral("/* Clausula WHERE */"),
                      QStringLiteral("/* Clausula ORDER BY */")});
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
BENCHMARK(BM_SoConsulta)->ArgName("modo")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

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
    if (g_dialogo) g_dialogo->Free();
    g_banco.reset();
    g_db.reset();
    return 0;
}
