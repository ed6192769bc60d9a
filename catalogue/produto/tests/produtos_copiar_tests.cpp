// The product copy: the dialog as the user drives it (origin confirmed, OK pressed, answers
// scripted), and the copy itself on two sessions at once. Results are read through a second
// connection that sees only what was committed.
#include <QTest>
#include <atomic>
#include <memory>
#include <thread>

#include "CatalogoTeste.h"
#include "app/Application.h"
#include "catalogue/produto/ProdutoCopia.h"
#include "catalogue/produto/U_Produtos.h"
#include "catalogue/produto/U_ProdutosCopiar.h"
#include "core/Exceptions.h"
#include "db/Database.h"
#include "db/Transaction.h"

namespace {

// Origin product 500 (material 500) and three products its child rows point to.
const char* const Origem = R"SQL(
INSERT INTO orvex_mat.unidade_medida VALUES ('KG', 'Quilo'), ('CX', 'Caixa'), ('PC', 'Peca') ON CONFLICT DO NOTHING;
INSERT INTO orvex_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa, ativo)
VALUES (1, 'ALMOX CENTRAL', 1, 1), (2, 'ALMOX FRIO', 1, 1) ON CONFLICT DO NOTHING;
INSERT INTO orvex_pcp.idioma (id_idioma, descricao) VALUES (1, 'PORTUGUES'), (2, 'INGLES') ON CONFLICT DO NOTHING;
INSERT INTO orvex_ven.layout_exp (id_layout_exp, descricao, ativo) VALUES (7, 'ETIQUETA ATIVA', 1), (8, 'ETIQUETA VELHA', 0)
ON CONFLICT DO NOTHING;
INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, codigo_material, descricao, codigo_unidade_medida,
  codigo_barra, aliquota_ipi, permite_tendal, quarto_traseiro, calcula_validade_sobre, observacao, dias_validade,
  padrao_codigo_barra, numero_revisao)
