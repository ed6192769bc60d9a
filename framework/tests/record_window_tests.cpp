// The record-window bases driven as a user would, on a real table (the companies) of a test
// database: the save in one transaction with the commit hook, the close question, the
// delete with and without the question, consult mode, the permission matrix, an exit
// handler's refusal, the title-click ordering.
#include <QApplication>
#include <QVBoxLayout>
#include <QTest>
#include <functional>
#include <memory>

#include "C_DetailGrid5.h"
#include "TestBanco.h"
#include "U_DemoEmpresa.h"
#include "app/Application.h"
#include "app/Language.h"
#include "core/ScopeExit.h"
#include "core/Exceptions.h"
#include "db/Query.h"
#include "ui/DBControls.h"
#include "ui/Grid.h"

namespace {

// A window of a test, freed however the test ends (a failing check returns early).
struct LiberaJanela {
    void operator()(ui::Form* f) const {
        if (f) f->Free();
    }
};
template <class T>
using Janela = std::unique_ptr<T, LiberaJanela>;
template <class T, class... A>
Janela<T> Cria(A&&... args) {
    return Janela<T>(ui::Form::Create<T>(std::forward<A>(args)...));
}

// A TF_DetailGrid5 window over the companies: one edit and a data grid.
class TF_Registro5 : public TF_DetailGrid5 {
public:
    explicit TF_Registro5(db::DataSource* fonte) : TF_DetailGrid5(nullptr, QStringLiteral("F_Registro5")) {
        auto* l = new QVBoxLayout(Client());
        edtRazao = new ui::DBEdit(Client(), QStringLiteral("edtRazao"));
        edtRazao->Bind(fonte, QStringLiteral("RAZAO_SOCIAL"));
        grdEmpresas = new ui::DBGrid(Client(), QStringLiteral("grdEmpresas"));
        grdEmpresas->SetDataSource(fonte);
        l->addWidget(edtRazao);
        l->addWidget(grdEmpresas);
        SetActiveControl(edtRazao);
    }
    void FormShow() override {
        ++mostrado;
        TF_DetailGrid5::FormShow();
    }
    ui::DBEdit* edtRazao;
    ui::DBGrid* grdEmpresas;
    int mostrado = 0;
};

// A TF_DetailGrid5 window whose show reads the company's name again (as a window reads what
// its row names), declared as its first read; `antes` runs in the show before that read opens.
class TF_RegistroLeituras : public TF_Registro5 {
public:
    using TF_Registro5::TF_Registro5;
    db::Query Q_Nome;
    std::function<void()> antes;
    QString nome;
    long viagensAteLer = -1;  // the round trips from the entry until the read was open
    long inicio = 0;
    std::vector<db::Query*> LeiturasIniciais() override { return Prepara(); }
    void FormShow() override {
        TF_Registro5::FormShow();
        const std::vector<db::Query*> l = Prepara();
        if (antes) antes();
        AbreLeiturasIniciais(l);
        nome = Q_Nome.IsEmpty() ? QStringLiteral("<none>") : Q_Nome.FieldByName(QStringLiteral("RAZAO_SOCIAL")).AsString();
        viagensAteLer = db::RoundTrips() - inicio;
    }
    std::vector<db::Query*> Prepara() {
        Q_Nome.Close();
        Q_Nome.SQL.SetText(QStringLiteral("SELECT razao_social FROM orvex_fis.empresa WHERE codigo_empresa = :codigo"));
        Q_Nome.ParamByName(QStringLiteral("codigo")).Value = MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value();
        return {&Q_Nome};
    }
};

}  // namespace

class RecordWindowTest : public QObject {
    Q_OBJECT
    TestBanco banco;
    app::DialogScript script;

