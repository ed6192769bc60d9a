#pragma once
// Running statements that must not write: a user's free filter condition (held to what a
// criterion may be by CriterioPermitido.h before it is sent) runs, in its test and in every open
// of the filtered list, with the session read-only, rolled back, time- and memory-bound, as a
// second wall behind that check.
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

// Reopens a list query with a new SQL text and parameter values (by name), the session
// read-only (the text may hold the user's own condition): the query is marked
// ReadOnlyStatements, so that every later statement it runs for its rows (the portions it
// reads as the grid scrolls, a refresh) goes read-only as well. When that fails the query
// goes back to the text and values it had and opens again, and the failure propagates.
void ReabreFiltrada(db::Query& consulta, const QString& sql, const std::vector<ParametroFiltro>& valores);
