#pragma once
// The CastrivoCP form: an invoice of a supplier on one page, straight to the printer. An
// invoice not printed yet shows the number its company's next invoice would get (the
// highest stored number plus one, in the company's species and series when it numbers its
// invoices); the number is shown, not stored.
#include <QObject>

namespace orvex {

class TRDprint;

void ImprimeNotaEntradaCastrivoCP(QObject* owner, TRDprint* impressora, double sequencial);

}  // namespace orvex