    void Empresa(int codigo, const QString& razao) {
        banco.Exec(QStringLiteral("INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social, cidade) "
                                  "VALUES (%1, '%2', 'Campo Verde')")
                       .arg(codigo)
                       .arg(razao));
    }
    QString Razao(int codigo) {
        return banco.Committed(
            QStringLiteral("SELECT razao_social FROM orvex_fis.empresa WHERE codigo_empresa = %1").arg(codigo));
    }
    int Empresas() { return banco.Committed(QStringLiteral("SELECT count(*) FROM orvex_fis.empresa")).toInt(); }

private slots:
    void initTestCase() {
        if (!banco.Abre()) QSKIP("ORVEX_PGHOST is not set: no test database (see scripts/pgcluster.sh)");
        // The host's companies are no table the module writes: the demonstration window on them
        // gets its rights here.
        banco.Admin(QStringLiteral("GRANT INSERT, UPDATE, DELETE ON orvex_fis.empresa TO orvex_user"));
    }
    void init() {
        banco.Exec(QStringLiteral("DELETE FROM orvex_fis.empresa"));
        banco.Permissoes(0, 0, 0);
        script.Clear();
        app::SetDialogScript(&script);
        ui::Form::ClearModalHooks();
    }
    void cleanup() {
        app::SetDialogScript(nullptr);
        ui::Form::ClearModalHooks();
    }

    // A commit hook that raises leaves the new row in edit state with what was typed, the
    // database unchanged and the cache intact, the window open; the retry writes one row.
    void hookFailureThenRetry() {
        DemoEmpresaDados dados;
        dados.Q_Empresa.Open();
        auto w = Cria<TF_DemoEmpresa>(dados);
        int falhas = 1;
        QList<bool> ganchos;
        w->OnCommit = [&](bool excluindo) {
            ganchos << excluindo;
            if (falhas-- > 0) throw orvex::Exception(QStringLiteral("Integração recusou o registro."));
        };
        db::DataSetState estado{};
        QString razao, cidade, erro;
        bool pendente = false, aberta = false;
        int noBanco = -1;
        ui::Form::OnNextModal([&](ui::Form& f) {
            Digita(w->edtRazaoSocial, "Frigorífico Teste");
            Digita(w->edtCidade, "Sorriso");
            QTest::mouseClick(w->B_Grava, Qt::LeftButton);
            estado = dados.Q_Empresa.State();
            razao = dados.Q_Empresa.FieldByName("RAZAO_SOCIAL").AsString();
            cidade = w->edtCidade->text();
            pendente = dados.Q_Empresa.UpdatesPending();
            noBanco = Empresas();
            erro = script.LastText();
            aberta = f.isVisible();
            QTest::mouseClick(w->B_Grava, Qt::LeftButton);
        });
        w->NovoRegistro(dados.Q_Empresa);
        QCOMPARE(erro, QString("Integração recusou o registro."));
        QCOMPARE(estado, db::DataSetState::Edit);
        QCOMPARE(razao, QString("FRIGORÍFICO TESTE"));
        QCOMPARE(cidade, QString("Sorriso"));
        QVERIFY(pendente);
        QCOMPARE(noBanco, 0);
        QVERIFY(aberta);
        QVERIFY(!w->isVisible());
        QCOMPARE(ganchos, QList<bool>({false, false}));
        QCOMPARE(Empresas(), 1);
        QCOMPARE(Razao(1), QString("FRIGORÍFICO TESTE"));
        QVERIFY(!dados.Q_Empresa.UpdatesPending());
        QVERIFY(!banco.banco.InTransaction());
    }

    // A failing change of an existing row keeps the old row in the database; a transaction
    // the caller had open is the one the save commits.
    void changeUsesCallersTransaction() {
        Empresa(3, "ANTIGA");
        DemoEmpresaDados dados;
        dados.Q_Empresa.Open();
        auto w = Cria<TF_DemoEmpresa>(dados);
        banco.banco.StartTransaction();
        banco.Exec(QStringLiteral("INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (4, 'DO CHAMADOR')"));
        ui::Form::OnNextModal([&](ui::Form&) {
            Digita(w->edtRazaoSocial, "nova");
            QTest::mouseClick(w->B_Grava, Qt::LeftButton);
        });
        w->AlteraRegistro(dados.Q_Empresa);
        QVERIFY(!banco.banco.InTransaction());
        QCOMPARE(Razao(3), QString("NOVA"));
        QCOMPARE(Razao(4), QString("DO CHAMADOR"));
    }

