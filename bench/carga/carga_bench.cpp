// Lost sessions under load: N demo hosts (orvex-host --print, each a process with a session of
// its own) print self-numbering invoices for a set time on a cluster of the bench's own, while
// a host's backend is terminated every few hundred milliseconds and the server is restarted once
// (fast shutdown) halfway. The invoices a failed run left numbered are then printed once more,
// without interference, as a user would. The run prints its figures (runs by exit status,
// prints per second, the host's duration, terminations, the restart's pause) and checks the
// committed rows:
// - every host ended with 0, 1, 3 or 4 (the numbering's outcome not to be known: the server out
//   of reach when its commit's answer was lost), never an abort, a signal, another status;
// - the numbering has no gap and no number twice, and its sequence row holds the last number;
// - nothing marked unprinted: every numbered invoice was printed, the reprint with its number,
//   and no reprint took a new one; no invoice printed without its number;
// - no lost update, no false conflict: as many writers as hosts raise shared rows and rows of
//   their own through the cached updates (db::UpdateSQL); each row holds what was written (a
//   commit the connection broke may or may not count), and no writer's own row ever conflicts;
// - no orphan: the stock movements of a numbered invoice carry its number, no other one's do;
// - no lock, open transaction or session of a host left on the server.
// It fails (status 1) when one does not hold.
//
// It makes its own cluster (scripts/pgcluster.sh with a folder of its own, Unix socket only)
// with the demo rows, and stops and removes it at the end; it runs only where the private
// cluster's environment is set (ORVEX_PGHOST), as the other benchmarks do.
//   ORVEX_CARGA_HOSTS (16), ORVEX_CARGA_SEGUNDOS (30), ORVEX_CARGA_NOTAS (5000)
//   ORVEX_BENCH_SMOKE=1: 2 hosts, 2 seconds, 20 invoices.
#include <fcntl.h>
#include <libpq-fe.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "db/Database.h"
#include "db/Query.h"
#include "orvex_bench/smoke.h"
#include "orvex_testdb/paths.h"

extern char** environ;

namespace {

using Relogio = std::chrono::steady_clock;

constexpr int kPrimeiraCopia = 100000;  // sequencial_nota_entrada of the first copy
constexpr double kUltimoNumeroDemo = 4711;  // company 81's last number in the demo rows
const char* const kExport = "ex_ImprimeNotaEntradaFelmoraNovo";

int Inteiro(const char* nome, int padrao) {
    const char* v = std::getenv(nome);
    return v && *v ? std::atoi(v) : padrao;
}

// One connection of the cluster's superuser, for set-up, terminations and checks.
class Super {
public:
    explicit Super(const std::string& conninfo) : conninfo_(conninfo) {}
    ~Super() {
        if (c_) PQfinish(c_);
    }
    // The rows of a statement (reconnecting after the restart); nullopt when it fails.
    std::optional<std::vector<std::vector<std::string>>> Linhas(const std::string& sql, bool avisa = true) {
        for (int tentativa = 0; tentativa < 2; ++tentativa) {
            if (!c_ || PQstatus(c_) != CONNECTION_OK) {
                if (c_) PQfinish(c_);
                c_ = PQconnectdb(conninfo_.c_str());
                PQsetNoticeProcessor(c_, [](void*, const char*) {}, nullptr);
                if (PQstatus(c_) != CONNECTION_OK) continue;
            }
            PGresult* r = PQexec(c_, sql.c_str());
            const auto st = PQresultStatus(r);
            if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) {
                std::vector<std::vector<std::string>> out;
                for (int i = 0; i < PQntuples(r); ++i) {
                    std::vector<std::string> linha;
                    for (int j = 0; j < PQnfields(r); ++j) linha.push_back(PQgetisnull(r, i, j) ? "" : PQgetvalue(r, i, j));
                    out.push_back(std::move(linha));
                }
                PQclear(r);
                return out;
            }
            const std::string erro = PQresultErrorMessage(r);
            PQclear(r);
            if (PQstatus(c_) == CONNECTION_OK) {
                if (avisa) std::fprintf(stderr, "carga: %s: %s", sql.substr(0, 60).c_str(), erro.c_str());
                return std::nullopt;
            }
        }
        return std::nullopt;
    }
    std::string Valor(const std::string& sql) {
        const auto l = Linhas(sql);
        return l && !l->empty() && !l->front().empty() ? l->front().front() : std::string();
    }

private:
    std::string conninfo_;
    PGconn* c_ = nullptr;
};

