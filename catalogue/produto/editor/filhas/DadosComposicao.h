#pragma once
// The data of the product editor's lists of product links: the composition (the products a
// product is made of, per warehouse), the similar products, the traceability composition and
// the similar pallets. One class per child table, holding the query with its update statements
// and data source, its SQL and its dataset events (the rules are
// catalogue/produto/editor/filhas/RegrasComposicao.h). Each is made over the ContextoProduto,
// takes the product's key from the context's product row and registers its query with the
// context, so that the editor's show opens it for the product.
//
// The page that shows the lists owns these classes (catalogue/produto/editor/filhas/
// ProdutosDetalheComposicao.h); the composition record window edits DadosComposicao's current
// row. A test makes a data class and its record window over a context of its own.
//
// Reads ORVEX_VEN.COMPOSICAO, GRUPO_PRODUTO, COMPOSICAO_RASTREABILIDADE, PRODUTO_SIMILAR_PALLET
// with ORVEX_VEN.PRODUTO and ORVEX_MAT.ALMOXARIFADO; writes the four tables.
#include <QPointer>
#include <QWidget>
#include <functional>

#include "catalogue/produto/editor/filhas/ContextoProduto.h"
#include "catalogue/produto/editor/filhas/DadosFilha.h"
#include "db/Query.h"

namespace produto::filhas {

// ORVEX_VEN.COMPOSICAO: the components of the product per warehouse, with the component's code
// and description and the warehouse's name. Edited in the record window
// TF_ProdutosDetalheComposicaoProduto, each row in a transaction of its own.
class DadosComposicao : public DadosFilha {
public:
    explicit DadosComposicao(ContextoProduto& contexto);

    db::Query& Q_Composicao = Consulta;
    db::UpdateSQL& Upd_Composicao = Atualizacao;
    db::DataSource& DS_Composicao = Fonte;
    // The warehouse edit of the record window: it gets the focus when the warehouse is refused
    // while the window is up (set by the window).
    QPointer<QWidget> CampoAlmoxarifado;
    // Runs after a row was posted (the page's buttons of composition and similar products).
    std::function<void()> AposGravar;

    // A new row: its key from the sequence, the product, no stock take-down, no bonus, share 0.
    void Q_ComposicaoAfterInsert(db::DataSet& ds);
    // The display formats of the quantity and the shares.
    void Q_ComposicaoAfterOpen(db::DataSet& ds);
    // The composition checks in their order (warehouse, weight shares, component, share 0
    // without the product's ROMANEIO_COMPOSICAO mark): each shows its message and aborts.
    void Q_ComposicaoBeforePost(db::DataSet& ds);
    void Q_ComposicaoAfterPost(db::DataSet& ds);
    // Run by the page's delete once the row is gone: a product whose composition is empty
    // loses its ROMANEIO_COMPOSICAO mark (the product row goes into edit for it).
    void Q_ComposicaoAfterDelete(db::DataSet& ds);
};

// ORVEX_VEN.GRUPO_PRODUTO: the similar products that may replace the product, with their code
// and description. Edited in the grid: a row is inserted or deleted, never changed, and each
// post is written at once.
class DadosGrupoProduto : public DadosFilha {
public:
    explicit DadosGrupoProduto(ContextoProduto& contexto);

    db::Query& Q_Grupo_Produto = Consulta;
    db::UpdateSQL& Upd_Grupo_Produto = Atualizacao;
    db::DataSource& DS_Grupo_Produto = Fonte;
    // Runs after a posted row was written.
    std::function<void()> AposGravar;

    // A new row: its key from the sequence, the product.
    void Q_Grupo_ProdutoAfterInsert(db::DataSet& ds);
    // An empty row aborts silently; a stored row keeps its product; a typed code names the
    // similar product (unknown: refused); never the product itself; code and description read
    // again; refused while the product has composition rows.
    void Q_Grupo_ProdutoBeforePost(db::DataSet& ds);
    // Writes the row at once (back to insert or edit with what was typed when it fails).
    void Q_Grupo_ProdutoAfterPost(db::DataSet& ds);
};

// ORVEX_VEN.COMPOSICAO_RASTREABILIDADE: the products that go into the product for traceability.
// A row is added after a search and written at once, or deleted at once.
class DadosRastreabilidade : public DadosFilha {
public:
    explicit DadosRastreabilidade(ContextoProduto& contexto);

    db::Query& Q_ComposicaoRastreabilidade = Consulta;
    db::UpdateSQL& Upd_ComposicaoRastreabilidade = Atualizacao;
    db::DataSource& DS_ComposicaoRastreabilidade = Fonte;

    // A new row: its key from the sequence, the product.
    void Q_ComposicaoRastreabilidadeAfterInsert(db::DataSet& ds);
};

// ORVEX_VEN.PRODUTO_SIMILAR_PALLET: the products that may share the product's pallet. Read
// only; written by direct statements, each committed on its own, and read again.
class DadosSimilarPallet : public DadosFilha {
public:
    explicit DadosSimilarPallet(ContextoProduto& contexto);

    db::Query& Q_Similar_Pallet = Consulta;
    db::DataSource& DS_Similar_Pallet = Fonte;

    // A row of the product with `filho` (its key from the sequence).
    void Insere(double filho);
    // The current row.
    void ExcluiAtual();
};

}  // namespace produto::filhas
