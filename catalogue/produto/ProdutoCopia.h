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

// The caller's steps inside the copy's transaction, each part optional.
struct PassosCopia {
    // Checks of the caller's own, run first: their reads go out ahead of the copy's look-ups, in
    // the same round trip (kept for them, db::Pipeline::Keep), and `confere` opens them and
    // raises to stop the copy before anything is written.
    std::vector<db::Database::Statement> leiturasConferencia;
    std::function<void()> confere;
    // The push of the new product: `haEnvio` tells, before the rows are written, whether there is
    // one (its reads, `leiturasEnvio`, go out with the look-ups); `envia` then pushes it before the
    // commit and raises when the push fails. Without a push the commit goes with the rows, in
    // their round trip (db::Pipeline::Commit).
    std::vector<db::Database::Statement> leiturasEnvio;
    std::function<bool()> haEnvio;
    std::function<void(const Copia&)> envia;
    // Reads of what the copy committed (the list's reload), sent after the COMMIT in its round
    // trip when the commit goes with the rows; their outcomes in `resultadosDepois` (none when
    // they were not sent).
    std::vector<db::Database::Statement> leiturasDepois;
    std::vector<db::Database::Outcome>* resultadosDepois = nullptr;
};

// Runs the copy with the caller's steps.
void CopiaProduto(db::Database& banco, Copia& c, const PassosCopia& passos = {});

}  // namespace produto
