// The frame of the product editor's child lists, on a test database: an operation of a
// disabled button does nothing from its button, its menu item or the double click; the product
// is saved first (and stays in edit) where the operation says so, with the child-table check
// off where it says so, and a failed save starts nothing; the change-history search.
#include <QToolButton>
#include <QVBoxLayout>
#include <QTest>

#include "CatalogoTeste.h"
#include "NomesIguais.h"
#include "U_ORVEX.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheFilhas.h"
#include "catalogue/produto/TabelasFilhas.h"
#include "catalogue/produto/editor/filhas/DadosFilha.h"
#include "catalogue/produto/editor/filhas/tests/ContextoDeTeste.h"
#include "core/Exceptions.h"
#include "catalogue/produto/U_Produtos.h"
#include "catalogue/produto/editor/U_ProdutosDetalhe.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheComposicao.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheMaterialIdiomas.h"
#include "orvex_testdb/paths.h"
#include "ui/Menus.h"

#include <QFile>

#include <cxxabi.h>
#include <cstdlib>
#include <string_view>
#include <typeinfo>

namespace {

// The editor's child pages the suite drives.
produto::filhas::PaginaHistorico& HistoricoDe(const TF_ProdutosDetalhe& e) {
    return e.PaginaFilha<produto::filhas::PaginaHistorico>();
}
produto::filhas::PaginaIdiomas& IdiomasDe(const TF_ProdutosDetalhe& e) {
    return e.PaginaFilha<produto::filhas::PaginaIdiomas>();
}
produto::filhas::PaginaEstoque& EstoqueDe(const TF_ProdutosDetalhe& e) {
    return e.PaginaFilha<produto::filhas::PaginaEstoque>();
}

}  // namespace

using namespace produto::filhas;

namespace {

// A class's name as written in the code.
QString NomeDe(const std::type_info& t) {
    int estado = 0;
    char* nome = abi::__cxa_demangle(t.name(), nullptr, nullptr, &estado);
    const QString texto = QString::fromLatin1(estado == 0 ? nome : t.name());
    std::free(nome);
    return texto;
}

// A class's name as the compiler writes it, also for a class this unit does not see whole (a
// page whose unit has no header).
template <class P>
QString NomeDoTipo() {
    const std::string_view f = __PRETTY_FUNCTION__;
    const auto inicio = f.find("P = ") + 4;
    const auto fim = f.find_first_of(";]", inicio);
    QString nome = QString::fromLatin1(f.substr(inicio, fim - inicio));
    if (nome.startsWith(QStringLiteral("::"))) nome.remove(0, 2);
    return nome;
}

// The classes of the editor's page order, by name, in that order.
template <class... P>
QStringList NomesDaOrdem(ListaDePaginas<P...>) {
    return {NomeDoTipo<P>()...};
}

// The columns the product's check demands, filled.
void Completa(db::Query& q) {
    PreencheObrigatorios(q);
}

}  // namespace

class ProdutosDetalheFilhasTest : public QObject {
    Q_OBJECT
    CatalogoTeste banco;
    app::DialogScript& script = banco.script;


