#pragma once
// What reaches the paper: the text and ESC/P outputs of a job read back as a printer takes
// them, and the check that every text the job placed stands there, on its sheet, row and
// column. A control character met on the way is reported as a fault of its own.
#include "rdprint/EscP.h"
#include "rdprint/PageModel.h"
#include "rdprint/TextGrid.h"
#include "tests/EscPNoPapel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <tuple>
#include <vector>

namespace orvex::papel {

namespace detalhe {
inline QString Codigo(uint c) { return QStringLiteral("U+%1").arg(c, 4, 16, QLatin1Char('0')).toUpper(); }

inline void TiraVaziasDoFim(QStringList& linhas) {
    for (QString& l : linhas)
        while (l.endsWith(QLatin1Char(' '))) l.chop(1);
    while (!linhas.isEmpty() && linhas.back().isEmpty()) linhas.removeLast();
}

// A character struck on a cell; a blank strikes nothing and leaves what the cell holds.
inline void Poe(QStringList& linhas, int linha, int coluna, QChar c) {
    while (linhas.size() < linha) linhas << QString();
    QString& l = linhas[linha - 1];
    if (l.size() < coluna) l = l.leftJustified(coluna, QLatin1Char(' '));
    if (c != QLatin1Char(' ') && c != QChar(0x00A0)) l[coluna - 1] = c;
}
}  // namespace detalhe

// The sheets of a text output: rows of cells, trailing blanks and rows removed.
struct TFolhasDeTexto {
    std::vector<QStringList> folhas;
    QStringList faltas;  // control characters met: "folha f, linha l: U+xxxx"
};

// The text output read as a line printer takes it: LF goes to the start of the next row, CR
// to the start of the row, FF to the next sheet (an LF right after it belongs to the page
// separator "\f\n" and is no row), TAB to the next stop of eight columns; every other
// character takes one cell, a later one over an earlier (a blank over nothing). Every control character but the
// row ends and the page separators is a fault.
inline TFolhasDeTexto LeTexto(const QString& saida) {
    TFolhasDeTexto r;
    r.folhas.emplace_back();
    int linha = 1, coluna = 1;
    for (qsizetype i = 0; i < saida.size(); ++i) {
        const QChar c = saida.at(i);
        const bool separador = c == QLatin1Char('\f') && (i == 0 || saida.at(i - 1) == QLatin1Char('\n')) &&
                               i + 1 < saida.size() && saida.at(i + 1) == QLatin1Char('\n');
        if (EhControle(c.unicode()) && c != QLatin1Char('\n') && !separador)
            r.faltas << QStringLiteral("folha %1, linha %2: %3")
                            .arg(r.folhas.size())
                            .arg(linha)
                            .arg(detalhe::Codigo(c.unicode()));
        if (c == QLatin1Char('\n')) {
            ++linha;
            coluna = 1;
        } else if (c == QLatin1Char('\r')) {
            coluna = 1;
        } else if (c == QLatin1Char('\f')) {
            r.folhas.emplace_back();
            linha = 1;
            coluna = 1;
            if (separador) ++i;
        } else if (c == QLatin1Char('\t')) {
            coluna = (coluna - 1) / 8 * 8 + 9;
        } else if (!EhControle(c.unicode())) {
            detalhe::Poe(r.folhas.back(), linha, coluna++, c);
        }
    }
    for (QStringList& f : r.folhas) detalhe::TiraVaziasDoFim(f);
    return r;
}

// The sheets the job's pages make, cell by cell, a later text over an earlier one where it
// strikes a character (its blanks leave the cell as it was).
inline std::vector<QStringList> FolhasDoTrabalho(const TTrabalho& trabalho) {
    std::vector<QStringList> r;
    for (const TPagina& p : trabalho.Paginas) {
        QStringList linhas;
        for (const TTextoColocado& t : p.Textos)
            for (qsizetype i = 0; i < t.Texto.size(); ++i)
                detalhe::Poe(linhas, t.Linha, t.Coluna + int(i), t.Texto.at(i));
        detalhe::TiraVaziasDoFim(linhas);
        r.push_back(linhas);
    }
    return r;
}

// The rows of the text output that differ from the job's pages, and the faults met.
inline QStringList ForaDoLugar(const TTrabalho& trabalho, const TFolhasDeTexto& papel) {
    QStringList r = papel.faltas;
    const std::vector<QStringList> esperadas = FolhasDoTrabalho(trabalho);
    if (esperadas.size() != papel.folhas.size())
        r << QStringLiteral("%1 folhas no papel, %2 páginas no trabalho").arg(papel.folhas.size()).arg(esperadas.size());
    for (std::size_t f = 0; f < std::min(esperadas.size(), papel.folhas.size()); ++f) {
        const QStringList& e = esperadas[f];
        const QStringList& p = papel.folhas[f];
        for (qsizetype l = 0; l < std::max(e.size(), p.size()); ++l)
            if (e.value(l) != p.value(l))
                r << QStringLiteral("folha %1, linha %2: no papel \"%3\", no trabalho \"%4\"")
                         .arg(f + 1)
                         .arg(l + 1)
                         .arg(p.value(l), e.value(l));
    }
    return r;
}

// One run of characters of the ESC/P stream, where the head stood when it began (column -1:
// a run that followed another without a new position).
struct TTrecho {
    int folha = 1, linha = 1, coluna = 1;
    QByteArray bytes;
    auto Chave() const { return std::tie(folha, linha, coluna, bytes); }
    bool operator<(const TTrecho& o) const { return Chave() < o.Chave(); }
    bool operator==(const TTrecho& o) const { return Chave() == o.Chave(); }
};

struct TEscPLido {
    std::vector<TTrecho> trechos;
    int folhas = 0;      // form feeds
    QStringList faltas;  // control bytes and commands that no text should carry
};

// The ESC/P stream read as the printer takes it: ESC $ sets the head's column (in 1/60 inch,
// cells of the job's default pitch), CR takes it to the margin, LF one row down, FF to the
// next sheet; SI and DC2 (the pitch) and the commands the component sends are taken in; any
// other control byte is a fault.
inline TEscPLido LeEscP(const QByteArray& saida, const TTrabalho& trabalho) {
    TEscPLido r;
    const int avanco = AvancoEm120Avos(trabalho.CppPadrao());
    int folha = 1, linha = 1;
    long posicao = 0;
    bool conhecida = true;
    TTrecho trecho;
    auto fecha = [&] {
        if (trecho.bytes.isEmpty()) return;
        r.trechos.push_back(trecho);
        trecho.bytes.clear();
        conhecida = false;
    };
    for (qsizetype i = 0; i < saida.size(); ++i) {
        const uchar c = uchar(saida.at(i));
        if (c == 0x1B && i + 1 < saida.size()) {
            fecha();
            const char comando = saida.at(++i);
            switch (comando) {
            case '@': case '0': case '2': case '6': case '7': case 'E': case 'F': case '4': case '5': case 'P': case 'M':
            case 'g': break;
            case 'W': case '-': case 't': case 'C': ++i; break;
            case '$':
                posicao = uchar(saida.at(i + 1)) | (uchar(saida.at(i + 2)) << 8);
                conhecida = true;
                i += 2;
                break;
            case '(': i += 3 + (uchar(saida.at(i + 2)) | (uchar(saida.at(i + 3)) << 8)); break;
            default: r.faltas << QStringLiteral("folha %1, linha %2: ESC %3").arg(folha).arg(linha).arg(QChar(comando));
            }
        } else if (c == '\r') {
            fecha();
            posicao = 0;
            conhecida = true;
        } else if (c == '\n') {
            fecha();
            ++linha;
        } else if (c == '\f') {
            fecha();
            ++folha;
            ++r.folhas;
            linha = 1;
        } else if (c == 0x0F || c == 0x12) {
            fecha();
        } else if (c < 0x20 || c == 0x7F) {
            fecha();
            r.faltas << QStringLiteral("folha %1, linha %2: %3").arg(folha).arg(linha).arg(detalhe::Codigo(c));
        } else {
            if (trecho.bytes.isEmpty()) {
                trecho.folha = folha;
                trecho.linha = linha;
                trecho.coluna = conhecida ? int(2 * posicao / avanco) + 1 : -1;
            }
            trecho.bytes += char(c);
        }
    }
    fecha();
    return r;
}

// The texts of the job that the ESC/P stream does not print at their place, the runs it
// prints where the job placed nothing, and the faults met.
inline QStringList ForaDoLugar(const TTrabalho& trabalho, const TEscPLido& papel) {
    QStringList r = papel.faltas;
    if (papel.folhas != trabalho.QuantidadePaginas())
        r << QStringLiteral("%1 folhas no papel, %2 páginas no trabalho").arg(papel.folhas).arg(trabalho.QuantidadePaginas());
    std::vector<TTrecho> esperados;
    for (int p = 0; p < trabalho.QuantidadePaginas(); ++p)
        for (const TTextoColocado& t : trabalho.Pagina(p).Textos)
            if (!t.Texto.isEmpty()) esperados.push_back({p + 1, t.Linha, t.Coluna, TextoEmCp850(t.Texto)});
    std::vector<TTrecho> lidos = papel.trechos;
    std::sort(esperados.begin(), esperados.end());
    std::sort(lidos.begin(), lidos.end());
    std::vector<TTrecho> faltando, sobrando;
    std::set_difference(esperados.begin(), esperados.end(), lidos.begin(), lidos.end(), std::back_inserter(faltando));
    std::set_difference(lidos.begin(), lidos.end(), esperados.begin(), esperados.end(), std::back_inserter(sobrando));
    auto texto = [](const TTrecho& t) {
        return QStringLiteral("folha %1, linha %2, coluna %3: \"%4\"")
            .arg(t.folha)
            .arg(t.linha)
            .arg(t.coluna)
            .arg(QString::fromLatin1(t.bytes));
    };
    for (const TTrecho& t : faltando) r << QStringLiteral("fora do lugar ") + texto(t);
    for (const TTrecho& t : sobrando) r << QStringLiteral("no papel ") + texto(t);
    return r;
}

// The job's texts as the fields of its form, each where the form has it: its column's cells of
// the default pitch, in its own pitch.
inline std::vector<escp::TCampo> CamposDoTrabalho(const TTrabalho& trabalho) {
    std::vector<escp::TCampo> r;
    const int celula = escp::LarguraDoPasso(trabalho.CppPadrao());
    for (int p = 0; p < trabalho.QuantidadePaginas(); ++p)
        for (const TTextoColocado& t : trabalho.Pagina(p).Textos)
            r.push_back({p + 1, t.Linha, (t.Coluna - 1) * celula, escp::LarguraDoPasso(t.Cpp) * (t.Expandido() ? 2 : 1), t.Texto});
    return r;
}

// What the printer of the tests makes of the job's ESC/P stream, on a line as wide as the
// job's columns of the default pitch (and the 1/120 inch by which the head's position, in
// 1/60 inch, may stand right of a column), against the job's fields (escp::Diferencas); and
// the form feeds against the pages.
inline QStringList NoPapel(const TTrabalho& trabalho) {
    const escp::TPapel papel =
        escp::Imprime(TrabalhoEmEscP(trabalho), trabalho.Colunas * escp::LarguraDoPasso(trabalho.CppPadrao()) + 1);
    QStringList r = escp::Diferencas(CamposDoTrabalho(trabalho), papel);
    if (papel.formFeeds != trabalho.QuantidadePaginas())
        r << QStringLiteral("%1 folhas no papel, %2 páginas no trabalho").arg(papel.formFeeds).arg(trabalho.QuantidadePaginas());
    return r;
}

}  // namespace orvex::papel
