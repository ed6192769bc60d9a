// The product editor's lists of its material (stock records per warehouse, unit conversions,
// supplier codes) and of the product (descriptions per language, GTIN codes): their queries and
// update statements, their rules as dataset events and their buttons.
#include <QLabel>

#include "U_ORVEX.h"
#include "app/Application.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheMontagem.h"
#include "catalogue/produto/editor/filhas/RegrasFilhasProduto.h"
#include "catalogue/produto/U_Produtos.h"
#include "catalogue/produto/editor/U_ProdutosDetalhe.h"
#include "catalogue/produto/editor/filhas/U_ProdutosDetalheConversaoUnidade.h"
#include "catalogue/produto/editor/filhas/U_ProdutosDetalheDescricao.h"
#include "catalogue/produto/editor/filhas/U_ProdutosDetalheEnderecamento.h"
#include "catalogue/produto/editor/filhas/U_ProdutosDetalheFornecimento.h"
#include "catalogue/produto/editor/filhas/U_ProdutosDetalheGuiaEan13.h"
#include "core/Exceptions.h"

namespace {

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

const char* const INS_ENDERECAMENTO = R"(INSERT /*PRG# 1733*/ INTO ORVEX_MAT.ESTOQUE
  (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL, ID_ENDERECO_ALMOXARIFADO, ATIVO, CODIGO_UNIDADE_MEDIDA,
   ESTOQUE_MINIMO, ESTOQUE_MAXIMO, CODIGO_IDENTIFICACAO, XYZ)
VALUES
  (:CODIGO_ALMOXARIFADO, :CODIGO_MATERIAL, :ID_ENDERECO_ALMOXARIFADO, :ATIVO, :CODIGO_UNIDADE_MEDIDA,
   :ESTOQUE_MINIMO, :ESTOQUE_MAXIMO, :CODIGO_IDENTIFICACAO, :XYZ))";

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

const char* const DEL_ENDERECAMENTO = R"(DELETE /*PRG# 1733*/ FROM ORVEX_MAT.ESTOQUE
 WHERE CODIGO_ALMOXARIFADO = :OLD_CODIGO_ALMOXARIFADO
   AND CODIGO_MATERIAL = :OLD_CODIGO_MATERIAL)";

// ---- unit conversions of the material

const char* const SQL_CONVERSAO = R"(SELECT V.*
      ,DECODE(V.UNIDADE_DEFAULT, 0::numeric, 'Não', 'Sim') DESCRICAO_DEFAULT
  FROM ORVEX_MAT.V_CONVERSAO_UNIDADE V
 WHERE V.CODIGO_MATERIAL = :CODIGO_MATERIAL)";

const char* const INS_CONVERSAO = R"(INSERT /*PRG# 1733*/ INTO ORVEX_MAT.CONVERSAO_UNIDADE
  (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO, UNIDADE_DEFAULT)
VALUES
  (:CODIGO_MATERIAL, :UNIDADE_MEDIDA_CONVERSAO, COALESCE(CAST(:FATOR_CONVERSAO AS numeric), 0),
   COALESCE(CAST(:UNIDADE_DEFAULT AS numeric), 0)))";

const char* const MOD_CONVERSAO = R"(UPDATE /*PRG# 1733*/ ORVEX_MAT.CONVERSAO_UNIDADE
   SET CODIGO_MATERIAL = :CODIGO_MATERIAL,
       UNIDADE_MEDIDA_CONVERSAO = :UNIDADE_MEDIDA_CONVERSAO,
       FATOR_CONVERSAO = COALESCE(CAST(:FATOR_CONVERSAO AS numeric), 0),
       UNIDADE_DEFAULT = COALESCE(CAST(:UNIDADE_DEFAULT AS numeric), 0)
 WHERE CODIGO_MATERIAL = :OLD_CODIGO_MATERIAL
   AND UNIDADE_MEDIDA_CONVERSAO = :OLD_UNIDADE_MEDIDA_CONVERSAO)";

const char* const DEL_CONVERSAO = R"(DELETE /*PRG# 1733*/ FROM ORVEX_MAT.CONVERSAO_UNIDADE
 WHERE CODIGO_MATERIAL = :OLD_CODIGO_MATERIAL
   AND UNIDADE_MEDIDA_CONVERSAO = :OLD_UNIDADE_MEDIDA_CONVERSAO)";

// ---- supplier codes of the material

