#pragma once
// The copy of a product into a new product: the product row with a new sequence, product code,
// material code and bar code, and the child rows of the product (composition, traceability
// composition, similar products, descriptions per language, certificate composition, nutrition
// table, similar pallets, sales quotas) and of its material (supplier codes, stock places, unit
// conversions), written in one transaction.
//
// CopiaProduto runs inside a transaction of the given database (it begins one, or nests in the
// caller's): it checks the new code again under a lock on that code, so that two users copying
// to the same code at once get one copy and one refusal, refuses an origin whose material's
// label layout is inactive and a typed code that is already a material, writes the rows, runs
// the push hook, and commits. Any failure raises and leaves nothing of the copy.
#include <QString>
#include <functional>
#include <vector>

#include "core/Exceptions.h"
#include "db/Database.h"

namespace db {
class Database;
}

namespace produto {

struct Copia {
    double codigoOrigem = 0;  // the origin's product code
    double novoCodigo = 0;    // the new code as the user left it in the dialog
    double sqProduto = 0;     // the new product's sequence (drawn)
    double codProduto = 0;    // the new product code
    double codMaterial = 0;   // the new material code (drawn, or the typed code)
    QString codigoBarra;      // out: the new product's bar code
};

// A refusal that the dialog shows as an error before the copy's failure box (the inactive label
// layout, a material that has the typed code).
class ERecusaCopia : public orvex::Exception {
public:
    using orvex::Exception::Exception;
};

// The bar code of a new product: the sequence's digits, with as many leading zeros as it takes
// to be a bar code no product has.
QString CodigoBarraNovo(db::Database& banco, double sqProduto);

// The statement that writes the new product's row: the origin's columns carried over, the new
// sequence, codes and bar code in their place.
QString SqlInsereProduto();

// Runs the copy; `envia` (may be empty) pushes the new product before the commit and raises
// when the push fails. `leiturasDepois`: reads `envia` makes first, sent with the inserts (after
// them, in the same round trip) and kept for it (Database::SendAhead).
void CopiaProduto(db::Database& banco, Copia& c, const std::function<void(const Copia&)>& envia,
                  const std::vector<db::Database::Statement>& leiturasDepois = {});

}  // namespace produto
