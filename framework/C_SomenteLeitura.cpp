#include "C_SomenteLeitura.h"

#include "db/Database.h"
#include "db/Query.h"
#include "ui/Control.h"

void ExecutaSomenteLeitura(db::Database& banco, const std::function<void(bool)>& acao) { banco.RunReadOnly(acao); }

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
    // From now on every open of the query, whoever asks for it, runs read-only.
    consulta.ReadOnlyOpen = true;
    try {
        consulta.Close();
        consulta.SQL.SetText(sql);
        liga(valores);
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
