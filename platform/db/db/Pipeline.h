#pragma once
// The one way the module sends statements ahead: a pipeline of statements that go to the server
// together, in one round trip, and whose answers come back in order.
//
//   db::Pipeline p(banco, {a, b});          // reads or writes, each run as Database::Execute runs it
//   const auto outcomes = p.Send();         // one round trip; outcomes[i].Take() gives a's result or raises
//
// What a pipeline holds, in its order:
// - statements (Add): each runs as Execute runs it (search_path, lock wait, and inside a
//   transaction a savepoint of its own). Inside a transaction a failing statement undoes only
//   itself and the ones after it are not run (Outcome::ran false); outside one each commits by
//   itself and every one runs (so batch there only reads), unless the pipeline runs Together.
//   A write whose row count matters says so in Statement::rows: the count is checked on the server,
//   so that a write reaching another count fails there and nothing after it in the round trip
//   runs, its COMMIT included. A statement marked `prepared` goes as Database::ExecutePrepared runs
//   it (extended protocol, its SET LOCAL settings as set_config, for its run alone).
// - statements answered earlier (Answered): not sent; their outcomes are the pipeline's, for a
//   caller that knows the answers still hold (the same look-ups twice in one user action).
// - queries to open (the constructor over queries): their statements go in the round trip and
//   each query then opens, in order, taking its answer; a query that reads in portions, or whose
//   open runs other statements first, opens as it would alone.
// - a commit (Commit): the COMMIT of the open transaction, or of a guard's, after the statements
//   in the same round trip. It goes only when every statement succeeded: one that fails undoes
//   itself, the rest and the COMMIT are not run, and Send raises its error with the transaction
//   open and uncommitted (the guard's destructor rolls it back). A COMMIT the server refuses raises
//   and ends the transaction; one whose answer the connection lost raises CommitAnswerLost.
//   Without a transaction open the statements run as one.
// - reads after the commit (After): each outside the transaction, in the same round trip, sent
//   only when the commit goes; their outcomes follow the statements' in what Send gives.
//
// And what becomes of the answers:
// - Send gives them; Run gives the statements' results, raising the first failure.
// - Keep: they are kept, in order, ahead of what stays kept, for the next Database::Execute calls
//   of the same texts with the same values, which take them instead of going to the server (code
//   written one statement at a time, a window's queries opened one after another, then runs as
//   before in one round trip). A call that does not match the first one kept drops what is kept
//   (Database::ForgetAhead drops it too).
// - Hold (inside a transaction): nothing is sent now; the statements ride at the head of the
//   transaction's next round trip, whatever goes in it (the COMMIT included), and `done` gets
//   each one's result when it ran. A held statement that fails raises its error from the call
//   that sent it, and the transaction then refuses to commit (the error again) until it is
//   rolled back. A rollback (of the transaction, or of a guard's savepoint taken before it) drops
//   it unsent. Outside a transaction the statements run at once. Inside a db::HeldWrites scope
//   the datasets' update statements (UpdateSQL's modify and delete, counted to one row) are held
//   this way: a record window's save sends its row's write with its COMMIT.
//
// The first statements of a pipeline that are kept already (an earlier pipeline that kept its
// answers, a caller that sent them with its own) are not sent again: their kept answers are taken
// and only the rest goes (a kept failure is sent again, so nothing after a failure inside a
// transaction runs on its own). A pipeline that runs Together takes kept answers only for the
// whole of it. So a pipeline whose statements a caller sent ahead costs no round trip.
#include <functional>
#include <initializer_list>
#include <vector>

#include "db/Database.h"

namespace db {

class Query;
class TransactionGuard;

class Pipeline {
public:
    using Statement = Database::Statement;
    using Outcome = Database::Outcome;

    explicit Pipeline(Database& db, std::vector<Statement> statements = {});
    // Opens the queries not open yet: over the database of the first of them, its statement and
    // those of the others on the same database in the round trip (when there are two or more).
    Pipeline(std::initializer_list<Query*> opens);
    explicit Pipeline(const std::vector<Query*>& opens);
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    Pipeline& Add(Statement statement);
    Pipeline& Add(const std::vector<Statement>& statements);
    // Statements whose outcomes were got earlier, in their order: not sent again.
    Pipeline& Answered(const std::vector<Statement>& statements, const std::vector<Outcome>& outcomes);
    // Outside a transaction, the statements run as one (a single implicit transaction): a failure
    // undoes the ones before it and the rest are not run.
    Pipeline& Together();
    Pipeline& Keep();
    // Then the COMMIT of the open transaction.
    Pipeline& Commit();
    // Then the guard's commit: the guard is done when the commit went. A nesting guard runs the
    // statements and leaves its release, as ever, to the next statement (and sends no reads after).
    Pipeline& Commit(TransactionGuard& guard);
    Pipeline& After(const std::vector<Statement>& reads);

    // Sends what the pipeline holds and gives the outcomes of its statements (answered ones
    // included) and then of its reads after the commit. Once only.
    std::vector<Outcome> Send();
    // Sends, and gives the statements' results in order, raising the first failure.
    std::vector<ResultPtr> Run();
    // Holds the statements for the transaction's next round trip (see above).
    void Hold(std::function<void(const ResultPtr&)> done = {});

    // Whether what is kept begins with the pipeline's statements (the same texts and values, in
    // this order): a caller sent them ahead with its own, and sending them costs no round trip.
    bool Kept() const;

    // The outcomes of the reads after the commit that Send gave (none when the commit did not go).
    const std::vector<Outcome>& AfterOutcomes() const { return afterOutcomes_; }

private:
    void Used();
    std::vector<Outcome> Opens();

    Database* db_ = nullptr;
    std::vector<Statement> statements_;
    std::vector<Outcome> answered_;  // the outcomes of the first answered_.size() statements
    std::vector<Query*> opens_;
    std::vector<Statement> after_;
    std::vector<Outcome> afterOutcomes_;
    TransactionGuard* guard_ = nullptr;
    bool together_ = false;
    bool keep_ = false;
    bool commit_ = false;
    bool used_ = false;
};

}  // namespace db
