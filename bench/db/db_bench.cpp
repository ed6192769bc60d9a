// The database layer against raw libpq on the same connection:
//  - opening and reading a 20,000-row query (every field of every row, typed);
//  - one statement inside a transaction, with and without the savepoint guard.
// Judged: the layer's read costs at most 1.3 times raw libpq's CPU time for the same rows (the
// medians of this process's CPU time per read, the two reads taken in turns after the timings).
// Run with the private cluster's environment (ORVEX_PGHOST); a fresh database is cloned.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <time.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <vector>

#include "db/Database.h"
#include "db/Query.h"
#include "orvex_bench/smoke.h"
#include "orvex_testdb/testdb.h"

namespace {

std::unique_ptr<orvex::testdb::TestDatabase> g_db;
std::unique_ptr<db::Database> g_database;

// This process's CPU seconds so far (the server's work is another process's).
double Cpu() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}
double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
double g_cpuLibpq = 0, g_cpuCamada = 0;

const char* kSelect = "select id, nome, preco, criado from bench_rows order by id";

void Setup() {
    if (g_db) return;
    g_db = std::make_unique<orvex::testdb::TestDatabase>();
    // The login may not create tables: the superuser makes them and analyses them, as the owner must.
    auto& c = g_db->superuser();
    c.exec("create table bench_rows (id int primary key, nome varchar(60), preco numeric(12,2), criado timestamp(0))");
    c.exec("insert into bench_rows select g, 'Produto de teste número ' || g, g * 1.25, "
           "timestamp '2024-01-01' + g * interval '1 minute' from generate_series(1, 20000) g");
    c.exec("create table bench_w (id serial primary key, v int)");
    c.exec("analyze bench_rows");
    c.exec("grant select on bench_rows to \"" + g_db->login() + "\"");
    c.exec("grant select, update on bench_w to \"" + g_db->login() + "\"");
    g_database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
    g_database->SetHandle(g_db->conn());
}

// One read of the 20,000 rows straight through libpq, every value converted; its CPU seconds.
double LeLibpq() {
    PGconn* c = g_db->conn();
    const double antes = Cpu();
    PGresult* r = PQexecParams(c, kSelect, 0, nullptr, nullptr, nullptr, nullptr, 0);
    const int n = PQntuples(r);
    double sum = 0;
    size_t chars = 0;
    for (int i = 0; i < n; ++i) {
        int id = 0;
        const char* v = PQgetvalue(r, i, 0);
        std::from_chars(v, v + PQgetlength(r, i, 0), id);
        chars += size_t(PQgetlength(r, i, 1));
        double p = 0;
        v = PQgetvalue(r, i, 2);
        std::from_chars(v, v + PQgetlength(r, i, 2), p);
        chars += size_t(PQgetlength(r, i, 3));
        sum += id + p;
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(chars);
    PQclear(r);
    return Cpu() - antes;
}

// The same read through the data layer's query, every field of every row typed.
double LeCamada(db::Query& q) {
    const double antes = Cpu();
    q.Open();
    db::Field& id = q.FieldByName(QStringLiteral("ID"));
    db::Field& nome = q.FieldByName(QStringLiteral("NOME"));
    db::Field& preco = q.FieldByName(QStringLiteral("PRECO"));
    db::Field& criado = q.FieldByName(QStringLiteral("CRIADO"));
    double sum = 0;
    size_t chars = 0;
    for (; !q.Eof(); q.Next()) {
        sum += id.AsInteger() + preco.AsFloat();
        chars += size_t(nome.AsString().size());
        chars += size_t(criado.AsDateTime().time().minute());
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(chars);
    q.Close();
    return Cpu() - antes;
}

void BM_Read20k_RawLibpq(benchmark::State& state) {
    Setup();
    for (auto _ : state) LeLibpq();
    state.SetItemsProcessed(state.iterations() * 20000);
}

void BM_Read20k_PlatformDb(benchmark::State& state) {
    Setup();
    db::Query q(g_database.get());
    q.SQL.Assign({QString::fromLatin1(kSelect)});
    for (auto _ : state) LeCamada(q);
    state.SetItemsProcessed(state.iterations() * 20000);
}

// The judged figures: the two reads in turns (which goes first alternating), so that both meet the
// machine as it is at that moment; the medians of each one's CPU time.
void Pareado(int rodadas) {
    Setup();
    db::Query q(g_database.get());
    q.SQL.Assign({QString::fromLatin1(kSelect)});
    std::vector<double> libpq, camada;
    for (int i = 0; i < rodadas; ++i) {
        if (i % 2 == 0) {
            libpq.push_back(LeLibpq());
            camada.push_back(LeCamada(q));
        } else {
            camada.push_back(LeCamada(q));
            libpq.push_back(LeLibpq());
        }
    }
    g_cpuLibpq = Mediana(libpq);
    g_cpuCamada = Mediana(camada);
}

void BM_StatementInTransaction(benchmark::State& state) {
    Setup();
    const bool guard = state.range(0) != 0;
    g_database->StatementSavepoints = guard;
    g_database->StartTransaction();
    const QByteArray sql = "update bench_w set v = v + 1 where id = 1";
    for (auto _ : state) g_database->Execute(sql);
    g_database->Rollback();
    g_database->StatementSavepoints = true;
    state.SetLabel(guard ? "savepoint guard" : "no guard");
}

}  // namespace

BENCHMARK(BM_Read20k_RawLibpq)->Unit(benchmark::kMillisecond)->MinTime(orvex::bench::TempoMinimo(1.0));
BENCHMARK(BM_Read20k_PlatformDb)->Unit(benchmark::kMillisecond)->MinTime(orvex::bench::TempoMinimo(1.0));
BENCHMARK(BM_StatementInTransaction)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (!orvex::testdb::TestDatabase::available()) return orvex::bench::SemBanco("orvex-bench-db");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Pareado(orvex::bench::Vezes(61));
    g_database.reset();
    g_db.reset();
    orvex::bench::Metas metas;
    if (g_cpuLibpq > 0 && g_cpuCamada > 0) {
        std::printf("\nRead20k CPU per read, the two in turns: raw libpq %.2f ms, the data layer %.2f ms\n", g_cpuLibpq * 1e3,
                    g_cpuCamada * 1e3);
        metas.Razao("Read20k, the data layer's CPU x raw libpq's", g_cpuCamada, g_cpuLibpq, 1.3);
    }
    return metas.Status();
}

