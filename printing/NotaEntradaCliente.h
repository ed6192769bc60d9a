#pragma once
// Single-page forms whose partner is the client of the host window's invoice record, shown
// in the printer's preview first: Marvesta and Tornaleza. The carrier is the invoice's own or,
// when it has none, the one of the window's record. The owner argument must be the host's
// incoming-invoice window.
#include <QObject>

namespace orvex {

class TRDprint;

void ImprimeNotaEntradaMarvesta(QObject* owner, TRDprint* impressora, double sequencial);
void ImprimeNotaEntradaTornaleza(QObject* owner, TRDprint* impressora, double sequencial);

}  // namespace orvex
