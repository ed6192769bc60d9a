// The product editor's movement, dependent-field and document rules through the window, opened
// from the product list on a test database: the movement switches and the label lock at
// showing, the standard weight at showing, the converted quantity, the packing list and the
// composite yield refused by their checks, the addressing cleared at opening, the document
// attached, opened through the opener seam and refused for a scheme that is not opened.
#include <QRadioButton>
#include <QTemporaryFile>
#include <QTest>

#include "CatalogoTeste.h"
#include "catalogue/produto/editor/filhas/FichaTecnicaInsumos.h"
#include "catalogue/ficha/ProdutoDocumento.h"
#include "core/Exceptions.h"
#include "catalogue/produto/U_Produtos.h"
#include "catalogue/produto/editor/PaginaGeral.h"
#include "catalogue/produto/editor/PaginaComercial.h"
#include "catalogue/produto/editor/U_ProdutosDetalhe.h"

namespace {

// The editor's child pages the suite drives.
TFichaTecnicaInsumos& InsumosDe(const TF_ProdutosDetalhe& e) {
    return e.PaginaFilha<TFichaTecnicaInsumos>();
}

// Chooses item i of a data-aware radio group as the user does.
void Escolhe(ui::DBRadioGroup* g, int i) {
    const auto botoes = g->findChildren<QRadioButton*>();
    QVERIFY(i < botoes.size());
    botoes[i]->click();
}

}  // namespace

class ProdutosDetalheRegrasTest : public QObject {
    Q_OBJECT
    CatalogoTeste banco;
    app::DialogScript& script = banco.script;
    double seq = 0;

    // Opens the list's first product in the editor and runs `f` while it is up; `f` runs inside
    // the event guard, as a handler would.
    void Abre(const std::function<void(TF_ProdutosDetalhe&)>& f) {
        Janela<TF_Produtos> lista(ListaProdutos());
        bool aberto = false;
        ui::Form::OnNextModal([&](ui::Form& e) {
            auto& editor = static_cast<TF_ProdutosDetalhe&>(e);
            aberto = true;
            MostraPaginas(editor);
            f(editor);
            if (e.isVisible()) {
                script.Answer(app::mrNo);
                editor.B_Sair->Click();
            }
        });
        QTest::mouseClick(lista->B_Altera, Qt::LeftButton);
        QVERIFY(aberto);
    }
    void Coluna(const QString& atribuicoes) {
        banco.Exec(QStringLiteral("UPDATE orvex_ven.produto SET %1").arg(atribuicoes));
    }

private slots:
    void initTestCase() {
        if (!banco.Abre()) QSKIP("ORVEX_PGHOST is not set: no test database (see scripts/pgcluster.sh)");
        banco.Exec(QStringLiteral("INSERT INTO orvex_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa, ativo) "
                                  "VALUES (3, 'CAMARA FRIA', 1, 1) ON CONFLICT DO NOTHING"));
    }
    void init() {
        banco.LimpaProdutos();
        banco.Workflow(false);
        banco.Direitos(true, true);
        banco.Inicio();
        seq = banco.Produto(101, QStringLiteral("PRODUTO TESTE"), QStringLiteral("dias_validade"), QStringLiteral("30"));
    }
    void cleanup() { banco.Fim(); }

