#include "db/Database.h"

#include <libpq-fe.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTime>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>

#include <unistd.h>

#include "core/FormatSettings.h"
#include "core/ScopeExit.h"
#include "db/DataSet.h"
#include "db/SqlText.h"
#include "db/Transaction.h"

namespace db {

DatabaseError::DatabaseError(QString message, QString sqlState, QString statement, QString constraint)
    : orvex::Exception(std::move(message)),
      sqlState_(std::move(sqlState)),
      statement_(std::move(statement)),
      constraint_(std::move(constraint)) {}
DatabaseError::~DatabaseError() = default;

CommitAnswerLost::CommitAnswerLost(CommitOutcome outcome, QString message)
    : DatabaseError(std::move(message), QStringLiteral("08006"), QStringLiteral("COMMIT")), outcome_(outcome) {}
CommitAnswerLost::~CommitAnswerLost() = default;

namespace {

// Every wait for the server's answer passes here: the process's count of round trips.
std::atomic<long> g_idas{0};
std::function<void(const char*)> g_observador;
void Conta(const char* sql) {
    ++g_idas;
    if (g_observador) g_observador(sql);
}
PGresult* EsperaExec(PGconn* c, const char* sql) {
    Conta(sql);
    return PQexec(c, sql);
}
PGresult* EsperaExecParams(PGconn* c, const char* sql, int n, const Oid* types, const char* const* values,
                           const int* lengths, const int* formats, int resultFormat) {
    Conta(sql);
    return PQexecParams(c, sql, n, types, values, lengths, formats, resultFormat);
}
PGresult* EsperaPrepare(PGconn* c, const char* name, const char* sql, int n, const Oid* types) {
    Conta(sql);
    return PQprepare(c, name, sql, n, types);
}

std::vector<Database*>& Registry() {
    static std::vector<Database*> all;
    return all;
}

QString ErrorText(PGconn* conn, const PGresult* res) {
    if (res) {
        const char* primary = PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY);
        if (primary && *primary) {
            QString text = QString::fromUtf8(primary);
            if (const char* detail = PQresultErrorField(res, PG_DIAG_MESSAGE_DETAIL); detail && *detail)
                text += QLatin1Char('\n') + QString::fromUtf8(detail);
            return text;
        }
        const char* msg = PQresultErrorMessage(res);
        if (msg && *msg) return QString::fromUtf8(msg).trimmed();
    }
    if (conn) return QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    return QStringLiteral("database error");
}

// A wait for another session's lock that ran out (lock_timeout, NOWAIT): said in the user's
// words, whatever the route that ran the statement.
QString MensagemRegistroEmUso() {
    return QStringLiteral("O registro está sendo alterado por outro usuário, que ainda não concluiu a gravação. "
                          "Nada foi gravado: tente novamente em instantes.");
}

QString SqlStateOf(const PGresult* res);

// With ORVEX_REGISTRO_SQL naming a folder, each process notes there every distinct text it sends
// (a file of its own, the texts separated by a line holding only the record separator): the
// grants test holds the application role's rights to what the module sends.
void Registra(const QByteArray& sql) {
    static const QString pasta = qEnvironmentVariable("ORVEX_REGISTRO_SQL");
    if (pasta.isEmpty()) return;
    static std::mutex m;
    static QSet<QByteArray> vistos;
    std::lock_guard<std::mutex> trava(m);
    if (vistos.contains(sql)) return;
    vistos.insert(sql);
    QDir().mkpath(pasta);
    QFile f(QDir(pasta).filePath(QString::number(qint64(::getpid())) + QStringLiteral(".sql")));
    if (f.open(QIODevice::Append)) f.write(sql + "\n\x1e\n");
}

// A write checked for its row count on the server (Statement::rows): the statement as a
// data-modifying WITH, whose count goes through orvex.confere_linhas (db/00_base.sql), which
// raises OXL00 (no row) or OXL01 (another count) when it is not the one expected. The result is
// the write's own RETURNING rows, or one row of the check when it returns none.
QByteArray WithRowCheck(const QByteArray& sql, int rows) {
    QByteArray texto = sql.trimmed();
    while (texto.endsWith(';')) texto = texto.chopped(1).trimmed();
    static const QRegularExpression retorno(QStringLiteral("\\bRETURNING\\b"), QRegularExpression::CaseInsensitiveOption);
    const QByteArray n = QByteArray::number(rows);
    if (QString::fromUtf8(texto).contains(retorno))
        return "WITH orvex_escrita AS (\n" + texto +
               "\n) SELECT orvex_escrita.* FROM (SELECT orvex.confere_linhas(count(*), " + n +
               ") AS ok FROM orvex_escrita) orvex_conta LEFT JOIN orvex_escrita ON orvex_conta.ok";
    return "WITH orvex_escrita AS (\n" + texto + "\nRETURNING 1\n) SELECT orvex.confere_linhas(count(*), " + n +
           ") FROM orvex_escrita";
}

QString MensagemLinhaAlterada() {
    return QStringLiteral("O registro foi alterado ou excluído por outro usuário depois que esta janela o leu. "
                          "Nada foi gravado.");
}

QString ErrorTextOf(PGconn* conn, const PGresult* res) {
    const char* s = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    if (s && QLatin1String(s) == QLatin1String("55P03")) return MensagemRegistroEmUso();
    return ErrorText(conn, res);
}

QString SqlStateOf(const PGresult* res) {
    const char* s = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    return s ? QString::fromLatin1(s) : QString();
}

// The state of a failure: connection_failure (08006) when the connection is gone (libpq's own
// text has no state, and a server that ended the session said 57P01 at most), else the server's
// SQLSTATE.
QString FailureState(PGconn* conn, const PGresult* res) {
    if (conn && PQstatus(conn) == CONNECTION_BAD) return QStringLiteral("08006");
    return SqlStateOf(res);
}

QString ConstraintOf(const PGresult* res) {
    const char* s = res ? PQresultErrorField(res, PG_DIAG_CONSTRAINT_NAME) : nullptr;
    return s ? QString::fromUtf8(s) : QString();
}

struct ParamArrays {
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    std::vector<Oid> types;
    explicit ParamArrays(const std::vector<BoundValue>& params) {
        const size_t n = params.size();
        values.resize(n);
        lengths.resize(n);
        formats.resize(n);
        types.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const BoundValue& p = params[i];
            values[i] = p.kind == BoundValue::Null ? nullptr : p.data.constData();
            lengths[i] = int(p.data.size());
            formats[i] = p.kind == BoundValue::Bytes ? 1 : 0;
            types[i] = p.kind == BoundValue::Bytes ? 17 /* bytea */ : 0 /* let the server infer */;
        }
    }
};

// A date year first, which the server reads whatever its DateStyle; a year before Christ
// (negative in QDate) as " BC".
QByteArray IsoDate(const QDate& d, const QString& time = {}) {
    const int y = d.year();
    QByteArray text = QByteArray::number(y < 0 ? -y : y).rightJustified(4, '0') + '-' +
                      QByteArray::number(d.month()).rightJustified(2, '0') + '-' +
                      QByteArray::number(d.day()).rightJustified(2, '0');
    if (!time.isEmpty()) text += ' ' + time.toLatin1();
    if (y < 0) text += " BC";
    return text;
}

}  // namespace

