// The movement, dependent-field and document rules of the product's main record without a
// window, on the product record of a test database: the values forced by each movement case for
// Tendal and other products, the reception choices, the lock while labels are in stock, the
// barcode combo's rows, the stock-counting refusal, the piece weights, the addressing and tare
// rules, and the document's attach, open and remove through their seams.
#include <QTest>

#include "CatalogoTeste.h"
#include "catalogue/produto/ProdutoDados.h"
#include "catalogue/ficha/ProdutoDocumento.h"
#include "catalogue/produto/editor/RegrasDependentesProduto.h"
#include "catalogue/produto/editor/RegrasMovimentacaoProduto.h"
#include "core/Exceptions.h"

namespace mov = produto::movimentacao;
namespace dep = produto::dependentes;

namespace {

// The product record, its first product in edit state.
struct Registro {
    TProdutoDados dados;
    Registro() {
        db::Query& q = dados.Q_Produto;
        q.ParamByName(QStringLiteral("ATIVO")).Value = QStringLiteral("T");
        q.ParamByName(QStringLiteral("UTILIZA_WORKFLOW")).Value = 0;
        q.ParamByName(QStringLiteral("SITUACAO_APROVACAO_HISTORICO")).Value = QStringLiteral("A");
        q.Open();
        q.Edit();
    }
    db::Query& Q() { return dados.Q_Produto; }
    QString V(const char* campo) { return Q().FieldByName(QLatin1String(campo)).AsString(); }
    void Poe(const char* campo, const QString& valor) {
        if (valor.isEmpty()) Q().FieldByName(QLatin1String(campo)).Clear();
        else Q().FieldByName(QLatin1String(campo)).SetAsString(valor);
    }
};

QStringList Ordena(const QSet<QString>& s) {
    QStringList l(s.begin(), s.end());
    l.sort();
    return l;
}

// The enabled state as "R E C P I D": reception group, expedition group, barcode combo and the
// three boxes (palletizing, label printing, complete data), 1 enabled and 0 disabled.
QString Habilitados(const mov::Controles& c) {
    QString s;
    for (bool b : {c.recebimento, c.expedicao, c.codigoBarras, c.paletizacao, c.imprimirEtiqueta, c.completarDados})
        s += b ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

}  // namespace

class RegrasMovimentacaoTest : public QObject {
    Q_OBJECT
    CatalogoTeste banco;
    app::DialogScript& script = banco.script;
    double seq = 0;

private slots:
    void initTestCase() {
        if (!banco.Abre()) QSKIP("ORVEX_PGHOST is not set: no test database (see scripts/pgcluster.sh)");
        banco.Exec(QStringLiteral("INSERT INTO orvex_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa, ativo) "
                                  "VALUES (3, 'CAMARA FRIA', 1, 1) ON CONFLICT DO NOTHING"));
    }
    void init() {
        // The product's writes take a product right on the server too.
        banco.Direitos(true, true);
        banco.LimpaProdutos();
        banco.Inicio();
        seq = banco.Produto(101, QStringLiteral("PRODUTO TESTE"));
    }
    void cleanup() { banco.Fim(); }

