#pragma once
// PaginaComercial: the product editor's page "Comercial", a page object that owns its controls:
// the upper panel (Panel11: the export description, the secondary quantity), "Expedição" (the
// default form, the manual order, the composition, the weight range) and the converted quantity
// in the upper panel of "Composição". The lists of "Composição", "GTIN" and "Similares" and the
// multiple-label options of "Expedição" are the child pages' (PaginaComposicao, PaginaIdiomas,
// PaginaFichaTecnica); the research-and-development right guards the page.
//
// Made in two steps (see PaginaFiscal.h): the constructor its panel, page control and
// "Expedição", Monta the fields, rows, rights, focus order and the rules of its own controls.
#include "catalogue/produto/editor/filhas/ContextoProduto.h"
#include "ui/DBControls.h"
#include "ui/Widgets.h"

namespace produto::filhas {
class PaginaFichaTecnica;
class PaginaComposicao;
class PaginaIdiomas;
}  // namespace produto::filhas

namespace produto::paginas {

class PaginaComercial {
public:
    PaginaComercial(filhas::ContextoProduto& contexto, ui::TabSheet* aba);
    PaginaComercial(const PaginaComercial&) = delete;
    PaginaComercial& operator=(const PaginaComercial&) = delete;

    void Monta(filhas::PaginaFichaTecnica& ficha, filhas::PaginaComposicao& composicao, filhas::PaginaIdiomas& idiomas);

    // The show: the first page in front.
    void Exibe();
    // The look of the fields a box of more than one unit takes from its parts.
    void AparenciaDaCaixa(bool umaUnidade);
    // "Validar Faixa Peso": the limit type and the range only while it is checked.
    void ValidarFaixaPesoClicado();

    ui::TabSheet* const Aba;
    ui::Panel* Panel11 = nullptr;
    ui::PageControl* pgProdutosComercial = nullptr;
    ui::TabSheet* tabExpedicao = nullptr;

    ui::DBRadioGroup* cxDBRadioGroupFormaPadrao = nullptr;
    ui::DBCheckBox* DBCheckBox10 = nullptr;
    ui::DBCheckBox* DBCheckBox1 = nullptr;
    ui::DBCheckBox* chkValidarFaixaPeso = nullptr;
    ui::DBRadioGroup* rdgTipoLimitePeso = nullptr;
    ui::Panel* pnlMinMax = nullptr;
    ui::DBEdit *dbePesoMinimoExped = nullptr, *dbePesoMaximoExped = nullptr;
    ui::DBRadioGroup* AdrockDBRadioGroup3 = nullptr;  // "Composição", upper panel

private:
    // "Por Composição Produto": refused (and unchecked) for a product without compositions.
    void ComposicaoClicada();
    filhas::ContextoProduto& contexto_;
};

}  // namespace produto::paginas
