#pragma once
// A dot-matrix printer of the tests' own, written from the printer's command set (ESC/P) and
// from the published table of code page 850, knowing nothing of the component: it takes a
// byte stream as the printer does on continuous forms of a given width and gives back the
// sheets that come out, each character on its sheet, row and cell.
//
// What it models:
//   at power-on, and after ESC @ (reset): pica (12/120 inch a character), condensed and double
//     width off, 1/6 inch lines, a form of 66 lines, the bytes 0x80 to 0x9F taken as control
//     codes (the ESC 7 default of many printers), no character table of code page 850;
//   ESC 6 / ESC 7      the bytes 0x80 to 0x9F printed as characters / taken as control codes
//                      (then they act as the code 0x80 lower: 0x8A a line feed, 0x8C a form
//                      feed, 0x8D a carriage return, 0x9B an ESC);
//   ESC ( t 3 0 d1 d2 d3   character table d1 (0 to 3) assigned; d2 = 3, d3 = 0 is code page 850
//   ESC t n            table n selected (n or the digit n); the bytes 0x80 to 0xFF print from it
//   ESC P, ESC M, ESC g    10, 12 and 15 characters per inch (12, 10 and 8/120 inch)
//   SI, ESC SI / DC2   condensed on / off: pica 7/120, elite 6/120 (no effect at 15 per inch)
//   ESC W n            double width on (n = 1 or '1') and off (n = 0 or '0')
//   ESC $ nL nH        the head to (nL + 256 nH)/60 inch from the left margin
//   ESC C n            the form's length, n lines
//   ESC 0, ESC 2       1/8 and 1/6 inch lines
//   ESC E F 4 5, ESC - n   emphasis, italic and underline: no change of place
//   CR                 the head to the left margin
//   LF                 one line down; below the form's last line, the first line of the next form
//   FF                 the first line of the next form, the head at the left margin
// A character that would pass the end of the line is struck at the start of the next line (a
// fault: the text pushed the form down); a blank or a no-break space moves the head and
// strikes nothing. Any other control byte or command is a fault of its own.
//
// Each struck character gets a cell: the cell where its run began (the head's position in
// cells of the form's pitch) plus its place in the run, which is how a form is drawn and how
// the text output shows it; and its place in inches, for what the paper shows side by side.
#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <map>
#include <vector>

namespace orvex::teste::impressora {

// Code page 850, the bytes 0x80 to 0xFF (from the code page's published table).
inline const char16_t kPc850Alto[] =
    u"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜø£Ø×ƒáíóúñÑªº¿®¬½¼¡«»░▒▓│┤ÁÂÀ©╣║╗╝¢¥┐└┴┬├─┼ãÃ╚╔╩╦╠═╬¤"
    u"ðÐÊËÈıÍÎÏ┘┌█▄¦Ì▀ÓßÔÒõÕµþÞÚÛÙýÝ¯´\u00AD±‗¾¶§÷¸°¨·¹³²■\u00A0";

struct TGolpe {
    int folha = 1, linha = 1;
    int celula = 1;        // the cell of the form, from 1
    int x = 0, largura = 12;  // 1/120 inch from the left margin
    QChar c;
};

struct TFolhas {
    // The sheets, rows of cells (of characters struck on one cell, the last), trailing blanks
    // and rows removed.
    std::vector<QStringList> folhas;
    std::vector<TGolpe> golpes;
    int formFeeds = 0;
    int linhasDoFormulario = 66;  // as the stream set it last
    QStringList faltas;

