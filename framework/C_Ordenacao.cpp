/*
 * Cuts a query's SQL at its last ORDER BY marker, writes a new sort line there and reopens the
 * query.
 */
#include "C_Ordenacao.h"

#include "db/Query.h"
#include "ui/Control.h"

QString CampoEntreAspas(const QString& campo) {
    QString nome = campo;
    // CODIGO becomes "codigo", while Codigo has small letters already and keeps its case.
    if (nome == nome.toUpper()) nome = nome.toLower();
    nome.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + nome + QLatin1Char('"');
}

void OrdenaConsultaPorCampo(db::Query& consulta, const QString& campo, const OpcoesOrdenacao& opcoes) {
    ui::CursorGuard ampulheta;
    static const QString marcaOrder = QStringLiteral("/* Clausula ORDER BY */");
    static const QString marcaWhere = QStringLiteral("/* Clausula WHERE */");
    QStringList linhas = consulta.SQL.Lines();
    const bool temWhere = linhas.join(QLatin1Char('\n')).contains(marcaWhere);
    int ultima = -1;
    for (int i = 0; i < linhas.size(); ++i)
        if (linhas[i].contains(marcaOrder)) ultima = i;
    if (ultima >= 0) linhas = linhas.mid(0, ultima);
    // With the default options the WHERE marker is added on the first sort only: later sorts find
    // the ORDER BY marker, so ultima is no longer -1.
    if (opcoes.whereSoQuandoAusente ? !temWhere : ultima < 0) linhas << marcaWhere;
    linhas << marcaOrder;
    QString order = QStringLiteral("ORDER BY ") + CampoEntreAspas(campo);
    if (!opcoes.direcao.isEmpty()) order += QLatin1Char(' ') + opcoes.direcao.trimmed();
    linhas << order;
    consulta.Close();
    consulta.SQL.Assign(linhas);
    consulta.Open();
}
