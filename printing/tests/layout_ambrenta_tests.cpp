// The Ambrenta layouts printing real invoices from the database through their exports:
// the page model at the form's positions, the item limit, the words, the carrier, the
// branch hand-off, the printed mark and the set-up dialog rule.
#include "PosicoesFormularios.h"
#include "app/Application.h"
#include "core/Exceptions.h"
#include "db/Database.h"
#include "orvex_testdb/gtest.h"
#include "rdprint/PageRender.h"
#include "rdprint/TRDprint.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>
#include "orvex_testdb/paths.h"
#include "NotasDemo.h"
#include "printing/ExportacoesImpressao.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

using namespace orvex;

namespace {

const QString kLimite = QStringLiteral("A nota possui mais itens que o permitido!");

std::string Ler(const char* caminho) {
    QFile f(QString::fromUtf8(caminho));
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(std::string("cannot read ") + caminho);
    return f.readAll().toStdString();
}

class LayoutsAmbrenta : public testdb::DatabaseTest {
protected:
    static void SetUpTestSuite() {
        DatabaseTest::SetUpTestSuite();
        demoCarregada_ = false;
        // The host's own rights on its invoices, which its statements on the shared session use.
        if (testdb::TestDatabase::available())
            db().superuser().exec("GRANT UPDATE (observacoes, especie_volumes) ON orvex_mat.nota_entrada TO \"" +
                                  db().login() + "\"");
    }

    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!demoCarregada_) {
            db().connection().exec(Ler(orvex::testdb::SourcePath("/db/demo/30_notas_entrada.sql").c_str()));
            demoCarregada_ = true;
        }
        base_ = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        base_->SetHandle(conn());
        app::SetDialogScript(&dialogos_);
        rd_.OnSetup = [](TRDprint&) { return true; };
    }

    void TearDown() override {
        rd_.Abortar();
        app::SetDialogScript(nullptr);
        base_.reset();
    }

    std::string Sql(const std::string& s) { return db().connection().scalar(s).value_or(""); }

    // A new invoice of the company with `itens` item lines (totals 10, 20, 30...) over four
    // materials, the observations and the carrier given; returns its sequential number.
    double NovaNota(int empresa, int itens, const std::string& observacoes = "", const char* transportadora = "7",
                    double valorTotal = 1000, const char* placa = "NULL") {
        const std::string seq = Sql("SELECT nextval('orvex_mat.sq_nota_entrada')");
        db().connection().exec(
            "INSERT INTO orvex_mat.nota_entrada (sequencial_nota_entrada, nota_entrada, codigo_empresa, codigo_fornecedor,"
            " codigo_cliente, sequencial_categoria_entrada, codigo_natureza_operacao, especie, serie, data_emissao,"
            " data_entrada, total_produtos, valor_total, frete, observacoes, sequencial_transportadora, placa_veiculo,"
            " especie_volumes, peso_bruto, peso_liquido) VALUES ($1, 777, $2, 4711, 4711, 1, 1101, 'NF', '1',"
            " '2024-04-01', '2024-04-02', $3, $3, 0, $4, " + std::string(transportadora) + ", " + placa +
                ", 'Caixas', 100, 90)",
            {seq, std::to_string(empresa), std::to_string(valorTotal),
             observacoes.empty() ? std::optional<std::string>() : observacoes});
        db().connection().exec(
            "INSERT INTO orvex_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material,"
            " codigo_natureza_operacao, quantidade_und, unidade_entrada, valor_unitario_item, valor_total,"
            " codigo_situacao_tributaria, icms)"
            " SELECT nextval('orvex_mat.sq_item_entrada'), $1, (ARRAY[30101, 30201, 30301, 30401])[1 + n % 4], 1101,"
            " n, 'UN', 10, 10 * n, '000', 12 FROM generate_series(1, $2::int) n",
            {seq, std::to_string(itens)});
        return std::stod(seq);
    }

    std::string Marca(double seq) {
        return Sql("SELECT coalesce(uso_interno, '-') FROM orvex_mat.nota_entrada WHERE sequencial_nota_entrada = " +
                   std::to_string(qint64(seq)));
    }

    void Imprime(double seq) { ex_imprime_nota_entrada_ambrenta(nullptr, &rd_, seq); }

    const TTrabalho& Trabalho() {
        if (!rd_.UltimoTrabalho()) throw std::runtime_error("nothing was printed");
        return *rd_.UltimoTrabalho();
    }
    // The text placed last at a row and column of the first page, "" when none.
    QString Em(int linha, int coluna) {
        const TTextoColocado* t = Trabalho().Pagina(0).TextoEm(linha, coluna);
        return t ? t->Texto : QString();
    }
    // The texts of a row by column, in placing order.
    QStringList Linha(int linha) {
        QStringList r;
        for (const TTextoColocado* t : Trabalho().Pagina(0).TextosDaLinha(linha))
            r << QStringLiteral("%1:%2").arg(t->Coluna).arg(t->Texto);
        return r;
    }

    std::unique_ptr<db::Database> base_;
    app::DialogScript dialogos_;
    TRDprint rd_;
    inline static bool demoCarregada_ = false;
};

