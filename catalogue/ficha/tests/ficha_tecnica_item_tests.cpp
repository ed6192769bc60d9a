// The technical-sheet item rules on a test database, first without a window (a new row of the
// item query, checked and derived), then through the item window: loops among sheets refused on
// save with nothing written, a group that stores no material, unit, process or consumption,
// substitutes written at once.
#include <QTest>

#include "CatalogoTeste.h"
#include "app/Application.h"
#include "catalogue/ficha/FichaTecnicaDados.h"
#include "catalogue/ficha/FichaTecnicaRegras.h"
#include "catalogue/ficha/U_FichaTecnicaDetalheItem.h"

// Checks the rules on a sheet item at two depths. The table-driven tests build an unposted row in
// the item query and pass it straight to the check or the derivation, comparing the refusal or the
// resulting fields. The window tests register a hook with OnNextModal and then call NovoRegistro
// or AlteraRegistro, which runs the hook while the window is modal; the hook edits fields, calls
// the handlers and closes the window. Dialogs are answered from the shared script, so answers must
// be queued in the order the questions come. Results are read back through Committed, outside the
// window's own session.
class FichaTecnicaItemTest : public QObject {
    Q_OBJECT
    TestBanco banco;
    app::DialogScript script;

    // Counts through Committed, so a row that is only pending in the item query or in an open
    // transaction does not add to the result.
    int Itens(int ficha) {
        return banco.Committed(QStringLiteral("SELECT count(*) FROM orvex_pcp.ficha_tecnica_item WHERE id_ficha_tecnica = %1")
                                   .arg(ficha))
            .toInt();
    }

private slots:
    void initTestCase() {
        // A QSKIP in initTestCase skips the whole class, so a machine without the database reports
        // a skip and not a row of failures.
        if (!banco.Abre()) QSKIP("ORVEX_PGHOST is not set: no test database (see scripts/pgcluster.sh)");
    }
    void init() {
        // QtTest calls init before each data row as well as each plain test, so one row's saved
        // items do not become the next row's starting point.
        FichasTecnicas(banco);
        banco.Permissoes(0, 0, 0);
        // Answers left unused by the previous test and the texts it showed must go first: the
        // tests read shown.empty() and shown.front() as belonging to their own run.
        script.Clear();
        app::SetDialogScript(&script);
        ui::Form::ClearModalHooks();
    }
    void cleanup() {
        app::SetDialogScript(nullptr);
        // A hook whose window never opened would otherwise fire in the first modal window of a
        // later test.
        ui::Form::ClearModalHooks();
    }

