// The Felmora forms printing real invoices through their exports: the header from the
// window's client and the chosen rural property, the item columns of both forms, the pages
// and their carry-over lines, the fills of a page that continues, and the last-page blocks.
#include <ctime>
#include "NotasTeste.h"
#include "core/FormatFloat.h"
#include "printing/LayoutNotaEntrada.h"
#include "printing/RDprintTexto.h"

using namespace orvex;
using namespace orvex::teste;

namespace {

class LayoutFelmora : public NotasNumeradas {
protected:
    void SetUp() override {
        NotasNumeradas::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        DefineSequencia(81, "4711");
    }
    // Prints a new invoice through the form; the window names the property given.
    double ImprimeNova(Exporta exporta, const TNova& n, QVariant propriedade = {}) {
        const double seq = NovaNota(n);
        TJanelaTeste janela(seq);
        janela.propriedade = propriedade;
        Imprime(exporta, janela, seq);
        return seq;
    }
};

TEST_F(LayoutFelmora, HeaderOfTheProducersInvoiceOnHisFarm) {
    TJanelaTeste janela(1201);
    janela.propriedade = 41;
    Imprime(ex_imprime_nota_entrada_felmora, janela, 1201);
    const TTrabalho& t = Trabalho();
    EXPECT_EQ(t.Linhas, 68);
    EXPECT_EQ(t.Lpp, TLPP::Oito);
    EXPECT_EQ(t.FontePadrao, TFonteTamanho::S17cpp);
    EXPECT_EQ(setups_, 0);  // never asked
    ASSERT_EQ(Paginas(), 2);
    // the number first, then the mark
    EXPECT_EQ(t.Pagina(0).Textos[0].Texto, "4712");
    EXPECT_EQ(Linha(0, 3), (QStringList{"130:4712", "112:X"}));
    EXPECT_EQ(Linha(0, 8), (QStringList{QStringLiteral("24:Compra para industrializa"), "50:1.101"}));
    EXPECT_EQ(Linha(0, 11), (QStringList{QStringLiteral("24:2101- Sebastião Ferreira Lima"), "101:987.654.321-00",
                                         "126:08/04/2024"}));
    // the farm's address; it has no district
    EXPECT_EQ(Linha(0, 13), (QStringList{QStringLiteral("24:Fazenda Córrego Fundo, Rodovia GO-184 km 32"),
                                         "109:75809-899", "126:09/04/2024"}));
    EXPECT_EQ(Linha(0, 15), (QStringList{QStringLiteral("24:Jataí"), "75:(64) 3631-2210", "92:GO", "102:11.987.654-2",
                                         "126: 14:20:00"}));
    // the items by the material's name from row 19, the ICMS rate of lot 7 is empty
    EXPECT_EQ(Linha(0, 19), (QStringList{"24:  33001", "33:Bovino nelore, lote 01", "89:051", "93:CB", "95:     6,000",
                                         "107:  2.865,00", "122:  17.190,00", "133:   0%"}));
    EXPECT_EQ(Em(0, 25, 133), "    %");
    EXPECT_EQ(NumeroEMarca(1201), "4712/I");
    EXPECT_EQ(Documentos(1201), "4712");
}

TEST_F(LayoutFelmora, PagesAndCarryOverLines) {
    struct Caso {
        int itens, paginas;
        std::vector<int> itensPorPagina;
    };
    const Caso casos[] = {
        {20, 1, {20}}, {21, 2, {19, 2}}, {37, 3, {19, 18, 0}}, {40, 3, {19, 18, 3}},
        // more items than the pages the form counts: they go on further pages, never into the totals
        {200, 12, {19, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 1}},
    };
    for (Exporta exporta : {ex_imprime_nota_entrada_felmora, ex_ImprimeNotaEntradaFelmoraNovo})
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::to_string(c.itens) + (exporta == ex_imprime_nota_entrada_felmora ? " Felmora" : " novo"));
            const double seq = ImprimeNova(exporta, {.itens = c.itens, .observacoes = "'Observação curta.'"});
            const QString numero = QString::fromStdString(
                Sql("SELECT nota_entrada FROM orvex_mat.nota_entrada WHERE sequencial_nota_entrada = " + Seq(seq)));
            ASSERT_EQ(Paginas(), c.paginas);
            int item = 0;
            double total = 0;
            for (int p = 0; p < c.paginas; ++p) {
                SCOPED_TRACE("page " + std::to_string(p + 1));
                const bool ultima = p == c.paginas - 1;
                const std::vector<int> linhas = LinhasNaColuna(p, 24, 19, 40);  // the material codes
                const int primeira = p == 0 ? 19 : 20;
                ASSERT_EQ(int(linhas.size()), c.itensPorPagina[p]);
                for (int i = 0; i < int(linhas.size()); ++i) EXPECT_EQ(linhas[i], primeira + i);
                // every page has the number at the top and the bottom and the fiscal post
                EXPECT_EQ(Em(p, 3, 130), numero);
                EXPECT_EQ(Em(p, 64, 124), numero);
                EXPECT_EQ(Em(p, 53, 78), "CODIGO DO POSTO FISCAL: 521-6");
                // a carry-in line with the total so far, when items follow a page break
                const QString deTransporte = QStringLiteral("DE TRANSPORTE .....  ") + nota::Valor(total);
                EXPECT_EQ(Em(p, 19, 32), p > 0 && c.itensPorPagina[p] > 0 ? deTransporte : QString());
                for (int i = 0; i < c.itensPorPagina[p]; ++i) total += 10 * ++item;
                // a carry-out line below the last item of a page that continues
                const QString aTransportar =
                    QStringLiteral("A TRANSPORTAR....    ") + FormatFloat(QStringLiteral("##,###,##0.00"), total);
                EXPECT_EQ(Em(p, 38, 32), ultima || c.itensPorPagina[p] == 0 ? QString() : aTransportar);
                // fills and DIVERSAS on pages that continue; observations and totals on the last
                EXPECT_EQ(Em(p, 50, 64), ultima ? QString() : QStringLiteral("DIVERSAS"));
                EXPECT_EQ(Em(p, 41, 24), ultima ? AlinhaDireita(nota::Valor(total), 15) : QStringLiteral("******"));
                if (ultima) {
                    EXPECT_EQ(Em(p, 36, 33), QStringLiteral("Observação curta."));
                }
            }
            EXPECT_EQ(item, c.itens);
        }
}

