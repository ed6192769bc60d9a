// The product editor's page "Fiscal" (PaginaFiscal.h): its frame, its fields made, laid out in
// row order and given their focus order, its look-ups' searches and exits, the rules that touch
// only its controls.
#include "catalogue/produto/editor/PaginaFiscal.h"

#include <QHBoxLayout>

#include "catalogue/produto/editor/LigaCampoPesquisa.h"
#include "catalogue/produto/editor/RegrasCamposProduto.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheFichaFilhas.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheMontagem.h"

using namespace produto::montagem;

namespace {

// Raw strings let the quoted column aliases stand unescaped, but a closing parenthesis directly
// followed by a double quote ends the literal. The space between the substr call and its alias is
// therefore required here, as it is in the queries below that cut the description.
const char* const SQL_PESQUISA_CLASSIFICACAO = R"(select /*PRG# 1737*/ codigo_classificacao "Código", codigo_ncm "Código NCM", UPPER(substr(descricao,1,255)) "Descrição" from ORVEX_FIS.Classificacao_Fiscal)";
// The description comes first and the code second, unlike the other four queries, which start with
// the code. This is also the one query opened through Simples; the others go through PorCampo.
// Check both before reordering columns.
const char* const SQL_PESQUISA_GRUPO_ICMS =
    R"(select /*PRG# 1737*/ descricao "Descrição", Codigo_Grupo_Icms "Código" from ORVEX_VEN.Grupo_Icms)";
const char* const SQL_PESQUISA_TIPO_EFD =
    R"(SELECT /*PRG# 1737*/ CODIGO_TIPO_EFD "Código", DESCRICAO "Descrição" FROM ORVEX_FIS.TIPO_ITEM_EFD)";
// SUBSTR caps the description shown in the list: one of 200 characters appears as its first 150.
// The code column is left whole.
const char* const SQL_PESQUISA_GENERO =
    R"(SELECT /*PRG# 1737*/ CODIGO "Código", SUBSTR(DESCRICAO,1,150) "Descrição" FROM ORVEX_FIS.GENERO_ITEM)";
const char* const SQL_PESQUISA_CLASSIFICACAO_ITEM =
    R"(SELECT /*PRG# 1737*/ CODIGO "Código", SUBSTR(DESCRICAO,1,150) "Descrição" FROM ORVEX_FIS.CLASSIFICACAO_ITEM_NFe)";

}  // namespace

