// Block and unblock from the product list, driven as a user would on a test database, read
// back through a second connection that sees only what was committed: the history row, its
// technical-sheet attachments and the raised revision, with and without the approval
// workflow and for each approval sector; cancelling, a refused request and a failing
// attachment leave nothing; two requests filed at the same time leave one.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <thread>

#include "CatalogoTeste.h"
#include "catalogue/produto/U_Motivo_Bloqueio.h"
#include "catalogue/produto/U_Produtos.h"
#include "catalogue/relatorio/RelatorioFichaTecnica.h"
#include "core/Exceptions.h"
#include "core/ScopeExit.h"
#include "NomesIguais.h"

namespace {

QByteArray LeArquivo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// A PDF's text as a reader gives it back (pdftotext, the page layout kept); empty when it is
// no PDF.
QString TextoDoPdf(const QByteArray& pdf) {
    QTemporaryDir pasta;
    QFile f(pasta.filePath(QStringLiteral("a.pdf")));
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size()) return QString();
    f.close();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), f.fileName(), QStringLiteral("-")});
    p.waitForFinished(30000);
    return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

// The list with a sector of its own when one is given (the database names only "A", "P" and "F").
class ListaTeste : public TF_Produtos {
public:
    QString setor;
    QString setorAlteracao(double codigoMaterial) override {
        return setor.isEmpty() ? TF_Produtos::setorAlteracao(codigoMaterial) : setor;
    }
};

constexpr int kMaterial = 501;
constexpr int kMotivoBloqueio = 1;
constexpr int kMotivoDesbloqueio = 3;

}  // namespace

class ProdutosBloqueioTest : public QObject {
    Q_OBJECT
    CatalogoTeste banco;
    app::DialogScript& script = banco.script;
    QTemporaryDir pasta;

    // The history rows the operation wrote (the fixture's rows say "Teste").
    QStringList Escritos() const {
        return banco.CommittedRows(QStringLiteral(
            "SELECT tipo, situacao_aprovacao, setor_aprovacao, motivo, id_motivo_bloqueio_material, codigo_empresa, "
            "usuario = session_user, abs(extract(epoch FROM data - LOCALTIMESTAMP(0))) < 60 FROM orvex_mat.historico_bloqueio_material "
            "WHERE motivo <> 'Teste' ORDER BY id_historico_bloqueio_material"));
    }

private slots:
    void initTestCase() {
        if (!banco.Abre()) QSKIP("ORVEX_PGHOST is not set: no test database (see scripts/pgcluster.sh)");
        banco.Exec(QStringLiteral(
            "DELETE FROM orvex_mat.motivo_bloqueio_material;"
            "INSERT INTO orvex_mat.motivo_bloqueio_material VALUES (1, 'AVARIA NA EMBALAGEM', 1, 'B'), "
            "(2, 'MOTIVO ANTIGO', 0, 'B'), (3, 'LAUDO APROVADO', 1, 'D')"));
    }
    void init() {
        banco.LimpaProdutos();
        banco.Direitos(true, true);
        banco.Workflow(false);
        banco.Inicio();
    }
    void cleanup() { banco.Fim(); }

