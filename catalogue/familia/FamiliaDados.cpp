#include "catalogue/familia/FamiliaDados.h"

#include "U_ORVEX.h"
#include "core/Exceptions.h"

namespace {

const QString kQ_Familia = QStringLiteral(R"(SELECT F.*,
       A.NOME      AS NOME_ALMOXARIFADO,
       I.DESCRICAO AS DESCRICAO_IDENTIFICACAO,
       U.DESCRICAO AS DESCRICAO_UNIDADE_MEDIDA,
       M.DESCRICAO AS DESCRICAO_MARCA,
       L.CODIGO_LINHA,
       L.DESCRICAO AS DESCRICAO_LINHA,
       G.CODIGO_GRUPO_ICMS,
       G.DESCRICAO AS DESCRICAO_GRUPO_ICMS,
       T.CODIGO_TIPO_EFD,
       T.DESCRICAO AS DESCRICAO_TIPO_ITEM_EFD
  FROM ORVEX_MAT.FAMILIA F
  LEFT JOIN ORVEX_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = F.CODIGO_ALMOXARIFADO
  LEFT JOIN ORVEX_MAT.IDENTIFICACAO I ON I.CODIGO_IDENTIFICACAO = F.CODIGO_IDENTIFICACAO
  LEFT JOIN ORVEX_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = F.CODIGO_UNIDADE_MEDIDA
  LEFT JOIN ORVEX_MAT.MARCA M ON M.CODIGO_MARCA = F.CODIGO_MARCA
  LEFT JOIN ORVEX_VEN.LINHA L ON L.SEQUENCIAL_LINHA = F.SEQUENCIAL_LINHA
  LEFT JOIN ORVEX_VEN.GRUPO_ICMS G ON G.SEQUENCIAL_GRUPO_ICMS = F.SEQUENCIAL_GRUPO_ICMS
  LEFT JOIN ORVEX_FIS.TIPO_ITEM_EFD T ON T.ID_TIPO_ITEM_EFD = F.ID_TIPO_ITEM_EFD
/* Clausula WHERE */
/* Clausula ORDER BY */
 ORDER BY L.CODIGO_LINHA)");

const QString kUpd_FamiliaInsert = QStringLiteral(R"(INSERT INTO ORVEX_MAT.FAMILIA
  (CODIGO_FAMILIA, NOME, CODIGO_ALMOXARIFADO, CLASSIFICACAO_XYZ, CODIGO_IDENTIFICACAO, APLICACAO_DIRETA,
   LEAD_TIME, CODIGO_UNIDADE_MEDIDA, FORMA_COMPRA, CODIGO_MARCA, TIPO_PRODUTO, UTILIZA_PRODUTO,
   SEQUENCIAL_LINHA, MARGEM_VENDA, METODO_CONVERSAO_UNIDADE, OBRIGATORIO_CONTROLE_COTA, IMPRIME_INVENTARIO,
   LOTE_VALIDADE_COMPRA, SEQUENCIAL_GRUPO_ICMS, ESPECIE_VOLUME, ID_TIPO_ITEM_EFD)
VALUES
  (:CODIGO_FAMILIA, :NOME, :CODIGO_ALMOXARIFADO, :CLASSIFICACAO_XYZ, :CODIGO_IDENTIFICACAO, :APLICACAO_DIRETA,
   :LEAD_TIME, :CODIGO_UNIDADE_MEDIDA, :FORMA_COMPRA, :CODIGO_MARCA, :TIPO_PRODUTO, :UTILIZA_PRODUTO,
   :SEQUENCIAL_LINHA, :MARGEM_VENDA, :METODO_CONVERSAO_UNIDADE, :OBRIGATORIO_CONTROLE_COTA, :IMPRIME_INVENTARIO,
   :LOTE_VALIDADE_COMPRA, :SEQUENCIAL_GRUPO_ICMS, :ESPECIE_VOLUME, :ID_TIPO_ITEM_EFD))");

const QString kUpd_FamiliaModify = QStringLiteral(R"(UPDATE ORVEX_MAT.FAMILIA
   SET NOME = :NOME,
       CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO,
       CLASSIFICACAO_XYZ = :CLASSIFICACAO_XYZ,
       CODIGO_IDENTIFICACAO = :CODIGO_IDENTIFICACAO,
       APLICACAO_DIRETA = :APLICACAO_DIRETA,
       LEAD_TIME = :LEAD_TIME,
       CODIGO_UNIDADE_MEDIDA = :CODIGO_UNIDADE_MEDIDA,
       FORMA_COMPRA = :FORMA_COMPRA,
       CODIGO_MARCA = :CODIGO_MARCA,
       TIPO_PRODUTO = :TIPO_PRODUTO,
       UTILIZA_PRODUTO = :UTILIZA_PRODUTO,
       SEQUENCIAL_LINHA = :SEQUENCIAL_LINHA,
       MARGEM_VENDA = :MARGEM_VENDA,
       METODO_CONVERSAO_UNIDADE = :METODO_CONVERSAO_UNIDADE,
       OBRIGATORIO_CONTROLE_COTA = :OBRIGATORIO_CONTROLE_COTA,
       IMPRIME_INVENTARIO = :IMPRIME_INVENTARIO,
       LOTE_VALIDADE_COMPRA = :LOTE_VALIDADE_COMPRA,
       SEQUENCIAL_GRUPO_ICMS = :SEQUENCIAL_GRUPO_ICMS,
       ESPECIE_VOLUME = :ESPECIE_VOLUME,
       ID_TIPO_ITEM_EFD = :ID_TIPO_ITEM_EFD
 WHERE CODIGO_FAMILIA = :OLD_CODIGO_FAMILIA)");

const QString kUpd_FamiliaDelete = QStringLiteral(R"(DELETE FROM ORVEX_MAT.FAMILIA
 WHERE CODIGO_FAMILIA = :OLD_CODIGO_FAMILIA)");


}  // namespace

