// The scoped transaction and the reads of one row, on a real session; what is committed is
// read through a second connection, which sees nothing else.
#include <libpq-fe.h>

#include <QDate>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

#include "db/Database.h"
#include "db/OneRow.h"
#include "db/Pipeline.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "orvex_testdb/cutting_proxy.h"
#include "orvex_testdb/gtest.h"

namespace {

using Mode = db::TransactionGuard::Mode;

class TransactionSuite : public orvex::testdb::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFailure()) return;
        // The layer's own tables, made by the suite's ordinary login in its throw-away database.
        db().superuser().exec("GRANT CREATE ON SCHEMA public TO \"" + db().login() + "\"");
        database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database->SetHandle(conn());
        database->ExecSQL(QStringLiteral("set client_min_messages = warning"));
        database->ExecSQL(QStringLiteral("create table if not exists t_tr (id int primary key, nome varchar(20), "
                                         "preco numeric, dia date)"));
        database->ExecSQL(QStringLiteral("delete from t_tr"));
        outra.emplace(db().connect());
    }
    void TearDown() override {
        if (database && database->InTransaction()) database->Rollback();
        database.reset();
        outra.reset();
    }
    void Insere(int id) { database->ExecSQL(QStringLiteral("insert into t_tr (id) values (:id)"), {{"id", id}}); }
    // The ids committed, as another session sees them.
    std::string Gravados() { return outra->scalar("select coalesce(string_agg(id::text, ',' order by id), '') from t_tr").value(); }

    std::unique_ptr<db::Database> database;
    std::optional<orvex::testdb::Connection> outra;
};

TEST_F(TransactionSuite, WithNoTransactionOpenTheGuardOwnsOne) {
    for (const Mode mode : {Mode::Nest, Mode::TakeOver}) {
        database->ExecSQL(QStringLiteral("delete from t_tr"));
        {
            db::TransactionGuard t(*database, mode);
            EXPECT_FALSE(t.Joined());
            EXPECT_TRUE(database->InTransaction());
            Insere(1);
            EXPECT_EQ(Gravados(), "");
            t.Commit();
            EXPECT_THROW(t.Commit(), db::DatabaseError);
        }
        EXPECT_FALSE(database->InTransaction());
        EXPECT_EQ(Gravados(), "1");
    }
}

// The destructor's path: an exception between begin and commit leaves nothing committed.
TEST_F(TransactionSuite, ExceptionBeforeCommitLeavesNothingCommitted) {
    try {
        db::TransactionGuard t(*database);
        Insere(1);
        Insere(2);
        throw std::runtime_error("falha no meio");
        t.Commit();
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(database->InTransaction());
    EXPECT_EQ(Gravados(), "");
    // A failing statement inside is the same: the statement undoes itself, the guard the rest.
    try {
        db::TransactionGuard t(*database);
        Insere(1);
        Insere(1);
        t.Commit();
        ADD_FAILURE() << "duplicate accepted";
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.IsUniqueViolation());
    }
    EXPECT_FALSE(database->InTransaction());
    EXPECT_EQ(Gravados(), "");
}

