#pragma once
// A scoped transaction: work that must be written together, or not at all.
//
//   db::TransactionGuard t(banco);           // begins, or joins the transaction already open
//   ... statements ...
//   t.Commit();                              // without it the destructor undoes the work
//
// Created on a database with no transaction open, the guard begins one and owns it: Commit()
// commits, and a guard left without Commit() (an exception, an early return) rolls it back.
//
// Created while a transaction is open, the guard joins it; what it does then is its mode:
//
// - Nest (the default): the guard's work goes under a savepoint of its own. Commit()
//   releases the savepoint and leaves the commit to whoever opened the transaction; without
//   Commit() only the guard's work is undone, and the transaction goes on. Work that must
//   commit together with the caller's (a log row written from a commit hook) uses this.
// - TakeOver: the guard takes the open transaction as its own. Commit() commits it, the
//   caller's earlier work included, and without Commit() the whole transaction is rolled
//   back. This is the policy of a save from the record windows: a save commits a transaction
//   its caller opened before it.
//
// The destructor never raises: a rollback that fails (the connection is gone) is dropped, the
// server having undone the transaction in any case. Commit() raises what the commit raises;
// a transaction the server refused to commit is over, and the destructor leaves it alone.
// A commit whose answer the connection lost raises CommitAnswerLost with what the server says
// became of the transaction (committed, rolled back, or not to be known): the guard is over.
#include <QByteArray>
#include <vector>

#include "db/Database.h"

namespace db {

class TransactionGuard {
public:
    enum class Mode { Nest, TakeOver };

    explicit TransactionGuard(Database& db, Mode mode = Mode::Nest);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    // Makes the guard's work stay (see above). Once only; a second call raises.
    void Commit();
    // The guard's last work can go with its COMMIT, in one round trip:
    //     db::Pipeline(banco, {update.ExecStatement()}).Commit(guard).Run();
    // (see db::Pipeline::Commit).
    // Whether the guard found a transaction already open.
    bool Joined() const { return joined_; }

private:
    friend class Pipeline;
    Database& db_;
    Mode mode_;
    bool joined_ = false;
    bool done_ = false;
    QByteArray savepoint_;  // set while the guard nests under a savepoint
};

// Within its scope the writes of the datasets' update statements (UpdateSQL) made inside a
// transaction are held (db::Pipeline::Hold): each goes with the transaction's next statement,
// in its round trip, and the last of a save with its COMMIT. A save's row that another session
// changed or deleted meanwhile fails on the server, before the COMMIT, so the save reports the
// conflict with nothing committed.
class HeldWrites {
public:
    explicit HeldWrites(Database& db) : db_(db) { ++db_.holdWrites_; }
    ~HeldWrites() { --db_.holdWrites_; }
    HeldWrites(const HeldWrites&) = delete;
    HeldWrites& operator=(const HeldWrites&) = delete;

private:
    Database& db_;
};

// Every statement of the module waits at most LockWaitLimit::DefaultMs for a lock that another
// session holds (Database::LockWaitMs: lock_timeout set around each statement, local to its
// transaction, and put back; the session's own setting is never changed). A wait that runs out
// fails with SQLSTATE 55P03 (DatabaseError::IsLockNotAvailable) instead of holding the window for
// as long as the other session keeps its lock. A LockWaitLimit sets another limit for the
// statements of its scope on that database.
class LockWaitLimit {
public:
    explicit LockWaitLimit(Database& db, int ms = DefaultMs);
    ~LockWaitLimit();
    LockWaitLimit(const LockWaitLimit&) = delete;
    LockWaitLimit& operator=(const LockWaitLimit&) = delete;

    // How long a statement waits for a row that another session has locked.
    static int DefaultMs;

private:
    Database& db_;
    int before_;
};

}  // namespace db
