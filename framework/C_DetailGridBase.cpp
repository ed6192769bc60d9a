/*
 * Runs a record window over a query lent by its caller: an entry operation sets the row's state,
 * shows the window modally and, through scope guards, cancels a row still being edited when the
 * showing ends, even by an exception. Saves and deletes share GravaNaTransacao, which commits or
 * puts the window back and raises. Read-only showings use two separate mechanisms: control states
 * parked at activation, which the next entry puts back, and the datasets' ReadOnly settings, put
 * back as soon as the showing ends. The detailGrid5 flag chooses between the two bases'
 * behaviours, mainly in when the active control's exit runs.
 */
#include "C_DetailGridBase.h"

#include <QSet>
#include <QVBoxLayout>

#include "C_EntryGridComum.h"
#include "C_Teclado.h"
#include "U_ORVEX.h"
#include "app/Application.h"
#include "core/Exceptions.h"
#include "core/ScopeExit.h"
#include "db/Transaction.h"
#include "ui/DBControls.h"
#include "ui/Grid.h"

namespace {

// An empty default rather than an unset hook: GravaNaTransacao calls OnCommit without testing it,
// and calling an empty std::function throws.
void CommitPadrao(bool) {}
void CancelPadrao() {}

// The window a component belongs to: its nearest enclosing window of ours.
const QObject* JanelaDe(const QObject* o) {
    // The walk starts at the parent, so a form passed in yields the window that owns it and not
    // itself.
    for (const QObject* p = o ? o->parent() : nullptr; p; p = p->parent())
        if (dynamic_cast<const ui::Form*>(p)) return p;
    return nullptr;
}

// Runs a clean-up step of a failed operation without letting its own failure hide the
// failure being handled.
template <class F>
void SemFalha(F&& f) {
    try {
        f();
    } catch (...) {
    }
}

}  // namespace

QString TF_DetailGridBase::MensagemRegistroAlterado() {
    return QStringLiteral(
        "Este registro foi alterado por outro usuário depois que esta janela o leu. Para não desfazer "
        "a alteração dele, nada foi gravado.\n\nDeseja ler o registro como ele está agora? "
        "O que foi digitado nesta janela será descartado.");
}

QString TF_DetailGridBase::MensagemRegistroExcluido() {
    return QStringLiteral("Este registro foi excluído por outro usuário.");
}

QString TF_DetailGridBase::MensagemSemInclusao() {
    return QStringLiteral("Usuário sem permissão para incluir registros nesta tela.");
}
QString TF_DetailGridBase::MensagemSemAlteracao() {
    return QStringLiteral("Usuário sem permissão para alterar registros nesta tela.");
}
QString TF_DetailGridBase::MensagemSemExclusao() {
    return QStringLiteral("Usuário sem permissão para excluir registros nesta tela.");
}
QString TF_DetailGridBase::MensagemConsulta() {
    return QStringLiteral("Registro aberto somente para consulta: as alterações não podem ser gravadas.");
}

