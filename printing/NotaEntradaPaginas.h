#pragma once
// What the multi-page client forms that number their invoices share: the header statement
// of the client that the invoice window names (the single-page client form reads its header
// through it too), the item statement with the client's state, the carry-over lines with the
// running total, masked values right-justified in their fields, and the fixed texts of a page.
#include <QString>
#include <cstddef>

namespace db {
class Query;
}

namespace orvex {

class TRDprint;

namespace nota {

// The header of the client named by the window's record (:CODIGO_CLIENTE) for the invoice
// :SEQUENCIAL_NOTA_ENTRADA.
struct TCabecalhoRegistroCliente {
    QString prg;                     // the change marker, on a line of its own; may be empty
    bool ieTransportadora = false;   // the carrier's state registration, INSCRICAO_ESTADUAL_TRANSP
    // The client's address columns, ENDERECO_CLIENTE to UF_CLIENTE, each line ending in a comma.
    QString enderecoCliente;
    // The invoice's carrier, or the window's (:TRANSPORTADORA) for an invoice without one; the
    // invoice has then no header row when neither exists. Else the invoice's carrier, if any.
    bool transportadoraDaJanela = false;
};
QString TextoCabecalhoRegistroCliente(const TCabecalhoRegistroCliente& c);
// The client's own address columns; `comBranco` puts one more blank before the number.
QString EnderecoDoCliente(bool comBranco);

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

// A value placed at a row and column: a column of the row as text (no mask), a column in a
// numeric mask right-justified to a width, or, without a column, the literal text in `formato`.
struct TValorNaPagina {
    int linha, coluna;
    const char* campo;
    const char* formato = nullptr;
    int largura = 0;
};
void ImprimeValor(TRDprint& rd, const db::Query& q, const TValorNaPagina& v);
template <size_t N>
void ImprimeValores(TRDprint& rd, const db::Query& q, const TValorNaPagina (&valores)[N]) {
    for (const TValorNaPagina& v : valores) ImprimeValor(rd, q, v);
}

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