VALUES (900500, 500, 500, 'LINGUICA TOSCANA', 'KG', '7890000005', 5.5, 1, 1, 'P', 'SEM GLUTEN', 30, '13', 4),
       (900501, 501, 501, 'TEMPERO', 'KG', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
       (900502, 502, 502, 'TRIPA', 'KG', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
       (900503, 503, 503, 'LINGUICA FINA', 'KG', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
UPDATE orvex_mat.material SET id_layout_exp = 7 WHERE codigo_material = 500;
)SQL";

const char* const Filhas = R"SQL(
INSERT INTO orvex_ven.composicao VALUES (nextval('orvex_ven.sq_composicao'), 900500, 900501, 1, 0.25, 1, 0, 40, 25),
  (nextval('orvex_ven.sq_composicao'), 900500, 900502, 2, 1, 0, 1, 60, 75);
INSERT INTO orvex_ven.composicao_rastreabilidade VALUES (nextval('orvex_ven.sq_composicao_rastreabilidade'), 900500, 900501);
INSERT INTO orvex_ven.grupo_produto VALUES (nextval('orvex_ven.sq_grupo_produto'), 900500, 900503);
INSERT INTO orvex_ven.produto_pcp VALUES (nextval('orvex_ven.sq_produto_pcp'), 1, 900500, 'LINGUICA TOSCANA', 'LINGUICA'),
  (nextval('orvex_ven.sq_produto_pcp'), 2, 900500, 'TUSCAN SAUSAGE', 'SAUSAGE');
INSERT INTO orvex_ven.composicao_certificado VALUES (nextval('orvex_ven.sq_composicao_certificado'), 900500, 'CARNE SUINA', 90, 90),
  (nextval('orvex_ven.sq_composicao_certificado'), 900500, 'SAL', 10, 10);
INSERT INTO orvex_ven.tabela_nutricional VALUES (nextval('orvex_ven.sq_tabela_nutricional'), 900500, 1, 'PROTEINA', 14, 19),
  (nextval('orvex_ven.sq_tabela_nutricional'), 900500, 2, 'SODIO', 0.6, 25);
INSERT INTO orvex_ven.produto_similar_pallet VALUES (nextval('orvex_ven.sq_produto_similar_pallet'), 900500, 900503);
INSERT INTO orvex_ven.cota_venda_produto VALUES (nextval('orvex_ven.sq_cota_venda_produto'), 31, 900500);
INSERT INTO orvex_mat.fornecedor (codigo_fornecedor, razao_social) VALUES (77, 'FRIGORIFICO TESTE')
  ON CONFLICT (codigo_fornecedor) DO NOTHING;
INSERT INTO orvex_mat.material_fornecedor VALUES (nextval('orvex_mat.sq_material_fornecedor'), 77, 500, 'LING TOSC', 'CX',
  'F-500', 'EMBUTIDOS', 'FRESCOS', 'SUINOS', 'LINGUICAS');
INSERT INTO orvex_mat.estoque (codigo_almoxarifado, codigo_material, id_endereco_almoxarifado, ativo, codigo_unidade_medida,
  estoque_minimo, estoque_maximo, codigo_identificacao, xyz) VALUES (1, 500, NULL, 1, 'KG', 10, 100, NULL, 'Y'),
  (2, 500, NULL, 0, 'CX', 0, 5, NULL, 'Z');
INSERT INTO orvex_mat.conversao_unidade VALUES (500, 'CX', 12, 1), (500, 'PC', 0.5, 0);
)SQL";

// Each child table: its name, its key, and the column that points to the product or material.
struct Filha {
    const char* tabela;
    const char* chave;
    const char* pai;  // sequencial_produto or codigo_material
};
const Filha TabelasFilhas[] = {
    {"orvex_ven.composicao", "sequencial_composicao", "sequencial_produto"},
    {"orvex_ven.composicao_rastreabilidade", "id_composicao_rastreabilidade", "sequencial_produto"},
    {"orvex_ven.grupo_produto", "id_grupo_produto", "sequencial_produto"},
    {"orvex_ven.produto_pcp", "id_produto_pcp", "sequencial_produto"},
    {"orvex_ven.composicao_certificado", "id_composicao_certificado", "sequencial_produto"},
    {"orvex_ven.tabela_nutricional", "id_tabela_nutricional", "sequencial_produto"},
    {"orvex_ven.produto_similar_pallet", "id_produto_similar_pallet", "sequencial_produto"},
    {"orvex_ven.cota_venda_produto", "id_cota_venda_produto", "sequencial_produto"},
    {"orvex_mat.material_fornecedor", "sequencial_material_fornecedor", "codigo_material"},
    {"orvex_mat.estoque", "codigo_material", "codigo_material"},
    {"orvex_mat.conversao_unidade", "codigo_material", "codigo_material"},
};

}  // namespace

class ProdutosCopiarTest : public QObject {
    Q_OBJECT
    CatalogoTeste banco;

    // The child rows of a product (or of its material), every column but the key, the pointer
    // to the parent and, for supplier rows, the supplier's code of the material (it becomes
    // the new material's code), in a fixed order.
    QString Linhas(const Filha& f, double pai) const {
        return banco.Committed(QStringLiteral("SELECT coalesce(jsonb_agg(j ORDER BY j::text), '[]')::text FROM "
                                              "(SELECT to_jsonb(t) - '%2' - '%3' - 'codigo_material_fornecedor' j "
                                              "FROM %1 t WHERE %3 = %4) x")
                                   .arg(QLatin1String(f.tabela), QLatin1String(f.chave), QLatin1String(f.pai))
                                   .arg(qint64(pai)));
    }
    int Contagem(const QString& sql) const { return banco.Committed(sql).toInt(); }
    int ProdutosNovos() const { return Contagem(QStringLiteral("SELECT count(*) FROM orvex_ven.produto WHERE codigo_produto NOT IN (500, 501, 502, 503)")); }
    int FilhasNovas() const {
        int n = 0;
        for (const Filha& f : TabelasFilhas)
            n += Contagem(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 NOT IN (900500, 500)")
                              .arg(QLatin1String(f.tabela), QLatin1String(f.pai)));
        return n;
    }
    // The dialog with the origin confirmed (the new code drawn).
    JanelaTeste<TF_ProdutosCopiar> Dialogo(int origem = 500) {
        auto d = CriaJanela<TF_ProdutosCopiar>(nullptr, QStringLiteral("Produtos"));
        d->edt_CodigoOrigem->SetValue(origem);
        d->edt_CodigoOrigemExit();
        return d;
    }
    // OK as the user presses it; an exception that reaches the error window is kept.
    QString Ok(TF_ProdutosCopiar& d) {
        QString erro;
        try {
            d.SpeedButton2Click();
        } catch (const orvex::EAbort&) {
        } catch (const orvex::Exception& e) {
            erro = e.Message();
        }
        return erro;
    }
    QStringList Mensagens() const {
        QStringList m;
        for (const app::ShownMessage& s : banco.script.shown) m << s.caption + QLatin1Char('|') + s.text;
        return m;
    }

private slots:
    void initTestCase() {
        if (!banco.Abre()) QSKIP("ORVEX_PGHOST is not set: no test database (see scripts/pgcluster.sh)");
        qputenv("ORVEX_WEBHOOK_CONNECT_TIMEOUT", "1");
        qputenv("ORVEX_WEBHOOK_TIMEOUT", "1.5");
    }
    void init() {
        // The product's writes take a product right on the server too.
        banco.Direitos(true, true);
        banco.Inicio();
        banco.Administra(QStringLiteral("DELETE FROM orvex_mat.integracao_api"));
        banco.Admin(QStringLiteral("TRUNCATE orvex_ven.produto, orvex_mat.material CASCADE"));
        banco.Exec(QString::fromUtf8(Origem));
    }
    void cleanup() { banco.Fim(); }

