// The eighteen print exports: each checks that the host has handed over its session and that
// the sequential number can be an invoice's, then forwards the host's three arguments to its
// layout. The owner is a QObject* of the host (its invoice window, or any component), the
// printer its TRDprint*. Exceptions, the silent abort among them, reach the host's call.
#include "printing/NotaEntradaAmbrenta.h"
#include "printing/NotaEntradaCalverim.h"
#include "printing/NotaEntradaCastrivoCP.h"
#include "printing/NotaEntradaCliente.h"
#include "printing/NotaEntradaContinuo.h"
#include "printing/NotaEntradaFornecedor.h"
#include "printing/NotaEntradaFelmora.h"
#include "printing/NotaEntradaQuenadril.h"
#include "printing/LayoutNotaEntrada.h"
#include "rdprint/TRDprint.h"
#include "shell/Exports.h"

#include <QObject>

namespace {

using TRotina = void (*)(QObject*, orvex::TRDprint*, double);

void Imprime(TRotina rotina, void* owner, void* printer, double sequencial) {
    orvex::nota::ConfereImpressao(sequencial);
    rotina(static_cast<QObject*>(owner), static_cast<orvex::TRDprint*>(printer), sequencial);
}

}  // namespace

#define ORVEX_EXPORTA(exportacao, rotina)                                         \
    ORVEX_EXPORT void exportacao(void* owner, void* printer, double sequencial) { \
        Imprime(orvex::rotina, owner, printer, sequencial);                       \
    }

// The Ambrenta layouts.
ORVEX_EXPORTA(ex_imprime_nota_entrada_ambrenta, ImprimeNotaEntradaAmbrenta)
ORVEX_EXPORTA(ex_imprime_nota_entrada_ambrenta_sertano, ImprimeNotaEntradaAmbrentaSertano)
ORVEX_EXPORTA(ex_imprime_nota_entrada_ambrenta_norvale, ImprimeNotaEntradaAmbrentaNorvale)

// The continuous, supplier-based, client-based (the owner is the host's invoice window),
// Calverim and CastrivoCP layouts.
ORVEX_EXPORTA(ex_imprime_nota_entrada_ambrenta_continuo, ImprimeNotaEntradaAmbrentaContinuo)
ORVEX_EXPORTA(ex_imprime_nota_entrada_ambrenta_pradoval, ImprimeNotaEntradaAmbrentaPradoval)
ORVEX_EXPORTA(ex_imprime_nota_entrada_ambrenta_lestoria, ImprimeNotaEntradaAmbrentaLestoria)
ORVEX_EXPORTA(ex_ImpressaoNotaEntradaOstravel, ImprimeNotaEntradaOstravel)
ORVEX_EXPORTA(ex_ImpressaoNotaEntradaLindorel, ImprimeNotaEntradaLindorel)
ORVEX_EXPORTA(ex_imprime_nota_entrada_dunelbra, ImprimeNotaEntradaDunelbra)
ORVEX_EXPORTA(ex_ImprimeNotaEntradaPirelo, ImprimeNotaEntradaPirelo)
ORVEX_EXPORTA(ex_imprime_nota_entrada_belvina, ImprimeNotaEntradaBelvina)
ORVEX_EXPORTA(ex_imprime_nota_entrada_marvesta, ImprimeNotaEntradaMarvesta)
ORVEX_EXPORTA(ex_imprime_nota_entrada_tornaleza, ImprimeNotaEntradaTornaleza)
ORVEX_EXPORTA(ex_imprime_nota_entrada_calverim, ImprimeNotaEntradaCalverim)
ORVEX_EXPORTA(ex_imprime_nota_entrada_castrivoCP, ImprimeNotaEntradaCastrivoCP)

// The layouts that number the invoice when they print it; the owner is the host's invoice
// window.
ORVEX_EXPORTA(ex_ImprimeNotaEntradaFelmoraNovo, ImprimeNotaEntradaFelmoraNovo)
ORVEX_EXPORTA(ex_imprime_nota_entrada_felmora, ImprimeNotaEntradaFelmora)
ORVEX_EXPORTA(ex_imprime_nota_entrada_quenadril, ImprimeNotaEntradaQuenadril)
#undef ORVEX_EXPORTA
