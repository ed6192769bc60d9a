/*
 * Sends a saved product to the webhook. The select is built from the same table of members that
 * names the document's keys, and PostWebhook runs the query and does the push. The commit hook
 * decides whether a push is due, turns a result other than "OK" into an exception and clears the
 * flag only after success.
 */
#include "catalogue/integracao/Webhooks_API_Produtos.h"

#include <algorithm>

#include "U_ORVEX.h"
#include "catalogue/integracao/DocumentoProduto.h"
#include "catalogue/integracao/Webhooks_API_Conn.h"
#include "core/Exceptions.h"
#include "core/FormatSettings.h"
#include "db/Query.h"

namespace {

// TCadastroProduto: the product document (host connection, so it sees the uncommitted save),
// one column of the select for each member, aligned.
QString SqlCadastroProduto() {
    // Works in two passes: the first collects the expressions and the widest one, the second pads
    // them and adds the aliases. A member without a column puts its `valor` into the select as it
    // stands, so that has to be a valid SQL expression. The quotes around the alias keep the key's
    // upper and lower case, which PostgreSQL would otherwise fold.
    QStringList expressoes;
    qsizetype largura = 0;
    for (const integracao::MembroDocumento& m : integracao::MembrosProduto) {
        expressoes << (m.coluna ? QStringLiteral("produto.") + QLatin1String(m.coluna) : QString::fromLatin1(m.valor));
        largura = std::max(largura, expressoes.last().size());
    }
    QString sql = QStringLiteral("select ");
    for (qsizetype i = 0; i < expressoes.size(); ++i)
        sql += (i ? QStringLiteral("\n      ,") : QString()) + expressoes[i].leftJustified(largura) +
               QStringLiteral(" as \"") + QLatin1String(integracao::MembrosProduto[i].chave) + QLatin1Char('"');
    return sql + QStringLiteral("\n  from orvex_ven.produto produto\n"
                                " where produto.sequencial_produto = :sequencial_produto");
}

const QString Recurso = QStringLiteral("Produtos");

}  // namespace

QString TProdutos::Post_Produto_Novo(const QString& ASequencial_Produto, const QString& AOperacao,
                                     const QString& AJsonRetorno, bool recursoVerificado) {
    db::Query TCadastroProduto;
    TCadastroProduto.Name = QStringLiteral("TCadastroProduto");
    static const QString sql = SqlCadastroProduto();  // made once from the members' table
    TCadastroProduto.SQL.SetText(sql);
    TCadastroProduto.ParamByName(QStringLiteral("sequencial_produto"))
        .SetAsFloat(orvex::StrToFloat(ASequencial_Produto).value_or(0));
    // The pushed key is read from the first entry of MembrosProduto, so that entry has to stay the
    // numeric product code; reordering the table would change the key.
    return PostWebhook(
        Recurso, TCadastroProduto, QStringLiteral("Produto não foi encontrado, Verifique."),
        [](db::DataSet& d) {
            return orvex::FloatToInvariant(
                d.FieldByName(QLatin1String(integracao::MembrosProduto[0].chave)).AsFloat());
        },
        AOperacao, AJsonRetorno, recursoVerificado);
}

void OnCommitProdutosDetalhe(bool excluindo, QString& Tipo_Operacao, QString& EnviaWebHooks,
                             const QString& sequencial_produto) {
    // The flags are tested first, so a save with nothing to push costs no database lookup.
    if (excluindo) return;
    if (Tipo_Operacao != QLatin1String("I") && Tipo_Operacao != QLatin1String("U")) return;
    if (EnviaWebHooks != QLatin1String("S")) return;
    if (!ExisteRecursoIntegracao(TConexao::NomeApi(), Recurso)) return;
    try {
        TProdutos produtos;
        const QString resultado =
            produtos.Post_Produto_Novo(sequencial_produto, Tipo_Operacao, QStringLiteral("N"), /*recursoVerificado=*/true);
        // Thrown inside the try on purpose: the handler below adds the heading, as it does for
        // exceptions from the push itself.
        if (resultado != QLatin1String("OK")) throw orvex::Exception(resultado);
        EnviaWebHooks = QStringLiteral("N");
    } catch (const orvex::Exception& e) {
        throw orvex::Exception(QStringLiteral("Erro ao comunicar com o WebHooks ") + e.Message());
    } catch (const std::exception& e) {
        throw orvex::Exception(QStringLiteral("Erro ao comunicar com o WebHooks ") + QString::fromUtf8(e.what()));
    }
}
