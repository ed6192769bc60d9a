/*
 * Asks for one value, from an installed script or else from a modal window. InputBox looks at
 * g_script first, so no window is created while a script is set; otherwise it runs TF_InputBox and
 * reads the edit before Free.
 */
#include "C_InputBox.h"

#include <QLabel>
#include <QVBoxLayout>

#include "C_Filter.h"
#include "app/Application.h"
#include "ui/Widgets.h"

namespace {
// Borrowed, not owned: the script must stay alive while it is installed, and setting null brings
// the window back.
InputBoxScript* g_script = nullptr;

class TF_InputBox : public TFilter {
public:
    TF_InputBox(const QString& caption, const QString& prompt, const QString& valor)
        : TFilter(app::DialogParent(), QStringLiteral("F_InputBox")) {
        SetCaption(caption);
        SetClientSize(360, 110);
        auto* l = new QVBoxLayout(Client());
        l->setContentsMargins(10, 8, 10, 10);
        edtValor = new ui::Edit(Client(), QStringLiteral("edtValor"));
        edtValor->setText(valor);
        l->addWidget(ui::MakeLabel(Client(), QStringLiteral("lblPrompt"), prompt, edtValor));
        l->addWidget(edtValor);
        SetActiveControl(edtValor);
    }
    void B_OKClick() override { SetModalResult(app::mrOk); }
    void FormKeyPress(QChar& key) override {
        if (key == QChar(u'\r')) {
            // The Return is used up here, so it counts only as a click on OK.
            key = QChar();
            B_OK->Click();
        }
    }
    ui::Edit* edtValor;
};
}  // namespace

void SetInputBoxScript(InputBoxScript* script) { g_script = script; }

QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue) {
    if (g_script) {
        g_script->titulos << caption;
        if (g_script->respostas.empty()) return defaultValue;
        QString r = g_script->respostas.front();
        g_script->respostas.pop_front();
        return r;
    }
    auto* caixa = ui::Form::Create<TF_InputBox>(caption, prompt, defaultValue);
    const bool ok = caixa->ShowModal() == app::mrOk;
    const QString valor = ok ? caixa->edtValor->text() : defaultValue;
    caixa->Free();
    return valor;
}