    // The movement form changed on a non-Tendal product and on a Tendal one: the forced values
    // and the locked groups and items, as the controls show them.
    void formaMovimentacao_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("forma");  // item of the movement form
        QTest::addColumn<QString>("valores");
        QTest::addColumn<bool>("grupos");
        QTest::addColumn<bool>("eiEscolhivel");
        QTest::newRow("desossa, com código de barras") << "CSO" << 0 << "EI CI" << false << true;
        QTest::newRow("desossa, por lote") << "CSO" << 2 << "EP EP" << true << false;
        QTest::newRow("desossa, sem código de barras") << "CSO" << 1 << "SE MA" << false << true;
        QTest::newRow("tendal, com código de barras") << "CCO" << 0 << "BA BA" << false << true;
        QTest::newRow("tendal, por lote") << "CCO" << 2 << "EP EP" << true << false;
    }
    void formaMovimentacao() {
        QFETCH(QString, tipo);
        QFETCH(int, forma);
        QFETCH(QString, valores);
        QFETCH(bool, grupos);
        QFETCH(bool, eiEscolhivel);
        Coluna(QStringLiteral("tipo_classificacao = '%1', movimentacao_producao = 'A', forma_recebimento = 'EL', "
                              "regra_saida = 'EL'")
                   .arg(tipo));
        QString obtido;
        bool recebimento = !grupos, expedicao = !grupos, ei = !eiEscolhivel, combo = true;
        Abre([&](TF_ProdutosDetalhe& e) {
            Escolhe(e.Geral().grbMovimentacaoProduto, forma);
            obtido = e.MainTable->FieldByName(QStringLiteral("FORMA_RECEBIMENTO")).AsString() + QLatin1Char(' ') +
                     e.MainTable->FieldByName(QStringLiteral("REGRA_SAIDA")).AsString();
            recebimento = e.Geral().rgFormaRecebimento->isEnabled();
            expedicao = e.Geral().rgFormaExpedicao->isEnabled();
            ei = e.Geral().rgFormaRecebimento->ItemEnabled(3);
            combo = e.Geral().comboCodigoBarras->isEnabled();
        });
        QCOMPARE(obtido, valores);
        QCOMPARE(recebimento, grupos);
        QCOMPARE(expedicao, grupos);
        QCOMPARE(ei, eiEscolhivel);
        QVERIFY(!combo);
    }

    // Labels of the product in stock: the movement kind and form are locked at showing, and the
    // manual kind chosen anyway is refused with the warehouse named and the automatic kind back.
    void etiquetasEmEstoque() {
        Coluna(QStringLiteral("movimentacao_producao = 'A', forma_movimentacao = 'C'"));
        banco.Exec(QStringLiteral("INSERT INTO orvex_pcp.etiqueta (id_etiqueta, sequencial_produto, codigo_almoxarifado) "
                                  "VALUES (1, %1, 3)")
                       .arg(seq));
        bool kind = true, form = true;
        QString movimentacao;
        Abre([&](TF_ProdutosDetalhe& e) {
            kind = e.Geral().DBLookupComboBoxmoviment->isEnabled();
            form = e.Geral().grbMovimentacaoProduto->isEnabled();
            e.MainTable->FieldByName(QStringLiteral("MOVIMENTACAO_PRODUCAO")).SetValue(QStringLiteral("M"));
            app::Guard([&] { e.Geral().DBLookupComboBoxmoviment->OnChange(e.Geral().DBLookupComboBoxmoviment); });
            movimentacao = e.MainTable->FieldByName(QStringLiteral("MOVIMENTACAO_PRODUCAO")).AsString();
        });
        QVERIFY(!kind);
        QVERIFY(!form);
        QCOMPARE(movimentacao, QString("A"));
        QVERIFY(!script.shown.empty());
        QCOMPARE(script.shown.front().text,
                 QString("Não foi possível alterar o tipo de movimentação da produção para \"Manual\" pois existem "
                         "etiquetas ativas no estoque(Almoxarifado 3). Efetue um inventário para que as etiquetas sejam "
                         "canceladas e então proceda com a alteração!"));
    }

    // Reception SE chosen by the user forces expedition MA and switches palletizing and label
    // printing off; EP then sets palletizing and locks it.
    void recebimentoEscolhido() {
        Coluna(QStringLiteral("forma_recebimento = 'EL', regra_saida = 'EL', paletizacao_obrigatoria = 1, "
                              "imprimir_etiqueta_produto = 1"));
        QString depoisSE, depoisEP;
        bool paletizacaoSE = true, paletizacaoEP = true;
        Abre([&](TF_ProdutosDetalhe& e) {
            db::Query& p = *e.MainTable;
            auto valores = [&] {
                return p.FieldByName(QStringLiteral("REGRA_SAIDA")).AsString() +
                       p.FieldByName(QStringLiteral("PALETIZACAO_OBRIGATORIA")).AsString() +
                       p.FieldByName(QStringLiteral("IMPRIMIR_ETIQUETA_PRODUTO")).AsString();
            };
            Escolhe(e.Geral().rgFormaRecebimento, 2);
            depoisSE = valores();
            paletizacaoSE = e.Geral().cbPaletizacaoObrigatoria->isEnabled();
            Escolhe(e.Geral().rgFormaRecebimento, 0);
            depoisEP = valores();
            paletizacaoEP = e.Geral().cbPaletizacaoObrigatoria->isEnabled();
        });
        QCOMPARE(depoisSE, QString("MA00"));
        QVERIFY(!paletizacaoSE);
        QCOMPARE(depoisEP, QString("MA10"));
        QVERIFY(!paletizacaoEP);
    }

    // "Permite Peso Padrão" and the weight type at showing: which of the type and the two
    // variations can be changed.
    void pesoPadrao_data() {
        QTest::addColumn<QString>("permite");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("habilitados");  // type, minimum, maximum
        QTest::newRow("sem peso padrão") << "0" << "V" << "000";
        QTest::newRow("automático") << "1" << "A" << "100";
        QTest::newRow("variável") << "1" << "V" << "111";
    }
    void pesoPadrao() {
        QFETCH(QString, permite);
        QFETCH(QString, tipo);
        QFETCH(QString, habilitados);
        Coluna(QStringLiteral("permite_peso_padrao = %1, tipo_peso_padrao = '%2'").arg(permite, tipo));
        QString obtido;
        Abre([&](TF_ProdutosDetalhe& e) {
            for (QWidget* w : std::initializer_list<QWidget*>{e.Geral().cxgTipoPeso, e.Geral().dbeVariacaoMin, e.Geral().dbeVariacaoMax})
                obtido += w->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        });
        QCOMPARE(obtido, habilitados);
    }

    // Each item of "Converte Quantidade" stores its value.
    void converteQuantidade_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("valor");
        QTest::newRow("Cotas") << 0 << "C";
        QTest::newRow("Vendas") << 1 << "V";
        QTest::newRow("Ambos") << 2 << "A";
    }
    void converteQuantidade() {
        QFETCH(int, item);
        QFETCH(QString, valor);
        Coluna(QStringLiteral("converte_caixa = '%1'").arg(item == 2 ? "C" : "A"));
        QString obtido;
        Abre([&](TF_ProdutosDetalhe& e) {
            Escolhe(e.Comercial().AdrockDBRadioGroup3, item);
            obtido = e.MainTable->FieldByName(QStringLiteral("CONVERTE_CAIXA")).AsString();
        });
        QCOMPARE(obtido, valor);
    }

    // "Por Composição Produto" without composition rows is refused and cleared; with a row it stays.
    void romaneioComposicao_data() {
        QTest::addColumn<bool>("comComposicao");
        QTest::newRow("sem composição") << false;
        QTest::newRow("com composição") << true;
    }
    void romaneioComposicao() {
        QFETCH(bool, comComposicao);
        Coluna(QStringLiteral("romaneio_composicao = 0"));
        if (comComposicao) {
            const double filho = banco.Produto(102, QStringLiteral("COMPONENTE"));
            banco.Exec(QStringLiteral("INSERT INTO orvex_ven.composicao (sequencial_composicao, sequencial_produto, "
                                      "sequencial_produto_filho, codigo_almoxarifado, quantidade) VALUES (1, %1, %2, 3, 1)")
                           .arg(seq)
                           .arg(filho));
        }
        QString valor, mensagem;
        bool marcado = false;
        Abre([&](TF_ProdutosDetalhe& e) {
            e.Comercial().DBCheckBox1->click();
            valor = e.MainTable->FieldByName(QStringLiteral("ROMANEIO_COMPOSICAO")).AsString();
            marcado = e.Comercial().DBCheckBox1->isChecked();
            mensagem = script.LastText();
        });
        QCOMPARE(marcado, comComposicao);
        QCOMPARE(valor, QString(comComposicao ? "1" : "0"));
        QCOMPARE(mensagem,
                 comComposicao ? QString()
                               : QString("ATENÇÃO: Não é possível ativar este parametro pois não há Composições "
                                         "cadastradas para o produto!"));
    }

    // Unchecking "Rendimento Composto" of a product with yield-composition rows is refused, twice
    // alike; a click on "Completar dados da etiqueta após recepção" with the box unchecked checks
    // it, refuses the same way and leaves the clicked box's column as it was.
    void rendimentoComposto() {
        Coluna(QStringLiteral("rendimento_composto = 1, utiliza_atualizacao_etq_recp = 0"));
        banco.Exec(QStringLiteral("INSERT INTO orvex_pcp.familia_composicao_produto VALUES (1, %1)").arg(seq));
        const QString mensagem = QStringLiteral(
            "Este Produto possui \"Rendimento Composto\" cadastrado nos parâmetros de Rendimentos.\rExclua a composição "
            "de rendimento para poder desmarcá-lo!");
        QStringList valores;
        std::vector<app::ShownMessage> mostradas;
        Abre([&](TF_ProdutosDetalhe& e) {
            db::Query& p = *e.MainTable;
            auto estado = [&] {
                return p.FieldByName(QStringLiteral("RENDIMENTO_COMPOSTO")).AsString() +
                       (e.Geral().dbCkRendComposto->isChecked() ? QLatin1String("v") : QLatin1String("-")) +
                       p.FieldByName(QStringLiteral("UTILIZA_ATUALIZACAO_ETQ_RECP")).AsString();
            };
            for (int i = 0; i < 2; ++i) {
                e.Geral().dbCkRendComposto->click();
                valores << estado();
            }
            p.FieldByName(QStringLiteral("RENDIMENTO_COMPOSTO")).SetValue(0);
            e.Geral().cbCompletarDadosEtqAposRecepcao->click();
            valores << estado();
            mostradas = script.shown;
        });
        QCOMPARE(valores, (QStringList{"1v0", "1v0", "1v0"}));
        QCOMPARE(int(mostradas.size()), 3);
        for (const auto& m : mostradas) QCOMPARE(m.text, mensagem);
    }

    // Leaving the piece-weight edits: a minimum without maximum passes, the empty maximum is
    // refused with its message and keeps the focus.
    void pesoPeca() {
        Coluna(QStringLiteral("peso_peca_minimo = 2, peso_peca_maximo = NULL"));
        bool saiMinimo = false, saiMaximo = true;
        QString mensagem;
        Abre([&](TF_ProdutosDetalhe& e) {
            saiMinimo = app::Guard([&] { ui::RunExit(e.Geral().DBEdit15); }) && script.shown.empty();
            try {
                ui::RunExit(e.Geral().DBEdit17);
            } catch (const orvex::EAbort&) {
                saiMaximo = false;
            }
            mensagem = script.LastText();
        });
        QVERIFY(saiMinimo);
        QVERIFY(!saiMaximo);
        QCOMPARE(mensagem, QString("O Peso máximo deverá ser maior que o Peso mínino!"));
    }

    // A product opened for change whose automatic addressing is off but which still has a cold
    // room loses it at opening; the tare edit follows UTILIZA_GANCHEIRA.
    void enderecamentoETara() {
        banco.Exec(QStringLiteral("INSERT INTO orvex_mat.camara (id_camara, codigo_camara, descricao) VALUES (7, 70, 'C1') "
                                  "ON CONFLICT DO NOTHING"));
        Coluna(QStringLiteral("enderecar_automaticamente = 0, id_camara = 7, utiliza_gancheira = 1"));
        banco.Exec(QStringLiteral("DELETE FROM orvex_rh.funcionario"));
        banco.Exec(QStringLiteral("INSERT INTO orvex_rh.funcionario (codigo_funcionario, nome, username, "
                                  "permite_alterar_tara_produto) VALUES (1, 'BALANCEIRO', session_user, 1)"));
        QString camara;
        bool edtCamara = true, tara = false, taraDepois = true;
        Abre([&](TF_ProdutosDetalhe& e) {
            camara = e.MainTable->FieldByName(QStringLiteral("ID_CAMARA")).AsString() +
                     e.MainTable->FieldByName(QStringLiteral("CODIGO_CAMARA")).AsString();
            edtCamara = e.Geral().edtCamara->isEnabled();
            tara = e.Geral().dbTaraGancheira->isEnabled();
            e.Geral().dbCkGancheira->click();
            taraDepois = e.Geral().dbTaraGancheira->isEnabled();
        });
        QCOMPARE(camara, QString());
        QVERIFY(!edtCamara);
        QVERIFY(tara);
        QVERIFY(!taraDepois);
    }

    // The document through the editor: attached from the file dialog (a path with an
    // apostrophe), opened through the opener from a private copy, refused for a scheme that is
    // not opened, removed.
    void documento() {
        banco.Exec(QStringLiteral("DELETE FROM orvex_pcp.ficha_tecnica WHERE id_ficha_tecnica = 50"));
        banco.Exec(QStringLiteral("INSERT INTO orvex_pcp.ficha_tecnica (id_ficha_tecnica, codigo_ficha_tecnica, tipo, "
                                  "descricao, codigo_unidade_medida, fator) VALUES (50, 50, 'P', 'FICHA', 'KG', 1)"));
        Coluna(QStringLiteral("id_ficha_tecnica = 50"));
        QTemporaryDir pasta;
        const QString caminho = pasta.path() + QStringLiteral("/Ficha d'Oeste.pdf");
        {
            QFile f(caminho);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("%PDF-1.4\n");
        }
        QStringList abertos;
        QString nome, nomeDepois, guardado;
        Abre([&](TF_ProdutosDetalhe& e) {
            e.PageControl2->SetActivePage(e.TabFichaTecnica);
            e.Geral().pgFichaTecnica->SetActivePage(e.findChild<ui::TabSheet*>(QStringLiteral("tabInsumos")));
            e.Geral().Documento->EscolheArquivo = [&] { return caminho; };
            e.Geral().Documento->AbreArquivo = [&](const QString& a) {
                abertos << a;
                return true;
            };
            Clica(e.Geral().btnAdicDocumento);
            nome = e.Geral().lblNomeDocumento->text();
            guardado = banco.Committed(
                QStringLiteral("SELECT caminho_documento FROM orvex_pcp.ficha_tecnica WHERE id_ficha_tecnica = 50"));
            QTest::mouseClick(e.Geral().lblNomeDocumento, Qt::LeftButton);
            e.MainTable->FieldByName(QStringLiteral("CAMINHO_DOCUMENTO")).SetValue(QStringLiteral("smb://srv/ficha.pdf"));
            QTest::mouseClick(e.Geral().lblNomeDocumento, Qt::LeftButton);
            Clica(e.Geral().btnExcDocumento);
            nomeDepois = e.Geral().lblNomeDocumento->text();
        });
        QCOMPARE(nome, QString("Ficha d'Oeste.pdf"));
        QCOMPARE(guardado, caminho);
        QCOMPARE(abertos.size(), 1);
        QCOMPARE(QFileInfo(abertos.value(0)).fileName(), QString("Ficha d'Oeste.pdf"));
        QVERIFY(abertos.value(0) != caminho);
        QVERIFY(!script.shown.empty());
        QCOMPARE(script.shown.front().text,
                 QString("O documento \"smb://srv/ficha.pdf\" não é um arquivo nem um endereço http ou https e não será "
                         "aberto."));
        QCOMPARE(nomeDepois, QString("Nenhum"));
        QCOMPARE(banco.Committed("SELECT coalesce(caminho_documento, '<nulo>') FROM orvex_pcp.ficha_tecnica "
                                 "WHERE id_ficha_tecnica = 50"),
                 QString("<nulo>"));
    }

    // The sheet's document belongs to the "Insumos" container, which the research right guards:
    // without that right (a fiscal login), or in an editor that may not change the product (a
    // login that may not update), no route attaches or removes it: the "Nenhum" label, the "+"
    // and "-" handlers (as their shortcuts would call them). With the right the label attaches.
    void documentoSomenteLeitura_data() {
        QTest::addColumn<bool>("pd");
        QTest::addColumn<int>("semAlteracao");
        QTest::addColumn<QString>("rota");
        QTest::addColumn<bool>("comDocumento");
        QTest::addColumn<QString>("gravado");  // "novo": the chosen file
        QTest::newRow("research right, label") << true << 0 << "rotulo" << false << "novo";
        QTest::newRow("fiscal only, label") << false << 0 << "rotulo" << false << "<nulo>";
        QTest::newRow("fiscal only, +") << false << 0 << "mais" << false << "<nulo>";
        QTest::newRow("fiscal only, -") << false << 0 << "menos" << true << "/docs/antigo.pdf";
        QTest::newRow("may not update, label") << true << 1 << "rotulo" << false << "<nulo>";
        QTest::newRow("may not update, -") << true << 1 << "menos" << true << "/docs/antigo.pdf";
    }
    void documentoSomenteLeitura() {
        QFETCH(bool, pd);
        QFETCH(int, semAlteracao);
        QFETCH(QString, rota);
        QFETCH(bool, comDocumento);
        QFETCH(QString, gravado);
        banco.Direitos(pd, true);
        banco.Permissoes(0, semAlteracao, 0);
        banco.Exec(QStringLiteral("DELETE FROM orvex_pcp.ficha_tecnica WHERE id_ficha_tecnica = 50"));
        banco.Exec(QStringLiteral("INSERT INTO orvex_pcp.ficha_tecnica (id_ficha_tecnica, codigo_ficha_tecnica, tipo, "
                                  "descricao, codigo_unidade_medida, fator, caminho_documento) "
                                  "VALUES (50, 50, 'P', 'FICHA', 'KG', 1, %1)")
                       .arg(comDocumento ? QStringLiteral("'/docs/antigo.pdf'") : QStringLiteral("NULL")));
        Coluna(QStringLiteral("id_ficha_tecnica = 50"));
        QTemporaryFile arquivo;
        QVERIFY(arquivo.open());
        int escolhas = 0;
        Abre([&](TF_ProdutosDetalhe& e) {
            e.PageControl2->SetActivePage(e.TabFichaTecnica);
            e.Geral().pgFichaTecnica->SetActivePage(e.findChild<ui::TabSheet*>(QStringLiteral("tabInsumos")));
            e.Geral().Documento->EscolheArquivo = [&] {
                ++escolhas;
                return arquivo.fileName();
            };
            e.Geral().Documento->AbreArquivo = [](const QString&) { return true; };
            if (rota == u"rotulo") QTest::mouseClick(e.Geral().lblNomeDocumento, Qt::LeftButton);
            else if (rota == u"mais") app::Guard([&] { e.Geral().btnAdicDocumento->OnClick(e.Geral().btnAdicDocumento); });
            else app::Guard([&] { e.Geral().btnExcDocumento->OnClick(e.Geral().btnExcDocumento); });
        });
        QCOMPARE(escolhas, gravado == u"novo" ? 1 : 0);
        QCOMPARE(banco.Committed("SELECT coalesce(caminho_documento, '<nulo>') FROM orvex_pcp.ficha_tecnica "
                                 "WHERE id_ficha_tecnica = 50"),
                 gravado == u"novo" ? arquivo.fileName() : gravado);
    }

    // "Por Etiqueta" refused for a composed product: the option chosen before stays (none on a
    // product without a choice, "Por Peças da Etiqueta" when it was chosen first), and closing
    // the editor asks nothing when nothing else changed.
    void apuracaoRecusadaVolta_data() {
        QTest::addColumn<bool>("escolhePecasAntes");
        QTest::addColumn<QString>("depois");
        QTest::newRow("no choice yet") << false << "";
        QTest::newRow("pieces first") << true << "1";
    }
    void apuracaoRecusadaVolta() {
        QFETCH(bool, escolhePecasAntes);
        QFETCH(QString, depois);
        const double outro = banco.Produto(102, QStringLiteral("OUTRO"));
        banco.Exec(QStringLiteral("INSERT INTO orvex_ven.composicao (sequencial_composicao, sequencial_produto, "
                                  "sequencial_produto_filho, codigo_almoxarifado, quantidade) VALUES (1, %1, %2, 3, 1)")
                       .arg(seq)
                       .arg(outro));
        Coluna(QStringLiteral("apuracao_quantidade_expedida = NULL"));
        QString valor = QStringLiteral("?");
        int perguntas = -1;
        Abre([&](TF_ProdutosDetalhe& e) {
            e.MainTable->Cancel();  // nothing else changed
            if (escolhePecasAntes) Escolhe(e.Geral().rgApuracaoExpedicao, 1);
            Escolhe(e.Geral().rgApuracaoExpedicao, 0);
            valor = e.MainTable->FieldByName(QStringLiteral("APURACAO_QUANTIDADE_EXPEDIDA")).AsString();
            const size_t antes = script.shown.size();
            if (!escolhePecasAntes) {
                e.B_Sair->Click();
                perguntas = int(script.shown.size() - antes);
            }
        });
        QCOMPARE(valor, depois);
        QVERIFY2(script.shown.size() >= 1 && script.shown.front().text.startsWith(QLatin1String("Este Produto possui")),
                 qPrintable(Mostradas(script)));
        if (!escolhePecasAntes) QCOMPARE(perguntas, 0);
        QCOMPARE(banco.Committed(QStringLiteral("SELECT coalesce(apuracao_quantidade_expedida::text, '') FROM "
                                                "orvex_ven.produto WHERE codigo_produto = 101")),
                 QString());
    }

    // Attaching to a sheet code that names no sheet stores nothing, and says so: the name shows
    // "Nenhum" and the product keeps no path.
    void documentoSemFicha() {
        banco.Exec(QStringLiteral("DELETE FROM orvex_pcp.ficha_tecnica WHERE id_ficha_tecnica = 50"));
        banco.Exec(QStringLiteral("INSERT INTO orvex_pcp.ficha_tecnica (id_ficha_tecnica, codigo_ficha_tecnica, tipo, "
                                  "descricao, codigo_unidade_medida, fator) VALUES (50, 50, 'P', 'FICHA', 'KG', 1)"));
        QTemporaryFile arquivo;
        QVERIFY(arquivo.open());
        QString nome, caminho = QStringLiteral("x");
        Abre([&](TF_ProdutosDetalhe& e) {
            e.PageControl2->SetActivePage(e.TabFichaTecnica);
            e.Geral().pgFichaTecnica->SetActivePage(e.findChild<ui::TabSheet*>(QStringLiteral("tabInsumos")));
            InsumosDe(e).edtFichaTecnica->setText(QStringLiteral("999"));
            e.Geral().Documento->EscolheArquivo = [&] { return arquivo.fileName(); };
            Clica(e.Geral().btnAdicDocumento);
            nome = e.Geral().lblNomeDocumento->text();
            caminho = e.MainTable->FieldByName(QStringLiteral("CAMINHO_DOCUMENTO")).AsString();
        });
        QVERIFY(!script.shown.empty());
        QCOMPARE(script.shown.front().text,
                 QString("Erro ao Anexar o Arquivo. Ficha técnica \"999\" não encontrada. Por favor verifique."));
        QCOMPARE(nome, QString("Nenhum"));
        QCOMPARE(caminho, QString());
        QCOMPARE(banco.Committed("SELECT count(*) FROM orvex_pcp.ficha_tecnica WHERE caminho_documento IS NOT NULL"),
                 QString("0"));
    }
};

QTEST_MAIN(ProdutosDetalheRegrasTest)
#include "produtos_detalhe_regras_tests.moc"
