#pragma once
// What the multi-page client forms that number their invoices share: the item statement
// with the client's state, the carry-over lines with the running total, masked values
// right-justified in their fields, and the fixed texts of a page.
#include <QString>
#include <cstddef>

namespace db {
class Query;
}

namespace orvex {

class TRDprint;

namespace nota {

// The item lines by the material's name, with the state of :UF joined; `comIpi` adds the
// item's IPI rate and amount.
QString TextoItensEstado(const QString& prg, bool comIpi);

// The carry-over lines, with the running total.
QString LinhaATransportar(double total);  // "A TRANSPORTAR....    " and "##,###,##0.00"
QString LinhaDeTransporte(double total);  // "DE TRANSPORTE .....  " and "###,###,##0.00"

// A column of the current row as text or number.
QString Txt(const db::Query& q, const char* campo);
double Num(const db::Query& q, const char* campo);
// The value in the mask, right-justified to the width.
QString Mascara(const char* mascara, double v, int largura);
// A rate in the mask "0%", or in `mascaraVazia` when the rate is empty; right-justified.
QString Percentual(const db::Query& q, const char* campo, const char* mascaraVazia, int largura);

struct TTextoFixo {
    int linha, coluna;
    const char* texto;
};
void ImprimeFixo(TRDprint& rd, const TTextoFixo& t);
template <size_t N>
void ImprimeFixos(TRDprint& rd, const TTextoFixo (&textos)[N]) {
    for (const TTextoFixo& t : textos) ImprimeFixo(rd, t);
}

}  // namespace nota
}  // namespace orvex
