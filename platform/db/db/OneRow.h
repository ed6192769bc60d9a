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
    RowValues(QStringList names, QVariantList values) : names_(std::move(names)), values_(std::move(values)) {}
    int Count() const { return int(values_.size()); }
    const QStringList& Names() const { return names_; }
    const QVariant& At(int column) const { return values_.at(column); }
    // By column name, case-insensitively; a name the row does not have raises DataSetError.
    const QVariant& Value(const QString& name) const;

private:
    QStringList names_;
    QVariantList values_;
};

// Runs the statement with its ":name" parameters; exactly one row must come back.
RowValues ReadOneRow(Database& db, const QString& sql, const NamedValues& params = {});
// The same where no row is an answer (nullopt); several rows still raise.
std::optional<RowValues> ReadZeroOrOneRow(Database& db, const QString& sql, const NamedValues& params = {});

}  // namespace db
