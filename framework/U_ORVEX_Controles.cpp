/*
 * Form helpers that place a toolbar's controls, bring a control into view with the focus, and stop
 * when a mandatory field is empty. The mandatory check ties most of them together: a field name
 * leads to its control by a depth-first search, the control is focused, and its label supplies the
 * wording of the message. Both searches give null when nothing matches, and the check then names
 * the field itself.
 */
#include "U_ORVEX_Controles.h"

#include <vector>

#include "app/Application.h"
#include "core/Exceptions.h"
#include "ui/DBControls.h"

QString NomeUltimaTelaExibida;
bool TelaCriada = false;
bool ListaCriada = false;

// A control's tag is its position, counted from 0. Tags outside 0 to n-1 are never placed, and of
// two equal tags only the first found counts. Hidden controls take no room: widths 20, 30 (hidden)
// and 25 put the third at 20.
void OrganizaToolBar(ui::ToolBar* toolBar) {
    if (!toolBar) return;
    const int n = toolBar->ControlCount();
    int posicao = 0;
    for (int tag = 0; tag < n; ++tag) {
        for (int i = 0; i < n; ++i) {
            QWidget* c = toolBar->Controls(i);
            if (ui::Tag(c) != tag) continue;
            if (!c->isHidden()) {
                toolBar->SetLeft(c, posicao, false);
                posicao += c->width();
            }
            break;
        }
    }
    toolBar->Realign();
}

void FocaControle(QWidget* control) {
    if (!control) return;
    QWidget* janela = control->window();
    std::vector<QWidget*> cadeia;
    for (QWidget* w = control; w && w != janela; w = w->parentWidget()) cadeia.push_back(w);
    // The pages first, from the outermost in, so that the control is shown; then the
    // focus, once (each focus move runs the exit sequence of the control that had it).
    for (auto it = cadeia.rbegin(); it != cadeia.rend(); ++it)
        if (ui::PageControl* pc = ui::PageControlOfPage(*it)) pc->SetActivePage(*it);
    if (ui::CanFocus(control)) control->setFocus(Qt::OtherFocusReason);
}

namespace {

// The data field of the kinds of control the search looks at, or null when the widget is
// none of them.
const QString* CampoDoControle(QWidget* w) {
    // The pointer refers to the string DataField() exposes, not to a copy, so it must not outlive
    // the control.
    if (auto* e = dynamic_cast<ui::DBEdit*>(w)) return &e->DataField();
    if (auto* m = dynamic_cast<ui::DBMemo*>(w)) return &m->DataField();
    if (auto* l = dynamic_cast<ui::DBLookupComboBox*>(w)) return &l->DataField();
    if (auto* s = dynamic_cast<ui::DBSpinEdit*>(w)) return &s->DataField();
    return nullptr;
}

// A label's text without its accelerator marks ("&Código" reads "Código").
QString SemAtalho(QString t) {
    // Doubled marks are parked first, or the removal would take them too: "P&&D &Total" becomes
    // "P&D Total".
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return t;
}

QList<QWidget*> Filhos(QWidget* container) {
    return container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
}

}  // namespace

QWidget* LocalizaControlePorCampo(QWidget* container, const QString& campo) {
    if (!container) return nullptr;
    for (QWidget* filho : Filhos(container)) {
        if (!Filhos(filho).isEmpty())
            if (QWidget* achado = LocalizaControlePorCampo(filho, campo)) return achado;
        // Tested after the children, so a match nested inside a widget wins over the widget
        // itself. The comparison is case-sensitive.
        if (const QString* f = CampoDoControle(filho); f && *f == campo) return filho;
    }
    return nullptr;
}

QLabel* LocalizaRotulo(QWidget* container, QWidget* control) {
    if (!container || !control) return nullptr;
    for (QWidget* filho : Filhos(container)) {
        if (!Filhos(filho).isEmpty())
            if (QLabel* achado = LocalizaRotulo(filho, control)) return achado;
        if (auto* l = qobject_cast<QLabel*>(filho); l && l->buddy() == control) return l;
    }
    return nullptr;
}

void VerificaCamposObrigatorios(db::DataSet& dataSet, const QStringList& campos, QWidget* janela) {
    for (const QString& nome : campos) {
        const db::Field& f = dataSet.FieldByName(nome);
        // Text made only of spaces is not trimmed here.
        if (!f.IsNull() && !f.AsString().isEmpty()) continue;
        QString legenda = nome;
        if (QWidget* c = LocalizaControlePorCampo(janela, nome)) {
            FocaControle(c);
            if (QLabel* l = LocalizaRotulo(c->parentWidget(), c)) legenda = SemAtalho(l->text());
        }
        app::MessageDlg(QStringLiteral("Atenção! O Campo ") + legenda +
                            QStringLiteral(" deve ser preenchido. Por favor verifique!"),
                        app::MsgType::Error, app::mbOK);
        // Ends the check at the first missing field, so one message is shown per attempt.
        orvex::Abort();
    }
}
