#pragma once
// DadosFilha: the one shape of the data of a child list of the product editor. Each child table
// a page lists has one data class, derived from this base, that stands beside its page (the
// page's unit pair, or a Dados<Group> pair beside the page unit of that group) and keeps only
// its table's rules: its SQL, its dataset events, its direct statements.
//
// The base holds what every list repeats: the query (named, with its SQL, writing through its
// update statements with cached updates, or read only when it has none), the update
// statements, the data source the page's grid and the record window bind to, the
// registration with the context (the editor's show opens the query for the product or its
// material, or the page opens it itself), the child table it lists with how the copy of a
// product takes it, and the new row's key drawn from its sequence. A test makes a data class over a context of its own (ContextoDeTeste.h).
#include "catalogue/produto/TabelasFilhas.h"
#include "catalogue/produto/editor/filhas/ContextoProduto.h"
#include "db/Query.h"

namespace produto::filhas {

// Who opens a child list: the editor's show, for the product (parameter SEQUENCIAL_PRODUTO) or
// for its material (CODIGO_MATERIAL), or the page itself (its page chosen, a search).
enum class Abertura { PeloProduto, PeloMaterial, PelaPagina };

// How the copy of a product takes a list's table, as its data class says it: the definition of
// a child list has no default for it, so a data class that does not say does not compile ("use
// of deleted function 'produto::filhas::Copia::Copia()'").
class Copia {
public:
    Copia() = delete;  // say how the copy takes the table: .copia = Copia::Escrita() or Copia::Fora("why")
    // The copy writes the table: its copy statement stands in catalogue/produto/TabelasFilhas.cpp.
    static constexpr Copia Escrita() { return Copia(nullptr); }
    // The copy leaves the table out, for the reason given.
    static constexpr Copia Fora(const char* porque) { return Copia(porque); }

    const char* semCopia;  // null: written by the copy

private:
    explicit constexpr Copia(const char* porque) : semCopia(porque) {}
};

// A child list, as its data class gives it to the base.
struct DefinicaoFilha {
    const char* nome;                    // the query's component name (Q_...)
    const char* sql;                     // its select
    const char* tabela;  // the child table it lists (schema and table)
    // How the copy of a product takes the table (no default). Said written with no copy
    // statement for it, or left out with one, fails the data class, naming the table.
    Copia copia;
    Abertura abertura = Abertura::PeloProduto;
    // The statements that write its rows; all three null: a read-only list (written by direct
    // statements, if at all). A null one of the three is left unset.
    const char* insere = nullptr;
    const char* altera = nullptr;
    const char* exclui = nullptr;
    // A new row's key column and the sequence it is drawn from (NovaChave); null: the key is
    // chosen by the user or drawn by the insert statement.
    const char* chave = nullptr;
    const char* sequencia = nullptr;
};

class DadosFilha {
public:
    DadosFilha(const DadosFilha&) = delete;
    DadosFilha& operator=(const DadosFilha&) = delete;

    ContextoProduto& Contexto;
    db::Query Consulta;
    db::UpdateSQL Atualizacao;
    db::DataSource Fonte{&Consulta};

    // The product row's SEQUENCIAL_PRODUTO as a number (0 when it has none).
    double SequencialProduto() const;

protected:
    DadosFilha(ContextoProduto& contexto, const DefinicaoFilha& definicao);
    ~DadosFilha() = default;

    // A new row's key, drawn from its sequence (the data class's AfterInsert calls it where the
    // row takes its key).
    void NovaChave(db::DataSet& ds) const;

private:
    const char* chave_;
    const char* sequencia_;
    tabelas::TabelaFilha foraDaCopia_;  // the table as the context lists it, when the copy leaves it out
};

}  // namespace produto::filhas