    // Opens the list's first product in the editor and runs `f` while it is up.
    void Abre(TF_Produtos& lista, const std::function<void(TF_ProdutosDetalhe&)>& f) {
        ui::Form::OnNextModal([&](ui::Form& e) {
            auto& editor = static_cast<TF_ProdutosDetalhe&>(e);
            MostraPaginas(editor);
            f(editor);
            if (e.isVisible()) {
                script.Answer(app::mrNo);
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
        banco.Exec(QStringLiteral("DELETE FROM orvex.parametro_log"));
        banco.Workflow(false);
        banco.Inicio();
        banco.Direitos(true, true);
        // The reader as expedition form already, which the editor's show would otherwise set.
        banco.Produto(101, QStringLiteral("PRODUTO TESTE"), QStringLiteral("dias_validade, forma_expedicao_padrao"),
                      QStringLiteral("30, 'L'"));
    }
    void cleanup() { banco.Fim(); }

    // The editor makes one page for each class of the page order, in that order, each by its
    // own maker: a maker that makes another page's class, or pages made out of order, name the
    // classes that differ.
    void paginasNaOrdem() {
        Janela<TF_Produtos> lista(ListaProdutos());
        QStringList feitas;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            for (const auto& p : e.Paginas()) feitas << NomeDe(typeid(*p));
        });
        const QStringList ordem = NomesDaOrdem(OrdemDasPaginas{});
        QCOMPARE(int(Paginas().size()), int(OrdemDasPaginas::tamanho));
        QVERIFY2(feitas == ordem, qPrintable(QStringLiteral("made: %1\nthe order: %2")
                                                 .arg(feitas.join(QStringLiteral(", ")), ordem.join(QStringLiteral(", ")))));
    }

    // The catalogue's README describes every page the editor makes: its row names the page's
    // class and the child tables its lists read. A page or a table left out is named.
    void paginasNoReadme() {
        QFile arquivo(QString::fromUtf8(orvex::testdb::SourceDir()) + QStringLiteral("/catalogue/README.md"));
        QVERIFY2(arquivo.open(QIODevice::ReadOnly), qPrintable(arquivo.fileName()));
        const QString readme = QString::fromUtf8(arquivo.readAll());
        QStringList semLinhaNoReadme;
        for (const QString& classe : NomesDaOrdem(OrdemDasPaginas{})) {
            const QString nome = classe.section(QStringLiteral("::"), -1);
            if (!readme.contains(QLatin1Char('`') + nome + QLatin1Char('`'))) semLinhaNoReadme << nome;
        }
        Janela<TF_Produtos> lista(ListaProdutos());
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            for (const produto::tabelas::TabelaFilha* t : e.Contexto.Tabelas()) {
                const QString tabela = QString::fromLatin1(t->nome).section(QLatin1Char('.'), 1).toUpper();
                if (!readme.contains(tabela) && !semLinhaNoReadme.contains(QString::fromLatin1(t->nome).toUpper()))
                    semLinhaNoReadme << QString::fromLatin1(t->nome).toUpper();
            }
        });
        COMPARA_NOMES(semLinhaNoReadme, QStringList());
    }

    // The copy's tables are found by name, in any case; a name that is none is refused with the
    // name and the file where the copy's tables stand.
    void tabelaPeloNome() {
        for (const produto::tabelas::TabelaFilha* t : produto::tabelas::Todas()) {
            QCOMPARE(&produto::tabelas::Tabela(t->nome), t);
            QCOMPARE(&produto::tabelas::Tabela(QByteArray(t->nome).toLower().constData()), t);
        }
        try {
            produto::tabelas::Tabela("ORVEX_VEN.PRODUTO_NOVA");
            QFAIL("a table that is none was found");
        } catch (const orvex::Exception& e) {
            QVERIFY2(e.Message().contains(QStringLiteral("ORVEX_VEN.PRODUTO_NOVA")) &&
                         e.Message().contains(QStringLiteral("TabelasFilhas.cpp")),
                     qPrintable(e.Message()));
        }
    }

    // How the copy of a product takes a list's table is said by its data class (a definition
    // without it does not compile) and held against the copy's tables: said written with no copy
    // statement, or left out with one, fails the data class, naming the table, the list and where
    // the statement stands. A table left out is listed by the context with its reason.
    void copiaDecididaUmaVez_data() {
        QTest::addColumn<QByteArray>("tabela");
        QTest::addColumn<QByteArray>("semCopia");  // empty: none
        QTest::addColumn<QString>("erro");         // empty: accepted
        QTest::newRow("written") << QByteArray("ORVEX_VEN.COMPOSICAO") << QByteArray() << QString();
        QTest::newRow("left out, with why") << QByteArray("ORVEX_VEN.PRODUTO_NOVA") << QByteArray("the product's own")
                                            << QString();
        QTest::newRow("written, no statement") << QByteArray("ORVEX_VEN.PRODUTO_NOVA") << QByteArray()
                                               << QStringLiteral("no statement for it in catalogue/produto/TabelasFilhas.cpp");
        QTest::newRow("left out, with a statement") << QByteArray("orvex_ven.composicao") << QByteArray("why")
                                                    << QStringLiteral("TabelasFilhas.cpp");
    }
    void copiaDecididaUmaVez() {
        QFETCH(QByteArray, tabela);
        QFETCH(QByteArray, semCopia);
        QFETCH(QString, erro);
        struct Dados : DadosFilha {
            Dados(ContextoProduto& c, const DefinicaoFilha& d) : DadosFilha(c, d) {}
        };
        teste::ContextoDeTeste c(0);
        QString falha;
        std::unique_ptr<Dados> dados;
        try {
            dados = std::make_unique<Dados>(c.contexto, DefinicaoFilha{.nome = "Q_Nova", .sql = "SELECT 1",
                                                                       .tabela = tabela.constData(),
                                                                       .copia = semCopia.isEmpty()
                                                                                    ? Copia::Escrita()
                                                                                    : Copia::Fora(semCopia.constData())});
        } catch (const orvex::Exception& e) {
            falha = e.Message();
        }
        if (erro.isEmpty()) {
            QCOMPARE(falha, QString());
            QCOMPARE(int(c.contexto.Tabelas().size()), 1);
            const produto::tabelas::TabelaFilha* t = c.contexto.Tabelas()[0];
            QCOMPARE(QByteArray(t->nome), tabela);
            QCOMPARE(QByteArray(t->semCopia), semCopia);
            QCOMPARE(t->copia != nullptr, semCopia.isEmpty());
        } else {
            QVERIFY2(falha.contains(QString::fromLatin1(tabela)) && falha.contains(QStringLiteral("Q_Nova")) &&
                         falha.contains(erro),
                     qPrintable(falha));
        }
    }

    // A list with an add and a change button, a menu item for each and the double click on
    // change; `sempre` lets the double click run while the button is disabled. Each way of
    // starting an operation, with the button enabled and disabled: how often it ran.
    void botaoDesabilitado_data() {
        QTest::addColumn<QString>("via");
        QTest::addColumn<bool>("habilitado");
        QTest::addColumn<bool>("sempre");
        QTest::addColumn<int>("vezes");
        for (const char* via : {"botão", "menu", "atalho", "duplo clique"}) {
            QTest::addRow("%s, habilitado", via) << via << true << false << 1;
            QTest::addRow("%s, desabilitado", via) << via << false << false << 0;
        }
        QTest::newRow("duplo clique sempre, desabilitado") << "duplo clique" << false << true << 1;
        QTest::newRow("menu de duplo clique sempre, desabilitado") << "menu" << false << true << 0;
    }
    void botaoDesabilitado() {
        QFETCH(QString, via);
        QFETCH(bool, habilitado);
        QFETCH(bool, sempre);
        QFETCH(int, vezes);
        Janela<TF_Produtos> lista(ListaProdutos());
        int adiciona = 0, modifica = 0;
        bool gravou = true;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            auto* pagina = new ui::TabSheet(e.PageControl2, QStringLiteral("tabTeste"), QStringLiteral("Teste"));
            new QVBoxLayout(pagina);
            auto* painel = new ui::Panel(pagina, QStringLiteral("pnlTeste"));
            pagina->layout()->addWidget(painel);
            ListaFilha d{painel, "grdTeste", "grdTesteView", &IdiomasDe(e).Ean13.DS_EAN13};
            d.colunas = {{"CODIGO_EAN", "Código"}};
            d.operacoes = {{"btnAddTeste", "", GravaProduto::Nao, [&] { ++adiciona; }},
                           {"btnAlteraTeste", "", GravaProduto::Nao, [&] { ++modifica; }}};
            d.menu = "PopupMenuTeste";
            d.itens = {{"Adiciona1", "Adiciona", QKeySequence(Qt::Key_Insert), 0},
                       {"Modifica1", "Modifica", QKeySequence(Qt::Key_Return), 1}};
            d.duploClique = 1;
            d.duploCliqueSempre = sempre;
            ListaMontada m = MontaLista(e.Contexto, pagina, d);
            m.botoes[1]->setEnabled(habilitado);
            e.PageControl2->SetActivePage(pagina);
            if (via == "botão") Clica(m.botoes[1]);
            else if (via == "menu") app::Guard([&] { m.itens[1]->Click(); });
            else if (via == "atalho") {
                m.visao->setFocus();
                QTest::keyClick(m.visao, Qt::Key_Return);
            } else app::Guard([&] { m.visao->OnDblClick(m.visao); });
            gravou = e.MainTable->State() == db::DataSetState::Browse || !RegistroAlterado(e.MainTable);
        });
        QCOMPARE(modifica, vezes);
        QCOMPARE(adiciona, 0);
        QVERIFY(gravou);
    }

    // The editor's own lists: each grid's context menu (none where the list has none) with its
    // items as "caption|shortcut|button the item clicks", hidden and disabled items marked, and
    // whether a double click on the grid starts an operation.
    void menusDasListas_data() {
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("itens");
        QTest::addColumn<bool>("duploClique");
        const auto crud = [](const char* add, const char* altera, const char* exclui, const char* atalhoExclui) {
            return QStringList{QStringLiteral("Adiciona|Ins|%1").arg(QLatin1String(add)),
                               QStringLiteral("Modifica|Return|%1").arg(QLatin1String(altera)),
                               QStringLiteral("Exclui|%1|%2").arg(QLatin1String(atalhoExclui), QLatin1String(exclui))};
        };
        QTest::newRow("almoxarifados") << "cxGrid1" << "" << QStringList() << false;
        QTest::newRow("conversão de unidades") << "grdUnidadeMedida" << "" << QStringList() << false;
        QTest::newRow("fornecedores") << "grdMaterialFornecedor" << "" << QStringList() << false;
        QTest::newRow("registro rótulo") << "cxgRegistroRotulo" << "" << QStringList() << true;
        QTest::newRow("idiomas") << "grdIdiomas" << "PopupMenu5"
                                 << crud("B_AdicionaDescricao", "B_ModificaDescricao", "B_ExcluiDescricao", "Ctrl+Del")
                                 << true;
        QTest::newRow("GTIN") << "grdGTIN" << "PopupMenu9" << crud("btnAddGtin", "btnAlteraGtin", "btnExcluiGtin", "Ctrl+D")
                              << false;
        QTest::newRow("composição") << "grdComposicao" << "PopupMenu4"
                                    << crud("b_add_composicao", "b_modifica_composicao", "b_exclui_composicao", "Ctrl+Del")
                                    << true;
        QTest::newRow("similares") << "grdSimilares" << "PopupMenu3"
                                   << QStringList{"Adiciona|Ins|b_add_grupo", "Exclui|Ctrl+Del|b_exclui_grupo"} << false;
        QTest::newRow("composição rastreabilidade")
            << "grdComposicaoRastreabilidade" << "PopupMenu2"
            // The record base's own menu: its change item (with the base's shortcut) hidden.
            << QStringList{"&Adiciona|Ins|btnAddComposicaoRast", "&Modifica|Alt+Return|(oculto)",
                           "&Exclui|Ctrl+Del|btnExcluiComposicaoRast"}
            << false;
        QTest::newRow("similares pallet")
            << "grdSimilaresPallet" << "PopupMenu11"
            << QStringList{"Adiciona|Ins|btnAddSimilaresPallet", "Modifica|Return|(desabilitado)",
                           "Exclui|Ctrl+D|btnExcluiSimilaresPallet"}
            << false;
        QTest::newRow("certificado") << "cxGridCertificado" << "PopupMenu7"
                                     << crud("btnAddCertificado", "btnAlteraCertificado", "btnExcluiCertificado", "Ctrl+Del")
                                     << false;
        QTest::newRow("tabela nutricional")
            << "cxGridTabelaNutricional" << "PopupMenu8"
            << QStringList{"Adiciona|Ins|b_adiciona_tabela", "Modifica|Return|b_Modifica_tabela",
                           "Excluir|Ctrl+Del|b_Exclui_tabela", "-", "Copiar|Ctrl+C|b_copiar"}
            << true;
        QTest::newRow("padrão microbiológico")
            << "grdPadraoMicrobiologico" << "PopupMenu10"
            << crud("btnAddMicrobiologico", "btnAlteraMicrobiologico", "btnExcluiMicrobiologico", "Ctrl+Del")
                   + QStringList{"Copiar|Ctrl+C|btnCopiaMicrobiologico"}
            << false;
        QTest::newRow("características qualidade")
            << "grdCaracteristicasQualidade" << "PopupMenu10"
            << crud("btnAddCaracteristicasQualidade", "btnAlteraCaracteristicasQualidade",
                    "btnExcluiCaracteristicasQualidade", "Ctrl+Del")
                   + QStringList{"Copiar|Ctrl+C|btnCopiaCaracteristicasQualidade"}
            << false;
        QTest::newRow("fotos do produto")
            << "grdFotos" << "PopupMenu6"
            << crud("btnAdicionarFotoProduto", "btnAlterarFotoProduto", "btnExcluirFotoProduto", "Ctrl+D")
                   + QStringList{"Abrir Imagem|Ctrl+A|btnAbrirFotoProduto"}
            << false;
        QTest::newRow("fotos da embalagem primária")
            << "grdEmbalensFoto" << "PopupMenu6"
            << crud("btnAddEmbalagensFoto", "btnAlteraEmbalagensFoto", "btnExcluiEmbalagensFoto", "Ctrl+D")
                   + QStringList{"Abrir Imagem|Ctrl+A|btnAbrirFotoEmbalagemPrimaria"}
            << false;
        QTest::newRow("fotos da embalagem secundária")
            << "cxGridEmbalagemSecundaria" << "PopupMenu6"
            << crud("SpeedButton6", "SpeedButton7", "SpeedButton9", "Ctrl+D")
                   + QStringList{"Abrir Imagem|Ctrl+A|btnAbrirFotoEmbalagemSecundaria"}
            << false;
        QTest::newRow("histórico") << "grdHistorico" << "" << QStringList() << false;
    }
    void menusDasListas() {
        QFETCH(QString, grade);
        QFETCH(QString, menu);
        QFETCH(QStringList, itens);
        QFETCH(bool, duploClique);
        Janela<TF_Produtos> lista(ListaProdutos());
        QString achado = QStringLiteral("?");
        QStringList vistos;
        bool temDuploClique = !duploClique;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            auto* g = e.findChild<ui::GridView*>(grade);
            if (!g) return;
            ui::GridBase* v = g->View();
            temDuploClique = static_cast<bool>(v->OnDblClick);
            ui::PopupMenu* m = ui::PopupMenu::Of(v);
            achado = m ? m->objectName() : QString();
            if (!m) return;
            // Each button records its click instead of running its operation.
            QString clicado;
            std::vector<std::pair<ui::SpeedButton*, ui::NotifyEvent>> originais;
            for (QToolButton* t : e.findChildren<QToolButton*>()) {
                auto* b = dynamic_cast<ui::SpeedButton*>(t);
                if (!b) continue;
                originais.emplace_back(b, b->OnClick);
                b->OnClick = [&clicado, b](QObject*) { clicado = b->objectName(); };
            }
            for (ui::MenuItem* it : m->Items()) {
                if (it->IsSeparator()) {
                    vistos << QStringLiteral("-");
                    continue;
                }
                clicado.clear();
                it->Click();
                QString botao = clicado;
                if (!it->Visible()) botao = QStringLiteral("(oculto)");
                else if (!it->Enabled()) botao = QStringLiteral("(desabilitado)");
                vistos << QStringLiteral("%1|%2|%3").arg(it->Caption(), it->ShortCut().toString(QKeySequence::PortableText),
                                                         botao);
            }
            for (auto& [b, h] : originais) b->OnClick = h;
        });
        QCOMPARE(achado, menu);
        QCOMPARE(vistos, itens);
        QCOMPARE(temDuploClique, duploClique);
    }

    // An operation that saves the product first: a pending change is committed before the
    // operation runs and the product is in edit again; one that does not leaves it pending.
    // With the child-table check off (languages, GTIN), the save runs with
    // ValidarTabelasFilhasProduto false and the flag is on afterwards, whatever it was before.
    void gravaProdutoAntes_data() {
        QTest::addColumn<int>("regra");
        QTest::addColumn<bool>("validarAntes");
        QTest::addColumn<QString>("gravado");
        QTest::addColumn<bool>("validarNaGravacao");
        QTest::addColumn<bool>("validarDepois");
        QTest::newRow("não grava") << int(GravaProduto::Nao) << true << "<vazio>" << true << true;
        QTest::newRow("grava antes") << int(GravaProduto::Antes) << true << "NOVA" << true << true;
        QTest::newRow("grava sem validar filhas") << int(GravaProduto::AntesSemValidarFilhas) << true << "NOVA" << false
                                                  << true;
        QTest::newRow("grava sem validar filhas, verificação desligada antes")
            << int(GravaProduto::AntesSemValidarFilhas) << false << "NOVA" << false << true;
    }
    void gravaProdutoAntes() {
        QFETCH(int, regra);
        QFETCH(bool, validarAntes);
        QFETCH(QString, gravado);
        QFETCH(bool, validarNaGravacao);
        QFETCH(bool, validarDepois);
        Janela<TF_Produtos> lista(ListaProdutos());
        QString visto;
        bool validar = !validarNaGravacao, depois = !validarDepois, emEdicao = false, rodou = false;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            db::Query& q = *e.MainTable;
            Completa(q);
            q.FieldByName(QStringLiteral("OBSERVACAO")).SetValue(QStringLiteral("NOVA"));
            // The product's own save must not demand language and GTIN rows in this test:
            // without them the check refuses, which "grava antes" would then show.
            banco.Exec(QStringLiteral("INSERT INTO orvex_pcp.idioma (id_idioma, descricao, unicode) VALUES (1, 'PT', 0) "
                                      "ON CONFLICT DO NOTHING"));
            const QString seq = q.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsString();
            banco.Exec(QStringLiteral("INSERT INTO orvex_ven.produto_pcp VALUES (1, 1, %1, 'X', 'X')").arg(seq));
            banco.Exec(QStringLiteral("INSERT INTO orvex_ven.produto_ean (id_produto_ean, sequencial_produto, codigo_ean) "
                                      "VALUES (1, %1, '7890000000017')").arg(seq));
            e.OnCommit = [&](bool) { validar = lista->ValidarTabelasFilhasProduto; };
            lista->ValidarTabelasFilhasProduto = validarAntes;
            Operacao op{"b", "", GravaProduto(regra), [&] {
                            rodou = true;
                            visto = banco.Committed(
                                "SELECT coalesce(observacao, '<vazio>') FROM orvex_ven.produto");
                        }};
            app::Guard([&] { ExecutaOperacao(e.Contexto, nullptr, op); });
            depois = lista->ValidarTabelasFilhasProduto;
            emEdicao = q.State() == db::DataSetState::Edit;
        });
        QVERIFY2(rodou, qPrintable(Mostradas(script)));
        QCOMPARE(visto, gravado);
        if (regra != int(GravaProduto::Nao)) QCOMPARE(validar, validarNaGravacao);
        QCOMPARE(depois, validarDepois);
        QVERIFY(emEdicao);
    }

    // A new, never-saved product: an operation that saves it first with the child-table check
    // off commits it although it has no language row yet, and leaves it in edit; the product's
    // own save afterwards still demands the language row.
    void novoProdutoGravadoAntes() {
        Janela<TF_Produtos> lista(ListaProdutos());
        QString mensagens, depois;
        bool rodou = false, emEdicao = false, gravouDepois = true;
        ui::Form::OnNextModal([&](ui::Form& f) {
            auto& e = static_cast<TF_ProdutosDetalhe&>(f);
            db::Query& q = *e.MainTable;
            Completa(q);
            for (const char* v : {"DIAS_VALIDADE=30", "CODIGO_UNIDADE_MEDIDA=KG"})
                q.FieldByName(QString::fromLatin1(v).section('=', 0, 0)).SetAsString(QString::fromLatin1(v).section('=', 1));
            Digita(e.DBEdit8, "produto novo");
            Operacao op{"b", "", GravaProduto::AntesSemValidarFilhas, [&] { rodou = true; }};
            app::Guard([&] { ExecutaOperacao(e.Contexto, nullptr, op); });
            mensagens = Mostradas(script);
            emEdicao = q.State() == db::DataSetState::Edit;
            lista->ValidarTabelasFilhasProduto = true;
            q.FieldByName(QStringLiteral("OBSERVACAO")).SetValue(QStringLiteral("DEPOIS"));
            gravouDepois = app::Guard([&] { e.Grava(); });
            depois = script.LastText();
            script.Answer(app::mrNo);
            e.B_Sair->Click();
        });
        QTest::mouseClick(lista->B_Novo, Qt::LeftButton);
        script.answers.clear();
        QVERIFY2(rodou, qPrintable(mensagens));
        QCOMPARE(mensagens, QString());
        QVERIFY(emEdicao);
        QCOMPARE(banco.Committed("SELECT descricao FROM orvex_ven.produto WHERE codigo_produto <> 101"),
                 QString("PRODUTO NOVO"));
        QVERIFY(!gravouDepois);
        QCOMPARE(depois, QString("É obrigatório informar ao menos um Idioma para o Produto!"));
    }

    // A product save that fails starts no child operation and leaves the product in edit.
    void gravacaoFalhaNaoExecuta() {
        Janela<TF_Produtos> lista(ListaProdutos());
        bool rodou = false, emEdicao = false;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            Completa(*e.MainTable);
            lista->ValidarTabelasFilhasProduto = false;
            e.OnCommit = [](bool) { throw orvex::Exception(QStringLiteral("Integração recusou o produto.")); };
            Operacao op{"b", "", GravaProduto::Antes, [&] { rodou = true; }};
            app::Guard([&] { ExecutaOperacao(e.Contexto, nullptr, op); });
            emEdicao = e.MainTable->State() == db::DataSetState::Edit;
        });
        QVERIFY(!rodou);
        QVERIFY(emEdicao);
        QVERIFY2(!script.shown.empty() && script.shown.front().text == QString("Integração recusou o produto."),
                 qPrintable(Mostradas(script)));
        QVERIFY(!banco.banco.InTransaction());
    }

    // The history search by period: the refusals leave the grid as it was; a period lists
    // the product's changed fields in it, newest first, without the audit columns.
    void historico_data() {
        QTest::addColumn<int>("inicial");  // days before today; -1: empty
        QTest::addColumn<int>("final");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QStringList>("campos");
        QTest::newRow("últimos 30 dias") << 30 << 0 << QString() << QStringList{"DESCRICAO", "PESO_BRUTO"};
        QTest::newRow("só ontem") << 1 << 1 << QString() << QStringList{"PESO_BRUTO"};
        QTest::newRow("inicial depois da final") << 0 << 10 << "A data inicial não pode ser maior que a data final."
                                                 << QStringList{"ANTES"};
        QTest::newRow("inicial vazia") << -1 << 0 << "Informe uma data inicial e final." << QStringList{"ANTES"};
        QTest::newRow("final vazia") << 30 << -1 << "Informe uma data inicial e final." << QStringList{"ANTES"};
    }
    // What the editor's open leaves unmade: the child pages' tabs it does not show hold no
    // control (their captions stand on their strips) and no record window is made. A tab shown
    // the first time is made then: its list was read at the open (bringing a stock page forward
    // reads it again, one round trip, as before), its buttons follow the rights as those made at
    // the open, its grid takes its place in the first page's focus order, and the history's
    // period is the one the show preset.
    // What a tab's making raises on its first show (a child table the session may not read) is
    // the application's error message, as any window event's: the editor stays up and usable.
    void abaQueFalhaAoMostrar() {
        struct PaginaQueFalha : PaginaProduto {
            void Liga(ContextoProduto& c, ui::TabSheet* aba) {
                MontaAoMostrar(c, aba, [] { throw orvex::Exception(QStringLiteral("sem acesso à lista da aba")); });
            }
        };
        Janela<TF_Produtos> lista(ListaProdutos());
        QString mensagem;
        bool depois = false;
        ui::Form::OnNextModal([&](ui::Form& f) {
            auto& e = static_cast<TF_ProdutosDetalhe&>(f);
            PaginaQueFalha pagina;
            ui::TabSheet* aba = NovaAba(e.Contexto, "PageControl2", "tabQueFalha", "Falha", "tabFiscal");
            pagina.Liga(e.Contexto, aba);
            script.Answer(app::mrOk);
            aba->GetPageControl()->SetActivePage(aba);
            mensagem = script.LastText();
            // Shown again, nothing is made twice nor raised again.
            aba->GetPageControl()->SetActivePage(e.TabInformacoesBasica);
            aba->GetPageControl()->SetActivePage(aba);
            depois = aba->isVisible() && pagina.AbasPorMontar() == 0;
            script.Answer(app::mrNo);
            e.B_Sair->Click();
        });
        QTest::mouseClick(lista->B_Altera, Qt::LeftButton);
        QCOMPARE(mensagem, QString("sem acesso à lista da aba"));
        QVERIFY(depois);
    }

    void abasFeitasAoMostrar_data() {
        QTest::addColumn<bool>("pd");
        QTest::addColumn<bool>("fiscal");
        QTest::newRow("both rights") << true << true;
        QTest::newRow("fiscal only") << false << true;
        QTest::newRow("neither (to consult)") << false << false;
    }
    void abasFeitasAoMostrar() {
        QFETCH(bool, pd);
        QFETCH(bool, fiscal);
        banco.Direitos(pd, fiscal);
        Janela<TF_Produtos> lista(ListaProdutos());
        QList<int> aoAbrir, janelasAoAbrir, porMontar, feitas, viagens;
        QList<bool> botoes;
        QStringList foco;
        QDate inicial, final;
        bool aberto = false;
        ui::Form::OnNextModal([&](ui::Form& f) {
            aberto = true;
            auto& e = static_cast<TF_ProdutosDetalhe&>(f);
            auto aba = [&e](const char* nome) { return e.findChild<ui::TabSheet*>(QLatin1String(nome)); };
            ui::TabSheet* const abas[] = {aba("tabConversaoUnidades"), aba("tabCompra"), aba("tabHistoricoAlteracao")};
            for (ui::TabSheet* a : abas) aoAbrir << int(a->findChildren<QWidget*>().size());
            janelasAoAbrir << int(e.findChildren<ui::Form*>().size());
            for (const auto& p : e.Paginas()) porMontar << int(p->AbasPorMontar());
            // Shown in turn: "Compra" before "Conversão Unidades", then the history.
            for (ui::TabSheet* a : {abas[1], abas[0], abas[2]}) {
                const long antes = db::RoundTrips();
                a->GetPageControl()->SetActivePage(a);
                viagens << int(db::RoundTrips() - antes);
                feitas << int(a->findChildren<QWidget*>().size() > 0);
            }
            PaginaEstoque& estoque = EstoqueDe(e);
            for (const ListaMontada* l : {&estoque.ListaEnderecamento, &estoque.ListaConversao, &estoque.ListaFornecimento})
                botoes << l->botoes.at(0)->isEnabled();
            for (const ContextoProduto::OrdemDaPagina& o : e.Contexto.OrdensDoFoco())
                if (o.pagina == e.TabInformacoesBasica)
                    for (QWidget* c : o.controles)
                        if (dynamic_cast<ui::GridView*>(c)) foco << c->objectName();
            inicial = HistoricoDe(e).dedtDataInicial->date();
            final = HistoricoDe(e).dedtDataFinal->date();
            script.Answer(app::mrNo);
            e.B_Sair->Click();
        });
        QTest::mouseClick(lista->B_Altera, Qt::LeftButton);
        QVERIFY(aberto);
        QCOMPARE(aoAbrir, (QList<int>{0, 0, 0}));
        QCOMPARE(janelasAoAbrir, QList<int>{0});
        // In the page order: the sheet's inputs, the history, composition, stock, languages, sheet.
        QCOMPARE(porMontar, (QList<int>{0, 1, 0, 2, 0, 0}));
        QCOMPARE(viagens, (QList<int>{1, 1, 0}));
        QCOMPARE(feitas, (QList<int>{1, 1, 1}));
        QCOMPARE(botoes, (QList<bool>{pd, pd, pd}));
        QCOMPARE(foco, (QStringList{"cxGrid1", "grdUnidadeMedida", "grdMaterialFornecedor"}));
        QCOMPARE(final, DataHoraServidor().date());
        QCOMPARE(inicial, final.addDays(-30));
    }

    void historico() {
        QFETCH(int, inicial);
        QFETCH(int, final);
        QFETCH(QString, mensagem);
        QFETCH(QStringList, campos);
        banco.Produto(102, QStringLiteral("OUTRO"));
        // The changes lie on whole days, whenever the test runs: yesterday at this time, earlier
        // today (two hours ago, or midnight when the day is younger than that), now, 40 days ago.
        banco.Exec(QStringLiteral(
            "INSERT INTO orvex.parametro_log (data_alteracao, usuario, nome_tabela, chave_tabela, nome_campo, "
            "valor_anterior, valor_atual) SELECT d, 'ana', 'ORVEX_VEN.PRODUTO', p.sequencial_produto, c, 'a', 'b' "
            "FROM orvex_ven.produto p, (VALUES (LOCALTIMESTAMP(0) - interval '1 day', 'PESO_BRUTO'), "
            "(greatest(CURRENT_DATE::timestamp, LOCALTIMESTAMP(0) - interval '2 hours'), 'DESCRICAO'), "
            "(LOCALTIMESTAMP(0), 'USUARIO_ALTERACAO'), "
            "(LOCALTIMESTAMP(0) - interval '40 days', 'VOLUME')) v(d, c) WHERE p.codigo_produto = 101 "
            "UNION ALL SELECT LOCALTIMESTAMP(0), 'ana', 'ORVEX_VEN.PRODUTO', p.sequencial_produto, 'OUTRO', 'a', 'b' "
            "FROM orvex_ven.produto p WHERE p.codigo_produto = 102"));
        Janela<TF_Produtos> lista(ListaProdutos());
        QStringList vistos;
        QDate presetInicial, presetFinal;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            presetInicial = HistoricoDe(e).dedtDataInicial->date();
            presetFinal = HistoricoDe(e).dedtDataFinal->date();
            // What the grid showed before a refused search: one row of an earlier search.
            if (!mensagem.isEmpty()) {
                HistoricoDe(e).Q_Historico.Close();
                HistoricoDe(e).Q_Historico.SQL.SetText(QStringLiteral("SELECT 'ANTES'::text NOME_CAMPO"));
                HistoricoDe(e).Q_Historico.Open();
            }
            const QDate hoje = presetFinal;
            for (auto [d, dias] : {std::pair{HistoricoDe(e).dedtDataInicial, inicial}, std::pair{HistoricoDe(e).dedtDataFinal, final}})
                d->setDate(dias < 0 ? d->minimumDate() : hoje.addDays(-dias));
            Clica(HistoricoDe(e).b_executa);
            db::Query& h = HistoricoDe(e).Q_Historico;
            for (h.First(); !h.Eof(); h.Next()) vistos << h.FieldByName(QStringLiteral("NOME_CAMPO")).AsString();
        });
        QCOMPARE(presetFinal, DataHoraServidor().date());
        QCOMPARE(presetInicial, presetFinal.addDays(-30));
        QCOMPARE(script.shown.empty() ? QString() : script.shown.front().text, mensagem);
        QCOMPARE(vistos, campos);
    }
};

QTEST_MAIN(ProdutosDetalheFilhasTest)
#include "produtos_detalhe_filhas_tests.moc"