// SavedObjects starts with one entry because entry 0 is reserved for the window's show handler;
// parked controls follow from index 1.
TF_DetailGridBase::TF_DetailGridBase(QWidget* owner, const QString& name, const Variante& v)
    : ui::Form(owner, name), v_(v), SavedObjects(1) {
    SetBorderIcons(true, true, false);
    CenterOnScreen = true;
    KeyPreview = true;

    Panel_ToolBar = AddToolBarStrip();
    Bevel_Panel = Panel_ToolBar->Bevel_Panel;
    Panel_TopToolBar = Panel_ToolBar->Panel_TopToolBar;
    ToolBar1 = Panel_ToolBar->ToolBar1;
    ToolBar1->ButtonHeight = 26;
    if (v.detailGrid5) ToolBar1->Add(new ui::ToolSeparator(nullptr, QStringLiteral("Template_Separator1")));
    B_Novo = ToolBar1->AddButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"), v.hintNovo, QStyle::SP_FileIcon,
                                 [this](QObject*) { B_NovoClick(); });
    B_Grava = ToolBar1->AddButton(QStringLiteral("B_Grava"), QStringLiteral("&Grava"), v.hintGrava,
                                  QStyle::SP_DialogSaveButton, [this](QObject*) { B_GravaClick(); });
    if (v.detailGrid5) ToolBar1->Add(new ui::ToolSeparator(nullptr, QStringLiteral("Template_Separator2")));
    B_Sair = ToolBar1->AddButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), v.hintSair,
                                 QStyle::SP_DialogCloseButton, [this](QObject*) { B_SairClick(); });

    PopupMenu1 = new ui::PopupMenu(this, QStringLiteral("PopupMenu1"));
    Novo1 = PopupMenu1->Add(QStringLiteral("Novo1"), QStringLiteral("&Novo"), QKeySequence(Qt::Key_Insert),
                            [this](QObject*) { Novo1Click(); });
    Grava1 = PopupMenu1->Add(QStringLiteral("Grava1"), QStringLiteral("&Grava"), QKeySequence(Qt::CTRL | Qt::Key_S),
                             [this](QObject*) { Grava1Click(); });
    N1 = PopupMenu1->AddSeparator(QStringLiteral("N1"));
    Sair1 = PopupMenu1->Add(QStringLiteral("Sair1"), QStringLiteral("&Sair"), QKeySequence(Qt::Key_Escape),
                            [this](QObject*) { Sair1Click(); });
    Novo1->SetButton(B_Novo);
    Grava1->SetButton(B_Grava);
    Sair1->SetButton(B_Sair);
    SetPopupMenu(PopupMenu1);

    PopupMenu2 = new ui::PopupMenu(this, QStringLiteral("PopupMenu2"));
    Adiciona1 = PopupMenu2->Add(QStringLiteral("Adiciona1"), QStringLiteral("&Adiciona"), QKeySequence(Qt::Key_Insert));
    Modifica1 = PopupMenu2->Add(QStringLiteral("Modifica1"), QStringLiteral("&Modifica"), v.atalhoModifica);
    Exclui1 = PopupMenu2->Add(QStringLiteral("Exclui1"), QStringLiteral("&Exclui"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
}

bool TF_DetailGridBase::Editando() const {
    return MainTable &&
           (MainTable->State() == db::DataSetState::Edit || MainTable->State() == db::DataSetState::Insert);
}

// ---------------------------------------------------------------- permissions

namespace {
bool MesmasInstrucoes(const std::vector<db::Database::Statement>& a, const std::vector<db::Database::Statement>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The parameters count as much as the text: the same SELECT keyed to another row is a
        // different read, and taking its kept answer would show the wrong record.
        if (a[i].sql != b[i].sql || a[i].params.size() != b[i].params.size()) return false;
        for (size_t j = 0; j < a[i].params.size(); ++j)
            if (a[i].params[j].kind != b[i].params[j].kind || a[i].params[j].data != b[i].params[j].data) return false;
    }
    return true;
}

// The statements of the reads that would go together on `banco` (those read at once).
std::vector<db::Database::Statement> InstrucoesDe(const std::vector<db::Query*>& leituras, db::Database* banco) {
    std::vector<db::Database::Statement> s;
    for (db::Query* q : leituras) {
        // Both the sending and the later comparison build their list here, so a query opened in
        // between drops out of the second list and the two no longer match.
        if (!q || q->Active() || q->GetDatabase() != banco) continue;
        db::Database::Statement st;
        if (q->OpenStatement(st)) s.push_back(std::move(st));
    }
    return s;
}
}  // namespace

void TF_DetailGridBase::EsqueceAdiante() {
    // The database is told to forget only while statements are still listed here. Once
    // AbreLeiturasIniciais has taken them, the guard in AlteraRegistro calls this again with no
    // effect on the connection.
    if (bancoAdiante_ && !enviadasAdiante_.empty()) bancoAdiante_->ForgetAhead();
    enviadasAdiante_.clear();
    bancoAdiante_ = nullptr;
}