TEST_F(LayoutFelmora, ItemColumnsOfBothForms) {
    // items 1 and 2 without ICMS rate and with a rate of 0; item 3 with IPI
    const double seq = NovaNota({.itens = 3});
    db().connection().exec("UPDATE orvex_mat.item_entrada SET icms = CASE codigo_material WHEN 34001 THEN NULL"
                           " WHEN 34002 THEN 0 ELSE icms END, ipi = CASE WHEN codigo_material = 34003 THEN 5 END,"
                           " valor_ipi = CASE WHEN codigo_material = 34003 THEN 1.5 END,"
                           " quantidade_und = CASE WHEN codigo_material = 34003 THEN 1234.5 ELSE quantidade_und END"
                           " WHERE sequencial_nota_entrada = " + Seq(seq));
    TJanelaTeste janela(seq);
    Imprime(ex_imprime_nota_entrada_felmora, janela, seq);
    EXPECT_EQ(Linha(0, 19), (QStringList{"24:  34001", "33:Item de teste 001", "89:000", "93:UN", "95:     1,000",
                                         "107:     10,00", "122:      10,00", "133:    %"}));
    EXPECT_EQ(Em(0, 20, 133), "   0%");
    EXPECT_EQ(Em(0, 21, 95), "  1234,500");  // no thousands separators in this mask
    EXPECT_EQ(Em(0, 21, 133), "  12%");

    TJanelaTeste denovo(seq);
    Imprime(ex_ImprimeNotaEntradaFelmoraNovo, denovo, seq);
    EXPECT_EQ(Linha(0, 19), (QStringList{"24:  34001", "33:Item de teste 001", "80:000", "88:UN", "89:     1,000",
                                         "96:     10,00", "111:      10,00", "123:  %", "127:  %", "129:     0,00"}));
    EXPECT_EQ(Linha(0, 21).mid(7), (QStringList{"123:12%", "127: 5%", "129:     1,50"}));
    EXPECT_EQ(Trabalho().Colunas, 144);
}

TEST_F(LayoutFelmora, ClientAddressWithoutPropertyAndInvoiceWithoutCarrier) {
    db().connection().exec(
        "INSERT INTO orvex_fin.cliente (codigo_cliente, razao_social, endereco, numero, bairro, inscricao_estadual,"
        " cidade, cep, uf, cgc, fone) VALUES (2199, 'Estancia La Paloma S.R.L.', 'Ruta 3', 'km 44', 'Campo',"
        " '99887', 'Pedro Juan Caballero', '11000', 'EX', '80012345-6', '+595 336 27000')");
    const double seq = ImprimeNova(ex_imprime_nota_entrada_felmora,
                                   {.itens = 2, .cliente = "2199", .transportadora = "NULL"}, 77);  // no such property
    EXPECT_EQ(Linha(0, 11), (QStringList{"24:2199- Estancia La Paloma S.R.L.", "101:80012345-6", "126:02/05/2024"}));
    // abroad: no postal code, state or state registration, and the items without state
    EXPECT_EQ(Linha(0, 13), (QStringList{"24:Ruta 3 km 44", "81:Campo", "109:", "126:02/05/2024"}));
    EXPECT_EQ(Linha(0, 15), (QStringList{"24:Pedro Juan Caballero", "75:+595 336 27000", "92:", "102:", "126: 10:30:00"}));
    EXPECT_EQ(Em(0, 20, 33), "Item de teste 002");
    EXPECT_EQ(Linha(0, 46), (QStringList{"24:O Mesmo", "91:2", "109:", "114:"}));
    EXPECT_EQ(Linha(0, 48), (QStringList{"24: ", "81:"}));
    EXPECT_EQ(NumeroEMarca(seq), "4712/I");
}

