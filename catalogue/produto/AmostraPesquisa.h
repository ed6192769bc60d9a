#pragma once
// What the server's statistics of a column (ANALYZE's sample: its most common values with their
// shares, and the bounds of the rest's histogram) say of the share of products a search value
// matches. The list uses it to tell a value most products hold, whose search walks the list's
// order whatever the plan, from one an index finds (U_Produtos.cpp).
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace produto {

// `texto` LIKE `padrao` as the server reads a pattern: "%" any run of characters, "_" one
// character, "\" takes the next character as it stands; the rest compared as is (case included).
bool CasaLike(const QString& texto, const QString& padrao);

struct Amostra {
    double nulos = 0;                                 // the share of nulls
    std::vector<std::pair<QString, double>> comuns;  // the most common values and their shares
    QStringList histograma;                           // the bounds of the other values' histogram
    bool Vazia() const { return comuns.empty() && histograma.isEmpty(); }
};

// The share (0 to 1) of rows whose value `casa` accepts, as the sample tells it: the common values
// it accepts with their shares, and the rest (neither common nor null) in the proportion of the
// histogram's bounds it accepts. -1 without a sample.
double Parcela(const Amostra& amostra, const std::function<bool(const QString&)>& casa);

}  // namespace produto
