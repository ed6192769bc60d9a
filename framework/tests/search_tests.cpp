// The shared search dialogs driven as a user would, on a small table of a test database: the
// search text always bound (apostrophes, numbers and dates), search and title click keeping
// each other's lines, the single hit, cancel, failures that raise instead of looking like a
// cancel, reuse of one dialog by callers with other SQL, and the multi-select dialog.
#include <libpq-fe.h>

#include <QApplication>
#include <QTest>

#include "C_PesquisaGlobal.h"
#include "C_PesquisaGlobal2.h"
#include "C_PesquisaGlobal5.h"
#include "C_PesquisaGlobal5Report.h"
#include "CampoPesquisa.h"
#include "TestBanco.h"
#include "app/Application.h"
#include "db/Database.h"

namespace {

const QString kSql = QStringLiteral("select codigo \"Código\", nome \"Nome\", preco \"Preço\", criado \"Criado\" from t_pesquisa");

// The values of a field over every row of the dataset, in order (the current row is kept).
QStringList Valores(db::DataSet& ds, const QString& campo) {
    QStringList r;
    if (!ds.Active()) return r;
    const db::DataSet::Bookmark b = ds.GetBookmark();
    for (ds.First(); !ds.Eof(); ds.Next()) r << ds.FieldByName(campo).AsString();
    ds.GotoBookmark(b);
    return r;
}

// Chooses field, operator and text of a search dialog and clicks its search button.
void Busca(TF_PesquisaPorCampo& d, const QString& campo, const QString& op, const QString& texto,
           ui::SpeedButton* botao) {
    d.ComboBox1->setCurrentIndex(d.ComboBox1->findText(campo));
    d.ComboBox2->setCurrentIndex(d.ComboBox2->findText(op));
    d.Word_Search->setText(texto);
    QTest::mouseClick(botao, Qt::LeftButton);
}

}  // namespace

class SearchTest : public QObject {
    Q_OBJECT
    TestBanco banco;
    app::DialogScript script;

private slots:
    void initTestCase() {
        if (!banco.Abre()) QSKIP("ORVEX_PGHOST is not set: no test database (see scripts/pgcluster.sh)");
        banco.Admin(QStringLiteral("CREATE TABLE t_pesquisa (codigo numeric(6) PRIMARY KEY, nome varchar(60), "
                                   "preco numeric(10,2), criado date, ativo numeric(1))"));
        banco.Admin(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON t_pesquisa TO orvex_user"));
        banco.Exec(QStringLiteral(
            "INSERT INTO t_pesquisa VALUES (1, 'Carne Bovina', 12.50, '2024-02-01', 1), "
            "(2, 'D''Ávila Embutidos', 7.00, '2024-02-15', 1), (3, 'Frango D''Ouro', 9.90, '2024-03-01', 0), "
            "(12, 'Linguiça Toscana', 21.00, '2023-12-24', 1), (25, 'Costela', 33.33, '2024-02-29', 0)"));
        F_PesquisaGlobal = new TF_PesquisaGlobal();
        F_PesquisaGlobal2 = new TF_PesquisaGlobal2();
        F_PesquisaGlobal5 = new TF_PesquisaGlobal5();
        F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report();
    }
    void cleanupTestCase() {
        delete F_PesquisaGlobal;
        delete F_PesquisaGlobal2;
        delete F_PesquisaGlobal5;
        delete F_PesquisaGlobal5Report;
    }
    void init() {
        script.Clear();
        app::SetDialogScript(&script);
        ui::Form::ClearModalHooks();
    }
    void cleanup() {
        app::SetDialogScript(nullptr);
        ui::Form::ClearModalHooks();
    }

    // A text with an apostrophe searched with "Contendo" finds the rows that hold it, in each
    // of the three dialogs, and nothing fails.
    void apostropheContendo_data() {
        QTest::addColumn<int>("dialogo");
        QTest::newRow("TF_PesquisaGlobal") << 1;
        QTest::newRow("TF_PesquisaGlobal2") << 2;
        QTest::newRow("TF_PesquisaGlobal5") << 5;
    }
    void apostropheContendo() {
        QFETCH(int, dialogo);
        QStringList achados;
        QVariant escolhido;
        if (dialogo == 1) {
            ui::Form::OnNextModal([&](ui::Form&) {
                F_PesquisaGlobal->RadioButton1->setChecked(true);
                F_PesquisaGlobal->Word_Search->setText("d'");
                QTest::mouseClick(F_PesquisaGlobal->B_Pesquisa, Qt::LeftButton);
                achados = Valores(*F_PesquisaGlobal->Query, "NOME");
                QTest::mouseClick(F_PesquisaGlobal->B_OK, Qt::LeftButton);
            });
            F_PesquisaGlobal->Query->SQL.Assign({kSql + " where upper(nome) like :WordSearch order by codigo"});
            F_PesquisaGlobal->ResultField = 1;
            F_PesquisaGlobal->WordSearch = true;
            escolhido = F_PesquisaGlobal->Open();
            QCOMPARE(F_PesquisaGlobal->GetResults(2).toString(), QString("D'Ávila Embutidos"));
        } else {
            TF_PesquisaPorCampo* d = dialogo == 2 ? static_cast<TF_PesquisaPorCampo*>(F_PesquisaGlobal2) : F_PesquisaGlobal5;
            ui::SpeedButton* botao = dialogo == 2 ? F_PesquisaGlobal2->B_Pesquisa : F_PesquisaGlobal5->B_Localiza;
            ui::Form::OnNextModal([&](ui::Form&) {
                Busca(*d, "Nome", "Contendo", "d'", botao);
                achados = Valores(*d->Query, "NOME");
                QTest::mouseClick(d->B_OK, Qt::LeftButton);
            });
            escolhido = dialogo == 2 ? F_PesquisaGlobal2->Open(kSql + " order by codigo", 1, 2, 1, pgWordSearch)
                                     : F_PesquisaGlobal5->Open(kSql, 1, 2, 3, pgWordSearch, "Código");
        }
        QCOMPARE(achados, QStringList({"D'Ávila Embutidos", "Frango D'Ouro"}));
        QCOMPARE(escolhido.toInt(), 2);
        QVERIFY(script.shown.empty());
    }

    // Numbers and dates are searched as they are shown: codes, prices with the decimal comma,
    // dates as dd/mm/yyyy; the case option applies to texts.
    void numbersAndDates_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("codigos");
        QTest::newRow("code =") << "Código" << "=" << "12" << QStringList{"12"};
        QTest::newRow("code >") << "Código" << ">" << "2" << QStringList{"3", "25"};  // compared as text
        QTest::newRow("price with comma") << "Preço" << "Iniciado" << "12,5" << QStringList{"1"};
        QTest::newRow("date start") << "Criado" << "Iniciado" << "01/02" << QStringList{"1"};
        QTest::newRow("date year") << "Criado" << "Finalizado" << "/2023" << QStringList{"12"};
        QTest::newRow("date =") << "Criado" << "=" << "29/02/2024" << QStringList{"25"};
        QTest::newRow("text in capitals") << "Nome" << "Contendo" << "linguiça" << QStringList{"12"};
        QTest::newRow("blanks around") << "Nome" << "Iniciado" << "  costela " << QStringList{"25"};
    }
    void numbersAndDates() {
        QFETCH(QString, campo);
        QFETCH(QString, op);
        QFETCH(QString, texto);
        QFETCH(QStringList, codigos);
        QStringList achados;
        ui::Form::OnNextModal([&](ui::Form&) {
            Busca(*F_PesquisaGlobal2, campo, op, texto, F_PesquisaGlobal2->B_Pesquisa);
            achados = Valores(*F_PesquisaGlobal2->Query, "CÓDIGO");
            QTest::mouseClick(F_PesquisaGlobal2->B_Cancela, Qt::LeftButton);
        });
        F_PesquisaGlobal2->Open(kSql + " order by codigo", 1, 2, 1, pgWordSearch);
        QCOMPARE(achados, codigos);
        QVERIFY(script.shown.empty());
    }