// Joining the caller's transaction: what each mode does with it on commit and without.
TEST_F(TransactionSuite, JoiningTheCallersTransaction) {
    struct Caso {
        const char* nome;
        Mode mode;
        bool commit;
        std::string gravadosDepoisDoGuarda;  // as the other session sees them
        bool transacaoSegue;
        std::string gravadosNoFim;  // after the caller commits what is left open
    };
    const Caso casos[] = {
        {"nest, committed", Mode::Nest, true, "", true, "1,2"},
        {"nest, left without commit", Mode::Nest, false, "", true, "1"},
        {"take over, committed", Mode::TakeOver, true, "1,2", false, "1,2"},
        {"take over, left without commit", Mode::TakeOver, false, "", false, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        database->ExecSQL(QStringLiteral("delete from t_tr"));
        database->StartTransaction();
        Insere(1);  // the caller's own work
        {
            db::TransactionGuard t(*database, c.mode);
            EXPECT_TRUE(t.Joined());
            Insere(2);
            if (c.commit) t.Commit();
        }
        EXPECT_EQ(Gravados(), c.gravadosDepoisDoGuarda);
        EXPECT_EQ(database->InTransaction(), c.transacaoSegue);
        if (database->InTransaction()) database->Commit();
        EXPECT_EQ(Gravados(), c.gravadosNoFim);
    }
}

TEST_F(TransactionSuite, NestedGuardsUndoOnlyTheirOwnWork) {
    db::TransactionGuard fora(*database);
    Insere(1);
    {
        db::TransactionGuard dentro(*database);
        Insere(2);
        {
            db::TransactionGuard maisDentro(*database);
            Insere(3);
        }  // undone
        dentro.Commit();
    }
    fora.Commit();
    EXPECT_EQ(Gravados(), "1,2");
}

TEST_F(TransactionSuite, OneRowReadsItsValuesTyped) {
    database->ExecSQL(QStringLiteral("insert into t_tr values (1, 'um', 1.5, '2024-02-29'), (2, 'dois', null, null)"));
    const QString sql = QStringLiteral("select nome, preco, dia from t_tr where id = :id");
    const db::RowValues r = db::ReadOneRow(*database, sql, {{"ID", 1}});
    EXPECT_EQ(r.Names(), (QStringList{"NOME", "PRECO", "DIA"}));
    EXPECT_EQ(r.Value(QStringLiteral("nome")).toString(), QStringLiteral("um"));
    EXPECT_DOUBLE_EQ(r.At(1).toDouble(), 1.5);
    EXPECT_EQ(r.Value(QStringLiteral("DIA")).toDateTime().date(), QDate(2024, 2, 29));
    EXPECT_THROW(r.Value(QStringLiteral("outra")), db::DataSetError);
    const db::RowValues nulos = db::ReadOneRow(*database, sql, {{"id", 2}});
    EXPECT_FALSE(nulos.Value(QStringLiteral("preco")).isValid());

    const std::optional<db::RowValues> talvez = db::ReadZeroOrOneRow(*database, sql, {{"id", 9}});
    EXPECT_FALSE(talvez.has_value());
    EXPECT_TRUE(db::ReadZeroOrOneRow(*database, sql, {{"id", 2}}).has_value());
}

TEST_F(TransactionSuite, OneRowRefusesOtherShapesNamingTheStatement) {
    database->ExecSQL(QStringLiteral("insert into t_tr (id, nome) values (1, 'a'), (2, 'a')"));
    const QString nenhuma = QStringLiteral("select id from t_tr where nome = :nome and id > 5");
    const QString varias = QStringLiteral("select id from t_tr where nome = :nome");
    struct Caso {
        QString sql;
        bool zeroOuUma;
        bool (db::DatabaseError::*check)() const;
    };
    const Caso casos[] = {
        {nenhuma, false, &db::DatabaseError::IsNoDataFound},
        {varias, false, &db::DatabaseError::IsTooManyRows},
        {varias, true, &db::DatabaseError::IsTooManyRows},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql.toStdString());
        try {
            if (c.zeroOuUma)
                db::ReadZeroOrOneRow(*database, c.sql, {{"nome", QStringLiteral("a")}});
            else
                db::ReadOneRow(*database, c.sql, {{"nome", QStringLiteral("a")}});
            ADD_FAILURE() << "accepted";
        } catch (const db::DatabaseError& e) {
            EXPECT_TRUE((e.*c.check)()) << e.SqlState().toStdString();
            EXPECT_EQ(e.Statement(), c.sql);
            EXPECT_TRUE(e.Message().contains(c.sql));
        }
    }
}

}  // namespace

namespace {

// The round trips a piece of work costs (db::RoundTrips before and after).
long Viagens(const std::function<void()>& f) {
    const long antes = db::RoundTrips();
    f();
    return db::RoundTrips() - antes;
}

class TransactionRoundTrips : public TransactionSuite {
protected:
    // A piece of work on an empty t_tr: the round trips it costs and what it leaves committed.
    struct Caso {
        const char* nome;
        std::function<void()> trabalho;
        long viagens;
        std::string gravados;
    };
    template <size_t N>
    void Confere(const Caso (&casos)[N]) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            database->ExecSQL(QStringLiteral("delete from t_tr"));
            EXPECT_EQ(Viagens(c.trabalho), c.viagens);
            EXPECT_FALSE(database->InTransaction());
            EXPECT_EQ(PQtransactionStatus(conn()), PQTRANS_IDLE);
            EXPECT_EQ(Gravados(), c.gravados);
        }
    }
};