    // One block or unblock per row:
    // - antes: the material's history before, oldest first ("tipo/situacao" rows; "" none);
    // - pendente: what waits for approval ("F" a fiscal change, "P" a sheet revision, "A" both);
    // - setor: the sector the list takes instead of the database's ("" the database's);
    // - resposta: "ok" (a reason of the right kind, OK) or "cancela"; falha: "" none, "arquivo"
    //   (the fiscal PDF's file cannot be read, after the other PDF was made), "pdf" (the report
    //   fails), "pdf fiscal" (the second PDF fails after the first was made) or "recusa" (the
    //   database refuses the fiscal attachment, sent together with the other one);
    // - then what another session sees: the history row written (tipo | situacao | setor), the
    //   attachments' sectors, the product's revision and state; the message shown ("" none; a
    //   text ending in "..." is a beginning); whether the reason dialog opened.
    void bloqueio_data() {
        QTest::addColumn<bool>("workflow");
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("pendente");
        QTest::addColumn<QString>("setor");
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<QString>("falha");
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<QString>("anexos");
        QTest::addColumn<QString>("revisao");
        QTest::addColumn<QString>("ativo");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("dialogo");

        const QString nada = QStringLiteral("<null>");
        const QString ler = QStringLiteral("Não foi possível ler o arquivo da ficha técnica (...");
        const QString pendente =
            QStringLiteral("OPERAÇÃO NÃO PERMITIDA! Já existe uma Solicitação de Desbloqueio aguardando Aprovação.");
        const QString reprovada = QStringLiteral(
            "OPERAÇÃO NÃO PERMITIDA! A Solicitação de Desbloqueio foi reprovada e não existem novas alterações a serem "
            "aprovadas.");
        // Without the workflow everything is approved at once, for both sectors.
        QTest::newRow("bloqueio") << false << "" << "" << "" << "ok" << "" << "B | A | A" << "F,P" << "1" << "B" << "" << true;
        QTest::newRow("desbloqueio") << false << "B/A" << "F" << "" << "ok" << "" << "D | A | A" << "F,P" << "1" << "D" << ""
                                     << true;
        // With the workflow a block is approved at once; an unblock waits for the sector.
        QTest::newRow("wf bloqueio") << true << "" << "A" << "" << "ok" << "" << "B | A | A" << "F,P" << "1" << "B" << ""
                                     << true;
        QTest::newRow("wf setor A") << true << "B/A" << "A" << "" << "ok" << "" << "D | P | A" << "F,P" << "1" << "B" << ""
                                    << true;
        QTest::newRow("wf setor P") << true << "B/A" << "P" << "" << "ok" << "" << "D | P | P" << "P" << "1" << "B" << ""
                                    << true;
        QTest::newRow("wf setor F") << true << "B/A" << "F" << "" << "ok" << "" << "D | P | F" << "F" << "1" << "B" << ""
                                    << true;
        QTest::newRow("wf sem pendência") << true << "B/A" << "" << "" << "ok" << "" << "D | P | A" << "F,P" << "1" << "B"
                                          << "" << true;
        QTest::newRow("wf outro setor") << true << "B/A" << "F" << "X" << "ok" << "" << "D | P | X" << nada << "1" << "B"
                                        << "" << true;
        QTest::newRow("wf reprovada com revisão") << true << "B/A D/R" << "P" << "" << "ok" << "" << "D | P | P" << "P" << "1"
                                                  << "B" << "" << true;
        // Nothing is written.
        QTest::newRow("cancela bloqueio") << false << "" << "" << "" << "cancela" << "" << "" << nada << nada << "D" << ""
                                          << true;
        QTest::newRow("wf cancela solicitação") << true << "B/A" << "F" << "" << "cancela" << "" << "" << nada << nada
                                                << "B" << "" << true;
        QTest::newRow("wf já pendente") << true << "B/A D/P" << "F" << "" << "ok" << "" << "" << nada << nada << "B" << pendente
                                        << false;
        QTest::newRow("wf reprovada sem novidade") << true << "B/A D/R" << "" << "" << "ok" << "" << "" << nada << nada << "B"
                                                   << reprovada << false;
        QTest::newRow("anexo ilegível") << false << "" << "" << "" << "ok" << "arquivo" << "" << nada << nada << "D" << ler
                                        << true;
        QTest::newRow("segundo pdf falha") << false << "" << "" << "" << "ok" << "pdf fiscal" << "" << nada << nada << "D"
                                           << "Falha ao gerar a ficha técnica." << true;
        QTest::newRow("anexo recusado") << false << "" << "" << "" << "ok" << "recusa" << "" << nada << nada << "D"
                                        << "Anexo fiscal recusado..." << true;
        QTest::newRow("wf relatório falha") << true << "B/A" << "A" << "" << "ok" << "pdf" << "" << nada << nada << "B"
                                            << "Falha ao gerar a ficha técnica." << true;
    }
    void bloqueio() {
        QFETCH(bool, workflow);
        QFETCH(QString, antes);
        QFETCH(QString, pendente);
        QFETCH(QString, setor);
        QFETCH(QString, resposta);
        QFETCH(QString, falha);
        QFETCH(QString, escrito);
        QFETCH(QString, anexos);
        QFETCH(QString, revisao);
        QFETCH(QString, ativo);
        QFETCH(QString, mensagem);
        QFETCH(bool, dialogo);

        banco.Workflow(workflow);
        const double seq = banco.Produto(kMaterial, QStringLiteral("LINGUIÇA TOSCANA"));
        for (const QString& linha : antes.split(u' ', Qt::SkipEmptyParts))
            banco.Historico(kMaterial, linha.left(1), linha.right(1));
        if (pendente == u"F" || pendente == u"A")
            banco.Exec(QStringLiteral("INSERT INTO orvex_ven.log_produto_fiscal (id_log_produto_fiscal, sequencial_produto, "
                                      "descricao, situacao_aprovacao) VALUES (1, %1, 'NCM alterado', 'P')")
                           .arg(seq));
        if (pendente == u"P" || pendente == u"A")
            banco.Exec(QStringLiteral("INSERT INTO orvex_pcp.revisao_ficha_tecnica (id_revisao_ficha_tecnica, "
                                      "sequencial_produto, descritivo, situacao_aprovacao) VALUES (1, %1, 'Novo tempero', 'P')")
                           .arg(seq));

        Janela<ListaTeste> w(ui::Form::Create<ListaTeste>());
        w->setor = setor;
        if (falha == u"arquivo") {
            w->GeraFichaTecnicaPDF = [this](const QVariant&, TLayoutType layout) {
                if (layout == ltFiscal) return pasta.filePath(QStringLiteral("nao-existe.pdf"));
                QFile f(pasta.filePath(QStringLiteral("pd.pdf")));
                f.open(QIODevice::WriteOnly);
                f.write("%PDF-1.4 ficha");
                return f.fileName();
            };
        } else if (falha == u"pdf") {
            w->GeraFichaTecnicaPDF = [](const QVariant&, TLayoutType) -> QString {
                throw orvex::Exception(QStringLiteral("Falha ao gerar a ficha técnica."));
            };
        } else if (falha == u"pdf fiscal") {
            w->GeraFichaTecnicaPDF = [this](const QVariant&, TLayoutType layout) {
                if (layout == ltFiscal) throw orvex::Exception(QStringLiteral("Falha ao gerar a ficha técnica."));
                QFile f(pasta.filePath(QStringLiteral("pd.pdf")));
                f.open(QIODevice::WriteOnly);
                f.write("%PDF-1.4 ficha");
                return f.fileName();
            };
        }
        if (falha == u"recusa")
            banco.Admin(QStringLiteral(
                "CREATE FUNCTION orvex_mat.recusa_anexo_teste() RETURNS trigger LANGUAGE plpgsql AS "
                "$$BEGIN IF NEW.setor_aprovacao = 'F' THEN RAISE EXCEPTION 'Anexo fiscal recusado'; END IF; RETURN NEW; END$$; "
                "CREATE TRIGGER recusa_anexo_teste BEFORE INSERT ON orvex_mat.hist_bloqueio_material_anexos "
                "FOR EACH ROW EXECUTE FUNCTION orvex_mat.recusa_anexo_teste()"));
        orvex::ScopeExit semRecusa([&] {
            if (falha == u"recusa") banco.Admin(QStringLiteral("DROP FUNCTION orvex_mat.recusa_anexo_teste() CASCADE"));
        });
        w->Show();
        QApplication::processEvents();
        const QString situacaoAntes = antes.isEmpty() ? QStringLiteral("A") : antes.right(1);  // of the newest row
        if (workflow) w->TabControl->setCurrentIndex(situacaoAntes == u"P" ? 1 : situacaoAntes == u"R" ? 2 : 0);
        QVERIFY(w->Q_Produto.Locate(QStringLiteral("SEQUENCIAL_PRODUTO"), seq));

        bool abriu = false;
        QString tipoDialogo;
        ui::Form::OnNextModal([&](ui::Form& f) {
            auto& d = dynamic_cast<TF_Motivo_Bloqueio&>(f);
            abriu = true;
            tipoDialogo = d.tipoMotivo;
            if (resposta == u"ok") {
                d.edtMotivo->SetValue(d.tipoMotivo == u"B" ? kMotivoBloqueio : kMotivoDesbloqueio);
                QTest::mouseClick(d.B_OK, Qt::LeftButton);
            } else {
                QTest::keyClick(d.edtMotivo, Qt::Key_Escape);
            }
        });
        Clica(w->b_bloquear);

        QCOMPARE(abriu, dialogo);
        if (abriu) QCOMPARE(tipoDialogo, antes.isEmpty() ? QString("B") : QString("D"));
        QVERIFY(!F_Motivo_Bloqueio);
        if (mensagem.isEmpty()) {
            QVERIFY2(script.shown.empty(), qPrintable(script.LastText()));
        } else {
            QCOMPARE(script.shown.size(), size_t(1));
            QCOMPARE(script.shown.back().type, app::MsgType::Error);
            if (mensagem.endsWith(QStringLiteral("...")))
                QVERIFY2(script.LastText().startsWith(mensagem.chopped(3)), qPrintable(script.LastText()));
            else
                QCOMPARE(script.LastText(), mensagem);
        }
        const QStringList linhas = Escritos();
        if (escrito.isEmpty()) {
            COMPARA_NOMES(linhas, QStringList());
        } else {
            QCOMPARE(linhas.size(), 1);
            const QString motivo = escrito.startsWith(u'B') ? QStringLiteral("AVARIA NA EMBALAGEM | 1")
                                                            : QStringLiteral("LAUDO APROVADO | 3");
            QCOMPARE(linhas.first(), escrito + QStringLiteral(" | ") + motivo + QStringLiteral(" | 1 | t | t"));
        }
        QCOMPARE(banco.Committed(QStringLiteral("SELECT string_agg(setor_aprovacao, ',' ORDER BY setor_aprovacao) "
                                                "FROM orvex_mat.hist_bloqueio_material_anexos")),
                 anexos);
        // The keys were drawn in the sectors' order: research and development, then fiscal.
        QCOMPARE(banco.Committed(QStringLiteral("SELECT string_agg(setor_aprovacao, ',' ORDER BY id_hist_bloqueio_mat_anexos) "
                                                "FROM orvex_mat.hist_bloqueio_material_anexos")),
                 anexos == u"F,P" ? QStringLiteral("P,F") : anexos);
        // Each attachment is the PDF of its history row.
        QCOMPARE(banco.Committed(QStringLiteral(
                     "SELECT count(*) FROM orvex_mat.hist_bloqueio_material_anexos a "
                     "JOIN orvex_mat.historico_bloqueio_material h USING (id_historico_bloqueio_material) "
                     "WHERE h.motivo = 'Teste' OR substring(a.arquivo FROM 1 FOR 5) <> '%PDF-'::bytea")),
                 QString("0"));
        // Both sheets made at once: each sector's attachment is that sector's sheet, as its PDF
        // made alone reads.
        if (falha.isEmpty() && anexos != QStringLiteral("<null>"))
            for (const QString& s : anexos.split(u',')) {
                const QByteArray anexo = QByteArray::fromHex(
                    banco.Committed(QStringLiteral("SELECT encode(arquivo, 'hex') FROM orvex_mat.hist_bloqueio_material_anexos "
                                                   "WHERE setor_aprovacao = '%1'").arg(s)).toLatin1());
                RelatorioFichaTecnica sozinha;
                QCOMPARE(TextoDoPdf(anexo), TextoDoPdf(LeArquivo(sozinha.gerarPDF(seq, s == u"P" ? ltPD : ltFiscal))));
            }
        QCOMPARE(banco.Committed(QStringLiteral("SELECT numero_revisao FROM orvex_ven.produto")), revisao);
        QCOMPARE(banco.Committed(QStringLiteral("SELECT ativo FROM orvex_ven.v_produto")), ativo);
        QVERIFY(!banco.banco.InTransaction());
    }

