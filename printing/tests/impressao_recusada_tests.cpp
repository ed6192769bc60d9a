// What every print export refuses before it prints: an invoice that is not there (no such
// sequential number, a header row that does not join, a number that cannot be a sequential
// one), and a print before the host has handed over its session.
#include "NotasTeste.h"

#include <cmath>
#include <limits>

extern "C" {
void ex_imprime_nota_entrada_belvina(void*, void*, double);
void ex_imprime_nota_entrada_tornaleza(void*, void*, double);
void ex_ImprimeNotaEntradaPirelo(void*, void*, double);
void ex_imprime_nota_entrada_marvesta(void*, void*, double);
void ex_imprime_nota_entrada_dunelbra(void*, void*, double);
void ex_imprime_nota_entrada_castrivoCP(void*, void*, double);
void ex_imprime_nota_entrada_ambrenta_lestoria(void*, void*, double);
void ex_imprime_nota_entrada_ambrenta_norvale(void*, void*, double);
void ex_imprime_nota_entrada_ambrenta_pradoval(void*, void*, double);
void ex_imprime_nota_entrada_ambrenta_sertano(void*, void*, double);
void ex_imprime_nota_entrada_ambrenta_continuo(void*, void*, double);
void ex_imprime_nota_entrada_ambrenta(void*, void*, double);
void ex_ImpressaoNotaEntradaOstravel(void*, void*, double);
void ex_imprime_nota_entrada_calverim(void*, void*, double);
void ex_ImpressaoNotaEntradaLindorel(void*, void*, double);
}

using namespace orvex;
using namespace orvex::teste;

namespace {

struct TExportacao {
    const char* nome;
    Exporta exporta;
};
const TExportacao kExportacoes[] = {
    {"quenadril", ex_imprime_nota_entrada_quenadril},
    {"belvina", ex_imprime_nota_entrada_belvina},
    {"tornaleza", ex_imprime_nota_entrada_tornaleza},
    {"pirelo", ex_ImprimeNotaEntradaPirelo},
    {"marvesta", ex_imprime_nota_entrada_marvesta},
    {"dunelbra", ex_imprime_nota_entrada_dunelbra},
    {"castrivoCP", ex_imprime_nota_entrada_castrivoCP},
    {"ambrenta_lestoria", ex_imprime_nota_entrada_ambrenta_lestoria},
    {"ambrenta_norvale", ex_imprime_nota_entrada_ambrenta_norvale},
    {"ambrenta_pradoval", ex_imprime_nota_entrada_ambrenta_pradoval},
    {"ambrenta_sertano", ex_imprime_nota_entrada_ambrenta_sertano},
    {"ambrenta_continuo", ex_imprime_nota_entrada_ambrenta_continuo},
    {"ambrenta", ex_imprime_nota_entrada_ambrenta},
    {"felmora_novo", ex_ImprimeNotaEntradaFelmoraNovo},
    {"felmora", ex_imprime_nota_entrada_felmora},
    {"ostravel", ex_ImpressaoNotaEntradaOstravel},
    {"calverim", ex_imprime_nota_entrada_calverim},
    {"lindorel", ex_ImpressaoNotaEntradaLindorel},
};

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
            base_->StartTransaction();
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

}  // namespace
