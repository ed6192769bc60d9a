#pragma once
// Running statements that must not write: a user's free filter condition can call any
// routine, so its test and the open of the filtered list run with the session read-only.
#include <functional>

namespace db {
class Database;
}

// Runs `acao` with the session unable to write. Outside a transaction: in a read-only
// transaction of its own, committed at the end, so that a cursor held open over the result
// survives (it is read to the end inside the read-only transaction). Inside the caller's
// transaction: under a savepoint in read-only mode that is rolled back at the end, leaving
// the caller's transaction as it was; a cursor opened meanwhile does not survive, so
// `acao` is told (false) to read its rows at once. A failure rolls back and propagates.
void ExecutaSomenteLeitura(db::Database& banco, const std::function<void(bool cursoresSobrevivem)>& acao);
