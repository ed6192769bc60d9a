#pragma once
// The host's own database session.
#include <QString>
#include <QStringList>

struct pg_conn;

class HostSession {
public:
    struct Options {
        QString language = QStringLiteral("1");
        QString company = QStringLiteral("1");
    };
    ~HostSession();
    bool Connect(const QString& database, QString* error);
    pg_conn* Conn() const { return conn_; }
    // Leaves the connection parameters for the module, as the ERP does before DBSync.
    bool WriteSessionRows(const Options& opts, QString* error);
    // The session's own rows, as "name=value" (the password masked), for the demo.
    QStringList SessionRows() const;
    // Runs a statement; returns the first column of the first row.
    QString Scalar(const QString& sql, const QStringList& params = {}) const;

private:
    pg_conn* conn_ = nullptr;
};
