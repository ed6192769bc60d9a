#pragma once
// Running statements that must not write: a user's free filter condition can call any
// routine, so its test and the open of the filtered list run with the session read-only.
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

#include "db/DataSet.h"

namespace db {
class Database;
class Query;
}  // namespace db

// One parameter of a filtered query: its value, name and data type.
struct ParametroFiltro {
    QVariant valor;
    QString nome;
    db::FieldType tipo = db::FieldType::Unknown;
};
// The parameters of a query with their values.
std::vector<ParametroFiltro> ParametrosDe(db::Query& consulta);

// Runs `acao` with the session unable to write, for the time limit of the session's read-only
// statements (db::Database::ReadOnlyTimeoutMs), and undoes whatever it did to the session (a
// setting changed, a transaction-level lock taken) afterwards. Outside a transaction: in a
// read-only transaction of its own, rolled back at the end (`acao` is told, true, that it may
// read through a cursor while it runs). Inside the caller's transaction: under a savepoint in
// read-only mode that is rolled back at the end, leaving the caller's transaction as it was;
// `acao` is told (false) to read its rows at once. A failure rolls back and propagates.
void ExecutaSomenteLeitura(db::Database& banco, const std::function<void(bool cursoresSobrevivem)>& acao);

// Refuses a statement that holds a user's own condition when its plan calls a routine that
// changes the session's settings (set_config: the read-only run's memory bound is work_mem and
// hash_mem_multiplier, which any session may set) or runs a text of its own as a statement
// (query_to_xml and its kin, ts_stat: db/00_base.sql also takes them from PUBLIC). The plan is
// the server's own reading of the statement (EXPLAIN VERBOSE, in the read-only run: nothing of
// it runs), so a name written in any case, quoted, qualified or inside a subquery is found; the
// texts between apostrophes are left out. Raises orvex::Exception with the reason.
void RecusaCriterioQueMudaSessao(db::Database& banco, const QString& sql, const std::vector<ParametroFiltro>& valores);

// Reopens a list query with a new SQL text and parameter values (by name), the session
// read-only (the text may hold the user's own condition): the query is marked
// ReadOnlyStatements, so that every later statement it runs for its rows (the portions it
// reads as the grid scrolls, a refresh) goes read-only as well. When that fails the query
// goes back to the text and values it had and opens again, and the failure propagates.
void ReabreFiltrada(db::Query& consulta, const QString& sql, const std::vector<ParametroFiltro>& valores);
