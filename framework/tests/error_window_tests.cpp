// The error window as the application object's exception handler, on a test database:
// an ordinary error is shown as the database translates it (also inside a transaction a
// failed statement interrupted), a failing translation shows the raw text, and an error of
// the on-line accounting lists the recorded inconsistencies instead.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QPdfWriter>
#include <QProcess>
#include <QTest>
#include <optional>
#include <libpq-fe.h>

#include "TestBanco.h"
#include "U_Erro.h"
#include "U_ORVEX.h"
#include "app/Application.h"
#include "core/Exceptions.h"
#include "core/ScopeExit.h"
#include "core/FormatSettings.h"
#include "db/Query.h"

namespace {

// What the window showed.
struct Mostrado {
    bool visto = false;
    QString memo, tecnica, copia;
};

}  // namespace

class ErrorWindowTest : public QObject {
    Q_OBJECT
    TestBanco banco;
    app::DialogScript script;

    // The error of a statement that breaks a unique key.
    db::DatabaseError ChaveDuplicada() {
        try {
            db::Query q;
            q.SQL.Add(QStringLiteral("INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'DE NOVO')"));
            q.ExecSQL();
        } catch (const db::DatabaseError& e) {
            return e;
        }
        throw std::runtime_error("no error");
    }
    QString Traducao(const QString& texto) {
        db::Query q;
        q.SQL.Add(QStringLiteral("select pkg_erro.mensagem_erro(:t) m from dual"));
        q.ParamByName(QStringLiteral("t")).SetAsString(texto);
        q.Open();
        return q.FieldByName(QStringLiteral("m")).AsString();
    }
    // Hands the exception to the application object (as a failing window handler does) and
    // reads the error window when it shows.
    Mostrado Trata(const std::exception& e) {
        Mostrado m;
        ui::Form::OnNextModal([&](ui::Form& f) {
            auto& w = static_cast<TF_Erro&>(f);
            m.visto = true;
            m.memo = w.Memo1->Text();
            m.tecnica = w.MensagemTecnica();
            w.Copiarinformaestcnicas1Click();
            m.copia = QApplication::clipboard()->text();
            QTest::keyClick(w.Memo1, Qt::Key_Return);  // Fechar1
        });
        app::Application::Instance().HandleException(e);
        ui::Form::ClearModalHooks();
        return m;
    }
    int Pendentes() {
        // The base tables, which the application's logins reach only through their views.
        return banco.Superusuario(QStringLiteral("SELECT count(*) FROM orvex_sessao.inconsistencia_pendente")).toInt() +
               banco.Superusuario(QStringLiteral("SELECT count(*) FROM orvex_sessao.inconsistencia_contabilizacao")).toInt();
    }

private slots:
    void initTestCase() {
        if (!banco.Abre()) QSKIP("ORVEX_PGHOST is not set: no test database (see scripts/pgcluster.sh)");
        // The host's companies serve as the table the errors are provoked on (no table the module
        // writes): the rights are given here.
        banco.Admin(QStringLiteral("GRANT INSERT, UPDATE, DELETE ON orvex_fis.empresa TO orvex_user"));
        banco.Exec(QStringLiteral("INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'PRIMEIRA')"));
        CriaJanelaErro()->InstalaTratador();
    }
    void cleanupTestCase() { LiberaJanelaErro(); }
    void init() {
        script.Clear();
        app::SetDialogScript(&script);
    }
    void cleanup() { app::SetDialogScript(nullptr); }

    // An ordinary database error: the database's message, the raw text kept, both copied.
    void ordinaryError() {
        const db::DatabaseError e = ChaveDuplicada();
        QCOMPARE(e.SqlState(), QString("23505"));
        const QString esperado = Traducao(QStringLiteral("ERROR:  ") + QString(e.Message()).replace("\n", "\nDETAIL:  "));
        QVERIFY(esperado.startsWith("Registro já cadastrado"));
        const Mostrado m = Trata(e);
        QVERIFY(m.visto);
        QCOMPARE(m.memo, esperado);
        QCOMPARE(m.tecnica, e.Message());
        QCOMPARE(m.copia, QStringLiteral("****** Mensagem Exibida ******\n") + esperado +
                              QStringLiteral("\n\n****** Mensagem Técnica ******\n") + e.Message() + QStringLiteral("\n"));
        QVERIFY(!F_Erro->isVisible());
        QVERIFY(script.shown.empty());
    }

