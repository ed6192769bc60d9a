#pragma once
// PaginaFiscal: the product editor's page "Fiscal", a page object that owns its controls: the
// upper panel (Panel14: classification with its NCM code, ICMS group, the tax substitutions and
// retention, the ICMS difference, the IPI in the tax base, the immune paper and the RECOPI
// number) and the pages "Faturamento", "EFD" and "Combustível" below it. The fiscal right guards
// them all. "Certificado e Guia de Trânsito" is the child page PaginaFichaTecnica's.
//
// The page is made in two steps, as the editor makes the pages of "Ficha Técnica", "Comercial"
// and "Fiscal" on the first show of one: the constructor makes its panel, page control and tabs
// (the child pages add their tabs to them), Monta its fields, their rows, the rights containers,
// the focus order and the look-ups' searches and exits. The rules that touch only its controls
// live here; the movement rules that reach the piece type are the editor's
// (MovimentacaoNasPaginas.h).
//
// A new fiscal column of the product: its row in catalogue/produto/ColunasProduto.cpp (the
// recipe there names every place), its control made and laid out in Monta and listed in the
// page's focus order there.
#include <QLabel>
#include <QString>

#include "catalogue/produto/editor/filhas/ContextoProduto.h"
#include "db/Query.h"
#include "ui/DBControls.h"
#include "ui/Widgets.h"

struct Recusa;

namespace produto::filhas {
class PaginaFichaTecnica;
}

namespace produto::paginas {

class PaginaFiscal {
public:
    PaginaFiscal(filhas::ContextoProduto& contexto, ui::TabSheet* aba);
    PaginaFiscal(const PaginaFiscal&) = delete;
    PaginaFiscal& operator=(const PaginaFiscal&) = delete;

    // The fields, once the child pages are made (the certificate's controls are in the focus
    // order); `tiposPeca` is the editor's fixed list of piece types.
    void Monta(filhas::PaginaFichaTecnica& ficha, db::DataSource* tiposPeca);

    // The show: the retention fields as the record has them, the first page in front.
    void Exibe();
    // The look of the fields a box of more than one unit takes from its parts.
    void AparenciaDaCaixa(bool umaUnidade);
    // The retention boxes: the value and rate shown only for a retention.
    void RetencaoClicada();
    // The exits of the ICMS group and the EFD type, which the family's defaults run too: the
    // refusal, if any, shown on the page's edit.
    void MostraGrupoICMS(const Recusa& r, QObject* sender);
    void MostraTipoEFD(const Recusa& r, QObject* sender);

    ui::TabSheet* const Aba;
    ui::Panel* Panel14 = nullptr;
    ui::PageControl* PageControl1 = nullptr;
    ui::TabSheet* tabFaturamento = nullptr;
    ui::TabSheet* tabEFD = nullptr;
    ui::TabSheet* tabCombustivel = nullptr;

    // Upper panel.
    ui::DBCheckBox *DBCheckBox3 = nullptr, *DBCheckBox4 = nullptr, *DBCheckBox5 = nullptr;
    ui::DBCheckBox* DBCheckBox2 = nullptr;  // DESTACA_IPI_BASE_CALCULO_ICMS
    ui::DBCheckBox* chkPapelImune = nullptr;
    ui::DBEdit *DBEdit10 = nullptr, *DBEdit11 = nullptr;
    QLabel *Label15 = nullptr, *Label17 = nullptr, *Label18 = nullptr;
    ui::DBEdit* DBEdit16 = nullptr;
    ui::SpeedButton* B_Classificacao = nullptr;
    ui::DBEdit* dbGrpICMS = nullptr;
    ui::SpeedButton* B_ICMS = nullptr;
    ui::DBText* DBText9 = nullptr;
    ui::DBEdit* edtNumeroRecopi = nullptr;
    // "Faturamento".
    ui::DBLookupComboBox* cmbTipoPeca = nullptr;
    ui::DBEdit *edtNBM = nullptr, *edtCreditoPresumido = nullptr;
    ui::DBCheckBox* chkPagamentoIcms = nullptr;
    // "EFD".
    ui::DBEdit* edtEFDTipo = nullptr;
    ui::SpeedButton* btnEFDTipo = nullptr;
    ui::DBEdit* edtEFDGenero = nullptr;
    ui::SpeedButton* btnEFDGenero = nullptr;
    ui::DBEdit* edtEFDClassificacao = nullptr;
    ui::SpeedButton* btnEFDClassificacao = nullptr;
    ui::DBEdit *edtCodigoEx = nullptr, *edtCodigoServico = nullptr, *edtAliquotaIcms = nullptr;
    // "Combustível".
    ui::DBEdit *edtDescricaoAnp = nullptr, *edtPercentualGas = nullptr;

private:
    void LigaPesquisas(filhas::PaginaFichaTecnica& ficha);
    filhas::ContextoProduto& contexto_;
};

}  // namespace produto::paginas