// Runs a program with its output into a file; its wait status, -1 when it could not start.
int Roda(const std::vector<std::string>& args, const std::string& saida) {
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 1, saida.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&acoes, 1, 2);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int e = posix_spawn(&pid, argv[0], &acoes, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acoes);
    if (e != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return status;
}

int Script(const std::string& linha) {
    const int r = std::system(linha.c_str());
    return WIFEXITED(r) ? WEXITSTATUS(r) : 1;
}

struct Execucao {
    int nota;
    int status;  // the wait status
    double segundos;
};

double Percentil(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// A writer: for a set time, raises the value of a shared row (one of kCompartilhadas, which the
// writers change at the same time) or of its own row, each change read, edited and written back
// through the cached updates (db::UpdateSQL: written only while the row still holds what was
// read, else 40001) in a transaction of its own; after a lost connection it connects again.
// Prints per row "id written unknown" (unknown: a commit the connection broke) and its
// conflicts on its own row, which no one else writes.
constexpr int kCompartilhadas = 4;

int Escritor(int numero, int segundos, const std::string& conninfo) {
    db::Database banco(QStringLiteral("Data_Base"));
    banco.Params.SetValue(QStringLiteral("SERVER NAME"), QString::fromStdString(conninfo));
    std::map<int, std::pair<int, int>> escritos;
    int conflitos = 0, conflitosProprios = 0, perdidas = 0;
    std::mt19937 aleatorio(unsigned(numero) * 104729u + 3u);
    const auto fim = Relogio::now() + std::chrono::seconds(segundos);
    while (Relogio::now() < fim) {
        const int id = aleatorio() % 2 ? int(aleatorio() % kCompartilhadas) + 1 : 1000 + numero;
        bool confirmando = false;
        try {
            banco.Open();
            db::Query q(&banco);
            db::UpdateSQL u;
            u.DatabaseObj = &banco;
            u.ModifySQL.Assign({QStringLiteral("update public.carga_conta set valor = :valor where id = :OLD_id")});
            q.SQL.Assign({QStringLiteral("select id, valor from public.carga_conta where id = :id")});
            q.ParamByName(QStringLiteral("id")).SetAsInteger(id);
            q.CachedUpdates = true;
            q.UpdateObj = &u;
            q.Open();
            q.Edit();
            q.FieldByName(QStringLiteral("valor")).SetAsInteger(q.FieldByName(QStringLiteral("valor")).AsInteger() + 1);
            q.Post();
            banco.StartTransaction();
            q.ApplyUpdates();
            confirmando = true;
            banco.Commit();
            q.CommitUpdates();
            ++escritos[id].first;
        } catch (const db::DatabaseError& e) {
            if (banco.InTransaction()) {
                try {
                    banco.Rollback();
                } catch (...) {
                }
            }
            if (e.SqlState() == QLatin1String("40001")) {
                ++conflitos;
                if (id >= 1000) ++conflitosProprios;
            } else if (e.SqlState().startsWith(QLatin1String("08"))) {
                ++perdidas;
                if (confirmando) ++escritos[id].second;
                banco.Close();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            } else {
                banco.Close();
            }
        } catch (const std::exception&) {
            banco.Close();
        }
    }
    for (const auto& [id, n] : escritos) std::printf("%d %d %d\n", id, n.first, n.second);
    std::printf("conflitos %d %d %d\n", conflitos, conflitosProprios, perdidas);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::string(argv[1]) == "--escritor") return Escritor(std::atoi(argv[2]), std::atoi(argv[3]), argv[4]);
    if (!std::getenv("ORVEX_PGHOST")) {
        std::puts("carga: ORVEX_PGHOST is not set: no private cluster (see scripts/pgcluster.sh)");
        return 77;
    }
    const bool smoke = orvex::bench::Smoke();
    const int hosts = smoke ? 2 : Inteiro("ORVEX_CARGA_HOSTS", 16);
    const int segundos = smoke ? 2 : Inteiro("ORVEX_CARGA_SEGUNDOS", 30);
    const int notas = smoke ? 20 : Inteiro("ORVEX_CARGA_NOTAS", 5000);
    const int intervaloMs = smoke ? 400 : 700;  // between two terminations

    // The bench's own cluster, on a Unix socket in a folder of its own.
    const std::string pasta = "/tmp/orvex-carga-" + std::to_string(getpid());
    char caminho[4096] = {};
    const ssize_t tamanho = readlink("/proc/self/exe", caminho, sizeof caminho - 1);
    const std::string programa = tamanho > 0 ? std::string(caminho, size_t(tamanho)) : std::string(argv[0]);
    const std::string scripts = orvex::testdb::SourcePath("/scripts/");
    setenv("ORVEX_PGDIR", pasta.c_str(), 1);
    setenv("PGHOST", (pasta + "/run").c_str(), 1);
    setenv("PGPORT", "5432", 1);
    setenv("PGUSER", "orvex", 1);
    struct Fim {
        std::string pasta, scripts;
        ~Fim() {
            Script(scripts + "pgcluster.sh stop >/dev/null 2>&1");
            Script("rm -rf '" + pasta + "'");
        }
    } fim{pasta, scripts};
    const auto t0 = Relogio::now();
    if (Script(scripts + "pgcluster.sh start >/dev/null") != 0 ||
        Script(scripts + "dbload.sh orvex_carga --demo >" + pasta + "/dbload.log 2>&1") != 0) {
        std::fprintf(stderr, "carga: the cluster could not be made (%s)\n", pasta.c_str());
        return 1;
    }
    Super super("host=" + pasta + "/run port=5432 user=orvex dbname=orvex_carga");
    // Copies of a demo invoice of company 81 that numbers itself when printed, with their items
    // and stock movements.
    const std::string k = std::to_string(notas), base = std::to_string(kPrimeiraCopia);
    const bool feito =
        super.Linhas("INSERT INTO orvex_mat.nota_entrada SELECT (jsonb_populate_record(NULL::orvex_mat.nota_entrada, "
                     "to_jsonb(n) || jsonb_build_object('sequencial_nota_entrada', " + base + " + k))).* "
                     "FROM orvex_mat.nota_entrada n, generate_series(1, " + k + ") k WHERE n.sequencial_nota_entrada = 1202") &&
        super.Linhas("INSERT INTO orvex_mat.conta_corrente_estoque SELECT (jsonb_populate_record("
                     "NULL::orvex_mat.conta_corrente_estoque, to_jsonb(c) || jsonb_build_object('sequencial_material', "
                     "c.sequencial_material + 1000000::numeric * k))).* FROM orvex_mat.conta_corrente_estoque c, generate_series(1, " + k +
                     ") k WHERE c.sequencial_material IN (SELECT sequencial_material FROM orvex_mat.item_entrada "
                     "WHERE sequencial_nota_entrada = 1202)") &&
        super.Linhas("INSERT INTO orvex_mat.item_entrada SELECT (jsonb_populate_record(NULL::orvex_mat.item_entrada, "
                     "to_jsonb(i) || jsonb_build_object('sequencial_item_entrada', i.sequencial_item_entrada + 1000000::numeric * k, "
                     "'sequencial_nota_entrada', " + base + " + k, 'sequencial_material', i.sequencial_material + 1000000::numeric * k))).* "
                     "FROM orvex_mat.item_entrada i, generate_series(1, " + k + ") k WHERE i.sequencial_nota_entrada = 1202") &&
        super.Linhas("CREATE TABLE public.carga_conta (id int PRIMARY KEY, valor int NOT NULL); "
                     "INSERT INTO public.carga_conta SELECT g, 0 FROM generate_series(1, " + std::to_string(kCompartilhadas) +
                     ") g UNION ALL SELECT 1000 + g, 0 FROM generate_series(0, " + std::to_string(hosts - 1) + ") g; "
                     "GRANT SELECT, UPDATE ON public.carga_conta TO pd") &&
        super.Linhas("ANALYZE");
    if (!feito) return 1;
    const double preparo = std::chrono::duration<double>(Relogio::now() - t0).count();

    // The hosts: each prints an invoice not yet printed, then the next, until the time is up.
    setenv("PGUSER", "pd", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::mutex m;
    std::set<int> pendentes;
    for (int i = 1; i <= notas; ++i) pendentes.insert(kPrimeiraCopia + i);
    std::vector<Execucao> execucoes;
    std::atomic<bool> parar{false};
    const std::string host = ORVEX_HOST;
    auto imprime = [&](int nota, int h) {
        const auto inicio = Relogio::now();
        const int status = Roda({host, "--database", "orvex_carga", "--print", kExport, "--invoice", std::to_string(nota),
                                 "--output", "texto:" + pasta + "/h" + std::to_string(h) + ".txt"},
                                pasta + "/h" + std::to_string(h) + ".log");
        return Execucao{nota, status, std::chrono::duration<double>(Relogio::now() - inicio).count()};
    };
    std::vector<std::thread> threads;
    const auto inicio = Relogio::now();
    // As many writers as hosts, each a process with a session of its own.
    std::vector<std::string> saidasEscritores;
    for (int h = 0; h < hosts; ++h) saidasEscritores.push_back(pasta + "/e" + std::to_string(h) + ".out");
    for (int h = 0; h < hosts; ++h) {
        threads.emplace_back([&, h] {
            Roda({programa, "--escritor", std::to_string(h), std::to_string(segundos),
                  "host=" + pasta + "/run port=5432 user=pd dbname=orvex_carga application_name=orvex-host"},
                 saidasEscritores[h]);
        });
    }
    for (int h = 0; h < hosts; ++h)
        threads.emplace_back([&, h] {
            std::mt19937 aleatorio(unsigned(h) * 7919u + 17u);
            while (!parar) {
                int nota = 0;
                {
                    std::lock_guard<std::mutex> g(m);
                    if (pendentes.empty()) break;
                    auto it = pendentes.begin();
                    std::advance(it, aleatorio() % std::min<size_t>(pendentes.size(), size_t(hosts)));
                    nota = *it;  // stays pending: another host may print it at the same time
                }
                const Execucao e = imprime(nota, h);
                std::lock_guard<std::mutex> g(m);
                execucoes.push_back(e);
                if (WIFEXITED(e.status) && WEXITSTATUS(e.status) == 0) pendentes.erase(e.nota);
            }
        });
    // Terminations of hosts' backends, and the restart halfway.
    int terminadas = 0;
    double pausa = 0;
    std::thread interrupcoes([&] {
        bool reiniciado = false;
        while (!parar) {
            std::this_thread::sleep_for(std::chrono::milliseconds(intervaloMs));
            if (parar) break;
            if (!reiniciado && Relogio::now() - inicio > std::chrono::milliseconds(segundos * 500)) {
                reiniciado = true;
                const auto r0 = Relogio::now();
                if (Script(scripts + "pgcluster.sh restart") != 0) std::fprintf(stderr, "carga: the restart failed\n");
                pausa = std::chrono::duration<double>(Relogio::now() - r0).count();
                continue;
            }
            const std::string n = super.Valor(
                "SELECT count(pg_terminate_backend(pid)) FROM (SELECT pid FROM pg_stat_activity WHERE application_name = "
                "'orvex-host' ORDER BY random() LIMIT 1) a");
            terminadas += std::atoi(n.c_str());
        }
    });
    std::this_thread::sleep_for(std::chrono::seconds(segundos));
    parar = true;
    for (std::thread& t : threads) t.join();
    interrupcoes.join();
    const double duracao = std::chrono::duration<double>(Relogio::now() - inicio).count();

    // The invoices a failed run left numbered, printed again as a user would.
    const auto numeradas = super.Linhas(
        "SELECT sequencial_nota_entrada, nota_entrada FROM orvex_mat.nota_entrada WHERE sequencial_nota_entrada > " + base +
        " AND uso_interno IS NOT NULL ORDER BY 1");
    if (!numeradas) return 1;
    std::map<int, std::string> numero;
    for (const auto& l : *numeradas) numero[std::stoi(l[0])] = l[1];
    int reimpressas = 0, reimpressasFalhas = 0;
    for (const auto& [nota, n] : numero) {
        if (!pendentes.count(nota)) continue;
        const Execucao e = imprime(nota, 0);
        ++reimpressas;
        if (!(WIFEXITED(e.status) && WEXITSTATUS(e.status) == 0)) ++reimpressasFalhas;
        execucoes.push_back(e);
    }

    // The figures.
    std::map<std::string, int> porStatus;
    std::vector<double> tempos;
    int impressas = 0, anormais = 0;
    for (const Execucao& e : execucoes) {
        std::string chave;
        if (WIFEXITED(e.status)) {
            chave = "exit " + std::to_string(WEXITSTATUS(e.status));
            const int s = WEXITSTATUS(e.status);
            if (s == 0) ++impressas;
            if (s != 0 && s != 1 && s != 3 && s != 4) ++anormais;
        } else {
            chave = WIFSIGNALED(e.status) ? "signal " + std::to_string(WTERMSIG(e.status)) : "not started";
            ++anormais;
        }
        ++porStatus[chave];
        tempos.push_back(e.segundos);
    }
    std::printf("carga: %d hosts, %d s, %d invoices; cluster made and loaded in %.1f s\n", hosts, segundos, notas, preparo);
    std::printf("  runs %zu in %.1f s (%.1f prints/s)", execucoes.size(), duracao, double(impressas) / duracao);
    for (const auto& [chave, n] : porStatus) std::printf(", %s: %d", chave.c_str(), n);
    std::printf("\n  a host's run: median %.3f s, p95 %.3f s, max %.3f s\n", Percentil(tempos, 0.5), Percentil(tempos, 0.95),
                Percentil(tempos, 1.0));
    std::printf("  backends terminated %d, restart %.2f s; numbered %zu, printed again %d (%d failed)\n", terminadas, pausa,
                numero.size(), reimpressas, reimpressasFalhas);

    // The writers' rows: what each wrote, against what the rows hold.
    std::map<int, std::pair<long, long>> escritos;  // id -> written, unknown
    long conflitos = 0, conflitosProprios = 0, perdidas = 0;
    int escritoresSemSaida = 0;
    for (const std::string& saida : saidasEscritores) {
        FILE* f = std::fopen(saida.c_str(), "r");
        if (!f) {
            ++escritoresSemSaida;
            continue;
        }
        char linha[256];
        bool fechou = false;
        while (std::fgets(linha, sizeof linha, f)) {
            long a = 0, b = 0, c = 0;
            int id = 0;
            if (std::sscanf(linha, "conflitos %ld %ld %ld", &a, &b, &c) == 3) {
                conflitos += a;
                conflitosProprios += b;
                perdidas += c;
                fechou = true;
            } else if (std::sscanf(linha, "%d %ld %ld", &id, &a, &b) == 3) {
                escritos[id].first += a;
                escritos[id].second += b;
            }
        }
        std::fclose(f);
        if (!fechou) ++escritoresSemSaida;
    }
    long perdidasDeEscrita = 0, escritasTotal = 0;
    if (const auto linhas = super.Linhas("SELECT id, valor FROM public.carga_conta"))
        for (const auto& l : *linhas) {
            const auto& [n, incerto] = escritos[std::stoi(l[0])];
            const long valor = std::stol(l[1]);
            escritasTotal += n;
            if (valor < n || valor > n + incerto) perdidasDeEscrita += 1;
        }
    std::printf("  writers: %ld changes written, %ld conflicts (%ld on a writer's own row), %ld lost connections\n",
                escritasTotal, conflitos, conflitosProprios, perdidas);

    // The invariants on the committed rows.
    std::vector<std::string> falhas;
    if (escritoresSemSaida) falhas.push_back(std::to_string(escritoresSemSaida) + " writers did not end normally");
    if (perdidasDeEscrita) falhas.push_back(std::to_string(perdidasDeEscrita) + " rows whose value is not what was written (a lost update)");
    if (conflitosProprios) falhas.push_back("a conflict on a row no one else wrote (a false conflict)");
    if (anormais) falhas.push_back(std::to_string(anormais) + " host runs ended otherwise than with 0, 1 or 3");
    {
        std::set<double> vistos;
        bool repetido = false;
        for (const auto& [nota, n] : numero) repetido |= !vistos.insert(std::stod(n.empty() ? "0" : n)).second;
        const double ultimo = std::stod(super.Valor("SELECT max(sequencia_nota) FROM orvex_mat.nota_saida_sequencia "
                                                    "WHERE codigo_empresa = 81"));
        const bool contiguo = vistos.empty() ? ultimo == kUltimoNumeroDemo
                                             : *vistos.begin() == kUltimoNumeroDemo + 1 &&
                                                   *vistos.rbegin() == kUltimoNumeroDemo + double(vistos.size()) &&
                                                   ultimo == *vistos.rbegin();
        if (repetido) falhas.push_back("a number given twice");
        if (!contiguo) falhas.push_back("the numbering has a gap, or its sequence row does not hold the last number");
    }
    {
        const auto depois = super.Linhas("SELECT sequencial_nota_entrada, nota_entrada FROM orvex_mat.nota_entrada "
                                         "WHERE sequencial_nota_entrada > " + base + " AND uso_interno IS NOT NULL");
        if (!depois || depois->size() != numero.size()) falhas.push_back("the reprint took a new number");
        std::set<int> semImpressao;
        for (const auto& [nota, n] : numero)
            if (pendentes.count(nota)) semImpressao.insert(nota);
        for (const Execucao& e : execucoes)
            if (WIFEXITED(e.status) && WEXITSTATUS(e.status) == 0) semImpressao.erase(e.nota);
        if (!semImpressao.empty())
            falhas.push_back(std::to_string(semImpressao.size()) + " invoices marked printed that no run printed");
        std::set<int> semNumero;
        for (const Execucao& e : execucoes)
            if (WIFEXITED(e.status) && WEXITSTATUS(e.status) == 0 && !numero.count(e.nota)) semNumero.insert(e.nota);
        if (!semNumero.empty()) falhas.push_back(std::to_string(semNumero.size()) + " invoices printed without their number");
    }
    if (super.Valor("SELECT count(*) FROM orvex_mat.nota_entrada n JOIN orvex_mat.item_entrada i USING "
                    "(sequencial_nota_entrada) JOIN orvex_mat.conta_corrente_estoque c USING (sequencial_material) "
                    "WHERE n.sequencial_nota_entrada > " + base + " AND ((n.uso_interno IS NULL) <> (c.documento IS NULL))") != "0")
        falhas.push_back("stock movements whose number does not follow their invoice's (an orphan)");
    // A backend ends a moment after its host.
    const std::string sessoes = "SELECT count(*) FROM pg_stat_activity WHERE datname = 'orvex_carga' AND pid <> "
                                "pg_backend_pid() AND backend_type = 'client backend'";
    for (int i = 0; i < 50 && super.Valor(sessoes) != "0"; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (super.Valor(sessoes) != "0" ||
        super.Valor("SELECT count(*) FROM pg_locks l JOIN pg_stat_activity a USING (pid) WHERE a.pid <> pg_backend_pid() "
                    "AND a.datname = 'orvex_carga'") != "0" ||
        super.Valor("SELECT count(*) FROM pg_prepared_xacts") != "0")
        falhas.push_back("a session, lock or transaction of a host left on the server");
    if (falhas.empty()) {
        std::puts("  every invariant held: exits 0/1/3, no lost update, no false conflict, numbering without gaps, "
                  "nothing marked unprinted, no orphan, no lock left");
        return 0;
    }
    for (const std::string& f : falhas) std::printf("  FAILED: %s\n", f.c_str());
    return 1;
}