    // The close question after typing (the focused edit's text counts): Yes saves, No
    // discards, Cancel keeps the window open.
    void closeQuestion_data() {
        QTest::addColumn<int>("resposta");
        QTest::addColumn<QString>("noBanco");
        QTest::addColumn<bool>("ficouAberta");
        QTest::newRow("Yes") << int(app::mrYes) << "ALTERADA" << false;
        QTest::newRow("No") << int(app::mrNo) << "ORIGINAL" << false;
        QTest::newRow("Cancel") << int(app::mrCancel) << "ORIGINAL" << true;
    }
    void closeQuestion() {
        QFETCH(int, resposta);
        QFETCH(QString, noBanco);
        QFETCH(bool, ficouAberta);
        Empresa(50, "ORIGINAL");
        DemoEmpresaDados dados;
        dados.Q_Empresa.Open();
        auto w = Cria<TF_DemoEmpresa>(dados);
        script.Answer(resposta);
        bool aberta = false;
        ui::Form::OnNextModal([&](ui::Form& f) {
            Digita(w->edtRazaoSocial, "alterada");
            QTest::keyClick(w->edtRazaoSocial, Qt::Key_Escape);  // Sair1
            QTRY_VERIFY(!script.shown.empty());
            aberta = f.isVisible();
            if (aberta) {
                script.Answer(app::mrNo);
                w->B_Sair->Click();
            }
        });
        w->AlteraRegistro(dados.Q_Empresa);
        QCOMPARE(script.shown.front().text, QString("Dados alterados. Deseja gravar o registro?"));
        QCOMPARE(script.shown.front().buttons, app::mbYesNoCancel);
        QCOMPARE(aberta, ficouAberta);
        QCOMPARE(Razao(50), noBanco);
        QCOMPARE(dados.Q_Empresa.FieldByName("RAZAO_SOCIAL").AsString(), noBanco);
        QCOMPARE(dados.Q_Empresa.State(), db::DataSetState::Browse);
        QVERIFY(!dados.Q_Empresa.UpdatesPending());
    }

    // A value that does not fit its field does not trap the window: the question comes, and
    // No closes it without writing.
    void closeWithUnfitValue() {
        Empresa(52, "NUMERO");
        DemoEmpresaDados dados;
        dados.Q_Empresa.Open();
        auto w = Cria<TF_DemoEmpresa>(dados);
        script.Answer(app::mrNo);
        ui::Form::OnNextModal([&](ui::Form&) {
            w->edtCodigo->selectAll();
            QTest::keyClicks(w->edtCodigo, "52x");
            w->B_Sair->Click();
        });
        w->AlteraRegistro(dados.Q_Empresa);
        QVERIFY(!w->isVisible());
        QCOMPARE(script.shown.size(), size_t(1));
        QCOMPARE(script.shown.front().text, QString("Dados alterados. Deseja gravar o registro?"));
        QCOMPARE(Razao(52), QString("NUMERO"));
    }

    // Closing without a change asks nothing.
    void closeWithoutChange() {
        Empresa(51, "SEM MUDANCA");
        DemoEmpresaDados dados;
        dados.Q_Empresa.Open();
        auto w = Cria<TF_DemoEmpresa>(dados);
        ui::Form::OnNextModal([&](ui::Form&) { w->B_Sair->Click(); });
        w->AlteraRegistro(dados.Q_Empresa);
        QVERIFY(script.shown.empty());
    }

