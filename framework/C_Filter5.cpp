/*
 * Builds a dialog shell whose two buttons run virtual handlers that end the modal loop, one with
 * mrOk and the other with mrCancel.
 */
#include "C_Filter5.h"

#include <QVBoxLayout>

#include "C_Teclado.h"
#include "app/Application.h"

TFilter5::TFilter5(QWidget* owner, const QString& name) : ui::Form(owner, name) {
    SetCaption(QStringLiteral("Filter5"));
    KeyPreview = true;
    Panel_ToolBar = AddToolBarStrip();
    ToolBar1 = Panel_ToolBar->ToolBar1;
    SpeedButton2 = ToolBar1->AddButton(QStringLiteral("SpeedButton2"), QStringLiteral("&OK"), {},
                                       QStyle::SP_DialogOkButton, [this](QObject*) { SpeedButton2Click(); });
    SpeedButton1 = ToolBar1->AddButton(QStringLiteral("SpeedButton1"), QStringLiteral("&Cancela"), {},
                                       QStyle::SP_DialogCancelButton, [this](QObject*) { SpeedButton1Click(); });
}

void TFilter5::SpeedButton2Click() {
    // Keep this before the modal result: leaving an editor hands over its pending text, and the
    // caller may read the fields once the loop ends.
    SetActiveControl(nullptr);
    SetModalResult(app::mrOk);
}

void TFilter5::SpeedButton1Click() {
    SetActiveControl(nullptr);
    SetModalResult(app::mrCancel);
}

void TFilter5::FormKeyPress(QChar& key) {
    TeclaEnter(*this, key, ModoEnter{true, false, true});
}