TEST_F(LayoutsAmbrenta, ReferenceFormAtItsPositions) {
    EXPECT_EQ(Marca(1001), "-");
    Imprime(1001);
    EXPECT_FALSE(rd_.Aberto());
    const TTrabalho& t = Trabalho();
    EXPECT_EQ(t.Linhas, 86);
    EXPECT_EQ(t.Colunas, 160);
    EXPECT_EQ(t.Lpp, TLPP::Oito);
    EXPECT_EQ(t.FontePadrao, TFonteTamanho::S20cpp);
    EXPECT_TRUE(t.UsaGerenciadorImpr);
    ASSERT_EQ(t.QuantidadePaginas(), 1);
    // "XX" comes before the number
    EXPECT_EQ(t.Pagina(0).Textos[0].Texto, "XX");
    EXPECT_EQ(Em(6, 116), "XX");
    EXPECT_EQ(Em(4, 117), "003571");
    EXPECT_TRUE(t.Pagina(0).TextoEm(4, 117)->Expandido());
    EXPECT_EQ(Em(12, 1), QStringLiteral("Compra para industrialização"));
    EXPECT_EQ(Em(12, 51), "1.101/1.102");
    EXPECT_EQ(Em(16, 1), QStringLiteral(" 00004711 - Frigorífico São João Ltda."));
    EXPECT_EQ(Em(16, 96), "07.654.321/0001-55");
    EXPECT_EQ(Em(16, 140), "11/03/2024");
    EXPECT_EQ(Em(19, 1), "Av. Presidente Vargas 1500");
    EXPECT_EQ(Em(19, 112), "74000-000");
    EXPECT_EQ(Em(19, 140), "12/03/2024");
    EXPECT_EQ(Linha(21).mid(0, 4), (QStringList{QStringLiteral("1:Goiânia"), "61:(62) 3212-4400", "89:GO", "96:10.234.567-8"}));
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(Em(21, 140)).hasMatch()) << Em(21, 140).toStdString();
    // 73.313,33 in words: two slices, capitals without accents
    EXPECT_EQ(Em(27, 14), "SETENTA E TRES MIL, TREZENTOS E TREZE REAIS E TRINTA E TRES CENTAVOS");
    EXPECT_EQ(Em(28, 14), "");
    // the two TIT titles from the words row; the advance payment is of another species
    EXPECT_EQ(Linha(27).mid(1), (QStringList{"101:3571-1/2", "123:10/04/2024", "145: 36.656,67"}));
    EXPECT_EQ(Linha(28), (QStringList{"101:3571-2/2", "123:10/05/2024", "145: 36.656,66"}));
    // items by material name from row 33
    EXPECT_EQ(Linha(33), (QStringList{"1:30101", "11:Boi gordo em pé", "84:CB", "97:042", "113:  1.450,50",
                                      "135: 60.921,00", "149:12,0"}));
    EXPECT_EQ(Em(34, 11), QStringLiteral("Caixa de papelão ondulado 60x40"));
    EXPECT_EQ(Em(35, 11), "Fita adesiva 48mm x 100m (lote 2231)");  // the item's details
    EXPECT_EQ(Linha(36), (QStringList{"1:30501", "11:Sal mineral para bovinos", "84:KG", "97:235,5", "113:     30,00",
                                      "135:  7.065,00"}));  // ICMS 0: no rate
    EXPECT_EQ(Em(37, 97), "000,333");
    // observations joined, right after the last item
    EXPECT_EQ(Em(38, 11), QStringLiteral("Pedido de compra 8841. Entrega na portaria 2, das 7h às 17h."));
    EXPECT_EQ(Linha(56), (QStringList{"19:66.248,33", "50:8.215,60", "85:0,00", "115:0,00", "145: 73.313,33"}));
    EXPECT_EQ(Linha(59), (QStringList{"19:0,00", "50:0,00", "85:0,00", "115:231,00", "145: 73.313,33"}));
    EXPECT_EQ(Linha(63), (QStringList{"2:Transportes Cerrado Ltda.", "95:2", "100:KDA-1234", "126:22.333.444/0001-10"}));
    EXPECT_EQ(t.Pagina(0).TextoEm(63, 100)->Cpp, 12);
    EXPECT_EQ(Linha(65), (QStringList{QStringLiteral("2:Rua 7 de Setembro 400"), QStringLiteral("90:Goiânia"), "120:GO",
                                      "126:10.555.666-1"}));
    EXPECT_EQ(Linha(68), (QStringList{"11:1573,833", "20:Caixas", "120: 18.420,50", "146: 18.110,25"}));
    EXPECT_EQ(Marca(1001), "I");
    EXPECT_TRUE(dialogos_.shown.empty());
}

