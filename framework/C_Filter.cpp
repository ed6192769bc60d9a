#include "C_Filter.h"

#include <QVBoxLayout>

#include "C_Teclado.h"

TFilter::TFilter(QWidget* owner, const QString& name) : ui::Form(owner, name) {
    SetCaption(QStringLiteral("Filter"));
    SetBorderStyle(ui::BorderStyle::Single);
    KeyPreview = true;
    Panel_ToolBar = new ui::ToolBarStrip(this);
    TopLayout()->insertWidget(0, Panel_ToolBar);
    ToolBar1 = Panel_ToolBar->ToolBar1;
    B_OK = ToolBar1->Add(new ui::SpeedButton(nullptr, QStringLiteral("B_OK"), QStringLiteral("&OK")));
    B_OK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    B_OK->OnClick = [this](QObject*) { B_OKClick(); };
    B_Cancela = ToolBar1->Add(new ui::SpeedButton(nullptr, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela")));
    B_Cancela->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    B_Cancela->OnClick = [this](QObject*) { B_CancelaClick(); };
}

void TFilter::B_OKClick() { Close(); }
void TFilter::B_CancelaClick() { Close(); }
void TFilter::FormKeyPress(QChar& key) { TeclaEnter(*this, key); }
