// One session of the concurrent numbering test: connects on its own, waits for the test's
// word to go (the advisory lock 4242), then prints the invoices given, one after the other,
// through the layout named, each from its own invoice window. For the Felmora layouts it writes
// the number printed on each invoice to standard output, one a line.
//
//   printing_numbering_session <conninfo> felmora|felmora_novo|quenadril <sequencial>...
#include "JanelaTeste.h"
#include "app/Application.h"
#include "db/Database.h"
#include "printing/ExportacoesImpressao.h"
#include "rdprint/TRDprint.h"

#include <QCoreApplication>
#include <cstdio>
#include <libpq-fe.h>
#include <map>

int main(int argc, char** argv) {
    QCoreApplication qapp(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <conninfo> <layout> <sequencial>...\n", argv[0]);
        return 2;
    }
    const std::map<std::string, void (*)(void*, void*, double)> layouts = {
        {"felmora", ex_imprime_nota_entrada_felmora},
        {"felmora_novo", ex_ImprimeNotaEntradaFelmoraNovo},
        {"quenadril", ex_imprime_nota_entrada_quenadril}};
    const auto layout = layouts.find(argv[2]);
    if (layout == layouts.end()) {
        std::fprintf(stderr, "unknown layout %s\n", argv[2]);
        return 2;
    }
    PGconn* conn = PQconnectdb(argv[1]);
    if (PQstatus(conn) != CONNECTION_OK) {
        std::fprintf(stderr, "connection: %s", PQerrorMessage(conn));
        return 1;
    }
    int rc = 0;
    {
        db::Database base(QStringLiteral("Data_Base"));
        base.SetHandle(conn);
        app::DialogScript dialogos;
        dialogos.onShow = [](const app::ShownMessage& m) { std::fprintf(stderr, "message: %s\n", qPrintable(m.text)); };
        app::SetDialogScript(&dialogos);
        orvex::TRDprint impressora;
        impressora.OnSetup = [](orvex::TRDprint&) { return true; };
        try {
            // Waits for the lock and lets it go with its statement.
            base.ExecSQL(QStringLiteral("SELECT pg_advisory_xact_lock_shared(4242)"));
            for (int i = 3; i < argc; ++i) {
                const double sequencial = std::atof(argv[i]);
                orvex::teste::TJanelaTeste janela(sequencial);
                layout->second(static_cast<QObject*>(&janela), &impressora, sequencial);
                if (layout->first != "quenadril" && impressora.UltimoTrabalho()) {
                    const orvex::TTextoColocado* numero = impressora.UltimoTrabalho()->Pagina(0).TextoEm(3, 130);
                    std::printf("%s\n", numero ? qPrintable(numero->Texto) : "");
                    std::fflush(stdout);
                }
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "session %lld: %s\n", qint64(QCoreApplication::applicationPid()), e.what());
            rc = 1;
        }
        app::SetDialogScript(nullptr);
    }
    PQfinish(conn);
    return rc;
}
