#include "catalogue/integracao/Webhooks_API_Produtos.h"

#include "U_ORVEX.h"
#include "catalogue/integracao/Webhooks_API_Conn.h"
#include "core/Exceptions.h"
#include "core/FormatSettings.h"
#include "db/Query.h"

namespace {

// TCadastroProduto: the product document (host connection, so it sees the uncommitted save).
const QString SqlCadastroProduto = QStringLiteral(R"(select produto.codigo_produto        as "codigo_produto"
      ,produto.descricao             as "nome"
      ,'P'                           as "tipo"
      ,produto.codigo_unidade_medida as "codigo_unidade_medida"
      ,produto.codigo_almoxarifado   as "codigo_almoxarifado"
      ,produto.codigo_familia        as "codigo_familia"
      ,produto.codigo_grupo          as "codigo_grupo"
  from orvex_ven.produto produto
 where produto.sequencial_produto = :sequencial_produto)");

const QString Recurso = QStringLiteral("Produtos");

}  // namespace

QString TProdutos::Post_Produto_Novo(const QString& ASequencial_Produto, const QString& AOperacao,
                                     const QString& AJsonRetorno) {
    db::Query TCadastroProduto;
    TCadastroProduto.Name = QStringLiteral("TCadastroProduto");
    TCadastroProduto.SQL.SetText(SqlCadastroProduto);
    TCadastroProduto.ParamByName(QStringLiteral("sequencial_produto"))
        .SetAsFloat(orvex::StrToFloat(ASequencial_Produto).value_or(0));
    return PostWebhook(
        Recurso, TCadastroProduto, QStringLiteral("Produto não foi encontrado, Verifique."),
        [](db::DataSet& d) {
            return orvex::FloatToInvariant(d.FieldByName(QStringLiteral("codigo_produto")).AsFloat());
        },
        AOperacao, AJsonRetorno);
}

void OnCommitProdutosDetalhe(bool excluindo, QString& Tipo_Operacao, QString& EnviaWebHooks,
                             const QString& sequencial_produto) {
    if (excluindo) return;
    if (Tipo_Operacao != QLatin1String("I") && Tipo_Operacao != QLatin1String("U")) return;
    if (EnviaWebHooks != QLatin1String("S")) return;
    if (!ExisteRecursoIntegracao(TConexao::NomeApi(), Recurso)) return;
    try {
        TProdutos produtos;
        const QString resultado = produtos.Post_Produto_Novo(sequencial_produto, Tipo_Operacao, QStringLiteral("N"));
        if (resultado != QLatin1String("OK")) throw orvex::Exception(resultado);
        EnviaWebHooks = QStringLiteral("N");
    } catch (const orvex::Exception& e) {
        throw orvex::Exception(QStringLiteral("Erro ao comunicar com o WebHooks ") + e.Message());
    } catch (const std::exception& e) {
        throw orvex::Exception(QStringLiteral("Erro ao comunicar com o WebHooks ") + QString::fromUtf8(e.what()));
    }
}