const char* const SQL_FORNECIMENTO =
    "SELECT V.* FROM ORVEX_MAT.V_MATERIAL_FORNECEDOR V WHERE V.CODIGO_MATERIAL = :CODIGO_MATERIAL";

const char* const INS_FORNECIMENTO = R"(INSERT /*PRG# 1733*/ INTO ORVEX_MAT.MATERIAL_FORNECEDOR
  (SEQUENCIAL_MATERIAL_FORNECEDOR, CODIGO_FORNECEDOR, CODIGO_MATERIAL, DESCRICAO, CODIGO_UNIDADE_MEDIDA,
   CODIGO_MATERIAL_FORNECEDOR, CATEGORIA, SUBCATEGORIA, GRUPO, SUBGRUPO)
VALUES
  (:SEQUENCIAL_MATERIAL_FORNECEDOR, :CODIGO_FORNECEDOR, :CODIGO_MATERIAL, :DESCRICAO, :CODIGO_UNIDADE_MEDIDA,
   :CODIGO_MATERIAL_FORNECEDOR, :CATEGORIA, :SUBCATEGORIA, :GRUPO, :SUBGRUPO))";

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

const char* const INS_DESCRICAO = R"(INSERT /*PRG# 1737*/ INTO ORVEX_VEN.PRODUTO_PCP
  (ID_PRODUTO_PCP, ID_IDIOMA, SEQUENCIAL_PRODUTO, DESCRICAO, DESCRICAO_MINISTERIO)
VALUES
  (:ID_PRODUTO_PCP, :ID_IDIOMA, :SEQUENCIAL_PRODUTO, '(UNICODE)', '(UNICODE)'))";

const char* const MOD_DESCRICAO = R"(UPDATE /*PRG# 1737*/ ORVEX_VEN.PRODUTO_PCP
   SET ID_IDIOMA = :ID_IDIOMA,
       SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO
 WHERE ID_PRODUTO_PCP = :OLD_ID_PRODUTO_PCP)";

const char* const DEL_DESCRICAO = R"(DELETE /*PRG# 1737*/ FROM ORVEX_VEN.PRODUTO_PCP
 WHERE ID_PRODUTO_PCP = :OLD_ID_PRODUTO_PCP)";

// ---- GTIN codes

const char* const INS_EAN13 = R"(INSERT /*PRG# 1737*/ INTO ORVEX_VEN.PRODUTO_EAN
  (ID_PRODUTO_EAN, SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, EMPRESA, CODIGO_EAN, PADRAO)
VALUES
  (:ID_PRODUTO_EAN, :SEQUENCIAL_PRODUTO, :CODIGO_EMPRESA, :EMPRESA, :CODIGO_EAN, :PADRAO))";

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

db::Field& F(db::DataSet& ds, const char* campo) { return ds.FieldByName(QLatin1String(campo)); }

[[noreturn]] void Recusa(const QString& mensagem) {
    app::MessageDlg(mensagem, app::MsgType::Error, app::mbOK);
    orvex::Abort();
}

}  // namespace

using namespace produto::filhas;
namespace regras = produto::filhas::regras;

