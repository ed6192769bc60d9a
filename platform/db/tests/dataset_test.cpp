// Datasets on a real session: editing with events, cached updates through update
// statements with old values, reading in portions, detail queries.
#include <libpq-fe.h>

#include <QDate>
#include <QElapsedTimer>
#include <ctime>
#include <functional>
#include <optional>

#include "db/Database.h"
#include "db/OneRow.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "orvex_testdb/gtest.h"

namespace {

class DataSetSuite : public orvex::testdb::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFailure()) return;
        // The layer's own tables, made by the suite's ordinary login in its throw-away database.
        db().superuser().exec("GRANT CREATE ON SCHEMA public TO \"" + db().login() + "\"");
        database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database->SetHandle(conn());
        database->ExecSQL(QStringLiteral("set client_min_messages = warning"));
        database->ExecSQL(QStringLiteral(
            "create table if not exists t_ds (id int primary key, nome varchar(30) not null, preco numeric, foto bytea)"));
        database->ExecSQL(QStringLiteral("delete from t_ds"));
        database->ExecSQL(QStringLiteral("insert into t_ds values (1, 'um', 1.5, null), (2, 'dois', 2, null), (3, 'tres', null, null)"));
        q = std::make_unique<db::Query>(database.get());
        q->SQL.Assign({QStringLiteral("select id, nome, preco, foto from t_ds order by id")});
        upd.DatabaseObj = database.get();
        upd.ModifySQL.Assign({QStringLiteral("update t_ds set id = :id, nome = :nome, preco = :preco where id = :OLD_id")});
        upd.InsertSQL.Assign({QStringLiteral("insert into t_ds (id, nome, preco) values (:id, :nome, :preco)")});
        upd.DeleteSQL.Assign({QStringLiteral("delete from t_ds where id = :OLD_ID")});
        q->CachedUpdates = true;
        q->UpdateObj = &upd;
    }
    void TearDown() override {
        q.reset();
        if (database && database->InTransaction()) database->Rollback();
        database.reset();
    }
    QString Names() {
        db::Query r(database.get());
        r.SQL.Assign({QStringLiteral("select string_agg(id || ':' || nome, ',' order by id) s from t_ds")});
        r.Open();
        return r.FieldByName(QStringLiteral("s")).AsString();
    }
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Query> q;
    db::UpdateSQL upd;
};

TEST_F(DataSetSuite, CachedChangesApplyWithOldValuesAndStayPendingUntilCommitted) {
    q->Open();
    ASSERT_TRUE(q->Locate(QStringLiteral("ID"), 2));
    q->Edit();
    q->FieldByName(QStringLiteral("id")).SetAsInteger(20);  // a key change needs the old value
    q->FieldByName(QStringLiteral("nome")).SetAsString(QStringLiteral("vinte"));
    q->Post();
    EXPECT_EQ(q->FieldByName(QStringLiteral("id")).OldValue().toInt(), 2);
    q->Append();
    q->FieldByName(QStringLiteral("id")).SetAsInteger(4);
    q->FieldByName(QStringLiteral("nome")).SetAsString(QStringLiteral("quatro"));
    q->Post();
    q->First();
    q->Delete();  // id 1
    EXPECT_TRUE(q->UpdatesPending());
    EXPECT_EQ(Names(), QStringLiteral("1:um,2:dois,3:tres"));  // nothing sent yet

    database->StartTransaction();
    q->ApplyUpdates();
    database->Commit();
    EXPECT_TRUE(q->UpdatesPending());  // until the caller commits the cache
    q->CommitUpdates();
    EXPECT_FALSE(q->UpdatesPending());
    EXPECT_EQ(Names(), QStringLiteral("3:tres,4:quatro,20:vinte"));
}

TEST_F(DataSetSuite, FailedApplyLeavesCacheIntactAndRetryWritesOnce) {
    database->ExecSQL(QStringLiteral(
        "create or replace function t_ds_guard() returns trigger language plpgsql as $$ begin "
        "if new.nome = 'recusado' then raise exception 'nome recusado'; end if; return new; end $$"));
    database->ExecSQL(QStringLiteral("drop trigger if exists t_ds_guard on t_ds"));
    database->ExecSQL(QStringLiteral("create trigger t_ds_guard before insert or update on t_ds for each row execute function t_ds_guard()"));
    q->Open();
    q->Append();
    q->FieldByName(QStringLiteral("id")).SetAsInteger(9);
    q->FieldByName(QStringLiteral("nome")).SetAsString(QStringLiteral("nove"));
    q->Post();
    q->First();
    q->Edit();
    q->FieldByName(QStringLiteral("nome")).SetAsString(QStringLiteral("recusado"));
    q->Post();

    database->StartTransaction();
    try {
        q->ApplyUpdates();
        FAIL();
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("nome recusado")));
        database->Rollback();
    }
    EXPECT_TRUE(q->UpdatesPending());
    EXPECT_EQ(q->FieldByName(QStringLiteral("nome")).AsString(), QStringLiteral("recusado"));
    EXPECT_EQ(Names(), QStringLiteral("1:um,2:dois,3:tres"));

    q->Edit();
    q->FieldByName(QStringLiteral("nome")).SetAsString(QStringLiteral("aceito"));
    q->Post();
    database->StartTransaction();
    q->ApplyUpdates();
    database->Commit();
    q->CommitUpdates();
    EXPECT_EQ(Names(), QStringLiteral("1:aceito,2:dois,3:tres,9:nove"));
}

