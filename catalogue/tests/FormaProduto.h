/*
 * Holds two read-only tables of expected values and no functions: MembrosDoEnvio for the push
 * document and OrdensDoFoco for the editor's focus walks. Nothing links the two, so either can
 * change without touching the other. In both, the order of the entries is part of the expectation,
 * which is why they are vectors and not maps keyed by name. Keys, tabs and controls are given as
 * plain text that the compiler cannot check, so a renamed control still builds here and its entry
 * must be changed by hand. The tables are inline, so the suites of one program that include them
 * share a single copy.
 */
#pragma once
// What a product shows outside its code, stated once for the suites that hold the code to it: the
// members of its webhook push document in the document's order, and the focus order of each page
// of the product editor. A new pushed field is a member here (the push suite compares the
// document sent, naming a member missing or extra); a new control of an editor page takes its
// place in that page's focus order here (the editor suite walks each page, naming a control out
// of place). The product's columns themselves are catalogue/produto/ColunasProduto.cpp's.
#include <QString>
#include <QStringList>
#include <vector>

namespace forma_produto {

// A member of the push document: its key and its JSON text for a product row that has no value
// in it (a text pushes "", a number 0).
struct MembroEnviado {
    // The bare key, without JSON quotes, spelled and cased exactly as in the document. It points
    // to a string literal, so nothing has to free it and it stays valid for the whole run. Since
    // both fields are const char* and entries are filled by position, an entry with key and value
    // swapped would still compile; keep the key first.
    const char* chave;
    // JSON source text rather than a decoded value, which lets numbers and strings share one field
    // and keeps their types apart. For "nome" the C++ literal "\"\"" yields two characters, a pair
    // of quotes, which is JSON's empty string; for "codigo_familia" the text is a bare 0, a JSON
    // number. Writing a plain "" here would give no characters at all, which is not a JSON value,
    // and "\"0\"" would stand for a string instead of a number.
    const char* vazio;
};
// Position matters: a new member goes where the document has it, not simply at the end. "tipo" is
// the exception to the empty-text rule, as its expected text is "P" in quotes even for a row
// without values, so it must not be evened out to an empty string like "nome". A vector accepts
// the same key twice without complaint, so check that a key is not already listed before adding
// it.
inline const std::vector<MembroEnviado> MembrosDoEnvio{
    {"codigo_produto", "0"},          {"nome", "\"\""},          {"tipo", "\"P\""},
    {"codigo_unidade_medida", "\"\""}, {"codigo_almoxarifado", "0"}, {"codigo_familia", "0"},
    {"codigo_grupo", "0"},
};

// The focus order of one page of the editor: the tabs brought forward (outer to inner) and the
// controls Tab (and Enter) go through, from the header on (a list's grid as its view).
struct OrdemDoFoco {
    // A label for people to read, distinct from the control names in the two lists below. Several
    // labels have accented letters, such as "Informações Básicas", so the bytes have to be read as
    // UTF-8; taking them as Latin-1 would garble the name in a message.
    const char* nome;
    // The path is one to three tabs long, and its order counts because an inner tab is reached
    // through the one around it: "Taras" goes TabFichaTecnica, then TabGeral, then tabTaras.
    // "Informações Básicas" names just its outer tab, yet its focus list has cxGrid1DBTableView1
    // after pgEstoque, where "Compra" has grdMaterialFornecedorDBTableView1. That entry therefore
    // also depends on which inner page is forward when the walk starts.
    QStringList paginas;
    // Each list is complete in itself, so shared controls are repeated: all begin with DBEdit1,
    // DBEdit8, PageControl2, and a control added to that common start must go into every entry. A
    // page's own controls need not sit together. In "Etiquetas", edtIdioma comes before the shared
    // DBEdit25, edtCategoriaSIF and edtSexo, while EdtID_LAYOUT_ETQ_INTERNA comes after them; in
    // "Peso" the page's own controls follow DBCheckBox13. This list and the one above have the
    // same type, so swapping them would compile.
    QStringList foco;
};
// clang-format off
inline const std::vector<OrdemDoFoco> OrdensDoFoco{
    {"Informações Básicas",
     {"TabInformacoesBasica"},
     {"DBEdit1", "DBEdit8", "PageControl2", "edtEmbalagem", "edtNatureza", "edtObservacao", "dbPesoBrt", "dbPesoLiq", "dbEspecie", "DBEdit6", "DBRGTipoClassificacao", "pgEstoque", "cxGrid1DBTableView1", "edtFamilia", "edtGrupoProduto", "edtIdentificacao", "edtMarca", "edtLinha", "edtUnidadeVenda", "DBEdit3", "edtAlmoxarifado", "edtGrupoSeparacao"}},
    {"Taras",
     {"TabFichaTecnica", "TabGeral", "tabTaras"},
     {"DBEdit1", "DBEdit8", "PageControl2", "pgFichaTecnica", "DBLookupComboBox1", "cxDBSpinEdit1", "DBLookupComboBoxmoviment", "DBLookupComboBoxtipolinha", "pgMovimentacao", "DBEdit12", "DBEdit13", "DBEdit38", "dbTaraGancheira", "dbCkGancheira", "edtTaraVara", "edtBalancim", "chkUtilizaRecipienteIndustrial", "DBEdit25", "edtCategoriaSIF", "edtSexo", "DBEdit7", "grbMovimentacaoProduto", "DBCheckBox13"}},
    {"Peças/Embalagem",
     {"TabFichaTecnica", "TabGeral", "tabEmbalagem"},
     {"DBEdit1", "DBEdit8", "PageControl2", "pgFichaTecnica", "DBLookupComboBox1", "cxDBSpinEdit1", "DBLookupComboBoxmoviment", "DBLookupComboBoxtipolinha", "pgMovimentacao", "cmbTipoEmbalagem", "DBEdit25", "edtCategoriaSIF", "edtSexo", "grbMovimentacaoProduto", "DBCheckBox13", "DBEdit15", "DBEdit17"}},
    {"Peso",
     {"TabFichaTecnica", "TabGeral", "tabPeso"},
     {"DBEdit1", "DBEdit8", "PageControl2", "pgFichaTecnica", "DBLookupComboBox1", "cxDBSpinEdit1", "DBLookupComboBoxmoviment", "DBLookupComboBoxtipolinha", "pgMovimentacao", "DBEdit25", "edtCategoriaSIF", "edtSexo", "grbMovimentacaoProduto", "DBCheckBox13", "cbxPesoPadrao", "cxgTipoPeso", "dbeVariacaoMin", "dbeVariacaoMax"}},
    {"Etiquetas",
     {"TabFichaTecnica", "TabGeral", "tabEtiquetas"},
     {"DBEdit1", "DBEdit8", "PageControl2", "pgFichaTecnica", "DBLookupComboBox1", "cxDBSpinEdit1", "DBLookupComboBoxmoviment", "DBLookupComboBoxtipolinha", "pgMovimentacao", "edtIdioma", "DBEdit25", "edtCategoriaSIF", "edtSexo", "EdtID_LAYOUT_ETQ_INTERNA", "edtTesteiraPadrao", "edtTesteiraSecundaria", "edtInternaSecundaria", "edtEtiquetaPallet", "grbMovimentacaoProduto", "DBCheckBox13"}},
    {"Estocagem",
     {"TabFichaTecnica", "TabGeral", "tabEstocagem"},
     {"DBEdit1", "DBEdit8", "PageControl2", "pgFichaTecnica", "DBLookupComboBox1", "cxDBSpinEdit1", "DBLookupComboBoxmoviment", "DBLookupComboBoxtipolinha", "pgMovimentacao", "DBEdit25", "edtCategoriaSIF", "edtSexo", "edtCamara", "edtEnderecoAlmoxarifado", "grbMovimentacaoProduto", "DBCheckBox13", "rgApuracaoExpedicao", "chkEnderecar"}},
    {"Rendimento",
     {"TabFichaTecnica", "TabGeral", "tabRend"},
     {"DBEdit1", "DBEdit8", "PageControl2", "pgFichaTecnica", "DBLookupComboBox1", "cxDBSpinEdit1", "DBLookupComboBoxmoviment", "DBLookupComboBoxtipolinha", "pgMovimentacao", "DBEdit25", "edtCategoriaSIF", "edtSexo", "DBEdit37", "grbMovimentacaoProduto", "DBCheckBox13", "dbCkRendComposto"}},
    {"Movimentação",
     {"TabFichaTecnica", "TabGeral", "TabMovimentacao"},
     {"DBEdit1", "DBEdit8", "PageControl2", "pgFichaTecnica", "DBLookupComboBox1", "cxDBSpinEdit1", "DBLookupComboBoxmoviment", "DBLookupComboBoxtipolinha", "pgMovimentacao", "DBEdit25", "edtCategoriaSIF", "edtSexo", "grbMovimentacaoProduto", "DBCheckBox13", "rgFormaRecebimento", "cbPaletizacaoObrigatoria", "cbImprimirEtiquetaProduto", "cbCompletarDadosEtqAposRecepcao", "rgFormaExpedicao", "comboCodigoBarras"}},
    {"Expedição",
     {"TabComercial", "tabExpedicao"},
     {"DBEdit1", "DBEdit8", "PageControl2", "DBEdit5", "DBEdit52", "pgProdutosComercial", "chkMultiplasEtiquetas", "chkMultiplasEtiquetasImrprime", "cxDBRadioGroupFormaPadrao", "DBCheckBox10", "DBCheckBox1", "chkValidarFaixaPeso", "rdgTipoLimitePeso", "dbePesoMinimoExped", "dbePesoMaximoExped"}},
    {"Composição",
     {"TabComercial", "tabComposicao"},
     {"DBEdit1", "DBEdit8", "PageControl2", "DBEdit5", "DBEdit52", "pgProdutosComercial", "grdComposicaoDBTableView1", "grdComposicaoRastreabilidadeDBTableView1", "AdrockDBRadioGroup3"}},
    {"Faturamento",
     {"tabFiscal", "tabFaturamento"},
     {"DBEdit1", "DBEdit8", "PageControl2", "DBCheckBox3", "DBCheckBox4", "DBEdit10", "DBEdit11", "PageControl1", "DBEdit9", "cmbTipoPeca", "DBEdit16", "dbGrpICMS", "edtNBM", "edtCreditoPresumido", "chkPagamentoIcms", "DBCheckBox5", "DBCheckBox2", "chkPapelImune", "edtNumeroRecopi"}},
    {"EFD",
     {"tabFiscal", "tabEFD"},
     {"DBEdit1", "DBEdit8", "PageControl2", "DBCheckBox3", "DBCheckBox4", "DBEdit10", "DBEdit11", "PageControl1", "DBEdit16", "dbGrpICMS", "edtEFDTipo", "edtEFDGenero", "edtEFDClassificacao", "edtCodigoEx", "edtCodigoServico", "edtAliquotaIcms", "DBCheckBox5", "DBCheckBox2", "chkPapelImune", "edtNumeroRecopi"}},
    {"Combustível",
     {"tabFiscal", "tabCombustivel"},
     {"DBEdit1", "DBEdit8", "PageControl2", "DBCheckBox3", "DBCheckBox4", "DBEdit10", "DBEdit11", "PageControl1", "DBEdit14", "DBEdit16", "dbGrpICMS", "edtDescricaoAnp", "edtPercentualGas", "DBCheckBox5", "DBCheckBox2", "chkPapelImune", "edtNumeroRecopi"}},
    {"Conversão Unidades",
     {"TabInformacoesBasica", "tabConversaoUnidades"},
     {"DBEdit1", "DBEdit8", "PageControl2", "edtEmbalagem", "edtNatureza", "edtObservacao", "dbPesoBrt", "dbPesoLiq", "dbEspecie", "DBEdit6", "DBRGTipoClassificacao", "pgEstoque", "grdUnidadeMedidaDBTableView1", "edtFamilia", "edtGrupoProduto", "edtIdentificacao", "edtMarca", "edtLinha", "edtUnidadeVenda", "DBEdit3", "edtAlmoxarifado", "edtGrupoSeparacao"}},
    {"Compra",
     {"TabInformacoesBasica", "tabCompra"},
     {"DBEdit1", "DBEdit8", "PageControl2", "edtEmbalagem", "edtNatureza", "edtObservacao", "dbPesoBrt", "dbPesoLiq", "dbEspecie", "DBEdit6", "DBRGTipoClassificacao", "pgEstoque", "grdMaterialFornecedorDBTableView1", "edtFamilia", "edtGrupoProduto", "edtIdentificacao", "edtMarca", "edtLinha", "edtUnidadeVenda", "DBEdit3", "edtAlmoxarifado", "edtGrupoSeparacao"}},
    {"Registro Rótulo",
     {"TabFichaTecnica", "TabGeral", "tbsRotulo"},
     {"DBEdit1", "DBEdit8", "PageControl2", "pgFichaTecnica", "DBLookupComboBox1", "cxDBSpinEdit1", "DBLookupComboBoxmoviment", "DBLookupComboBoxtipolinha", "pgMovimentacao", "DBEdit4", "cxgRegistroRotuloDBTableView1", "DBEdit25", "edtCategoriaSIF", "edtSexo", "grbMovimentacaoProduto", "DBCheckBox13"}},
    {"Insumos",
     {"TabFichaTecnica", "tabInsumos"},
     {"DBEdit1", "DBEdit8", "PageControl2", "pgFichaTecnica", "TreeList1", "edtFichaTecnica"}},
    {"Idiomas",
     {"TabFichaTecnica", "TabIdiomas"},
     {"DBEdit1", "DBEdit8", "PageControl2", "pgFichaTecnica", "cxGridDBTableViewIdiomas"}},
    {"Padrão Microbiológico",
     {"TabFichaTecnica", "tabPadraoMicrobiologico"},
     {"DBEdit1", "DBEdit8", "PageControl2", "pgFichaTecnica", "grdPadraoMicrobiologicoDBTableView1"}},
    {"Características Qualidade",
     {"TabFichaTecnica", "tabCaracteristicasQualidade"},
     {"DBEdit1", "DBEdit8", "PageControl2", "pgFichaTecnica", "grdCaracteristicasQualidadeDBTableView1"}},
    {"Tabela Nutricional",
     {"TabFichaTecnica", "TabSheet19"},
     {"DBEdit1", "DBEdit8", "PageControl2", "pgFichaTecnica", "cxGridDBTableViewTabelaNutricional", "mmoIngredientes"}},
    {"Características Produto",
     {"TabFichaTecnica", "tabCaracteristicasProduto"},
     {"DBEdit1", "DBEdit8", "PageControl2", "pgFichaTecnica", "memCARACTERISTICA_PRODUTO", "grdFotosDBTableView1"}},
    {"Embalagem Primária",
     {"TabFichaTecnica", "tabFichaEmbalagemPrimaria"},
     {"DBEdit1", "DBEdit8", "PageControl2", "pgFichaTecnica", "memDESCRITIVO_EMBALAGEM_PRIMARIA", "memOBS_ADIC_EMBALAGEM_PRIMARIA", "grdEmbalensFotoDBTableView1"}},
    {"Embalagem Secundária",
     {"TabFichaTecnica", "tabFichaEmbalagemSecundaria"},
     {"DBEdit1", "DBEdit8", "PageControl2", "pgFichaTecnica", "memDESCRITIVO_EMB_SECUNDARIA", "memOBS_ADIC_EMB_SECUNDARIA", "cxGridEmbalagemSecundariaDBTV"}},
    {"GTIN",
     {"TabComercial", "tabGtin"},
     {"DBEdit1", "DBEdit8", "PageControl2", "DBEdit5", "DBEdit52", "pgProdutosComercial", "DBEdit2", "grdGTINDBTableView1"}},
    {"Similares",
     {"TabComercial", "tabSimilares"},
     {"DBEdit1", "DBEdit8", "PageControl2", "DBEdit5", "DBEdit52", "pgProdutosComercial", "grdSimilaresDBTableView1", "grdSimilaresPalletDBTableView1"}},
    {"Certificado",
     {"tabFiscal", "tabCertificado"},
     {"DBEdit1", "DBEdit8", "PageControl2", "DBCheckBox3", "DBCheckBox4", "DBEdit10", "DBEdit11", "PageControl1", "mmoDescricaoCertificado", "cxGridCertificadoDBTableView1", "DBEdit16", "dbGrpICMS", "DBCheckBox5", "DBCheckBox2", "chkPapelImune", "edtNumeroRecopi"}},
    {"Histórico Alteração",
     {"tabHistoricoAlteracao"},
     {"DBEdit1", "DBEdit8", "PageControl2", "grdHistoricoDBTableView1"}},
    {"Histórico Bloqueio",
     {"tabHistoricoBloqueio"},
     {"DBEdit1", "DBEdit8", "PageControl2", "cxGridBloqueioDBBTV"}},
};
// clang-format on

}  // namespace forma_produto