TEST_F(LayoutsAmbrenta, ItemLimitCountsItemsAndObservationSlices) {
    const std::string umaFatia = "Observacao curta.";
    const std::string tresFatias(200, 'o');
    struct Caso { int itens; std::string obs; bool imprime; };
    const Caso casos[] = {{20, "", true}, {21, "", false}, {20, umaFatia, false}, {18, tresFatias, false},
                          {17, tresFatias, true}, {0, tresFatias, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.itens) + " items, observations of " + std::to_string(c.obs.size()));
        dialogos_.Clear();
        const double seq = NovaNota(1, c.itens, c.obs);
        if (c.imprime) {
            Imprime(seq);
            EXPECT_TRUE(dialogos_.shown.empty());
            EXPECT_EQ(Marca(seq), "I");
            EXPECT_EQ(Em(32 + c.itens, 1).isEmpty(), c.itens == 0);  // the last item's row
            EXPECT_EQ(Em(33 + c.itens, 11).isEmpty(), c.obs.empty());  // the observations right below
        } else {
            EXPECT_THROW(Imprime(seq), EAbort);
            ASSERT_EQ(dialogos_.shown.size(), 1u);
            EXPECT_EQ(dialogos_.shown[0].text, kLimite);
            EXPECT_EQ(dialogos_.shown[0].type, app::MsgType::Information);
            EXPECT_EQ(Marca(seq), "-");
        }
        EXPECT_FALSE(rd_.Aberto());  // the job of a refused invoice is dropped
    }
    // no items: the observations from row 33
    const double semItens = NovaNota(1, 0, tresFatias);
    Imprime(semItens);
    EXPECT_EQ(Em(33, 11), QString(80, 'o'));
    EXPECT_EQ(Em(35, 11), QString(40, 'o'));
}

TEST_F(LayoutsAmbrenta, AmountInWordsInSlicesAndTitlesBelowTheLastSlice) {
    // 3.333.333,33: 132 characters of words
    const double seq = NovaNota(1, 1, "", "7", 3333333.33);
    db().connection().exec(
        "INSERT INTO orvex_fin.titulo_pagar (sequencial_titulo_pagar, sequencial_nota_entrada, sequencial_especie_titulo,"
        " numero_titulo, data_vencimento, valor) SELECT nextval('orvex_fin.sq_titulo_pagar'), $1, 1, 'T' || n,"
        " DATE '2024-05-01' + n, 100 * n FROM generate_series(1, 4) n",
        {std::to_string(qint64(seq))});
    Imprime(seq);
    const QString palavras = QStringLiteral(
        "TRES MILHOES, TREZENTOS E TRINTA E TRES MIL, TREZENTOS E TRINTA E TRES REAIS E TRINTA E TRES CENTAVOS");
    EXPECT_EQ(Em(27, 14), palavras.left(80));
    EXPECT_EQ(Em(28, 14), palavras.mid(80));
    EXPECT_EQ(Em(29, 14), "");
    // titles from row 28, three at most
    EXPECT_EQ(Em(27, 101), "");
    EXPECT_EQ(Em(28, 101), "T1");
    EXPECT_EQ(Em(30, 101), "T3");
    EXPECT_EQ(Em(30, 145), "    300,00");
    EXPECT_EQ(Em(31, 101), "");
}