void TF_DetailGridBase::LePermissoes(const std::vector<db::Query*>& leituras) {
    db::Query q;
    q.Name = QStringLiteral("Q_Permissoes");
    q.SQL.Add(QStringLiteral("SELECT NVL(pkg_orvex.get_NO_INSERT(),0) NO_INSERT, NVL(pkg_orvex.get_NO_UPDATE(),0) "
                             "NO_UPDATE, NVL(pkg_orvex.get_NO_DELETE(),0) NO_DELETE from DUAL"));
    // Reads left over from an earlier entry belong to another row, so they go before anything new
    // is sent.
    EsqueceAdiante();
    if (!leituras.empty()) {
        db::Database* banco = q.GetDatabase();
        std::vector<db::Database::Statement> juntas = InstrucoesDe(leituras, banco);
        db::Database::Statement direitos;
        if (!juntas.empty() && q.OpenStatement(direitos)) {
            // The rights statement goes first because q.Open below is the first to take an answer.
            // With two initial reads three statements are sent; the rights read takes one, and two
            // stay kept for the show.
            juntas.insert(juntas.begin(), direitos);
            db::Pipeline(*banco, juntas).Keep().Send();
            // Taken out again so that the remembered list holds just the reads the show has to
            // match, in number and in content.
            juntas.erase(juntas.begin());
            enviadasAdiante_ = std::move(juntas);
            bancoAdiante_ = banco;
        }
    }
    try {
        q.Open();
    } catch (...) {
        EsqueceAdiante();
        throw;
    }
    // A flag is set by the value 1 alone. A null from the package becomes 0 through the NVL and so
    // restricts nothing.
    NO_Insert = q.FieldByName(QStringLiteral("NO_INSERT")).AsInteger() == 1;
    NO_Update = q.FieldByName(QStringLiteral("NO_UPDATE")).AsInteger() == 1;
    NO_Delete = q.FieldByName(QStringLiteral("NO_DELETE")).AsInteger() == 1;
}

void TF_DetailGridBase::AbreLeiturasIniciais(const std::vector<db::Query*>& leituras) {
    db::Database* banco = bancoAdiante_;
    // The kept answers are used only when as many are waiting as were remembered and the queries,
    // as they stand now, would send the same statements in the same order. A parameter changed
    // since the entry is enough to send them all again.
    const bool adiante = banco && !enviadasAdiante_.empty() && banco->KeptAhead() == enviadasAdiante_.size() &&
                         MesmasInstrucoes(InstrucoesDe(leituras, banco), enviadasAdiante_);
    if (!adiante) {
        EsqueceAdiante();
        db::Pipeline(leituras).Send();
        return;
    }
    // The members are cleared before the opens, since from here the local guard, which holds its
    // own copy of the database pointer, is what drops the leftovers.
    enviadasAdiante_.clear();
    bancoAdiante_ = nullptr;
    // What was kept and not taken (a read that failed stops the rest) is not left for others.
    orvex::ScopeExit esquece([banco] { banco->ForgetAhead(); });
    for (db::Query* q : leituras)
        if (q && !q->Active()) q->Open();
}

void TF_DetailGridBase::ExigeDireitos(bool inclui, bool altera) {
    const PermissoesLista p = LePermissoesLista();
    QString msg;
    // Insertion is tested first: when both rights are asked for and both are missing, the message
    // is the one about inserting.
    if (inclui && p.NO_Insert) msg = MensagemSemInclusao();
    else if (altera && p.NO_Update) msg = MensagemSemAlteracao();
    if (msg.isEmpty()) return;
    app::MessageDlg(msg, app::MsgType::Error, app::mbOK);
    orvex::Abort();
}

// ---------------------------------------------------------------- consult mode