    // Every kind of child row comes over, column by column (less the keys); the product row
    // takes the origin's copied columns, its own codes and a bar code from its sequence, and
    // the columns outside the copy start empty. The dialog then offers another copy.
    void copiaComTodasAsFilhas() {
        banco.Exec(QString::fromUtf8(Filhas));
        auto d = Dialogo();
        const double seq = d->vSQ_Produto, codigo = d->edt_NovoCodigo->Value();
        QVERIFY(seq > 0 && codigo > 0);
        banco.script.Answer(app::mrNo);
        QCOMPARE(Ok(*d), QString());
        QCOMPARE(banco.script.LastText(),
                 QStringLiteral("Operação concluída com sucesso! \rNovo Produto cadastrado.\rDeseja realizar uma nova cópia?"));
        QCOMPARE(d->ModalResult(), int(app::mrCancel));
        QVERIFY(d->geraNumero);

        QCOMPARE(banco.CommittedRows(QStringLiteral(
                     "SELECT sequencial_produto, codigo_material, codigo_barra, descricao, aliquota_ipi, permite_tendal, "
                     "quarto_traseiro, calcula_validade_sobre, observacao, dias_validade, padrao_codigo_barra, numero_revisao "
                     "FROM orvex_ven.produto WHERE codigo_produto = %1").arg(qint64(codigo))),
                 QStringList{QStringLiteral("%1 | %2 | %1 | LINGUICA TOSCANA | 5.5 | 1 | 1 | P | SEM GLUTEN | 30 | <null> | <null>")
                                 .arg(qint64(seq))
                                 .arg(qint64(codigo))});
        for (const Filha& f : TabelasFilhas) {
            const bool material = QLatin1String(f.pai) == QLatin1String("codigo_material");
            const QString origem = Linhas(f, material ? 500 : 900500);
            QVERIFY2(origem != QLatin1String("[]"), f.tabela);
            QCOMPARE(Linhas(f, material ? codigo : seq), origem);
        }
        // The supplier's code of the material is the new material's code.
        QCOMPARE(banco.CommittedRows(QStringLiteral("SELECT codigo_material_fornecedor FROM orvex_mat.material_fornecedor "
                                                    "WHERE codigo_material = %1").arg(qint64(codigo))),
                 QStringList{QString::number(qint64(codigo))});
        QCOMPARE(Contagem(QStringLiteral("SELECT count(*) FROM orvex_mat.material WHERE codigo_material = %1").arg(qint64(codigo))), 1);
    }