TEST_F(LayoutFelmora, RuralPropertyWithoutDistrictCityOrStateAndWithItsOwnTaxId) {
    db().connection().exec(
        "INSERT INTO orvex_coop.propriedade_rural (id_propriedade_rural, endereco, inscricao_estadual,"
        " inscricao_produtor, cnpj, cep) VALUES (42, 'Sítio Três Marias', '10.111.222-3', '99.999.999-9',"
        " '12.121.212/0001-21', '75800000')");
    ImprimeNova(ex_imprime_nota_entrada_felmora, {.itens = 21, .cliente = "2101"}, 42);
    ASSERT_EQ(Paginas(), 2);
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(Em(p, 11, 101), "12.121.212/0001-21");
        EXPECT_EQ(Em(p, 13, 24), QStringLiteral("Sítio Três Marias"));
        EXPECT_EQ(Em(p, 15, 102), "10.111.222-3");  // the state registration before the producer's
        EXPECT_FALSE(Trabalho().Pagina(p).TextoEm(13, 81));  // no district
        EXPECT_FALSE(Trabalho().Pagina(p).TextoEm(15, 24));  // no city
        EXPECT_FALSE(Trabalho().Pagina(p).TextoEm(15, 92));  // no state
    }
    // the postal code as stored on the first page, in its groups on the next
    EXPECT_EQ(Em(0, 13, 109), "75800000");
    EXPECT_EQ(Em(1, 13, 109), "75800-000");
}

TEST_F(LayoutFelmora, ObservationsInThreeSlicesAndTheEntryTime) {
    const std::string obs = std::string(70, 'a') + "\r\n" + std::string(100, 'b') + std::string(70, ' ') + "cccc" +
                            std::string(20, 'd');
    ImprimeNova(ex_imprime_nota_entrada_felmora, {.itens = 1, .observacoes = "E'" + obs + "'", .dataEntrada = "'2024-05-02'"});
    // a line break goes out as a blank: the printer's head stays on its row
    EXPECT_EQ(Em(0, 36, 33), QString(70, 'a') + "  " + QString(8, 'b'));
    EXPECT_EQ(Em(0, 37, 33), QString(80, 'b'));
    EXPECT_EQ(Em(0, 38, 33), QString(12, 'b'));  // trimmed: the blanks and what lies past 240 are not printed
    EXPECT_EQ(Em(0, 15, 126), "");                // entered at midnight: no time
    EXPECT_EQ(Em(0, 13, 126), "02/05/2024");

    // no observations: the three slices are still placed, empty
    ImprimeNova(ex_imprime_nota_entrada_felmora, {.itens = 1});
    for (int linha : {36, 37, 38}) EXPECT_TRUE(Trabalho().Pagina(0).TextoEm(linha, 33)) << linha;
}

// The entry date and time as stored, with the clock of a zone whose summer time began at
// midnight: a day the local clock skipped the first hour of prints as any other.
TEST_F(LayoutFelmora, EntryDateAndTimeAsStoredWhateverTheLocalClock) {
    const QByteArray zona = qgetenv("TZ");
    qputenv("TZ", "America/Sao_Paulo");
    tzset();
    struct Caso {
        const char* guardado;
        const char* data;
        const char* hora;
        const char* observacoes;  // SQL literal
    };
    const Caso casos[] = {
        {"'2018-11-04 00:00:00'", "04/11/2018", "", "''"},
        {"'2017-10-15 00:00:00'", "15/10/2017", "", "null"},
        {"'2024-12-31 23:59:59'", "31/12/2024", " 23:59:59", "'a'"},
        {"'2018-11-04 01:30:00'", "04/11/2018", " 01:30:00", "'b'"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.guardado);
        ImprimeNova(ex_imprime_nota_entrada_felmora, {.itens = 1, .observacoes = c.observacoes, .dataEntrada = c.guardado});
        EXPECT_EQ(Em(0, 13, 126), c.data);
        EXPECT_EQ(Em(0, 15, 126), c.hora);
        EXPECT_EQ(Em(0, 11, 126), "02/05/2024");
    }
    if (zona.isNull()) qunsetenv("TZ");
    else qputenv("TZ", zona);
    tzset();
}

TEST_F(LayoutFelmora, MissingHeaderRowIsToldAndNumbersNothing) {
    const double seq = NovaNota({.itens = 2});
    TJanelaTeste janela(seq);
    janela.valores["codigo_cliente"] = 999999;  // no such client
    EXPECT_THROW(Imprime(ex_imprime_nota_entrada_felmora, janela, seq), EAbort);
    ASSERT_EQ(dialogos_.shown.size(), 1u);
    EXPECT_EQ(dialogos_.shown[0].text, QStringLiteral("Nota Fiscal não encontrada para impressão."));
    EXPECT_FALSE(rd_.Aberto());
    EXPECT_FALSE(rd_.UltimoTrabalho());
    EXPECT_EQ(NumeroEMarca(seq), "-/-");
    EXPECT_EQ(Sequencia(81), "1:4711");
}

}  // namespace
