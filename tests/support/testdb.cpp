/*
 * Clones a throwaway database from a template for each TestDatabase object and drops it with that
 * object, wrapping libpq's raw handles in owning types on the way. Construction connects to
 * "postgres" as the superuser, makes sure the ordinary login exists, sweeps leftover clones once
 * per process, creates the new clone and opens the superuser's connection before the login's.
 * Statements go through one helper, run, and their failures become Error exceptions carrying the
 * server's message. A statement the login may not run can be repeated on the superuser's
 * connection, so that connection has to outlive the login's use of it.
 */
#include "orvex_testdb/testdb.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <mutex>

#include <unistd.h>

namespace orvex::testdb {

namespace {

// A variable set to an empty string counts as unset, so ORVEX_PGHOST="" also means no cluster.
std::string env_or(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return (v != nullptr && *v != '\0') ? std::string(v) : fallback;
}

// Doubles embedded double quotes, the SQL rule for identifiers: a"b becomes "a""b".
std::string quote_ident(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// Connection strings escape with a backslash, unlike SQL: a'b becomes 'a\'b', and a backslash is
// itself doubled.
std::string quote_conn_value(const std::string& v) {
    std::string out = "'";
    for (char c : v) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

// libpq can return no result at all, for instance when memory runs out; the reason is then found
// on the connection only.
std::string result_error(PGconn* conn, PGresult* res) {
    std::string msg = res != nullptr ? PQresultErrorMessage(res) : "";
    if (msg.empty()) msg = PQerrorMessage(conn);
    return msg;
}

// Signal 0 delivers nothing and only tests that the process exists. EPERM means it exists but
// belongs to another user, so it counts as alive.
bool process_alive(long pid) {
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Together with the pid this makes clone names unique: the first database of process 4711 is
// t_4711_0, the next t_4711_1.
std::atomic<int> next_number{0};
std::once_flag stale_swept;

}  // namespace

std::optional<ClusterSettings> ClusterSettings::from_environment() {
    const std::string host = env_or("ORVEX_PGHOST", "");
    if (host.empty()) return std::nullopt;
    ClusterSettings s;
    s.host = host;
    s.port = env_or("PGPORT", "");
    s.user = env_or("PGUSER", "orvex");
    s.login = env_or("ORVEX_TEST_LOGIN", "orvex_teste");
    s.template_name = env_or("ORVEX_TEMPLATE_DB", "orvex_template");
    return s;
}

std::optional<std::string> Result::value(int row, int col) const {
    // PQgetvalue gives an empty string for SQL null too, so null has to be asked for separately.
    if (PQgetisnull(res_.get(), row, col)) return std::nullopt;
    return std::string(PQgetvalue(res_.get(), row, col), PQgetlength(res_.get(), row, col));
}

Connection::Connection(PGconn* conn) : conn_(conn) {}

Connection::Connection(Connection&& other) noexcept
    : conn_(other.conn_), fixture_(other.fixture_), fixture_login_(std::move(other.fixture_login_)) {
    // Ownership moves with the handle: the emptied source must not call PQfinish on it as well.
    other.conn_ = nullptr;
}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        if (conn_ != nullptr) PQfinish(conn_);
        conn_ = other.conn_;
        fixture_ = other.fixture_;
        fixture_login_ = std::move(other.fixture_login_);
        other.conn_ = nullptr;
    }
    return *this;
}

Connection::~Connection() {
    if (conn_ != nullptr) PQfinish(conn_);
}

namespace {

// Without parameters the text goes through PQexec, which accepts several statements separated by
// semicolons; with parameters PQexecParams accepts one only. The value pointers borrow from
// `params`, which outlives the call.
PGresult* run(PGconn* conn, const std::string& sql, const std::vector<std::optional<std::string>>& params) {
    if (params.empty()) return PQexec(conn, sql.c_str());
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params) values.push_back(p ? p->c_str() : nullptr);
    return PQexecParams(conn, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                        nullptr, nullptr, 0);
}

// A null result is safe to pass: PQresultStatus reports it as a fatal error.
bool succeeded(PGresult* res) {
    const auto st = PQresultStatus(res);
    return st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
}

}  // namespace

Result Connection::exec(const std::string& sql, const std::vector<std::optional<std::string>>& params) const {
    // Read before the statement runs, since the question is whether it started outside a
    // transaction. There a refused statement leaves nothing behind and can be repeated on another
    // session; inside one, the other session would not share the transaction's state.
    const bool ocioso = PQtransactionStatus(conn_) == PQTRANS_IDLE;
    Result res(run(conn_, sql, params));
    if (!succeeded(res.get())) {
        const char* estado = PQresultErrorField(res.get(), PG_DIAG_SQLSTATE);
        // 42501 is PostgreSQL's insufficient_privilege; every other failure is thrown as it is.
        if (fixture_ != nullptr && ocioso && estado != nullptr && std::string(estado) == "42501") {
            std::string comoLogin = sql;
            const std::string literal = "'" + fixture_login_ + "'";
            // On the superuser's session session_user would name the superuser, so the login's
            // name is put in as a literal: with orvex_teste, "select session_user" becomes "select
            // 'orvex_teste'". The search resumes behind the inserted literal, so a login whose
            // name contains the word cannot loop forever. 12 is the length of "session_user".
            for (std::size_t i = comoLogin.find("session_user"); i != std::string::npos;
                 i = comoLogin.find("session_user", i + literal.size()))
                comoLogin.replace(i, 12, literal);
            return fixture_->exec(comoLogin, params);
        }
        throw Error(result_error(conn_, res.get()) + "(statement: " + sql + ")");
    }
    return res;
}

std::optional<std::string> Connection::scalar(const std::string& sql,
                                              const std::vector<std::optional<std::string>>& params) const {
    const Result res = exec(sql, params);
    // A command that returns no rows, such as an INSERT without RETURNING, also ends here as null.
    if (res.rows() == 0 || res.columns() == 0) return std::nullopt;
    return res.value(0, 0);
}

std::string Connection::error_of(const std::string& sql,
                                 const std::vector<std::optional<std::string>>& params) const {
    // Calls run directly rather than exec, so a refusal for missing rights reaches the test
    // instead of being repeated as the superuser.
    Result res(run(conn_, sql, params));
    if (succeeded(res.get())) throw Error("statement succeeded where an error was expected: " + sql);
    return result_error(conn_, res.get());
}

bool TestDatabase::available() { return ClusterSettings::from_environment().has_value(); }

TestDatabase::TestDatabase() : TestDatabase([] {
    auto s = ClusterSettings::from_environment();
    if (!s) throw Error("ORVEX_PGHOST is not set: start the cluster with scripts/pgcluster.sh start "
                        "and eval \"$(scripts/pgcluster.sh env)\"");
    return *s;
}()) {}

TestDatabase::TestDatabase(ClusterSettings settings) : settings_(std::move(settings)) {
    // CREATE and DROP DATABASE need a session on some other database, hence "postgres".
    Connection admin = connect_to("postgres", settings_.user);
    ensure_login(admin);

    // Databases left behind by test processes that died before dropping them.
    std::call_once(stale_swept, [&] {
        const Result stale = admin.exec(
            "SELECT datname FROM pg_catalog.pg_database WHERE datname ~ '^t_[0-9]+_[0-9]+$'");
        const long own = static_cast<long>(::getpid());
        for (int i = 0; i < stale.rows(); ++i) {
            const std::string db = *stale.value(i, 0);
            // The pid stands between the two underscores: in t_4711_3 the second is at index 6, so
            // substr(2, 4) gives 4711. The query's pattern guarantees this shape.
            const long pid = std::stol(db.substr(2, db.find('_', 2) - 2));
            // The sweep comes before this process takes its first name, so a clone bearing its own
            // pid was left by an earlier process with the same number. IF EXISTS covers another
            // test process sweeping at the same moment.
            if (pid == own || !process_alive(pid)) {
                admin.exec("DROP DATABASE IF EXISTS " + quote_ident(db) + " WITH (FORCE)");
            }
        }
    });

    name_ = "t_" + std::to_string(::getpid()) + "_" + std::to_string(next_number++);
    // Copying the template's files is the quicker way for a small template (the cluster runs
    // without fsync, so the checkpoints it takes cost little).
    admin.exec("CREATE DATABASE " + quote_ident(name_) + " TEMPLATE " + quote_ident(settings_.template_name) +
               " STRATEGY FILE_COPY");
    // The destructor does not run when this constructor throws, so the clone must be dropped here.
    try {
        super_.emplace(connect_to(name_, settings_.user));
        // A clone does not inherit the template's database settings; the sessions opened
        // afterwards start with them.
        super_->exec("CALL orvex.configura_banco()");
        main_.emplace(connect_to(name_, settings_.login));
        // The pointer stays valid because a TestDatabase can be neither copied nor moved, and
        // main_ is reset before super_.
        main_->set_fixture_fallback(&*super_, settings_.login);
    } catch (...) {
        main_.reset();
        super_.reset();
        admin.exec("DROP DATABASE IF EXISTS " + quote_ident(name_) + " WITH (FORCE)");
        throw;
    }
}

TestDatabase::~TestDatabase() {
    main_.reset();
    super_.reset();
    // An exception leaving a destructor would end the test process, so a failed drop is only
    // reported; a later process's sweep can remove the clone once this one is gone.
    try {
        Connection admin = connect_to("postgres", settings_.user);
        admin.exec("DROP DATABASE IF EXISTS " + quote_ident(name_) + " WITH (FORCE)");
    } catch (const std::exception& e) {
        std::cerr << "orvex_testdb: could not drop " << name_ << ": " << e.what() << '\n';
    }
}

std::string TestDatabase::conninfo() const {
    std::string s = "host=" + quote_conn_value(settings_.host);
    if (!settings_.port.empty()) s += " port=" + quote_conn_value(settings_.port);
    s += " user=" + quote_conn_value(settings_.login) + " dbname=" + quote_conn_value(name_);
    return s;
}

Connection TestDatabase::connect() const { return connect_to(name_, settings_.login); }
Connection TestDatabase::connect_superuser() const { return connect_to(name_, settings_.user); }

// The ordinary login: a member of the application role and nothing more. Test processes start
// side by side, so the check and the creation run under a lock of the whole cluster.
void TestDatabase::ensure_login(Connection& admin) const {
    if (settings_.login == settings_.user) throw Error("ORVEX_TEST_LOGIN must not be the superuser " + settings_.user);
    const std::string exists = "SELECT count(*) FROM pg_catalog.pg_roles WHERE rolname = $1";
    // The usual case, an existing login, costs no lock.
    if (admin.scalar(exists, {settings_.login}) == "1") return;
    admin.exec("SELECT pg_catalog.pg_advisory_lock(20271)");
    try {
        // Checked again under the lock, because another process may have created the role while
        // this one waited. Advisory locks are per database, so the exclusion relies on `admin`
        // being connected to "postgres" in every process.
        if (admin.scalar(exists, {settings_.login}) != "1")
            admin.exec("CREATE ROLE " + quote_ident(settings_.login) +
                       " LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE IN ROLE orvex_user");
    } catch (...) {
        admin.exec("SELECT pg_catalog.pg_advisory_unlock(20271)");
        throw;
    }
    admin.exec("SELECT pg_catalog.pg_advisory_unlock(20271)");
}

Connection TestDatabase::connect_to(const std::string& dbname, const std::string& user) const {
    // Parallel arrays, each ended by a null pointer; a key and its value must be added together.
    std::vector<const char*> keys{"host", "user", "dbname", "application_name"};
    std::vector<const char*> values{settings_.host.c_str(), user.c_str(), dbname.c_str(),
                                    "orvex_tests"};
    if (!settings_.port.empty()) {
        keys.push_back("port");
        values.push_back(settings_.port.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // The final 0 keeps libpq from expanding dbname as a connection string, so it is taken as a
    // plain name.
    PGconn* conn = PQconnectdbParams(keys.data(), values.data(), 0);
    if (conn == nullptr || PQstatus(conn) != CONNECTION_OK) {
        // Copied before PQfinish, which frees the message; a failed connection still has to be
        // finished.
        const std::string msg = conn != nullptr ? PQerrorMessage(conn) : "out of memory";
        if (conn != nullptr) PQfinish(conn);
        throw Error("cannot connect to database " + dbname + " on " + settings_.host + ": " + msg);
    }
    return Connection(conn);
}

}  // namespace orvex::testdb
