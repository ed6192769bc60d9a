// The catalogue's user actions (catalogue/tests/AcoesCatalogo.h, the ones the round-trip test
// holds) over a network that delays every round trip: the session reaches the private cluster
// through a proxy of this program on 127.0.0.1 that holds each direction 0, 1 and 10 ms, on the
// demo rows and 200,000 products. Each delay runs the actions several times (5; a fresh copy
// of the catalogue each time) and reports the medians. For each action it prints the module's
// round trips (db::RoundTrips), the proxy's (the times the client spoke after the server had
// answered), the time at each delay and its ratio to one index probe (a product read by its
// key) through the same proxy at that delay; and, without delay, the server's time as the
// proxy sees it (from each request to its last answer) and the module's own time (the rest).
//
// Judged, in the same run: each action's round trips (the module's count, which the round-trip
// test holds) at most its goal (the least that shows or saves the same, plus one), and without delay the module's own time at most twice the
// server's and at most 50 ms. A goal missed makes the exit status 1.
//
// Run by hand with the private cluster's environment (the figures); ORVEX_BENCH_SMOKE=1 runs it
// once on the demo rows alone, at 0 and 1 ms, and judges nothing. For a profile of one action:
// ORVEX_VIAGENS_ATRASOS=0 takes only the delays listed (comma-separated ms), and
// ORVEX_VIAGENS_MARCAS=1 prints each action's start and end on the monotonic clock to stderr
// ("span <action> <start ns> <end ns>"), the clock `perf record -k CLOCK_MONOTONIC` stamps its
// samples with, so that a profile of the whole run can be cut by action; ORVEX_VIAGENS_TELAS=<dir>
// saves the list window as each action left it (the first sample of each delay) as
// <dir>/<delay>-<action>.png, to compare what two builds show. The catalogue is made once per
// cluster as the database orvex_viagens_<n>; ORVEX_BENCH_REFAZ=1 makes it again (after db/
// changed).
#include <arpa/inet.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AcoesCatalogo.h"
#include "C_PesquisaGlobal.h"
#include "orvex_bench/smoke.h"
#include "orvex_testdb/paths.h"
#include "orvex_testdb/testdb.h"