void TF_DetailGridBase::RestauraObjetos() {
    // With nothing parked the controls are left alone, so the entry operations can call this
    // without knowing how the previous showing ran.
    if (savedObjectsCount_ > 0) {
        OnShow = SavedObjects[0].OnShow;
        for (int i = 1; i < savedObjectsCount_; ++i) {
            const TSavedObject& s = SavedObjects[size_t(i)];
            // The QPointer turns null when its object is destroyed, so a control that went away
            // since it was parked is skipped.
            if (!s.SavedObject) continue;
            switch (s.SavedClass) {
                case TSavedClass::SpeedButton:
                    if (auto* b = dynamic_cast<ui::SpeedButton*>(s.SavedObject.data())) b->setEnabled(s.Enabled);
                    break;
                case TSavedClass::MenuItem:
                    if (auto* m = dynamic_cast<ui::MenuItem*>(s.SavedObject.data())) m->SetEnabled(s.Enabled);
                    break;
                case TSavedClass::DBGrid:
                    if (auto* g = dynamic_cast<ui::DBGrid*>(s.SavedObject.data())) g->SetReadOnly(s.ReadOnly);
                    break;
                case TSavedClass::None:
                    break;
            }
        }
    }
    savedObjectsCount_ = 0;
    SavedObjects.resize(1);
}

// Makes the datasets of the window's data controls and grids (and its main table) read only.
void TF_DetailGridBase::DadosSomenteLeitura() {
    auto para = [this](db::DataSet* ds) {
        if (!ds) return;
        // Several controls usually show the same dataset. Recording it once keeps its own setting,
        // not the true written below, and lets GuardaComoOsOutros run this again to add just the
        // new ones. The pointers are raw, so a recorded dataset must live until DevolveDados.
        for (const auto& c : conjuntosParados_)
            if (c.first == ds) return;
        conjuntosParados_.emplace_back(ds, ds->ReadOnly);
        ds->ReadOnly = true;
    };
    auto daFonte = [](db::DataSource* fonte) { return fonte ? fonte->GetDataSet() : nullptr; };
    para(MainTable);
    for (QObject* o : findChildren<QObject*>()) {
        if (JanelaDe(o) != this) continue;  // an owned window guards its own
        if (auto* d = dynamic_cast<ui::DataControl*>(o)) para(daFonte(d->DataSource()));
        else if (auto* g = dynamic_cast<ui::GridBase*>(o)) para(daFonte(g->DataSource()));
    }
}

void TF_DetailGridBase::DevolveDados() {
    for (auto c = conjuntosParados_.rbegin(); c != conjuntosParados_.rend(); ++c) c->first->ReadOnly = c->second;
    conjuntosParados_.clear();
    // Cleared here too, for a showing that ended before the window was activated; otherwise the
    // next showing would start read only.
    somenteLeituraAoMostrar_ = false;
}

void TF_DetailGridBase::FormActivate() {
    if (somenteLeituraAoMostrar_) {
        // A window can be activated several times in one showing, so the request is used up by the
        // first activation.
        somenteLeituraAoMostrar_ = false;
        DadosSomenteLeitura();
    }
    if (!SaveObjectsNow) return;
    BringToFront();
    // The show handler moves into entry 0 and is taken off the window while it is parked;
    // RestauraObjetos gives it back at the next entry.
    SavedObjects.assign(1, TSavedObject{});
    SavedObjects[0].OnShow = OnShow;
    OnShow = nullptr;
    savedObjectsCount_ = 1;
    for (QObject* o : findChildren<QObject*>())
        if (JanelaDe(o) == this) GuardaObjeto(o);  // components of an owned window are that window's
    // Without this a second activation would park the controls again, recording the disabled state
    // as their own, and they would stay disabled after being restored.
    SaveObjectsNow = false;
}

bool TF_DetailGridBase::GuardaObjeto(QObject* o) {
    TSavedObject s;
    s.SavedObject = o;
    if (auto* b = dynamic_cast<ui::SpeedButton*>(o)) {
        // The exit button, like its menu item below, is left enabled so that the user can still
        // close the window.
        if (b == B_Sair) return false;
        s.SavedClass = TSavedClass::SpeedButton;
        s.Enabled = b->isEnabled();
        b->setEnabled(false);
    } else if (auto* m = dynamic_cast<ui::MenuItem*>(o)) {
        if (m == Sair1) return false;
        s.SavedClass = TSavedClass::MenuItem;
        s.Enabled = m->Enabled();
        m->SetEnabled(false);
    } else if (auto* g = dynamic_cast<ui::DBGrid*>(o)) {
        s.SavedClass = TSavedClass::DBGrid;
        s.ReadOnly = g->ReadOnly();
        g->SetReadOnly(true);
    } else {
        return false;
    }
    SavedObjects.push_back(s);
    // The count includes entry 0: two buttons and one grid parked make 4, and RestauraObjetos
    // walks indexes 1 to 3.
    ++savedObjectsCount_;
    return true;
}

