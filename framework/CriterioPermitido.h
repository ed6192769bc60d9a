#pragma once
// The free criterion of the filter dialogs (the WHERE condition a user writes in TF_FiltroGlobal's
// memo), read by PostgreSQL's own parser (libpg_query: the server's grammar and lexer, the
// PostgreSQL 15 ones) and held to a closed list of what a criterion may be. The walk of the parse
// tree accepts only the node kinds, keys, operators, types and functions it names; anything else,
// a node kind it does not know included, is refused before anything is sent, with the reason in
// Portuguese. The read-only, rolled-back, time- and memory-bound run of the filtered list
// (C_SomenteLeitura.h) stays behind it.
//
// A criterion is one boolean expression made of:
//   - the fields of the filtered list, as the server names them (unquoted names fold to small
//     letters), alone or as X.field (X is the list in the filtered text);
//   - constants: numbers, texts between apostrophes (E'...' too), TRUE, FALSE, NULL;
//   - = <> != < <= > >=, + - * / %, ||, [NOT] LIKE, [NOT] ILIKE (ESCAPE too), [NOT] IN (list),
//     [NOT] BETWEEN, IS [NOT] NULL, IS [NOT] TRUE/FALSE, IS [NOT] DISTINCT FROM, AND, OR, NOT,
//     CASE, COALESCE, NULLIF, GREATEST, LEAST;
//   - casts (CAST, ::, type 'text') to text, varchar, char, numeric, integer, smallint, bigint,
//     real, double precision, boolean, date, time, timestamp, timestamptz and interval;
//   - CURRENT_DATE, CURRENT_TIME, CURRENT_TIMESTAMP, LOCALTIME, LOCALTIMESTAMP, USER,
//     CURRENT_USER, SESSION_USER;
//   - the functions of FuncoesDoCriterio() (text, number and date; orafce's NVL, NVL2, DECODE,
//     TO_CHAR, TO_DATE, TRUNC, ADD_MONTHS and the like), unqualified or in pg_catalog, oracle or
//     public; those that could make a value grow with each nesting take constants where it grows
//     (TO_CHAR's format, CONCAT_WS's separator, LPAD's and RPAD's length up to 1000, REPLACE's
//     texts, the new one no longer than the old);
//   - subqueries as [NOT] IN (SELECT ...), = ANY (SELECT ...) and [NOT] EXISTS (SELECT ...) over
//     tables and views the login may read (outside pg_catalog and information_schema), listed in
//     FROM with commas and an optional alias, with a WHERE under the same rules; their columns
//     are checked against the columns of those relations that the login may read, and may name
//     the fields of the list and of the enclosing subqueries.
// Not: aggregates, window functions, set-returning functions, any other function, operator or
// type, a subquery anywhere else (as a value, ARRAY(SELECT ...), in FROM), VALUES, JOIN, GROUP BY,
// ORDER BY, LIMIT, UNION, parameters, COLLATE, arrays, rows, comments, dollar-quoted texts, a
// second statement, a text longer than TamanhoMaximoCriterio characters.
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace db {
class Database;
}

namespace criterio {

// The longest criterion, in characters.
inline constexpr int TamanhoMaximoCriterio = 8000;

// A relation a subquery of a criterion reads: the columns the login may read, as the server
// spells them.
struct Relacao {
    QStringList colunas;
};
// Finds a relation a subquery names (schema empty when unqualified; both as the parser left them):
// nothing when it is not a table or view the login may read.
using Localiza = std::function<std::optional<Relacao>(const QString& esquema, const QString& nome)>;

// Refuses, with orvex::Exception and the reason, a criterion that is not one boolean expression
// of what the list above allows; `campos` are the filtered list's fields as the server names them.
// Relations of subqueries are found through `localiza`, once each.
void Verifica(const QString& criterio, const QStringList& campos, const Localiza& localiza);

// The walk itself over one expression of the parse tree (libpg_query's JSON form), for a tree
// given as such.
void VerificaExpressao(const QJsonValue& expressao, const QStringList& campos, const Localiza& localiza);

// The relations of the database, as its session resolves their names (the module's search path)
// and with the login's rights: one statement per relation.
Localiza RelacoesDoBanco(db::Database& banco);

// The functions a criterion may call, by name.
const QStringList& FuncoesDoCriterio();

}  // namespace criterio
