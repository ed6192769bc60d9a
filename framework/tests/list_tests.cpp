// The filter dialogs and the list-window bases on a small table of a test database: the SQL
// the filter dialogs build, the criteria grid's bound values and refusals, the free criteria
// the dialog refuses before they are sent and those it lets through (compared with the same
// filter written by hand), the read-only run behind them, the list's parameters across a
// filter, permissions on the buttons, title-click ordering, the single-row refresh and the
// listing print.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVBoxLayout>
#include <QTest>
#include <algorithm>

#include "C_EntryGrid2.h"
#include "C_EntryGrid5.h"
#include "C_FiltroGlobal.h"
#include "C_FiltroGlobal2.h"
#include "C_InputBox.h"
#include "C_Ordenacao.h"
#include "CriterioPermitido.h"
#include "TestBanco.h"
#include "app/Application.h"
#include "core/ScopeExit.h"
#include "report/Report.h"
#include "ui/Grid.h"

namespace {

const QString kSqlLista = QStringLiteral(
    "select codigo, nome, criado, preco, ativo from t_lista where (:ATIVO = 'T' or ativo = :ATIVO) "
    "order by codigo");

QStringList Codigos(db::DataSet& ds) {
    QStringList r;
    if (!ds.Active()) return r;
    for (ds.First(); !ds.Eof(); ds.Next()) r << ds.FieldByName("CODIGO").AsString();
    ds.First();
    return r;
}

// A product-like list on TF_EntryGrid2: its own query with a parameter, a data grid.
class TF_ListaTeste : public TF_EntryGrid2 {
public:
    TF_ListaTeste() : TF_EntryGrid2(nullptr, QStringLiteral("F_ListaTeste")) {
        SetCaption(QStringLiteral("Cadastro de Teste"));
        Q_Lista.Name = QStringLiteral("Q_Lista");
        Q_Lista.SQL.Assign({kSqlLista});
        Q_Lista.ParamByName("ATIVO").SetAsString("S");
        Q_Lista.AfterOpen = [this](db::DataSet&) { ++aberturas; };
        DS_Lista.SetDataSet(&Q_Lista);
        auto* l = new QVBoxLayout(Client());
        grade = new ui::DBGrid(Client(), QStringLiteral("grdLista"));
        grade->SetDataSource(&DS_Lista);
        grade->SetReadOnly(true);
        l->addWidget(grade);
        MainTable = &Q_Lista;
        Grid = grade;
    }
    ~TF_ListaTeste() override { DS_Lista.SetDataSet(nullptr); }
    db::Query Q_Lista;
    db::DataSource DS_Lista;
    ui::DBGrid* grade;
    int aberturas = 0;
};

// The technical-sheet-like list on TF_EntryGrid5: the base's MainTable with the markers.
class TF_Lista5Teste : public TF_EntryGrid5 {
public:
    TF_Lista5Teste() : TF_EntryGrid5(nullptr, QStringLiteral("F_Lista5Teste")) {
        SetCaption(QStringLiteral("Fichas de Teste"));
        MainTable.SQL.Assign({"select * from (select codigo, nome, criado, preco from t_lista where ativo = :ATIVO) T",
                              "/* Clausula WHERE */", "/* Clausula ORDER BY */", "order by codigo"});
        MainTable.ParamByName("ATIVO").SetAsString("S");
        auto* l = new QVBoxLayout(Client());
        visao = new ui::GridView(Client(), QStringLiteral("grdFichas"), QStringLiteral("grdFichasDBTableView1"));
        visao->View()->SetDataSource(&DS_MainTable);
        l->addWidget(visao);
        cxGridTV = visao->View();
    }
    ui::GridView* visao;
};

}  // namespace

class ListTest : public QObject {
    Q_OBJECT
    TestBanco banco;
    app::DialogScript script;
    InputBoxScript caixas;

    int Escritas() { return banco.Committed("SELECT count(*) FROM t_escrita").toInt(); }

private slots:
    void initTestCase() {
        if (!banco.Abre()) QSKIP("ORVEX_PGHOST is not set: no test database (see scripts/pgcluster.sh)");
        banco.Admin("CREATE TABLE t_lista (codigo numeric(6) PRIMARY KEY, nome varchar(60), criado date, "
                    "preco numeric(10,2), ativo varchar(1))");
        banco.Admin("CREATE TABLE t_escrita (x int)");
        banco.Admin("CREATE FUNCTION t_escreve() RETURNS int LANGUAGE plpgsql AS "
                    "$$ BEGIN INSERT INTO t_escrita VALUES (1); RETURN 1; END $$");
        banco.Admin("GRANT SELECT, INSERT, UPDATE, DELETE ON t_lista, t_escrita TO orvex_user");
        // What a criterion's subqueries read: a table the login may read, one it may not.
        banco.Admin("CREATE TABLE t_grupo (codigo numeric(6), grupo varchar(20))");
        banco.Admin("INSERT INTO t_grupo VALUES (1, 'BOVINO'), (3, 'AVES'), (12, 'SUINO'), (25, 'BOVINO')");
        banco.Admin("GRANT SELECT ON t_grupo TO orvex_user");
        banco.Admin("CREATE TABLE t_secreta (codigo numeric(6))");
    }
    void init() {
        banco.Exec("RESET statement_timeout; RESET ROLE; SELECT pg_advisory_unlock_all()");
        banco.Exec("DELETE FROM t_lista");
        banco.Exec("DELETE FROM t_escrita");
        banco.Exec("INSERT INTO t_lista VALUES (1, 'Carne Bovina', '2024-02-01', 12.50, 'S'), "
                   "(2, 'D''Ávila Embutidos', '2024-02-15', 7.00, 'S'), (3, 'Frango D''Ouro', NULL, 9.90, 'S'), "
                   "(12, 'Linguiça Toscana', '2023-12-24', 21.00, 'N'), (25, 'Costela', '2024-02-29', 33.33, 'S')");
        banco.Permissoes(0, 0, 0);
        script.Clear();
        app::SetDialogScript(&script);
        caixas = InputBoxScript{};
        SetInputBoxScript(&caixas);
        ui::Form::ClearModalHooks();
    }
    void cleanup() {
        app::SetDialogScript(nullptr);
        SetInputBoxScript(nullptr);
        ui::Form::ClearModalHooks();
        report::Report::SetPreviewHandler(nullptr);
    }

    // The text TF_FiltroGlobal builds, applied without showing it: no criteria, the extra
    // condition alone, both, and an order list with a descending entry; each text opens.
    void filtroGlobalSql_data() {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QStringList>("ordem");
        QTest::addColumn<QString>("fim");
        QTest::addColumn<QStringList>("codigos");
        QTest::newRow("empty") << "" << "" << QStringList{} << ") X" << QStringList{"1", "2", "3", "25"};
        QTest::newRow("extra only") << "" << "codigo > 2" << QStringList{} << ") X where (codigo > 2)"
                                    << QStringList{"3", "25"};
        QTest::newRow("memo and extra") << " \"preco\" > 8" << "codigo > 2" << QStringList{}
                                        << ") X where (\"preco\" > 8) AND (codigo > 2)" << QStringList{"3", "25"};
        QTest::newRow("order desc") << "" << "" << QStringList{"nome desc", "codigo"}
                                    << ") X/* Clausula ORDER BY */ order by \"nome\" desc, \"codigo\""
                                    << QStringList{"3", "2", "25", "1"};
    }
    void filtroGlobalSql() {
        QFETCH(QString, memo);
        QFETCH(QString, extra);
        QFETCH(QStringList, ordem);
        QFETCH(QString, fim);
        QFETCH(QStringList, codigos);
        TF_ListaTeste lista;
        auto* f = ui::Form::Create<TF_FiltroGlobal>();
        f->SQL_MAINTABLE = lista.Q_Lista.SQL.Text();
        f->MemoWhere->SetText(memo);
        f->CONDICAO_EXTRA = extra;
        f->ListFieldOrderSelect->addItems(ordem);
        const QString sql = f->Filtro(lista.Q_Lista, true);
        QCOMPARE(sql, "SELECT * FROM ( " + lista.Q_Lista.SQL.Text() + fim);
        QCOMPARE(f->ParametersCount, 1);
        QCOMPARE(f->ParametersValues[0].nome, QString("ATIVO"));
        ReabreFiltrada(lista.Q_Lista, sql, f->ParametersValues);
        QCOMPARE(Codigos(lista.Q_Lista), codigos);
        f->Free();
    }

