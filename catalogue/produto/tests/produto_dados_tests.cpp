// The product record's own operations without a window, on a test database: the rights and the
// workflow flag read for the session's login, the approval state, the code check of the row in
// edit, the language and GTIN check, the technical-sheet revision; the record's statements and
// the copy's against the push's list of pushed fields.
#include <QRegularExpression>
#include <QTest>
#include <algorithm>

#include "CatalogoTeste.h"
#include "catalogue/integracao/DocumentoProduto.h"
#include "catalogue/produto/ProdutoCopia.h"
#include "catalogue/produto/ProdutoDados.h"
#include "core/Exceptions.h"
#include "db/SqlText.h"
#include "ui/Widgets.h"

namespace {

// The product record opened on every product, as the list opens it.
struct Registro {
    TProdutoDados dados;
    Registro() {
        db::Query& q = dados.Q_Produto;
        q.ParamByName(QStringLiteral("ATIVO")).Value = QStringLiteral("T");
        q.ParamByName(QStringLiteral("UTILIZA_WORKFLOW")).Value = 0;
        q.ParamByName(QStringLiteral("SITUACAO_APROVACAO_HISTORICO")).Value = QStringLiteral("A");
        q.Open();
    }
    db::Query& Q() { return dados.Q_Produto; }
    db::Field& F(const char* nome) { return dados.Q_Produto.FieldByName(QLatin1String(nome)); }
    bool Posiciona(int codigo) { return Q().Locate(QStringLiteral("CODIGO_PRODUTO"), codigo); }
};

// Runs `f`; false when it ended with the silent abort.
bool Passa(const std::function<void()>& f) {
    try {
        f();
        return true;
    } catch (const orvex::EAbort&) {
        return false;
    }
}

// The items of a list separated by the commas outside parentheses and quotes, trimmed.
QStringList Itens(const QString& lista) {
    QStringList itens{QString()};
    int nivel = 0;
    bool aspas = false;
    for (const QChar ch : lista) {
        if (ch == u'\'') aspas = !aspas;
        if (!aspas && ch == u'(') ++nivel;
        if (!aspas && ch == u')') --nivel;
        if (!aspas && nivel == 0 && ch == u',')
            itens << QString();
        else
            itens.last() += ch;
    }
    for (QString& i : itens) i = i.trimmed();
    return itens;
}

// The inside of the parentheses that open at `abre`.
QString Dentro(const QString& texto, qsizetype abre) {
    int nivel = 0;
    for (qsizetype i = abre; i < texto.size(); ++i) {
        if (texto[i] == u'(') ++nivel;
        if (texto[i] == u')' && --nivel == 0) return texto.mid(abre + 1, i - abre - 1);
    }
    return {};
}

// The column list of "INSERT INTO t (columns) VALUES (values)" or "INSERT INTO t (columns)
// SELECT values FROM ...", and the values in the same order.
struct Insercao {
    QStringList colunas, valores;
    explicit Insercao(const QString& sql) {
        const qsizetype abre = sql.indexOf(u'(');
        const QString lista = Dentro(sql, abre);
        colunas = Itens(lista);
        const QString resto = sql.mid(abre + lista.size() + 2).trimmed();
        if (resto.startsWith(QLatin1String("VALUES"), Qt::CaseInsensitive))
            valores = Itens(Dentro(resto, resto.indexOf(u'(')));
        else if (resto.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
            valores = Itens(resto.mid(6, resto.indexOf(QRegularExpression(QStringLiteral("\\bFROM\\b"))) - 6));
    }
    // What the statement writes to the column; "nothing" when it writes nothing there.
    QString Valor(const QString& coluna) const {
        for (qsizetype i = 0; i < colunas.size(); ++i)
            if (colunas[i].compare(coluna, Qt::CaseInsensitive) == 0) return valores.value(i);
        return QStringLiteral("nothing");
    }
};

const char* const SQL_IDIOMAS = "SELECT * FROM orvex_ven.produto_pcp WHERE sequencial_produto = :SEQUENCIAL_PRODUTO";
const char* const SQL_GTIN = "SELECT * FROM orvex_ven.produto_ean WHERE sequencial_produto = :SEQUENCIAL_PRODUTO";

}  // namespace

class ProdutoDadosTest : public QObject {
    Q_OBJECT
    CatalogoTeste banco;
    app::DialogScript& script = banco.script;

private slots:
    void initTestCase() {
        if (!banco.Abre()) QSKIP("ORVEX_PGHOST is not set: no test database (see scripts/pgcluster.sh)");
    }
    void init() {
        // The product's writes take a product right on the server too.
        banco.Direitos(true, true);
        banco.LimpaProdutos();
        banco.Exec(QStringLiteral("DELETE FROM orvex_ven.produto_pcp; DELETE FROM orvex_ven.produto_ean"));
        banco.Inicio();
    }
    void cleanup() { banco.Fim(); }

