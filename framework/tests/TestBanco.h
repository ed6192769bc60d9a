#pragma once
// The test database of a window suite: a fresh database cloned for the suite, adopted by
// the shared database component "Data_Base" as the host's session would be, and a second
// connection that sees only what was committed.
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTest>
#include <memory>

#include "db/Database.h"
#include "orvex_testdb/testdb.h"
#include "ui/Form.h"

class TestBanco {
public:
    // False (and the suite skips) without the private cluster.
    bool Abre() {
        if (!orvex::testdb::TestDatabase::available()) return false;
        tdb_ = std::make_unique<orvex::testdb::TestDatabase>();
        banco.SetHandle(tdb_->conn());
        outra_ = std::make_unique<orvex::testdb::Connection>(tdb_->connect());
        // What the suite reads of tables the login may not read, it reads as the superuser.
        outra_->set_fixture_fallback(&tdb_->superuser(), tdb_->login());
        return true;
    }
    ~TestBanco() { banco.SetHandle(nullptr); }

    db::Database banco{QStringLiteral("Data_Base")};
    PGconn* Sessao() const { return tdb_->conn(); }
    // The connection string of the test database (for connections of the module's own).
    std::string Conninfo() const { return tdb_->conninfo(); }

    // A connection of its own to the test database: another user's session, which can hold a
    // transaction open (and its locks) while the module works.
    orvex::testdb::Connection OutraSessao() const { return tdb_->connect(); }

    // Runs a statement on the session (outside the module's layer).
    void Exec(const QString& sql) { tdb_->connection().exec(sql.toStdString()); }
    // The superuser's connection to the test database, for set-up only.
    PGconn* Superusuario() const { return tdb_->superuser().get(); }
    // A value of a table the application's logins do not reach, as the superuser sees it.
    QString Superusuario(const QString& sql) const {
        const auto v = tdb_->superuser().scalar(sql.toStdString());
        return v ? QString::fromStdString(*v) : QStringLiteral("<null>");
    }
    // Set-up the session's ordinary login may not do (a table of the test's own, TRUNCATE), on
    // the superuser's separate connection; committed at once.
    void Admin(const QString& sql) { tdb_->superuser().exec(sql.toStdString()); }
    // The suite's login as an SQL literal.
    QString Login() const { return QLatin1Char('\'') + QString::fromStdString(tdb_->login()) + QLatin1Char('\''); }
    // Set-up of the administrative tables (rights, integration, configuration), which the
    // application's logins may only read: on the superuser's connection, committed at once, with
    // `session_user` standing for the suite's login.
    void Administra(const QString& sql) { Admin(QString(sql).replace(QLatin1String("session_user"), Login())); }
    // The rows of a table the application's logins do not wholly reach, as the superuser sees
    // them (committed), the columns of each joined by " | ".
    QStringList SuperusuarioLinhas(const QString& sql) const { return Linhas(tdb_->superuser().exec(sql.toStdString())); }
    // A value as another session sees it (only what is committed).
    QString Committed(const QString& sql) const {
        const auto v = outra_->scalar(sql.toStdString());
        return v ? QString::fromStdString(*v) : QStringLiteral("<null>");
    }
    // The rows as another session sees them, the columns of each joined by " | ".
    QStringList CommittedRows(const QString& sql) const { return Linhas(outra_->exec(sql.toStdString())); }
    static QStringList Linhas(const orvex::testdb::Result& r) {
        QStringList linhas;
        for (int i = 0; i < r.rows(); ++i) {
            QStringList c;
            for (int j = 0; j < r.columns(); ++j) {
                const auto v = r.value(i, j);
                c << (v ? QString::fromStdString(*v) : QStringLiteral("<null>"));
            }
            linhas << c.join(QStringLiteral(" | "));
        }
        return linhas;
    }
    // The permission row of the session's login for every screen.
    void Permissoes(int noInsert, int noUpdate, int noDelete) {
        Administra(QStringLiteral("DELETE FROM orvex.permissao_tela"));
        Administra(QStringLiteral("INSERT INTO orvex.permissao_tela (usuario, tela, no_insert, no_update, no_delete) "
                            "VALUES (session_user, '*', %1, %2, %3)")
                 .arg(noInsert)
                 .arg(noUpdate)
                 .arg(noDelete));
    }

private:
    std::unique_ptr<orvex::testdb::TestDatabase> tdb_;
    std::unique_ptr<orvex::testdb::Connection> outra_;
};

// Types a text into a widget key by key (accented letters too).
inline void Teclas(QWidget* w, const QString& text) {
    for (QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(w, c.toLatin1());
            continue;
        }
        const auto key = Qt::Key(c.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Press, w, key, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, key, QString(c), Qt::NoModifier);
    }
}

// Puts the focus into a control of the active window and types over its text.
inline void Digita(QWidget* w, const QString& text) {
    w->setFocus(Qt::OtherFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
    Teclas(w, text);
}
