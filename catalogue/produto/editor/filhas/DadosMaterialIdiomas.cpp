// The data classes of the editor's material, language and GTIN lists: their SQL, update statements
// and dataset events (see DadosMaterialIdiomas.h).
#include "catalogue/produto/editor/filhas/DadosMaterialIdiomas.h"

#include "U_ORVEX.h"
#include "app/Application.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheFilhas.h"
#include "catalogue/produto/editor/filhas/RegrasFilhasProduto.h"
#include "core/Exceptions.h"
#include "ui/Widgets.h"
#include "db/Campo.h"

namespace {

namespace regras = produto::filhas::regras;

// ---- stock records of the material

const char* const SQL_ENDERECAMENTO = R"(SELECT E.*
      ,DECODE(E.ATIVO, 1::numeric, 'Sim', 'Não') ATIVADO
      ,A.NOME
      ,A.CODIGO_EMPRESA
      ,EA.DESCRICAO ENDERECAMENTO
      ,U.DESCRICAO DESCRICAO_UNIDADE_MEDIDA
      ,I.DESCRICAO DESCRICAO_IDENTIFICACAO
      ,(ORVEX.PERMISSAO_EMPRESA(A.CODIGO_EMPRESA)) PERMISSAO
  FROM ORVEX_MAT.ESTOQUE               E
  JOIN ORVEX_MAT.ALMOXARIFADO          A ON E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO
  LEFT JOIN ORVEX_MAT.ENDERECO_ALMOXARIFADO EA ON E.ID_ENDERECO_ALMOXARIFADO = EA.ID_ENDERECO_ALMOXARIFADO
  JOIN ORVEX_MAT.UNIDADE_MEDIDA        U ON U.CODIGO_UNIDADE_MEDIDA = E.CODIGO_UNIDADE_MEDIDA
  LEFT JOIN ORVEX_MAT.IDENTIFICACAO         I ON E.CODIGO_IDENTIFICACAO = I.CODIGO_IDENTIFICACAO
 WHERE E.CODIGO_MATERIAL = :CODIGO_MATERIAL)";

// Only columns of ESTOQUE are written; the names and descriptions the select joins in are for
// display. ID_ENDERECO_ALMOXARIFADO carries the id that Q_EnderecamentoBeforePost resolves from
// the address text, or null for a record without addressing.
const char* const INS_ENDERECAMENTO = R"(INSERT /*PRG# 1733*/ INTO ORVEX_MAT.ESTOQUE
  (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL, ID_ENDERECO_ALMOXARIFADO, ATIVO, CODIGO_UNIDADE_MEDIDA,
   ESTOQUE_MINIMO, ESTOQUE_MAXIMO, CODIGO_IDENTIFICACAO, XYZ)
VALUES
  (:CODIGO_ALMOXARIFADO, :CODIGO_MATERIAL, :ID_ENDERECO_ALMOXARIFADO, :ATIVO, :CODIGO_UNIDADE_MEDIDA,
   :ESTOQUE_MINIMO, :ESTOQUE_MAXIMO, :CODIGO_IDENTIFICACAO, :XYZ))";

// Warehouse and material identify the row and can both be changed, so the WHERE uses their OLD_
// values. Moving a record from warehouse 3 to 5 finds it by 3 and writes 5; with the new value in
// the WHERE it would look for a row that is not there yet.
const char* const MOD_ENDERECAMENTO = R"(UPDATE /*PRG# 1733*/ ORVEX_MAT.ESTOQUE
   SET CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO,
       CODIGO_MATERIAL = :CODIGO_MATERIAL,
       ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO_ALMOXARIFADO,
       ATIVO = :ATIVO,
       CODIGO_UNIDADE_MEDIDA = :CODIGO_UNIDADE_MEDIDA,
       ESTOQUE_MINIMO = :ESTOQUE_MINIMO,
       ESTOQUE_MAXIMO = :ESTOQUE_MAXIMO,
       CODIGO_IDENTIFICACAO = :CODIGO_IDENTIFICACAO,
       XYZ = :XYZ
 WHERE CODIGO_ALMOXARIFADO = :OLD_CODIGO_ALMOXARIFADO
   AND CODIGO_MATERIAL = :OLD_CODIGO_MATERIAL)";