namespace produto::paginas {

namespace campos = produto::campos;

// The order of the tabs matters: "Faturamento" is made first, which is why Exibe brings it up with
// index 0. Exibe, AparenciaDaCaixa and RetencaoClicada also use fields that are null until Monta
// has run.
PaginaFiscal::PaginaFiscal(filhas::ContextoProduto& contexto, ui::TabSheet* aba) : Aba(aba), contexto_(contexto) {
    Vertical(Aba);
    Panel14 = Painel(Aba, "Panel14");
    PageControl1 = new ui::PageControl(Aba, QStringLiteral("PageControl1"));
    Aba->layout()->addWidget(PageControl1);
    tabFaturamento = Pagina(PageControl1, "tabFaturamento", "Faturamento");
    tabEFD = Pagina(PageControl1, "tabEFD", "EFD");
    tabCombustivel = Pagina(PageControl1, "tabCombustivel", "Combustível");
}

// `c` is the container being filled and is pointed at the next one for each block: the controls
// are made on it, laid out in rows, then the container is put under the fiscal right. A control
// added to the wrong block would land on another tab. Like the constructor, this is meant to run
// once, as it makes new controls on each call.
void PaginaFiscal::Monta(filhas::PaginaFichaTecnica& ficha, db::DataSource* tiposPeca) {
    db::DataSource* f = &contexto_.FonteProduto();
    const Direito fiscal = Direito::Fiscal;

    // ---- the upper panel: classification (with its NCM code) and ICMS group, the tax
    // substitutions and retention, the ICMS difference, the IPI in the tax base, the immune paper
    // and the RECOPI number.
    QWidget* c = Panel14;
    DBCheckBox3 = Marca(c, "DBCheckBox3", "Sustituição Tributária PIS/COFINS ", f, "SUBSTITUICAO_PIS_COFINS");
    DBCheckBox4 = Marca(c, "DBCheckBox4", "Sustituição Tributária Retenção ", f, "SUBSTITUICAO_RETENCAO");
    DBEdit10 = Edita(c, "DBEdit10", f, "VALOR_UNITARIO_RETENCAO");
    // The label is given its edit, so the edit has to be made first. These labels are members
    // because their visibility follows the retention along with the edits.
    Label15 = ui::MakeLabel(c, QStringLiteral("Label15"), QStringLiteral("Valor Unitário"), DBEdit10);
    DBEdit11 = Edita(c, "DBEdit11", f, "ALIQUOTA_RETENCAO");
    Label17 = ui::MakeLabel(c, QStringLiteral("Label17"), QStringLiteral("Alíquota"), DBEdit11);
    Label18 = new QLabel(QStringLiteral("%"), c);
    Label18->setObjectName(QStringLiteral("Label18"));
    DBEdit16 = Edita(c, "DBEdit16", f, "CODIGO_CLASSIFICACAO_FISCAL");
    B_Classificacao = BotaoPesquisa(c, "B_Classificacao");
    dbGrpICMS = Edita(c, "dbGrpICMS", f, "CODIGO_GRUPO_ICMS");
    B_ICMS = BotaoPesquisa(c, "B_ICMS");
    // Kept as a member because AparenciaDaCaixa recolours it. Its row below therefore receives it
    // as an extra widget and gets nullptr where the other look-up rows name a description column.
    DBText9 = TextoPesquisa(c, QStringLiteral("DBText9"), f, QStringLiteral("DESCRICAO_GRUPO_ICMS"), 260);
    DBCheckBox5 = Marca(c, "DBCheckBox5", "Permite Desconto Diferença ICMS ", f, "DESCONTA_DIFERENCA_ICMS");
    // The fiscal classification's look-up unchecks it for a classification without certificate.
    DBCheckBox2 = Marca(c, "DBCheckBox2", "Destaca IPI Base de Cálculo Imposto", f, "DESTACA_IPI_BASE_CALCULO_ICMS");
    chkPapelImune = Marca(c, "chkPapelImune", "Papel Imune", f, "PAPEL_IMUNE");
    edtNumeroRecopi = Edita(c, "edtNumeroRecopi", f, "NUMERO_RECOPI");
    edtNumeroRecopi->setMaxLength(20);
    LinhaPesquisa(c, "Label60", "Classificação Fiscal", DBEdit16, B_Classificacao, f, "DESCRICAO_CLASSIFICACAO", 100,
                  {TextoPesquisa(c, QStringLiteral("lblCODIGO_NCM"), f, QStringLiteral("CODIGO_NCM"), 90)});
    LinhaPesquisa(c, "Label61", "Grupo ICMS", dbGrpICMS, B_ICMS, f, nullptr, 90, {DBText9});
    Linha(c, "Label63", nullptr, DBCheckBox3);
    Linha(c, "Label64", nullptr, DBCheckBox4);
    {
        // Five widgets share this row, so it is built by hand instead of with Linha. With rows 0
        // to 3 in use rowCount() is 4, the next free index, so the code must stay after the
        // DBCheckBox4 row to appear under it. The layout starts at column 1 and spans two columns.
        QGridLayout* g = GradeDe(c);
        auto* retencao = new QHBoxLayout;
        DBEdit10->setFixedWidth(90);
        DBEdit11->setFixedWidth(60);
        // The element type is spelled out because labels and edits have different pointer types,
        // from which the compiler cannot deduce a common one for a braced list.
        for (QWidget* w : std::initializer_list<QWidget*>{Label15, DBEdit10, Label17, DBEdit11, Label18})
            retencao->addWidget(w);
        // The stretch takes the spare width and keeps the fields together at the left. When
        // RetencaoClicada or Exibe hides all five, Qt leaves hidden widgets out of the layout and
        // the row closes up.
        retencao->addStretch(1);
        g->addLayout(retencao, g->rowCount(), 1, 1, 2);
    }
    Linha(c, "Label69", nullptr, DBCheckBox5);
    Linha(c, "Label74", nullptr, DBCheckBox2);
    Linha(c, "Label75", nullptr, chkPapelImune);
    Linha(c, "Label76", "Número RECOPI", edtNumeroRecopi, 160);
    contexto_.Guarda(Panel14, fiscal);

    // ---- "Faturamento".
    c = tabFaturamento;
    ui::DBEdit* faturamento = Edita(c, "DBEdit9", f, "DESCRICAO_FATURAMENTO");
    // The list comes from `tiposPeca` and its ID_TIPO_PECA is what TIPO_PECA stores.
    // MovimentacaoNasPaginas rewrites the enabled state whenever its rules run on the made pages,
    // so a state set here would not last. After a classification choice that leaves the combo
    // disabled, it also sets the key to 0.
    cmbTipoPeca = Combo(c, "cmbTipoPeca", f, "TIPO_PECA", tiposPeca, "ID_TIPO_PECA");
    edtNBM = Edita(c, "edtNBM", f, "NBM");
    edtNBM->setMaxLength(10);
    edtCreditoPresumido = Edita(c, "edtCreditoPresumido", f, "CREDITO_PRESUMIDO");
    chkPagamentoIcms = Marca(c, "chkPagamentoIcms", "Utiliza Pagamento de Imposto à Vista", f, "UTILIZA_PAGAMENTO_ICMS");
    Linha(c, "Label65", "Descrição Faturamento", faturamento, 400);
    Linha(c, "Label77", "NBM", edtNBM, 120);
    Linha(c, "Label78", "Crédito Presumido", edtCreditoPresumido, 120);
    Linha(c, "Label79", nullptr, chkPagamentoIcms);
    Linha(c, "Label23", "Tipo Peça", cmbTipoPeca, 160);
    EsticaAbaixo(c);
    contexto_.Guarda(tabFaturamento, fiscal);

    // ---- "EFD".
    c = tabEFD;
    edtEFDTipo = Edita(c, "edtEFDTipo", f, "CODIGO_TIPO_EFD");
    btnEFDTipo = BotaoPesquisa(c, "btnEFDTipo");
    edtEFDGenero = Edita(c, "edtEFDGenero", f, "CODIGO_GENERO");
    btnEFDGenero = BotaoPesquisa(c, "btnEFDGenero");
    edtEFDClassificacao = Edita(c, "edtEFDClassificacao", f, "CODIGO_CLASSIFICACAO");
    btnEFDClassificacao = BotaoPesquisa(c, "btnEFDClassificacao");
    edtCodigoEx = Edita(c, "edtCodigoEx", f, "CODIGO_EX_IPI");
    edtCodigoEx->setMaxLength(3);
    edtCodigoServico = Edita(c, "edtCodigoServico", f, "CODIGO_LST");
    edtCodigoServico->setMaxLength(5);
    edtAliquotaIcms = Edita(c, "edtAliquotaIcms", f, "ALIQUOTA_ICMS_INTERNO");
    // The edit holds the code and the row shows its description from a second column of the same
    // data source, so the product query has to supply both columns.
    LinhaPesquisa(c, "lblEFDTipo", "Tipo", edtEFDTipo, btnEFDTipo, f, "DESC_TIPO_EFD");
    LinhaPesquisa(c, "lblEFDGenero", "Gênero", edtEFDGenero, btnEFDGenero, f, "DESC_GENERO");
    LinhaPesquisa(c, "lblEFDClassificacao", "Classificação", edtEFDClassificacao, btnEFDClassificacao, f, "DESC_CLASSIFICACAO");
    Linha(c, "Label80", "Código EX", edtCodigoEx, 60);
    Linha(c, "Label81", "Código do Serviço", edtCodigoServico, 80);
    Linha(c, "Label82", "Alíquota ICMS", edtAliquotaIcms, 80);
    EsticaAbaixo(c);
    contexto_.Guarda(tabEFD, fiscal);

    // ---- "Combustível".
    c = tabCombustivel;
    // A local is enough, as with `faturamento`: after the row and the focus order, nothing else in
    // this class refers to it.
    ui::DBEdit* anp = Edita(c, "DBEdit14", f, "CODIGO_PRODUTO_ANP");
    edtDescricaoAnp = Edita(c, "edtDescricaoAnp", f, "DESCRICAO_PRODUTO_ANP");
    edtDescricaoAnp->setMaxLength(100);
    edtPercentualGas = Edita(c, "edtPercentualGas", f, "ANP_PERCENTUAL_MIXGN");
    Linha(c, "Label66", "Código Produto ANP", anp, 120);
    Linha(c, "Label83", "Descrição ANP", edtDescricaoAnp, 400);
    Linha(c, "Label84", "Percentual de Gás Natural p/ GLP", edtPercentualGas, 90);
    EsticaAbaixo(c);
    contexto_.Guarda(tabCombustivel, fiscal);

    // The substitutions and retention, each page's first fields (the invoice description and
    // piece type, the ANP code, the certificate), the classification and ICMS group, each page's
    // remaining fields, then the rest of the upper panel.
    contexto_.OrdemDoFoco(Aba,
                {DBCheckBox3, DBCheckBox4, DBEdit10, DBEdit11, PageControl1, faturamento, cmbTipoPeca, anp, ficha.mmoDescricaoCertificado,
                 ficha.cxGridCertificado,
                 DBEdit16, dbGrpICMS, edtEFDTipo, edtEFDGenero, edtEFDClassificacao, edtNBM, edtCreditoPresumido,
                 chkPagamentoIcms, edtCodigoEx, edtCodigoServico, edtAliquotaIcms, edtDescricaoAnp, edtPercentualGas,
                 DBCheckBox5, DBCheckBox2, chkPapelImune, edtNumeroRecopi});
    // Has to follow the creation of the fields above: the edits and buttons are passed on by
    // pointer value, so wiring them earlier would hand over nulls.
    LigaPesquisas(ficha);
    DBCheckBox4->OnClick = [this](QObject*) { RetencaoClicada(); };
    DBCheckBox5->OnClick = [this](QObject*) { RetencaoClicada(); };
}

// The classification and ICMS group in the upper panel; the EFD page.
void PaginaFiscal::LigaPesquisas(filhas::PaginaFichaTecnica& ficha) {
    db::DataSource* f = &contexto_.FonteProduto();
    // The handlers below outlive this call. Capturing `p` and `ficha` by reference is valid
    // because each refers to the object itself, not to a local copy; the query and the child page
    // must exist for as long as the handlers can run.
    db::Query& p = contexto_.Produto();
    QWidget* janela = contexto_.Janela();
    // This exit differs from the other four: the result of BuscaClassificacaoFiscal is a bool that
    // decides whether the certificate panel is visible, not a refusal to show, and the sender is
    // ignored. It runs after a chosen code is written as well as on leaving the edit, so the panel
    // follows both paths.
    LigaCampoPesquisa(f, DBEdit16, B_Classificacao, "CODIGO_CLASSIFICACAO_FISCAL",
                      PorCampo(SQL_PESQUISA_CLASSIFICACAO, ValorPesquisa::Numero, 3), [&p, &ficha](QObject*) {
                          // A classification that asks for a certificate shows its panel.
                          ficha.Panel4->setVisible(campos::BuscaClassificacaoFiscal(p));
                      });
    LigaCampoPesquisa(f, dbGrpICMS, B_ICMS, "CODIGO_GRUPO_ICMS", Simples(SQL_PESQUISA_GRUPO_ICMS, ValorPesquisa::Numero),
                      [this, &p](QObject* s) { MostraGrupoICMS(campos::BuscaGrupoICMS(p), s); });
    // The three EFD searches leave the kind of value at PorCampo's default, while the
    // classification and the ICMS group ask for Numero. That kind reaches EscreveEscolha, which
    // writes the choice into the column.
    LigaCampoPesquisa(f, edtEFDTipo, btnEFDTipo, "CODIGO_TIPO_EFD", PorCampo(SQL_PESQUISA_TIPO_EFD),
                      [this, &p](QObject* s) { MostraTipoEFD(campos::BuscaTipoEFD(p), s); });
    // The edit is read through `this` when the handler runs, and the window pointer is copied. The
    // refusal is raised right here, as this search has no public counterpart to MostraTipoEFD.
    LigaCampoPesquisa(f, edtEFDGenero, btnEFDGenero, "CODIGO_GENERO", PorCampo(SQL_PESQUISA_GENERO),
                      [this, janela, &p](QObject* s) { MostraRecusa(janela, campos::BuscaGenero(p), edtEFDGenero, s); });
    LigaCampoPesquisa(f, edtEFDClassificacao, btnEFDClassificacao, "CODIGO_CLASSIFICACAO",
                      PorCampo(SQL_PESQUISA_CLASSIFICACAO_ITEM), [this, janela, &p](QObject* s) {
                          MostraRecusa(janela, campos::BuscaClassificacaoItem(p), edtEFDClassificacao, s);
                      });
}

// Does no search of its own: the caller runs BuscaGrupoICMS and hands over the result, so the same
// display serves the look-up's exit and callers outside the page.
void PaginaFiscal::MostraGrupoICMS(const Recusa& r, QObject* sender) {
    MostraRecusa(contexto_.Janela(), r, dbGrpICMS, sender);
}

void PaginaFiscal::MostraTipoEFD(const Recusa& r, QObject* sender) {
    MostraRecusa(contexto_.Janela(), r, edtEFDTipo, sender);
}

// Takes the retention from the record, not from DBCheckBox4: the value 1 shows the five widgets
// and another number, such as 0, hides them. RetencaoClicada lists the same five, so a widget
// added to the retention row belongs in both lists.
void PaginaFiscal::Exibe() {
    const bool retencao = contexto_.Produto().FieldByName(QStringLiteral("SUBSTITUICAO_RETENCAO")).AsInteger() == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{Label15, Label17, Label18, DBEdit10, DBEdit11}) w->setVisible(retencao);
    PageControl1->SetActivePageIndex(0);
}

