/*
 * Stateless helpers that shape text for printing at fixed columns. Both alignment routines get
 * their padding from Replica, and AlinhaDireita also passes the text through TiraBrancos, which
 * applies the left trim to the result of the right trim. Line splitting and accent replacement
 * stand alone and need no earlier call.
 */
#include "printing/RDprintTexto.h"

#include <array>

namespace orvex {

QString TiraBrancosDireita(const QString& texto) {
    // n is the length still kept; a text of blanks alone brings it to 0 and comes back empty. A
    // tab ends the trimming.
    qsizetype n = texto.size();
    while (n > 0 && texto.at(n - 1) == QLatin1Char(' ')) --n;
    return texto.left(n);
}

QString TiraBrancosEsquerda(const QString& texto) {
    qsizetype i = 0;
    while (i < texto.size() && texto.at(i) == QLatin1Char(' ')) ++i;
    return texto.mid(i);
}

QString TiraBrancos(const QString& texto) { return TiraBrancosEsquerda(TiraBrancosDireita(texto)); }

// The alignment routines pass a negative count when the text is longer than the field, so that
// must give an empty text.
QString Replica(QChar c, int quantidade) { return quantidade > 0 ? QString(quantidade, c) : QString(); }

QString AlinhaDireita(const QString& texto, int largura) {
    // The padding counts the text before trimming: "12 " in a field of 6 gives three blanks and
    // "12", five characters.
    return Replica(QLatin1Char(' '), largura - int(texto.size())) + TiraBrancos(texto);
}

QString AlinhaDireitaSimples(const QString& texto, int largura) {
    return Replica(QLatin1Char(' '), largura - int(texto.size())) + texto;
}

QString TiraBrancosEControles(const QString& texto) {
    // fim is one past the last kept character; the second scan stops at inicio, so the length
    // below cannot go negative.
    qsizetype inicio = 0, fim = texto.size();
    while (inicio < fim && texto.at(inicio).unicode() <= 0x20) ++inicio;
    while (fim > inicio && texto.at(fim - 1).unicode() <= 0x20) --fim;
    return texto.mid(inicio, fim - inicio);
}

QStringList LinhasDoTexto(const QString& texto) {
    QStringList linhas;
    QString linha;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            linhas << linha;
            linha.clear();
            // Skips the LF of a CR LF pair, which would otherwise add an empty line between "a"
            // and "b" in "a\r\nb".
            if (c == QLatin1Char('\r') && i + 1 < texto.size() && texto.at(i + 1) == QLatin1Char('\n')) ++i;
        } else {
            linha += c;
        }
    }
    if (!linha.isEmpty()) linhas << linha;
    return linhas;
}

namespace {

struct Troca {
    char16_t de;
    char para;
};

// 93 code points and their plain replacements.
constexpr std::array<Troca, 93> kTrocas{{
    {0x0022, ' '}, {0x0027, ' '}, {0x00A3, ' '}, {0x00A4, ' '}, {0x00A9, ' '}, {0x00AC, ' '},
    {0x00B1, ' '}, {0x00B6, ' '}, {0x00BC, ' '}, {0x00BD, ' '}, {0x00BE, ' '}, {0x00BF, ' '},
    {0x00DE, ' '}, {0x00F7, ' '}, {0x00FE, ' '}, {0x201D, ' '}, {0x2020, ' '}, {0x2021, ' '},
    {0x00C0, 'A'}, {0x00C1, 'A'}, {0x00C2, 'A'}, {0x00C3, 'A'}, {0x00C4, 'A'}, {0x00C5, 'A'}, {0x00C6, 'A'},
    {0x00A6, 'a'}, {0x00AA, 'a'}, {0x00E0, 'a'}, {0x00E1, 'a'}, {0x00E2, 'a'}, {0x00E3, 'a'},
    {0x00E4, 'a'}, {0x00E5, 'a'}, {0x00E6, 'a'},
    {0x00DF, 'b'},
    {0x00C7, 'C'},
    {0x00A2, 'c'}, {0x00E7, 'c'},
    {0x00D0, 'D'},
    {0x00C8, 'E'}, {0x00C9, 'E'}, {0x00CA, 'E'}, {0x00CB, 'E'},
    {0x00E8, 'e'}, {0x00E9, 'e'}, {0x00EA, 'e'}, {0x00EB, 'e'},
    {0x0192, 'f'},
    {0x00A1, 'I'}, {0x00CC, 'I'}, {0x00CD, 'I'}, {0x00CE, 'I'}, {0x00CF, 'I'},
    {0x00EC, 'i'}, {0x00ED, 'i'}, {0x00EE, 'i'}, {0x00EF, 'i'},
    {0x00D1, 'N'},
    {0x00F1, 'n'},
    {0x00D2, 'O'}, {0x00D3, 'O'}, {0x00D4, 'O'}, {0x00D5, 'O'}, {0x00D6, 'O'}, {0x00D8, 'O'},
    {0x00A7, 'o'}, {0x00B0, 'o'}, {0x00BA, 'o'}, {0x00F2, 'o'}, {0x00F3, 'o'}, {0x00F4, 'o'},
    {0x00F5, 'o'}, {0x00F6, 'o'}, {0x00F8, 'o'},
    {0x0152, 'R'},
    {0x0153, 'S'}, {0x0160, 'S'},
    {0x00D9, 'U'}, {0x00DA, 'U'}, {0x00DB, 'U'},
    {0x00B5, 'u'}, {0x00F9, 'u'}, {0x00FA, 'u'}, {0x00FB, 'u'},
    {0x00DD, 'Y'}, {0x0178, 'Y'},
    {0x00A5, 'y'}, {0x00FD, 'y'}, {0x00FF, 'y'},
    {0x017D, 'Z'},
    {0x017E, 'z'},
    {0x00B2, '2'},
    {0x00B3, '3'},
}};

}  // namespace

QString TiraAcentos(const QString& texto) {
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        QChar troca = c;
        // The table is grouped by replacement, not sorted by code point, so it is scanned from the
        // start; a character it lacks stays as it is.
        for (const Troca& t : kTrocas)
            if (t.de == c.unicode()) {
                troca = QLatin1Char(t.para);
                break;
            }
        r += troca;
    }
    return r;
}

}  // namespace orvex
