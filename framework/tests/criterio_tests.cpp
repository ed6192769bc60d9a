// The check of the filter dialogs' free criterion without a database: the walk of the parse
// tree refuses what it does not know (an invented node kind, an unknown key, a known kind with
// a value it does not list), the rules of the subqueries' relations and columns, and the
// arguments that must be constants where a value could otherwise grow with each nesting. The
// criteria a user writes and those refused through the dialogs are in list_tests.
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "CriterioPermitido.h"
#include "core/Exceptions.h"

namespace {

const QStringList kCampos = {QStringLiteral("codigo"), QStringLiteral("nome"), QStringLiteral("criado"),
                             QStringLiteral("preco"), QStringLiteral("NomeMisto")};

// Two relations a login may read; any other name is one it may not.
std::optional<criterio::Relacao> Relacoes(const QString& esquema, const QString& nome) {
    if ((esquema.isEmpty() || esquema == QLatin1String("orvex_mat")) && nome == QLatin1String("grupo"))
        return criterio::Relacao{{QStringLiteral("codigo"), QStringLiteral("grupo")}};
    if (esquema.isEmpty() && nome == QLatin1String("preco_tabela"))
        return criterio::Relacao{{QStringLiteral("codigo_item"), QStringLiteral("valor")}};
    return std::nullopt;
}

// The reason of a refusal; empty when the criterion passes.
QString Motivo(const std::function<void()>& verifica) {
    try {
        verifica();
    } catch (const orvex::Exception& e) {
        return e.Message().isEmpty() ? QStringLiteral("(recusado sem motivo)") : e.Message();
    }
    return {};
}

QJsonValue Json(const char* texto) { return QJsonDocument::fromJson(texto).object(); }

}  // namespace

