#include "db/OneRow.h"

#include "db/Query.h"

namespace db {

const QVariant& RowValues::Value(const QString& name) const {
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0) return values_[i];
    throw DataSetError(QStringLiteral("Coluna '%1' não encontrada no resultado.").arg(name));
}

std::optional<RowValues> ReadZeroOrOneRow(Database& db, const QString& sql, const NamedValues& params) {
    Query q(&db);
    q.SQL.SetText(sql);
    for (const auto& [name, value] : params)
        if (Param* p = q.GetParams().FindParam(name)) p->Value = value;
    q.Open();
    const int rows = q.RecordCount();
    if (rows == 0) return std::nullopt;
    if (rows > 1)
        throw DatabaseError(QStringLiteral("A consulta devolveu %1 linhas onde uma era esperada:\n%2").arg(rows).arg(sql),
                            QStringLiteral("P0003"), sql);
    q.First();
    QStringList names;
    QVariantList values;
    for (int i = 0; i < q.FieldCount(); ++i) {
        names << q.FieldAt(i).FieldName();
        values << q.FieldAt(i).Value();
    }
    return RowValues(std::move(names), std::move(values));
}

RowValues ReadOneRow(Database& db, const QString& sql, const NamedValues& params) {
    std::optional<RowValues> row = ReadZeroOrOneRow(db, sql, params);
    if (!row)
        throw DatabaseError(QStringLiteral("A consulta não devolveu nenhuma linha:\n%1").arg(sql), QStringLiteral("P0002"),
                            sql);
    return std::move(*row);
}

}  // namespace db