    // A bar code equal to the sequence's digits is taken: the copy gets leading zeros. A
    // product without child rows gives the product row alone.
    void codigoDeBarrasComZeros() {
        auto d = Dialogo();
        const QString digitos = QString::number(qint64(d->vSQ_Produto));
        banco.Exec(QStringLiteral("INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, codigo_material, "
                                  "descricao, codigo_barra) VALUES (900601, 601, 601, 'A', '%1'), (900602, 602, 602, 'B', '0%1')")
                       .arg(digitos));
        banco.script.Answer(app::mrYes);
        QCOMPARE(Ok(*d), QString());
        QCOMPARE(d->ModalResult(), int(app::mrNone));  // Yes: the dialog stays for another copy
        QCOMPARE(banco.Committed(QStringLiteral("SELECT codigo_barra FROM orvex_ven.produto WHERE sequencial_produto = %1")
                                     .arg(digitos)),
                 QStringLiteral("00") + digitos);
        QCOMPARE(FilhasNovas(), 0);
    }

    // The refusals before and inside the transaction: what the user is told, and that nothing
    // of the copy is written.
    void recusas_data() {
        QTest::addColumn<QString>("preparo");
        QTest::addColumn<int>("origem");
        QTest::addColumn<int>("novoCodigo");  // 0: the drawn one
        QTest::addColumn<QString>("erro");    // through the error window
        QTest::addColumn<QStringList>("mensagens");
        QTest::newRow("no origin") << "" << 0 << 0 << ""
                                   << QStringList{".:: Adivertência ::.|Operação não realizada!\rCadastro de origem deve ser informado."};
        QTest::newRow("new code is a product") << "" << 500 << 503 << "Código digitado já existe." << QStringList{};
        QTest::newRow("new code is a material")
            << "INSERT INTO orvex_mat.material VALUES (7777, 'SOBRA', 'KG')" << 500 << 7777 << ""
            << QStringList{"Erro|Já existe um Material com este Código Informado 7777 informe outro Código",
                           ".:: Erro ::.|Problemas ao Copiar Produto\rOperation aborted"};
        QTest::newRow("inactive label layout")
            << "UPDATE orvex_mat.material SET id_layout_exp = 8 WHERE codigo_material = 500" << 500 << 0 << ""
            << QStringList{"Erro|ATENÇÃO: O Layout (8) parametrizado nos Parâmetros Materiais, encontra-se \"Inativo\", alterar o "
                           "Layout no cadastro de Parâmetros! ",
                           ".:: Erro ::.|Problemas ao Copiar Produto\rOperation aborted"};
    }
    void recusas() {
        QFETCH(QString, preparo);
        QFETCH(int, origem);
        QFETCH(int, novoCodigo);
        QFETCH(QString, erro);
        QFETCH(QStringList, mensagens);
        banco.Exec(QString::fromUtf8(Filhas));
        if (!preparo.isEmpty()) banco.Exec(preparo);
        auto d = CriaJanela<TF_ProdutosCopiar>(nullptr, QStringLiteral("Produtos"));
        if (origem > 0) {
            d->edt_CodigoOrigem->SetValue(origem);
            d->edt_CodigoOrigemExit();
        }
        if (novoCodigo > 0) {
            d->edt_NovoCodigo->SetValue(novoCodigo);
            d->edt_NovoCodigoExit();
        }
        QCOMPARE(Ok(*d), erro);
        QCOMPARE(Mensagens(), mensagens);
        QCOMPARE(ProdutosNovos(), 0);
        QCOMPARE(FilhasNovas(), 0);
        QVERIFY(!banco.banco.InTransaction());
    }

    // F3 in the origin code clicks its search button only while the search may run: the
    // button enabled and shown, the edit not read-only (it used to click whatever their state).
    // A drawn code that a product or a material holds already is passed over: its look-ups come
    // with the draw, as the origin is confirmed, and the next one is drawn.
    void sorteioPulaCodigoTomado_data() {
        QTest::addColumn<QString>("preparo");
        QTest::addColumn<int>("tomado");
        QTest::newRow("a product holds it") << "" << 500;
        QTest::newRow("a material holds it") << "INSERT INTO orvex_mat.material VALUES (8888, 'SOBRA', 'KG')" << 8888;
    }
    void sorteioPulaCodigoTomado() {
        QFETCH(QString, preparo);
        QFETCH(int, tomado);
        if (!preparo.isEmpty()) banco.Exec(preparo);
        banco.Superusuario(QStringLiteral("SELECT setval('orvex_mat.sq_codigo_material', %1)").arg(tomado - 1));
        auto d = CriaJanela<TF_ProdutosCopiar>(nullptr, QStringLiteral("Produtos"));
        d->edt_CodigoOrigem->SetValue(500);
        d->edt_CodigoOrigemExit();
        QVERIFY2(d->edt_NovoCodigo->Value() > tomado, qPrintable(QString::number(d->edt_NovoCodigo->Value())));
        QCOMPARE(d->vCOD_Material, d->edt_NovoCodigo->Value());
        QCOMPARE(banco.Committed(QStringLiteral("SELECT count(*) FROM orvex_ven.produto WHERE codigo_produto = %1 "
                                                "OR codigo_material = %1")
                                     .arg(qint64(d->edt_NovoCodigo->Value()))),
                 QStringLiteral("0"));
    }

