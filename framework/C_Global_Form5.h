#pragma once
// TF_Global_Form5: the root of the plain window chain. The white tool bar strip on top
// (Panel_ToolBar with its bottom line Bevel_Panel, Panel_TopToolBar and ToolBar1, whose
// buttons are 70 x 26) holding the separator Panel_Separator_1; no behaviour of its own.
#include "ui/Form.h"
#include "ui/Widgets.h"

class TF_Global_Form5 : public ui::Form {
public:
    explicit TF_Global_Form5(QWidget* owner = nullptr, const QString& name = {});

    ui::ToolBarStrip* Panel_ToolBar;
    ui::Bevel* Bevel_Panel;
    ui::Panel* Panel_TopToolBar;
    ui::ToolBar* ToolBar1;
    ui::ToolSeparator* Panel_Separator_1;
};
