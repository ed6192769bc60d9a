// The product record rules without a window, on the product record of a test database:
// the code check (product and material-only codes), the piece weights, the required fields
// of each right, the rights on the stored columns, the push flags, the pending state, the
// new product's code, the movement change with stock labels.
#include <QTest>

#include "CatalogoTeste.h"
#include "catalogue/produto/ProdutoDados.h"
#include "catalogue/produto/RegrasProduto.h"
#include "U_ORVEX_Controles.h"
#include "core/Exceptions.h"

namespace {

// The product record with the rules as its before-post event; refusals and the fields the
// required-field check is asked for are recorded.
struct Registro {
    TProdutoDados dados;
    produto::Contexto c;
    QStringList recusas, avisos, obrigatorios;
    QString tipo = QStringLiteral("N"), envia = QStringLiteral("N");
    double almoxarifado = -1;

    Registro(bool pd, bool fiscal, bool workflow = false) {
        c.pd = pd;
        c.fiscal = fiscal;
        c.workflow = workflow;
        c.usuario = QStringLiteral("teste");
        c.camposGravados = produto::CamposGravados(dados.Upd_Produto);
        c.tipoOperacao = &tipo;
        c.enviaWebHooks = &envia;
        c.codAlmoxarifado = &almoxarifado;
        c.recusa = [this](const Recusa& r) {
            recusas << r.mensagem;
            orvex::Abort();
        };
        c.avisa = [this](const Recusa& r) { avisos << r.mensagem; };
        c.camposObrigatorios = [this](const QStringList& campos) { obrigatorios = campos; };
        c.tabelasFilhas = [] {};
        dados.Q_Produto.BeforePost = [this](db::DataSet& ds) { produto::AntesDeGravar(ds, c); };
        db::Query& q = dados.Q_Produto;
        q.ParamByName(QStringLiteral("ATIVO")).Value = QStringLiteral("T");
        q.ParamByName(QStringLiteral("UTILIZA_WORKFLOW")).Value = 0;
        q.ParamByName(QStringLiteral("SITUACAO_APROVACAO_HISTORICO")).Value = QStringLiteral("A");
        q.Open();
    }
    db::Query& Q() { return dados.Q_Produto; }
    db::Field& F(const char* nome) { return dados.Q_Produto.FieldByName(QLatin1String(nome)); }
    // Puts the product into edit state.
    void Edita(int codigo) {
        QVERIFY2(Q().Locate(QStringLiteral("CODIGO_PRODUTO"), codigo), "product not listed");
        Q().Edit();
        c.codigoAnterior = codigo;
    }
    bool Posta() {
        try {
            Q().Post();
            return true;
        } catch (const orvex::EAbort&) {
            return false;
        }
    }
};

}  // namespace

class RegrasProdutoTest : public QObject {
    Q_OBJECT
    CatalogoTeste banco;
    app::DialogScript script;

    // A product that passes every field check: validity days and piece weights set.
    void ProdutoValido(int codigo, const QString& descricao = QStringLiteral("PRODUTO TESTE")) {
        banco.Produto(codigo, descricao, QStringLiteral("dias_validade, peso_peca_minimo, peso_peca_maximo"),
                      QStringLiteral("30, 1, 2"));
    }

private slots:
    void initTestCase() {
        if (!banco.Abre()) QSKIP("ORVEX_PGHOST is not set: no test database (see scripts/pgcluster.sh)");
    }
    void init() {
        banco.LimpaProdutos();
        script.Clear();
        app::SetDialogScript(&script);
    }
    void cleanup() { app::SetDialogScript(nullptr); }