class CriterioTest : public QObject {
    Q_OBJECT

private slots:
    // The walk is a closed list: a node kind it does not know, a key it does not list in a kind
    // it knows, and a known kind with a value it does not list are refused. The first row is a
    // tree it knows, so that the table tests the refusals and not a walk that refuses all.
    void arvoreFechada_data() {
        QTest::addColumn<QByteArray>("arvore");
        QTest::addColumn<QString>("motivo");  // empty: passes
        QTest::newRow("known: \"nome\" = 'x'")
            << QByteArray(R"({"A_Expr":{"kind":"AEXPR_OP","name":[{"String":{"sval":"="}}],
                "lexpr":{"ColumnRef":{"fields":[{"String":{"sval":"nome"}}]}},"rexpr":{"A_Const":{"sval":{"sval":"x"}}}}})")
            << "";
        QTest::newRow("invented node kind")
            << QByteArray(R"({"NoDeAmanha":{"arg":{"A_Const":{"ival":{"ival":1}}}}})") << "a construção NoDeAmanha";
        QTest::newRow("invented node inside a known one")
            << QByteArray(R"({"BoolExpr":{"boolop":"NOT_EXPR","args":[{"NoDeAmanha":{}}]}})") << "a construção NoDeAmanha";
        QTest::newRow("unknown key of a known kind")
            << QByteArray(R"({"NullTest":{"arg":{"A_Const":{"isnull":true}},"nulltesttype":"IS_NULL","novidade":1}})")
            << "com novidade";
        QTest::newRow("unknown A_Expr kind")
            << QByteArray(R"({"A_Expr":{"kind":"AEXPR_FUTURO","name":[{"String":{"sval":"="}}],
                "lexpr":{"A_Const":{"ival":{}}},"rexpr":{"A_Const":{"ival":{}}}}})")
            << "AEXPR_FUTURO";
        QTest::newRow("unknown boolean operator")
            << QByteArray(R"({"BoolExpr":{"boolop":"XOR_EXPR","args":[{"A_Const":{"boolval":{}}}]}})") << "BoolExpr";
        QTest::newRow("unknown subquery kind")
            << QByteArray(R"({"SubLink":{"subLinkType":"CTE_SUBLINK","subselect":{"SelectStmt":{}}}})")
            << "uma subconsulta só cabe em IN";
        QTest::newRow("unknown server value")
            << QByteArray(R"({"SQLValueFunction":{"op":"SVFOP_CURRENT_SCHEMA","typmod":-1}})") << "CURRENT_SCHEMA";
        QTest::newRow("unknown constant kind") << QByteArray(R"({"A_Const":{"bsval":{"bsval":"b1"}}})") << "com bsval";
        QTest::newRow("unknown clause of a subquery")
            << QByteArray(R"({"SubLink":{"subLinkType":"EXISTS_SUBLINK","subselect":{"SelectStmt":{
                "targetList":[{"ResTarget":{"val":{"A_Const":{"ival":{"ival":1}}}}}],
                "fromClause":[{"RangeVar":{"relname":"grupo","inh":true,"relpersistence":"p"}}],
                "clausulaNova":[],"limitOption":"LIMIT_OPTION_DEFAULT","op":"SETOP_NONE"}}}})")
            << "clausulaNova";
        QTest::newRow("not a node") << QByteArray(R"({"A":{},"B":{}})") << "não pôde ser lido";
    }
    void arvoreFechada() {
        QFETCH(QByteArray, arvore);
        QFETCH(QString, motivo);
        const QJsonValue v = Json(arvore.constData());
        QVERIFY2(v.isObject(), arvore.constData());
        const QString obtido = Motivo([&] { criterio::VerificaExpressao(v, kCampos, Relacoes); });
        if (motivo.isEmpty())
            QVERIFY2(obtido.isEmpty(), qPrintable(obtido));
        else
            QVERIFY2(obtido.contains(motivo), qPrintable(QStringLiteral("%1 | %2").arg(motivo, obtido)));
    }

    // Names as the server resolves them: fields of the list (unquoted names fold to small
    // letters), X.field, the columns of a subquery's relations by alias or name, the innermost
    // relation first; a relation.name that is no column (which the server would read as a call
    // of the function name), a whole row and a relation the login may not read are refused.
    // Arguments that could make a value grow with each nesting must be constants.
    void criterios_data() {
        QTest::addColumn<QString>("criterio");
        QTest::addColumn<QString>("motivo");  // empty: passes
        QTest::newRow("quoted and folded names") << "\"nome\" = 'a' AND NOME = 'a' AND \"NomeMisto\" > 0" << "";
        QTest::newRow("quoted name in capitals") << "\"NOME\" = 'a'" << "NOME não é um campo da lista";
        QTest::newRow("X.field") << "x.preco > 1 AND X.\"codigo\" = 2" << "";
        QTest::newRow("other alias") << "y.preco > 1" << "A tabela y não está no critério";
        QTest::newRow("function as X.name") << "x.row_to_json IS NULL" << "row_to_json não é um campo de x";
        QTest::newRow("whole row") << "x IS NOT NULL" << "x não é um campo da lista";
        QTest::newRow("three parts") << "orvex.x.nome = 'a'" << "campo ou tabela.campo";
        QTest::newRow("subquery by alias, correlated")
            << "EXISTS (SELECT 1 FROM orvex_mat.grupo g WHERE g.codigo = x.codigo AND g.grupo = nome)" << "";
        QTest::newRow("subquery by name, nested")
            << "codigo IN (SELECT codigo FROM grupo WHERE grupo.grupo IN "
               "(SELECT codigo_item FROM preco_tabela WHERE valor > preco))"
            << "";
        QTest::newRow("inner relation shadows the list's alias")
            << "EXISTS (SELECT 1 FROM grupo x WHERE x.preco > 0)" << "preco não é um campo de x";
        QTest::newRow("column of no relation") << "codigo IN (SELECT valor FROM grupo)"
                                               << "valor não é um campo da lista nem das tabelas da subconsulta";
        QTest::newRow("relation not readable")
            << "EXISTS (SELECT 1 FROM orvex_sessao.dados)" << "não pode ler orvex_sessao.dados";
        QTest::newRow("alias renaming columns") << "EXISTS (SELECT 1 FROM grupo g(a, b) WHERE a = 1)" << "não pode renomear as colunas de grupo";
        QTest::newRow("two columns in IN") << "codigo IN (SELECT codigo, grupo FROM grupo)" << "uma só coluna";
        QTest::newRow("lpad to 1000") << "lpad(nome, 1000, '0') <> ''" << "";
        QTest::newRow("lpad past 1000") << "lpad(nome, 1001, '0') <> ''" << "de 0 a 1000";
        QTest::newRow("lpad length computed") << "lpad(nome, codigo, '0') <> ''" << "de 0 a 1000";
        QTest::newRow("replace shrinking") << "replace(nome, 'ab', 'c') = 'x'" << "";
        QTest::newRow("replace growing") << "replace(nome, 'a', 'aaaaaaaaaa') = 'x'" << "não pode ser mais longo";
        QTest::newRow("replace by a column") << "replace(nome, 'a', nome) = 'x'" << "entre apóstrofos";
        QTest::newRow("to_char format computed") << "to_char(criado, nome) = 'x'" << "o formato deve ser um texto";
        QTest::newRow("concat_ws separator computed") << "concat_ws(nome, nome, nome) = 'x'" << "o separador deve ser";
        QTest::newRow("longest criterion") << QString(criterio::TamanhoMaximoCriterio - 5, QLatin1Char(' ')) + "1 = 1"
                                           << "";
        QTest::newRow("too long") << QString(criterio::TamanhoMaximoCriterio - 4, QLatin1Char(' ')) + "1 = 1"
                                  << "mais de 8000 caracteres";
        QTest::newRow("deep nesting") << QString("abs(").repeated(1500) + "1" + QString(1500, QLatin1Char(')')) + " = 1"
                                      << "um dentro do outro";
    }
    void criterios() {
        QFETCH(QString, criterio);
        QFETCH(QString, motivo);
        const QString obtido = Motivo([&] { criterio::Verifica(criterio, kCampos, Relacoes); });
        if (motivo.isEmpty())
            QVERIFY2(obtido.isEmpty(), qPrintable(obtido));
        else
            QVERIFY2(obtido.contains(motivo), qPrintable(QStringLiteral("%1 | %2").arg(motivo, obtido)));
    }
};

QTEST_MAIN(CriterioTest)
#include "criterio_tests.moc"
