// The product list (TF_Produtos, offscreen) over 10,000 and 200,000 products in the same run:
// - its portions: the first (the open; also as on a session that never ran the list, where it
//   is prepared and planned), the one that reaches row 10,000 while scrolling on (with the time
//   to get there) and the last (Last(), the scroll bar's end);
// - the list's first load through the window (a new window shown), with the number of list
//   statements it sent;
// - opening the product editor on the list's current product;
// - a search ("Produto" containing a text), and the list's other readings: the blocked products
//   only, a search that most products match, a search for one code, and the approval
//   workflow's tab of the pending products;
// - the reference: an index probe of one page's 100 product keys with the view's look-ups,
//   prepared, straight through libpq.
// - the list's other searches: "Familia" containing a text most families hold, "Usuário Criação"
//   equal to the login that made every product, "Código Barra Produto" ending in one product's
//   last six digits.
// The run ends with a table of the medians and their ratios to the probe of the same size, and
// judges, for every size: each search's load at most 50 ms and at most 25 times the probe; the
// list's first load at most 25 times the probe; and the portions, Last() and the first load
// flat (the largest size at most twice the smallest). A goal missed makes the exit status 1.
//
// Run with the private cluster's environment (ORVEX_PGHOST). The sizes are 10,000 and 200,000
// products, or those listed in ORVEX_BENCH_PRODUTOS (e.g. "10000,200000,1000000"). The
// catalogues are made once per cluster as the databases orvex_bench_<n> (the template, the demo
// rows and orvex_demo.gera_produtos, analysed); every run clones them. ORVEX_BENCH_REFAZ=1 makes
// them again (after db/ changed).
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <stdio.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "catalogue/produto/U_Produtos.h"
#include "catalogue/produto/editor/U_ProdutosDetalhe.h"
#include "db/Database.h"
#include "orvex_bench/smoke.h"
#include "orvex_testdb/testdb.h"
#include "orvex_testdb/paths.h"