// BEGIN, a nested guard's SAVEPOINT and RELEASE travel with the statements they wrap; the
// commit is a round trip of its own; a transaction in which nothing ran costs none. What is
// committed and undone is as before.
TEST_F(TransactionRoundTrips, TransactionStepsTravelWithTheirStatements) {
    const Caso casos[] = {
        {"begin, two statements, commit",
         [&] {
             db::TransactionGuard t(*database);
             Insere(1);
             Insere(2);
             t.Commit();
         },
         3, "1,2"},
        {"a nested guard committed",
         [&] {
             db::TransactionGuard t(*database);
             Insere(1);
             {
                 db::TransactionGuard dentro(*database);
                 Insere(2);
                 dentro.Commit();
             }
             Insere(3);
             t.Commit();
         },
         4, "1,2,3"},
        {"a nested guard undone",
         [&] {
             db::TransactionGuard t(*database);
             Insere(1);
             {
                 db::TransactionGuard dentro(*database);
                 Insere(2);
             }
             t.Commit();
         },
         4, "1"},
        {"guards in which nothing ran",
         [&] {
             db::TransactionGuard t(*database);
             {
                 db::TransactionGuard dentro(*database);
                 dentro.Commit();
             }
             { db::TransactionGuard desfeito(*database); }
             t.Commit();
         },
         0, ""},
        {"nothing ran, rolled back", [&] { db::TransactionGuard t(*database); }, 0, ""},
    };
    Confere(casos);
}

// A guard that nests in the host's own transaction, which the host then ends by itself: the
// release that waited for the next statement goes no more, and that statement runs.
TEST_F(TransactionRoundTrips, StepsOfATransactionTheHostEndedAreDropped) {
    PQclear(PQexec(conn(), "BEGIN"));
    {
        db::TransactionGuard t(*database);
        EXPECT_TRUE(t.Joined());
        Insere(1);
        t.Commit();
    }
    PQclear(PQexec(conn(), "COMMIT"));
    EXPECT_NO_THROW(Insere(2));
    EXPECT_EQ(Gravados(), "1,2");
}

// A batch inside a transaction: one round trip; a failing statement undoes only itself, the
// ones after it are not run, the transaction goes on. Outside one, every statement runs and
// commits by itself.
TEST_F(TransactionRoundTrips, BatchRunsInOrderAndStopsAtAFailureInsideATransaction) {
    auto insere = [](int id) {
        return db::Database::Statement{"insert into t_tr (id) values ($1)", {db::BindValue(id)}};
    };
    std::vector<db::Database::Outcome> r;
    {
        db::TransactionGuard t(*database);
        EXPECT_EQ(Viagens([&] { r = db::Pipeline(*database, {insere(1), insere(2), {"select 7 * 6 n", {}}}).Send(); }),
                  1);
        ASSERT_EQ(r.size(), 3u);
        EXPECT_EQ(std::string(PQgetvalue(r[2].Take().get(), 0, 0)), "42");
        r = db::Pipeline(*database, {insere(3), insere(1), insere(4)}).Send();
        EXPECT_TRUE(r[0].ran && !r[0].error);
        EXPECT_TRUE(r[1].error);
        try {
            r[1].Take();
            ADD_FAILURE() << "duplicate accepted";
        } catch (const db::DatabaseError& e) {
            EXPECT_TRUE(e.IsUniqueViolation());
            EXPECT_EQ(e.Statement(), QStringLiteral("insert into t_tr (id) values ($1)"));
        }
        EXPECT_FALSE(r[2].ran);
        EXPECT_THROW(r[2].Take(), db::DatabaseError);
        Insere(5);
        t.Commit();
    }
    EXPECT_EQ(Gravados(), "1,2,3,5");
    r = db::Pipeline(*database, {insere(6), insere(1), insere(7)}).Send();
    EXPECT_TRUE(r[0].ran && !r[0].error);
    EXPECT_TRUE(r[1].error);
    EXPECT_TRUE(r[2].ran && !r[2].error);
    EXPECT_EQ(Gravados(), "1,2,3,5,6,7");
}

void ResultPtrNome(const db::ResultPtr& r, const char* nome) {
    ASSERT_EQ(PQntuples(r.get()), 1);
    EXPECT_STREQ(PQgetvalue(r.get(), 0, 0), nome);
}

db::Database::Statement InsereT(int id) { return {"insert into t_tr (id) values ($1)", {db::BindValue(id)}}; }