// A change whose kind has no statement (none, or only a comment) fails and stays pending.
TEST_F(DataSetSuite, ChangeWithoutItsStatementIsAnErrorNotASave) {
    struct Caso {
        const char* nome;
        orvex::StringList db::UpdateSQL::*lista;
        QString texto;
        std::function<void(db::Query&)> muda;
    };
    const std::vector<Caso> casos = {
        {"alteração vazia", &db::UpdateSQL::ModifySQL, QString(),
         [](db::Query& d) {
             d.Edit();
             d.FieldByName(QStringLiteral("nome")).SetAsString(QStringLiteral("mudou"));
             d.Post();
         }},
        {"inclusão só com comentário", &db::UpdateSQL::InsertSQL, QStringLiteral("/* nada */"),
         [](db::Query& d) {
             d.Append();
             d.FieldByName(QStringLiteral("id")).SetAsInteger(7);
             d.FieldByName(QStringLiteral("nome")).SetAsString(QStringLiteral("sete"));
             d.Post();
         }},
        {"exclusão em branco", &db::UpdateSQL::DeleteSQL, QStringLiteral("  "), [](db::Query& d) { d.Delete(); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db::UpdateSQL u;
        u.DatabaseObj = database.get();
        u.ModifySQL = upd.ModifySQL;
        u.InsertSQL = upd.InsertSQL;
        u.DeleteSQL = upd.DeleteSQL;
        (u.*c.lista).Assign({c.texto});
        q->Close();
        q->UpdateObj = &u;
        q->Open();
        c.muda(*q);
        database->StartTransaction();
        EXPECT_THROW(q->ApplyUpdates(), db::DataSetError);
        database->Rollback();
        EXPECT_TRUE(q->UpdatesPending());
        EXPECT_EQ(Names(), QStringLiteral("1:um,2:dois,3:tres"));
        q->CancelUpdates();
        q->UpdateObj = &upd;
    }
    // Written at once, the refused change leaves the row in edit.
    db::UpdateSQL semAlteracao;
    semAlteracao.DatabaseObj = database.get();
    semAlteracao.InsertSQL = upd.InsertSQL;
    q->Close();
    q->CachedUpdates = false;
    q->UpdateObj = &semAlteracao;
    q->Open();
    q->Edit();
    q->FieldByName(QStringLiteral("nome")).SetAsString(QStringLiteral("mudou"));
    EXPECT_THROW(q->Post(), db::DataSetError);
    EXPECT_EQ(q->State(), db::DataSetState::Edit);
    EXPECT_EQ(Names(), QStringLiteral("1:um,2:dois,3:tres"));
    q->Cancel();
}

// Another session changes a row after this one read it: a save that writes a column the other
// changed, or deletes the row, reaches no row and fails as a concurrent change, writing
// nothing; a change to a column the save does not write lets it through. Reading the row
// again takes the other session's values, and the save then goes through.
TEST_F(DataSetSuite, SaveRefusesToOverwriteAnotherSessionsChange) {
    database->ExecSQL(QStringLiteral("alter table t_ds add column if not exists obs text"));
    orvex::testdb::Connection other = db().connect();
    struct Case {
        const char* other;  // what the other session commits after the read
        bool deletes;       // this session deletes the row instead of changing its name
        bool refused;
    };
    const Case cases[] = {
        {"update t_ds set preco = 9 where id = 2", false, true},
        {"update t_ds set preco = null where id = 1", false, false},  // row 1: not the one saved
        {"update t_ds set obs = 'x' where id = 2", false, false},     // a column the save does not write
        {"update t_ds set nome = 'outro' where id = 2", true, true},
        {"delete from t_ds where id = 2", false, true},
    };
    // Sent alone, and held to go with the COMMIT after an earlier write of the transaction (the
    // row 7), which a refused save must not commit either.
    for (const bool comCommit : {false, true})
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.other) + (comCommit ? ", the write sent with the commit" : ""));
        database->ExecSQL(QStringLiteral("delete from t_ds"));
        database->ExecSQL(QStringLiteral("insert into t_ds values (1, 'um', 1.5, null), (2, 'dois', 2, null)"));
        q->Close();
        q->Open();
        ASSERT_TRUE(q->Locate(QStringLiteral("ID"), 2));
        if (c.deletes) {
            q->Delete();
        } else {
            q->Edit();
            q->FieldByName(QStringLiteral("nome")).SetAsString(QStringLiteral("meu"));
            q->Post();
        }
        other.exec(c.other);
        const std::string before = *other.scalar("select string_agg(id || ':' || nome || ':' || coalesce(preco::text, '-'), ',' order by id) from t_ds");
        database->StartTransaction();
        std::optional<db::HeldWrites> comOCommit;
        if (comCommit) {
            database->ExecSQL(QStringLiteral("insert into t_ds (id, nome) values (7, 'sete')"));
            comOCommit.emplace(*database);
        }
        bool conflict = false;
        try {
            const long antes = db::RoundTrips();
            q->ApplyUpdates();
            comOCommit.reset();
            database->Commit();
            if (comCommit) EXPECT_EQ(db::RoundTrips() - antes, 1) << "the write and the COMMIT in one round trip";
            q->CommitUpdates();
        } catch (const db::DatabaseError& e) {
            conflict = e.IsConcurrentChange();
            EXPECT_TRUE(conflict) << e.Message().toStdString();
            database->Rollback();
        }
        EXPECT_EQ(conflict, c.refused);
        if (!c.refused) continue;
        EXPECT_EQ(*other.scalar("select string_agg(id || ':' || nome || ':' || coalesce(preco::text, '-'), ',' order by id) from t_ds"), before);
        EXPECT_TRUE(q->UpdatesPending());
        // As the record windows offer it: forget the change, read the row as it now stands.
        q->CancelUpdates();
        if (!q->Locate(QStringLiteral("ID"), 2)) continue;
        const bool there = upd.RereadRow(*q);
        EXPECT_EQ(there, std::string(c.other).rfind("delete", 0) != 0);
        if (!there) continue;
        EXPECT_EQ(q->FieldByName(QStringLiteral("nome")).AsString(), QString::fromUtf8(c.deletes ? "outro" : "dois"));
        EXPECT_EQ(q->FieldByName(QStringLiteral("preco")).AsFloat(), c.deletes ? 2 : 9);
        q->Edit();
        q->FieldByName(QStringLiteral("nome")).SetAsString(QStringLiteral("meu"));
        q->Post();
        database->StartTransaction();
        q->ApplyUpdates();
        database->Commit();
        q->CommitUpdates();
        EXPECT_EQ(*other.scalar("select nome from t_ds where id = 2"), "meu");
    }
}

// The modify statement's expressions are compared as they write: a null that the statement
// stores as 0 (row 3 holds a null written by other means: unchanged too), a column kept when
// the field is null, a constant (not compared). The same row saved twice in a session is no
// conflict with itself; a change by another session to such a column still is.
TEST_F(DataSetSuite, UnchangedCheckFollowsTheStatementsExpressions) {
    upd.ModifySQL.Assign({QStringLiteral("update /*PRG# 1*/ t_ds set nome = nvl(:nome, nome), "
                                         "preco = decode(cast(:preco as numeric), null, 0, cast(:preco as numeric)), "
                                         "foto = null where id = :OLD_id -- fim")});
    q->Open();
    ASSERT_TRUE(q->Locate(QStringLiteral("ID"), 3));
    for (const char* nome : {"tres bis", "tres ter"}) {
        q->Edit();
        q->FieldByName(QStringLiteral("nome")).SetAsString(QString::fromUtf8(nome));
        q->Post();
        database->StartTransaction();
        q->ApplyUpdates();
        database->Commit();
        q->CommitUpdates();
    }
    EXPECT_EQ(Names(), QStringLiteral("1:um,2:dois,3:tres ter"));
    orvex::testdb::Connection other = db().connect();
    other.exec("update t_ds set preco = 5 where id = 3");
    q->Edit();
    q->FieldByName(QStringLiteral("nome")).SetAsString(QStringLiteral("tres quater"));
    q->Post();
    try {
        q->ApplyUpdates();
        ADD_FAILURE() << "another session's price was overwritten";
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.IsConcurrentChange()) << e.Message().toStdString();
    }
    EXPECT_EQ(*other.scalar("select nome || ':' || preco from t_ds where id = 3"), "tres ter:5");
}

// The unchanged check compares what the server holds with what the window read, exactly: a
// value whose text our own conversions would change (an empty text, a number of more digits
// than a double keeps, fractional seconds), a value the column's scale rounded when this
// window stored it, a row this window added, a null that the statement stores as 0. Each row
// saves twice in the same window; then another session changes the column the kind is about,
// and the next save is refused with nothing written.
TEST_F(DataSetSuite, UnchangedCheckComparesWhatTheServerHolds) {
    database->ExecSQL(QStringLiteral("create table if not exists t_exato (id int primary key, obs text, grande numeric, "
                                     "quando timestamp, preco numeric(10,2), qtd numeric)"));
    db::UpdateSQL exato;
    exato.DatabaseObj = database.get();
    exato.ModifySQL.Assign({QStringLiteral("update t_exato set obs = :obs, grande = :grande, quando = :quando, "
                                           "preco = :preco, qtd = decode(cast(:qtd as numeric), null, 0, cast(:qtd as numeric)) "
                                           "where id = :OLD_id")});
    exato.InsertSQL.Assign({QStringLiteral("insert into t_exato (id, obs, grande, quando, preco, qtd) values "
                                           "(:id, :obs, :grande, :quando, :preco, decode(cast(:qtd as numeric), null, 0, cast(:qtd as numeric)))")});
    exato.DeleteSQL.Assign({QStringLiteral("delete from t_exato where id = :OLD_id")});
    db::Query t(database.get());
    t.SQL.Assign({QStringLiteral("select id, obs, grande, quando, preco, qtd from t_exato order by id")});
    t.CachedUpdates = true;
    t.UpdateObj = &exato;
    orvex::testdb::Connection other = db().connect();
    struct Case {
        const char* name;
        const char* row;     // the row as another program stored it (none: this window adds it)
        const char* field;   // what this window types on each save
        QVariant first, second;
        const char* change;  // what another session commits afterwards
    };
    const Case cases[] = {
        {"empty text", "(1, '', 1, null, 1, 1)", "preco", 2.0, 3.0, "update t_exato set obs = 'x'"},
        {"long number", "(1, 'a', 12345678901234567890.123456789, null, 1, 1)", "obs", QStringLiteral("b"),
         QStringLiteral("c"), "update t_exato set grande = 12345678901234567890.123456788"},
        {"fractional seconds", "(1, 'a', 1, '2026-12-17 10:00:00.123456', 1, 1)", "obs", QStringLiteral("b"),
         QStringLiteral("c"), "update t_exato set quando = '2026-12-17 10:00:00.123457'"},
        {"scale rounded", "(1, 'a', 1, null, 1, 1)", "preco", 2.555, 2.555, "update t_exato set preco = 2.55"},
        {"new row", nullptr, "obs", QStringLiteral("b"), QStringLiteral("c"), "update t_exato set preco = 9"},
        {"null stored as zero", "(1, 'a', 1, null, 1, null)", "obs", QStringLiteral("b"), QStringLiteral("c"),
         "update t_exato set qtd = null"},
    };
    auto save = [&] {
        database->StartTransaction();
        try {
            t.ApplyUpdates();
            database->Commit();
        } catch (...) {
            database->Rollback();
            throw;
        }
        t.CommitUpdates();
    };
    auto stored = [&] {
        return *other.scalar("select coalesce(obs, '-') || '|' || grande || '|' || coalesce(quando::text, '-') || '|' || "
                             "preco || '|' || coalesce(qtd::text, '-') from t_exato where id = 1");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        database->ExecSQL(QStringLiteral("delete from t_exato"));
        if (c.row) database->ExecSQL(QStringLiteral("insert into t_exato values ") + QString::fromLatin1(c.row));
        t.Close();
        t.Open();
        if (c.row) {
            t.Edit();
        } else {
            t.Append();
            t.FieldByName(QStringLiteral("id")).SetAsInteger(1);
            t.FieldByName(QStringLiteral("grande")).SetAsFloat(1);
            t.FieldByName(QStringLiteral("preco")).SetAsFloat(2.555);
        }
        t.FieldByName(QString::fromLatin1(c.field)).SetValue(c.first);
        t.Post();
        EXPECT_NO_THROW(save());
        t.Edit();
        t.FieldByName(QString::fromLatin1(c.field)).SetValue(c.second);
        t.Post();
        try {
            save();
        } catch (const orvex::Exception& e) {
            ADD_FAILURE() << "the second save was refused: " << e.Message().toStdString();
            t.CancelUpdates();
        }
        other.exec(c.change);
        const std::string before = stored();
        t.Edit();
        t.FieldByName(QStringLiteral("obs")).SetAsString(QStringLiteral("meu"));
        t.Post();
        try {
            save();
            ADD_FAILURE() << "another session's change was overwritten";
        } catch (const db::DatabaseError& e) {
            EXPECT_TRUE(e.IsConcurrentChange()) << e.Message().toStdString();
        }
        EXPECT_EQ(stored(), before);
        t.CancelUpdates();
    }
}

