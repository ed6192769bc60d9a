#pragma once
// The database component: every query of the module runs through one of these. It either
// adopts a connection that someone else opened (the host's session: never closed by us) or
// opens its own from its parameter list, and then runs its after-connect handler.
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "core/Exceptions.h"
#include "core/StringList.h"

struct pg_conn;
typedef struct pg_conn PGconn;
struct pg_result;
typedef struct pg_result PGresult;

namespace db {

class DataSet;

// A statement failed on the server, or the connection did.
class DatabaseError : public orvex::Exception {
public:
    DatabaseError(QString message, QString sqlState = {});
    ~DatabaseError() override;
    const QString& SqlState() const { return sqlState_; }

private:
    QString sqlState_;
};

using ResultPtr = std::shared_ptr<PGresult>;

// One value of a statement parameter as it goes to the server: text, bytes or NULL.
struct BoundValue {
    enum Kind { Null, Text, Bytes } kind = Null;
    QByteArray data;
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
    bool Connected() const { return conn_ != nullptr; }

    // Connects from the parameter list when there is no connection yet.
    void Open();
    // Closes the datasets, then closes our own connection or forgets an adopted one.
    void Close();
    void CloseDataSets();

    bool InTransaction() const;
    void StartTransaction();
    void Commit();
    void Rollback();

    // Runs one statement; with $n positional parameters. Inside a transaction a failing
    // statement undoes only itself (the transaction stays usable), as on Oracle.
    ResultPtr Execute(const QByteArray& sql, const std::vector<BoundValue>& params = {});
    // Executes a statement with named parameters (":name"), values by name.
    ResultPtr ExecSQL(const QString& sql, const std::vector<std::pair<QString, QVariant>>& params = {});

    // Whether the statement guard uses savepoints inside transactions (on by default).
    bool StatementSavepoints = true;

    // Runs `action` with the session unable to write (a user's own condition can call any
    // routine). Outside a transaction: in a read-only transaction of its own, committed at
    // the end, so that a cursor declared WITH HOLD over the result survives (it is read to
    // the end inside the read-only transaction). Inside the caller's transaction: under a
    // savepoint in read-only mode that is rolled back at the end, leaving the caller's
    // transaction as it was; a cursor opened meanwhile does not survive, so `action` is
    // told (false) to read its rows at once. A failure rolls back and propagates.
    void RunReadOnly(const std::function<void(bool cursorsSurvive)>& action);

    void RegisterDataSet(DataSet* ds);
    void UnregisterDataSet(DataSet* ds);

    // Finds a database by name (case-insensitive) among the living components.
    static Database* Find(const QString& name);

private:
    ResultPtr ExecPlain(const QByteArray& sql, const std::vector<BoundValue>& params);
    ResultPtr ExecGuarded(const QByteArray& sql, const std::vector<BoundValue>& params);
    void ExecSimple(const char* sql);
    void EnsureConnected();

    PGconn* conn_ = nullptr;
    bool owned_ = false;
    std::vector<DataSet*> dataSets_;
};

// Takes a result and throws DatabaseError when it does not report success.
ResultPtr CheckResult(PGconn* conn, PGresult* res);

}  // namespace db
