// The CastrivoCP layout through its export: the predicted number of an invoice not printed
// yet (with and without the company's number control, without invoices, without parameters,
// returns left out), the stored number once printed, the positions, the limit and the
// observations on their rows.
#include "LayoutsTeste.h"

namespace orvex::testes {
namespace {

class LayoutCastrivoCP : public LayoutsTeste {
protected:
    void Imprime(double seq) { ex_imprime_nota_entrada_castrivoCP(nullptr, &rd_, seq); }
};

TEST_F(LayoutCastrivoCP, DemoInvoiceShowsTheNextNumberOfItsSeries) {
    Imprime(1113);
    const TTrabalho& t = Trabalho();
    EXPECT_EQ(t.Linhas, 66);
    EXPECT_EQ(t.Lpp, TLPP::Seis);
    EXPECT_FALSE(t.UsaGerenciadorImpr);
    EXPECT_EQ(t.Pagina(0).Textos[0].Texto, "XX");
    EXPECT_EQ(Linha(0, 4), (QStringList{"124:XX", "144:000121"}));
    EXPECT_EQ(Texto(0, 4, 144)->Cpp, 12);
    EXPECT_EQ(Em(0, 62, 144), "000121");
    EXPECT_EQ(Linha(0, 12), (QStringList{QStringLiteral("2: 00004711 - Frigorífico São João Ltda."), "104:07.654.321/0001-55",
                                         "148:19/04/2024"}));
    EXPECT_EQ(Linha(0, 19), (QStringList{"2:30101", QStringLiteral("12:Boi gordo em pé"), "81:CB", "87:012",
                                         "100:  1.502,25", "120: 18.027,00", "136:12,0"}));
    EXPECT_EQ(Linha(0, 21).size(), 6);  // ICMS 0: no rate
    // the products total alone in its field: not the products less discounts and expenses
    EXPECT_EQ(Linha(0, 39), (QStringList{"12:19.227,00", "44:2.307,24", "80:0,00", "110:0,00", "138: 20.002,00"}));
    EXPECT_EQ(Em(0, 41, 12), "120,00");
    EXPECT_EQ(Em(0, 41, 138), " 20.076,50");
    const QString obs = QStringLiteral("Recebimento conferido por amostragem; etiquetas de rastreabilidade anexas ao romaneio de carga.");
    EXPECT_EQ(Em(0, 33, 7), obs.left(80));
    EXPECT_EQ(Em(0, 34, 7), obs.mid(80));
    ASSERT_TRUE(Texto(0, 35, 7));
    EXPECT_EQ(Em(0, 35, 7), "");
    EXPECT_EQ(Linha(0, 44), (QStringList{"2:Transportadora Conceicao & Irmaos Ltda.", "99:2", "102:QBA-7E31",
                                         "128:55.666.777/0001-88"}));
    EXPECT_EQ(Marca(1113), "I");
    EXPECT_EQ(Sql("SELECT coalesce(nota_entrada::text, '-') FROM orvex_mat.nota_entrada WHERE sequencial_nota_entrada = 1113"),
              "-");  // the prediction is not stored
    // printed once, the invoice shows its stored number: none
    Imprime(1113);
    EXPECT_EQ(Em(0, 4, 144), "000000");
}

TEST_F(LayoutCastrivoCP, PredictedNumberCases) {
    struct Caso {
        const char* nome;
        const char* parametros;  // controla_numeracao_nota, especie, serie; nullptr: no row
        bool outrasNotas;
        const char* numero;      // of the invoice printed
        const char* marca;
        const char* esperado;
    };
    // The company's other invoices: NF series 1 up to 120, NF series 2 up to 500, a return of
    // 990 and an NFP of 800.
    const Caso casos[] = {
        {"number control: the species and series of the parameters", "1, 'NF', '1'", true, nullptr, nullptr, "000121"},
        {"no number control: every NF", "0, 'NF', '1'", true, nullptr, nullptr, "000501"},
        {"number control in series 2", "1, 'NF', '2'", true, nullptr, nullptr, "000501"},
        {"an unmarked number of its own counts", "1, 'NF', '1'", true, "130", nullptr, "000131"},
        {"no invoices", "1, 'NF', '1'", false, nullptr, nullptr, "000001"},
        {"no invoices, no number control", "0, 'NF', '1'", false, nullptr, nullptr, "000001"},
        {"no parameters row", nullptr, true, "55", nullptr, "000000"},
        {"printed: the stored number", "1, 'NF', '1'", true, "42", "I", "000042"},
        {"printed without number", "1, 'NF', '1'", true, nullptr, "I", "000000"},
    };
    int empresa = 600;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++empresa;
        const std::string e = std::to_string(empresa);
        Exec("INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (" + e + ", 'Empresa " + e + "')");
        if (c.parametros)
            Exec("INSERT INTO orvex_ven.parametros (codigo_empresa, controla_numeracao_nota, especie, serie) VALUES (" + e +
                 ", " + c.parametros + ")");
        if (c.outrasNotas) {
            struct Outra { const char* numero; const char* especie; const char* serie; const char* origem; };
            for (const Outra& o : {Outra{"120", "NF", "1", "N"}, Outra{"118", "NF", "1", "N"}, Outra{"500", "NF", "2", "N"},
                                   Outra{"990", "NF", "1", "D"}, Outra{"800", "NFP", "1", "N"}}) {
                TNova n;
                n.empresa = empresa;
                n.numero = o.numero;
                n.especie = o.especie;
                n.serie = o.serie;
                n.origem = o.origem;
                n.marca = "I";
                NovaNota(n);
            }
        }
        TNova n;
        n.empresa = empresa;
        n.numero = c.numero ? std::optional<std::string>(c.numero) : std::nullopt;
        n.marca = c.marca ? std::optional<std::string>(c.marca) : std::nullopt;
        Imprime(NovaNota(n));
        EXPECT_EQ(Em(0, 4, 144), c.esperado);
        EXPECT_EQ(Em(0, 62, 144), c.esperado);
    }
}

TEST_F(LayoutCastrivoCP, LimitAfterTheItems) {
    TNova treze, catorze;
    treze.empresa = catorze.empresa = 72;
    treze.mercadorias = 13;
    treze.observacoes = std::string(250, 'o');
    catorze.mercadorias = 14;
    const double seq13 = NovaNota(treze);
    Imprime(seq13);
    EXPECT_EQ(Linhas(0, 2, QStringLiteral("350")), (std::vector<int>{19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}));
    EXPECT_EQ(Em(0, 35, 7), QString(80, 'o'));  // the text cut at 240
    EXPECT_EQ(Marca(seq13), "I");
    const double seq14 = NovaNota(catorze);
    EXPECT_THROW(Imprime(seq14), EAbort);
    EXPECT_EQ(dialogos_.LastText(), kLimite);
    EXPECT_FALSE(rd_.Aberto());
    EXPECT_EQ(Marca(seq14), "-");
}

}  // namespace
}  // namespace orvex::testes
