#include "db/OneRow.h"

#include "db/Query.h"
#include "db/Transaction.h"

#include <libpq-fe.h>

namespace db {

const QVariant& RowValues::Value(const QString& name) const {
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0) return values_[i];
    throw DataSetError(QStringLiteral("Coluna '%1' não encontrada no resultado.").arg(name));
}

ServerValue RowValues::Exact(const QString& name) const {
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0) {
            if (i < int(exact_.size())) return exact_[size_t(i)];
            break;
        }
    throw DataSetError(QStringLiteral("Coluna '%1' não encontrada no resultado.").arg(name));
}

QString MensagemAlteradoPorOutro() {
    return QStringLiteral("O registro foi alterado ou excluído por outro usuário depois que esta janela o leu. "
                          "Nada foi gravado.");
}

void WriteRows(Database& db, const QString& sql, const NamedValues& params, int rows) {
    TransactionGuard own(db);
    const ResultPtr res = db.ExecSQL(sql, params);
    const int changed = atoi(PQcmdTuples(res.get()));
    if (changed == 0 && rows > 0) throw DatabaseError(MensagemAlteradoPorOutro(), QStringLiteral("40001"), sql);
    if (changed != rows)
        throw DatabaseError(QStringLiteral("Falha na atualização do registro: %1 linhas alteradas onde %2 eram esperadas.")
                                .arg(changed)
                                .arg(rows),
                            QString(), sql);
    own.Commit();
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
    std::vector<ServerValue> exact;
    for (int i = 0; i < q.FieldCount(); ++i) {
        names << q.FieldAt(i).FieldName();
        values << q.FieldAt(i).Value();
        ServerValue v;
        q.ReadServerValue(q.FieldAt(i), v);
        exact.push_back(std::move(v));
    }
    return RowValues(std::move(names), std::move(values), std::move(exact));
}

RowValues ReadOneRow(Database& db, const QString& sql, const NamedValues& params) {
    std::optional<RowValues> row = ReadZeroOrOneRow(db, sql, params);
    if (!row)
        throw DatabaseError(QStringLiteral("A consulta não devolveu nenhuma linha:\n%1").arg(sql), QStringLiteral("P0002"),
                            sql);
    return std::move(*row);
}

}  // namespace db