    // Two users file an unblock request for one product at the same time: the other user's
    // request is being written (its transaction holds the material, not yet committed) when
    // this user confirms the reason. This request waits for it, sees it once it is committed,
    // and is refused: one request stays pending.
    void duasSolicitacoesAoMesmoTempo() {
        banco.Workflow(true);
        const double seq = banco.Produto(kMaterial, QStringLiteral("LINGUIÇA TOSCANA"));
        banco.Historico(kMaterial, QStringLiteral("B"), QStringLiteral("A"));
        banco.Exec(QStringLiteral("INSERT INTO orvex_ven.log_produto_fiscal (id_log_produto_fiscal, sequencial_produto, "
                                  "descricao, situacao_aprovacao) VALUES (1, %1, 'NCM alterado', 'P')")
                       .arg(seq));
        Janela<ListaTeste> w(ui::Form::Create<ListaTeste>());
        w->Show();
        QApplication::processEvents();
        QVERIFY(w->Q_Produto.Locate(QStringLiteral("SEQUENCIAL_PRODUTO"), seq));

        orvex::testdb::Connection outra = banco.OutraSessao();
        std::thread conclui;
        ui::Form::OnNextModal([&](ui::Form& f) {
            auto& d = dynamic_cast<TF_Motivo_Bloqueio&>(f);
            // The other user's request, as this module writes it: under the material's lock.
            outra.exec("BEGIN");
            outra.exec(QStringLiteral("SELECT codigo_material FROM orvex_mat.material WHERE codigo_material = %1 FOR UPDATE")
                           .arg(kMaterial)
                           .toStdString());
            outra.exec(QStringLiteral("INSERT INTO orvex_mat.historico_bloqueio_material (id_historico_bloqueio_material, "
                                      "codigo_material, data, motivo, tipo, usuario, situacao_aprovacao, setor_aprovacao) "
                                      "VALUES (nextval('orvex_mat.sq_historico_bloqueio_material'), %1, LOCALTIMESTAMP(0), "
                                      "'OUTRO USUARIO', 'D', 'outro', 'P', 'F')")
                           .arg(kMaterial)
                           .toStdString());
            conclui = std::thread([&outra] {
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                outra.exec("COMMIT");
            });
            d.edtMotivo->SetValue(kMotivoDesbloqueio);
            QTest::mouseClick(d.B_OK, Qt::LeftButton);
        });
        Clica(w->b_bloquear);
        if (conclui.joinable()) conclui.join();

        QCOMPARE(script.LastText(),
                 QString("OPERAÇÃO NÃO PERMITIDA! Já existe uma Solicitação de Desbloqueio aguardando Aprovação."));
        QCOMPARE(banco.CommittedRows(QStringLiteral("SELECT motivo FROM orvex_mat.historico_bloqueio_material "
                                                    "WHERE situacao_aprovacao = 'P'")),
                 QStringList{"OUTRO USUARIO"});
        QCOMPARE(banco.Committed(QStringLiteral("SELECT count(*) FROM orvex_mat.hist_bloqueio_material_anexos")),
                 QString("0"));
        QVERIFY(!banco.banco.InTransaction());
    }