    // A code that another product or a material without product holds is refused and the
    // editor's remembered code comes back; a free code passes.
    void codigoEmUso_data() {
        QTest::addColumn<QString>("ocupante");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("produto") << "produto" << 600
                                 << "Operação não permitida! Já existe um produto cadastrado com este código (600).";
        QTest::newRow("material sem produto")
            << "material" << 700
            << "Operação não permitida! Já existe um material cadastrado com este código de Produto (700).";
        QTest::newRow("material de outro produto")
            << "produto-material" << 800
            << "Operação não permitida! Já existe um material cadastrado com este código de Produto (800).";
        QTest::newRow("livre") << "" << 900 << "";
    }
    void codigoEmUso() {
        QFETCH(QString, ocupante);
        QFETCH(int, codigo);
        QFETCH(QString, mensagem);
        ProdutoValido(101);
        if (ocupante == u"produto") {
            // A product whose code is not its material's.
            const QString seq = banco.Committed(QStringLiteral("SELECT nextval('orvex_ven.sq_produto')"));
            banco.Exec(QStringLiteral("INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, codigo_material, "
                                      "descricao) VALUES (%1, 600, 601, 'OUTRO')")
                           .arg(seq));
        } else if (ocupante == u"material") {
            banco.Exec(QStringLiteral("INSERT INTO orvex_mat.material (codigo_material, nome) VALUES (700, 'INSUMO')"));
        } else if (ocupante == u"produto-material") {
            banco.Produto(800, QStringLiteral("OUTRO"));
        }
        Registro r(true, true);
        r.Edita(101);
        r.F("CODIGO_PRODUTO").SetValue(codigo);
        const bool gravou = r.Posta();
        QCOMPARE(gravou, mensagem.isEmpty());
        QCOMPARE(r.recusas.value(0), mensagem);
        QCOMPARE(r.F("CODIGO_PRODUTO").AsInteger(), mensagem.isEmpty() ? codigo : 101);
    }

    // Equal piece weights pass; a maximum below the minimum (a missing maximum is 0) does not.
    void pesoPeca_data() {
        QTest::addColumn<QVariant>("minimo");
        QTest::addColumn<QVariant>("maximo");
        QTest::addColumn<bool>("aceito");
        QTest::newRow("iguais") << QVariant(1.5) << QVariant(1.5) << true;
        QTest::newRow("máximo menor") << QVariant(2.0) << QVariant(1.5) << false;
        QTest::newRow("sem máximo") << QVariant(1.0) << QVariant() << false;
        QTest::newRow("sem nenhum") << QVariant() << QVariant() << true;
    }
    void pesoPeca() {
        QFETCH(QVariant, minimo);
        QFETCH(QVariant, maximo);
        QFETCH(bool, aceito);
        ProdutoValido(101);
        Registro r(true, true);
        r.Edita(101);
        r.F("PESO_PECA_MINIMO").SetValue(minimo);
        r.F("PESO_PECA_MAXIMO").SetValue(maximo);
        QCOMPARE(r.Posta(), aceito);
        QCOMPARE(r.recusas, aceito ? QStringList()
                                   : QStringList{"O Peso máximo da Classificação de Peso por Peça deverá ser maior que o "
                                                 "Peso mínino!"});
    }

    // The required fields each right asks for; with neither right none.
    void camposObrigatorios_data() {
        QTest::addColumn<bool>("pd");
        QTest::addColumn<bool>("fiscal");
        QTest::addColumn<QStringList>("campos");
        QTest::newRow("P&D") << true << false
                             << QStringList{"CODIGO_FAMILIA", "CODIGO_GRUPO",   "CODIGO_IDENTIFICACAO", "CODIGO_MARCA",
                                            "CODIGO_UNIDADE_MEDIDA", "DESCRICAO_PRODUTO", "PESO_BRUTO", "PESO_LIQUIDO",
                                            "CODIGO_LINHA", "ESPECIE_VOLUME", "ID_TIPO_CONSERVACAO", "DIAS_VALIDADE",
                                            "CODIGO_BARRA"};
        QTest::newRow("fiscal") << false << true << QStringList{"CODIGO_TIPO_EFD", "CODIGO_GRUPO_ICMS"};
        QTest::newRow("nenhum") << false << false << QStringList{};
    }
    void camposObrigatorios() {
        QFETCH(bool, pd);
        QFETCH(bool, fiscal);
        QFETCH(QStringList, campos);
        ProdutoValido(101);
        Registro r(pd, fiscal);
        r.Edita(101);
        QVERIFY(r.Posta());
        QCOMPARE(r.obrigatorios, campos);
    }

