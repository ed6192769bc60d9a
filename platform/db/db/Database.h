#pragma once
// The database component: every query of the module runs through one of these. It either
// adopts a connection that someone else opened (the host's session: never closed by us) or
// opens its own from its parameter list, and then runs its after-connect handler.
#include <QString>
#include <QVariant>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <map>
#include <vector>

#include "core/Exceptions.h"
#include "core/StringList.h"

struct pg_conn;
typedef struct pg_conn PGconn;
struct pg_result;
typedef struct pg_result PGresult;

namespace db {

class DataSet;
class TransactionGuard;

// Parameter values by name, for statements with ":name" parameters.
using NamedValues = std::vector<std::pair<QString, QVariant>>;

// A statement failed on the server, or the connection did. The SQLSTATE tells what kind of
// failure it was: branch on the named checks, never on the message's wording (the server's
// messages follow its language setting). Statement() is the text that failed, as sent (with
// $n in place of the values, which are never kept here), for the technical copy of the error.
class DatabaseError : public orvex::Exception {
public:
    DatabaseError(QString message, QString sqlState = {}, QString statement = {}, QString constraint = {});
    ~DatabaseError() override;
    const QString& SqlState() const { return sqlState_; }
    const QString& Statement() const { return statement_; }
    // The constraint a violation names (empty for other errors).
    const QString& Constraint() const { return constraint_; }

    bool IsUniqueViolation() const { return sqlState_ == QLatin1String("23505"); }
    bool IsForeignKeyViolation() const { return sqlState_ == QLatin1String("23503"); }
    bool IsNotNullViolation() const { return sqlState_ == QLatin1String("23502"); }
    bool IsCheckViolation() const { return sqlState_ == QLatin1String("23514"); }
    // A lock asked for with NOWAIT (or within lock_timeout) was held by another session.
    bool IsLockNotAvailable() const { return sqlState_ == QLatin1String("55P03"); }
    // The row changed since it was read (a save that would overwrite another session's change),
    // or the server could not serialize the transaction with a concurrent one.
    bool IsConcurrentChange() const { return sqlState_ == QLatin1String("40001"); }
    // The statement was cancelled (statement_timeout, or a cancel request).
    bool IsQueryCanceled() const { return sqlState_ == QLatin1String("57014"); }
    // A read that wanted one row found none, or several (see db/OneRow.h).
    bool IsNoDataFound() const { return sqlState_ == QLatin1String("P0002"); }
    bool IsTooManyRows() const { return sqlState_ == QLatin1String("P0003"); }

private:
    QString sqlState_;
    QString statement_;
    QString constraint_;
};

// What became of a transaction whose COMMIT was sent while the connection broke before its
// answer came back, as the server tells it on a connection of the module's own: committed,
// rolled back (the COMMIT never reached the server, or the server refused it), or not to be
// known (the server cannot be reached, or the transaction's id was never read).
enum class CommitOutcome { Committed, Aborted, Unknown };

// Raised by every commit of the module (Database::Commit, a db::Pipeline's, TransactionGuard)
// whose answer was lost with the connection, once the outcome is resolved: the caller branches
// on Outcome(), never on the SQLSTATE (connection_failure, 08006, as for any lost connection)
// nor on where the failure came.
class CommitAnswerLost : public DatabaseError {
public:
    CommitAnswerLost(CommitOutcome outcome, QString message);
    ~CommitAnswerLost() override;
    CommitOutcome Outcome() const { return outcome_; }

private:
    CommitOutcome outcome_;
};

using ResultPtr = std::shared_ptr<PGresult>;

// One value of a statement parameter as it goes to the server: text, bytes or NULL.
struct BoundValue {
    enum Kind { Null, Text, Bytes } kind = Null;
    QByteArray data;
    bool operator==(const BoundValue&) const = default;
};
// Text form of a value for the server: empty text and null become NULL, numbers never
// depend on the locale, dates are written year-month-day.
BoundValue BindValue(const QVariant& v);

class Database {
public:
    explicit Database(QString databaseName = QStringLiteral("Data_Base"));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    QString DatabaseName;
    // name=value lines. SERVER NAME (a database name or a libpq connection string),
    // USER NAME and PASSWORD are used when the component opens its own connection.
    orvex::StringList Params;
    // Runs only when the component opens a connection of its own.
    std::function<void(Database&)> AfterConnect;

