#include "rdprint/EscP.h"

#include <algorithm>
#include <optional>

namespace orvex {

namespace {

constexpr char ESC = 0x1B;

// Unicode of the bytes 0x80 to 0xFF of code page 850.
constexpr char16_t kCp850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// The byte of a character in code page 850, or 0 when the page has not the character.
char ByteCp850(char16_t u) {
    if (u >= 0x20 && u < 0x7F) return char(u);
    const char16_t* p = std::find(std::begin(kCp850), std::end(kCp850), u);
    return p == std::end(kCp850) ? 0 : char(0x80 + (p - std::begin(kCp850)));
}

struct FormaSimples {
    char16_t de;
    const char* para;
};

// Characters that neither code page 850 nor their decomposition give: the typographic marks
// of the Windows code page, a few dashes and primes, and the letters with a stroke.
constexpr FormaSimples kFormasSimples[] = {
    {0x0110, "D"},   {0x0111, "d"},   {0x0126, "H"},   {0x0127, "h"},   {0x0141, "L"},   {0x0142, "l"},
    {0x0152, "OE"},  {0x0153, "oe"},  {0x0166, "T"},   {0x0167, "t"},   {0x02BC, "'"},   {0x02C6, "^"},
    {0x02DC, "~"},   {0x2010, "-"},   {0x2011, "-"},   {0x2012, "-"},   {0x2013, "-"},   {0x2014, "-"},
    {0x2015, "-"},   {0x2018, "'"},   {0x2019, "'"},   {0x201A, "'"},   {0x201B, "'"},   {0x201C, "\""},
    {0x201D, "\""}, {0x201E, "\""}, {0x201F, "\""}, {0x2020, "+"},   {0x2021, "+"},   {0x2022, "*"},
    {0x2026, "..."}, {0x2030, "%o"},  {0x2032, "'"},   {0x2033, "\""}, {0x2039, "<"},   {0x203A, ">"},
    {0x20AC, "EUR"}, {0x2122, "TM"},  {0x2212, "-"},
};

// The character (one code point) in characters of code page 850: itself, else its plain
// form; nothing when it has none. A combining mark the page lacks goes out as nothing: its
// letter has gone out before it.
std::optional<QString> NoPapel(char32_t u) {
    if (u < 0x10000) {
        const char16_t c = char16_t(u);
        if (EhControle(c)) return QString(QLatin1Char(' '));
        if (ByteCp850(c)) return QString(QChar(c));
        for (const FormaSimples& f : kFormasSimples)
            if (f.de == c) return QString::fromLatin1(f.para);
    }
    const QString s = QString::fromUcs4(&u, 1);
    if (s.isEmpty()) return std::nullopt;
    if (QChar::category(u) == QChar::Mark_NonSpacing || QChar::category(u) == QChar::Mark_SpacingCombining ||
        QChar::category(u) == QChar::Mark_Enclosing)
        return QString();
    // The compatibility decomposition without its combining marks: "ő" gives "o", "ﬁ" "fi".
    QString r;
    for (QChar c : s.normalized(QString::NormalizationForm_KD)) {
        if (c.isMark()) continue;
        if (!ByteCp850(c.unicode())) return std::nullopt;
        r += c;
    }
    if (r.isEmpty()) return std::nullopt;
    return r;
}

void Pitch(QByteArray& out, int cpp) {
    switch (cpp) {
    case 5: out += QByteArray("\x1bP\x12\x1bW\x01", 6); break;
    case 12: out += QByteArray("\x1bM\x12", 3); break;
    case 15: out += QByteArray("\x1bg\x12", 3); break;
    case 17: out += QByteArray("\x1bP\x0f", 3); break;
    case 20: out += QByteArray("\x1bM\x0f", 3); break;
    default: out += QByteArray("\x1bP\x12", 3); break;
    }
}

}  // namespace

QString TextoDoPapel(const QString& texto) {
    // A letter and the combining mark after it are one character of the page where it has one.
    const QString composto = texto.normalized(QString::NormalizationForm_C);
    QString r;
    r.reserve(composto.size());
    for (qsizetype i = 0; i < composto.size(); ++i) {
        char32_t u = composto.at(i).unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < composto.size() && composto.at(i + 1).isLowSurrogate()) {
            u = QChar::surrogateToUcs4(composto.at(i), composto.at(i + 1));
            ++i;
        }
        // A lone half of a pair, or a character the page has no form of: one '?'.
        r += (QChar::isSurrogate(u) ? std::nullopt : NoPapel(u)).value_or(QStringLiteral("?"));
    }
    return r;
}

QByteArray TextoEmCp850(const QString& texto) {
    const QString papel = TextoDoPapel(texto);
    QByteArray r;
    r.reserve(papel.size());
    for (QChar c : papel) r += ByteCp850(c.unicode());
    return r;
}

QByteArray TrabalhoEmEscP(const TTrabalho& trabalho) {
    QByteArray out;
    // Reset first (it takes back every setting), then the bytes 0x80 to 0x9F as characters:
    // a printer whose default is ESC 7 would take them as control codes ("ç" is 0x87, "ê"
    // 0x88, "è" 0x8A, a line feed there, "î" 0x8C, a form feed).
    out += QByteArray("\x1b@", 2);
    out += QByteArray("\x1b" "6", 2);
    // code page 850 in table 1, and table 1 selected
    out += QByteArray("\x1b(t\x03\x00\x01\x03\x00\x1bt\x01", 11);
    out += (trabalho.Lpp == TLPP::Oito) ? QByteArray("\x1b" "0", 2) : QByteArray("\x1b" "2", 2);
    out += ESC;
    out += 'C';
    out += char(std::clamp(trabalho.Linhas, 1, 127));
    // Columns are cells of the default pitch as the printer advances them; the absolute
    // position goes in 1/60 inch, rounded to the nearest.

    for (const TPagina& pagina : trabalho.Paginas) {
        std::vector<const TTextoColocado*> textos;
        for (const auto& t : pagina.Textos) textos.push_back(&t);
        std::stable_sort(textos.begin(), textos.end(), [](auto* a, auto* b) {
            return a->Linha != b->Linha ? a->Linha < b->Linha : a->Coluna < b->Coluna;
        });
        int linha = 1;
        for (const TTextoColocado* t : textos) {
            while (linha < t->Linha) {
                out += "\r\n";
                ++linha;
            }
            const long posicao = InicioEm120Avos(t->Coluna, trabalho.CppPadrao()) / 2;
            out += ESC;
            out += '$';
            out += char(posicao & 0xFF);
            out += char((posicao >> 8) & 0xFF);
            Pitch(out, t->Cpp);
            if (t->Expandido()) out += QByteArray("\x1bW\x01", 3);
            if (t->Estilos.testFlag(TEstilo::Negrito)) out += QByteArray("\x1b" "E", 2);
            if (t->Estilos.testFlag(TEstilo::Italico)) out += QByteArray("\x1b" "4", 2);
            if (t->Estilos.testFlag(TEstilo::Sublinhado)) out += QByteArray("\x1b-\x01", 3);
            out += TextoEmCp850(t->Texto);
            if (t->Estilos.testFlag(TEstilo::Sublinhado)) out += QByteArray("\x1b-\x00", 3);
            if (t->Estilos.testFlag(TEstilo::Italico)) out += QByteArray("\x1b" "5", 2);
            if (t->Estilos.testFlag(TEstilo::Negrito)) out += QByteArray("\x1b" "F", 2);
            out += QByteArray("\x1bW\x00", 3);
        }
        out += "\r\f";
    }
    out += QByteArray("\x1b@", 2);
    return out;
}

}  // namespace orvex
