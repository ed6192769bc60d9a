// A host that runs its event loop, as the ERP does: it hands over its session, opens the
// product list (with "lista") or not, and calls LibExit after the loop has ended ("depois",
// the usual order) or from inside it ("antes"); with "perdida" the server ends the session
// before the loop does. Either way LibExit returns, nothing is freed twice, and the host ends
// with status 0, which is what the test checks.
#include <dlfcn.h>
#include <libpq-fe.h>

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <string>

#include "orvex_testdb/testdb.h"

int main(int argc, char** argv) {
    const char* ordem = argc > 1 ? argv[1] : "depois";
    const bool lista = argc > 2 && std::strcmp(argv[2], "lista") == 0;
    const bool perdida = argc > 3 && std::strcmp(argv[3], "perdida") == 0;
    if (!orvex::testdb::TestDatabase::available()) {
        std::puts("ORVEX_PGHOST is not set: no test database (see scripts/pgcluster.sh)");
        return 77;
    }
    orvex::testdb::TestDatabase banco;
    banco.superuser().exec("INSERT INTO orvex.config_orvex (id_config_orvex, ativa_cad_produto_suprimento) VALUES (1, 1)");
    banco.superuser().exec("INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'E') ON CONFLICT DO NOTHING");
    banco.superuser().exec("INSERT INTO orvex.usuario_empresa (usuario, codigo_empresa) VALUES ($1, 1) ON CONFLICT DO NOTHING",
                           {banco.login()});
    banco.connection().exec("CALL pkg_orvex.set_empresa(1)");
    // A message of the module goes to the standard error stream and is never waited for.
    qputenv("ORVEX_DIALOGS", "terminal");
    QApplication app(argc, argv);
    void* lib = dlopen(MODULE_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!lib) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    auto dbsync = reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(lib, "DBSync"));
    auto libexit = reinterpret_cast<void (*)()>(dlsym(lib, "LibExit"));
    auto produtos = reinterpret_cast<void (*)(void*, bool)>(dlsym(lib, "Ex_F_Produtos"));
    if (!dbsync || !libexit || (lista && !produtos)) return 2;
    dbsync(nullptr, banco.conn(), nullptr);
    if (lista) produtos(nullptr, false);
    if (perdida)
        banco.superuser().exec("SELECT pg_terminate_backend(" + std::to_string(PQbackendPID(banco.conn())) + ", 5000)");
    const bool antes = std::strcmp(ordem, "antes") == 0;
    QTimer::singleShot(50, &app, [&] {
        if (antes) libexit();
        app.quit();
    });
    const int rc = app.exec();
    if (!antes) libexit();
    if (!perdida && PQstatus(banco.conn()) != CONNECTION_OK) {
        std::fputs("the host's session was closed by the module\n", stderr);
        return 1;
    }
    return rc;
}
