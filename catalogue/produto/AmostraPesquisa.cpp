/*
 * Matches a text against a LIKE pattern in one pass with a single point of return, and estimates
 * from a column's sample the share of rows that a predicate accepts.
 */
#include "catalogue/produto/AmostraPesquisa.h"

namespace produto {

bool CasaLike(const QString& texto, const QString& padrao) {
    // Backtracking on the last "%" only: a later "%" can take whatever an earlier one would.
    qsizetype t = 0, p = 0, voltaP = -1, voltaT = 0;
    while (t < texto.size()) {
        if (p < padrao.size() && padrao[p] == u'%') {
            voltaP = ++p;
            voltaT = t;
            continue;
        }
        if (p < padrao.size()) {
            const bool escapado = padrao[p] == u'\\' && p + 1 < padrao.size();
            const QChar c = escapado ? padrao[p + 1] : padrao[p];
            if ((!escapado && c == u'_') || c == texto[t]) {
                p += escapado ? 2 : 1;
                ++t;
                continue;
            }
        }
        if (voltaP < 0) return false;
        // The last "%" takes one character more and the match resumes after it: "abcb" LIKE "%b"
        // first matches the inner b, has text left, and succeeds on the final one.
        p = voltaP;
        t = ++voltaT;
    }
    while (p < padrao.size() && padrao[p] == u'%') ++p;
    return p == padrao.size();
}

double Parcela(const Amostra& amostra, const std::function<bool(const QString&)>& casa) {
    if (amostra.Vazia()) return -1;
    double comuns = 0, aceitos = 0;
    for (const auto& [valor, parte] : amostra.comuns) {
        comuns += parte;
        if (casa(valor)) aceitos += parte;
    }
    if (!amostra.histograma.isEmpty()) {
        qsizetype n = 0;
        for (const QString& v : amostra.histograma) n += casa(v) ? 1 : 0;
        // With nulos 0.1, comuns 0.5 and 3 of 10 bounds accepted, resto is 0.4 and adds 0.12.
        const double resto = std::max(0.0, 1.0 - amostra.nulos - comuns);
        aceitos += resto * double(n) / double(amostra.histograma.size());
    }
    return std::min(1.0, aceitos);
}

}  // namespace produto