    // The values forced when the movement kind or form changes, by classification type and case:
    // reception, expedition, the three boxes' columns, what stays enabled, the disabled items.
    void valoresForcados_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("movimentacao");
        QTest::addColumn<QString>("forma");
        QTest::addColumn<QString>("recebimentoAntes");
        QTest::addColumn<QString>("recebimento");
        QTest::addColumn<QString>("expedicao");
        QTest::addColumn<QString>("caixas");  // palletizing, label printing, complete data
        QTest::addColumn<QString>("habilitados");
        QTest::addColumn<QStringList>("recebimentoFora");
        QTest::addColumn<QStringList>("expedicaoFora");
        QTest::newRow("desossa, automático com código de barras")
            << "CSO" << "A" << "C" << "EL" << "EI" << "CI" << "111" << "000111" << QStringList{"BA"} << QStringList{"BA"};
        QTest::newRow("desossa, automático por lote")
            << "CSO" << "A" << "L" << "EL" << "EP" << "EP" << "110" << "110110" << QStringList{"BA", "EI"}
            << QStringList{"BA", "CI"};
        QTest::newRow("desossa, manual") << "CSO" << "M" << "C" << "EL" << "SE" << "MA" << "000" << "000000"
                                         << QStringList{"BA"} << QStringList{"BA"};
        QTest::newRow("desossa, automático sem código de barras")
            << "CSO" << "A" << "S" << "EL" << "SE" << "MA" << "000" << "000000" << QStringList{"BA"} << QStringList{"BA"};
        QTest::newRow("tendal, automático com código de barras")
            << "CCO" << "A" << "C" << "EL" << "BA" << "BA" << "110" << "000110" << QStringList{} << QStringList{};
        QTest::newRow("tendal, automático por lote") << "CCO" << "A" << "L" << "EL" << "EP" << "EP" << "110" << "110110"
                                                     << QStringList{"BA", "EI"} << QStringList{"BA", "CI"};
        QTest::newRow("tendal, manual")
            << "CCO" << "M" << "C" << "EL" << "BA" << "BA" << "000" << "000000" << QStringList{} << QStringList{};
        QTest::newRow("sem movimentação, sem etiqueta força manual")
            << "CSO" << "" << "" << "SE" << "SE" << "MA" << "010" << "110010" << QStringList{"BA"}
            << QStringList{"BA", "CI", "EL", "EP"};
        QTest::newRow("tendal sem movimentação: nada forçado")
            << "CCO" << "" << "" << "EL" << "EL" << "EL" << "111" << "110111" << QStringList{} << QStringList{};
    }
    void valoresForcados() {
        QFETCH(QString, tipo);
        QFETCH(QString, movimentacao);
        QFETCH(QString, forma);
        QFETCH(QString, recebimentoAntes);
        QFETCH(QString, recebimento);
        QFETCH(QString, expedicao);
        QFETCH(QString, caixas);
        QFETCH(QString, habilitados);
        QFETCH(QStringList, recebimentoFora);
        QFETCH(QStringList, expedicaoFora);
        Registro r;
        r.Poe("TIPO_CLASSIFICACAO", tipo);
        r.Poe("MOVIMENTACAO_PRODUCAO", movimentacao);
        r.Poe("FORMA_MOVIMENTACAO", forma);
        r.Poe("FORMA_RECEBIMENTO", recebimentoAntes);
        r.Poe("REGRA_SAIDA", QStringLiteral("EL"));
        for (const char* c : {"PALETIZACAO_OBRIGATORIA", "IMPRIMIR_ETIQUETA_PRODUTO", "UTILIZA_ATUALIZACAO_ETQ_RECP"})
            r.Poe(c, QStringLiteral("1"));
        mov::Regras regras(r.Q());
        regras.Aplica();
        QCOMPARE(r.V("FORMA_RECEBIMENTO"), recebimento);
        QCOMPARE(r.V("REGRA_SAIDA"), expedicao);
        QCOMPARE(r.V("PALETIZACAO_OBRIGATORIA") + r.V("IMPRIMIR_ETIQUETA_PRODUTO") + r.V("UTILIZA_ATUALIZACAO_ETQ_RECP"),
                 caixas);
        QCOMPARE(Habilitados(regras.c), habilitados);
        QCOMPARE(Ordena(regras.c.recebimentoDesabilitado), recebimentoFora);
        QCOMPARE(Ordena(regras.c.expedicaoDesabilitado), expedicaoFora);
    }

    // The rows is never written outside edit or insert state: the controls are locked the same.
    void semEdicaoNadaEscrito() {
        Registro r;
        r.Poe("MOVIMENTACAO_PRODUCAO", QStringLiteral("M"));
        r.Poe("FORMA_RECEBIMENTO", QStringLiteral("EL"));
        r.Q().Post();
        mov::Regras regras(r.Q());
        regras.Aplica();
        QCOMPARE(r.V("FORMA_RECEBIMENTO"), QString("EL"));
        QCOMPARE(Habilitados(regras.c), QString("000000"));
    }

    // The user's reception choice on an open case (no movement kind): SE forces MA and switches
    // palletizing and label printing off; EP sets palletizing and locks it; EL with EP sets it.
    void recebimentoEscolhido_data() {
        QTest::addColumn<QString>("recebimento");
        QTest::addColumn<QString>("expedicaoAntes");
        QTest::addColumn<QString>("expedicao");
        QTest::addColumn<QString>("caixas");       // palletizing, label printing, complete data
        QTest::addColumn<QString>("habilitados");  // palletizing, label printing, complete data
        QTest::addColumn<QStringList>("expedicaoFora");
        QTest::newRow("sem etiqueta") << "SE" << "EL" << "MA" << "001" << "001" << QStringList{"CI", "EL", "EP"};
        QTest::newRow("etiqueta pallet") << "EP" << "CB" << "CB" << "101" << "011" << QStringList{"CI"};
        QTest::newRow("lote com pallet") << "EL" << "EP" << "EP" << "100" << "000" << QStringList{"BA", "CI"};
        QTest::newRow("lote com lote") << "EL" << "EL" << "EL" << "000" << "100" << QStringList{"BA", "CI"};
        QTest::newRow("balança") << "BA" << "MA" << "MA" << "001" << "111" << QStringList{"CI"};
    }
    void recebimentoEscolhido() {
        QFETCH(QString, recebimento);
        QFETCH(QString, expedicaoAntes);
        QFETCH(QString, expedicao);
        QFETCH(QString, caixas);
        QFETCH(QString, habilitados);
        QFETCH(QStringList, expedicaoFora);
        Registro r;
        r.Poe("FORMA_RECEBIMENTO", recebimento);
        r.Poe("REGRA_SAIDA", expedicaoAntes);
        r.Poe("PALETIZACAO_OBRIGATORIA", QStringLiteral("0"));
        r.Poe("IMPRIMIR_ETIQUETA_PRODUTO", QStringLiteral("0"));
        r.Poe("UTILIZA_ATUALIZACAO_ETQ_RECP", QStringLiteral("1"));
        mov::Regras regras(r.Q());
        regras.RecebimentoEscolhido();
        QCOMPARE(r.V("REGRA_SAIDA"), expedicao);
        QCOMPARE(r.V("PALETIZACAO_OBRIGATORIA") + r.V("IMPRIMIR_ETIQUETA_PRODUTO") + r.V("UTILIZA_ATUALIZACAO_ETQ_RECP"),
                 caixas);
        QCOMPARE(Habilitados(regras.c).right(3), habilitados);
        QCOMPARE(Ordena(regras.c.expedicaoDesabilitado), expedicaoFora);
    }