FamiliaDados::FamiliaDados() {
    Q_Familia.Name = QStringLiteral("Q_Familia");
    Q_Familia.SQL.SetText(kQ_Familia);
    Q_Familia.CachedUpdates = true;
    Q_Familia.UpdateObj = &Upd_Familia;
    Upd_Familia.InsertSQL.SetText(kUpd_FamiliaInsert);
    Upd_Familia.ModifySQL.SetText(kUpd_FamiliaModify);
    Upd_Familia.DeleteSQL.SetText(kUpd_FamiliaDelete);
}

// ---------------------------------------------------------------- rules

namespace familia {

const std::vector<DadoBasico>& DadosBasicos() {
    static const std::vector<DadoBasico> dados = {
        {QStringLiteral("CODIGO_IDENTIFICACAO"),
         QStringLiteral("Atenção! É Obrigatório informar a Identificação. Por favor verifique!"), QStringLiteral("DBEdit4")},
        {QStringLiteral("CODIGO_MARCA"), QStringLiteral("Atenção! É Obrigatório informar a Marca. Por favor verifique!"),
         QStringLiteral("DBEdit1")},
        {QStringLiteral("CODIGO_UNIDADE_MEDIDA"),
         QStringLiteral("Atenção! É Obrigatório informar a Unidade Medida. Por favor verifique!"), QStringLiteral("DBEdit6")},
        {QStringLiteral("CODIGO_ALMOXARIFADO"),
         QStringLiteral("Atenção! É Obrigatório informar o Almoxarifado. Por favor verifique!"), QStringLiteral("DBEdit5")},
        {QStringLiteral("CODIGO_TIPO_EFD"), QStringLiteral("Atenção! É Obrigatório informar o Tipo EFD. Por favor verifique!"),
         QStringLiteral("edtTipoEFD")},
        {QStringLiteral("CODIGO_LINHA"), QStringLiteral("Atenção! É Obrigatório informar a Linha Por favor verifique!"),
         QStringLiteral("edtLinha")},
        {QStringLiteral("CODIGO_GRUPO_ICMS"),
         QStringLiteral("Atenção! É Obrigatório informar o Grupo ICMS. Por favor verifique!"), QStringLiteral("edtGrupoICMS")},
        {QStringLiteral("ESPECIE_VOLUME"),
         QStringLiteral("Atenção! É Obrigatório informar a Espécie Volume. Por favor verifique!"),
         QStringLiteral("edtEspecieVolume")},
    };
    return dados;
}

bool Vazio(const db::DataSet& ds, const QString& campo) {
    const db::Field& f = ds.FieldByName(campo);
    return f.IsNull() || f.AsString().isEmpty();
}

const DadoBasico* PrimeiroDadoBasicoVazio(const db::DataSet& ds) {
    for (const DadoBasico& d : DadosBasicos())
        if (Vazio(ds, d.campo)) return &d;
    return nullptr;
}

bool ExigeDadosBasicos() {
    const QVariant v = ValorConfiguracao(QStringLiteral("ATIVA_CAD_PRODUTO_SUPRIMENTO"));
    return v.isValid() && !v.isNull() && v.toDouble() == 1;
}

void ValoresIniciais(db::DataSet& ds) {
    ds.FieldByName(QStringLiteral("CODIGO_FAMILIA")).SetValue(ProximaSequencia(QStringLiteral("orvex_mat.sq_familia")));
    ds.FieldByName(QStringLiteral("CLASSIFICACAO_XYZ")).SetValue(QStringLiteral("X"));
    ds.FieldByName(QStringLiteral("APLICACAO_DIRETA")).SetValue(0);
    ds.FieldByName(QStringLiteral("FORMA_COMPRA")).SetValue(QStringLiteral("PC"));
    ds.FieldByName(QStringLiteral("MINIMO_PARTICIPANTES")).SetValue(1);
    ds.FieldByName(QStringLiteral("LEAD_TIME")).SetValue(0);
    ds.FieldByName(QStringLiteral("METODO_CONVERSAO_UNIDADE")).SetValue(QStringLiteral("E"));
    ds.FieldByName(QStringLiteral("UTILIZA_PRODUTO")).SetValue(0);
    ds.FieldByName(QStringLiteral("OBRIGATORIO_CONTROLE_COTA")).SetValue(0);
    ds.FieldByName(QStringLiteral("IMPRIME_INVENTARIO")).SetValue(1);
    ds.FieldByName(QStringLiteral("LOTE_VALIDADE_COMPRA")).SetValue(0);
}

bool NomeAlterado(const db::DataSet& ds) {
    const db::Field& nome = ds.FieldByName(QStringLiteral("NOME"));
    const QVariant antigo = ds.State() == db::DataSetState::Insert ? QVariant() : nome.OldValue();
    const bool antigoNulo = !antigo.isValid() || antigo.isNull();
    if (nome.IsNull() || antigoNulo) return nome.IsNull() != antigoNulo;
    return nome.AsString() != antigo.toString();
}

}  // namespace familia

