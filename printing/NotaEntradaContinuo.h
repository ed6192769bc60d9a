#pragma once
// The continuous forms: an invoice with any number of items on as many pages as it needs,
// each page with the header, a page that goes on ending with "A TRANSPORTAR" and the
// running total of its items and asterisks in the totals and carrier boxes, the next page
// bringing the total forward with "DE TRANSPORTE". Three Ambrenta forms (head office,
// Pradoval, Lestoria), which hand the invoices of companies 4 and 5 to their branch forms,
// and the Ostravel form.
#include <QObject>

namespace orvex {

class TRDprint;

void ImprimeNotaEntradaAmbrentaContinuo(QObject* owner, TRDprint* impressora, double sequencial);
void ImprimeNotaEntradaAmbrentaPradoval(QObject* owner, TRDprint* impressora, double sequencial);
void ImprimeNotaEntradaAmbrentaLestoria(QObject* owner, TRDprint* impressora, double sequencial);
void ImprimeNotaEntradaOstravel(QObject* owner, TRDprint* impressora, double sequencial);

}  // namespace orvex
