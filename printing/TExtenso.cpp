/*
 * Spells an amount in Portuguese by working in whole centavos. ValorPorExtenso rounds once, splits
 * the total into reais and centavos and adds the currency words. Inteiro cuts the reais into
 * groups of three digits and joins them with their scale words, while Trinca spells a single group
 * and also the centavos.
 */
#include "printing/TExtenso.h"

#include <QStringList>
#include <cmath>

namespace orvex {

namespace {

const char* const kUnidades[] = {"", "um", "dois", "três", "quatro", "cinco", "seis", "sete", "oito", "nove",
                                 "dez", "onze", "doze", "treze", "quatorze", "quinze", "dezesseis", "dezessete",
                                 "dezoito", "dezenove"};
const char* const kDezenas[] = {"", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta",
                                "oitenta", "noventa"};
const char* const kCentenas[] = {"", "cento", "duzentos", "trezentos", "quatrocentos", "quinhentos", "seiscentos",
                                 "setecentos", "oitocentos", "novecentos"};

// 1 to 999.
QString Trinca(int n) {
    // Only an exact hundred is "cem"; 101 goes on to the table and becomes "cento e um".
    if (n == 100) return QStringLiteral("cem");
    QStringList partes;
    if (n >= 100) partes << QString::fromUtf8(kCentenas[n / 100]);
    const int resto = n % 100;
    if (resto >= 20) {
        partes << QString::fromUtf8(kDezenas[resto / 10]);
        if (resto % 10) partes << QString::fromUtf8(kUnidades[resto % 10]);
    } else if (resto > 0) {
        partes << QString::fromUtf8(kUnidades[resto]);
    }
    return partes.join(QStringLiteral(" e "));
}

struct Escala {
    const char* singular;
    const char* plural;
};
// 10^3 to 10^12; thousands have no "um" in front ("mil", not "um mil").
const Escala kEscalas[] = {{"mil", "mil"}, {"milhão", "milhões"}, {"bilhão", "bilhões"}, {"trilhão", "trilhões"}};

// A whole number of 0 to 999 999 999 999 999.
QString Inteiro(long long n) {
    if (n == 0) return QStringLiteral("zero");
    int grupos[5];
    for (int& g : grupos) {
        // Lowest group first: 1234567 fills the array with 567, 234, 1, 0, 0.
        g = int(n % 1000);
        n /= 1000;
    }
    QStringList partes;
    int ultimo = -1;  // the group of the lowest order that is not zero
    for (int i = 0; i < 5; ++i)
        if (grupos[i]) {
            ultimo = i;
            break;
        }
    for (int i = 4; i >= 0; --i) {
        const int g = grupos[i];
        if (!g) continue;
        QString texto;
        if (i == 0)
            texto = Trinca(g);
        else if (i == 1)
            texto = g == 1 ? QStringLiteral("mil") : Trinca(g) + QStringLiteral(" mil");
        else
            texto = Trinca(g) + QLatin1Char(' ') + QString::fromUtf8(g == 1 ? kEscalas[i - 1].singular : kEscalas[i - 1].plural);
        // The separator depends on the group that follows, so it is appended to the part before it
        // and the final join adds nothing. 2500000 gives "dois milhões e quinhentos mil".
        if (!partes.isEmpty()) {
            // "mil e cem", "mil e vinte", but "mil, duzentos e trinta"
            const bool comE = i == ultimo && (g < 100 || g % 100 == 0);
            partes.last() += comE ? QStringLiteral(" e ") : QStringLiteral(", ");
        }
        partes << texto;
    }
    return partes.join(QString());
}

}  // namespace

QString ValorPorExtenso(double valor) {
    const bool negativo = valor < 0;
    // The small addition lifts products that binary fractions leave just under a half: 1.005 * 100
    // is slightly below 100.5 and still rounds to 101. Rounding before the split lets 1.999 become
    // 2 reais, with no centavos left over.
    const long long centavosTotal = std::llround(std::fabs(valor) * 100.0 + 1e-7);
    const long long reais = centavosTotal / 100;
    const int centavos = int(centavosTotal % 100);
    QString r;
    // 0.50 skips the reais and gives "cinquenta centavos", but 0 still gives "zero reais".
    if (reais > 0 || centavos == 0) {
        r = Inteiro(reais);
        // "um milhão de reais", "dois bilhões de reais"
        if (reais >= 1000000 && reais % 1000000 == 0) r += QStringLiteral(" de");
        r += reais == 1 ? QStringLiteral(" real") : QStringLiteral(" reais");
    }
    if (centavos > 0) {
        if (!r.isEmpty()) r += QStringLiteral(" e ");
        r += Trinca(centavos) + (centavos == 1 ? QStringLiteral(" centavo") : QStringLiteral(" centavos"));
    }
    // The rounded total is tested too, so -0.001 gives "zero reais" without "menos".
    return negativo && centavosTotal ? QStringLiteral("menos ") + r : r;
}

QString TExtenso::Text() const { return ValorPorExtenso(Value); }

}  // namespace orvex
