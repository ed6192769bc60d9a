/*
 * Mounts the child lists of the product editor's pages from a description (button row, grid, menu,
 * double click) and carries their writes to the database. A click on a button runs
 * ExecutaOperacao, which saves the product first when the operation asks for it; a menu item
 * clicks its button, and a double click calls the same function directly. Queries set up by
 * PreparaConsulta hold their changes in a cache, so the write functions apply them in a
 * transaction and mark them as stored only once the commit is known to have happened. A failed
 * post or delete goes through one common path that chooses between keeping, refusing and undoing
 * the cached change. The last part is the base of the record windows, which lays out the field
 * panel and sets the first field at each show.
 */
#include "catalogue/produto/editor/filhas/ProdutosDetalheFilhas.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>

#include "C_DetailGridBase.h"
#include "U_ORVEX.h"
#include "app/Application.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheMontagem.h"
#include "core/Exceptions.h"
#include "core/ScopeExit.h"
#include "db/OneRow.h"
#include "db/Transaction.h"
#include "ui/Widgets.h"

namespace {

// Takes the stretch that the page's layout ends with, so that the grids get the room.
void TiraEsticador(QWidget* pagina) {
    // Without a box layout the cast gives null and nothing is taken. The loop runs backwards
    // because takeAt shifts the items after it, and the taken item belongs to the caller, hence
    // the delete.
    auto* v = qobject_cast<QBoxLayout*>(pagina->layout());
    if (!v) return;
    for (int i = v->count() - 1; i >= 0; --i)
        if (QLayoutItem* it = v->itemAt(i); it && it->spacerItem()) delete v->takeAt(i);
}

}  // namespace

