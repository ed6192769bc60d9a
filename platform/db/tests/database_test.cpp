// The database component on a real session: adopting and opening connections, binding,
// typed values, statement-level rollback inside a transaction.
#include <libpq-fe.h>

#include <QDate>

#include "db/Database.h"
#include "db/Query.h"
#include "orvex_testdb/gtest.h"

namespace {

// Exercises the database layer against a live PostgreSQL session: connecting, binding, typed
// reads, error classification, prepared statements and transactions. The fixture lends its session
// to a database object and gives it an empty table, so tests can use fixed ids and exact row
// counts. Tests write through that object or a query bound to it, then check the outcome through
// the layer or directly on the same session, where settings, prepared statements and transaction
// state are visible. Tests about connecting build their own database objects instead.
class DatabaseSuite : public orvex::testdb::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the session is used.
        if (IsSkipped() || HasFailure()) return;
        // The layer's own tables, made by the suite's ordinary login in its throw-away database.
        db().superuser().exec("GRANT CREATE ON SCHEMA public TO \"" + db().login() + "\"");
        database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database->SetHandle(conn());
        // Silences the notice that "create table if not exists" raises when the table is already
        // there.
        database->ExecSQL(QStringLiteral("set client_min_messages = warning"));
        database->ExecSQL(QStringLiteral("create table if not exists t_db (id int primary key, txt varchar(20), "
                                         "val numeric, dt timestamp(0), bin bytea)"));
        // The table is created only if missing, so it may hold rows from an earlier test; fixed
        // ids and Count() need it empty.
        database->ExecSQL(QStringLiteral("delete from t_db"));
    }
    // Also runs when SetUp returned early, hence the null check. A test that stopped halfway may
    // leave its transaction open, and the session is only borrowed, so the rollback comes before
    // the object is dropped.
    void TearDown() override {
        if (database && database->InTransaction()) database->Rollback();
        database.reset();
    }
    // The condition is pasted into the SQL as text, so pass only literals written in the test. It
    // reads on the same session and therefore also counts rows not yet committed.
    int Count(const QString& where = QStringLiteral("true")) {
        db::Query q(database.get());
        q.SQL.Assign({QStringLiteral("select count(*) n from t_db where ") + where});
        q.Open();
        return q.FieldByName(QStringLiteral("n")).AsInteger();
    }
    std::unique_ptr<db::Database> database;
};

TEST_F(DatabaseSuite, AdoptedHandleIsNeverClosedAndSkipsAfterConnect) {
    bool ran = false;
    db::Database d(QStringLiteral("Other"));
    d.AfterConnect = [&](db::Database&) { ran = true; };
    d.SetHandle(conn());
    d.ExecSQL(QStringLiteral("select 1"));
    // The fixture's own database object uses this same session, so Close must let go of the handle
    // without ending the connection.
    d.Close();
    EXPECT_FALSE(ran);
    EXPECT_EQ(PQstatus(conn()), CONNECTION_OK);
}

TEST_F(DatabaseSuite, OwnConnectionFromParamsRunsAfterConnect) {
    db::Database d(QStringLiteral("Own"));
    d.Params.Assign({QStringLiteral("SERVER NAME=") + QString::fromStdString(db().conninfo())});
    int ran = 0;
    d.AfterConnect = [&](db::Database& self) {
        ++ran;
        // The last argument, false, makes the setting last for the session rather than the current
        // transaction, so the later query can still read it.
        self.ExecSQL(QStringLiteral("select set_config('application_name', 'after-connect', false)"));
    };
    db::Query q(&d);
    q.SQL.Assign({QStringLiteral("select current_setting('application_name') app")});
    q.Open();  // the first query connects
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("APP")).AsString(), QStringLiteral("after-connect"));
    EXPECT_TRUE(d.OwnsConnection());
}

TEST_F(DatabaseSuite, FailedConnectionCarriesTheReason) {
    db::Database d(QStringLiteral("Broken"));
    // The value itself contains equals signs, so only the first one separates name from value. A
    // host starting with a slash is a socket directory to libpq, so the attempt fails without any
    // network lookup.
    d.Params.Assign({QStringLiteral("SERVER NAME=host=/nonexistent dbname=x")});
    try {
        d.Open();
        FAIL();
    } catch (const db::DatabaseError& e) {
        EXPECT_FALSE(e.Message().isEmpty());
        EXPECT_FALSE(d.Connected());
    }
}

