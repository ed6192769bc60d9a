// The product editor's page "Comercial": the fields of its upper panel (Panel11), of
// "Expedição" and of the upper panel of "Composição", made, laid out in row order and given the
// page's focus order here. The lists of "Composição", "GTIN" and "Similares" and the
// multiple-label option of "Expedição" are the page objects' (PaginaComposicao, PaginaIdiomas,
// PaginaFichaTecnica); the rules' handlers are wired by LigaRegrasCampos.
#include "catalogue/produto/editor/U_ProdutosDetalhe.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheComposicao.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheFichaFilhas.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheMaterialIdiomas.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheMontagem.h"

using namespace produto::montagem;

void TF_ProdutosDetalhe::MontaComercial() {
    auto& ficha = PaginaFilha<produto::filhas::PaginaFichaTecnica>();
    auto& composicao = PaginaFilha<produto::filhas::PaginaComposicao>();
    auto& idiomas = PaginaFilha<produto::filhas::PaginaIdiomas>();
    db::DataSource* f = &Contexto.FonteProduto();
    const produto::Direito pd = produto::Direito::PesquisaDesenvolvimento;

    // ---- the upper panel: the export description, the secondary quantity.
    ui::DBEdit* exportacao = Linha(Panel11, "Label50", "Descrição Exportação", Edita(Panel11, "DBEdit5", f, "DESCRICAO_EXPORTACAO"), 400);
    ui::DBEdit* secundaria =
        Linha(Panel11, "Label51", "Quantidade Secundária", Edita(Panel11, "DBEdit52", f, "EPDV_QUANTIDADE_SECUNDARIA"), 90);
    Direitos.Guarda(Panel11, pd);

    // ---- "Expedição": multiple labels (Ficha's), the default form, the weight range.
    QWidget* c = tabExpedicao;
    cxDBRadioGroupFormaPadrao =
        Radio(c, "cxDBRadioGroupFormaPadrao", "Forma Padrão", f, "FORMA_EXPEDICAO_PADRAO", {{"Leitor", "L"}, {"Manual", "B"}});
    cxDBRadioGroupFormaPadrao->SetColumns(2);
    DBCheckBox10 = Marca(c, "DBCheckBox10", "Permite Pedido Manual", f, "PERMITE_PEDIDO_SEM_LEITOR");
    DBCheckBox1 = Marca(c, "DBCheckBox1", "Por Composição Produto", f, "ROMANEIO_COMPOSICAO");
    chkValidarFaixaPeso = Marca(c, "chkValidarFaixaPeso", "Validar Faixa Peso", f, "VALIDAR_LIMITE_PESO");
    rdgTipoLimitePeso = Radio(c, "rdgTipoLimitePeso", "", f, "TIPO_LIMITE_PESO", {{"Líquido", "L"}, {"Bruto", "B"}});
    rdgTipoLimitePeso->SetColumns(2);
    pnlMinMax = new ui::Panel(c, QStringLiteral("pnlMinMax"));
    dbePesoMinimoExped = Edita(pnlMinMax, "dbePesoMinimoExped", f, "PESO_EXPED_MINIMO");
    dbePesoMaximoExped = Edita(pnlMinMax, "dbePesoMaximoExped", f, "PESO_EXPED_MAXIMO");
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
    Direitos.Guarda(tabExpedicao, pd);

    // ---- "Composição", upper panel (the page object's Panel2): the converted quantity.
    AdrockDBRadioGroup3 = Radio(composicao.Panel2, "AdrockDBRadioGroup3", "Converte Quantidade", f, "CONVERTE_CAIXA",
                                {{"Cotas", "C"}, {"Vendas", "V"}, {"Ambos", "A"}});
    AdrockDBRadioGroup3->SetColumns(3);
    Linha(composicao.Panel2, "Label52", nullptr, AdrockDBRadioGroup3);

    // The upper panel, then each page: "Expedição" down its rows; "Composição" its two lists,
    // then the converted quantity above them; "GTIN" and "Similares" their lists.
    OrdemDoFoco(TabComercial,
                {exportacao, secundaria, pgProdutosComercial, ficha.chkMultiplasEtiquetas,
                 ficha.chkMultiplasEtiquetasImrprime, cxDBRadioGroupFormaPadrao, DBCheckBox10, DBCheckBox1,
                 chkValidarFaixaPeso, rdgTipoLimitePeso, dbePesoMinimoExped, dbePesoMaximoExped, composicao.grdComposicao,
                 composicao.grdComposicaoRastreabilidade,
                 AdrockDBRadioGroup3, idiomas.DBEdit2, idiomas.ListaGtin.grade,
                 composicao.grdSimilares, composicao.grdSimilaresPallet});
}