// Both key columns are needed: the material alone would delete its stock records in all
// warehouses.
const char* const DEL_ENDERECAMENTO = R"(DELETE /*PRG# 1733*/ FROM ORVEX_MAT.ESTOQUE
 WHERE CODIGO_ALMOXARIFADO = :OLD_CODIGO_ALMOXARIFADO
   AND CODIGO_MATERIAL = :OLD_CODIGO_MATERIAL)";

// ---- unit conversions of the material

const char* const SQL_CONVERSAO = R"(SELECT V.*
      ,DECODE(V.UNIDADE_DEFAULT, 0::numeric, 'Não', 'Sim') DESCRICAO_DEFAULT
  FROM ORVEX_MAT.V_CONVERSAO_UNIDADE V
 WHERE V.CODIGO_MATERIAL = :CODIGO_MATERIAL)";

// The list reads the view V_CONVERSAO_UNIDADE, but its rows are written to the table
// CONVERSAO_UNIDADE, so the view's other columns have no place here. The casts give the parameters
// a numeric type even when they are null, and COALESCE then stores 0 instead of null.
const char* const INS_CONVERSAO = R"(INSERT /*PRG# 1733*/ INTO ORVEX_MAT.CONVERSAO_UNIDADE
  (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO, UNIDADE_DEFAULT)
VALUES
  (:CODIGO_MATERIAL, :UNIDADE_MEDIDA_CONVERSAO, COALESCE(CAST(:FATOR_CONVERSAO AS numeric), 0),
   COALESCE(CAST(:UNIDADE_DEFAULT AS numeric), 0)))";

// The unit is part of the row's key and editable, hence the OLD_ values in the WHERE. The null
// handling must stay the same as in INS_CONVERSAO, or a changed row would store something other
// than a new one.
const char* const MOD_CONVERSAO = R"(UPDATE /*PRG# 1733*/ ORVEX_MAT.CONVERSAO_UNIDADE
   SET CODIGO_MATERIAL = :CODIGO_MATERIAL,
       UNIDADE_MEDIDA_CONVERSAO = :UNIDADE_MEDIDA_CONVERSAO,
       FATOR_CONVERSAO = COALESCE(CAST(:FATOR_CONVERSAO AS numeric), 0),
       UNIDADE_DEFAULT = COALESCE(CAST(:UNIDADE_DEFAULT AS numeric), 0)
 WHERE CODIGO_MATERIAL = :OLD_CODIGO_MATERIAL
   AND UNIDADE_MEDIDA_CONVERSAO = :OLD_UNIDADE_MEDIDA_CONVERSAO)";

// Material and unit together pick one conversion; dropping the unit would remove the material's
// whole list.
const char* const DEL_CONVERSAO = R"(DELETE /*PRG# 1733*/ FROM ORVEX_MAT.CONVERSAO_UNIDADE
 WHERE CODIGO_MATERIAL = :OLD_CODIGO_MATERIAL
   AND UNIDADE_MEDIDA_CONVERSAO = :OLD_UNIDADE_MEDIDA_CONVERSAO)";

// ---- supplier codes of the material

const char* const SQL_FORNECIMENTO =
    "SELECT V.* FROM ORVEX_MAT.V_MATERIAL_FORNECEDOR V WHERE V.CODIGO_MATERIAL = :CODIGO_MATERIAL";

// SEQUENCIAL_MATERIAL_FORNECEDOR must already be in the row: NovaChave draws it when the row is
// inserted, and the statement has no fallback. The list reads a view, while this writes the table
// behind the list's definition.
const char* const INS_FORNECIMENTO = R"(INSERT /*PRG# 1733*/ INTO ORVEX_MAT.MATERIAL_FORNECEDOR
  (SEQUENCIAL_MATERIAL_FORNECEDOR, CODIGO_FORNECEDOR, CODIGO_MATERIAL, DESCRICAO, CODIGO_UNIDADE_MEDIDA,
   CODIGO_MATERIAL_FORNECEDOR, CATEGORIA, SUBCATEGORIA, GRUPO, SUBGRUPO)
VALUES
  (:SEQUENCIAL_MATERIAL_FORNECEDOR, :CODIGO_FORNECEDOR, :CODIGO_MATERIAL, :DESCRICAO, :CODIGO_UNIDADE_MEDIDA,
   :CODIGO_MATERIAL_FORNECEDOR, :CATEGORIA, :SUBCATEGORIA, :GRUPO, :SUBGRUPO))";

