#pragma once
// The page model of one matrix-printer job: the pages, and on each page the texts placed
// at a row and a column, with their styles and pitch. Every backend (text grid, ESC/P,
// preview, PDF) renders this model; tests read it directly.
#include <QFlags>
#include <QString>
#include <vector>

namespace orvex {

// Lines per inch of the form.
enum class TLPP { Seis = 6, Oito = 8 };

// Default pitch of the job, in characters per inch.
enum class TFonteTamanho { S05cpp, S10cpp, S12cpp, S15cpp, S17cpp, S20cpp };

// Characters per inch of a pitch, by its name.
int CaracteresPorPolegada(TFonteTamanho f);

// The advance of one character of a pitch named by its characters per inch, in 1/120 inch,
// as the printer moves: condensed pica ("17") is 7/120 inch, 120/7 or about 17.14
// characters per inch; the others are what their names say.
int AvancoEm120Avos(int cpp);

// Where a text placed at a column starts on the line, in 1/120 inch from the left margin: the
// column's cells of the default pitch, rounded to the 1/60 inch the printer's absolute
// position takes.
int InicioEm120Avos(int coluna, int cppPadrao);
// How many characters of a pitch (twice as wide when expanded) fit on a line of `colunas`
// cells of the default pitch from the cell of `coluna` on.
int CaracteresAteOFimDaLinha(int coluna, int colunas, int cppPadrao, int cpp, bool expandido);

// The styles of one placement: emphasis, and a pitch of its own that overrides the job's
// default pitch for that text.
enum class TEstilo : unsigned {
    Negrito = 0x001,
    Italico = 0x002,
    Sublinhado = 0x004,
    Expandido = 0x008,  // double width
    Comp10 = 0x010,
    Comp12 = 0x020,
    Comp17 = 0x040,
    Comp20 = 0x080,
    Comp15 = 0x100,
};
Q_DECLARE_FLAGS(TEstilos, TEstilo)
Q_DECLARE_OPERATORS_FOR_FLAGS(TEstilos)

// One placed text. Rows and columns count from 1; columns are cells of the job's default
// pitch, so a text in another pitch starts where a default-pitch text at that column would.
// The component keeps the text as the paper receives it (TextoDoPapel: one character of the
// text a character of the code page, one cell on the line), and only what fits on the line:
// a printer that reaches the end of its line goes on at the start of the next one, and would
// push every later row of the form down. Every output renders this text, so the paper, the
// text output and the PDF show the same characters in the same cells.
struct TTextoColocado {
    int Linha = 0;
    int Coluna = 0;
    QString Texto;
    TEstilos Estilos;
    // Effective characters per inch of this text (its own pitch, else the default).
    int Cpp = 20;
    bool Expandido() const { return Estilos.testFlag(TEstilo::Expandido); }
};

struct TPagina {
    std::vector<TTextoColocado> Textos;  // in the order they were placed

    // The text placed last at exactly this row and column, or nullptr.
    const TTextoColocado* TextoEm(int linha, int coluna) const;
    // Every text placed on a row, in placing order.
    std::vector<const TTextoColocado*> TextosDaLinha(int linha) const;
    bool Vazia() const { return Textos.empty(); }
};

// The settings a job was opened with, and its pages.
struct TTrabalho {
    int Linhas = 66;
    int Colunas = 80;
    TLPP Lpp = TLPP::Seis;
    TFonteTamanho FontePadrao = TFonteTamanho::S10cpp;
    bool UsaGerenciadorImpr = true;
    bool Preview = false;
    std::vector<TPagina> Paginas;

    int CppPadrao() const { return CaracteresPorPolegada(FontePadrao); }
    int QuantidadePaginas() const { return int(Paginas.size()); }
    const TPagina& Pagina(int i) const { return Paginas.at(std::size_t(i)); }
};

// The pitch a style set asks for, or 0 when it names none (the last named one wins when
// several are given, in the order 10, 12, 15, 17, 20).
int CppDoEstilo(TEstilos estilos);

// Whether a code unit is a control character: C0 (U+0000 to U+001F), DEL, C1 (U+0080 to
// U+009F), and the line and paragraph separators. Sent to a printer, one moves the head off
// its row (CR, LF, VT, NEL), feeds the sheet (FF), jumps to a tab stop or starts a command (ESC).
bool EhControle(char16_t c);
// The text as the form receives it: every control character becomes a blank, so that a
// placed text stays on its row and sheet. One blank for one code unit, so the text keeps its
// length, and whatever stands after it on the row keeps its column.
QString TextoImprimivel(const QString& texto);

}  // namespace orvex
