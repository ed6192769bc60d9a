// The demo host: stands in for the ERP that loads the module.
//
//   orvex-host --database NAME [--module PATH] [--terminal [--save FOLDER]] [--language N] [--company N]
//              [--print EXPORT --invoice N [--output SPEC]]
//
// It opens its own connection (libpq's environment: PGHOST, PGUSER), leaves its connection
// parameters in the session table as the ERP does, loads the module and hands over its
// session with DBSync. With --terminal it runs a non-interactive demo on the terminal;
// otherwise it shows a window that offers the module's entry points.
//
// --print EXPORT --invoice N prints one invoice and ends: exit status 0 when a job reached
// the output (also when the layout handed the invoice to a sister layout that printed it),
// 1 when nothing was printed (the layout refused, the invoice was not found, the print
// failed, the database failed: the reason on standard error), 2 for a wrong command line or a
// module that cannot be loaded, 3 when the database cannot be reached, 4 when the connection
// broke while the invoice's number was being stored and whether it was cannot be known
// (nothing printed). A number stored while the connection broke prints (0), the loss said on
// standard error. The other modes end with 1 for a database failure and 3 without a
// connection as well.
#include <libpq-fe.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>
#include <cstdio>

#include "HostSession.h"
#include "HostWindow.h"
#include "Module.h"
#include "TerminalDemo.h"
#include "core/Exceptions.h"

namespace {

QtMessageHandler g_qtMessages = nullptr;

// Qt's notes about the platform the windows run on, which tell the user nothing: the
// offscreen platform of the terminal demo cannot pass a window's size hints on, and a session
// without a desktop has no runtime folder of its own. Every other message goes on as before.
void QtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && (message.contains(QLatin1String("does not support propagateSizeHints()")) ||
                                 message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))))
        return;
    if (g_qtMessages)
        g_qtMessages(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace

int main(int argc, char** argv) {
    g_qtMessages = qInstallMessageHandler(QtMessages);
    // The terminal demo drives the module's windows offscreen.
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--terminal") == 0 && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvex-host"));
    QCommandLineParser args;
    args.addHelpOption();
    args.addOption({QStringLiteral("database"), QStringLiteral("Database name."), QStringLiteral("name"), QStringLiteral("orvex_demo")});
    args.addOption({QStringLiteral("module"), QStringLiteral("Path of the module library."), QStringLiteral("path"), Module::DefaultPath()});
    args.addOption({QStringLiteral("language"), QStringLiteral("Language for the module (1 pt, 2 es, 3 en)."), QStringLiteral("n"), QStringLiteral("1")});
    args.addOption({QStringLiteral("company"), QStringLiteral("Default company."), QStringLiteral("n"), QStringLiteral("1")});
    args.addOption({QStringLiteral("terminal"), QStringLiteral("Run the non-interactive demo on the terminal.")});
    args.addOption({QStringLiteral("save"), QStringLiteral("With --terminal: write the full text rendering of each printed invoice into this folder."),
                    QStringLiteral("folder")});
    args.addOption({QStringLiteral("print"), QStringLiteral("Print an invoice through this export and stop."), QStringLiteral("export")});
    args.addOption({QStringLiteral("invoice"), QStringLiteral("Sequential number of the invoice to print."), QStringLiteral("n")});
    args.addOption({QStringLiteral("output"),
                    QStringLiteral("Printer output: texto[:file], escp:file, fila[:queue], pdf:file, preview."),
                    QStringLiteral("spec"), QStringLiteral("texto")});
    args.process(qapp);

    QTextStream err(stderr);
    std::optional<double> invoice;
    if (args.isSet(QStringLiteral("print"))) {
        invoice = InvoiceNumber(args.value(QStringLiteral("invoice")));
        if (!invoice) {
            err << "orvex-host: --invoice takes the invoice's sequential number, a positive whole number (given: \""
                << args.value(QStringLiteral("invoice")) << "\")\n";
            return 2;
        }
    }
    const bool unattended = args.isSet(QStringLiteral("terminal")) || args.isSet(QStringLiteral("print"));
    if (unattended) qputenv("ORVEX_DIALOGS", "terminal");  // the module's messages go to the terminal
    HostSession session;
    QString error;
    if (!session.Connect(args.value(QStringLiteral("database")), &error)) {
        err << "orvex-host: cannot connect: " << error << "\n";
        return 3;
    }
    Module module;
    if (!module.Load(args.value(QStringLiteral("module")), &error)) {
        err << "orvex-host: cannot load the module: " << error << "\n";
        return 2;
    }
    HostSession::Options opts;
    opts.language = args.value(QStringLiteral("language"));
    opts.company = args.value(QStringLiteral("company"));
    // What the module or the host's own reads throw ends the host with its reason, never an abort.
    try {
        if (invoice)
            return PrintOnce(session, module, opts, args.value(QStringLiteral("print")), *invoice,
                             args.value(QStringLiteral("output")));
        if (args.isSet(QStringLiteral("terminal")))
            return RunTerminalDemo(session, module, opts, args.value(QStringLiteral("save")));

        if (!session.WriteSessionRows(opts, &error)) {
            err << "orvex-host: " << error << "\n";
            return 1;
        }
        module.DBSync(session.Conn());
        HostWindow w(session, module);
        w.show();
        const int rc = qapp.exec();
        module.LibExit();
        return rc;
    } catch (const orvex::Exception& e) {
        err << "orvex-host: " << e.Message() << "\n";
    } catch (const std::exception& e) {
        err << "orvex-host: " << e.what() << "\n";
    }
    module.LibExit();
    return 1;
}