TEST_F(LayoutsAmbrenta, NoCarrierPrintsTheSameAndThePlate) {
    struct Caso { const char* placa; const char* esperada; };
    for (const Caso& c : {Caso{"'ABC-9876'", "ABC-9876"}, Caso{"NULL", "DVS"}}) {
        const double seq = NovaNota(1, 1, "", "NULL", 1000, c.placa);
        Imprime(seq);
        EXPECT_EQ(Linha(63), (QStringList{"2:O Mesmo", "95:2", QString("100:") + c.esperada, "126:..-"}));
        EXPECT_EQ(Em(65, 2), " ");  // the address is a blank between no street and no number
    }
    // the firm's own vehicles: freight type 1
    const double proprio = NovaNota(1, 1, "", "8");
    Imprime(proprio);
    EXPECT_EQ(Em(63, 95), "1");
}

TEST_F(LayoutsAmbrenta, PartnerTaxIdAndRuralProperty) {
    Imprime(1004);  // a person (11 digits) on his farm, without invoice number
    EXPECT_EQ(Em(4, 117), "000000");
    EXPECT_EQ(Em(16, 96), "123.456.789-09");
    EXPECT_EQ(Em(19, 1), "Fazenda Santa Luzia, Rodovia GO-174 km 12");
    EXPECT_EQ(Em(19, 112), "75901-970");
    EXPECT_EQ(Em(21, 1), "Rio Verde");  // the city of the property's postal code
    EXPECT_EQ(Em(21, 96), "10.987.654-3");
    db().connection().exec("UPDATE orvex_ven.entidade SET cpf_cnpj = NULL WHERE id_entidade = 101");
    const double seq = NovaNota(1, 1);
    Imprime(seq);
    db().connection().exec("UPDATE orvex_ven.entidade SET cpf_cnpj = '07.654.321/0001-55' WHERE id_entidade = 101");
    EXPECT_EQ(Em(16, 96), "..-");
}

TEST_F(LayoutsAmbrenta, BranchInvoicesGoToTheirLayoutsAndEndWithTheSilentAbort) {
    EXPECT_THROW(Imprime(1002), EAbort);
    EXPECT_FALSE(rd_.Aberto());
    EXPECT_EQ(Marca(1002), "I");
    // Sertano: 96 x 150, titles two to a row, five of six
    EXPECT_EQ(Trabalho().Linhas, 96);
    EXPECT_EQ(Trabalho().Colunas, 150);
    EXPECT_EQ(Em(3, 100), "XX");
    EXPECT_EQ(Em(3, 120), "088123");
    EXPECT_EQ(Linha(17), (QStringList{"12:88123-1/6", "38:03/04/2024", "57:  4.385,00", "79:88123-2/6", "104:18/04/2024",
                                      "123:  4.385,00"}));
    EXPECT_EQ(Linha(19), (QStringList{"79:88123-5/6", "104:02/06/2024", "123:  4.385,00"}));
    EXPECT_EQ(Em(22, 9), "30401");  // items from row 22, by name: Caixa, Frango, Sal
    EXPECT_EQ(Em(23, 16), "Frango vivo");
    EXPECT_EQ(Em(23, 91), "8600");
    const QString obs = QStringLiteral("Carga de frango vivo, lote 77/2024, apanha às 4h. Temperatura de transporte "
                                       "conforme procedimento interno POP-12; reclamações em até 24 horas.");
    EXPECT_EQ(Em(25, 16), obs.left(122));  // slices of 122
    EXPECT_EQ(Em(26, 16), obs.mid(122));
    EXPECT_EQ(Em(43, 126), " 25.800,00");
    EXPECT_EQ(Em(48, 5), "PROPRIO");
    EXPECT_EQ(Em(48, 89), "1");
    EXPECT_EQ(Em(48, 92), "DVS");
    EXPECT_EQ(Em(66, 118), "088123");
    // the second list repeats the items without unit and rate
    EXPECT_EQ(Linha(73), (QStringList{"9:30201", "17:Frango vivo", "101:8600", "108:      2,75", "122: 23.650,00"}));
    EXPECT_EQ(Em(74, 17), "Sal mineral para bovinos");
    EXPECT_EQ(Em(75, 17), "");

    EXPECT_THROW(Imprime(1003), EAbort);
    EXPECT_EQ(Marca(1003), "I");
    // Norvale: four titles, its own positions, no second list
    EXPECT_EQ(Em(2, 85), "XX");
    EXPECT_EQ(Em(2, 120), "120456");
    EXPECT_EQ(Em(13, 81), "Vila Formosa");
    EXPECT_EQ(Linha(18), (QStringList{"12:120456-3", "38:11/04/2024", "57: 12.055,50", "79:120456-4", "104:18/04/2024",
                                      "123: 12.055,50"}));
    EXPECT_TRUE(Linha(19).isEmpty());
    EXPECT_EQ(Em(21, 6), "30401");
    EXPECT_EQ(Em(21, 72), "258");
    EXPECT_EQ(Em(64, 118), "120456");
    EXPECT_EQ(Em(72, 17), "");
}