    // TF_DetailGrid5.ExcluiRegistro: with the question (Yes, No) and without it (the
    // caller's answer: 6 deletes, 7 does nothing); TF_DetailGrid2 always asks.
    void excluiRegistro_data() {
        QTest::addColumn<bool>("grid5");
        QTest::addColumn<bool>("pergunta");
        QTest::addColumn<int>("retorno");
        QTest::addColumn<int>("resposta");
        QTest::addColumn<bool>("excluiu");
        QTest::addColumn<int>("perguntas");
        QTest::newRow("5, asked, Yes") << true << true << 0 << int(app::mrYes) << true << 1;
        QTest::newRow("5, asked, No") << true << true << 0 << int(app::mrNo) << false << 1;
        QTest::newRow("5, Retorno 6") << true << false << 6 << 0 << true << 0;
        QTest::newRow("5, Retorno 7") << true << false << 7 << 0 << false << 0;
        QTest::newRow("2, Yes") << false << false << 0 << int(app::mrYes) << true << 1;
        QTest::newRow("2, No") << false << false << 0 << int(app::mrNo) << false << 1;
    }
    void excluiRegistro() {
        QFETCH(bool, grid5);
        QFETCH(bool, pergunta);
        QFETCH(int, retorno);
        QFETCH(int, resposta);
        QFETCH(bool, excluiu);
        QFETCH(int, perguntas);
        Empresa(60, "PRIMEIRA");
        Empresa(61, "SEGUNDA");
        DemoEmpresaDados dados;
        dados.Q_Empresa.Open();
        QVERIFY(dados.Q_Empresa.Locate("CODIGO_EMPRESA", 61));
        if (resposta) script.Answer(resposta);
        QList<bool> ganchos;
        if (grid5) {
            auto w = Cria<TF_Registro5>(&dados.DS_Empresa);
            w->OnCommit = [&](bool e) { ganchos << e; };
            w->ExcluiRegistro(dados.Q_Empresa, pergunta, retorno);
        } else {
            auto w = Cria<TF_DemoEmpresa>(dados);
            w->OnCommit = [&](bool e) { ganchos << e; };
            w->ExcluiRegistro(dados.Q_Empresa);
        }
        QCOMPARE(int(script.shown.size()), perguntas);
        if (perguntas) QCOMPARE(script.shown.front().text, QString("Deseja excluir registro?"));
        QCOMPARE(Razao(61), excluiu ? QString("<null>") : QString("SEGUNDA"));
        QCOMPARE(Razao(60), QString("PRIMEIRA"));
        QCOMPARE(ganchos, excluiu ? QList<bool>({true}) : QList<bool>());
        QCOMPARE(dados.Q_Empresa.RecordCount(), excluiu ? 1 : 2);
        QVERIFY(!dados.Q_Empresa.UpdatesPending());
    }

