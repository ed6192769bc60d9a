/*
 * Edits what one supplier calls the product's material: its code, description, unit and
 * classification. The supplier is typed or searched, and its exit handler fetches the company name
 * shown beside the code. The unit comes from a list query that the constructor prepares and
 * FormShow runs, so the constructor must come first and the list is read again at each showing.
 */
#include "catalogue/produto/editor/filhas/U_ProdutosDetalheFornecimento.h"

#include "CampoPesquisa.h"
#include "LigaPesquisa.h"
#include "U_ORVEX.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheMontagem.h"

namespace {

const char* const SQL_PESQUISA_FORNECEDOR =
    R"(SELECT razao_social "Razão Social", codigo_fornecedor "Código", cgc "CGC", nome_fantasia "Fantasia" FROM ORVEX_MAT.Fornecedor)";

// The alias CODIGO is the key column named in the unit combo below, so renaming it means changing
// both.
const char* const SQL_UNIDADES = R"(SELECT codigo_unidade_medida CODIGO, descricao DESCRICAO
  FROM orvex_mat.unidade_medida
 ORDER BY descricao)";

}  // namespace

using namespace produto::montagem;

TF_ProdutosDetalheFornecimento::TF_ProdutosDetalheFornecimento(produto::filhas::ContextoProduto& contexto,
                                                               produto::filhas::DadosFornecimento& dados)
    : TF_ProdutosDetalheFilha(contexto.Janela(), QStringLiteral("F_ProdutosDetalheFornecimento"),
                              QStringLiteral("Detalhes Fornecimento"), dados.DS_Fornecimento),
      Contexto(contexto),
      Dados(dados) {
    db::DataSource& fonte = Fonte;
    // Only the name and SQL are set here; the query is opened in FormShow.
    Q_Unidade.Name = QStringLiteral("Q_Unidade");
    Q_Unidade.SQL.SetText(QString::fromUtf8(SQL_UNIDADES));
    QWidget* c = Campos;
    DBEdit1 = Linha(c, "Label1", "Fornecedor", Edita(c, "DBEdit1", &fonte, "CODIGO_FORNECEDOR"), 70);
    b_fornecedor = BotaoPesquisa(c, "b_fornecedor", kDicaPesquisaFilha);
    DispoeLinhaPesquisa(c, -1, nullptr, DBEdit1, b_fornecedor,
                        TextoPesquisa(c, "DBText1", &fonte, "RAZAO_SOCIAL_FORNECEDOR", 0, false), kPesquisaFilha);
    DBEdit2 = Linha(c, "Label2", "Descrição Material ", Edita(c, "DBEdit2", &fonte, "DESCRICAO"), 340);
    // The combo has two sources: fonte is the row that receives CODIGO_UNIDADE_MEDIDA, and
    // DS_Unidade supplies the choices.
    DBLookupComboBox1 = Linha(c, "Label3", "Unidade Medida",
                              Combo(c, "DBLookupComboBox1", &fonte, "CODIGO_UNIDADE_MEDIDA", &DS_Unidade, "CODIGO"), 180);
    DBEdit3 = Linha(c, "Label4", "Código do Fabricante", Edita(c, "DBEdit3", &fonte, "CODIGO_MATERIAL_FORNECEDOR"), 180);
    DBEdit4 = Linha(c, "Label5", "Categoria", Edita(c, "DBEdit4", &fonte, "CATEGORIA"), 240);
    DBEdit5 = Linha(c, "Label6", "SubCategoría", Edita(c, "DBEdit5", &fonte, "SUBCATEGORIA"), 240);
    DBEdit6 = Linha(c, "Label7", "Grupo", Edita(c, "DBEdit6", &fonte, "GRUPO"), 240);
    DBEdit7 = Linha(c, "Label8", "SubGrupo", Edita(c, "DBEdit7", &fonte, "SUBGRUPO"), 240);
    LigaPesquisa(
        DBEdit1, b_fornecedor, &fonte, QStringLiteral("CODIGO_FORNECEDOR"),
        [] { return AbrePesquisa(PorCampo(SQL_PESQUISA_FORNECEDOR, ValorPesquisa::Dialogo, 1, 1, 2)); },
        [this](QObject* s) { DBEdit1Exit(s); });
    resize(560, 340);
}

// Closing before opening makes the query run again, so units added since the last showing appear.
// The combo is refreshed after the open, when the new rows are there to be listed, and before the
// base shows the window.
void TF_ProdutosDetalheFornecimento::FormShow() {
    Q_Unidade.Close();
    Q_Unidade.Open();
    DBLookupComboBox1->RefreshList();
    TF_ProdutosDetalheFilha::FormShow();
}

// Writes the supplier's name into the row's display column. The state test keeps a visit to the
// edit in browse state from writing to the row.
void TF_ProdutosDetalheFornecimento::DBEdit1Exit(QObject*) {
    db::DataSet& ds = *Fonte.GetDataSet();
    if (ds.State() != db::DataSetState::Insert && ds.State() != db::DataSetState::Edit) return;
    ds.FieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR"))
        .SetValue(BuscaCampo(QStringLiteral("Orvex_Mat.Fornecedor"), QStringLiteral("Razao_Social"),
                             QStringLiteral("codigo_fornecedor"), {}, ds.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).Value()));
}
