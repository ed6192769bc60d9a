#pragma once
// The child tables of a product and of its material, each stated once with how the copy of a
// product takes it: the statement that copies its rows into the new product (CopiaProduto runs
// them in the order of Todas, in its one transaction), or why the copy leaves it out.
//
// The editor's pages name the table of each child list by its name (Tabela, through their data
// class, produto::filhas::DefinicaoFilha), so that a new child table is added here, where the
// copy is decided, before a page can show it: a name not in Todas() fails the page's data class
// when the editor is made, naming the table.
#include <vector>

namespace produto::tabelas {

struct TabelaFilha {
    const char* nome;      // schema and table
    const char* copia;     // the copy's INSERT ... SELECT, or null
    const char* semCopia;  // why the copy leaves the table out (when copia is null)
};

// Every child table; the copied ones in the order the copy writes them.
const std::vector<const TabelaFilha*>& Todas();

// The child table of that name (schema and table, as in Todas()); raises, naming it, for a table
// that is not one.
const TabelaFilha& Tabela(const char* nome);

}  // namespace produto::tabelas