    // The rights row of the login and the company's workflow switch give the three flags; a
    // missing row gives none (flags that were on before are turned off).
    void permissoes_data() {
        QTest::addColumn<int>("pd");      // -1: no rights row
        QTest::addColumn<int>("fiscal");
        QTest::addColumn<int>("workflow");  // -1: no parameter row
        QTest::newRow("sem linhas") << -1 << -1 << -1;
        QTest::newRow("só P&D") << 1 << 0 << 0;
        QTest::newRow("só fiscal, com workflow") << 0 << 1 << 1;
        QTest::newRow("ambos, sem parâmetro") << 1 << 1 << -1;
        QTest::newRow("nenhum direito") << 0 << 0 << 0;
    }
    void permissoes() {
        QFETCH(int, pd);
        QFETCH(int, fiscal);
        QFETCH(int, workflow);
        if (pd < 0) banco.Administra(QStringLiteral("DELETE FROM orvex_ven.permissao_produto"));
        else banco.Direitos(pd == 1, fiscal == 1);
        if (workflow < 0) banco.Administra(QStringLiteral("DELETE FROM orvex_mat.parametro_materiais"));
        else banco.Workflow(workflow == 1);
        TProdutoDados d;
        d.vPermissaoProdutoPD = d.vPermissaoProdutoFISCAL = d.vUtilizaAprovacaoWorkflow = true;
        d.CarregaPermissoes();
        QCOMPARE(d.vPermissaoProdutoPD, pd == 1);
        QCOMPARE(d.vPermissaoProdutoFISCAL, fiscal == 1);
        QCOMPARE(d.vUtilizaAprovacaoWorkflow, workflow == 1);
    }

    // The material's newest history row decides the approval state, with the workflow only.
    void situacaoAprovacao_data() {
        QTest::addColumn<bool>("workflow");
        QTest::addColumn<QString>("historico");  // the situation of one unblock row; empty: no row
        QTest::addColumn<QString>("situacao");
        QTest::newRow("sem workflow, pendente") << false << "P" << "A";
        QTest::newRow("workflow, sem histórico") << true << "" << "A";
        QTest::newRow("workflow, pendente") << true << "P" << "P";
        QTest::newRow("workflow, reprovado") << true << "R" << "R";
    }
    void situacaoAprovacao() {
        QFETCH(bool, workflow);
        QFETCH(QString, historico);
        QFETCH(QString, situacao);
        banco.Produto(101, QStringLiteral("PRODUTO TESTE"));
        if (!historico.isEmpty()) banco.Historico(101, QStringLiteral("D"), historico);
        TProdutoDados d;
        d.vUtilizaAprovacaoWorkflow = workflow;
        QCOMPARE(d.retornaSituacaoAprovacao(101), situacao);
    }

