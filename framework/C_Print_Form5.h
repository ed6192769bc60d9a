#pragma once
// TF_Print_Form5: the base of the report-parameter windows. Its Preview and Print buttons
// are guarded against a second click while the first one still runs; it exports a
// dataset to a spreadsheet and a report to PDF, and previews a report in TF_Preview.
// Derived windows replace B_VisualizaClick and B_ImprimeClick.
#include <QPointer>
#include <functional>

#include "report/Report.h"
#include "ui/Form.h"
#include "ui/Widgets.h"

class QPrintDialog;
class QPrinter;

namespace db {
class DataSet;
class Query;
}

class TF_Print_Form5 : public ui::Form {
public:
    explicit TF_Print_Form5(QWidget* owner = nullptr, const QString& name = QStringLiteral("F_Print_Form5"));
    ~TF_Print_Form5() override;

    ui::ToolBarStrip* Panel_ToolBar;
    ui::ToolBar* ToolBar1;
    ui::SpeedButton* B_Visualiza;
    ui::SpeedButton* B_Imprime;
    ui::SpeedButton* B_Exportar;  // hidden
    ui::SpeedButton* B_Envia;     // hidden
    ui::SpeedButton* B_Sair;
    // The printer set-up dialog (made when first asked for).
    QPrintDialog* PrintDialog1();

    // For derived windows; the base does not use them.
    db::Query* MainTable = nullptr;
    report::Report* ppRelatorio = nullptr;
    int QuantidadeColunas = 0;

    // The dataset to a spreadsheet: the first NumeroTotalColunas fields (0: all), a number
    // cell for every number, a date cell for every date, the rest as text. Asks before it
    // replaces an existing file; failures reach the error window.
    void exportar_excel(db::DataSet* Q_Registro, const QString& caminho, int NumeroTotalColunas);
    // The dataset to a spreadsheet with the sheet "Relatório" (every field); asks before it
    // replaces an existing file, offers to open the file; a failure is shown with its cause.
    void exportar_excel2(db::DataSet* Q_Registro, const QString& caminho);
    // The report to a PDF file; asks before it replaces an existing file; failures reach the
    // error window.
    void exportar_pdf(report::Report* ppRelatorio, const QString& caminho);
    // The export window (path and format) for the dataset and the report.
    void exportar_relatorio(db::DataSet* Q_Registro, report::Report* ppRelatorio, int NumeroTotalColunas);
    // The report in the preview window.
    void Preview(QObject* sender, report::Report* relatorio);
    // Opens a spreadsheet with the desktop's program for its kind; a warning when none starts.
    void AbrePlanilha(const QString& arquivo);

    // How a file is opened with the desktop's default program. Tests replace it; the default
    // runs xdg-open with the absolute path as its only argument (no shell).
    using AbridorArquivo = std::function<bool(const QString& caminho, QString& erro)>;
    static void SetAbridorArquivo(AbridorArquivo abridor);  // empty: the default
    static bool AbreArquivo(const QString& caminho, QString& erro);

    // Handlers.
    void FormCreate() override;
    void FormShow() override;
    void FormKeyPress(QChar& key) override;
    virtual void B_VisualizaClick(QObject* sender);
    virtual void B_ImprimeClick(QObject* sender);
    virtual void B_SairClick();
    virtual void ToolButton6Click();
    virtual void B_ConfiguraClick();

    // The guards put in place of the buttons' handlers.
    void ExecutaVisualizaFilho(QObject* sender);
    void ExecutaImprimeFilho(QObject* sender);

private:
    void Executa(const ui::NotifyEvent& handler, QObject* sender);

    bool BotaoClicado = false;
    ui::NotifyEvent EventoVisualizaFilho;
    ui::NotifyEvent EventoImprimeFilho;
    std::unique_ptr<QPrinter> printer_;
    QPointer<QPrintDialog> printDialog_;
};

// The question asked before an export replaces a file; true when it may.
bool PodeSobrescrever(const QString& caminho);
// The export window's name for a PDF: ".pdf" added unless the name already ends in it.
QString CaminhoPdf(const QString& caminho);

extern TF_Print_Form5* F_Print_Form5;
