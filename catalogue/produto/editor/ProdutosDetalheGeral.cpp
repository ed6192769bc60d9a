// The product editor's page "Ficha Técnica" › "Geral": the fields of its upper panel (Panel15)
// and of the pages below it ("Taras", "Peças/Embalagem", "Peso", "Etiquetas", "Estocagem",
// "Rendimento", "Movimentação"), made, laid out in row order and given their focus order here.
// The label language (Ficha) and the label registrations ("Registro Rótulo") are the page object
// PaginaFichaTecnica's; the look-ups' searches and exits are wired by LigaCamposPesquisa, the
// rules' handlers by LigaRegrasCampos.
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "catalogue/produto/editor/RegrasCamposProduto.h"
#include "catalogue/produto/editor/U_ProdutosDetalhe.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheFichaFilhas.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheMontagem.h"

using namespace produto::montagem;

// Builds the widgets of one tab tree and stores them in the form's members, which other methods
// then use without a null check. LigaRegrasCampos dereferences many of them to attach handlers, so
// it has to run after this method; until the pages are made, RegrasMovimentacao keeps its state in
// movimentacaoGuardada_ instead of on the controls. Each page goes through the same steps: create
// the bound controls, lay them out as rows, then register the container with Direitos where the
// page does so. The focus order comes last because it takes the finished pointers, including some
// owned by the technical sheet's page object.
void TF_ProdutosDetalhe::MontaGeral() {
    auto& ficha = PaginaFilha<produto::filhas::PaginaFichaTecnica>();
    db::DataSource* f = &Contexto.FonteProduto();
    // The same right that ExibeRegrasCampos tests before it runs the default-form and addressing
    // rules. AplicaControlesMovimentacao combines it with the rules: a control is enabled only if
    // its rule allows it and Direitos.PodeAlterar accepts the widget.
    const produto::Direito pd = produto::Direito::PesquisaDesenvolvimento;

    // ---- the upper panel: conservation, validity, SIF group and category, the animal's sex (a
    // letter), the movement kind and form, the line type, pre-weighing, the sheet's revision
    // (numbered by the database: shown, never typed).
    QWidget* c = Panel15;
    // In these combos the first source and field are where the choice is stored; the second source
    // supplies the list and the last name is its key column. The two names may differ, as with
    // TIPO_LINHA and CODIGO below.
    DBLookupComboBox1 = Combo(c, "DBLookupComboBox1", f, "ID_TIPO_CONSERVACAO", &DS_Tipo_Conservacao, "ID_TIPO_CONSERVACAO");
    cxDBSpinEdit1 = new ui::DBSpinEdit(c, QStringLiteral("cxDBSpinEdit1"));
    // A plain Qt spin box stops at 99, so a validity of 180 days needs this wider range. It is set
    // before Bind, so the first value shown already falls under it.
    cxDBSpinEdit1->setRange(0, 99999);
    cxDBSpinEdit1->Bind(f, QStringLiteral("DIAS_VALIDADE"));
    // Choosing a kind runs DBLookupComboBoxmovimentCloseUp, which may refuse it with a message and
    // an abort. The kind "M" also goes through the stock check in Dados, whose storeroom code is
    // then handed to the rule.
    DBLookupComboBoxmoviment = Combo(c, "DBLookupComboBoxmoviment", f, "MOVIMENTACAO_PRODUCAO", &DS_movimentacao,
                                     "ID_TIPO_MOVIMENTACAO");
    DBLookupComboBoxtipolinha = Combo(c, "DBLookupComboBoxtipolinha", f, "TIPO_LINHA", &DS_Tipolinha, "CODIGO");
    DBEdit25 = Edita(c, "DBEdit25", f, "CODIGO_INSPECAO");
    btnGrupoSIF = BotaoPesquisa(c, "btnGrupoSIF");
    edtCategoriaSIF = Edita(c, "edtCategoriaSIF", f, "ID_CATEGORIA_SIF");
    btnCategoriaSIF = BotaoPesquisa(c, "btnCategoriaSIF");
    edtSexo = Edita(c, "edtSexo", f, "SEXO");
    // The column holds a single letter, so the edit stops accepting text after one character.
    edtSexo->setMaxLength(1);
    // Each pair is a caption and the value stored for it: choosing "Agrupar por Lote" puts "L" in
    // FORMA_MOVIMENTACAO. A click then applies the movement rules again, which can enable or
    // disable other controls, also on the "Movimentação" page.
    grbMovimentacaoProduto = Radio(c, "grbMovimentacaoProduto", "Forma Movimentação", f, "FORMA_MOVIMENTACAO",
                                   {{"Com Código de Barras", "C"}, {"Sem Código de Barras", "S"}, {"Agrupar por Lote", "L"}});
    grbMovimentacaoProduto->SetColumns(3);
    DBCheckBox13 = Marca(c, "DBCheckBox13", "Utiliza Pré-Pesagem", f, "UTILIZA_PRE_PESAGEM");
    lblNumeroRevisao = new ui::DBText(c, QStringLiteral("lblNumeroRevisao"));
    lblNumeroRevisao->Bind(f, QStringLiteral("NUMERO_REVISAO"));
    lblNumeroRevisao->setFrameShape(QFrame::StyledPanel);
    // Rows follow the order of these calls, not the order of creation above. The movement kind,
    // for example, is created third but sits below the sex; the focus order at the end is a third,
    // separate sequence. A new field therefore needs its place in all three.
    Linha(c, "Label20", "Conservação", DBLookupComboBox1, 200);
    Linha(c, "Label21", "Dias Validade", cxDBSpinEdit1, 90);
    LinhaPesquisa(c, "lblGrupoSIF", "Grupo SIF", DBEdit25, btnGrupoSIF, f, "DESCRICAO_CERTIFICADO_INSPECAO");
    LinhaPesquisa(c, "Label22", "Categoria SIF", edtCategoriaSIF, btnCategoriaSIF, f, "DESCRICAO_CATEGORIA_SIF");
    Linha(c, "Label28", "Sexo", edtSexo, 40);
    Linha(c, "Label24", "Movimentação Produção", DBLookupComboBoxmoviment, 160);
    Linha(c, "Label25", "Tipo Linha", DBLookupComboBoxtipolinha, 160);
    Linha(c, "Label26", nullptr, grbMovimentacaoProduto);
    Linha(c, "Label27", nullptr, DBCheckBox13);
    Linha(c, "Label29", "Revisão", lblNumeroRevisao, 90);
    Direitos.Guarda(Panel15, pd);

    // ---- "Taras": the packaging's tares, the packaging with its weight and name, the hook's
    // tare and box in a group of their own.
    c = tabTaras;
    DBEdit12 = Edita(c, "DBEdit12", f, "EMBALAGEM_INDIVIDUAL");
    DBEdit13 = Edita(c, "DBEdit13", f, "EMBALAGEM_COLETIVA");
    DBEdit38 = Edita(c, "DBEdit38", f, "TARA_CARRETILHA");
    QGroupBox* terciaria = Grupo(c, "grpTaraTerciaria", "Tara Terciária");
    // Parented to the group, not to the page, so that its row goes into the group's own layout.
    // Whether it can be edited is decided by habilitaTaraGancheira from the product row, not by
    // the check box's state directly.
    dbTaraGancheira = Edita(terciaria, "dbTaraGancheira", f, "TARA_GANCHEIRA");
    dbCkGancheira = Marca(terciaria, "dbCkGancheira", "Gancheira", f, "UTILIZA_GANCHEIRA");
    dbCkGancheira->setToolTip(QStringLiteral("Marcar esse campo caso o produto seja pesado em Gancheira.\n(Caso não "
                                             "informe o peso, irá pegar a parametrização dos parâmetros de produção)"));
    edtTaraVara = Edita(c, "edtTaraVara", f, "TARA_VARA");
    edtBalancim = Edita(c, "edtBalancim", f, "TARA_BALANCIM");
    // Shares its click handler with dbCkGancheira and with DBCheckBox13 of the upper panel.
    // Whichever of the three is clicked, dbCkGancheiraClick reads only dbCkGancheira before it
    // updates the row and the hook tare's edit.
    chkUtilizaRecipienteIndustrial = Marca(c, "chkUtilizaRecipienteIndustrial", "Utiliza Recipiente Industrial", f,
                                           "UTILIZA_RECIPIENTE_INDUSTRIAL");
    chkUtilizaRecipienteIndustrial->setToolTip(QStringLiteral(
        "Após marcar este campo o Sistema habilita para informar o recipiente industrial nas pesagens de produção"));
    DBEdit7 = Edita(c, "DBEdit7", f, "ID_EMBALAGEM");
    b_embalagem = BotaoPesquisa(c, "b_embalagem");
    Linha(c, "Label30", "Embalagem Individual", DBEdit12, 90);
    Linha(c, "Label31", "Embalagem Coletiva", DBEdit13, 90);
    LinhaPesquisa(c, "Label32", "Peso Embalagem", DBEdit7, b_embalagem, f, "DESCRICAO_PESO_EMBALAGEM");
    Linha(c, "Label33", "Tara Carretilha", DBEdit38, 90);
    {
        // The group takes a whole new row: rowCount() is one past the last row index, so in a grid
        // with rows 0 to 3 it lands in row 4, spanning both columns. The position of this block
        // between the calls puts it under "Tara Carretilha" and above "Tara Vara".
        QGridLayout* g = GradeDe(c);
        g->addWidget(terciaria, g->rowCount(), 0, 1, 2, Qt::AlignLeft);
    }
    Linha(terciaria, "Label34", "Tara Gancheira", dbTaraGancheira, 90);
    Linha(terciaria, "Label35", nullptr, dbCkGancheira);
    Linha(c, "Label36", "Tara Vara", edtTaraVara, 90);
    Linha(c, "Label37", "Tara Balancim", edtBalancim, 90);
    Linha(c, "Label38", nullptr, chkUtilizaRecipienteIndustrial);
    EsticaAbaixo(c);
    Direitos.Guarda(tabTaras, pd);

    // ---- "Peças/Embalagem": the primary packaging, the piece-weight range.
    c = tabEmbalagem;
    cmbTipoEmbalagem = Combo(c, "cmbTipoEmbalagem", f, "ID_TIPO_EMBALAGEM_PRIMARIA", &DS_TipoEmbalagem, "ID_TIPO_EMBALAGEM");
    auto* pecas = new QGroupBox(QStringLiteral("Classificação de Peso por Peça"), c);
    pecas->setObjectName(QStringLiteral("GroupBox7"));
    // Leaving either limit runs RecusaPesoPeca, told by a flag which of the two was left. A
    // refusal shows its message, returns the focus to that edit when it can take it, and aborts.
    DBEdit15 = Edita(pecas, "DBEdit15", f, "PESO_PECA_MINIMO");
    DBEdit17 = Edita(pecas, "DBEdit17", f, "PESO_PECA_MAXIMO");
    Linha(c, "Label40", "Tipo Embalagem Primária", cmbTipoEmbalagem, 200);
    Linha(pecas, "Label41", "Mínima", DBEdit15, 90);
    Linha(pecas, "Label42", "Máxima", DBEdit17, 90);
    // The group goes into the page as a single row without a caption, since its own title already
    // names the range.
    Linha(c, "Label39", nullptr, pecas);
    FimDaPagina(c);
    Direitos.Guarda(tabEmbalagem, pd);

    // ---- "Peso": the standard weight.
    c = tabPeso;
    cbxPesoPadrao = Marca(c, "cbxPesoPadrao", "Permite Peso Padrão", f, "PERMITE_PESO_PADRAO");
    // The order of the options matters: cxgTipoPesoClick tests for item index 1, not for the
    // stored "V". With "Peso Variável" second, choosing it enables both variation edits and "Peso
    // Automático" disables them; an option inserted before it would move that test to the wrong
    // item. While cbxPesoPadrao is unchecked, all three controls are disabled.
    cxgTipoPeso = Radio(c, "cxgTipoPeso", "", f, "TIPO_PESO_PADRAO", {{"Peso Automático", "A"}, {"Peso Variável", "V"}});
    dbeVariacaoMin = Edita(c, "dbeVariacaoMin", f, "VARIACAO_PESO_PADRAO_MINIMO");
    dbeVariacaoMax = Edita(c, "dbeVariacaoMax", f, "VARIACAO_PESO_PADRAO_MAXIMO");
    Linha(c, "Label47", nullptr, cbxPesoPadrao);
    Linha(c, "Label48", nullptr, cxgTipoPeso);
    Linha(c, "Label49", "Variação Mínima (Kg)", dbeVariacaoMin, 90);
    Linha(c, "Label72", "Variação Máxima (Kg)", dbeVariacaoMax, 90);
    FimDaPagina(c);
    Direitos.Guarda(tabPeso, pd);

    // ---- "Etiquetas": the labels' language (Ficha's), the five label layouts.
    c = tabEtiquetas;
    // The language edit, its button and its text are created by the page object and only placed
    // here, so it must have made them before this point.
    Linha(c, "Label45", "Idioma", ficha.edtIdioma, 70);
    AoLado(ficha.edtIdioma, ficha.btnIdioma);
    {
        QGridLayout* g = GradeDe(c);
        // The row just added for the language is the last one, hence rowCount() - 1; column 2 puts
        // the language's text to the right of the edit's cell. Another row added before this block
        // would pull the text down to that row.
        g->addWidget(ficha.txtIdioma, g->rowCount() - 1, 2);
    }
    // Holds addresses of the form's pointer members rather than the pointers, so that the loop can
    // create each widget and store it in its member.
    struct Layout {
        ui::DBEdit** edit;
        ui::SpeedButton** botao;
        const char *nomeEdit, *nomeBotao, *campo, *rotulo, *legenda;
    };
    for (const Layout& l : {
             Layout{&EdtID_LAYOUT_ETQ_INTERNA, &BtnLAYOUT_ETQ_INTERNA, "EdtID_LAYOUT_ETQ_INTERNA", "BtnLAYOUT_ETQ_INTERNA",
                    "ID_LAYOUT_ETQ_INTERNA", "lblEdtID_LAYOUT_ETQ_INTERNA", "Layout Etiqueta Interna"},
             Layout{&edtTesteiraPadrao, &btnTesteira, "edtTesteiraPadrao", "btnTesteira", "ID_LAYOUT_TEST_PADRAO",
                    "lbledtTesteiraPadrao", "Layout Testeira Padrão"},
             Layout{&edtTesteiraSecundaria, &btnTesteiraSegundaria, "edtTesteiraSecundaria", "btnTesteiraSegundaria",
                    "ID_LAYOUT_TEST_SECUNDARIO", "lbledtTesteiraSecundaria", "Layout Testeira Secundária"},
             Layout{&edtInternaSecundaria, &btnInternaSecundaria, "edtInternaSecundaria", "btnInternaSecundaria",
                    "ID_LAYOUT_ETQ_INTERNA_SEC", "lbledtInternaSecundaria", "Layout Etiq. Interna Secundária"},
             Layout{&edtEtiquetaPallet, &btnEtiquetaPallet, "edtEtiquetaPallet", "btnEtiquetaPallet", "ID_LAYOUT_ETQ_PALLET",
                    "lbledtEtiquetaPallet", "Layout Etiqueta Pallet"},
         }) {
        *l.edit = Edita(c, l.nomeEdit, f, l.campo);
        *l.botao = BotaoPesquisa(c, l.nomeBotao);
        // The description column is not in the table above: LayoutDoCampo finds it from the field
        // name. For "ID_LAYOUT_TEST_PADRAO" the loop first fills edtTesteiraPadrao and
        // btnTesteira, then builds their row with the description registered for that field. Both
        // members must be assigned before this call reads them.
        LinhaPesquisa(c, l.rotulo, l.legenda, *l.edit, *l.botao, f,
                      produto::campos::LayoutDoCampo(QLatin1String(l.campo)).descricao);
    }
    EsticaAbaixo(c);
    Direitos.Guarda(tabEtiquetas, pd);

    // ---- "Estocagem": the cold room and the address in it, the stock counting, automatic
    // addressing.
    c = tabEstocagem;
    // chkEnderecarClick looks up this edit, the address edit and their two buttons by these names,
    // not through the members. A renamed control would simply not be found, and would no longer
    // follow the automatic-addressing box.
    edtCamara = Edita(c, "edtCamara", f, "CODIGO_CAMARA");
    btnCamara = BotaoPesquisa(c, "btnCamara");
    edtEnderecoAlmoxarifado = Edita(c, "edtEnderecoAlmoxarifado", f, "CODIGO_ENDERECO");
    edtEnderecoAlmoxarifado->Case = ui::CharCase::Upper;
    btnEnderecoAlmoxarifado = BotaoPesquisa(c, "btnEnderecoAlmoxarifado");
    // A choice can be refused after it has reached the field: rgApuracaoExpedicaoClick then puts
    // back the value remembered in apuracaoAntes_ and raises the reason.
    rgApuracaoExpedicao = Radio(c, "rgApuracaoExpedicao", "Apuração do Estoque", f, "APURACAO_QUANTIDADE_EXPEDIDA",
                                {{"Por Etiqueta", "0"}, {"Por Peças da Etiqueta", "1"}});
    // Unchecking does more than disable the cold room and address: chkEnderecarClick also clears
    // the addressing data in the product row.
    chkEnderecar = Marca(c, "chkEnderecar", "Endereçar Automaticamente", f, "ENDERECAR_AUTOMATICAMENTE");
    LinhaPesquisa(c, "Label43", "Câmara", edtCamara, btnCamara, f, "DESCRICAO_CAMARA");
    LinhaPesquisa(c, "lblEnderecoAlmoxarifado", "Endereço", edtEnderecoAlmoxarifado, btnEnderecoAlmoxarifado, f,
                  "DESCRICAO_ENDERECO");
    Linha(c, "Label45", nullptr, rgApuracaoExpedicao);
    Linha(c, "Label46", nullptr, chkEnderecar);
    FimDaPagina(c);
    Direitos.Guarda(tabEstocagem, pd);

    // ---- "Rendimento": the yield group, the composite yield.
    c = tabRend;
    DBEdit37 = Edita(c, "DBEdit37", f, "CODIGO_GRUPO_RENDIMENTO");
    DBEdit37->Case = ui::CharCase::Upper;
    SpeedButton12 = BotaoPesquisa(c, "SpeedButton12");
    // Cannot be left unchecked while the product has yield compositions: dbCkRendCompostoClick
    // sets the field back to 1 and raises a message. A flag keeps that correction from running the
    // handler again.
    dbCkRendComposto = Marca(c, "dbCkRendComposto", "Rendimento Composto", f, "RENDIMENTO_COMPOSTO");
    LinhaPesquisa(c, "lblGrupoRendimento", "Grupo Rendimento", DBEdit37, SpeedButton12, f, "DESCRICAO_GRUPO_RENDIMENTO");
    Linha(c, "Label73", nullptr, dbCkRendComposto);
    FimDaPagina(c);
    Direitos.Guarda(tabRend, pd);

    // ---- "Movimentação": the reception and expedition rules, side by side.
    auto* movimentacao = new QHBoxLayout(TabMovimentacao);
    gbRegrasEntrada = new QGroupBox(QStringLiteral(" Regras de Entrada "), TabMovimentacao);
    gbRegrasEntrada->setObjectName(QStringLiteral("gbRegrasEntrada"));
    auto* entrada = new QVBoxLayout(gbRegrasEntrada);
    // The rules address these options by position: RegrasMovimentacao and
    // AplicaControlesMovimentacao pair item i with mov::ValoresRecebimento()[i]. The order here
    // must match that list; "EI" is item 3, so disabling that value greys the right option only if
    // it is also at index 3 there.
    rgFormaRecebimento = Radio(gbRegrasEntrada, "rgFormaRecebimento", "Forma Recebimento", f, "FORMA_RECEBIMENTO",
                               {{" Etiqueta Pallet", "EP"},
                                {" Etiqueta Lote", "EL"},
                                {" Sem Etiqueta", "SE"},
                                {" Etiqueta Individual (Serial)", "EI"},
                                {" Balança", "BA"}});
    cbPaletizacaoObrigatoria =
        Marca(gbRegrasEntrada, "cbPaletizacaoObrigatoria", "Paletização Obrigatória", f, "PALETIZACAO_OBRIGATORIA");
    cbImprimirEtiquetaProduto = Marca(gbRegrasEntrada, "cbImprimirEtiquetaProduto", "Imprimir Etiqueta do Produto", f,
                                      "IMPRIMIR_ETIQUETA_PRODUTO");
    // Its click runs the composite-yield check as well. If that check has to restore
    // RENDIMENTO_COMPOSTO, the click on this box is undone too, by flipping its field back.
    cbCompletarDadosEtqAposRecepcao = Marca(gbRegrasEntrada, "cbCompletarDadosEtqAposRecepcao",
                                            "Completar dados da etiqueta após recepção", f, "UTILIZA_ATUALIZACAO_ETQ_RECP");
    // The list type is spelled out because the four pointers have different classes, and a bare
    // braced list could not be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{rgFormaRecebimento, cbPaletizacaoObrigatoria,
                                                      cbImprimirEtiquetaProduto, cbCompletarDadosEtqAposRecepcao})
        entrada->addWidget(w);
    entrada->addStretch(1);
    gbRegrasSaida = new QGroupBox(QStringLiteral(" Regras de Saída "), TabMovimentacao);
    gbRegrasSaida->setObjectName(QStringLiteral("gbRegrasSaida"));
    auto* saida = new QVBoxLayout(gbRegrasSaida);
    // Paired by position with mov::ValoresExpedicao(), from "EL" at 0 to "BA" at 6, so options
    // must be added or moved in both places. The value "CB" is also compared literally when the
    // bar-code list is entered.
    rgFormaExpedicao = Radio(gbRegrasSaida, "rgFormaExpedicao", "Forma Expedição", f, "REGRA_SAIDA",
                             {{" Etiqueta Lote", "EL"},
                              {" Etiqueta Pallet", "EP"},
                              {" Etiqueta Prefixo2", "E2"},
                              {" Código de Barras", "CB"},
                              {" Manual", "MA"},
                              {" Codigo de Barras Individual (Serial)", "CI"},
                              {" Balança", "BA"}});
    // The key is stored in the product's ID_PRODUTO_EAN; the last argument names the list's
    // columns, separated by semicolons. Entering the combo reopens Q_PadraoCodBar for the current
    // product, but only while REGRA_SAIDA is "CB"; showing the "Movimentação" page reopens it
    // whatever the rule.
    comboCodigoBarras = Combo(gbRegrasSaida, "comboCodigoBarras", f, "ID_PRODUTO_EAN", &DS_PadraoCodBar, "ID_PRODUTO_EAN",
                              "DESCRICAO_PADRAO;ID_PRODUTO_EAN;CODIGO_EAN;EMPRESA");
    comboCodigoBarras->setMinimumWidth(220);
    saida->addWidget(rgFormaExpedicao);
    saida->addWidget(comboCodigoBarras);
    saida->addStretch(1);
    movimentacao->addWidget(gbRegrasEntrada);
    movimentacao->addWidget(gbRegrasSaida);
    // Takes up the spare width, so the two groups stay together at the left when the window grows.
    movimentacao->addStretch(1);

    // The upper panel's first four, then the first fields of the pages below (the tares, the
    // primary packaging, the label language, the label registrations), the SIF group to the sex,
    // the pages' look-ups, the movement form and pre-weighing, then the pages' remaining fields.
    OrdemDoFoco(TabGeral,
                {DBLookupComboBox1, cxDBSpinEdit1, DBLookupComboBoxmoviment, DBLookupComboBoxtipolinha, pgMovimentacao,
                 DBEdit12, DBEdit13, DBEdit38, dbTaraGancheira, dbCkGancheira, edtTaraVara, edtBalancim,
                 chkUtilizaRecipienteIndustrial, cmbTipoEmbalagem, ficha.DBEdit4, ficha.cxgRegistroRotulo, ficha.edtIdioma, DBEdit25, edtCategoriaSIF,
                 edtSexo, DBEdit7, EdtID_LAYOUT_ETQ_INTERNA, edtTesteiraPadrao, edtTesteiraSecundaria, edtInternaSecundaria,
                 edtEtiquetaPallet, edtCamara, edtEnderecoAlmoxarifado, DBEdit37, grbMovimentacaoProduto, DBCheckBox13,
                 rgFormaRecebimento, cbPaletizacaoObrigatoria, cbImprimirEtiquetaProduto, cbCompletarDadosEtqAposRecepcao,
                 rgFormaExpedicao, comboCodigoBarras, rgApuracaoExpedicao, chkEnderecar, cbxPesoPadrao, cxgTipoPeso,
                 dbeVariacaoMin, dbeVariacaoMax, DBEdit15, DBEdit17, dbCkRendComposto});
}
