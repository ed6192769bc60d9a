#include "C_SomenteLeitura.h"

#include "core/Exceptions.h"
#include "core/ScopeExit.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "ui/Control.h"

namespace {
// Session commands go out as they are: the statement guard's own savepoint would undo a
// SET TRANSACTION on its release.
void Comando(db::Database& banco, const QByteArray& sql) {
    const bool antes = banco.StatementSavepoints;
    banco.StatementSavepoints = false;
    orvex::ScopeExit volta([&banco, antes] { banco.StatementSavepoints = antes; });
    banco.Execute(sql);
}
// Read-only, and within the time limit of the session's read-only statements.
void Limita(db::Database& banco) {
    Comando(banco, "SET TRANSACTION READ ONLY");
    Comando(banco, banco.ReadOnlyLimitSql());
}
}  // namespace

void ExecutaSomenteLeitura(db::Database& banco, const std::function<void(bool)>& acao) {
    // Never committed: the guard undoes what ran, its own transaction or, inside the caller's,
    // its savepoint.
    db::TransactionGuard desfaz(banco);
    Limita(banco);
    acao(!desfaz.Joined());
}

std::vector<ParametroFiltro> ParametrosDe(db::Query& consulta) {
    std::vector<ParametroFiltro> r;
    db::Params& params = consulta.GetParams();
    for (int i = 0; i < params.Count(); ++i) r.push_back({params[i].Value, params[i].Name(), params[i].DataType});
    return r;
}

void ReabreFiltrada(db::Query& consulta, const QString& sql, const std::vector<ParametroFiltro>& valores) {
    ui::CursorGuard ampulheta;
    const QStringList antigo = consulta.SQL.Lines();
    const std::vector<ParametroFiltro> antigos = ParametrosDe(consulta);
    auto liga = [&](const std::vector<ParametroFiltro>& vs) {
        for (const ParametroFiltro& v : vs)
            if (db::Param* p = consulta.GetParams().FindParam(v.nome)) {
                p->DataType = v.tipo;
                p->Value = v.valor;
            }
    };
    try {
        consulta.Close();
        consulta.SQL.SetText(sql);
        liga(valores);
        // From now on every statement the query runs for its rows (the portions read as the
        // grid scrolls included) goes read-only.
        consulta.ReadOnlyStatements = true;
        consulta.Open();
    } catch (...) {
        consulta.Close();
        consulta.SQL.Assign(antigo);
        liga(antigos);
        try {
            consulta.Open();
        } catch (...) {
        }
        throw;
    }
}