void TF_DetailGridBase::GuardaComoOsOutros() {
    if (!conjuntosParados_.empty()) DadosSomenteLeitura();  // each dataset held once
    if (savedObjectsCount_ == 0) return;
    // Controls already parked must be left out. A second entry would hold their disabled state,
    // and as RestauraObjetos goes forward through the list, that later entry would win over the
    // true one.
    QSet<QObject*> guardados;
    for (const TSavedObject& s : SavedObjects) guardados.insert(s.SavedObject);
    for (QObject* o : findChildren<QObject*>())
        if (JanelaDe(o) == this && !guardados.contains(o)) GuardaObjeto(o);
}

// ---------------------------------------------------------------- entry operations

namespace {
// After the window closed: a row still being edited is cancelled.
auto CancelaAoFechar(db::Query& tabela) {
    // A failing Cancel is swallowed because this may run while another exception is unwinding,
    // where a second one escaping would end the program. The table is held by reference and must
    // outlive the guard.
    return orvex::ScopeExit([&tabela] {
        if (tabela.State() == db::DataSetState::Edit || tabela.State() == db::DataSetState::Insert)
            SemFalha([&tabela] { tabela.Cancel(); });
    });
}
}  // namespace

void TF_DetailGridBase::NovoRegistro(db::Query& MTable) {
    // The order matters when the rights read fails: with detailGrid5 the window already points at
    // the caller's query, otherwise it keeps the previous one.
    if (v_.detailGrid5) MainTable = &MTable;
    LePermissoes();
    RestauraObjetos();
    MainTable = &MTable;
    SaveObjectsNow = false;
    consultando_ = false;
    // Refuses and aborts when the user may not insert, so in that case the window is not shown at
    // all.
    Novo();
    const auto cancela = CancelaAoFechar(MTable);
    ShowModal();
}

void TF_DetailGridBase::AlteraRegistro(db::Query& MTable) {
    // Must come before the rights read, because the overrides of LeiturasIniciais take their keys
    // from MainTable.
    MainTable = &MTable;
    LePermissoes(LeiturasIniciais());
    // Reads sent ahead that the show did not take (it failed, or never ran) are not kept.
    orvex::ScopeExit esquece([this] { EsqueceAdiante(); });
    // Has to precede the new request to park: the activation records the states it finds, and they
    // must be the controls' own, not those left by an earlier showing.
    RestauraObjetos();
    // A user who may not update still gets the window, but with its buttons, menu items and grids
    // parked at the first activation.
    SaveObjectsNow = NO_Update;
    consultando_ = false;
    Altera();
    const auto cancela = CancelaAoFechar(MTable);
    somenteLeituraAoMostrar_ = NO_Update;
    // Guards run in reverse order of declaration: the datasets get their own ReadOnly settings
    // back first, then the row still in edit is cancelled, and last the unused reads are dropped.
    orvex::ScopeExit devolve([this] { DevolveDados(); });
    ShowModal();
}

void TF_DetailGridBase::ConsultaRegistro(db::Query& MTable) {
    MainTable = &MTable;
    RestauraObjetos();
    SaveObjectsNow = false;
    const bool antes[4] = {B_Grava->isEnabled(), B_Novo->isEnabled(), Grava1->Enabled(), Novo1->Enabled()};
    B_Grava->setEnabled(false);
    B_Novo->setEnabled(false);
    Grava1->SetEnabled(false);
    Novo1->SetEnabled(false);
    consultando_ = true;
    orvex::ScopeExit depois([this, &antes] {
        const bool dg5 = v_.detailGrid5;
        // Here the variants differ: detailGrid5 gives back what was found, the other one enables
        // all four. A B_Novo disabled before the consultation therefore stays disabled in the
        // first and comes back enabled in the second.
        B_Grava->setEnabled(dg5 ? antes[0] : true);
        B_Novo->setEnabled(dg5 ? antes[1] : true);
        Grava1->SetEnabled(dg5 ? antes[2] : true);
        Novo1->SetEnabled(dg5 ? antes[3] : true);
        consultando_ = false;
    });
    // What was typed while consulting is not kept.
    const auto cancela = CancelaAoFechar(MTable);
    somenteLeituraAoMostrar_ = true;
    orvex::ScopeExit devolve([this] { DevolveDados(); });
    ShowModal();
}