    // Under each language of the module a question is in one language: the translated
    // base's in the dispatcher's (text, caption and buttons), the Portuguese base's in
    // Portuguese whatever the language.
    void questionsInOneLanguage_data() {
        QTest::addColumn<int>("idioma");
        QTest::addColumn<bool>("grid5");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("legenda");
        QTest::addColumn<QStringList>("botoes");
        QTest::newRow("5, Portuguese") << 1 << true << "Deseja excluir registro?" << "Confirmação"
                                       << QStringList{"&Sim", "&Não"};
        QTest::newRow("5, Spanish") << 2 << true << "Desea borrar el registro?" << "Confirmación"
                                    << QStringList{"&Sí", "&No"};
        QTest::newRow("5, English") << 3 << true << "Do you delete record?" << "Confirmation"
                                    << QStringList{"&Yes", "&No"};
        QTest::newRow("2, English") << 3 << false << "Deseja excluir registro?" << "Confirmação"
                                    << QStringList{"&Sim", "&Não"};
    }
    void questionsInOneLanguage() {
        QFETCH(int, idioma);
        QFETCH(bool, grid5);
        QFETCH(QString, texto);
        QFETCH(QString, legenda);
        QFETCH(QStringList, botoes);
        app::LangDispatcher d;
        d.SetActiveLanguage(idioma);
        app::SetActiveDispatcher(&d);
        orvex::ScopeExit volta([] { app::SetActiveDispatcher(nullptr); });
        Empresa(63, "PERGUNTA");
        DemoEmpresaDados dados;
        dados.Q_Empresa.Open();
        QVERIFY(dados.Q_Empresa.Locate("CODIGO_EMPRESA", 63));
        script.Answer(app::mrNo);
        if (grid5) {
            auto w = Cria<TF_Registro5>(&dados.DS_Empresa);
            w->ExcluiRegistro(dados.Q_Empresa, true, 0);
        } else {
            auto w = Cria<TF_DemoEmpresa>(dados);
            w->ExcluiRegistro(dados.Q_Empresa);
        }
        QCOMPARE(int(script.shown.size()), 1);
        QCOMPARE(script.shown.front().text, texto);
        QCOMPARE(script.shown.front().caption, legenda);
        QCOMPARE(script.shown.front().buttonTexts, botoes);
        QCOMPARE(Razao(63), QString("PERGUNTA"));
    }

    // A delete whose hook raises leaves the row in the database and in the list.
    void excluiRegistroHookFails() {
        Empresa(62, "FICA");
        DemoEmpresaDados dados;
        dados.Q_Empresa.Open();
        auto w = Cria<TF_Registro5>(&dados.DS_Empresa);
        w->OnCommit = [](bool) { throw orvex::Exception(QStringLiteral("não")); };
        QVERIFY_THROWS_EXCEPTION(orvex::Exception, w->ExcluiRegistro(dados.Q_Empresa, false, 6));
        QCOMPARE(Razao(62), QString("FICA"));
        QCOMPARE(dados.Q_Empresa.RecordCount(), 1);
        QCOMPARE(dados.Q_Empresa.FieldByName("RAZAO_SOCIAL").AsString(), QString("FICA"));
        QVERIFY(!banco.banco.InTransaction());
    }

    // Without the update right the window opens in consult mode: every speed button but Sair
    // and every menu item but Sair1 disabled, grids read-only, edits still typable, nothing
    // saved, no close question. The next showing with the right gets everything back.
    void consultMode() {
        Empresa(70, "CONSULTA");
        banco.Permissoes(0, 1, 0);
        DemoEmpresaDados dados;
        dados.Q_Empresa.Open();
        auto w = Cria<TF_Registro5>(&dados.DS_Empresa);
        QMap<QString, bool> estados;
        QString digitado, recusa;
        bool gridSomenteLeitura = false;
        ui::Form::OnNextModal([&](ui::Form&) {
            for (QObject* o : std::initializer_list<QObject*>{w->B_Novo, w->B_Grava, w->B_Sair})
                estados[o->objectName()] = static_cast<QWidget*>(o)->isEnabled();
            for (ui::MenuItem* m : {w->Novo1, w->Grava1, w->Sair1, w->Modifica1}) estados[m->objectName()] = m->Enabled();
            gridSomenteLeitura = w->grdEmpresas->ReadOnly();
            Digita(w->edtRazao, "digitado");
            digitado = w->edtRazao->text();
            QTest::keyClick(w->edtRazao, Qt::Key_S, Qt::ControlModifier);  // Grava1 is disabled
            app::Guard([&] { w->Grava(); });
            recusa = script.LastText();
            QTest::keyClick(w->edtRazao, Qt::Key_Escape);
        });
        w->AlteraRegistro(dados.Q_Empresa);
        QVERIFY(w->NO_Update);
        QCOMPARE(estados, (QMap<QString, bool>{{"B_Novo", false}, {"B_Grava", false}, {"B_Sair", true},
                                               {"Novo1", false}, {"Grava1", false}, {"Sair1", true},
                                               {"Modifica1", false}}));
        QVERIFY(gridSomenteLeitura);
        QCOMPARE(digitado, QString("digitado"));
        QCOMPARE(recusa, TF_DetailGridBase::MensagemSemAlteracao());
        QCOMPARE(script.shown.size(), size_t(1));  // no close question
        QCOMPARE(Razao(70), QString("CONSULTA"));
        QCOMPARE(dados.Q_Empresa.State(), db::DataSetState::Browse);
        QCOMPARE(w->mostrado, 1);

        // With the right again, the reused window is whole: buttons, menu, grid, show handler.
        banco.Permissoes(0, 0, 0);
        bool gravaHabilitado = false, gridLivre = false;
        ui::Form::OnNextModal([&](ui::Form&) {
            gravaHabilitado = w->B_Grava->isEnabled() && w->Grava1->Enabled() && w->Modifica1->Enabled();
            gridLivre = !w->grdEmpresas->ReadOnly();
            w->B_Sair->Click();
        });
        w->AlteraRegistro(dados.Q_Empresa);
        QVERIFY(gravaHabilitado);
        QVERIFY(gridLivre);
        QCOMPARE(w->mostrado, 2);
        QCOMPARE(w->SavedObjectsCount(), 0);
    }