    // Adopts an open connection; it is not ours and is never closed by us.
    // nullptr detaches.
    void SetHandle(PGconn* handle);
    PGconn* Handle() const { return conn_; }
    bool OwnsConnection() const { return owned_; }
    // The login the connection was opened as (libpq's, asks nothing); empty without one. The
    // session's own login (session_user) is the same unless a superuser changed the session's
    // authorization since: a guess, for what is sent ahead before that is read.
    QString ConnectedLogin() const;
    bool Connected() const { return conn_ != nullptr; }
    // Whether the connection is known to be gone (libpq found it broken): what would follow on
    // it (a reload after a failed action) can only fail the same way.
    bool ConnectionLost() const;

    // Connects from the parameter list when there is no connection yet.
    void Open();
    // Closes the datasets, then closes our own connection or forgets an adopted one.
    void Close();
    void CloseDataSets();

    // A transaction begun by StartTransaction (or a TransactionGuard) counts as open at once,
    // but its BEGIN goes out with the first statement that runs in it, in the same round trip;
    // so do a guard's SAVEPOINT and RELEASE. A transaction in which nothing ran commits or rolls
    // back without a word to the server.
    bool InTransaction() const;
    void StartTransaction();
    void Commit();
    void Rollback();

    // Runs one statement; with $n positional parameters. Inside a transaction a failing
    // statement undoes only itself (the transaction stays usable), as on Oracle. Takes the
    // answer a pipeline kept for it instead of asking the server (db::Pipeline::Keep); several
    // statements go together through a db::Pipeline.
    ResultPtr Execute(const QByteArray& sql, const std::vector<BoundValue>& params = {});
    // One statement of a pipeline (db::Pipeline, the one way statements are sent together): its
    // text with $n and its values.
    struct Statement {
        QByteArray sql;
        std::vector<BoundValue> params;
        // A write (INSERT, UPDATE or DELETE) that must reach exactly this many rows (-1: any
        // count); 1 for the last write of a row sent with the COMMIT, which must not let the
        // COMMIT through when another session changed or deleted the row meanwhile. The count is
        // checked on the server, by the statement itself: one that reaches another count fails
        // there (SQLSTATE 40001, IsConcurrentChange, when it reached none), so that nothing sent
        // after it in the same pipeline runs, its COMMIT included, and the transaction's earlier
        // work is not committed. The result is the write's RETURNING rows (a row of its own when
        // it has no RETURNING).
        int rows = -1;
        // Run as ExecutePrepared runs it (prepared once on the session and kept, these settings
        // holding for its run alone), outside a transaction: a read sent ahead or after a commit
        // that ExecutePrepared then takes (Query::ReopenStatement).
        bool prepared = false;
        QByteArray settings = {};
        bool operator==(const Statement&) const = default;  // the same text with the same values
    };
    // What a statement of a pipeline gave: its result, or the error it raised (rethrown by Take).
    struct Outcome {
        ResultPtr result;
        std::exception_ptr error;
        bool ran = false;  // false: not sent, an earlier statement of the transaction failed
        ResultPtr Take() const;
    };
    // Whether writes are held where their code allows it (a HeldWrites scope is open), and how
    // many are held now (db::Pipeline::Hold).
    bool HoldsWrites() const { return holdWrites_ > 0; }
    size_t HeldWriteCount() const { return held_.size(); }
    // The answers a pipeline kept (db::Pipeline::Keep) for the next Execute calls: dropped, and
    // how many are kept.
    void ForgetAhead() { ahead_.clear(); }
    size_t KeptAhead() const { return ahead_.size(); }

    // Executes a statement with named parameters (":name"), values by name; read-only as
    // ExecuteReadOnly when asked.
    ResultPtr ExecSQL(const QString& sql, const NamedValues& params = {}, bool readOnly = false);