TEST_F(LayoutsAmbrenta, BranchExportsPrintWithoutAbort) {
    ex_imprime_nota_entrada_ambrenta_sertano(nullptr, &rd_, 1002);
    EXPECT_EQ(Em(3, 100), "XX");
    ex_imprime_nota_entrada_ambrenta_norvale(nullptr, &rd_, 1003);
    EXPECT_EQ(Em(2, 85), "XX");
    // a branch form also takes a head-office invoice: no dispatch there
    ex_imprime_nota_entrada_ambrenta_norvale(nullptr, &rd_, 1001);
    EXPECT_EQ(Em(2, 120), "003571");
}

TEST_F(LayoutsAmbrenta, NorvaleLimitAndItemsSharingTheTotalsRows) {
    const double vinte = NovaNota(5, 20);
    EXPECT_THROW(Imprime(vinte), EAbort);  // printed by the Norvale layout, then the hand-off's abort
    EXPECT_TRUE(dialogos_.shown.empty());
    EXPECT_EQ(Em(39, 21), "2.100,00");  // the totals row...
    EXPECT_FALSE(Em(39, 6).isEmpty());  // ...shared with the 19th item
    EXPECT_FALSE(Em(40, 118).isEmpty());
    EXPECT_TRUE(Em(41, 6).isEmpty());
    const double vinteUm = NovaNota(4, 21);
    EXPECT_THROW(Imprime(vinteUm), EAbort);
    ASSERT_EQ(dialogos_.shown.size(), 1u);
    EXPECT_EQ(dialogos_.shown[0].text, kLimite);
    EXPECT_EQ(Marca(vinteUm), "-");
    EXPECT_FALSE(rd_.Aberto());
}

TEST_F(LayoutsAmbrenta, SetupIsShownOncePerPrinterComponent) {
    int setups = 0;
    rd_.OnSetup = [&](TRDprint&) {
        ++setups;
        return false;  // a cancelled dialog still prints
    };
    Imprime(1001);
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(rd_.Tag, 1);
    EXPECT_THROW(Imprime(1002), EAbort);  // another layout, same component
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(rd_.UltimoTrabalho()->Colunas, 150);

    TRDprint outra;
    outra.OnSetup = [&](TRDprint&) { return ++setups, true; };
    ex_imprime_nota_entrada_ambrenta_sertano(nullptr, &outra, 1002);
    EXPECT_EQ(setups, 2);
    EXPECT_EQ(outra.Tag, 1);
}

TEST_F(LayoutsAmbrenta, MissingHeaderRowIsToldAndPrintsNothing) {
    const double semCliente = NovaNota(1, 2);
    db().connection().exec("UPDATE orvex_mat.nota_entrada SET codigo_cliente = NULL WHERE sequencial_nota_entrada = " +
                           std::to_string(qint64(semCliente)));
    for (double seq : {semCliente, 999999.0}) {
        dialogos_.shown.clear();
        EXPECT_THROW(Imprime(seq), EAbort);
        ASSERT_EQ(dialogos_.shown.size(), 1u);
        EXPECT_EQ(dialogos_.shown[0].text, QStringLiteral("Nota Fiscal não encontrada para impressão."));
        EXPECT_FALSE(rd_.Aberto());
        EXPECT_FALSE(rd_.UltimoTrabalho());
    }
    EXPECT_EQ(Marca(semCliente), "-");
}