    // ConsultaRegistro: the four save and new controls disabled meanwhile, nothing can be
    // saved, what was typed is dropped; TF_DetailGrid5 gives each control its former state
    // back, TF_DetailGrid2 enables them.
    void consultaRegistro() {
        Empresa(71, "VER");
        DemoEmpresaDados dados;
        dados.Q_Empresa.Open();
        auto w5 = Cria<TF_Registro5>(&dados.DS_Empresa);
        w5->B_Novo->setEnabled(false);
        bool desabilitados = false;
        QString recusa;
        ui::Form::OnNextModal([&](ui::Form&) {
            desabilitados = !w5->B_Grava->isEnabled() && !w5->B_Novo->isEnabled() && !w5->Grava1->Enabled() &&
                            !w5->Novo1->Enabled();
            Digita(w5->edtRazao, "nao grava");
            app::Guard([&] { w5->Grava(); });
            recusa = script.LastText();
            w5->B_Sair->Click();
        });
        w5->ConsultaRegistro(dados.Q_Empresa);
        QVERIFY(desabilitados);
        QCOMPARE(recusa, TF_DetailGridBase::MensagemConsulta());
        QCOMPARE(script.shown.size(), size_t(1));
        QCOMPARE(Razao(71), QString("VER"));
        QCOMPARE(dados.Q_Empresa.State(), db::DataSetState::Browse);
        QCOMPARE(dados.Q_Empresa.FieldByName("RAZAO_SOCIAL").AsString(), QString("VER"));
        QVERIFY(!w5->B_Novo->isEnabled());
        QVERIFY(w5->B_Grava->isEnabled());
        w5.reset();

        auto w2 = Cria<TF_DemoEmpresa>(dados);
        w2->B_Novo->setEnabled(false);
        ui::Form::OnNextModal([&](ui::Form&) { w2->B_Sair->Click(); });
        w2->ConsultaRegistro(dados.Q_Empresa);
        QVERIFY(w2->B_Novo->isEnabled());
    }

