/*
 * Edits one unit conversion of the product's material and stops a save that would mark a second
 * default unit. On showing, the row's unit is compared with the product's own to decide which
 * controls are open. Both save paths run the pending exit work, then the default check, and then
 * the base class's action, so an abort in the check keeps the save from starting.
 */
#include "catalogue/produto/editor/filhas/U_ProdutosDetalheConversaoUnidade.h"

#include "CampoPesquisa.h"
#include "LigaPesquisa.h"
#include "U_ORVEX.h"
#include "app/Application.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheMontagem.h"
#include "catalogue/produto/editor/filhas/RegrasFilhasProduto.h"
#include "core/Exceptions.h"

namespace {

const char* const SQL_PESQUISA_UNIDADE =
    "select descricao \"Descrição\", codigo_unidade_medida \"Código\" from orvex_mat.unidade_medida ";

}  // namespace

using namespace produto::montagem;

TF_ProdutosDetalheConversaoUnidade::TF_ProdutosDetalheConversaoUnidade(produto::filhas::ContextoProduto& contexto,
                                                                       produto::filhas::DadosConversaoUnidade& dados)
    : TF_ProdutosDetalheFilha(contexto.Janela(), QStringLiteral("F_ProdutosDetalheConversaoUnidade"),
                              QStringLiteral("Detalhes Conversão Unidade Medida"), dados.DS_Conversao_Unidade),
      Contexto(contexto),
      Dados(dados) {
    db::DataSource& fonte = Fonte;
    QWidget* c = Campos;
    DBEdit11 = Linha(c, "Label1", "Unidade Compra",
                     Maiusculas(Edita(c, "DBEdit11", &fonte, "UNIDADE_MEDIDA_CONVERSAO")), 50);
    b_unidade = BotaoPesquisa(c, "b_unidade", kDicaPesquisaFilha);
    DispoeLinhaPesquisa(c, -1, nullptr, DBEdit11, b_unidade,
                        TextoPesquisa(c, "DBText1", &fonte, "UNIDADE_MEDIDA", 0, false), kPesquisaFilha);
    DBEdit1 = Linha(c, "Label2", "Fator Conversão", Edita(c, "DBEdit1", &fonte, "FATOR_CONVERSAO"), 110);
    DBCheckBox1 = Linha(c, "Label3", nullptr, Marca(c, "DBCheckBox1", "Padrão", &fonte, "UNIDADE_DEFAULT"));
    LigaPesquisa(
        DBEdit11, b_unidade, &fonte, QStringLiteral("UNIDADE_MEDIDA_CONVERSAO"),
        [] { return AbrePesquisa(Simples(SQL_PESQUISA_UNIDADE)); }, [this](QObject* s) { DBEdit11Exit(s); });
    resize(480, 200);
}

void TF_ProdutosDetalheConversaoUnidade::FormShow() {
    db::DataSet& ds = *Fonte.GetDataSet();
    // The product's own unit converts by itself: its unit and factor are not changed here.
    const bool propria = ds.FieldByName(QStringLiteral("UNIDADE_MEDIDA_CONVERSAO")).AsString() ==
                         Contexto.Produto().FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).AsString();
    // Enabled state and colour are set both ways, so a window shown again for another row opens up
    // again. With a product in KG, the KG row is locked and a CX row stays open, as does a new row
    // whose unit is still blank. The comparison is made on showing, not while the user types.
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit1, DBEdit11, b_unidade}) {
        w->setEnabled(!propria);
        if (w != b_unidade) ui::SetColor(w, propria ? ui::colors::Menu : ui::colors::Window);
    }
    TF_ProdutosDetalheFilha::FormShow();
}

void TF_ProdutosDetalheConversaoUnidade::VerificaPadrao() {
    db::DataSet& ds = *Fonte.GetDataSet();
    // An unmarked row cannot create a second default, so the database is not queried for it.
    if (!DBCheckBox1->isChecked()) return;
    // The row's own unit is passed so that it does not count against itself: if CX is the default,
    // saving CX again passes, while marking FD is refused.
    if (!produto::filhas::regras::OutraUnidadePadrao(
            Contexto.Banco(), Contexto.Produto().FieldByName(QStringLiteral("CODIGO_MATERIAL")).Value(),
            ds.FieldByName(QStringLiteral("UNIDADE_MEDIDA_CONVERSAO")).AsString()))
        return;
    app::MessageDlg(QStringLiteral("Já existe uma outra unidade conversão marcada como default !"), app::MsgType::Error,
                    app::mbOK);
    // The focus has to be set before Abort, which ends the handler.
    if (ui::CanFocus(DBCheckBox1)) DBCheckBox1->setFocus(Qt::OtherFocusReason);
    orvex::Abort();
}

void TF_ProdutosDetalheConversaoUnidade::B_NovoClick() {
    // This comes before the check because VerificaPadrao takes the unit from the dataset field,
    // not from the edit.
    ExecutaOnExit();
    VerificaPadrao();
    TF_ProdutosDetalheFilha::B_NovoClick();
}

void TF_ProdutosDetalheConversaoUnidade::B_GravaClick() {
    ExecutaOnExit();
    VerificaPadrao();
    TF_ProdutosDetalheFilha::B_GravaClick();
}

// Refreshes the description beside the unit code, and does so just while the row is being inserted
// or edited. The lookup's result is stored as it comes, with no refusal here.
void TF_ProdutosDetalheConversaoUnidade::DBEdit11Exit(QObject*) {
    db::DataSet& ds = *Fonte.GetDataSet();
    if (ds.State() != db::DataSetState::Insert && ds.State() != db::DataSetState::Edit) return;
    ds.FieldByName(QStringLiteral("UNIDADE_MEDIDA"))
        .SetValue(BuscaCampo(QStringLiteral("Orvex_Mat.Unidade_Medida"), QStringLiteral("descricao"),
                             QStringLiteral("codigo_unidade_medida"), {},
                             ds.FieldByName(QStringLiteral("UNIDADE_MEDIDA_CONVERSAO")).AsString()));
}
