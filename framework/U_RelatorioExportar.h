#pragma once
// TF_RelatorioExportar: asks for a file path and a format ("Excel" or "PDF") and exports a
// dataset to a spreadsheet or a report to PDF, through a hidden TF_Print_Form5.
#include "C_Consult_Form5.h"

class QFileDialog;
class QLabel;

namespace db {
class DataSet;
}
namespace report {
class Report;
}

class TF_RelatorioExportar : public TF_Consult_Form5 {
public:
    explicit TF_RelatorioExportar(QWidget* owner = nullptr, const QString& name = QStringLiteral("F_RelatorioExportar"));

    QLabel* Label1;  // "Caminho"
    ui::Edit* caminho;
    ui::SpeedButton* b_arquivo;
    QLabel* Label2;  // "Formato"
    ui::ComboBox* cxComboFormaExportar;
    QFileDialog* SaveDialog1;

    db::DataSet* Q_Registro = nullptr;
    report::Report* ppRelatorio = nullptr;
    int NumeroTotalColunas = 0;

    void FormCreate() override;
    void FormDestroy() override;
    void FormShow() override;
    void B_LocalizaClick() override;
    virtual void b_arquivoClick();
};

extern TF_RelatorioExportar* F_RelatorioExportar;