    // The code typed into the row in edit: one that another product holds is refused over the
    // window and the row gets the remembered code back; a free one stays.
    void codigoProduto_data() {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("de outro produto")
            << 102 << "Operação não permitida! Já existe um material cadastrado com este código de Produto (102).";
        QTest::newRow("livre") << 900 << "";
    }
    void codigoProduto() {
        QFETCH(int, codigo);
        QFETCH(QString, mensagem);
        banco.Produto(101, QStringLiteral("PRODUTO TESTE"));
        banco.Produto(102, QStringLiteral("OUTRO"));
        Registro r;
        QVERIFY(r.Posiciona(101));
        r.Q().Edit();
        r.F("CODIGO_PRODUTO").SetValue(codigo);
        QWidget janela;
        const bool passou = Passa([&] {
            QVERIFY(r.dados.validaCodigoProduto(codigo, r.F("SEQUENCIAL_PRODUTO").AsFloat(), 101, &janela));
        });
        QCOMPARE(passou, mensagem.isEmpty());
        QCOMPARE(script.LastText(), mensagem);
        QCOMPARE(r.F("CODIGO_PRODUTO").AsInteger(), mensagem.isEmpty() ? codigo : 101);
        QCOMPARE(r.Q().State(), db::DataSetState::Edit);
        r.Q().Cancel();
    }

    // The language and GTIN lists: both opened again for the product (they were showing
    // another product's rows), a list with no row refused while its page is shown, nothing
    // checked while the switch is off; a new product refused turns the switch off.
    void tabelasFilhas_data() {
        QTest::addColumn<bool>("idioma");
        QTest::addColumn<bool>("gtin");
        QTest::addColumn<bool>("paginaIdiomas");  // the languages page is shown
        QTest::addColumn<bool>("validar");
        QTest::addColumn<bool>("novo");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("validarDepois");
        const QString semIdioma = "É obrigatório informar ao menos um Idioma para o Produto!";
        const QString semGtin = "É obrigatório informar ao menos registro GTIN";
        QTest::newRow("ambas") << true << true << true << true << false << "" << true;
        QTest::newRow("sem idioma") << false << true << true << true << false << semIdioma << true;
        QTest::newRow("sem GTIN") << true << false << true << true << false << semGtin << true;
        QTest::newRow("sem nenhuma") << false << false << true << true << false << semIdioma << true;
        QTest::newRow("sem idioma, página oculta") << false << true << false << true << false << "" << true;
        QTest::newRow("verificação desligada") << false << false << true << false << false << "" << false;
        QTest::newRow("produto novo") << false << false << true << true << true << semIdioma << false;
    }
    void tabelasFilhas() {
        QFETCH(bool, idioma);
        QFETCH(bool, gtin);
        QFETCH(bool, paginaIdiomas);
        QFETCH(bool, validar);
        QFETCH(bool, novo);
        QFETCH(QString, mensagem);
        QFETCH(bool, validarDepois);
        const double seq = banco.Produto(101, QStringLiteral("PRODUTO TESTE"));
        const double outro = banco.Produto(102, QStringLiteral("OUTRO"));
        banco.Exec(QStringLiteral("INSERT INTO orvex_pcp.idioma (id_idioma, descricao, unicode) VALUES (1, 'PT', 0) "
                                  "ON CONFLICT DO NOTHING"));
        auto linhas = [&](double s, bool comIdioma, bool comGtin, int id) {
            if (comIdioma)
                banco.Exec(QStringLiteral("INSERT INTO orvex_ven.produto_pcp VALUES (%1, 1, %2, 'X', 'X')").arg(id).arg(s));
            if (comGtin)
                banco.Exec(QStringLiteral("INSERT INTO orvex_ven.produto_ean (id_produto_ean, sequencial_produto, "
                                          "codigo_ean) VALUES (%1, %2, '7890000000017')")
                               .arg(id)
                               .arg(s));
        };
        linhas(outro, true, true, 1);
        linhas(seq, idioma, gtin, 2);

        Registro r;
        QVERIFY(r.Posiciona(101));
        if (novo) r.Q().Insert();
        else r.Q().Edit();
        db::Query idiomas, ean;
        for (auto [q, sql] : {std::pair{&idiomas, SQL_IDIOMAS}, std::pair{&ean, SQL_GTIN}}) {
            q->SQL.SetText(QString::fromLatin1(sql));
            q->ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value = outro;
            q->Open();
        }
        ui::PageControl abas;
        auto* abaIdiomas = new ui::TabSheet(&abas, QStringLiteral("TabIdiomas"), QStringLiteral("Idiomas"));
        auto* abaGtin = new ui::TabSheet(&abas, QStringLiteral("tabGtin"), QStringLiteral("GTIN"));
        abaIdiomas->SetTabVisible(paginaIdiomas);
        r.dados.ValidarTabelasFilhasProduto = validar;

        const bool passou =
            Passa([&] { r.dados.validaTabelasFilhasProduto({&idiomas, abaIdiomas, &ean, abaGtin}, nullptr); });
        QCOMPARE(passou, mensagem.isEmpty());
        QCOMPARE(script.LastText(), mensagem);
        QCOMPARE(r.dados.ValidarTabelasFilhasProduto, validarDepois);
        if (validar) QCOMPARE(idiomas.ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value.toDouble(), novo ? 0.0 : seq);
        r.Q().Cancel();
    }

