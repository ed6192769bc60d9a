// Numbering an incoming invoice when it is printed, on real sessions: the next number of the
// company's sequence on the sequence rows, the invoice, its mark and its stock movements; the
// six-digit rule; a marked invoice left alone; failures that leave nothing behind; a company
// without a sequence; the host's open transaction; and two sessions numbering at once.
#include "NotasTeste.h"
#include "core/ScopeExit.h"
#include "printing/LayoutNotaEntrada.h"
#include "printing/NumeracaoNotaEntrada.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

using namespace orvex;
using namespace orvex::teste;

namespace {

TEST(NumeracaoNotaEntrada, SixDigitRuleAndPrintedForm) {
    struct Caso { double proxima, dado; const char* impresso; };
    const Caso casos[] = {
        {4712, 4712, "4712"},         {999999, 999999, "999999"},     {1000000, 1000001, "000001"},
        {2000000, 2000001, "000001"}, {10000000, 10000001, "000001"}, {1000001, 1000001, "000001"},
        {1234567, 1234567, "234567"}, {0, 0, "0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.proxima);
        EXPECT_EQ(nota::RegraSeisDigitos(c.proxima), c.dado);
        EXPECT_EQ(nota::NumeroSeisDigitos(c.dado), c.impresso);
    }
}

class Numeracao : public NotasNumeradas {
protected:
    // How many locks of this test's database match `condicao` (the suites' databases, made from
    // one template, share their tables' ids across the cluster).
    std::string Travas(const std::string& condicao) {
        return Sql("SELECT count(*) FROM pg_locks WHERE database = (SELECT oid FROM pg_database WHERE datname = "
                   "current_database()) AND " + condicao);
    }
    std::string Xmin(double seq) {
        return Sql("SELECT n.xmin::text || string_agg(c.xmin::text, ',') FROM orvex_mat.nota_entrada n"
                   " JOIN orvex_mat.item_entrada i ON i.sequencial_nota_entrada = n.sequencial_nota_entrada"
                   " JOIN orvex_mat.conta_corrente_estoque c ON c.sequencial_material = i.sequencial_material"
                   " WHERE n.sequencial_nota_entrada = " + Seq(seq) + " GROUP BY n.xmin");
    }
    void Pendente(double seq) {
        db().connection().exec("UPDATE orvex_mat.nota_entrada SET observacoes = 'pendente' WHERE"
                               " sequencial_nota_entrada = " + Seq(seq));
    }
    std::string Observacoes(testdb::Connection& c, double seq) {
        return c.scalar("SELECT coalesce(observacoes, '-') FROM orvex_mat.nota_entrada WHERE"
                        " sequencial_nota_entrada = " + Seq(seq)).value_or("?");
    }
};

TEST_F(Numeracao, NextNumberGoesToTheSequenceTheInvoiceItsMarkAndItsStockMovements) {
    // Quenadril numbers two series: the higher counts, and both rows take the new number.
    db().connection().exec("UPDATE orvex_mat.nota_saida_sequencia SET sequencia_nota = CASE serie WHEN '1' THEN 4711"
                           " ELSE 4000 END WHERE codigo_empresa = 82");
    const double outra = NovaNota({.empresa = 82, .itens = 2, .cliente = "2103", .transportadora = "12"});
    const double seq = NovaNota({.empresa = 82, .itens = 3, .cliente = "2103", .transportadora = "12"});
    TJanelaTeste janela(seq);
    Imprime(ex_imprime_nota_entrada_quenadril, janela, seq);

    EXPECT_EQ(Sequencia(82), "1:4712,2:4712");
    EXPECT_EQ(NumeroEMarca(seq), "4712/I");
    EXPECT_EQ(Documentos(seq), "4712");
    EXPECT_EQ(Documentos(outra), "-");  // another invoice's movements stay as they are
    EXPECT_EQ(NumeroEMarca(outra), "-/-");
    // the window shows the number, its change marked applied without being sent again
    EXPECT_EQ(janela.Numero(), QVariant(4712.0));
    EXPECT_EQ(janela.State(), TJanelaNotaEntrada::TEstado::Consulta);
    EXPECT_FALSE(janela.notas.UpdatesPending());
    EXPECT_EQ(janela.edicoes, 1);
    EXPECT_EQ(janela.confirmacoes, 1);
    EXPECT_EQ(janela.aplicados, 0);
    // committed: another session sees it, and no transaction is left open
    EXPECT_FALSE(base_->InTransaction());
    testdb::Connection sessao = db().connect();
    EXPECT_EQ(sessao.scalar("SELECT nota_entrada || uso_interno FROM orvex_mat.nota_entrada WHERE"
                            " sequencial_nota_entrada = " + Seq(seq)),
              "4712I");
    EXPECT_FALSE(rd_.Aberto());
    EXPECT_EQ(Paginas(), 1);

    // printed again: the same number, nothing written
    TJanelaTeste denovo(seq);
    Imprime(ex_imprime_nota_entrada_quenadril, denovo, seq);
    EXPECT_EQ(Sequencia(82), "1:4712,2:4712");
    EXPECT_EQ(denovo.edicoes + denovo.confirmacoes, 0);
}

TEST_F(Numeracao, FelmoraPrintsTheNumberAndStoresTheChosenRuralProperty) {
    DefineSequencia(81, "4711");
    const double seq = NovaNota({.itens = 2, .cliente = "2101"});
    TJanelaTeste janela(seq);
    janela.propriedade = 41;
    Imprime(ex_imprime_nota_entrada_felmora, janela, seq);
    EXPECT_EQ(NumeroEMarca(seq), "4712/I");
    EXPECT_EQ(Sql("SELECT id_propriedade_rural FROM orvex_mat.nota_entrada WHERE sequencial_nota_entrada = " + Seq(seq)),
              "41");
    EXPECT_EQ(Em(0, 3, 130), "4712");
    EXPECT_EQ(Em(0, 64, 124), "4712");

    // without a property found, the invoice keeps its own
    const double semPropriedade = NovaNota({.itens = 1, .propriedade = "31"});
    TJanelaTeste outra(semPropriedade);
    outra.propriedade = 9999;  // no such property
    Imprime(ex_ImprimeNotaEntradaFelmoraNovo, outra, semPropriedade);
    EXPECT_EQ(NumeroEMarca(semPropriedade), "4713/I");
    EXPECT_EQ(Sql("SELECT id_propriedade_rural FROM orvex_mat.nota_entrada WHERE sequencial_nota_entrada = " +
                  Seq(semPropriedade)),
              "31");
}

TEST_F(Numeracao, NumberOfMoreThanSixDigitsNeverEndsInSixZeros) {
    DefineSequencia(81, "999999");
    const double seq = NovaNota({.itens = 2});
    TJanelaTeste janela(seq);
    Imprime(ex_imprime_nota_entrada_felmora, janela, seq);
    EXPECT_EQ(NumeroEMarca(seq), "1000001/I");
    EXPECT_EQ(Sequencia(81), "1:1000001");
    EXPECT_EQ(Documentos(seq), "1000001");
    EXPECT_EQ(janela.Numero(), QVariant(1000001.0));
    EXPECT_EQ(Em(0, 3, 130), "000001");
    EXPECT_EQ(Em(0, 64, 124), "000001");
}

// The round trips of a print that numbers the invoice (the module's share: reading the invoice
// and its items, the numbering, the mark), held under their ceiling; they do not depend on the
// server's speed, and on a slow network they are what the user waits for.
TEST_F(Numeracao, NumberedPrintRoundTrips) {
    struct Caso { const char* nome; Exporta exporta; TNova nota; QVariant propriedade; long teto; const char* gravado; };
    const Caso casos[] = {
        {"Felmora", ex_imprime_nota_entrada_felmora, {.itens = 2}, {}, 4, "4712/I"},
        {"Felmora, the producer's farm", ex_imprime_nota_entrada_felmora, {.itens = 2, .cliente = "2101"}, 41, 4,
         "4713/I"},
        {"Quenadril", ex_imprime_nota_entrada_quenadril,
         {.itens = 2, .cliente = "2103", .transportadora = "12"}, {}, 3, "4714/I"},
        {"an invoice numbered before", ex_imprime_nota_entrada_felmora,
         {.itens = 2, .numero = "1234", .marca = "'I'"}, {}, 3, "1234/I"},
    };
    DefineSequencia(81, "4711");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const double seq = NovaNota(c.nota);
        TJanelaTeste janela(seq);
        janela.propriedade = c.propriedade;
        const long antes = db::RoundTrips();
        Imprime(c.exporta, janela, seq);
        const long viagens = db::RoundTrips() - antes;
        EXPECT_EQ(NumeroEMarca(seq), c.gravado);
        if (&c == &casos[0]) RecordProperty("round_trips", int(viagens));
        EXPECT_LE(viagens, c.teto) << "numbered print: " << viagens << " round trips";
    }
}

TEST_F(Numeracao, MarkedInvoiceSendsNoStatementOfTheNumbering) {
    DefineSequencia(81, "4711");
    for (const char* marca : {"'I'", "'X'"}) {
        SCOPED_TRACE(marca);
        const double seq = NovaNota({.itens = 2, .numero = "1234", .marca = marca});
        const std::string antes = Xmin(seq);
        // Another session holds the sequence table: any statement on it would wait and fail.
        testdb::Connection outra = db().connect_superuser();  // (no login may lock it)
        outra.exec("BEGIN");
        outra.exec("LOCK TABLE orvex_mat.nota_saida_sequencia IN ACCESS EXCLUSIVE MODE");
        db().connection().exec("SET lock_timeout = '300ms'");
        TJanelaTeste janela(seq);
        EXPECT_NO_THROW(Imprime(ex_imprime_nota_entrada_felmora, janela, seq));
        db().connection().exec("RESET lock_timeout");
        outra.exec("ROLLBACK");
        EXPECT_EQ(Em(0, 3, 130), "1234");
        EXPECT_EQ(Xmin(seq), antes);  // neither the invoice nor its movements were written
        EXPECT_EQ(janela.edicoes + janela.confirmacoes + janela.cancelamentos, 0);
        EXPECT_FALSE(base_->InTransaction());
    }
    EXPECT_EQ(Sequencia(81), "1:4711");
    // a marked invoice without number prints 0
    const double semNumero = NovaNota({.itens = 1, .marca = "'I'"});
    TJanelaTeste janela(semNumero);
    Imprime(ex_imprime_nota_entrada_felmora, janela, semNumero);
    EXPECT_EQ(Em(0, 3, 130), "0");
}

TEST_F(Numeracao, FailureLeavesNothingChangedAndTheWindowWithoutTheNumber) {
    DefineSequencia(81, "4711");
    db().superuser().exec(
        "CREATE FUNCTION public.t_recusa() RETURNS trigger LANGUAGE plpgsql AS"
        " $$ BEGIN RAISE EXCEPTION 'Período de estoque fechado.'; END $$");
    struct Caso { const char* onde; const char* tabela; bool post; };
    const Caso casos[] = {{"stock movements", "conta_corrente_estoque", false},
                          {"invoice", "nota_entrada", false},
                          {"window's post", nullptr, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.onde);
        if (c.tabela)
            db().superuser().exec(std::string("CREATE TRIGGER t_recusa BEFORE UPDATE ON orvex_mat.") + c.tabela +
                                  " FOR EACH ROW EXECUTE FUNCTION public.t_recusa()");
        const double seq = NovaNota({.itens = 3});
        TJanelaTeste janela(seq);
        janela.falhaNoPost = c.post;
        try {
            Imprime(ex_imprime_nota_entrada_felmora, janela, seq);
            ADD_FAILURE() << "the print went through";
        } catch (const db::DatabaseError& e) {
            EXPECT_TRUE(c.tabela);
            EXPECT_TRUE(e.Message().contains(QStringLiteral("Período de estoque fechado."))) << e.what();
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(c.post) << e.what();
        }
        EXPECT_EQ(Sequencia(81), "1:4711");
        EXPECT_EQ(NumeroEMarca(seq), "-/-");
        EXPECT_EQ(Documentos(seq), "-");
        EXPECT_EQ(janela.Numero(), QVariant());
        EXPECT_EQ(janela.State(), TJanelaNotaEntrada::TEstado::Consulta);
        EXPECT_FALSE(janela.notas.UpdatesPending());
        EXPECT_EQ(janela.cancelamentos, 1);
        EXPECT_EQ(janela.confirmacoes, 0);
        EXPECT_FALSE(base_->InTransaction());
        EXPECT_FALSE(rd_.Aberto());  // the job opened before is dropped
        if (c.tabela) db().superuser().exec(std::string("DROP TRIGGER t_recusa ON orvex_mat.") + c.tabela);

        // nothing is left locked or half-done: the next print numbers the invoice
        TJanelaTeste denovo(seq);
        Imprime(ex_imprime_nota_entrada_felmora, denovo, seq);
        EXPECT_EQ(NumeroEMarca(seq), "4712/I");
        DefineSequencia(81, "4711");
    }
}

// The items are read with the numbering's lock: an invoice whose items cannot be read is not
// printed, and so it is neither numbered nor marked.
TEST_F(Numeracao, ItemsThatCannotBeReadLeaveTheInvoiceUnnumbered) {
    DefineSequencia(81, "4711");
    const double seq = NovaNota({.itens = 2});
    TJanelaTeste janela(seq);
    {
        db().superuser().exec("REVOKE SELECT ON orvex_mat.estado FROM orvex_user");
        const ScopeExit devolve([] { db().superuser().exec("GRANT SELECT ON orvex_mat.estado TO orvex_user"); });
        try {
            Imprime(ex_imprime_nota_entrada_felmora, janela, seq);
            ADD_FAILURE() << "printed";
        } catch (const db::DatabaseError& e) {
            EXPECT_EQ(e.SqlState(), QStringLiteral("42501")) << e.what();
        }
    }
    EXPECT_EQ(Sequencia(81), "1:4711");
    EXPECT_EQ(NumeroEMarca(seq), "-/-");
    EXPECT_EQ(Documentos(seq), "-");
    EXPECT_EQ(janela.Numero(), QVariant());
    EXPECT_EQ(janela.cancelamentos, 1);
    EXPECT_FALSE(base_->InTransaction());
    EXPECT_FALSE(rd_.Aberto());
}

TEST_F(Numeracao, HostTransactionIsJoinedAndEndedWithTheNumbering) {
    DefineSequencia(81, "4711");
    testdb::Connection outra = db().connect();
    // success: the host's pending work is committed with the number
    const double pendente = NovaNota({.itens = 1});
    const double seq = NovaNota({.itens = 1});
    db().connection().exec("BEGIN");  // the host opens its transaction
    Pendente(pendente);
    TJanelaTeste janela(seq);
    Imprime(ex_imprime_nota_entrada_felmora, janela, seq);
    EXPECT_FALSE(base_->InTransaction());
    EXPECT_EQ(Observacoes(outra, pendente), "pendente");
    EXPECT_EQ(NumeroEMarca(seq), "4712/I");

    // failure: it is rolled back with the numbering
    db().superuser().exec(
        "CREATE FUNCTION public.t_recusa2() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'x'; END $$;"
        " CREATE TRIGGER t_recusa2 BEFORE UPDATE ON orvex_mat.conta_corrente_estoque FOR EACH ROW EXECUTE FUNCTION"
        " public.t_recusa2()");
    const double outraPendente = NovaNota({.itens = 1});
    const double falha = NovaNota({.itens = 1});
    db().connection().exec("BEGIN");  // the host opens its transaction
    Pendente(outraPendente);
    TJanelaTeste janela2(falha);
    EXPECT_THROW(Imprime(ex_imprime_nota_entrada_felmora, janela2, falha), db::DatabaseError);
    EXPECT_FALSE(base_->InTransaction());
    EXPECT_EQ(Observacoes(outra, outraPendente), "-");
    EXPECT_EQ(NumeroEMarca(falha), "-/-");
    db().superuser().exec("DROP TRIGGER t_recusa2 ON orvex_mat.conta_corrente_estoque");
}

// Another session deletes the invoice after its header was read: the numbering takes no number
// and marks nothing, the printed mark marks nothing, and both say so.
TEST_F(Numeracao, InvoiceDeletedMeanwhileTakesNoNumberAndIsNotMarked) {
    DefineSequencia(81, "4711");
    const double seq = NovaNota({.itens = 2});
    TJanelaTeste janela(seq);
    db::Query cab;
    cab.SQL.SetText(QStringLiteral("SELECT * FROM orvex_mat.nota_entrada WHERE sequencial_nota_entrada = :s"));
    cab.ParamByName(QStringLiteral("s")).SetAsFloat(seq);
    cab.Open();
    // The host's own screen deletes it (the module is granted no delete of the host's invoices).
    testdb::Connection outra = db().connect_superuser();
    outra.exec("DELETE FROM orvex_mat.nota_entrada WHERE sequencial_nota_entrada = " + Seq(seq));

    EXPECT_THROW(nota::NumeraNotaEntrada(cab, janela, nota::TNumeracao{}), EAbort);
    ASSERT_EQ(dialogos_.shown.size(), 1u);
    EXPECT_EQ(dialogos_.shown[0].text,
              QStringLiteral("A nota fiscal de entrada foi excluída por outro usuário depois que esta janela a leu. "
                             "Ela não foi numerada nem marcada como impressa."));
    EXPECT_EQ(Sequencia(81), "1:4711");  // no number used
    EXPECT_FALSE(base_->InTransaction());
    EXPECT_EQ(janela.confirmacoes, 0);

    dialogos_.shown.clear();
    EXPECT_THROW(nota::MarcaImpressa(seq, nota::TextoMarcaImpressa(QString())), EAbort);
    ASSERT_EQ(dialogos_.shown.size(), 1u);
    EXPECT_TRUE(dialogos_.shown[0].text.contains(QStringLiteral("não foi marcada como impressa")));
}

TEST_F(Numeracao, CompanyWithoutSequenceIsRefusedAndNothingChanges) {
    db().connection().exec("DELETE FROM orvex_mat.nota_saida_sequencia WHERE codigo_empresa = 81");
    const double pendente = NovaNota({.itens = 1});
    const double seq = NovaNota({.itens = 2});
    db().connection().exec("BEGIN");  // the host opens its transaction
    Pendente(pendente);
    TJanelaTeste janela(seq);
    EXPECT_THROW(Imprime(ex_imprime_nota_entrada_felmora, janela, seq), EAbort);
    ASSERT_EQ(dialogos_.shown.size(), 1u);
    EXPECT_EQ(dialogos_.shown[0].type, app::MsgType::Warning);
    EXPECT_EQ(dialogos_.shown[0].text,
              QStringLiteral("A empresa 81 não tem sequência de numeração de notas fiscais cadastrada. "
                             "A nota não foi numerada nem marcada como impressa."));
    EXPECT_FALSE(rd_.Aberto());
    // the host's transaction and pending work are untouched, the window too
    EXPECT_TRUE(base_->InTransaction());
    EXPECT_EQ(Observacoes(db().connection(), pendente), "pendente");
    testdb::Connection outra = db().connect();
    EXPECT_EQ(Observacoes(outra, pendente), "-");  // neither committed
    base_->Rollback();
    EXPECT_EQ(NumeroEMarca(seq), "-/-");
    EXPECT_EQ(Documentos(seq), "-");
    EXPECT_EQ(Sequencia(81), "");
    EXPECT_EQ(janela.edicoes + janela.cancelamentos + janela.confirmacoes, 0);
}

// The company's sequence is looked up with the header for the company the window's record
// shows; the invoice's own company, as the header reads it, is the one that counts.
TEST_F(Numeracao, TheSequenceLookedUpIsTheStoredInvoicesCompanys) {
    struct Caso { const char* nome; const char* naJanela; bool comSequencia; std::string numeroEMarca; };
    const Caso casos[] = {
        {"the window's company has a sequence, the invoice's none", "82", false, "-/-"},
        {"the window's company has none, the invoice's one", "9999", true, "4712/I"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dialogos_.shown.clear();
        if (c.comSequencia)
            DefineSequencia(81, "4711");
        else
            db().connection().exec("DELETE FROM orvex_mat.nota_saida_sequencia WHERE codigo_empresa = 81");
        const double seq = NovaNota({.itens = 2});
        TJanelaTeste janela(seq);
        janela.valores[QStringLiteral("codigo_empresa")] = QString::fromLatin1(c.naJanela);
        if (c.comSequencia) {
            Imprime(ex_imprime_nota_entrada_felmora, janela, seq);
            EXPECT_EQ(Sequencia(81), "1:4712");
            EXPECT_EQ(Em(0, 3, 130), "4712");
        } else {
            EXPECT_THROW(Imprime(ex_imprime_nota_entrada_felmora, janela, seq), EAbort);
            ASSERT_EQ(dialogos_.shown.size(), 1u);
            EXPECT_TRUE(dialogos_.shown[0].text.startsWith(QStringLiteral("A empresa 81 não tem sequência")));
            EXPECT_EQ(janela.edicoes + janela.cancelamentos + janela.confirmacoes, 0);
        }
        EXPECT_EQ(NumeroEMarca(seq), c.numeroEMarca);
        EXPECT_FALSE(base_->InTransaction());
    }
}

TEST_F(Numeracao, RecordAlreadyInEditIsNotPutIntoEditAgain) {
    DefineSequencia(81, "4711");
    const double seq = NovaNota({.itens = 1});
    TJanelaTeste janela(seq);
    janela.notas.Edit();
    janela.notas.FieldByName(QStringLiteral("observacoes")).SetValue(QStringLiteral("digitado na janela"));
    Imprime(ex_imprime_nota_entrada_felmora, janela, seq);
    EXPECT_EQ(janela.edicoes, 0);
    EXPECT_EQ(janela.State(), TJanelaNotaEntrada::TEstado::Consulta);
    EXPECT_EQ(janela.Numero(), QVariant(4712.0));
    EXPECT_EQ(janela.FieldValue(QStringLiteral("observacoes")), QVariant(QStringLiteral("digitado na janela")));
    EXPECT_EQ(NumeroEMarca(seq), "4712/I");
}

TEST_F(Numeracao, OwnerThatIsNoInvoiceWindowIsRefusedBeforeAnything) {
    DefineSequencia(81, "4711");
    const double seq = NovaNota({.itens = 1});
    QObject outro;
    for (Exporta exporta : {ex_imprime_nota_entrada_felmora, ex_ImprimeNotaEntradaFelmoraNovo,
                            ex_imprime_nota_entrada_quenadril})
        for (QObject* dono : {static_cast<QObject*>(nullptr), &outro}) {
            try {
                exporta(dono, &rd_, seq);
                ADD_FAILURE() << "printed without the invoice window";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("Esta impressão precisa da janela de notas fiscais de entrada "
                                                      "com a nota a imprimir."));
            }
        }
    EXPECT_FALSE(rd_.UltimoTrabalho());
    EXPECT_EQ(setups_, 0);
    EXPECT_EQ(NumeroEMarca(seq), "-/-");
}

// Two sessions print one unnumbered invoice while another holds the numbering's lock: once it
// is released, one of them takes the number and the other prints that same number.
TEST_F(Numeracao, TwoSessionsPrintingOneInvoiceTakeOneNumberAndPrintIt) {
    DefineSequencia(81, "4711");
    const double seq = NovaNota({.itens = 2});
    testdb::Connection outra = db().connect_superuser();  // (no login may lock it)
    outra.exec("BEGIN");
    outra.exec("LOCK TABLE orvex_mat.nota_saida_sequencia IN EXCLUSIVE MODE");
    QProcess sessoes[2];
    for (QProcess& p : sessoes) {
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(ORVEX_NUMERACAO_WORKER),
                {QString::fromStdString(db().conninfo()), QStringLiteral("felmora"), QString::fromStdString(Seq(seq))});
        ASSERT_TRUE(p.waitForStarted());
    }
    for (int espera = 0; Travas("relation = 'orvex_mat.nota_saida_sequencia'::regclass"
                             " AND NOT granted") != "2";
         ++espera) {
        ASSERT_LT(espera, 500) << "the sessions did not come to the lock";
        QThread::msleep(10);
    }
    outra.exec("COMMIT");
    for (QProcess& p : sessoes) {
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_EQ(p.readAllStandardOutput().trimmed(), QByteArray("4712"));
    }
    EXPECT_EQ(Sequencia(81), "1:4712");
    EXPECT_EQ(NumeroEMarca(seq), "4712/I");
    EXPECT_EQ(Documentos(seq), "4712");
}

