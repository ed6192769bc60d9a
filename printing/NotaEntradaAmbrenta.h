#pragma once
// The Ambrenta firm's incoming-invoice layouts: the head office's form, which hands the
// invoices of the Sertano (company 4) and Norvale (company 5) branches to their own forms,
// and the two branch forms.
#include <QObject>

namespace orvex {

class TRDprint;

void ImprimeNotaEntradaAmbrenta(QObject* owner, TRDprint* impressora, double sequencial);
void ImprimeNotaEntradaAmbrentaSertano(QObject* owner, TRDprint* impressora, double sequencial);
void ImprimeNotaEntradaAmbrentaNorvale(QObject* owner, TRDprint* impressora, double sequencial);

// The company dispatch of the Ambrenta layouts: an invoice of company 4 or 5 is printed by
// its branch layout, after which the silent abort ends the caller. Returns normally for any
// other company (and for an invoice that is not found).
void DespachaFilialAmbrenta(QObject* owner, TRDprint* impressora, double sequencial, const QString& sqlEmpresa);
// The same for a company code already read.
void DespachaFilialAmbrenta(QObject* owner, TRDprint* impressora, double sequencial, int empresa);

}  // namespace orvex
