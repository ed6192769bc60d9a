#pragma once
// Placement tables of the forms whose values do not follow the frame's blocks: each entry
// names a column of the row (or a literal text), how it is written and, per form, where and
// in which style it goes.
#include "rdprint/PageModel.h"

#include <QString>

namespace db {
class Query;
}

namespace orvex {

class TRDprint;

namespace nota {

enum class TFormato {
    Texto,         // as read; the first `corte` characters of the place when it gives a cut
    Literal,       // the entry's text itself
    Numero,        // "000000"
    Valor,         // "###,###,##0.00"
    Valor10,       // the same, right-justified to 10 with AlinhaDireita
    Cgc,           // the tax id mask
    Data,          // a date value in the short date format
    // right-justified to `largura` with AlinhaDireitaSimples:
    TextoDireita,  // the text as read
    Milhar,        // "#,##0.00"
    ValorDireita,  // "###,###,##0.00"
    Inteiro,       // "#0" (not justified)
};

struct TColocacao {
    const char* campo;  // the column, or the text of a literal
    TFormato formato = TFormato::Texto;
    int largura = 0;
    bool soPositivo = false;  // placed only when the value is greater than 0
};

// Where a form places an entry; a column of 0 leaves it out. Item entries take their row
// from the running item row.
struct TLugar {
    int linha = 0;
    int coluna = 0;
    TEstilos estilo = {};
    int corte = 0;
    bool Usado() const { return coluna > 0; }
};

// The entry's value of the current row as the form writes it.
QString Formata(db::Query& linha, const TColocacao& c, int corte = 0);
// Places the entry at its place (at `linha` when given); nothing for an unused place or, for
// an entry placed only when positive, a value of 0 or less.
void Coloca(TRDprint& rd, db::Query& dados, const TColocacao& c, const TLugar& lugar, int linha = 0);

}  // namespace nota
}  // namespace orvex