TEST_F(DatabaseSuite, BindsValuesAndReadsThemTyped) {
    db::Query ins(database.get());
    ins.SQL.Assign({QStringLiteral("insert into t_db (id, txt, val, dt, bin) values (:id, :txt, :val, :dt, :bin)")});
    ins.ParamByName(QStringLiteral("ID")).SetAsInteger(1);
    ins.ParamByName(QStringLiteral("txt")).SetAsString(QStringLiteral("O'Brien ção"));
    ins.ParamByName(QStringLiteral("val")).SetAsFloat(1234.5);
    ins.ParamByName(QStringLiteral("dt")).SetAsDateTime(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 7)));
    // The length is given because the first byte is zero: read as a C string, the array would come
    // out empty.
    ins.ParamByName(QStringLiteral("bin")).SetAsBytes(QByteArray("\x00\x01\xff", 3));
    ins.ExecSQL();
    EXPECT_EQ(ins.RowsAffected(), 1);
    // The same query runs again with new values for three parameters; dt and bin are not set
    // again, and the checks on the second row leave them out.
    ins.ParamByName(QStringLiteral("id")).SetAsInteger(2);
    ins.ParamByName(QStringLiteral("txt")).SetAsString(QString());  // empty text goes as NULL
    ins.ParamByName(QStringLiteral("val")).Clear();
    ins.ExecSQL();

    db::Query q(database.get());
    q.SQL.Assign({QStringLiteral("select id, txt, val, dt, bin from t_db order by id")});
    q.Open();
    // Field names are reported in upper case, while lookups by name accept any case.
    EXPECT_EQ(q.FieldAt(1).FieldName(), QStringLiteral("TXT"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("Txt")).AsString(), QStringLiteral("O'Brien ção"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("val")).DataType(), db::FieldType::Float);
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("val")).AsFloat(), 1234.5);
    // As text the number takes a decimal comma and no thousands separator: 1234.5 reads as 1234,5.
    EXPECT_EQ(q.FieldByName(QStringLiteral("val")).AsString(), QStringLiteral("1234,5"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("dt")).AsDateTime(), QDateTime(QDate(2024, 2, 29), QTime(13, 45, 7)));
    EXPECT_EQ(q.FieldByName(QStringLiteral("dt")).AsString(), QStringLiteral("29/02/2024 13:45:07"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("bin")).AsBytes(), QByteArray("\x00\x01\xff", 3));
    q.Next();
    EXPECT_TRUE(q.FieldByName(QStringLiteral("txt")).IsNull());
    EXPECT_TRUE(q.FieldByName(QStringLiteral("val")).IsNull());
    // A null reads as 0 here, so only IsNull tells it from a stored zero.
    EXPECT_EQ(q.FieldByName(QStringLiteral("val")).AsFloat(), 0);
    // There are two rows, so this second Next steps past the last one and sets Eof.
    q.Next();
    EXPECT_TRUE(q.Eof());
    EXPECT_THROW(q.FieldByName(QStringLiteral("missing")), db::DataSetError);
}

TEST_F(DatabaseSuite, StatementFailureInsideTransactionUndoesOnlyItself) {
    database->StartTransaction();
    database->ExecSQL(QStringLiteral("insert into t_db (id) values (1)"));
    try {
        database->ExecSQL(QStringLiteral("insert into t_db (id) values (1)"));
        FAIL() << "duplicate key accepted";
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.IsUniqueViolation()) << e.SqlState().toStdString();
    }
    EXPECT_TRUE(database->InTransaction());
    // PostgreSQL normally refuses every command after an error until the transaction is rolled
    // back. This insert works only if the failed one was undone alone, leaving ids 1 and 2 to be
    // committed.
    database->ExecSQL(QStringLiteral("insert into t_db (id) values (2)"));
    database->Commit();
    EXPECT_EQ(Count(), 2);
    EXPECT_FALSE(database->InTransaction());
}