    // "Idêntico": a comparison on a number or a date compares the field in its own type, the
    // pattern forms and texts compare the text as typed; a text that is not a number or a date
    // is refused with its message and the rows stay as they were. In both dialogs that search
    // by field.
    void identicalComparesInTheFieldsType_data() {
        QTest::addColumn<int>("dialogo");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("codigos");
        QTest::addColumn<QString>("mensagem");
        const QStringList todos{"1", "2", "3", "12", "25"};
        for (int d : {2, 6}) {
            const QByteArray n = d == 2 ? "TF_PesquisaGlobal2: " : "TF_PesquisaGlobal5Report: ";
            auto linha = [&](const char* nome) -> QTestData& {
                QTestData& r = QTest::newRow((n + nome).constData());
                r << d;
                return r;
            };
            linha("integer >") << "Código" << ">" << "2" << QStringList{"3", "12", "25"} << "";
            linha("integer <=") << "Código" << "<=" << "12" << QStringList{"1", "2", "3", "12"} << "";
            linha("integer <>") << "Código" << "<>" << "12" << QStringList{"1", "2", "3", "25"} << "";
            linha("integer contendo") << "Código" << "Contendo" << "2" << QStringList{"2", "12", "25"} << "";
            linha("decimal = with comma") << "Preço" << "=" << "12,5" << QStringList{"1"} << "";
            linha("decimal >=") << "Preço" << ">=" << "21" << QStringList{"12", "25"} << "";
            linha("decimal iniciado") << "Preço" << "Iniciado" << "9,9" << QStringList{"3"} << "";
            linha("date =, no zeros") << "Criado" << "=" << "1/2/2024" << QStringList{"1"} << "";
            linha("date <") << "Criado" << "<" << "15/02/2024" << QStringList{"1", "12"} << "";
            linha("date >") << "Criado" << ">" << "15/02/2024" << QStringList{"3", "25"} << "";
            linha("date finalizado") << "Criado" << "Finalizado" << "/2023" << QStringList{"12"} << "";
            linha("text as typed") << "Nome" << "=" << "Costela" << QStringList{"25"} << "";
            linha("text other case") << "Nome" << "=" << "COSTELA" << QStringList{} << "";
            linha("not a number") << "Código" << ">" << "abc" << todos
                                  << "Número inválido: informe um número para pesquisar em \"Código\".";
            linha("not a date") << "Criado" << "=" << "31/02/2024" << todos
                                << "Data inválida: informe a data como dd/mm/aaaa.";
        }
    }
    void identicalComparesInTheFieldsType() {
        QFETCH(int, dialogo);
        QFETCH(QString, campo);
        QFETCH(QString, op);
        QFETCH(QString, texto);
        QFETCH(QStringList, codigos);
        QFETCH(QString, mensagem);
        QStringList achados;
        if (dialogo == 2) {
            ui::Form::OnNextModal([&](ui::Form&) {
                F_PesquisaGlobal2->RadioIdentico->setChecked(true);
                Busca(*F_PesquisaGlobal2, campo, op, texto, F_PesquisaGlobal2->B_Pesquisa);
                achados = Valores(*F_PesquisaGlobal2->Query, "CÓDIGO");
                F_PesquisaGlobal2->RadioMaiuscula->setChecked(true);  // the dialog as the other cases expect it
                F_PesquisaGlobal2->Word_Search->clear();
                QTest::mouseClick(F_PesquisaGlobal2->B_Cancela, Qt::LeftButton);
            });
            F_PesquisaGlobal2->Open(kSql + " order by codigo", 1, 2, 1, pgWordSearch);
        } else {
            TF_PesquisaGlobal5Report& d = *F_PesquisaGlobal5Report;
            ui::Form::OnNextModal([&](ui::Form&) {
                d.RadioIdentico->setChecked(true);
                d.ComboBox1->setCurrentIndex(d.ComboBox1->findText(campo));
                d.ComboBox2->setCurrentIndex(d.ComboBox2->findText(op));
                d.Word_Search->setText(texto);
                app::Guard([&] { d.B_LocalizaClick(); });
                achados = Valores(*d.Query, "CÓDIGO");
                d.RadioMaiuscula->setChecked(true);
                d.Word_Search->clear();
                QTest::mouseClick(d.B_Cancela, Qt::LeftButton);
            });
            d.parametrosPesquisa.Sql = kSql + " order by codigo";
            d.Open();
        }
        QCOMPARE(achados, codigos);
        QCOMPARE(script.shown.empty() ? QString() : script.shown.front().text, mensagem);
    }

