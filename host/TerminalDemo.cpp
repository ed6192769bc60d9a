#include "TerminalDemo.h"

#include <QTextStream>

#include "core/Exceptions.h"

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
    out << "== LibExit\n";
    module.LibExit();
    out << "   done\n";
    out.flush();
    return 0;
}
