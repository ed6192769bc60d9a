/*
 * Builds the default connection parameters, prepares the sessions that the shared database
 * component opens by itself, and wires up the language dispatcher and the localiser. The
 * constructor fills the parameters, installs the after-connect hook, registers the dispatcher and
 * then loads the translation file. When the hook fires, it sets the role, the NLS parameters and
 * the company in that order, then removes the rows of ended sessions. SetEmpresa repeats the
 * company call later for another company.
 */
#include "U_Datamodule_Library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "db/Query.h"

TDataModule_Library* DataModule_Library = nullptr;

namespace {

// Site settings come from the environment, never from the code.
QString Setting(const char* name, const QString& fallback = {}) {
    const QByteArray v = qgetenv(name);
    // isNull tells an unset variable from one set to nothing: only the unset one takes the
    // fallback, an empty one stays empty.
    return v.isNull() ? fallback : QString::fromUtf8(v);
}

// The folder of the host's executable (the process's main program, not this library).
QString HostExecutableFolder() {
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    const QString target = exe.symLinkTarget();
    if (!target.isEmpty()) return QFileInfo(target).absolutePath();
    // Reached when the link cannot be resolved, for example on a system without /proc.
    return QCoreApplication::applicationDirPath();
}

}  // namespace

QStringList TDataModule_Library::DefaultParams() {
    return {
        QStringLiteral("SERVER NAME=") + Setting("ORVEX_SERVER_NAME", QStringLiteral("orvex")),
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("USER NAME=") + Setting("ORVEX_USER_NAME"),
        QStringLiteral("PASSWORD=") + Setting("ORVEX_PASSWORD"),
        QStringLiteral("DEFAULT COMPANY=1"),
    };
}

double EmpresaPadrao(const orvex::StringList& params) {
    bool ok = false;
    const double v = params.Value(QStringLiteral("DEFAULT COMPANY")).trimmed().toDouble(&ok);
    return ok ? v : 1;
}

TDataModule_Library::TDataModule_Library(QObject* owner) : QObject(owner) {
    setObjectName(QStringLiteral("DataModule_Library"));
    Database1.Params.Assign(DefaultParams());
    Database1.AfterConnect = [this](db::Database& d) { Database1AfterConnect(d); };
    app::SetActiveDispatcher(&siLangDispatcher_Main);
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library() {
    // A dispatcher registered by someone else in the meantime stays; only a pointer to the member
    // about to be destroyed is withdrawn.
    if (app::ActiveDispatcher() == &siLangDispatcher_Main) app::SetActiveDispatcher(nullptr);
}

void TDataModule_Library::Database1AfterConnect(db::Database& sender) {
    db::Query q(&sender);
    // The database role; PostgreSQL roles carry no password of their own, so the role
    // password setting (ORVEX_ROLE_PASSWORD) is not sent.
    q.SQL.Assign({QStringLiteral("SET ROLE ORVEX_USER")});
    // The role comes first, so the calls below already run with its rights. Each statement is
    // executed before the same query object gets its next text.
    q.ExecSQL();
    q.SQL.Assign({QStringLiteral("CALL ORVEX.SET_NLS_PARAMETERS()")});
    q.ExecSQL();
    q.SQL.Assign({QStringLiteral("CALL PKG_ORVEX.SET_EMPRESA(:empresa)")});
    q.ParamByName(QStringLiteral("empresa")).SetAsFloat(EmpresaPadrao(sender.Params));
    q.ExecSQL();
    LimpaSessoesEncerradas(sender);
}

void LimpaSessoesEncerradas(db::Database& base) {
    base.ExecSQL(QStringLiteral("SELECT orvex_sessao.limpa_sessoes_encerradas()"));
}

void TDataModule_Library::DataModuleCreate() {
    const QString path = QDir(HostExecutableFolder()).filePath(QStringLiteral("traducaodevexpress.ini"));
    // Without the file, or when loading it fails, the localiser is left inactive.
    if (!QFileInfo::exists(path)) return;
    if (!cxLocalizer.LoadFromFile(path)) return;
    cxLocalizer.SetLanguageIndex(1);
    cxLocalizer.SetActive(true);
}

void TDataModule_Library::SetEmpresa(double empresa) {
    db::Query q;
    q.SQL.Assign({QStringLiteral("CALL PKG_ORVEX.SET_EMPRESA(:empresa)")});
    q.ParamByName(QStringLiteral("empresa")).SetAsFloat(empresa);
    q.ExecSQL();
}
