// The print exports of the Ambrenta layouts: each forwards the host's three arguments to
// its layout. The owner is a QObject* of the host (its invoice window, or any component),
// the printer its TRDprint*. Exceptions, the silent abort among them, reach the host's call.
#include "printing/NotaEntradaAmbrenta.h"
#include "printing/NotaEntradaCalverim.h"
#include "printing/NotaEntradaCastrivoCP.h"
#include "printing/NotaEntradaCliente.h"
#include "printing/NotaEntradaContinuo.h"
#include "printing/NotaEntradaFornecedor.h"
#include "printing/NotaEntradaFelmora.h"
#include "printing/NotaEntradaQuenadril.h"
#include "rdprint/TRDprint.h"
#include "shell/Exports.h"

#include <QObject>

ORVEX_EXPORT void ex_imprime_nota_entrada_ambrenta(void* owner, void* printer, double sequencial) {
    orvex::ImprimeNotaEntradaAmbrenta(static_cast<QObject*>(owner), static_cast<orvex::TRDprint*>(printer), sequencial);
}

ORVEX_EXPORT void ex_imprime_nota_entrada_ambrenta_sertano(void* owner, void* printer, double sequencial) {
    orvex::ImprimeNotaEntradaAmbrentaSertano(static_cast<QObject*>(owner), static_cast<orvex::TRDprint*>(printer),
                                             sequencial);
}

ORVEX_EXPORT void ex_imprime_nota_entrada_ambrenta_norvale(void* owner, void* printer, double sequencial) {
    orvex::ImprimeNotaEntradaAmbrentaNorvale(static_cast<QObject*>(owner), static_cast<orvex::TRDprint*>(printer),
                                             sequencial);
}

// The continuous, supplier-based, client-based (the owner is the host's invoice window),
// Calverim and CastrivoCP layouts.
#define ORVEX_EXPORTA(exportacao, rotina)                                                       \
    ORVEX_EXPORT void exportacao(void* owner, void* printer, double sequencial) {               \
        orvex::rotina(static_cast<QObject*>(owner), static_cast<orvex::TRDprint*>(printer), sequencial); \
    }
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
#undef ORVEX_EXPORTA

// The layouts that number the invoice when they print it; the owner is the host's invoice
// window.
ORVEX_EXPORT void ex_ImprimeNotaEntradaFelmoraNovo(void* owner, void* printer, double sequencial) {
    orvex::ImprimeNotaEntradaFelmoraNovo(static_cast<QObject*>(owner), static_cast<orvex::TRDprint*>(printer),
                                         sequencial);
}

ORVEX_EXPORT void ex_imprime_nota_entrada_felmora(void* owner, void* printer, double sequencial) {
    orvex::ImprimeNotaEntradaFelmora(static_cast<QObject*>(owner), static_cast<orvex::TRDprint*>(printer), sequencial);
}

ORVEX_EXPORT void ex_imprime_nota_entrada_quenadril(void* owner, void* printer, double sequencial) {
    orvex::ImprimeNotaEntradaQuenadril(static_cast<QObject*>(owner), static_cast<orvex::TRDprint*>(printer),
                                       sequencial);
}