    // Runs one statement with the session unable to write, for a text that may hold a
    // user's own condition (which can call any routine): outside a transaction in a
    // read-only transaction of its own, inside one under a read-only savepoint; either is
    // rolled back afterwards, so that nothing the statement did to the session (a setting it
    // changed, a transaction-level lock it took) outlives it, and the caller's transaction is
    // left as it was. The statement runs for ReadOnlyTimeoutMs at most. The rows are all read.
    ResultPtr ExecuteReadOnly(const QByteArray& sql, const std::vector<BoundValue>& params = {});
    // Limit of a statement run by ExecuteReadOnly, in milliseconds (a shorter statement_timeout
    // of the session wins). From the setting ORVEX_READONLY_TIMEOUT_MS; 60 s when unset.
    int ReadOnlyTimeoutMs = DefaultReadOnlyTimeoutMs();
    static int DefaultReadOnlyTimeoutMs();
    // The statement that limits the rest of the current transaction (or savepoint) to
    // ReadOnlyTimeoutMs and to the database's memory bound of a statement of the user's own
    // (orvex.limita_memoria_somente_leitura: work_mem, hash_mem_multiplier, temp_file_limit),
    // with texts between apostrophes read as the standard has them (standard_conforming_strings
    // on, as the filter dialogs' parser reads a criterion), for statements of the caller's own
    // run read-only.
    QByteArray ReadOnlyLimitSql() const;

    // Runs a statement prepared on the session: prepared once per text and connection, and kept
    // with its plan for the session's later runs of the same text, so that a text is planned
    // once however often it runs. `settings` ("SET LOCAL name = value; ...") go out with each
    // run and hold for it alone; they decide how the server plans the statement the first time
    // (and whenever a change of the tables makes it plan again). Inside a transaction the
    // statement runs as Execute does, without the settings (a SET LOCAL there would hold until
    // the transaction ends).
    ResultPtr ExecutePrepared(const QByteArray& sql, const std::vector<BoundValue>& params,
                              const QByteArray& settings = {});

    // How long each statement waits at most for a lock another session holds, in milliseconds:
    // LockWaitLimit::DefaultMs, or the limit of a LockWaitLimit in scope; the session's own
    // lock_timeout when it is shorter. A wait that runs out fails with SQLSTATE 55P03.
    int LockWaitMs() const;

    // Whether the statement guard uses savepoints inside transactions (on by default).
    bool StatementSavepoints = true;

    // The search_path each statement runs with, whatever the session's own is, which stays as
    // it was: the module's SQL names orafce's functions (schema oracle) without their schema.
    // Empty: the statements run with the session's search_path.
    QString SearchPath = QStringLiteral("public, oracle");

    // A value that stays what it is while the session lasts (the login, the server clock's
    // offset), read by `read` the first time it is asked for on the session and kept until the
    // component gets another connection (or the server another backend behind it).
    QVariant SessionConstant(const QString& name, const std::function<QVariant()>& read);
    // Whether SessionConstant holds the value already (it would not read it); asks nothing.
    bool KeepsSessionConstant(const QString& name) const;

    // The session's current company (the setting orvex.empresa, as text) as the module's last
    // statement on the session saw it: each statement's guard steps read it on the way. False
    // when nothing was seen since the host last had the control (ForgetObserved), or since a
    // rollback: read it then.
    bool ObservedCompany(QString& company);
    // The company as the module's statements last saw it on this connection, however long ago
    // (false: none seen since it was adopted or opened, or since a rollback). A guess only: a
    // statement sent ahead with it as a value is taken only when the same value comes from
    // ObservedCompany after the pipeline (which its own steps saw), else it runs again.
    bool LastSeenCompany(QString& company) const;
    // The host has the control (an entry point was called): what was seen of the session may
    // have changed.
    static void ForgetObserved();
    // Changes whenever the host may have had the control since (see ObservedCompany): a check
    // that passed under the same value needs no second run within the same user action.
    static unsigned long ObservationEpoch();

    void RegisterDataSet(DataSet* ds);
    void UnregisterDataSet(DataSet* ds);

    // Finds a database by name (case-insensitive) among the living components.
    static Database* Find(const QString& name);

