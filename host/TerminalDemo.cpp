#include "TerminalDemo.h"

#include <QDir>
#include <QTextStream>

#include "CatalogueDemo.h"
#include "InvoiceWindow.h"
#include "core/Exceptions.h"
#include "rdprint/TRDprint.h"

namespace {

// One demo invoice for each layout, printed by the terminal demo.
struct DemoPrint {
    const char* exportName;
    double sequencial;
    const char* what;
};
const DemoPrint kDemoPrints[] = {
    {"ex_imprime_nota_entrada_ambrenta", 1001, "Ambrenta, head office"},
    {"ex_imprime_nota_entrada_ambrenta", 1002, "Ambrenta: company 4 goes to the Sertano layout"},
    {"ex_imprime_nota_entrada_ambrenta_norvale", 1003, "Ambrenta Norvale"},
    {"ex_imprime_nota_entrada_ambrenta_continuo", 1101, "Ambrenta continuous form: 28 items on two pages"},
    {"ex_imprime_nota_entrada_ambrenta_pradoval", 1102, "Ambrenta Pradoval continuous form"},
    {"ex_imprime_nota_entrada_ambrenta_lestoria", 1103, "Ambrenta Lestoria continuous form"},
    {"ex_ImpressaoNotaEntradaOstravel", 1104, "Ostravel continuous form"},
    {"ex_ImpressaoNotaEntradaLindorel", 1105, "Lindorel: the supplier, four titles along the rows"},
    {"ex_imprime_nota_entrada_dunelbra", 1106, "Dunelbra: company 3 goes to the Solvanto layout"},
    {"ex_imprime_nota_entrada_dunelbra", 1107, "Dunelbra"},
    {"ex_ImprimeNotaEntradaPirelo", 1108, "Pirelo"},
    {"ex_imprime_nota_entrada_belvina", 1109, "Belvina: the invoice-type mark by the company's parameters"},
    {"ex_imprime_nota_entrada_marvesta", 1110, "Marvesta: the window's client, preview first"},
    {"ex_imprime_nota_entrada_tornaleza", 1111, "Tornaleza: the window's client, preview first"},
    {"ex_imprime_nota_entrada_calverim", 1112, "Calverim: goods and services, preview first"},
    {"ex_imprime_nota_entrada_castrivoCP", 1113, "CastrivoCP: the predicted number, not stored"},
    {"ex_imprime_nota_entrada_felmora", 1201, "Felmora: numbered when printed, the producer's farm, two pages"},
    {"ex_ImprimeNotaEntradaFelmoraNovo", 1202, "Felmora new form: the items' IPI, numbered when printed"},
    {"ex_imprime_nota_entrada_quenadril", 1203, "Quenadril: numbered when printed (not shown), two pages"},
};

// Unattended: the printer's set-up takes the current settings, its messages go to the terminal.
void Unattended(orvex::TRDprint& printer) {
    printer.OnSetup = [](orvex::TRDprint&) { return true; };
    printer.OnMensagem = [](const QString& m) { QTextStream(stderr) << "[impressora] " << m << "\n"; };
}

QString PrintThrough(InvoiceWindow& window, const QString& exportName, double sequencial, orvex::TRDprint& printer) {
    if (!window.Select(sequencial)) return QStringLiteral("invoice %1 not found").arg(sequencial);
    return window.Print(exportName, printer);
}

}  // namespace

int RunTerminalDemo(HostSession& session, Module& module, const HostSession::Options& opts) {
    QTextStream out(stdout);
    QString error;
    out << "== The host leaves its connection parameters in the session table\n";
    if (!session.WriteSessionRows(opts, &error)) {
        out << "error: " << error << "\n";
        return 1;
    }
    for (const QString& r : session.SessionRows()) out << "   " << r << "\n";
    out << "== DBSync: the module adopts the host's session and reads the rows\n";
    try {
        module.DBSync(session.Conn());
    } catch (const std::exception& e) {
        out << "DBSync failed: " << e.what() << "\n";
        return 1;
    }
    out << "   session rows left: " << session.SessionRows().size() << "\n";
    const QStringList exports = module.PrintExports();
    out << "== Print exports offered: " << exports.size() << "\n";
    for (const QString& e : exports) out << "   " << e << "\n";
    {
        InvoiceWindow window(session.Conn(), module);
        orvex::TRDprint printer;
        Unattended(printer);
        // The layouts that show the preview first print straight to the terminal here.
        printer.OnPreview = [](orvex::TRDprint& p, const orvex::TTrabalho& t) { p.Imprime(t); };
        for (const DemoPrint& d : kDemoPrints) {
            if (!module.PrintExport(QString::fromLatin1(d.exportName))) continue;
            out << "== " << d.exportName << " of invoice " << d.sequencial << " (" << d.what << ")\n";
            out.flush();
            printer.DefineSaida(QStringLiteral("texto"));
            const QString err = PrintThrough(window, QString::fromLatin1(d.exportName), d.sequencial, printer);
            if (!err.isEmpty()) out << "   error: " << err << "\n";
            out.flush();
        }
    }
    RunCatalogueDemo(module, out, QDir::temp().filePath(QStringLiteral("orvex-produtos.pdf")));
    out << "== LibExit\n";
    module.LibExit();
    out << "   done\n";
    out.flush();
    return 0;
}

int PrintOnce(HostSession& session, Module& module, const HostSession::Options& opts, const QString& exportName,
              double sequencial, const QString& output) {
    QTextStream err(stderr);
    QString error;
    if (!session.WriteSessionRows(opts, &error)) {
        err << "orvex-host: " << error << "\n";
        return 1;
    }
    module.DBSync(session.Conn());
    int rc = 0;
    {
        InvoiceWindow window(session.Conn(), module);
        orvex::TRDprint printer;
        Unattended(printer);
        if (!printer.DefineSaida(output, &error)) {
            err << "orvex-host: " << error << "\n";
            rc = 2;
        } else if (const QString why = PrintThrough(window, exportName, sequencial, printer); !why.isEmpty()) {
            err << "orvex-host: " << why << "\n";
            rc = 1;
        }
    }
    module.LibExit();
    return rc;
}