    // The fiscal-only user's save of a product without EFD type is refused by the check itself.
    void fiscalSemTipoEfd() {
        ProdutoValido(101);
        Registro r(false, true);
        r.c.camposObrigatorios = [&r](const QStringList& campos) { VerificaCamposObrigatorios(r.Q(), campos, nullptr); };
        r.Edita(101);
        QVERIFY(!r.Posta());
        QCOMPARE(script.LastText(), QString("Atenção! O Campo CODIGO_TIPO_EFD deve ser preenchido. Por favor verifique!"));
    }

    // A stored column is refused when the user wrote it through a control of a container the
    // user has no right to; a value the record's own rules wrote passes; a user with neither
    // right changes nothing.
    void direitos_data() {
        QTest::addColumn<bool>("pd");
        QTest::addColumn<bool>("fiscal");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<bool>("semDireito");  // the user wrote it where the user has no right
        QTest::addColumn<bool>("aceito");
        QTest::newRow("P&D digita P&D") << true << false << "OBSERVACAO" << QVariant("NOVA") << false << true;
        QTest::newRow("P&D: regra muda fiscal") << true << false << "SEQUENCIAL_GRUPO_ICMS" << QVariant(7) << false << true;
        QTest::newRow("P&D digita fiscal") << true << false << "ALIQUOTA_ICMS" << QVariant(18.0) << true << false;
        QTest::newRow("fiscal digita fiscal") << false << true << "ALIQUOTA_ICMS" << QVariant(18.0) << false << true;
        QTest::newRow("fiscal digita P&D") << false << true << "OBSERVACAO" << QVariant("NOVA") << true << false;
        QTest::newRow("fiscal: regra muda P&D") << false << true << "CODIGO_GRUPO" << QVariant(3) << false << true;
        QTest::newRow("ambos digitam") << true << true << "OBSERVACAO" << QVariant("NOVA") << false << true;
        QTest::newRow("nenhum muda P&D") << false << false << "OBSERVACAO" << QVariant("NOVA") << false << false;
        QTest::newRow("nenhum muda fiscal") << false << false << "ALIQUOTA_ICMS" << QVariant(18.0) << false << false;
        QTest::newRow("nenhum sem mudança") << false << false << "" << QVariant() << false << true;
    }
    void direitos() {
        QFETCH(bool, pd);
        QFETCH(bool, fiscal);
        QFETCH(QString, campo);
        QFETCH(QVariant, valor);
        QFETCH(bool, semDireito);
        QFETCH(bool, aceito);
        ProdutoValido(101);
        Registro r(pd, fiscal);
        r.c.camposObrigatorios = [](const QStringList&) {};
        if (semDireito) r.c.camposSemDireito = {campo};
        r.Edita(101);
        if (!campo.isEmpty()) r.Q().FieldByName(campo).SetValue(valor);
        QCOMPARE(r.Posta(), aceito);
        if (!aceito)
            QCOMPARE(r.recusas.value(0), QStringLiteral("Usuário (teste) não possui permissão para alterar o campo ") +
                                             campo + QStringLiteral(" do Produto. Verifique o cadastro de Permissão Produto."));
    }