    // The permission matrix: where a right is missing the operation is refused with its
    // message and nothing is written.
    void permissionMatrix_data() {
        QTest::addColumn<QString>("operacao");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("insert") << "insert" << TF_DetailGridBase::MensagemSemInclusao();
        QTest::newRow("update") << "update" << TF_DetailGridBase::MensagemSemAlteracao();
        QTest::newRow("delete") << "delete" << TF_DetailGridBase::MensagemSemExclusao();
    }
    void permissionMatrix() {
        QFETCH(QString, operacao);
        QFETCH(QString, mensagem);
        Empresa(80, "PROTEGIDA");
        banco.Permissoes(operacao == "insert", operacao == "update", operacao == "delete");
        DemoEmpresaDados dados;
        dados.Q_Empresa.Open();
        auto w = Cria<TF_DemoEmpresa>(dados);
        bool mostrada = false;
        if (operacao == "insert") {
            ui::Form::OnNextModal([&](ui::Form& f) {
                mostrada = true;
                f.SetModalResult(app::mrCancel);
            });
            QVERIFY_THROWS_EXCEPTION(orvex::EAbort, w->NovoRegistro(dados.Q_Empresa));
            QVERIFY(!mostrada);
        } else if (operacao == "update") {
            ui::Form::OnNextModal([&](ui::Form&) {
                mostrada = true;
                Digita(w->edtRazaoSocial, "mudou");
                app::Guard([&] { w->Grava(); });
                w->B_Sair->Click();
            });
            w->AlteraRegistro(dados.Q_Empresa);
            QVERIFY(mostrada);
        } else {
            QVERIFY_THROWS_EXCEPTION(orvex::EAbort, w->ExcluiRegistro(dados.Q_Empresa));
        }
        QCOMPARE(script.shown.size(), size_t(1));
        QCOMPARE(script.LastText(), mensagem);
        QCOMPARE(Empresas(), 1);
        QCOMPARE(Razao(80), QString("PROTEGIDA"));
        QCOMPARE(dados.Q_Empresa.RecordCount(), 1);
        QVERIFY(!dados.Q_Empresa.UpdatesPending());
    }

    // A window's first reads go with the rights read in one round trip and open in its show
    // without another; whatever reaches the server in between makes them go again, with what
    // the table holds then; nothing sent ahead outlives the showing, so the next opening reads
    // the table anew; the rights still come before the window is shown.
    void firstReadsWithRights_data() {
        QTest::addColumn<bool>("entre");       // a statement between the entry and the read
        QTest::addColumn<int>("semAlterar");   // the rights row's no_update
        QTest::addColumn<long>("viagens");
        QTest::newRow("together") << false << 0 << 1L;
        QTest::newRow("together, consult") << false << 1 << 1L;
        QTest::newRow("statement between") << true << 0 << 3L;
    }
    void firstReadsWithRights() {
        QFETCH(bool, entre);
        QFETCH(int, semAlterar);
        QFETCH(long, viagens);
        Empresa(90, "PRIMEIRA");
        banco.Permissoes(0, semAlterar, 0);
        DemoEmpresaDados dados;
        dados.Q_Empresa.Open();
        auto w = Cria<TF_RegistroLeituras>(&dados.DS_Empresa);
        if (entre)
            w->antes = [this] {
                banco.Exec(QStringLiteral("UPDATE orvex_fis.empresa SET razao_social = 'MUDOU' WHERE codigo_empresa = 90"));
                db::Database::Find(QStringLiteral("Data_Base"))->Execute("SELECT 1");
            };
        bool direitosAntes = false;
        ui::Form::OnNextModal([&](ui::Form&) { w->B_Sair->Click(); });
        w->inicio = db::RoundTrips();
        w->AlteraRegistro(dados.Q_Empresa);
        QCOMPARE(w->viagensAteLer, viagens);
        QCOMPARE(w->nome, QString(entre ? "MUDOU" : "PRIMEIRA"));
        QCOMPARE(w->NO_Update, semAlterar == 1);
        QCOMPARE(banco.banco.KeptAhead(), size_t(0));

        // The next opening reads what the table holds now.
        w->antes = nullptr;
        banco.Exec(QStringLiteral("UPDATE orvex_fis.empresa SET razao_social = 'DEPOIS' WHERE codigo_empresa = 90"));
        ui::Form::OnNextModal([&](ui::Form&) { w->B_Sair->Click(); });
        w->inicio = db::RoundTrips();
        w->AlteraRegistro(dados.Q_Empresa);
        QCOMPARE(w->nome, QString("DEPOIS"));
        QCOMPARE(w->viagensAteLer, 1L);

        // A show that fails before its reads leaves nothing kept for the statements after it.
        w->antes = [] { throw orvex::Exception(QStringLiteral("falhou")); };
        ui::Form::OnNextModal([&](ui::Form&) {
            direitosAntes = true;
            w->B_Sair->Click();
        });
        w->AlteraRegistro(dados.Q_Empresa);
        QVERIFY(direitosAntes);
        QCOMPARE(banco.banco.KeptAhead(), size_t(0));
    }