// ---------------------------------------------------------------- operations

void TF_DetailGridBase::Novo() {
    if (NO_Insert) {
        app::MessageDlg(MensagemSemInclusao(), app::MsgType::Error, app::mbOK);
        orvex::Abort();
    }
    MainTable->Insert();
}

void TF_DetailGridBase::Altera() { MainTable->Edit(); }

void TF_DetailGridBase::Cancela() { MainTable->CancelUpdates(); }

// Refuses a save that the window or the user's rights forbid.
void TF_DetailGridBase::RecusaSemDireito() {
    QString msg;
    // The state alone is not enough. A new row whose save failed after the post goes back to Edit,
    // not Insert; its update status still says inserted, so the insert right is the one that
    // applies.
    const bool inserindo =
        MainTable->State() == db::DataSetState::Insert || MainTable->RowUpdateStatus() == db::UpdateStatus::Inserted;
    // The consult message comes before those about rights. A missing update right refuses the save
    // only when a row is being edited or changes are pending.
    if (consultando_) msg = MensagemConsulta();
    else if (inserindo && NO_Insert) msg = MensagemSemInclusao();
    else if (!inserindo && NO_Update && (Editando() || MainTable->UpdatesPending())) msg = MensagemSemAlteracao();
    if (msg.isEmpty()) return;
    app::MessageDlg(msg, app::MsgType::Error, app::mbOK);
    orvex::Abort();
}

// The change of the main table in one transaction (the caller's, when one is open, which
// the save then commits: the guard takes it over): the change, the cached updates applied,
// the commit hook, the commit. On failure the transaction is rolled back, `recupera` puts
// the window back, and the failure propagates; on success the update cache is cleared.
void TF_DetailGridBase::GravaNaTransacao(bool excluindo, const std::function<void()>& altera,
                                         const std::function<void()>& recupera) {
    db::Database* banco = MainTable->GetDatabase();
    // Tells whether the transaction was opened. If the guard itself fails, neither the row nor the
    // cache was touched and there is nothing to recover.
    bool iniciada = false;
    try {
        db::TransactionGuard transacao(*banco, db::TransactionGuard::Mode::TakeOver);
        iniciada = true;
        // A row another session holds locked fails the save after a bounded wait.
        db::LockWaitLimit espera(*banco);
        // The post or delete must come first: it puts the change into the cache, which
        // ApplyUpdates then writes.
        altera();
        {
            // The cached changes go with the transaction's next statement: the commit, in one round
            // trip, when the commit hook sends nothing. A row changed meanwhile fails before it.
            db::HeldWrites juntoAoCommit(*banco);
            MainTable->ApplyUpdates();
        }
        OnCommit(excluindo);
        transacao.Commit();
    } catch (const db::CommitAnswerLost& e) {
        // The connection broke with the commit sent; the server told what became of it.
        if (e.Outcome() == db::CommitOutcome::Aborted) {
            // Known to be rolled back, so it is handled as an ordinary failure: the window is put
            // back and the error goes on to the caller.
            SemFalha(recupera);
            throw;
        }
        if (e.Outcome() == db::CommitOutcome::Committed) {
            // Stored: the window is as after a save, and nothing after it (a close and the list's
            // relocation on the lost session) is tried.
            MainTable->CommitUpdates();
            app::MessageDlg(MensagemDoDesfecho(e), app::MsgType::Warning, app::mbOK);
        } else {
            // Perhaps stored: what was typed stays on the window, to compare with what is stored.
            SemFalha(recupera);
            app::MessageDlg(MensagemDoDesfecho(e), app::MsgType::Warning, app::mbOK);
        }
        // The user has been told already, so the silent abort stands in for the error. It also
        // keeps B_GravaClick from reaching its Close.
        orvex::Abort();
    } catch (const db::DatabaseError& e) {
        if (iniciada) SemFalha(recupera);
        // This call does not return, so the rethrow below is reached only by errors that are not a
        // concurrent change.
        if (e.IsConcurrentChange()) OfereceReleitura(excluindo);
        throw;
    } catch (...) {
        // The guard has rolled back by now.
        if (iniciada) SemFalha(recupera);
        throw;
    }
    // Left until the commit has succeeded: clearing the cache earlier would lose the typed values
    // if the commit failed.
    MainTable->CommitUpdates();
}