// Every statement the layer sends waits a bounded time for a lock another session holds, in
// a transaction or not, and says so in Portuguese; the session's own lock_timeout stays.
TEST_F(DataSetSuite, EveryStatementWaitsABoundedTimeForALock) {
    const int before = db::LockWaitLimit::DefaultMs;
    db::LockWaitLimit::DefaultMs = 300;
    auto show = [&] {
        PGresult* r = PQexec(conn(), "show lock_timeout");
        const std::string v = PQgetvalue(r, 0, 0);
        PQclear(r);
        return v;
    };
    orvex::testdb::Connection other = db().connect();
    other.exec("begin");
    other.exec("select * from t_ds where id = 2 for update");
    for (bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction);
        if (inTransaction) database->StartTransaction();
        QElapsedTimer t;
        t.start();
        try {
            database->ExecSQL(QStringLiteral("update t_ds set nome = 'x' where id = 2"));
            ADD_FAILURE() << "the statement went through a locked row";
        } catch (const db::DatabaseError& e) {
            EXPECT_TRUE(e.IsLockNotAvailable()) << e.Message().toStdString();
            EXPECT_EQ(e.Message(), QStringLiteral("O registro está sendo alterado por outro usuário, que ainda não "
                                                  "concluiu a gravação. Nada foi gravado: tente novamente em instantes."));
        }
        EXPECT_LT(t.elapsed(), 3000);
        EXPECT_EQ(show(), "0");
        if (inTransaction) database->Rollback();
    }
    // A shorter limit of the session's own is kept; a limit of a scope holds inside it.
    database->ExecSQL(QStringLiteral("set lock_timeout = '100ms'"));
    EXPECT_EQ(QString::fromUtf8(PQgetvalue(database->ExecSQL(QStringLiteral("select current_setting('lock_timeout')")).get(), 0, 0)),
              QStringLiteral("100ms"));
    database->ExecSQL(QStringLiteral("set lock_timeout = 0"));
    {
        db::LockWaitLimit scope(*database, 50);
        EXPECT_EQ(QString::fromUtf8(PQgetvalue(database->ExecSQL(QStringLiteral("select current_setting('lock_timeout')")).get(), 0, 0)),
                  QStringLiteral("50ms"));
    }
    other.exec("rollback");
    EXPECT_EQ(show(), "0");
    db::LockWaitLimit::DefaultMs = before;
}

// A change of rows outside the cached updates that finds none of them (another session
// deleted or changed them) fails as a concurrent change, and in a transaction undoes only
// itself.
TEST_F(DataSetSuite, WriteRowsWantsItsRows) {
    database->StartTransaction();
    database->ExecSQL(QStringLiteral("update t_ds set nome = 'antes' where id = 1"));
    try {
        db::WriteRows(*database, QStringLiteral("update t_ds set nome = 'x' where id = :id and nome = :lido"),
                      {{QStringLiteral("id"), 2}, {QStringLiteral("lido"), QStringLiteral("outro")}});
        ADD_FAILURE() << "a change that reached no row went through";
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.IsConcurrentChange());
    }
    EXPECT_THROW(db::WriteRows(*database, QStringLiteral("update t_ds set nome = 'x' where id > 1")), db::DatabaseError);
    db::WriteRows(*database, QStringLiteral("update t_ds set nome = 'y' where id = :id"), {{QStringLiteral("id"), 3}});
    database->Commit();
    EXPECT_EQ(Names(), QStringLiteral("1:antes,2:dois,3:y"));
}

// A row locked by another session: the save waits a bounded time, fails as a lock not
// available with a message that says so, writes nothing, and leaves the session's lock
// timeout as it was; once the lock is gone the same save goes through.
TEST_F(DataSetSuite, SaveWaitsABoundedTimeForALockedRow) {
    const int before = db::LockWaitLimit::DefaultMs;
    db::LockWaitLimit::DefaultMs = 300;
    auto timeout = [&] {
        // Straight on the session: the layer's own statements run with its bounded wait.
        PGresult* r = PQexec(conn(), "show lock_timeout");
        const QString v = QString::fromUtf8(PQgetvalue(r, 0, 0));
        PQclear(r);
        return v;
    };
    orvex::testdb::Connection other = db().connect();
    other.exec("begin");
    other.exec("select * from t_ds where id = 2 for update");
    q->Open();
    ASSERT_TRUE(q->Locate(QStringLiteral("ID"), 2));
    q->Edit();
    q->FieldByName(QStringLiteral("nome")).SetAsString(QStringLiteral("meu"));
    q->Post();
    for (bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction);
        if (inTransaction) database->StartTransaction();
        QElapsedTimer t;
        t.start();
        try {
            q->ApplyUpdates();
            ADD_FAILURE() << "the save went through a locked row";
        } catch (const db::DatabaseError& e) {
            EXPECT_TRUE(e.IsLockNotAvailable()) << e.Message().toStdString();
            EXPECT_EQ(e.Message(), QStringLiteral("O registro está sendo alterado por outro usuário, que ainda não "
                                                  "concluiu a gravação. Nada foi gravado: tente novamente em instantes."));
        }
        EXPECT_LT(t.elapsed(), 3000);
        if (inTransaction) {
            EXPECT_EQ(timeout(), QStringLiteral("0"));
            database->Rollback();
        }
    }
    EXPECT_EQ(timeout(), QStringLiteral("0"));
    EXPECT_TRUE(q->UpdatesPending());
    other.exec("rollback");
    EXPECT_EQ(Names(), QStringLiteral("1:um,2:dois,3:tres"));
    q->ApplyUpdates();
    q->CommitUpdates();
    EXPECT_EQ(Names(), QStringLiteral("1:um,2:meu,3:tres"));
    db::LockWaitLimit::DefaultMs = before;
}

TEST_F(DataSetSuite, CancelUpdatesRestoresRows) {
    q->Open();
    q->Edit();
    q->FieldByName(QStringLiteral("nome")).SetAsString(QStringLiteral("mudou"));
    q->Post();
    q->Last();
    q->Delete();
    q->Append();
    q->FieldByName(QStringLiteral("id")).SetAsInteger(8);
    q->FieldByName(QStringLiteral("nome")).SetAsString(QStringLiteral("oito"));
    q->Post();
    q->CancelUpdates();
    EXPECT_FALSE(q->UpdatesPending());
    EXPECT_EQ(q->RecordCount(), 3);
    q->First();
    EXPECT_EQ(q->FieldByName(QStringLiteral("nome")).AsString(), QStringLiteral("um"));
    q->Last();
    EXPECT_EQ(q->FieldByName(QStringLiteral("id")).AsInteger(), 3);
}