// A commit that travels with the statements before it: one round trip for the last work and
// the COMMIT, whoever opened the transaction; a nesting guard leaves the commit to the opener.
TEST_F(TransactionRoundTrips, CommitTravelsWithTheLastStatements) {
    const Caso casos[] = {
        {"begin, a statement and the commit",
         [&] {
             db::TransactionGuard t(*database);
             db::Pipeline(*database, {InsereT(1)}).Commit(t).Run();
             EXPECT_THROW(t.Commit(), db::DatabaseError);
         },
         1, "1"},
        {"earlier work, then a batch and the commit",
         [&] {
             db::TransactionGuard t(*database);
             Insere(1);
             const std::vector<db::ResultPtr> r =
                 db::Pipeline(*database, {InsereT(2), {"select 6 * 7", {}}, InsereT(3)}).Commit(t).Run();
             ASSERT_EQ(r.size(), 3u);
             EXPECT_EQ(std::string(PQgetvalue(r[1].get(), 0, 0)), "42");
         },
         2, "1,2,3"},
        {"the host's transaction taken over",
         [&] {
             database->StartTransaction();
             Insere(1);
             db::TransactionGuard t(*database, Mode::TakeOver);
             db::Pipeline(*database, {InsereT(2)}).Commit(t).Run();
         },
         2, "1,2"},
        {"a nesting guard: the opener commits",
         [&] {
             db::TransactionGuard t(*database);
             Insere(1);
             {
                 db::TransactionGuard dentro(*database);
                 db::Pipeline(*database, {InsereT(2)}).Commit(dentro).Run();
                 EXPECT_EQ(Gravados(), "");
             }
             t.Commit();
         },
         3, "1,2"},
        {"no transaction: the statements as one",
         [&] { db::Pipeline(*database, {InsereT(1), InsereT(2)}).Commit().Run(); }, 1,
         "1,2"},
    };
    Confere(casos);
}

