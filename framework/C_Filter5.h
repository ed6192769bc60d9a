#pragma once
// TFilter5: the OK/Cancel dialog base whose buttons first clear the active control (a
// pending edit reaches its field) and then end the dialog with OK or Cancel. Enter always
// moves to the next control here, memos included.
#include "ui/Form.h"
#include "ui/Widgets.h"

class TFilter5 : public ui::Form {
public:
    explicit TFilter5(QWidget* owner = nullptr, const QString& name = {});

    ui::ToolBarStrip* Panel_ToolBar;
    ui::ToolBar* ToolBar1;
    ui::SpeedButton* SpeedButton2;  // OK
    ui::SpeedButton* SpeedButton1;  // Cancel

    virtual void SpeedButton2Click();
    virtual void SpeedButton1Click();
    void FormKeyPress(QChar& key) override;
};
