#pragma once
// TF_Preview: the preview window of a report: the page viewer with page buttons, the page
// number edit (Enter goes to the page; Page Up/Down, Home/End and the arrows scroll and
// turn pages), the zoom list and the pop-up menu (Ctrl+P print, Ctrl+G page, Ctrl+Z zoom,
// Esc close).
#include "NumEdit.h"
#include "report/Viewer.h"
#include "ui/Form.h"
#include "ui/Menus.h"
#include "ui/Widgets.h"

class TF_Preview : public ui::Form {
public:
    explicit TF_Preview(QWidget* owner = nullptr, const QString& name = QStringLiteral("F_Preview"));

    report::Viewer* ppViewer1;
    QLabel* L_Status;
    ui::ToolBarStrip* Panel_ToolBar;
    ui::SpeedButton* B_Sair;
    ui::SpeedButton* B_Imprime;
    ui::SpeedButton* SpeedButton1;  // print (hidden)
    ui::SpeedButton* SpeedButton2;  // close (hidden)
    ui::SpeedButton* SpeedButton3;  // first page
    ui::SpeedButton* SpeedButton4;  // previous page
    ui::SpeedButton* SpeedButton5;  // next page
    ui::SpeedButton* SpeedButton6;  // last page
    QLabel* Label1;                 // "Paginação"
    TNumEdit* NumEdit1;
    ui::ComboBox* AdrockComboBox1;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Imprime1;
    ui::MenuItem* Irparapgina1;
    ui::MenuItem* Zoom1;
    ui::MenuItem* Sair1;

    bool Executed = false;

    // Attaches the report to the viewer, produces its pages (a failing report fails here,
    // before the window shows) and shows the window modally.
    void Execute(report::Report* relatorio);

    void FormShow() override;
    virtual void AdrockComboBox1Change();
    virtual void Imprime();
    virtual void NumEdit1Enter();
    virtual void NumEdit1Exit();
    virtual void NumEdit1KeyDown(int& key, Qt::KeyboardModifiers shift);
    virtual void B_SairClick();
};

extern TF_Preview* F_Preview;
