#pragma once
// The Quenadril firm's incoming-invoice form: the client and, for an invoice without
// carrier, the carrier come from the host's invoice window; the printer set-up is asked at
// every print; the invoice is numbered when it is printed (the number is not on the form);
// the items run over pages of 14 lines with carry-over lines.
#include <QObject>

namespace orvex {

class TRDprint;

void ImprimeNotaEntradaQuenadril(QObject* owner, TRDprint* impressora, double sequencial);

}  // namespace orvex
