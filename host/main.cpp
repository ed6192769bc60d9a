// The demo host: stands in for the ERP that loads the module.
//
//   orvex-host --database NAME [--module PATH] [--terminal] [--language N] [--company N]
//
// It opens its own connection (libpq's environment: PGHOST, PGUSER), leaves its connection
// parameters in the session table as the ERP does, loads the module and hands over its
// session with DBSync. With --terminal it runs a non-interactive demo on the terminal;
// otherwise it shows a window that offers the module's entry points.
#include <libpq-fe.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>
#include <cstdio>

#include "HostSession.h"
#include "HostWindow.h"
#include "Module.h"
#include "TerminalDemo.h"

int main(int argc, char** argv) {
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
    args.addOption({QStringLiteral("print"), QStringLiteral("Print an invoice through this export and stop."), QStringLiteral("export")});
    args.addOption({QStringLiteral("invoice"), QStringLiteral("Sequential number of the invoice to print."), QStringLiteral("n")});
    args.addOption({QStringLiteral("output"),
                    QStringLiteral("Printer output: texto[:file], escp:file, fila[:queue], pdf:file, preview."),
                    QStringLiteral("spec"), QStringLiteral("texto")});
    args.process(qapp);

    QTextStream err(stderr);
    const bool unattended = args.isSet(QStringLiteral("terminal")) || args.isSet(QStringLiteral("print"));
    if (unattended) qputenv("ORVEX_DIALOGS", "terminal");  // the module's messages go to the terminal
    HostSession session;
    QString error;
    if (!session.Connect(args.value(QStringLiteral("database")), &error)) {
        err << "orvex-host: cannot connect: " << error << "\n";
        return 2;
    }
    Module module;
    if (!module.Load(args.value(QStringLiteral("module")), &error)) {
        err << "orvex-host: cannot load the module: " << error << "\n";
        return 2;
    }
    HostSession::Options opts;
    opts.language = args.value(QStringLiteral("language"));
    opts.company = args.value(QStringLiteral("company"));
    if (args.isSet(QStringLiteral("print")))
        return PrintOnce(session, module, opts, args.value(QStringLiteral("print")),
                         args.value(QStringLiteral("invoice")).toDouble(), args.value(QStringLiteral("output")));
    if (args.isSet(QStringLiteral("terminal"))) return RunTerminalDemo(session, module, opts);

    if (!session.WriteSessionRows(opts, &error)) {
        err << "orvex-host: " << error << "\n";
        return 2;
    }
    module.DBSync(session.Conn());
    HostWindow w(session, module);
    w.show();
    const int rc = qapp.exec();
    module.LibExit();
    return rc;
}