    // After the operation the list shows the product's new state and the button follows it.
    void legendaSegueOProduto_data() {
        QTest::addColumn<bool>("workflow");
        QTest::addColumn<QString>("legenda");
        QTest::newRow("sem workflow") << false << "&Desbloquear";
        QTest::newRow("com workflow") << true << "S&olicitar Aprovação";
    }
    void legendaSegueOProduto() {
        QFETCH(bool, workflow);
        QFETCH(QString, legenda);
        banco.Workflow(workflow);
        banco.Produto(kMaterial, QStringLiteral("LINGUIÇA TOSCANA"));
        banco.Produto(kMaterial + 1, QStringLiteral("SALSICHA"));
        Janela<TF_Produtos> w(ui::Form::Create<TF_Produtos>());
        w->Show();
        QApplication::processEvents();
        w->Q_Produto.Last();
        QCOMPARE(w->b_bloquear->Caption(), QString("&Bloquear"));
        ui::Form::OnNextModal([&](ui::Form& f) {
            auto& d = dynamic_cast<TF_Motivo_Bloqueio&>(f);
            d.edtMotivo->SetValue(kMotivoBloqueio);
            QTest::mouseClick(d.B_OK, Qt::LeftButton);
        });
        Clica(w->b_bloquear);
        QVERIFY2(script.shown.empty(), qPrintable(script.LastText()));
        QCOMPARE(w->Q_Produto.FieldByName("CODIGO_PRODUTO").AsInteger(), kMaterial + 1);
        QCOMPARE(w->Q_Produto.FieldByName("ATIVO").AsString(), QString("B"));
        QCOMPARE(w->b_bloquear->Caption(), legenda);
    }

