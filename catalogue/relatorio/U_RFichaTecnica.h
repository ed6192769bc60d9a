#pragma once
// TF_RFichaTecnica: the product's technical data sheet, printed, previewed or written to PDF.
//
// One report definition serves four layouts (commercial "C", export "E", factory "F",
// research and development "P"); the fiscal sheet ("I") is a second report. The window
// offers the product (code with search, F3) and the layouts as check boxes; each ticked
// layout gives one preview or one print job, in the order of the boxes. gerarPDF prints
// one layout of one product to a PDF without any dialog.
//
// The main report walks Q_ProdutoPrincipal (one group per product; every page repeats the
// group header with logo, dates, revision and the group's page n/m). Below each product the
// sections follow one another: product region or languages, product data, quality and
// microbiological standards, nutrition table (two columns), characteristics with photos,
// primary and secondary packaging (text, material list, photos) and revisions. PreparaLayout
// shows the sections of a layout and opens their queries.
//
// PDFs go to a folder of this process's own (mode 0700, unique name per run, removed when the
// process ends unless the caller moved the file away); the same product gives the same file
// name inside it, and a second call replaces the file.
#include <QString>
#include <QVariant>
#include <memory>

#include "C_Print_Form5.h"
#include "NumEdit.h"
#include "db/Query.h"
#include "report/Report.h"
#include "ui/Widgets.h"

enum TLayoutType { ltComercial = 0, ltExportacao = 1, ltFabrica = 2, ltPD = 3, ltFiscal = 4 };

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

    // Main report.
    db::Query Q_ProdutoPrincipal;
    db::Query Q_Produto;
    db::Query Q_DescricaoIdiomas;
    db::Query Q_PadraoMicrobiologico;
    db::Query Q_PadraoQualidade;
    db::Query Q_InformacaoNutricional;
    db::Query Q_ImagensProduto;
    db::Query Q_ImagensEmbalagemPrimaria;
    db::Query Q_ImagensEmbalagemSecundaria;
    db::Query Q_EmbalagemPrimaria;
    db::Query Q_EmbalagemSecundaria;
    db::Query Q_Revisao;
    // Fiscal report.
    db::Query Q_ProdutoFiscal;
    db::Query Q_ProdutoFiscalLog;

    report::Report* ppReportFiscal = nullptr;  // ppRelatorio (the base's member) is the main report

    QVariant vSequencialProduto;  // the product's SEQUENCIAL_PRODUTO; 0 or null: none
    QString tipoRelatorio;        // the layout letter while the window prints

    void setSequencialProduto(const QVariant& v);
    // Shows (true: product cleared) or hides the product panel.
    void habilitaPesquisaProduto(bool habilita);
    // Writes the layout of the product to a PDF and returns its path; throws when the PDF
    // cannot be written or the product is not found.
    QString gerarPDF(const QVariant& pSequencialProduto, TLayoutType layout);

    // The height of a text printed pTamanhoLinha characters a line, pAlturaLinha a line:
    // each of its lines takes its length / pTamanhoLinha lines, rounded up.
    static double retornaTamanhoMemo(const QString& pTexto, int pTamanhoLinha, double pAlturaLinha);
    // Shows the sections of the layout letter and opens their queries for the product of the
    // current Q_ProdutoPrincipal row; any other letter only reopens Q_Produto.
    void PreparaLayout(const QString& letra);
    // The folder the PDFs are written to (with its trailing separator); empty when it cannot
    // be made.
    static QString PastaTemporaria();

    // Handlers.
    void FormCreate() override;
    void B_VisualizaClick(QObject* sender) override;
    void B_ImprimeClick(QObject* sender) override;
    void btnProdutoClick();
    void edtProdutoExit();

private:
    void CriaControles();
    void CriaRelatorio();
    void CriaRelatorioFiscal();
    void AbrePrincipal();
    void AbreFiscal();
    // The letter of a layout of gerarPDF.
    static QString Letra(TLayoutType layout);

    std::unique_ptr<report::Report> relatorio_;
    std::unique_ptr<report::Report> fiscal_;
    QImage logo_;
    QString usuario_;
    QVariant preparado_;  // the product the sections are prepared for during a run
};

extern TF_RFichaTecnica* F_RFichaTecnica;
