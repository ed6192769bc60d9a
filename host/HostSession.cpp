/*
 * Holds one libpq connection and uses it to write and read the session rows. Connect comes first,
 * because the other methods hand conn_ straight to libpq. The server, user and password rows are
 * taken from that live connection, and the company is then set on it by a procedure call. Each
 * method clears the results it obtains.
 */
#include "HostSession.h"

#include <libpq-fe.h>

#include <vector>

// A failed connection attempt still leaves an object to release, so the test is for null and not
// for a good status.
HostSession::~HostSession() {
    if (conn_) PQfinish(conn_);
}

bool HostSession::Connect(const QString& database, QString* error) {
    const QByteArray db = database.toUtf8();
    // The two arrays run in parallel and end at the null key. Settings not listed, such as host
    // and user, come from libpq's environment variables and defaults. The UTF8 encoding is what
    // the fromUtf8 and toUtf8 calls rely on.
    const char* keys[] = {"dbname", "application_name", "client_encoding", nullptr};
    const char* values[] = {db.constData(), "orvex-host", "UTF8", nullptr};
    conn_ = PQconnectdbParams(keys, values, 0);
    if (PQstatus(conn_) != CONNECTION_OK) {
        if (error) *error = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
        return false;
    }
    // Replaces libpq's default processor, which prints server notices to stderr.
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    return true;
}

QString HostSession::Scalar(const QString& sql, const QStringList& params) const {
    std::vector<QByteArray> data;
    std::vector<const char*> ptrs;
    for (const QString& p : params) data.push_back(p.toUtf8());
    // The pointers refer to bytes owned by data, so they are taken once data has stopped growing,
    // and data must live until the query returns.
    for (const QByteArray& d : data) ptrs.push_back(d.constData());
    PGresult* r = PQexecParams(conn_, sql.toUtf8().constData(), int(ptrs.size()), nullptr, ptrs.data(), nullptr,
                               nullptr, 0);
    QString out;
    // An empty result can mean a failed query, no rows, an SQL NULL or an empty value; the caller
    // cannot tell which.
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0) out = QString::fromUtf8(PQgetvalue(r, 0, 0));
    PQclear(r);
    return out;
}

bool HostSession::WriteSessionRows(const Options& opts, QString* error) {
    // The connection the module opens for itself (the webhook push) reaches the same database.
    QString server = QStringLiteral("dbname=%1").arg(QString::fromUtf8(PQdb(conn_)));
    const QString host = QString::fromUtf8(PQhost(conn_));
    // For host db1, port 5432 and database erp this gives "host=db1 port=5432 dbname=erp"; with no
    // host only the dbname part remains.
    if (!host.isEmpty()) server = QStringLiteral("host=%1 port=%2 ").arg(host, QString::fromUtf8(PQport(conn_))) + server;
    const QStringList rows[] = {
        {QStringLiteral("*BDE*SERVER NAME"), server},
        {QStringLiteral("*BDE*USER NAME"), QString::fromUtf8(PQuser(conn_))},
        {QStringLiteral("*BDE*PASSWORD"), QString::fromUtf8(PQpass(conn_))},
        {QStringLiteral("*BDE*DEFAULT COMPANY"), opts.company},
        {QStringLiteral("*BDE*LANGUAGE"), opts.language},
    };
    int n = 0;
    for (const QStringList& row : rows) {
        // Numbering starts at 1, so the server row gets 1 and the language row 5; SessionRows
        // sorts by this number.
        const QByteArray name = row[0].toUtf8(), value = row[1].toUtf8(), order = QByteArray::number(++n);
        const char* p[] = {name.constData(), value.constData(), order.constData()};
        PGresult* r = PQexecParams(conn_, "INSERT INTO orvex.orvex_session (name, c_value, n_value) VALUES ($1, $2, $3)",
                                   3, nullptr, p, nullptr, nullptr, 0);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        // The message belongs to the result, so it is copied before PQclear.
        if (!ok && error) *error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        PQclear(r);
        if (!ok) return false;
    }
    // The ERP's own session works in the company it was started for.
    const QByteArray company = opts.company.toUtf8();
    const char* p[] = {company.constData()};
    PQclear(PQexecParams(conn_, "CALL pkg_orvex.set_empresa($1)", 1, nullptr, p, nullptr, nullptr, 0));
    return true;
}

QStringList HostSession::SessionRows() const {
    QStringList out;
    PGresult* r = PQexec(conn_, "select name, c_value from orvex.orvex_session order by n_value");
    if (PQresultStatus(r) == PGRES_TUPLES_OK)
        for (int i = 0; i < PQntuples(r); ++i) {
            const QString name = QString::fromUtf8(PQgetvalue(r, i, 0));
            // The password is masked by name, so its row reads "*BDE*PASSWORD=********".
            const QString value = name.contains(QStringLiteral("PASSWORD")) ? QStringLiteral("********")
                                                                             : QString::fromUtf8(PQgetvalue(r, i, 1));
            out << name + QLatin1Char('=') + value;
        }
    PQclear(r);
    return out;
}