// A lock held longer than the numbering waits: a clear message, nothing numbered, the host's
// session's own lock timeout as it was.
TEST_F(Numeracao, LockHeldTooLongRefusesWithAMessageAndLeavesNothing) {
    DefineSequencia(81, "4711");
    const double seq = NovaNota({.itens = 1});
    testdb::Connection outra = db().connect_superuser();  // (no login may lock it)
    outra.exec("BEGIN");
    outra.exec("LOCK TABLE orvex_mat.nota_saida_sequencia IN EXCLUSIVE MODE");
    const int antes = nota::EsperaDaNumeracaoMs;
    nota::EsperaDaNumeracaoMs = 200;
    db().connection().exec("SET lock_timeout = '7s'");
    TJanelaTeste janela(seq);
    EXPECT_THROW(Imprime(ex_imprime_nota_entrada_felmora, janela, seq), EAbort);
    nota::EsperaDaNumeracaoMs = antes;
    outra.exec("ROLLBACK");
    ASSERT_EQ(dialogos_.shown.size(), 1u);
    EXPECT_EQ(dialogos_.shown[0].text, QStringLiteral("A numeração está ocupada, tente novamente."));
    EXPECT_EQ(Sql("SHOW lock_timeout"), "7s");
    db().connection().exec("RESET lock_timeout");
    EXPECT_FALSE(base_->InTransaction());
    EXPECT_FALSE(rd_.Aberto());
    EXPECT_EQ(NumeroEMarca(seq), "-/-");
    EXPECT_EQ(Sequencia(81), "1:4711");
    EXPECT_EQ(janela.Numero(), QVariant());

    // once the lock is free the same print numbers the invoice, and the wait is local to it
    TJanelaTeste denovo(seq);
    Imprime(ex_imprime_nota_entrada_felmora, denovo, seq);
    EXPECT_EQ(NumeroEMarca(seq), "4712/I");
    EXPECT_EQ(Sql("SHOW lock_timeout"), "0");
}

