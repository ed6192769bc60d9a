#pragma once
// Reads whose result has a known shape: a look-up that must find exactly one row, or at most
// one. A result of another size raises a DatabaseError that names the statement (SQLSTATE
// P0002 when no row came back, P0003 when several did), instead of a caller reading the
// first row of whatever came.
//
//   const db::RowValues r = db::ReadOneRow(banco, "select nome, preco from produto where id = :id",
//                                          {{"id", id}});
//   QString nome = r.Value("NOME").toString();
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "db/DataSet.h"

namespace db {

// The values of one row, typed as a query's fields are (null = invalid QVariant), with the
// column names in capitals as datasets report them.
class RowValues {
public:
    RowValues(QStringList names, QVariantList values, std::vector<ServerValue> exact = {})
        : names_(std::move(names)), values_(std::move(values)), exact_(std::move(exact)) {}
    int Count() const { return int(values_.size()); }
    const QStringList& Names() const { return names_; }
    const QVariant& At(int column) const { return values_.at(column); }
    // By column name, case-insensitively; a name the row does not have raises DataSetError.
    const QVariant& Value(const QString& name) const;
    // The value as the server gave it (its text form, or null), to compare with exactly later.
    ServerValue Exact(const QString& name) const;

private:
    QStringList names_;
    QVariantList values_;
    std::vector<ServerValue> exact_;
};

// Runs the statement with its ":name" parameters; exactly one row must come back.
RowValues ReadOneRow(Database& db, const QString& sql, const NamedValues& params = {});
// The same where no row is an answer (nullopt); several rows still raise.
std::optional<RowValues> ReadZeroOrOneRow(Database& db, const QString& sql, const NamedValues& params = {});

// A change of rows the user saw, outside the cached updates (a statement of a window's own):
// it must reach exactly `rows` rows. The statement runs in the caller's transaction under a
// savepoint of its own, or in a transaction of its own, and what it changed stays only when
// the count is right. None where some were expected means the rows are not what the window
// showed (another session changed or deleted them, a condition of the statement that they are
// unchanged no longer holds): DatabaseError 40001 (IsConcurrentChange) with a message that
// says so. Another count: DatabaseError with the statement. Its wait for another session's
// lock is bounded as every statement's.
void WriteRows(Database& db, const QString& sql, const NamedValues& params = {}, int rows = 1);
// The message of a change refused because its rows changed since they were read.
QString MensagemAlteradoPorOutro();

}  // namespace db