// Each failure is told by its SQLSTATE and names the statement that failed, inside a
// transaction (the statement guard's path) and outside.
TEST_F(DatabaseSuite, ErrorsAreClassifiedAndNameTheirStatement) {
    database->ExecSQL(QStringLiteral("create table if not exists t_pai (id int primary key)"));
    database->ExecSQL(QStringLiteral("create table if not exists t_filho (id int primary key, pai int not null "
                                     "references t_pai, qtd int check (qtd > 0))"));
    // SetUp does not empty these two tables, so the seed rows must tolerate already being there.
    database->ExecSQL(QStringLiteral("insert into t_pai values (1) on conflict do nothing"));
    database->ExecSQL(QStringLiteral("insert into t_filho values (1, 1, 1) on conflict do nothing"));
    struct Caso {
        const char* sql;
        // Pointer to the one predicate that must answer true for this statement.
        bool (db::DatabaseError::*check)() const;
    };
    // Each statement breaks a single constraint. For example (2, 99, 1) has a free id and a valid
    // quantity, but parent 99 does not exist; the delete fails because child 1 still refers to
    // parent 1.
    const Caso casos[] = {
        {"insert into t_filho values (1, 1, 1)", &db::DatabaseError::IsUniqueViolation},
        {"insert into t_filho values (2, 99, 1)", &db::DatabaseError::IsForeignKeyViolation},
        {"insert into t_filho values (2, null, 1)", &db::DatabaseError::IsNotNullViolation},
        {"insert into t_filho values (2, 1, 0)", &db::DatabaseError::IsCheckViolation},
        {"delete from t_pai where id = 1", &db::DatabaseError::IsForeignKeyViolation},
    };
    // Includes two predicates that no case here expects, so a classification that is too broad
    // shows up as well.
    const std::vector<bool (db::DatabaseError::*)() const> todas = {
        &db::DatabaseError::IsUniqueViolation, &db::DatabaseError::IsForeignKeyViolation,
        &db::DatabaseError::IsNotNullViolation, &db::DatabaseError::IsCheckViolation,
        &db::DatabaseError::IsLockNotAvailable, &db::DatabaseError::IsQueryCanceled};
    // In the second pass all five failures share one transaction, so each must be undone alone for
    // the next statement to report its own error.
    for (const bool dentro : {false, true}) {
        if (dentro) database->StartTransaction();
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.sql) + (dentro ? " (in a transaction)" : ""));
            try {
                database->ExecSQL(QString::fromLatin1(c.sql));
                ADD_FAILURE() << "accepted";
            } catch (const db::DatabaseError& e) {
                EXPECT_TRUE((e.*c.check)()) << e.SqlState().toStdString();
                for (auto outra : todas)
                    if (outra != c.check) {
                        EXPECT_FALSE((e.*outra)());
                    }
                EXPECT_EQ(e.Statement(), QString::fromLatin1(c.sql));
            }
        }
        if (dentro) database->Rollback();
    }
    // Named parameters reach the error as the server saw them.
    try {
        // Id 3 is free and parent 1 exists, so only the quantity of -1 is refused. Parameters are
        // numbered in order of appearance: :id becomes $1 and :qtd becomes $2.
        database->ExecSQL(QStringLiteral("insert into t_filho values (:id, 1, :qtd)"), {{"id", 3}, {"qtd", -1}});
        ADD_FAILURE() << "accepted";
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.IsCheckViolation());
        EXPECT_EQ(e.Statement(), QStringLiteral("insert into t_filho values ($1, 1, $2)"));
    }
}

TEST_F(DatabaseSuite, LockNotAvailableAndCanceledStatementAreTold) {
    database->ExecSQL(QStringLiteral("insert into t_db (id) values (1)"));
    // A session never conflicts with its own row locks, so a second one has to hold it. The row
    // above was committed at once, which lets this session see it.
    auto outra = db().connect();
    outra.exec("begin");
    outra.exec("select * from t_db where id = 1 for update");
    try {
        database->ExecSQL(QStringLiteral("select * from t_db where id = 1 for update nowait"));
        ADD_FAILURE() << "lock taken";
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.IsLockNotAvailable()) << e.SqlState().toStdString();
    }
    outra.exec("rollback");
    database->StartTransaction();
    // SET LOCAL needs an open transaction and ends with it, so the rollback below also removes the
    // limit. The 50 ms run out long before the two-second sleep ends.
    database->ExecSQL(QStringLiteral("set local statement_timeout = 50"));
    try {
        database->ExecSQL(QStringLiteral("select pg_sleep(2)"));
        ADD_FAILURE() << "not cancelled";
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.IsQueryCanceled()) << e.SqlState().toStdString();
        EXPECT_EQ(e.Statement(), QStringLiteral("select pg_sleep(2)"));
    }
    database->Rollback();
}