    // A title click after a search keeps the search's WHERE line; a search after the title
    // click keeps the order; the lines stand between the markers.
    void searchAndTitleClickKeepEachOther() {
        QStringList sqlAposOrdem, sqlAposNovaBusca, nomes;
        ui::Form::OnNextModal([&](ui::Form&) {
            TF_PesquisaGlobal2& d = *F_PesquisaGlobal2;
            Busca(d, "Nome", "Contendo", "o", d.B_Pesquisa);
            d.DBGrid1TitleClick(*d.DBGrid1->ColumnByField("NOME"));
            sqlAposOrdem = d.Query->SQL.Lines();
            Busca(d, "Nome", "Contendo", "an", d.B_Pesquisa);
            sqlAposNovaBusca = d.Query->SQL.Lines();
            nomes = Valores(*d.Query, "NOME");
            QTest::mouseClick(d.B_Cancela, Qt::LeftButton);
        });
        F_PesquisaGlobal2->Open(kSql, 1, 2, 1, pgWordSearch);
        QCOMPARE(sqlAposOrdem, QStringList({"SELECT * FROM (", kSql, ") X", "/* Clausula WHERE */",
                                            "WHERE Upper(\"Nome\") LIKE :VALOR_PESQUISA", "/* Clausula ORDER BY */",
                                            "ORDER BY \"Nome\""}));
        QCOMPARE(sqlAposNovaBusca, QStringList({"SELECT * FROM (", kSql, ") X", "/* Clausula WHERE */",
                                                "WHERE Upper(\"Nome\") LIKE :VALOR_PESQUISA", "/* Clausula ORDER BY */",
                                                "ORDER BY \"Nome\""}));
        QCOMPARE(nomes, QStringList({"Frango D'Ouro", "Linguiça Toscana"}));
    }

    // Enter in the search text searches and goes to the grid; Enter in the grid picks the row.
    void enterKeys() {
        QVariant escolhido;
        QWidget* foco = nullptr;
        ui::Form::OnNextModal([&](ui::Form&) {
            TF_PesquisaGlobal2& d = *F_PesquisaGlobal2;
            d.ComboBox1->setCurrentIndex(d.ComboBox1->findText("Nome"));
            d.ComboBox2->setCurrentIndex(d.ComboBox2->findText("Iniciado"));
            Digita(d.Word_Search, "lin");
            QTest::keyClick(d.Word_Search, Qt::Key_Return);
            foco = QApplication::focusWidget();
            QTest::keyClick(d.DBGrid1, Qt::Key_Return);
        });
        escolhido = F_PesquisaGlobal2->Open(kSql, 1, 2, 1, pgWordSearch);
        QCOMPARE(foco, static_cast<QWidget*>(F_PesquisaGlobal2->DBGrid1));
        QCOMPARE(escolhido.toInt(), 12);
    }

