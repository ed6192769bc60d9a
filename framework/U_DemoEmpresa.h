#pragma once
// A small record window on a real table, the companies (ORVEX_FIS.EMPRESA), built on the
// record-window base the way the catalogue's editors are: its controls are bound to the
// list's data source, the list owns the query with its update statements, the window
// checks the required fields before the post and refuses a malformed CNPJ when the focus
// leaves it. ShowDemoRecordWindow() shows a list of the companies from which the record
// window opens for a new, changed, consulted or deleted company; the demo host calls it.
#include <memory>

#include "C_DetailGrid2.h"
#include "C_Form5.h"
#include "db/Query.h"
#include "ui/DBControls.h"
#include "ui/Grid.h"

// What the list owns: the companies query (cached updates) and its update statements.
class DemoEmpresaDados {
public:
    DemoEmpresaDados();
    db::Query Q_Empresa;
    db::UpdateSQL Upd_Empresa;
    db::DataSource DS_Empresa{&Q_Empresa};
};

class TF_DemoEmpresa : public TF_DetailGrid2 {
public:
    // The window's controls are bound to the list's data source; the record rules below
    // become the query's events.
    TF_DemoEmpresa(DemoEmpresaDados& dados, QWidget* owner = nullptr);
    ~TF_DemoEmpresa() override;

    ui::DBEdit* edtCodigo;
    ui::DBEdit* edtRazaoSocial;
    ui::DBEdit* edtNomeFantasia;
    ui::DBEdit* edtCNPJ;
    ui::DBEdit* edtInscricao;
    ui::PageControl* PageControl1;
    ui::TabSheet* tabEndereco;
    ui::TabSheet* tabSituacao;
    ui::DBEdit* edtEndereco;
    ui::DBEdit* edtNumero;
    ui::DBEdit* edtBairro;
    ui::DBEdit* edtCidade;
    ui::DBComboBox* cmbUF;
    ui::DBEdit* edtCEP;
    ui::DBEdit* edtTelefone;
    ui::DBCheckBox* chkAtivo;

    void FormShow() override;
    // The CNPJ, when filled, has its 14 digits.
    virtual void edtCNPJExit(QObject* sender);
    // Before the post: the required fields.
    void Q_EmpresaBeforePost(db::DataSet& ds);
    // A new company: the next code, active.
    void Q_EmpresaNewRecord(db::DataSet& ds);

private:
    DemoEmpresaDados& dados_;
};

class TF_DemoEmpresas : public TF_Single_Form5 {
public:
    explicit TF_DemoEmpresas(QWidget* owner = nullptr);
    ~TF_DemoEmpresas() override;

    DemoEmpresaDados Dados;
    ui::SpeedButton* B_Novo;
    ui::SpeedButton* B_Altera;
    ui::SpeedButton* B_Consulta;
    ui::SpeedButton* B_Exclui;
    ui::GridView* grdEmpresas;
    TF_DemoEmpresa* F_DemoEmpresa;

    void FormShow() override;
    virtual void B_NovoClick();
    virtual void B_AlteraClick();
    virtual void B_ConsultaClick();
    virtual void B_ExcluiClick();
};

// Shows the companies list with its record window (modal).
void ShowDemoRecordWindow();