// A prepared statement: prepared once per text, run with its values as typed literals (quotes,
// nulls and bytes included), its settings held for the run alone, prepared again when the
// session forgot it; inside a transaction it runs plainly and leaves the transaction's settings.
TEST_F(DatabaseSuite, PreparedStatementsArePreparedOnceAndTheirSettingsHoldForOneRun) {
    // Packs all that is checked into one text: the quoted value, a marker for null, the bytes in
    // hex and the setting in force during the run.
    const QByteArray sql = "select $1::text || '|' || coalesce($2::text, '<nulo>') || '|' || encode($3::bytea, 'hex') "
                           "|| '|' || current_setting('enable_sort') r";
    const std::vector<db::BoundValue> values{db::BindValue(QStringLiteral("o'Brien \\ \"x\"")), db::BindValue(QVariant()),
                                             db::BindValue(QByteArray("\x00\x01'", 3))};
    const QByteArray settings = "SET LOCAL enable_sort = off; ";
    auto run = [&] {
        db::ResultPtr r = database->ExecutePrepared(sql, values, settings);
        return QString::fromUtf8(PQgetvalue(r.get(), 0, 0));
    };
    // The view lists only the asking session's prepared statements, so it is read on the session
    // the layer uses.
    auto prepared = [&] {
        return db().connection().scalar("select count(*) from pg_prepared_statements").value();
    };
    const QString expected = QStringLiteral("o'Brien \\ \"x\"|<nulo>|000127|off");
    // The first run prepares the text in its own round trip: each run costs one.
    for (int i = 0; i < 2; ++i) {
        // The counter is cumulative, so only the difference across the run matters.
        const long antes = db::RoundTrips();
        EXPECT_EQ(run(), expected);
        EXPECT_EQ(db::RoundTrips() - antes, 1);
    }
    EXPECT_EQ(prepared(), "1");
    EXPECT_EQ(db().connection().scalar("show enable_sort").value(), "on");
    // Drops the prepared statement without the layer being told; the next run must still succeed
    // and leave exactly one prepared again.
    database->ExecSQL(QStringLiteral("deallocate all"));
    EXPECT_EQ(run(), expected);
    EXPECT_EQ(prepared(), "1");
    database->StartTransaction();
    EXPECT_EQ(run(), QStringLiteral("o'Brien \\ \"x\"|<nulo>|000127|on"));
    database->ExecSQL(QStringLiteral("select 1"));
    EXPECT_EQ(db().connection().scalar("show enable_sort").value(), "on");
    database->Rollback();
    try {
        database->ExecutePrepared("select nao_existe from t_db where id = $1", {db::BindValue(1)});
        ADD_FAILURE() << "no error";
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(e.SqlState(), QStringLiteral("42703"));
    }
    // The refused text leaves the session's own search_path, the prepared one and the
    // connection as they were (its search_path step went with it in one pipeline).
    db().connection().exec("set search_path = public");
    EXPECT_THROW(database->ExecutePrepared("select nao_existe from t_db", {}), db::DatabaseError);
    EXPECT_EQ(db().connection().scalar("show search_path").value(), "public");
    // Idle means the refused statement left neither an open nor a failed transaction behind.
    EXPECT_EQ(PQtransactionStatus(conn()), PQTRANS_IDLE);
    EXPECT_EQ(run(), expected);
}

TEST_F(DatabaseSuite, OutsideTransactionEachStatementCommits) {
    database->ExecSQL(QStringLiteral("insert into t_db (id) values (5)"));
    EXPECT_FALSE(database->InTransaction());
    EXPECT_THROW(database->ExecSQL(QStringLiteral("insert into t_db (id) values (5)")), db::DatabaseError);
    // The refused duplicate did not take the first insert with it, which was already committed.
    EXPECT_EQ(Count(), 1);
}

TEST_F(DatabaseSuite, RollbackUndoesTheTransaction) {
    database->StartTransaction();
    database->ExecSQL(QStringLiteral("insert into t_db (id) values (7)"));
    // A second start is refused and leaves the first transaction open for the rollback that
    // follows.
    EXPECT_THROW(database->StartTransaction(), db::DatabaseError);
    database->Rollback();
    EXPECT_EQ(Count(), 0);
}

TEST_F(DatabaseSuite, NamedDatabaseIsFoundCaseInsensitively) {
    EXPECT_EQ(db::Database::Find(QStringLiteral("data_base")), database.get());
    // Built without a database object, so the query has to find its connection through
    // DatabaseName.
    db::Query q;
    q.DatabaseName = QStringLiteral("DATA_BASE");
    q.SQL.Assign({QStringLiteral("select 42 n")});
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("N")).AsInteger(), 42);
}

}  // namespace
