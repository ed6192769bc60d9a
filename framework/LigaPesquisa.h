#pragma once
// The look-up wiring of an edit and its search button, one for every window.
//
// F3 in the edit clicks the button, but only while the search may run: the button enabled
// and not hidden inside its window, the edit not read-only (a read-only edit keeps its value,
// whatever its button's state). The button's click focuses the edit, runs the search and,
// when a value was chosen and the data source can edit, writes it into the field and runs
// the exit handler with the button as sender. The same exit handler runs when the edit is
// left.
#include <QString>
#include <QVariant>
#include <functional>

#include "db/DataSet.h"
#include "ui/Control.h"
#include "ui/Widgets.h"

// Whether F3 in `edit` may click `botao` now.
bool PesquisaLiberada(const QWidget* edit, const QWidget* botao);

// The F3 part of a key-down handler (the edit's own or the window's): when the key is F3 and
// PesquisaLiberada holds, swallows the key, clicks the button and returns true.
bool TeclaPesquisa(int& key, const QWidget* edit, ui::SpeedButton* botao);

// F3 in the edit (a control of ui:: or of the framework) clicks the button while
// PesquisaLiberada holds; the key is swallowed then, and only then. Replaces the edit's
// key-down handler.
void LigaTeclaPesquisa(QWidget* edit, ui::SpeedButton* botao);

// How a look-up writes and what it does around the search.
struct OpcoesPesquisa {
    // The focus goes into the edit before the search opens.
    bool focaAntes = true;
    // Writes the chosen value into the field; SetValue when empty.
    std::function<void(db::Field&, const QVariant&)> escreve;
};

// The whole wiring: F3 (LigaTeclaPesquisa), the button's click and the edit's exit.
// `pesquisa` opens the search and returns the chosen value (invalid or null: cancelled); the
// value goes into `campo` of the data set of `fonte`. `saida`, when given, runs after a value
// was written (sender: the button) and becomes the edit's exit handler.
void LigaPesquisa(QWidget* edit, ui::SpeedButton* botao, db::DataSource* fonte, const QString& campo,
                  std::function<QVariant()> pesquisa, ui::NotifyEvent saida, OpcoesPesquisa opcoes = {});
