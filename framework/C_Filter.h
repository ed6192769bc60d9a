#pragma once
// TFilter: the OK/Cancel dialog base. Both buttons close the dialog (shown modally it ends
// with the cancel result; a derived dialog that needs OK sets it after the base handler).
#include "ui/Form.h"
#include "ui/Widgets.h"

class TFilter : public ui::Form {
public:
    explicit TFilter(QWidget* owner = nullptr, const QString& name = {});

    ui::ToolBarStrip* Panel_ToolBar;
    ui::ToolBar* ToolBar1;
    ui::SpeedButton* B_OK;
    ui::SpeedButton* B_Cancela;

    virtual void B_OKClick();
    virtual void B_CancelaClick();
    void FormKeyPress(QChar& key) override;
};
