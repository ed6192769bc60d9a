#pragma once
// PaginaInformacoesBasicas: the product editor's first page, "Informações Básicas", a page object
// that owns its controls: the fields of its upper panel (Panel3: packaging, nature, note,
// weights, species and volume, the classification type, the look-ups from the family to the
// separation group); the stock pages below them are the child page PaginaEstoque's. The
// research-and-development right guards the page.
//
// Made with the editor's header (the first page is made when the editor is first opened): the
// constructor makes its panel and the stock pages' control, Monta (once the child pages are made)
// its fields, rows, rights, focus order and the look-ups' searches and exits.
#include <QString>
#include <functional>

#include "catalogue/produto/editor/filhas/ContextoProduto.h"
#include "ui/DBControls.h"
#include "ui/Widgets.h"

class TProdutoDados;

namespace produto::filhas {
class PaginaEstoque;
}

namespace produto::paginas {

class PaginaInformacoesBasicas {
public:
    PaginaInformacoesBasicas(filhas::ContextoProduto& contexto, TProdutoDados& dados, ui::TabSheet* aba);
    PaginaInformacoesBasicas(const PaginaInformacoesBasicas&) = delete;
    PaginaInformacoesBasicas& operator=(const PaginaInformacoesBasicas&) = delete;

    void Monta(filhas::PaginaEstoque& estoque);

    // A family default of a new product written into a column of another page: that page's
    // exit, with the family's edit as sender (a refusal stops the defaults).
    std::function<void(const QString& coluna, QObject* sender)> PadraoDeOutraPagina;

    // The show: the classification type and the invoice-print unit are chosen when a product is
    // created (`inserindo`), by a user with the research right (`pd`).
    void Exibe(bool inserindo, bool pd);
    // The look of the fields a box of more than one unit takes from its parts.
    void AparenciaDaCaixa(bool umaUnidade);

    ui::TabSheet* const Aba;
    ui::Panel* Panel3 = nullptr;
    ui::PageControl* pgEstoque = nullptr;  // its pages are a child page's

    ui::DBEdit *edtEmbalagem = nullptr, *edtNatureza = nullptr, *edtObservacao = nullptr;
    ui::DBEdit *dbPesoBrt = nullptr, *dbPesoLiq = nullptr, *dbEspecie = nullptr, *DBEdit6 = nullptr;
    ui::DBRadioGroup* DBRGTipoClassificacao = nullptr;
    ui::DBEdit* edtFamilia = nullptr;
    ui::SpeedButton* b_familia = nullptr;
    ui::DBEdit* edtGrupoProduto = nullptr;
    ui::SpeedButton* b_grupo = nullptr;
    ui::DBEdit* edtIdentificacao = nullptr;
    ui::SpeedButton* b_identificacao = nullptr;
    ui::DBEdit* edtMarca = nullptr;
    ui::SpeedButton* b_marca = nullptr;
    ui::DBEdit* edtLinha = nullptr;
    ui::SpeedButton* b_linha = nullptr;
    ui::DBEdit* edtUnidadeVenda = nullptr;
    ui::SpeedButton* b_und = nullptr;
    ui::DBEdit* DBEdit3 = nullptr;  // the invoice-print unit
    ui::SpeedButton* b_unid_peso = nullptr;
    ui::DBEdit* edtAlmoxarifado = nullptr;
    ui::SpeedButton* b_almoxarifado = nullptr;
    ui::DBEdit* edtGrupoSeparacao = nullptr;
    ui::SpeedButton* b_GrupoSeparacao = nullptr;

private:
    void LigaPesquisas();
    // The exits (the family's also runs the defaults' exits).
    void FamiliaSaida();
    void GrupoSaida(QObject* s);
    void IdentificacaoSaida(QObject* s);
    void MarcaSaida(QObject* s);
    void LinhaSaida(QObject* s);
    void UnidadeVendaSaida(QObject* s);
    void UnidadePesoSaida(QObject* s);
    void AlmoxarifadoSaida(QObject* s);
    void GrupoSeparacaoSaida(QObject* s);
    filhas::ContextoProduto& contexto_;
    TProdutoDados& dados_;
};

}  // namespace produto::paginas