    // The server's English texts do not reach the user alone: a Portuguese message that names
    // the field (from the statement that failed) comes first, the server's text after it.
    void serverTextsInPortuguese_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("text too long")
            << "UPDATE orvex_fis.empresa SET razao_social = rpad('X', 130, 'X') WHERE codigo_empresa = 1"
            << "O campo RAZAO_SOCIAL aceita no máximo 100 caracteres.\nvalue too long for type character varying(100)";
        QTest::newRow("LIKE pattern") << "SELECT 1 FROM orvex_fis.empresa WHERE razao_social LIKE 'P\\'"
                                      << "O texto de pesquisa não pode terminar com a barra invertida (\\).\n"
                                         "LIKE pattern must not end with escape character";
    }
    void serverTextsInPortuguese() {
        QFETCH(QString, sql);
        QFETCH(QString, mensagem);
        std::optional<db::DatabaseError> erro;
        try {
            db::Query q;
            q.SQL.Add(sql);
            q.Open();
        } catch (const db::DatabaseError& e) {
            erro = e;
        }
        QVERIFY(erro);
        const Mostrado m = Trata(*erro);
        QCOMPARE(m.memo, mensagem);
        QCOMPARE(m.tecnica, erro->Message());
    }

    // What the database cannot translate, because it is gone or stopped the statement, is told
    // in Portuguese by the module, libpq's or the server's text below it: a lost connection
    // (the server ended the session), a statement cancelled by its time limit.
    void lostConnectionAndTimeout_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("connection lost")
            << "conexao" << "08006" << "A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente.";
        QTest::newRow("statement timeout")
            << "tempo" << "57014" << "O banco de dados cancelou a operação: o tempo limite foi excedido. Tente novamente.";
    }
    void lostConnectionAndTimeout() {
        QFETCH(QString, caso);
        QFETCH(QString, estado);
        QFETCH(QString, mensagem);
        orvex::testdb::Connection outra = banco.OutraSessao();
        db::Database outroBanco{QStringLiteral("Outra_Sessao")};
        outroBanco.SetHandle(outra.get());
        orvex::ScopeExit solta([&] { outroBanco.SetHandle(nullptr); });
        std::optional<db::DatabaseError> erro;
        try {
            db::Query q;
            q.DatabaseName = QStringLiteral("Outra_Sessao");
            if (caso == u"conexao") {
                banco.Admin(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(outra.backend_pid()));
                q.SQL.Add(QStringLiteral("SELECT 1"));
            } else {
                outra.exec("SET statement_timeout = 100");
                q.SQL.Add(QStringLiteral("SELECT pg_sleep(5)"));
            }
            q.Open();
        } catch (const db::DatabaseError& e) {
            erro = e;
        }
        QVERIFY(erro);
        QCOMPARE(erro->SqlState(), estado);
        const Mostrado m = Trata(*erro);
        QCOMPARE(m.memo, mensagem + QLatin1Char('\n') + erro->Message());
        QCOMPARE(m.tecnica, erro->Message());
        QVERIFY(!erro->Message().isEmpty());
    }

    // Inside a transaction that a failed statement interrupted, the translation still runs
    // on the same session, and the transaction goes on.
    void insideInterruptedTransaction() {
        banco.banco.StartTransaction();
        const db::DatabaseError e = ChaveDuplicada();
        const Mostrado m = Trata(e);
        QVERIFY(banco.banco.InTransaction());
        banco.banco.Rollback();
        QVERIFY(m.memo.startsWith("Registro já cadastrado"));
    }

    // When the translation itself fails (here the session's transaction is broken beyond
    // use), the raw text is shown.
    void failingTranslation() {
        PGresult* r = PQexec(banco.Sessao(), "BEGIN; SELECT 1/0;");
        PQclear(r);
        QCOMPARE(PQtransactionStatus(banco.Sessao()), PQTRANS_INERROR);
        const orvex::Exception e(QStringLiteral("Falha ao gravar o registro."));
        const Mostrado m = Trata(e);
        PQclear(PQexec(banco.Sessao(), "ROLLBACK"));
        QVERIFY(m.visto);
        QCOMPARE(m.memo, QString("Falha ao gravar o registro."));
        QCOMPARE(m.tecnica, QString("Falha ao gravar o registro."));
    }

    // "CTB_ONLINE": the recorded inconsistencies are listed in their dialog, the error
    // window is not shown, and they are cleared afterwards.
    void accountingError() {
        banco.Exec(QStringLiteral(
            "CALL pkg_inconsistencia_contabil.registra_inconsistencia(1, '2024-03-05 10:00', 'NF-123', 'NFE', '123', "
            "'Conta contábil não encontrada para o CFOP 1101')"));
        banco.Exec(QStringLiteral(
            "CALL pkg_inconsistencia_contabil.registra_inconsistencia(1, '2024-03-04 09:00', 'NF-120', 'NFE', '120', "
            "'Centro de custo inativo')"));
        QString caption, rodape, primeira;
        int linhas = -1;
        bool erroVisivel = true;
        ui::Form::OnNextModal([&](ui::Form& f) {
            auto& d = static_cast<TF_ProcessarContabilizacaoInconsistencia&>(f);
            caption = d.Caption();
            linhas = d.cxGrid1DBTableView1->model()->rowCount();
            primeira = d.cxGrid1DBTableView1->CellText(0, 2);
            rodape = d.cxGrid1->FooterText(d.cxGrid1DBTableView1->Column(0));
            erroVisivel = F_Erro->isVisible();
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &d, Qt::Key_Escape);
        });
        const orvex::Exception e(QStringLiteral("ORA-20001: CTB_ONLINE - lançamento recusado"));
        app::Application::Instance().HandleException(e);
        ui::Form::ClearModalHooks();
        QCOMPARE(caption, QString("Inconsistências Contábeis"));
        QCOMPARE(linhas, 2);
        QCOMPARE(primeira, QString("NF-120"));  // ordered by date
        QCOMPARE(rodape, QString("Total:2"));
        QVERIFY(!erroVisivel);
        QVERIFY(script.shown.empty());
        QCOMPARE(Pendentes(), 0);
        QVERIFY(F_Erro->MensagemTecnica() != e.Message());
    }

    // The inconsistency report: header with the company and the period, the rows with the
    // whole description, the footer with the page number.
    void inconsistencyReport() {
        banco.Exec(QStringLiteral(
            "CALL pkg_inconsistencia_contabil.registra_inconsistencia(1, '2024-03-05 10:00', 'NF-123', 'NFE', '123', "
            "'Conta contábil não encontrada para o CFOP 1101 na natureza de operação de compra para industrialização')"));
        banco.Exec(QStringLiteral("CALL pkg_inconsistencia_contabil.grava_inconsistencia()"));
        // The period is the server's today to today: the day before the window or after it, when
        // midnight falls in between.
        const QString antes = orvex::DateToStr(DataHoraServidor().date());
        auto* d = ui::Form::Create<TF_ProcessarContabilizacaoInconsistencia>();
        const QString depois = orvex::DateToStr(DataHoraServidor().date());
        QCOMPARE(d->EmpresaContabil(), QString("<Todas>"));
        const QString periodo = d->PeriodoContabil();
        QVERIFY2(periodo == antes + " a " + antes || periodo == depois + " a " + depois, qPrintable(periodo));
        const QString pdf = QDir::temp().filePath(QStringLiteral("orvex_inconsistencias_%1.pdf").arg(QCoreApplication::applicationPid()));
        {
            QPdfWriter w(pdf);
            d->Relatorio(w);
        }
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(10000));
        const QString texto = QString::fromUtf8(p.readAllStandardOutput());
        if (qEnvironmentVariableIsSet("ORVEX_KEEP_PDF")) qInfo("%s", qPrintable(pdf));
        else QFile::remove(pdf);
        for (const QString& s : {QStringLiteral("Empresa:"), QStringLiteral("<Todas>"), QStringLiteral("Período:"),
                                 periodo, QStringLiteral("Espécie"), QStringLiteral("NF-123"),
                                 QStringLiteral("industrialização"), QStringLiteral("Orvex - Sistemas Corporativos - RB"),
                                 QStringLiteral("Pag.: 1")})
            QVERIFY2(texto.contains(s), qPrintable(s + " missing in:\n" + texto));
        d->Free();
        banco.Exec(QStringLiteral("DO $$ BEGIN CALL pkg_inconsistencia_contabil.zera_inconsistencia(); "
                                  "DELETE FROM orvex_fis.inconsistencia_contabilizacao; END $$"));
    }

    // With nothing recorded nothing is shown, and the clean-up still runs; the marker in
    // small letters is an ordinary error.
    void accountingErrorWithoutRows() {
        bool mostrou = false;
        ui::Form::OnNextModal([&](ui::Form& f) {
            mostrou = true;
            f.SetModalResult(app::mrOk);
        });
        app::Application::Instance().HandleException(orvex::Exception(QStringLiteral("CTB_ONLINE")));
        QVERIFY(!mostrou);
        ui::Form::ClearModalHooks();
        QCOMPARE(Pendentes(), 0);

        const Mostrado m = Trata(orvex::Exception(QStringLiteral("erro ctb_online")));
        QVERIFY(m.visto);
        QCOMPARE(m.tecnica, QString("erro ctb_online"));
    }

    // The silent abort never reaches the window; LibExit's removal only removes this
    // window's own handler.
    void abortAndRemoval() {
        bool mostrou = false;
        ui::Form::OnNextModal([&](ui::Form&) { mostrou = true; });
        app::Application::Instance().HandleException(orvex::EAbort());
        QVERIFY(!mostrou);
        ui::Form::ClearModalHooks();
        int outro = 0;
        app::Application::Instance().SetExceptionHandler([&](const std::exception&) { ++outro; }, &outro);
        F_Erro->RemoveTratador();
        QCOMPARE(app::Application::Instance().ExceptionHandlerOwner(), static_cast<const void*>(&outro));
        F_Erro->InstalaTratador();
        QCOMPARE(app::Application::Instance().ExceptionHandlerOwner(), static_cast<const void*>(F_Erro));
    }
};

QTEST_MAIN(ErrorWindowTest)
#include "error_window_tests.moc"