TEST_F(DataSetSuite, UpdateReachingNoRowFails) {
    q->Open();
    database->ExecSQL(QStringLiteral("delete from t_ds where id = 1"));
    q->Edit();
    q->FieldByName(QStringLiteral("nome")).SetAsString(QStringLiteral("x"));
    q->Post();
    EXPECT_THROW(q->ApplyUpdates(), db::DatabaseError);
    EXPECT_TRUE(q->UpdatesPending());
}

TEST_F(DataSetSuite, EventsStatesAndRefusals) {
    std::vector<std::string> log;
    q->BeforeEdit = [&](db::DataSet&) { log.push_back("BeforeEdit"); };
    q->BeforePost = [&](db::DataSet& ds) {
        log.push_back("BeforePost");
        if (ds.FieldByName(QStringLiteral("nome")).AsString() == QLatin1String("no")) orvex::Abort();
    };
    q->AfterPost = [&](db::DataSet&) { log.push_back("AfterPost"); };
    q->OnNewRecord = [&](db::DataSet& ds) { ds.FieldByName(QStringLiteral("preco")).SetAsFloat(0); };
    q->Open();
    EXPECT_THROW(q->FieldByName(QStringLiteral("nome")).SetAsString(QStringLiteral("x")), db::DataSetError);
    q->Edit();
    EXPECT_EQ(q->State(), db::DataSetState::Edit);
    q->FieldByName(QStringLiteral("nome")).SetAsString(QStringLiteral("no"));
    EXPECT_THROW(q->Post(), orvex::EAbort);
    EXPECT_EQ(q->State(), db::DataSetState::Edit);  // refused: still editing, value kept
    EXPECT_EQ(q->FieldByName(QStringLiteral("nome")).AsString(), QStringLiteral("no"));
    q->Cancel();
    EXPECT_EQ(q->FieldByName(QStringLiteral("nome")).AsString(), QStringLiteral("um"));
    q->Insert();
    EXPECT_EQ(q->FieldByName(QStringLiteral("preco")).AsFloat(), 0);
    EXPECT_FALSE(q->FieldByName(QStringLiteral("preco")).IsNull());
    q->Cancel();
    EXPECT_EQ(q->RecordCount(), 3);
    EXPECT_EQ((log), (std::vector<std::string>{"BeforeEdit", "BeforePost"}));

    // Brazilian number input, bad input refused with the value unchanged.
    q->Edit();
    q->FieldByName(QStringLiteral("preco")).SetAsString(QStringLiteral("1.234,56"));
    EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("preco")).AsFloat(), 1234.56);
    EXPECT_THROW(q->FieldByName(QStringLiteral("preco")).SetAsString(QStringLiteral("12a")), orvex::EConvertError);
    EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("preco")).AsFloat(), 1234.56);
    q->Cancel();
}

TEST_F(DataSetSuite, ReadOnlyQueryRefusesEdits) {
    db::Query ro(database.get());
    ro.SQL.Assign({QStringLiteral("select * from t_ds")});
    ro.Open();
    EXPECT_THROW(ro.Edit(), db::DataSetError);
    EXPECT_THROW(ro.Delete(), db::DataSetError);
}

TEST_F(DataSetSuite, ReadsInPortions) {
    database->ExecSQL(QStringLiteral("insert into t_ds select g, 'n' || g, g from generate_series(10, 1009) g"));
    db::Query big(database.get());
    big.SQL.Assign({QStringLiteral("select id from t_ds where id >= :de order by id")});
    big.ParamByName(QStringLiteral("de")).SetAsInteger(10);
    big.FetchSize = 100;
    big.Open();
    EXPECT_EQ(big.FetchedCount(), 100);
    EXPECT_FALSE(big.AllFetched());
    int n = 0, last = 0;
    for (big.First(); !big.Eof(); big.Next()) {
        ++n;
        last = big.FieldByName(QStringLiteral("id")).AsInteger();
    }
    EXPECT_EQ(n, 1000);
    EXPECT_EQ(last, 1009);
    EXPECT_TRUE(big.AllFetched());
    big.Close();
    // Inside a transaction as well, and closing early leaves nothing behind.
    database->StartTransaction();
    big.Open();
    EXPECT_EQ(big.FetchedCount(), 100);
    big.Close();
    database->Commit();
    big.Open();
    EXPECT_EQ(big.RecordCount(), 1000);
}

TEST_F(DataSetSuite, DetailFollowsMaster) {
    database->ExecSQL(QStringLiteral("create table if not exists t_item (id int, seq int, txt varchar(10))"));
    database->ExecSQL(QStringLiteral("delete from t_item"));
    database->ExecSQL(QStringLiteral("insert into t_item values (1, 1, 'a'), (1, 2, 'b'), (2, 1, 'c')"));
    q->Open();
    db::DataSource ds(q.get());
    db::Query det(database.get());
    det.SQL.Assign({QStringLiteral("select seq, txt from t_item where id = :ID order by seq")});
    det.SetDataSource(&ds);
    det.Open();
    EXPECT_EQ(det.RecordCount(), 2);
    q->Next();
    EXPECT_EQ(det.RecordCount(), 1);
    EXPECT_EQ(det.FieldByName(QStringLiteral("txt")).AsString(), QStringLiteral("c"));
    q->Next();
    EXPECT_TRUE(det.IsEmpty());
}

TEST_F(DataSetSuite, LocateAndLookup) {
    q->Open();
    EXPECT_TRUE(q->Locate(QStringLiteral("NOME"), QStringLiteral("DO"), db::DataSet::CaseInsensitive | db::DataSet::PartialKey));
    EXPECT_EQ(q->FieldByName(QStringLiteral("id")).AsInteger(), 2);
    EXPECT_FALSE(q->Locate(QStringLiteral("NOME"), QStringLiteral("DO")));
    EXPECT_EQ(q->FieldByName(QStringLiteral("id")).AsInteger(), 2);  // position kept
    EXPECT_TRUE(q->Locate(QStringLiteral("id;nome"), QVariantList{3, QStringLiteral("tres")}));
    EXPECT_EQ(q->Lookup(QStringLiteral("id"), {1}, QStringLiteral("nome")).toString(), QStringLiteral("um"));
    const auto bm = q->GetBookmark();
    q->First();
    EXPECT_TRUE(q->GotoBookmark(bm));
    EXPECT_EQ(q->FieldByName(QStringLiteral("id")).AsInteger(), 3);
}

TEST_F(DataSetSuite, ControlsWriteTheirValueBeforePost) {
    struct Control : db::DataLink {
        QString pending;
        void UpdateData() override {
            if (!pending.isEmpty()) LinkedDataSet()->FieldByName(QStringLiteral("nome")).SetAsString(pending);
        }
    } control;
    db::DataSource src(q.get());
    control.SetSource(&src);
    q->Open();
    q->Edit();
    control.pending = QStringLiteral("digitado");
    q->Post();
    EXPECT_EQ(q->FieldByName(QStringLiteral("nome")).AsString(), QStringLiteral("digitado"));
}

}  // namespace

