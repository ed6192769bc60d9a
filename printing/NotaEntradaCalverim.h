#pragma once
// The Calverim form: an invoice of a supplier with an upper area for goods (materials of type
// P or M) and a lower area for services (type S), with the service total and the ISS beside
// the services. What does not fit goes on further pages: a page that goes on ends each area
// with "A TRANSPORTAR" and its running total and fills the totals and carrier boxes with
// asterisks; the next page brings each total forward with "DE TRANSPORTE". Always shown in
// the printer's preview first; no set-up dialog.
#include <QObject>

namespace orvex {

class TRDprint;

void ImprimeNotaEntradaCalverim(QObject* owner, TRDprint* impressora, double sequencial);

}  // namespace orvex
