#pragma once
// What the two record-window bases, TF_DetailGrid2 and TF_DetailGrid5, share.
//
// A list window hands a record window its own query (the main table, in cached-updates
// mode, with its update statements) and calls one entry operation: NovoRegistro,
// AlteraRegistro, ExcluiRegistro or ConsultaRegistro. The window reads the user's insert,
// update and delete permissions, edits the row in place and saves it in one transaction:
// post, apply the cached updates, the window's OnCommit hook, commit. Any failure rolls the
// transaction back and leaves the row in edit state with the typed values in the cache.
//
// A derived window declares its controls in its constructor, bound to the list's data
// source; sets FirstTabField; installs OnCommit in its FormShow when it needs one; and
// overrides the handlers below (calling the base's first where it adds to them).
//
// Closing a window whose row has changes asks whether to save them: Yes saves (a failed save
// keeps the window open), No drops them, Cancel keeps the window open. A derived window that
// closes differently overrides the question's two hooks (OfereceGravacaoAoFechar,
// DepoisDeGravarAoFechar) and never asks the question itself.
//
// Rights: a new row is refused when the user may not insert, a delete when the user may
// not delete, and a save of a changed row when the user may not update; a window opened to
// consult (ConsultaRegistro) saves nothing. Each refusal shows its message and ends with
// the silent abort, writing nothing.
#include <QPointer>
#include <functional>
#include <vector>

#include "db/Query.h"
#include "ui/Form.h"
#include "ui/Menus.h"
#include "ui/Widgets.h"

// The commit hook: true after a delete, false after a save. Raising in it undoes the save.
using TOnCommitProc = std::function<void(bool excluindo)>;
using TOnCancelProc = std::function<void()>;

// The kinds of control that consult mode parks.
enum class TSavedClass { None, SpeedButton, MenuItem, DBGrid };

// A control state parked while the window runs in consult mode.
struct TSavedObject {
    QPointer<QObject> SavedObject;
    TSavedClass SavedClass = TSavedClass::None;
    bool Enabled = false;
    bool ReadOnly = false;
    ui::NotifyEvent OnShow;  // entry 0: the window's show handler
};

class TF_DetailGridBase : public ui::Form {
public:
    ui::ToolBarStrip* Panel_ToolBar;
    ui::Bevel* Bevel_Panel;
    ui::Panel* Panel_TopToolBar;
    ui::ToolBar* ToolBar1;
    ui::SpeedButton* B_Novo;
    ui::SpeedButton* B_Grava;
    ui::SpeedButton* B_Sair;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Novo1;
    ui::MenuItem* Grava1;
    ui::MenuItem* N1;
    ui::MenuItem* Sair1;
    // For the derived windows' child grids (no handlers here).
    ui::PopupMenu* PopupMenu2;
    ui::MenuItem* Adiciona1;
    ui::MenuItem* Modifica1;
    ui::MenuItem* Exclui1;

    db::Query* MainTable = nullptr;
    int ButtonResult = 0;
    QWidget* FirstTabField = nullptr;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    TOnCommitProc OnCommit;
    TOnCancelProc OnCancel;

    // Entry operations (the window is shown modally).
    void NovoRegistro(db::Query& MTable);
    void AlteraRegistro(db::Query& MTable);
    void ConsultaRegistro(db::Query& MTable);

    // Operations for derived windows.
    virtual void Novo();
    void Altera();
    virtual void Grava();
    void Cancela();
    virtual void ExecutaOnExit();

    // Whether the window is showing a record to consult (nothing can be saved).
    bool Consultando() const { return consultando_; }
    int SavedObjectsCount() const { return savedObjectsCount_; }
    // Controls made while the window is up (a page made when first shown) held as those made
    // before them: parked with the others when the window parked its objects, their datasets
    // read only while it holds the others' so.
    void GuardaComoOsOutros();

    // Handlers bound by name.
    virtual void B_NovoClick();
    virtual void B_GravaClick();
    virtual void B_SairClick();
    virtual void Novo1Click();
    virtual void Grava1Click();
    virtual void Sair1Click();
    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void FormClose(ui::CloseAction& action) override;
    void FormKeyPress(QChar& key) override;