namespace {

TEST_F(DataSetSuite, FieldsFollowTheResultWhenTheTextChanges) {
    db::Query r(database.get());
    r.AddField(QStringLiteral("extra"), db::FieldType::String, db::FieldKind::Calculated);
    r.SQL.Assign({QStringLiteral("select id, nome from t_ds order by id")});
    r.Open();
    db::Field* nome = &r.FieldByName(QStringLiteral("nome"));
    db::Field* id = &r.FieldByName(QStringLiteral("id"));
    EXPECT_EQ(r.FieldCount(), 3);
    r.SQL.Assign({QStringLiteral("select preco, id from t_ds order by id")});
    r.Open();
    ASSERT_EQ(r.FieldCount(), 3);
    EXPECT_EQ(r.FieldAt(0).FieldName(), QStringLiteral("EXTRA"));  // declared fields stay
    EXPECT_EQ(r.FieldAt(1).FieldName(), QStringLiteral("PRECO"));
    EXPECT_EQ(r.FieldAt(2).FieldName(), QStringLiteral("ID"));
    EXPECT_EQ(&r.FieldByName(QStringLiteral("id")), id);  // same name: same field
    EXPECT_EQ(r.FindField(QStringLiteral("nome")), nullptr);
    EXPECT_TRUE(nome->IsNull());  // a field held from the earlier result reads nothing
    EXPECT_EQ(id->AsInteger(), 1);
    EXPECT_DOUBLE_EQ(r.FieldAt(1).AsFloat(), 1.5);
}

// Dates and timestamps read the same whatever DateStyle the host's session has, and the
// session's setting stays as the host left it.
TEST_F(DataSetSuite, DatesReadTheSameWhateverTheSessionsDateStyle) {
    const QString sql = QStringLiteral(
        "select date '2026-04-03' d, timestamp '2026-04-03 05:06:07' ts, timestamp(0) '2026-12-31 23:59:59' ts0,"
        " timestamp '10000-01-02 03:04:05' futuro, timestamp '0044-03-15 12:00:00 BC' antigo,"
        " (timestamp '2026-04-03 05:06:07.25')::timestamptz tz, :dado::timestamp dado, :bc::timestamp bc");
    for (const char* estilo : {"ISO, DMY", "SQL, DMY", "SQL, MDY", "Postgres, DMY", "Postgres, MDY", "German, DMY",
                               "ISO, MDY"}) {
        SCOPED_TRACE(estilo);
        database->ExecSQL(QStringLiteral("set datestyle = '%1'").arg(QLatin1String(estilo)));
        db::Query r(database.get());
        r.SQL.Assign({sql});
        r.ParamByName(QStringLiteral("dado")).SetAsDateTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
        r.ParamByName(QStringLiteral("bc")).SetAsDateTime(QDateTime(QDate(-44, 3, 15), QTime(12, 0)));
        r.Open();
        EXPECT_EQ(r.FieldByName(QStringLiteral("d")).AsDateTime(), QDateTime(QDate(2026, 4, 3), QTime(0, 0)));
        EXPECT_EQ(r.FieldByName(QStringLiteral("ts")).AsDateTime(), QDateTime(QDate(2026, 4, 3), QTime(5, 6, 7)));
        EXPECT_EQ(r.FieldByName(QStringLiteral("ts0")).AsDateTime(), QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
        EXPECT_EQ(r.FieldByName(QStringLiteral("futuro")).AsDateTime(), QDateTime(QDate(10000, 1, 2), QTime(3, 4, 5)));
        EXPECT_EQ(r.FieldByName(QStringLiteral("antigo")).AsDateTime(), QDateTime(QDate(-44, 3, 15), QTime(12, 0)));
        EXPECT_EQ(r.FieldByName(QStringLiteral("tz")).AsDateTime(), QDateTime(QDate(2026, 4, 3), QTime(5, 6, 7, 250)));
        EXPECT_EQ(r.FieldByName(QStringLiteral("dado")).AsDateTime(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
        EXPECT_EQ(r.FieldByName(QStringLiteral("bc")).AsDateTime(), QDateTime(QDate(-44, 3, 15), QTime(12, 0)));
        const db::ResultPtr mostrado = database->ExecSQL(QStringLiteral("show datestyle"));
        EXPECT_EQ(QString::fromUtf8(PQgetvalue(mostrado.get(), 0, 0)), QLatin1String(estilo));
    }
    database->ExecSQL(QStringLiteral("set datestyle = 'ISO, DMY'"));

    // A date the module cannot work with is refused by name when read, never shown as another.
    db::Query r(database.get());
    r.SQL.Assign({QStringLiteral("select timestamp 'infinity' fim, timestamp '-infinity' inicio")});
    r.Open();
    for (const char* campo : {"fim", "inicio"}) {
        SCOPED_TRACE(campo);
        try {
            r.FieldByName(QLatin1String(campo)).AsDateTime();
            ADD_FAILURE() << "read as a date";
        } catch (const orvex::EConvertError& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(campo), Qt::CaseInsensitive)) << e.what();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("infinity"))) << e.what();
        }
    }
}

// Texts and timestamps read through the typed readers and through the variants alike, in a zone
// without summer time and in one with it: a text as the server holds it (null, empty, accented,
// long); a timestamp at its day and hour as written (fractions cut to milliseconds, a zone's
// offset skipped), at the local clock's offset for that hour; a value a caller holds stays as it
// was when the next row is read.
TEST_F(DataSetSuite, TextsAndTimestampsReadAsWritten) {
    const QByteArray zona = qgetenv("TZ");
    const QString longo = QString(700, QChar(0xE7)) + QStringLiteral("fim");
    struct Caso {
        const char* texto;  // SQL literal
        QString lido;       // AsString; null when the text is null
        const char* ts;     // the timestamp's text (ISO)
        QDate dia;
        QTime hora;
        bool umaVez = true;  // the local clock shows this hour once (else only the day and hour are held)
    };
    const Caso casos[] = {
        {"'Produto de teste número 12345'", QStringLiteral("Produto de teste número 12345"), "2024-05-01 10:00:00", {2024, 5, 1}, {10, 0}},
        {"''", QStringLiteral(""), "2024-05-01 10:00:00.5", {2024, 5, 1}, {10, 0, 0, 500}},
        {"null", QString(), "2024-02-29 23:59:59.999999", {2024, 2, 29}, {23, 59, 59, 999}},
        {"'ação 😀'", QStringLiteral("ação 😀"), "0001-01-01 00:00:00.000001", {1, 1, 1}, {0, 0}},
        {"repeat('ç', 700) || 'fim'", longo, "2024-05-01", {2024, 5, 1}, {0, 0}},
        {"'b'", QStringLiteral("b"), "2018-11-04 00:30:00", {2018, 11, 4}, {0, 30}, false},  // São Paulo skipped its midnight
        {"'c'", QStringLiteral("c"), "2018-02-17 23:30:00", {2018, 2, 17}, {23, 30}, false},  // and had 23:30 twice
        {"'d'", QStringLiteral("d"), "2026-12-17 08:09:10", {2026, 12, 17}, {8, 9, 10}},
    };
    QStringList linhas;
    for (const Caso& c : casos)
        linhas << QStringLiteral("(%1, %2::text, timestamp '%3', (timestamp '%3')::timestamptz)")
                      .arg(linhas.size())
                      .arg(QString::fromUtf8(c.texto), QLatin1String(c.ts));
    database->ExecSQL(QStringLiteral("set timezone = 'America/Recife'"));  // timestamptz written with -03
    for (const char* tz : {"UTC", "America/Sao_Paulo"}) {
        SCOPED_TRACE(tz);
        qputenv("TZ", tz);
        tzset();
        db::Query r(database.get());
        r.SQL.Assign({QStringLiteral("select * from (values %1) v(n, texto, ts, tz) order by n").arg(linhas.join(QStringLiteral(", ")))});
        r.Open();
        db::Field& texto = r.FieldByName(QStringLiteral("texto"));
        QStringList lidos;
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.ts);
            ASSERT_FALSE(r.Eof());
            const QString lido = texto.AsString();
            EXPECT_EQ(lido, c.lido);
            EXPECT_EQ(lido.isNull(), c.lido.isNull());
            EXPECT_EQ(texto.IsNull(), c.lido.isEmpty());
            // As a variant an empty text is null, as the database stores an empty value.
            EXPECT_EQ(texto.Value(), c.lido.isEmpty() ? QVariant() : QVariant(c.lido));
            EXPECT_EQ(r.ValueAt(r.RecNo() - 1, texto.Index()), texto.Value());
            lidos << lido;

            const QDateTime local(c.dia, c.hora);
            for (const char* campo : {"ts", "tz"}) {
                SCOPED_TRACE(campo);
                const db::Field& f = r.FieldByName(QLatin1String(campo));
                const QDateTime v = f.AsDateTime();
                EXPECT_EQ(v.date(), c.dia);
                EXPECT_EQ(v.time(), c.hora);
                if (c.umaVez) {
                    EXPECT_EQ(v, local);
                    EXPECT_EQ(v.offsetFromUtc(), local.offsetFromUtc());
                }
                EXPECT_EQ(v.timeSpec(), v.offsetFromUtc() == 0 ? Qt::UTC : Qt::OffsetFromUTC);
                EXPECT_EQ(f.Value().toDateTime(), v);
                EXPECT_EQ(f.Value().toDateTime().timeSpec(), v.timeSpec());
            }
            r.Next();
        }
        QStringList esperados;
        for (const Caso& c : casos) esperados << c.lido;
        EXPECT_EQ(lidos, esperados);  // each text still as it was read
    }
    if (zona.isNull()) qunsetenv("TZ");
    else qputenv("TZ", zona);
    tzset();
}

