#include "C_SomenteLeitura.h"

#include <libpq-fe.h>

#include <QRegularExpression>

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

void RecusaCriterioQueMudaSessao(db::Database& banco, const QString& sql, const std::vector<ParametroFiltro>& valores) {
    // Only what a user's condition may name: the statement's own parameters, by name.
    db::NamedValues nomeados;
    for (const ParametroFiltro& v : valores) nomeados.emplace_back(v.nome, v.valor);
    const db::ResultPtr plano = banco.ExecSQL(QStringLiteral("EXPLAIN (VERBOSE) ") + sql, nomeados);
    QString texto;
    for (int i = 0; i < PQntuples(plano.get()); ++i) texto += QString::fromUtf8(PQgetvalue(plano.get(), i, 0)) + QLatin1Char('\n');
    static const QRegularExpression literal(QStringLiteral("'(?:[^']|'')*'"));
    static const QRegularExpression proibida(QStringLiteral(
        "\\b(set_config|query_to_xml|query_to_xmlschema|query_to_xml_and_xmlschema|ts_stat)\\s*\\("));
    const QRegularExpressionMatch m = proibida.match(texto.remove(literal));
    if (m.hasMatch())
        throw orvex::Exception(QStringLiteral("O critério não pode chamar %1: um critério não muda os parâmetros da sessão "
                                              "nem executa outro comando.")
                                   .arg(m.captured(1)));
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