// Another session holds the invoice's row (its own change of the invoice, not yet saved): the
// numbering does not wait for it while it holds the sequence table's lock, which every other
// numbering needs. It is refused at once with the message of a row in use, nothing numbered,
// and the sequence table is free again.
TEST_F(Numeracao, RowHeldByAnotherSessionIsNotWaitedForUnderTheSequenceLock) {
    DefineSequencia(81, "4711");
    const double seq = NovaNota({.itens = 1});
    testdb::Connection outra = db().connect();
    outra.exec("BEGIN");
    outra.exec("SELECT 1 FROM orvex_mat.nota_entrada WHERE sequencial_nota_entrada = " + Seq(seq) + " FOR UPDATE");
    TJanelaTeste janela(seq);
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_THROW(Imprime(ex_imprime_nota_entrada_felmora, janela, seq), EAbort);
    EXPECT_LT(relogio.elapsed(), 5000);
    EXPECT_EQ(Travas("relation = 'orvex_mat.nota_saida_sequencia'::regclass"), "0");
    outra.exec("ROLLBACK");
    ASSERT_EQ(dialogos_.shown.size(), 1u);
    EXPECT_EQ(dialogos_.shown[0].text, QStringLiteral("O registro está sendo alterado por outro usuário, que ainda não "
                                                      "concluiu a gravação. Nada foi gravado: tente novamente em "
                                                      "instantes."));
    EXPECT_FALSE(base_->InTransaction());
    EXPECT_EQ(NumeroEMarca(seq), "-/-");
    EXPECT_EQ(Sequencia(81), "1:4711");
    EXPECT_EQ(janela.Numero(), QVariant());
}

