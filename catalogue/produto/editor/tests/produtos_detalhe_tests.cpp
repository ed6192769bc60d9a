// The product editor opened from the product list on a test database: which containers
// each right and the approval state leave editable, the right of each page's controls, the
// focus order of each page, the child tables and the copy, the product awaiting approval, the
// creation-only fields, the close question's answers, a user without rights, a failing
// commit hook, another user's change saved first, a product locked by another session.
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "CatalogoTeste.h"
#include "FormaProduto.h"
#include "catalogue/produto/TabelasFilhas.h"
#include "catalogue/produto/U_Produtos.h"
#include "catalogue/produto/editor/PaginaInformacoesBasicas.h"
#include "catalogue/produto/editor/PaginaGeral.h"
#include "catalogue/produto/editor/PaginaComercial.h"
#include "catalogue/produto/editor/PaginaFiscal.h"
#include "catalogue/produto/editor/U_ProdutosDetalhe.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheComposicao.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheFichaFilhas.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheMaterialIdiomas.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheMontagem.h"
#include "catalogue/relatorio/U_RFichaTecnica.h"
#include "core/ScopeExit.h"
#include "db/Transaction.h"
#include "NomesIguais.h"

namespace {

// Puts the product row in edit with what its save demands besides the weight, set by the
// program (the weight is left as it is).
void PreencheExigidas(db::Query& q) {
    q.Edit();
    for (const char* c : {"CODIGO_FAMILIA", "CODIGO_GRUPO", "CODIGO_IDENTIFICACAO", "CODIGO_MARCA", "PESO_LIQUIDO",
                          "CODIGO_LINHA", "ID_TIPO_CONSERVACAO"})
        q.FieldByName(QLatin1String(c)).SetValue(1);
    q.FieldByName(QStringLiteral("ESPECIE_VOLUME")).SetValue(QStringLiteral("CAIXA"));
    q.FieldByName(QStringLiteral("CODIGO_BARRA")).SetValue(QStringLiteral("7890000000017"));
}

// The editor's child pages the suite drives.
produto::filhas::PaginaComposicao& ComposicaoDe(const TF_ProdutosDetalhe& e) {
    return e.PaginaFilha<produto::filhas::PaginaComposicao>();
}
produto::filhas::PaginaFichaTecnica& FichaDe(const TF_ProdutosDetalhe& e) {
    return e.PaginaFilha<produto::filhas::PaginaFichaTecnica>();
}
produto::filhas::PaginaIdiomas& IdiomasDe(const TF_ProdutosDetalhe& e) {
    return e.PaginaFilha<produto::filhas::PaginaIdiomas>();
}

// Whether a control lets the user change its value.
// The columns the product's update statement writes each field to ("COLUNA = ... :CAMPO ...").
QMultiHash<QString, QString> ColunasDoCampo(const TF_ProdutosDetalhe& e) {
    QMultiHash<QString, QString> colunas;
    static const QRegularExpression atribuicao(QStringLiteral("^\\s*([A-Z_0-9]+) = (.*)$"),
                                               QRegularExpression::MultilineOption);
    static const QRegularExpression parametro(QStringLiteral(":([A-Z_0-9]+)"));
    for (auto m = atribuicao.globalMatch(e.Dados.Upd_Produto.ModifySQL.Text()); m.hasNext();) {
        const QRegularExpressionMatch a = m.next();
        for (auto p = parametro.globalMatch(a.captured(2)); p.hasNext();) colunas.insert(p.next().captured(1), a.captured(1));
    }
    return colunas;
}

bool EmEdicaoDs(const db::DataSet& ds) {
    return ds.State() == db::DataSetState::Edit || ds.State() == db::DataSetState::Insert;
}

bool Editavel(QWidget* w) {
    if (!w->isEnabled()) return false;
    if (auto* d = dynamic_cast<ui::DataControl*>(w)) return !d->ReadOnly();
    return true;
}

}  // namespace

class ProdutosDetalheTest : public QObject {
    Q_OBJECT
    CatalogoTeste banco;
    app::DialogScript& script = banco.script;

    // Opens the list's first product in the editor and runs `f` while it is up.
    static void Abre(TF_Produtos& lista, const std::function<void(TF_ProdutosDetalhe&)>& f) {
        ui::Form::OnNextModal([&](ui::Form& e) {
            auto& editor = static_cast<TF_ProdutosDetalhe&>(e);
            MostraPaginas(editor);
            f(editor);
            if (e.isVisible()) {
                app::DialogScript* s = app::CurrentDialogScript();
                if (s) s->Answer(app::mrNo);
                editor.B_Sair->Click();
            }
        });
        QTest::mouseClick(lista.B_Altera, Qt::LeftButton);
    }

private slots:
    void initTestCase() {
        if (!banco.Abre()) QSKIP("ORVEX_PGHOST is not set: no test database (see scripts/pgcluster.sh)");
    }
    void init() {
        banco.LimpaProdutos();
        banco.Workflow(false);
        banco.Inicio();
        // With automatic addressing, so that its cold room is one of the editable fields.
        banco.Produto(101, QStringLiteral("PRODUTO TESTE"), QStringLiteral("dias_validade, enderecar_automaticamente"),
                      QStringLiteral("30, 1"));
    }
    void cleanup() { banco.Fim(); }