TEST_F(LayoutsAmbrenta, FailuresLeaveNoOpenJobAndNoMark) {
    // A database error after the job was opened: the items query fails.
    const double seq = NovaNota(1, 3);
    db().superuser().exec("ALTER TABLE orvex_fis.classificacao_fiscal RENAME TO classificacao_fiscal_x");
    EXPECT_THROW(Imprime(seq), db::DatabaseError);
    db().superuser().exec("ALTER TABLE orvex_fis.classificacao_fiscal_x RENAME TO classificacao_fiscal");
    EXPECT_FALSE(rd_.Aberto());
    EXPECT_EQ(Marca(seq), "-");

    // The printer cannot print: the job is closed, the invoice stays unmarked.
    QTemporaryDir dir;
    rd_.Destino = TDestino::EscPArquivo;
    rd_.Arquivo = dir.filePath("nao/existe.prn");
    EXPECT_THROW(Imprime(seq), ERDprint);
    EXPECT_FALSE(rd_.Aberto());
    EXPECT_EQ(Marca(seq), "-");
    rd_.Arquivo = dir.filePath("nota.prn");
    Imprime(seq);
    EXPECT_EQ(Marca(seq), "I");
    EXPECT_TRUE(QFile(rd_.Arquivo).size() > 0);
}

TEST_F(LayoutsAmbrenta, MarkingCommitsTheSession) {
    const double seq = NovaNota(1, 1);
    db().connection().exec("BEGIN");  // the host opens its transaction
    db().connection().exec("UPDATE orvex_mat.nota_entrada SET observacoes = 'pendente' WHERE sequencial_nota_entrada = " +
                           std::to_string(qint64(seq)));
    Imprime(seq);
    EXPECT_FALSE(base_->InTransaction());
    testdb::Connection outra = db().connect();
    EXPECT_EQ(outra.scalar("SELECT uso_interno || observacoes FROM orvex_mat.nota_entrada WHERE sequencial_nota_entrada = " +
                           std::to_string(qint64(seq))),
              "Ipendente");
}

// The text renderings under docs/printing show the demo invoices of the list that print
// without an owner (printing/ExportacoesImpressao.def); they are written again with ORVEX_WRITE_DOCS=1 and must otherwise match what the layouts print.
TEST_F(LayoutsAmbrenta, DocsShowOneDemoInvoicePerLayout) {
    const auto docs = teste::NotasDemo({teste::TTextoDemo::Ambrenta});  // from the print exports' list
    ASSERT_FALSE(docs.empty());
    TTextoOpcoes opcoes;
    opcoes.Regua = true;
    opcoes.NumerosLinha = true;
    opcoes.SeparadorPagina = QStringLiteral("\n==== nova página ====\n\n");
    for (const teste::TNotaDemo& d : docs) {
        d.exporta(nullptr, &rd_, d.sequencial);
        // every field where its form's table puts it, on the paper
        const QStringList faltam = teste::PosicoesQueFaltam(d.arquivo, Trabalho());
        EXPECT_TRUE(faltam.isEmpty()) << faltam.join(QLatin1Char('\n')).toStdString();
        QString texto = TextoDoTrabalho(Trabalho(), opcoes);
        // the hour of printing
        texto.replace(QRegularExpression(QStringLiteral("\\b\\d\\d:\\d\\d:\\d\\d\\b")), QStringLiteral("hh:mm:ss"));
        if (qEnvironmentVariableIsSet("ORVEX_KEEP_PAGES"))  // pictures of the pages, to look at
            ImagemDaPagina(Trabalho(), 0, 100).save(qEnvironmentVariable("ORVEX_KEEP_PAGES") + QLatin1Char('/') +
                                                   QString::fromLatin1(d.arquivo).replace(".txt", ".png"));
        QFile f(QString::fromStdString(orvex::testdb::SourcePath("/docs/printing/")) + QLatin1String(d.arquivo));
        if (qEnvironmentVariableIsSet("ORVEX_WRITE_DOCS")) {
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << d.arquivo;
            f.write(texto.toUtf8());
        } else {
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << d.arquivo;
            EXPECT_EQ(QString::fromUtf8(f.readAll()), texto) << d.arquivo;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