    void f3NaOrigem_data() {
        QTest::addColumn<QString>("estado");
        QTest::newRow("liberada") << "";
        QTest::newRow("botão desabilitado") << "desabilitado";
        QTest::newRow("botão oculto") << "oculto";
        QTest::newRow("campo somente leitura") << "leitura";
    }
    void f3NaOrigem() {
        QFETCH(QString, estado);
        auto d = CriaJanela<TF_ProdutosCopiar>(nullptr, QStringLiteral("Produtos"));
        int cliques = 0;
        d->b_CodigoOrigem->OnClick = [&cliques](QObject*) { ++cliques; };
        d->b_CodigoOrigem->setEnabled(estado != u"desabilitado");
        d->b_CodigoOrigem->setVisible(estado != u"oculto");
        d->edt_CodigoOrigem->setReadOnly(estado == u"leitura");
        int key = Qt::Key_F3;
        d->edt_CodigoOrigemKeyDown(key, Qt::NoModifier);
        QCOMPARE(cliques, estado.isEmpty() ? 1 : 0);
        QCOMPARE(key, estado.isEmpty() ? 0 : int(Qt::Key_F3));
    }

    // Typing 0 or a negative code asks for a drawn one: no product 0 or -5 appears.
    void novoCodigoNaoPositivo_data() {
        QTest::addColumn<int>("digitado");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -5;
    }
    void novoCodigoNaoPositivo() {
        QFETCH(int, digitado);
        auto d = Dialogo();
        d->edt_NovoCodigo->SetValue(digitado);
        d->edt_NovoCodigoExit();
        banco.script.Answer(app::mrNo);
        QCOMPARE(Ok(*d), QString());
        const double novo = d->edt_NovoCodigo->Value();
        QVERIFY(novo > 0);
        QCOMPARE(banco.CommittedRows(QStringLiteral("SELECT codigo_produto FROM orvex_ven.produto WHERE codigo_produto "
                                                    "NOT IN (500, 501, 502, 503)")),
                 QStringList{QString::number(qint64(novo))});
    }

    // "Yes, another copy": a free code typed next, then OK with nothing touched; each copy
    // gets its own product sequence and code.
    void segundaCopiaNoMesmoDialogo() {
        auto d = Dialogo();
        banco.script.Answer(app::mrYes);
        QCOMPARE(Ok(*d), QString());
        const double primeiro = d->edt_NovoCodigo->Value();
        d->edt_NovoCodigo->SetValue(8801);
        d->edt_NovoCodigoExit();
        banco.script.Answer(app::mrYes);
        QCOMPARE(Ok(*d), QString());
        QCOMPARE(banco.script.LastText(),
                 QStringLiteral("Operação concluída com sucesso! \rNovo Produto cadastrado.\rDeseja realizar uma nova cópia?"));
        banco.script.Answer(app::mrNo);
        QCOMPARE(Ok(*d), QString());
        const double terceiro = d->edt_NovoCodigo->Value();
        QVERIFY(terceiro != primeiro && terceiro != 8801);
        QList<qint64> codigos{qint64(primeiro), 8801, qint64(terceiro)};
        std::sort(codigos.begin(), codigos.end());
        const QString esperado = QStringLiteral("3 %1,%2,%3").arg(codigos[0]).arg(codigos[1]).arg(codigos[2]);
        QCOMPARE(banco.Committed(QStringLiteral("SELECT count(DISTINCT sequencial_produto) || ' ' || "
                                                "string_agg(codigo_produto::text, ',' ORDER BY codigo_produto) "
                                                "FROM orvex_ven.produto WHERE codigo_produto IN (%1, 8801, %2)")
                                     .arg(qint64(primeiro))
                                     .arg(qint64(terceiro))),
                 esperado);
    }

