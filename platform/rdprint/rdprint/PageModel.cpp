/*
 * Works out pitches and positions in whole units of 1/120 inch and searches the texts placed on a
 * page. Column positions use the advance of the job's default pitch, while the room left on a line
 * is divided by the advance of the text's own pitch. The searches compare exact rows and columns
 * and hand out pointers into the page's vector, so placing another text may invalidate them.
 */
#include "rdprint/PageModel.h"

namespace orvex {

int CaracteresPorPolegada(TFonteTamanho f) {
    switch (f) {
    case TFonteTamanho::S05cpp: return 5;
    case TFonteTamanho::S10cpp: return 10;
    case TFonteTamanho::S12cpp: return 12;
    case TFonteTamanho::S15cpp: return 15;
    case TFonteTamanho::S17cpp: return 17;
    case TFonteTamanho::S20cpp: return 20;
    }
    return 10;
}

int AvancoEm120Avos(int cpp) {
    switch (cpp) {
    case 5: return 24;
    case 12: return 10;
    case 15: return 8;
    case 17: return 7;
    case 20: return 6;
    default: return 12;
    }
}

// An odd distance goes up to the next even one: column 4 at 17 cpp is 3 * 7 = 21, which becomes
// 22.
int InicioEm120Avos(int coluna, int cppPadrao) {
    const long em120 = long(coluna - 1) * AvancoEm120Avos(cppPadrao);
    return int((em120 + 1) / 2 * 2);
}

// With 80 columns at 10 cpp, column 71 leaves 120 units; expanded 17 cpp takes 14 for each
// character, so 8 fit.
int CaracteresAteOFimDaLinha(int coluna, int colunas, int cppPadrao, int cpp, bool expandido) {
    // From the column's cell, not from the head's rounded position: the printer's line is not
    // shorter than the form's by the 1/120 inch of that rounding.
    const long livre = long(colunas - (coluna - 1)) * AvancoEm120Avos(cppPadrao);
    const int largura = AvancoEm120Avos(cpp) * (expandido ? 2 : 1);
    return livre <= 0 ? 0 : int(livre / largura);
}

int CppDoEstilo(TEstilos estilos) {
    int cpp = 0;
    if (estilos.testFlag(TEstilo::Comp10)) cpp = 10;
    if (estilos.testFlag(TEstilo::Comp12)) cpp = 12;
    if (estilos.testFlag(TEstilo::Comp15)) cpp = 15;
    if (estilos.testFlag(TEstilo::Comp17)) cpp = 17;
    if (estilos.testFlag(TEstilo::Comp20)) cpp = 20;
    return cpp;
}

bool EhControle(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029; }

QString TextoImprimivel(const QString& texto) {
    QString r = texto;
    for (QChar& c : r)
        if (EhControle(c.unicode())) c = QLatin1Char(' ');
    return r;
}

const TTextoColocado* TPagina::TextoEm(int linha, int coluna) const {
    for (auto it = Textos.rbegin(); it != Textos.rend(); ++it)
        if (it->Linha == linha && it->Coluna == coluna) return &*it;
    return nullptr;
}

std::vector<const TTextoColocado*> TPagina::TextosDaLinha(int linha) const {
    std::vector<const TTextoColocado*> r;
    for (const auto& t : Textos)
        if (t.Linha == linha) r.push_back(&t);
    return r;
}

}  // namespace orvex
