/*
 * Sets up a dialog with OK and Cancel buttons that go through virtual handlers, so a derived
 * dialog can change what a button does by overriding it.
 */
#include "C_Filter.h"

#include <QVBoxLayout>

#include "C_Teclado.h"

TFilter::TFilter(QWidget* owner, const QString& name) : ui::Form(owner, name) {
    SetCaption(QStringLiteral("Filter"));
    SetBorderStyle(ui::BorderStyle::Single);
    // FormKeyPress depends on this: the form sees Enter before the focused control.
    KeyPreview = true;
    Panel_ToolBar = AddToolBarStrip();
    ToolBar1 = Panel_ToolBar->ToolBar1;
    B_OK = ToolBar1->AddButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), {}, QStyle::SP_DialogOkButton,
                               [this](QObject*) { B_OKClick(); });
    B_Cancela = ToolBar1->AddButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), {},
                                    QStyle::SP_DialogCancelButton, [this](QObject*) { B_CancelaClick(); });
}

void TFilter::B_OKClick() { Close(); }
void TFilter::B_CancelaClick() { Close(); }
void TFilter::FormKeyPress(QChar& key) { TeclaEnter(*this, key); }