    // Enter in the search text runs the search and puts the focus on the grid, in each of the
    // three dialogs, also when the search finds several rows (TF_PesquisaGlobal5 then stays
    // open on the first of them); Enter in the grid then picks the row under the cursor.
    void enterGoesToTheGridInEveryDialog_data() {
        QTest::addColumn<int>("dialogo");
        QTest::newRow("TF_PesquisaGlobal") << 1;
        QTest::newRow("TF_PesquisaGlobal2") << 2;
        QTest::newRow("TF_PesquisaGlobal5") << 5;
    }
    void enterGoesToTheGridInEveryDialog() {
        QFETCH(int, dialogo);
        TF_PesquisaBase* d = dialogo == 1 ? static_cast<TF_PesquisaBase*>(F_PesquisaGlobal)
                             : dialogo == 2 ? static_cast<TF_PesquisaBase*>(F_PesquisaGlobal2)
                                            : static_cast<TF_PesquisaBase*>(F_PesquisaGlobal5);
        QWidget* foco = nullptr;
        QWidget* focoAntes = nullptr;
        QStringList achados;
        ui::Form::OnNextModal([&](ui::Form&) {
            if (auto* p = dynamic_cast<TF_PesquisaPorCampo*>(d)) {
                p->ComboBox1->setCurrentIndex(p->ComboBox1->findText("Nome"));
                p->ComboBox2->setCurrentIndex(p->ComboBox2->findText("Contendo"));
            }
            focoAntes = QApplication::focusWidget();
            Digita(d->Word_Search, "d'");
            QTest::keyClick(d->Word_Search, Qt::Key_Return);
            foco = QApplication::focusWidget();
            achados = Valores(*d->Query, "NOME");
            if (d->isVisible()) QTest::keyClick(d->DBGrid1, Qt::Key_Return);
        });
        QVariant escolhido;
        if (dialogo == 1) {
            F_PesquisaGlobal->Query->SQL.Assign({kSql + " where upper(nome) like :WordSearch order by codigo"});
            F_PesquisaGlobal->ResultField = 1;
            F_PesquisaGlobal->WordSearch = true;
            escolhido = F_PesquisaGlobal->Open();
        } else if (dialogo == 2) {
            escolhido = F_PesquisaGlobal2->Open(kSql + " order by codigo", 1, 2, 1, pgWordSearch);
        } else {
            escolhido = F_PesquisaGlobal5->Open(kSql, 1, 2, 1, pgWordSearch, "Código");
        }
        QCOMPARE(focoAntes, static_cast<QWidget*>(d->Word_Search));
        QCOMPARE(achados.size(), 2);
        QCOMPARE(foco, static_cast<QWidget*>(d->DBGrid1));
        QCOMPARE(escolhido.toInt(), 2);
    }

    // A search of TF_PesquisaGlobal5 with exactly one hit returns that row without a further
    // click; two hits leave the dialog open on the first row.
    void singleHitReturnsAtOnce() {
        bool abertaComDois = false;
        int linhaComDois = 0;
        bool abertaComUm = true;
        ui::Form::OnNextModal([&](ui::Form& f) {
            TF_PesquisaGlobal5& d = *F_PesquisaGlobal5;
            Busca(d, "Nome", "Contendo", "d'", d.B_Localiza);
            abertaComDois = f.isVisible();
            linhaComDois = d.Query->RecNo();
            Busca(d, "Nome", "Iniciado", "cost", d.B_Localiza);
            QTRY_VERIFY(!f.isVisible());
            abertaComUm = f.isVisible();
            if (abertaComUm) QTest::mouseClick(d.B_Cancela, Qt::LeftButton);
        });
        const QVariant escolhido = F_PesquisaGlobal5->Open(kSql, 1, 2, 1, pgWordSearch);
        QVERIFY(abertaComDois);
        QCOMPARE(linhaComDois, 1);
        QVERIFY(!abertaComUm);
        QCOMPARE(escolhido.toInt(), 25);
    }

