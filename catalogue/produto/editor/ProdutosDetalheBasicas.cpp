// The product editor's page "Informações Básicas": the fields of its upper panel (Panel3), made,
// laid out in row order and given their focus order here; the stock pages below them are the
// page object PaginaEstoque's.
#include "catalogue/produto/editor/U_ProdutosDetalhe.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheMaterialIdiomas.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheMontagem.h"

using namespace produto::montagem;

// Makes every control first and lays the rows out afterwards, so the row order is set by the Linha
// and LinhaPesquisa calls alone. The focus order is separate again: the packaging fields come
// first in it, although the look-ups from family to print unit stand above them on the panel. All
// edits and buttons must exist before LigaCamposPesquisa(true) runs, since it works on these
// pointers.
void TF_ProdutosDetalhe::MontaInformacoesBasicas() {
    // Fetched for the focus order at the end, which passes through the grids of the stock page
    // between the classification type and the family.
    auto& estoque = PaginaFilha<produto::filhas::PaginaEstoque>();
    db::DataSource* f = &Contexto.FonteProduto();
    QWidget* c = Panel3;
    edtEmbalagem = Edita(c, "edtEmbalagem", f, "EMBALAGEM");
    edtEmbalagem->setMaxLength(60);
    edtNatureza = Edita(c, "edtNatureza", f, "NATUREZA");
    edtNatureza->setMaxLength(1);
    edtObservacao = Edita(c, "edtObservacao", f, "OBSERVACAO");
    edtObservacao->setMaxLength(4000);
    dbPesoBrt = Edita(c, "dbPesoBrt", f, "PESO_BRUTO");
    dbPesoLiq = Edita(c, "dbPesoLiq", f, "PESO_LIQUIDO");
    dbEspecie = Edita(c, "dbEspecie", f, "ESPECIE_VOLUME");
    DBEdit6 = Edita(c, "DBEdit6", f, "VOLUME");
    DBRGTipoClassificacao = new ui::DBRadioGroup(c, QStringLiteral("DBRGTipoClassificacao"), QStringLiteral("Tipo Classificação"));
    // Captions and stored values pair by position: choosing "Miúdos", third in the first list,
    // stands for MIU, third in the second. A new type needs an entry at the same place in both
    // lists.
    DBRGTipoClassificacao->SetItems({QStringLiteral("Tendal       "), QStringLiteral("Desossa      "),
                                     QStringLiteral("Miúdos       "), QStringLiteral("Sub - Produto")},
                                    {QStringLiteral("CCO"), QStringLiteral("CSO"), QStringLiteral("MIU"), QStringLiteral("SUB")});
    DBRGTipoClassificacao->Bind(f, QStringLiteral("TIPO_CLASSIFICACAO"));
    // The look-ups: family to invoice-print unit, the default warehouse, the separation group
    // (their searches and exits: LigaCamposPesquisa).
    edtFamilia = Edita(c, "edtFamilia", f, "CODIGO_FAMILIA");
    // The buttons made here have no action yet; search, click and exit come from
    // LigaCamposPesquisa.
    b_familia = BotaoPesquisa(c, "b_familia");
    edtGrupoProduto = Edita(c, "edtGrupoProduto", f, "CODIGO_GRUPO");
    b_grupo = BotaoPesquisa(c, "b_grupo");
    edtIdentificacao = Edita(c, "edtIdentificacao", f, "CODIGO_IDENTIFICACAO");
    b_identificacao = BotaoPesquisa(c, "b_identificacao");
    edtMarca = Edita(c, "edtMarca", f, "CODIGO_MARCA");
    b_marca = BotaoPesquisa(c, "b_marca");
    edtLinha = Edita(c, "edtLinha", f, "CODIGO_LINHA");
    b_linha = BotaoPesquisa(c, "b_linha");
    edtUnidadeVenda = Edita(c, "edtUnidadeVenda", f, "CODIGO_UNIDADE_MEDIDA");
    // Sales unit and print unit are both kept in upper case; both codes are chosen from the same
    // unit table.
    edtUnidadeVenda->Case = ui::CharCase::Upper;
    b_und = BotaoPesquisa(c, "b_und");
    DBEdit3 = Edita(c, "DBEdit3", f, "CODIGO_UNIDADE_PESO");
    DBEdit3->Case = ui::CharCase::Upper;
    b_unid_peso = BotaoPesquisa(c, "b_unid_peso");
    edtAlmoxarifado = Edita(c, "edtAlmoxarifado", f, "CODIGO_ALMOXARIFADO");
    b_almoxarifado = BotaoPesquisa(c, "b_almoxarifado");
    edtGrupoSeparacao = Edita(c, "edtGrupoSeparacao", f, "ID_GRUPO_PICKING");
    b_GrupoSeparacao = BotaoPesquisa(c, "b_GrupoSeparacao");

    // The last argument names the column of the product row that holds the description. The exit
    // handlers keep it in step with the code, as edtFamiliaExit does when it writes FAMILIA.
    LinhaPesquisa(c, "lblFamilia", "Família", edtFamilia, b_familia, f, "FAMILIA");
    LinhaPesquisa(c, "lblGrupo", "Grupo", edtGrupoProduto, b_grupo, f, "GRUPO");
    LinhaPesquisa(c, "lblIdentificacao", "Identificação", edtIdentificacao, b_identificacao, f, "DESCRICAO_IDENTIFICACAO");
    LinhaPesquisa(c, "lblMarca", "Marca", edtMarca, b_marca, f, "DESCRICAO_MARCA");
    LinhaPesquisa(c, "lblLinha", "Linha", edtLinha, b_linha, f, "DESCRICAO_LINHA");
    // The two unit rows have no description column, hence the nullptr.
    LinhaPesquisa(c, "lblUnidadeVenda", "Unidade Venda", edtUnidadeVenda, b_und, f, nullptr);
    LinhaPesquisa(c, "Label9", "Unidade Impressão Nota", DBEdit3, b_unid_peso, f, nullptr);
    Linha(c, "Label3", "Embalagem", edtEmbalagem, 260);
    Linha(c, "Label4", "Natureza", edtNatureza, 40);
    Linha(c, "Label11", "Observação", edtObservacao, 400);
    Linha(c, "Label5", "Peso Bruto", dbPesoBrt, 90);
    Linha(c, "Label6", "Peso Líquido", dbPesoLiq, 90);
    Linha(c, "Label7", "Espécie Volume", dbEspecie, 160);
    Linha(c, "Label8", "Volume", DBEdit6, 90);
    // No row caption, because the radio group already carries its own title.
    Linha(c, "Label10", nullptr, DBRGTipoClassificacao);
    // These two look-ups close the panel, though they are made together with the ones at its top.
    LinhaPesquisa(c, "lblAlmoxarifado", "Almoxarifado Padrão", edtAlmoxarifado, b_almoxarifado, f, "DESCRICAO_ALMOXARIFADO");
    LinhaPesquisa(c, "lblGrupoSeparacao", "Grupo de Separação", edtGrupoSeparacao, b_GrupoSeparacao, f,
                  "DESCRICAO_GRUPO_PICKING");

    Direitos.Guarda(TabInformacoesBasica, produto::Direito::PesquisaDesenvolvimento);
    // Down from the packaging to the classification type, the stock lists, then up to the family.
    OrdemDoFoco(TabInformacoesBasica,
                {edtEmbalagem, edtNatureza, edtObservacao, dbPesoBrt, dbPesoLiq, dbEspecie, DBEdit6, DBRGTipoClassificacao,
                 pgEstoque, estoque.ListaEnderecamento.grade,
                 estoque.ListaConversao.grade, estoque.ListaFornecimento.grade, edtFamilia, edtGrupoProduto, edtIdentificacao, edtMarca, edtLinha,
                 edtUnidadeVenda, DBEdit3, edtAlmoxarifado, edtGrupoSeparacao});
}