// Two sessions (two processes, each on its own connection) print invoices of one company at
// the same moment, round after round: every invoice gets its own number and the numbers are
// consecutive.
TEST_F(Numeracao, TwoSessionsNumberingAtOnceGetDistinctConsecutiveNumbers) {
    DefineSequencia(81, "4711");
    constexpr int kRodadas = 6, kPorSessao = 15;
    std::vector<double> todas;
    for (int rodada = 0; rodada < kRodadas; ++rodada) {
        SCOPED_TRACE(rodada);
        // The sessions wait for the word to go: a lock the test holds until both wait for it.
        db().superuser().exec("SELECT pg_advisory_lock(4242)");
        QProcess sessoes[2];
        for (int s = 0; s < 2; ++s) {
            QStringList args{QString::fromStdString(db().conninfo()),
                             s == 0 ? QStringLiteral("felmora") : QStringLiteral("quenadril")};
            for (int i = 0; i < kPorSessao; ++i) {
                const double seq = s == 0 ? NovaNota({.itens = 2}) : NovaNota({.empresa = 81, .itens = 2, .cliente = "2103"});
                todas.push_back(seq);
                args << QString::number(qint64(seq));
            }
            sessoes[s].setProcessChannelMode(QProcess::ForwardedErrorChannel);
            sessoes[s].start(QStringLiteral(ORVEX_NUMERACAO_WORKER), args);
            ASSERT_TRUE(sessoes[s].waitForStarted());
        }
        for (int espera = 0; Travas("locktype = 'advisory' AND NOT granted") != "2";
             ++espera) {
            ASSERT_LT(espera, 500) << "the sessions did not come to the start";
            QThread::msleep(10);
        }
        db().superuser().exec("SELECT pg_advisory_unlock(4242)");
        for (QProcess& p : sessoes) {
            ASSERT_TRUE(p.waitForFinished(60000));
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p.exitCode(), 0);
        }
    }
    const int total = int(todas.size());
    EXPECT_EQ(Sequencia(81), "1:" + std::to_string(4711 + total));
    EXPECT_EQ(Sql("SELECT count(DISTINCT nota_entrada) || '/' || min(nota_entrada) || '/' || max(nota_entrada) || '/' ||"
                  " count(*) FILTER (WHERE uso_interno = 'I') FROM orvex_mat.nota_entrada WHERE codigo_empresa = 81"
                  " AND sequencial_nota_entrada >= " + Seq(todas.front())),
              std::to_string(total) + "/4712/" + std::to_string(4711 + total) + "/" + std::to_string(total));
    // each invoice's movements carry its own number
    EXPECT_EQ(Sql("SELECT count(*) FROM orvex_mat.nota_entrada n JOIN orvex_mat.item_entrada i"
                  " ON i.sequencial_nota_entrada = n.sequencial_nota_entrada JOIN orvex_mat.conta_corrente_estoque c"
                  " ON c.sequencial_material = i.sequencial_material WHERE c.documento IS DISTINCT FROM n.nota_entrada"
                  " AND n.sequencial_nota_entrada >= " + Seq(todas.front())),
              "0");
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