namespace {

constexpr int kPequeno = 10000;
constexpr int kGrande = 200000;
constexpr int kMeio = 10000;  // the row the middle portion reaches

// The catalogue sizes of the run, smallest first (the smoke run: the smallest only).
std::vector<int64_t> Tamanhos() {
    std::vector<int64_t> v;
    if (const char* e = std::getenv("ORVEX_BENCH_PRODUTOS"))
        for (const QString& n : QString::fromLatin1(e).split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (const int64_t k = n.trimmed().toLongLong(); k > 0) v.push_back(k);
    if (v.empty()) v = {kPequeno, kGrande};
    std::sort(v.begin(), v.end());
    if (orvex::bench::Smoke()) v.resize(1);
    return v;
}

struct Catalogo {
    std::unique_ptr<orvex::testdb::TestDatabase> db;
    TF_Produtos* lista = nullptr;
};
std::map<int, Catalogo> g_catalogos;
std::unique_ptr<db::Database> g_banco;
std::map<std::pair<std::string, int>, double> g_medianas;
std::map<std::pair<std::string, int>, std::string> g_notas;

bool Executa(PGconn* c, const QByteArray& sql) {
    PGresult* r = PQexec(c, sql.constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok) std::fprintf(stderr, "produtos_bench: %s\n", PQresultErrorMessage(r));
    PQclear(r);
    return ok;
}

PGconn* Conecta(const orvex::testdb::ClusterSettings& s, const std::string& banco) {
    std::string info = "host='" + s.host + "' user='" + s.user + "' dbname='" + banco + "'";
    if (!s.port.empty()) info += " port='" + s.port + "'";
    PGconn* c = PQconnectdb(info.c_str());
    if (PQstatus(c) != CONNECTION_OK) {
        std::fprintf(stderr, "produtos_bench: %s\n", PQerrorMessage(c));
        std::abort();
    }
    return c;
}

// The catalogue of the size as a database of the cluster, made when missing: the template, the
// demo rows, generated products up to `produtos`, statistics.
std::string Modelo(const orvex::testdb::ClusterSettings& s, int produtos) {
    const std::string nome = "orvex_bench_" + std::to_string(produtos);
    PGconn* admin = Conecta(s, "postgres");
    PGresult* r = PQexec(admin, ("SELECT 1 FROM pg_database WHERE datname = '" + nome + "'").c_str());
    bool existe = PQntuples(r) == 1;
    PQclear(r);
    if (existe && qEnvironmentVariableIntValue("ORVEX_BENCH_REFAZ") == 1) {
        Executa(admin, QByteArray::fromStdString("DROP DATABASE " + nome + " WITH (FORCE)"));
        existe = false;
    }
    if (!existe) {
        std::fprintf(stderr, "produtos_bench: making %s (once per cluster)\n", nome.c_str());
        if (!Executa(admin, QByteArray::fromStdString("CREATE DATABASE " + nome + " TEMPLATE " + s.template_name +
                                                      " STRATEGY FILE_COPY")))
            std::abort();
        PGconn* c = Conecta(s, nome);
        bool ok = Executa(c, "CALL orvex.configura_banco()");
        QDir pasta(QString::fromStdString(orvex::testdb::SourcePath("/db/demo")));
        for (const QString& arq : pasta.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            QFile f(pasta.filePath(arq));
            ok = ok && f.open(QIODevice::ReadOnly) && Executa(c, f.readAll());
        }
        const QByteArray n = QByteArray::number(produtos);
        ok = ok &&
             Executa(c, "SELECT orvex_demo.gera_produtos(" + n + " - (SELECT count(*)::int FROM orvex_ven.produto))") &&
             Executa(c, "VACUUM ANALYZE");
        PQfinish(c);
        if (!ok) {
            Executa(admin, QByteArray::fromStdString("DROP DATABASE IF EXISTS " + nome + " WITH (FORCE)"));
            std::abort();
        }
    }
    PQfinish(admin);
    return nome;
}

// The catalogue of the size, its list shown once (the first showing pays for fonts and styles).
TF_Produtos& Lista(int produtos) {
    if (!g_banco) g_banco = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
    Catalogo& c = g_catalogos[produtos];
    if (!c.db) {
        auto s = *orvex::testdb::ClusterSettings::from_environment();
        s.template_name = Modelo(s, produtos);
        c.db = std::make_unique<orvex::testdb::TestDatabase>(s);
        if (!Executa(c.db->conn(), "SELECT set_config('orvex.empresa', '1', false)")) std::abort();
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

double Segundos(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

void Guarda(const std::string& nome, int produtos, const std::vector<double>& tempos) {
    g_medianas[{nome, produtos}] = Mediana(tempos);
}

// Counts the list's statements that the session sends while `f` runs, from the protocol trace:
// the executions (Bind messages, simple queries) of texts that read the list's view.
int ListasEnviadas(PGconn* c, const std::function<void()>& f) {
    char* buf = nullptr;
    size_t len = 0;
    FILE* rastro = open_memstream(&buf, &len);
    PQtrace(c, rastro);
    PQsetTraceFlags(c, PQTRACE_SUPPRESS_TIMESTAMPS);
    f();
    PQuntrace(c);
    fclose(rastro);
    const std::string t = "\n" + std::string(buf, len);
    free(buf);
    auto aspas = [&](size_t& p) {  // the next double-quoted text from p
        const size_t a = t.find('"', p);
        if (a == std::string::npos) return std::string();
        const size_t b = t.find('"', a + 1);
        p = b == std::string::npos ? t.size() : b + 1;
        return t.substr(a + 1, (b == std::string::npos ? t.size() : b) - a - 1);
    };
    // The list's text reads "FROM ORVEX_VEN.V_PRODUTO V" at the end of a line.
    auto eLista = [](const std::string& sql) { return sql.find("ORVEX_VEN.V_PRODUTO V\n") != std::string::npos; };
    std::map<std::string, bool> preparadas;
    std::vector<std::string> executadas;
    int n = 0;
    for (size_t p = 0; (p = t.find("\nF\t", p)) != std::string::npos;) {
        ++p;
        const size_t tipo = t.find('\t', t.find('\t', p) + 1) + 1;
        const size_t fim = t.find('\t', tipo);
        const std::string msg = t.substr(tipo, fim - tipo);
        size_t q = fim;
        if (msg == "Parse") {
            const std::string nome = aspas(q);
            preparadas[nome] = eLista(aspas(q));
        } else if (msg == "Bind") {
            aspas(q);
            if (preparadas[aspas(q)]) ++n;
        } else if (msg == "Query") {
            const std::string sql = aspas(q);
            const size_t e = sql.find("EXECUTE ");
            if (eLista(sql))
                ++n;
            else if (e != std::string::npos)
                executadas.push_back(sql.substr(e + 8, sql.find('(', e) - e - 8));
        }
    }
    // Statements the session prepared before (run as EXECUTE name): the list's by their text.
    for (const std::string& nome : executadas) {
        const std::string sql = "SELECT 1 FROM pg_prepared_statements WHERE name = '" + nome +
                                "' AND statement LIKE '%ORVEX_VEN.V_PRODUTO V' || chr(10) || '%'";
        PGresult* r = PQexec(c, sql.c_str());
        if (PQntuples(r) == 1) ++n;
        PQclear(r);
    }
    return n;
}

enum Porcao { Primeira, Meio, Ultima, PrimeiraNaSessao };

void BM_Porcao(benchmark::State& state) {
    const int produtos = int(state.range(0));
    const auto qual = Porcao(state.range(1));
    TF_Produtos& lista = Lista(produtos);
    db::Query& q = lista.Q_Produto;
    std::vector<double> tempos, ate;
    int lidas = 0;
    PGconn* conexao = g_catalogos[produtos].db->conn();
    for (auto _ : state) {
        q.Close();
        // As on a session that never ran the list: nothing prepared, nothing planned.
        if (qual == PrimeiraNaSessao) Executa(conexao, "DEALLOCATE ALL");
        QElapsedTimer t;
        t.start();
        q.Open();
        if (qual == Primeira || qual == PrimeiraNaSessao) {
            tempos.push_back(Segundos(t));
        } else if (qual == Meio) {
            double s = 0;
            while (q.FetchedCount() < kMeio && !q.AllFetched()) {
                QElapsedTimer p;
                p.start();
                q.FetchMore();
                s = Segundos(p);
            }
            ate.push_back(Segundos(t));
            tempos.push_back(s);
        } else {
            QElapsedTimer p;
            p.start();
            q.Last();
            tempos.push_back(Segundos(p));
        }
        state.SetIterationTime(tempos.back());
        lidas = q.FetchedCount();
    }
    state.counters["linhas_lidas"] = lidas;
    const char* nomes[] = {"porcao_primeira", "porcao_meio", "porcao_ultima", "primeira_na_sessao"};
    Guarda(nomes[qual], produtos, tempos);
    g_notas[{nomes[qual], produtos}] = std::to_string(lidas) + " rows read";
    if (qual == Meio) {
        Guarda("ate_linha_10000", produtos, ate);
        state.counters["ate_10000_ms"] = Mediana(ate) * 1e3;
    }
    lista.carregaProdutos(true);
}
BENCHMARK(BM_Porcao)
    ->ArgNames({"produtos", "porcao"})
    ->ArgsProduct({Tamanhos(), {Primeira, Meio, Ultima, PrimeiraNaSessao}})
    ->UseManualTime()
    ->Iterations(orvex::bench::Vezes(3))
    ->Unit(benchmark::kMillisecond);

// A new list window shown: its first load, with the statements it sends.
void BM_CargaJanela(benchmark::State& state) {
    const int produtos = int(state.range(0));
    Lista(produtos);
    PGconn* c = g_catalogos[produtos].db->conn();
    std::vector<double> tempos;
    int enviadas = 0;
    for (auto _ : state) {
        TF_Produtos* w = ui::Form::Create<TF_Produtos>();
        QElapsedTimer t;
        enviadas = ListasEnviadas(c, [&] {
            t.start();
            w->Show();
            QApplication::processEvents();
            tempos.push_back(Segundos(t));
        });
        state.SetIterationTime(tempos.back());
        w->Free();
    }
    state.counters["comandos_lista"] = enviadas;
    Guarda("carga_janela", produtos, tempos);
    g_notas[{"carga_janela", produtos}] = std::to_string(enviadas) + " list statement(s)";
}
BENCHMARK(BM_CargaJanela)
    ->ArgName("produtos")
    ->ArgsProduct({Tamanhos()})
    ->UseManualTime()
    ->Iterations(orvex::bench::Vezes(5))
    ->Unit(benchmark::kMillisecond);

// The product editor opened on the list's current product, until it is shown.
void BM_AbreEditor(benchmark::State& state) {
    const int produtos = int(state.range(0));
    TF_Produtos& lista = Lista(produtos);
    std::vector<double> tempos;
    for (auto _ : state) {
        QElapsedTimer t;
        double s = 0;
        ui::Form::OnNextModal([&](ui::Form& e) {
            s = Segundos(t);
            if (app::DialogScript* d = app::CurrentDialogScript()) d->Answer(app::mrNo);
            static_cast<TF_ProdutosDetalhe&>(e).B_Sair->Click();
        });
        t.start();
        lista.B_Altera->Click();
        QApplication::processEvents();
        tempos.push_back(s);
        state.SetIterationTime(s);
    }
    Guarda("abre_editor", produtos, tempos);
}
BENCHMARK(BM_AbreEditor)
    ->ArgName("produtos")
    ->ArgsProduct({Tamanhos()})
    ->UseManualTime()
    ->Iterations(orvex::bench::Vezes(3))
    ->Unit(benchmark::kMillisecond);

// The list's first portion alone, as the reload left the text and its values: the query opened
// again (the statement is prepared and planned by then).
double Porcao(db::Query& q) {
    q.Close();
    QElapsedTimer t;
    t.start();
    q.Open();
    return Segundos(t);
}

// A search: "Produto" containing a text that a few products hold.
void BM_Pesquisa(benchmark::State& state) {
    const int produtos = int(state.range(0));
    TF_Produtos& lista = Lista(produtos);
    std::vector<double> tempos, porcoes;
    int lidas = 0;
    for (auto _ : state) {
        lista.ComboBox1->setCurrentIndex(1);
        lista.ComboBox2->setCurrentIndex(0);
        lista.Word_Search->setText(QStringLiteral("GERADO 9999"));
        QElapsedTimer t;
        t.start();
        lista.carregaProdutos(false);
        tempos.push_back(Segundos(t));
        state.SetIterationTime(tempos.back());
        lidas = lista.Q_Produto.FetchedCount();
        porcoes.push_back(Porcao(lista.Q_Produto));
    }
    lista.Word_Search->setText(QString());
    lista.carregaProdutos(false);
    state.counters["linhas_lidas"] = lidas;
    Guarda("pesquisa", produtos, tempos);
    Guarda("pesquisa_porcao", produtos, porcoes);
}
BENCHMARK(BM_Pesquisa)
    ->ArgName("produtos")
    ->ArgsProduct({Tamanhos()})
    ->UseManualTime()
    ->Iterations(orvex::bench::Vezes(5))
    ->Unit(benchmark::kMillisecond);

// The list's other readings over the view, each timed from the reload to its first portion, and
// that portion alone (`_porcao`):
// the blocked products only (the situation filter), a search that most products match
// ("Produto" containing "GERADO"), a search for one code ("Código Produto" = the code
// around row 10,000), and with the approval workflow on, its tab of the pending products.
enum OutraLista { Bloqueados, PesquisaAmpla, PesquisaCodigo, PesquisaFamilia, PesquisaUsuario, PesquisaBarra, Pendentes };

void BM_OutraLista(benchmark::State& state) {
    const int produtos = int(state.range(0));
    const auto qual = OutraLista(state.range(1));
    TF_Produtos& lista = Lista(produtos);
    QString codigo;
    if (qual == PesquisaCodigo || qual == PesquisaBarra) {
        PGresult* r = PQexec(g_catalogos[produtos].db->conn(),
                             "SELECT codigo_produto, right(codigo_barra, 6) FROM orvex_ven.produto "
                             "ORDER BY codigo_produto OFFSET 9900 LIMIT 1");
        codigo = QString::fromLatin1(PQgetvalue(r, 0, qual == PesquisaCodigo ? 0 : 1));
        PQclear(r);
    }
    // The field, the operator and the text of each search.
    struct Busca {
        const char* campo;
        const char* operador;
        QString texto;
    };
    const Busca busca = qual == PesquisaCodigo    ? Busca{"Código Produto", "=", codigo}
                        : qual == PesquisaFamilia ? Busca{"Familia", "Contendo", QStringLiteral("OS")}
                        : qual == PesquisaUsuario ? Busca{"Usuário Criação", "=", QStringLiteral("ORVEX")}
                        : qual == PesquisaBarra   ? Busca{"Código Barra Produto", "Finalizado", codigo}
                                                  : Busca{"Produto", "Contendo", QStringLiteral("GERADO")};
    std::vector<double> tempos, porcoes;
    int lidas = 0;
    if (qual == Pendentes) {
        lista.vUtilizaAprovacaoWorkflow = true;
        lista.TabControl->SetTabs({QStringLiteral("Aprovados"), QStringLiteral("Aguardando Aprovação"), QStringLiteral("Reprovados")});
    }
    for (auto _ : state) {
        if (qual == Bloqueados) {
            lista.cmbSituacao->setCurrentIndex(1);
        } else if (qual == Pendentes) {
            lista.TabControl->SetTabIndex(1);
        } else {
            lista.ComboBox1->setCurrentText(QString::fromUtf8(busca.campo));
            lista.ComboBox2->setCurrentText(QString::fromUtf8(busca.operador));
            lista.Word_Search->setText(busca.texto);
        }
        QElapsedTimer t;
        t.start();
        lista.carregaProdutos(false);
        tempos.push_back(Segundos(t));
        state.SetIterationTime(tempos.back());
        lidas = lista.Q_Produto.FetchedCount();
        porcoes.push_back(Porcao(lista.Q_Produto));
    }
    lista.cmbSituacao->setCurrentIndex(0);
    lista.Word_Search->setText(QString());
    if (qual == Pendentes) {
        lista.TabControl->SetTabs({});
        lista.vUtilizaAprovacaoWorkflow = false;
    }
    lista.carregaProdutos(false);
    state.counters["linhas_lidas"] = lidas;
    const char* nomes[] = {"bloqueados",       "pesquisa_ampla",   "pesquisa_codigo", "pesquisa_familia",
                           "pesquisa_usuario", "pesquisa_barra",   "pendentes"};
    Guarda(nomes[qual], produtos, tempos);
    Guarda(std::string(nomes[qual]) + "_porcao", produtos, porcoes);
    g_notas[{nomes[qual], produtos}] = std::to_string(lidas) + " rows read";
}
BENCHMARK(BM_OutraLista)
    ->ArgNames({"produtos", "lista"})
    ->ArgsProduct({Tamanhos(), {Bloqueados, PesquisaAmpla, PesquisaCodigo, PesquisaFamilia, PesquisaUsuario, PesquisaBarra, Pendentes}})
    ->UseManualTime()
    ->Iterations(orvex::bench::Vezes(5))
    ->Unit(benchmark::kMillisecond);

// The reference: 100 product keys of one page around row 10,000, read with the view's look-ups
// by an index probe, prepared.
void BM_SondaIndice(benchmark::State& state) {
    const int produtos = int(state.range(0));
    Lista(produtos);
    PGconn* c = g_catalogos[produtos].db->conn();
    PGresult* r = PQexec(c,
                         "SELECT '{' || string_agg(sequencial_produto::text, ',') || '}' FROM (SELECT sequencial_produto "
                         "FROM orvex_ven.produto ORDER BY codigo_produto OFFSET 9900 LIMIT 100) k");
    const std::string chaves = PQgetvalue(r, 0, 0);
    PQclear(r);
    PQclear(PQprepare(c, "orvex_bench_sonda",
                      "SELECT * FROM orvex_ven.v_produto WHERE sequencial_produto = ANY($1::numeric[])", 1, nullptr));
    const char* valores[] = {chaves.c_str()};
    std::vector<double> tempos;
    int lidas = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        r = PQexecPrepared(c, "orvex_bench_sonda", 1, valores, nullptr, nullptr, 0);
        tempos.push_back(Segundos(t));
        lidas = PQntuples(r);
        PQclear(r);
        state.SetIterationTime(tempos.back());
    }
    PQclear(PQexec(c, "DEALLOCATE orvex_bench_sonda"));
    state.counters["linhas_lidas"] = lidas;
    Guarda("sonda_indice", produtos, tempos);
}
BENCHMARK(BM_SondaIndice)
    ->ArgName("produtos")
    ->ArgsProduct({Tamanhos()})
    ->UseManualTime()
    ->Iterations(orvex::bench::Vezes(20))
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacao(argc, argv);
    app::DialogScript script;  // no message may block the run
    app::SetDialogScript(&script);
    if (!orvex::testdb::TestDatabase::available()) return orvex::bench::SemBanco("orvex-bench-produtos");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const std::vector<int64_t> tamanhos = Tamanhos();
    std::printf("\nmedians (ms), and the ratio to the index probe of the same size\n%-24s", "");
    for (const int64_t n : tamanhos) std::printf(" %12lld %8s", static_cast<long long>(n), "x probe");
    std::printf("  %s\n", "largest/smallest");
    const std::vector<const char*> linhas{
        "porcao_primeira",  "primeira_na_sessao",     "porcao_meio",      "ate_linha_10000",
        "porcao_ultima",    "carga_janela",           "abre_editor",      "pesquisa",
        "pesquisa_porcao",  "pesquisa_ampla",         "pesquisa_ampla_porcao",
        "pesquisa_codigo",  "pesquisa_codigo_porcao", "pesquisa_familia", "pesquisa_familia_porcao",
        "pesquisa_usuario", "pesquisa_usuario_porcao", "pesquisa_barra",  "pesquisa_barra_porcao",
        "bloqueados",       "bloqueados_porcao",      "pendentes",        "pendentes_porcao",
        "sonda_indice"};
    auto mediana = [](const char* nome, int64_t n) {
        const auto it = g_medianas.find({nome, int(n)});
        return it == g_medianas.end() ? -1.0 : it->second;
    };
    for (const char* nome : linhas) {
        if (mediana(nome, tamanhos.front()) < 0) continue;
        std::printf("%-24s", nome);
        for (const int64_t n : tamanhos) {
            const double m = mediana(nome, n), sonda = mediana("sonda_indice", n);
            std::printf(" %12.2f %8.1f", m * 1e3, sonda > 0 ? m / sonda : 0);
        }
        const double p = mediana(nome, tamanhos.front()), g = mediana(nome, tamanhos.back());
        std::printf("  %8.2f", p > 0 ? g / p : 0);
        for (const int64_t n : tamanhos)
            if (const auto nota = g_notas.find({nome, int(n)}); nota != g_notas.end()) std::printf("  [%s]", nota->second.c_str());
        std::printf("\n");
    }
    std::printf("\n");
    orvex::bench::Metas metas;
    for (const int64_t n : tamanhos) {
        const double sonda = mediana("sonda_indice", n);
        const std::string em = " at " + std::to_string(n);
        for (const char* nome : {"pesquisa", "pesquisa_ampla", "pesquisa_codigo", "pesquisa_familia", "pesquisa_usuario",
                                 "pesquisa_barra", "bloqueados", "pendentes"}) {
            const double m = mediana(nome, n);
            if (m < 0) continue;
            metas.Tempo((nome + em + ", ms").c_str(), m * 1e3, 50);
            metas.Razao((nome + em + " x probe").c_str(), m, sonda, 25);
        }
        if (const double m = mediana("carga_janela", n); m >= 0) metas.Razao(("carga_janela" + em + " x probe").c_str(), m, sonda, 25);
    }
    if (tamanhos.size() > 1)
        for (const char* nome : {"porcao_primeira", "porcao_meio", "porcao_ultima", "carga_janela"}) {
            const double p = mediana(nome, tamanhos.front()), g = mediana(nome, tamanhos.back());
            if (p > 0 && g >= 0) metas.Razao((std::string(nome) + ", largest x smallest size").c_str(), g, p, 2);
        }
    for (auto& [n, c] : g_catalogos)
        if (c.lista) c.lista->Free();
    g_banco->SetHandle(nullptr);
    return metas.Status();
}
