#pragma once
// An amount of money in words, in Brazilian Portuguese, with "real"/"reais" and
// "centavo"/"centavos" ("mil duzentos e trinta e quatro reais e cinquenta centavos").
// The value is rounded to whole centavos; the words are in small letters.
#include <QString>

namespace orvex {

class TExtenso {
public:
    double Value = 0;
    QString Text() const;
};

// The amount in words (what TExtenso::Text gives).
QString ValorPorExtenso(double valor);

}  // namespace orvex
