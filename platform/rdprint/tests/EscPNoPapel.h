#pragma once
// An ESC/P printer of the tests' own: it takes the byte stream as a dot-matrix printer on a
// form of a given width and length does, and tells where every character was struck. It
// knows nothing of the component: only the printer's commands, its pitches and its line.
//   ESC @            reset: pica (10 per inch), condensed and double width off
//   ESC P, M, g      pica (12/120 inch a character), elite (10/120), 15 per inch (8/120)
//   SI, DC2          condensed on and off: pica 7/120, elite 6/120
//   ESC W n          double width on (n odd) and off
//   ESC $ nL nH      the head to (nL + 256 nH)/60 inch from the left margin
//   ESC C n          the form's length in lines; ESC 0 and ESC 2 the line spacing
//   ESC 6 7, ESC E F 4 5 - t (  the upper control codes, emphasis, underline and character
//                    table commands, taken in
//   CR, LF, FF       to the margin, one line down, to the top of the next form
// A character that would pass the end of the line is struck at the start of the next one,
// and a line below the form's last is on the next form, as on paper. A blank strikes nothing.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <vector>

namespace orvex::escp {

// One character struck on the paper: its form and line (from 1), where it starts and how
// wide it is (1/120 inch from the left margin), and its byte.
struct TGolpe {
    int folha = 1, linha = 1;
    int x = 0, largura = 12;
    unsigned char byte = 0;
};

struct TPapel {
    std::vector<TGolpe> golpes;
    int formFeeds = 0;
    QStringList faltas;  // bytes and commands a printed invoice should not carry
};

// The stream on a line of `largura` 1/120 inch, on forms of the length the stream sets.
inline TPapel Imprime(const QByteArray& fluxo, int largura) {
    TPapel r;
    int folha = 1, linha = 1, x = 0, formulario = 66;
    int passo = 12;  // pica
    bool condensado = false, duplo = false;
    auto avanco = [&] {
        int a = passo;
        if (condensado) a = passo == 12 ? 7 : passo == 10 ? 6 : passo;
        return duplo ? 2 * a : a;
    };
    auto desce = [&] {
        if (++linha > formulario) {
            ++folha;
            linha = 1;
        }
    };
    auto falta = [&](const QString& o) { r.faltas << QStringLiteral("folha %1, linha %2: %3").arg(folha).arg(linha).arg(o); };
    for (qsizetype i = 0; i < fluxo.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(fluxo.at(i));
        auto arg = [&](qsizetype k) { return i + k < fluxo.size() ? int(static_cast<unsigned char>(fluxo.at(i + k))) : 0; };
        if (c == 0x1B) {
            const char cmd = char(arg(1));
            switch (cmd) {
            case '@': passo = 12, condensado = duplo = false, i += 1; break;
            case 'P': passo = 12, i += 1; break;
            case 'M': passo = 10, i += 1; break;
            case 'g': passo = 8, i += 1; break;
            case 'W': duplo = arg(2) & 1, i += 2; break;
            case '$': x = 2 * (arg(2) + 256 * arg(3)), i += 3; break;
            case 'C': formulario = std::max(1, arg(2)), i += 2; break;
            case '0': case '2': case '6': case '7': case 'E': case 'F': case '4': case '5': i += 1; break;
            case '-': case 't': i += 2; break;
            case '(': i += 4 + arg(3) + 256 * arg(4); break;
            default: falta(QStringLiteral("ESC 0x%1").arg(int(uchar(cmd)), 2, 16, QLatin1Char('0'))), i += 1;
            }
        } else if (c == 0x0F) {
            condensado = true;
        } else if (c == 0x12) {
            condensado = false;
        } else if (c == '\r') {
            x = 0;
        } else if (c == '\n') {
            desce();
        } else if (c == '\f') {
            ++r.formFeeds;
            ++folha;
            linha = 1;
        } else if (c < 0x20 || c == 0x7F) {
            falta(QStringLiteral("0x%1").arg(int(c), 2, 16, QLatin1Char('0')));
        } else {
            const int a = avanco();
            if (x + a > largura) {  // the end of the line: the printer goes on below
                x = 0;
                desce();
            }
            if (c != ' ' && c != 0xFF) r.golpes.push_back({folha, linha, x, a, c});
            x += a;
        }
    }
    return r;
}

// The characters of a form's field as the tests expect them on paper.
struct TCampo {
    int folha = 1, linha = 1;
    int x = 0;        // 1/120 inch from the left margin
    int largura = 12; // of a character, 1/120 inch
    QString texto;
};

// The width of a character of a pitch named by its characters per inch, in 1/120 inch.
inline int LarguraDoPasso(int cpp) {
    switch (cpp) {
    case 5: return 24;
    case 12: return 10;
    case 15: return 8;
    case 17: return 7;
    case 20: return 6;
    default: return 12;
    }
}

// What differs between the fields and the paper: a character of a field that is not struck
// where the field has it (the head can only be placed at 1/60 inch, so one 1/120 off is the
// same place), a character struck where no field has one (the rest of a text the printer
// carried to another line), and two fields' characters struck over each other. A letter
// outside ASCII is matched by any byte of the upper half.
inline QStringList Diferencas(const std::vector<TCampo>& campos, const TPapel& papel) {
    QStringList r = papel.faltas;
    std::vector<bool> usado(papel.golpes.size(), false);
    auto combina = [](QChar esperado, unsigned char byte) {
        return esperado.unicode() < 0x80 ? esperado.unicode() == byte : byte >= 0x80 || esperado.isLetter();
    };
    struct Ocupado {
        int folha, linha, de, ate, campo;
    };
    std::vector<Ocupado> ocupados;
    for (std::size_t k = 0; k < campos.size(); ++k) {
        const TCampo& f = campos[k];
        for (qsizetype i = 0; i < f.texto.size(); ++i) {
            const QChar ch = f.texto.at(i);
            if (ch == QLatin1Char(' ') || ch == QChar(0x00A0)) continue;
            const int x = f.x + int(i) * f.largura;
            ocupados.push_back({f.folha, f.linha, x, x + f.largura, int(k)});
            bool achou = false;
            for (std::size_t g = 0; g < papel.golpes.size() && !achou; ++g) {
                const TGolpe& p = papel.golpes[g];
                if (!usado[g] && p.folha == f.folha && p.linha == f.linha && std::abs(p.x - x) <= 1 &&
                    combina(ch, p.byte)) {
                    usado[g] = true;
                    achou = true;
                }
            }
            if (!achou)
                r << QStringLiteral("folha %1, linha %2: \"%3\" de \"%4\" não está no papel a %5/120 pol.")
                         .arg(f.folha)
                         .arg(f.linha)
                         .arg(ch)
                         .arg(f.texto.trimmed().left(40))
                         .arg(x);
        }
    }
    for (std::size_t g = 0; g < papel.golpes.size(); ++g)
        if (!usado[g]) {
            const TGolpe& p = papel.golpes[g];
            r << QStringLiteral("folha %1, linha %2: \"%3\" no papel a %4/120 pol., onde não há campo")
                     .arg(p.folha)
                     .arg(p.linha)
                     .arg(QChar(p.byte < 0x80 ? p.byte : '?'))
                     .arg(p.x);
        }
    std::sort(ocupados.begin(), ocupados.end(), [](const Ocupado& a, const Ocupado& b) {
        return std::tie(a.folha, a.linha, a.de) < std::tie(b.folha, b.linha, b.de);
    });
    for (std::size_t i = 1; i < ocupados.size(); ++i) {
        const Ocupado& a = ocupados[i - 1];
        const Ocupado& b = ocupados[i];
        if (a.folha == b.folha && a.linha == b.linha && a.campo != b.campo && b.de + 1 < a.ate)
            r << QStringLiteral("folha %1, linha %2: \"%3\" e \"%4\" batem a %5/120 pol.")
                     .arg(a.folha)
                     .arg(a.linha)
                     .arg(campos[std::size_t(a.campo)].texto.trimmed().left(40),
                          campos[std::size_t(b.campo)].texto.trimmed().left(40))
                     .arg(b.de);
    }
    return r;
}

}  // namespace orvex::escp