void TF_DetailGridBase::OfereceReleitura(bool excluindo) {
    if (app::MessageDlg(MensagemRegistroAlterado(), app::MsgType::Warning, app::mbYesNo) == app::mrYes) {
        // Two steps are needed: the first ends the edit that recupera may have reopened, the
        // second drops the changes already posted to the cache. The row is reread only after both.
        MainTable->Cancel();
        MainTable->CancelUpdates();
        auto* atualizacao = dynamic_cast<db::UpdateSQL*>(MainTable->UpdateObj);
        if (atualizacao && atualizacao->RereadRow(*MainTable)) {
            DepoisDeReler();
            // After a save the user goes on typing, so the row returns to edit state. A delete can
            // run without the window being shown and leaves the row as read.
            if (!excluindo) Altera();
        } else {
            app::MessageDlg(MensagemRegistroExcluido(), app::MsgType::Warning, app::mbOK);
        }
    }
    // Reached for every answer. With No the typed values are still there, but nothing has been
    // saved, so the caller must not go on to close or insert.
    orvex::Abort();
}

void TF_DetailGridBase::Grava() {
    // With detailGrid5 the buttons and FormClose have run the exit before they get here; a derived
    // window calling Grava directly must do so itself. The exit precedes the post so that pending
    // text is part of what is saved.
    if (!v_.detailGrid5) ExecutaOnExit();
    RecusaSemDireito();
    GravaNaTransacao(
        false,
        [this] {
            // A row no longer being edited needs no post, yet changes waiting in the cache are
            // still applied.
            if (Editando()) MainTable->Post();
        },
        // Back to edit state; the cache still holds the changes.
        [this] { Altera(); });
}

bool TF_DetailGridBase::PermiteExclusao(db::Query& MTable, bool haveraPergunta, int retorno) {
    MainTable = &MTable;
    LePermissoes();
    if (!NO_Delete) return true;
    // Nothing would be deleted, so no message is due. With no question to come, a retorno of 7
    // ends here quietly, while 6 goes on to the refusal and the abort.
    if (!haveraPergunta && retorno != app::mrYes) return false;
    app::MessageDlg(MensagemSemExclusao(), app::MsgType::Error, app::mbOK);
    orvex::Abort();
}

void TF_DetailGridBase::Exclui(db::Query& MTable, int resposta) {
    MainTable = &MTable;
    if (resposta != app::mrYes) return;
    // True tells the commit hook that this is a delete. On failure the cached deletion is dropped,
    // not kept for another try as a save's changes are.
    GravaNaTransacao(
        true, [this] { MainTable->Delete(); }, [this] { Cancela(); });
}

void TF_DetailGridBase::ExecutaOnExit() {
    QWidget* ativo = ActiveControl();
    if (v_.detailGrid5) {
        // Taking the focus away makes the control finish its edit through the normal exit, and
        // then it gets the focus back. This serves a control of any kind, whereas the other
        // variant below handles just a DBEdit.
        SetActiveControl(nullptr);
        if (ativo && ui::CanFocus(ativo)) ativo->setFocus(Qt::OtherFocusReason);
        return;
    }
    auto* edit = dynamic_cast<ui::DBEdit*>(ativo);
    if (!edit) return;
    const ui::NotifyEvent handler = edit->OnExit;
    // Taken off while the focus moves, so that the handler runs once, below, when the field
    // already holds the typed text.
    edit->OnExit = nullptr;
    // Puts the handler and the focus back even when the handler raises, as a validation may do;
    // without it the edit would lose its handler for good.
    orvex::ScopeExit volta([edit, &handler] {
        edit->OnExit = handler;
        if (ui::CanFocus(edit)) edit->setFocus(Qt::OtherFocusReason);
    });
    SetActiveControl(nullptr);  // the edit writes its text into the field
    if (handler) handler(edit);
}