// The value kinds other programs store, through a cached save of an untouched column (another
// column changed) and of a typed one, with the clock of a zone whose summer time began at
// midnight: each kept exactly as the server holds it, or refused with a message naming the field.
TEST_F(DataSetSuite, ValueKindsKeptExactlyOrRefused) {
    const QByteArray zona = qgetenv("TZ");
    qputenv("TZ", "America/Sao_Paulo");
    tzset();
    struct Caso {
        const char* tipo;      // the column's type
        const char* guardado;  // SQL literal stored by another program
        const char* texto;     // what a user types into the field (nullptr: a value set by the program below)
        QVariant valor;        // the program's value when texto is null
        const char* gravado;   // what the typed save stores, as text; nullptr: refused with a message
    };
    const Caso casos[] = {
        {"numeric", "0.333333333333333333333", "0,333333333333333333333", {}, nullptr},
        {"numeric", "1234567890.123456789", "1234567890,123456789", {}, nullptr},
        {"numeric", "12345678901234567", "12345678901234567", {}, nullptr},
        {"numeric", "1.020", "1,5", {}, "1.5"},
        {"numeric(15,2)", "1234.50", "1234,5", {}, "1234.50"},
        {"numeric(15,2)", "1234.50", "1,234", {}, nullptr},
        {"timestamp", "'2024-05-01 10:00:00.123456'", "01/05/2024 10:00:01", {}, "2024-05-01 10:00:01"},
        {"time", "'10:00:00.123456'", nullptr, QTime(11, 0, 0, 500), "11:00:00.5"},
        {"timestamp(0)", "'2024-12-31 23:59:59'", nullptr, QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999)), nullptr},
        {"timestamp(0)", "'2018-11-04 00:00:00'", "04/11/2018", {}, "2018-11-04 00:00:00"},
        {"timestamp(0)", "'2017-10-15 00:00:00'", nullptr, QDateTime(QDate(2017, 10, 15), QTime(0, 0)), "2017-10-15 00:00:00"},
        {"date", "'2018-11-04'", "15/10/2017", {}, "2017-10-15"},
        {"varchar(30)", "''", nullptr, QString::fromUtf16(u"abc\0def", 7), nullptr},
        {"varchar(30)", "'abc'", nullptr, QString(QChar(0xD800)) + QStringLiteral("x"), nullptr},
        {"varchar(30)", "'abc'", "a😀b", {}, "a😀b"},
        {"numeric", "null", "", {}, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.guardado);
        database->ExecSQL(QStringLiteral("drop table if exists t_tipos"));
        database->ExecSQL(QStringLiteral("create table t_tipos (id int primary key, outro varchar(10), valor %1)")
                              .arg(QLatin1String(c.tipo)));
        database->ExecSQL(QStringLiteral("insert into t_tipos values (1, 'a', %1)").arg(QLatin1String(c.guardado)));
        const auto guardado = [&] {
            const db::ResultPtr r = database->ExecSQL(QStringLiteral("select coalesce(valor::text, '<null>') from t_tipos"));
            return QString::fromUtf8(PQgetvalue(r.get(), 0, 0));
        };
        const QString antes = guardado();
        db::UpdateSQL u;
        u.DatabaseObj = database.get();
        u.ModifySQL.Assign({QStringLiteral("update t_tipos set outro = :outro, valor = :valor where id = :OLD_id")});
        db::Query t(database.get());
        t.SQL.Assign({QStringLiteral("select id, outro, valor from t_tipos")});
        t.CachedUpdates = true;
        t.UpdateObj = &u;
        t.Open();
        db::Field& valor = t.FieldByName(QStringLiteral("valor"));
        // Read without a gap of the local clock: a wall-clock value shows its own day and hour.
        if (valor.DataType() == db::FieldType::DateTime) {
            const QDateTime v = valor.AsDateTime();
            EXPECT_TRUE(v.isValid());
            EXPECT_EQ(v.date().toString(Qt::ISODate), antes.left(10));
            EXPECT_EQ(v.time().toString(QStringLiteral("HH:mm:ss")), antes.size() > 10 ? antes.mid(11, 8) : QStringLiteral("00:00:00"));
        }

        // Untouched: another column changes, this one stays exactly as stored.
        t.Edit();
        t.FieldByName(QStringLiteral("outro")).SetAsString(QStringLiteral("b"));
        t.Post();
        t.ApplyUpdates();
        t.CommitUpdates();
        EXPECT_EQ(guardado(), antes);

        // Typed: stored as typed, or refused naming the field, leaving the stored value alone.
        t.Edit();
        QString recusa;
        try {
            if (c.texto) valor.SetAsString(QString::fromUtf8(c.texto));
            else valor.SetValue(c.valor);
            t.Post();
            t.ApplyUpdates();
            t.CommitUpdates();
        } catch (const orvex::Exception& e) {
            recusa = e.Message();
            t.Cancel();
            t.CancelUpdates();
        }
        if (c.gravado) {
            EXPECT_EQ(recusa, QString());
            EXPECT_EQ(guardado(), QString::fromUtf8(c.gravado));
        } else if (QLatin1String(c.guardado) != QLatin1String("null")) {
            EXPECT_TRUE(recusa.contains(QStringLiteral("VALOR"))) << recusa.toStdString();
            EXPECT_EQ(guardado(), antes);
        } else {
            EXPECT_EQ(guardado(), QStringLiteral("<null>"));  // null typed as nothing stays null
        }
    }
    database->ExecSQL(QStringLiteral("drop table t_tipos"));
    if (zona.isNull()) qunsetenv("TZ");
    else qputenv("TZ", zona);
    tzset();
}

}  // namespace

namespace {

// Reading in portions: outside a transaction each portion is a statement of its own,
// inside one the portions come from a cursor of that transaction.
class PortionSuite : public DataSetSuite {
protected:
    void SetUp() override {
        DataSetSuite::SetUp();
        if (IsSkipped() || HasFailure()) return;
        database->ExecSQL(QStringLiteral("insert into t_ds select g, 'n' || g, g from generate_series(10, 1009) g"));
        big = std::make_unique<db::Query>(database.get());
        big->SQL.Assign({QStringLiteral("select id, nome from t_ds where id >= :de"), QStringLiteral("order by id -- by key")});
        big->ParamByName(QStringLiteral("de")).SetAsInteger(10);
        big->FetchSize = 100;
    }
    void TearDown() override {
        big.reset();
        DataSetSuite::TearDown();
    }
    // The ids read so far, in the order they came.
    std::vector<int> Ids() {
        std::vector<int> ids;
        const db::Field& id = big->FieldByName(QStringLiteral("id"));
        for (int i = 0; i < big->FetchedCount(); ++i) ids.push_back(big->ValueAt(i, id.Index()).toInt());
        return ids;
    }
    static std::vector<int> Range(int from, int to) {
        std::vector<int> v;
        for (int i = from; i <= to; ++i) v.push_back(i);
        return v;
    }
    // What the session holds open on the server.
    std::string Open() {
        const bool tx = PQtransactionStatus(conn()) != PQTRANS_IDLE;
        return std::string(tx ? "transaction " : "") + "cursors=" +
               db().connection().scalar("select count(*) from pg_cursors where name <> ''").value();
    }
    std::unique_ptr<db::Query> big;
};

TEST_F(PortionSuite, OutsideATransactionPortionsComeInOrderAndNothingStaysOpen) {
    big->Open();
    EXPECT_EQ(big->FetchedCount(), 100);
    EXPECT_FALSE(big->AllFetched());
    EXPECT_EQ(Open(), "cursors=0");
    // Later portions keep the values bound at the open.
    big->ParamByName(QStringLiteral("de")).SetAsInteger(900);
    std::vector<int> vistos;
    for (big->First(); !big->Eof(); big->Next()) {
        vistos.push_back(big->FieldByName(QStringLiteral("id")).AsInteger());
        if (big->RecNo() == big->FetchedCount()) {
            EXPECT_EQ(Open(), "cursors=0") << "after row " << big->RecNo();
        }
    }
    EXPECT_EQ(vistos, Range(10, 1009));
    EXPECT_EQ(Ids(), Range(10, 1009));
    EXPECT_TRUE(big->AllFetched());
}

// Every way of asking for the rest reads all of it, once, in both ways of reading.
TEST_F(PortionSuite, LastFetchAllRecordCountAndLocateReadEverything) {
    struct Caso {
        const char* nome;
        std::function<void(db::Query&)> pede;
    };
    const Caso casos[] = {
        {"Last", [](db::Query& q) { q.Last(); }},
        {"FetchAll", [](db::Query& q) { q.FetchAll(); }},
        {"RecordCount", [](db::Query& q) { EXPECT_EQ(q.RecordCount(), 1000); }},
        {"Locate, then the rest", [](db::Query& q) {
             EXPECT_TRUE(q.Locate(QStringLiteral("id"), 950));
             EXPECT_EQ(q.FieldByName(QStringLiteral("nome")).AsString(), QStringLiteral("n950"));
             q.Last();
         }},
        {"a few portions, then Last", [](db::Query& q) {
             q.MoveBy(250);
             q.Last();
         }},
    };
    for (const bool transacao : {false, true})
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.nome) + (transacao ? " (in a transaction)" : ""));
            if (transacao) database->StartTransaction();
            big->Open();
            c.pede(*big);
            EXPECT_TRUE(big->AllFetched());
            EXPECT_EQ(Ids(), Range(10, 1009));
            big->Close();
            if (transacao) database->Commit();
            EXPECT_EQ(Open(), "cursors=0");
        }
}

