// The look-up wiring of an edit and its search button (see LigaPesquisa.h).
#include "LigaPesquisa.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include "ui/DBControls.h"

namespace {

// A data control's own flag is asked first; when that is false, or the edit is no data control,
// Qt's flag still decides. An edit of another class counts as writable.
bool SomenteLeitura(const QWidget* edit) {
    if (auto* d = dynamic_cast<const ui::DataControl*>(edit); d && d->ReadOnly()) return true;
    if (auto* l = qobject_cast<const QLineEdit*>(edit)) return l->isReadOnly();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(edit)) return m->isReadOnly();
    return false;
}

}  // namespace

bool PesquisaLiberada(const QWidget* edit, const QWidget* botao) {
    if (!edit || !botao) return false;
    // Hidden inside its window (itself or a container of it); a window not yet shown does
    // not count.
    return botao->isEnabled() && botao->isVisibleTo(botao->window()) && edit->isEnabled() && !SomenteLeitura(edit);
}

bool TeclaPesquisa(int& key, const QWidget* edit, ui::SpeedButton* botao) {
    if (key != Qt::Key_F3 || !PesquisaLiberada(edit, botao)) return false;
    // Zeroed before the click, because the click may run a whole search before it returns.
    key = 0;
    botao->Click();
    return true;
}

void LigaTeclaPesquisa(QWidget* edit, ui::SpeedButton* botao) {
    ui::ControlEvents* eventos = ui::EventsOf(edit);
    // An edit without control events gets no F3, yet LigaPesquisa still wires the button's click.
    if (!eventos) return;
    eventos->OnKeyDown = [edit, botao](QObject*, int& key, Qt::KeyboardModifiers) { TeclaPesquisa(key, edit, botao); };
}

void LigaPesquisa(QWidget* edit, ui::SpeedButton* botao, db::DataSource* fonte, const QString& campo,
                  std::function<QVariant()> pesquisa, ui::NotifyEvent saida, OpcoesPesquisa opcoes) {
    LigaTeclaPesquisa(edit, botao);
    // The handler takes its own copy of `saida`, so the move into OnExit must stay after this
    // statement. The captured raw pointers must remain valid for as long as the button can be
    // clicked.
    botao->OnClick = [edit, botao, fonte, campo, pesquisa = std::move(pesquisa), saida, opcoes](QObject*) {
        if (opcoes.focaAntes && ui::CanFocus(edit)) edit->setFocus(Qt::OtherFocusReason);
        const QVariant valor = pesquisa();
        if (!valor.isValid() || valor.isNull()) return;
        // Edit mode is requested only once a value was chosen, so a cancelled search does not ask
        // for it.
        if (!fonte->Edit()) return;
        db::Field& f = fonte->GetDataSet()->FieldByName(campo);
        if (opcoes.escreve) opcoes.escreve(f, valor);
        else f.SetValue(valor);
        if (saida) saida(botao);
    };
    if (saida)
        if (ui::ControlEvents* eventos = ui::EventsOf(edit)) eventos->OnExit = std::move(saida);
}