    // The checks before a post, as one table: the refusal and the edit that gets the focus.
    void itemChecks_data() {
        QTest::addColumn<int>("ficha");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QVariant>("chave");  // material or component
        QTest::addColumn<QString>("unidade");
        QTest::addColumn<double>("previsto");
        QTest::addColumn<double>("real");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("controle");
        // An invalid QVariant stands for "no key", used by the rows without a material and by the
        // group.
        const QVariant nada;
        // Sheet 3 inside sheet 3 gets a message of its own and not the loop message, and the
        // refusal names no edit to focus.
        QTest::newRow("component: its own sheet") << 3 << "C" << QVariant(3) << "KG" << 1.0 << 1.0
                                                  << "Componente inválido! O componente não poder ser igual à Ficha Técnica !" << "";
        QTest::newRow("component: zero planned") << 1 << "C" << QVariant(3) << "KG" << 0.0 << 1.0
                                                 << "É necessário que o consumo previsto seja maior que zero!" << "DBEdit5";
        QTest::newRow("component: negative real") << 1 << "C" << QVariant(3) << "KG" << 1.0 << -1.0
                                                  << "É necessário que o consumo Real seja maior que zero!" << "DBEdit6";
        // Sheet 1 already uses sheet 2, so this would also close a loop. The expected text is the
        // one for a wrong kind of sheet, which fixes that check as coming before the loop search.
        QTest::newRow("component: a product sheet") << 2 << "C" << QVariant(1) << "KG" << 1.0 << 1.0 << "Componente inválido !"
                                                    << "DBEdit1";
        QTest::newRow("component: its sheet's unit") << 1 << "C" << QVariant(3) << "KG" << 1.0 << 1.0 << "" << "";
        // UN is accepted for component 3 but refused for component 2 two rows below: the answer
        // depends on the units of the chosen component, not on those of the sheet being edited.
        QTest::newRow("component: a converted unit") << 1 << "C" << QVariant(3) << "UN" << 1.0 << 1.0 << "" << "";
        QTest::newRow("component: another unit") << 1 << "C" << QVariant(2) << "UN" << 1.0 << 1.0
                                                 << "Unidade medida inválida para este componente !" << "DBEdit2";
        const QString laco = "Componente inválido! A ficha técnica deste componente já usa esta ficha técnica (diretamente "
                             "ou por meio de outros componentes).";
        // Sheet 2 holds 3 as a component, so putting 2 into 3 would give 3 > 2 > 3.
        QTest::newRow("component: direct loop (2 uses 3)") << 3 << "C" << QVariant(2) << "KG" << 1.0 << 1.0 << laco << "DBEdit1";
        // The path here is 3 > 4 > 2 > 3. Sheet 4 does not name 3 itself, so a check of its direct
        // components alone would let this row pass.
        QTest::newRow("component: indirect loop (4 uses 2 uses 3)") << 3 << "C" << QVariant(4) << "KG" << 1.0 << 1.0 << laco
                                                                   << "DBEdit1";
        QTest::newRow("material: none") << 1 << "M" << nada << "KG" << 1.0 << 1.0 << "É necessário informar o material!"
                                        << "DBEdit1";
        QTest::newRow("material: no unit") << 1 << "M" << QVariant(1001) << "" << 1.0 << 1.0
                                           << "É necessário informar a unidade de medida!" << "DBEdit2";
        QTest::newRow("material: zero planned") << 1 << "M" << QVariant(1001) << "KG" << 0.0 << 1.0
                                                << "É necessário que o consumo previsto seja maior que zero!" << "DBEdit5";
        QTest::newRow("material: zero real") << 1 << "M" << QVariant(1001) << "KG" << 1.0 << 0.0
                                             << "É necessário que o consumo Real seja maior que zero!" << "DBEdit6";
        QTest::newRow("material") << 1 << "M" << QVariant(1001) << "KG" << 0.5 << 0.5 << "" << "";
        // No material, no unit and zero consumptions, each refused for type M above, pass for type
        // G.
        QTest::newRow("group: nothing checked") << 1 << "G" << nada << "" << 0.0 << 0.0 << "" << "";
    }
    void itemChecks() {
        QFETCH(int, ficha);
        QFETCH(QString, tipo);
        QFETCH(QVariant, chave);
        QFETCH(QString, unidade);
        QFETCH(double, previsto);
        QFETCH(double, real);
        QFETCH(QString, mensagem);
        QFETCH(QString, controle);
        TFichaTecnicaItens itens;
        itens.Abre(ficha);
        db::Query& q = itens.Q_Item;
        q.Insert();
        // The defaults go in before the case's values; the other way round they could overwrite
        // what the row wants to test.
        ficha::NovoItem(q, ficha, 0, 1, QStringLiteral("KG"));
        q.FieldByName("TIPO").SetValue(tipo);
        // Only a component has its key in the sheet column. The group also takes the material
        // branch, where its empty key is written.
        q.FieldByName(tipo == "C" ? "ID_FICHA_TECNICA_COMPONENTE" : "CODIGO_MATERIAL").SetValue(chave);
        q.FieldByName("CODIGO_UNIDADE_MEDIDA").SetValue(unidade);
        q.FieldByName("QUANTIDADE").SetValue(previsto);
        q.FieldByName("CONSUMO_REAL").SetValue(real);
        const auto recusa = ficha::ValidaItem(q);
        // An accepted item yields empty strings, so the same two comparisons serve both outcomes
        // and an unexpected refusal prints its message.
        QCOMPARE(recusa ? recusa->mensagem : QString(), mensagem);
        QCOMPARE(recusa ? recusa->foco : QString(), controle);
    }