    // Showing a product grouped by batch clears "Completar dados..." and disables it; when the
    // clearing's click rule refuses (the composite yield), the box is disabled all the same.
    void completarDesabilitadoMesmoRecusado_data() {
        QTest::addColumn<bool>("recusa");
        QTest::newRow("aceito") << false;
        QTest::newRow("recusado") << true;
    }
    void completarDesabilitadoMesmoRecusado() {
        QFETCH(bool, recusa);
        Registro r;
        r.Poe("TIPO_CLASSIFICACAO", QStringLiteral("CSO"));
        r.Poe("MOVIMENTACAO_PRODUCAO", QStringLiteral("A"));
        r.Poe("FORMA_MOVIMENTACAO", QStringLiteral("L"));
        r.Poe("FORMA_RECEBIMENTO", QStringLiteral("EL"));
        r.Poe("REGRA_SAIDA", QStringLiteral("EL"));
        r.Poe("UTILIZA_ATUALIZACAO_ETQ_RECP", QStringLiteral("1"));
        mov::Regras regras(r.Q());
        int cliques = 0;
        regras.completarClicado = [&] {
            ++cliques;
            if (recusa) throw orvex::Exception(QStringLiteral("Este Produto possui \"Rendimento Composto\"..."));
        };
        bool recusou = false;
        try {
            regras.Exibe(false);
        } catch (const orvex::Exception&) {
            recusou = true;
        }
        QCOMPARE(recusou, recusa);
        QCOMPARE(cliques, 1);
        QVERIFY(!regras.c.completarDados);
    }

    // Grouped by batch: a rule that sets mandatory palletizing runs its click rule, which puts the
    // reception on EP.
    void paletizacaoPorLotePoeRecebimentoEP() {
        Registro r;
        r.Poe("MOVIMENTACAO_PRODUCAO", QStringLiteral("A"));
        r.Poe("FORMA_MOVIMENTACAO", QStringLiteral("L"));
        r.Poe("FORMA_RECEBIMENTO", QStringLiteral("EL"));
        r.Poe("REGRA_SAIDA", QStringLiteral("EP"));
        r.Poe("PALETIZACAO_OBRIGATORIA", QStringLiteral("0"));
        mov::Regras regras(r.Q());
        regras.RecebimentoEscolhido();
        QCOMPARE(r.V("PALETIZACAO_OBRIGATORIA"), QString("1"));
        QCOMPARE(r.V("FORMA_RECEBIMENTO"), QString("EP"));
        QVERIFY(!regras.c.paletizacao);
    }