    // The look-up kit's AbrePesquisa: the shared search over the SQL with the parameters bound
    // after it is set, its result column and search panel as asked; the search by field with
    // its field and operator preselected; a cancel gives an invalid value.
    void abrePesquisaDoKit_data() {
        QTest::addColumn<bool>("porCampo");
        QTest::addColumn<int>("resultado");
        QTest::addColumn<bool>("palavra");
        QTest::addColumn<bool>("cancela");
        QTest::addColumn<QVariant>("esperado");
        QTest::newRow("shared, code") << false << 1 << false << false << QVariant(QStringLiteral("12"));
        QTest::newRow("shared, name, search text")
            << false << 2 << true << false << QVariant(QStringLiteral("Linguiça Toscana"));
        QTest::newRow("shared, cancelled") << false << 1 << false << true << QVariant();
        QTest::newRow("by field") << true << 2 << false << false << QVariant(QStringLiteral("Linguiça Toscana"));
        QTest::newRow("by field, cancelled") << true << 1 << false << true << QVariant();
    }
    void abrePesquisaDoKit() {
        QFETCH(bool, porCampo);
        QFETCH(int, resultado);
        QFETCH(bool, palavra);
        QFETCH(bool, cancela);
        QFETCH(QVariant, esperado);
        QString campo, operador;
        bool painel = false;
        ui::Form::OnNextModal([&](ui::Form&) {
            if (porCampo) {
                campo = F_PesquisaGlobal2->ComboBox1->currentText();
                operador = F_PesquisaGlobal2->ComboBox2->currentText();
                Busca(*F_PesquisaGlobal2, "Código", "=", "12", F_PesquisaGlobal2->B_Pesquisa);
                QTest::mouseClick(cancela ? F_PesquisaGlobal2->B_Cancela : F_PesquisaGlobal2->B_OK, Qt::LeftButton);
                return;
            }
            painel = F_PesquisaGlobal->Panel1->isVisible();
            QCOMPARE(Valores(*F_PesquisaGlobal->Query, "Código"), QStringList{"12"});
            QTest::mouseClick(cancela ? F_PesquisaGlobal->B_Cancela : F_PesquisaGlobal->B_OK, Qt::LeftButton);
        });
        QVariant v;
        if (porCampo) {
            v = AbrePesquisa(PorCampo(kSql + " order by codigo", ValorPesquisa::Dialogo, 1, 4, resultado));
            QCOMPARE(campo, QString("Código"));
            QCOMPARE(operador, QString("="));
        } else {
            // With the search text the dialog opens on the rows of an empty pattern: all of them.
            const QString filtro = palavra ? " and upper(nome) like :WordSearch" : "";
            v = AbrePesquisa(
                Simples(kSql + " where codigo = :codigo" + filtro, ValorPesquisa::Dialogo, palavra, resultado),
                [](db::Query& q) { q.ParamByName(QStringLiteral("codigo")).Value = 12; });
            QCOMPARE(painel, palavra);
        }
        QCOMPARE(v.isValid(), esperado.isValid());
        if (esperado.isValid()) QCOMPARE(v.toString(), esperado.toString());
    }

    // The shared dialogs open without the previous caller's search text: the rows they open
    // on are not filtered by it. The field, operator and case chosen stay.
    void sharedSearchOpensWithoutPreviousText() {
        for (TF_PesquisaPorCampo* d : std::initializer_list<TF_PesquisaPorCampo*>{F_PesquisaGlobal2, F_PesquisaGlobal5}) {
            ui::SpeedButton* botao = d == F_PesquisaGlobal2 ? F_PesquisaGlobal2->B_Pesquisa : F_PesquisaGlobal5->B_Localiza;
            ui::Form::OnNextModal([&](ui::Form&) {
                Busca(*d, "Nome", "Contendo", "a", botao);
                QTest::mouseClick(d->B_Cancela, Qt::LeftButton);
            });
            if (d == F_PesquisaGlobal2) F_PesquisaGlobal2->Open(kSql, 1, 2, 1, pgWordSearch);
            else F_PesquisaGlobal5->Open(kSql, 1, 2, 1, pgWordSearch);
            QString texto = "?", operador;
            int linhas = 0;
            ui::Form::OnNextModal([&](ui::Form&) {
                texto = d->Word_Search->text();
                operador = d->ComboBox2->currentText();
                linhas = d->Query->RecordCount();
                QTest::mouseClick(d->B_Cancela, Qt::LeftButton);
            });
            if (d == F_PesquisaGlobal2) F_PesquisaGlobal2->Open(kSql, 1, 2, 1, pgWordSearch);
            else F_PesquisaGlobal5->Open(kSql, 1, 2, 1, pgWordSearch);
            QCOMPARE(texto, QString());
            QCOMPARE(linhas, int(banco.Committed("SELECT count(*) FROM t_pesquisa").toInt()));
        }
        F_PesquisaGlobal5Report->parametrosPesquisa.Sql = kSql;
        F_PesquisaGlobal5Report->Word_Search->setText("toscana");
        QString texto = "?";
        ui::Form::OnNextModal([&](ui::Form&) {
            texto = F_PesquisaGlobal5Report->Word_Search->text();
            QTest::mouseClick(F_PesquisaGlobal5Report->B_Cancela, Qt::LeftButton);
        });
        F_PesquisaGlobal5Report->Open();
        QCOMPARE(texto, QString());
    }

    // Cancel returns null (an empty list) and leaves the query closed, in every dialog.
    void cancelReturnsNull() {
        ui::Form::OnNextModal([](ui::Form&) { QTest::mouseClick(F_PesquisaGlobal->B_Cancela, Qt::LeftButton); });
        F_PesquisaGlobal->Query->SQL.Assign({kSql});
        F_PesquisaGlobal->ResultField = 1;
        F_PesquisaGlobal->WordSearch = false;
        QVERIFY(F_PesquisaGlobal->Open().isNull());
        QVERIFY(!F_PesquisaGlobal->Query->Active());

        ui::Form::OnNextModal([](ui::Form&) { QTest::keyClick(F_PesquisaGlobal2->DBGrid1, Qt::Key_Escape); });
        QVERIFY(F_PesquisaGlobal2->Open(kSql, 1, 2, 1, pgWordSearch).isNull());
        QVERIFY(!F_PesquisaGlobal2->Query->Active());

        ui::Form::OnNextModal([](ui::Form&) { QTest::mouseClick(F_PesquisaGlobal5->B_Cancela, Qt::LeftButton); });
        QVERIFY(F_PesquisaGlobal5->Open(kSql, 1, 2, 1, pgWordSearch).isNull());
        QVERIFY(!F_PesquisaGlobal5->Query->Active());

        F_PesquisaGlobal5Report->parametrosPesquisa.Sql = kSql;
        ui::Form::OnNextModal([](ui::Form&) { QTest::mouseClick(F_PesquisaGlobal5Report->B_Cancela, Qt::LeftButton); });
        QVERIFY(!F_PesquisaGlobal5Report->Open());
        QVERIFY(!F_PesquisaGlobal5Report->Query->Active());
        QVERIFY(F_PesquisaGlobal5Report->parametrosPesquisa.Sql.isEmpty());
    }

