#pragma once
// TF_RFichaTecnica: the window that previews or prints the product's technical data sheet
// (RelatorioFichaTecnica: the queries, the reports and the PDF).
//
// The window offers the product (code with search, F3) and the layouts as check boxes; each
// ticked layout gives one preview or one print job, in the order of the boxes. The product
// editor shows it for its own product, without the product panel.
#include <QString>
#include <QVariant>

#include "C_Print_Form5.h"
#include "NumEdit.h"
#include "catalogue/relatorio/RelatorioFichaTecnica.h"
#include "ui/Widgets.h"

class TF_RFichaTecnica : public TF_Print_Form5 {
public:
    explicit TF_RFichaTecnica(QWidget* owner = nullptr);
    ~TF_RFichaTecnica() override;

    // Controls.
    ui::Panel* pnlProduto;
    TNumEdit* edtProduto;
    ui::SpeedButton* btnProduto;
    QLabel* txtProduto;
    ui::Panel* pnlTipoRelatorio;
    ui::CheckBox* ckbLayoutComercial;
    ui::CheckBox* ckbLayoutExportacao;
    ui::CheckBox* ckbLayoutFabrica;
    ui::CheckBox* ckbLayoutPD;
    ui::CheckBox* ckbLayoutFiscal;

    RelatorioFichaTecnica Relatorio;
    report::Report* ppReportFiscal = nullptr;  // ppRelatorio (the base's member) is the main report

    QVariant vSequencialProduto;  // the product's SEQUENCIAL_PRODUTO; 0 or null: none

    void setSequencialProduto(const QVariant& v);
    // Shows (true: product cleared) or hides the product panel.
    void habilitaPesquisaProduto(bool habilita);

    // Handlers.
    void FormCreate() override;
    void B_VisualizaClick(QObject* sender) override;
    void B_ImprimeClick(QObject* sender) override;
    void btnProdutoClick();
    void edtProdutoExit();

private:
    void CriaControles();
};

extern TF_RFichaTecnica* F_RFichaTecnica;