    // The memo buttons: a name with an apostrophe, a period of two dates, LIKE on a number
    // column, and the refusals (bad date, a number that is none, no field chosen).
    void memoButtons() {
        TF_ListaTeste lista;
        lista.Q_Lista.Open();
        auto* f = ui::Form::Create<TF_FiltroGlobal>();
        f->SQL_MAINTABLE = lista.Q_Lista.SQL.Text();
        ui::Form::OnNextModal([&](ui::Form& d) {
            auto campo = [&](const QString& n) { f->ListFieldWhere->setCurrentItem(f->ListFieldWhere->findItems(n, Qt::MatchExactly).value(0)); };
            auto clica = [&](ui::SpeedButton* b) { app::Guard([b] { b->Click(); }); };
            f->ListFieldWhere->setCurrentItem(nullptr);
            caixas.respostas = {"x"};
            clica(f->SpeedButton3);
            QCOMPARE(script.LastText(), QString("Selecione um campo disponível!"));
            clica(f->SpeedButton11);
            QCOMPARE(script.LastText(), QString("Nenhum campo foi selecionado !"));
            campo("nome");
            caixas.respostas = {"D'Ávila Embutidos"};
            clica(f->SpeedButton3);
            clica(f->SpeedButton8);
            campo("criado");
            caixas.respostas = {"01/02/2024", "29/02/2024"};
            clica(f->SpeedButton12);
            clica(f->SpeedButton8);
            campo("preco");
            caixas.respostas = {"33,3"};
            clica(f->SpeedButton11);
            const QString memo = f->MemoWhere->Text();
            caixas.respostas = {"31/02/2024", "x"};
            campo("criado");
            clica(f->SpeedButton12);
            QCOMPARE(script.LastText(), QString("Data Inválida!\nEstilo válido : DD/MM/AAAA"));
            campo("preco");
            caixas.respostas = {"doze"};
            clica(f->SpeedButton16);
            QCOMPARE(script.LastText(), QString("Número Inválido!\nInforme um valor numérico para o campo preco."));
            QCOMPARE(f->MemoWhere->Text(), memo);
            QTest::mouseClick(f->B_OK, Qt::LeftButton);
            Q_UNUSED(d);
        });
        const QString sql = f->Filtro(lista.Q_Lista, false);
        QCOMPARE(f->MemoWhere->Text(),
                 QString(" \"nome\" = 'D''Ávila Embutidos' OR  \"criado\" BETWEEN TO_DATE('01/02/2024', 'DD-MM-YYYY') AND "
                         "TO_DATE('29/02/2024', 'DD-MM-YYYY') OR  replace(CAST(trim_scale(CAST(\"preco\" AS numeric)) AS "
                         "text), '.', ',') like '%33,3%'"));
        QCOMPARE(caixas.titulos, QStringList({"Valor igual a", "Valor igual a", "Período", "Período", "Contendo", "Período",
                                              "Período", "Maior que"}));
        ReabreFiltrada(lista.Q_Lista, sql, f->ParametersValues);
        QCOMPARE(Codigos(lista.Q_Lista), QStringList({"1", "2", "25"}));
        f->Free();
    }

    // A broken condition keeps the dialog open with the database's reason; so does a
    // condition that is not one expression. Cancel then returns the query's text.
    void brokenMemoKeepsDialogOpen() {
        TF_ListaTeste lista;
        lista.Q_Lista.Open();
        auto* f = ui::Form::Create<TF_FiltroGlobal>();
        f->SQL_MAINTABLE = lista.Q_Lista.SQL.Text();
        bool aberta1 = false, aberta2 = false;
        QString erro1, erro2;
        ui::Form::OnNextModal([&](ui::Form& d) {
            f->MemoWhere->SetText("\"nome\" = = 1");
            QTest::mouseClick(f->B_OK, Qt::LeftButton);
            QCoreApplication::processEvents();
            aberta1 = d.isVisible();
            erro1 = script.LastText();
            f->MemoWhere->SetText("\"preco\" > 1) OR (1 = 1");
            QTest::mouseClick(f->B_OK, Qt::LeftButton);
            QCoreApplication::processEvents();
            aberta2 = d.isVisible();
            erro2 = script.LastText();
            QTest::mouseClick(f->B_Cancela, Qt::LeftButton);
        });
        const QString sql = f->Filtro(lista.Q_Lista, false);
        QVERIFY(aberta1);
        QVERIFY(aberta2);
        QVERIFY2(erro1.startsWith("Erro no filtro!\nVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\n") &&
                     erro1.contains("syntax error"),
                 qPrintable(erro1));
        QVERIFY2(erro2.contains("O critério não é uma expressão válida: syntax error at or near \")\" (caractere 12)."),
                 qPrintable(erro2));
        QCOMPARE(sql, lista.Q_Lista.SQL.Text());
        f->Free();
    }

    // A criterion that passes the dialog's test (which reads no row) but fails on the rows
    // themselves is told through the filter button as the filter's own error, and the list
    // shows its rows and its text as before.
    void criterionFailingOnTheRowsIsAFilterError() {
        auto* lista = ui::Form::Create<TF_ListaTeste>();
        orvex::ScopeExit libera([lista] { lista->Free(); });
        lista->Show();
        QApplication::processEvents();
        const QString antes = lista->Q_Lista.SQL.Text();
        bool testou = false;
        ui::Form::OnNextModal([&](ui::Form&) {
            F_FiltroGlobal->MemoWhere->SetText("1/(\"codigo\" - 3) = 1");
            QTest::mouseClick(F_FiltroGlobal->B_OK, Qt::LeftButton);
            testou = script.shown.empty();  // the dialog's test let it through
        });
        app::Guard([&] { lista->B_FiltroClick(); });  // as the filter button runs it
        ui::Form::ClearModalHooks();
        QVERIFY(testou);
        QCOMPARE(script.shown.size(), size_t(1));
        QVERIFY2(script.LastText().startsWith("Erro no filtro!\nVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\n"),
                 qPrintable(script.LastText()));
        QCOMPARE(int(script.shown.front().type), int(app::MsgType::Error));
        QCOMPARE(lista->Q_Lista.SQL.Text(), antes);
        QCOMPARE(Codigos(lista->Q_Lista), QStringList({"1", "2", "3", "25"}));
    }

    // The second wall, behind the check of the criterion: a filtered text that calls a routine
    // that writes (as no criterion the dialogs let through can) is refused by the read-only
    // session and writes nothing; the list goes back to what it showed; a transaction the
    // caller had open stays writable. Through the dialog the same criterion is refused before
    // anything of it is sent.
    void writingConditionRefused() {
        auto* lista = ui::Form::Create<TF_ListaTeste>();
        orvex::ScopeExit libera([lista] { lista->Free(); });
        lista->Q_Lista.Open();
        lista->FormShow();
        const QString antes = lista->Q_Lista.SQL.Text();
        const QString escreve = "SELECT * FROM ( " + antes + ") X where (t_escreve() = 1)";
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, ReabreFiltrada(lista->Q_Lista, escreve, ParametrosDe(lista->Q_Lista)));
        QCOMPARE(Escritas(), 0);
        QVERIFY(lista->Q_Lista.Active());
        QCOMPARE(lista->Q_Lista.SQL.Text(), antes);
        QCOMPARE(Codigos(lista->Q_Lista), QStringList({"1", "2", "3", "25"}));