// The row read beyond each portion tells whether more follow: results of the portion's size
// and its multiples end without a further read, and empty ones open empty.
TEST_F(PortionSuite, ResultsAroundThePortionSize) {
    for (const int linhas : {0, 1, 99, 100, 101, 200, 301}) {
        SCOPED_TRACE(linhas);
        big->ParamByName(QStringLiteral("de")).SetAsInteger(1010 - linhas);
        big->Open();
        EXPECT_EQ(big->FetchedCount(), std::min(linhas, 100));
        EXPECT_EQ(big->AllFetched(), linhas <= 100);
        EXPECT_EQ(big->IsEmpty(), linhas == 0);
        int n = 0;
        for (big->First(); !big->Eof(); big->Next()) ++n;
        EXPECT_EQ(n, linhas);
        EXPECT_EQ(Ids(), Range(1010 - linhas, 1009));
        big->Close();
    }
}

TEST_F(PortionSuite, ALaterPortionThatFailsRaises) {
    // Volatile: evaluated only for the rows that come out, the failing one is in a later portion.
    database->ExecSQL(QStringLiteral("create or replace function t_ds_falha(i int) returns int language plpgsql "
                                     "volatile as $$ begin return 1 / (i - 500); end $$"));
    big->SQL.Assign({QStringLiteral("select id, t_ds_falha(id) inv from t_ds where id >= :de order by id")});
    big->ParamByName(QStringLiteral("de")).SetAsInteger(10);
    for (const bool transacao : {false, true}) {
        SCOPED_TRACE(transacao ? "in a transaction" : "outside");
        if (transacao) database->StartTransaction();
        big->Open();  // the first rows are fine
        EXPECT_EQ(big->FetchedCount(), 100);
        try {
            big->Last();
            ADD_FAILURE() << "division by zero not reported";
        } catch (const db::DatabaseError& e) {
            EXPECT_EQ(e.SqlState(), QStringLiteral("22012"));
        }
        EXPECT_THROW(big->MoveBy(900), db::DatabaseError);
        EXPECT_EQ(database->InTransaction(), transacao);  // the failure undid only itself
        big->Close();
        if (transacao) database->Rollback();
        EXPECT_EQ(Open(), "cursors=0");
    }
}

// A cursor lives as long as its transaction: after the commit the rest comes in portions,
// from where the cursor stopped.
TEST_F(PortionSuite, OpenedInATransactionReadsOnAfterItEnds) {
    database->StartTransaction();
    big->Open();
    big->MoveBy(150);
    EXPECT_EQ(big->FetchedCount(), 200);
    database->Commit();
    EXPECT_EQ(Open(), "cursors=0");
    big->Last();
    EXPECT_EQ(Ids(), Range(10, 1009));
}

// Changes written through the query itself do not shift the portions still to come: a
// deleted row would move the offset, an inserted one come back from the server again.
TEST_F(PortionSuite, WritingThroughTheQueryKeepsTheRestInPlace) {
    upd.DeleteSQL.Assign({QStringLiteral("delete from t_ds where id = :OLD_ID")});
    upd.InsertSQL.Assign({QStringLiteral("insert into t_ds (id, nome) values (:id, :nome)")});
    for (const bool cached : {true, false}) {
        SCOPED_TRACE(cached ? "cached updates" : "applied at once");
        database->ExecSQL(QStringLiteral("delete from t_ds where id >= 10"));
        database->ExecSQL(QStringLiteral("insert into t_ds select g, 'n' || g from generate_series(10, 1009) g"));
        big->CachedUpdates = cached;
        big->UpdateObj = &upd;
        big->Open();
        big->First();
        big->Delete();  // id 10
        big->Insert();
        big->FieldByName(QStringLiteral("id")).SetAsInteger(5000);  // sorts after every row
        big->FieldByName(QStringLiteral("nome")).SetAsString(QStringLiteral("novo"));
        big->Post();
        if (cached) {
            db::TransactionGuard t(*database);
            big->ApplyUpdates();
            t.Commit();
            big->CommitUpdates();
        }
        big->Last();
        std::vector<int> esperados = Range(11, 1009);
        esperados.insert(esperados.begin(), 5000);  // where it was inserted
        EXPECT_EQ(Ids(), esperados);
        big->Close();
    }
}

// A query whose text may hold a user's condition runs every portion read-only.
TEST_F(PortionSuite, ReadOnlyStatementsReachTheLaterPortions) {
    database->ExecSQL(QStringLiteral(
        "create or replace function t_ds_escreve(i int) returns int language plpgsql as $$ begin "
        "if i = 700 then insert into t_ds (id, nome) values (-1, 'escrito'); end if; return i; end $$"));
    big->SQL.Assign({QStringLiteral("select id from t_ds where t_ds_escreve(id) >= :de order by id")});
    big->ParamByName(QStringLiteral("de")).SetAsInteger(10);
    big->ReadOnlyStatements = true;
    for (const bool transacao : {false, true}) {
        SCOPED_TRACE(transacao ? "in a transaction" : "outside");
        if (transacao) database->StartTransaction();
        try {
            big->Open();
            big->Last();
            ADD_FAILURE() << "the condition wrote";
        } catch (const db::DatabaseError& e) {
            EXPECT_EQ(e.SqlState(), QStringLiteral("25006"));  // read-only transaction
        }
        EXPECT_EQ(database->InTransaction(), transacao);
        big->Close();
        // The caller's transaction can still write.
        if (transacao) {
            EXPECT_NO_THROW(database->ExecSQL(QStringLiteral("insert into t_ds (id, nome) values (-2, 'x')")));
        }
        if (transacao) database->Rollback();
        EXPECT_EQ(db().connection().scalar("select count(*) from t_ds where id < 0").value(), "0");
    }
    big->SQL.Assign({QStringLiteral("select id from t_ds where id >= :de order by id")});
    big->ParamByName(QStringLiteral("de")).SetAsInteger(10);
    big->Open();
    big->Last();
    EXPECT_EQ(Ids(), Range(10, 1009));
}

}  // namespace