    // pgSingle: no search panel and F3 does nothing; an empty order field adds no ORDER BY
    // line, a given one (any case) orders by the column as the database spells it.
    void styleAndOrderField() {
        bool painel = true, f3 = true;
        QStringList linhas;
        ui::Form::OnNextModal([&](ui::Form&) {
            painel = !F_PesquisaGlobal5->Panel1->isHidden();
            f3 = F_PesquisaGlobal5->Pesquisar1->Enabled();
            linhas = F_PesquisaGlobal5->Query->SQL.Lines();
            QTest::mouseClick(F_PesquisaGlobal5->B_Cancela, Qt::LeftButton);
        });
        F_PesquisaGlobal5->Open(kSql, 1, 2, 1, pgSingle);
        QVERIFY(!painel);
        QVERIFY(!f3);
        QCOMPARE(linhas.last(), QString("/* Clausula ORDER BY */"));

        QStringList nomes;
        ui::Form::OnNextModal([&](ui::Form&) {
            linhas = F_PesquisaGlobal5->Query->SQL.Lines();
            nomes = Valores(*F_PesquisaGlobal5->Query, "NOME");
            QTest::mouseClick(F_PesquisaGlobal5->B_Cancela, Qt::LeftButton);
        });
        F_PesquisaGlobal5->Open(kSql, 1, 2, 1, pgWordSearch, " NOME ");
        QCOMPARE(linhas.last(), QString("ORDER BY \"Nome\""));
        QCOMPARE(nomes.first(), QString("Carne Bovina"));
        QCOMPARE(nomes.last(), QString("Linguiça Toscana"));
    }