    // Which controls can be changed, by right and approval state: the containers of the
    // research-and-development right, those of the fiscal right, the photo buttons (always)
    // and the save button (any right).
    void matrizSomenteLeitura_data() {
        QTest::addColumn<bool>("pd");
        QTest::addColumn<bool>("fiscal");
        QTest::addColumn<bool>("pendente");
        QTest::addColumn<bool>("pdEditavel");
        QTest::addColumn<bool>("fiscalEditavel");
        QTest::addColumn<bool>("grava");
        QTest::newRow("ambos") << true << true << false << true << true << true;
        QTest::newRow("só P&D") << true << false << false << true << false << true;
        QTest::newRow("só fiscal") << false << true << false << false << true << true;
        QTest::newRow("nenhum") << false << false << false << false << false << false;
        QTest::newRow("ambos, pendente") << true << true << true << false << false << true;
        QTest::newRow("só fiscal, pendente") << false << true << true << false << false << true;
    }
    void matrizSomenteLeitura() {
        QFETCH(bool, pd);
        QFETCH(bool, fiscal);
        QFETCH(bool, pendente);
        QFETCH(bool, pdEditavel);
        QFETCH(bool, fiscalEditavel);
        QFETCH(bool, grava);
        banco.Direitos(pd, fiscal);
        if (pendente) {
            banco.Workflow(true);
            banco.Historico(101, QStringLiteral("D"), QStringLiteral("A"));
            banco.Historico(101, QStringLiteral("B"), QStringLiteral("P"));
        }
        Janela<TF_Produtos> lista(ListaProdutos());
        if (pendente) lista->TabControl->setCurrentIndex(1);
        QStringList errados;
        bool aberto = false;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            aberto = true;
            for (QWidget* c : std::initializer_list<QWidget*>{e.DBEdit8, e.Basicas().dbPesoBrt, e.Geral().cxDBSpinEdit1, e.Geral().DBEdit17,
                                                              e.Geral().edtCamara, e.Geral().DBLookupComboBoxtipolinha,
                                                              IdiomasDe(e).pnlBotaoIdiomas->findChild<QWidget*>()})
                if (Editavel(c) != pdEditavel) errados << c->objectName();
            for (QWidget* c : std::initializer_list<QWidget*>{e.Fiscal().DBEdit16, e.Fiscal().dbGrpICMS, e.Fiscal().DBCheckBox4,
                                                              e.Fiscal().tabFaturamento->findChild<ui::DBEdit*>(),
                                                              e.Fiscal().tabCombustivel->findChild<ui::DBEdit*>()})
                if (Editavel(c) != fiscalEditavel) errados << c->objectName();
            if (IdiomasDe(e).cxGridDBTableViewIdiomas->ReadOnly() == pdEditavel) errados << "cxGridDBTableViewIdiomas";
            if (!FichaDe(e).btnAbrirFotoProduto->isEnabled()) errados << "btnAbrirFotoProduto";
            if (e.B_Grava->isEnabled() != grava) errados << "B_Grava";
        });
        QVERIFY(aberto);
        COMPARA_NOMES(errados, QStringList());
    }

    // The controls of the pages' panels show their columns and follow the research-and-development
    // right: packaging, nature and observation on "Informações Básicas", the sex and the revision
    // on "Geral", the secondary
    // quantity on "Comercial", the hook's tare and box in the group "Tara Terciária"; the
    // revision is only shown. The tool bar's "Novo" is there, disabled; the open-photo
    // buttons are picture buttons.
    void controlesDasPaginas_data() {
        QTest::addColumn<bool>("pd");
        QTest::newRow("só P&D") << true;
        QTest::newRow("só fiscal") << false;
    }
    void controlesDasPaginas() {
        QFETCH(bool, pd);
        banco.Direitos(pd, !pd);
        banco.Exec(QStringLiteral("UPDATE orvex_ven.produto SET numero_recopi = 'R-77', sexo = 'M', numero_revisao = 7, "
                                  "epdv_quantidade_secundaria = 3, tara_gancheira = 1.5, embalagem = 'CAIXA 20KG', "
                                  "natureza = 'P', observacao = 'Mantido congelado'"));
        Janela<TF_Produtos> lista(ListaProdutos());
        QStringList vistos, errados;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            auto* secundaria = e.Comercial().Panel11->findChild<ui::DBEdit*>(QStringLiteral("DBEdit52"));
            auto* terciaria = e.Geral().tabTaras->findChild<QGroupBox*>(QStringLiteral("grpTaraTerciaria"));
            if (!secundaria || !terciaria || !e.Geral().edtSexo || !e.Geral().lblNumeroRevisao) {
                errados << QStringLiteral("faltam controles");
                return;
            }
            vistos << e.Basicas().edtEmbalagem->text() << e.Basicas().edtNatureza->text() << e.Basicas().edtObservacao->text() << e.Geral().edtSexo->text() << e.Geral().lblNumeroRevisao->text() << secundaria->text() << terciaria->title()
                   << e.Geral().dbTaraGancheira->text();
            if (!e.Geral().Panel15->isAncestorOf(e.Geral().edtSexo) || !e.Geral().Panel15->isAncestorOf(e.Geral().lblNumeroRevisao))
                errados << QStringLiteral("fora de Panel15");
            if (!terciaria->isAncestorOf(e.Geral().dbTaraGancheira) || !terciaria->isAncestorOf(e.Geral().dbCkGancheira))
                errados << QStringLiteral("fora do grupo");
            for (ui::DBEdit* c : {e.Basicas().edtEmbalagem, e.Basicas().edtNatureza, e.Basicas().edtObservacao})
                if (!e.Basicas().Panel3->isAncestorOf(c)) errados << c->objectName() + QStringLiteral(" fora de Panel3");
            for (QWidget* c : std::initializer_list<QWidget*>{e.Basicas().edtEmbalagem, e.Basicas().edtNatureza, e.Basicas().edtObservacao, e.Geral().edtSexo,
                                                              secundaria})
                if (Editavel(c) != pd) errados << c->objectName();
            // The fiscal columns of the fiscal pages follow the fiscal right.
            for (QWidget* c : std::initializer_list<QWidget*>{e.Fiscal().chkPapelImune, e.Fiscal().edtNumeroRecopi, e.Fiscal().edtNBM,
                                                              e.Fiscal().edtCreditoPresumido, e.Fiscal().chkPagamentoIcms, e.Fiscal().edtCodigoEx,
                                                              e.Fiscal().edtCodigoServico, e.Fiscal().edtAliquotaIcms, e.Fiscal().edtDescricaoAnp,
                                                              e.Fiscal().edtPercentualGas})
                if (!c || Editavel(c) == pd) errados << (c ? c->objectName() : QStringLiteral("fiscal ausente"));
            vistos << e.Fiscal().edtNumeroRecopi->text();
            if (e.B_Novo->isHidden() || e.B_Novo->isEnabled()) errados << QStringLiteral("B_Novo");
            for (ui::SpeedButton* b :
                 {FichaDe(e).btnAbrirFotoProduto, FichaDe(e).btnAbrirFotoEmbalagemPrimaria, FichaDe(e).btnAbrirFotoEmbalagemSecundaria})
                if (!b->text().isEmpty() || b->icon().isNull() || b->toolTip() != u"Abrir Imagem")
                    errados << b->objectName();
        });
        COMPARA_NOMES(errados, QStringList());
        QCOMPARE(vistos, QStringList({"CAIXA 20KG", "P", "Mantido congelado", "M", "007", "3", "Tara Terciária", "1,5", "R-77"}));
    }

    // A product whose newest block event awaits approval: the warning, the yellow panel.
    void produtoPendente() {
        banco.Direitos(true, true);
        banco.Workflow(true);
        banco.Historico(101, QStringLiteral("D"), QStringLiteral("P"));
        Janela<TF_Produtos> lista(ListaProdutos());
        lista->TabControl->setCurrentIndex(1);
        QString painel, situacao;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            painel = e.pnlSituacao->Caption();
            situacao = e.SituacaoAprovacao();
        });
        QCOMPARE(script.shown.empty() ? QString() : script.shown.front().text,
                 QString("Existem Solicitações Pendentes de Aprovação para Este Produto! Aguarde passar pelo Processo de "
                         "Aprovação para realizar novas alterações!"));
        QCOMPARE(painel, QString("Aguardando Aprovação"));
        QCOMPARE(situacao, QString("P"));
    }

    // The block history's grid is made when its tab is first shown, without a read of its own:
    // it lists what the show read, shown with its tab, the approval band only with the workflow.
    void historicoBloqueioAoMostrar_data() {
        QTest::addColumn<bool>("workflow");
        QTest::newRow("workflow") << true;
        QTest::newRow("no workflow") << false;
    }
    void historicoBloqueioAoMostrar() {
        QFETCH(bool, workflow);
        banco.Direitos(true, true);
        banco.Workflow(workflow);
        banco.Historico(101, QStringLiteral("B"), QStringLiteral("A"));
        banco.Historico(101, QStringLiteral("D"), QStringLiteral("A"));
        Janela<TF_Produtos> lista(ListaProdutos());
        int aoAbrir = -1, colunas = -1;
        long viagens = -1;
        bool visivel = false;
        QStringList acoes;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            aoAbrir = int(e.tabHistoricoBloqueio->findChildren<QWidget*>().size());
            const long antes = db::RoundTrips();
            e.PageControl2->SetActivePage(e.tabHistoricoBloqueio);
            viagens = db::RoundTrips() - antes;
            if (!e.cxGridBloqueioDBBTV) return;
            visivel = e.cxGridBloqueio->isVisible();
            colunas = e.cxGridBloqueioDBBTV->ColumnCount();
            for (int i = 0; i < e.cxGridBloqueioDBBTV->ShownRowCount(); ++i) acoes << e.cxGridBloqueioDBBTV->CellText(i, 2);
        });
        QCOMPARE(aoAbrir, 0);
        QCOMPARE(viagens, 0L);
        QVERIFY(visivel);
        QCOMPARE(colunas, workflow ? 8 : 4);
        acoes.sort();
        QCOMPARE(acoes, QStringList({"Bloqueio", "Desbloqueio"}));
    }

    // What the show reads with its other reads in one round trip, and the fixed lists built
    // without the server, reach the window as their own reads did: the piece kind, the line
    // type and the movement kind by their names, the fiscal classification's description and
    // certificate panel, the movement kind locked while a label is in stock. No round trip of
    // the show carries any of them alone.
    void leiturasDoExibir_data() {
        QTest::addColumn<bool>("etiqueta");
        QTest::newRow("etiqueta em estoque") << true;
        QTest::newRow("sem etiqueta") << false;
    }
    void leiturasDoExibir() {
        QFETCH(bool, etiqueta);
        banco.Direitos(true, true);
        banco.Exec(QStringLiteral("DELETE FROM orvex_fis.classificacao_fiscal; INSERT INTO orvex_fis.classificacao_fiscal "
                                  "(id_classificacao_fiscal, codigo_ncm, codigo_classificacao, descricao, "
                                  "codigo_tipo_tributacao) VALUES (1, '0201.30.00', '01', 'Carnes bovinas', 1)"));
        banco.Exec(QStringLiteral("UPDATE orvex_ven.produto SET tipo_peca = 5, tipo_linha = 1, movimentacao_producao = 'A', "
                                  "id_classificacao_fiscal = 1 WHERE codigo_produto = 101"));
        if (etiqueta)
            banco.Exec(QStringLiteral("INSERT INTO orvex_pcp.etiqueta (id_etiqueta, sequencial_produto, codigo_almoxarifado, "
                                      "expedido, cancelado) SELECT 1, sequencial_produto, 3, 0, 0 FROM orvex_ven.produto "
                                      "WHERE codigo_produto = 101"));
        Janela<TF_Produtos> lista(ListaProdutos());
        QStringList sozinhas;
        db::ObserveRoundTrips([&](const char* sql) {
            const QString t = QString::fromUtf8(sql);
            if (t.contains(QLatin1String("lote_entrada")) || t.contains(QLatin1String("CLASSIFICACAO_FISCAL")) ||
                (t.contains(QLatin1String("FROM DUAL")) && t.contains(QLatin1String("UNION ALL"))))
                sozinhas << t.simplified().left(80);
        });
        orvex::ScopeExit para([] { db::ObserveRoundTrips({}); });
        QStringList vistos;
        bool painel = false, movimentacao = true;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            db::ObserveRoundTrips({});
            vistos << e.Fiscal().cmbTipoPeca->currentText() << e.Geral().DBLookupComboBoxtipolinha->currentText()
                   << e.Geral().DBLookupComboBoxmoviment->currentText()
                   << e.MainTable->FieldByName(QStringLiteral("DESCRICAO_CLASSIFICACAO")).AsString()
                   << e.MainTable->FieldByName(QStringLiteral("CODIGO_NCM")).AsString();
            painel = FichaDe(e).Panel4->isVisibleTo(FichaDe(e).Panel4->parentWidget());
            movimentacao = e.Geral().DBLookupComboBoxmoviment->isEnabled();
        });
        QCOMPARE(vistos, QStringList({"Corte Menor", "Manual", "Automático", "CARNES BOVINAS", "0201.30.00"}));
        QVERIFY(painel);
        QCOMPARE(movimentacao, !etiqueta);
        COMPARA_NOMES(sozinhas, QStringList());
    }

    // An existing product keeps its classification type and invoice-print unit.
    void camposDeCriacao() {
        banco.Direitos(true, true);
        Janela<TF_Produtos> lista(ListaProdutos());
        bool tipo = true, unidade = true;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            tipo = e.Basicas().DBRGTipoClassificacao->isEnabled();
            unidade = e.Basicas().DBEdit3->isEnabled();
        });
        QVERIFY(!tipo);
        QVERIFY(!unidade);
    }

    // Cancel on the close question keeps the window open and both push flags at N.
    void fechaCancelar() {
        banco.Direitos(true, true);
        Janela<TF_Produtos> lista(ListaProdutos());
        bool aberta = false;
        QString tipo, envia;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            Digita(e.DBEdit8, "alterado");
            e.Tipo_Operacao = QStringLiteral("U");
            e.EnviaWebHooks = QStringLiteral("S");
            script.Answer(app::mrCancel);
            const size_t antes = script.shown.size();
            e.B_Sair->Click();
            QTRY_VERIFY(script.shown.size() > antes);  // the close question comes once the loop runs
            QTest::qWait(50);
            aberta = e.isVisible();
            tipo = e.Tipo_Operacao;
            envia = e.EnviaWebHooks;
        });
        QVERIFY(aberta);
        QCOMPARE(tipo, QString("N"));
        QCOMPARE(envia, QString("N"));
        QCOMPARE(banco.Committed("SELECT descricao FROM orvex_ven.produto"), QString("PRODUTO TESTE"));
    }

    // The close question of a changed product, asked by the base: Yes saves it, checks its
    // language and GTIN rows and raises its sheet's revision (a failed save keeps the window open
    // and raises nothing); No drops the change; Cancel keeps the window open with the change; a
    // user without the save right is not asked and nothing is kept. The push letters are N
    // afterwards whatever the answer.
    void perguntaAoFechar_data() {
        QTest::addColumn<bool>("direitos");
        QTest::addColumn<bool>("falha");  // the commit hook fails
        QTest::addColumn<int>("resposta");
        QTest::addColumn<bool>("pergunta");
        QTest::addColumn<bool>("aberta");
        QTest::addColumn<QString>("gravado");
        QTest::addColumn<QString>("revisao");
        QTest::newRow("sim") << true << false << int(app::mrYes) << true << false << "ALTERADO" << "1";
        QTest::newRow("sim, gravação falha") << true << true << int(app::mrYes) << true << true << "PRODUTO TESTE" << "0";
        QTest::newRow("não") << true << false << int(app::mrNo) << true << false << "PRODUTO TESTE" << "0";
        QTest::newRow("cancelar") << true << false << int(app::mrCancel) << true << true << "PRODUTO TESTE" << "0";
        QTest::newRow("sem direito de gravar") << false << false << int(app::mrYes) << false << false << "PRODUTO TESTE"
                                               << "0";
    }
    void perguntaAoFechar() {
        QFETCH(bool, direitos);
        QFETCH(bool, falha);
        QFETCH(int, resposta);
        QFETCH(bool, pergunta);
        QFETCH(bool, aberta);
        QFETCH(QString, gravado);
        QFETCH(QString, revisao);
        banco.Direitos(direitos, direitos);
        const QString seq = banco.Committed(QStringLiteral("SELECT sequencial_produto FROM orvex_ven.produto"));
        banco.Exec(QStringLiteral("INSERT INTO orvex_pcp.idioma (id_idioma, descricao, unicode) VALUES (1, 'PT', 0) "
                                  "ON CONFLICT DO NOTHING"));
        banco.Exec(QStringLiteral("INSERT INTO orvex_ven.produto_pcp VALUES (1, 1, %1, 'X', 'X')").arg(seq));
        banco.Exec(QStringLiteral("INSERT INTO orvex_ven.produto_ean (id_produto_ean, sequencial_produto, codigo_ean) "
                                  "VALUES (1, %1, '7890000000017')")
                       .arg(seq));
        Janela<TF_Produtos> lista(ListaProdutos());
        const QString texto = QStringLiteral("Dados alterados. Deseja gravar o registro?");
        auto perguntou = [&] {
            return std::any_of(script.shown.begin(), script.shown.end(), [&](const app::ShownMessage& m) {
                return m.text == texto && m.buttons == app::mbYesNoCancel;
            });
        };
        bool visivel = !aberta, perguntado = !pergunta;
        QString tipo, envia;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            db::Query& q = *e.MainTable;
            q.Edit();
            PreencheObrigatorios(q);
            q.FieldByName(QStringLiteral("DESCRICAO_PRODUTO")).SetValue(QStringLiteral("ALTERADO"));
            e.Tipo_Operacao = QStringLiteral("U");
            e.EnviaWebHooks = QStringLiteral("S");
            if (falha) e.OnCommit = [](bool) { throw orvex::Exception(QStringLiteral("Integração recusou o produto.")); };
            script.Clear();
            script.Answer(resposta);
            e.B_Sair->Click();
            if (pergunta) QTRY_VERIFY2(perguntou(), qPrintable(Mostradas(script)));
            QTRY_COMPARE(e.isVisible(), aberta);
            QTest::qWait(50);
            visivel = e.isVisible();
            perguntado = perguntou();
            tipo = e.Tipo_Operacao;
            envia = e.EnviaWebHooks;
        });
        QCOMPARE(perguntado, pergunta);
        QCOMPARE(visivel, aberta);
        QCOMPARE(tipo, QString("N"));
        QCOMPARE(envia, QString("N"));
        QCOMPARE(banco.Committed("SELECT descricao FROM orvex_ven.produto"), gravado);
        QCOMPARE(banco.Committed("SELECT coalesce(numero_revisao, 0) FROM orvex_ven.produto"), revisao);
    }

    // A weight typed with more digits than the value keeps is refused, naming the field, and
    // nothing is stored; one that fits is stored exactly as typed.
    void pesoAlemDoCampo_data() {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("gravado");
        const QString quarenta = "1234567890123456789012345678901234567890";
        QTest::newRow("40 digits") << quarenta
                                   << "O número " + quarenta +
                                          " não cabe no campo PESO_BRUTO: são no máximo 15 dígitos significativos. Por "
                                          "favor verifique."
                                   << "1";
        QTest::newRow("17 digits") << "0,12345678901234567"
                                   << "O número 0,12345678901234567 não cabe no campo PESO_BRUTO: são no máximo 15 "
                                      "dígitos significativos. Por favor verifique."
                                   << "1";
        QTest::newRow("15 digits") << "123.456.789.012,345" << "" << "123456789012.345";
    }
    void pesoAlemDoCampo() {
        QFETCH(QString, digitado);
        QFETCH(QString, mensagem);
        QFETCH(QString, gravado);
        banco.Direitos(true, true);
        banco.Exec(QStringLiteral("UPDATE orvex_ven.produto SET peso_bruto = 1"));
        QStringList erros;

        Janela<TF_Produtos> lista(ListaProdutos());
        lista->ValidarTabelasFilhasProduto = false;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            db::Query& q = *e.MainTable;
            PreencheExigidas(q);
            script.Clear();
            Digita(e.Basicas().dbPesoBrt, digitado);
            app::Guard([&] { e.Grava(); });  // the save the button runs, without the child-list checks
            for (const auto& m : script.shown) erros << m.text;  // the save's, not the close's
        });
        QCOMPARE(erros.join(" | "), mensagem);
        QCOMPARE(banco.Committed("SELECT peso_bruto FROM orvex_ven.produto"), gravado);
    }

    // Values another program stored, through a save that changes only the description: kept as
    // stored (numbers of more digits than a double keeps, a number's own scale, an empty text
    // that is not null, null); a description typed with a character no column can hold is
    // refused, naming the field, and nothing is stored.
    void valoresComoGuardados_data() {
        QTest::addColumn<QString>("peso");         // SQL literal of peso_bruto
        QTest::addColumn<QString>("observacao");   // SQL literal of observacao
        QTest::addColumn<QString>("descricao");    // typed into the description
        QTest::addColumn<bool>("recusado");
        QTest::newRow("21 dígitos") << "0.333333333333333333333" << "'obs'" << "ALTERADO" << false;
        QTest::newRow("19 dígitos") << "1234567890.123456789" << "''" << "ALTERADO" << false;
        QTest::newRow("17 dígitos") << "12345678901234567" << "null" << "ALTERADO" << false;
        QTest::newRow("escala") << "1.020" << "''" << "ALTERADO" << false;
        QTest::newRow("NUL digitado") << "1.020" << "''" << QString::fromUtf16(u"ABC\0DEF", 7) << true;
        QTest::newRow("surrogate sozinho") << "1.020" << "''" << QStringLiteral("ABC") + QChar(0xDC00) << true;
    }
    void valoresComoGuardados() {
        QFETCH(QString, peso);
        QFETCH(QString, observacao);
        QFETCH(QString, descricao);
        QFETCH(bool, recusado);
        banco.Direitos(true, true);
        banco.Exec(QStringLiteral("UPDATE orvex_ven.produto SET peso_bruto = %1, observacao = %2").arg(peso, observacao));
        const QString antes = banco.Committed(QStringLiteral(
            "SELECT coalesce(peso_bruto::text, '<null>') || '|' || coalesce(observacao, '<null>') FROM orvex_ven.produto"));
        const QString descricaoAntes = banco.Committed("SELECT descricao FROM orvex_ven.produto");
        QStringList erros;
        QString rotulo;
        Janela<TF_Produtos> lista(ListaProdutos());
        lista->ValidarTabelasFilhasProduto = false;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            db::Query& q = *e.MainTable;
            rotulo = q.FieldByName(QStringLiteral("DESCRICAO_PRODUTO")).Label();
            PreencheExigidas(q);
            script.Clear();
            e.DBEdit8->setFocus(Qt::OtherFocusReason);
            e.DBEdit8->selectAll();
            e.DBEdit8->insert(descricao);  // as typed or pasted
            app::Guard([&] { e.Grava(); });
            for (const auto& m : script.shown) erros << m.text;
        });
        QCOMPARE(banco.Committed(QStringLiteral(
                     "SELECT coalesce(peso_bruto::text, '<null>') || '|' || coalesce(observacao, '<null>') FROM orvex_ven.produto")),
                 antes);
        if (recusado) {
            QCOMPARE(erros.size(), 1);
            QVERIFY2(erros[0].contains(rotulo), qPrintable(erros[0]));
            QCOMPARE(banco.Committed("SELECT descricao FROM orvex_ven.produto"), descricaoAntes);
        } else {
            QVERIFY2(erros.isEmpty(), qPrintable(erros.join(" | ")));
            QCOMPARE(banco.Committed("SELECT descricao FROM orvex_ven.produto"), descricao);
        }
    }

    // A user with neither right: the description cannot be typed, and a value changed by any
    // other way is refused at the save; nothing reaches the database.
    void semDireitoNadaGrava() {
        banco.Direitos(false, false);
        Janela<TF_Produtos> lista(ListaProdutos());
        QString digitado, erro;
        bool gravou = true;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            Digita(e.DBEdit8, "outra");
            digitado = e.DBEdit8->text();
            e.MainTable->Edit();
            e.MainTable->FieldByName(QStringLiteral("OBSERVACAO")).SetValue(QStringLiteral("POR FORA"));
            gravou = app::Guard([&] { e.Grava(); });
            erro = script.LastText();
        });
        QCOMPARE(digitado, QString("PRODUTO TESTE"));
        QVERIFY(!gravou);
        QCOMPARE(erro, QStringLiteral("Usuário (") + banco.Usuario() +
                                        QStringLiteral(") não possui permissão para alterar o campo OBSERVACAO do Produto. "
                                                       "Verifique o cadastro de Permissão Produto."));
        QCOMPARE(banco.Committed("SELECT coalesce(observacao, '<vazio>') FROM orvex_ven.produto"), QString("<vazio>"));
    }

    // Who may change what, on every route to a write, for the four combinations of rights.
    // Each row takes one route through the real editor as the user would (typing, clicking,
    // the save button, the close question) and reads the committed rows on a second connection.
    void rotasPorDireito_data() {
        QTest::addColumn<bool>("pd");
        QTest::addColumn<bool>("fiscal");
        QTest::addColumn<QString>("rota");
        QTest::addColumn<bool>("grava");  // whether the route's change reaches the database
        struct Login {
            const char* nome;
            bool pd, fiscal;
        };
        const Login logins[] = {{"P&D", true, false}, {"fiscal", false, true}, {"ambos", true, true}, {"nenhum", false, false}};
        struct Rota {
            const char* nome;
            bool (*grava)(bool pd, bool fiscal);
        };
        const Rota rotas[] = {
            // A new product of a family whose defaults write fiscal columns: the user's part is the
            // family; the defaults are the record's own. Only the R&D right creates products.
            {"novo de família com padrões fiscais", [](bool pd, bool) { return pd; }},
            {"descrição (cabeçalho, P&D)", [](bool pd, bool) { return pd; }},
            {"descrição faturamento (fiscal)", [](bool, bool fiscal) { return fiscal; }},
            {"descrição: pergunta ao fechar", [](bool pd, bool) { return pd; }},
            {"faturamento: pergunta ao fechar", [](bool, bool fiscal) { return fiscal; }},
            // Outside every container: open to either right.
            {"ingredientes (fora dos containers)", [](bool pd, bool fiscal) { return pd || fiscal; }},
            {"movimentação (fora dos containers)", [](bool pd, bool fiscal) { return pd || fiscal; }},
            // The pattern grid writes only a row its change button opened.
            {"padrão: digitar na grade", [](bool, bool) { return false; }},
            {"padrão: botão alterar e digitar", [](bool pd, bool) { return pd; }},
            {"similares: digitar na grade", [](bool, bool) { return false; }},
            // The photo's file cell: never on a selecting click nor F2 in a row no button opened;
            // on the row the change button opened.
            {"foto: clique na célula", [](bool, bool) { return false; }},
            {"foto: botão alterar e célula", [](bool pd, bool) { return pd; }},
            // A product awaiting approval: nothing in the containers.
            {"aguardando aprovação: descrição", [](bool, bool) { return false; }},
        };
        for (const Login& l : logins)
            for (const Rota& r : rotas)
                QTest::addRow("%s: %s", l.nome, r.nome) << l.pd << l.fiscal << QString::fromUtf8(r.nome) << r.grava(l.pd, l.fiscal);
    }
    void rotasPorDireito() {
        QFETCH(bool, pd);
        QFETCH(bool, fiscal);
        QFETCH(QString, rota);
        QFETCH(bool, grava);
        banco.Direitos(pd, fiscal);
        banco.CriaPesquisas();
        if (banco.Committed("SELECT count(*) FROM orvex_ven.grupo_icms") == u"0") banco.TabelasDaFamilia();
        banco.Exec(QStringLiteral("DELETE FROM orvex_pcp.padrao_produto; DELETE FROM orvex_pcp.imagens_ficha_tecnica; "
                                  "DELETE FROM orvex_mat.familia WHERE codigo_familia = 40"));
        banco.Familia(40, QStringLiteral("BOVINOS"));
        const QString seq = banco.Committed("SELECT sequencial_produto FROM orvex_ven.produto WHERE codigo_produto = 101");
        if (rota.startsWith(QStringLiteral("similares"))) {
            const double similar = banco.Produto(102, QStringLiteral("SIMILAR"));
            banco.Exec(QStringLiteral("INSERT INTO orvex_ven.grupo_produto VALUES (1, %1, %2)").arg(seq).arg(similar));
        }
        // A language and a GTIN row: the save's child-table check passes.
        banco.Exec(QStringLiteral("INSERT INTO orvex_pcp.idioma VALUES (1, 'PORTUGUES', 0) ON CONFLICT DO NOTHING; "
                                  "INSERT INTO orvex_ven.produto_pcp (id_produto_pcp, id_idioma, sequencial_produto, "
                                  "descricao) VALUES (1, 1, %1, 'PRODUTO TESTE'); "
                                  "INSERT INTO orvex_ven.produto_ean (id_produto_ean, sequencial_produto, codigo_ean) "
                                  "VALUES (1, %1, '7890000000017')")
                       .arg(seq));
        banco.Exec(QStringLiteral("INSERT INTO orvex_pcp.padrao_produto (id_padrao_produto, sequencial_produto, tipo_padrao, "
                                  "descricao, referencia) VALUES (1, %1, 'M', 'SALMONELLA', 'AUSENTE')")
                       .arg(seq));
        banco.Exec(QStringLiteral("INSERT INTO orvex_pcp.imagens_ficha_tecnica (id_imagens_ficha_tecnica, sequencial_produto, "
                                  "tipo_imagem, descricao, nome_arquivo) VALUES (1, %1, 'PR', 'FRENTE', 'antiga.png')")
                       .arg(seq));
        QTemporaryDir pasta;
        const QString png = pasta.filePath(QStringLiteral("nova.png"));
        {
            QImage img(2, 2, QImage::Format_RGB32);
            img.fill(Qt::red);
            QVERIFY(img.save(png, "PNG"));
        }
        int escolhas = 0;
        produto::filhas::PaginaFichaTecnica::EscolheArquivoImagem() = [&](QWidget*, const QString&) {
            ++escolhas;
            return png;
        };
        orvex::ScopeExit semEscolha([] { produto::filhas::PaginaFichaTecnica::EscolheArquivoImagem() = nullptr; });
        const bool aprovacao = rota.startsWith(QStringLiteral("aguardando"));
        if (aprovacao) {
            banco.Workflow(true);
            banco.Historico(101, QStringLiteral("D"), QStringLiteral("P"));
            script.Answer(app::mrOk);  // the pending-approval warning
        }
        // The required fields a valid product needs (completa, below) are research-and-development
        // fields where they are stored, which a fiscal login cannot fill (and the server refuses):
        // for it the stored product has them already, and the same values written again change
        // nothing.
        const bool semPd = fiscal && !pd && !rota.startsWith(QStringLiteral("novo"));
        if (semPd)
            banco.Admin(QStringLiteral("UPDATE orvex_ven.produto SET codigo_grupo = 1, peso_bruto = 1, peso_liquido = 1, "
                                       "id_tipo_conservacao = 1, codigo_familia = 1, codigo_identificacao = 1, "
                                       "codigo_marca = 1, especie_volume = 'CAIXA', codigo_barra = '7890000000017' "
                                       "WHERE codigo_produto = 101"));
        Janela<TF_Produtos> lista(ListaProdutos());
        if (aprovacao) lista->TabControl->setCurrentIndex(1);  // the products awaiting approval
        lista->ValidarTabelasFilhasProduto = false;
        auto fechaComSim = [&](TF_ProdutosDetalhe& e) {
            script.Answer(app::mrYes);
            QTest::mouseClick(e.B_Sair, Qt::LeftButton);
            QTest::qWait(50);
        };
        auto salva = [&](TF_ProdutosDetalhe& e) { QTest::mouseClick(e.B_Grava, Qt::LeftButton); };
        // The required fields a valid product needs, set the way a look-up would set them.
        auto completa = [semPd](TF_ProdutosDetalhe& e) {
            db::Query& q = *e.MainTable;
            if (!semPd && !q.FieldByName(QStringLiteral("CODIGO_GRUPO")).IsNull()) return;
            if (q.State() == db::DataSetState::Browse) q.Edit();
            for (const char* c : {"CODIGO_GRUPO", "PESO_BRUTO", "PESO_LIQUIDO", "ID_TIPO_CONSERVACAO"})
                q.FieldByName(QLatin1String(c)).SetValue(1);
            for (const char* c : {"CODIGO_FAMILIA", "CODIGO_IDENTIFICACAO", "CODIGO_MARCA", "CODIGO_LINHA"})
                if (q.FieldByName(QLatin1String(c)).IsNull()) q.FieldByName(QLatin1String(c)).SetValue(1);
            if (q.FieldByName(QStringLiteral("ESPECIE_VOLUME")).IsNull())
                q.FieldByName(QStringLiteral("ESPECIE_VOLUME")).SetValue(QStringLiteral("CAIXA"));
            q.FieldByName(QStringLiteral("CODIGO_BARRA")).SetValue(QStringLiteral("7890000000017"));
            q.FieldByName(QStringLiteral("CODIGO_TIPO_EFD")).SetValue(QStringLiteral("04"));
            q.FieldByName(QStringLiteral("CODIGO_GRUPO_ICMS")).SetValue(10);
        };

        QString antes, depois;
        auto le = [&](const QString& sql) { return banco.Committed(sql); };
        if (rota.startsWith(QStringLiteral("novo"))) {
            const QString sql = QStringLiteral("SELECT count(*) || '/' || coalesce(max(sequencial_grupo_icms), 0) || '/' || "
                                               "coalesce(max(id_tipo_item_efd), 0) FROM orvex_ven.produto "
                                               "WHERE codigo_familia = 40");
            antes = le(sql);
            ui::Form::OnNextModal([&](ui::Form& f) {
                auto& e = static_cast<TF_ProdutosDetalhe&>(f);
                script.Answer(app::mrOk);
                Digita(e.Basicas().edtFamilia, "40");
                QTest::keyClick(e.Basicas().edtFamilia, Qt::Key_Tab);
                Digita(e.DBEdit8, "NOVO DA FAMILIA");
                completa(e);
                e.MainTable->FieldByName(QStringLiteral("DIAS_VALIDADE")).SetValue(10);
                app::Guard([&] { e.Grava(); });
                script.Answer(app::mrNo);
                e.Cancela();
                e.B_Sair->Click();
            });
            QTest::mouseClick(lista->B_Novo, Qt::LeftButton);
            depois = le(sql);
            QCOMPARE(depois != antes, grava);
            if (grava) QCOMPARE(depois, QStringLiteral("1/1/5"));  // the family's ICMS group and EFD type
            banco.Exec(QStringLiteral("DELETE FROM orvex_ven.produto WHERE codigo_familia = 40"));
            return;
        }
        QString sql;
        std::function<void(TF_ProdutosDetalhe&)> acao;
        if (rota.startsWith(QStringLiteral("descrição (")) || aprovacao) {
            sql = QStringLiteral("SELECT descricao FROM orvex_ven.produto WHERE codigo_produto = 101");
            acao = [&](TF_ProdutosDetalhe& e) {
                completa(e);
                Digita(e.DBEdit8, "OUTRA");
                salva(e);
            };
        } else if (rota.startsWith(QStringLiteral("descrição faturamento"))) {
            sql = QStringLiteral("SELECT coalesce(descricao_faturamento, '') FROM orvex_ven.produto");
            acao = [&](TF_ProdutosDetalhe& e) {
                completa(e);
                e.PageControl2->SetActivePage(e.tabFiscal);
                Digita(e.findChild<ui::DBEdit*>(QStringLiteral("DBEdit9")), "NOTA");
                salva(e);
            };
        } else if (rota.startsWith(QStringLiteral("descrição: pergunta"))) {
            sql = QStringLiteral("SELECT descricao FROM orvex_ven.produto WHERE codigo_produto = 101");
            acao = [&](TF_ProdutosDetalhe& e) {
                completa(e);
                Digita(e.DBEdit8, "OUTRA");
                fechaComSim(e);
            };
        } else if (rota.startsWith(QStringLiteral("faturamento: pergunta"))) {
            sql = QStringLiteral("SELECT coalesce(descricao_faturamento, '') FROM orvex_ven.produto");
            acao = [&](TF_ProdutosDetalhe& e) {
                completa(e);
                e.PageControl2->SetActivePage(e.tabFiscal);
                Digita(e.findChild<ui::DBEdit*>(QStringLiteral("DBEdit9")), "NOTA");
                fechaComSim(e);
            };
        } else if (rota.startsWith(QStringLiteral("ingredientes"))) {
            sql = QStringLiteral("SELECT coalesce(ingredientes, '') FROM orvex_ven.produto");
            acao = [&](TF_ProdutosDetalhe& e) {
                completa(e);
                e.PageControl2->SetActivePage(e.TabFichaTecnica);
                e.Geral().pgFichaTecnica->SetActivePage(e.findChild<ui::TabSheet*>(QStringLiteral("TabSheet19")));
                auto* memo = e.findChild<ui::DBMemo*>(QStringLiteral("mmoIngredientes"));
                memo->setFocus();
                QTest::keyClicks(memo, QStringLiteral("SAL"));
                salva(e);
            };
        } else if (rota.startsWith(QStringLiteral("movimentação"))) {
            sql = QStringLiteral("SELECT coalesce(imprimir_etiqueta_produto, 0) FROM orvex_ven.produto");
            acao = [&](TF_ProdutosDetalhe& e) {
                completa(e);
                e.PageControl2->SetActivePage(e.TabFichaTecnica);
                e.Geral().pgFichaTecnica->SetActivePage(e.Geral().TabGeral);
                e.Geral().pgMovimentacao->SetActivePage(e.Geral().TabMovimentacao);
                QTest::mouseClick(e.Geral().cbImprimirEtiquetaProduto, Qt::LeftButton, {}, QPoint(6, e.Geral().cbImprimirEtiquetaProduto->height() / 2));
                salva(e);
            };
        } else if (rota.startsWith(QStringLiteral("padrão"))) {
            sql = QStringLiteral("SELECT descricao FROM orvex_pcp.padrao_produto");
            const bool botao = rota.contains(QStringLiteral("botão"));
            acao = [&, botao](TF_ProdutosDetalhe& e) {
                completa(e);  // the product is saved first
                e.PageControl2->SetActivePage(e.TabFichaTecnica);
                e.Geral().pgFichaTecnica->SetActivePage(e.findChild<ui::TabSheet*>(QStringLiteral("tabPadraoMicrobiologico")));
                FichaDe(e).AbreListaDaPagina();
                ui::GridBase* v = FichaDe(e).grdPadraoMicrobiologico->View();
                if (botao) QTest::mouseClick(e.findChild<ui::SpeedButton*>(QStringLiteral("btnAlteraMicrobiologico")), Qt::LeftButton);
                // What typing into the description cell hands the grid.
                v->model()->setData(v->model()->index(0, 0), QStringLiteral("LISTERIA"));
                if (EmEdicaoDs(FichaDe(e).Padrao.Q_PadraoProduto)) app::Guard([&] { FichaDe(e).Padrao.Q_PadraoProduto.Post(); });
            };
        } else if (rota.startsWith(QStringLiteral("similares"))) {
            sql = QStringLiteral("SELECT count(*) || '/' || max(p.codigo_produto) FROM orvex_ven.grupo_produto g "
                                 "JOIN orvex_ven.produto p ON p.sequencial_produto = g.produto_substituido");
            acao = [&](TF_ProdutosDetalhe& e) {
                completa(e);
                e.PageControl2->SetActivePage(e.TabComercial);
                e.Comercial().pgProdutosComercial->SetActivePage(e.findChild<ui::TabSheet*>(QStringLiteral("tabSimilares")));
                ui::GridBase* v = ComposicaoDe(e).grdSimilares->View();
                v->model()->setData(v->model()->index(0, 0), QStringLiteral("101"));
                if (EmEdicaoDs(ComposicaoDe(e).GrupoProduto.Q_Grupo_Produto)) app::Guard([&] { ComposicaoDe(e).GrupoProduto.Q_Grupo_Produto.Post(); });
            };
        } else if (rota.startsWith(QStringLiteral("foto"))) {
            sql = QStringLiteral("SELECT nome_arquivo FROM orvex_pcp.imagens_ficha_tecnica");
            const bool botao = rota.contains(QStringLiteral("botão"));
            acao = [&, botao](TF_ProdutosDetalhe& e) {
                completa(e);  // the product is saved first
                e.PageControl2->SetActivePage(e.TabFichaTecnica);
                e.Geral().pgFichaTecnica->SetActivePage(e.findChild<ui::TabSheet*>(QStringLiteral("tabCaracteristicasProduto")));
                FichaDe(e).AbreListaDaPagina();
                ui::GridBase* v = FichaDe(e).cxGridDBTableViewFotos;
                if (botao) QTest::mouseClick(FichaDe(e).btnAlterarFotoProduto, Qt::LeftButton);
                const QRect celula = v->visualRect(v->model()->index(0, 1));
                QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, celula.center());  // selects the cell
                if (!botao) QTest::keyClick(v, Qt::Key_F2);
                if (botao) QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, celula.center());  // its button
                if (EmEdicaoDs(FichaDe(e).Imagem.Q_ImagemFichaTecnica)) app::Guard([&] { FichaDe(e).Imagem.Q_ImagemFichaTecnica.Post(); });
            };
        }
        antes = le(sql);
        QVERIFY(lista->Q_Produto.Locate(QStringLiteral("CODIGO_PRODUTO"), 101));
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            QCOMPARE(e.MainTable->FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsInteger(), 101);
            QCOMPARE(e.Fiscal().cmbTipoPeca->parentWidget(), static_cast<QWidget*>(e.Fiscal().tabFaturamento));
            acao(e);
        });
        depois = le(sql);
        QCOMPARE(depois != antes, grava);
        if (rota.startsWith(QStringLiteral("foto: clique"))) QCOMPARE(escolhas, 0);
        if (rota.startsWith(QStringLiteral("foto: botão"))) QCOMPARE(escolhas, grava ? 1 : 0);
    }

    // "&Imprimir": the product being edited is saved first and stays in edit; the report window
    // shows for the product, captioned with its code and description, without the product panel.
    // A save that is refused opens no window.
    void imprimirFichaTecnica() {
        banco.Direitos(true, true);
        Janela<TF_Produtos> lista(ListaProdutos());
        QString titulo, gravado, recusa;
        double sequencial = 0;
        int janelas = 0;
        bool painel = true, emEdicao = false, habilitado = false;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            habilitado = e.B_ImprimirFichaTecnica->isEnabled();
            Digita(e.DBEdit8, "PRODUTO IMPRESSO");
            lista->ValidarTabelasFilhasProduto = false;
            ui::Form::OnNextModal([&](ui::Form& f) {
                ++janelas;
                auto& r = dynamic_cast<TF_RFichaTecnica&>(f);
                titulo = r.windowTitle();
                sequencial = r.vSequencialProduto.toDouble();
                painel = r.pnlProduto->isVisible();
                gravado = banco.Committed("SELECT descricao FROM orvex_ven.produto");
                f.SetModalResult(app::mrCancel);
            });
            Clica(e.B_ImprimirFichaTecnica);  // the family is missing: refused
            recusa = script.LastText();
            const int depoisDaRecusa = janelas;
            db::Query& q = *e.MainTable;
            PreencheObrigatorios(q);
            QCOMPARE(depoisDaRecusa, 0);
            Clica(e.B_ImprimirFichaTecnica);
            emEdicao = e.MainTable->State() == db::DataSetState::Edit;
        });
        QVERIFY(habilitado);
        QCOMPARE(recusa, QStringLiteral("Atenção! O Campo Família deve ser preenchido. Por favor verifique!"));
        QCOMPARE(janelas, 1);
        QCOMPARE(titulo, QStringLiteral("Impressão - 101 - PRODUTO IMPRESSO"));
        QCOMPARE(sequencial, banco.Committed("SELECT sequencial_produto FROM orvex_ven.produto").toDouble());
        QVERIFY(!painel);
        QCOMPARE(gravado, QStringLiteral("PRODUTO IMPRESSO"));
        QVERIFY(emEdicao);
    }

    // Another user saves the product while this editor is open, and this user then saves
    // another field: the save is refused with the question and writes nothing, so the other
    // user's change stays, also where this user has no right to the field. Yes puts the
    // product as it now stands into the editor, and the next save keeps both changes; No keeps
    // what was typed, in edit.
    void outroUsuarioGravouAntes_data() {
        QTest::addColumn<bool>("fiscal");
        QTest::addColumn<QString>("outro");     // what the other user commits
        QTest::addColumn<QString>("coluna");    // the column it changed, as read afterwards
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("resposta");
        QTest::newRow("descrição, relê") << true << "descricao = 'DO OUTRO'" << "descricao" << "DO OUTRO" << int(app::mrYes);
        QTest::newRow("fiscal sem direito, não relê")
            << false << "aliquota_icms = 18" << "aliquota_icms" << "18" << int(app::mrNo);
    }
    void outroUsuarioGravouAntes() {
        QFETCH(bool, fiscal);
        QFETCH(QString, outro);
        QFETCH(QString, coluna);
        QFETCH(QString, valor);
        QFETCH(int, resposta);
        banco.Direitos(true, fiscal);
        Janela<TF_Produtos> lista(ListaProdutos());
        bool gravou = true, emEdicao = false, gravouDepois = false;
        QString pergunta, descricao, observacao;
        auto completa = [](db::Query& q) {
            PreencheObrigatorios(q);
            q.FieldByName(QStringLiteral("OBSERVACAO")).SetValue(QStringLiteral("NOVA"));
        };
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            lista->ValidarTabelasFilhasProduto = false;
            completa(*e.MainTable);
            banco.Committed(QStringLiteral("UPDATE orvex_ven.produto SET %1 RETURNING 1").arg(outro));
            script.Answer(resposta);
            gravou = app::Guard([&] { e.Grava(); });
            pergunta = script.LastText();
            emEdicao = e.MainTable->State() == db::DataSetState::Edit;
            descricao = e.DBEdit8->text();
            observacao = e.MainTable->FieldByName(QStringLiteral("OBSERVACAO")).AsString();
            if (resposta == app::mrYes) {
                completa(*e.MainTable);
                gravouDepois = app::Guard([&] { e.Grava(); });
            }
        });
        QVERIFY(!gravou);
        QCOMPARE(pergunta, QStringLiteral("Este registro foi alterado por outro usuário depois que esta janela o leu. "
                                          "Para não desfazer a alteração dele, nada foi gravado.\n\nDeseja ler o registro "
                                          "como ele está agora? O que foi digitado nesta janela será descartado."));
        QVERIFY(emEdicao);
        QCOMPARE(banco.Committed(QStringLiteral("SELECT %1 FROM orvex_ven.produto").arg(coluna)), valor);
        if (resposta == app::mrYes) {
            QCOMPARE(descricao, valor);
            QCOMPARE(observacao, QString());
            QVERIFY2(gravouDepois, qPrintable(Mostradas(script)));
            QCOMPARE(banco.Committed("SELECT descricao || '/' || observacao FROM orvex_ven.produto"), QString("DO OUTRO/NOVA"));
        } else {
            QCOMPARE(descricao, QString("PRODUTO TESTE"));
            QCOMPARE(observacao, QString("NOVA"));
            QCOMPARE(banco.Committed("SELECT coalesce(observacao, '<vazio>') FROM orvex_ven.produto"), QString("<vazio>"));
        }
    }

    // Another user's session holds the product locked (its save is under way): this save waits
    // a bounded time, says so, writes nothing and stays in edit with what was typed; once the
    // other session is done, the same save goes through.
    void produtoTravadoPorOutraSessao() {
        banco.Direitos(true, true);
        const int espera = db::LockWaitLimit::DefaultMs;
        db::LockWaitLimit::DefaultMs = 300;
        orvex::ScopeExit volta([espera] { db::LockWaitLimit::DefaultMs = espera; });
        orvex::testdb::Connection outra = banco.OutraSessao();
        outra.exec("BEGIN");
        outra.exec("SELECT * FROM orvex_ven.produto FOR UPDATE");
        Janela<TF_Produtos> lista(ListaProdutos());
        bool gravou = true, emEdicao = false, gravouDepois = false;
        QString erro, gravado;
        qint64 ms = 0;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            lista->ValidarTabelasFilhasProduto = false;
            db::Query& q = *e.MainTable;
            PreencheObrigatorios(q);
            Digita(e.DBEdit8, "travado");
            QElapsedTimer t;
            t.start();
            gravou = app::Guard([&] { e.Grava(); });
            ms = t.elapsed();
            erro = script.LastText();
            emEdicao = q.State() == db::DataSetState::Edit;
            gravado = banco.Committed("SELECT descricao FROM orvex_ven.produto");
            outra.exec("ROLLBACK");
            gravouDepois = app::Guard([&] { e.Grava(); });
        });
        QVERIFY(!gravou);
        QVERIFY2(ms < 5000, qPrintable(QString::number(ms)));
        QCOMPARE(erro, QStringLiteral("O registro está sendo alterado por outro usuário, que ainda não concluiu a "
                                      "gravação. Nada foi gravado: tente novamente em instantes."));
        QVERIFY(emEdicao);
        QCOMPARE(gravado, QString("PRODUTO TESTE"));
        QVERIFY(!banco.banco.InTransaction());
        QVERIFY2(gravouDepois, qPrintable(Mostradas(script)));
        QCOMPARE(banco.Committed("SELECT descricao FROM orvex_ven.produto"), QString("TRAVADO"));
    }

    // The focus runs through each page of the editor as it always has: Tab (and Enter) go from
    // the header to the page's controls in the order of catalogue/tests/FormaProduto.h, whatever
    // the rows' order on screen.
    // A control that moves in the focus chain moves in this sequence. The pages that write their
    // order down (the field pages, with the lists on them) are walked as written.
    void ordemDoFoco_data() {
        QTest::addColumn<QStringList>("paginas");  // the pages brought forward, outer to inner
        QTest::addColumn<QStringList>("foco");
        for (const forma_produto::OrdemDoFoco& o : forma_produto::OrdensDoFoco)
            QTest::newRow(o.nome) << o.paginas << o.foco;
    }
    void ordemDoFoco() {
        QFETCH(QStringList, paginas);
        QFETCH(QStringList, foco);
        banco.Direitos(true, true);
        Janela<TF_Produtos> lista(ListaProdutos());
        QStringList visto, andado, escrito;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            for (ui::PageControl* pc : e.findChildren<ui::PageControl*>()) pc->SetActivePageIndex(0);
            for (const QString& nome : paginas)
                if (auto* t = e.findChild<ui::TabSheet*>(nome)) t->GetPageControl()->SetActivePage(t);
            // A control counts when every page it stands on is the one brought forward (a control
            // that a rule hides keeps its place).
            auto naFrente = [&e](QWidget* w) {
                for (QWidget* x = w; x && x != &e; x = x->parentWidget())
                    if (auto* t = dynamic_cast<ui::TabSheet*>(x); t && t->GetPageControl()->ActivePage() != t)
                        return false;
                return true;
            };
            QWidget* anterior = nullptr;
            for (QWidget* w = e.nextInFocusChain(); w && w != &e; w = w->nextInFocusChain()) {
                if (!(w->focusPolicy() & Qt::TabFocus) || qobject_cast<QTabBar*>(w) || w->window() != &e || !naFrente(w))
                    continue;
                QWidget* c = ui::ControlOf(w);
                if (c == anterior) continue;
                anterior = c;
                visto << c->objectName();
            }
            // The pages that write their focus order down are walked as written: a control made
            // on such a page but left out of its order (or put elsewhere) is caught.
            auto escrita = [&e](QWidget* w) {
                for (const produto::filhas::ContextoProduto::OrdemDaPagina& o : e.Contexto.OrdensDoFoco())
                    if (o.pagina->isAncestorOf(w)) return true;
                return false;
            };
            for (QWidget* w = e.nextInFocusChain(); w && w != &e; w = w->nextInFocusChain()) {
                QWidget* c = ui::ControlOf(w);
                if ((w->focusPolicy() & Qt::TabFocus) && !qobject_cast<QTabBar*>(w) && w->window() == &e && naFrente(w) &&
                    escrita(w) && (andado.isEmpty() || andado.back() != c->objectName()))
                    andado << c->objectName();
            }
            for (const produto::filhas::ContextoProduto::OrdemDaPagina& o : e.Contexto.OrdensDoFoco())
                for (QWidget* c : o.controles)
                    for (QWidget* w : produto::montagem::ParadasDoFoco(c)) {
                        const QString nome = ui::ControlOf(w)->objectName();
                        if ((w->focusPolicy() & Qt::TabFocus) && !qobject_cast<QTabBar*>(w) && naFrente(w) &&
                            (escrito.isEmpty() || escrito.back() != nome))
                            escrito << nome;
                    }
        });
        COMPARA_NOMES(visto, foco);
        COMPARA_NOMES(andado, escrito);
    }

    // Each page's controls follow the right of the page's containers: the table names the pages
    // and panels with the right their controls follow (the nearest one listed decides), and every
    // control of the product row and every button on the pages is checked against the rights
    // rule. A page that does not register its container leaves its controls to either right; a
    // child page the table does not name must have its controls in a container it registered.
    void direitosPorPagina() {
        banco.Direitos(true, true);
        Janela<TF_Produtos> lista(ListaProdutos());
        QStringList errados;
        int vistos = 0;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            using produto::Direito;
            const Direito pd = Direito::PesquisaDesenvolvimento, fiscal = Direito::Fiscal, livre = Direito::Livre;
            const QHash<QString, Direito> esperado{
                {"Panel5", pd},          {"TabInformacoesBasica", pd},
                {"Panel15", pd},         {"tabTaras", pd},
                {"tabEmbalagem", pd},    {"tabPeso", pd},
                {"tabEtiquetas", pd},    {"tabEstocagem", pd},
                {"tabRend", pd},         {"tbsRotulo", pd},
                {"TabMovimentacao", livre}, {"tabInsumos", pd},
                {"TabIdiomas", pd},      {"tabPadraoMicrobiologico", pd},
                {"tabCaracteristicasQualidade", pd}, {"TabSheet19", livre},
                {"pnlBotaoTabelaNutricional", pd}, {"tabCaracteristicasProduto", pd},
                {"tabFichaEmbalagemPrimaria", pd}, {"tabFichaEmbalagemSecundaria", pd},
                {"Panel11", pd},         {"tabExpedicao", pd},
                {"tabComposicao", pd},   {"tabGtin", pd},
                {"tabSimilares", pd},    {"Panel14", fiscal},
                {"tabFaturamento", fiscal}, {"tabEFD", fiscal},
                {"tabCombustivel", fiscal}, {"tabCertificado", livre},
                {"pnlBotaoCertificadoGuiaTransito", fiscal}, {"tabHistoricoAlteracao", livre},
                {"tabHistoricoBloqueio", livre}};
            for (QWidget* w : e.findChildren<QWidget*>()) {
                auto* d = dynamic_cast<ui::DataControl*>(w);
                const bool doProduto = d && d->DataSource() == &e.Contexto.FonteProduto();
                const bool botao = dynamic_cast<ui::SpeedButton*>(w) && e.PageControl2->isAncestorOf(w);
                if (!doProduto && !botao) continue;
                const QWidget* pagina = w;
                while (pagina && pagina != &e && !esperado.contains(pagina->objectName())) pagina = pagina->parentWidget();
                if (!pagina || pagina == &e) {
                    // A child page the table does not name: its controls follow a container the page
                    // registered (a page whose controls are open to either right is named above).
                    bool deUmaPagina = false;
                    for (const auto& p : e.Paginas())
                        for (ui::TabSheet* aba : p->Abas()) deUmaPagina |= aba->isAncestorOf(w);
                    if (!deUmaPagina) errados << w->objectName() + QStringLiteral(": fora da tabela");
                    else if (e.Direitos.DireitoDe(w) == livre) errados << w->objectName() + QStringLiteral(": fora dos containers");
                    else ++vistos;
                    continue;
                }
                ++vistos;
                if (e.Direitos.DireitoDe(w) != esperado.value(pagina->objectName()))
                    errados << w->objectName() + QStringLiteral(" em ") + pagina->objectName();
            }
        });
        COMPARA_NOMES(errados, QStringList());
        QVERIFY2(vistos > 150, qPrintable(QString::number(vistos)));
    }

    // The server holds the product's columns by right (orvex_ven.coluna_direito_produto, the one
    // list of the groups): each control of the product row inside a container edits columns of
    // that container's right (the columns the modify statement writes from its field, and the
    // look-up keys the table names for it), a control outside every container edits none of the
    // table's columns (either right changes them), and every row of the table is a container's.
    void colunasPorDireito() {
        banco.Direitos(true, true);
        struct Linha {
            QString coluna, campo, direito;
        };
        QList<Linha> tabela;
        for (const QString& l :
             banco.CommittedRows(QStringLiteral("SELECT upper(coluna), campo, direito FROM orvex_ven.coluna_direito_produto")))
        {
            // either right's columns (no field: outside the containers) are the window's free ones
            const QString campo = l.section(QStringLiteral(" | "), 1, 1), direito = l.section(QStringLiteral(" | "), 2, 2);
            tabela.append({l.section(QStringLiteral(" | "), 0, 0), campo == u"<null>" ? QString() : campo,
                           direito == u"PRODUTO" ? QString() : direito});
        }
        QVERIFY(!tabela.isEmpty());
        Janela<TF_Produtos> lista(ListaProdutos());
        QStringList errados;
        QSet<QString> camposVistos;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            const QMultiHash<QString, QString> colunasDoCampo = ColunasDoCampo(e);
            auto nome = [](produto::Direito d) {
                switch (d) {
                    case produto::Direito::PesquisaDesenvolvimento: return QStringLiteral("PD");
                    case produto::Direito::Fiscal: return QStringLiteral("FISCAL");
                    case produto::Direito::Livre: break;
                }
                return QString();
            };
            for (QWidget* w : e.findChildren<QWidget*>()) {
                auto* d = dynamic_cast<ui::DataControl*>(w);
                if (!d || d->DataSource() != &e.Contexto.FonteProduto() || d->DataField().isEmpty()) continue;
                const QString campo = d->DataField().toUpper();
                const QString direito = nome(e.Direitos.DireitoDe(w));
                camposVistos.insert(campo + QLatin1Char('/') + direito);
                QStringList colunas = colunasDoCampo.values(campo);
                for (const Linha& l : tabela)
                    if (l.campo == campo && !colunas.contains(l.coluna)) colunas << l.coluna;
                for (const QString& coluna : colunas) {
                    QString servidor;
                    for (const Linha& l : tabela)
                        if (l.coluna == coluna) servidor = l.direito;
                    if (servidor != direito)
                        errados << w->objectName() + QLatin1Char(' ') + coluna + QStringLiteral(": o servidor diz '") +
                                       servidor + QStringLiteral("', a janela '") + direito + QLatin1Char('\'');
                }
            }
        });
        for (const Linha& l : tabela)
            if (!l.campo.isEmpty() && !camposVistos.contains(l.campo + QLatin1Char('/') + l.direito))
                errados << l.coluna + QStringLiteral(": nenhum controle de ") + l.campo + QStringLiteral(" em ") + l.direito;
        QVERIFY2(errados.isEmpty(), qPrintable(errados.join(QLatin1Char('\n'))));
    }

    // Every product column the server lets a login change is changed by the windows: a control of
    // the editor on the product row (the columns the modify statement writes from its field, and
    // the look-up key the table names for the field), a rule of the record (`regra`), or a routine
    // of the module that updates the product (its SET list, read from the server). A column the update statement only writes back unchanged is
    // no login's to change; one left open fails here, named.
    void colunasAlteradasPelasJanelas() {
        banco.Direitos(true, true);
        struct Linha {
            QString coluna, campo, direito;
            bool regra;
        };
        QList<Linha> tabela;
        for (const QString& l : banco.CommittedRows(
                 QStringLiteral("SELECT upper(coluna), campo, direito, regra FROM orvex_ven.coluna_direito_produto")))
            tabela.append({l.section(QStringLiteral(" | "), 0, 0), l.section(QStringLiteral(" | "), 1, 1),
                           l.section(QStringLiteral(" | "), 2, 2), l.section(QStringLiteral(" | "), 3, 3) == u"t"});
        QVERIFY(tabela.size() > 50);
        QSet<QString> escritas;
        for (const QString& c : banco.CommittedRows(QStringLiteral(
                 "SELECT DISTINCT upper(a[1]) FROM pg_catalog.pg_proc p "
                 " CROSS JOIN LATERAL regexp_matches(p.prosrc, 'update\\s+orvex_ven\\.produto\\M.*?\\mset\\M(.*?)\\mwhere\\M', 'gi') s "
                 " CROSS JOIN LATERAL regexp_matches(s[1], '(\\w+)\\s*=', 'g') a "
                 " WHERE p.pronamespace::regnamespace::text LIKE 'pkg\\_%' OR p.pronamespace::regnamespace::text LIKE 'orvex%'")))
            escritas.insert(c);
        QVERIFY2(escritas.contains(QStringLiteral("NUMERO_REVISAO")), qPrintable(QStringList(escritas.values()).join(u',')));
        Janela<TF_Produtos> lista(ListaProdutos());
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            const QMultiHash<QString, QString> colunasDoCampo = ColunasDoCampo(e);
            for (QWidget* w : e.findChildren<QWidget*>()) {
                auto* d = dynamic_cast<ui::DataControl*>(w);
                if (!d || d->DataSource() != &e.Contexto.FonteProduto() || d->DataField().isEmpty()) continue;
                if (qobject_cast<QLabel*>(w)) continue;  // shown, never typed into
                const QString campo = d->DataField().toUpper();
                escritas.insert(campo);
                for (const QString& coluna : colunasDoCampo.values(campo)) escritas.insert(coluna);
            }
        });
        QStringList abertas;
        for (const Linha& l : tabela)
            if (!l.regra && !escritas.contains(l.coluna) && !escritas.contains(l.campo))
                abertas << l.coluna + QStringLiteral(": o servidor deixa alterar (") + l.direito +
                               QStringLiteral("), nenhum controle, regra ou rotina a altera");
        for (const QString& a : abertas) qWarning("%s", qPrintable(a));
        QVERIFY2(abertas.isEmpty(), qPrintable(abertas.join(QLatin1Char('\n'))));
    }

    // Every control of the editor bound to a column of the product is written by the record's
    // modify and insert statements: a column the user types into and the save leaves out would be
    // lost without a word. Fails naming the control and the column.
    void controlesGravados() {
        banco.Direitos(true, true);
        QSet<QString> colunasProduto;
        for (const QString& c : banco.CommittedRows(QStringLiteral(
                 "SELECT upper(column_name) FROM information_schema.columns "
                 " WHERE table_schema = 'orvex_ven' AND table_name = 'produto'")))
            colunasProduto.insert(c);
        QVERIFY(!colunasProduto.isEmpty());
        Janela<TF_Produtos> lista(ListaProdutos());
        QStringList errados;
        int vistos = 0;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            static const QRegularExpression parametro(QStringLiteral(":([A-Za-z_0-9]+)"));
            for (const auto& [nome, texto] : {std::pair{QStringLiteral("modify"), e.Dados.Upd_Produto.ModifySQL.Text()},
                                              std::pair{QStringLiteral("insert"), e.Dados.Upd_Produto.InsertSQL.Text()}}) {
                QSet<QString> escritos;
                for (auto m = parametro.globalMatch(texto); m.hasNext();) escritos.insert(m.next().captured(1).toUpper());
                for (QWidget* w : e.findChildren<QWidget*>()) {
                    auto* d = dynamic_cast<ui::DataControl*>(w);
                    if (!d || d->DataSource() != &e.Contexto.FonteProduto() || d->DataField().isEmpty()) continue;
                    const QString campo = d->DataField().toUpper();
                    if (!colunasProduto.contains(campo)) continue;  // a description read beside the row
                    if (qobject_cast<QLabel*>(w)) continue;           // shown, never typed into
                    ++vistos;
                    if (!escritos.contains(campo))
                        errados << w->objectName() + QLatin1Char(' ') + campo + QStringLiteral(": not written by the ") + nome;
                }
            }
        });
        QVERIFY(vistos > 100);
        QVERIFY2(errados.isEmpty(), qPrintable(errados.join(QLatin1Char('\n'))));
    }

    // Every child page, walked from the editor's list of pages: each data control and list on a
    // page's tabs stands in a written focus order (the page's or a field page's), and each list it
    // shows is opened by the editor's show (registered, and open once the editor is shown) or
    // declared as one the page opens itself. A page that forgets a RegistraConsulta or leaves a
    // control out of its OrdemDoFoco fails here, naming the page's tab and the control.
    void paginasFilhas() {
        banco.Direitos(true, true);
        Janela<TF_Produtos> lista(ListaProdutos());
        QStringList errados;
        int controles = 0, listas = 0;
        size_t paginas = 0;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            paginas = e.Paginas().size();
            auto primeiraParada = [](QWidget* w) -> QWidget* {
                const QList<QWidget*> paradas = produto::montagem::ParadasDoFoco(w);
                return paradas.isEmpty() ? nullptr : ui::ControlOf(paradas.first());
            };
            QSet<QWidget*> escritos;
            for (const produto::filhas::ContextoProduto::OrdemDaPagina& o : e.Contexto.OrdensDoFoco())
                for (QWidget* c : o.controles)
                    for (QWidget* w : produto::montagem::ParadasDoFoco(c)) escritos.insert(ui::ControlOf(w));
            QSet<const db::DataSet*> registradas, daPagina;
            for (const produto::filhas::ConsultaFilha& c : e.Contexto.Consultas()) registradas.insert(c.consulta);
            for (const db::Query* q : e.Contexto.ConsultasDaPagina()) daPagina.insert(q);
            for (const auto& pagina : e.Paginas()) {
                if (pagina->Abas().empty()) errados << QStringLiteral("a page without tabs");
                for (ui::TabSheet* aba : pagina->Abas())
                    for (QWidget* w : aba->findChildren<QWidget*>()) {
                        auto* grade = dynamic_cast<ui::GridView*>(w);
                        auto* dado = dynamic_cast<ui::DataControl*>(w);
                        if (!grade && !dado) continue;
                        bool dentroDeGrade = false;
                        for (QWidget* x = w->parentWidget(); x && x != aba; x = x->parentWidget())
                            dentroDeGrade |= dynamic_cast<ui::GridView*>(x) != nullptr;
                        if (dentroDeGrade) continue;
                        const QString nome = aba->objectName() + QLatin1Char('/') + w->objectName();
                        if (QWidget* parada = primeiraParada(grade ? grade->View() : w)) {
                            ++controles;
                            if (!escritos.contains(parada)) errados << nome + QStringLiteral(": not in a focus order");
                        }
                        db::DataSource* fonte = grade ? grade->View()->DataSource() : dado->DataSource();
                        const db::DataSet* ds = fonte ? fonte->GetDataSet() : nullptr;
                        if (!ds || fonte == &e.Contexto.FonteProduto()) continue;
                        ++listas;
                        if (registradas.contains(ds)) {
                            if (!ds->Active()) errados << nome + QStringLiteral(": registered, not opened by the show");
                        } else if (!daPagina.contains(ds)) {
                            errados << nome + QStringLiteral(": its list is neither registered nor the page's own");
                        }
                    }
            }
        });
        QVERIFY(paginas >= 6);
        QVERIFY2(controles > 25 && listas > 15, qPrintable(QStringLiteral("%1 %2").arg(controles).arg(listas)));
        QVERIFY2(errados.isEmpty(), qPrintable(errados.join(QLatin1Char('\n'))));
    }

    // The product's child tables stated once: every child table a page lists is either copied
    // (among the copy's tables) or said left out, with why, by its data class; each list's query
    // reads the table it names, each copy statement writes its table.
    void tabelasFilhasDaCopia() {
        banco.Direitos(true, true);
        Janela<TF_Produtos> lista(ListaProdutos());
        const std::vector<const produto::tabelas::TabelaFilha*>& todas = produto::tabelas::Todas();
        QStringList errados;
        std::vector<const produto::tabelas::TabelaFilha*> dasPaginas;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            dasPaginas = e.Contexto.Tabelas();
            for (const produto::filhas::ConsultaFilha& c : e.Contexto.Consultas()) {
                const QString tabela = QString::fromLatin1(c.tabela->nome).section(QLatin1Char('.'), 1);
                if (!c.consulta->SQL.Text().contains(tabela, Qt::CaseInsensitive))
                    errados << c.consulta->Name + QStringLiteral(" sem ") + tabela;
            }
        });
        QVERIFY(!dasPaginas.empty());
        for (const produto::tabelas::TabelaFilha* t : dasPaginas) {
            const bool copiada = std::find(todas.begin(), todas.end(), t) != todas.end();
            if (copiada == (t->semCopia != nullptr) || !t->copia != !copiada)
                errados << QString::fromLatin1(t->nome) + QStringLiteral(": copiada ou não?");
        }
        for (const produto::tabelas::TabelaFilha* t : todas) {
            const QString nome = QString::fromLatin1(t->nome);
            if (!t->copia || t->semCopia) errados << nome + QStringLiteral(": entre as da cópia, sem a sua instrução");
            else if (!QString::fromUtf8(t->copia).startsWith(QStringLiteral("INSERT INTO ") + nome))
                errados << nome + QStringLiteral(": a cópia escreve outra tabela");
        }
        COMPARA_NOMES(errados, QStringList());
    }

    // A product of more than one unit a box shows the fields it takes from its parts dimmed but
    // readable (the rendered text against what is behind it, a contrast of 3 or more) and still
    // editable; one unit a box shows them as every other edit.
    void caixaEsmaecida_data() {
        QTest::addColumn<int>("caixa");
        QTest::newRow("box of two") << 2;
        QTest::newRow("one unit") << 1;
    }
    void caixaEsmaecida() {
        QFETCH(int, caixa);
        banco.Direitos(true, true);
        banco.Exec(QStringLiteral("UPDATE orvex_ven.produto SET quantidade_caixa = %1, peso_bruto = 1.02, "
                                  "peso_liquido = 1, especie_volume = 'CAIXA' WHERE codigo_produto = 101")
                       .arg(caixa));
        Janela<TF_Produtos> lista(ListaProdutos());
        QStringList errados;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            e.PageControl2->SetActivePage(e.TabInformacoesBasica);
            QApplication::processEvents();
            for (ui::DBEdit* c : {e.Basicas().dbPesoBrt, e.Basicas().dbPesoLiq, e.Basicas().dbEspecie}) {
                const QImage img = c->grab().toImage();
                QHash<QRgb, int> conta;
                QColor texto(Qt::white);
                for (int y = 3; y < img.height() - 3; ++y)
                    for (int x = 3; x < img.width() - 3; ++x) {
                        const QColor px = img.pixelColor(x, y);
                        ++conta[px.rgb()];
                        if (px.lightnessF() < texto.lightnessF()) texto = px;
                    }
                const QColor fundo(std::max_element(conta.begin(), conta.end()).key());
                const double contraste = ui::ContrastRatio(texto, fundo);
                const bool esmaecido = texto.lightness() > 60;
                if (contraste < 3 || esmaecido != (caixa != 1))
                    errados << QStringLiteral("%1 %2 on %3 (%4)").arg(c->objectName(), texto.name(), fundo.name()).arg(contraste);
            }
            for (QWidget* c : std::initializer_list<QWidget*>{e.Basicas().DBEdit6, e.Geral().DBEdit7, e.Fiscal().DBEdit16, e.Basicas().dbPesoBrt, e.Basicas().dbPesoLiq,
                                                              e.Basicas().dbEspecie, e.Fiscal().dbGrpICMS}) {
                const QPalette p = c->palette();
                if (ui::ContrastRatio(p.color(QPalette::Active, QPalette::Text), p.color(QPalette::Active, QPalette::Base)) < 3)
                    errados << c->objectName() + QStringLiteral(" palette");
                // (the packaging follows the tares' right of the employee row)
                if (c != e.Geral().DBEdit7 && !Editavel(c)) errados << c->objectName() + QStringLiteral(" not editable");
            }
        });
        QVERIFY2(errados.isEmpty(), qPrintable(errados.join(QStringLiteral(", "))));
    }

    // Shown read only (a login without the update right), the lists edited in place (languages,
    // nutrition table) look read only, and a double click on a label registration says in
    // Portuguese that nothing can change, in place of the dataset's own refusal.
    void somenteLeituraNasListas() {
        banco.Direitos(true, true);
        banco.Permissoes(0, 1, 0);
        banco.Exec(QStringLiteral(
            "INSERT INTO orvex_ven.produto_registro_rotulo (id_registro_rotulo, sequencial_produto, codigo_empresa, "
            "registro_rotulo) SELECT nextval('orvex_ven.sq_registro_rotulo'), sequencial_produto, 1, 'SIF 1234/0101' "
            "FROM orvex_ven.produto WHERE codigo_produto = 101"));
        Janela<TF_Produtos> lista(ListaProdutos());
        bool idiomas = false, nutricional = false, rotulo = true;
        QString dito;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            idiomas = IdiomasDe(e).cxGridDBTableViewIdiomas->ShowsReadOnly();
            nutricional = FichaDe(e).cxGridDBTableViewTabelaNutricional->ShowsReadOnly();
            e.PageControl2->SetActivePage(e.TabFichaTecnica);
            e.Geral().pgFichaTecnica->SetActivePage(e.Geral().TabGeral);
            e.Geral().pgMovimentacao->SetActivePage(e.findChild<ui::TabSheet*>(QStringLiteral("tbsRotulo")));
            ui::GridBase* v = FichaDe(e).cxgRegistroRotulo->View();
            QApplication::processEvents();
            script.Clear();
            const QRect r = v->visualRect(v->model()->index(0, 0));
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
            QApplication::processEvents();
            dito = Mostradas(script);
            rotulo = FichaDe(e).Rotulo.Q_RegistroRotulo.State() == db::DataSetState::Browse;
        });
        QVERIFY(idiomas);
        QVERIFY(nutricional);
        QCOMPARE(dito, QStringLiteral("Registro aberto somente para consulta: as alterações não podem ser gravadas."));
        QVERIFY(rotulo);
    }

    // A commit hook that raises leaves the product as it was in the database.
    void ganchoFalha() {
        banco.Direitos(true, true);
        Janela<TF_Produtos> lista(ListaProdutos());
        bool gravou = true;
        QString erro;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            e.OnCommit = [](bool) { throw orvex::Exception(QStringLiteral("Integração recusou o produto.")); };
            lista->ValidarTabelasFilhasProduto = false;
            db::Query& q = *e.MainTable;
            PreencheObrigatorios(q);
            q.FieldByName(QStringLiteral("OBSERVACAO")).SetValue(QStringLiteral("NOVA"));
            gravou = app::Guard([&] { e.Grava(); });
            erro = script.LastText();
        });
        QVERIFY(!gravou);
        QCOMPARE(erro, QString("Integração recusou o produto."));
        QCOMPARE(banco.Committed("SELECT coalesce(observacao, '<vazio>') FROM orvex_ven.produto"), QString("<vazio>"));
        QVERIFY(!banco.banco.InTransaction());
    }
};

QTEST_MAIN(ProdutosDetalheTest)
#include "produtos_detalhe_tests.moc"