    // Messages of the refusals.
    static QString MensagemSemInclusao();
    static QString MensagemSemAlteracao();
    static QString MensagemSemExclusao();
    static QString MensagemConsulta();
    // Refuses, with the messages above and the silent abort, work outside a record window
    // that writes rows of its table (a copy, a change in bulk) when the user's rights, read
    // now as a record window reads them, forbid inserting (`inclui`) or changing (`altera`).
    static void ExigeDireitos(bool inclui, bool altera);
    static QString MensagemRegistroAlterado();
    static QString MensagemRegistroExcluido();

protected:
    // How the two bases differ.
    struct Variante {
        bool detailGrid5;
        QString hintNovo, hintGrava, hintSair;
        QKeySequence atalhoModifica;
    };
    TF_DetailGridBase(QWidget* owner, const QString& name, const Variante& v);

    // The rights read. With `leituras` (the window's first reads, see LeiturasIniciais) their
    // statements go out with it in one round trip and wait, sent ahead, for the show to open
    // them (AbreLeiturasIniciais); a failure of the rights read propagates as before and drops
    // them.
    void LePermissoes(const std::vector<db::Query*>& leituras = {});
    // The reads the window's show opens first, for the row AlteraRegistro is about to show:
    // closed, their parameters set from MainTable. AlteraRegistro sends them with the rights
    // read, in one round trip; the show then opens them with AbreLeiturasIniciais at no further
    // cost. The show must open the same queries keyed alike, and nothing may reach the server
    // between the entry and that opening (whatever does makes them go again). None by default.
    virtual std::vector<db::Query*> LeiturasIniciais() { return {}; }
    // Opens the show's first reads: what the entry sent ahead, when it still is what they read,
    // is taken without the server; otherwise they go together (db::Pipeline over the queries). A read
    // that failed raises here, when its query opens, as it would have alone.
    void AbreLeiturasIniciais(const std::vector<db::Query*>& leituras);
    // Puts back what a consult-mode showing parked.
    void RestauraObjetos();
    // Before a delete: the main table is set and the rights are read. A user who may not
    // delete is told so (and the delete ends with the silent abort) unless the caller's
    // answer already is anything but Yes, which ends it quietly; false then.
    bool PermiteExclusao(db::Query& MTable, bool haveraPergunta, int retorno);
    // The delete once the answer is known (6 = Yes).
    void Exclui(db::Query& MTable, int resposta);
    // The texts of the delete and close questions, and their language (the box's caption and
    // buttons are in it too).
    virtual QString PerguntaExclusao() const = 0;
    virtual QString PerguntaGravacao() const = 0;
    virtual int IdiomaPerguntas() const { return 1; }
    // The close question (FormClose, for a row with changes): whether it is asked at all (when
    // not, the changes are dropped as with No), and what follows a save answered Yes (not run
    // when the save fails: the window stays open).
    virtual bool OfereceGravacaoAoFechar() const { return true; }
    virtual void DepoisDeGravarAoFechar() {}
    // After a save refused for another session's change, once the row was read again as it now
    // stands: a window that shows more than the row's fields (texts of its own) reads them too.
    virtual void DepoisDeReler() {}
    bool Editando() const;

private:
    void RecusaSemDireito();
    void GravaNaTransacao(bool excluindo, const std::function<void()>& altera, const std::function<void()>& recupera);
    // After a save refused because another session changed the row since it was read: says so
    // and, when the user wants, puts the row as it now stands into the window. Ends with the
    // silent abort.
    [[noreturn]] void OfereceReleitura(bool excluindo);
    // A read-only showing (consult mode, or a row the user may not update) holds the datasets of
    // the window's data controls and grids, and its main table, read only while it is shown:
    // from the window's activation (somenteLeituraAoMostrar_) until the showing ends, when each
    // gets its own setting back (DevolveDados).
    void DadosSomenteLeitura();
    void DevolveDados();
    // Parks one object as the activation does (its state kept to be put back); false when the
    // object is none of those it parks.
    bool GuardaObjeto(QObject* o);

    Variante v_;
    // The statements of the first reads sent ahead with the rights, until the show opens them.
    std::vector<db::Database::Statement> enviadasAdiante_;
    db::Database* bancoAdiante_ = nullptr;
    void EsqueceAdiante();
    QString LogOrvex;
    std::vector<TSavedObject> SavedObjects;
    int savedObjectsCount_ = 0;
    bool SaveObjectsNow = false;
    bool consultando_ = false;
    bool somenteLeituraAoMostrar_ = false;
    std::vector<std::pair<db::DataSet*, bool>> conjuntosParados_;  // each with its own setting
};
