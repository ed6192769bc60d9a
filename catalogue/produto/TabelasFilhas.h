#pragma once
// The child tables the copy of a product writes, each once with the statement that copies its
// rows into the new product (CopiaProduto runs them in the order of Todas, in its one
// transaction).
//
// How the copy takes a child table is decided once, where the table is listed: a table the copy
// writes stands here; the data class of the page that lists a table says which
// (produto::filhas::Copia: Escrita, or Fora with why the copy leaves it out; a data class that
// says neither does not compile), and one that says Escrita for a table not here, or Fora for
// one here, fails when the editor is made, naming the table (produto::filhas::DadosFilha).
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
