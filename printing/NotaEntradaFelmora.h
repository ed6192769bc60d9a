#pragma once
// The Felmora firm's incoming-invoice forms: the invoice is numbered when it is printed, the
// partner is the client of the host's invoice window with the address of the rural property
// chosen there, and the items run over as many pages as they need with carry-over lines.
// The new form has two more item columns (the item's IPI rate and amount) and its item
// columns further left.
#include <QObject>

namespace orvex {

class TRDprint;

void ImprimeNotaEntradaFelmora(QObject* owner, TRDprint* impressora, double sequencial);
void ImprimeNotaEntradaFelmoraNovo(QObject* owner, TRDprint* impressora, double sequencial);

}  // namespace orvex