long RoundTrips() { return g_idas.load(); }

namespace {
// What the session was seen to hold holds until the host may have acted on it: until the event
// loop waits for the next event (the handler that runs ended, or a dialog waits for the user), or
// an entry point is called.
std::atomic<unsigned long> g_epoca{1};
void VigiaLaco() {
    static bool ligado = false;
    if (ligado || !QCoreApplication::instance()) return;
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance()) {
        QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, [] { ++g_epoca; });
        ligado = true;
    }
}
}  // namespace

// Each call of an entry point of the module: a transaction id read before it may belong to a
// transaction the host has ended since.
std::atomic<unsigned long> g_entradas{1};

void Database::ForgetObserved() {
    ++g_epoca;
    ++g_entradas;
}

unsigned long Database::ObservationEpoch() {
    VigiaLaco();
    return g_epoca.load();
}

bool Database::ObservedCompany(QString& company) {
    VigiaLaco();
    if (empresaEpoca_ != long(g_epoca.load())) return false;
    company = empresaVista_;
    return true;
}
bool Database::LastSeenCompany(QString& company) const {
    if (empresaEpoca_ == 0) return false;
    company = empresaVista_;
    return true;
}

QString Database::ConnectedLogin() const {
    const char* login = conn_ ? PQuser(conn_) : nullptr;
    return login ? QString::fromUtf8(login) : QString();
}

void ObserveRoundTrips(std::function<void(const char*)> observer) { g_observador = std::move(observer); }

BoundValue BindValue(const QVariant& v) {
    BoundValue b;
    if (!v.isValid() || v.isNull()) return b;
    switch (v.typeId()) {
        case QMetaType::QString: {
            const QString s = v.toString();
            if (s.isEmpty()) return b;  // Oracle stores an empty text as NULL
            // The server would cut the text at a NUL, and a lone surrogate has no UTF-8 form.
            if (s.contains(QChar(0)))
                throw orvex::EConvertError(QStringLiteral("Um texto com o caractere nulo (código 0) não pode ser gravado."));
            for (qsizetype i = 0; i < s.size(); ++i) {
                if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
                    ++i;
                    continue;
                }
                if (s[i].isSurrogate())
                    throw orvex::EConvertError(
                        QStringLiteral("Um texto com um caractere inválido (metade de um par UTF-16) não pode ser gravado."));
            }
            b.kind = BoundValue::Text;
            b.data = s.toUtf8();
            return b;
        }
        case QMetaType::Double:
        case QMetaType::Float:
            b.kind = BoundValue::Text;
            b.data = orvex::FloatToInvariant(v.toDouble()).toLatin1();
            return b;
        case QMetaType::Bool:
            b.kind = BoundValue::Text;
            b.data = v.toBool() ? "1" : "0";
            return b;
        case QMetaType::QDate:
            b.kind = BoundValue::Text;
            b.data = IsoDate(v.toDate());
            return b;
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            b.kind = BoundValue::Text;
            b.data = IsoDate(dt.date(), dt.time().toString(dt.time().msec() ? QStringLiteral("HH:mm:ss.zzz")
                                                                           : QStringLiteral("HH:mm:ss")));
            return b;
        }
        case QMetaType::QTime:
            b.kind = BoundValue::Text;
            b.data = v.toTime().toString(v.toTime().msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss")).toLatin1();
            return b;
        case QMetaType::QByteArray:
            b.kind = BoundValue::Bytes;
            b.data = v.toByteArray();
            return b;
        default:
            b.kind = BoundValue::Text;
            b.data = v.toString().toUtf8();
            if (b.data.isEmpty()) b.kind = BoundValue::Null;
            return b;
    }
}

ResultPtr CheckResult(PGconn* conn, PGresult* res, const QByteArray& statement) {
    ResultPtr owned(res, PQclear);
    if (!res) throw DatabaseError(ErrorText(conn, nullptr), FailureState(conn, nullptr), QString::fromUtf8(statement));
    const ExecStatusType st = PQresultStatus(res);
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_EMPTY_QUERY) return owned;
    throw DatabaseError(ErrorTextOf(conn, res), FailureState(conn, res), QString::fromUtf8(statement), ConstraintOf(res));
}

Database::Database(QString databaseName) : DatabaseName(std::move(databaseName)) {
    Registry().push_back(this);
}

Database::~Database() {
    CloseDataSets();
    for (DataSet* ds : dataSets_) ds->DetachDatabase(this);
    Close();
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

Database* Database::Find(const QString& name) {
    for (Database* d : Registry())
        if (d->DatabaseName.compare(name, Qt::CaseInsensitive) == 0) return d;
    return nullptr;
}

void Database::SetHandle(PGconn* handle) {
    empresaEpoca_ = 0;
    xid_ = 0;
    constants_.clear();
    constantsBackend_ = 0;
    deferred_.clear();
    beginDeferred_ = false;
    ahead_.clear();
    held_.clear();
    heldFailed_ = nullptr;
    if (owned_ && conn_) PQfinish(conn_);
    conn_ = handle;
    owned_ = false;
}

void Database::Open() {
    if (conn_) return;
    const QByteArray server = Params.Value(QStringLiteral("SERVER NAME")).toUtf8();
    const QByteArray user = Params.Value(QStringLiteral("USER NAME")).toUtf8();
    const QByteArray password = Params.Value(QStringLiteral("PASSWORD")).toUtf8();
    std::vector<const char*> keys, values;
    auto add = [&](const char* k, const QByteArray& v) {
        if (v.isEmpty()) return;
        keys.push_back(k);
        values.push_back(v.constData());
    };
    add("dbname", server);
    add("user", user);
    add("password", password);
    static const QByteArray app("orvexmod");
    static const QByteArray utf8("UTF8");
    add("fallback_application_name", app);
    add("client_encoding", utf8);
    keys.push_back(nullptr);
    values.push_back(nullptr);
    Conta("(connect)");
    PGconn* c = PQconnectdbParams(keys.data(), values.data(), /*expand_dbname=*/1);
    if (!c || PQstatus(c) != CONNECTION_OK) {
        const QString msg = c ? QString::fromUtf8(PQerrorMessage(c)).trimmed() : QStringLiteral("out of memory");
        if (c) PQfinish(c);
        throw DatabaseError(msg, QStringLiteral("08001"));
    }
    // Server notices (a table that already exists, and the like) are no concern of the user.
    PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
    conn_ = c;
    owned_ = true;
    if (AfterConnect) {
        try {
            AfterConnect(*this);
        } catch (...) {
            PQfinish(conn_);
            conn_ = nullptr;
            owned_ = false;
            throw;
        }
    }
}

void Database::Close() {
    CloseDataSets();
    empresaEpoca_ = 0;
    xid_ = 0;
    constants_.clear();
    constantsBackend_ = 0;
    deferred_.clear();
    beginDeferred_ = false;
    ahead_.clear();
    held_.clear();
    heldFailed_ = nullptr;
    if (owned_ && conn_) PQfinish(conn_);
    conn_ = nullptr;
    owned_ = false;
}

void Database::CloseDataSets() {
    // Closing a dataset may unregister others (detail queries): iterate over a copy.
    const std::vector<DataSet*> copy = dataSets_;
    for (DataSet* ds : copy)
        if (std::find(dataSets_.begin(), dataSets_.end(), ds) != dataSets_.end()) ds->Close();
}

QVariant Database::SessionConstant(const QString& name, const std::function<QVariant()>& read) {
    EnsureConnected();
    const int backend = PQbackendPID(conn_);
    if (backend != constantsBackend_) {
        constants_.clear();
        constantsBackend_ = backend;
    }
    if (auto it = constants_.find(name); it != constants_.end()) return it->second;
    QVariant v = read();
    if (PQbackendPID(conn_) == backend) constants_[name] = v;
    return v;
}

bool Database::KeepsSessionConstant(const QString& name) const {
    return conn_ && PQbackendPID(conn_) == constantsBackend_ && constants_.count(name) > 0;
}

void Database::RegisterDataSet(DataSet* ds) {
    if (std::find(dataSets_.begin(), dataSets_.end(), ds) == dataSets_.end()) dataSets_.push_back(ds);
}

void Database::UnregisterDataSet(DataSet* ds) {
    dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), ds), dataSets_.end());
}

