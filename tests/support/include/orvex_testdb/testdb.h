// A fresh database of the module per test suite, plain C++ over libpq.
//
// The private cluster (scripts/pgcluster.sh) is found through the environment:
//   ORVEX_PGHOST (else PGHOST)  the socket folder; without ORVEX_PGHOST there is no test database
//   PGPORT                      optional
//   PGUSER                      the cluster's superuser ("orvex" when unset)
//   ORVEX_TEST_LOGIN            the ordinary login the suites work as ("orvex_teste" when unset)
//   ORVEX_TEMPLATE_DB           the template to clone ("orvex_template" when unset)
//
// TestDatabase creates t_<pid>_<n> with CREATE DATABASE ... TEMPLATE, applies the database's
// session settings (which a clone does not inherit) and opens a connection to it; its destructor
// closes that connection and drops the database, ending any connection still open on it.
//
// The suites work as the module does at a site: logged in as an ordinary login (no superuser, no
// owner of anything) that is a member of the application role orvex_user. The login is created
// when missing. Set-up that needs more (tables of a test's own, renaming a table, truncating)
// goes through superuser(), a separate connection of the cluster's superuser to the same
// database: what it does outside a transaction is committed, and the suite's session sees it.
#pragma once

#include <libpq-fe.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvex::testdb {

// A failed connection or statement; what() carries the server's message.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the private cluster is, read from the environment.
struct ClusterSettings {
    std::string host;
    std::string port;  // empty: libpq's default
    std::string user;   // the superuser: creates and drops the databases, set-up only
    std::string login;  // the ordinary login of the application role the suites work as
    std::string template_name;

    // Null when ORVEX_PGHOST is not set.
    static std::optional<ClusterSettings> from_environment();
};

// A statement's result (owns the PGresult).
class Result {
public:
    explicit Result(PGresult* res) : res_(res, &PQclear) {}
    PGresult* get() const { return res_.get(); }
    int rows() const { return PQntuples(res_.get()); }
    int columns() const { return PQnfields(res_.get()); }
    std::string column_name(int col) const { return PQfname(res_.get(), col); }
    // The value as text; null for SQL null.
    std::optional<std::string> value(int row, int col) const;

private:
    std::unique_ptr<PGresult, void (*)(PGresult*)> res_;
};

// One connection (owns the PGconn). Statements that fail throw Error.
class Connection {
public:
    explicit Connection(PGconn* conn);
    Connection(Connection&&) noexcept;
    Connection& operator=(Connection&&) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    PGconn* get() const { return conn_; }

    // Runs one statement; parameters are bound as text of unknown type (null for nullopt).
    Result exec(const std::string& sql,
                const std::vector<std::optional<std::string>>& params = {}) const;
    // The first column of the first row; null for no row or SQL null.
    std::optional<std::string> scalar(const std::string& sql,
                                      const std::vector<std::optional<std::string>>& params = {}) const;
    // Runs the statement expecting it to fail; returns the server's whole error text
    // (PQresultErrorMessage). Throws Error when it succeeds.
    std::string error_of(const std::string& sql,
                         const std::vector<std::optional<std::string>>& params = {}) const;
    int backend_pid() const { return PQbackendPID(conn_); }

    // Set-up a suite sends on this connection (exec, scalar) that the login may not do, outside
    // a transaction, runs on `fixture` instead (the superuser's connection), with `session_user`
    // standing for `login`: the login holds only the rights the module's statements need, while
    // a suite's rows are written however the suite likes. error_of and the statements inside a
    // transaction never take this way.
    void set_fixture_fallback(const Connection* fixture, const std::string& login) {
        fixture_ = fixture;
        fixture_login_ = login;
    }

private:
    PGconn* conn_;
    const Connection* fixture_ = nullptr;
    std::string fixture_login_;
};

class TestDatabase {
public:
    // True when ORVEX_PGHOST is set: tests that need the database skip otherwise.
    static bool available();

    TestDatabase();
    explicit TestDatabase(ClusterSettings settings);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const std::string& name() const { return name_; }
    // keyword=value connection string for the database (values quoted), as the ordinary login.
    std::string conninfo() const;
    // The name of the ordinary login the connections below log in as.
    const std::string& login() const { return settings_.login; }
    // The database's own connection (the ordinary login), open for its whole life.
    PGconn* conn() const { return main_->get(); }
    Connection& connection() { return *main_; }
    // A further connection to the database as the ordinary login, the caller's own.
    Connection connect() const;
    // The superuser's connection to the database, for set-up only, open for its whole life.
    Connection& superuser() { return *super_; }
    // A further connection of the superuser, the caller's own: another session's doing that a
    // login may not do (a table lock held, a host's row deleted), for set-up only.
    Connection connect_superuser() const;

private:
    Connection connect_to(const std::string& dbname, const std::string& user) const;
    void ensure_login(Connection& admin) const;

    ClusterSettings settings_;
    std::string name_;
    std::optional<Connection> super_;
    std::optional<Connection> main_;
};

}  // namespace orvex::testdb
