// The supplier-based single-page layouts through their exports: Lindorel's titles and limit,
// the hand-off of company 3 to the Solvanto form, the Dunelbra and Pirelo forms, and Belvina's
// invoice-type mark, values, limit and set-up dialog.
#include "LayoutsTeste.h"

namespace orvex::testes {
namespace {

// Prints stored invoices by calling each layout's export on the printer rd_, then reads the job
// back from memory: Em takes page, row and column, and Linha gives a row's texts as "column:text".
// Marca tells whether the print also marked the invoice in the database. A refused print is
// recognised by EAbort, one message in dialogos_, a closed printer and an unchanged mark. The
// messages and the setups_ count build up during a test, so the order of prints inside one test
// matters.
class LayoutsFornecedor : public LayoutsTeste {
protected:
    // The owner argument is null because these layouts print without an invoice window, unlike the
    // numbering layouts, which refuse a null owner.
    void Imprime(Exporta exporta, double seq) { exporta(nullptr, &rd_, seq); }
};

TEST_F(LayoutsFornecedor, LindorelTitlesFlowAlongTheRows) {
    Imprime(ex_ImpressaoNotaEntradaLindorel, 1105);
    const TTrabalho& t = Trabalho();
    EXPECT_EQ(t.Linhas, 66);
    EXPECT_EQ(t.Colunas, 160);
    EXPECT_EQ(t.Lpp, TLPP::Seis);
    EXPECT_EQ(Em(0, 4, 111), "XX");
    EXPECT_EQ(Em(0, 4, 128), "045120");
    EXPECT_EQ(Em(0, 12, 1), QStringLiteral(" 00004711 - Frigorífico São João Ltda."));
    EXPECT_EQ(Em(0, 14, 83), "Distrito Industrial");
    EXPECT_EQ(Em(0, 21, 96), "10.234.567-8");
    // four titles of 31 characters: three on row 18, nine columns apart; the fourth would
    // pass column 146 and starts row 19
    EXPECT_EQ(Linha(0, 18), (QStringList{"1:45120-1/4  10/05/2024  8.640,00", "41:45120-2/4  09/06/2024  8.640,00",
                                         "81:45120-3/4  09/07/2024  8.640,00"}));
    // The third title ends at column 111, so a fourth on the same row would start at 121 and end
    // at 151.
    EXPECT_EQ(Linha(0, 19), QStringList{"1:45120-4/4  08/08/2024  8.640,00"});
    EXPECT_EQ(Linha(0, 22), (QStringList{"1:30101", "9:Boi gordo em pé", "93:CB", "97:018", "108:  1.480,00",
                                         "127: 26.640,00", "145:12,0"}));
    EXPECT_EQ(Em(0, 24, 9), "Compra programada de abril.");  // right below the last item
    // 34.560,00 is the sum of the four titles of 8.640,00, and 4.147,20 is 12% of it.
    EXPECT_EQ(Linha(0, 41), (QStringList{"19:34.560,00", "50:4.147,20", "85:0,00", "115:0,00", "140: 34.560,00"}));
    EXPECT_EQ(Em(0, 46, 79), "KDA-1234");
    EXPECT_EQ(Marca(1105), "I");
}

TEST_F(LayoutsFornecedor, LindorelLimitOfThirteenItemAndObservationLines) {
    const std::string duasFatias(100, 'o');
    struct Caso { int itens; std::string obs; bool imprime; };
    // Items and observation lines share the thirteen: 100 characters take two lines, so 11 + 2
    // just fits and 12 + 2 does not, while 12 items with one short line fit again.
    const Caso casos[] = {{13, "", true}, {14, "", false}, {11, duasFatias, true}, {12, duasFatias, false},
                          {12, "curta", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.itens) + " items, observations of " + std::to_string(c.obs.size()));
        // Without this, the message of a refused case would still be there when the next case
        // expects none, or exactly one.
        dialogos_.Clear();
        TNova n;
        n.mercadorias = c.itens;
        if (!c.obs.empty()) n.observacoes = c.obs;
        const double seq = NovaNota(n);
        if (c.imprime) {
            Imprime(ex_ImpressaoNotaEntradaLindorel, seq);
            EXPECT_TRUE(dialogos_.shown.empty());
            EXPECT_EQ(Marca(seq), "I");
        } else {
            EXPECT_THROW(Imprime(ex_ImpressaoNotaEntradaLindorel, seq), EAbort);
            ASSERT_EQ(dialogos_.shown.size(), 1u);
            EXPECT_EQ(dialogos_.shown[0].text, kLimite);
            EXPECT_EQ(Marca(seq), "-");
            // The limit is checked with no job left behind: a printer still open here would carry
            // over into the next case's print.
            EXPECT_FALSE(rd_.Aberto());
        }
    }
}

TEST_F(LayoutsFornecedor, DunelbraAndPireloHandCompanyThreeToSolvanto) {
    for (Exporta e : {ex_imprime_nota_entrada_dunelbra, ex_ImprimeNotaEntradaPirelo}) {
        // Both forms print the same invoice, so the mark is taken off first; otherwise the second
        // round would find the "I" left by the first and prove nothing.
        Exec("UPDATE orvex_mat.nota_entrada SET uso_interno = NULL WHERE sequencial_nota_entrada = 1106");
        // EAbort is the normal end here: it stops the calling form once the other one has done the
        // whole print, so no message is expected.
        EXPECT_THROW(Imprime(e, 1106), EAbort);
        EXPECT_FALSE(rd_.Aberto());
        EXPECT_EQ(Marca(1106), "I");  // printed and marked by the Solvanto form
        const TTrabalho& t = Trabalho();
        EXPECT_EQ(t.Linhas, 86);
        EXPECT_EQ(t.Colunas, 160);
        EXPECT_EQ(Em(0, 7, 116), "XX");
        EXPECT_EQ(Em(0, 5, 116), "077001");
        // The lists compare in order and this one is not sorted by column, so it also pins the
        // sequence in which the texts come.
        EXPECT_EQ(Linha(0, 12), (QStringList{"6:Compra para industrialização", "1:1.101"}));
        // the words, one slice of 80, and the first two of three titles
        EXPECT_EQ(Linha(0, 22), (QStringList{"58:TRINTA E SEIS MIL, QUINHENTOS E QUARENTA REAIS", "1:77001-1",
                                             "40:21/04/2024", "22: 12.180,00"}));
        // The amount in words covers all three titles, 3 x 12.180,00 = 36.540,00, although the
        // third is not printed.
        EXPECT_EQ(Linha(0, 23), (QStringList{"1:77001-2", "40:01/05/2024", "22: 12.180,00"}));
        EXPECT_TRUE(Linha(0, 24).isEmpty());
        // the item with its fiscal classification and tax situation, from row 30
        EXPECT_EQ(Linha(0, 30), (QStringList{"1:30301", "11:Leite cru refrigerado", "65:03", "70:000", "77:L",
                                             "87:15400", "97:      2,35", "119: 36.190,00"}));
        EXPECT_EQ(Em(0, 31, 11), "Leite cru refrigerado, coleta da rota 4.");
        // These 350,00 and the item's 36.190,00 add up to the 36.540,00 written in words.
        EXPECT_EQ(Em(0, 68, 19), "350,00");
        EXPECT_EQ(Em(0, 71, 2), "PROPRIO");
    }
    // company 1: the forms' own placements; observations after one empty row
    Imprime(ex_imprime_nota_entrada_dunelbra, 1107);
    EXPECT_EQ(Em(0, 6, 113), "005233");
    EXPECT_TRUE(Texto(0, 6, 113)->Expandido());
    EXPECT_EQ(Vezes("XX"), 0);  // no "XX" on this form
    // The two items take rows 29 and 30, which leaves 31 blank and puts the observations on 32;
    // another item would move both down.
    EXPECT_EQ(Linhas(0, 12, QStringLiteral("30")), (std::vector<int>{29, 30}));
    EXPECT_TRUE(Linha(0, 31).isEmpty());
    EXPECT_EQ(Em(0, 32, 22), "Aves vivas para abate imediato. GTA 778899.");
    EXPECT_EQ(Em(0, 57, 141), " 28.030,00");
    Imprime(ex_ImprimeNotaEntradaPirelo, 1108);
    EXPECT_EQ(Trabalho().Linhas, 100);
    EXPECT_EQ(Em(0, 1, 127), "005234");
    EXPECT_EQ(Em(0, 17, 89), "Centro");
    EXPECT_EQ(Linha(0, 26).mid(0, 2), (QStringList{"11:30301", "21:Milho em grão a granel"}));
    EXPECT_TRUE(Linha(0, 28).isEmpty());  // no observations
    EXPECT_EQ(Linha(0, 65).mid(0, 3), (QStringList{"12:O Mesmo", "102:2", "107:NUX-4F21"}));
}

TEST_F(LayoutsFornecedor, BelvinaInvoiceTypeMarkByTheCompanysParameters) {
    // A company of its own lets the test delete and insert parameters without touching those of
    // the companies other invoices use.
    Exec("INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (91, 'Empresa de teste')");
    TNova n;
    n.empresa = 91;
    const double seq = NovaNota(n);
    struct Caso { const char* parametros; bool xx; };
    for (const Caso& c : {Caso{"1", false}, Caso{"2", true}, Caso{"3", true}, Caso{"0", false}, Caso{nullptr, false}}) {
        SCOPED_TRACE(c.parametros ? c.parametros : "no parameters row");
        // Each case starts with no row, so the null case really tests a missing row and not the
        // value left by the case before.
        Exec("DELETE FROM orvex_ven.parametros WHERE codigo_empresa = 91");
        if (c.parametros)
            Exec(std::string("INSERT INTO orvex_ven.parametros (codigo_empresa, imprime_tipo_nota) VALUES (91, ") +
                 c.parametros + ")");
        Imprime(ex_imprime_nota_entrada_belvina, seq);
        EXPECT_EQ(Em(0, 8, 119), c.xx ? "XX" : "");
        EXPECT_EQ(Em(0, 7, 150), "000777");
    }
}

TEST_F(LayoutsFornecedor, BelvinaPlacesEveryValueAndTheObservationsOnTheirRows) {
    Imprime(ex_imprime_nota_entrada_belvina, 1109);
    const TTrabalho& t = Trabalho();
    EXPECT_EQ(t.Linhas, 72);
    EXPECT_EQ(t.Colunas, 170);
    EXPECT_EQ(t.Lpp, TLPP::Seis);
    EXPECT_EQ(Em(0, 8, 119), "XX");
    EXPECT_EQ(Texto(0, 7, 150)->Estilos, TEstilos(TEstilo::Comp12));
    EXPECT_EQ(Em(0, 68, 107), "008801");
    EXPECT_EQ(Texto(0, 68, 107)->Cpp, 12);
    EXPECT_EQ(Em(0, 24, 9), "8801-A - 15/05/2024 - 1.070,00   8801-B - 14/06/2024 - 1.070,00");
    EXPECT_EQ(Linha(0, 28), (QStringList{"6:30101", "18:Boi gordo em pé", "91:000", "99:CB", "110:001",
                                         "122:  1.510,00", "148:  1.510,00", "159:12,00"}));
    EXPECT_EQ(Em(0, 29, 159), "0,00");  // a rate of 0 is printed
    EXPECT_EQ(Em(0, 41, 7), QStringLiteral("Entrega parcial do pedido 5501; saldo na próxima semana."));
    EXPECT_EQ(Em(0, 42, 7), "");
    ASSERT_TRUE(Texto(0, 43, 7));  // placed, empty
    // 181,20 is 12% of 1.510,00 alone, as the second item has rate 0; 2.140,00 equals the two
    // titles of 1.070,00.
    EXPECT_EQ(Linha(0, 45), (QStringList{"26:1.510,00", "60:181,20", "90:0,00", "120:0,00", "148:  2.140,00"}));
    // the values of an item whatever their sign: quantity 0, the unit value as entered (none)
    TNova n;
    n.mercadorias = 1;
    // Slices are 80 characters wide: two take 160 of the 170 letters, and the third gets the last
    // 10, the inner spaces and "fim", losing only the trailing spaces.
    n.observacoes = std::string(170, 'a') + "   fim   ";
    const double seq = NovaNota(n);
    Exec("UPDATE orvex_mat.item_entrada SET quantidade_und = 0, icms = 0 WHERE sequencial_nota_entrada = " + Seq(seq));
    Imprime(ex_imprime_nota_entrada_belvina, seq);
    // The first four texts are skipped. The total stays 10,00 with quantity 0, so it is the stored
    // value and not quantity times unit value.
    EXPECT_EQ(Linha(0, 28).mid(4), (QStringList{"110:000", "122:      0,00", "148:     10,00", "159:0,00"}));
    EXPECT_EQ(Em(0, 24, 9), "");  // no titles: an empty text
    EXPECT_EQ(Em(0, 43, 7), "aaaaaaaaaa   fim");  // the third slice trimmed
}

TEST_F(LayoutsFornecedor, BelvinaLimitAndTheSetupDialogAtEveryPrint) {
    TNova treze, catorze;
    treze.mercadorias = 13;
    // 200 characters need three slices, which together with 13 items would exceed a limit that
    // counted both, as Lindorel's does.
    treze.observacoes = std::string(200, 'o');  // the observations do not count
    catorze.mercadorias = 14;
    Imprime(ex_imprime_nota_entrada_belvina, NovaNota(treze));
    EXPECT_EQ(setups_, 2);  // after Abrir, and once by Tag before Fechar
    // Items start on row 28, so the thirteenth is on row 40, right above the observations on 41; a
    // fourteenth would run into them.
    EXPECT_EQ(Em(0, 40, 6), "35013");
    const double seq = NovaNota(catorze);
    EXPECT_THROW(Imprime(ex_imprime_nota_entrada_belvina, seq), EAbort);
    // A refused print adds one dialog only: it stops after the one that follows Abrir and never
    // reaches Fechar.
    EXPECT_EQ(setups_, 3);
    EXPECT_EQ(dialogos_.LastText(), kLimite);
    EXPECT_FALSE(rd_.Aberto());
    EXPECT_EQ(Marca(seq), "-");
    Imprime(ex_imprime_nota_entrada_belvina, 1109);
    // A complete print now adds one where the first added two, because the dialog that depends on
    // Tag does not come again on the same printer.
    EXPECT_EQ(setups_, 4);
}

}  // namespace
}  // namespace orvex::testes