    // An exit handler's refusal keeps the focus in the control and loses no typed value; the
    // save button runs it as well and saves nothing until the value is right.
    void exitRefusal() {
        DemoEmpresaDados dados;
        dados.Q_Empresa.Open();
        auto w = Cria<TF_DemoEmpresa>(dados);
        QWidget* foco = nullptr;
        QString razao, cnpj, mensagem;
        int depoisDoBotao = -1;
        ui::Form::OnNextModal([&](ui::Form&) {
            Digita(w->edtRazaoSocial, "acme");
            Digita(w->edtCidade, "Cuiabá");
            Digita(w->edtCNPJ, "123");
            QTest::keyClick(w->edtCNPJ, Qt::Key_Tab);
            foco = QApplication::focusWidget();
            mensagem = script.LastText();
            razao = dados.Q_Empresa.FieldByName("RAZAO_SOCIAL").AsString();
            cnpj = w->edtCNPJ->text();
            QTest::mouseClick(w->B_Grava, Qt::LeftButton);
            depoisDoBotao = Empresas();
            w->edtCNPJ->selectAll();
            QTest::keyClicks(w->edtCNPJ, "12.345.678/0001-95");
            QTest::mouseClick(w->B_Grava, Qt::LeftButton);
        });
        w->NovoRegistro(dados.Q_Empresa);
        QCOMPARE(foco, static_cast<QWidget*>(w->edtCNPJ));
        QCOMPARE(mensagem, QString("CNPJ inválido: informe os 14 dígitos."));
        QCOMPARE(razao, QString("ACME"));
        QCOMPARE(cnpj, QString("123"));
        QCOMPARE(depoisDoBotao, 0);
        QCOMPARE(script.shown.size(), size_t(2));
        QCOMPARE(banco.Committed("SELECT cnpj || '/' || cidade FROM orvex_fis.empresa"), QString("12.345.678/0001-95/Cuiabá"));
    }

    // A title click orders the grid's query by the column, ascending, twice the same.
    void cliqueTitulo() {
        Empresa(90, "BETA");
        Empresa(91, "ALFA");
        DemoEmpresaDados dados;
        dados.Q_Empresa.Open();
        auto w = Cria<TF_Registro5>(&dados.DS_Empresa);
        ui::GridColumn coluna;
        coluna.FieldName = "RAZAO_SOCIAL";
        w->CliqueTitulo(w->grdEmpresas, coluna);
        const QString sql = dados.Q_Empresa.SQL.Text();
        QVERIFY(sql.endsWith("/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY \"razao_social\"\n"));
        QVERIFY(!sql.contains("ORDER BY E.CODIGO_EMPRESA"));
        QCOMPARE(dados.Q_Empresa.FieldByName("RAZAO_SOCIAL").AsString(), QString("ALFA"));
        w->CliqueTitulo(w->grdEmpresas, coluna);
        QCOMPARE(dados.Q_Empresa.SQL.Text(), sql);
        QCOMPARE(dados.Q_Empresa.FieldByName("RAZAO_SOCIAL").AsString(), QString("ALFA"));
    }
};

QTEST_MAIN(RecordWindowTest)
#include "record_window_tests.moc"
