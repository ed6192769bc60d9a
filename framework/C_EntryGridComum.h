#pragma once
// What the two list-window bases share: the tool bar and pop-up menu of a list window and
// the user's insert, update and delete permissions.
#include <QString>
#include <vector>

#include "db/Database.h"

#include "ui/Form.h"
#include "ui/Menus.h"
#include "ui/Widgets.h"

// The tool bar and menu of a list window (the bases hold them as their own members; a
// button or item a base does not have stays null).
struct BarraLista {
    ui::ToolBarStrip* Panel_ToolBar = nullptr;
    ui::Bevel* Bevel_Panel = nullptr;
    ui::Panel* Panel_TopToolBar = nullptr;
    ui::ToolBar* ToolBar1 = nullptr;
    ui::SpeedButton* B_Novo = nullptr;
    ui::SpeedButton* B_Altera = nullptr;
    ui::SpeedButton* B_Exclui = nullptr;
    ui::SpeedButton* B_Localiza = nullptr;
    ui::SpeedButton* B_Pesquisa_Principal = nullptr;
    ui::SpeedButton* B_Filtro = nullptr;
    ui::SpeedButton* B_Print = nullptr;
    ui::SpeedButton* B_Sair = nullptr;
    ui::PopupMenu* PopupMenu1 = nullptr;
    ui::MenuItem* Novo1 = nullptr;
    ui::MenuItem* Altera1 = nullptr;
    ui::MenuItem* Exclui1 = nullptr;
    ui::MenuItem* Filtro1 = nullptr;
    ui::MenuItem* Imprime1 = nullptr;
    ui::MenuItem* Sair1 = nullptr;
    ui::MenuItem* Permisses1 = nullptr;
};

struct OpcoesBarraLista {
    int larguraBotao = 67;
    bool localiza = false;  // B_Localiza and the hidden B_Pesquisa_Principal
    QString dicaSair = QStringLiteral("Fechar a tela");
    bool permissoes = true;  // the menu item Permissões
};

// Builds the tool bar strip on top of the window and its pop-up menu (each item clicks its
// button); the buttons' and items' handlers are the caller's to bind.
BarraLista MontaBarraLista(ui::Form& janela, const OpcoesBarraLista& opcoes);

// Makes the window the session's current screen (pkg_orvex.set_tela with its name), so that the
// user's restrictions read from now on are the ones of that screen (its own row, else the
// '*' row). The list windows do it when shown; the record windows they open read the
// restrictions of the list's screen.
void DefineTela(const QString& nome);
// DefineTela when the screen last defined is another one (another list was shown since): run
// by the list's New, Change and Delete, the user's own actions. Becoming active again sends
// nothing: a statement there would fail again at every activation once the session is lost,
// each failure a modal error window whose closing activates the list once more.
void DefineTelaSeOutra(const QString& nome);

// Binds the buttons every list window has to the window's handlers of the same names.
template <class J>
void LigaBarraLista(J* j) {
    // The record windows these open read the restrictions of the list's screen.
    j->B_Novo->OnClick = [j](QObject*) {
        DefineTelaSeOutra(j->Name());
        j->B_NovoClick();
    };
    j->B_Altera->OnClick = [j](QObject*) {
        DefineTelaSeOutra(j->Name());
        j->B_AlteraClick();
    };
    j->B_Exclui->OnClick = [j](QObject*) {
        DefineTelaSeOutra(j->Name());
        j->B_ExcluiClick();
    };
    j->B_Filtro->OnClick = [j](QObject*) { j->B_FiltroClick(); };
    j->B_Print->OnClick = [j](QObject*) { j->B_PrintClick(); };
    j->B_Sair->OnClick = [j](QObject*) { j->B_SairClick(); };
}

// The user's restrictions on the current screen: true = not allowed.
struct PermissoesLista {
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
};
PermissoesLista LePermissoesLista();
// DefineTela and LePermissoesLista, both statements sent together in one round trip; none when
// the window sent them with its own reads before (ComandosDefineTelaELePermissoes).
PermissoesLista DefineTelaELePermissoes(const QString& nome);
// The two statements DefineTelaELePermissoes sends, in its order: for a window that sends them
// ahead after its own reads (their outcomes kept for DefineTelaELePermissoes, which takes them).
// The screen last defined is forgotten: until DefineTela runs, DefineTelaSeOutra defines it.
std::vector<db::Database::Statement> ComandosDefineTelaELePermissoes(const QString& nome);