    // The sheet's revision is raised and committed; a row being looked at shows the new number,
    // a row in edit keeps what is typed in it.
    void numeroRevisao_data() {
        QTest::addColumn<bool>("emEdicao");
        QTest::newRow("em consulta") << false;
        QTest::newRow("em edição") << true;
    }
    void numeroRevisao() {
        QFETCH(bool, emEdicao);
        const double seq =
            banco.Produto(101, QStringLiteral("PRODUTO TESTE"), QStringLiteral("numero_revisao"), QStringLiteral("4"));
        Registro r;
        QVERIFY(r.Posiciona(101));
        if (emEdicao) r.Q().Edit();
        r.dados.atualizaNumeroRevisaoFichaTecnica(seq);
        QCOMPARE(banco.Committed(QStringLiteral("SELECT numero_revisao FROM orvex_ven.produto")), QString("5"));
        QCOMPARE(r.F("NUMERO_REVISAO").AsInteger(), emEdicao ? 4 : 5);
        QCOMPARE(r.Q().State(), emEdicao ? db::DataSetState::Edit : db::DataSetState::Browse);
        if (emEdicao) r.Q().Cancel();
    }

    // Each pushed field of the push's list is in the record (a field of the select), stored
    // from that field by the record's insert and update, and carried over by the copy's insert:
    // the push reads the stored row, so a column left out of one of them would push a value
    // nobody wrote.
    void camposEnviados_data() {
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("campo");
        for (const integracao::MembroDocumento& m : integracao::MembrosProduto)
            if (m.campo) QTest::newRow(m.chave) << QString::fromLatin1(m.coluna) << QString::fromLatin1(m.campo);
        QVERIFY(!integracao::CamposEnviadosProduto().isEmpty());
    }
    void camposEnviados() {
        QFETCH(QString, coluna);
        QFETCH(QString, campo);
        Registro r;
        QVERIFY2(r.Q().FindField(campo), "not a field of the record's select");

        const Insercao insercao(r.dados.Upd_Produto.InsertSQL.Text());
        QCOMPARE(insercao.colunas.size(), insercao.valores.size());
        QVERIFY2(insercao.Valor(coluna).compare(u':' + campo, Qt::CaseInsensitive) == 0,
                 qPrintable(QStringLiteral("the record's insert writes ") + insercao.Valor(coluna)));

        const auto alteracao = db::SplitWriteStatement(r.dados.Upd_Produto.ModifySQL.Text());
        QVERIFY(alteracao);
        QVERIFY2(std::any_of(alteracao->assignments.begin(), alteracao->assignments.end(),
                             [&](const db::WriteStatement::Assignment& a) {
                                 return a.column.compare(coluna, Qt::CaseInsensitive) == 0 &&
                                        a.expression.trimmed().compare(u':' + campo, Qt::CaseInsensitive) == 0;
                             }),
                 "not stored from its field by the record's update");

        const Insercao copia(produto::SqlInsereProduto());
        QCOMPARE(copia.colunas.size(), copia.valores.size());
        QVERIFY2(copia.Valor(coluna).compare(coluna, Qt::CaseInsensitive) == 0,
                 qPrintable(QStringLiteral("the copy's insert writes ") + copia.Valor(coluna)));
    }
};

QTEST_MAIN(ProdutoDadosTest)
#include "produto_dados_tests.moc"
