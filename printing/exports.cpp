// The print exports, one for each line of their list (ExportacoesImpressao.def): each checks
// that the host has handed over its session and that the sequential number can be an
// invoice's, then forwards the host's three arguments to its layout. The owner is a QObject*
// of the host (its invoice window, or any component), the printer its TRDprint*. Exceptions,
// the silent abort among them, reach the host's call.
#include "printing/NotaEntradaAmbrenta.h"
#include "printing/NotaEntradaCalverim.h"
#include "printing/NotaEntradaCastrivoCP.h"
#include "printing/NotaEntradaCliente.h"
#include "printing/NotaEntradaContinuo.h"
#include "printing/NotaEntradaFornecedor.h"
#include "printing/NotaEntradaFelmora.h"
#include "printing/NotaEntradaQuenadril.h"
#include "printing/ExportacoesImpressao.h"
#include "printing/LayoutNotaEntrada.h"
#include "db/Database.h"
#include "rdprint/TRDprint.h"

#include <QObject>

// The layout routines of the list (each also declared by its unit's header).
namespace orvex {
#define ORVEX_EXPORTACAO_IMPRESSAO(exportacao, rotina, dono) void rotina(QObject* owner, TRDprint* impressora, double sequencial);
#include "printing/ExportacoesImpressao.def"
#undef ORVEX_EXPORTACAO_IMPRESSAO
}  // namespace orvex

namespace {

using TRotina = void (*)(QObject*, orvex::TRDprint*, double);

void Imprime(TRotina rotina, void* owner, void* printer, double sequencial) {
    db::Database::ForgetObserved();  // the host had the session until now
    orvex::nota::ConfereImpressao(sequencial);
    rotina(static_cast<QObject*>(owner), static_cast<orvex::TRDprint*>(printer), sequencial);
}

}  // namespace

// One export for each line of the list, in its order.
#define ORVEX_EXPORTACAO_IMPRESSAO(exportacao, rotina, dono)                      \
    ORVEX_EXPORT void exportacao(void* owner, void* printer, double sequencial) { \
        Imprime(orvex::rotina, owner, printer, sequencial);                       \
    }
#include "printing/ExportacoesImpressao.def"
#undef ORVEX_EXPORTACAO_IMPRESSAO
