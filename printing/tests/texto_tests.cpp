// The matrix-printer text routines and the amount in words.
#include "printing/RDprintTexto.h"
#include "printing/TExtenso.h"

#include <gtest/gtest.h>

using namespace orvex;

// GoogleTest finds PrintTo through the argument's namespace, so it has to sit where QString does;
// the macros open that namespace when Qt is built with one. A failed comparison then shows quoted
// text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

TEST(TextoMatricial, AlinhaDireita) {
    struct Caso { QString texto; int largura; QString esperado; };
    // The padding is the width less the untrimmed length, and the text loses its blanks on both
    // sides: "  12" in 6 gets 6 - 4 = 2 blanks before "12", so the result has 4 characters, not 6.
    const Caso casos[] = {
        {"1.234,56", 10, "  1.234,56"},
        {"12.345.678,90", 10, "12.345.678,90"},  // longer: whole
        {"123.456,789", 10, "123.456,789"},      // eleven characters: unchanged
        {"", 10, "          "},
        {"1.234,5  ", 10, " 1.234,5"},           // blanks counted before trimming: 8 characters
        {"  12", 6, "  12"},
        {"abc", 0, "abc"},
        {"abc", -3, "abc"},
    };
    for (const auto& c : casos) EXPECT_EQ(AlinhaDireita(c.texto, c.largura), c.esperado) << c.texto.toStdString();
    EXPECT_EQ(AlinhaDireita("1.234,5  ", 10).size(), 8);
}

TEST(TextoMatricial, TiraBrancosAndReplica) {
    EXPECT_EQ(TiraBrancosEsquerda("   abc "), "abc ");
    EXPECT_EQ(TiraBrancosDireita(" abc   "), " abc");
    EXPECT_EQ(TiraBrancos("  a b  "), "a b");
    EXPECT_EQ(TiraBrancos("     "), "");
    EXPECT_EQ(TiraBrancos(""), "");
    EXPECT_EQ(TiraBrancos("\ta\n"), "\ta\n");  // only U+0020 is a blank
    // The count may be zero or negative, which gives an empty string.
    EXPECT_EQ(Replica('*', 4), "****");
    EXPECT_EQ(Replica('*', 0), "");
    EXPECT_EQ(Replica('*', -2), "");
}

TEST(TextoMatricial, TiraAcentos) {
    struct Caso { QString texto; QString esperado; };
    const Caso casos[] = {
        {QStringLiteral("ação é"), "acao e"},
        {QStringLiteral("ÊXITO ÃÕÇ"), "EXITO AOC"},
        {QStringLiteral("d'água \"x\""), "d agua  x "},
        {QStringLiteral("Üü"), QStringLiteral("Üü")},  // left as they are
        {QStringLiteral("Œœ"), "RS"},
        {QStringLiteral("nº 1ª ²³ °C"), "no 1a 23 oC"},
        {QStringLiteral("ÀÁÂÃÄÅÆ àáâãäåæ"), "AAAAAAA aaaaaaa"},
        {QStringLiteral("£¤©¬±¶¼½¾¿Þ÷þ”†‡"), QString(16, ' ')},
        {QStringLiteral("ð×ÐƒŠŽžÿÝŸ"), QStringLiteral("ð×DfSZzyYY")},
        {"", ""},
        {QStringLiteral("\t\r\n!"), QStringLiteral("\t\r\n!")},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(TiraAcentos(c.texto), c.esperado) << c.texto.toStdString();
        // One character in gives one character out, so columns already aligned stay in place: "½"
        // turns into a single blank, not "1/2".
        EXPECT_EQ(TiraAcentos(c.texto).size(), c.texto.size());
    }
}

TEST(Extenso, Cases) {
    struct Caso { double valor; const char* esperado; };
    // The last group is joined with "e" when it is below 100 or a round hundred (1001, 1100,
    // 2500), otherwise with a comma (1234). "de" stands before the currency only when nothing
    // follows the millions or billions: 1000000 has it, 1000001 does not.
    const Caso casos[] = {
        {0.01, "um centavo"},
        {0.5, "cinquenta centavos"},
        {1, "um real"},
        {2, "dois reais"},
        {3.03, "três reais e três centavos"},
        {15, "quinze reais"},
        {100, "cem reais"},
        {101, "cento e um reais"},
        {110.1, "cento e dez reais e dez centavos"},
        {999, "novecentos e noventa e nove reais"},
        {1000, "mil reais"},
        {1001, "mil e um reais"},
        {1100, "mil e cem reais"},
        {1234, "mil, duzentos e trinta e quatro reais"},
        {2500, "dois mil e quinhentos reais"},
        {21000, "vinte e um mil reais"},
        {1000000, "um milhão de reais"},
        {2000000, "dois milhões de reais"},
        {1000001, "um milhão e um reais"},
        {1234567.89, "um milhão, duzentos e trinta e quatro mil, quinhentos e sessenta e sete reais e oitenta e nove centavos"},
        {3000000000.0, "três bilhões de reais"},
        {0, "zero reais"},
        {1.005, "um real e um centavo"},  // halves of a centavo round up
        {-2, "menos dois reais"},
    };
    // 1.005 is stored slightly below its decimal value, so multiplying by 100 and rounding would
    // give 100 centavos; the expected 101 needs the decimal half recognised.
    for (const auto& c : casos) {
        TExtenso e;
        e.Value = c.valor;
        EXPECT_EQ(e.Text(), QString::fromUtf8(c.esperado)) << c.valor;
    }
}
