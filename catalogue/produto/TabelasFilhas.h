#pragma once
// The child tables the copy of a product writes, each once with the statement that copies its
// rows into the new product (CopiaProduto runs them in the order of Todas, in its one
// transaction).
//
// How the copy takes a child table is decided once, where the table is listed: a table the copy
// writes stands here; a table it leaves out says why in the data class of the page that lists
// it (produto::filhas::DefinicaoFilha::semCopia). A page's data class that does neither, or
// both, fails when the editor is made, naming the table (produto::filhas::DadosFilha).
#include <vector>

namespace produto::tabelas {

struct TabelaFilha {
    const char* nome;      // schema and table
    const char* copia;     // the copy's INSERT ... SELECT, or null
    const char* semCopia;  // why the copy leaves the table out (when copia is null)
};

// The tables the copy writes, in the order it writes them.
const std::vector<const TabelaFilha*>& Todas();

// The copied table of that name (schema and table, in any case), or null.
const TabelaFilha* Copiada(const char* nome);

// The same, raising for a table the copy does not write, naming it.
const TabelaFilha& Tabela(const char* nome);

}  // namespace produto::tabelas
