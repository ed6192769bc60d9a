// The continuous layouts printing real invoices through their exports: the page breaks with
// their carry lines and asterisks, the observations in the paging, the four forms' positions,
// the branch hand-off, the mark before the set-up dialog, and a failure that drops the job.
#include "LayoutsTeste.h"
#include "core/FormatFloat.h"

namespace orvex::testes {
namespace {

// The forms are called with no owner window. Each test prints through `rd_` and then reads the
// finished job back by page, row and column.
class LayoutsContinuos : public LayoutsTeste {
protected:
    void Imprime(double seq, Exporta exporta = ex_imprime_nota_entrada_ambrenta_continuo) { exporta(nullptr, &rd_, seq); }
};

// Label and amount print as one text at column 10, so the trailing blanks count in the comparisons
// below.
const QString kTransportar = QStringLiteral("A TRANSPORTAR....           ");
const QString kTransporte = QStringLiteral("DE TRANSPORTE....           ");

TEST_F(LayoutsContinuos, DemoInvoiceOnTwoPagesOfTheContinuousForm) {
    Imprime(1101);
    // The export has to close its job itself; the checks below read the job it left behind.
    EXPECT_FALSE(rd_.Aberto());
    const TTrabalho& t = Trabalho();
    EXPECT_EQ(t.Linhas, 88);
    EXPECT_EQ(t.Colunas, 160);
    EXPECT_EQ(t.Lpp, TLPP::Oito);
    EXPECT_EQ(t.FontePadrao, TFonteTamanho::S20cpp);
    EXPECT_TRUE(t.UsaGerenciadorImpr);
    ASSERT_EQ(Paginas(), 2);
    for (int p : {0, 1}) {  // the header on every page, the number at the top and the foot
        SCOPED_TRACE(p);
        EXPECT_EQ(Em(p, 3, 122), "XX");
        EXPECT_EQ(Em(p, 4, 147), "003602");
        EXPECT_TRUE(Texto(p, 4, 147)->Expandido());
        EXPECT_EQ(Em(p, 84, 147), "003602");
        EXPECT_EQ(Linha(p, 10), (QStringList{QStringLiteral("2:Compra para industrialização"), "55:1.101"}));
        EXPECT_EQ(Linha(p, 13), (QStringList{QStringLiteral("2: 00004711 - Frigorífico São João Ltda."),
                                             "104:07.654.321/0001-55", "150:02/04/2024"}));
        EXPECT_EQ(Linha(p, 15), (QStringList{"2:Av. Presidente Vargas 1500", "119:74000-000", "150:03/04/2024"}));
        EXPECT_EQ(Linha(p, 17).mid(0, 4), (QStringList{QStringLiteral("2:Goiânia"), "64:(62) 3212-4400", "93:GO",
                                                       "103:10.234.567-8"}));
        // The `mid(0, 4)` above leaves this fifth field of row 17 out. It only has to be filled,
        // and no value is fixed for it.
        EXPECT_FALSE(Em(p, 17, 150).isEmpty());
    }
    // 25 cuts on page 1 (rows 28 to 52), by name; Acém (ICMS 12) first
    EXPECT_EQ(Linha(0, 28), (QStringList{"2:32017", "14:Aba de filé", "89:KG", "100:159", "120:     30,75",
                                         "140:  4.889,25", "153:12,0"}));
    // Rows 28 to 52 are 25 item rows, which is as many as page 1 of this form takes.
    EXPECT_EQ(Linhas(0, 14).size(), 25u);
    EXPECT_EQ(Linhas(0, 14).back(), 52);
    // The expected carry is summed in the database over the same first 25 items by name, so it
    // depends on the form printing in that order too.
    const double pagina1 = std::stod(Sql("SELECT sum(valor_total) FROM (SELECT i.valor_total FROM"
                                         " orvex_mat.item_entrada i JOIN orvex_mat.material m USING (codigo_material)"
                                         " WHERE sequencial_nota_entrada = 1101 ORDER BY m.nome LIMIT 25) s"));
    EXPECT_EQ(Em(0, 53, 10), kTransportar + FormatFloat(QStringLiteral("##,###,##0.00"), pagina1));
    // the asterisks of the continued page, no totals there
    EXPECT_EQ(Linha(0, 63), (QStringList{"2:********", "99:*", "107:********", "133:********"}));
    EXPECT_EQ(Em(0, 65, 126), "**");
    EXPECT_EQ(Em(0, 67, 151), "********");
    // page 2: brought forward, the last three cuts, the observations, the totals and carrier
    EXPECT_EQ(Em(1, 28, 10), kTransporte + Em(0, 53, 10).mid(kTransportar.size()));
    // The carry line takes row 28 on a continued page, so its items start one row lower than on
    // page 1.
    EXPECT_EQ(Linhas(1, 14), (std::vector<int>{29, 30, 31}));
    EXPECT_EQ(Em(1, 32, 11), QStringLiteral("Carne resfriada, temperatura de recebimento 4,2 °C. Lote 2024/0402."));
    EXPECT_EQ(Linha(1, 57), (QStringList{"17:101.475,75", "50:12.177,09", "85:0,00", "115:0,00", "145:123.994,50"}));
    EXPECT_EQ(Linha(1, 63), (QStringList{"3:Transportes Cerrado Ltda.", "99:2", "107:KDA-1234", "133:22.333.444/0001-10"}));
    EXPECT_EQ(Linha(1, 67).mid(1, 1), QStringList{"23:Caixas"});
    // `I` is the mark of a printed invoice; one that was not printed reads `-`, as the failure
    // test below shows.
    EXPECT_EQ(Marca(1101), "I");
}

// Item number n of a test invoice is worth 10 x n, so a carry over k items is 10 x k(k+1)/2: 25
// items give 3.250,00, 24 give 3.000,00 and 23 give 2.760,00.
TEST_F(LayoutsContinuos, PageBreaksAndCarryLinesByItemsAndObservations) {
    const std::string linha130(130, 'o'), linha131(131, 'o');
    struct Caso {
        int itens;
        std::string obs;
        int paginas;
        int linhaTransportar;   // of page 1, 0: one page
        QString transportado;   // the total carried from page 1
        int ultimaLinhaPagina1;  // of an item
    };
    // Page 1 has 25 rows for items and observations together. 24 items and one line fill them
    // exactly. 24 items and two lines need 26, so the last item moves on with the observations,
    // leaving 23 items up to row 50 and the carry line on row 51. In the last case 26 lines exceed
    // the page by themselves, so page 1 has no item and its carry line stands on row 28 with 0,00.
    const Caso casos[] = {
        {25, "", 1, 0, {}, 52},
        {26, "", 2, 53, "3.250,00", 52},
        {25, "Uma linha de observacao.", 2, 52, "3.000,00", 51},  // the 25th does not fit with it
        {24, linha130, 1, 0, {}, 51},                              // 130 characters: one line
        {24, linha131, 2, 51, "2.760,00", 50},                     // 131: two
        {49, "", 2, 53, "3.250,00", 52},                           // 25 and 24
        {1, std::string(26 * 130, 'x'), 2, 28, "0,00", 0},         // the single item waits for page 2
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.itens) + " items, observations of " + std::to_string(c.obs.size()));
        TNova n;
        n.mercadorias = c.itens;
        if (!c.obs.empty()) n.observacoes = c.obs;
        Imprime(NovaNota(n));
        ASSERT_EQ(Paginas(), c.paginas);
        // Column 2 also holds header fields, so the code prefix 350 is needed to pick out the item
        // rows.
        const std::vector<int> itens1 = Linhas(0, 2, QStringLiteral("350"));
        // `back()` must not be called on an empty vector; 0 stands for a page without items, as in
        // the last case.
        EXPECT_EQ(itens1.empty() ? 0 : itens1.back(), c.ultimaLinhaPagina1);
        if (c.paginas == 1) {
            EXPECT_TRUE(Linhas(0, 10, QStringLiteral("A TRANSPORTAR")).empty());
            EXPECT_FALSE(Em(0, 57, 145).isEmpty());  // the totals
            continue;
        }
        EXPECT_EQ(Em(0, c.linhaTransportar, 10), kTransportar + c.transportado);
        EXPECT_EQ(Em(0, 57, 145), "********");
        EXPECT_EQ(Em(1, 28, 10), kTransporte + c.transportado);
        EXPECT_EQ(Linhas(1, 2, QStringLiteral("350")).front(), 29);  // the next item below the carry line
        // Every case that gets here has two pages, so page 2 is the last and must carry nothing
        // further.
        EXPECT_EQ(Linhas(1, 10, QStringLiteral("A TRANSPORTAR")).empty(), c.paginas == 2);
        if (!c.obs.empty()) {
            // The observations follow the last item directly, without a blank row.
            EXPECT_EQ(Linhas(1, 11).front(), Linhas(1, 2, QStringLiteral("350")).back() + 1);
        }
    }
    // the 50th item opens a third page
    TNova n;
    // Page 1 takes 25 items and page 2 only 24, because its carry line uses a row. That makes 49,
    // and the carry over them is 10 x 1225 = 12.250,00.
    n.mercadorias = 50;
    Imprime(NovaNota(n));
    ASSERT_EQ(Paginas(), 3);
    EXPECT_EQ(Em(1, 53, 10), kTransportar + "12.250,00");
    EXPECT_EQ(Linhas(2, 2, QStringLiteral("350")), std::vector<int>{29});
}

