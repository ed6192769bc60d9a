// The Calverim layout through its export: the goods and services areas, their paging for a
// table of (goods, services) cases (mixes that used to page forever among them), the carry
// lines, the foot number, the service total and ISS, the preview and the mark.
#include "LayoutsTeste.h"

namespace orvex::testes {
namespace {

class LayoutCalverim : public LayoutsTeste {
protected:
    void Imprime(double seq) { ex_imprime_nota_entrada_calverim(nullptr, &rd_, seq); }
    // The goods (code at column 1) and the services (name at column 5) of a page, by row.
    std::vector<int> Mercadorias(int pagina) { return Linhas(pagina, 1, QStringLiteral("350")); }
    std::vector<int> Servicos(int pagina) { return Linhas(pagina, 5, QStringLiteral("Servico")); }
};

std::vector<int> De(int primeira, int ultima) {
    std::vector<int> r;
    for (int l = primeira; l <= ultima; ++l) r.push_back(l);
    return r;
}

const QString kTransportar = QStringLiteral("A TRANSPORTAR....    ");
const QString kTransporte = QStringLiteral("DE TRANSPORTE ..... ");

TEST_F(LayoutCalverim, DemoInvoiceWithGoodsAndServicesInThePreview) {
    std::string marcaNaPrevia;
    rd_.OnPreview = [&](TRDprint&, const TTrabalho&) { ++previews_, marcaNaPrevia = Marca(1112); };
    rd_.Tag = 0;
    Imprime(1112);
    EXPECT_EQ(previews_, 1);
    EXPECT_EQ(marcaNaPrevia, "I");  // marked before the preview
    EXPECT_EQ(setups_, 0);
    EXPECT_EQ(rd_.Tag, 0);
    const TTrabalho& t = Trabalho();
    EXPECT_EQ(t.Linhas, 88);
    EXPECT_EQ(t.Colunas, 166);
    EXPECT_EQ(t.FontePadrao, TFonteTamanho::S12cpp);
    EXPECT_TRUE(t.Preview);
    ASSERT_EQ(Paginas(), 1);
    EXPECT_EQ(Linha(0, 3), QStringList{"86:009045"});
    EXPECT_EQ(Linha(0, 4), QStringList{"74:XX"});
    EXPECT_FALSE(Texto(0, 3, 86)->Expandido());
    EXPECT_EQ(Linha(0, 16), (QStringList{"2:Av. Presidente Vargas 1500", "49:Distrito Industrial", "73:74000-000",
                                         "86:18/04/2024"}));
    EXPECT_EQ(Linha(0, 26), (QStringList{"1:30101", QStringLiteral("11:Boi gordo em pé"), "57:000", "62:CB", "65:   2,00",
                                         "74:1.495,00", "84:  2.990,00", "95:12"}));
    EXPECT_EQ(Linha(0, 27).mid(4), (QStringList{"65: 250,00", "74:   4,00", "84:  1.000,00", "95:12"}));
    EXPECT_EQ(Linha(0, 28), QStringList{QStringLiteral("2:Contrato de serviços 12/2024.")});  // below the goods
    EXPECT_EQ(Em(0, 29, 2), QStringLiteral("Medição de abril."));
    EXPECT_EQ(Linha(0, 42), (QStringList{"5:Análise laboratorial de amos", "50:  12,00", "65:  95,00", "74:  1.140,00"}));
    EXPECT_EQ(Linha(0, 43), (QStringList{QStringLiteral("5:Manutenção de câmara fria"), "50:   1,00", "65:1.850,00",
                                         "74:  1.850,00"}));
    EXPECT_EQ(Em(0, 44, 5), QStringLiteral("Serviço de desossa terceiriz"));
    EXPECT_EQ(Em(0, 48, 84), "    359,50");  // the ISS of tax type 11 only
    EXPECT_EQ(Em(0, 53, 84), "  7.190,00");
    EXPECT_EQ(Linha(0, 58), (QStringList{"8:3.990,00", "24:478,80", "50:0,00", "70:0,00", "82: 11.180,00"}));
    EXPECT_EQ(Linha(0, 60), (QStringList{"8:0,00", "24:0,00", "70:0,00", "82: 11.180,00"}));
    EXPECT_EQ(Linha(0, 63), (QStringList{"4:Transportes Cerrado Ltda.", "56:2", "75:22.333.444/0001-10"}));
    EXPECT_EQ(Linha(0, 67), (QStringList{"10:266", "20:Volumes", "72:    300,00", "85:    280,00"}));
    EXPECT_EQ(Em(0, 84, 87), "009045");
    EXPECT_EQ(Vezes("******"), 0);
    EXPECT_EQ(Marca(1112), "I");
}

TEST_F(LayoutCalverim, GoodsAndServicesPaging) {
    struct Caso {
        int mercadorias, servicos, paginas;
        std::vector<int> mercadorias1, servicos1;  // rows on page 1
        std::vector<int> mercadoriasUltima, servicosUltima;  // rows on the last page
    };
    const Caso casos[] = {
        {3, 5, 1, De(26, 28), De(42, 46), De(26, 28), De(42, 46)},
        {10, 2, 1, De(26, 35), De(42, 43), De(26, 35), De(42, 43)},
        {0, 0, 1, {}, {}, {}, {}},
        {0, 13, 1, {}, De(42, 54), {}, De(42, 54)},  // a services block holds 13
        {12, 0, 2, De(26, 35), {}, De(27, 28), {}},
        {0, 15, 2, {}, De(42, 54), {}, De(43, 44)},
        {11, 3, 2, De(26, 35), De(42, 43), {27}, {43}},  // the last service waits for the goods
        {11, 20, 2, De(26, 35), De(42, 54), {27}, De(43, 49)},
        // The last goods line waits while more services remain than one block takes; these
        // mixes used to page forever.
        {10, 20, 2, De(26, 34), De(42, 54), {27}, De(43, 49)},
        {1, 13, 2, {}, De(42, 53), {26}, {43}},
        {2, 40, 4, {26}, De(42, 54), {27}, {43}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.mercadorias) + " goods, " + std::to_string(c.servicos) + " services");
        TNova n;
        n.mercadorias = c.mercadorias;
        n.servicos = c.servicos;
        Imprime(NovaNota(n));
        ASSERT_EQ(Paginas(), c.paginas);
        // every line exactly once
        for (int i = 1; i <= c.mercadorias; ++i) EXPECT_EQ(Vezes(QString::number(35000 + i)), 1) << i;
        for (int i = 1; i <= c.servicos; ++i) EXPECT_EQ(Vezes(QStringLiteral("Servico %1").arg(i, 3, 10, QLatin1Char('0'))), 1) << i;
        EXPECT_EQ(Mercadorias(0), c.mercadorias1);
        EXPECT_EQ(Servicos(0), c.servicos1);
        EXPECT_EQ(Mercadorias(c.paginas - 1), c.mercadoriasUltima);
        EXPECT_EQ(Servicos(c.paginas - 1), c.servicosUltima);
        // the totals only on the last page, the asterisks on the others
        for (int p = 0; p < c.paginas; ++p) EXPECT_EQ(Em(p, 58, 82) == "******", p < c.paginas - 1) << p;
        EXPECT_EQ(Em(c.paginas - 1, 53, 84).isEmpty(), c.servicos == 0);
    }
}

TEST_F(LayoutCalverim, CarryLinesUnderEachArea) {
    TNova n;
    n.mercadorias = 11;
    n.servicos = 3;
    n.observacoes.emplace("Obs 1\nObs 2");
    Imprime(NovaNota(n));
    ASSERT_EQ(Paginas(), 2);
    EXPECT_EQ(Em(0, 36, 28), kTransportar + "550,00");  // goods 1 to 10
    EXPECT_EQ(Em(0, 44, 28), kTransportar + "300,00");  // services 1 and 2
    EXPECT_EQ(Em(0, 53, 86), "******");
    EXPECT_EQ(Em(0, 48, 86), "******");
    EXPECT_EQ(Linha(0, 63), (QStringList{"4:****************", "56:*", "60:********", "75:********"}));
    EXPECT_EQ(Em(0, 67, 85), "*******");
    EXPECT_EQ(Em(0, 84, 87), "777");  // plain digits on a page that goes on
    EXPECT_TRUE(Linhas(0, 2, QStringLiteral("Obs")).empty());
    EXPECT_EQ(Em(1, 26, 2), kTransporte + "550,00");
    EXPECT_EQ(Em(1, 42, 2), kTransporte + "300,00");
    EXPECT_EQ(Linhas(1, 2, QStringLiteral("Obs")), (std::vector<int>{28, 29}));  // after the brought-forward line and goods 11
    EXPECT_EQ(Em(1, 53, 84), "    600,00");
    EXPECT_EQ(Em(1, 48, 84), "      0,00");  // no ISS rows
    EXPECT_EQ(Em(1, 84, 87), "000777");

    // services only: no goods lines carried, the observations from row 26
    TNova s;
    s.mercadorias = 0;
    s.servicos = 15;
    s.observacoes = "Obs";
    Imprime(NovaNota(s));
    EXPECT_EQ(Em(0, 55, 28), kTransportar + "9.100,00");
    EXPECT_TRUE(Linhas(0, 28, QStringLiteral("A TRANSPORTAR")).size() == 1);
    EXPECT_EQ(Em(1, 42, 2), kTransporte + "9.100,00");
    EXPECT_EQ(Em(1, 26, 2), "Obs");
}

TEST_F(LayoutCalverim, ZeroValuedGoodsCarryNothingAndTheFootNumber) {
    TNova n;
    n.mercadorias = 12;
    n.valorMercadoria = 0;
    n.numero = "12345678";
    Imprime(NovaNota(n));
    ASSERT_EQ(Paginas(), 2);
    EXPECT_TRUE(Linhas(0, 28, QStringLiteral("A TRANSPORTAR")).empty());
    EXPECT_TRUE(Linhas(1, 2, QStringLiteral("DE TRANSPORTE")).empty());
    EXPECT_EQ(Mercadorias(1), De(26, 27));  // the count restarts at 0
    EXPECT_EQ(Em(0, 84, 87), "345678");
    EXPECT_EQ(Em(1, 84, 87), "12345678");
    EXPECT_EQ(Em(0, 3, 86), "12345678");
}

TEST_F(LayoutCalverim, AFailureDropsTheJob) {
    TNova n;
    n.servicos = 2;
    const double seq = NovaNota(n);
    db().superuser().exec("ALTER TABLE orvex_mat.tributacao_entrada RENAME TO tributacao_entrada_x");
    EXPECT_THROW(Imprime(seq), db::DatabaseError);
    db().superuser().exec("ALTER TABLE orvex_mat.tributacao_entrada_x RENAME TO tributacao_entrada");
    EXPECT_FALSE(rd_.Aberto());
    EXPECT_EQ(previews_, 0);
    EXPECT_EQ(Marca(seq), "-");
    EXPECT_THROW(Imprime(987654), EAbort);  // no such invoice: told
    EXPECT_FALSE(rd_.Aberto());
    EXPECT_EQ(previews_, 0);
}

}  // namespace
}  // namespace orvex::testes
