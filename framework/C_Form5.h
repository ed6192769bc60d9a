#pragma once
// TF_Single_Form5: the plain window. Sizeable, key preview, an Exit button B_Sair and the
// pop-up menu item Sair1 (Esc) that clicks it; Enter moves to the next control (in a data
// grid to the next column, in a memo it starts a new line).
#include "C_Global_Form5.h"
#include "ui/Menus.h"

class TF_Single_Form5 : public TF_Global_Form5 {
public:
    explicit TF_Single_Form5(QWidget* owner = nullptr, const QString& name = {});

    ui::SpeedButton* B_Sair;
    ui::PopupMenu* PopupMenu3;
    ui::MenuItem* Sair1;

    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;
    void FormKeyPress(QChar& key) override;
    virtual void B_SairClick();
    virtual void Sair1Click();
};
