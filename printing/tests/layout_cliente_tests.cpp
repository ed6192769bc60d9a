// The client-based layouts through their exports with the host's invoice window as the owner:
// the preview, the client and the fallback carrier of the window's record, the positions and
// pitches, the item limits and the observation lines.
#include "LayoutsTeste.h"

namespace orvex::testes {
namespace {

class LayoutsCliente : public LayoutsTeste {
protected:
    // Prints through the export with the invoice window on the invoice; `campos` gives the
    // record other values (by lower-case name) than the invoice's own.
    void Imprime(Exporta exporta, double seq, std::map<QString, QVariant> campos = {}) {
        TJanelaTeste janela(seq);
        janela.valores = std::move(campos);
        exporta(ArgumentoDono(&janela), &rd_, seq);
    }
};

const QString kCliente = QStringLiteral("codigo_cliente"), kTransportadora = QStringLiteral("sequencial_transportadora");

TEST_F(LayoutsCliente, MarvestaShowsThePreviewAndMarksAfterIt) {
    std::string marcaNaPrevia;
    rd_.OnPreview = [&](TRDprint&, const TTrabalho& t) {
        ++previews_;
        marcaNaPrevia = Marca(1110);
        EXPECT_TRUE(t.Preview);
    };
    Imprime(ex_imprime_nota_entrada_marvesta, 1110);
    EXPECT_EQ(previews_, 1);
    EXPECT_EQ(marcaNaPrevia, "-");
    EXPECT_EQ(Marca(1110), "I");
    EXPECT_TRUE(rd_.OpcoesPreview.Preview);
    const TTrabalho& t = Trabalho();
    EXPECT_EQ(t.Linhas, 72);
    EXPECT_EQ(t.Colunas, 83);
    EXPECT_EQ(t.Lpp, TLPP::Seis);
    EXPECT_EQ(t.FontePadrao, TFonteTamanho::S10cpp);
    EXPECT_EQ(setups_, 1);

    EXPECT_EQ(Linha(0, 6), (QStringList{"61:XX", "70:006120"}));
    EXPECT_TRUE(Texto(0, 6, 70)->Expandido());
    EXPECT_EQ(Texto(0, 11, 2)->Cpp, 17);
    EXPECT_EQ(Texto(0, 11, 28)->Cpp, 20);
    EXPECT_EQ(Linha(0, 14), (QStringList{QStringLiteral("2:Cooperativa Agroindustrial Três Rios"),
                                         "53:33.444.555/0001-66", "73:16/04/2024"}));
    EXPECT_EQ(Texto(0, 14, 53)->Cpp, 10);
    EXPECT_EQ(Linha(0, 16), (QStringList{"2:Rodovia BR-163 km 741", "62:78890-000", "73:16/04/2024"}));
    EXPECT_EQ(Linha(0, 18), (QStringList{"2:Sorriso", "38:(66) 3544-2020", "49:MT", "53:13.579.246-0"}));
    // the items from row 25 in 12 characters per inch, with the product's classification
    EXPECT_EQ(Linha(0, 25), (QStringList{"2:30401", QStringLiteral("8:Caixa de papelão ondulado 60"), "36:04", "40:000",
                                         "44:UN", "46:    600,00", "57:   4,05", "65:  2.430,00", "76:12"}));
    EXPECT_EQ(Texto(0, 25, 76)->Cpp, 12);
    EXPECT_EQ(Linha(0, 26).mid(2, 1), QStringList{"36:02"});
    // three lines of observations right below
    EXPECT_EQ(Linha(0, 27), QStringList{"8:Pedido 7731."});
    EXPECT_EQ(Linha(0, 29), QStringList{"8:Conferir lacres."});
    EXPECT_EQ(Linha(0, 47), (QStringList{"3:2.459,50", "20:293,67", "70:  2.459,50"}));
    EXPECT_EQ(Linha(0, 49), (QStringList{"3:0,00", "36:0,00", "50:0,00", "70:  2.459,50"}));
    EXPECT_EQ(Linha(0, 52), (QStringList{"2:Transportes Cerrado Ltda.", "50:2", "65:22.333.444/0001-10"}));
    EXPECT_EQ(Linha(0, 56), (QStringList{"6:610", "19:Caixas", "56:    640,00", "70:    610,00"}));
    EXPECT_EQ(Em(0, 69, 71), "006120");
}

TEST_F(LayoutsCliente, TornalezaTakesTheWindowsClientAndFallbackCarrier) {
    Imprime(ex_imprime_nota_entrada_tornaleza, 1111, {{kTransportadora, 7}});  // the invoice's own carrier wins
    EXPECT_EQ(previews_, 1);
    const TTrabalho& t = Trabalho();
    EXPECT_EQ(t.Linhas, 96);
    EXPECT_EQ(t.Colunas, 175);
    EXPECT_EQ(Linha(0, 4), (QStringList{"125:XX", "155:006121"}));
    EXPECT_FALSE(Texto(0, 4, 155)->Expandido());
    EXPECT_EQ(Linha(0, 15).mid(0, 2), (QStringList{QStringLiteral("2:Granja Boa Esperança Ltda."), "110:44.555.666/0001-77"}));
    EXPECT_EQ(Linha(0, 17).mid(0, 2), (QStringList{"2:Estrada do Itaum ", "90:Vila Formosa"}));
    EXPECT_EQ(Linha(0, 32), (QStringList{"1:30401", QStringLiteral("11:Caixa de papelão ondulado 60"), "87:04", "93:000",
                                         "97:UN", "100:    380,00", "122:   4,05", "145:  1.539,00", "160:12"}));
    EXPECT_EQ(Em(0, 34, 2), QStringLiteral("Embalagens para o setor de cortes."));
    EXPECT_EQ(Linha(0, 67), (QStringList{"2:PROPRIO", "89:2", "135:..-"}));
    EXPECT_EQ(Em(0, 90, 151), "006121");
    // an invoice without carrier: the one of the window's record, freight type 2
    TNova n;
    n.transportadora = "NULL";
    Imprime(ex_imprime_nota_entrada_tornaleza, NovaNota(n), {{kTransportadora, 7}});
    EXPECT_EQ(Linha(0, 67), (QStringList{"2:Transportes Cerrado Ltda.", "89:2", "135:22.333.444/0001-10"}));

    // the window's client, not the invoice's; one of state EX shows no registration,
    // postal code or state
    Exec("INSERT INTO orvex_fin.cliente (codigo_cliente, razao_social, endereco, numero, inscricao_estadual, cidade,"
         " cep, uf, cgc) VALUES (9001, 'Importadora del Plata S.A.', 'Av. Libertador', '1200', '30-1234', 'Buenos Aires',"
         " 'C1425', 'EX', '30123456789')");
    Imprime(ex_imprime_nota_entrada_tornaleza, 1111, {{kCliente, 9001}});
    EXPECT_EQ(Em(0, 15, 2), "Importadora del Plata S.A.");
    EXPECT_EQ(Em(0, 15, 110), "301.234.567-89");
    EXPECT_EQ(Linha(0, 17).mid(1), (QStringList{"90:", "130:", "151:17/04/2024"}));
    EXPECT_EQ(Linha(0, 20), (QStringList{"2:Buenos Aires", "75:", "103:", "115:"}));
}

TEST_F(LayoutsCliente, ItemLimitsTestedRightAfterTheItems) {
    struct Caso { Exporta exporta; int itens; bool imprime; int primeira; };
    const Caso casos[] = {{ex_imprime_nota_entrada_marvesta, 11, true, 25}, {ex_imprime_nota_entrada_marvesta, 12, false, 25},
                          {ex_imprime_nota_entrada_tornaleza, 20, true, 32}, {ex_imprime_nota_entrada_tornaleza, 21, false, 32}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.itens);
        dialogos_.Clear();
        previews_ = 0;
        TNova n;
        n.mercadorias = c.itens;
        n.observacoes = "Linha 1\r\n\r\nLinha 3";
        const double seq = NovaNota(n);
        if (c.imprime) {
            Imprime(c.exporta, seq);
            EXPECT_TRUE(dialogos_.shown.empty());
            const int col = c.primeira == 25 ? 2 : 1, colObs = c.primeira == 25 ? 8 : 2;
            const std::vector<int> itens = Linhas(0, col, QStringLiteral("350"));
            ASSERT_EQ(itens.size(), std::size_t(c.itens));
            EXPECT_EQ(itens.front(), c.primeira);
            // the observation lines follow, an empty one leaving its row empty
            EXPECT_EQ(Linhas(0, colObs, QStringLiteral("Linha")), (std::vector<int>{itens.back() + 1, itens.back() + 3}));
            EXPECT_EQ(Em(0, itens.back() + 2, colObs), "");
            EXPECT_EQ(Marca(seq), "I");
        } else {
            EXPECT_THROW(Imprime(c.exporta, seq), EAbort);
            EXPECT_EQ(dialogos_.LastText(), kLimite);
            EXPECT_EQ(previews_, 0);
            EXPECT_FALSE(rd_.Aberto());
            EXPECT_EQ(Marca(seq), "-");
        }
    }
}

TEST_F(LayoutsCliente, WithoutWindowOrCarrierNothingIsPrinted) {
    TNova n;
    n.transportadora = "NULL";
    const double seq = NovaNota(n);
    // the invoice has no carrier and the record names none: no header row, told
    EXPECT_THROW(Imprime(ex_imprime_nota_entrada_marvesta, seq), EAbort);
    EXPECT_FALSE(rd_.Aberto());
    EXPECT_FALSE(rd_.UltimoTrabalho());
    // a client the record names that does not exist: the same
    EXPECT_THROW(Imprime(ex_imprime_nota_entrada_marvesta, 1110, {{kCliente, 55555}}), EAbort);
    EXPECT_FALSE(rd_.UltimoTrabalho());
    ASSERT_EQ(dialogos_.shown.size(), 2u);
    for (const app::ShownMessage& m : dialogos_.shown) EXPECT_EQ(m.text, QStringLiteral("Nota Fiscal não encontrada para impressão."));
    EXPECT_EQ(Marca(seq), "-");
    // an owner that is not the invoice window: refused before any job
    const double outra = NovaNota({});
    QObject componente;
    EXPECT_THROW(ex_imprime_nota_entrada_tornaleza(ArgumentoDono(&componente), &rd_, outra), Exception);
    EXPECT_THROW(ex_imprime_nota_entrada_marvesta(nullptr, &rd_, outra), Exception);
    EXPECT_FALSE(rd_.Aberto());
    EXPECT_FALSE(rd_.UltimoTrabalho());
    EXPECT_EQ(Marca(outra), "-");
}

}  // namespace
}  // namespace orvex::testes
