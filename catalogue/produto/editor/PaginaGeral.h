#pragma once
// PaginaGeral: the product editor's page "Ficha Técnica" › "Geral", a page object that owns its
// controls: the upper panel (Panel15: conservation, validity, SIF group and category, the animal's
// sex, the movement kind, form and line type, pre-weighing, the sheet's revision) and the pages
// below it ("Taras", "Peças/Embalagem", "Peso", "Etiquetas", "Estocagem", "Rendimento",
// "Movimentação"), and the technical sheet's document beside the sheet code on "Insumos". The
// label language and registrations are the child page PaginaFichaTecnica's, the other pages of
// "Ficha Técnica" the child pages'. The research-and-development right guards the page.
//
// Made in two steps (see PaginaFiscal.h): the constructor makes "Ficha Técnica"'s page control,
// "Geral" with its panel and its page control with its seven tabs (the child pages add theirs),
// Monta the fields, rows, rights, focus order, the look-ups' searches and exits and the rules
// of its own controls. The reception and expedition rules, which reach the piece type of
// "Fiscal" and the default form of "Comercial", are MovimentacaoNasPaginas.h's.
#include <QLabel>
#include <QVariant>
#include <functional>
#include <memory>

#include "catalogue/produto/editor/filhas/ContextoProduto.h"
#include "db/Query.h"
#include "ui/DBControls.h"
#include "ui/Widgets.h"

class QGroupBox;
class TFichaTecnicaInsumos;
class TProdutoDocumento;

namespace produto::filhas {
class PaginaFichaTecnica;
}

namespace produto::paginas {

class PaginaGeral {
public:
    PaginaGeral(filhas::ContextoProduto& contexto, ui::TabSheet* aba);
    ~PaginaGeral();
    PaginaGeral(const PaginaGeral&) = delete;
    PaginaGeral& operator=(const PaginaGeral&) = delete;

    // The editor's lists the page's combos show.
    struct Listas {
        db::DataSource *conservacao, *movimentacao, *tipoLinha, *tipoEmbalagem;
    };
    void Monta(filhas::PaginaFichaTecnica& ficha, TFichaTecnicaInsumos& insumos, const Listas& listas);

    // The show's steps: the conservation kind and the document as the record has them, the tares
    // open only to an employee allowed to change them (`taras`; `pd` the research right), the
    // stock counting fixed for a product with a stock account, the first pages in front.
    void Exibe(bool taras, bool pd, bool contaCorrente);
    // The weight, hook-tare and document controls as the record has them.
    void ExibeControles();
    // The addressing and standard-weight rules of the show (the research right's).
    void ExibeRegras();
    // The look of the fields a box of more than one unit takes from its parts.
    void AparenciaDaCaixa(bool umaUnidade);
    // The bar-code patterns of the product for the expedition's combo, read again.
    void AbrePadroesCodigoBarras();
    // The composite yield: a product with a yield composition keeps it checked (refused
    // otherwise, the box clicked, if `sender` is "Completar dados", given back its value).
    void RendimentoCompostoClicado(QObject* sender);
    // The stock counting's choice before its last change (the editor keeps it from its show on):
    // a refused choice goes back to it.
    std::function<QVariant()> ApuracaoAntes;

    ui::TabSheet* const Aba;  // "Ficha Técnica"
    ui::PageControl* pgFichaTecnica = nullptr;
    ui::TabSheet* TabGeral = nullptr;
    ui::Panel* Panel15 = nullptr;
    ui::PageControl* pgMovimentacao = nullptr;
    ui::TabSheet *tabTaras = nullptr, *tabEmbalagem = nullptr, *tabPeso = nullptr, *tabEtiquetas = nullptr,
                 *tabEstocagem = nullptr, *tabRend = nullptr, *TabMovimentacao = nullptr;