    // Opens `own` as a connection of the module's own to the database `main` works on, as the
    // same login: from main's parameters (SERVER NAME, USER NAME, PASSWORD, DEFAULT COMPANY:
    // the hand-over's). A connection `own` holds already is kept while its parameters are still
    // main's and the server has not ended it; `own`'s AfterConnect runs on a new one. Raises the
    // connection's failure (SQLSTATE 08001).
    static void OpenAlongside(const Database& main, Database& own);
    // Whether a connection kept open is still there (what the server sent meanwhile, read without
    // waiting: an ended session says so) and idle.
    static bool StillAlive(const Database& d);

private:
    friend class TransactionGuard;
    friend class LockWaitLimit;
    friend class Pipeline;
    // What db::Pipeline runs: statements together (the kept answers of the first ones taken), the
    // same with the COMMIT after them and reads after that (the statements' failure raised), a
    // write held for the transaction's next round trip, and answers kept for Execute.
    std::vector<Outcome> SendBatch(const std::vector<Statement>& statements, bool together);
    std::vector<Outcome> SendCommitting(const std::vector<Statement>& statements, const std::vector<Statement>& after);
    void HoldWrite(Statement write, std::function<void(const ResultPtr&)> done);
    void KeepFirst(const std::vector<Statement>& statements, const std::vector<Outcome>& outcomes);
    bool KeepsFirst(const std::vector<Statement>& statements) const;
    ResultPtr ExecPlain(const QByteArray& sql, const std::vector<BoundValue>& params);
    ResultPtr ExecGuarded(const QByteArray& sql, const std::vector<BoundValue>& params);
    ResultPtr ExecPipelined(const QByteArray& sql, const std::vector<BoundValue>& params, bool savepoint);
    std::vector<Outcome> RunPipeline(const std::vector<Statement>& statements, bool savepoint, bool together = false,
                                  bool commit = false, const std::vector<Statement>& after = {});
    std::vector<Outcome> PipelineSent(const std::vector<Statement>& statements, bool savepoint, bool together,
                                      bool commit, const std::vector<Statement>& after);
    // The COMMIT went (or may have gone) and the connection broke before its answer: asks the
    // server, on a connection of our own, what became of the transaction whose id the first
    // round trip of the transaction read, and raises CommitAnswerLost with it.
    [[noreturn]] void RaiseLostCommit(const QString& why);
    CommitOutcome ResolveLostCommit();
    void ExecSimple(const char* sql);
    void EnsureConnected();
    // The steps that wait for the next statement (BEGIN, SAVEPOINT, RELEASE), and whether the
    // transaction's BEGIN is one of them.
    void Defer(const QByteArray& step);
    // Sends the held writes now (a savepoint that must come after them, a plain text sent).
    void FlushHeld();
    // A held write failed: the transaction commits no more.
    void RefuseCommitAfterHeldFailure() const;
    bool Undefer(const QByteArray& step);
    bool TakeAhead(const QByteArray& sql, const std::vector<BoundValue>& params, ResultPtr& out);
    // The name a text is prepared under on the connection (empty: not yet), and a new one.
    QByteArray PreparedName(const QByteArray& sql);
    QByteArray NewPreparedName();
    std::vector<QByteArray> deferred_;
    bool beginDeferred_ = false;
    struct Held {
        Statement write;
        std::function<void(const ResultPtr&)> done;
    };
    std::vector<Held> held_;
    std::exception_ptr heldFailed_;  // a held write failed in the open transaction
    int holdWrites_ = 0;
    friend class HeldWrites;
    struct Ahead {
        Statement statement;
        Outcome outcome;
    };
    std::deque<Ahead> ahead_;
    std::map<QString, QVariant> constants_;
    int constantsBackend_ = 0;
    QString empresaVista_;
    long empresaEpoca_ = 0;
    // The open transaction's id (txid_current, read with its first round trip; 0: not read) and
    // the entry of the host into the module it was read in.
    qint64 xid_ = 0;
    unsigned long xidEntrada_ = 0;

    PGconn* conn_ = nullptr;
    bool owned_ = false;
    int lockWaitMs_ = 0;  // 0: LockWaitLimit::DefaultMs
    // The statements prepared on conn_: text -> name.
    PGconn* preparedOn_ = nullptr;
    std::map<QByteArray, QByteArray> prepared_;
    std::vector<DataSet*> dataSets_;
};

// How many times the module has waited for a server's answer, over every database component of
// the process: a statement sent alone, a pipeline of statements (however many it holds) and a
// connection's start each count one. It does not depend on how long the server takes; the
// difference over an action is that action's cost on a slow network.
long RoundTrips();
// Calls `observer` at each round trip with the statement it carries (the first of a pipeline's
// own; "(connect)" for a connection's start), to tell which statements an action sent. Empty
// stops it. Not for production: the round trips go on either way.
void ObserveRoundTrips(std::function<void(const char*)> observer);

// Takes a result and throws DatabaseError (naming `statement`) when it does not report success.
ResultPtr CheckResult(PGconn* conn, PGresult* res, const QByteArray& statement = {});

}  // namespace db
