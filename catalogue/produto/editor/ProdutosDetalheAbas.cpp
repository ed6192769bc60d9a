// The rows of the product editor's field pages: one function per page lays out its rows, in
// the order they stand, once every control of the editor exists. The controls are made where
// their behaviour lives (the constructor, the look-up fields of ProdutosDetalheCampos.cpp, the
// rules of ProdutosDetalheRegras.cpp, the technical sheet's lists); the order in which they are
// made is the focus order, which these functions leave as it is.
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include "catalogue/produto/editor/filhas/ProdutosDetalheComposicao.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheFichaFilhas.h"
#include "catalogue/produto/editor/RegrasCamposProduto.h"
#include "catalogue/produto/editor/U_ProdutosDetalhe.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheMontagem.h"

using namespace produto::montagem;

namespace {

// Gives the page's grid, making it at the first request, so the row functions can be called in any
// number without a set-up step. Column 0 holds the labels, column 1 the controls, and column 2
// takes the spare width. The page must have no layout or a grid: Qt does not replace a layout of
// another kind with a new one.
QGridLayout* GradeDe(QWidget* c) {
    auto* g = qobject_cast<QGridLayout*>(c->layout());
    if (!g) {
        g = new QGridLayout(c);
        g->setContentsMargins(6, 6, 6, 6);
        g->setColumnStretch(2, 1);
    }
    return g;
}

// A look-up row after the last one: the label, the code edit, its button, the description of
// the code and, when given, more read-only texts beside it.
void LinhaPesquisa(QWidget* c, const char* rotulo, const char* legenda, QWidget* edit, QWidget* botao,
                   db::DataSource* fonte, const char* descricao, int largura = 90,
                   std::initializer_list<QWidget*> depois = {}) {
    QGridLayout* g = GradeDe(c);
    // The next row is the grid's current row count. An empty QGridLayout already counts one row,
    // so the first look-up of a page goes into row 1, the second into row 2, and the empty row 0
    // takes no height from any control.
    const int linha = g->rowCount();
    // The caption is decoded as UTF-8 because it may hold accents; object and column names are
    // plain ASCII, for which Latin-1 is enough.
    g->addWidget(ui::MakeLabel(c, QLatin1String(rotulo), QString::fromUtf8(legenda), edit), linha, 0);
    auto* h = new QHBoxLayout;
    h->setSpacing(2);
    edit->setFixedWidth(largura);
    h->addWidget(edit);
    // The button and the description are both optional; a null leaves its place out and the rest
    // moves up beside the edit.
    if (botao) h->addWidget(botao);
    if (descricao) {
        // The description text is made here and named after its column: FAMILIA gives
        // "lblFAMILIA". It belongs to the page through its parent, and no member of the editor
        // points to it.
        auto* t = new ui::DBText(c, QStringLiteral("lbl") + QLatin1String(descricao));
        t->Bind(fonte, QLatin1String(descricao));
        t->setMinimumWidth(260);
        t->setFrameShape(QFrame::StyledPanel);
        h->addWidget(t);
    }
    for (QWidget* w : depois) h->addWidget(w);
    // Keeps the pieces together at the left; without it the spare width would be shared out among
    // them.
    h->addStretch(1);
    // One row high and two columns wide, so the line runs over columns 1 and 2. Adding the layout
    // to the grid also makes its widgets children of the page, wherever they were created.
    g->addLayout(h, linha, 1, 1, 2);
}

// A page whose rows stand at its top: the stretch takes the room below them.
void EsticaAbaixo(QWidget* pagina) { GradeDe(pagina)->setRowStretch(99, 1); }

// The stretch right below the last row.
void FimDaPagina(QWidget* pagina) {
    // Unlike EsticaAbaixo, this makes no grid for a page that lacks one. It clears the stretch of
    // the existing rows first, so it can be repeated after more rows: with 5 rows, row 5 gets the
    // stretch and the count becomes 6; a row added then lands at 6, and a second call moves the
    // stretch to row 7.
    auto* g = qobject_cast<QGridLayout*>(pagina->layout());
    if (!g) return;
    for (int i = 0; i < g->rowCount(); ++i) g->setRowStretch(i, 0);
    g->setRowStretch(g->rowCount(), 1);
}

// A bound, framed text like the description of a look-up row, but with a name and width of the
// caller's choice. It is not placed here: the caller hands it to LinhaPesquisa among the texts
// that follow.
ui::DBText* TextoLateral(QWidget* pai, const char* nome, db::DataSource* fonte, const char* campo, int largura) {
    auto* t = new ui::DBText(pai, QLatin1String(nome));
    t->Bind(fonte, QLatin1String(campo));
    t->setMinimumWidth(largura);
    t->setFrameShape(QFrame::StyledPanel);
    return t;
}

// "Informações Básicas", upper panel.
void InformacoesBasicas(TF_ProdutosDetalhe& e, db::DataSource* f) {
    // The edits, buttons and the radio group must already exist, as their pointers are used as
    // they are; just the labels and the description texts are made here.
    QWidget* c = e.Panel3;
    LinhaPesquisa(c, "lblFamilia", "Família", e.edtFamilia, e.b_familia, f, "FAMILIA");
    LinhaPesquisa(c, "lblGrupo", "Grupo", e.edtGrupoProduto, e.b_grupo, f, "GRUPO");
    LinhaPesquisa(c, "lblIdentificacao", "Identificação", e.edtIdentificacao, e.b_identificacao, f,
                  "DESCRICAO_IDENTIFICACAO");
    LinhaPesquisa(c, "lblMarca", "Marca", e.edtMarca, e.b_marca, f, "DESCRICAO_MARCA");
    LinhaPesquisa(c, "lblLinha", "Linha", e.edtLinha, e.b_linha, f, "DESCRICAO_LINHA");
    LinhaPesquisa(c, "lblUnidadeVenda", "Unidade Venda", e.edtUnidadeVenda, e.b_und, f, nullptr);
    LinhaPesquisa(c, "Label9", "Unidade Impressão Nota", e.DBEdit3, e.b_unid_peso, f, nullptr);
    Linha(c, "Label3", "Embalagem", e.edtEmbalagem, 260);
    Linha(c, "Label4", "Natureza", e.edtNatureza, 40);
    Linha(c, "Label11", "Observação", e.edtObservacao, 400);
    Linha(c, "Label5", "Peso Bruto", e.dbPesoBrt, 90);
    Linha(c, "Label6", "Peso Líquido", e.dbPesoLiq, 90);
    Linha(c, "Label7", "Espécie Volume", e.dbEspecie, 160);
    Linha(c, "Label8", "Volume", e.DBEdit6, 90);
    Linha(c, "Label10", nullptr, e.DBRGTipoClassificacao);
    LinhaPesquisa(c, "lblAlmoxarifado", "Almoxarifado Padrão", e.edtAlmoxarifado, e.b_almoxarifado, f,
                  "DESCRICAO_ALMOXARIFADO");
    LinhaPesquisa(c, "lblGrupoSeparacao", "Grupo de Separação", e.edtGrupoSeparacao, e.b_GrupoSeparacao, f,
                  "DESCRICAO_GRUPO_PICKING");
}

// "Ficha Técnica" › "Geral", upper panel.
void Geral(TF_ProdutosDetalhe& e, db::DataSource* f) {
    QWidget* c = e.Panel15;
    Linha(c, "Label20", "Conservação", e.DBLookupComboBox1, 200);
    Linha(c, "Label21", "Dias Validade", e.cxDBSpinEdit1, 90);
    // The description of the group comes from DESCRICAO_CERTIFICADO_INSPECAO, a column whose name
    // does not follow the caption; the category below has one that does.
    LinhaPesquisa(c, "lblGrupoSIF", "Grupo SIF", e.DBEdit25, e.btnGrupoSIF, f, "DESCRICAO_CERTIFICADO_INSPECAO");
    LinhaPesquisa(c, "Label22", "Categoria SIF", e.edtCategoriaSIF, e.btnCategoriaSIF, f, "DESCRICAO_CATEGORIA_SIF");
    Linha(c, "Label28", "Sexo", e.edtSexo, 40);
    Linha(c, "Label24", "Movimentação Produção", e.DBLookupComboBoxmoviment, 160);
    Linha(c, "Label25", "Tipo Linha", e.DBLookupComboBoxtipolinha, 160);
    Linha(c, "Label26", nullptr, e.grbMovimentacaoProduto);
    Linha(c, "Label27", nullptr, e.DBCheckBox13);
    Linha(c, "Label29", "Revisão", e.lblNumeroRevisao, 90);
}

// "Taras": the packaging's tares, the hook's in a group of its own.
void Taras(TF_ProdutosDetalhe& e, db::DataSource* f) {
    QWidget* c = e.tabTaras;
    Linha(c, "Label30", "Embalagem Individual", e.DBEdit12, 90);
    Linha(c, "Label31", "Embalagem Coletiva", e.DBEdit13, 90);
    LinhaPesquisa(c, "Label32", "Peso Embalagem", e.DBEdit7, e.b_embalagem, f, "DESCRICAO_PESO_EMBALAGEM");
    Linha(c, "Label33", "Tara Carretilha", e.DBEdit38, 90);
    // The hook's group is reached as the parent of its edit, so the edit must have been created
    // inside the group and must not have been moved before this point.
    QWidget* terciaria = e.dbTaraGancheira->parentWidget();
    QGridLayout* g = GradeDe(c);
    // The group takes the next free row, over the label and control columns, and keeps its own
    // width at the left. The row count is read at this point, after the four rows above it, which
    // puts the group between "Tara Carretilha" and "Tara Vara".
    g->addWidget(terciaria, g->rowCount(), 0, 1, 2, Qt::AlignLeft);
    // These two rows are laid out inside the group, not on the page, so they take no row numbers
    // from the page's grid.
    Linha(terciaria, "Label34", "Tara Gancheira", e.dbTaraGancheira, 90);
    Linha(terciaria, "Label35", nullptr, e.dbCkGancheira);
    Linha(c, "Label36", "Tara Vara", e.edtTaraVara, 90);
    Linha(c, "Label37", "Tara Balancim", e.edtBalancim, 90);
    Linha(c, "Label38", nullptr, e.chkUtilizaRecipienteIndustrial);
    // Must stay the last step. Giving row 99 a stretch makes the grid 100 rows long, so a row
    // added later by row count would go to index 100, below the empty space.
    EsticaAbaixo(c);
}

// "Peças/Embalagem": the primary packaging, the piece-weight range.
void PecasEmbalagem(TF_ProdutosDetalhe& e) {
    QWidget* c = e.tabEmbalagem;
    Linha(c, "Label40", "Tipo Embalagem Primária", e.cmbTipoEmbalagem, 200);
    // The box around the piece weights is found through the minimum's edit; the maximum is laid
    // out in the same box, and the box then becomes a single row of the page.
    QWidget* pecas = e.DBEdit15->parentWidget();
    Linha(pecas, "Label41", "Mínima", e.DBEdit15, 90);
    Linha(pecas, "Label42", "Máxima", e.DBEdit17, 90);
    Linha(c, "Label39", nullptr, pecas);
    FimDaPagina(c);
}

// "Peso": the standard weight.
void Peso(TF_ProdutosDetalhe& e) {
    QWidget* c = e.tabPeso;
    Linha(c, "Label47", nullptr, e.cbxPesoPadrao);
    Linha(c, "Label48", nullptr, e.cxgTipoPeso);
    Linha(c, "Label49", "Variação Mínima (Kg)", e.dbeVariacaoMin, 90);
    // The numbers in the label names do not follow the rows; the order of the calls alone sets the
    // position.
    Linha(c, "Label72", "Variação Máxima (Kg)", e.dbeVariacaoMax, 90);
    FimDaPagina(c);
}

// "Etiquetas": the labels' language, the five label layouts.
void Etiquetas(TF_ProdutosDetalhe& e, db::DataSource* f) {
    QWidget* c = e.tabEtiquetas;
    // The language's edit, button and text belong to the child page in e.Ficha, which must exist
    // by now; just their place on this tab is decided here.
    Linha(c, "Label45", "Idioma", e.Ficha->edtIdioma, 70);
    AoLado(e.Ficha->edtIdioma, e.Ficha->btnIdioma);
    QGridLayout* g = GradeDe(c);
    // Puts the language's text on the row just added: if that row is 1, the count is 2 and 2 - 1
    // gives 1. It has to stay before the layout rows below, since after them the last row would be
    // another one.
    g->addWidget(e.Ficha->txtIdioma, g->rowCount() - 1, 2);
    // One entry per layout look-up, in the order of the rows. `campo` does not bind the edit; it
    // is just the key by which the loop finds the description column, so it must be a column
    // LayoutDoCampo knows.
    const struct {
        ui::DBEdit* edit;
        ui::SpeedButton* botao;
        const char *rotulo, *legenda, *campo;
    } layouts[] = {
        {e.EdtID_LAYOUT_ETQ_INTERNA, e.BtnLAYOUT_ETQ_INTERNA, "lblEdtID_LAYOUT_ETQ_INTERNA", "Layout Etiqueta Interna",
         "ID_LAYOUT_ETQ_INTERNA"},
        {e.edtTesteiraPadrao, e.btnTesteira, "lbledtTesteiraPadrao", "Layout Testeira Padrão", "ID_LAYOUT_TEST_PADRAO"},
        {e.edtTesteiraSecundaria, e.btnTesteiraSegundaria, "lbledtTesteiraSecundaria", "Layout Testeira Secundária",
         "ID_LAYOUT_TEST_SECUNDARIO"},
        {e.edtInternaSecundaria, e.btnInternaSecundaria, "lbledtInternaSecundaria", "Layout Etiq. Interna Secundária",
         "ID_LAYOUT_ETQ_INTERNA_SEC"},
        {e.edtEtiquetaPallet, e.btnEtiquetaPallet, "lbledtEtiquetaPallet", "Layout Etiqueta Pallet",
         "ID_LAYOUT_ETQ_PALLET"},
    };
    // The result of LayoutDoCampo is used within the same call, so its description name stays
    // valid until LinhaPesquisa has finished with it.
    for (const auto& l : layouts)
        LinhaPesquisa(c, l.rotulo, l.legenda, l.edit, l.botao, f,
                      produto::campos::LayoutDoCampo(QLatin1String(l.campo)).descricao);
    EsticaAbaixo(c);
}

// "Estocagem": the cold room and the address in it, the stock counting, automatic addressing.
void Estocagem(TF_ProdutosDetalhe& e, db::DataSource* f) {
    QWidget* c = e.tabEstocagem;
    // The room stands above the address, which lies within it, so the user fills them in from the
    // wider place to the narrower.
    LinhaPesquisa(c, "Label43", "Câmara", e.edtCamara, e.btnCamara, f, "DESCRICAO_CAMARA");
    LinhaPesquisa(c, "lblEnderecoAlmoxarifado", "Endereço", e.edtEnderecoAlmoxarifado, e.btnEnderecoAlmoxarifado, f,
                  "DESCRICAO_ENDERECO");
    Linha(c, "Label45", nullptr, e.rgApuracaoExpedicao);
    Linha(c, "Label46", nullptr, e.chkEnderecar);
    FimDaPagina(c);
}

// "Rendimento": the yield group, the composite yield.
void Rendimento(TF_ProdutosDetalhe& e, db::DataSource* f) {
    // The group's description comes from the product's data source, like the other look-ups; the
    // check box needs no caption of its own.
    QWidget* c = e.tabRend;
    LinhaPesquisa(c, "lblGrupoRendimento", "Grupo Rendimento", e.DBEdit37, e.SpeedButton12, f,
                  "DESCRICAO_GRUPO_RENDIMENTO");
    Linha(c, "Label73", nullptr, e.dbCkRendComposto);
    FimDaPagina(c);
}

// "Comercial" › "Expedição": multiple labels, the default form, the weight range.
void Expedicao(TF_ProdutosDetalhe& e) {
    QWidget* c = e.tabExpedicao;
    Linha(c, "Label54", nullptr, e.Ficha->chkMultiplasEtiquetas);
    Linha(c, "Label55", nullptr, e.Ficha->chkMultiplasEtiquetasImrprime);
    Linha(c, "Label54", nullptr, e.cxDBRadioGroupFormaPadrao);
    Linha(c, "Label55", nullptr, e.DBCheckBox10);
    Linha(c, "Label56", nullptr, e.DBCheckBox1);
    Linha(c, "Label57", nullptr, e.chkValidarFaixaPeso);
    Linha(c, "Label58", nullptr, e.rdgTipoLimitePeso);
    // The two limits are laid out inside pnlMinMax, and the panel is then added as one row of the
    // page, so the pair can be shown, hidden or moved as a unit.
    Linha(e.pnlMinMax, "Label59", "Minimo", e.dbePesoMinimoExped, 90);
    Linha(e.pnlMinMax, "Label67", "Máximo", e.dbePesoMaximoExped, 90);
    Linha(c, "Label68", nullptr, e.pnlMinMax);
    FimDaPagina(c);
}

// "Comercial" › "Composição", upper panel: the converted quantity.
void ComposicaoProduto(TF_ProdutosDetalhe& e) { Linha(e.Composicao->Panel2, "Label52", nullptr, e.AdrockDBRadioGroup3); }

// "Fiscal", upper panel: classification (with its NCM code) and ICMS group, the tax
// substitutions and retention, the immune paper.
void Fiscal(TF_ProdutosDetalhe& e, db::DataSource* f) {
    QWidget* c = e.Panel14;
    // The NCM code is a second text after the description, made on the spot and passed as an
    // extra. The edit is 100 wide instead of the default 90, which has to be spelled out because
    // the extras come after the width.
    LinhaPesquisa(c, "Label60", "Classificação Fiscal", e.DBEdit16, e.B_Classificacao, f, "DESCRICAO_CLASSIFICACAO",
                  100, {TextoLateral(c, "lblCODIGO_NCM", f, "CODIGO_NCM", 90)});
    // No description column is given, as DBText9, made elsewhere in the editor, stands in its
    // place; passing a column as well would show two texts.
    LinhaPesquisa(c, "Label61", "Grupo ICMS", e.dbGrpICMS, e.B_ICMS, f, nullptr, 90, {e.DBText9});
    Linha(c, "Label63", nullptr, e.DBCheckBox3);
    Linha(c, "Label64", nullptr, e.DBCheckBox4);
    {
        // The retention row is built by hand because it holds five widgets in one line. It fills
        // columns 1 and 2 and leaves column 0 empty, so it lines up with the controls of the other
        // rows and not with their labels.
        QGridLayout* g = GradeDe(c);
        auto* retencao = new QHBoxLayout;
        e.DBEdit10->setFixedWidth(90);
        e.DBEdit11->setFixedWidth(60);
        // The order of this list is the order on the screen, from left to right, each edit
        // standing between its labels.
        for (QWidget* w : std::initializer_list<QWidget*>{e.Label15, e.DBEdit10, e.Label17, e.DBEdit11, e.Label18})
            retencao->addWidget(w);
        retencao->addStretch(1);
        g->addLayout(retencao, g->rowCount(), 1, 1, 2);
    }
    Linha(c, "Label69", nullptr, e.DBCheckBox5);
    Linha(c, "Label74", nullptr, e.DBCheckBox2);
    Linha(c, "Label75", nullptr, e.chkPapelImune);
    Linha(c, "Label76", "Número RECOPI", e.edtNumeroRecopi, 160);
}

// "Fiscal" › "Faturamento".
void Faturamento(TF_ProdutosDetalhe& e) {
    QWidget* c = e.tabFaturamento;
    // This edit is no member of the editor, so it is found by object name among the page's
    // descendants. It must have been created under this tab with exactly this name; findChild
    // returns null otherwise.
    Linha(c, "Label65", "Descrição Faturamento", c->findChild<ui::DBEdit*>(QStringLiteral("DBEdit9")), 400);
    Linha(c, "Label77", "NBM", e.edtNBM, 120);
    Linha(c, "Label78", "Crédito Presumido", e.edtCreditoPresumido, 120);
    Linha(c, "Label79", nullptr, e.chkPagamentoIcms);
    Linha(c, "Label23", "Tipo Peça", e.cmbTipoPeca, 160);
    EsticaAbaixo(c);
}

// "Fiscal" › "EFD".
void EFD(TF_ProdutosDetalhe& e, db::DataSource* f) {
    QWidget* c = e.tabEFD;
    // Three look-ups with their descriptions, then plain fields that have no search.
    LinhaPesquisa(c, "lblEFDTipo", "Tipo", e.edtEFDTipo, e.btnEFDTipo, f, "DESC_TIPO_EFD");
    LinhaPesquisa(c, "lblEFDGenero", "Gênero", e.edtEFDGenero, e.btnEFDGenero, f, "DESC_GENERO");
    LinhaPesquisa(c, "lblEFDClassificacao", "Classificação", e.edtEFDClassificacao, e.btnEFDClassificacao, f,
                  "DESC_CLASSIFICACAO");
    Linha(c, "Label80", "Código EX", e.edtCodigoEx, 60);
    Linha(c, "Label81", "Código do Serviço", e.edtCodigoServico, 80);
    Linha(c, "Label82", "Alíquota ICMS", e.edtAliquotaIcms, 80);
    EsticaAbaixo(c);
}

// "Fiscal" › "Combustível".
void Combustivel(TF_ProdutosDetalhe& e) {
    QWidget* c = e.tabCombustivel;
    // Found by object name, like the billing description on "Faturamento": renaming the control
    // where it is made means changing the string here too.
    Linha(c, "Label66", "Código Produto ANP", c->findChild<ui::DBEdit*>(QStringLiteral("DBEdit14")), 120);
    Linha(c, "Label83", "Descrição ANP", e.edtDescricaoAnp, 400);
    Linha(c, "Label84", "Percentual de Gás Natural p/ GLP", e.edtPercentualGas, 90);
    EsticaAbaixo(c);
}

}  // namespace

// Run this once, after all controls and the child pages Ficha and Composicao exist, since their
// pointers are followed without a test. The row functions append to what the grid holds, so a
// second run would add labels and description texts again. Each function fills containers of its
// own, so the order of these calls does not affect the look; the order inside each function does.
void TF_ProdutosDetalhe::DispoeAbas() {
    db::DataSource* fonte = &Contexto.FonteProduto();
    InformacoesBasicas(*this, fonte);
    Geral(*this, fonte);
    Taras(*this, fonte);
    PecasEmbalagem(*this);
    Peso(*this);
    Etiquetas(*this, fonte);
    Estocagem(*this, fonte);
    Rendimento(*this, fonte);
    Expedicao(*this);
    ComposicaoProduto(*this);
    Fiscal(*this, fonte);
    Faturamento(*this);
    EFD(*this, fonte);
    Combustivel(*this);
}