    // Only a change of a pushed field sets the push flags.
    void flagsEnvio_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("envia");
        QTest::newRow("descrição") << "DESCRICAO_PRODUTO" << QVariant("OUTRA DESCRIÇÃO") << "U" << "S";
        QTest::newRow("família") << "CODIGO_FAMILIA" << QVariant(20) << "U" << "S";
        QTest::newRow("unidade") << "CODIGO_UNIDADE_MEDIDA" << QVariant("UN") << "U" << "S";
        QTest::newRow("grupo") << "CODIGO_GRUPO" << QVariant(8) << "U" << "S";
        QTest::newRow("almoxarifado") << "CODIGO_ALMOXARIFADO" << QVariant(2) << "U" << "S";
        QTest::newRow("observação") << "OBSERVACAO" << QVariant("SÓ ISTO") << "N" << "N";
        QTest::newRow("mesma descrição") << "DESCRICAO_PRODUTO" << QVariant("PRODUTO TESTE") << "N" << "N";
    }
    void flagsEnvio() {
        QFETCH(QString, campo);
        QFETCH(QVariant, valor);
        QFETCH(QString, tipo);
        QFETCH(QString, envia);
        ProdutoValido(101);
        Registro r(true, true);
        r.Edita(101);
        r.Q().FieldByName(campo).SetValue(valor);
        QVERIFY(r.Posta());
        QCOMPARE(r.tipo, tipo);
        QCOMPARE(r.envia, envia);
    }

    // A product awaiting approval skips the field checks but still gets the push flags.
    void pendenteSemVerificacoes() {
        banco.Produto(101, QStringLiteral("PRODUTO TESTE"), QStringLiteral("dias_validade"), QStringLiteral("0"));
        banco.Historico(101, QStringLiteral("D"), QStringLiteral("P"));
        Registro r(true, true, true);
        r.Edita(101);
        r.F("DESCRICAO_PRODUTO").SetValue(QStringLiteral("NOVA"));
        QVERIFY(r.Posta());
        QVERIFY(r.obrigatorios.isEmpty());
        QCOMPARE(r.envia, QString("S"));
        // Approved, the same product is refused for its validity days.
        banco.Historico(101, QStringLiteral("D"), QStringLiteral("A"));
        r.Q().Edit();
        QVERIFY(!r.Posta());
        QCOMPARE(r.recusas.value(0), QString("O Campo Dias Validade deve ser maior que 0 (zero)!"));
    }

    // A new product takes the next code that no product holds, its material code with it,
    // and the pending state under the workflow.
    void novoProduto() {
        banco.Produto(1501, QStringLiteral("JÁ TEM O CÓDIGO"));
        banco.Exec(QStringLiteral("SELECT setval('orvex_mat.sq_codigo_material', 1500)"));
        Registro r(true, true, true);
        r.Q().Insert();
        produto::ValoresIniciais(r.Q(), true);
        QCOMPARE(r.F("CODIGO_PRODUTO").AsInteger(), 1502);
        QCOMPARE(r.F("CODIGO_MATERIAL").AsInteger(), 1502);
        QCOMPARE(r.F("SITUACAO_APROVACAO_HISTORICO").AsString(), QString("P"));
        QCOMPARE(r.F("QUANTIDADE_MAXIMA_PECAS").AsInteger(), 99);
        QVERIFY(r.F("SEQUENCIAL_PRODUTO").AsFloat() > 0);
        r.Q().Cancel();
    }

    // Changing the movement form to M with active stock labels is refused and names the
    // warehouse; without labels it passes.
    void formaMovimentacao_data() {
        QTest::addColumn<bool>("etiqueta");
        QTest::newRow("com etiqueta") << true;
        QTest::newRow("sem etiqueta") << false;
    }
    void formaMovimentacao() {
        QFETCH(bool, etiqueta);
        ProdutoValido(101);
        banco.Exec(QStringLiteral("UPDATE orvex_ven.produto SET forma_movimentacao = 'C'"));
        if (etiqueta)
            banco.Exec(QStringLiteral("INSERT INTO orvex_pcp.etiqueta (id_etiqueta, sequencial_produto, codigo_almoxarifado, "
                                      "tipo) SELECT 1, sequencial_produto, 7, 'E' FROM orvex_ven.produto"));
        Registro r(true, true);
        r.Edita(101);
        r.F("FORMA_MOVIMENTACAO").SetValue(QStringLiteral("M"));
        QCOMPARE(r.Posta(), !etiqueta);
        if (etiqueta)
            QCOMPARE(r.recusas.value(0),
                     QString("Não foi possível alterar a Forma de Movimentação pois existem etiquetas ativas no "
                             "estoque(Almoxarifado 7). Efetue um inventário para que as etiquetas sejam canceladas e então "
                             "proceda com a alteração!"));
    }
};

QTEST_MAIN(RegrasProdutoTest)
#include "regras_produto_tests.moc"
