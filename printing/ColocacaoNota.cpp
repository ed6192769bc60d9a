/*
 * Prints one item of a note: Coloca decides whether and where it goes, and Formata turns the field
 * of the current row into text by the item's format.
 */
#include "printing/ColocacaoNota.h"

#include "core/FormatFloat.h"
#include "core/FormatSettings.h"
#include "db/Query.h"
#include "printing/LayoutNotaEntrada.h"
#include "rdprint/TRDprint.h"

namespace orvex::nota {

QString Formata(db::Query& linha, const TColocacao& c, int corte) {
    // Must come before the field lookup: here campo holds the text to print, not a field name.
    if (c.formato == TFormato::Literal) return QString::fromUtf8(c.campo);
    const db::Field& f = linha.FieldByName(QString::fromUtf8(c.campo));
    switch (c.formato) {
    // corte limits the length of this format only; 0 or less means the whole text.
    case TFormato::Texto: return corte > 0 ? f.AsString().left(corte) : f.AsString();
    case TFormato::Numero: return NumeroNota(f);
    case TFormato::Valor: return Valor(f.AsFloat());
    case TFormato::Valor10: return Valor10(f.AsFloat());
    case TFormato::Cgc: return MascaraCgc(f.AsString());
    // A null date prints as empty text.
    case TFormato::Data: return f.IsNull() ? QString() : DateToStr(f.AsDateTime().date());
    case TFormato::TextoDireita: return AlinhaDireitaSimples(f.AsString(), c.largura);
    case TFormato::Milhar: return AlinhaDireitaSimples(FormatFloat(QStringLiteral("#,##0.00"), f.AsFloat()), c.largura);
    case TFormato::ValorDireita: return AlinhaDireitaSimples(Valor(f.AsFloat()), c.largura);
    case TFormato::Inteiro: return FormatFloat(QStringLiteral("#0"), f.AsFloat());
    case TFormato::Literal: break;
    }
    return {};
}

void Coloca(TRDprint& rd, db::Query& dados, const TColocacao& c, const TLugar& lugar, int linha) {
    if (!lugar.Usado()) return;
    // Such an item is left out entirely at zero or below.
    if (c.soPositivo && dados.FieldByName(QString::fromUtf8(c.campo)).AsFloat() <= 0) return;
    const QString texto = Formata(dados, c, lugar.corte);
    // A positive linha overrides the place's own line; the column stays the place's.
    const int l = linha > 0 ? linha : lugar.linha;
    if (lugar.estilo)
        rd.ImpF(l, lugar.coluna, texto, lugar.estilo);
    else
        rd.Imp(l, lugar.coluna, texto);
}

}  // namespace orvex::nota
