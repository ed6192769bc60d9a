// What every print export refuses before it prints: an invoice that is not there (no such
// sequential number, a header row that does not join, a number that cannot be a sequential
// one), a print before the host has handed over its session, an owner that is not the host's
// invoice window for the layouts that read it, and a print while a job is already open.
#include "Exportacoes.h"

#include <cmath>
#include <limits>

using namespace orvex;
using namespace orvex::teste;

namespace {

class ImpressaoRecusada : public NotasNumeradas {};

TEST_F(ImpressaoRecusada, InvoiceNotFoundIsToldAndLeavesTheInvoiceAndTheHostsTransaction) {
    DefineSequencia(81, "4711");
    // an invoice of neither supplier nor client: no layout's header joins
    const double semParceiro = NovaNota({.itens = 2, .cliente = "NULL", .transportadora = "NULL"});
    const double pendente = NovaNota({.itens = 1});
    TJanelaTeste janela(semParceiro);  // the host's window, on the invoice asked for or another
    testdb::Connection outra = db().connect();
    const std::string antes = Sql("SELECT xmin::text FROM orvex_mat.nota_entrada WHERE sequencial_nota_entrada = " +
                                  Seq(semParceiro));
    struct Caso {
        const char* qual;
        double sequencial;
    };
    const Caso casos[] = {{"no such invoice", 987654321},
                          {"header does not join", semParceiro},
                          {"zero", 0},
                          {"negative", -semParceiro},
                          {"fraction", semParceiro + 0.5},
                          {"not a number", std::numeric_limits<double>::quiet_NaN()},
                          {"infinite", std::numeric_limits<double>::infinity()},
                          {"beyond whole doubles", 1e300}};
    for (const TExportacao& e : kExportacoes)
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(e.nome) + ": " + c.qual);
            dialogos_.shown.clear();
            db().connection().exec("BEGIN");  // the host opens its transaction
            db().connection().exec("UPDATE orvex_mat.nota_entrada SET observacoes = 'pendente' WHERE"
                                   " sequencial_nota_entrada = " + Seq(pendente));
            EXPECT_THROW(Imprime(e.exporta, janela, c.sequencial), EAbort);
            ASSERT_EQ(dialogos_.shown.size(), 1u);
            EXPECT_EQ(dialogos_.shown[0].text, QStringLiteral("Nota Fiscal não encontrada para impressão."));
            EXPECT_EQ(dialogos_.shown[0].type, app::MsgType::Warning);
            EXPECT_FALSE(rd_.UltimoTrabalho());
            EXPECT_FALSE(rd_.Aberto());
            EXPECT_EQ(setups_, 0);
            // the host's transaction is still open, its work neither committed nor lost
            EXPECT_TRUE(base_->InTransaction());
            EXPECT_EQ(Sql("SELECT observacoes FROM orvex_mat.nota_entrada WHERE sequencial_nota_entrada = " +
                          Seq(pendente)),
                      "pendente");
            EXPECT_EQ(outra.scalar("SELECT coalesce(observacoes, '-') FROM orvex_mat.nota_entrada WHERE"
                                   " sequencial_nota_entrada = " + Seq(pendente)),
                      "-");
            if (base_->InTransaction()) base_->Rollback();
        }
    EXPECT_EQ(Sql("SELECT xmin::text FROM orvex_mat.nota_entrada WHERE sequencial_nota_entrada = " + Seq(semParceiro)),
              antes);
    EXPECT_EQ(Sequencia(81), "1:4711");
    EXPECT_EQ(janela.edicoes + janela.confirmacoes + janela.cancelamentos, 0);
}

// Before the host's DBSync the module has no session of the host's: a print would open a
// connection of its own from the default parameters. Every export refuses instead.
TEST_F(ImpressaoRecusada, PrintBeforeTheSessionIsHandedOverIsRefused) {
    const double seq = NovaNota({.itens = 1});
    TJanelaTeste janela(seq);
    base_->SetHandle(nullptr);
    base_->Params.Assign({QStringLiteral("SERVER NAME=") + QString::fromStdString(db().conninfo())});
    for (const TExportacao& e : kExportacoes) {
        SCOPED_TRACE(e.nome);
        try {
            Imprime(e.exporta, janela, seq);
            ADD_FAILURE() << "printed";
        } catch (const EAbort&) {
            ADD_FAILURE() << "ended silently";
        } catch (const Exception& x) {
            EXPECT_EQ(x.Message(), QStringLiteral("A impressão precisa da sessão de banco de dados do sistema, que "
                                                  "ainda não foi entregue ao módulo (DBSync). Nada foi impresso."));
        }
        EXPECT_FALSE(base_->Connected());
        EXPECT_FALSE(rd_.UltimoTrabalho());
    }
    EXPECT_EQ(NumeroEMarca(seq), "-/-");
    base_->SetHandle(conn());
}