    // Upper panel.
    ui::DBLookupComboBox* DBLookupComboBox1 = nullptr;  // conservation
    ui::DBSpinEdit* cxDBSpinEdit1 = nullptr;
    ui::DBLookupComboBox *DBLookupComboBoxmoviment = nullptr, *DBLookupComboBoxtipolinha = nullptr;
    ui::DBEdit* DBEdit25 = nullptr;
    ui::SpeedButton* btnGrupoSIF = nullptr;
    ui::DBEdit* edtCategoriaSIF = nullptr;
    ui::SpeedButton* btnCategoriaSIF = nullptr;
    ui::DBEdit* edtSexo = nullptr;
    ui::DBRadioGroup* grbMovimentacaoProduto = nullptr;
    ui::DBCheckBox* DBCheckBox13 = nullptr;
    ui::DBText* lblNumeroRevisao = nullptr;  // read only
    // "Taras".
    ui::DBEdit *DBEdit12 = nullptr, *DBEdit13 = nullptr, *DBEdit38 = nullptr, *dbTaraGancheira = nullptr;
    ui::DBCheckBox* dbCkGancheira = nullptr;
    ui::DBEdit *edtTaraVara = nullptr, *edtBalancim = nullptr;
    ui::DBCheckBox* chkUtilizaRecipienteIndustrial = nullptr;
    ui::DBEdit* DBEdit7 = nullptr;
    ui::SpeedButton* b_embalagem = nullptr;
    // "Peças/Embalagem".
    ui::DBLookupComboBox* cmbTipoEmbalagem = nullptr;
    ui::DBEdit *DBEdit15 = nullptr, *DBEdit17 = nullptr;
    // "Peso".
    ui::DBCheckBox* cbxPesoPadrao = nullptr;
    ui::DBRadioGroup* cxgTipoPeso = nullptr;
    ui::DBEdit *dbeVariacaoMin = nullptr, *dbeVariacaoMax = nullptr;
    // "Etiquetas".
    ui::DBEdit* EdtID_LAYOUT_ETQ_INTERNA = nullptr;
    ui::SpeedButton* BtnLAYOUT_ETQ_INTERNA = nullptr;
    ui::DBEdit* edtTesteiraPadrao = nullptr;
    ui::SpeedButton* btnTesteira = nullptr;
    ui::DBEdit* edtTesteiraSecundaria = nullptr;
    ui::SpeedButton* btnTesteiraSegundaria = nullptr;
    ui::DBEdit* edtInternaSecundaria = nullptr;
    ui::SpeedButton* btnInternaSecundaria = nullptr;
    ui::DBEdit* edtEtiquetaPallet = nullptr;
    ui::SpeedButton* btnEtiquetaPallet = nullptr;
    // "Estocagem".
    ui::DBEdit* edtCamara = nullptr;
    ui::SpeedButton* btnCamara = nullptr;
    ui::DBEdit* edtEnderecoAlmoxarifado = nullptr;
    ui::SpeedButton* btnEnderecoAlmoxarifado = nullptr;
    ui::DBRadioGroup* rgApuracaoExpedicao = nullptr;
    ui::DBCheckBox* chkEnderecar = nullptr;
    // "Rendimento".
    ui::DBEdit* DBEdit37 = nullptr;
    ui::SpeedButton* SpeedButton12 = nullptr;
    ui::DBCheckBox* dbCkRendComposto = nullptr;
    // "Movimentação".
    QGroupBox *gbRegrasEntrada = nullptr, *gbRegrasSaida = nullptr;
    ui::DBRadioGroup *rgFormaRecebimento = nullptr, *rgFormaExpedicao = nullptr;
    ui::DBLookupComboBox* comboCodigoBarras = nullptr;
    ui::DBCheckBox *cbPaletizacaoObrigatoria = nullptr, *cbImprimirEtiquetaProduto = nullptr,
                   *cbCompletarDadosEtqAposRecepcao = nullptr;
    db::Query Q_PadraoCodBar;
    db::DataSource DS_PadraoCodBar{&Q_PadraoCodBar};
    // The sheet's document ("Insumos", beside the sheet code).
    ui::Panel* Panel16 = nullptr;
    QLabel* lblCaminhoDocumento = nullptr;
    ui::SpeedButton *btnAdicDocumento = nullptr, *btnExcDocumento = nullptr;
    QLabel* lblNomeDocumento = nullptr;
    std::unique_ptr<TProdutoDocumento> Documento;

private:
    void LigaPesquisas();
    void LigaRegras();
    void MontaDocumento(TFichaTecnicaInsumos& insumos);
    // Whether the user may attach or remove the sheet's document now.
    bool PodeAlterarDocumento() const;
    void PesoPadraoClicado();
    void TipoPesoClicado();
    void EnderecarClicado();
    void GancheiraClicada();
    void HabilitaTaraGancheira();
    void PesoPecaSaida(bool minimo);
    void ApuracaoClicada();
    void CamaraClicada();
    void EnderecoClicado();
    filhas::ContextoProduto& contexto_;
    bool alterandoRendimentoComposicao_ = false;
};

}  // namespace produto::paginas
