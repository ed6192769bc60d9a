/*
 * Sets the starting look of the plain windows and keeps direct pointers to the strip's parts, so a
 * derived constructor can add buttons or replace the border set here.
 */
#include "C_Global_Form5.h"

#include <QVBoxLayout>

TF_Global_Form5::TF_Global_Form5(QWidget* owner, const QString& name) : ui::Form(owner, name) {
    SetCaption(QStringLiteral("<Inserir um Título>"));
    SetBorderStyle(ui::BorderStyle::Single);
    CenterOnScreen = true;
    Panel_ToolBar = AddToolBarStrip();
    Bevel_Panel = Panel_ToolBar->Bevel_Panel;
    Panel_TopToolBar = Panel_ToolBar->Panel_TopToolBar;
    ToolBar1 = Panel_ToolBar->ToolBar1;
    ToolBar1->ButtonWidth = 70;
    ToolBar1->ButtonHeight = 26;
    Panel_Separator_1 = ToolBar1->Add(new ui::ToolSeparator(nullptr, QStringLiteral("Panel_Separator_1")));
}
