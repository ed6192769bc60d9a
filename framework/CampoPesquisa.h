#pragma once
// The look-up kit: what a coded field with a search beside it needs, one way for every window.
//
// - The search (PesquisaCampo, made by Simples or PorCampo, opened by AbrePesquisa): the SQL,
//   the dialog it opens in, the result column and how the chosen value goes into the field.
//   Simples opens the shared search F_PesquisaGlobal over the SQL (with the search text
//   :wordsearch when `palavra`, the parameters bound by the caller); PorCampo opens the search
//   by field and operator F_PesquisaGlobal2.
// - The row (BotaoPesquisa, TextoPesquisa, DispoeLinhaPesquisa): the label, the edit, its
//   search button and the description of the code beside it.
// - The refusal of a typed code (Recusa, MostraRecusa): the message, its kind, where the focus
//   goes and whether the exit is cancelled.
//
// LigaPesquisa.h wires an edit and its button (F3, the click, the exit).
#include <QGridLayout>
#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>

#include "app/Application.h"
#include "db/DataSet.h"
#include "db/Query.h"
#include "ui/DBControls.h"
#include "ui/Widgets.h"

// ---------------------------------------------------------------- the search

// How the chosen value is written into the code field: as the dialog gives it; as a number
// when the field is numeric (as text otherwise, so that a code "01" stays "01"); as text.
enum class ValorPesquisa { Dialogo, Numero, Texto };

struct PesquisaCampo {
    QString sql;
    bool porCampo = false;  // the search by field and operator; otherwise the shared search
    bool palavra = false;   // the shared search's search text (:wordsearch)
    int resultado = 2;      // the result column (1-based)
    int coluna = 2;         // by field: the field preselected (1-based)
    int operador = 1;       // by field: the operator preselected (1-based)
    ValorPesquisa valor = ValorPesquisa::Dialogo;
};

// The shared search: result column `resultado` (2 unless said), the search text when `palavra`.
PesquisaCampo Simples(const QString& sql, ValorPesquisa valor = ValorPesquisa::Dialogo, bool palavra = false,
                      int resultado = 2);
// The search by field and operator: result column `resultado` (1 unless said), the field
// `coluna` and the operator `operador` preselected.
PesquisaCampo PorCampo(const QString& sql, ValorPesquisa valor = ValorPesquisa::Dialogo, int coluna = 2,
                       int operador = 1, int resultado = 1);

// Opens the search; the chosen value, or an invalid QVariant when it was cancelled.
// `parametros` binds the parameters of the shared search's query (after its SQL is set).
// A SQL that fails raises before the dialog is shown.
QVariant AbrePesquisa(const PesquisaCampo& p, const std::function<void(db::Query&)>& parametros = {});

// Writes a chosen value into the field as `como` says.
void EscreveEscolha(db::Field& campo, const QVariant& valor, ValorPesquisa como);

// ---------------------------------------------------------------- the row

// The search button beside a code edit (24 × 22, the search icon).
ui::SpeedButton* BotaoPesquisa(QWidget* pai, const QString& nome, const QString& dica = QStringLiteral("Pesquisa"));

// The description of a looked-up code: a text bound to `campo`, at least `largura` wide
// (0: as it is), framed unless said.
ui::DBText* TextoPesquisa(QWidget* pai, const QString& nome, db::DataSource* fonte, const QString& campo,
                          int largura = 0, bool moldura = true);

// How a look-up row stands in its grid.
struct FormaLinhaPesquisa {
    // The edit, the button and the description in columns 1, 2 and 3 of the grid; otherwise
    // in one box over columns 1 and 2, with the room left after them.
    bool colunas = false;
    int espaco = 2;            // the box's spacing
    int colunasCaixa = 2;      // the grid columns the box spans
    int larguraEdit = 0;       // the edit's fixed width (0: as it is)
    int larguraDescricao = 0;  // the description's minimum width (0: as it is)
};

// Lays out a look-up row in the grid layout of `container`: `rotulo` (when given) in column 0,
// then the edit, its button, the description and `depois` (each but the edit may be null).
// The row is `linha`; -1 is the row the edit already stands in (its label stays there) or,
// when the edit is not in the grid, a new row after the last.
void DispoeLinhaPesquisa(QWidget* container, int linha, QWidget* rotulo, QWidget* edit, QWidget* botao,
                         QWidget* descricao, const FormaLinhaPesquisa& forma = {},
                         std::initializer_list<QWidget*> depois = {});

// ---------------------------------------------------------------- the refusal

// A refused value; an empty message is no refusal (the value is accepted, nothing is shown).
struct Recusa {
    QString mensagem;
    app::MsgType tipo = app::MsgType::Information;
    // The object name of the control that takes the focus; empty: the edit of the look-up
    // (none for a check of the whole record).
    QString foco;
    bool aborta = false;  // the exit is cancelled after the message (the focus stays in the edit)
    bool Aceita() const { return mensagem.isEmpty(); }
};

// Shows a look-up's refusal from the exit handler of `edit` inside `janela` (`sender`: the
// edit when it was left, the button after a search): the message, then the focus, on the
// control named by the refusal or on the edit. A refusal that cancels the exit focuses it at
// once when it came from the button (leaving the edit keeps the focus there) and ends with the
// silent abort; otherwise the exit goes on and the focus moves once the move under way is over
// (the edit is refocused only when the search's button sent it).
void MostraRecusa(QWidget* janela, const Recusa& r, QWidget* edit, QObject* sender);