// ---------------------------------------------------------------- handlers

void TF_DetailGridBase::B_NovoClick() {
    if (v_.detailGrid5) ExecutaOnExit();
    Grava();
    // The previous row is committed by now. A user who may update but not insert therefore gets
    // the refusal with the earlier changes already stored.
    Novo();
    // The window stays open and is not shown anew, so its show handler is run by hand to prepare
    // it for the new row.
    RunShowHandler(B_Novo);
}

void TF_DetailGridBase::B_GravaClick() {
    if (v_.detailGrid5) ExecutaOnExit();
    // A refused or failed save raises out of this call, so Close is not reached and the window
    // stays open with what was typed.
    Grava();
    Close();
}

void TF_DetailGridBase::B_SairClick() { Close(); }
// The menu items press the buttons instead of calling the handlers, so a derived window that
// overrides a button's handler covers both.
void TF_DetailGridBase::Novo1Click() { B_Novo->Click(); }
void TF_DetailGridBase::Grava1Click() { B_Grava->Click(); }
void TF_DetailGridBase::Sair1Click() { B_Sair->Click(); }

void TF_DetailGridBase::FormCreate() {
    // This replaces any hook set earlier, so a derived window has to install its own after this
    // handler has run.
    OnCommit = CommitPadrao;
    OnCancel = CancelPadrao;
    if (v_.detailGrid5) FirstTabField = ActiveControl();
    else savedObjectsCount_ = 0;
}

void TF_DetailGridBase::FormShow() {
    if (!FirstTabField || !ui::CanFocus(FirstTabField)) return;
    // Here an error while setting the focus propagates; in the other variant a disabled control is
    // passed over and an error is ignored, so the show goes on.
    if (v_.detailGrid5) {
        FirstTabField->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (FirstTabField->isEnabled()) SemFalha([this] { FirstTabField->setFocus(Qt::OtherFocusReason); });
}

void TF_DetailGridBase::FormClose(ui::CloseAction& action) {
    // In these cases nothing could be saved, so no question is asked. The row is cancelled by the
    // entry operation's guard once the showing ends.
    if (!MainTable || NO_Update || consultando_) return;
    bool naoEscrito = false;
    if (Editando()) {
        // The exit handler may itself post or cancel the row, which is why the state is tested
        // again below.
        if (v_.detailGrid5) ExecutaOnExit();
        // What the focused control holds counts as typed: it reaches its field now. A value
        // that does not fit its field is a change still (the question decides about it).
        if (Editando()) {
            try {
                MainTable->UpdateRecord();
            } catch (const orvex::EAbort&) {
                // An abort is not taken for a value that does not fit: it is passed on and ends
                // the close at this point.
                throw;
            } catch (const std::exception&) {
                naoEscrito = true;
            }
        }
    }
    // Any one sign of change is enough: a value that would not go into its field, changes waiting
    // in the cache, or a row that differs. Without cached updates there is no question at all.
    if (!MainTable->CachedUpdates ||
        !(naoEscrito || MainTable->UpdatesPending() || RegistroAlterado(MainTable)))
        return;
    if (!OfereceGravacaoAoFechar()) {
        Cancela();
        return;
    }
    const int r = app::MessageDlgIn(IdiomaPerguntas(), PerguntaGravacao(), app::MsgType::Confirmation, app::mbYesNoCancel);
    if (r == app::mrYes) {
        Grava();  // a failure keeps the window open
        DepoisDeGravarAoFechar();
    } else if (r == app::mrNo) {
        Cancela();
    } else {
        // Cancel, or any answer other than Yes and No, calls off the close and leaves the row and
        // its cache as they are.
        action = ui::CloseAction::None;
    }
}

void TF_DetailGridBase::FormKeyPress(QChar& key) { TeclaEnter(*this, key); }
