#include "TerminalDemo.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <string_view>

#include "CatalogueDemo.h"
#include "InvoiceWindow.h"
#include "core/Exceptions.h"
#include "rdprint/TRDprint.h"
#include "rdprint/TextGrid.h"

namespace {

// The demo invoices of the print exports' list, printed by the terminal demo in its order.
struct DemoPrint {
    const char* exportName;
    double sequencial;
    const char* what;
};
constexpr DemoPrint kDemoPrints[] = {
#define ORVEX_NOTA_DEMO(exportacao, sequencial, arquivo, texto, legenda) {#exportacao, sequencial, legenda},
#include "printing/ExportacoesImpressao.def"
};

// The demo goes through every print export of the list, and through no other.
constexpr bool Listed(std::string_view exportName) {
    return std::ranges::find(Module::kPrintExportNames, exportName) != std::ranges::end(Module::kPrintExportNames);
}
constexpr bool Demonstrated(std::string_view exportName) {
    return std::ranges::find(kDemoPrints, exportName, &DemoPrint::exportName) != std::ranges::end(kDemoPrints);
}
// One check a line of the list, so that the build names the export or the demo line at fault.
#define ORVEX_EXPORTACAO_IMPRESSAO(exportacao, rotina, dono) \
    static_assert(Demonstrated(#exportacao), #exportacao " has no ORVEX_NOTA_DEMO line in printing/ExportacoesImpressao.def");
#define ORVEX_NOTA_DEMO(exportacao, sequencial, arquivo, texto, legenda) \
    static_assert(Listed(#exportacao), "the ORVEX_NOTA_DEMO line of " #exportacao " names no print export of printing/ExportacoesImpressao.def");
#include "printing/ExportacoesImpressao.def"

// Unattended: the printer's set-up takes the current settings, its messages go to the terminal.
void Unattended(orvex::TRDprint& printer) {
    printer.OnSetup = [](orvex::TRDprint&) { return true; };
    printer.OnMensagem = [](const QString& m) { QTextStream(stderr) << "[impressora] " << m << "\n"; };
}

// Whether windows can be shown: not on the offscreen or minimal platforms of a session
// without a display.
bool HasDisplay() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal") &&
           platform != QLatin1String("minimalegl");
}

// The layouts that show the preview first print straight to the printer's output.
void PreviewPrints(orvex::TRDprint& printer) {
    printer.OnPreview = [](orvex::TRDprint& p, const orvex::TTrabalho& t) { p.Imprime(t); };
}

QString ReasonOf(const std::exception& e) {
    if (const auto* o = dynamic_cast<const orvex::Exception*>(&e)) return o->Message();
    return QString::fromLocal8Bit(e.what());
}

QString PrintThrough(InvoiceWindow& window, const QString& exportName, double sequencial, orvex::TRDprint& printer) {
    if (!window.Select(sequencial)) return QStringLiteral("invoice %1 not found").arg(sequencial);
    return window.Print(exportName, printer);
}

// A job on the terminal, compactly: each page's rows that hold text, with their row numbers.
void ShowCompact(QTextStream& out, const orvex::TTrabalho& job) {
    for (int p = 0; p < job.QuantidadePaginas(); ++p) {
        out << "   -- page " << (p + 1) << " of " << job.QuantidadePaginas() << " (" << job.Linhas << " x "
            << job.Colunas << ", " << job.CppPadrao() << " cpi; blank rows left out)\n";
        const QStringList rows = orvex::GradeDaPagina(job, p);
        for (int r = 0; r < rows.size(); ++r)
            if (!rows[r].trimmed().isEmpty()) out << QStringLiteral("%1| ").arg(r + 1, 3) << rows[r] << "\n";
    }
}

}  // namespace

int RunTerminalDemo(HostSession& session, Module& module, const HostSession::Options& opts, const QString& saveDir) {
    QTextStream out(stdout);
    QString error;
    out << "== The host leaves its connection parameters in the session table\n";
    if (!session.WriteSessionRows(opts, &error)) {
        out << "error: " << error << "\n";
        return 1;
    }
    const int rowsWritten = int(session.SessionRows().size());
    for (const QString& r : session.SessionRows()) out << "   " << r << "\n";
    out << "== DBSync: the module adopts the host's session and reads the rows\n";
    try {
        module.DBSync(session.Conn());
    } catch (const std::exception& e) {
        out << "DBSync failed: " << e.what() << "\n";
        return 1;
    }
    const int rowsLeft = int(session.SessionRows().size());
    out << "   session rows left: " << rowsLeft << "\n";
    const QStringList exports = module.PrintExports();
    out << "== Print exports offered: " << exports.size() << "\n";
    for (const QString& e : exports) out << "   " << e << "\n";
    if (!saveDir.isEmpty() && !QDir().mkpath(saveDir)) {
        out << "error: cannot create " << saveDir << "\n";
        return 1;
    }
    int calls = 0, printed = 0, pages = 0, failed = 0;
    QStringList files, called;
    {
        InvoiceWindow window(session.Conn(), module);
        orvex::TRDprint printer;
        Unattended(printer);
        PreviewPrints(printer);
        std::vector<orvex::TTrabalho> jobs;
        printer.OnImpresso = [&](const orvex::TTrabalho& t) { jobs.push_back(t); };
        printer.DefineSaida(QStringLiteral("memoria"));
        for (const DemoPrint& d : kDemoPrints) {
            if (!module.PrintExport(QString::fromLatin1(d.exportName))) continue;
            out << "== " << d.exportName << " of invoice " << d.sequencial << " (" << d.what << ")\n";
            out.flush();
            jobs.clear();
            ++calls;
            if (!called.contains(QString::fromLatin1(d.exportName))) called << QString::fromLatin1(d.exportName);
            const QString err = PrintThrough(window, QString::fromLatin1(d.exportName), d.sequencial, printer);
            if (!err.isEmpty()) {
                out << "   error: " << err << "\n";
                ++failed;
            }
            for (const auto& job : jobs) {
                ShowCompact(out, job);
                ++printed;
                pages += job.QuantidadePaginas();
                if (saveDir.isEmpty()) continue;
                const QString name = QStringLiteral("%1/%2-%3.txt").arg(saveDir, QString::fromLatin1(d.exportName)).arg(d.sequencial);
                QFile f(name);
                if (f.open(QIODevice::WriteOnly) && f.write(orvex::TextoDoTrabalho(job).toUtf8()) >= 0) files << name;
                else out << "   error: cannot write " << name << "\n";
            }
            out.flush();
        }
    }
    // The listing goes beside the renderings; without a folder for them, into a private
    // temporary folder of its own.
    QString pastaPdf = saveDir;
    if (pastaPdf.isEmpty()) {
        QTemporaryDir privada;
        privada.setAutoRemove(false);
        pastaPdf = privada.path();
    }
    RunCatalogueDemo(module, out, pastaPdf + QStringLiteral("/produtos.pdf"));
    out << "== LibExit\n";
    module.LibExit();
    out << "== Summary\n";
    out << "   session adopted: DBSync read " << rowsWritten << " session rows (" << rowsLeft << " left)\n";
    out << "   exports called: DBSync, " << calls << " print calls through " << called.size() << " of the "
        << exports.size() << " print exports, LibExit\n";
    out << "   invoices printed: " << printed << " (" << pages << " pages)" << (failed ? QStringLiteral(", %1 failed").arg(failed) : QString())
        << "\n";
    out << "   files written: " << files.size();
    if (!files.isEmpty()) out << ", the full text renderings in " << saveDir;
    out << "\n";
    out.flush();
    return 0;
}

std::optional<double> InvoiceNumber(const QString& text) {
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    // Beyond 2^53 a double no longer holds every whole number.
    if (!ok || n < 1 || n > (qlonglong(1) << 53)) return std::nullopt;
    return double(n);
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
    // A database failure (the invoice list locked past the wait limit, the session ended) ends
    // the print with its reason.
    try {
        InvoiceWindow window(session.Conn(), module);
        orvex::TRDprint printer;
        Unattended(printer);
        // Without a display a preview could never be closed: the print goes to the output
        // asked for, and a preview as the output is refused.
        const bool display = HasDisplay();
        if (!display) PreviewPrints(printer);
        if (!display && output.trimmed().startsWith(QLatin1String("preview"))) {
            err << "orvex-host: there is no display to show the preview on\n";
            rc = 2;
        } else if (!printer.DefineSaida(output, &error)) {
            err << "orvex-host: " << error << "\n";
            rc = 2;
        } else {
            // What reached the output: a layout that refused (its message is already on
            // standard error) or handed over to a sister layout ends the same way, with the
            // silent abort, and only the printed jobs tell them apart.
            int printed = 0;
            printer.OnImpresso = [&](const orvex::TTrabalho&) { ++printed; };
            if (const QString why = PrintThrough(window, exportName, sequencial, printer); !why.isEmpty()) {
                err << "orvex-host: " << why << "\n";
                rc = window.LastPrintUncertain() ? 4 : 1;
            } else if (printed == 0) {
                err << "orvex-host: nothing was printed: invoice " << qlonglong(sequencial) << " through " << exportName
                    << "\n";
                rc = 1;
            }
        }
    } catch (const std::exception& e) {
        err << "orvex-host: " << ReasonOf(e) << "\n";
        rc = 1;
    }
    module.LibExit();
    return rc;
}
