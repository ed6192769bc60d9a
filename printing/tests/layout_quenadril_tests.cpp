// The Quenadril form printing real invoices through its export: the set-up dialog at every
// print and its cancel, the client and the fallback carrier of the window, pages of 14 item
// lines with carry-over lines, the item columns, the observations and the last-page blocks;
// and the text renderings under docs/printing of the demo invoices of the numbering forms.
#include "PosicoesFormularios.h"
#include "NotasDemo.h"
#include "NotasTeste.h"
#include "printing/LayoutNotaEntrada.h"
#include "printing/RDprintTexto.h"
#include "core/FormatFloat.h"
#include "rdprint/TextGrid.h"
#include "orvex_testdb/paths.h"


using namespace orvex;
using namespace orvex::teste;

namespace {

class LayoutQuenadril : public NotasNumeradas {
protected:
    double ImprimeNova(const TNova& n, QVariant transportadora = {}) {
        const double seq = NovaNota(n);
        TJanelaTeste janela(seq);
        if (transportadora.isValid()) janela.valores["sequencial_transportadora"] = transportadora;
        Imprime(ex_imprime_nota_entrada_quenadril, janela, seq);
        return seq;
    }
    static TNova Nota(int itens) { return {.empresa = 82, .itens = itens, .cliente = "2103", .transportadora = "12"}; }
};

TEST_F(LayoutQuenadril, CancelledSetupEndsSilentlyWithNothingStored) {
    const std::string sequencia = Sequencia(82);
    const double seq = NovaNota(Nota(3));
    TJanelaTeste janela(seq);
    aceitaSetup_ = false;
    EXPECT_THROW(Imprime(ex_imprime_nota_entrada_quenadril, janela, seq), EAbort);
    EXPECT_EQ(setups_, 1);
    EXPECT_TRUE(dialogos_.shown.empty());
    EXPECT_FALSE(rd_.Aberto());
    EXPECT_FALSE(rd_.UltimoTrabalho());
    EXPECT_EQ(NumeroEMarca(seq), "-/-");
    EXPECT_EQ(Documentos(seq), "-");
    EXPECT_EQ(Sequencia(82), sequencia);
    EXPECT_EQ(janela.edicoes + janela.cancelamentos + janela.confirmacoes, 0);

    // accepted: the dialog comes first, at every print, whatever the component's Tag says
    aceitaSetup_ = true;
    Imprime(ex_imprime_nota_entrada_quenadril, janela, seq);
    Imprime(ex_imprime_nota_entrada_quenadril, janela, seq);
    EXPECT_EQ(setups_, 3);
    EXPECT_EQ(rd_.Tag, 0);
    EXPECT_EQ(NumeroEMarca(seq), "88001/I");
    // the number is not on the form
    for (const TTextoColocado& t : Trabalho().Pagina(0).Textos) EXPECT_FALSE(t.Texto.contains("88001")) << t.Linha;
}

TEST_F(LayoutQuenadril, CarrierOfTheWindowStandsInForAnInvoiceWithout) {
    TNova semTransportadora = Nota(1);
    semTransportadora.transportadora = "NULL";
    ImprimeNova(semTransportadora, 12);
    EXPECT_EQ(Linha(0, 47), (QStringList{QStringLiteral("4:Rodoviário Chapada Ltda."), "58:2", "75:54.321.098/0001-76"}));
    EXPECT_EQ(Linha(0, 49), (QStringList{"4:Avenida Lions Internacional 2020", QStringLiteral("48:Rondonópolis"), "71:MT",
                                         "75:13.654.321-9"}));
    // the invoice's own carrier goes first
    ImprimeNova(Nota(1), 11);
    EXPECT_EQ(Em(0, 47, 4), "Rodoviário Chapada Ltda.");
    ImprimeNova({.empresa = 82, .itens = 1, .cliente = "2103", .transportadora = "11"}, 12);
    EXPECT_EQ(Em(0, 47, 4), "Boiadeira Sudoeste Transportes Ltda.");

    // neither the invoice's nor the window's: no header row, told, nothing printed or numbered
    const std::string sequencia = Sequencia(82);
    const double nenhuma = NovaNota(semTransportadora);
    TJanelaTeste janela(nenhuma);
    const auto antes = rd_.UltimoTrabalho();
    EXPECT_THROW(Imprime(ex_imprime_nota_entrada_quenadril, janela, nenhuma), EAbort);
    ASSERT_EQ(dialogos_.shown.size(), 1u);
    EXPECT_EQ(dialogos_.shown[0].text, QStringLiteral("Nota Fiscal não encontrada para impressão."));
    EXPECT_FALSE(rd_.Aberto());
    EXPECT_EQ(rd_.UltimoTrabalho(), antes);  // no new job
    EXPECT_EQ(NumeroEMarca(nenhuma), "-/-");
    EXPECT_EQ(Sequencia(82), sequencia);
}

TEST_F(LayoutQuenadril, PagesOfFourteenItemLinesWithCarryOverLines) {
    struct Caso { int itens; std::vector<int> itensPorPagina; };
    const Caso casos[] = {{14, {14}}, {15, {14, 1}}, {27, {14, 13}}, {28, {14, 13, 1}}, {0, {0}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.itens);
        TNova n = Nota(c.itens);
        n.observacoes = "'Contrato 12.' || chr(13) || chr(10) || 'Descarga no armazém 3.' || chr(10) || 'Laudo anexo.'";
        ImprimeNova(n);
        const int paginas = int(c.itensPorPagina.size());
        ASSERT_EQ(Paginas(), paginas);
        int item = 0;
        double total = 0;
        for (int p = 0; p < paginas; ++p) {
            SCOPED_TRACE("page " + std::to_string(p + 1));
            const bool ultima = p == paginas - 1;
            EXPECT_EQ(Em(p, 2, 75), "XX");
            EXPECT_EQ(Em(p, 10, 2), "Cooperativa dos Produtores do Vale do São Lourenço");
            // items at column 7: from row 22, or from 24 below the carry-in line of row 23
            const std::vector<int> linhas = LinhasNaColuna(p, 7, 20, 41);
            ASSERT_EQ(int(linhas.size()), c.itensPorPagina[p]);
            const int primeira = p == 0 ? 22 : 24;
            for (int i = 0; i < int(linhas.size()); ++i) EXPECT_EQ(linhas[i], primeira + i);
            if (p > 0) {
                EXPECT_EQ(Em(p, 23, 1), QStringLiteral("DE TRANSPORTE .....  ") + nota::Valor(total));
            }
            for (int i = 0; i < c.itensPorPagina[p]; ++i) total += 10 * ++item;
            const int abaixo = primeira + c.itensPorPagina[p];
            EXPECT_EQ(Em(p, abaixo, 28), ultima ? QString()
                                                : QStringLiteral("A TRANSPORTAR....    ") +
                                                      FormatFloat(QStringLiteral("##,###,##0.00"), total));
            // fills on a page that continues, the totals on the last
            EXPECT_EQ(Em(p, 42, 8), ultima ? AlinhaDireita(nota::Valor(total), 12) : QStringLiteral("******"));
            EXPECT_EQ(Em(p, 42, 82), ultima ? QString() : QStringLiteral("******"));
            EXPECT_EQ(Em(p, 51, 85), ultima ? QStringLiteral("      9,000") : QStringLiteral("*******"));
        }
        // the observations, a line a row, from row 27 plus the pages
        const int obs = 27 + paginas;
        EXPECT_EQ(Em(paginas - 1, obs, 20), "Contrato 12.");
        EXPECT_EQ(Em(paginas - 1, obs + 1, 20), QStringLiteral("Descarga no armazém 3."));
        EXPECT_EQ(Em(paginas - 1, obs + 2, 20), "Laudo anexo.");
        EXPECT_EQ(Em(paginas - 1, obs + 3, 20), "");
        EXPECT_EQ(item, c.itens);
    }
}

TEST_F(LayoutQuenadril, ItemColumnsAndSetUp) {
    const double seq = NovaNota(Nota(2));
    db().connection().exec("UPDATE orvex_mat.item_entrada SET icms = NULL, valor_unitario_item = 1234.5"
                           " WHERE codigo_material = 34002 AND sequencial_nota_entrada = " + Seq(seq));
    TJanelaTeste janela(seq);
    Imprime(ex_imprime_nota_entrada_quenadril, janela, seq);
    const TTrabalho& t = Trabalho();
    EXPECT_EQ(t.Linhas, 66);
    EXPECT_EQ(t.Colunas, 166);
    EXPECT_EQ(t.Lpp, TLPP::Seis);
    EXPECT_EQ(t.FontePadrao, TFonteTamanho::S12cpp);
    EXPECT_EQ(Linha(0, 22), (QStringList{"1:34001", "7:Item de teste 001", "48:000", "52:UN", "55:   001",
                                         "65:   10,0000", "79:      10,00", "91:   12%"}));
    EXPECT_EQ(Linha(0, 23).mid(5), (QStringList{"65:1.234,5000", "79:      20,00", "91:    0%"}));
    EXPECT_EQ(Linha(0, 42), (QStringList{"8:       10,00", "24:       1,20", "50:0,00", "70:0,00", "80:          100,00"}));
    EXPECT_EQ(Linha(0, 44), (QStringList{"8:        0,00", "24:0,00", "50:0,00", "70:0,00", "80:          100,00"}));
    EXPECT_EQ(Linha(0, 51), (QStringList{"10:3", "20:Caixas", "72:     10,000", "85:      9,000"}));
}

// The text renderings under docs/printing show one demo invoice per form, printed on a fresh
// database as the host's window would (its rural property is the invoice's); they are written
// again with ORVEX_WRITE_DOCS=1 and must otherwise match what the forms print.
class DocsNumeracao : public NotasNumeradas {};

TEST_F(DocsNumeracao, DocsShowOneDemoInvoicePerForm) {
    const auto docs = NotasDemo({TTextoDemo::Numerada});  // from the print exports' list, in its order
    ASSERT_FALSE(docs.empty());
    TTextoOpcoes opcoes;
    opcoes.Regua = true;
    opcoes.NumerosLinha = true;
    opcoes.SeparadorPagina = QStringLiteral("\n==== nova página ====\n\n");
    for (const TNotaDemo& d : docs) {
        TJanelaTeste janela(d.sequencial);
        janela.propriedade = janela.FieldValue(QStringLiteral("id_propriedade_rural"));
        Imprime(d.exporta, janela, d.sequencial);
        // every field where its form's table puts it, on the paper
        const QStringList faltam = teste::PosicoesQueFaltam(d.arquivo, Trabalho());
        EXPECT_TRUE(faltam.isEmpty()) << faltam.join(QLatin1Char('\n')).toStdString();
        const QString texto = TextoDoTrabalho(Trabalho(), opcoes);
        QFile f(QString::fromStdString(orvex::testdb::SourcePath("/docs/printing/")) + QLatin1String(d.arquivo));
        if (qEnvironmentVariableIsSet("ORVEX_WRITE_DOCS")) {
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << d.arquivo;
            f.write(texto.toUtf8());
        } else {
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << d.arquivo;
            EXPECT_EQ(QString::fromUtf8(f.readAll()), texto) << d.arquivo;
        }
    }
    EXPECT_EQ(NumeroEMarca(1201) + " " + NumeroEMarca(1202) + " " + NumeroEMarca(1203), "4712/I 4713/I 88001/I");
}

}  // namespace
