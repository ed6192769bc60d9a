// The product editor's page "Comercial" (PaginaComercial.h): its frame, its fields made, laid out
// in row order and given the page's focus order, the rules that touch only its controls.
#include "catalogue/produto/editor/PaginaComercial.h"

#include "app/Application.h"
#include "catalogue/produto/editor/RegrasDependentesProduto.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheComposicao.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheFichaFilhas.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheMaterialIdiomas.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheMontagem.h"

using namespace produto::montagem;

namespace produto::paginas {

// The frame and the "Expedição" tab exist from here on, but the field pointers stay null until
// Monta. ValidarFaixaPesoClicado, AparenciaDaCaixa and ComposicaoClicada use them without a check,
// so Monta has to come first; Exibe needs just the page control made here.
PaginaComercial::PaginaComercial(filhas::ContextoProduto& contexto, ui::TabSheet* aba) : Aba(aba), contexto_(contexto) {
    Vertical(Aba);
    Panel11 = Painel(Aba, "Panel11");
    pgProdutosComercial = new ui::PageControl(Aba, QStringLiteral("pgProdutosComercial"));
    Aba->layout()->addWidget(pgProdutosComercial);
    tabExpedicao = Pagina(pgProdutosComercial, "tabExpedicao", "Expedição");
}

// Places controls of three other page objects besides its own, so `ficha`, `composicao` and
// `idiomas` must have made theirs before the call. It creates new controls and sets their handlers
// without looking for earlier ones, so it is meant to run once per page.
void PaginaComercial::Monta(filhas::PaginaFichaTecnica& ficha, filhas::PaginaComposicao& composicao,
                            filhas::PaginaIdiomas& idiomas) {
    db::DataSource* f = &contexto_.FonteProduto();
    const Direito pd = Direito::PesquisaDesenvolvimento;

    // ---- the upper panel: the export description, the secondary quantity.
    ui::DBEdit* exportacao = Linha(Panel11, "Label50", "Descrição Exportação", Edita(Panel11, "DBEdit5", f, "DESCRICAO_EXPORTACAO"), 400);
    ui::DBEdit* secundaria =
        Linha(Panel11, "Label51", "Quantidade Secundária", Edita(Panel11, "DBEdit52", f, "EPDV_QUANTIDADE_SECUNDARIA"), 90);
    contexto_.Guarda(Panel11, pd);

    // ---- "Expedição": multiple labels (Ficha's), the default form, the weight range.
    QWidget* c = tabExpedicao;
    // Each pair is a caption and the value stored for it: "Manual" writes "B", not "M", into
    // FORMA_EXPEDICAO_PADRAO. MovimentacaoNasPaginas sets whether this group is enabled, from its
    // rules and the user's rights.
    cxDBRadioGroupFormaPadrao =
        Radio(c, "cxDBRadioGroupFormaPadrao", "Forma Padrão", f, "FORMA_EXPEDICAO_PADRAO", {{"Leitor", "L"}, {"Manual", "B"}});
    cxDBRadioGroupFormaPadrao->SetColumns(2);
    DBCheckBox10 = Marca(c, "DBCheckBox10", "Permite Pedido Manual", f, "PERMITE_PEDIDO_SEM_LEITOR");
    DBCheckBox1 = Marca(c, "DBCheckBox1", "Por Composição Produto", f, "ROMANEIO_COMPOSICAO");
    chkValidarFaixaPeso = Marca(c, "chkValidarFaixaPeso", "Validar Faixa Peso", f, "VALIDAR_LIMITE_PESO");
    rdgTipoLimitePeso = Radio(c, "rdgTipoLimitePeso", "", f, "TIPO_LIMITE_PESO", {{"Líquido", "L"}, {"Bruto", "B"}});
    rdgTipoLimitePeso->SetColumns(2);
    // The two weight edits are children of this panel so that enabling or disabling the panel
    // reaches both, which is how ValidarFaixaPesoClicado switches the range.
    pnlMinMax = new ui::Panel(c, QStringLiteral("pnlMinMax"));
    dbePesoMinimoExped = Edita(pnlMinMax, "dbePesoMinimoExped", f, "PESO_EXPED_MINIMO");
    dbePesoMaximoExped = Edita(pnlMinMax, "dbePesoMaximoExped", f, "PESO_EXPED_MAXIMO");
    // These two check boxes belong to `ficha` and just get their rows here. The calls run in the
    // order that OrdemDoFoco repeats below, so a row moved here needs its control moved in that
    // list too.
    Linha(c, "Label54", nullptr, ficha.chkMultiplasEtiquetas);
    Linha(c, "Label55", nullptr, ficha.chkMultiplasEtiquetasImrprime);
    Linha(c, "Label54", nullptr, cxDBRadioGroupFormaPadrao);
    Linha(c, "Label55", nullptr, DBCheckBox10);
    Linha(c, "Label56", nullptr, DBCheckBox1);
    Linha(c, "Label57", nullptr, chkValidarFaixaPeso);
    Linha(c, "Label58", nullptr, rdgTipoLimitePeso);
    Linha(pnlMinMax, "Label59", "Minimo", dbePesoMinimoExped, 90);
    Linha(pnlMinMax, "Label67", "Máximo", dbePesoMaximoExped, 90);
    Linha(c, "Label68", nullptr, pnlMinMax);
    FimDaPagina(c);
    contexto_.Guarda(tabExpedicao, pd);

    // ---- "Composição", upper panel (the page object's Panel2): the converted quantity.
    AdrockDBRadioGroup3 = Radio(composicao.Panel2, "AdrockDBRadioGroup3", "Converte Quantidade", f, "CONVERTE_CAIXA",
                                {{"Cotas", "C"}, {"Vendas", "V"}, {"Ambos", "A"}});
    AdrockDBRadioGroup3->SetColumns(3);
    Linha(composicao.Panel2, "Label52", nullptr, AdrockDBRadioGroup3);

    // The upper panel, then each page: "Expedição" down its rows; "Composição" its two lists,
    // then the converted quantity above them; "GTIN" and "Similares" their lists.
    contexto_.OrdemDoFoco(Aba,
                {exportacao, secundaria, pgProdutosComercial, ficha.chkMultiplasEtiquetas,
                 ficha.chkMultiplasEtiquetasImrprime, cxDBRadioGroupFormaPadrao, DBCheckBox10, DBCheckBox1,
                 chkValidarFaixaPeso, rdgTipoLimitePeso, dbePesoMinimoExped, dbePesoMaximoExped, composicao.grdComposicao,
                 composicao.grdComposicaoRastreabilidade,
                 AdrockDBRadioGroup3, idiomas.DBEdit2, idiomas.ListaGtin.grade,
                 composicao.grdSimilares, composicao.grdSimilaresPallet});

    DBCheckBox1->OnClick = [this](QObject*) { ComposicaoClicada(); };
    chkValidarFaixaPeso->OnClick = [this](QObject*) { ValidarFaixaPesoClicado(); };
    // The group writes its item's value ("C", "V", "A") into CONVERTE_CAIXA as it is chosen.
    AdrockDBRadioGroup3->OnClick = [](QObject*) {};
}

// The weight range is not refreshed here. MovimentacaoNasPaginas::Exibe calls
// ValidarFaixaPesoClicado for that, when its `pd` is true and the pages are made.
void PaginaComercial::Exibe() { pgProdutosComercial->SetActivePageIndex(0); }

// Both directions set the look explicitly, so it can be called again when the product changes from
// one case to the other. The column's value is not touched.
void PaginaComercial::AparenciaDaCaixa(bool umaUnidade) {
    if (umaUnidade) ui::SetColor(DBCheckBox1, ui::colors::BtnFace);
    else ui::SetDimmedLook(DBCheckBox1);
}

// Reads the check box, not the record, so the box must already show the product's value when this
// is called from outside a click. Unchecking just disables: the limit type and the weights already
// in the record keep their values.
void PaginaComercial::ValidarFaixaPesoClicado() {
    const bool valida = chkValidarFaixaPeso->isChecked();
    rdgTipoLimitePeso->setEnabled(valida);
    pnlMinMax->setEnabled(valida);
}

// An unchecked box, or a window not yet visible, returns before the composition lookup and the
// message. So handler calls made while the editor is still hidden stay silent, and turning the
// option off is never refused.
void PaginaComercial::ComposicaoClicada() {
    db::Query& p = contexto_.Produto();
    if (!contexto_.Janela()->isVisible() || !DBCheckBox1->isChecked()) return;
    if (dependentes::PossuiComposicao(p.FieldByName(QStringLiteral("CODIGO_MATERIAL")).AsFloat())) return;
    app::MessageDlg(QStringLiteral("ATENÇÃO: Não é possível ativar este parametro pois não há Composições cadastradas "
                                   "para o produto!"),
                    app::MsgType::Error, app::mbOK);
    // The refusal is written to the column, since the box is bound to ROMANEIO_COMPOSICAO and the
    // record must not keep the option the message has just turned down.
    p.FieldByName(QStringLiteral("ROMANEIO_COMPOSICAO")).SetAsString(QStringLiteral("0"));
}

}  // namespace produto::paginas