void Database::EnsureConnected() {
    if (!conn_) Open();
}

bool Database::ConnectionLost() const { return conn_ && PQstatus(conn_) == CONNECTION_BAD; }

bool Database::InTransaction() const {
    if (!conn_) return false;
    if (beginDeferred_) return true;
    const PGTransactionStatusType st = PQtransactionStatus(conn_);
    return st == PQTRANS_INTRANS || st == PQTRANS_INERROR || st == PQTRANS_ACTIVE;
}

void Database::ExecSimple(const char* sql) {
    EnsureConnected();
    // A rollback takes the held writes with it unsent; anything else goes after them.
    if (!held_.empty()) {
        if (qstrncmp(sql, "ROLLBACK", 8) == 0)
            held_.clear();
        else
            FlushHeld();
    }
    ahead_.clear();
    // A rollback takes back what the statements set (a company set inside the transaction).
    if (qstrncmp(sql, "ROLLBACK", 8) == 0) empresaEpoca_ = 0;
    if (!beginDeferred_ && PQtransactionStatus(conn_) == PQTRANS_IDLE) deferred_.clear();
    if (deferred_.empty()) {
        CheckResult(conn_, EsperaExec(conn_, sql), sql);
        return;
    }
    // The steps that waited go first, in the same round trip.
    QByteArray texto;
    for (const QByteArray& a : deferred_) texto += a + "; ";
    texto += sql;
    deferred_.clear();
    beginDeferred_ = false;
    CheckResult(conn_, EsperaExec(conn_, texto.constData()), sql);
}

void Database::StartTransaction() {
    EnsureConnected();
    if (InTransaction()) throw DatabaseError(QStringLiteral("Uma transação já está ativa."), QStringLiteral("25001"));
    deferred_.clear();
    held_.clear();
    heldFailed_ = nullptr;
    Defer("BEGIN");
    beginDeferred_ = true;
    xid_ = 0;
}

void Database::Defer(const QByteArray& step) {
    // A savepoint taken after a held write must not take the write with it: the write goes first.
    if (!held_.empty() && step.startsWith("SAVEPOINT")) FlushHeld();
    deferred_.push_back(step);
}

void Database::FlushHeld() {
    if (held_.empty()) return;
    RunPipeline({}, StatementSavepoints, true, false);
}

void Database::RefuseCommitAfterHeldFailure() const {
    if (heldFailed_) std::rethrow_exception(heldFailed_);
}

void Database::HoldWrite(Statement write, std::function<void(const ResultPtr&)> done) {
    EnsureConnected();
    if (!InTransaction() || PQtransactionStatus(conn_) == PQTRANS_INERROR) {
        // Nothing to go with: it runs now, as a statement of its own.
        for (const Outcome& o : SendBatch({write}, false))
            if (ResultPtr r = o.Take(); done) done(r);
        return;
    }
    Registra(write.sql);
    ahead_.clear();  // what was read ahead of the write is no answer after it
    held_.push_back(Held{std::move(write), std::move(done)});
}

void Database::Commit() {
    RefuseCommitAfterHeldFailure();
    if (!held_.empty()) {
        SendCommitting({}, {});
        return;
    }
    if (beginDeferred_) {
        // Nothing ran in the transaction: nothing to commit.
        deferred_.clear();
        beginDeferred_ = false;
        return;
    }
    try {
        ExecSimple("COMMIT");
    } catch (const DatabaseError& e) {
        if (conn_ && PQstatus(conn_) == CONNECTION_BAD) RaiseLostCommit(e.Message());
        xid_ = 0;
        throw;
    }
    xid_ = 0;
}

void Database::Rollback() {
    ahead_.clear();
    held_.clear();
    heldFailed_ = nullptr;
    xid_ = 0;
    const bool nadaEnviado = beginDeferred_;
    deferred_.clear();
    beginDeferred_ = false;
    if (!nadaEnviado) ExecSimple("ROLLBACK");
}

ResultPtr Database::Execute(const QByteArray& sql, const std::vector<BoundValue>& params) {
    EnsureConnected();
    Registra(sql);
    if (ResultPtr kept; TakeAhead(sql, params, kept)) return kept;
    const PGTransactionStatusType st = PQtransactionStatus(conn_);
    if (StatementSavepoints && (beginDeferred_ || st == PQTRANS_INTRANS)) return ExecGuarded(sql, params);
    return ExecPlain(sql, params);
}

int Database::DefaultReadOnlyTimeoutMs() {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue("ORVEX_READONLY_TIMEOUT_MS", &ok);
    return ok && v > 0 ? v : 60000;
}

QByteArray Database::ReadOnlyLimitSql() const {
    // The session's own limit, when it has a shorter one, stays. The memory bound is the
    // database's (db/00_base.sql): the session cannot raise it. Texts between apostrophes are read
    // as the standard has them (a backslash is a letter), whatever the session set: the filter
    // dialogs check a criterion with PostgreSQL's parser, which reads them so.
    const QByteArray ms = QByteArray::number(ReadOnlyTimeoutMs > 0 ? ReadOnlyTimeoutMs : DefaultReadOnlyTimeoutMs());
    return "SELECT pg_catalog.set_config('statement_timeout', CASE WHEN s.setting::bigint > 0 AND s.setting::bigint < " +
           ms + " THEN s.setting ELSE '" + ms +
           "' END, true), pg_catalog.set_config('standard_conforming_strings', 'on', true), "
           "orvex.limita_memoria_somente_leitura() FROM pg_catalog.pg_settings s "
           "WHERE s.name = 'statement_timeout'";
}