// The row is found by its sequence key alone, which is not in the SET list, so supplier, material
// and supplier code can all change without losing the row.
const char* const MOD_FORNECIMENTO = R"(UPDATE /*PRG# 1733*/ ORVEX_MAT.MATERIAL_FORNECEDOR
   SET CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR,
       CODIGO_MATERIAL = :CODIGO_MATERIAL,
       DESCRICAO = :DESCRICAO,
       CODIGO_UNIDADE_MEDIDA = :CODIGO_UNIDADE_MEDIDA,
       CODIGO_MATERIAL_FORNECEDOR = :CODIGO_MATERIAL_FORNECEDOR,
       CATEGORIA = :CATEGORIA,
       SUBCATEGORIA = :SUBCATEGORIA,
       GRUPO = :GRUPO,
       SUBGRUPO = :SUBGRUPO
 WHERE SEQUENCIAL_MATERIAL_FORNECEDOR = :OLD_SEQUENCIAL_MATERIAL_FORNECEDOR)";

const char* const DEL_FORNECIMENTO = R"(DELETE /*PRG# 1733*/ FROM ORVEX_MAT.MATERIAL_FORNECEDOR
 WHERE SEQUENCIAL_MATERIAL_FORNECEDOR = :OLD_SEQUENCIAL_MATERIAL_FORNECEDOR)";

// ---- descriptions per language (the texts follow in the record window's own update)

const char* const SQL_DESCRICAO = R"(SELECT /*PRG# 1737*/ *
FROM (
    SELECT 
      P.ID_PRODUTO_PCP,
      P.ID_IDIOMA,
      P.SEQUENCIAL_PRODUTO,
      CASE WHEN i.unicode = 0 THEN SUBSTR(p.DESCRICAO,1,255) ELSE '(UNICODE)' END DESCRICAO,
      CASE WHEN i.unicode = 0 THEN SUBSTR(p.DESCRICAO_MINISTERIO,1,255) ELSE '(UNICODE)' END DESCRICAO_MINISTERIO,
      I.DESCRICAO IDIOMA
    FROM ORVEX_VEN.PRODUTO_PCP P,
         ORVEX_PCP.IDIOMA I
    WHERE P.ID_IDIOMA = I.ID_IDIOMA
      AND P.SEQUENCIAL_PRODUTO =:SEQUENCIAL_PRODUTO
    ) X)";

// The two texts go in as fixed markers rather than parameters, because the row's own fields may
// hold only a shortened or masked form of them.
const char* const INS_DESCRICAO = R"(INSERT /*PRG# 1737*/ INTO ORVEX_VEN.PRODUTO_PCP
  (ID_PRODUTO_PCP, ID_IDIOMA, SEQUENCIAL_PRODUTO, DESCRICAO, DESCRICAO_MINISTERIO)
VALUES
  (:ID_PRODUTO_PCP, :ID_IDIOMA, :SEQUENCIAL_PRODUTO, '(UNICODE)', '(UNICODE)'))";

// Leaves both description columns out on purpose. The select returns at most 255 characters of
// them, or the marker '(UNICODE)', so writing the fields back would damage the stored text: a
// description of 400 characters would lose its last 145.
const char* const MOD_DESCRICAO = R"(UPDATE /*PRG# 1737*/ ORVEX_VEN.PRODUTO_PCP
   SET ID_IDIOMA = :ID_IDIOMA,
       SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO
 WHERE ID_PRODUTO_PCP = :OLD_ID_PRODUTO_PCP)";

const char* const DEL_DESCRICAO = R"(DELETE /*PRG# 1737*/ FROM ORVEX_VEN.PRODUTO_PCP
 WHERE ID_PRODUTO_PCP = :OLD_ID_PRODUTO_PCP)";

// ---- GTIN codes

const char* const SQL_EAN13 = R"(  SELECT /*PRG# 1737*/
    id_produto_ean, 
    sequencial_produto, 
    codigo_empresa, 
    empresa, 
    codigo_ean,
    NVL(padrao, 'UI' ) padrao,
    padrao padrao_gravado,
    CASE padrao WHEN '8' THEN 'GTIN-8' WHEN '12' THEN 'GTIN-12' WHEN '13' THEN 'GTIN-13' WHEN '14' THEN 'GTIN-14' ELSE 'Uso Interno' END descricao_padrao 
  FROM 
      orvex_ven.produto_ean
  WHERE sequencial_produto = :sequencial_produto)";

