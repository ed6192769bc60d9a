#include "db/Transaction.h"

#include <atomic>

#include "db/Database.h"

#include <libpq-fe.h>

namespace db {

namespace {
QByteArray NewSavepointName() {
    static std::atomic<unsigned> counter{0};
    return "orvex_guard_" + QByteArray::number(++counter);
}
}  // namespace

TransactionGuard::TransactionGuard(Database& db, Mode mode) : db_(db), mode_(mode) {
    db_.EnsureConnected();
    joined_ = db_.InTransaction();
    if (!joined_) {
        db_.StartTransaction();
        return;
    }
    if (mode_ == Mode::Nest) {
        // Sent as it is, with the next statement: the statement guard's own savepoint would
        // take this one with it.
        savepoint_ = NewSavepointName();
        db_.Defer("SAVEPOINT " + savepoint_);
    }
}

TransactionGuard::~TransactionGuard() {
    if (done_) return;
    try {
        if (!db_.InTransaction()) return;
        if (!savepoint_.isEmpty()) {
            // Nothing ran under a savepoint still waiting to go: it goes no more.
            // (A write held since went under it: it goes no more either.)
            if (db_.Undefer("SAVEPOINT " + savepoint_))
                db_.held_.clear();
            else
                db_.ExecSimple(("ROLLBACK TO SAVEPOINT " + savepoint_ + "; RELEASE SAVEPOINT " + savepoint_).constData());
        } else
            db_.Rollback();
    } catch (...) {
        // Nothing to add to the failure being handled: the work is not committed either way.
    }
}

void TransactionGuard::Commit() {
    if (done_) throw DatabaseError(QStringLiteral("A transação já foi concluída."), QStringLiteral("25000"));
    if (!savepoint_.isEmpty()) {
        // The release goes with the next statement (or the commit) of the transaction.
        if (!db_.Undefer("SAVEPOINT " + savepoint_)) db_.Defer("RELEASE SAVEPOINT " + savepoint_);
    } else if (db_.InTransaction()) {
        try {
            db_.Commit();  // a commit the server refuses ends the transaction all the same
        } catch (const CommitAnswerLost&) {
            done_ = true;  // over, whatever became of it
            throw;
        }
    }
    done_ = true;
}

int LockWaitLimit::DefaultMs = 10000;

LockWaitLimit::LockWaitLimit(Database& db, int ms) : db_(db), before_(db.lockWaitMs_) { db_.lockWaitMs_ = ms; }

LockWaitLimit::~LockWaitLimit() { db_.lockWaitMs_ = before_; }

}  // namespace db