    // A key other than the product code that is taken is named as it is, not as a taken code.
    void outraChaveUnicaNomeada() {
        auto d = Dialogo();
        banco.Exec(QStringLiteral("INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, codigo_material, "
                                  "descricao, codigo_barra) VALUES (%1, 9701, 9701, 'OCUPA', 'X')")
                       .arg(qint64(d->vSQ_Produto)));
        QCOMPARE(Ok(*d), QString());
        const QString caixa = banco.script.LastText();
        QVERIFY2(caixa.startsWith(QStringLiteral("Problemas ao Copiar Produto\r")) && caixa.contains(QLatin1String("produto_pk")),
                 qPrintable(caixa));
        QCOMPARE(ProdutosNovos(), 1);  // only the row that held the sequence
    }

    // Without a push the commit goes with the rows: a child row the server refuses there, after
    // the product's row went in, leaves nothing of the copy committed, and the box tells the
    // server's message.
    void filhaRecusadaComOCommit() {
        banco.Exec(QString::fromUtf8(Filhas));
        auto d = Dialogo();
        const qint64 material = qint64(d->vCOD_Material);
        banco.Exec(QStringLiteral("INSERT INTO orvex_mat.material VALUES (%1, 'SOBRA', 'KG'); "
                                  "INSERT INTO orvex_mat.estoque (codigo_almoxarifado, codigo_material, ativo, codigo_unidade_medida, "
                                  "xyz) VALUES (1, %1, 1, 'KG', 'X')")
                       .arg(material));
        banco.script.Answer(app::mrNo);
        QCOMPARE(Ok(*d), QString());
        const QString caixa = banco.script.LastText();
        QVERIFY2(caixa.startsWith(QStringLiteral("Problemas ao Copiar Produto\r")) &&
                     caixa.contains(QLatin1String("estoque_pk")),
                 qPrintable(caixa));
        QCOMPARE(ProdutosNovos(), 0);
        QCOMPARE(FilhasNovas(), 1);  // the planted stock row only
        QVERIFY(!banco.banco.InTransaction());
    }

    // The push before the commit: an answer "OK" commits the copy; an endpoint that does not
    // answer leaves nothing and the box tells the push error.
    void envio_data() {
        QTest::addColumn<bool>("alcancavel");
        QTest::newRow("endpoint answers") << true;
        QTest::newRow("endpoint unreachable") << false;
    }
    void envio() {
        QFETCH(bool, alcancavel);
        banco.Exec(QString::fromUtf8(Filhas));
        ServidorHttp servidor;
        const QString url = alcancavel ? servidor.Url()
                                       : QStringLiteral("http://127.0.0.1:%1").arg(ServidorHttp::PortaFechada());
        banco.Administra(QStringLiteral("INSERT INTO orvex_mat.integracao_api (id_integracao_api, nome, url, usuario, senha) "
                                  "VALUES (1, 'CorvalisWebhooks', '%1', 'u', 'p')").arg(url));
        banco.Administra(QStringLiteral("INSERT INTO orvex_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, "
                                  "nome_recurso, stored_procedure, frequencia, resolve_automatico) "
                                  "VALUES (1, 1, 'Produtos', 'webhooks/produtos', 0, 0)"));
        auto d = Dialogo();
        const double codigo = d->edt_NovoCodigo->Value();
        banco.script.Answer(app::mrNo);
        QCOMPARE(Ok(*d), QString());
        if (alcancavel) {
            QCOMPARE(ProdutosNovos(), 1);
            QCOMPARE(servidor.Pedidos().size(), 1);
            QVERIFY(servidor.Pedidos().first().corpo.contains(QByteArray::number(qint64(codigo))));
        } else {
            QCOMPARE(ProdutosNovos(), 0);
            QCOMPARE(FilhasNovas(), 0);
            QVERIFY2(banco.script.LastText().startsWith(
                         QStringLiteral("Problemas ao Copiar Produto\rErro ao comunicar com o WebHooks \r")),
                     qPrintable(banco.script.LastText()));
            QCOMPARE(banco.script.shown.back().caption, QStringLiteral(".:: Erro ::."));
        }
        QVERIFY(!banco.banco.InTransaction());
    }