// DESCRICAO_PADRAO and PADRAO_GRAVADO are missing here because the select derives them from
// PADRAO; they are not columns to write.
const char* const INS_EAN13 = R"(INSERT /*PRG# 1737*/ INTO ORVEX_VEN.PRODUTO_EAN
  (ID_PRODUTO_EAN, SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, EMPRESA, CODIGO_EAN, PADRAO)
VALUES
  (:ID_PRODUTO_EAN, :SEQUENCIAL_PRODUTO, :CODIGO_EMPRESA, :EMPRESA, :CODIGO_EAN, :PADRAO))";

// The key stands in the SET list too, so the row is located by its OLD_ value and not by the one
// being written.
const char* const MOD_EAN13 = R"(UPDATE /*PRG# 1737*/ ORVEX_VEN.PRODUTO_EAN
   SET ID_PRODUTO_EAN = :ID_PRODUTO_EAN,
       SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO,
       CODIGO_EMPRESA = :CODIGO_EMPRESA,
       EMPRESA = :EMPRESA,
       CODIGO_EAN = :CODIGO_EAN,
       PADRAO = :PADRAO
 WHERE ID_PRODUTO_EAN = :OLD_ID_PRODUTO_EAN)";

const char* const DEL_EAN13 = R"(DELETE /*PRG# 1737*/ FROM ORVEX_VEN.PRODUTO_EAN
 WHERE ID_PRODUTO_EAN = :OLD_ID_PRODUTO_EAN)";

using db::F;

// Refuses a post from inside a BeforePost handler. Being noreturn, it lets the callers go on
// without a return or an else: whatever follows a call runs only when the row was accepted.
[[noreturn]] void Recusar(const QString& mensagem) {
    // The message has to come first, since nothing after Abort is reached.
    app::MessageDlg(mensagem, app::MsgType::Error, app::mbOK);
    orvex::Abort();
}

}  // namespace