// A statement that fails before the commit: nothing is committed, the error is the one the
// statement raises when sent alone, and the guard undoes the transaction's work (the
// caller's too, when it was taken over). A COMMIT the server refuses ends the transaction.
TEST_F(TransactionRoundTrips, AFailureBeforeOrAtTheCommitCommitsNothing) {
    db::DatabaseError sozinho(QString{});
    try {
        db::TransactionGuard t(*database);
        Insere(1);
        Insere(1);
    } catch (const db::DatabaseError& e) {
        sozinho = e;
    }
    ASSERT_TRUE(sozinho.IsUniqueViolation());
    struct Caso {
        const char* nome;
        std::function<void()> trabalho;
    };
    const Caso casos[] = {
        {"own transaction, the failure in the middle of the batch",
         [&] {
             db::TransactionGuard t(*database);
             Insere(1);
             db::Pipeline(*database, {InsereT(2), InsereT(1), InsereT(3)}).Commit(t).Run();
         }},
        {"the host's transaction taken over",
         [&] {
             database->StartTransaction();
             Insere(1);
             db::TransactionGuard t(*database, Mode::TakeOver);
             db::Pipeline(*database, {InsereT(1)}).Commit(t).Run();
         }},
        {"no transaction", [&] { db::Pipeline(*database, {InsereT(1), InsereT(2), InsereT(1)}).Commit().Run(); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        database->ExecSQL(QStringLiteral("delete from t_tr"));
        try {
            c.trabalho();
            ADD_FAILURE() << "duplicate accepted";
        } catch (const db::DatabaseError& e) {
            EXPECT_EQ(e.SqlState(), sozinho.SqlState());
            EXPECT_EQ(e.Message(), sozinho.Message());
            EXPECT_EQ(e.Statement(), sozinho.Statement());
            EXPECT_EQ(e.Constraint(), sozinho.Constraint());
        }
        EXPECT_FALSE(database->InTransaction());
        EXPECT_EQ(Gravados(), "");
        Insere(9);  // the session goes on
        EXPECT_EQ(Gravados(), "9");
    }

    // A check deferred to the commit: the statements ran, the COMMIT is refused.
    database->ExecSQL(QStringLiteral("create table if not exists t_tr_adiada (id int unique deferrable initially deferred)"));
    try {
        db::TransactionGuard t(*database);
        db::Pipeline(*database, {{"insert into t_tr_adiada values (1)", {}}, {"insert into t_tr_adiada values (1)", {}}})
            .Commit(t)
            .Run();
        ADD_FAILURE() << "commit accepted";
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.IsUniqueViolation()) << e.what();
        EXPECT_EQ(e.Statement(), QStringLiteral("COMMIT"));
    }
    EXPECT_FALSE(database->InTransaction());
    EXPECT_EQ(outra->scalar("select count(*) from t_tr_adiada"), "0");
}

// The last write of a transaction sent with its COMMIT (in a pipeline that commits, or held for it)
// on a row another session deleted meanwhile: the write fails on the server, before the COMMIT,
// and nothing the transaction wrote before it is committed, also when code between swallowed
// the write's failure. Reaching its row, the write and the COMMIT take one round trip.
TEST_F(TransactionRoundTrips, ALastWriteThatMeetsNoRowLetsNothingCommit) {
    const auto altera = [](int id) {
        return db::Database::Statement{"update t_tr set nome = 'novo' where id = $1", {db::BindValue(id)}, 1};
    };
    struct Falha {
        const char* nome;
        std::function<void()> trabalho;
    };
    const Falha falhas[] = {
        {"with the commit",
         [&] {
             db::TransactionGuard t(*database);
             Insere(1);
             db::Pipeline(*database, {altera(2)}).Commit(t).Run();
         }},
        {"held, then the commit",
         [&] {
             db::TransactionGuard t(*database);
             Insere(1);
             db::Pipeline(*database, {altera(2)}).Hold();
             t.Commit();
         }},
        {"held, its failure swallowed by a read after it, then the commit",
         [&] {
             db::TransactionGuard t(*database);
             Insere(1);
             db::Pipeline(*database, {altera(2)}).Hold();
             try {
                 database->Execute("select 1");
             } catch (const db::DatabaseError&) {
             }
             t.Commit();
         }},
    };
    for (const Falha& f : falhas) {
        SCOPED_TRACE(f.nome);
        database->ExecSQL(QStringLiteral("delete from t_tr"));
        Insere(2);
        outra->exec("delete from t_tr where id = 2");
        try {
            f.trabalho();
            ADD_FAILURE() << "committed";
        } catch (const db::DatabaseError& e) {
            EXPECT_TRUE(e.IsConcurrentChange()) << e.what();
        }
        EXPECT_FALSE(database->InTransaction());
        EXPECT_EQ(Gravados(), "");
        Insere(9);  // the session goes on
        EXPECT_EQ(Gravados(), "9");
    }

    const Caso casos[] = {
        {"with the commit",
         [&] {
             db::TransactionGuard t(*database);
             Insere(1);
             db::Pipeline(*database, {altera(1)}).Commit(t).Run();
         },
         2, "1"},
        {"held: it goes with the commit",
         [&] {
             db::TransactionGuard t(*database);
             Insere(1);
             db::Pipeline(*database, {altera(1)}).Hold();
             EXPECT_EQ(outra->scalar("select count(*) from t_tr"), "0");
             t.Commit();
             EXPECT_EQ(outra->scalar("select nome from t_tr where id = 1"), "novo");
         },
         2, "1"},
        {"held: it goes before the statement after it",
         [&] {
             db::TransactionGuard t(*database);
             Insere(1);
             db::Pipeline(*database, {altera(1)}).Hold();
             ResultPtrNome(database->Execute("select nome from t_tr where id = 1"), "novo");
             t.Commit();
         },
         3, "1"},
        {"held, and a rollback drops it",
         [&] {
             db::TransactionGuard t(*database);
             Insere(1);
             db::Pipeline(*database, {altera(1)}).Hold();
         },
         2, ""},
    };
    Confere(casos);
}

// Reads after a commit go in its round trip and see what it committed; a statement that fails
// before the COMMIT leaves them unsent. Their answers are kept again without a word to the
// server for the next statement of the same text, and a pipeline is sent once only.
TEST_F(TransactionRoundTrips, APipelineCarriesReadsAfterItsCommitAndAnswersGotEarlier) {
    const db::Database::Statement conta{"select count(*) from t_tr", {}};
    {
        db::TransactionGuard t(*database);
        db::Pipeline p(*database, {InsereT(1), InsereT(2)});
        p.Commit(t).After({conta});
        EXPECT_EQ(Viagens([&] { EXPECT_EQ(p.Run().size(), 2u); }), 1);
        ASSERT_EQ(p.AfterOutcomes().size(), 1u);
        ResultPtrNome(p.AfterOutcomes()[0].Take(), "2");
        EXPECT_THROW(p.Send(), std::logic_error);
        EXPECT_EQ(Viagens([&] { db::Pipeline(*database).Answered({conta}, p.AfterOutcomes()).Keep().Send(); }), 0);
        EXPECT_TRUE(db::Pipeline(*database, {conta}).Kept());
        EXPECT_EQ(Viagens([&] { ResultPtrNome(database->Execute(conta.sql), "2"); }), 0);
        EXPECT_FALSE(db::Pipeline(*database, {conta}).Kept());
    }
    {
        db::TransactionGuard t(*database);
        db::Pipeline p(*database, {InsereT(3), InsereT(1)});
        p.Commit(t).After({conta});
        EXPECT_THROW(p.Run(), db::DatabaseError);
        EXPECT_TRUE(p.AfterOutcomes().empty());
    }
    EXPECT_FALSE(database->InTransaction());
    EXPECT_EQ(Gravados(), "1,2");
}

// Queries opened together: their reads in one round trip, each with its own rows; a query in
// portions, and a statement other than the ones sent ahead, go as they would alone.
TEST_F(TransactionRoundTrips, QueriesOpenedTogether) {
    Insere(1);
    Insere(2);
    db::Query a(database.get()), b(database.get()), c(database.get());
    a.SQL.Assign({QStringLiteral("select count(*) n from t_tr")});
    b.SQL.Assign({QStringLiteral("select id from t_tr where id = :id")});
    b.ParamByName(QStringLiteral("id")).Value = 2;
    c.SQL.Assign({QStringLiteral("select 'c' letra")});
    EXPECT_EQ(Viagens([&] { db::Pipeline({&a, &b, &c}).Send(); }), 1);
    EXPECT_EQ(a.FieldByName(QStringLiteral("n")).AsInteger(), 2);
    EXPECT_EQ(b.FieldByName(QStringLiteral("id")).AsInteger(), 2);
    EXPECT_EQ(c.FieldByName(QStringLiteral("letra")).AsString(), QStringLiteral("c"));
    EXPECT_EQ(database->KeptAhead(), 0u);
    for (db::Query* q : {&a, &b, &c}) q->Close();
    // Sent ahead, then another statement first: what was kept goes, every statement runs.
    db::Pipeline(*database, {{"select count(*) from t_tr", {}}}).Keep().Send();
    Insere(3);
    EXPECT_EQ(database->KeptAhead(), 0u);
    a.Open();
    EXPECT_EQ(a.FieldByName(QStringLiteral("n")).AsInteger(), 3);
}

// Reads that went ahead with others are not sent again when the code opens them together: the
// kept answers are taken and only what was not kept goes. A kept failure inside a transaction is
// sent again with what follows it, so that a statement after a failure never runs on its own.
TEST_F(TransactionRoundTrips, BatchTakesWhatWasSentAhead) {
    Insere(1);
    db::Query a(database.get()), b(database.get());
    a.SQL.Assign({QStringLiteral("select count(*) n from t_tr")});
    b.SQL.Assign({QStringLiteral("select 'b' letra")});
    db::Database::Statement sa, sb;
    ASSERT_TRUE(a.OpenStatement(sa));
    ASSERT_TRUE(b.OpenStatement(sb));
    const db::Database::Statement antes{"select 0", {}};
    db::Pipeline(*database, {antes, sa, sb}).Keep().Send();
    database->Execute(antes.sql);  // taken first, as the code that sent them runs
    EXPECT_EQ(Viagens([&] { db::Pipeline({&a, &b}).Send(); }), 0);
    EXPECT_EQ(a.FieldByName(QStringLiteral("n")).AsInteger(), 1);
    EXPECT_EQ(b.FieldByName(QStringLiteral("letra")).AsString(), QStringLiteral("b"));
    a.Close();
    b.Close();
    // Only the first kept: the second goes, alone, in one round trip.
    db::Pipeline(*database, {sa}).Keep().Send();
    Insere(2);  // another statement first: what was kept goes
    db::Pipeline(*database, {sa}).Keep().Send();
    EXPECT_EQ(Viagens([&] { db::Pipeline({&a, &b}).Send(); }), 1);
    EXPECT_EQ(a.FieldByName(QStringLiteral("n")).AsInteger(), 2);
    EXPECT_EQ(b.FieldByName(QStringLiteral("letra")).AsString(), QStringLiteral("b"));
    EXPECT_EQ(database->KeptAhead(), 0u);

    const db::Database::Statement repetido{"insert into t_tr (id) values ($1)", {db::BindValue(1)}};
    const db::Database::Statement depois{"insert into t_tr (id) values ($1)", {db::BindValue(9)}};
    {
        db::TransactionGuard t(*database);
        db::Pipeline(*database, {repetido, depois}).Keep().Send();
        const std::vector<db::Database::Outcome> r = db::Pipeline(*database, {repetido, depois}).Send();
        ASSERT_EQ(r.size(), 2u);
        EXPECT_TRUE(r[0].error);
        EXPECT_FALSE(r[1].ran);
        t.Commit();
    }
    EXPECT_EQ(Gravados(), "1,2");
}



// A commit whose answer the network lost, through a proxy that cuts the connection at its
// COMMIT: the commit raises CommitAnswerLost with what the server says became of the
// transaction, asked on a connection of the component's own (from its parameters), and that is
// what another session finds stored. Through Commit (the COMMIT alone) and a pipeline that commits
// (the last work and the COMMIT in one round trip); with the proxy taking no connection after the cut, the
// outcome cannot be known.
TEST_F(TransactionSuite, ACommitWhoseAnswerIsLostIsResolvedByTheServer) {
    using Cut = orvex::testdb::CuttingProxy::Cut;
    struct Case {
        const char* what;
        Cut cut;
        bool refuseAfter;
        bool withWork;
        db::CommitOutcome outcome;
        const char* stored;
    };
    const Case cases[] = {
        {"commit passed on, its answer lost", Cut::AfterCommit, false, false, db::CommitOutcome::Committed, "1"},
        {"the same, with the last work", Cut::AfterCommit, false, true, db::CommitOutcome::Committed, "1,2"},
        {"cut before the commit", Cut::BeforeCommit, false, false, db::CommitOutcome::Aborted, ""},
        {"the same, with the last work", Cut::BeforeCommit, false, true, db::CommitOutcome::Aborted, ""},
        {"server unreachable after the cut", Cut::AfterCommit, true, false, db::CommitOutcome::Unknown, "1"},
        // The server's session still in its transaction, the client gone without a word: its
        // COMMIT may still be on its way, so nobody can say yet.
        {"cut before the commit, the server's side kept", Cut::BeforeCommitServerKept, false, true,
         db::CommitOutcome::Unknown, ""},
    };
    orvex::testdb::CuttingProxy proxy;
    const std::string through = proxy.conninfo(db().name(), db().login());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.withWork ? " (a pipeline with the commit)" : " (Commit)"));
        outra->exec("delete from t_tr");
        proxy.Arm(Cut::None);  // takes connections again
        PGconn* sessao = PQconnectdb(through.c_str());
        ASSERT_EQ(PQstatus(sessao), CONNECTION_OK) << PQerrorMessage(sessao);
        db::Database cortada(QStringLiteral("Cortada"));
        cortada.SetHandle(sessao);
        cortada.Params.SetValue(QStringLiteral("SERVER NAME"), QString::fromStdString(through));
        std::optional<db::CommitOutcome> dito;
        {
            db::TransactionGuard t(cortada);
            cortada.ExecSQL(QStringLiteral("insert into t_tr (id) values (1)"));
            proxy.Arm(c.cut, c.refuseAfter);
            try {
                if (c.withWork)
                    db::Pipeline(cortada, {{"insert into t_tr (id) values (2)", {}}}).Commit(t).Run();
                else
                    t.Commit();
            } catch (const db::CommitAnswerLost& e) {
                dito = e.Outcome();
                EXPECT_EQ(e.SqlState(), "08006");
            }
        }
        EXPECT_TRUE(proxy.HasCut());
        ASSERT_TRUE(dito) << "the commit did not report its answer lost";
        EXPECT_EQ(int(*dito), int(c.outcome));
        // Where nobody could be asked, the server finishes the commit it was passed in its own
        // time: a busy machine may show it a moment after the client gave up.
        std::string gravados = Gravados();
        for (int i = 0; i < 100 && gravados != c.stored && *c.stored; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            gravados = Gravados();
        }
        EXPECT_EQ(gravados, c.stored);
        cortada.SetHandle(nullptr);
        PQfinish(sessao);
    }
}

}  // namespace