    // Either right lets a user block; without both the operation is refused before anything.
    void direitos_data() {
        QTest::addColumn<bool>("pd");
        QTest::addColumn<bool>("fiscal");
        QTest::addColumn<bool>("dialogo");
        QTest::newRow("P&D") << true << false << true;
        QTest::newRow("fiscal") << false << true << true;
        QTest::newRow("nenhum") << false << false << false;
    }
    void direitos() {
        QFETCH(bool, pd);
        QFETCH(bool, fiscal);
        QFETCH(bool, dialogo);
        banco.Direitos(pd, fiscal);
        banco.Produto(kMaterial, QStringLiteral("LINGUIÇA TOSCANA"));
        Janela<TF_Produtos> w(ui::Form::Create<TF_Produtos>());
        w->Show();
        QApplication::processEvents();
        bool abriu = false;
        ui::Form::OnNextModal([&](ui::Form& f) {
            abriu = true;
            f.Close();
        });
        QTest::mouseClick(w->b_bloquear, Qt::LeftButton);
        QCOMPARE(abriu, dialogo);
        if (dialogo) {
            QVERIFY(script.shown.empty());
        } else {
            QCOMPARE(script.shown.size(), size_t(1));
            QCOMPARE(script.LastText(), QStringLiteral("Usuário (") + banco.Usuario() +
                                            QStringLiteral(") não possui permissão para Bloquear/Desbloquear Produtos. "
                                                           "Verifique o cadastro de Permissão Produto."));
        }
        QCOMPARE(banco.Committed(QStringLiteral("SELECT count(*) FROM orvex_mat.historico_bloqueio_material")), QString("0"));
    }
};

QTEST_MAIN(ProdutosBloqueioTest)
#include "produtos_bloqueio_tests.moc"
