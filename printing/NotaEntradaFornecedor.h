#pragma once
// Single-page forms of an invoice whose partner is its supplier: Lindorel (payable titles
// flowing along the rows), Solvanto (amount in words, two titles; reached only from the
// Dunelbra and Pirelo forms, for company 3), Dunelbra and Pirelo, and Belvina (the
// invoice-type mark by the company's parameters, the set-up dialog at every print).
#include <QObject>

namespace orvex {

class TRDprint;

void ImprimeNotaEntradaLindorel(QObject* owner, TRDprint* impressora, double sequencial);
void ImprimeNotaEntradaSolvanto(QObject* owner, TRDprint* impressora, double sequencial);
void ImprimeNotaEntradaDunelbra(QObject* owner, TRDprint* impressora, double sequencial);
void ImprimeNotaEntradaPirelo(QObject* owner, TRDprint* impressora, double sequencial);
void ImprimeNotaEntradaBelvina(QObject* owner, TRDprint* impressora, double sequencial);

}  // namespace orvex
