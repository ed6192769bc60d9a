/*
 * Turns the consultation form into an export dialog: its search button becomes Save, and the
 * client area asks for a path and a format. The data must be supplied before saving: Excel takes
 * the dataset in Q_Registro, PDF the report in ppRelatorio. The exporting itself is done by the
 * global F_Print_Form5, which FormCreate makes and FormDestroy frees, so saving is possible only
 * between the two.
 */
#include "U_RelatorioExportar.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>

#include "C_Print_Form5.h"
#include "app/Application.h"
#include "ui/Widgets.h"

TF_RelatorioExportar* F_RelatorioExportar = nullptr;

TF_RelatorioExportar::TF_RelatorioExportar(QWidget* owner, const QString& name) : TF_Consult_Form5(owner, name) {
    SetCaption(QStringLiteral("Exportar"));
    B_Localiza->SetCaption(QStringLiteral("&Salvar"));
    B_Localiza->SetHint(QStringLiteral("Salvar"));
    B_Localiza->setIcon(ui::StandardIcon(QStyle::SP_DialogSaveButton));
    // The consultation's other buttons have nothing to do here.
    b_detalhe->hide();
    b_imprime->hide();

    caminho = new ui::Edit(Client(), QStringLiteral("caminho"));
    Label1 = ui::MakeLabel(Client(), QStringLiteral("Label1"), QStringLiteral("Caminho"), caminho);
    b_arquivo = new ui::SpeedButton(Client(), QStringLiteral("b_arquivo"), QStringLiteral("..."),
                                    QStringLiteral("Escolher o arquivo"));
    b_arquivo->setFixedSize(26, 22);
    b_arquivo->OnClick = [this](QObject*) { b_arquivoClick(); };
    cxComboFormaExportar = new ui::ComboBox(Client(), QStringLiteral("cxComboFormaExportar"));
    cxComboFormaExportar->addItems({QStringLiteral("Excel"), QStringLiteral("PDF")});
    Label2 = ui::MakeLabel(Client(), QStringLiteral("Label2"), QStringLiteral("Formato"), cxComboFormaExportar);

    auto* g = new QGridLayout(Client());
    g->setContentsMargins(10, 10, 10, 10);
    g->setHorizontalSpacing(6);
    g->addWidget(Label1, 0, 0);
    g->addWidget(caminho, 1, 0);
    g->addWidget(b_arquivo, 1, 1);
    g->addWidget(Label2, 2, 0);
    g->addWidget(cxComboFormaExportar, 3, 0);
    // The empty row below the fields takes the spare height and keeps them together at the top.
    g->setRowStretch(4, 1);

    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    // Only a starting value; b_arquivoClick sets the suffix again for the chosen format at each
    // opening.
    SaveDialog1->setDefaultSuffix(QStringLiteral("xlsx"));
    SetClientSize(420, 150);
}

void TF_RelatorioExportar::FormCreate() {
    TF_Consult_Form5::FormCreate();
    F_Print_Form5 = ui::Form::Create<TF_Print_Form5>();
}

// Clears the global after freeing it, so that nothing finds a pointer to a form that is gone.
void TF_RelatorioExportar::FormDestroy() {
    TF_Consult_Form5::FormDestroy();
    if (F_Print_Form5) F_Print_Form5->Free();
    F_Print_Form5 = nullptr;
}

void TF_RelatorioExportar::FormShow() {
    TF_Consult_Form5::FormShow();
    // Each showing goes back to Excel, while the path is left alone. The item is found by its
    // text; were it renamed only in the constructor, findText would give -1 and no format would be
    // selected.
    cxComboFormaExportar->setCurrentIndex(cxComboFormaExportar->findText(QStringLiteral("Excel")));
}

// Matches the dialog to the chosen format, then copies the accepted file into the path edit. With
// PDF chosen, typing "vendas" yields "vendas.pdf", as the dialog adds the default suffix to a name
// without one. Cancelling keeps the old path.
void TF_RelatorioExportar::b_arquivoClick() {
    const bool pdf = cxComboFormaExportar->currentText() == QStringLiteral("PDF");
    SaveDialog1->setDefaultSuffix(pdf ? QStringLiteral("pdf") : QStringLiteral("xlsx"));
    SaveDialog1->setNameFilters({pdf ? QStringLiteral("PDF (*.pdf)") : QStringLiteral("Planilha (*.xlsx)"),
                                 QStringLiteral("Todos os arquivos (*)")});
    if (!caminho->text().isEmpty()) SaveDialog1->selectFile(caminho->text());
    if (SaveDialog1->exec() == QDialog::Accepted && !SaveDialog1->selectedFiles().isEmpty()) {
        caminho->setText(SaveDialog1->selectedFiles().front());
    }
}

// Runs the inherited search step first, then exports. A path of blanks only counts as missing and
// brings the focus back to its edit.
void TF_RelatorioExportar::B_LocalizaClick() {
    TF_Consult_Form5::B_LocalizaClick();
    const QString arquivo = caminho->text().trimmed();
    if (arquivo.isEmpty()) {
        app::MessageDlg(QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"),
                        app::MsgType::Information, app::mbOK);
        SetActiveControl(caminho);
        return;
    }
    // The format is compared with the list's own texts. The PDF path passes through CaminhoPdf
    // first; the Excel path goes on as typed, apart from the trimming.
    const QString formato = cxComboFormaExportar->currentText();
    if (formato == QStringLiteral("PDF"))
        F_Print_Form5->exportar_pdf(ppRelatorio, CaminhoPdf(arquivo));
    else if (formato == QStringLiteral("Excel"))
        F_Print_Form5->exportar_excel2(Q_Registro, arquivo);
}