ResultPtr Database::ExecuteReadOnly(const QByteArray& sql, const std::vector<BoundValue>& params) {
    EnsureConnected();
    const bool own = !InTransaction();
    // Rolled back either way: a read-only statement has nothing to keep.
    const char* undo = own ? "ROLLBACK" : "ROLLBACK TO SAVEPOINT orvex_somente_leitura; RELEASE SAVEPOINT orvex_somente_leitura";
    const QByteArray begin =
        QByteArray(own ? "BEGIN READ ONLY; " : "SAVEPOINT orvex_somente_leitura; SET TRANSACTION READ ONLY; ") +
        ReadOnlyLimitSql();
    ExecSimple(begin.constData());
    try {
        ResultPtr res = ExecPlain(sql, params);
        ExecSimple(undo);
        return res;
    } catch (...) {
        try {
            if (InTransaction()) ExecSimple(undo);
        } catch (...) {
        }
        throw;
    }
}

namespace {
// A value as a literal of an EXECUTE: quoted by the server's rules (bytes as hex text), or NULL.
QByteArray Literal(PGconn* conn, const BoundValue& v) {
    if (v.kind == BoundValue::Null) return QByteArrayLiteral("NULL");
    const QByteArray text = v.kind == BoundValue::Bytes ? "\\x" + v.data.toHex() : v.data;
    char* quoted = PQescapeLiteral(conn, text.constData(), size_t(text.size()));
    if (!quoted) throw DatabaseError(ErrorText(conn, nullptr));
    QByteArray out(quoted);
    PQfreemem(quoted);
    return v.kind == BoundValue::Bytes ? out + "::bytea" : out;
}
constexpr size_t kMaxPrepared = 200;
}  // namespace

ResultPtr Database::ExecutePrepared(const QByteArray& sql, const std::vector<BoundValue>& params,
                                    const QByteArray& settings) {
    EnsureConnected();
    Registra(sql);
    if (InTransaction() || PQtransactionStatus(conn_) != PQTRANS_IDLE) return Execute(sql, params);
    // Sent ahead, or after a commit, in a pipeline: taken as it came, when it ran.
    if (!ahead_.empty()) {
        Ahead a = std::move(ahead_.front());
        ahead_.pop_front();
        const Statement assim{sql, params, -1, true, settings};
        if (a.statement == assim && a.outcome.ran && !a.outcome.error) return a.outcome.result;
        ahead_.clear();
    }
    if (preparedOn_ != conn_) {
        prepared_.clear();
        preparedOn_ = conn_;
    }
    const QByteArray caminho = SearchPath.toUtf8();
    for (int attempt = 0;; ++attempt) {
        auto it = prepared_.find(sql);
        // A text not prepared yet is prepared by the run itself, after its search_path (so its
        // names resolve as at every run) and before its EXECUTE: one round trip. The run is one
        // implicit transaction; should any of it fail, the name is not kept (a statement
        // prepared before the failure stays unused on the session under a name never reused).
        QByteArray prepara;
        QByteArray nome;
        if (it == prepared_.end()) {
            if (prepared_.size() >= kMaxPrepared) {
                for (const auto& [text, name] : prepared_) PQclear(EsperaExec(conn_, "DEALLOCATE " + name));
                prepared_.clear();
            }
            nome = NewPreparedName();
            prepara = "PREPARE " + nome;
            for (size_t i = 0; i < params.size(); ++i)
                prepara += QByteArray(i == 0 ? "(" : ", ") + (params[i].kind == BoundValue::Bytes ? "bytea" : "unknown");
            if (!params.empty()) prepara += ')';
            prepara += " AS\n" + sql + "\n; ";
        }
        // The run is one implicit transaction: the settings, search_path and the lock wait's bound
        // included, hold for it alone.
        const QByteArray ms = QByteArray::number(LockWaitMs());
        QByteArray run = "SELECT pg_catalog.set_config('lock_timeout', CASE WHEN "
                         "pg_catalog.current_setting('lock_timeout')::interval > '0'::interval AND "
                         "pg_catalog.current_setting('lock_timeout')::interval <= '" +
                         ms + "ms'::interval THEN pg_catalog.current_setting('lock_timeout') ELSE '" + ms +
                         "ms' END, true); " + settings;
        run = prepara + run;
        if (!caminho.isEmpty())
            run = "SELECT pg_catalog.set_config('search_path', " + Literal(conn_, BoundValue{BoundValue::Text, caminho}) +
                  ", true); " + run;
        run += "EXECUTE " + (nome.isEmpty() ? it->second : nome);
        for (size_t i = 0; i < params.size(); ++i) run += (i == 0 ? "(" : ", ") + Literal(conn_, params[i]);
        if (!params.empty()) run += ')';
        PGresult* res = EsperaExec(conn_, run.constData());
        // The session forgot its prepared statements (DISCARD, DEALLOCATE ALL): prepare again.
        if (attempt == 0 && PQresultStatus(res) == PGRES_FATAL_ERROR && SqlStateOf(res) == QLatin1String("26000")) {
            PQclear(res);
            if (nome.isEmpty()) prepared_.erase(it);
            continue;
        }
        ResultPtr saida = CheckResult(conn_, res, sql);
        if (!nome.isEmpty()) prepared_.emplace(sql, nome);
        return saida;
    }
}

ResultPtr Database::ExecSQL(const QString& sql, const NamedValues& params, bool readOnly) {
    const ParsedSql parsed = ParseSql(sql);
    std::vector<BoundValue> values(parsed.paramNames.size());
    for (int i = 0; i < parsed.paramNames.size(); ++i) {
        auto it = std::find_if(params.begin(), params.end(), [&](const auto& p) {
            return p.first.compare(parsed.paramNames[i], Qt::CaseInsensitive) == 0;
        });
        if (it != params.end()) values[i] = BindValue(it->second);
    }
    return readOnly ? ExecuteReadOnly(parsed.text, values) : Execute(parsed.text, values);
}