    // A caller's SQL that fails, or a result column it does not have, raises from Open before
    // the dialog is shown: never a null that would look like a cancel.
    void failuresRaise() {
        int mostrados = 0;
        ui::Form::OnNextModal([&](ui::Form& f) {
            ++mostrados;
            f.SetModalResult(app::mrCancel);
        });
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError,
                                 F_PesquisaGlobal2->Open("select nada from t_inexistente", 1, 1, 1, pgWordSearch));
        QVERIFY_THROWS_EXCEPTION(orvex::Exception, F_PesquisaGlobal5->Open(kSql, 7, 2, 1, pgWordSearch));
        F_PesquisaGlobal->Query->SQL.Assign({"select x from t_inexistente"});
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, F_PesquisaGlobal->Open());
        F_PesquisaGlobal5Report->parametrosPesquisa.Sql = "select x from t_inexistente";
        F_PesquisaGlobal5Report->parametrosPesquisa.utilizaMultiplasSelecao = true;
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, F_PesquisaGlobal5Report->Open());
        QVERIFY(!F_PesquisaGlobal5Report->parametrosPesquisa.utilizaMultiplasSelecao);
        QCOMPARE(mostrados, 0);
        ui::Form::ClearModalHooks();
    }

    // One shared dialog, two callers with other columns: each gets its own result column and
    // its own captions (a dataset keeps the fields of every text it ran).
    void sharedDialogOtherSql() {
        QStringList titulos;
        ui::Form::OnNextModal([](ui::Form&) { QTest::mouseClick(F_PesquisaGlobal2->B_OK, Qt::LeftButton); });
        QCOMPARE(F_PesquisaGlobal2->Open(kSql + " order by codigo", 1, 2, 1, pgWordSearch).toInt(), 1);
        ui::Form::OnNextModal([&](ui::Form&) {
            for (const ui::GridColumn* c : F_PesquisaGlobal2->DBGrid1->VisibleColumns()) titulos << c->Caption;
            QTest::mouseClick(F_PesquisaGlobal2->B_OK, Qt::LeftButton);
        });
        const QVariant v =
            F_PesquisaGlobal2->Open("select criado \"Data\", codigo \"Código\" from t_pesquisa order by codigo desc", 2, 1, 1,
                                    pgWordSearch);
        QCOMPARE(v.toInt(), 25);
        QCOMPARE(titulos, QStringList({"Data", "Código"}));
    }

    // TF_PesquisaGlobal orders by a clicked title: ascending, descending, ascending, keeping
    // the word search's criteria and its bound text.
    void wordSearchTitleClicks() {
        QStringList finais, primeiros;
        ui::Form::OnNextModal([&](ui::Form&) {
            TF_PesquisaGlobal& d = *F_PesquisaGlobal;
            d.Word_Search->setText("o");
            QTest::mouseClick(d.B_Pesquisa, Qt::LeftButton);
            for (int i = 0; i < 3; ++i) {
                d.DBGrid1TitleClick(*d.DBGrid1->ColumnByField("NOME"));
                finais << d.Query->SQL.Text().trimmed().section(" order by ", -1);
                primeiros << Valores(*d.Query, "NOME").first();
            }
            QVERIFY(d.Query->SQL.Text().contains("where upper(nome) like :WordSearch"));
            QTest::mouseClick(d.B_Cancela, Qt::LeftButton);
        });
        F_PesquisaGlobal->Query->SQL.Assign({kSql + " where upper(nome) like :WordSearch"});
        F_PesquisaGlobal->WordSearch = true;
        F_PesquisaGlobal->Open();
        QCOMPARE(finais, QStringList({"\"Nome\" ASC /* ORDER ASC */", "\"Nome\" DESC /* ORDER DESC */",
                                      "\"Nome\" ASC /* ORDER ASC */"}));
        QCOMPARE(primeiros, QStringList({"Carne Bovina", "Linguiça Toscana", "Carne Bovina"}));
        QVERIFY(script.shown.empty());
    }

    // Multiple selection: three of five ticked give three values in the rows' order; a query
    // of exactly one row returns it at once even unticked.
    void multipleSelection() {
        TF_PesquisaGlobal5Report& d = *F_PesquisaGlobal5Report;
        TParametrosPesquisa& p = d.parametrosPesquisa;
        p.Sql = "select 0 sel, codigo, nome from t_pesquisa order by codigo";
        p.utilizaMultiplasSelecao = true;
        p.ResultField = 1;
        bool painel = false;
        ui::Form::OnNextModal([&](ui::Form&) {
            painel = !d.pnlMultiplasSelecao->isHidden();
            QAbstractItemModel* m = d.cxGrid1DBTableView1->model();
            for (int linha : {0, 2, 4}) m->setData(m->index(linha, 0), Qt::Checked, Qt::CheckStateRole);
            QTest::mouseClick(d.B_OK, Qt::LeftButton);
        });
        std::unique_ptr<QStringList> r = d.Open();
        QVERIFY(painel);
        QVERIFY(r);
        QCOMPARE(*r, QStringList({"1", "3", "25"}));
        QCOMPARE(p.ResultField.toInt(), 1);
        QVERIFY(!p.utilizaMultiplasSelecao);

        p.Sql = "select 0 sel, codigo, nome from t_pesquisa where codigo = 12";
        p.utilizaMultiplasSelecao = true;
        bool precisouClicar = false;
        ui::Form::OnNextModal([&](ui::Form&) {
            precisouClicar = true;
            QTest::mouseClick(d.B_Cancela, Qt::LeftButton);
        });
        r = d.Open();
        ui::Form::ClearModalHooks();
        QVERIFY(!precisouClicar);
        QVERIFY(r);
        QCOMPARE(*r, QStringList({"12"}));
    }

    // The active flag: only active rows first, the inactive ones after ticking "Inativos"
    // (drawn red); no box ticked tells the user and keeps the rows; the tick buttons.
    void activeFlag() {
        TF_PesquisaGlobal5Report& d = *F_PesquisaGlobal5Report;
        d.parametrosPesquisa.Sql = "select codigo, nome, ativo from t_pesquisa order by codigo";
        QStringList ativos, todos, semCaixa;
        bool painel = false;
        QColor corInativo, corAtivo;
        QString grdAtivo;
        ui::Form::OnNextModal([&](ui::Form&) {
            painel = !d.pnlAtivo->isHidden();
            ativos = Valores(*d.Query, "CODIGO");
            QTest::mouseClick(d.chkInativos, Qt::LeftButton);
            todos = Valores(*d.Query, "CODIGO");
            ui::CellStyle c;
            c.value = [&](const QString&) { return QVariant(0); };
            d.cxGrid1DBTableView1CustomDrawCell(c);
            corInativo = c.text;
            c.value = [&](const QString&) { return QVariant(1); };
            d.cxGrid1DBTableView1CustomDrawCell(c);
            corAtivo = c.text;
            grdAtivo = d.grdAtivo->FieldName;
            QTest::mouseClick(d.chkAtivos, Qt::LeftButton);
            QTest::mouseClick(d.chkInativos, Qt::LeftButton);
            semCaixa = Valores(*d.Query, "CODIGO");
            QTest::mouseClick(d.B_Cancela, Qt::LeftButton);
        });
        d.Open();
        QVERIFY(painel);
        QCOMPARE(ativos, QStringList({"1", "2", "12"}));
        QCOMPARE(todos, QStringList({"1", "2", "3", "12", "25"}));
        QCOMPARE(corInativo, QColor(Qt::red));
        QCOMPARE(corAtivo, QColor(Qt::black));
        QCOMPARE(grdAtivo, QString("ATIVO"));
        QCOMPARE(semCaixa, QStringList({"3", "25"}));
        QCOMPARE(script.LastText(), QString("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));

        // Tick all, invert, untick: each over every row, back on the row it started from.
        d.parametrosPesquisa.Sql = "select 0 sel, codigo from t_pesquisa order by codigo";
        d.parametrosPesquisa.utilizaMultiplasSelecao = true;
        QStringList marcados, invertidos;
        ui::Form::OnNextModal([&](ui::Form&) {
            d.Query->SetRecNo(2);
            QTest::mouseClick(d.b_SelecionarTodos, Qt::LeftButton);
            marcados = Valores(*d.Query, "SEL");
            d.Query->SetRecNo(2);
            d.Query->Edit();
            d.Query->FieldByName("SEL").SetAsInteger(0);
            d.Query->Post();
            QTest::mouseClick(d.b_InverterSelecao, Qt::LeftButton);
            invertidos = Valores(*d.Query, "SEL");
            QCOMPARE(d.Query->RecNo(), 2);
            QTest::mouseClick(d.b_DesmarcarTodos, Qt::LeftButton);
            QTest::mouseClick(d.B_OK, Qt::LeftButton);
        });
        std::unique_ptr<QStringList> r = d.Open();
        QCOMPARE(marcados, QStringList({"1", "1", "1", "1", "1"}));
        QCOMPARE(invertidos, QStringList({"0", "1", "0", "0", "0"}));
        QVERIFY(r && r->isEmpty());
    }

    // A large result: while the dialog is up the session holds no transaction and no cursor
    // and only the first portion has been read, in the dialogs that take the SQL and in the
    // multi-select one; going to the last row reads the rest in order, and OK returns it.
    void largeResultReadInPortions_data() {
        QTest::addColumn<int>("dialogo");
        QTest::newRow("TF_PesquisaGlobal2") << 2;
        QTest::newRow("TF_PesquisaGlobal5") << 5;
        QTest::newRow("TF_PesquisaGlobal5Report") << 6;
    }
    void largeResultReadInPortions() {
        QFETCH(int, dialogo);
        banco.Admin(QStringLiteral("CREATE TABLE IF NOT EXISTS t_pesquisa_grande AS SELECT g codigo, 'Item ' || g nome "
                                   "FROM generate_series(1, 350) g; GRANT SELECT ON t_pesquisa_grande TO orvex_user"));
        const QString sql = QStringLiteral("select codigo, nome from t_pesquisa_grande order by codigo");
        db::Query* q = nullptr;
        int lidasAoAbrir = 0;
        QString aberto;
        QStringList codigos;
        ui::Form::OnNextModal([&](ui::Form& f) {
            q = dialogo == 2 ? F_PesquisaGlobal2->Query : dialogo == 5 ? F_PesquisaGlobal5->Query : F_PesquisaGlobal5Report->Query;
            lidasAoAbrir = q->FetchedCount();
            aberto = QString::number(PQtransactionStatus(banco.Sessao())) + QStringLiteral(" cursors=") +
                     QString::fromUtf8(PQgetvalue(
                         // The statement's own unnamed portal is no cursor of ours.
                         banco.banco.ExecSQL(QStringLiteral("select count(*) from pg_cursors where name <> ''")).get(), 0, 0));
            codigos = Valores(*q, QStringLiteral("codigo"));
            q->Last();
            f.SetModalResult(app::mrOk);
        });
        QVariant escolhido;
        if (dialogo == 6) {
            F_PesquisaGlobal5Report->parametrosPesquisa.Sql = sql;
            std::unique_ptr<QStringList> r = F_PesquisaGlobal5Report->Open();
            QVERIFY(r);
            escolhido = r->value(0);
        } else {
            escolhido = dialogo == 2 ? F_PesquisaGlobal2->Open(sql, 1, 2, 1, pgWordSearch)
                                     : F_PesquisaGlobal5->Open(sql, 1, 2, 1, pgWordSearch, QString());
        }
        QCOMPARE(lidasAoAbrir, TF_PesquisaBase::kPorcao);
        QCOMPARE(aberto, QString::number(PQTRANS_IDLE) + QStringLiteral(" cursors=0"));
        QCOMPARE(codigos.size(), 350);
        QStringList esperados;
        for (int i = 1; i <= 350; ++i) esperados << QString::number(i);
        QCOMPARE(codigos, esperados);
        QCOMPARE(escolhido.toInt(), 350);
    }

    // More than three fields besides the active flag switch the automatic column width off.
    void columnWidths() {
        TF_PesquisaGlobal5Report& d = *F_PesquisaGlobal5Report;
        for (auto [sql, automatica] : {std::pair{"select codigo, nome, preco, criado from t_pesquisa", false},
                                       std::pair{"select codigo, nome, ativo from t_pesquisa", true}}) {
            d.parametrosPesquisa.Sql = sql;
            bool largura = !automatica;
            int dados = 0;
            ui::Form::OnNextModal([&](ui::Form&) {
                largura = d.cxGrid1DBTableView1->ColumnAutoWidth();
                for (int i = 0; i < TF_PesquisaGlobal5Report::kColunasDados; ++i) dados += d.ColunaDados(i)->Visible;
                QTest::mouseClick(d.B_Cancela, Qt::LeftButton);
            });
            d.Open();
            QCOMPARE(largura, automatica);
            QCOMPARE(dados, automatica ? 2 : 4);
        }
    }
};

QTEST_MAIN(SearchTest)
#include "search_tests.moc"