namespace {

using Relogio = std::chrono::steady_clock;

// A TCP proxy on 127.0.0.1 to the cluster's Unix socket that delays each direction by half the
// round trip's delay, and counts the round trips: the times a client spoke after its server had
// answered. Loopback only; a bounded number of connections; it stops when destroyed.
class ProxyAtrasado {
public:
    explicit ProxyAtrasado(std::string soquete) : soquete_(std::move(soquete)) {
        ouvinte_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int um = 1;
        ::setsockopt(ouvinte_, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(ouvinte_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(ouvinte_, 8) != 0) {
            std::fprintf(stderr, "viagens_bench: the proxy cannot listen\n");
            std::exit(1);
        }
        socklen_t n = sizeof a;
        ::getsockname(ouvinte_, reinterpret_cast<sockaddr*>(&a), &n);
        porta_ = ntohs(a.sin_port);
        fio_ = std::thread([this] { Laco(); });
    }
    ~ProxyAtrasado() {
        parar_ = true;
        fio_.join();
        ::close(ouvinte_);
        for (Par& p : pares_) Fecha(p);
    }
    int Porta() const { return porta_; }
    // The delay of each direction.
    void Atraso(int msCadaSentido) { meioAtraso_ = std::chrono::microseconds(msCadaSentido * 1000); }
    long Voltas() const { return voltas_.load(); }
    // The seconds the server has owed answers so far: from each round trip's first request that
    // reached it to the last answer it sent before the client spoke again.
    double Servidor() const {
        std::lock_guard<std::mutex> trava(mutex_);
        double s = servidor_;
        for (const Par& p : pares_)
            if (p.fim > p.inicio) s += std::chrono::duration<double>(p.fim - p.inicio).count();
        return s;
    }

private:
    static constexpr size_t kMaxConexoes = 16;
    struct Bloco {
        Relogio::time_point quando;
        std::string dados;
    };
    struct Par {
        int cliente = -1, servidor = -1;
        std::deque<Bloco> paraServidor, paraCliente;
        bool servidorFalou = true;  // the start counts once the client speaks
        Relogio::time_point inicio, fim;  // the current round trip at the server
    };

    void Fecha(Par& p) {
        if (p.cliente >= 0) ::close(p.cliente);
        if (p.servidor >= 0) ::close(p.servidor);
        p.cliente = p.servidor = -1;
    }
    int ConectaServidor() {
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::snprintf(a.sun_path, sizeof a.sun_path, "%s", soquete_.c_str());
        if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(s);
            return -1;
        }
        return s;
    }
    static bool Envia(int fd, std::deque<Bloco>& fila, Relogio::time_point agora) {
        while (!fila.empty() && fila.front().quando <= agora) {
            const std::string& d = fila.front().dados;
            size_t feito = 0;
            while (feito < d.size()) {
                const ssize_t n = ::send(fd, d.data() + feito, d.size() - feito, MSG_NOSIGNAL);
                if (n <= 0) return false;
                feito += size_t(n);
            }
            fila.pop_front();
        }
        return true;
    }
    void Laco() {
        const auto fim = Relogio::now() + std::chrono::hours(2);
        while (!parar_ && Relogio::now() < fim) {
            std::vector<pollfd> fds{{ouvinte_, POLLIN, 0}};
            for (Par& p : pares_) {
                fds.push_back({p.cliente, POLLIN, 0});
                fds.push_back({p.servidor, POLLIN, 0});
            }
            auto agora = Relogio::now();
            auto proximo = agora + std::chrono::milliseconds(50);
            for (Par& p : pares_)
                for (auto* f : {&p.paraServidor, &p.paraCliente})
                    if (!f->empty()) proximo = std::min(proximo, f->front().quando);
            const int espera = int(std::max<long>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(proximo - agora).count()));
            ::poll(fds.data(), fds.size(), espera);
            agora = Relogio::now();
            if ((fds[0].revents & POLLIN) && pares_.size() < kMaxConexoes) {
                const int c = ::accept(ouvinte_, nullptr, nullptr);
                if (c >= 0) {
                    // Each answer goes on as the server sent it, as the server's own socket sends
                    // it: without this, the second part of an answer waits for the client's
                    // delayed acknowledgement of the first (up to 40 ms) and counts as the module's.
                    const int sim = 1;
                    ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &sim, sizeof sim);
                    Par p;
                    p.cliente = c;
                    p.servidor = ConectaServidor();
                    if (p.servidor < 0) {
                        ::close(c);
                    } else {
                        std::lock_guard<std::mutex> trava(mutex_);
                        pares_.push_back(std::move(p));
                    }
                }
            }
            char buf[65536];
            for (size_t i = 0; i < pares_.size(); ++i) {
                Par& p = pares_[i];
                if (1 + 2 * i + 1 >= fds.size()) break;  // accepted in this turn
                bool vivo = true;
                if (fds[1 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR)) {
                    const ssize_t n = ::recv(p.cliente, buf, sizeof buf, 0);
                    if (n <= 0) vivo = false;
                    else {
                        if (p.servidorFalou) {
                            ++voltas_;
                            std::lock_guard<std::mutex> trava(mutex_);
                            if (p.fim > p.inicio) servidor_ += std::chrono::duration<double>(p.fim - p.inicio).count();
                            p.inicio = p.fim = agora + meioAtraso_;  // when it reaches the server
                        }
                        p.servidorFalou = false;
                        p.paraServidor.push_back({agora + meioAtraso_, std::string(buf, size_t(n))});
                    }
                }
                if (fds[2 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR)) {
                    const ssize_t n = ::recv(p.servidor, buf, sizeof buf, 0);
                    if (n <= 0) vivo = false;
                    else {
                        p.servidorFalou = true;
                        {
                            std::lock_guard<std::mutex> trava(mutex_);
                            p.fim = agora;
                        }
                        p.paraCliente.push_back({agora + meioAtraso_, std::string(buf, size_t(n))});
                    }
                }
                vivo = vivo && Envia(p.servidor, p.paraServidor, agora) && Envia(p.cliente, p.paraCliente, agora);
                if (!vivo) Fecha(p);
            }
            std::lock_guard<std::mutex> trava(mutex_);
            pares_.erase(std::remove_if(pares_.begin(), pares_.end(), [](const Par& p) { return p.cliente < 0; }),
                         pares_.end());
        }
    }

    std::string soquete_;
    int ouvinte_ = -1;
    int porta_ = 0;
    std::atomic<bool> parar_{false};
    std::atomic<long> voltas_{0};
    std::chrono::microseconds meioAtraso_{0};
    mutable std::mutex mutex_;  // pares_' round-trip times and servidor_, read by Servidor()
    double servidor_ = 0;
    std::vector<Par> pares_;
    std::thread fio_;
};

