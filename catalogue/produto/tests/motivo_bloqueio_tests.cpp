// The block-reason dialog on a test database: the search offers only active reasons of the
// dialog's kind, a typed reason of another kind or an inactive one is refused, OK needs a
// reason, Enter confirms and Esc cancels.
#include <QTest>

#include "C_PesquisaGlobal5.h"
#include "CatalogoTeste.h"
#include "catalogue/produto/U_Motivo_Bloqueio.h"

class MotivoBloqueioTest : public QObject {
    Q_OBJECT
    CatalogoTeste banco;
    app::DialogScript& script = banco.script;

    static JanelaTeste<TF_Motivo_Bloqueio> Dialogo(const QString& tipo) {
        auto d = CriaJanela<TF_Motivo_Bloqueio>();
        d->tipoMotivo = tipo;
        return d;
    }

private slots:
    void initTestCase() {
        if (!banco.Abre()) QSKIP("ORVEX_PGHOST is not set: no test database (see scripts/pgcluster.sh)");
        banco.Exec(QStringLiteral(
            "DELETE FROM orvex_mat.motivo_bloqueio_material;"
            "INSERT INTO orvex_mat.motivo_bloqueio_material VALUES (1, 'AVARIA NA EMBALAGEM', 1, 'B'), "
            "(2, 'MOTIVO ANTIGO', 0, 'B'), (3, 'LAUDO APROVADO', 1, 'D'), (4, 'RETORNO À LINHA', 1, 'D'), "
            "(5, 'DESBLOQUEIO ANTIGO', 0, 'D')"));
        F_PesquisaGlobal5 = new TF_PesquisaGlobal5();
    }
    void cleanupTestCase() {
        delete F_PesquisaGlobal5;
        F_PesquisaGlobal5 = nullptr;
    }
    void init() { banco.Inicio(); }
    void cleanup() { banco.Fim(); }