    // Two sessions copying to one code at once: the second waits for the first, then finds
    // the code taken; one copy stays.
    void copiasSimultaneas() {
        banco.Exec(QString::fromUtf8(Filhas));
        db::Database outro(QStringLiteral("Outro"));
        outro.Params.SetValue(QStringLiteral("SERVER NAME"), QString::fromStdString(banco.Conninfo()));
        outro.Open();
        auto copia = [](double seq) {
            produto::Copia c;
            c.codigoOrigem = 500;
            c.novoCodigo = c.codProduto = c.codMaterial = 8000;
            c.sqProduto = seq;
            return c;
        };
        // the product keys as the dialog draws them
        const double seqA = banco.Committed(QStringLiteral("SELECT nextval('orvex_ven.sq_produto')")).toDouble();
        const double seqB = banco.Committed(QStringLiteral("SELECT nextval('orvex_ven.sq_produto')")).toDouble();
        db::TransactionGuard primeira(banco.banco);
        produto::Copia a = copia(seqA);
        produto::CopiaProduto(banco.banco, a, {});
        std::atomic<bool> terminou{false};
        QString recusa;
        std::thread segunda([&] {
            produto::Copia b = copia(seqB);
            try {
                produto::CopiaProduto(outro, b, {});
            } catch (const orvex::Exception& e) {
                recusa = e.Message();
            }
            terminou = true;
        });
        QTest::qWait(400);
        const bool esperou = !terminou;
        primeira.Commit();
        segunda.join();
        QVERIFY(esperou);
        QCOMPARE(recusa, QStringLiteral("Código digitado já existe."));
        QCOMPARE(banco.CommittedRows(QStringLiteral("SELECT sequencial_produto FROM orvex_ven.produto WHERE codigo_produto = 8000")),
                 QStringList{QString::number(qint64(seqA))});
        QCOMPARE(Contagem(QStringLiteral("SELECT count(*) FROM orvex_ven.composicao WHERE sequencial_produto = %1")
                              .arg(qint64(seqB))),
                 0);
    }

    // From the product list: the dialog comes with the current product's code, and the list,
    // read again, has the copy.
    void copiaPelaLista() {
        banco.Direitos(true, true);
        banco.Workflow(false);
        Janela<TF_Produtos> w(ui::Form::Create<TF_Produtos>());
        w->Show();
        QApplication::processEvents();
        QVERIFY(w->Q_Produto.Locate(QStringLiteral("CODIGO_PRODUTO"), 500));
        QString origem, caption;
        double novo = 0;
        ui::Form::OnNextModal([&](ui::Form& f) {
            auto& d = static_cast<TF_ProdutosCopiar&>(f);
            caption = d.Caption();
            origem = d.edt_CodigoOrigem->text();
            app::Guard([&] { d.edt_CodigoOrigemExit(); });
            novo = d.edt_NovoCodigo->Value();
            banco.script.Answer(app::mrNo);
            app::Guard([&] { d.SpeedButton2Click(); });
            if (d.ModalResult() == app::mrNone) d.SetModalResult(app::mrCancel);
        });
        Clica(w->btnCopiar);
        QCOMPARE(caption, QStringLiteral("Copiar Produtos"));
        QCOMPARE(origem, QStringLiteral("500"));
        QVERIFY(novo > 0);
        QVERIFY(w->Q_Produto.Locate(QStringLiteral("CODIGO_PRODUTO"), novo));
    }

    void semTipoRecusado() {
        QString erro;
        try {
            ui::Form::Create<TF_ProdutosCopiar>(nullptr, QString());
        } catch (const orvex::Exception& e) {
            erro = e.Message();
        }
        QCOMPARE(erro, QStringLiteral("vNomeTela: Parâmetro deve ser informado."));
    }
};

QTEST_MAIN(ProdutosCopiarTest)
#include "produtos_copiar_tests.moc"