// With `umaUnidade` true each control gets its normal colours back explicitly, which undoes the
// dimmed look left by an earlier product. Values and visibility are not changed.
void PaginaFiscal::AparenciaDaCaixa(bool umaUnidade) {
    for (QWidget* e : std::initializer_list<QWidget*>{DBEdit16, dbGrpICMS}) {
        if (umaUnidade) Aparencia(e, ui::colors::Window, Qt::black);
        else ui::SetDimmedLook(e);
    }
    if (umaUnidade) ui::SetColor(DBCheckBox3, ui::colors::BtnFace);
    else ui::SetDimmedLook(DBCheckBox3);
    // The dimmed colour is worked out from the background of the widget that holds the text, so
    // DBText9 must already have a parent when this runs; the parent pointer is used without a
    // check.
    if (umaUnidade) ui::SetFontColor(DBText9, ui::colors::Navy);
    else ui::SetFontColor(DBText9, ui::DimmedTextColor(DBText9->parentWidget()->palette().color(QPalette::Window)));
}

// Reads the check box because this answers a click, while Exibe reads the record. DBCheckBox4
// alone decides: a click on DBCheckBox5 also comes here and leaves the fields as DBCheckBox4 has
// them. Hiding does not clear the value or the rate, which stay in the record.
void PaginaFiscal::RetencaoClicada() {
    const bool retencao = DBCheckBox4->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{Label15, DBEdit10, Label17, DBEdit11, Label18})
        w->setVisible(retencao);
}

}  // namespace produto::paginas
