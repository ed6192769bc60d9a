#pragma once
// The look-up fields of a family row (Q_Familia of catalogue/familia/FamiliaDados.h in edit or
// insert state): one table, BuscasFamilia, from which the family editor builds each field's
// row (label, code edit, search button, description), its F3 and its exit, and which the
// editor's tests walk. A group's rows stand in the table's order, the editor's own rows of the
// group (lead time, the radio groups) after them. A new look-up is a row here (with its search
// and look-up in RegrasCamposFamilia.cpp), its columns in ColunasFamilia.cpp (the recipe,
// db/ included, is there) and its cases in the tests' table of look-ups.
//
// Each look-up fills the name of what the code points to, and for the line, ICMS group and EFD
// type the key the family stores; it returns the refusal (CampoPesquisa.h), empty when the
// code is accepted. An inactive or unknown warehouse, and an unknown EFD type, line or ICMS
// group, is refused: the message (information), the code's key and name cleared, the exit
// cancelled. An empty EFD type, ICMS group or line clears only the name: the stored key stays
// until a valid code is typed. Unknown identifications, units and brands are taken with an
// empty name. Codes are bound as parameters.
#include <QString>
#include <span>

#include "CampoPesquisa.h"
#include "db/DataSet.h"

namespace familia {

// The groups of the editor's page of defaults that hold look-up rows.
enum class GrupoBusca { DadosBasicos, DadosProduto };

struct BuscaFamilia {
    const char* campo;    // the code column (the edit's field)
    const char* edit;     // the edit's object name (the required-field checks focus it by name)
    const char* botao;    // the search button's object name
    const char* rotulo;   // the label's object name
    const char* legenda;  // the label's caption
    GrupoBusca grupo;     // its rows follow the table's order
    int largura;          // the edit's width
    bool maiusculas;      // the edit types upper case
    const char* dica;     // the button's hint; null: "Pesquisa"
    const char* texto;      // the description's object name; null: no description
    const char* descricao;  // the description field; null: none
    const char* chave;      // the key the look-up stores beside the code; null: none
    PesquisaCampo (*pesquisa)();
    // The look-up run when a code is chosen or the edit is left; null: none of its own.
    Recusa (*busca)(db::DataSet&);
    // The column whose look-up runs when the edit is left instead (its refusal shown on that
    // column's edit); null: the row's own. Choosing in the search runs no look-up then.
    const char* saidaPor = nullptr;
};

// The family's look-up fields, in the order of the editor's rows (and of its focus).
std::span<const BuscaFamilia> BuscasFamilia();
// The row of the code column `campo`; null when it is no look-up field.
const BuscaFamilia* BuscaFamiliaDe(const QString& campo);

}  // namespace familia
