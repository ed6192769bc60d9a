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

// Runs `acao` with the session unable to write (db::Database::RunReadOnly).
void ExecutaSomenteLeitura(db::Database& banco, const std::function<void(bool cursoresSobrevivem)>& acao);

// Reopens a list query with a new SQL text and parameter values (by name). The text may hold
// the user's own condition: the query is marked to open read-only (db::Query::ReadOnlyOpen),
// now and at every later open (a title click's reorder, a refresh). When that fails the
// query goes back to the text and values it had and opens again, and the failure propagates.
void ReabreFiltrada(db::Query& consulta, const QString& sql, const std::vector<ParametroFiltro>& valores);