    // At showing, labels of the product in stock lock the movement kind and form; shipped or
    // cancelled labels do not. A reception EP sets palletizing and locks it.
    void etiquetasEmEstoque_data() {
        QTest::addColumn<QString>("etiquetas");  // "expedido,cancelado" of each label
        QTest::addColumn<bool>("travado");
        QTest::newRow("sem etiquetas") << "" << false;
        QTest::newRow("etiqueta em estoque") << "0,0" << true;
        QTest::newRow("expedida e cancelada") << "1,0;0,1" << false;
        QTest::newRow("uma em estoque entre outras") << "1,0;0,0" << true;
    }
    void etiquetasEmEstoque() {
        QFETCH(QString, etiquetas);
        QFETCH(bool, travado);
        int id = 1;
        for (const QString& e : etiquetas.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            banco.Exec(QStringLiteral("INSERT INTO orvex_pcp.etiqueta (id_etiqueta, sequencial_produto, "
                                      "codigo_almoxarifado, expedido, cancelado) VALUES (%1, %2, 3, %3)")
                           .arg(id++)
                           .arg(seq)
                           .arg(e));
        Registro r;
        r.Poe("MOVIMENTACAO_PRODUCAO", QStringLiteral("A"));
        r.Poe("FORMA_MOVIMENTACAO", QStringLiteral("L"));
        r.Poe("FORMA_RECEBIMENTO", QStringLiteral("EP"));
        r.Poe("REGRA_SAIDA", QStringLiteral("EL"));
        r.Poe("PALETIZACAO_OBRIGATORIA", QStringLiteral("0"));
        mov::Regras regras(r.Q());
        regras.Exibe(mov::EtiquetasEmEstoque(seq));
        QCOMPARE(regras.c.movimentacao, !travado);
        QCOMPARE(regras.c.formaMovimentacao, !travado);
        QCOMPARE(r.V("PALETIZACAO_OBRIGATORIA"), QString("1"));
        QVERIFY(!regras.c.paletizacao);
    }

    // Choosing the manual kind while labels are in stock puts the automatic kind back and names
    // the warehouse; without labels the kind stays manual and the movement form is locked.
    void manualComEtiquetas() {
        Registro r;
        r.Poe("MOVIMENTACAO_PRODUCAO", QStringLiteral("M"));
        mov::Regras regras(r.Q());
        const auto recusa = regras.MovimentacaoEscolhida(3);
        QCOMPARE(recusa.value_or(QString()),
                 QString("Não foi possível alterar o tipo de movimentação da produção para \"Manual\" pois existem "
                         "etiquetas ativas no estoque(Almoxarifado 3). Efetue um inventário para que as etiquetas sejam "
                         "canceladas e então proceda com a alteração!"));
        QCOMPARE(r.V("MOVIMENTACAO_PRODUCAO"), QString("A"));
        r.Poe("MOVIMENTACAO_PRODUCAO", QStringLiteral("M"));
        QVERIFY(!regras.MovimentacaoEscolhida(std::nullopt));
        QCOMPARE(r.V("MOVIMENTACAO_PRODUCAO"), QString("M"));
        QVERIFY(!regras.c.formaMovimentacao);
    }

    // The barcode combo is usable only with expedition CB and lists only the product's GTIN rows
    // whose standard is not internal use.
    void comboCodigoBarras() {
        banco.Exec(QStringLiteral("INSERT INTO orvex_ven.produto_ean (id_produto_ean, sequencial_produto, codigo_empresa, "
                                  "empresa, codigo_ean, padrao) VALUES (1, %1, 1, 'EMPRESA', '7890000000017', '13'), "
                                  "(2, %1, 1, 'EMPRESA', '17890000000014', '14'), (3, %1, 1, 'EMPRESA', '123', 'UI')")
                       .arg(seq));
        db::Query q;
        q.SQL.SetText(QString::fromUtf8(mov::SQL_PADRAO_COD_BAR));
        q.ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value = seq;
        q.Open();
        QStringList linhas;
        for (q.First(); !q.Eof(); q.Next())
            linhas << q.FieldByName(QStringLiteral("DESCRICAO_PADRAO")).AsString() + QLatin1Char(' ') +
                          q.FieldByName(QStringLiteral("CODIGO_EAN")).AsString();
        linhas.sort();
        QCOMPARE(linhas, (QStringList{"GTIN-13 7890000000017", "GTIN-14 17890000000014"}));

        Registro r;
        mov::Regras regras(r.Q());
        for (const char* saida : {"CB", "MA"}) {
            r.Poe("REGRA_SAIDA", QLatin1String(saida));
            regras.Exibe(false);
            QCOMPARE(regras.c.codigoBarras, QByteArray(saida) == "CB");
        }
    }

    // Changing the classification type away from Tendal clears the piece type and locks it;
    // Tendal with the automatic kind forces the scale.
    void classificacao() {
        Registro r;
        r.Poe("TIPO_PECA", QStringLiteral("2"));
        r.Poe("TIPO_CLASSIFICACAO", QStringLiteral("CSO"));
        mov::Regras regras(r.Q());
        regras.ClassificacaoEscolhida();
        QVERIFY(r.Q().FieldByName(QStringLiteral("TIPO_PECA")).IsNull());
        QVERIFY(!regras.c.tipoPeca);
        r.Poe("TIPO_CLASSIFICACAO", QStringLiteral("CCO"));
        r.Poe("MOVIMENTACAO_PRODUCAO", QStringLiteral("A"));
        regras.ClassificacaoEscolhida();
        QVERIFY(regras.c.tipoPeca);
        QCOMPARE(r.V("FORMA_RECEBIMENTO") + r.V("REGRA_SAIDA"), QString("BABA"));
        QVERIFY(!regras.c.recebimento && !regras.c.expedicao);
    }

    // Without "Permite Pedido Manual" the default form becomes the reader; the group is locked for
    // the automatic kind with barcode or by batch.
    void formaExpedicaoPadrao_data() {
        QTest::addColumn<QString>("permiteManual");
        QTest::addColumn<QString>("forma");
        QTest::addColumn<QString>("padrao");
        QTest::addColumn<bool>("habilitado");
        QTest::newRow("sem pedido manual, com código de barras") << "0" << "C" << "L" << false;
        QTest::newRow("com pedido manual, por lote") << "1" << "L" << "B" << false;
        QTest::newRow("com pedido manual, sem código de barras") << "1" << "S" << "B" << true;
    }
    void formaExpedicaoPadrao() {
        QFETCH(QString, permiteManual);
        QFETCH(QString, forma);
        QFETCH(QString, padrao);
        QFETCH(bool, habilitado);
        Registro r;
        r.Poe("PERMITE_PEDIDO_SEM_LEITOR", permiteManual);
        r.Poe("FORMA_EXPEDICAO_PADRAO", QStringLiteral("B"));
        r.Poe("MOVIMENTACAO_PRODUCAO", QStringLiteral("A"));
        r.Poe("FORMA_MOVIMENTACAO", forma);
        mov::Regras regras(r.Q());
        regras.ControlaFormaExpedicaoPadrao();
        QCOMPARE(r.V("FORMA_EXPEDICAO_PADRAO"), padrao);
        QCOMPARE(regras.c.formaPadrao, habilitado);
    }

    // "Por Etiqueta" is refused for a product that has or is part of a composition.
    void apuracaoComComposicao_data() {
        QTest::addColumn<QString>("papel");  // the product's place in a composition
        QTest::addColumn<QString>("valor");
        QTest::addColumn<bool>("recusado");
        QTest::newRow("composto, por etiqueta") << "pai" << "0" << true;
        QTest::newRow("componente, por etiqueta") << "filho" << "0" << true;
        QTest::newRow("composto, por peças") << "pai" << "1" << false;
        QTest::newRow("sem composição, por etiqueta") << "" << "0" << false;
    }
    void apuracaoComComposicao() {
        QFETCH(QString, papel);
        QFETCH(QString, valor);
        QFETCH(bool, recusado);
        const double outro = banco.Produto(102, QStringLiteral("OUTRO"));
        if (!papel.isEmpty())
            banco.Exec(QStringLiteral("INSERT INTO orvex_ven.composicao (sequencial_composicao, sequencial_produto, "
                                      "sequencial_produto_filho, codigo_almoxarifado, quantidade) VALUES (1, %1, %2, 3, 1)")
                           .arg(papel == u"pai" ? seq : outro)
                           .arg(papel == u"pai" ? outro : seq));
        const auto recusa = mov::RecusaApuracao(seq, valor);
        QCOMPARE(recusa.has_value(), recusado);
        if (recusa)
            QCOMPARE(*recusa, QString("Este Produto possui \"Composição Produto\" cadastrada. Para Apurar Expedição \"Por "
                                      "etiquetas\" lidas o produto não deve fazer parte de nenhuma composição."));
        QCOMPARE(dep::PossuiComposicao(101), papel == u"pai");
    }

    // The piece-weight range as each edit is left; an empty weight counts as 0.
    void pesoPeca_data() {
        QTest::addColumn<QString>("minimo");
        QTest::addColumn<QString>("maximo");
        QTest::addColumn<QString>("saindoMinimo");
        QTest::addColumn<QString>("saindoMaximo");
        const QString menor = "O Peso mínimo deverá ser menor que o Peso máximo!";
        const QString maior = "O Peso máximo deverá ser maior que o Peso mínino!";
        QTest::newRow("mínimo sem máximo") << "2" << "" << "" << maior;
        QTest::newRow("iguais") << "2" << "2" << "" << "";
        QTest::newRow("invertidos") << "3" << "2" << menor << maior;
        QTest::newRow("em ordem") << "1,5" << "2" << "" << "";
        QTest::newRow("vazios") << "" << "" << "" << "";
    }
    void pesoPeca() {
        QFETCH(QString, minimo);
        QFETCH(QString, maximo);
        QFETCH(QString, saindoMinimo);
        QFETCH(QString, saindoMaximo);
        Registro r;
        r.Poe("PESO_PECA_MINIMO", minimo);
        r.Poe("PESO_PECA_MAXIMO", maximo);
        QCOMPARE(dep::RecusaPesoPeca(r.Q(), true).value_or(QString()), saindoMinimo);
        QCOMPARE(dep::RecusaPesoPeca(r.Q(), false).value_or(QString()), saindoMaximo);
    }

    // Unchecking automatic addressing in an edited row clears the cold room, the address, their
    // descriptions and the stored cold-room key (saved as such); a row not being edited keeps them.
    void enderecamento_data() {
        QTest::addColumn<bool>("editando");
        QTest::newRow("em edição") << true;
        QTest::newRow("sem edição") << false;
    }
    void enderecamento() {
        QFETCH(bool, editando);
        banco.Exec(QStringLiteral("INSERT INTO orvex_mat.camara (id_camara, codigo_camara, descricao) VALUES (7, 70, 'C1') "
                                  "ON CONFLICT DO NOTHING"));
        banco.Exec(QStringLiteral("INSERT INTO orvex_mat.endereco_almoxarifado (id_endereco_almoxarifado, "
                                  "codigo_almoxarifado, id_camara, descricao, busca) VALUES (8, 3, 7, 'RUA 1', 'R1') "
                                  "ON CONFLICT DO NOTHING"));
        banco.Exec(QStringLiteral("UPDATE orvex_ven.produto SET id_camara = 7, id_endereco_almoxarifado = 8"));
        Registro r;
        if (!editando) r.Q().Cancel();
        dep::LimpaEnderecamento(r.Q());
        QStringList preenchidos;
        for (const char* c : {"CODIGO_CAMARA", "DESCRICAO_CAMARA", "ID_ENDERECO_ALMOXARIFADO", "DESCRICAO_ENDERECO",
                              "CODIGO_ENDERECO", "ID_CAMARA"})
            if (!r.Q().FieldByName(QLatin1String(c)).IsNull()) preenchidos << QLatin1String(c);
        QCOMPARE(preenchidos.size(), editando ? 0 : 6);
        if (!editando) return;
        r.Q().Post();
        r.Q().ApplyUpdates();
        r.Q().CommitUpdates();
        QCOMPARE(banco.Committed("SELECT coalesce(id_camara::text, '-') || coalesce(id_endereco_almoxarifado::text, '-') "
                                 "FROM orvex_ven.produto"),
                 QString("--"));
    }

    // The hook tare: the column follows the box, the tare edit is enabled exactly while it is 1.
    void gancheira() {
        Registro r;
        for (bool marcado : {true, false}) {
            dep::AtualizaGancheira(r.Q(), marcado);
            QCOMPARE(r.V("UTILIZA_GANCHEIRA"), QString(marcado ? "1" : "0"));
            QCOMPARE(dep::TaraGancheiraHabilitada(r.Q()), marcado);
        }
    }

    // The yield-composition rows counted by the product's sequence given as text.
    void composicoesRendimento() {
        QCOMPARE(dep::ComposicoesRendimento(QString::number(seq)), 0);
        banco.Exec(QStringLiteral("INSERT INTO orvex_pcp.familia_composicao_produto VALUES (1, %1), (2, %1)").arg(seq));
        QCOMPARE(dep::ComposicoesRendimento(QString::number(seq)), 2);
    }

    // ---- the document

    // What a stored path is: only file paths and http/https addresses are opened.
    void tipoDoCaminho_data() {
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<int>("tipo");
        const int arquivo = int(produto::documento::Tipo::Arquivo), endereco = int(produto::documento::Tipo::Endereco),
                  recusado = int(produto::documento::Tipo::Recusado);
        QTest::newRow("caminho absoluto") << "/dados/fichas/O'Brien ficha.pdf" << arquivo;
        QTest::newRow("unidade") << "C:\\Fichas\\ficha.pdf" << arquivo;
        QTest::newRow("rede") << "\\\\servidor\\fichas\\ficha.pdf" << arquivo;
        QTest::newRow("file://") << "file:///dados/ficha.pdf" << arquivo;
        QTest::newRow("https") << "https://docs.exemplo.com.br/ficha.pdf" << endereco;
        QTest::newRow("http") << "http://intranet/ficha.pdf" << endereco;
        QTest::newRow("ftp") << "ftp://servidor/ficha.pdf" << recusado;
        QTest::newRow("javascript") << "javascript:alert(1)" << recusado;
        QTest::newRow("file de outra máquina") << "file://servidor/ficha.pdf" << recusado;
        QTest::newRow("relativo") << "fichas/ficha.pdf" << recusado;
        QTest::newRow("opção") << "--help" << recusado;
        QTest::newRow("vazio") << "   " << recusado;
    }
    void tipoDoCaminho() {
        QFETCH(QString, caminho);
        QFETCH(int, tipo);
        QCOMPARE(int(produto::documento::TipoDoCaminho(caminho)), tipo);
    }

    // Attach, open and remove through the seams on the product's sheet: a path with an apostrophe
    // is stored as it stands and opened from a private copy; removing clears the sheet's path;
    // without a sheet code all three refuse.
    void documentoAnexaAbreRemove() {
        banco.Exec(QStringLiteral("INSERT INTO orvex_pcp.ficha_tecnica (id_ficha_tecnica, codigo_ficha_tecnica, tipo, "
                                  "descricao, codigo_unidade_medida, fator) VALUES (50, 50, 'P', 'FICHA', 'KG', 1) "
                                  "ON CONFLICT DO NOTHING"));
        banco.Exec(QStringLiteral("UPDATE orvex_pcp.ficha_tecnica SET caminho_documento = NULL WHERE id_ficha_tecnica = 50"));
        banco.Exec(QStringLiteral("UPDATE orvex_ven.produto SET id_ficha_tecnica = 50"));
        QTemporaryDir pasta;
        const QString caminho = pasta.path() + QStringLiteral("/O'Brien ficha.pdf");
        {
            QFile f(caminho);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("%PDF-1.4\n% ficha\n");
        }
        Registro r;
        QString codigo = QStringLiteral("50"), nome;
        QStringList abertos;
        TProdutoDocumento d(r.Q(), [&] { return codigo; }, {});
        d.EscolheArquivo = [&] { return caminho; };
        d.AbreArquivo = [&](const QString& a) {
            abertos << a;
            return true;
        };
        d.MostraNome = [&](const QString& n) { nome = n; };

        QVERIFY(app::Guard([&] { d.Anexa(); }));
        QCOMPARE(banco.Committed("SELECT caminho_documento FROM orvex_pcp.ficha_tecnica WHERE id_ficha_tecnica = 50"),
                 caminho);
        QCOMPARE(nome, QString("O'Brien ficha.pdf"));
        QCOMPARE(r.V("CAMINHO_DOCUMENTO"), caminho);

        QVERIFY(app::Guard([&] { d.Abre(nome); }));
        QCOMPARE(abertos.size(), 1);
        QVERIFY(abertos[0] != caminho);
        QCOMPARE(QFileInfo(abertos[0]).fileName(), QString("O'Brien ficha.pdf"));
        QVERIFY(!abertos[0].startsWith(pasta.path()));
        QCOMPARE(QFile::permissions(QFileInfo(QFileInfo(abertos[0]).absolutePath()).absolutePath()) &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        {
            QFile copia(abertos[0]);
            QVERIFY(copia.open(QIODevice::ReadOnly));
            QCOMPARE(copia.readAll(), QByteArray("%PDF-1.4\n% ficha\n"));
        }

        QVERIFY(app::Guard([&] { d.Remove(); }));
        QCOMPARE(banco.Committed("SELECT coalesce(caminho_documento, '<nulo>') FROM orvex_pcp.ficha_tecnica "
                                 "WHERE id_ficha_tecnica = 50"),
                 QString("<nulo>"));
        QCOMPARE(nome, QString("Nenhum"));
        QVERIFY(r.Q().FieldByName(QStringLiteral("CAMINHO_DOCUMENTO")).IsNull());

        codigo = QStringLiteral("  ");
        for (auto op : {&TProdutoDocumento::Anexa, &TProdutoDocumento::Remove}) {
            script.Clear();
            app::Guard([&] { (d.*op)(); });
            QCOMPARE(script.LastText(), QString("É necessário existir uma ficha técnica relacionada ao produto!"));
        }
        script.Clear();
        nome = QStringLiteral("O'Brien ficha.pdf");
        app::Guard([&] { d.Abre(nome); });
        QCOMPARE(script.LastText(), QString("É necessário existir uma ficha técnica relacionada ao produto!"));
        QCOMPARE(nome, QString("Nenhum"));
        QCOMPARE(abertos.size(), 1);
    }

    // Another user attaches or removes the sheet's document after this window showed it: the
    // attach and the remove here write nothing over it, say so, and show the document as it
    // now stands; the next operation then goes through.
    void documentoAlteradoPorOutroUsuario_data() {
        QTest::addColumn<QString>("antes");  // the sheet's document when the row is read
        QTest::addColumn<QString>("outra");  // what the other user stores (empty: removes it)
        QTest::addColumn<bool>("anexa");     // attach here (else remove)
        QTest::newRow("attached by another, attach here") << "" << "/outro/doc.pdf" << true;
        QTest::newRow("replaced by another, remove here") << "/antes/doc.pdf" << "/outro/doc.pdf" << false;
        QTest::newRow("removed by another, attach here") << "/antes/doc.pdf" << "" << true;
    }
    void documentoAlteradoPorOutroUsuario() {
        QFETCH(QString, antes);
        QFETCH(QString, outra);
        QFETCH(bool, anexa);
        banco.Exec(QStringLiteral("INSERT INTO orvex_pcp.ficha_tecnica (id_ficha_tecnica, codigo_ficha_tecnica, tipo, "
                                  "descricao, codigo_unidade_medida, fator) VALUES (50, 50, 'P', 'FICHA', 'KG', 1) "
                                  "ON CONFLICT DO NOTHING"));
        banco.Exec(QStringLiteral("UPDATE orvex_pcp.ficha_tecnica SET caminho_documento = NULLIF('%1', '') "
                                  "WHERE id_ficha_tecnica = 50")
                       .arg(antes));
        banco.Exec(QStringLiteral("UPDATE orvex_ven.produto SET id_ficha_tecnica = 50"));
        QTemporaryDir pasta;
        const QString meu = pasta.path() + QStringLiteral("/meu.pdf");
        {
            QFile f(meu);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("%PDF-1.4\n");
        }
        Registro r;
        QString nome;
        TProdutoDocumento d(r.Q(), [] { return QStringLiteral("50"); }, {});
        d.EscolheArquivo = [&] { return meu; };
        d.MostraNome = [&](const QString& n) { nome = n; };
        orvex::testdb::Connection sessao = banco.OutraSessao();
        sessao.exec(QStringLiteral("UPDATE orvex_pcp.ficha_tecnica SET caminho_documento = NULLIF('%1', '') "
                                   "WHERE id_ficha_tecnica = 50")
                        .arg(outra)
                        .toStdString());
        auto opera = [&] { app::Guard([&] { anexa ? d.Anexa() : d.Remove(); }); };
        auto gravado = [&] {
            return banco.Committed("SELECT coalesce(caminho_documento, '-') FROM orvex_pcp.ficha_tecnica "
                                   "WHERE id_ficha_tecnica = 50");
        };
        opera();
        QCOMPARE(script.LastText(), QString("O documento desta ficha técnica foi alterado por outro usuário depois que "
                                            "esta janela o mostrou. Nada foi gravado: a janela mostra agora o documento "
                                            "gravado."));
        QCOMPARE(gravado(), outra.isEmpty() ? QString("-") : outra);
        QCOMPARE(nome, outra.isEmpty() ? QString("Nenhum") : QString("doc.pdf"));
        script.Clear();
        opera();
        QCOMPARE(script.LastText(), QString());
        QCOMPARE(gravado(), anexa ? meu : QString("-"));
    }

    // Opening refuses what it must not run or cannot trust, and never opens an older copy: a
    // refused scheme, a missing file, a failed download, a "PDF" without the PDF header, a
    // download past the size limit. An address's password never shows in the message.
    void documentoNaoAberto_data() {
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<QString>("mensagem");  // the start of the message
        QTest::newRow("esquema recusado") << "ftp://servidor/ficha.pdf"
                                          << "O documento \"ftp://servidor/ficha.pdf\" não é um arquivo nem um endereço";
        QTest::newRow("arquivo ausente") << "/nao/existe/ficha.pdf" << "Não foi possível copiar o documento";
        QTest::newRow("download falho") << "<servidor>/404/ficha.pdf" << "Não foi possível copiar o documento";
        QTest::newRow("não é PDF") << "<servidor>/ok/ficha.pdf" << "O documento \"ficha.pdf\" não é um arquivo PDF válido";
        QTest::newRow("download com senha")
            << "<senha>/404/ficha.pdf" << "Não foi possível copiar o documento \"http://usuario:****@127.0.0.1:";
        QTest::newRow("esquema recusado com senha")
            << "ftp://usuario:segredo@servidor/ficha.pdf"
            << "O documento \"ftp://usuario:****@servidor/ficha.pdf\" não é um arquivo nem um endereço";
        QTest::newRow("grande demais") << "<servidor>/grande/ficha.pdf" << "Não foi possível copiar o documento";
    }
    void documentoNaoAberto() {
        QFETCH(QString, caminho);
        QFETCH(QString, mensagem);
        ServidorHttp servidor;
        if (caminho.contains(QLatin1String("/404/"))) servidor.Responde({404, "nada"});
        else if (caminho.contains(QLatin1String("/grande/"))) servidor.Responde({200, "%PDF-1.7 " + QByteArray(4096, 'x')});
        else servidor.Responde({200, "<html>nao e pdf</html>"});
        caminho.replace(QLatin1String("<servidor>"), servidor.Url());
        caminho.replace(QLatin1String("<senha>"), QString(servidor.Url()).replace(QLatin1String("http://"),
                                                                                    QLatin1String("http://usuario:segredo@")));
        Registro r;
        QStringList abertos;
        TProdutoDocumento d(r.Q(), [] { return QStringLiteral("50"); }, {});
        d.LimiteBytes = 1024;
        d.AbreArquivo = [&](const QString& a) {
            abertos << a;
            return true;
        };
        // An earlier opening of another document of the same name, by the same editor.
        QTemporaryDir pasta;
        const QString antigo = pasta.path() + QStringLiteral("/ficha.pdf");
        {
            QFile f(antigo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("%PDF-1.4 antiga");
        }
        r.Poe("CAMINHO_DOCUMENTO", antigo);
        QVERIFY(app::Guard([&] { d.Abre(QStringLiteral("ficha.pdf")); }));
        QCOMPARE(abertos.size(), 1);
        r.Poe("CAMINHO_DOCUMENTO", caminho);
        script.Clear();
        app::Guard([&] { d.Abre(QStringLiteral("ficha.pdf")); });
        QCOMPARE(abertos.size(), 1);
        QVERIFY2(script.LastText().startsWith(mensagem), qPrintable(script.LastText()));
        QVERIFY2(!script.LastText().contains(QLatin1String("segredo")), qPrintable(script.LastText()));
        if (caminho.contains(QLatin1String("/grande/")))
            QVERIFY2(script.LastText().endsWith(QStringLiteral("o documento passa do tamanho máximo de 1 KB.")),
                     qPrintable(script.LastText()));
    }

    // The download limit is a setting, in megabytes, with a default for a missing or bad value.
    void limiteDownload_data() {
        QTest::addColumn<QByteArray>("valor");
        QTest::addColumn<qint64>("bytes");
        QTest::newRow("unset") << QByteArray() << qint64(100) * 1024 * 1024;
        QTest::newRow("2.5 MB") << QByteArray("2.5") << qint64(2.5 * 1024 * 1024);
        QTest::newRow("not a number") << QByteArray("muito") << qint64(100) * 1024 * 1024;
        QTest::newRow("zero") << QByteArray("0") << qint64(100) * 1024 * 1024;
    }
    void limiteDownload() {
        QFETCH(QByteArray, valor);
        QFETCH(qint64, bytes);
        const QByteArray antes = qgetenv("ORVEX_DOCUMENT_MAX_MB");
        if (valor.isEmpty()) qunsetenv("ORVEX_DOCUMENT_MAX_MB");
        else qputenv("ORVEX_DOCUMENT_MAX_MB", valor);
        const qint64 lido = produto::documento::LimiteDownload();
        if (antes.isEmpty()) qunsetenv("ORVEX_DOCUMENT_MAX_MB");
        else qputenv("ORVEX_DOCUMENT_MAX_MB", antes);
        QCOMPARE(lido, bytes);
    }

    // A download that succeeds is opened from the private copy.
    void documentoBaixado() {
        ServidorHttp servidor;
        servidor.Responde({200, "%PDF-1.7 baixado"});
        Registro r;
        r.Poe("CAMINHO_DOCUMENTO", servidor.Url() + QStringLiteral("/docs/ficha.pdf"));
        QString aberto;
        TProdutoDocumento d(r.Q(), [] { return QStringLiteral("50"); }, {});
        d.AbreArquivo = [&](const QString& a) {
            aberto = a;
            return true;
        };
        QVERIFY(app::Guard([&] { d.Abre(QStringLiteral("ficha.pdf")); }));
        QFile f(aberto);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("%PDF-1.7 baixado"));
        QCOMPARE(servidor.Pedidos().value(0).caminho, QByteArray("/docs/ficha.pdf"));
    }
};

QTEST_MAIN(RegrasMovimentacaoTest)
#include "regras_movimentacao_tests.moc"
