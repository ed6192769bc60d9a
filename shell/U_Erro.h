#pragma once
// The application-wide error window and the accounting-inconsistency dialog.
//
// TF_Erro::Translate is the application object's exception handler once the session has
// been handed over: it asks the database (pkg_erro.mensagem_erro, on the shared session)
// for the user message of the error's text, shows it, and keeps the raw text for copying.
// An error whose text holds "CTB_ONLINE" lists the accounting inconsistencies that the
// database recorded in TF_ProcessarContabilizacaoInconsistencia instead.
//
// For the shell: create the one instance F_Erro hidden at start-up (CriaJanelaErro),
// install it with InstalaTratador() in the session hand-over, and at shut-down
// LiberaJanelaErro() (which removes the handler it installed, then frees the window).
#include <QString>
#include <exception>

#include "C_Form5.h"
#include "db/Query.h"
#include "ui/Form.h"
#include "ui/Grid.h"
#include "ui/Menus.h"
#include "ui/Widgets.h"

class QPagedPaintDevice;
class QPainter;

class TF_Erro : public ui::Form {
public:
    explicit TF_Erro(QWidget* owner = nullptr);
    ~TF_Erro() override;

    ui::Image* Image1;  // background
    ui::Image* Image2;  // icon
    ui::Memo* Memo1;
    ui::SpeedButton* SpeedButton1;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Copiarinformaestcnicas1;
    ui::MenuItem* Fechar1;

    // The exception handler: shows the user message of the error (or, for the on-line
    // accounting's errors, the inconsistencies). When the translation itself fails the
    // raw text is shown. The silent abort shows nothing.
    void Translate(const std::exception& e);
    // Makes Translate the application object's exception handler / removes it again when
    // it is still this window's.
    void InstalaTratador();
    void RemoveTratador();

    virtual void SpeedButton1Click();
    virtual void Copiarinformaestcnicas1Click();

    // The raw text of the last error shown.
    const QString& MensagemTecnica() const { return sMensagemTecnica; }
    // The two texts as they go to the clipboard.
    QString TextoParaCopia() const;

private:
    void ProcessaInconsistencias();
    QString sMensagemTecnica;
};

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* owner = nullptr);

    ui::SpeedButton* B_Imprime;
    db::Query Q_Inconsistencia;
    db::DataSource DS_Inconsistencia{&Q_Inconsistencia};
    ui::GridView* cxGrid1;
    ui::GridBase* cxGrid1DBTableView1;

    void FormCreate() override;
    void FormShow() override;
    virtual void B_ImprimeClick();
    virtual void RelatorioBeforePrint();

    // The report (A4 portrait) on a paint device: a printer, or a PDF writer.
    void Relatorio(QPagedPaintDevice& device);
    // The header labels of the report as the last print set them.
    QString pplbEmpresa, pplbPeriodo;
    const QString& EmpresaContabil() const { return sEmpresaContabil; }
    const QString& PeriodoContabil() const { return sPeriodoContabil; }

private:
    QString sEmpresaContabil;
    QString sPeriodoContabil;
};

extern TF_Erro* F_Erro;
extern TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia;

// Creates F_Erro (hidden) when there is none; returns it.
TF_Erro* CriaJanelaErro();
// Removes its exception handler and frees F_Erro.
void LiberaJanelaErro();