bool Executa(PGconn* c, const std::string& sql) {
    PGresult* r = PQexec(c, sql.c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok) std::fprintf(stderr, "viagens_bench: %s\n", PQresultErrorMessage(r));
    PQclear(r);
    return ok;
}

PGconn* Conecta(const std::string& info) {
    PGconn* c = PQconnectdb(info.c_str());
    if (PQstatus(c) != CONNECTION_OK) {
        std::fprintf(stderr, "viagens_bench: %s\n", PQerrorMessage(c));
        std::exit(1);
    }
    PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
    return c;
}

std::string NoCluster(const orvex::testdb::ClusterSettings& s, const std::string& banco) {
    std::string info = "host='" + s.host + "' user='" + s.user + "' dbname='" + banco + "'";
    if (!s.port.empty()) info += " port='" + s.port + "'";
    return info;
}

// The catalogue of the size, made when missing: the template, the demo rows, generated products
// up to `produtos`, statistics.
std::string Modelo(const orvex::testdb::ClusterSettings& s, int produtos) {
    const std::string nome = "orvex_viagens_" + std::to_string(produtos);
    PGconn* admin = Conecta(NoCluster(s, "postgres"));
    PGresult* r = PQexec(admin, ("SELECT 1 FROM pg_database WHERE datname = '" + nome + "'").c_str());
    bool existe = PQntuples(r) == 1;
    PQclear(r);
    if (existe && qEnvironmentVariableIntValue("ORVEX_BENCH_REFAZ") == 1) {
        Executa(admin, "DROP DATABASE " + nome + " WITH (FORCE)");
        existe = false;
    }
    if (!existe) {
        std::fprintf(stderr, "viagens_bench: making %s (once per cluster)\n", nome.c_str());
        if (!Executa(admin, "CREATE DATABASE " + nome + " TEMPLATE " + s.template_name + " STRATEGY FILE_COPY"))
            std::exit(1);
        PGconn* c = Conecta(NoCluster(s, nome));
        bool ok = Executa(c, "CALL orvex.configura_banco()");
        QDir pasta(QString::fromStdString(orvex::testdb::SourcePath("/db/demo")));
        for (const QString& arq : pasta.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            QFile f(pasta.filePath(arq));
            ok = ok && f.open(QIODevice::ReadOnly) && Executa(c, f.readAll().toStdString());
        }
        if (produtos > 0)
            ok = ok && Executa(c, "SELECT orvex_demo.gera_produtos(" + std::to_string(produtos) +
                                      " - (SELECT count(*)::int FROM orvex_ven.produto))");
        ok = ok && Executa(c, "VACUUM ANALYZE");
        PQfinish(c);
        if (!ok) {
            Executa(admin, "DROP DATABASE IF EXISTS " + nome + " WITH (FORCE)");
            std::exit(1);
        }
    }
    PQfinish(admin);
    return nome;
}