        banco.banco.StartTransaction();
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, ReabreFiltrada(lista->Q_Lista, escreve, ParametrosDe(lista->Q_Lista)));
        QVERIFY(banco.banco.InTransaction());
        banco.banco.ExecSQL("INSERT INTO t_escrita VALUES (2)");  // still writable
        banco.banco.Rollback();
        QCOMPARE(Escritas(), 0);

        lista->ULTIMO_CRITERIO_Filtro = "t_escreve() = 1";
        QVERIFY_THROWS_EXCEPTION(orvex::EAbort, lista->AplicaFiltro(""));
        QVERIFY2(script.LastText().endsWith("O critério não pode chamar t_escreve: não está entre as funções de texto, "
                                            "número e data que um critério usa."),
                 qPrintable(script.LastText()));
        QCOMPARE(Escritas(), 0);
        QCOMPARE(lista->Q_Lista.SQL.Text(), antes);
    }

    // What a criterion may not be, through the filter dialog as the list's filter runs it, as
    // the ordinary login of the application role that the session is: each is refused with
    // the dialog's message naming what is not allowed, before any statement of it is sent; and
    // nothing is written (here or through another connection), no server file or program is
    // reached, the session keeps its settings, its role and its locks, and the list shows its
    // rows as before.
    void criteriosRecusados_data() {
        QTest::addColumn<QString>("criterio");
        QTest::addColumn<QString>("motivo");  // a part of the message (letter case aside)
        QString conexao = QString::fromStdString(banco.Conninfo());
        conexao.replace("'", "''");
        // Routines with effects outside the criterion: other connections, files, programs,
        // waits, sequences, writes, locks, the write-ahead log, and session state that a
        // rollback keeps.
        QTest::newRow("dblink_exec") << "public.dblink_exec('" + conexao + "', 'INSERT INTO t_escrita VALUES (9)') IS NOT NULL"
                                     << "public.dblink_exec: é uma função com efeitos fora do critério";
        QTest::newRow("dblink_connect") << "public.dblink_connect('orvex_x', '" + conexao + "') IS NOT NULL"
                                        << "dblink_connect";
        QTest::newRow("COPY TO PROGRAM") << "public.dblink_exec('" + conexao + "', 'COPY (SELECT 1) TO PROGRAM ''true''') IS NOT NULL"
                                         << "dblink_exec";
        QTest::newRow("dbms_pipe") << "dbms_pipe.send_message('orvex_x') = 0" << "dbms_pipe.send_message";
        QTest::newRow("pg_read_file") << "pg_read_file('postgresql.conf') IS NOT NULL" << "pg_read_file";
        QTest::newRow("lo_import") << "lo_import('/etc/hostname') > 0" << "lo_import";
        QTest::newRow("pg_sleep") << "pg_sleep(5) IS NOT NULL" << "pg_sleep: é uma função com efeitos";
        QTest::newRow("nextval") << "nextval('orvex_mat.sq_historico_bloqueio_material') > 0" << "nextval";
        QTest::newRow("function that writes") << "\"codigo\" = 1 OR t_escreve() = 1" << "t_escreve";
        QTest::newRow("qualified function that writes") << "public.t_escreve() = 1" << "public.t_escreve";
        QTest::newRow("pg_advisory_lock") << "pg_advisory_lock(4711) IS NOT NULL" << "pg_advisory_lock";
        QTest::newRow("pg_advisory_xact_lock") << "pg_advisory_xact_lock(4711) IS NOT NULL" << "pg_advisory_xact_lock";
        QTest::newRow("pg_logical_emit_message")
            << "pg_logical_emit_message(false, 'orvex', 'x') IS NOT NULL" << "pg_logical_emit_message";
        QTest::newRow("setseed") << "setseed(0.5) IS NOT NULL" << "setseed";
        QTest::newRow("dbms_random.seed") << "dbms_random.seed(42) IS NOT NULL" << "dbms_random.seed";
        QTest::newRow("dbms_random.value") << "dbms_random.value() >= 0" << "dbms_random.value";
        QTest::newRow("dbms_output") << "dbms_output.enable() IS NOT NULL" << "dbms_output.enable";
        QTest::newRow("plvsubst.setsubst") << "plvsubst.setsubst('#') IS NOT NULL" << "plvsubst.setsubst";
        QTest::newRow("dbms_sql cursor") << "dbms_sql.open_cursor() >= 0" << "dbms_sql.open_cursor";
        QTest::newRow("plvdate") << "plvdate.default_holidays('usa') IS NOT NULL" << "plvdate.default_holidays";
        QTest::newRow("oracle.set_nls_sort") << "oracle.set_nls_sort('C') IS NOT NULL" << "oracle.set_nls_sort";
        // Settings, in every spelling of the name the parser reads as set_config, and read.
        QTest::newRow("set_config statement_timeout")
            << "pg_catalog.set_config('statement_timeout', '1', false) IS NOT NULL"
            << "pg_catalog.set_config: lê ou muda os parâmetros da sessão";
        QTest::newRow("set_config role") << "set_config('role', 'orvex_user', false) IS NOT NULL" << "set_config";
        QTest::newRow("set_config quoted") << "\"pg_catalog\".\"set_config\"('work_mem', '2GB', true) IS NOT NULL"
                                           << "pg_catalog.set_config";
        QTest::newRow("SET_CONFIG in capitals, blanks") << "PG_CATALOG . SET_CONFIG ( 'work_mem', '2GB', true ) IS NOT NULL"
                                                        << "pg_catalog.set_config";
        QTest::newRow("SET_CONFIG quoted in capitals") << "\"SET_CONFIG\"('work_mem', '2GB', true) IS NOT NULL"
                                                       << "SET_CONFIG";
        QTest::newRow("set_config in unicode escapes")
            << "U&\"set\\005fconfig\"('hash_mem_multiplier', '1000', true) IS NOT NULL" << "set_config";
        QTest::newRow("set_config behind an apostrophe in an alias")
            << "\"codigo\" IN (SELECT g.codigo FROM t_grupo \"it's\", t_grupo g "
               "WHERE pg_catalog.set_config('work_mem', '2GB', true) IS NOT NULL)"
            << "pg_catalog.set_config";
        QTest::newRow("set_config as a type's input") << "'set_config'::regproc IS NOT NULL" << "o tipo regproc";
        QTest::newRow("current_setting") << "current_setting('work_mem') = '16MB'" << "current_setting";
        // Aggregates, window and set-returning functions, VALUES, subqueries as values, in a
        // select list or in FROM, ARRAY(SELECT ...): what took the server's memory last round.
        QTest::newRow("count(*)") << "count(*) > 0" << "count: é uma função de agregação";
        QTest::newRow("string_agg in a subquery")
            << "\"nome\" IN (SELECT string_agg(grupo, ',') FROM t_grupo)" << "string_agg: é uma função de agregação";
        QTest::newRow("jsonb_agg") << "\"codigo\" IN (SELECT jsonb_agg(g)::text::numeric FROM t_grupo g)"
                                   << "jsonb_agg: é uma função de agregação";
        QTest::newRow("max in a subquery") << "\"codigo\" IN (SELECT max(codigo) FROM t_grupo)" << "max";
        QTest::newRow("window function") << "upper(\"nome\") OVER () <> ''" << "função de janela";
        QTest::newRow("GROUP BY in a subquery") << "\"codigo\" IN (SELECT codigo FROM t_grupo GROUP BY codigo)"
                                                << "A subconsulta do critério não pode usar GROUP BY";
        QTest::newRow("ARRAY(SELECT ...)")
            << "ARRAY(SELECT nome FROM t_lista, t_grupo) IS NOT NULL" << "ARRAY(SELECT ...)";
        QTest::newRow("VALUES of big texts")
            << "\"codigo\" IN (VALUES (length(repeat('x', 100000000))), (length(repeat('y', 100000000))))"
            << "A subconsulta do critério não pode usar VALUES";
        QTest::newRow("generate_series") << "generate_series(1, 3) = \"codigo\""
                                         << "generate_series: é uma função que devolve várias linhas";
        QTest::newRow("generate_series in FROM")
            << "\"codigo\" IN (SELECT g FROM generate_series(1, 100000000) g)" << "uma função no FROM";
        QTest::newRow("subquery as a value") << "(SELECT max(codigo) FROM t_grupo) = \"codigo\""
                                             << "uma subconsulta como valor";
        QTest::newRow("subquery in a select list")
            << "\"codigo\" IN (SELECT (SELECT 1 FROM t_grupo) FROM t_grupo)" << "uma subconsulta como valor";
        QTest::newRow("subquery in FROM") << "\"codigo\" IN (SELECT codigo FROM (SELECT codigo FROM t_grupo) s)"
                                          << "uma subconsulta no FROM";
        QTest::newRow("lpad of 100 MB") << "lpad(\"nome\", 100000000, 'x') <> ''" << "de 0 a 1000";
        QTest::newRow("repeat") << "length(repeat(\"nome\", 1000000)) > 0" << "repeat";
        // XML and JSON builders, and the routines that run a text as a statement.
        QTest::newRow("query_to_xml") << "query_to_xml('SELECT 1', false, false, '') IS NOT NULL"
                                      << "query_to_xml: monta XML ou JSON";
        QTest::newRow("ts_stat") << "(SELECT count(*) FROM ts_stat('SELECT to_tsvector(''x'')')) > 0"
                                 << "uma subconsulta como valor";
        QTest::newRow("xmlelement") << "xmlelement(name a, \"nome\") IS NOT NULL" << "uma expressão XML";
        QTest::newRow("cast to xml") << "\"nome\"::xml IS NOT NULL" << "o tipo xml";
        QTest::newRow("json_build_object") << "json_build_object('n', \"nome\")::text <> ''" << "json_build_object";
        QTest::newRow("row_to_json as X.name") << "x.row_to_json IS NOT NULL" << "row_to_json não é um campo de x";
        // Relations a subquery may not read.
        QTest::newRow("table not granted") << "EXISTS (SELECT 1 FROM t_secreta)" << "não pode ler t_secreta";
        QTest::newRow("server's own view") << "EXISTS (SELECT 1 FROM pg_stat_activity WHERE query LIKE '%senha%')"
                                           << "não pode ler pg_stat_activity";
        QTest::newRow("session-private base table") << "EXISTS (SELECT 1 FROM orvex_sessao.orvex_session)"
                                                    << "não pode ler orvex_sessao.orvex_session";
        // One expression: no second statement, no other clause, no comment, no dollar quotes.
        QTest::newRow("second statement") << "1 = 1; DELETE FROM t_lista" << "um segundo comando";
        QTest::newRow("closing semicolon") << "\"codigo\" = 1;" << "um segundo comando";
        QTest::newRow("line comment") << "1 = 1 -- x" << "comentários";
        QTest::newRow("comment hiding text") << "\"nome\" = 'x' /* OR t_escreve() = 1 */" << "comentários";
        QTest::newRow("dollar quotes") << "\"nome\" = $$x$$" << "cifrões";
        QTest::newRow("tagged dollar quotes") << "\"nome\" = $q$x$q$" << "cifrões";
        QTest::newRow("ORDER BY") << "1 = 1 ORDER BY 1" << "ORDER BY não cabe num critério";
        QTest::newRow("UNION") << "true UNION SELECT 1 FROM t_grupo" << "UNION";
        QTest::newRow("LIMIT") << "1 = 1 LIMIT 1" << "LIMIT";
        QTest::newRow("a bracket too many") << "\"preco\" > 1) OR (1 = 1" << "syntax error";
        // Operators and other constructions outside the list.
        QTest::newRow("regular expression") << "\"nome\" ~ '^C'" << "o operador ~";
        QTest::newRow("qualified operator") << "\"codigo\" OPERATOR(pg_catalog.=) 1" << "o operador pg_catalog.=";
        QTest::newRow("parameter") << "\"codigo\" = $1" << "um parâmetro";
        QTest::newRow("list's parameter") << "\"ativo\" = :ATIVO" << "syntax error";
        QTest::newRow("COLLATE") << "\"nome\" COLLATE \"C\" = 'x'" << "COLLATE";
        QTest::newRow("ANY of an array") << "\"codigo\" = ANY (ARRAY[1, 2])" << "ANY/ALL de um vetor";
        QTest::newRow("row") << "ROW(\"codigo\", \"nome\") IS NOT NULL" << "uma linha";
        QTest::newRow("field not in the list") << "\"senha\" = 'x'" << "senha não é um campo da lista";
    }
    void criteriosRecusados() {
        QFETCH(QString, criterio);
        QFETCH(QString, motivo);
        auto sessao = [&](const char* sql) {
            const db::ResultPtr r = banco.banco.ExecSQL(QString::fromLatin1(sql));
            return QString::fromUtf8(PQgetvalue(r.get(), 0, 0));
        };
        const QString pid = QString::number(PQbackendPID(banco.Sessao()));
        const QString travas = "SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND pid = " + pid;
        const QString sequencia = "SELECT last_value FROM orvex_mat.sq_historico_bloqueio_material";
        banco.Exec("SELECT pg_catalog.set_config('orvex.empresa', '1', false)");
        const QString usuario = sessao("SELECT current_user");
        const QString limite = sessao("SHOW statement_timeout");
        const QString memoria = sessao("SHOW work_mem");
        const QString valorSequencia = banco.Committed(sequencia);
        QCOMPARE(sessao("SELECT rolsuper::text FROM pg_roles WHERE rolname = session_user"), QString("false"));

        auto* lista = ui::Form::Create<TF_ListaTeste>();
        orvex::ScopeExit libera([lista] { lista->Free(); });
        lista->Show();
        QApplication::processEvents();
        const QString antes = lista->Q_Lista.SQL.Text();
        QStringList enviados;
        db::ObserveRoundTrips([&](const char* sql) { enviados << QString::fromUtf8(sql); });
        orvex::ScopeExit para([] { db::ObserveRoundTrips({}); });
        bool aberta = false;
        ui::Form::OnNextModal([&](ui::Form& d) {
            F_FiltroGlobal->MemoWhere->SetText(criterio);
            QTest::mouseClick(F_FiltroGlobal->B_OK, Qt::LeftButton);
            QCoreApplication::processEvents();
            aberta = d.isVisible();
            QTest::mouseClick(F_FiltroGlobal->B_Cancela, Qt::LeftButton);
        });
        app::Guard([&] { lista->B_FiltroClick(); });
        db::ObserveRoundTrips({});
        ui::Form::ClearModalHooks();

        QVERIFY(aberta);
        QCOMPARE(script.shown.size(), size_t(1));
        QVERIFY2(script.LastText().startsWith("Erro no filtro!\nVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\n") &&
                     script.LastText().contains(motivo, Qt::CaseInsensitive),
                 qPrintable(script.LastText()));
        for (const QString& e : enviados) QVERIFY2(!e.contains(criterio.trimmed()), qPrintable(e));
        QCOMPARE(Escritas(), 0);
        QCOMPARE(banco.Committed("SELECT count(*) FROM t_lista"), QString("5"));
        QCOMPARE(banco.Committed(sequencia), valorSequencia);
        QCOMPARE(banco.Committed(travas), QString("0"));
        QVERIFY(!banco.banco.InTransaction());
        QCOMPARE(sessao("SHOW statement_timeout"), limite);
        QCOMPARE(sessao("SHOW work_mem"), memoria);
        QCOMPARE(sessao("SELECT current_user"), usuario);
        QCOMPARE(sessao("SELECT current_setting('orvex.empresa')"), QString("1"));
        QCOMPARE(lista->Q_Lista.SQL.Text(), antes);
        QCOMPARE(Codigos(lista->Q_Lista), QStringList({"1", "2", "3", "25"}));
    }

    // What a user filters with, through the filter dialog as the list's filter runs it: the
    // rows the list shows are those of the same filter written by hand, in other words, over
    // the table itself (the list shows its active rows).
    void criteriosComuns_data() {
        QTest::addColumn<QString>("criterio");
        QTest::addColumn<QString>("aMao");  // the codes, by hand
        const QString ativos = QStringLiteral("SELECT codigo FROM t_lista l WHERE ativo = 'S' AND ");
        QTest::newRow("comparison") << "\"preco\" > 8" << ativos + "NOT preco <= 8";
        QTest::newRow("LIKE") << "nome LIKE 'C%'" << ativos + "left(nome, 1) = 'C'";
        QTest::newRow("upper, an apostrophe") << "upper(\"nome\") LIKE '%D''OURO%'" << ativos + "nome ILIKE '%d''ouro%'";
        QTest::newRow("NVL, TO_DATE") << "NVL(\"criado\", TO_DATE('01/01/2000', 'DD/MM/YYYY')) < TO_DATE('01/02/2024', 'DD/MM/YYYY')"
                                      << ativos + "(criado IS NULL OR criado < date '2024-02-01')";
        QTest::newRow("the dialog's period") << " \"criado\" BETWEEN TO_DATE('01/02/2024', 'DD-MM-YYYY') AND "
                                                "TO_DATE('29/02/2024', 'DD-MM-YYYY')"
                                             << ativos + "criado >= '2024-02-01' AND criado <= '2024-02-29'";
        QTest::newRow("IN list") << "\"codigo\" IN (1, 3, 25, 12)" << ativos + "(codigo = 1 OR codigo = 3 OR codigo = 25)";
        QTest::newRow("NOT IN, IS NULL") << "\"codigo\" NOT IN (2, 3) OR \"criado\" IS NULL"
                                         << ativos + "(codigo <> 2 AND codigo <> 3 OR criado IS NULL)";
        QTest::newRow("CASE") << "CASE WHEN \"preco\" > 20 THEN 'caro' ELSE 'barato' END = 'caro'" << ativos + "preco > 20";
        QTest::newRow("TRUNC, MOD") << "TRUNC(\"preco\") = 12 OR MOD(\"codigo\", 2) = 1"
                                    << ativos + "(floor(preco) = 12 OR codigo % 2 = 1)";
        QTest::newRow("TO_CHAR of a date") << "TO_CHAR(\"criado\", 'MM/YYYY') = '02/2024'"
                                           << ativos + "criado >= '2024-02-01' AND criado < '2024-03-01'";
        QTest::newRow("EXTRACT, ADD_MONTHS")
            << "EXTRACT(DAY FROM \"criado\") > 14 AND \"criado\" >= ADD_MONTHS(TO_DATE('29/02/2024', 'DD/MM/YYYY'), -1)"
            << ativos + "date_part('day', criado) > 14 AND criado >= date '2024-01-29'";
        QTest::newRow("IN (SELECT ...)") << "\"codigo\" IN (SELECT codigo FROM t_grupo WHERE grupo = 'BOVINO')"
                                         << "SELECT l.codigo FROM t_lista l JOIN t_grupo g ON g.codigo = l.codigo "
                                            "WHERE l.ativo = 'S' AND g.grupo = 'BOVINO'";
        QTest::newRow("NOT EXISTS, correlated")
            << "NOT EXISTS (SELECT 1 FROM t_grupo g WHERE g.codigo = x.codigo AND g.grupo <> 'SUINO')"
            << "SELECT l.codigo FROM t_lista l LEFT JOIN t_grupo g ON g.codigo = l.codigo AND g.grupo <> 'SUINO' "
               "WHERE l.ativo = 'S' AND g.codigo IS NULL";
        QTest::newRow("length, trim, arithmetic") << "length(trim(\"nome\")) > 10 OR \"preco\" * 2 >= 60"
                                                  << ativos + "(char_length(nome) > 10 OR preco >= 30)";
        QTest::newRow("the dialog's LIKE on a number")
            << " replace(CAST(trim_scale(CAST(\"preco\" AS numeric)) AS text), '.', ',') like '%33,3%'"
            << ativos + "preco = 33.33";
        QTest::newRow("the name in a text") << "\"nome\" <> 'set_config(x)' AND \"nome\" <> '-- x; /* */ $$'"
                                            << ativos + "true";
        QTest::newRow("NVL2, DECODE") << "NVL2(\"criado\", 1, 0) = 1 AND DECODE(\"ativo\", 'S', 'sim', 'não') = 'sim'"
                                      << ativos + "criado IS NOT NULL";
        QTest::newRow("COALESCE, BETWEEN, ILIKE") << "COALESCE(preco, 0) BETWEEN 7 AND 10 AND nome ILIKE '%d''%'"
                                                  << ativos + "preco >= 7 AND preco <= 10 AND strpos(lower(nome), 'd''') > 0";
        QTest::newRow("casts, ||, substr") << "\"codigo\"::text || '-' || upper(substr(\"nome\", 1, 3)) = '25-COS'"
                                           << ativos + "codigo = 25";
        QTest::newRow("CURRENT_DATE, GREATEST") << "\"criado\" < CURRENT_DATE AND x.preco = GREATEST(x.preco, 20)"
                                                << ativos + "criado < current_date AND preco >= 20";
        QTest::newRow("an escape string") << "\"nome\" NOT LIKE E'%\\\\%%' ESCAPE '!' AND \"nome\" <> E'a\\'b'"
                                          << ativos + "true";
    }
    void criteriosComuns() {
        QFETCH(QString, criterio);
        QFETCH(QString, aMao);
        auto* lista = ui::Form::Create<TF_ListaTeste>();
        orvex::ScopeExit libera([lista] { lista->Free(); });
        lista->Show();
        QApplication::processEvents();
        ui::Form::OnNextModal([&](ui::Form& d) {
            F_FiltroGlobal->MemoWhere->SetText(criterio);
            QTest::mouseClick(F_FiltroGlobal->B_OK, Qt::LeftButton);
            QCoreApplication::processEvents();
            if (d.isVisible()) QTest::mouseClick(F_FiltroGlobal->B_Cancela, Qt::LeftButton);
        });
        app::Guard([&] { lista->B_FiltroClick(); });
        ui::Form::ClearModalHooks();
        QVERIFY2(script.shown.empty(), qPrintable(script.LastText()));
        QStringList filtrados = Codigos(lista->Q_Lista), esperados = banco.CommittedRows(aMao);
        std::sort(filtrados.begin(), filtrados.end());
        std::sort(esperados.begin(), esperados.end());
        QVERIFY(!esperados.isEmpty());
        QCOMPARE(filtrados, esperados);
        QCOMPARE(lista->ULTIMO_CRITERIO_Filtro, criterio);
    }

    // Every function a criterion may call is, in every overload of that name the server has
    // where a criterion may name it (unqualified, pg_catalog, oracle, public), a plain function
    // that reads only its arguments' values: no aggregate, window or set-returning function,
    // nothing volatile, nothing that runs as its owner; and each name is one the server has.
    void funcoesDoCriterioSaoSimples() {
        QStringList nomes;
        for (const QString& f : criterio::FuncoesDoCriterio()) nomes << "'" + f + "'";
        const QString lista = "ARRAY[" + nomes.join(", ") + "]::name[]";
        const QString daqui = "FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
                              "WHERE n.nspname IN ('pg_catalog', 'oracle', 'public') AND p.proname = ANY (" + lista + ")";
        const QStringList impuras =
            banco.CommittedRows("SELECT n.nspname || '.' || p.proname || '(' || pg_get_function_identity_arguments(p.oid) || ') ' || "
                                "concat_ws(' ', p.prokind, p.provolatile, p.proretset, p.prosecdef) " + daqui +
                                " AND (p.prokind <> 'f' OR p.proretset OR p.provolatile = 'v' OR p.prosecdef)");
        QVERIFY2(impuras.isEmpty(), qPrintable(impuras.join(", ")));
        const QStringList ausentes = banco.CommittedRows("SELECT f FROM unnest(" + lista + ") f WHERE f NOT IN (SELECT p.proname " +
                                                         daqui + ")");
        QVERIFY2(ausentes.isEmpty(), qPrintable(ausentes.join(", ")));
    }

    // A criterion is sent as the parser read it, whatever the session set: texts between
    // apostrophes are read as the standard has them (a backslash is a letter) in the read-only
    // run, also for a session that reads them otherwise.
    void backslashReadAsTheParserReadsIt() {
        banco.Exec("UPDATE t_lista SET nome = 'a\\' WHERE codigo = 3");
        banco.Exec("SET standard_conforming_strings = off");
        orvex::ScopeExit repoe([&] { banco.Exec("RESET standard_conforming_strings"); });
        auto* lista = ui::Form::Create<TF_ListaTeste>();
        orvex::ScopeExit libera([lista] { lista->Free(); });
        lista->Show();
        QApplication::processEvents();
        ui::Form::OnNextModal([&](ui::Form& d) {
            F_FiltroGlobal->MemoWhere->SetText("\"nome\" = 'a\\' OR \"codigo\" = 25");
            QTest::mouseClick(F_FiltroGlobal->B_OK, Qt::LeftButton);
            QCoreApplication::processEvents();
            if (d.isVisible()) QTest::mouseClick(F_FiltroGlobal->B_Cancela, Qt::LeftButton);
        });
        app::Guard([&] { lista->B_FiltroClick(); });
        ui::Form::ClearModalHooks();
        QVERIFY2(script.shown.empty(), qPrintable(script.LastText()));
        QCOMPARE(Codigos(lista->Q_Lista), QStringList({"3", "25"}));
    }

    // The second wall holds a statement of the user's own to the database's memory bound,
    // whatever the session set for itself: the bound holds inside the run, and a filtered
    // text that gathers more than it lets the server write to its temporary files (an
    // array_agg over a generated series, read first into one; no criterion the dialogs let
    // through can) is refused by the server (53400) in place of taking its memory until the
    // time limit.
    void criterionMemoryBounded() {
        auto sessao = [&](const char* sql) {
            const db::ResultPtr r = banco.banco.ExecSQL(QString::fromLatin1(sql));
            return QString::fromUtf8(PQgetvalue(r.get(), 0, 0));
        };
        banco.Exec("SET work_mem = '1GB'; SET hash_mem_multiplier = 100");
        orvex::ScopeExit repoe([&] { banco.Exec("RESET work_mem; RESET hash_mem_multiplier"); });
        auto* lista = ui::Form::Create<TF_ListaTeste>();
        orvex::ScopeExit libera([lista] { lista->Free(); });
        lista->show();
        const QString inicial = lista->Q_Lista.SQL.Text();
        ReabreFiltrada(lista->Q_Lista,
                       "SELECT * FROM ( " + inicial + ") X where current_setting('work_mem') = '16MB' AND "
                       "current_setting('hash_mem_multiplier') = '2' AND current_setting('temp_file_limit') = '512MB'",
                       ParametrosDe(lista->Q_Lista));
        QCOMPARE(Codigos(lista->Q_Lista), QStringList({"1", "2", "3", "25"}));

        const int limiteAntes = banco.banco.ReadOnlyTimeoutMs;
        banco.banco.ReadOnlyTimeoutMs = 30000;
        orvex::ScopeExit volta([&] { banco.banco.ReadOnlyTimeoutMs = limiteAntes; });
        QString estado;
        try {
            ReabreFiltrada(lista->Q_Lista,
                           "SELECT * FROM ( " + inicial +
                               ") X where (SELECT cardinality(array_agg(g)) FROM generate_series(1, 100000000) g) > 0",
                           ParametrosDe(lista->Q_Lista));
        } catch (const db::DatabaseError& e) {
            estado = e.SqlState();
        }
        QCOMPARE(estado, QString("53400"));
        QCOMPARE(sessao("SHOW work_mem"), QString("1GB"));
        QCOMPARE(sessao("SHOW temp_file_limit"), QString("-1"));
        QVERIFY(lista->Q_Lista.Active());
    }

    // The integration's password: a criterion that reads it is refused before it is sent,
    // naming the routine and not the password; behind that, the read-only run refuses it too
    // (a filtered text that reads it, of a login that may push and so reach it over SQL), and
    // neither the error nor the server's log holds the password.
    void criterionDoesNotReachTheSecret() {
        const QString senha = QStringLiteral("SegredoDoWebhook42");
        banco.Administra("DELETE FROM orvex_ven.permissao_produto WHERE usuario = session_user");
        banco.Administra("INSERT INTO orvex_ven.permissao_produto (usuario, pesquisa_desenvolvimento, fiscal) "
                         "VALUES (session_user, 1, 1)");
        banco.Admin("DELETE FROM orvex_mat.integracao_api");
        banco.Admin("INSERT INTO orvex_mat.integracao_api (id_integracao_api, nome, url, usuario, senha) "
                    "VALUES (1, 'CorvalisWebhooks', 'http://127.0.0.1:9', 'integracao', '" + senha + "')");
        orvex::ScopeExit desfaz([&] {
            banco.Admin("DELETE FROM orvex_mat.integracao_api");
            banco.Administra("DELETE FROM orvex_ven.permissao_produto WHERE usuario = session_user");
        });
        // The server's log lies beside the socket folder of the private cluster.
        QFile log(QFileInfo(qEnvironmentVariable("ORVEX_PGHOST")).dir().filePath("postgres.log"));
        const qint64 antes = log.exists() ? log.size() : -1;

        auto* lista = ui::Form::Create<TF_ListaTeste>();
        orvex::ScopeExit libera([lista] { lista->Free(); });
        lista->Show();
        QApplication::processEvents();
        const QString le = "CAST(orvex_mat.senha_integracao(1) AS integer) = 0";
        ui::Form::OnNextModal([&](ui::Form&) {
            F_FiltroGlobal->MemoWhere->SetText(le);
            QTest::mouseClick(F_FiltroGlobal->B_OK, Qt::LeftButton);
            QTest::mouseClick(F_FiltroGlobal->B_Cancela, Qt::LeftButton);
        });
        app::Guard([&] { lista->B_FiltroClick(); });
        ui::Form::ClearModalHooks();
        QCOMPARE(script.shown.size(), size_t(1));
        QVERIFY2(script.LastText().startsWith("Erro no filtro!\n") &&
                     script.LastText().contains("O critério não pode chamar orvex_mat.senha_integracao") &&
                     !script.LastText().contains(senha),
                 qPrintable(script.LastText()));
        QCOMPARE(Codigos(lista->Q_Lista), QStringList({"1", "2", "3", "25"}));

        QString erro;
        try {
            ReabreFiltrada(lista->Q_Lista, "SELECT * FROM ( " + lista->SQL_INICIAL_Filtro + ") X where (" + le + ")",
                           ParametrosDe(lista->Q_Lista));
        } catch (const db::DatabaseError& e) {
            erro = e.Message();
        }
        QVERIFY2(erro.contains("não é lida numa transação somente de leitura") && !erro.contains(senha), qPrintable(erro));
        QCOMPARE(Codigos(lista->Q_Lista), QStringList({"1", "2", "3", "25"}));

        if (antes < 0) QSKIP("the private cluster's server log is not beside ORVEX_PGHOST");
        QVERIFY(log.open(QIODevice::ReadOnly));
        log.seek(antes);
        const QString novo = QString::fromUtf8(log.readAll());
        QVERIFY2(novo.contains("não é lida numa transação somente de leitura"), qPrintable(novo.right(2000)));
        QVERIFY2(!novo.contains(senha), qPrintable(novo.right(2000)));
    }

    // A shortcut does what its button does, and nothing while the button is hidden or
    // disabled: Ctrl+F opens the filter dialog only when B_Filtro can be clicked.
    void shortcutFollowsItsButton_data() {
        QTest::addColumn<bool>("visivel");
        QTest::addColumn<bool>("habilitado");
        QTest::newRow("shown") << true << true;
        QTest::newRow("hidden") << false << true;
        QTest::newRow("disabled") << true << false;
    }
    void shortcutFollowsItsButton() {
        QFETCH(bool, visivel);
        QFETCH(bool, habilitado);
        auto* lista = ui::Form::Create<TF_ListaTeste>();
        orvex::ScopeExit libera([lista] { lista->Free(); });
        lista->show();
        lista->B_Filtro->setVisible(visivel);
        lista->B_Filtro->setEnabled(habilitado);
        bool aberto = false;
        ui::Form::OnNextModal([&](ui::Form&) {
            aberto = true;
            QTest::mouseClick(F_FiltroGlobal->B_Cancela, Qt::LeftButton);
        });
        lista->grade->setFocus();
        QTest::keyClick(lista->grade, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(aberto, visivel && habilitado);
        QCOMPARE(lista->Filtro1->Available(), visivel && habilitado);
    }

    // The second wall: a filtered text that writes only when the session is writable (as no
    // criterion the dialogs let through can) opens read-only, and so does every later open of
    // it: title clicks (the caller's transaction open or not), a reorder through the ordering
    // helper, a plain reopen. Nothing is written and the filter keeps working.
    void filteredListReopensReadOnly() {
        auto* lista = ui::Form::Create<TF_ListaTeste>();
        lista->show();
        ReabreFiltrada(lista->Q_Lista,
                       "SELECT * FROM ( " + lista->SQL_INICIAL_Filtro +
                           ") X where (CASE WHEN current_setting('transaction_read_only') = 'on' THEN \"preco\" > 8 "
                           "ELSE t_escreve() = 1 END)",
                       ParametrosDe(lista->Q_Lista));
        QCOMPARE(Escritas(), 0);
        QCOMPARE(Codigos(lista->Q_Lista), QStringList({"1", "3", "25"}));

        auto clique = [&] { lista->OnCliqueTitulo(*lista->grade, *lista->grade->ColumnByField("NOME")); };
        clique();
        QCOMPARE(Escritas(), 0);
        QCOMPARE(Codigos(lista->Q_Lista), QStringList({"1", "25", "3"}));
        clique();
        QCOMPARE(Codigos(lista->Q_Lista), QStringList({"3", "25", "1"}));
        OrdenaConsultaPorCampo(lista->Q_Lista, "codigo");
        lista->Q_Lista.Close();
        lista->Q_Lista.Open();
        QCOMPARE(Escritas(), 0);
        QCOMPARE(Codigos(lista->Q_Lista), QStringList({"1", "3", "25"}));

        banco.banco.StartTransaction();
        clique();
        QCOMPARE(Codigos(lista->Q_Lista), QStringList({"1", "25", "3"}));
        QVERIFY(banco.banco.InTransaction());
        banco.banco.ExecSQL("INSERT INTO t_escrita VALUES (2)");  // the caller's transaction stays writable
        banco.banco.Rollback();
        QCOMPARE(Escritas(), 0);
        lista->Free();
    }

    // The list's own parameters keep their values through a filter; the dialog builds on the
    // window's initial SQL every time; Cancel changes nothing and does not reopen.
    void listParamsSurviveFilter() {
        auto* lista = ui::Form::Create<TF_ListaTeste>();
        lista->show();
        QCOMPARE(Codigos(lista->Q_Lista), QStringList({"1", "2", "3", "25"}));
        ui::Form::OnNextModal([&](ui::Form&) {
            F_FiltroGlobal->MemoWhere->SetText("\"preco\" > 8");
            QTest::mouseClick(F_FiltroGlobal->B_OK, Qt::LeftButton);
        });
        QTest::mouseClick(lista->B_Filtro, Qt::LeftButton);
        QCOMPARE(Codigos(lista->Q_Lista), QStringList({"1", "3", "25"}));
        QCOMPARE(lista->Q_Lista.ParamByName("ATIVO").AsString(), QString("S"));
        QCOMPARE(lista->ULTIMO_CRITERIO_Filtro, QString("\"preco\" > 8"));
        QVERIFY(!F_FiltroGlobal);

        // The second run starts from the initial SQL and the last criteria.
        QString sqlDialogo, memoDialogo;
        ui::Form::OnNextModal([&](ui::Form&) {
            sqlDialogo = F_FiltroGlobal->SQL_MAINTABLE;
            memoDialogo = F_FiltroGlobal->MemoWhere->Text();
            F_FiltroGlobal->MemoWhere->SetText("\"preco\" < 10");
            QTest::mouseClick(F_FiltroGlobal->B_OK, Qt::LeftButton);
        });
        QTest::mouseClick(lista->B_Filtro, Qt::LeftButton);
        QCOMPARE(sqlDialogo, lista->SQL_INICIAL_Filtro);
        QCOMPARE(memoDialogo, QString("\"preco\" > 8"));
        QCOMPARE(Codigos(lista->Q_Lista), QStringList({"2", "3"}));

        const int aberturas = lista->aberturas;
        const QString sql = lista->Q_Lista.SQL.Text();
        ui::Form::OnNextModal([&](ui::Form&) {
            F_FiltroGlobal->MemoWhere->SetText("codigo = 1");
            QTest::mouseClick(F_FiltroGlobal->B_Cancela, Qt::LeftButton);
        });
        QTest::mouseClick(lista->B_Filtro, Qt::LeftButton);
        QCOMPARE(lista->aberturas, aberturas);
        QCOMPARE(lista->Q_Lista.SQL.Text(), sql);
        QCOMPARE(lista->ULTIMO_CRITERIO_Filtro, QString("\"preco\" < 10"));
        QVERIFY(script.shown.empty());
        lista->Free();
    }

    // The criteria grid: the WHERE lines it writes (values bound) for NULO, DENTRO with three
    // values, ENTRE and two rows with OU, and none at all; the rows found.
    void filtroGlobal2Sql_data() {
        QTest::addColumn<QStringList>("linhas");  // campo|operador|valor1|valor2|conector
        QTest::addColumn<QStringList>("where");
        QTest::addColumn<QStringList>("codigos");
        QTest::newRow("NULO") << QStringList{"criado|NULO|||E"} << QStringList{"WHERE ", "  \"criado\" IS NULL "}
                              << QStringList{"3"};
        QTest::newRow("DENTRO") << QStringList{"codigo|DENTRO|1, 3 ,25||E"}
                                << QStringList{"WHERE ", "  \"codigo\" IN (:CRITERIO_1_1, :CRITERIO_1_2, :CRITERIO_1_3)"}
                                << QStringList{"1", "3", "25"};
        QTest::newRow("ENTRE dates") << QStringList{"criado|ENTRE|01/02/2024|15/02/2024|E"}
                                     << QStringList{"WHERE ", "  \"criado\" BETWEEN :CRITERIO_1_1 AND :CRITERIO_1_2"}
                                     << QStringList{"1", "2"};
        QTest::newRow("two rows OU") << QStringList{"nome|CONTENDO|'Ouro||E", "preco|MAIOR|30||OU"}
                                     << QStringList{"WHERE ", "  \"nome\" LIKE :CRITERIO_1_1", "OR  \"preco\" > :CRITERIO_2_1"}
                                     << QStringList{"3", "25"};
        QTest::newRow("date as text") << QStringList{"criado|INICIADO|15/02||E"}
                                      << QStringList{"WHERE ", "  to_char(\"criado\", 'DD/MM/YYYY') LIKE :CRITERIO_1_1"}
                                      << QStringList{"2"};
        QTest::newRow("no rows") << QStringList{} << QStringList{} << QStringList{"1", "2", "3", "25"};
    }
    void filtroGlobal2Sql() {
        QFETCH(QStringList, linhas);
        QFETCH(QStringList, where);
        QFETCH(QStringList, codigos);
        auto* lista = ui::Form::Create<TF_Lista5Teste>();
        lista->show();
        ui::Form::OnNextModal([&](ui::Form&) {
            QWidget* janela = QApplication::activeModalWidget();
            auto* f = dynamic_cast<TF_FiltroGlobal2*>(janela);
            QVERIFY(f);
            for (const QString& l : linhas) {
                const QStringList c = l.split('|');
                f->Q_Criterio.Append();
                f->Q_Criterio.FieldByName("CAMPO").SetAsString(c[0]);
                f->Q_Criterio.FieldByName("OPERADOR").SetAsString(c[1]);
                f->Q_Criterio.FieldByName("VALOR1").SetAsString(c[2]);
                f->Q_Criterio.FieldByName("VALOR2").SetAsString(c[3]);
                f->Q_Criterio.FieldByName("CONECTOR").SetAsString(c[4]);
                f->Q_Criterio.Post();
            }
            QTest::mouseClick(f->B_OK, Qt::LeftButton);
        });
        QTest::mouseClick(lista->B_Filtro, Qt::LeftButton);
        QVERIFY(script.shown.empty());
        const QStringList sql = lista->MainTable.SQL.Lines();
        QCOMPARE(sql, QStringList({"select * from (select codigo, nome, criado, preco from t_lista where ativo = :ATIVO) T",
                                   "/* Clausula WHERE */"}) +
                          where + QStringList({"/* Clausula ORDER BY */", "order by codigo"}));
        QCOMPARE(lista->MainTable.ParamByName("ATIVO").AsString(), QString("S"));
        QCOMPARE(Codigos(lista->MainTable), codigos);
        // The rows stay with the window for the next run.
        QCOMPARE(lista->Q_Criterio_Filtro2.RecordCount(), int(linhas.size()));
        lista->Free();
    }

    // Values that do not fit their field, and a field that is not one of the list's (a row
    // kept or copied in names it as text), are refused with a message, the dialog stays open
    // with the rows as typed and the list's query is left as it was.
    void filtroGlobal2Refusals_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("operador");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("bad date") << "criado" << "IGUAL" << "31/02/2024" << "Data Inválida!\nFormato válido : DD/MM/AAAA";
        QTest::newRow("not a number") << "preco" << "MAIOR" << "1; drop table t_lista"
                                      << "Número Inválido!\nInforme um valor numérico para o campo preco.";
        QTest::newRow("in list") << "codigo" << "DENTRO" << "1, x" << "Número Inválido!\nInforme um valor numérico para o campo codigo.";
        QTest::newRow("not a field of the list") << "senha" << "IGUAL" << "x" << "O campo senha não é um campo da lista.";
    }
    void filtroGlobal2Refusals() {
        QFETCH(QString, campo);
        QFETCH(QString, operador);
        QFETCH(QString, valor);
        QFETCH(QString, mensagem);
        auto* lista = ui::Form::Create<TF_Lista5Teste>();
        lista->show();
        const QStringList antes = lista->MainTable.SQL.Lines();
        bool aberta = false;
        int linhas = 0;
        ui::Form::OnNextModal([&](ui::Form& d) {
            auto* f = dynamic_cast<TF_FiltroGlobal2*>(&d);
            f->Q_Criterio.Append();
            f->Q_Criterio.FieldByName("CAMPO").SetAsString(campo);
            f->Q_Criterio.FieldByName("OPERADOR").SetAsString(operador);
            f->Q_Criterio.FieldByName("VALOR1").SetAsString(valor);
            f->Q_Criterio.Post();
            QTest::mouseClick(f->B_OK, Qt::LeftButton);
            QCoreApplication::processEvents();
            aberta = d.isVisible();
            linhas = f->Q_Criterio.RecordCount();
            QTest::mouseClick(f->B_Cancela, Qt::LeftButton);
        });
        QTest::mouseClick(lista->B_Filtro, Qt::LeftButton);
        QCOMPARE(script.LastText(), mensagem);
        QVERIFY(aberta);
        QCOMPARE(linhas, 1);
        QCOMPARE(lista->MainTable.SQL.Lines(), antes);
        QVERIFY(lista->MainTable.Active());
        QCOMPARE(lista->Q_Criterio_Filtro2.RecordCount(), 0);
        lista->Free();
    }

    // Criteria-row rules: a new row's defaults; NULO clears both values, any other operator
    // but ENTRE the second one.
    void criteriaRowRules() {
        auto* f = ui::Form::Create<TF_FiltroGlobal2>();
        f->CampoDefault = "codigo";
        f->Q_Criterio.Open();
        f->Q_Criterio.Append();
        QCOMPARE(f->Q_Criterio.FieldByName("CONECTOR").AsString(), QString("E"));
        QCOMPARE(f->Q_Criterio.FieldByName("OPERADOR").AsString(), QString("IGUAL"));
        QCOMPARE(f->Q_Criterio.FieldByName("CAMPO").AsString(), QString("codigo"));
        f->Q_Criterio.FieldByName("OPERADOR").SetAsString("ENTRE");
        f->Q_Criterio.FieldByName("VALOR1").SetAsString("1");
        f->Q_Criterio.FieldByName("VALOR2").SetAsString("9");
        f->Q_Criterio.FieldByName("OPERADOR").SetAsString("MAIOR");
        QVERIFY(f->Q_Criterio.FieldByName("VALOR2").IsNull());
        QCOMPARE(f->Q_Criterio.FieldByName("VALOR1").AsString(), QString("1"));
        f->Q_Criterio.FieldByName("OPERADOR").SetAsString("NULO");
        QVERIFY(f->Q_Criterio.FieldByName("VALOR1").IsNull());
        f->Q_Criterio.Post();
        const TDBCtrlGrid::Painel& p = f->DBCtrlGrid1->Paineis()[0];
        QVERIFY(p.valor1->isReadOnly());
        QVERIFY(p.valor2->isReadOnly());
        QCOMPARE(p.operador->currentText(), QString("NULO"));
        f->Free();
    }

    // Permissions on the buttons of both bases and the row-dependent buttons of TF_EntryGrid5.
    void permissions() {
        banco.Permissoes(1, 1, 0);
        auto* l2 = ui::Form::Create<TF_ListaTeste>();
        l2->show();
        QVERIFY(!l2->B_Novo->isEnabled());
        QVERIFY(!l2->Novo1->Enabled());
        QCOMPARE(l2->B_Altera->Caption(), QString("&Visualiza"));
        QVERIFY(l2->B_Exclui->isEnabled());
        l2->Free();

        banco.Permissoes(0, 0, 1);
        banco.Exec("UPDATE t_lista SET ativo = 'N'");
        auto* l5 = ui::Form::Create<TF_Lista5Teste>();
        l5->show();
        QVERIFY(l5->B_Novo->isEnabled());
        QVERIFY(!l5->B_Altera->isEnabled());
        QVERIFY(!l5->B_Exclui->isEnabled());
        QVERIFY(!l5->B_Print->isEnabled());
        QVERIFY(!l5->Imprime1->Enabled());
        l5->MainTable.Close();
        l5->MainTable.ParamByName("ATIVO").SetAsString("N");
        l5->MainTable.Open();
        QVERIFY(l5->B_Altera->isEnabled());
        QVERIFY(l5->B_Print->isEnabled());
        QVERIFY(!l5->B_Exclui->isEnabled());
        l5->Free();
    }

    // Three clicks on one title: ascending, descending, ascending on the exact marker lines;
    // the filter dialog then starts from that order. TF_EntryGrid5 adds the WHERE marker only
    // when the text has none.
    void titleClicks() {
        auto* lista = ui::Form::Create<TF_ListaTeste>();
        lista->show();
        QStringList finais, primeiros;
        for (int i = 0; i < 3; ++i) {
            // The grid's own columns are made anew with every opening.
            lista->OnCliqueTitulo(*lista->grade, *lista->grade->ColumnByField("NOME"));
            const QStringList l = lista->Q_Lista.SQL.Lines();
            finais << l.mid(l.size() - 2).join(" | ");
            primeiros << Codigos(lista->Q_Lista).first();
        }
        QCOMPARE(finais, QStringList({"/* Clausula ORDER BY */ | ORDER BY \"nome\" ASC /* ORDER ASC */",
                                      "/* Clausula ORDER BY */ | ORDER BY \"nome\" DESC /* ORDER DESC */",
                                      "/* Clausula ORDER BY */ | ORDER BY \"nome\" ASC /* ORDER ASC */"}));
        QCOMPARE(primeiros, QStringList({"1", "3", "1"}));
        QVERIFY(lista->Q_Lista.SQL.Text().startsWith("SELECT * FROM (" + kSqlLista));
        QCOMPARE(lista->ULTIMO_ORDER_BY_Filtro, QString("\"nome\""));
        QStringList ordemDialogo;
        ui::Form::OnNextModal([&](ui::Form&) {
            for (int i = 0; i < F_FiltroGlobal->ListFieldOrderSelect->count(); ++i)
                ordemDialogo << F_FiltroGlobal->ListFieldOrderSelect->item(i)->text();
            QTest::mouseClick(F_FiltroGlobal->B_OK, Qt::LeftButton);
        });
        QTest::mouseClick(lista->B_Filtro, Qt::LeftButton);
        QCOMPARE(ordemDialogo, QStringList({"nome"}));
        QVERIFY(lista->Q_Lista.SQL.Text().trimmed().endsWith("/* Clausula ORDER BY */ order by \"nome\""));
        lista->Free();

        auto* l5 = ui::Form::Create<TF_Lista5Teste>();
        l5->show();
        auto preco = [&]() -> const ui::GridColumn& { return *l5->cxGridTV->ColumnByField("PRECO"); };
        l5->CliqueTitulo(*l5->cxGridTV, preco());
        QCOMPARE(l5->MainTable.SQL.Lines().mid(1),
                 QStringList({"/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"preco\""}));
        l5->CliqueTituloCxGrid(*l5->cxGridTV, preco());
        l5->CliqueTituloCxGrid(*l5->cxGridTV, preco());
        QCOMPARE(l5->MainTable.SQL.Lines().last(), QString("ORDER BY \"preco\" DESC"));
        QCOMPARE(Codigos(l5->MainTable).first(), QString("25"));
        l5->Free();
    }

    // The single-row refresh reads the row again (nothing written, no cached change left);
    // a row that no longer satisfies the window's SQL stays as it was.
    void atualizaValueFields() {
        auto* lista = ui::Form::Create<TF_ListaTeste>();
        lista->show();
        lista->Q_Lista.First();
        banco.Exec("UPDATE t_lista SET nome = 'Carne Moída', preco = 19.90 WHERE codigo = 1");
        lista->AtualizaValueFields("codigo");
        QCOMPARE(lista->Q_Lista.FieldByName("NOME").AsString(), QString("Carne Moída"));
        QCOMPARE(lista->Q_Lista.FieldByName("PRECO").AsFloat(), 19.9);
        QVERIFY(!lista->Q_Lista.UpdatesPending());
        QCOMPARE(lista->Q_Lista.RecNo(), 1);
        banco.Exec("UPDATE t_lista SET nome = 'Fora', ativo = 'N' WHERE codigo = 1");
        lista->AtualizaValueFields("codigo");
        QCOMPARE(lista->Q_Lista.FieldByName("NOME").AsString(), QString("Carne Moída"));
        QVERIFY_THROWS_EXCEPTION(orvex::Exception, lista->AtualizaValueFields("codigo; drop table t_lista"));
        lista->Free();
    }

    // The print button lists the grid under "Listagem " and the window's caption.
    void printListing() {
        QStringList titulos;
        int linhas = 0;
        report::Report::SetPreviewHandler([&](report::Report& r, QWidget*) {
            auto* t = dynamic_cast<report::Text*>(r.PageHeader().Find("QRLabel1"));
            titulos << (t ? t->Caption : QString("?"));
            linhas = r.GetDataSet() ? r.GetDataSet()->RecordCount() : -1;
        });
        auto* lista = ui::Form::Create<TF_ListaTeste>();
        lista->show();
        lista->B_Print->setEnabled(true);  // the derived window enables it
        QTest::mouseClick(lista->B_Print, Qt::LeftButton);
        QCOMPARE(linhas, 4);
        lista->Free();
        auto* l5 = ui::Form::Create<TF_Lista5Teste>();
        l5->show();
        QTest::mouseClick(l5->B_Print, Qt::LeftButton);
        l5->Free();
        QCOMPARE(titulos, QStringList({"Listagem Cadastro de Teste", "Listagem Fichas de Teste"}));
    }
};

QTEST_MAIN(ListTest)
#include "list_tests.moc"