namespace {
// Around each statement of the module: the session's search_path is kept aside, the module's
// is set, and the session's comes back after the statement. They go out with the statement
// in one pipeline: a statement that fails leaves the restoring undone, but its transaction
// (the pipeline's own, or the savepoint around it) is then rolled back, which restores the
// setting as well.
//
// The same steps bound the statement's wait for a lock another session holds: lock_timeout is
// set for the statement (local to its transaction) to the module's limit, or to the session's
// own when that is shorter, and put back after it unless the statement set a value of its own.
// The session's setting outside the transaction is never changed.
//
// The first and the last step also tell the session's current company as it stands before and
// after the statement (Database::ObservedCompany), at no cost of their own.
#define ORVEX_EMPRESA ", pg_catalog.current_setting('orvex.empresa', true)"
constexpr const char* kGuarda =
    "SELECT pg_catalog.set_config('orvex.lock_timeout_sessao', pg_catalog.current_setting('lock_timeout'), false)"
    ORVEX_EMPRESA;
constexpr const char* kGuardaCaminho =
    "SELECT pg_catalog.set_config('orvex.lock_timeout_sessao', pg_catalog.current_setting('lock_timeout'), false), "
    "pg_catalog.set_config('orvex.search_path_sessao', pg_catalog.current_setting('search_path'), false)" ORVEX_EMPRESA;
#define ORVEX_POE_ESPERA                                                                                           \
    "pg_catalog.set_config('lock_timeout', CASE WHEN pg_catalog.current_setting('lock_timeout')::interval > "     \
    "'0'::interval AND pg_catalog.current_setting('lock_timeout')::interval <= ($1::text || 'ms')::interval THEN "      \
    "pg_catalog.current_setting('lock_timeout') ELSE $1::text || 'ms' END, true), "                                     \
    "pg_catalog.set_config('orvex.lock_timeout_posto', pg_catalog.current_setting('lock_timeout'), false)"
constexpr const char* kPoe = "SELECT " ORVEX_POE_ESPERA;
constexpr const char* kPoeCaminho = "SELECT " ORVEX_POE_ESPERA ", pg_catalog.set_config('search_path', $2, false)";
#undef ORVEX_POE_ESPERA
#define ORVEX_VOLTA_ESPERA                                                                                         \
    "pg_catalog.set_config('lock_timeout', CASE WHEN pg_catalog.current_setting('lock_timeout') = "               \
    "pg_catalog.current_setting('orvex.lock_timeout_posto') THEN "                                                \
    "pg_catalog.current_setting('orvex.lock_timeout_sessao') ELSE pg_catalog.current_setting('lock_timeout') END, " \
    "true)"
constexpr const char* kVolta = "SELECT " ORVEX_VOLTA_ESPERA ORVEX_EMPRESA;
constexpr const char* kVoltaCaminho =
    "SELECT " ORVEX_VOLTA_ESPERA
    ", pg_catalog.set_config('search_path', pg_catalog.current_setting('orvex.search_path_sessao'), false)" ORVEX_EMPRESA;
#undef ORVEX_VOLTA_ESPERA
#undef ORVEX_EMPRESA
}  // namespace

int Database::LockWaitMs() const { return lockWaitMs_ > 0 ? lockWaitMs_ : LockWaitLimit::DefaultMs; }

ResultPtr Database::ExecPlain(const QByteArray& sql, const std::vector<BoundValue>& params) {
    // A failed transaction takes nothing but its rollback, which needs no names and waits for no lock.
    if (PQtransactionStatus(conn_) != PQTRANS_INERROR) return ExecPipelined(sql, params, false);
    deferred_.clear();  // savepoints of the failed transaction, which it refuses in any case
    held_.clear();      // and its held writes, which it cannot commit
    const ParamArrays a(params);
    return CheckResult(conn_, EsperaExecParams(conn_, sql.constData(), int(params.size()), a.types.data(),
                                           a.values.data(), a.lengths.data(), a.formats.data(), 0),
                       sql);
}

ResultPtr Database::ExecGuarded(const QByteArray& sql, const std::vector<BoundValue>& params) {
    return ExecPipelined(sql, params, true);
}

// Inside a transaction a statement runs under a savepoint, so that its failure undoes
// only itself. The steps that waited for it (BEGIN, a guard's SAVEPOINT or RELEASE), the
// savepoint, the search_path steps, the statement and the release go out in one pipeline: one
// round trip in the common case, one more when the statement fails. A batch sends the same
// steps for each of its statements in that one pipeline.
ResultPtr Database::ExecPipelined(const QByteArray& sql, const std::vector<BoundValue>& params, bool savepoint) {
    return RunPipeline({Statement{sql, params}}, savepoint).front().Take();
}

ResultPtr Database::Outcome::Take() const {
    if (error) std::rethrow_exception(error);
    if (!ran) throw DatabaseError(QStringLiteral("O comando não foi executado: um comando anterior falhou."),
                                  QStringLiteral("25P02"));
    return result;
}

std::vector<Database::Outcome> Database::RunPipeline(const std::vector<Statement>& statements, bool savepoint,
                                                  bool together, bool commit, const std::vector<Statement>& after) {
    if (held_.empty()) return PipelineSent(statements, savepoint, together, commit, after);
    // The held writes go first, in this round trip, in the order they were made.
    std::vector<Held> retidos;
    retidos.swap(held_);
    if (!beginDeferred_ && PQtransactionStatus(conn_) != PQTRANS_INTRANS) {
        heldFailed_ = std::make_exception_ptr(
            DatabaseError(QStringLiteral("A transação terminou antes que uma gravação fosse enviada: nada dela foi gravado."),
                          QStringLiteral("25000"), QString::fromUtf8(retidos.front().write.sql)));
        std::rethrow_exception(heldFailed_);
    }
    std::vector<Statement> todos;
    todos.reserve(retidos.size() + statements.size());
    for (const Held& h : retidos) todos.push_back(h.write);
    todos.insert(todos.end(), statements.begin(), statements.end());
    std::vector<Outcome> saida;
    try {
        saida = PipelineSent(todos, savepoint, true, commit, after);
    } catch (const CommitAnswerLost&) {
        throw;  // the transaction is over, whatever became of it
    } catch (...) {
        heldFailed_ = std::current_exception();
        throw;
    }
    for (size_t i = 0; i < retidos.size(); ++i) {
        const Outcome& o = saida[i];
        if (o.error || !o.ran) {
            heldFailed_ = o.error ? o.error
                                  : std::make_exception_ptr(DatabaseError(
                                        QStringLiteral("Uma gravação não foi executada: nada dela foi gravado."),
                                        QStringLiteral("25P02"), QString::fromUtf8(retidos[i].write.sql)));
            std::rethrow_exception(heldFailed_);
        }
    }
    for (size_t i = 0; i < retidos.size(); ++i)
        if (retidos[i].done) retidos[i].done(saida[i].result);
    return std::vector<Outcome>(std::make_move_iterator(saida.begin() + long(retidos.size())),
                                std::make_move_iterator(saida.end()));
}