// The layouts that read the host's invoice window (its client, its carrier, the number they
// give the invoice) refuse an owner that is not the window, with a message, before anything
// is printed or numbered; the others print with any component, or none, as the owner.
TEST_F(ImpressaoRecusada, OnlyTheLayoutsThatReadTheWindowRefuseAnotherOwner) {
    DefineSequencia(81, "4711");
    rd_.OnPreview = [](TRDprint&, const TTrabalho&) {};
    QObject componente;
    for (const TExportacao& e : kExportacoes)
        for (QObject* dono : {&componente, static_cast<QObject*>(nullptr)}) {
            SCOPED_TRACE(std::string(e.nome) + (dono ? ", a component" : ", no owner"));
            const double seq = NovaNota({.itens = 2, .cliente = "4711", .fornecedor = "4711"});
            const auto antes = rd_.UltimoTrabalho();
            dialogos_.shown.clear();
            if (e.dono == TDono::Janela) {
                try {
                    e.exporta(dono, &rd_, seq);
                    ADD_FAILURE() << "printed";
                } catch (const EAbort&) {
                    ADD_FAILURE() << "ended silently";
                } catch (const Exception& x) {
                    EXPECT_TRUE(x.Message().contains(QStringLiteral("janela de notas"))) << x.Message().toStdString();
                }
                EXPECT_EQ(rd_.UltimoTrabalho(), antes);
                EXPECT_FALSE(rd_.Aberto());
                EXPECT_EQ(NumeroEMarca(seq), "-/-");
                EXPECT_EQ(dialogos_.shown.size(), 0u);
            } else {
                EXPECT_NO_THROW(e.exporta(dono, &rd_, seq));
                EXPECT_NE(rd_.UltimoTrabalho(), antes);
            }
        }
    EXPECT_EQ(Sequencia(81), "1:4711");
}

// A job already open, the host's own on this printer component or one on another component
// (a job at a time in the process), is no job of the layout's: going on would put the
// invoice's pages into it, or print nothing and mark the invoice printed all the same.
// Every export refuses and tells why; the invoice stays unprinted, unnumbered and unmarked,
// and the open job as it was.
TEST_F(ImpressaoRecusada, AnotherOpenJobRefusesThePrintAndLeavesNoMark) {
    DefineSequencia(81, "4711");
    const double seq = NovaNota({.itens = 2, .cliente = "4711", .fornecedor = "4711"});
    TJanelaTeste janela(seq);
    int impressos = 0;
    rd_.OnImpresso = [&](const TTrabalho&) { ++impressos; };
    rd_.OnPreview = [](TRDprint&, const TTrabalho&) {};
    QStringList mensagens;  // the component's own ("Erro #01 - (ABRIR) ...")
    rd_.OnMensagem = [&](const QString& m) { mensagens << m; };
    TRDprint outra;
    outra.OnMensagem = rd_.OnMensagem;
    struct Caso {
        const char* qual;
        TRDprint* aberta;
    };
    const Caso casos[] = {{"the host's job on this printer", &rd_}, {"a job on another printer", &outra}};
    for (const Caso& c : casos)
        for (const TExportacao& e : kExportacoes) {
            SCOPED_TRACE(std::string(c.qual) + ", " + e.nome);
            dialogos_.shown.clear();
            c.aberta->Abrir();
            c.aberta->Imp(1, 1, QStringLiteral("do host"));
            EXPECT_THROW(Imprime(e.exporta, janela, seq), EAbort);
            EXPECT_EQ(dialogos_.LastText(),
                      QStringLiteral("Já existe um trabalho de impressão aberto. A nota não foi impressa nem marcada "
                                     "como impressa: conclua ou cancele o trabalho aberto e imprima novamente."));
            EXPECT_EQ(dialogos_.shown.size(), 1u);
            if (!dialogos_.shown.empty()) {
                EXPECT_EQ(dialogos_.shown[0].type, app::MsgType::Warning);
            }
            EXPECT_TRUE(c.aberta->Aberto());
            if (const TTrabalho* aberto = c.aberta->TrabalhoAberto()) {
                EXPECT_EQ(aberto->QuantidadePaginas(), 1);
                EXPECT_EQ(aberto->Pagina(0).Textos.size(), 1u);
            }
            c.aberta->Abortar();
            rd_.Abortar();
            EXPECT_FALSE(rd_.UltimoTrabalho());
            EXPECT_EQ(NumeroEMarca(seq), "-/-");
        }
    EXPECT_EQ(impressos, 0);
    EXPECT_EQ(mensagens, QStringList());
    EXPECT_EQ(setups_, 0);
    EXPECT_EQ(Sequencia(81), "1:4711");
    EXPECT_EQ(janela.edicoes + janela.confirmacoes + janela.cancelamentos, 0);

    // with no job open the same invoice prints, is numbered and marked
    rd_.OpcoesPreview.Preview = false;  // the preview layouts turned it on
    Imprime(ex_imprime_nota_entrada_felmora, janela, seq);
    EXPECT_EQ(impressos, 1);
    EXPECT_EQ(NumeroEMarca(seq), "4712/I");
}

}  // namespace