    // The search lists the active reasons of the kind; the one picked fills the dialog.
    void pesquisa_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QStringList>("oferecidos");
        QTest::addColumn<QString>("descricao");
        QTest::newRow("bloqueio") << "B" << QStringList{"1"} << "AVARIA NA EMBALAGEM";
        QTest::newRow("desbloqueio") << "D" << QStringList{"3", "4"} << "LAUDO APROVADO";
    }
    void pesquisa() {
        QFETCH(QString, tipo);
        QFETCH(QStringList, oferecidos);
        QFETCH(QString, descricao);
        auto d = Dialogo(tipo);
        QStringList codigos;
        ui::Form::OnNextModal([&](ui::Form& f) {
            // F3 in the reason opens the search: its rows are read, the first one is picked.
            ui::Form::OnNextModal([&](ui::Form& pesquisa) {
                QVERIFY(&pesquisa == F_PesquisaGlobal5);
                db::Query& q = *F_PesquisaGlobal5->Query;
                q.FetchAll();
                for (q.First(); !q.Eof(); q.Next()) codigos << q.FieldAt(0).AsString();
                codigos.sort();
                q.Locate(q.FieldAt(0).FieldName(), oferecidos.first());
                QTest::mouseClick(F_PesquisaGlobal5->B_OK, Qt::LeftButton);
            });
            QTest::keyClick(d->edtMotivo, Qt::Key_F3);
            QCOMPARE(d->edtMotivo->Value(), oferecidos.first().toDouble());
            QCOMPARE(d->txtMotivo->text(), descricao);
            f.Close();
        });
        d->ShowModal();
        QCOMPARE(codigos, oferecidos);
        QVERIFY(script.shown.empty());
    }

    // F3 opens the search only while it may run: the button enabled and shown, the reason's
    // edit not read-only (it used to open whatever their state).
    void pesquisaBloqueada_data() {
        QTest::addColumn<QString>("estado");
        QTest::newRow("botão desabilitado") << "desabilitado";
        QTest::newRow("botão oculto") << "oculto";
        QTest::newRow("campo somente leitura") << "leitura";
        QTest::newRow("liberada") << "";
    }
    void pesquisaBloqueada() {
        QFETCH(QString, estado);
        auto d = Dialogo(QStringLiteral("B"));
        bool abriu = false;
        ui::Form::OnNextModal([&](ui::Form& f) {
            if (estado == u"desabilitado") d->btnMotivo->setEnabled(false);
            if (estado == u"oculto") d->btnMotivo->hide();
            if (estado == u"leitura") d->edtMotivo->setReadOnly(true);
            ui::Form::OnNextModal([&](ui::Form& pesquisa) {
                abriu = true;
                pesquisa.SetModalResult(app::mrCancel);
            });
            QTest::keyClick(d->edtMotivo, Qt::Key_F3);
            ui::Form::ClearModalHooks();
            f.Close();
        });
        d->ShowModal();
        QCOMPARE(abriu, estado.isEmpty());
    }

    // A typed reason is checked on leaving the field and on OK: only an active reason of the
    // dialog's kind passes; the dialog stays open after a refusal.
    void digitado_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("descricao");  // empty: refused
        QTest::newRow("bloqueio ativo") << "B" << 1 << "AVARIA NA EMBALAGEM";
        QTest::newRow("bloqueio inativo") << "B" << 2 << "";
        QTest::newRow("desbloqueio em bloqueio") << "B" << 3 << "";
        QTest::newRow("bloqueio em desbloqueio") << "D" << 1 << "";
        QTest::newRow("desbloqueio ativo") << "D" << 4 << "RETORNO À LINHA";
        QTest::newRow("inexistente") << "D" << 99 << "";
    }
    void digitado() {
        QFETCH(QString, tipo);
        QFETCH(int, id);
        QFETCH(QString, descricao);
        auto d = Dialogo(tipo);
        int resultado = -1;
        QString mostrado;
        bool aberto = false;
        ui::Form::OnNextModal([&](ui::Form&) {
            Digita(d->edtMotivo, QString::number(id));
            QTest::keyClick(d->edtMotivo, Qt::Key_Return);
            aberto = d->ModalResult() == app::mrNone;
            mostrado = d->txtMotivo->text();
            if (aberto) d->Close();
        });
        resultado = d->ShowModal();
        QCOMPARE(mostrado, descricao);
        QCOMPARE(aberto, descricao.isEmpty());
        QCOMPARE(resultado, descricao.isEmpty() ? int(app::mrCancel) : int(app::mrOk));
        if (descricao.isEmpty()) {
            QCOMPARE(script.shown.size(), size_t(1));
            QCOMPARE(script.LastText(), QString("Atenção! Motivo não localizado. Por favor verifique!"));
            QCOMPARE(script.shown.back().type, app::MsgType::Warning);
        } else {
            QVERIFY(script.shown.empty());
        }
    }

    // OK without a reason warns and keeps the dialog open; Esc cancels; showing again starts empty.
    void semMotivo() {
        auto d = Dialogo(QStringLiteral("B"));
        bool aberto = false;
        ui::Form::OnNextModal([&](ui::Form&) {
            QTest::mouseClick(d->B_OK, Qt::LeftButton);
            aberto = d->ModalResult() == app::mrNone;
            QTest::keyClick(d->edtMotivo, Qt::Key_Escape);
        });
        QCOMPARE(d->ShowModal(), int(app::mrCancel));
        QVERIFY(aberto);
        QCOMPARE(script.LastText(), QString("Atenção! É obrigatório informar o motivo. Por favor verifique!"));
        double motivo = -1;
        QString texto = QStringLiteral("?");
        ui::Form::OnNextModal([&](ui::Form&) {
            motivo = d->edtMotivo->Value();
            texto = d->txtMotivo->text();
            d->Close();
        });
        d->edtMotivo->SetValue(1);
        d->txtMotivo->setText(QStringLiteral("AVARIA NA EMBALAGEM"));
        d->ShowModal();
        QCOMPARE(motivo, 0.0);
        QCOMPARE(texto, QString());
    }
};

QTEST_MAIN(MotivoBloqueioTest)
#include "motivo_bloqueio_tests.moc"
