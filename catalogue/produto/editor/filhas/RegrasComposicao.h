#pragma once
// The rules of the product's composition and product links that the data classes, the
// composition page and its record window run: the checks of a composition row before it is
// posted (in their order), the component and similar products the product may not take, the
// mutual exclusion of composition and similar products, and the shipped orders that keep a
// composition row. Each is a function over the database or over a row, so that it can be
// checked without a window; the dataset event or the page's handler calls it and shows the
// refusal.
//
// Reads ORVEX_VEN.PRODUTO, ORVEX_VEN.COMPOSICAO, ORVEX_VEN.GRUPO_PRODUTO, ORVEX_MAT.MATERIAL,
// ORVEX_MAT.ESTOQUE, ORVEX_MAT.V_ALMOXARIFADO, ORVEX_MAT.ALMOXARIFADO, ORVEX_VEN.PEDIDO with
// ORVEX_VEN.ITEM_PEDIDO. Writes nothing; locks the product row for the sum of shares.
#include <QString>

#include "db/DataSet.h"
#include "db/Database.h"
#include "db/Query.h"

namespace produto::composicao {

// The checks of a composition row before it is posted, in their order. Each gives the message
// that refuses the row, or empty. The row's SEQUENCIAL_PRODUTO is the composed product.
// The warehouse must be the material's default one or one with a stock row of the material.
QString RecusaAlmoxarifado(db::Database& banco, db::DataSet& c);
// The weight shares of the row's warehouse, the row's own share replacing its stored one, add
// up to at most 100 (exact decimals, both sides rounded to two places, halves to even). The
// product row is locked first (TravaProduto), so that two sessions' checks run one after the
// other and the second counts the first one's committed share.
QString RecusaSomaPesos(db::Database& banco, db::DataSet& c);
// Locks the product row until the transaction ends (waiting a bounded time), for a check over
// the product's committed child rows that must see another session's save of the same check:
// each check of this kind takes it before it reads. Other writers of the product and its rows
// are not held (the lock lets key references through). Outside a transaction it holds nothing.
void TravaProduto(db::Database& banco, const QVariant& sequencialProduto);
// The component: raises "Produto não encontrado!" when the code names no product; refuses the
// product itself (or a product that has it as a similar product); else the row's
// SEQUENCIAL_PRODUTO_FILHO becomes the product the code names.
QString RecusaComponente(db::Database& banco, db::DataSet& c);
// A share of 0 on a new row, or on a row whose share changed, needs `romaneioComposicao`.
bool FaltaPercentualPeso(db::DataSet& c, bool romaneioComposicao);

// Whether `filho` may not be a component of `produto`: the product itself, or a product that
// names it as its own similar product.
bool ProdutoProibido(db::Database& banco, double produto, double filho);

// Whether the product has composition rows / similar products (the two exclude each other).
bool TemComposicao(db::Database& banco, double sequencialProduto);
bool TemSimilares(db::Database& banco, double sequencialProduto);
// The queries of the two (parameter sequencial_produto, a row when the answer is yes), for a
// caller that opens them with reads of its own.
void PreparaTemComposicao(db::Query& q);
void PreparaTemSimilares(db::Query& q);

// Whether the product has shipped order items in the company: its composition rows in that
// company's warehouses are kept then. MensagemPedidoExpedido is the warning the delete shows.
bool existePedidoExpedido(db::Database& banco, double sequencialProduto, double codigoEmpresa);
QString MensagemPedidoExpedido(const QString& codigoProduto);

}  // namespace produto::composicao
