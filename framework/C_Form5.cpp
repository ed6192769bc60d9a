/*
 * Gives a window one way out: Esc, the menu item and the button all reach B_SairClick, so an
 * override there catches each of them. Showing the window also records its name in
 * NomeUltimaTelaExibida, and destroying it empties that record.
 */
#include "C_Form5.h"

#include <QApplication>

#include "C_Teclado.h"
#include "U_ORVEX_Controles.h"

TF_Single_Form5::TF_Single_Form5(QWidget* owner, const QString& name) : TF_Global_Form5(owner, name) {
    SetBorderStyle(ui::BorderStyle::Sizeable);
    SetBorderIcons(true, true, false);
    KeyPreview = true;
    B_Sair = ToolBar1->AddButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"),
                                 QStyle::SP_DialogCloseButton, [this](QObject*) { B_SairClick(); });
    PopupMenu3 = new ui::PopupMenu(this, QStringLiteral("PopupMenu3"));
    Sair1 = PopupMenu3->Add(QStringLiteral("Sair1"), QStringLiteral("&Sair"), QKeySequence(Qt::Key_Escape),
                            [this](QObject*) { Sair1Click(); });
    SetPopupMenu(PopupMenu3);
}

void TF_Single_Form5::FormCreate() {
    // The window is painted before a slow creation goes on.
    QApplication::processEvents();
    // Set last, because handlers of events already waiting run inside processEvents, before this
    // assignment is reached.
    TelaCriada = true;
}

void TF_Single_Form5::FormShow() { NomeUltimaTelaExibida = Name(); }
void TF_Single_Form5::FormDestroy() { NomeUltimaTelaExibida.clear(); }
void TF_Single_Form5::FormKeyPress(QChar& key) { TeclaEnter(*this, key); }
void TF_Single_Form5::B_SairClick() { Close(); }
void TF_Single_Form5::Sair1Click() { B_Sair->Click(); }