namespace {

// Reading in portions by key: each portion continues from the last key read, Last reads the
// last portion alone and the rows before come back portion by portion, Locate seeks its row.
class KeyedPortionSuite : public PortionSuite {
protected:
    void SetUp() override {
        PortionSuite::SetUp();
        if (IsSkipped() || HasFailure()) return;
        big->PortionKey = QStringLiteral("id");
    }
    // Rows before the first held, read back until none is left.
    void ReadBack() {
        while (!big->AllFetchedBefore()) {
            const int before = big->FetchedCount();
            ASSERT_TRUE(big->FetchPrior());
            ASSERT_LE(big->FetchedCount() - before, 100);
        }
    }
};

// Every portion holds the portion's size, the rows come once each in the key's order, and
// rows another session writes meanwhile before the rows read, or deletes among the rows still
// to come, neither repeat nor skip a row.
TEST_F(KeyedPortionSuite, PortionsContinueFromTheLastKey) {
    auto outra = db().connect();
    big->Open();
    EXPECT_EQ(big->FetchedCount(), 100);
    std::vector<int> vistos;
    for (big->First(); !big->Eof(); big->Next()) {
        vistos.push_back(big->FieldByName(QStringLiteral("id")).AsInteger());
        if (big->RecNo() == big->FetchedCount() && !big->AllFetched()) {
            EXPECT_EQ(big->FetchedCount() % 100, 0);
            if (big->RecNo() == 300) {
                outra.exec("insert into t_ds (id, nome) values (9, 'antes')");
                outra.exec("delete from t_ds where id = 800");
            }
        }
    }
    std::vector<int> esperados = Range(10, 1009);
    esperados.erase(std::find(esperados.begin(), esperados.end(), 800));
    EXPECT_EQ(vistos, esperados);
    EXPECT_EQ(Open(), "cursors=0");
}

// The last portion alone, then the rows before it portion by portion (and First, which goes
// back to the first portion), each way ending with every row once, in order.
TEST_F(KeyedPortionSuite, LastReadsTheLastPortionAndTheRestComesBack) {
    struct Caso {
        const char* nome;
        std::function<void()> volta;
    };
    const Caso casos[] = {
        {"FetchPrior", [this] { ReadBack(); }},
        {"Prior from the first row held", [this] {
             big->MoveBy(-99);
             big->Prior();
             EXPECT_EQ(big->FieldByName(QStringLiteral("id")).AsInteger(), 909);
             ReadBack();
         }},
        {"FetchAll", [this] { big->FetchAll(); }},
        {"First, then on to the end", [this] {
             big->First();
             EXPECT_EQ(Ids(), Range(10, 109));
             EXPECT_TRUE(big->AllFetchedBefore());
             big->Last();
             ReadBack();
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        big->Open();
        big->MoveBy(150);  // two portions held, then the end
        big->Last();
        EXPECT_EQ(Ids(), Range(910, 1009));
        EXPECT_EQ(big->FieldByName(QStringLiteral("id")).AsInteger(), 1009);
        EXPECT_TRUE(big->AllFetched());
        EXPECT_FALSE(big->AllFetchedBefore());
        c.volta();
        EXPECT_EQ(Ids(), Range(10, 1009));
        EXPECT_EQ(big->RecordCount(), 1000);
        big->Close();
    }
    // A last portion that reaches back into the rows held reads only the rows after them.
    big->Open();
    big->MoveBy(850);
    big->Last();
    EXPECT_EQ(Ids(), Range(10, 1009));
    EXPECT_TRUE(big->AllFetchedBefore());
}

// MoveBy back past the first row held reads the rows before it: it lands on the row that
// distance away and reports the beginning only when it was reached, with the distance it
// really moved.
TEST_F(KeyedPortionSuite, MoveByBackReadsTheRowsBeforeTheFirstHeld) {
    struct Caso {
        int distancia;
        int id;       // the row it lands on, from 1009 (the last)
        int movido;
        bool inicio;  // Bof
    };
    const Caso casos[] = {
        {-150, 859, -150, false},  // into the portion before
        {-450, 559, -450, false},  // several portions back
        {-999, 10, -999, false},   // the first row exactly
        {-1200, 10, -999, true},   // past the first row
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.distancia);
        big->Open();
        big->Last();
        ASSERT_FALSE(big->AllFetchedBefore());
        EXPECT_EQ(big->MoveBy(c.distancia), c.movido);
        EXPECT_EQ(big->FieldByName(QStringLiteral("id")).AsInteger(), c.id);
        EXPECT_EQ(big->Bof(), c.inicio);
        big->Close();
    }
}

// Locate on one field seeks its row and reads the portion from it; the rows before come
// back; a value no row holds is not found and the position stays; a partial match reads on.
TEST_F(KeyedPortionSuite, LocateSeeksItsRow) {
    big->Open();
    ASSERT_TRUE(big->Locate(QStringLiteral("nome"), QStringLiteral("n950")));
    EXPECT_EQ(big->FieldByName(QStringLiteral("id")).AsInteger(), 950);
    EXPECT_EQ(Ids(), Range(950, 1009));
    EXPECT_FALSE(big->Locate(QStringLiteral("id"), 5000));
    EXPECT_EQ(big->FieldByName(QStringLiteral("id")).AsInteger(), 950);
    ReadBack();
    EXPECT_EQ(Ids(), Range(10, 1009));
    EXPECT_EQ(big->FieldByName(QStringLiteral("id")).AsInteger(), 950);
    big->Close();
    big->Open();
    ASSERT_TRUE(big->Locate(QStringLiteral("nome"), QStringLiteral("N950"), db::DataSet::CaseInsensitive | db::DataSet::PartialKey));
    EXPECT_EQ(big->FieldByName(QStringLiteral("id")).AsInteger(), 950);
    EXPECT_EQ(Ids(), Range(10, 1009));
}

// Changes written through the query are not read ahead first, and a row it inserted is not
// taken again when its key comes.
TEST_F(KeyedPortionSuite, WritingThroughTheQueryTakesNoRowTwice) {
    for (const bool cached : {true, false}) {
        SCOPED_TRACE(cached ? "cached updates" : "applied at once");
        database->ExecSQL(QStringLiteral("delete from t_ds where id >= 10"));
        database->ExecSQL(QStringLiteral("insert into t_ds select g, 'n' || g from generate_series(10, 1009) g"));
        big->CachedUpdates = cached;
        big->UpdateObj = &upd;
        big->Open();
        big->Delete();  // id 10
        big->Insert();
        big->FieldByName(QStringLiteral("id")).SetAsInteger(5000);  // sorts after every row
        big->FieldByName(QStringLiteral("nome")).SetAsString(QStringLiteral("novo"));
        big->Post();
        if (cached) {
            db::TransactionGuard t(*database);
            big->ApplyUpdates();
            t.Commit();
            big->CommitUpdates();
        }
        EXPECT_EQ(big->FetchedCount(), 100);  // nothing read ahead
        std::vector<int> vistos;
        for (big->First(); !big->Eof(); big->Next()) vistos.push_back(big->FieldByName(QStringLiteral("id")).AsInteger());
        std::vector<int> esperados = Range(11, 1009);
        esperados.insert(esperados.begin(), 5000);  // where it was inserted
        EXPECT_EQ(vistos, esperados);
        big->Close();
    }
}

}  // namespace

namespace {

// The keyed statements order by the key themselves: a text's closing ORDER BY gives way to
// theirs, whatever else the text orders or limits inside, and the text keeps its rows.
TEST_F(KeyedPortionSuite, TheTextKeepsItsRows) {
    struct Caso {
        const char* texto;
        int de, ate;
    };
    const Caso casos[] = {
        {"select id, nome from t_ds where id >= :de order by id -- by key", 10, 1009},
        {"select * from (select id, nome from t_ds order by id desc limit 500) s where id >= :de\norder by id", 510, 1009},
        {"select id, nome from t_ds where id >= :de and nome <> 'order by' order by (id)", 10, 1009},
        {"select id, nome from t_ds where id >= :de order by id limit 150", 10, 159},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        big->SQL.Assign({QString::fromUtf8(c.texto)});
        big->ParamByName(QStringLiteral("de")).SetAsInteger(10);
        big->Open();
        std::vector<int> vistos;
        for (big->First(); !big->Eof(); big->Next()) vistos.push_back(big->FieldByName(QStringLiteral("id")).AsInteger());
        EXPECT_EQ(vistos, Range(c.de, c.ate));
        big->Close();
        big->Open();
        big->Last();
        EXPECT_EQ(big->FieldByName(QStringLiteral("id")).AsInteger(), c.ate);
        ReadBack();
        EXPECT_EQ(Ids(), Range(c.de, c.ate));
        big->Close();
    }
}

}  // namespace