namespace produto::filhas {

// ---------------------------------------------------------------- stock records

DadosEnderecamento::DadosEnderecamento(ContextoProduto& contexto)
    : DadosFilha(contexto, {.nome = "Q_Enderecamento", .sql = SQL_ENDERECAMENTO, .tabela = "ORVEX_MAT.ESTOQUE",
                            .copia = Copia::Escrita(),
                            .abertura = Abertura::PeloMaterial, .insere = INS_ENDERECAMENTO,
                            .altera = MOD_ENDERECAMENTO, .exclui = DEL_ENDERECAMENTO}) {
    // The handlers capture this, which holds because DadosFilha cannot be copied. They are
    // attached after the base has registered the query, so they serve the opens and edits that
    // follow construction.
    Q_Enderecamento.AfterInsert = [this](db::DataSet& ds) { Q_EnderecamentoAfterInsert(ds); };
    Q_Enderecamento.AfterOpen = [this](db::DataSet& ds) { Q_EnderecamentoAfterOpen(ds); };
    Q_Enderecamento.BeforePost = [this](db::DataSet& ds) { Q_EnderecamentoBeforePost(ds); };
}

// Fills a new stock record from the current product row, so the context must be standing on the
// right product when the row is inserted.
void DadosEnderecamento::Q_EnderecamentoAfterInsert(db::DataSet& ds) {
    db::Query& p = Contexto.Produto();
    // The list is selected by this column and the write statements use it as part of the key.
    F(ds, "CODIGO_MATERIAL").SetValue(p.FieldByName(QStringLiteral("CODIGO_MATERIAL")).Value());
    F(ds, "CODIGO_IDENTIFICACAO").SetValue(p.FieldByName(QStringLiteral("CODIGO_IDENTIFICACAO")).Value());
    // The product query need not carry the description. FindField gives null when the column is
    // absent, and the text is then looked up by its code, so the grid can show it before the list
    // is read again.
    if (db::Field* d = p.FindField(QStringLiteral("DESCRICAO_IDENTIFICACAO")))
        F(ds, "DESCRICAO_IDENTIFICACAO").SetValue(d->Value());
    else
        F(ds, "DESCRICAO_IDENTIFICACAO")
            .SetValue(BuscaCampo(QStringLiteral("Orvex_Mat.Identificacao"), QStringLiteral("descricao"),
                                 QStringLiteral("codigo_identificacao"), {},
                                 p.FieldByName(QStringLiteral("CODIGO_IDENTIFICACAO")).Value()));
    F(ds, "ESTOQUE_MINIMO").SetValue(0);
    F(ds, "ESTOQUE_MAXIMO").SetValue(0);
    // 1 is the value the select shows as 'Sim' in ATIVADO, so a new record starts active.
    F(ds, "ATIVO").SetValue(1);
    F(ds, "XYZ").SetValue(QStringLiteral("X"));
}

void DadosEnderecamento::Q_EnderecamentoAfterOpen(db::DataSet& ds) {
    // Set at each open, once the query has its fields; the format keeps two decimals, so whole
    // limits line up with fractional ones.
    for (const char* c : {"ESTOQUE_MINIMO", "ESTOQUE_MAXIMO"}) F(ds, c).DisplayFormat = QStringLiteral("##,###,##0.00");
    // Runs the scroll handler by hand for the row the open lands on, after the formats are in
    // place. The test is needed because the handler is optional and is not set in this class.
    if (Q_Enderecamento.AfterScroll) Q_Enderecamento.AfterScroll(ds);
}

// Turns what was typed into a row that can be stored. The warehouse is checked first because the
// address is then searched for within it; a refusal leaves through Recusar, so the address id is
// assigned only when both checks pass.
void DadosEnderecamento::Q_EnderecamentoBeforePost(db::DataSet& ds) {
    db::Database& banco = Contexto.Banco();
    if (!regras::AlmoxarifadoPermitido(banco, F(ds, "CODIGO_ALMOXARIFADO").Value()))
        Recusar(QStringLiteral("ATENÇÃO: Almoxarifado inexistente ou a empresa não tem permissão !"));
    // The user edits the address as text, not as an id. Trimming makes " A-01 " search as "A-01",
    // and the same trimmed text appears in the refusal message.
    const QString texto = F(ds, "ENDERECAMENTO").AsString().trimmed();
    const regras::Endereco e = regras::BuscaEndereco(banco, texto, F(ds, "CODIGO_ALMOXARIFADO").Value());
    // There are three outcomes: an active address gives its id, an inactive one refuses the post,
    // and a text with no match goes on with a null id.
    if (e.achado && !e.ativo) {
        QWidget* edit = CampoEndereco;
        // The focus must move before Recusar, which does not return. The field belongs to the
        // record window and may be unset, hidden or unable to take the focus; the post is refused
        // all the same.
        if (edit && edit->isVisible() && ui::CanFocus(edit)) edit->setFocus(Qt::OtherFocusReason);
        Recusar(regras::MensagemEnderecoInativo(texto));
    }
    // A stock record without addressing is allowed.
    F(ds, "ID_ENDERECO_ALMOXARIFADO").SetValue(e.achado ? e.id : QVariant());
}

// ---------------------------------------------------------------- unit conversions

DadosConversaoUnidade::DadosConversaoUnidade(ContextoProduto& contexto)
    : DadosFilha(contexto, {.nome = "Q_Conversao_Unidade", .sql = SQL_CONVERSAO, .tabela = "ORVEX_MAT.CONVERSAO_UNIDADE",
                            .copia = Copia::Escrita(),
                            .abertura = Abertura::PeloMaterial, .insere = INS_CONVERSAO, .altera = MOD_CONVERSAO,
                            .exclui = DEL_CONVERSAO}) {
    // BeforePost does the refusing here, so a row with a bad factor is stopped before it joins the
    // cached updates.
    Q_Conversao_Unidade.AfterInsert = [this](db::DataSet& ds) { Q_Conversao_UnidadeAfterInsert(ds); };
    Q_Conversao_Unidade.AfterOpen = [this](db::DataSet& ds) { Q_Conversao_UnidadeAfterOpen(ds); };
    Q_Conversao_Unidade.BeforePost = [this](db::DataSet& ds) { Q_Conversao_UnidadeBeforePost(ds); };
}

void DadosConversaoUnidade::Q_Conversao_UnidadeAfterInsert(db::DataSet& ds) {
    F(ds, "CODIGO_MATERIAL").SetValue(Contexto.Produto().FieldByName(QStringLiteral("CODIGO_MATERIAL")).Value());
    // A new conversion is not the default one until the user says so; 0 is also what the
    // statements store for a null.
    F(ds, "UNIDADE_DEFAULT").SetValue(0);
}

void DadosConversaoUnidade::Q_Conversao_UnidadeAfterOpen(db::DataSet& ds) {
    // Four decimals are shown, so a factor such as 0.0125 is not rounded away in the grid.
    F(ds, "FATOR_CONVERSAO").DisplayFormat = QStringLiteral("##,##0.0000");
}

void DadosConversaoUnidade::Q_Conversao_UnidadeBeforePost(db::DataSet& ds) {
    // The select computes this text and no statement writes it, so it is set by hand to keep the
    // list in step with the flag. Only 1 gives 'Sim'; a null flag counts as 0 and gives 'Não',
    // which matches the 0 that COALESCE stores for it.
    F(ds, "DESCRICAO_DEFAULT").SetValue(F(ds, "UNIDADE_DEFAULT").AsFloat() != 1 ? QStringLiteral("Não") : QStringLiteral("Sim"));
    // The rule answers with the text of the refusal, and an empty text means the factor is
    // accepted.
    const QString recusa = regras::RecusaFator(F(ds, "FATOR_CONVERSAO").Value());
    if (recusa.isEmpty()) return;
    // Shown as a warning with its own title, unlike the error box of Recusar, so the Abort that
    // stops the post is called separately.
    app::MessageBox(recusa, QStringLiteral("Atenção"), app::MB_ICONWARNING);
    orvex::Abort();
}

// ---------------------------------------------------------------- supplier codes

DadosFornecimento::DadosFornecimento(ContextoProduto& contexto)
    : DadosFilha(contexto, {.nome = "Q_Fornecimento", .sql = SQL_FORNECIMENTO, .tabela = "ORVEX_MAT.MATERIAL_FORNECEDOR",
                            .copia = Copia::Escrita(),
                            .abertura = Abertura::PeloMaterial, .insere = INS_FORNECIMENTO,
                            .altera = MOD_FORNECIMENTO, .exclui = DEL_FORNECIMENTO,
                            .chave = "SEQUENCIAL_MATERIAL_FORNECEDOR",
                            .sequencia = "ORVEX_MAT.SQ_MATERIAL_FORNECEDOR"}) {
    Q_Fornecimento.AfterInsert = [this](db::DataSet& ds) { Q_FornecimentoAfterInsert(ds); };
    Q_Fornecimento.BeforePost = [this](db::DataSet& ds) { Q_FornecimentoBeforePost(ds); };
}

// Gives the row its key at insert and not at post, because Q_FornecimentoBeforePost already passes
// that key to its check.
void DadosFornecimento::Q_FornecimentoAfterInsert(db::DataSet& ds) {
    const double material = Contexto.Produto().FieldByName(QStringLiteral("CODIGO_MATERIAL")).AsFloat();
    NovaChave(ds);
    F(ds, "CODIGO_MATERIAL").SetValue(material);
    // The supplier's code starts as the material's own code, for the user to overwrite. The cast
    // to an integer matters: QString::number on the double 1234567 would give "1.23457e+06", while
    // the cast gives "1234567".
    F(ds, "CODIGO_MATERIAL_FORNECEDOR").SetValue(QString::number(qint64(material)));
}

void DadosFornecimento::Q_FornecimentoBeforePost(db::DataSet& ds) {
    // The row's own key goes into the check beside the material, the supplier and the supplier's
    // code, so that the row being posted can be told from the others.
    if (regras::CodigoFornecedorRepetido(Contexto.Banco(), F(ds, "CODIGO_MATERIAL").Value(),
                                         F(ds, "CODIGO_FORNECEDOR").Value(), F(ds, "CODIGO_MATERIAL_FORNECEDOR").AsString(),
                                         F(ds, "SEQUENCIAL_MATERIAL_FORNECEDOR").Value()))
        Recusar(
            QStringLiteral("Atenção! Este material já está cadastrado para este fornecedor! Por favor, verifique!"));
}

// ---------------------------------------------------------------- descriptions per language

DadosDescricao::DadosDescricao(ContextoProduto& contexto)
    : DadosFilha(contexto, {.nome = "Q_Descricao", .sql = SQL_DESCRICAO, .tabela = "ORVEX_VEN.PRODUTO_PCP",
                            .copia = Copia::Escrita(),
                            .insere = INS_DESCRICAO, .altera = MOD_DESCRICAO, .exclui = DEL_DESCRICAO,
                            .chave = "ID_PRODUTO_PCP", .sequencia = "ORVEX_VEN.SQ_Produto_PCP"}) {
    // No abertura is given in the definition, so the default PeloProduto applies and the editor's
    // show opens this list by SEQUENCIAL_PRODUTO.
    Q_Descricao.AfterInsert = [this](db::DataSet& ds) { Q_DescricaoAfterInsert(ds); };
    Q_Descricao.BeforePost = [this](db::DataSet& ds) { Q_DescricaoBeforePost(ds); };
}

void DadosDescricao::Q_DescricaoAfterInsert(db::DataSet& ds) {
    // Without the product the row would fall outside the list's own select when it is read again.
    F(ds, "SEQUENCIAL_PRODUTO").SetValue(Contexto.Produto().FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value());
    NovaChave(ds);
}

void DadosDescricao::Q_DescricaoBeforePost(db::DataSet& ds) {
    // Fills the product only where it is missing, so a value the row already has is kept. Rows
    // that went through Q_DescricaoAfterInsert normally arrive with it set.
    if (F(ds, "SEQUENCIAL_PRODUTO").IsNull())
        F(ds, "SEQUENCIAL_PRODUTO").SetValue(Contexto.Produto().FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value());
}

// ---------------------------------------------------------------- GTIN codes

DadosEan13::DadosEan13(ContextoProduto& contexto)
    : DadosFilha(contexto, {.nome = "Q_EAN13", .sql = SQL_EAN13, .tabela = "ORVEX_VEN.PRODUTO_EAN",
                            .copia = Copia::Fora("each GTIN code belongs to one product"), .insere = INS_EAN13,
                            .altera = MOD_EAN13, .exclui = DEL_EAN13, .chave = "ID_PRODUTO_EAN",
                            .sequencia = "ORVEX_VEN.SQ_Produto_EAN"}) {
    // A null standard reads as "UI": a save compares the column with its own value, read beside.
    U_EAN13.ReadThrough[QStringLiteral("PADRAO")] = {QStringLiteral("NVL(padrao, 'UI')"), QStringLiteral("PADRAO_GRAVADO")};
    // Attached after the ReadThrough entry, so the comparison of PADRAO is already in place when
    // the first row is edited.
    Q_EAN13.AfterInsert = [this](db::DataSet& ds) { Q_EAN13AfterInsert(ds); };
    Q_EAN13.BeforePost = [this](db::DataSet& ds) { Q_EAN13BeforePost(ds); };
}

void DadosEan13::Q_EAN13AfterInsert(db::DataSet& ds) {
    F(ds, "SEQUENCIAL_PRODUTO").SetValue(Contexto.Produto().FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value());
    NovaChave(ds);
    // "UI" is also what the select returns for a null standard, and its CASE describes it as 'Uso
    // Interno', so new rows and rows without a standard look alike in the list.
    F(ds, "PADRAO").SetValue(QStringLiteral("UI"));
}

void DadosEan13::Q_EAN13BeforePost(db::DataSet& ds) {
    // Standard and code are judged together, so changing just the standard of an existing row
    // checks its code again. An empty answer means the pair is accepted.
    const QString recusa = regras::RecusaGtin(F(ds, "PADRAO").AsString(), F(ds, "CODIGO_EAN").AsString());
    if (!recusa.isEmpty()) Recusar(recusa);
    // The text of the standard as the window's list shows it.
    const QString texto = TextoPadrao ? TextoPadrao() : QString();
    // The select derives this text from PADRAO, so after a change from '13' to '14' the list would
    // go on showing 'GTIN-13' until read again. With no window hook, or an empty text from it, the
    // field stays as it was.
    if (!texto.isEmpty()) F(ds, "DESCRICAO_PADRAO").SetValue(texto);
}

}  // namespace produto::filhas
