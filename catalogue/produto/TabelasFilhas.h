#pragma once
// The child tables of a product and of its material, each stated once with how the copy of a
// product takes it: the statement that copies its rows into the new product (CopiaProduto runs
// them in the order of Todas, in its one transaction), or why the copy leaves it out.
//
// The editor's pages name the table of each child list they register with their context
// (produto::filhas::ContextoProduto::RegistraConsulta, DeclaraConsulta), so that a new child table
// is added here, where the copy is decided, before a page can show it.
#include <vector>

namespace produto::tabelas {

struct TabelaFilha {
    const char* nome;      // schema and table
    const char* copia;     // the copy's INSERT ... SELECT, or null
    const char* semCopia;  // why the copy leaves the table out (when copia is null)
};

// Of the product (SEQUENCIAL_PRODUTO).
extern const TabelaFilha Composicao, ComposicaoRastreabilidade, GrupoProduto, ProdutoPcp, ComposicaoCertificado,
    TabelaNutricional, SimilarPallet, CotaVendaProduto;
// Of its material (CODIGO_MATERIAL).
extern const TabelaFilha MaterialFornecedor, Estoque, ConversaoUnidade;
// Not copied.
extern const TabelaFilha ProdutoEan, RegistroRotulo, PadraoProduto, ImagensFichaTecnica;

// Every child table; the copied ones in the order the copy writes them.
const std::vector<const TabelaFilha*>& Todas();

}  // namespace produto::tabelas