namespace produto::filhas {

using namespace produto::montagem;

// A null botao skips the enabled test, which the double click uses. The product is saved before
// executa, so an exception from the save leaves the operation unrun.
void ExecutaOperacao(ContextoProduto& contexto, ui::SpeedButton* botao, const Operacao& op) {
    if (botao && !botao->isEnabled()) return;
    if (op.grava == GravaProduto::Antes) contexto.GravaProdutoPrimeiro(true);
    else if (op.grava == GravaProduto::AntesSemValidarFilhas) contexto.GravaProdutoPrimeiro(false);
    if (op.executa) op.executa();
}

// A null text leaves that statement of the query or of u as it was. The query keeps only the
// address of u, so u must live as long as the query applies updates.
void PreparaConsulta(db::Query& q, db::UpdateSQL& u, const char* nome, const char* sql, const char* insere,
                     const char* altera, const char* exclui) {
    q.Name = QLatin1String(nome);
    if (sql) q.SQL.SetText(QString::fromUtf8(sql));
    q.CachedUpdates = true;
    q.UpdateObj = &u;
    if (insere) u.InsertSQL.SetText(QString::fromUtf8(insere));
    if (altera) u.ModifySQL.SetText(QString::fromUtf8(altera));
    if (exclui) u.DeleteSQL.SetText(QString::fromUtf8(exclui));
}

ListaMontada MontaLista(ContextoProduto& contexto, QWidget* pagina, const ListaFilha& d) {
    ListaMontada m;
    // The panel's placeholder buttons give way to the list's own.
    for (ui::SpeedButton* b : d.painel->findChildren<ui::SpeedButton*>(QString(), Qt::FindDirectChildrenOnly)) delete b;
    auto* h = qobject_cast<QHBoxLayout*>(d.painel->layout());
    if (!h) h = new QHBoxLayout(d.painel);
    for (int i = h->count() - 1; i >= 0; --i)
        if (QLayoutItem* it = h->itemAt(i); it && it->spacerItem()) delete h->takeAt(i);
    // Buttons are made in the order of d.operacoes, so one index serves both lists; the menu items
    // and duploClique rely on that.
    for (const Operacao& op : d.operacoes) {
        auto* b = new ui::SpeedButton(d.painel, QLatin1String(op.botao), QString(), QString::fromUtf8(op.dica));
        b->setFixedSize(28, 26);
        h->addWidget(b);
        m.botoes.push_back(b);
    }
    h->addStretch(1);
    // The buttons are drawn by picture; they carry the icons of their kind: the kind their name
    // says (add, delete, open, copy), else the kind of their place (add, change, delete, more).
    static const QStyle::StandardPixmap icones[] = {QStyle::SP_FileDialogNewFolder, QStyle::SP_FileDialogDetailedView,
                                                    QStyle::SP_TrashIcon, QStyle::SP_DialogOpenButton};
    // The name is compared in lower case and the first match wins: btnExcluiCertificado gives the
    // trash icon wherever it stands. A name with none of these words goes by place, so one at
    // index 5 is held to 3 and gets the open icon.
    auto icone = [](const QString& nome, size_t posicao) {
        const QString n = nome.toLower();
        if (n.contains(QLatin1String("exclu"))) return QStyle::SP_TrashIcon;
        if (n.contains(QLatin1String("abrir")) || n.contains(QLatin1String("copia")) || n.contains(QLatin1String("copiar")))
            return QStyle::SP_DialogOpenButton;
        if (n.contains(QLatin1String("add")) || n.contains(QLatin1String("adiciona")) || n.contains(QLatin1String("novo")))
            return QStyle::SP_FileDialogNewFolder;
        if (n.contains(QLatin1String("alter")) || n.contains(QLatin1String("modifica")))
            return QStyle::SP_FileDialogDetailedView;
        return icones[std::min<size_t>(posicao, 3)];
    };
    for (size_t i = 0; i < m.botoes.size(); ++i) {
        m.botoes[i]->setIcon(ui::StandardIcon(icone(m.botoes[i]->objectName(), i)));
        ui::SpeedButton* b = m.botoes[i];
        // The operation is copied into the handler because d need not exist any more when the
        // click comes; contexto is held by reference and must outlive the button.
        const Operacao op = d.operacoes[i];
        b->OnClick = [&contexto, b, op](QObject*) { ExecutaOperacao(contexto, b, op); };
    }

    auto* v = qobject_cast<QBoxLayout*>(pagina->layout());
    TiraEsticador(pagina);
    // Read after the stretch is gone, since its removal may shift indexes. A panel at index 1 puts
    // the title at 2 and the grid at 3; a panel outside this layout gives -1, so the list starts
    // at 0.
    int onde = v ? v->indexOf(d.painel) + 1 : 0;
    if (d.titulo && v) {
        auto* t = new QLabel(QString::fromUtf8(d.titulo), pagina);
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
        v->insertWidget(onde++, t);
    }
    m.grade = new ui::GridView(pagina, QLatin1String(d.grade), QLatin1String(d.visao));
    if (v) v->insertWidget(onde, m.grade, 1);
    m.visao = m.grade->View();
    {
        ui::GridBase::ColumnBatch colunas(*m.visao);  // the columns resolved once, with their settings
        for (const Coluna& c : d.colunas) {
            ui::GridColumn& col = m.visao->AddColumn(QLatin1String(c.campo), QString::fromUtf8(c.legenda), c.largura);
            col.Visible = c.visivel;
            col.ReadOnly = c.somenteLeitura;
            col.DisplayFormat = QString::fromLatin1(c.formato);
        }
    }
    // Even a list typed in its grid starts read only; what differs is the row selection and its
    // registration with the context below.
    m.visao->SetReadOnly(true);
    m.visao->SetRowSelect(!d.editavelNaGrade);
    m.visao->SetDataSource(d.fonte);
    if (d.editavelNaGrade) {
        contexto.RegistraGrade({m.visao, d.fonte, d.painel});
        // The handler already on the source is kept and called first, as assigning a new one alone
        // would drop it.
        const std::function<void(db::DataSource&)> antes = d.fonte->OnStateChange;
        d.fonte->OnStateChange = [&contexto, antes](db::DataSource& s) {
            if (antes) antes(s);
            contexto.AjustaGradesPelosBotoes();
        };
    }

    if (d.menu) {
        m.menu = new ui::PopupMenu(contexto.Janela(), QLatin1String(d.menu));
        for (const ItemMenu& it : d.itens) {
            if (it.separador) {
                // Separators are kept too, so that m.itens has the same indexes as d.itens.
                m.itens.push_back(m.menu->AddSeparator(QLatin1String(it.nome)));
                continue;
            }
            // A negative operacao leaves b null, and the item then does nothing when chosen.
            ui::SpeedButton* b = it.operacao >= 0 ? m.botoes[size_t(it.operacao)] : nullptr;
            ui::MenuItem* mi = m.menu->Add(QLatin1String(it.nome), QString::fromUtf8(it.legenda), it.atalho,
                                           [b](QObject*) {
                                               if (b) b->Click();
                                           });
            mi->SetVisible(it.visivel);
            mi->SetEnabled(it.habilitado);
            m.itens.push_back(mi);
        }
        ui::PopupMenu::Attach(m.visao, m.menu);
    }
    // A negative duploClique means no double-click action. With duploCliqueSempre the operation
    // runs even while its button is disabled, so the read-only state has to be tested here.
    if (d.duploClique >= 0) {
        ui::SpeedButton* b = m.botoes[size_t(d.duploClique)];
        const Operacao op = d.operacoes[size_t(d.duploClique)];
        const bool sempre = d.duploCliqueSempre;
        db::DataSource* fonte = d.fonte;
        m.visao->OnDblClick = [&contexto, b, op, sempre, fonte](QObject*) {
            // A list held read only (the window shown to consult) changes nothing: said as the
            // record windows say it, in place of the dataset's own refusal.
            if (sempre && fonte && fonte->GetDataSet() && fonte->GetDataSet()->ReadOnly) {
                app::MessageDlg(TF_DetailGridBase::MensagemConsulta(), app::MsgType::Information, app::mbOK);
                orvex::Abort();
            }
            ExecutaOperacao(contexto, sempre ? nullptr : b, op);
        };
    }
    return m;
}

namespace {

// Called from the handler of a write that failed: another session's change is told and the list
// read again; any other failure undoes what the write left in the cache and goes on up.
[[noreturn]] void FalhouAEscrita(db::Query& q, const std::function<void()>& desfaz) {
    try {
        // Rethrows the exception the caller is handling, only to sort it by type; outside a
        // handler this would end the program.
        throw;
    } catch (const db::CommitAnswerLost& e) {
        // Stored, though the connection broke before the answer came: as after the write (the
        // error window says so).
        if (e.Outcome() == db::CommitOutcome::Committed) {
            // A failure here is swallowed so that the lost answer, not this second error, is what
            // goes up.
            try {
                q.CommitUpdates();
            } catch (...) {
            }
            throw;
        }
    } catch (const db::DatabaseError& e) {
        if (e.IsConcurrentChange()) RecusaListaAlteradaPorOutro(q, e);
    } catch (...) {
    }
    // Also reached when the commit's answer was lost and its outcome is not Committed. An error of
    // the undo itself is swallowed, and the throw below still carries the caller's original
    // exception.
    try {
        desfaz();
    } catch (...) {
    }
    throw;
}
}  // namespace

// CommitUpdates waits for the commit: called earlier, a failed commit would leave the cache
// counting as stored what the database does not have.
void EscreveNaHora(db::Query& q) {
    try {
        db::TransactionGuard t(*q.GetDatabase());
        q.ApplyUpdates();
        t.Commit();
    } catch (const db::CommitAnswerLost& e) {
        if (e.Outcome() == db::CommitOutcome::Committed) q.CommitUpdates();  // stored all the same
        throw;
    }
    q.CommitUpdates();
}

void EscreveDoPost(db::Query& q) {
    try {
        EscreveNaHora(q);
    } catch (...) {
        // A failed post resumes the edit instead of cancelling it, unlike a failed delete, which
        // cancels the cached updates.
        FalhouAEscrita(q, [&q] { q.ResumeEdit(); });
    }
}

void ExcluiNaHora(db::Query& q, const std::function<void()>& gancho) {
    try {
        db::TransactionGuard t(*q.GetDatabase());
        q.Delete();
        q.ApplyUpdates();
        // The hook runs after the row's delete is applied and before the commit, so an exception
        // from it stops the commit and the deletion is undone in the list as well.
        if (gancho) gancho();
        t.Commit();
    } catch (...) {
        FalhouAEscrita(q, [&q] { q.CancelUpdates(); });
    }
    q.CommitUpdates();
}

// The query is made only to reach its database; the statement touches no list, and any error goes
// to the caller.
void ExecutaComando(const QString& sql, const db::NamedValues& valores) {
    db::Query q;
    db::TransactionGuard t(*q.GetDatabase());
    q.GetDatabase()->ExecSQL(sql, valores);
    t.Commit();
}

// Writes straight to the list's database, past its cache, so there is nothing to undo on failure;
// only a concurrent change involves the list.
void ExecutaNaLinha(const QString& sql, const db::NamedValues& valores, db::Query& lista) {
    try {
        db::WriteRows(*lista.GetDatabase(), sql, valores);
    } catch (const db::DatabaseError& e) {
        if (e.IsConcurrentChange()) RecusaListaAlteradaPorOutro(lista, e);
        throw;
    }
}

}  // namespace produto::filhas

// ---------------------------------------------------------------- record windows

TF_ProdutosDetalheFilha::TF_ProdutosDetalheFilha(QWidget* owner, const QString& name, const QString& caption,
                                                 db::DataSource& fonte)
    : TF_DetailGrid2(owner, name), Fonte(fonte) {
    // The window keeps a reference to fonte, which must outlive it. The stretch after Campos holds
    // the fields at the top.
    SetCaption(caption);
    auto* raiz = produto::montagem::Vertical(Client());
    Campos = new ui::Panel(Client(), QStringLiteral("Panel1"));
    raiz->addWidget(Campos);
    raiz->addStretch(1);
}

// The first field is asked for at each show, and set before the base's FormShow so that it is in
// place when that runs.
void TF_ProdutosDetalheFilha::FormShow() {
    FirstTabField = PrimeiroCampo();
    TF_DetailGrid2::FormShow();
}
