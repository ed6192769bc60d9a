#pragma once
// RelatorioFichaTecnica: the product's technical data sheet as reports, without a window: the
// queries, both report definitions and the PDF. TF_RFichaTecnica shows it; block and unblock
// ask it for the PDF of a layout.
//
// One report definition serves four layouts (commercial "C", export "E", factory "F",
// research and development "P"); the fiscal sheet ("I") is a second report.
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
#include <QImage>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "catalogue/relatorio/LayoutFichaTecnica.h"
#include "db/Query.h"
#include "report/Report.h"

class RelatorioFichaTecnica {
public:
    RelatorioFichaTecnica();
    ~RelatorioFichaTecnica();
    RelatorioFichaTecnica(const RelatorioFichaTecnica&) = delete;
    RelatorioFichaTecnica& operator=(const RelatorioFichaTecnica&) = delete;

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

    QString tipoRelatorio;  // the layout letter the main report prints its sections for

    report::Report& Principal() { return *relatorio_; }
    report::Report& Fiscal() { return *fiscal_; }

    // Opens the report of the layout letter for the product (a null or 0 product: none) and
    // returns it: "I" the fiscal report, any other letter the main report, whose sections the
    // letter then chooses as it prints.
    report::Report& Abre(const QVariant& sequencial, const QString& letra);
    // Writes the layout of the product to a PDF and returns its path; throws when the PDF
    // cannot be written or the product is not found.
    QString gerarPDF(const QVariant& pSequencialProduto, TLayoutType layout);
    // gerarPDF up to the pages laid out (every read done): the pages and the file they go to,
    // for a caller that writes the PDF itself (report::WritePdf with PdfFile::Scratch, or its
    // two halves).
    struct PaginasPDF {
        report::DocumentPtr paginas;
        QString arquivo;
    };
    PaginasPDF PreparaPDF(const QVariant& pSequencialProduto, TLayoutType layout);

    // The height of a text printed pTamanhoLinha characters a line, pAlturaLinha a line:
    // each of its lines takes its length / pTamanhoLinha lines, rounded up.
    static double retornaTamanhoMemo(const QString& pTexto, int pTamanhoLinha, double pAlturaLinha);
    // Shows the sections of the layout letter and opens their queries for the product of the
    // current Q_ProdutoPrincipal row; any other letter only reopens Q_Produto.
    void PreparaLayout(const QString& letra);
    // Appends to `out` the statements of the first round trip of gerarPDF for the product and
    // layout, with their values, in the order it runs them: for the main report the IN-clause
    // key's delete, the product, its record again and the sections that need only its key (and
    // the company's logo when no round trip follows), for the fiscal report the product, the
    // logo and the pending changes. gerarPDF sends them together itself; a caller with
    // statements of its own to run first sends them ahead with those (db::Pipeline::Keep),
    // runs its own, and then gerarPDF takes these from there. False (nothing appended) when
    // they cannot go ahead (the main report: no company seen on the session yet).
    bool PrimeiraViagem(const QVariant& sequencial, TLayoutType layout, std::vector<db::Database::Statement>& out);
    // Statements of a caller's that go out with the main report's last read in gerarPDF, after
    // the company's logo (which goes there when the layout has packaging materials): what the
    // logo and they gave is left in ResultadosUltimaLeitura, in that order, for the caller to
    // keep ahead again (db::Pipeline::Answered) for its next statements once gerarPDF is done.
    // Taken by the first gerarPDF that sends that read.
    std::vector<db::Database::Statement> ComUltimaLeitura;
    std::vector<db::Database::Outcome> ResultadosUltimaLeitura;
    // The folder the PDFs are written to (with its trailing separator); empty when it cannot
    // be made.
    static QString PastaTemporaria();

private:
    // The letter of a layout of gerarPDF.
    static QString Letra(TLayoutType layout);
    void CriaRelatorio();
    void CriaRelatorioFiscal();
    void AbrePrincipal(const QVariant& sequencial);
    void AbreFiscal(const QVariant& sequencial);
    // Closes the sections, shows those of the layout letter and sets their values; returns the
    // queries PreparaLayout opens together first (Q_Produto, then those that need only the
    // product's key), `materiais` whether the packaging materials follow.
    std::vector<db::Query*> SecoesDoLayout(const QString& letra, const QVariant& seq, const QVariant& empresa,
                                           bool& materiais);

    std::unique_ptr<report::Report> relatorio_;
    std::unique_ptr<report::Report> fiscal_;
    QImage logo_;
    QString usuario_;
    QVariant preparado_;  // the product the sections are prepared for during a run
    bool secoesPreparadas_ = false;  // gerarPDF prepared them before printing
    bool logoAdiante_ = false;  // gerarPDF: the company's logo goes out with the last sections
};
