/*
 * Lays a job's placed texts out on a grid of characters and turns it into plain text. The row
 * lookup and the whole-job output both rebuild the page grid on each call, so they agree on
 * overlaps and trimming.
 */
#include "rdprint/TextGrid.h"

#include <algorithm>

namespace orvex {

namespace {
// A blank or a no-break space: the head moves on and strikes nothing.
bool EhBranco(QChar c) { return c == QLatin1Char(' ') || c == QChar(0x00A0); }
}  // namespace

QStringList GradeDaPagina(const TTrabalho& trabalho, int pagina) {
    const TPagina& p = trabalho.Pagina(pagina);
    int linhas = std::max(trabalho.Linhas, 0);
    // A text below the job's line count adds rows, so its row index cannot run past the end.
    for (const auto& t : p.Textos) linhas = std::max(linhas, t.Linha);
    QStringList grade;
    for (int i = 0; i < linhas; ++i) grade << QString();
    for (const auto& t : p.Textos) {
        QString& l = grade[t.Linha - 1];
        const int inicio = t.Coluna - 1;
        const int fim = inicio + int(t.Texto.size());
        // "AB" at column 5 gives inicio 4 and fim 6: a shorter row grows to 6 cells, and indexes 4
        // and 5 are written.
        if (l.size() < fim) l = l.leftJustified(fim, QLatin1Char(' '));
        for (qsizetype i = 0; i < t.Texto.size(); ++i)
            if (!EhBranco(t.Texto.at(i))) l[inicio + i] = t.Texto.at(i);
    }
    for (QString& l : grade) {
        // Testing for the plain space is enough, since a no-break space is never written to the
        // grid.
        int n = int(l.size());
        while (n > 0 && l.at(n - 1) == QLatin1Char(' ')) --n;
        l.truncate(n);
    }
    return grade;
}

QString LinhaDaGrade(const TTrabalho& trabalho, int pagina, int linha) {
    const QStringList g = GradeDaPagina(trabalho, pagina);
    if (linha < 1 || linha > g.size()) return {};
    return g[linha - 1];
}

static QString Regua(int colunas, bool numerosLinha) {
    QString dezenas, unidades;
    for (int c = 1; c <= colunas; ++c) {
        // Column 20 shows 2 and column 100 shows 0, as the hundreds are dropped.
        dezenas += (c % 10 == 0) ? QString::number((c / 10) % 10).at(0) : QLatin1Char(' ');
        unidades += QString::number(c % 10).at(0);
    }
    // As wide as the four-place row number and its bar, which keeps the ruler aligned.
    const QString margem = numerosLinha ? QStringLiteral("    |") : QString();
    return margem + dezenas + QLatin1Char('\n') + margem + unidades + QLatin1Char('\n');
}

QString TextoDoTrabalho(const TTrabalho& trabalho, const TTextoOpcoes& opcoes) {
    QString r;
    for (int p = 0; p < trabalho.QuantidadePaginas(); ++p) {
        if (p > 0) r += opcoes.SeparadorPagina;
        const QStringList g = GradeDaPagina(trabalho, p);
        if (opcoes.Regua) {
            int largura = trabalho.Colunas;
            // A row longer than the job's columns widens this page's ruler only.
            for (const QString& l : g) largura = std::max(largura, int(l.size()));
            r += Regua(largura, opcoes.NumerosLinha);
        }
        for (int i = 0; i < g.size(); ++i) {
            if (opcoes.NumerosLinha)
                r += QString::number(i + 1).rightJustified(4, QLatin1Char(' ')) + QLatin1Char('|');
            r += g[i] + QLatin1Char('\n');
        }
    }
    return r;
}

}  // namespace orvex