double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Linha {
    long viagens = 0, voltas = 0;
    int meta = 0;
    std::map<int, std::vector<double>> ms;  // by delay, one per sample
    std::vector<double> servidor;           // without delay: the server's ms, one per sample
    std::vector<double> proprio;            // and the module's own
    QString erro;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const auto cluster = orvex::testdb::ClusterSettings::from_environment();
    if (!cluster) {
        std::printf("viagens_bench: ORVEX_PGHOST is not set (see scripts/pgcluster.sh): nothing measured\n");
        return 77;
    }
    const bool smoke = orvex::bench::Smoke();
    const int produtos = smoke ? 0 : 200000;
    // Each direction's delay, in ms.
    std::vector<int> atrasos = smoke ? std::vector<int>{0, 1} : std::vector<int>{0, 1, 10};
    if (const QByteArray lista = qgetenv("ORVEX_VIAGENS_ATRASOS"); !lista.isEmpty()) {
        atrasos.clear();
        for (const QByteArray& a : lista.split(',')) atrasos.push_back(a.trimmed().toInt());
    }
    const bool marcas = qEnvironmentVariableIntValue("ORVEX_VIAGENS_MARCAS") == 1;
    const QString telas = qEnvironmentVariable("ORVEX_VIAGENS_TELAS");
    const int amostras = orvex::bench::Vezes(5);
    auto s = *cluster;
    s.template_name = Modelo(s, produtos);
    const std::string soquete = s.host + "/.s.PGSQL." + (s.port.empty() ? std::string("5432") : s.port);
    ProxyAtrasado proxy(soquete);

    std::vector<QString> ordem;
    std::map<QString, Linha> linhas;
    std::map<int, std::vector<double>> sondas;
    app::DialogScript script;
    app::SetDialogScript(&script);
    if (!F_PesquisaGlobal) F_PesquisaGlobal = new TF_PesquisaGlobal();
    for (const int atraso : atrasos)
        for (int amostra = 0; amostra < amostras; ++amostra) {
        // A fresh copy of the catalogue for each run: the actions change it (a block, a copy).
        orvex::testdb::TestDatabase tdb(s);
        const std::string viaProxy = "host=127.0.0.1 port=" + std::to_string(proxy.Porta()) + " dbname='" + tdb.name() +
                                     "' user='" + tdb.login() + "' sslmode=disable gssencmode=disable";
        auto& adm = tdb.superuser();
        const std::string login = "'" + tdb.login() + "'";
        adm.exec("DELETE FROM orvex_ven.permissao_produto");
        adm.exec("INSERT INTO orvex_ven.permissao_produto (usuario, pesquisa_desenvolvimento, fiscal) VALUES (" + login +
                 ", 1, 1)");
        adm.exec("DELETE FROM orvex.permissao_tela");
        adm.exec("INSERT INTO orvex.permissao_tela (usuario, tela, no_insert, no_update, no_delete) VALUES (" + login +
                 ", '*', 0, 0, 0)");
        adm.exec("DELETE FROM orvex_mat.parametro_materiais WHERE codigo_empresa = 1");
        adm.exec("INSERT INTO orvex_mat.parametro_materiais (codigo_empresa, utiliza_workflow_produtos) VALUES (1, 0)");
        // the session's company is one the login works in
        adm.exec("INSERT INTO orvex.usuario_empresa (usuario, codigo_empresa) SELECT " + login +
                 ", 1 WHERE EXISTS (SELECT 1 FROM orvex_fis.empresa WHERE codigo_empresa = 1) ON CONFLICT DO NOTHING");
        PGconn* sessao = Conecta(viaProxy);
        Executa(sessao, "SELECT set_config('orvex.empresa', '1', false)");
        {
            db::Database banco(QStringLiteral("Data_Base"));
            banco.SetHandle(sessao);
            banco.Params.SetValue(QStringLiteral("SERVER NAME"), QString::fromStdString(viaProxy));
            banco.Params.SetValue(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
            proxy.Atraso(atraso);
            // The reference: one product read by its key, prepared, through the same proxy.
            PQclear(PQprepare(sessao, "sonda", "SELECT descricao FROM orvex_ven.produto WHERE sequencial_produto = $1", 1,
                              nullptr));
            std::vector<double> t;
            for (int i = 0; i < (smoke ? 1 : 15); ++i) {
                const std::string k = std::to_string(1 + i);
                const char* v[] = {k.c_str()};
                QElapsedTimer r;
                r.start();
                PQclear(PQexecPrepared(sessao, "sonda", 1, v, nullptr, nullptr, 0));
                t.push_back(double(r.nsecsElapsed()) / 1e6);
            }
            sondas[atraso].push_back(Mediana(t));
            {
                acoes::Catalogo catalogo(script);
                catalogo.OutraContagem = [&proxy] { return proxy.Voltas(); };
                std::map<QString, double> servidor;
                std::map<QString, long long> inicio;
                const auto agora = [] {
                    timespec t{};
                    ::clock_gettime(CLOCK_MONOTONIC, &t);
                    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
                };
                catalogo.AntesDeCada = [&](const QString& acao) {
                    servidor[acao] = -proxy.Servidor();
                    inicio[acao] = agora();
                };
                catalogo.DepoisDeCada = [&](const QString& acao) {
                    servidor[acao] += proxy.Servidor();
                    if (marcas)
                        std::fprintf(stderr, "span %s %lld %lld\n", qPrintable(QString(acao).replace(u' ', u'_')),
                                     inicio[acao], agora());
                    if (!telas.isEmpty() && amostra == 0 && catalogo.Lista() && catalogo.Lista()->isVisible())
                        catalogo.Lista()->grab().save(QStringLiteral("%1/%2-%3.png").arg(telas).arg(atraso).arg(
                            QString(acao).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"))));
                };
                for (const acoes::Medida& m : catalogo.Todas()) {
                    if (!linhas.count(m.acao)) ordem.push_back(m.acao);
                    Linha& l = linhas[m.acao];
                    l.viagens = std::max(l.viagens, m.viagens);
                    l.voltas = std::max(l.voltas, m.outra);
                    l.meta = m.meta;
                    l.ms[atraso].push_back(m.segundos * 1000);
                    if (atraso == 0) {
                        const double srv = servidor.count(m.acao) ? servidor[m.acao] * 1000 : 0;
                        l.servidor.push_back(srv);
                        l.proprio.push_back(std::max(0.0, m.segundos * 1000 - srv));
                    }
                    if (!m.erro.isEmpty()) l.erro = m.erro;
                }
            }
            banco.CloseDataSets();
            banco.SetHandle(nullptr);
        }
        if (db::Database* log = db::Database::Find(QStringLiteral("Webhooks_API_Conn"))) log->Close();
        PQfinish(sessao);
    }
    app::SetDialogScript(nullptr);

    std::printf("\nround trips and time (ms) per action, %s, medians of %d (delay: each direction, through the proxy)\n",
                produtos > 0 ? (std::to_string(produtos) + " products").c_str() : "the demo rows", amostras);
    std::printf("%-34s %6s %6s %6s", "action", "module", "proxy", "goal");
    for (int a : atrasos) std::printf("  %6d ms (x probe)", a);
    std::printf("  %8s %8s %6s\n", "server", "own", "own/srv");
    std::printf("%-34s %6s %6s %6s", "index probe (one round trip)", "1", "1", "");
    for (int a : atrasos) std::printf("  %9.2f       ", Mediana(sondas[a]));
    std::printf("\n");
    bool falhou = false;
    orvex::bench::Metas metas;
    for (const QString& acao : ordem) {
        const Linha& l = linhas[acao];
        std::printf("%-34s %6ld %6ld %6d", qPrintable(acao.left(34)), l.viagens, l.voltas, l.meta);
        for (int a : atrasos) {
            const double ms = Mediana(l.ms.at(a)), sonda = Mediana(sondas[a]);
            std::printf("  %9.1f (%5.1f)", ms, sonda > 0 ? ms / sonda : 0);
        }
        const double srv = Mediana(l.servidor), proprio = Mediana(l.proprio);
        std::printf("  %8.1f %8.1f %6.1f\n", srv, proprio, srv > 0 ? proprio / srv : 0);
        if (!l.erro.isEmpty()) {
            std::printf("   failed: %s\n", qPrintable(l.erro));
            falhou = true;
        }
    }
    std::printf("\n");
    for (const QString& acao : ordem) {
        const Linha& l = linhas[acao];
        const QByteArray a = acao.left(30).toUtf8();
        metas.Contagem(("round trips, " + a).constData(), l.viagens, l.meta);
        metas.Razao(("own time x the server's, " + a).constData(), Mediana(l.proprio), Mediana(l.servidor), 2.0);
        metas.Tempo(("own time, " + a).constData(), Mediana(l.proprio), 50.0);
    }
    return falhou ? 1 : metas.Status();
}
