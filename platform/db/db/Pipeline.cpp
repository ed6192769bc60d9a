#include "db/Pipeline.h"

#include <stdexcept>

#include "core/ScopeExit.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace db {

namespace {
// A pipeline put together in a way it cannot run: the code's fault, not the server's.
std::logic_error Misuse(const char* what) { return std::logic_error(what); }
}  // namespace

Pipeline::Pipeline(Database& db, std::vector<Statement> statements) : db_(&db), statements_(std::move(statements)) {}

Pipeline::Pipeline(std::initializer_list<Query*> opens) : Pipeline(std::vector<Query*>(opens)) {}

Pipeline::Pipeline(const std::vector<Query*>& opens) {
    for (Query* q : opens) {
        if (!q || q->Active()) continue;
        if (!db_) db_ = q->GetDatabase();
        opens_.push_back(q);
    }
}

Pipeline& Pipeline::Add(Statement statement) {
    statements_.push_back(std::move(statement));
    return *this;
}

Pipeline& Pipeline::Add(const std::vector<Statement>& statements) {
    statements_.insert(statements_.end(), statements.begin(), statements.end());
    return *this;
}

Pipeline& Pipeline::Answered(const std::vector<Statement>& statements, const std::vector<Outcome>& outcomes) {
    // Ahead of the statements to send: what is answered comes first in the pipeline's order.
    if (statements_.size() != answered_.size()) throw Misuse("Pipeline: answered statements come before the others.");
    for (size_t i = 0; i < statements.size() && i < outcomes.size(); ++i) {
        statements_.push_back(statements[i]);
        answered_.push_back(outcomes[i]);
    }
    return *this;
}

Pipeline& Pipeline::Together() {
    together_ = true;
    return *this;
}

Pipeline& Pipeline::Keep() {
    keep_ = true;
    return *this;
}

Pipeline& Pipeline::Commit() {
    commit_ = true;
    return *this;
}

Pipeline& Pipeline::Commit(TransactionGuard& guard) {
    if (db_ != &guard.db_) throw Misuse("Pipeline: the guard is another database's.");
    commit_ = true;
    guard_ = &guard;
    return *this;
}

Pipeline& Pipeline::After(const std::vector<Statement>& reads) {
    after_.insert(after_.end(), reads.begin(), reads.end());
    return *this;
}

void Pipeline::Used() {
    if (used_) throw Misuse("Pipeline: sent already.");
    used_ = true;
    if (!opens_.empty() && (commit_ || !statements_.empty()))
        throw Misuse("Pipeline: queries to open go in a pipeline of their own.");
    if (!answered_.empty() && (commit_ || together_))
        throw Misuse("Pipeline: answered statements neither commit nor run together.");
}

std::vector<Pipeline::Outcome> Pipeline::Opens() {
    Database* d = db_;
    if (!d) return {};
    std::vector<Statement> juntos;
    for (Query* q : opens_) {
        Statement st;
        if (q->GetDatabase() == d && q->OpenStatement(st)) juntos.push_back(std::move(st));
    }
    // One alone opens as it would: its open may run other statements first (an event).
    std::vector<Outcome> saida;
    if (juntos.size() > 1) {
        saida = d->SendBatch(juntos, false);
        d->KeepFirst(juntos, saida);
    }
    orvex::ScopeExit esquece([d] { d->ForgetAhead(); });
    for (Query* q : opens_)
        if (!q->Active()) q->Open();
    return saida;
}

std::vector<Pipeline::Outcome> Pipeline::Send() {
    Used();
    if (!opens_.empty()) return Opens();
    if (!db_) return {};
    Database& d = *db_;
    if (commit_) {
        if (guard_ && guard_->done_)
            throw DatabaseError(QStringLiteral("A transação já foi concluída."), QStringLiteral("25000"));
        std::vector<Outcome> saida;
        if (guard_ && !guard_->savepoint_.isEmpty()) {
            // Nested: the commit is the opener's; the statements' failure raises all the same.
            saida = d.SendBatch(statements_, false);
            for (const Outcome& o : saida) o.Take();
            guard_->Commit();
            return saida;
        }
        try {
            saida = d.SendCommitting(statements_, after_);  // a refused commit ends it all the same
        } catch (const CommitAnswerLost&) {
            if (guard_) guard_->done_ = true;  // over, whatever became of it
            throw;
        }
        if (guard_) guard_->done_ = true;
        if (saida.size() > statements_.size())
            afterOutcomes_.assign(saida.begin() + long(statements_.size()), saida.end());
        return saida;
    }
    std::vector<Outcome> saida = answered_;
    if (statements_.size() > answered_.size()) {
        const std::vector<Statement> enviar(statements_.begin() + long(answered_.size()), statements_.end());
        for (Outcome& o : d.SendBatch(enviar, together_)) saida.push_back(std::move(o));
    }
    if (keep_) d.KeepFirst(statements_, saida);
    return saida;
}

bool Pipeline::Kept() const { return db_ && answered_.empty() && db_->KeepsFirst(statements_); }

std::vector<ResultPtr> Pipeline::Run() {
    const std::vector<Outcome> saida = Send();
    const size_t n = std::min(saida.size(), statements_.size());
    std::vector<ResultPtr> resultados;
    resultados.reserve(n);
    for (size_t i = 0; i < n; ++i) resultados.push_back(saida[i].Take());  // the first failure raises
    return resultados;
}

void Pipeline::Hold(std::function<void(const ResultPtr&)> done) {
    Used();
    if (commit_ || keep_ || together_ || !after_.empty() || !answered_.empty())
        throw Misuse("Pipeline: held statements only ride on the next round trip.");
    if (!db_) return;
    for (Statement& st : statements_) db_->HoldWrite(std::move(st), done);
    statements_.clear();
}

}  // namespace db