std::vector<Database::Outcome> Database::PipelineSent(const std::vector<Statement>& principais, bool savepoint,
                                                      bool together, bool commit, const std::vector<Statement>& after) {
    PGconn* c = conn_;
    // The reads after the COMMIT come after the statements, each outside the transaction.
    const int n = int(principais.size());
    std::vector<Statement> todos;
    if (!after.empty()) {
        todos = principais;
        todos.insert(todos.end(), after.begin(), after.end());
    }
    const std::vector<Statement>& statements = after.empty() ? principais : todos;
    const QByteArray caminho = SearchPath.toUtf8();
    const QByteArray espera = QByteArray::number(LockWaitMs());
    const char* valores[] = {espera.constData(), caminho.constData()};
    const bool comCaminho = !caminho.isEmpty();
    // What waited for this statement goes first; from here on it counts as sent.
    std::vector<QByteArray> antes;
    antes.swap(deferred_);
    // Savepoint steps of a transaction that ended meanwhile (the host committed it) go no more.
    if (!beginDeferred_ && PQtransactionStatus(c) == PQTRANS_IDLE) antes.clear();
    // The transaction's id rides on its first round trip of guarded statements (or on the
    // commit's, when that is its first), so that a COMMIT whose answer is lost can be asked
    // about (ResolveLostCommit). Read-only runs take none.
    const bool emTransacao = beginDeferred_ || PQtransactionStatus(c) == PQTRANS_INTRANS;
    if (!emTransacao) xid_ = 0;
    const bool leXid = emTransacao && (savepoint || commit) && (xid_ == 0 || xidEntrada_ != g_entradas.load());
    beginDeferred_ = false;
    std::vector<ParamArrays> arrays;
    arrays.reserve(statements.size());
    for (const Statement& st : statements) arrays.emplace_back(st.params);
    // The texts as sent: a write whose row count is checked goes through the check.
    std::vector<QByteArray> textos;
    textos.reserve(statements.size());
    for (const Statement& st : statements) {
        textos.push_back(st.rows >= 0 ? WithRowCheck(st.sql, st.rows) : QByteArray());
        if (st.rows >= 0) Registra(textos.back());
    }
    // A prepared read outside a transaction: its settings, one by one, and its name on the
    // session (prepared here, ahead of its run, when it has none yet).
    std::vector<QList<QByteArray>> ajustes(statements.size());
    std::vector<QByteArray> nomes(statements.size());
    std::vector<bool> preparar(statements.size(), false);
    for (size_t i = 0; i < statements.size(); ++i) {
        const Statement& st = statements[i];
        if (!st.prepared || (int(i) < n && emTransacao)) continue;
        // "SET LOCAL name = value" as set_config(name, value, true): the same, for the pipeline's
        // implicit transaction, without the server's warning outside a transaction block.
        for (const QByteArray& a : st.settings.split(';')) {
            const QByteArray t = a.trimmed();
            const qsizetype igual = t.indexOf('=');
            if (t.isEmpty()) continue;
            if (!t.startsWith("SET LOCAL ") || igual < 0) {
                ajustes[i].push_back(t);
                continue;
            }
            const QByteArray nome = t.mid(10, igual - 10).trimmed(), valor = t.mid(igual + 1).trimmed();
            ajustes[i].push_back("SELECT pg_catalog.set_config(" + Literal(c, BoundValue{BoundValue::Text, nome}) + ", " +
                                 Literal(c, BoundValue{BoundValue::Text, valor}) + ", true)");
        }
        nomes[i] = PreparedName(st.sql);
        if (nomes[i].isEmpty()) {
            nomes[i] = NewPreparedName();
            preparar[i] = true;
        }
    }
    if (PQenterPipelineMode(c) != 1) throw DatabaseError(ErrorText(c, nullptr));
    // Each result read back: whose it is (-1: a deferred step) and what it is.
    enum Papel { Adiado, Ident, Ponto, Guarda, Passo, Principal, Volta, Depois, Fim, Sincronia, Prepara };
    struct Leitura {
        int statement;
        Papel papel;
        PGresult* res = nullptr;
    };
    std::vector<Leitura> leituras;
    bool sent = true;
    auto simples = [&](const char* q, int i, Papel papel) {
        sent = sent && PQsendQueryParams(c, q, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
        leituras.push_back({i, papel});
    };
    for (const QByteArray& a : antes) simples(a.constData(), -1, Adiado);
    if (leXid) simples("SELECT pg_catalog.txid_current()", -1, Ident);
    for (int i = 0; i < int(statements.size()); ++i) {
        const Statement& st = statements[size_t(i)];
        const ParamArrays& a = arrays[size_t(i)];
        const bool depois = i >= n;  // a read after the COMMIT, outside the transaction
        const bool ponto = savepoint && !depois;
        if (ponto) simples("SAVEPOINT orvex_stmt", i, Ponto);
        simples(comCaminho ? kGuardaCaminho : kGuarda, i, Guarda);
        sent = sent && PQsendQueryParams(c, comCaminho ? kPoeCaminho : kPoe, comCaminho ? 2 : 1, nullptr, valores,
                                         nullptr, nullptr, 0) == 1;
        leituras.push_back({i, Passo});
        for (const QByteArray& ajuste : ajustes[size_t(i)]) simples(ajuste.constData(), i, Passo);
        if (!nomes[size_t(i)].isEmpty()) {
            if (preparar[size_t(i)]) {
                sent = sent && PQsendPrepare(c, nomes[size_t(i)].constData(), st.sql.constData(), int(st.params.size()),
                                             a.types.data()) == 1;
                leituras.push_back({i, Prepara});
            }
            sent = sent && PQsendQueryPrepared(c, nomes[size_t(i)].constData(), int(st.params.size()), a.values.data(),
                                               a.lengths.data(), a.formats.data(), 0) == 1;
        } else {
            const QByteArray& texto = st.rows >= 0 ? textos[size_t(i)] : st.sql;
            sent = sent && PQsendQueryParams(c, texto.constData(), int(st.params.size()), a.types.data(),
                                             a.values.data(), a.lengths.data(), a.formats.data(), 0) == 1;
        }
        leituras.push_back({i, Principal});
        simples(comCaminho ? kVoltaCaminho : kVolta, i, Volta);
        if (ponto) simples("RELEASE SAVEPOINT orvex_stmt", i, Depois);
        // After the last statement, before the sync: a failure before it leaves it unrun.
        if (commit && i + 1 == n) simples("COMMIT", -1, Fim);
        // Outside a transaction each statement is a transaction of its own, as when sent alone.
        if ((!ponto && !together) || i + 1 == n || depois) {
            sent = sent && PQpipelineSync(c) == 1;
            leituras.push_back({i, Sincronia});
        }
    }
    if (statements.empty()) {
        sent = sent && PQpipelineSync(c) == 1;
        leituras.push_back({-1, Sincronia});
    }
    const QByteArray primeiro = statements.empty() ? QByteArray() : statements.front().sql;
    Conta(primeiro.constData());  // the pipeline's answers are waited for once
    if (!sent) {
        // The connection broke while sending: drain what came back and give up.
        const QString msg = ErrorText(c, nullptr);
        int nulls = 0;
        while (nulls < 2 && PQstatus(c) == CONNECTION_OK) {
            PGresult* r = PQgetResult(c);
            if (!r) {
                ++nulls;
                continue;
            }
            nulls = 0;
            PQclear(r);
        }
        PQexitPipelineMode(c);
        if (commit && PQstatus(c) == CONNECTION_BAD) RaiseLostCommit(msg);
        throw DatabaseError(msg, FailureState(c, nullptr), QString::fromUtf8(primeiro));
    }
    // One result per query (each followed by a null), a marker per sync.
    for (Leitura& l : leituras) {
        if (l.papel == Sincronia) {
            if (PGresult* r = PQgetResult(c)) PQclear(r);
            continue;
        }
        while (PGresult* r = PQgetResult(c)) {
            if (!l.res)
                l.res = r;
            else
                PQclear(r);
        }
    }
    PQexitPipelineMode(c);
    orvex::ScopeExit limpa([&] {
        for (Leitura& l : leituras)
            if (l.res) PQclear(l.res), l.res = nullptr;
    });
    auto ok = [](const PGresult* r) {
        const ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        return st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_EMPTY_QUERY;
    };
    auto abortado = [](const PGresult* r) { return r && PQresultStatus(r) == PGRES_PIPELINE_ABORTED; };
    for (const Leitura& l : leituras)
        if (l.papel == Ident && ok(l.res) && PQntuples(l.res) == 1) {
            xid_ = QByteArray(PQgetvalue(l.res, 0, 0)).toLongLong();
            xidEntrada_ = g_entradas.load();
        }
    // The connection broke with the COMMIT sent: whatever the statements' answers (lost with it),
    // the server alone knows what became of the transaction.
    if (commit && PQstatus(c) == CONNECTION_BAD) RaiseLostCommit(ErrorText(c, nullptr));
    // The company as the last step that ran saw it.
    for (const Leitura& l : leituras)
        if ((l.papel == Guarda || l.papel == Volta) && l.res && PQresultStatus(l.res) == PGRES_TUPLES_OK &&
            PQntuples(l.res) == 1 && PQnfields(l.res) >= 2) {
            const int col = PQnfields(l.res) - 1;
            empresaVista_ = QString::fromUtf8(PQgetvalue(l.res, 0, col));
            empresaEpoca_ = long(g_epoca.load());
        }
    for (const Leitura& l : leituras)
        if ((l.papel == Adiado || l.papel == Ident) && !ok(l.res))
            throw DatabaseError(ErrorText(c, l.res), FailureState(c, l.res), QString::fromUtf8(primeiro));
    const PGresult* fim = nullptr;  // the COMMIT's answer, when one went
    for (const Leitura& l : leituras)
        if (l.papel == Fim) fim = l.res;
    std::vector<Outcome> saida(statements.size());
    bool desfazer = false;  // a statement failed after its savepoint: undo it alone
    for (Leitura& l : leituras) {
        if (l.statement < 0 || l.papel == Sincronia || l.papel == Depois || l.papel == Volta) continue;
        Outcome& o = saida[size_t(l.statement)];
        if (o.error) continue;
        if (abortado(l.res)) continue;  // an earlier statement failed: this one never ran
        o.ran = true;
        if (l.papel == Principal && ok(l.res)) {
            o.result = ResultPtr(l.res, PQclear);
            l.res = nullptr;
            continue;
        }
        if (ok(l.res)) continue;
        const QByteArray& sql = statements[size_t(l.statement)].sql;
        const QString estado = SqlStateOf(l.res);
        if (l.papel == Principal && statements[size_t(l.statement)].rows >= 0 && estado == QLatin1String("OXL00"))
            // The write reached no row: changed or deleted by another session since it was read.
            o.error = std::make_exception_ptr(
                DatabaseError(MensagemLinhaAlterada(), QStringLiteral("40001"), QString::fromUtf8(sql)));
        else if (l.papel == Principal && statements[size_t(l.statement)].rows >= 0 && estado == QLatin1String("OXL01"))
            o.error = std::make_exception_ptr(DatabaseError(QStringLiteral("Falha na atualização do registro."), estado,
                                                            QString::fromUtf8(sql)));
        else if (l.papel == Principal)
            o.error = std::make_exception_ptr(DatabaseError(ErrorTextOf(c, l.res), FailureState(c, l.res),
                                                            QString::fromUtf8(sql), ConstraintOf(l.res)));
        else  // a step before the statement failed: report why, the statement did not run
            o.error = std::make_exception_ptr(
                DatabaseError(ErrorText(c, l.res), FailureState(c, l.res), QString::fromUtf8(sql)));
        if (savepoint && l.papel != Ponto && l.statement < n) desfazer = true;
    }
    // The statements prepared by this pipeline keep their names.
    for (const Leitura& l : leituras)
        if (l.papel == Prepara && ok(l.res)) {
            if (preparedOn_ != c) {
                prepared_.clear();
                preparedOn_ = c;
            }
            prepared_.emplace(statements[size_t(l.statement)].sql, nomes[size_t(l.statement)]);
        }
    // Undo the failed statement alone; the transaction goes on (its COMMIT did not run).
    if (desfazer) {
        empresaEpoca_ = 0;
        PGresult* undo = EsperaExec(c, "ROLLBACK TO SAVEPOINT orvex_stmt; RELEASE SAVEPOINT orvex_stmt");
        if (undo) PQclear(undo);
        return saida;
    }
    if (commit && !ok(fim)) {
        for (const Outcome& o : saida)
            if (o.error) return saida;  // the statement's error tells why nothing was committed
        if (abortado(fim)) {
            // A step around a statement failed: the transaction is left failed, uncommitted.
            for (const Leitura& l : leituras)
                if (l.res && !ok(l.res) && !abortado(l.res))
                    throw DatabaseError(ErrorText(c, l.res), FailureState(c, l.res), QString::fromUtf8(primeiro));
        }
        // The server refused the commit (a deferred check, a serialization failure): the
        // transaction is over.
        xid_ = 0;
        throw DatabaseError(ErrorTextOf(c, fim), FailureState(c, fim), QStringLiteral("COMMIT"), ConstraintOf(fim));
    }
    if (commit) xid_ = 0;
    return saida;
}

void Database::RaiseLostCommit(const QString& why) {
    held_.clear();
    deferred_.clear();
    beginDeferred_ = false;
    ahead_.clear();
    empresaEpoca_ = 0;
    throw CommitAnswerLost(ResolveLostCommit(), why);
}

CommitOutcome Database::ResolveLostCommit() {
    const qint64 xid = xid_;
    const bool lido = xid != 0 && xidEntrada_ == g_entradas.load();
    xid_ = 0;
    // Without the id, or without the parameters of a connection of our own, nobody can say.
    if (!lido || Params.Value(QStringLiteral("SERVER NAME")).trimmed().isEmpty()) return CommitOutcome::Unknown;
    try {
        Database propria(QStringLiteral("orvex_desfecho_commit"));
        propria.SearchPath.clear();
        OpenAlongside(*this, propria);
        PGconn* c = propria.Handle();
        const QByteArray id = QByteArray::number(xid);
        auto pergunta = [&](const char* sql, std::initializer_list<const char*> valores) {
            std::vector<const char*> v(valores);
            return CheckResult(c, EsperaExecParams(c, sql, int(v.size()), nullptr, v.data(), nullptr, nullptr, 0), sql);
        };
        // A COMMIT the server received is done in a moment. A transaction still open after that is
        // a session whose client the server has not seen go (a network that dropped without a
        // word): its COMMIT may still be on its way, and nobody can say yet.
        const auto inicio = std::chrono::steady_clock::now();
        for (;;) {
            ResultPtr r = pergunta("SELECT pg_catalog.txid_status($1::bigint)", {id.constData()});
            const QByteArray estado = PQntuples(r.get()) == 1 && !PQgetisnull(r.get(), 0, 0)
                                          ? QByteArray(PQgetvalue(r.get(), 0, 0))
                                          : QByteArray();
            if (estado == "committed") return CommitOutcome::Committed;
            if (estado == "aborted") return CommitOutcome::Aborted;
            if (estado != "in progress") return CommitOutcome::Unknown;  // too old, or never assigned
            if (std::chrono::steady_clock::now() - inicio > std::chrono::seconds(3)) return CommitOutcome::Unknown;
            ::usleep(50 * 1000);
        }
    } catch (const std::exception&) {
        return CommitOutcome::Unknown;
    }
}

void Database::OpenAlongside(const Database& main, Database& own) {
    static const char* const nomes[] = {"SERVER NAME", "USER NAME", "PASSWORD", "DEFAULT COMPANY"};
    bool mesmos = true;
    for (const char* nome : nomes) {
        const QString n = QString::fromLatin1(nome);
        mesmos = mesmos && own.Params.Value(n) == main.Params.Value(n);
    }
    if (own.Connected() && (!mesmos || !StillAlive(own))) own.Close();
    if (own.Connected()) return;
    for (const char* nome : nomes) {
        const QString n = QString::fromLatin1(nome);
        own.Params.SetValue(n, main.Params.Value(n));
    }
    own.Open();
}

bool Database::StillAlive(const Database& d) {
    PGconn* c = d.Handle();
    if (!c || PQstatus(c) != CONNECTION_OK) return false;
    if (PQconsumeInput(c) != 1 || PQstatus(c) != CONNECTION_OK) return false;
    // An idle session gets nothing but the message of its end (an administrator ended it, the
    // server shut down), and then the end of the stream.
    bool mensagem = false;
    while (!PQisBusy(c))
        if (PGresult* r = PQgetResult(c)) {
            mensagem = true;
            PQclear(r);
        } else {
            break;
        }
    if (mensagem || PQconsumeInput(c) != 1 || PQstatus(c) != CONNECTION_OK) return false;
    return PQtransactionStatus(c) == PQTRANS_IDLE;
}

std::vector<Database::Outcome> Database::SendBatch(const std::vector<Statement>& statements, bool together) {
    EnsureConnected();
    for (const Statement& s : statements) Registra(s.sql);
    // The first statements may have gone ahead already (a pipeline that kept its answers): their
    // kept outcomes are taken and only the rest is sent. A kept statement that failed is sent
    // again, so that what follows a failure inside a transaction is never run on its own; a batch
    // that runs as one takes kept outcomes only for the whole of it.
    size_t tomados = 0;
    while (tomados < statements.size() && tomados < ahead_.size() && ahead_[tomados].outcome.ran &&
           !ahead_[tomados].outcome.error &&
           ahead_[tomados].statement == statements[tomados])
        ++tomados;
    if (together && tomados < statements.size()) tomados = 0;
    std::vector<Outcome> saida;
    saida.reserve(statements.size());
    for (size_t i = 0; i < tomados; ++i) {
        saida.push_back(std::move(ahead_.front().outcome));
        ahead_.pop_front();
    }
    if (tomados == statements.size()) return saida;  // what is kept after them stays
    ahead_.clear();
    const std::vector<Statement> resto(statements.begin() + long(tomados), statements.end());
    const PGTransactionStatusType st = PQtransactionStatus(conn_);
    if (st == PQTRANS_INERROR) {
        held_.clear();
        // A failed transaction takes nothing but its rollback: each statement says so.
        for (const Statement& s : resto) {
            Outcome o;
            o.ran = true;
            try {
                o.result = ExecPlain(s.sql, s.params);
            } catch (...) {
                o.error = std::current_exception();
            }
            saida.push_back(std::move(o));
        }
        return saida;
    }
    for (Outcome& o : RunPipeline(resto, StatementSavepoints && (beginDeferred_ || st == PQTRANS_INTRANS), together))
        saida.push_back(std::move(o));
    return saida;
}

std::vector<Database::Outcome> Database::SendCommitting(const std::vector<Statement>& statements,
                                                        const std::vector<Statement>& after) {
    EnsureConnected();
    for (const Statement& s : statements) Registra(s.sql);
    ahead_.clear();
    auto toma = [](const std::vector<Outcome>& saida, size_t n) {
        for (size_t i = 0; i < n && i < saida.size(); ++i) saida[i].Take();  // the first failure raises
    };
    RefuseCommitAfterHeldFailure();
    if (statements.empty() && held_.empty()) {
        if (InTransaction()) Commit();
        return {};
    }
    const PGTransactionStatusType st = PQtransactionStatus(conn_);
    if (!beginDeferred_ && st == PQTRANS_IDLE) {
        // No transaction: the statements run as one, committed together by the pipeline's end.
        std::vector<Outcome> saida = RunPipeline(statements, false, true);
        toma(saida, saida.size());
        return saida;
    }
    if (st == PQTRANS_INERROR) {
        // A failed transaction takes nothing but its rollback: the first statement says so.
        held_.clear();
        std::vector<Outcome> saida = SendBatch(statements, false);
        toma(saida, saida.size());
        if (statements.empty()) Commit();
        return saida;
    }
    std::vector<Outcome> saida = RunPipeline(statements, StatementSavepoints, true, true, after);
    toma(saida, statements.size());
    return saida;
}

void Database::KeepFirst(const std::vector<Statement>& statements, const std::vector<Outcome>& outcomes) {
    // In order, before what stays kept of an earlier pipeline (these ran after it, or were taken
    // from it).
    for (size_t i = std::min(statements.size(), outcomes.size()); i-- > 0;)
        ahead_.push_front(Ahead{statements[i], outcomes[i]});
}

namespace {
bool MesmoComando(const Database::Statement& a, const QByteArray& sql, const std::vector<BoundValue>& params) {
    if (a.sql != sql || a.params.size() != params.size()) return false;
    for (size_t i = 0; i < params.size(); ++i)
        if (a.params[i].kind != params[i].kind || a.params[i].data != params[i].data) return false;
    return true;
}
}  // namespace

bool Database::KeepsFirst(const std::vector<Statement>& statements) const {
    if (statements.empty() || statements.size() > ahead_.size()) return false;
    for (size_t i = 0; i < statements.size(); ++i)
        if (!MesmoComando(ahead_[i].statement, statements[i].sql, statements[i].params)) return false;
    return true;
}

bool Database::TakeAhead(const QByteArray& sql, const std::vector<BoundValue>& params, ResultPtr& out) {
    if (ahead_.empty()) return false;
    Ahead a = std::move(ahead_.front());
    ahead_.pop_front();
    if (a.statement.sql != sql || a.statement.params != params) {
        ahead_.clear();
        return false;
    }
    if (!a.outcome.ran) {
        // Not run (an earlier one failed): nothing else kept ran either.
        ahead_.clear();
        return false;
    }
    out = a.outcome.Take();
    return true;
}

QByteArray Database::PreparedName(const QByteArray& sql) {
    if (preparedOn_ != conn_) return {};
    auto it = prepared_.find(sql);
    return it == prepared_.end() ? QByteArray() : it->second;
}

QByteArray Database::NewPreparedName() {
    static std::atomic<unsigned> counter{0};
    return "orvex_prep_" + QByteArray::number(++counter);
}

bool Database::Undefer(const QByteArray& step) {
    auto it = std::find(deferred_.begin(), deferred_.end(), step);
    if (it == deferred_.end()) return false;
    deferred_.erase(it, deferred_.end());
    return true;
}

}  // namespace db