TEST_F(LayoutsContinuos, InvoiceWithoutItemsPrintsNoObservations) {
    TNova n;
    n.mercadorias = 0;
    n.observacoes = "Sem itens.";
    Imprime(NovaNota(n));
    ASSERT_EQ(Paginas(), 1);
    EXPECT_TRUE(Linhas(0, 11, QStringLiteral("Sem")).empty());
    // The total comes out although there are no items to add up, padded on the left to ten
    // characters.
    EXPECT_EQ(Em(0, 57, 145), "  1.000,00");
}

TEST_F(LayoutsContinuos, TheOtherFormsBreakAtTheirRows) {
    struct Caso {
        const char* nome;
        Exporta exporta;
        int colunas;
        bool gerenciador;
        int itensPagina1, linhaTransportar, linhaTransporte, colCodigo;
    };
    // In each row the carry-in row plus the items of page 1 gives the carry-out row: 28 + 24 = 52,
    // 26 + 25 = 51, 24 + 32 = 56. The item counts hold for the input built below, which has an
    // observation line; they need not be what a form takes without one.
    const Caso casos[] = {
        {"pradoval", ex_imprime_nota_entrada_ambrenta_pradoval, 165, true, 24, 52, 28, 1},
        {"lestoria", ex_imprime_nota_entrada_ambrenta_lestoria, 165, false, 25, 51, 26, 2},
        {"ostravel", ex_ImpressaoNotaEntradaOstravel, 165, true, 32, 56, 24, 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TNova n;
        // One item more than page 1 keeps, so exactly one lands on page 2, right below the carry
        // line.
        n.mercadorias = c.itensPagina1 + 1;
        n.observacoes = "Obs.";
        const double seq = NovaNota(n);
        Imprime(seq, c.exporta);
        EXPECT_EQ(Trabalho().Colunas, c.colunas);
        EXPECT_EQ(Trabalho().UsaGerenciadorImpr, c.gerenciador);
        ASSERT_EQ(Paginas(), 2);
        EXPECT_EQ(Linhas(0, c.colCodigo, QStringLiteral("350")).size(), std::size_t(c.itensPagina1));
        EXPECT_TRUE(Em(0, c.linhaTransportar, 10).startsWith(kTransportar));
        EXPECT_TRUE(Em(1, c.linhaTransporte, 10).startsWith(kTransporte));
        EXPECT_EQ(Linhas(1, c.colCodigo, QStringLiteral("350")), std::vector<int>{c.linhaTransporte + 1});
        EXPECT_EQ(Marca(seq), "I");
    }
    // the forms' own placements
    Imprime(1103, ex_imprime_nota_entrada_ambrenta_lestoria);
    EXPECT_EQ(Em(0, 2, 122), "XX");
    EXPECT_EQ(Em(0, 83, 147), "003611");
    EXPECT_EQ(Em(0, 69, 108), "003611");  // again in the default pitch
    EXPECT_EQ(Texto(0, 69, 108)->Cpp, 20);
    // The bare separators in column 133 are the expected text here, not an empty field.
    EXPECT_EQ(Linha(0, 58), (QStringList{"3:PROPRIO", "99:1", "107:ODC-5522", "133:..-"}));
    Imprime(1104, ex_ImpressaoNotaEntradaOstravel);
    EXPECT_EQ(Texto(0, 2, 147)->Estilos, TEstilo::Negrito | TEstilo::Comp12);
    EXPECT_EQ(Texto(0, 83, 147)->Estilos, TEstilos(TEstilo::Comp12));
    EXPECT_EQ(Texto(0, 9, 1)->Cpp, 17);
    EXPECT_EQ(Em(0, 14, 84), "Distrito Industrial");
    EXPECT_EQ(Em(0, 83, 35), QStringLiteral("Cliente:  00004711 - Frigorífico São João Ltda."));
    EXPECT_EQ(Em(0, 83, 100), "Valor Total: 2.084,00");
    Imprime(1102, ex_imprime_nota_entrada_ambrenta_pradoval);
    EXPECT_EQ(Em(0, 1, 147), "003610");
    EXPECT_EQ(Texto(0, 9, 2)->Cpp, 20);
    EXPECT_EQ(Em(0, 29, 1), "30501");  // Sal mineral after Milho
    EXPECT_EQ(Em(0, 30, 10), "Pedido 9120.");
}

TEST_F(LayoutsContinuos, BranchInvoicesOfTheAmbrentaFormsGoToTheirLayouts) {
    for (Exporta e : {ex_imprime_nota_entrada_ambrenta_continuo, ex_imprime_nota_entrada_ambrenta_pradoval,
                      ex_imprime_nota_entrada_ambrenta_lestoria}) {
        // The abort is how a completed hand-off ends, not a failed print: the other layout's job
        // is there to be read afterwards.
        EXPECT_THROW(Imprime(1003, e), EAbort);
        EXPECT_EQ(Em(0, 2, 85), "XX");  // the Norvale form
        // 96 rows instead of the 88 of the continuous form show that the job was set up by the
        // other layout.
        EXPECT_EQ(Trabalho().Linhas, 96);
    }
    Imprime(1003, ex_ImpressaoNotaEntradaOstravel);  // no hand-off here
    EXPECT_EQ(Em(0, 3, 126), "XX");
}

TEST_F(LayoutsContinuos, MarkedBeforeTheSetupDialogAfterTheLastPage) {
    TNova n;
    n.mercadorias = 30;
    const double seq = NovaNota(n);
    std::string marcaNoDialogo;
    std::size_t paginasNoDialogo = 0;
    // The callback runs while the job is still open, so it captures the mark and the page count as
    // they stand at that moment. 30 items make two pages, and both must already be laid out.
    rd_.OnSetup = [&](TRDprint& rd) {
        marcaNoDialogo = Marca(seq);
        paginasNoDialogo = rd.TrabalhoAberto()->Paginas.size();
        return false;  // a cancelled dialog still prints
    };
    Imprime(seq);
    EXPECT_EQ(marcaNoDialogo, "I");
    EXPECT_EQ(paginasNoDialogo, 2u);
    EXPECT_EQ(Paginas(), 2);
    EXPECT_EQ(rd_.Tag, 1);
    // The dialog is asked for once per printer object, not once per form, so a different layout on
    // the same `rd_` must not bring it up. The comma expression records the failure and still
    // returns a bool.
    rd_.OnSetup = [&](TRDprint&) { return ADD_FAILURE() << "shown again", true; };
    Imprime(seq, ex_ImpressaoNotaEntradaOstravel);
}

TEST_F(LayoutsContinuos, AFailureDropsTheJobAndLeavesTheInvoiceUnmarked) {
    TNova n;
    n.mercadorias = 3;
    const double seq = NovaNota(n);
    // Without this table the print fails on a database error. It is renamed back right after the
    // call, and `EXPECT_THROW` lets the test go on to that line even when the check fails.
    db().superuser().exec("ALTER TABLE orvex_fis.classificacao_fiscal RENAME TO classificacao_fiscal_x");
    EXPECT_THROW(Imprime(seq), db::DatabaseError);
    db().superuser().exec("ALTER TABLE orvex_fis.classificacao_fiscal_x RENAME TO classificacao_fiscal");
    EXPECT_FALSE(rd_.Aberto());
    // The dropped job must not remain as the last one either, and the set-up dialog must not have
    // been reached.
    EXPECT_FALSE(rd_.UltimoTrabalho());
    EXPECT_EQ(setups_, 0);
    EXPECT_EQ(Marca(seq), "-");
    // no such invoice: nothing printed, told once
    EXPECT_THROW(Imprime(987654), EAbort);
    EXPECT_FALSE(rd_.Aberto());
    EXPECT_FALSE(rd_.UltimoTrabalho());
    // The count covers both failures: the database error showed no message of its own, and the
    // unknown invoice showed one.
    ASSERT_EQ(dialogos_.shown.size(), 1u);
    EXPECT_EQ(dialogos_.shown[0].text, QStringLiteral("Nota Fiscal não encontrada para impressão."));
}

}  // namespace
}  // namespace orvex::testes