    // Whether two characters were struck over each other on the row (two texts of the form on
    // the same place: the paper holds both).
    bool Sobreposta(int folha, int linha) const {
        std::vector<std::pair<int, int>> g;
        for (const TGolpe& p : golpes)
            if (p.folha == folha && p.linha == linha) g.push_back({p.x, p.x + p.largura});
        std::sort(g.begin(), g.end());
        for (std::size_t i = 1; i < g.size(); ++i)
            if (g[i].first + 1 < g[i - 1].second) return true;
        return false;
    }
    // Every character struck on a cell, in the order struck.
    QString NaCelula(int folha, int linha, int celula) const {
        QString r;
        for (const TGolpe& p : golpes)
            if (p.folha == folha && p.linha == linha && p.celula == celula) r += p.c;
        return r;
    }
    // What a row shows side by side on paper: its characters in the order of their place.
    QString Lado(int folha, int linha) const {
        std::vector<const TGolpe*> g;
        for (const TGolpe& p : golpes)
            if (p.folha == folha && p.linha == linha) g.push_back(&p);
        std::stable_sort(g.begin(), g.end(), [](const TGolpe* a, const TGolpe* b) { return a->x < b->x; });
        QString r;
        for (const TGolpe* p : g) r += p->c;
        return r;
    }
};

// The stream on forms whose line is `colunas` cells of `celula` 1/120 inch (the form's own
// pitch), and 1/120 inch more: the head's position goes in 1/60 inch.
inline TFolhas Imprime(const QByteArray& fluxo, int colunas, int celula) {
    TFolhas r;
    const int largura = colunas * celula + 1;
    enum class Tabela { Outra, Pc850 };
    struct Estado {
        int passo = 12;
        bool condensado = false, duplo = false, superiores = false;
        Tabela tabelas[4] = {Tabela::Outra, Tabela::Outra, Tabela::Outra, Tabela::Outra};
        int tabela = 1;
        int formulario = 66;
    } e;
    int folha = 1, linha = 1, x = 0, celulaDoTrecho = 1;
    auto falta = [&](const QString& o) {
        r.faltas << QStringLiteral("folha %1, linha %2: %3").arg(folha).arg(linha).arg(o);
    };
    auto avanco = [&] {
        int a = e.passo;
        if (e.condensado && e.passo != 8) a = e.passo == 12 ? 7 : 6;
        return e.duplo ? 2 * a : a;
    };
    auto desce = [&] {
        if (++linha > e.formulario) {
            ++folha;
            linha = 1;
        }
    };
    auto volta = [&] {
        x = 0;
        celulaDoTrecho = 1;
    };
    auto alimenta = [&] {
        ++r.formFeeds;
        ++folha;
        linha = 1;
        volta();
    };
    auto golpe = [&](QChar c) {
        const int a = avanco();
        if (x + a > largura) {
            falta(QStringLiteral("\"%1\" passa do fim da linha").arg(c));
            volta();
            desce();
        }
        if (c != QLatin1Char(' ') && c != QChar(0x00A0)) r.golpes.push_back({folha, linha, celulaDoTrecho, x, a, c});
        ++celulaDoTrecho;
        x += a;
    };
    for (qsizetype i = 0; i < fluxo.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(fluxo.at(i));
        auto arg = [&](qsizetype k) { return i + k < fluxo.size() ? int(static_cast<unsigned char>(fluxo.at(i + k))) : 0; };
        if (c >= 0x80 && c <= 0x9F && !e.superiores) {
            falta(QStringLiteral("0x%1 tomado como controle").arg(int(c), 2, 16, QLatin1Char('0')));
            c = static_cast<unsigned char>(c - 0x80);
        }
        if (c == 0x1B) {
            const int cmd = arg(1);
            switch (cmd) {
            case '@': e = Estado{}, i += 1; break;
            case '6': e.superiores = true, i += 1; break;
            case '7': e.superiores = false, i += 1; break;
            case 'P': e.passo = 12, i += 1; break;
            case 'M': e.passo = 10, i += 1; break;
            case 'g': e.passo = 8, i += 1; break;
            case 0x0F: e.condensado = true, i += 1; break;
            case 'W': e.duplo = arg(2) == 1 || arg(2) == '1', i += 2; break;
            case '$': {
                const int novo = 2 * (arg(2) + 256 * arg(3));
                if (novo < largura) {
                    x = novo;
                    celulaDoTrecho = (x + celula / 2) / celula + 1;
                } else {
                    falta(QStringLiteral("ESC $ além do fim da linha"));
                }
                i += 3;
                break;
            }
            case 'C':
                if (arg(2) == 0) falta(QStringLiteral("ESC C 0 (formulário em polegadas)"));
                e.formulario = std::max(1, arg(2));
                r.linhasDoFormulario = e.formulario;
                i += 2;
                break;
            case '0': case '2': case 'E': case 'F': case '4': case '5': i += 1; break;
            case '-': i += 2; break;
            case 't': {
                const int n = arg(2) >= '0' ? arg(2) - '0' : arg(2);
                if (n >= 0 && n <= 3) e.tabela = n;
                else falta(QStringLiteral("ESC t %1").arg(arg(2)));
                i += 2;
                break;
            }
            case '(': {
                const int n = arg(3) + 256 * arg(4);
                if (arg(2) == 't' && n == 3) {
                    const int d1 = arg(5), d2 = arg(6), d3 = arg(7);
                    if (d1 >= 0 && d1 <= 3) e.tabelas[d1] = d2 == 3 && d3 == 0 ? Tabela::Pc850 : Tabela::Outra;
                } else {
                    falta(QStringLiteral("ESC ( %1").arg(QChar(arg(2))));
                }
                i += 4 + n;
                break;
            }
            default:
                falta(QStringLiteral("ESC 0x%1").arg(cmd, 2, 16, QLatin1Char('0')));
                i += 1;
            }
        } else if (c == 0x0F) {
            e.condensado = true;
        } else if (c == 0x12) {
            e.condensado = false;
        } else if (c == '\r') {
            volta();
        } else if (c == '\n') {
            desce();
        } else if (c == '\f') {
            alimenta();
        } else if (c < 0x20 || c == 0x7F) {
            falta(QStringLiteral("0x%1").arg(int(c), 2, 16, QLatin1Char('0')));
        } else if (c < 0x80) {
            golpe(QChar(c));
        } else if (e.tabelas[e.tabela] != Tabela::Pc850) {
            falta(QStringLiteral("0x%1 sem a tabela da página 850").arg(int(c), 2, 16, QLatin1Char('0')));
            golpe(QChar(0xFFFD));
        } else {
            golpe(QChar(kPc850Alto[c - 0x80]));
        }
    }
    // The sheets: as many as the form feeds, and any that a character reached after the last.
    int folhas = r.formFeeds;
    for (const TGolpe& g : r.golpes) folhas = std::max(folhas, g.folha);
    r.folhas.resize(std::size_t(folhas));
    for (const TGolpe& g : r.golpes) {
        QStringList& linhas = r.folhas[std::size_t(g.folha - 1)];
        while (linhas.size() < g.linha) linhas << QString();
        QString& l = linhas[g.linha - 1];
        if (l.size() < g.celula) l = l.leftJustified(g.celula, QLatin1Char(' '));
        l[g.celula - 1] = g.c;
    }
    for (QStringList& f : r.folhas) {
        for (QString& l : f)
            while (l.endsWith(QLatin1Char(' '))) l.chop(1);
        while (!f.isEmpty() && f.back().isEmpty()) f.removeLast();
    }
    return r;
}

}  // namespace orvex::teste::impressora