    // The values derived before a post.
    void derivedValues_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("forma");
        QTest::addColumn<QString>("especie");
        QTest::addColumn<QString>("consumoPrevisto");
        QTest::addColumn<QString>("consumoReal");
        QTest::addColumn<QVariant>("cor");
        // sequence, generate substitutes, packaging type, planned text, real text, type text; or the refusal
        QTest::addColumn<QString>("esperado");
        // Form P turns the substitutes flag from 1 to 0, while kind E leaves the packaging type at
        // S.
        QTest::newRow("production entry clears substitutes") << "M" << "P" << "E" << "F" << "F" << QVariant()
                                                             << "7 0 S 1 KG|1 KG|Matéria-Prima";
        QTest::newRow("other kind stores primary") << "M" << "R" << "I" << "U" << "U" << QVariant()
                                                   << "7 1 P 1 KG|1 PC|Matéria-Prima";
        // The starting sequence 7 becomes null, shown as "-".
        QTest::newRow("group keeps no sequence") << "G" << "R" << "E" << "F" << "P" << QVariant()
                                                 << "- 1 S 1 KG|1 KG|Grupo";
        QTest::newRow("a colour of the sheet") << "C" << "R" << "M" << "F" << "F" << QVariant(1)
                                               << "- 1 P 1 KG|1 KG|Componente";
        // A refusal replaces the whole result, so the expected column holds its message here in
        // place of the derived values.
        QTest::newRow("a colour not of the sheet") << "M" << "R" << "E" << "F" << "F" << QVariant(2)
                                                   << "Cor inválida para esta ficha técnica !";
    }
    void derivedValues() {
        QFETCH(QString, tipo);
        QFETCH(QString, forma);
        QFETCH(QString, especie);
        QFETCH(QString, consumoPrevisto);
        QFETCH(QString, consumoReal);
        QFETCH(QVariant, cor);
        QFETCH(QString, esperado);
        TFichaTecnicaItens itens;
        itens.Abre(1);
        db::Query& q = itens.Q_Item;
        q.Insert();
        ficha::NovoItem(q, 1, 0, 1, QStringLiteral("KG"));
        q.FieldByName("TIPO").SetValue(tipo);
        // The starting values 7, 1 and S are the same for all rows, so any difference in the
        // result comes from the derivation.
        q.FieldByName("SEQUENCIA").SetValue(7);
        q.FieldByName("FORMA_CONSUMO").SetValue(forma);
        q.FieldByName("GERA_ITEM_SUB_OP").SetValue(1);
        q.FieldByName("ESPECIE").SetValue(especie);
        q.FieldByName("TIPO_EMBALAGEM").SetValue("S");
        q.FieldByName("TIPO_CONSUMO_PREVISTO").SetValue(consumoPrevisto);
        q.FieldByName("TIPO_CONSUMO_REAL").SetValue(consumoReal);
        q.FieldByName("ID_COR").SetValue(cor);
        const auto recusa = ficha::DerivaItem(q);
        // Passing the six values to one arg call fills the places in a single pass, so a percent
        // sign inside a value is not taken for another place.
        const QString obtido =
            recusa ? recusa->mensagem
                   : QStringLiteral("%1 %2 %3 %4|%5|%6")
                         .arg(q.FieldByName("SEQUENCIA").IsNull() ? "-" : q.FieldByName("SEQUENCIA").AsString(),
                              q.FieldByName("GERA_ITEM_SUB_OP").AsString(), q.FieldByName("TIPO_EMBALAGEM").AsString(),
                              q.FieldByName("DESC_CONSUMO_PREVISTO").AsString(), q.FieldByName("DESC_CONSUMO_REAL").AsString(),
                              q.FieldByName("DESCRICAO_TIPO").AsString());
        QCOMPARE(obtido, esperado);
    }

    // Saving a component that would close a loop is refused through the window: the message,
    // the row still being edited, nothing written; a component that closes none is saved.
    void loopRefusedOnSave_data() {
        QTest::addColumn<int>("componente");
        QTest::addColumn<bool>("refusado");
        QTest::newRow("direct") << 2 << true;
        QTest::newRow("indirect") << 4 << true;
        QTest::newRow("no loop") << 0 << false;
    }
    void loopRefusedOnSave() {
        QFETCH(int, componente);
        QFETCH(bool, refusado);
        // 0 is only a marker for a sheet made here. Sheet 5 has no items, so nothing below it can
        // lead back to 3. The INSERT names no columns, so its values follow the table's column
        // order.
        if (componente == 0) {
            banco.Exec("INSERT INTO orvex_pcp.ficha_tecnica VALUES (5, 5, 'C', 'AVULSA', 'KG', 1)");
            componente = 5;
        }
        TFichaTecnicaDados dados;
        dados.AbreFicha(3);
        TFichaTecnicaItens itens;
        itens.Abre(3);
        auto* w = ui::Form::Create<TF_FichaTecnicaDetalheItem>(itens, dados.MainTable, nullptr);
        // A failing QCOMPARE returns from the test at once, so the window is freed by a
        // destructor. Being declared after the data objects, it runs before theirs, and the window
        // goes while the queries it refers to still exist.
        struct Libera {
            ui::Form* f;
            ~Libera() { f->Free(); }
        } libera{w};
        db::DataSetState estado{};
        bool aberta = false;
        // The hook must be registered before NovoRegistro, which does not return until the modal
        // window closes.
        ui::Form::OnNextModal([&](ui::Form& f) {
            db::Query& q = itens.Q_Item;
            q.FieldByName("TIPO").SetValue("C");
            // Setting the field from code is not a click on the radio group, so its handler is
            // called by hand; the same goes for the exit of DBEdit1 below.
            w->AdrockDBRadioGroup1Click();
            q.FieldByName("ID_FICHA_TECNICA_COMPONENTE").SetValue(componente);
            w->DBEdit1Exit();
            q.FieldByName("QUANTIDADE").SetValue(1);
            q.FieldByName("CONSUMO_REAL").SetValue(1);
            Clica(w->B_Grava);
            // Read right after the save and inside the hook, because cancelling the window would
            // change the state of the row.
            estado = q.State();
            aberta = !script.shown.empty();  // a refusal keeps the window open
            if (aberta) f.SetModalResult(app::mrCancel);
        });
        script.Answer(app::mrOk);  // the refusal, if any
        script.Answer(app::mrNo);  // the close question
        w->NovoRegistro(itens.Q_Item);
        if (refusado) {
            QCOMPARE(script.shown.front().text,
                     QString("Componente inválido! A ficha técnica deste componente já usa esta ficha técnica (diretamente ou "
                             "por meio de outros componentes)."));
            QCOMPARE(estado, db::DataSetState::Insert);
            QVERIFY(aberta);
            // Sheet 3 starts with one item, so 1 means nothing was added and 2, in the other
            // branch, means the component was stored.
            QCOMPARE(Itens(3), 1);
        } else {
            QVERIFY(!aberta);
            QCOMPARE(Itens(3), 2);
            // The hook sets no unit, yet KG is stored; the dash shows that a component is saved
            // without a sequence.
            QCOMPARE(banco.Committed("SELECT codigo_unidade_medida || ' ' || coalesce(sequencia::text, '-') FROM "
                                     "orvex_pcp.ficha_tecnica_item WHERE id_ficha_tecnica_componente = 5"),
                     QString("KG -"));
        }
        // Holds for both outcomes: neither the refused nor the completed save may leave a
        // transaction open.
        QVERIFY(!banco.banco.InTransaction());
    }

    // A new item switched to a group stores no material, unit, process, colour, consumption or
    // sequence; its substitutes (written at once) stay when it is later cancelled.
    void groupStoresNoMaterial() {
        TFichaTecnicaDados dados;
        dados.AbreFicha(1);
        TFichaTecnicaItens itens;
        itens.Abre(1);
        auto* w = ui::Form::Create<TF_FichaTecnicaDetalheItem>(itens, dados.MainTable, nullptr);
        struct Libera {
            ui::Form* f;
            ~Libera() { f->Free(); }
        } libera{w};
        ui::Form::OnNextModal([&](ui::Form&) {
            db::Query& q = itens.Q_Item;
            // The item is first filled in as a material, so that the switch to G has real values
            // to clear.
            q.FieldByName("CODIGO_MATERIAL").SetValue(1001);
            w->DBEdit1Exit();
            q.FieldByName("ID_PROCESSO").SetValue(1);
            q.FieldByName("ID_COR").SetValue(1);
            q.FieldByName("QUANTIDADE").SetValue(2);
            q.FieldByName("TIPO").SetValue("G");
            w->AdrockDBRadioGroup1Click();
            q.FieldByName("DESCRICAO").SetValue("EMBALAGENS");
            Clica(w->B_Grava);
        });
        w->NovoRegistro(itens.Q_Item);
        // concat_ws leaves out nulls together with their separator. The two zeros are the
        // consumptions; material, unit, process, colour and sequence must be null, since even an
        // empty unit would add another bar.
        QCOMPARE(banco.Committed("SELECT concat_ws('|', descricao, codigo_material, codigo_unidade_medida, id_processo, id_cor, "
                                 "quantidade, consumo_real, sequencia) FROM orvex_pcp.ficha_tecnica_item WHERE tipo = 'G' "
                                 "AND id_ficha_tecnica = 1 AND descricao = 'EMBALAGENS'"),
                 QString("EMBALAGENS|0|0"));
    }

    void substitutesAreWrittenAtOnce() {
        TFichaTecnicaDados dados;
        dados.AbreFicha(1);
        TFichaTecnicaItens itens;
        itens.Abre(1);
        // AlteraRegistro edits the current row of the query, so the item has to be located first.
        itens.Q_Item.Locate("ID_FICHA_TECNICA_ITEM", 11);
        auto* w = ui::Form::Create<TF_FichaTecnicaDetalheItem>(itens, dados.MainTable, nullptr);
        struct Libera {
            ui::Form* f;
            ~Libera() { f->Free(); }
        } libera{w};
        QString mensagem;
        ui::Form::OnNextModal([&](ui::Form& f) {
            itens.Q_Item.FieldByName("ALTERACAO_PRODUCAO").SetValue(1);
            app::Guard([&] { w->AdicionaSubstituto(1002); });
            // Unticking the option while the item has substitutes is refused.
            itens.Q_Item.FieldByName("ALTERACAO_PRODUCAO").SetValue(0);
            app::Guard([&] { w->cbxAlteraProducaoClick(); });
            // Taken before the window is cancelled, as the close question would then be the last
            // text.
            mensagem = script.LastText();
            // Queued only now, so that the refusal above does not use up the answer meant for the
            // close question.
            script.Answer(app::mrNo);
            f.SetModalResult(app::mrCancel);
        });
        w->AlteraRegistro(itens.Q_Item);
        QCOMPARE(mensagem, QString("Atenção! Não é permitido desmarcar o parâmetro \"Sofrer Alteração Produção\" sem antes "
                                   "excluir os itens Substitutos!"));
        // The window was cancelled and B_Grava never clicked, so finding 1002 shows that adding
        // the substitute was enough to commit it.
        QCOMPARE(banco.Committed("SELECT string_agg(codigo_material::text, ',') FROM orvex_pcp.ficha_tecnica_item_sub "
                                 "WHERE id_ficha_tecnica_item = 11"),
                 QString("1002"));
        // The 0 set afterwards was refused and cancelled, so it must not have reached the table.
        QCOMPARE(banco.Committed("SELECT alteracao_producao FROM orvex_pcp.ficha_tecnica_item WHERE id_ficha_tecnica_item = 11"),
                 QString("1"));
    }

    // Another session deletes a substitute while the item window shows it: the delete says so
    // with the other user's message and reads the list again, which no longer shows it.
    void substituteDeletedByAnotherSession() {
        banco.Exec("INSERT INTO orvex_pcp.ficha_tecnica_item_sub (id_ficha_tecnica_item_sub, id_ficha_tecnica_item, "
                   "codigo_material) VALUES (901, 11, 1002)");
        TFichaTecnicaDados dados;
        dados.AbreFicha(1);
        TFichaTecnicaItens itens;
        itens.Abre(1);
        itens.Q_Item.Locate("ID_FICHA_TECNICA_ITEM", 11);
        auto* w = ui::Form::Create<TF_FichaTecnicaDetalheItem>(itens, dados.MainTable, nullptr);
        struct Libera {
            ui::Form* f;
            ~Libera() { f->Free(); }
        } libera{w};
        // -1 is no possible count, so the comparisons fail if the hook never ran.
        int antes = -1, depois = -1;
        ui::Form::OnNextModal([&](ui::Form& f) {
            antes = w->Q_Item_substituto.RecordCount();
            // Committed returns a value, hence the RETURNING 1. The window's list was loaded
            // before this and still shows row 901 when the delete is clicked.
            banco.Committed("DELETE FROM orvex_pcp.ficha_tecnica_item_sub WHERE id_ficha_tecnica_item_sub = 901 RETURNING 1");
            app::Guard([&] { w->b_ExcluiItemClick(); });
            depois = w->Q_Item_substituto.RecordCount();
            script.Answer(app::mrNo);
            f.SetModalResult(app::mrCancel);
        });
        w->AlteraRegistro(itens.Q_Item);
        QCOMPARE(antes, 1);
        QCOMPARE(depois, 0);
        QVERIFY(!script.shown.empty());
        // The first text is the one wanted, because the close question may follow it.
        const QString texto = script.shown.front().text;
        QVERIFY2(texto.contains("por outro usuário") && texto.contains("lida novamente"), qPrintable(texto));
    }
};

// The class with Q_OBJECT lives in a .cpp, so the moc output has to be included below it or its
// meta-object code is missing at link time.
QTEST_MAIN(FichaTecnicaItemTest)
#include "ficha_tecnica_item_tests.moc"