void TF_ProdutosDetalhe::MontaMaterialIdiomas() {
    PreparaConsulta(Q_Enderecamento, U_Enderecamento, "Q_Enderecamento", SQL_ENDERECAMENTO, INS_ENDERECAMENTO, MOD_ENDERECAMENTO,
            DEL_ENDERECAMENTO);
    Q_Enderecamento.AfterInsert = [this](db::DataSet& ds) { Q_EnderecamentoAfterInsert(ds); };
    Q_Enderecamento.AfterOpen = [this](db::DataSet& ds) { Q_EnderecamentoAfterOpen(ds); };
    Q_Enderecamento.AfterScroll = [this](db::DataSet& ds) { Q_EnderecamentoAfterScroll(ds); };
    Q_Enderecamento.BeforePost = [this](db::DataSet& ds) { Q_EnderecamentoBeforePost(ds); };
    Contexto.RegistraConsulta(Q_Enderecamento, Chave::Material);

    PreparaConsulta(Q_Conversao_Unidade, U_Conversao_Unidade, "Q_Conversao_Unidade", SQL_CONVERSAO, INS_CONVERSAO,
            MOD_CONVERSAO, DEL_CONVERSAO);
    Q_Conversao_Unidade.AfterInsert = [this](db::DataSet& ds) { Q_Conversao_UnidadeAfterInsert(ds); };
    Q_Conversao_Unidade.AfterOpen = [this](db::DataSet& ds) { Q_Conversao_UnidadeAfterOpen(ds); };
    Q_Conversao_Unidade.BeforePost = [this](db::DataSet& ds) { Q_Conversao_UnidadeBeforePost(ds); };
    Contexto.RegistraConsulta(Q_Conversao_Unidade, Chave::Material);

    PreparaConsulta(Q_Fornecimento, U_Fornecimento, "Q_Fornecimento", SQL_FORNECIMENTO, INS_FORNECIMENTO, MOD_FORNECIMENTO,
            DEL_FORNECIMENTO);
    Q_Fornecimento.AfterInsert = [this](db::DataSet& ds) { Q_FornecimentoAfterInsert(ds); };
    Q_Fornecimento.BeforePost = [this](db::DataSet& ds) { Q_FornecimentoBeforePost(ds); };
    Contexto.RegistraConsulta(Q_Fornecimento, Chave::Material);

    // The product's two lists are opened by the editor's show with the other product queries.
    PreparaConsulta(Q_Descricao, U_Descricao, "Q_Descricao", nullptr, INS_DESCRICAO, MOD_DESCRICAO, DEL_DESCRICAO);
    Q_Descricao.AfterInsert = [this](db::DataSet& ds) { Q_DescricaoAfterInsert(ds); };
    Q_Descricao.BeforePost = [this](db::DataSet& ds) { Q_DescricaoBeforePost(ds); };
    PreparaConsulta(Q_EAN13, U_EAN13, "Q_EAN13", nullptr, INS_EAN13, MOD_EAN13, DEL_EAN13);
    Q_EAN13.AfterInsert = [this](db::DataSet& ds) { Q_EAN13AfterInsert(ds); };
    Q_EAN13.BeforePost = [this](db::DataSet& ds) { Q_EAN13BeforePost(ds); };

    F_ProdutosDetalheEnderecamento = Contexto.CriaJanela<TF_ProdutosDetalheEnderecamento>(*this, DS_Enderecamento);
    F_ProdutosDetalheConversaoUnidade =
        Contexto.CriaJanela<TF_ProdutosDetalheConversaoUnidade>(*this, DS_Conversao_Unidade);
    F_ProdutosDetalheFornecimento = Contexto.CriaJanela<TF_ProdutosDetalheFornecimento>(*this, DS_Fornecimento);
    F_ProdutosDetalheDescricao = Contexto.CriaJanela<TF_ProdutosDetalheDescricao>(*this, DS_Descricao);
    F_ProdutosDetalheGuiaEan13 = Contexto.CriaJanela<TF_ProdutosDetalheGuiaEan13>(*this, DS_EAN13);

    // "Estoque" > "Almoxarifados".
    ListaFilha estoque{pnlBotaoEstoque, "cxGrid1", "cxGrid1DBTableView1", &DS_Enderecamento};
    estoque.titulo = "Almoxarifados";
    estoque.colunas = {{"CODIGO_ALMOXARIFADO", "Almoxarifado", 80},  {"NOME", "Descrição", 200},
                       {"ATIVADO", "Ativo", 50},                     {"CODIGO_EMPRESA", "Empresa", 60},
                       {"ENDERECAMENTO", "Endereçamento", 180},      {"CODIGO_UNIDADE_MEDIDA", "Und", 45},
                       {"ESTOQUE_MINIMO", "Estoque Mínimo", 100, true, true, "##,###,##0.00"},
                       {"ESTOQUE_MAXIMO", "Estoque Máximo", 100, true, true, "##,###,##0.00"}};
    estoque.operacoes = {{"btnAdicionaAlmoxarifado", "Inclui Almoxarifado", GravaProduto::Antes,
                          [this] { btnAdicionaAlmoxarifadoClick(); }},
                         {"btnModificaAlmoxarifado", "Modifica Almoxarifado", GravaProduto::Antes,
                          [this] { btnModificaAlmoxarifadoClick(); }},
                         {"btnExcluiAlmoxarifado", "Excluir Almoxarifado", GravaProduto::Antes,
                          [this] { btnExcluiAlmoxarifadoClick(); }}};
    ListaEnderecamento = MontaLista(Contexto, tabEstoque, estoque);

    // "Conversão Unidades".
    ListaFilha conversao{pnlBotaoConversaoUnidade, "grdUnidadeMedida", "grdUnidadeMedidaDBTableView1",
                         &DS_Conversao_Unidade};
    conversao.colunas = {{"UNIDADE_MEDIDA", "Unidade Compra", 160},
                         {"FATOR_CONVERSAO", "Fator Conversão", 110, true, true, "##,##0.0000"},
                         {"DESCRICAO_DEFAULT", "Padrão", 60}};
    conversao.operacoes = {{"btnAdicionaConversaoUnidades", "Adiciona Conversão Unidades", GravaProduto::Antes,
                            [this] { btnAdicionaConversaoUnidadesClick(); }},
                           {"btnModificaConversaoUnidades", "Modifica Conversão Unidades", GravaProduto::Antes,
                            [this] { btnModificaConversaoUnidadesClick(); }},
                           {"btnExcluiConversaoUnidades", "Exclui Conversão Unidades", GravaProduto::Antes,
                            [this] { btnExcluiConversaoUnidadesClick(); }}};
    ListaConversao = MontaLista(Contexto, tabConversaoUnidades, conversao);

    // "Compra" > "Fornecedores".
    ListaFilha compra{pnlBotaoCompra, "grdMaterialFornecedor", "grdMaterialFornecedorDBTableView1", &DS_Fornecimento};
    compra.titulo = "Fornecedores";
    compra.colunas = {{"CODIGO_FORNECEDOR", "Fornecedor", 80},
                      {"RAZAO_SOCIAL_FORNECEDOR", "Razão Social", 220},
                      {"CODIGO_MATERIAL_FORNECEDOR", "Cod. Fabricante", 110},
                      {"DESCRICAO", "Descrição Material Fornecedor", 240},
                      {"CODIGO_UNIDADE_MEDIDA", "Und", 45}};
    compra.operacoes = {{"btnAdicionaMaterialFornecedor", "Adiciona Fornecedor", GravaProduto::Antes,
                         [this] { btnAdicionaMaterialFornecedorClick(); }},
                        {"btnAlterarMaterialFornecedor", "Altera Fornecedor", GravaProduto::Antes,
                         [this] { btnAlterarMaterialFornecedorClick(); }},
                        {"btnExcluirMaterialFornecedor", "Hint Exclui Fornecedor", GravaProduto::Antes,
                         [this] { btnExcluirMaterialFornecedorClick(); }}};
    ListaFornecimento = MontaLista(Contexto, tabCompra, compra);

    // "Ficha Técnica" > "Idiomas": the list takes the place of the page's grid.
    ListaFilha idiomas{pnlBotaoIdiomas, "grdIdiomas", "cxGridDBTableViewIdiomas", &DS_Descricao};
    idiomas.colunas = {{"ID_IDIOMA", "Código", 60},
                       {"IDIOMA", "Idioma", 140},
                       {"DESCRICAO", "Descrição", 300},
                       {"DESCRICAO_MINISTERIO", "Descrição Ministério", 300}};
    idiomas.operacoes = {
        {"B_AdicionaDescricao", "Adiciona Descrição", GravaProduto::AntesSemValidarFilhas,
         [this] { B_AdicionaDescricao_Click(); }},
        {"B_ModificaDescricao", "Modifica Descrição", GravaProduto::AntesSemValidarFilhas,
         [this] { B_ModificaDescricaoClick(); }},
        {"B_ExcluiDescricao", "Exclui Descrição", GravaProduto::Nao, [this] { B_ExcluiDescricaoClick(); }}};
    idiomas.menu = "PopupMenu5";
    idiomas.itens = {{"Adiciona1", "Adiciona", QKeySequence(Qt::Key_Insert), 0},
                     {"Modifica1", "Modifica", QKeySequence(Qt::Key_Return), 1},
                     {"Exclui1", "Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete), 2}};
    idiomas.duploClique = 1;
    ListaIdiomas = MontaLista(Contexto, TabIdiomas, idiomas);
    cxGridIdiomas = ListaIdiomas.grade;
    cxGridDBTableViewIdiomas = ListaIdiomas.visao;

    // "Comercial" > "GTIN".
    ListaFilha gtin{pnlBotaoGTIN, "grdGTIN", "grdGTINDBTableView1", &DS_EAN13};
    gtin.colunas = {{"CODIGO_EMPRESA", "Código Empresa", 100},
                    {"CODIGO_EAN", "Código Barras", 140},
                    {"EMPRESA", "Empresa", 200},
                    {"DESCRICAO_PADRAO", "Padrão", 100}};
    gtin.operacoes = {
        {"btnAddGtin", "Adiciona GTIN", GravaProduto::AntesSemValidarFilhas, [this] { btnAddGtinClick(); }},
        {"btnAlteraGtin", "Altera GTIN", GravaProduto::AntesSemValidarFilhas, [this] { btnAlteraGtinClick(); }},
        {"btnExcluiGtin", "Exclui GTIN", GravaProduto::AntesSemValidarFilhas, [this] { btnExcluiGtinClick(); }}};
    gtin.menu = "PopupMenu9";
    gtin.itens = {{"Adiciona1", "Adiciona", QKeySequence(Qt::Key_Insert), 0},
                  {"Modifica1", "Modifica", QKeySequence(Qt::Key_Return), 1},
                  {"Exclui1", "Exclui", QKeySequence(Qt::CTRL | Qt::Key_D), 2}};
    ListaGtin = MontaLista(Contexto, tabGtin, gtin);
    PopupMenu5 = ListaIdiomas.menu;
    PopupMenu9 = ListaGtin.menu;

    // Bringing a page of the stock pages forward reads its list again.
    pgEstoque->OnChange = [this](QObject*) { pgEstoqueChange(); };
}

void TF_ProdutosDetalhe::pgEstoqueChange() {
    if (!MainTable || !MainTable->Active()) return;
    QWidget* pagina = pgEstoque->currentWidget();
    db::Query* q = pagina == tabEstoque             ? &Q_Enderecamento
                   : pagina == tabConversaoUnidades ? &Q_Conversao_Unidade
                   : pagina == tabCompra            ? &Q_Fornecimento
                                                    : nullptr;
    if (q) Contexto.Reabre(*q, Chave::Material);
}

// ---------------------------------------------------------------- buttons

void TF_ProdutosDetalhe::btnAdicionaAlmoxarifadoClick() { F_ProdutosDetalheEnderecamento->NovoRegistro(Q_Enderecamento); }
void TF_ProdutosDetalhe::btnModificaAlmoxarifadoClick() {
    if (!Q_Enderecamento.IsEmpty()) F_ProdutosDetalheEnderecamento->AlteraRegistro(Q_Enderecamento);
}
void TF_ProdutosDetalhe::btnExcluiAlmoxarifadoClick() {
    if (!Q_Enderecamento.IsEmpty()) F_ProdutosDetalheEnderecamento->ExcluiRegistro(Q_Enderecamento);
}
void TF_ProdutosDetalhe::btnAdicionaConversaoUnidadesClick() {
    F_ProdutosDetalheConversaoUnidade->NovoRegistro(Q_Conversao_Unidade);
}
void TF_ProdutosDetalhe::btnModificaConversaoUnidadesClick() {
    if (!Q_Conversao_Unidade.IsEmpty()) F_ProdutosDetalheConversaoUnidade->AlteraRegistro(Q_Conversao_Unidade);
}
void TF_ProdutosDetalhe::btnExcluiConversaoUnidadesClick() {
    if (!Q_Conversao_Unidade.IsEmpty()) F_ProdutosDetalheConversaoUnidade->ExcluiRegistro(Q_Conversao_Unidade);
}
void TF_ProdutosDetalhe::btnAdicionaMaterialFornecedorClick() { F_ProdutosDetalheFornecimento->NovoRegistro(Q_Fornecimento); }
void TF_ProdutosDetalhe::btnAlterarMaterialFornecedorClick() {
    if (!Q_Fornecimento.IsEmpty()) F_ProdutosDetalheFornecimento->AlteraRegistro(Q_Fornecimento);
}
void TF_ProdutosDetalhe::btnExcluirMaterialFornecedorClick() {
    if (!Q_Fornecimento.IsEmpty()) F_ProdutosDetalheFornecimento->ExcluiRegistro(Q_Fornecimento);
}
void TF_ProdutosDetalhe::B_AdicionaDescricao_Click() { F_ProdutosDetalheDescricao->NovoRegistro(Q_Descricao); }
void TF_ProdutosDetalhe::B_ModificaDescricaoClick() {
    if (!Q_Descricao.IsEmpty()) F_ProdutosDetalheDescricao->AlteraRegistro(Q_Descricao);
}
void TF_ProdutosDetalhe::B_ExcluiDescricaoClick() {
    if (!Q_Descricao.IsEmpty()) F_ProdutosDetalheDescricao->ExcluiRegistro(Q_Descricao);
}
void TF_ProdutosDetalhe::btnAddGtinClick() { F_ProdutosDetalheGuiaEan13->NovoRegistro(Q_EAN13); }
void TF_ProdutosDetalhe::btnAlteraGtinClick() {
    if (!Q_EAN13.IsEmpty()) F_ProdutosDetalheGuiaEan13->AlteraRegistro(Q_EAN13);
}
void TF_ProdutosDetalhe::btnExcluiGtinClick() {
    if (!Q_EAN13.IsEmpty()) F_ProdutosDetalheGuiaEan13->ExcluiRegistro(Q_EAN13);
}

// ---------------------------------------------------------------- stock records

void TF_ProdutosDetalhe::Q_EnderecamentoAfterInsert(db::DataSet& ds) {
    db::Query& p = *MainTable;
    F(ds, "CODIGO_MATERIAL").SetValue(p.FieldByName(QStringLiteral("CODIGO_MATERIAL")).Value());
    F(ds, "CODIGO_IDENTIFICACAO").SetValue(p.FieldByName(QStringLiteral("CODIGO_IDENTIFICACAO")).Value());
    if (db::Field* d = p.FindField(QStringLiteral("DESCRICAO_IDENTIFICACAO")))
        F(ds, "DESCRICAO_IDENTIFICACAO").SetValue(d->Value());
    else
        F(ds, "DESCRICAO_IDENTIFICACAO")
            .SetValue(BuscaCampo(QStringLiteral("Orvex_Mat.Identificacao"), QStringLiteral("descricao"),
                                 QStringLiteral("codigo_identificacao"), {},
                                 p.FieldByName(QStringLiteral("CODIGO_IDENTIFICACAO")).Value()));
    F(ds, "ESTOQUE_MINIMO").SetValue(0);
    F(ds, "ESTOQUE_MAXIMO").SetValue(0);
    F(ds, "ATIVO").SetValue(1);
    F(ds, "XYZ").SetValue(QStringLiteral("X"));
}

void TF_ProdutosDetalhe::Q_EnderecamentoAfterOpen(db::DataSet& ds) {
    for (const char* c : {"ESTOQUE_MINIMO", "ESTOQUE_MAXIMO"}) F(ds, c).DisplayFormat = QStringLiteral("##,###,##0.00");
    Q_EnderecamentoAfterScroll(ds);
}

void TF_ProdutosDetalhe::Q_EnderecamentoAfterScroll(db::DataSet& ds) {
    // Rows of warehouses in companies the login may not work in are read only.
    if (!CondicaoPD() || ListaEnderecamento.botoes.size() < 3) return;
    if (ds.State() != db::DataSetState::Browse || ds.IsEmpty()) return;
    const bool permitido = F(ds, "PERMISSAO").AsFloat() == 1;
    ListaEnderecamento.botoes[1]->setEnabled(permitido);
    ListaEnderecamento.botoes[2]->setEnabled(permitido);
}

void TF_ProdutosDetalhe::Q_EnderecamentoBeforePost(db::DataSet& ds) {
    db::Database& banco = *Q_Enderecamento.GetDatabase();
    if (!regras::AlmoxarifadoPermitido(banco, F(ds, "CODIGO_ALMOXARIFADO").Value()))
        Recusa(QStringLiteral("ATENÇÃO: Almoxarifado inexistente ou a empresa não tem permissão !"));
    const QString texto = F(ds, "ENDERECAMENTO").AsString().trimmed();
    const regras::Endereco e = regras::BuscaEndereco(banco, texto, F(ds, "CODIGO_ALMOXARIFADO").Value());
    if (e.achado && !e.ativo) {
        ui::DBEdit* edit = F_ProdutosDetalheEnderecamento->DBEdit2;
        if (edit->isVisible() && ui::CanFocus(edit)) edit->setFocus(Qt::OtherFocusReason);
        Recusa(regras::MensagemEnderecoInativo(texto));
    }
    // A stock record without addressing is allowed.
    F(ds, "ID_ENDERECO_ALMOXARIFADO").SetValue(e.achado ? e.id : QVariant());
}

// ---------------------------------------------------------------- unit conversions

void TF_ProdutosDetalhe::Q_Conversao_UnidadeAfterInsert(db::DataSet& ds) {
    F(ds, "CODIGO_MATERIAL").SetValue(MainTable->FieldByName(QStringLiteral("CODIGO_MATERIAL")).Value());
    F(ds, "UNIDADE_DEFAULT").SetValue(0);
}

void TF_ProdutosDetalhe::Q_Conversao_UnidadeAfterOpen(db::DataSet& ds) {
    F(ds, "FATOR_CONVERSAO").DisplayFormat = QStringLiteral("##,##0.0000");
}

void TF_ProdutosDetalhe::Q_Conversao_UnidadeBeforePost(db::DataSet& ds) {
    F(ds, "DESCRICAO_DEFAULT").SetValue(F(ds, "UNIDADE_DEFAULT").AsFloat() != 1 ? QStringLiteral("Não") : QStringLiteral("Sim"));
    const QString recusa = regras::RecusaFator(F(ds, "FATOR_CONVERSAO").Value());
    if (recusa.isEmpty()) return;
    app::MessageBox(recusa, QStringLiteral("Atenção"), app::MB_ICONWARNING);
    orvex::Abort();
}

// ---------------------------------------------------------------- supplier codes

void TF_ProdutosDetalhe::Q_FornecimentoAfterInsert(db::DataSet& ds) {
    const double material = MainTable->FieldByName(QStringLiteral("CODIGO_MATERIAL")).AsFloat();
    F(ds, "SEQUENCIAL_MATERIAL_FORNECEDOR").SetValue(ProximaSequencia(QStringLiteral("ORVEX_MAT.SQ_MATERIAL_FORNECEDOR")));
    F(ds, "CODIGO_MATERIAL").SetValue(material);
    F(ds, "CODIGO_MATERIAL_FORNECEDOR").SetValue(QString::number(qint64(material)));
}

void TF_ProdutosDetalhe::Q_FornecimentoBeforePost(db::DataSet& ds) {
    if (regras::CodigoFornecedorRepetido(*Q_Fornecimento.GetDatabase(), F(ds, "CODIGO_MATERIAL").Value(),
                                         F(ds, "CODIGO_FORNECEDOR").Value(), F(ds, "CODIGO_MATERIAL_FORNECEDOR").AsString(),
                                         F(ds, "SEQUENCIAL_MATERIAL_FORNECEDOR").Value()))
        Recusa(QStringLiteral("Atenção! Este material já está cadastrado para este fornecedor! Por favor, verifique!"));
}

// ---------------------------------------------------------------- descriptions per language

void TF_ProdutosDetalhe::Q_DescricaoAfterInsert(db::DataSet& ds) {
    F(ds, "SEQUENCIAL_PRODUTO").SetValue(MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value());
    F(ds, "ID_PRODUTO_PCP").SetValue(ProximaSequencia(QStringLiteral("ORVEX_VEN.SQ_Produto_PCP")));
}

void TF_ProdutosDetalhe::Q_DescricaoBeforePost(db::DataSet& ds) {
    if (F(ds, "SEQUENCIAL_PRODUTO").IsNull())
        F(ds, "SEQUENCIAL_PRODUTO").SetValue(MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value());
}

// ---------------------------------------------------------------- GTIN codes

void TF_ProdutosDetalhe::Q_EAN13AfterInsert(db::DataSet& ds) {
    F(ds, "SEQUENCIAL_PRODUTO").SetValue(MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value());
    F(ds, "ID_PRODUTO_EAN").SetValue(ProximaSequencia(QStringLiteral("ORVEX_VEN.SQ_Produto_EAN")));
    F(ds, "PADRAO").SetValue(QStringLiteral("UI"));
}

void TF_ProdutosDetalhe::Q_EAN13BeforePost(db::DataSet& ds) {
    const QString recusa = regras::RecusaGtin(F(ds, "PADRAO").AsString(), F(ds, "CODIGO_EAN").AsString());
    if (!recusa.isEmpty()) Recusa(recusa);
    // The text of the standard as the window's list shows it.
    const QString texto = F_ProdutosDetalheGuiaEan13->isVisible() ? F_ProdutosDetalheGuiaEan13->TextoPadrao() : QString();
    if (!texto.isEmpty()) F(ds, "DESCRICAO_PADRAO").SetValue(texto);
}

bool TF_ProdutosDetalhe::somenteNumeros(const QString& texto) { return regras::somenteNumeros(texto); }
