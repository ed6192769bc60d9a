// The editor's lists of the product's material (stock records, unit conversions, supplier
// codes) and of the product (descriptions per language, GTIN codes), on a test database: the
// rules as tables of cases, then each through its record window as a user saves it, read back
// through a connection that sees only committed rows.
#include <QTabBar>
#include <QTest>

#include "CatalogoTeste.h"
#include "U_ORVEX.h"
#include "catalogue/produto/editor/filhas/RegrasFilhasProduto.h"
#include "catalogue/produto/U_Produtos.h"
#include "catalogue/produto/editor/PaginaInformacoesBasicas.h"
#include "catalogue/produto/editor/U_ProdutosDetalhe.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheMaterialIdiomas.h"
#include "catalogue/produto/editor/filhas/U_ProdutosDetalheConversaoUnidade.h"
#include "catalogue/produto/editor/filhas/U_ProdutosDetalheDescricao.h"
#include "catalogue/produto/editor/filhas/U_ProdutosDetalheEnderecamento.h"
#include "catalogue/produto/editor/filhas/U_ProdutosDetalheFornecimento.h"
#include "catalogue/produto/editor/filhas/U_ProdutosDetalheGuiaEan13.h"

namespace {

// The editor's child pages the suite drives.
produto::filhas::PaginaEstoque& EstoqueDe(const TF_ProdutosDetalhe& e) {
    return e.PaginaFilha<produto::filhas::PaginaEstoque>();
}
produto::filhas::PaginaIdiomas& IdiomasDe(const TF_ProdutosDetalhe& e) {
    return e.PaginaFilha<produto::filhas::PaginaIdiomas>();
}

}  // namespace

namespace regras = produto::filhas::regras;

class ProdutosDetalheMaterialIdiomasTest : public QObject {
    Q_OBJECT
    CatalogoTeste banco;
    app::DialogScript& script = banco.script;
    double seq = 0;


    // Opens the product in the editor (the product itself left unchanged, so that the
    // operations do not save it first) and runs `f` while it is up.
    void Editor(const std::function<void(TF_ProdutosDetalhe&)>& f) {
        Janela<TF_Produtos> lista(ui::Form::Create<TF_Produtos>());
        lista->Show();
        QApplication::processEvents();
        ui::Form::OnNextModal([&](ui::Form& w) {
            auto& e = static_cast<TF_ProdutosDetalhe&>(w);
            e.MainTable->Cancel();
            MostraPaginas(e);
            f(e);
            if (e.isVisible()) {
                script.Answer(app::mrNo);
                e.B_Sair->Click();
            }
        });
        QTest::mouseClick(lista->B_Altera, Qt::LeftButton);
    }
    // Clicks an operation's button of the editor and runs `f` in the record window it opens;
    // a window still open afterwards is left without saving.
    template <class W>
    void NaJanela(TF_ProdutosDetalhe& e, ui::SpeedButton* botao, const std::function<void(W&, db::DataSet&)>& f) {
        bool abriu = false;
        ui::Form::OnNextModal([&](ui::Form& w) {
            abriu = true;
            auto& j = static_cast<W&>(w);
            f(j, *j.Fonte.GetDataSet());
            if (j.isVisible()) {
                script.Answer(app::mrNo);
                j.B_Sair->Click();
            }
        });
        Clica(botao);
        QVERIFY2(abriu, qPrintable(Mostradas(script)));
    }
    static void Valor(db::DataSet& ds, const char* campo, const QVariant& v) {
        ds.FieldByName(QLatin1String(campo)).SetValue(v);
    }

private slots:
    void initTestCase() {
        if (!banco.Abre()) QSKIP("ORVEX_PGHOST is not set: no test database (see scripts/pgcluster.sh)");
        banco.CriaPesquisas();
        // Company 2 exists, but the login may work in company 1 only.
        banco.Administra(QStringLiteral(
            "INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (2, 'FILIAL SUL') ON CONFLICT DO NOTHING;"
            "DELETE FROM orvex.usuario_empresa;"
            "INSERT INTO orvex.usuario_empresa (usuario, codigo_empresa) VALUES (session_user, 1);"
            "INSERT INTO orvex_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa, ativo) "
            "VALUES (1, 'CENTRAL', 1, 1), (2, 'CONGELADOS', 1, 1), (3, 'FILIAL', 2, 1);"
            "INSERT INTO orvex_mat.endereco_almoxarifado (id_endereco_almoxarifado, codigo_almoxarifado, busca, "
            "descricao, ativo) VALUES (1, 1, 'A1', 'RUA A', 1), (2, 1, 'A2', 'RUA VELHA', 0), (3, 2, 'B1', 'RUA B', 1);"
            "INSERT INTO orvex_mat.unidade_medida VALUES ('KG', 'Quilograma'), ('CX', 'Caixa'), ('PC', 'Peça');"
            "INSERT INTO orvex_mat.identificacao VALUES (7, 'PRODUTO ACABADO');"
            "INSERT INTO orvex_pcp.idioma (id_idioma, descricao, unicode) "
            "VALUES (1, 'PORTUGUÊS', 0), (4, 'RUSSO', 1), (5, 'CHINÊS', 1);"
            "INSERT INTO orvex_mat.fornecedor (codigo_fornecedor, razao_social) VALUES (4711, 'FRIGOSUL LTDA')"));
    }
    void init() {
        banco.LimpaProdutos();
        banco.Workflow(false);
        banco.Inicio();
        banco.Direitos(true, true);
        seq = banco.Produto(101, QStringLiteral("PICANHA"), QStringLiteral("codigo_identificacao, codigo_barra"),
                            QStringLiteral("7, '7891234561019'"));
    }
    void cleanup() { banco.Fim(); }

    // ---------------------------------------------------------------- rules

    void gtin_data() {
        QTest::addColumn<QString>("padrao");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("recusa");
        QTest::newRow("13 com brancos em volta") << "13" << "  7891234561019 " << QString();
        QTest::newRow("13: 12 dígitos e letra") << "13" << "789123456101X"
                                                << "Para padrão GTIN-13 é permitido somente números!";
        QTest::newRow("13: 12 dígitos") << "13" << "789123456101"
                                        << "É necessario que o código de Barras tenha 13 caracteres para o padrão GTIN-13!";
        QTest::newRow("8") << "8" << "12345670" << QString();
        QTest::newRow("8: 9 dígitos") << "8" << "123456701"
                                      << "É necessario que o código de Barras tenha 8 caracteres para o padrão GTIN-08!";
        QTest::newRow("12: branco no meio") << "12" << "12345 789012"
                                            << "Para padrão GTIN-12 é permitido somente números!";
        QTest::newRow("14") << "14" << "17891234561016" << QString();
        QTest::newRow("14: vazio") << "14" << ""
                                   << "É necessario que o código de Barras tenha 14 caracteres para o padrão GTIN-14!";
        QTest::newRow("uso interno: qualquer coisa") << "UI" << "ABC-1" << QString();
        QTest::newRow("padrão desconhecido") << "X" << "" << QString();
    }
    void gtin() {
        QFETCH(QString, padrao);
        QFETCH(QString, codigo);
        QFETCH(QString, recusa);
        QCOMPARE(regras::RecusaGtin(padrao, codigo), recusa);
    }

    // Only backspace and digits are typed into a GTIN code; anything under "Uso Interno".
    void teclaGtin() {
        for (QChar c : {QChar(u'0'), QChar(u'9'), QChar(8)}) QVERIFY(regras::TeclaGtinAceita(QStringLiteral("13"), c));
        for (QChar c : {QChar(u'A'), QChar(u' '), QChar(u'-')}) QVERIFY(!regras::TeclaGtinAceita(QStringLiteral("13"), c));
        QVERIFY(regras::TeclaGtinAceita(QStringLiteral("UI"), u'A'));
    }

    void fator_data() {
        QTest::addColumn<QVariant>("fator");
        QTest::addColumn<bool>("recusado");
        QTest::newRow("zero") << QVariant(0) << true;
        QTest::newRow("negativo") << QVariant(-1.5) << true;
        QTest::newRow("nulo") << QVariant() << true;
        QTest::newRow("texto") << QVariant(QStringLiteral("abc")) << true;
        QTest::newRow("pequeno") << QVariant(0.0001) << false;
        QTest::newRow("vírgula") << QVariant(QStringLiteral("2,5")) << false;
    }
    void fator() {
        QFETCH(QVariant, fator);
        QFETCH(bool, recusado);
        QCOMPARE(regras::RecusaFator(fator), recusado ? QStringLiteral("Atenção! O Fator de Conversão tem que ser maior que zero")
                                                      : QString());
    }

    // The addressing search of a row without a warehouse (or with a code that is no whole
    // number) has no SQL: nothing is searched and nothing of the code reaches the text.
    void pesquisaEnderecoSemAlmoxarifado() {
        for (const QVariant& v : {QVariant(), QVariant(QString()), QVariant(QStringLiteral("1 or 1=1")), QVariant(1.5)})
            QVERIFY2(regras::SqlPesquisaEndereco(v).isEmpty(), qPrintable(v.toString()));
        QVERIFY(regras::SqlPesquisaEndereco(2).contains(QStringLiteral("codigo_almoxarifado =2 ")));
    }

    // An addressing is found only in its own warehouse; the inactive one is found as inactive.
    void endereco_data() {
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<int>("almoxarifado");
        QTest::addColumn<QString>("visto");  // id or "-" when not found; "inativo"
        QTest::newRow("ativo") << "RUA A" << 1 << "1";
        QTest::newRow("inativo") << "RUA VELHA" << 1 << "inativo";
        QTest::newRow("de outro almoxarifado") << "RUA B" << 1 << "-";
        QTest::newRow("no seu almoxarifado") << "RUA B" << 2 << "3";
    }
    void endereco() {
        QFETCH(QString, descricao);
        QFETCH(int, almoxarifado);
        QFETCH(QString, visto);
        const regras::Endereco e = regras::BuscaEndereco(banco.banco, descricao, almoxarifado);
        QCOMPARE(!e.achado ? QStringLiteral("-") : !e.ativo ? QStringLiteral("inativo") : e.id.toString(), visto);
    }

    // ---------------------------------------------------------------- stock records

    // Every stock record of the material shows; change and delete are offered only on the
    // rows of companies the login may work in.
    void estoqueDeOutraEmpresaSomenteLeitura() {
        banco.Exec(QStringLiteral("INSERT INTO orvex_mat.estoque (codigo_almoxarifado, codigo_material, "
                                  "codigo_unidade_medida) VALUES (1, 101, 'KG'), (3, 101, 'KG')"));
        QStringList vistos;
        Editor([&](TF_ProdutosDetalhe& e) {
            db::Query& q = EstoqueDe(e).Enderecamento.Q_Enderecamento;
            for (q.First(); !q.Eof(); q.Next())
                vistos << QStringLiteral("%1:%2%3")
                              .arg(q.FieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).AsString())
                              .arg(EstoqueDe(e).ListaEnderecamento.botoes[1]->isEnabled())
                              .arg(EstoqueDe(e).ListaEnderecamento.botoes[2]->isEnabled());
        });
        vistos.sort();
        QCOMPARE(vistos, (QStringList{"1:11", "3:00"}));
    }

    // The rule holds from the show on: a list whose current row is of another company opens
    // with change and delete off, whatever the page's rights enabled.
    void estoqueDeOutraEmpresaAoMostrar() {
        banco.Exec(QStringLiteral("INSERT INTO orvex_mat.estoque (codigo_almoxarifado, codigo_material, "
                                  "codigo_unidade_medida) VALUES (3, 101, 'KG')"));
        QString visto;
        Editor([&](TF_ProdutosDetalhe& e) {
            visto = QStringLiteral("%1%2%3")
                        .arg(EstoqueDe(e).ListaEnderecamento.botoes[0]->isEnabled())
                        .arg(EstoqueDe(e).ListaEnderecamento.botoes[1]->isEnabled())
                        .arg(EstoqueDe(e).ListaEnderecamento.botoes[2]->isEnabled());
        });
        QCOMPARE(visto, QStringLiteral("100"));
    }

    // A new stock record: its defaults, the warehouse check and the addressing on save.
    void novoEstoque_data() {
        QTest::addColumn<int>("almoxarifado");
        QTest::addColumn<QString>("endereco");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("gravado");
        QTest::newRow("sem endereçamento")
            << 1 << "" << QString() << "1 | 101 | <null> | 1 | KG | 0 | 0 | 7 | X";
        QTest::newRow("com endereçamento") << 2 << "RUA B" << QString() << "2 | 101 | 3 | 1 | KG | 0 | 0 | 7 | X";
        QTest::newRow("endereçamento inativo")
            << 1 << "RUA VELHA" << "ATENÇÃO: Endereçamento RUA VELHA, não está ativo no Sistema. Por favor verifique!" << "";
        QTest::newRow("almoxarifado de outra empresa")
            << 3 << "" << "ATENÇÃO: Almoxarifado inexistente ou a empresa não tem permissão !" << "";
        QTest::newRow("almoxarifado inexistente")
            << 99 << "" << "ATENÇÃO: Almoxarifado inexistente ou a empresa não tem permissão !" << "";
    }
    void novoEstoque() {
        QFETCH(int, almoxarifado);
        QFETCH(QString, endereco);
        QFETCH(QString, mensagem);
        QFETCH(QString, gravado);
        QString classe;
        Editor([&](TF_ProdutosDetalhe& e) {
            NaJanela<TF_ProdutosDetalheEnderecamento>(e, EstoqueDe(e).ListaEnderecamento.botoes[0], [&](auto& j, db::DataSet& ds) {
                classe = ds.FieldByName(QStringLiteral("XYZ")).AsString() + ds.FieldByName(QStringLiteral("DESCRICAO_IDENTIFICACAO")).AsString();
                QVERIFY(j.DBEdit1->isEnabled());
                Valor(ds, "CODIGO_ALMOXARIFADO", almoxarifado);
                Valor(ds, "CODIGO_UNIDADE_MEDIDA", QStringLiteral("KG"));
                if (!endereco.isEmpty()) Valor(ds, "ENDERECAMENTO", endereco);
                Clica(j.B_Grava);
            });
        });
        QCOMPARE(classe, QStringLiteral("XPRODUTO ACABADO"));
        QCOMPARE(script.shown.empty() ? QString() : script.shown.front().text, mensagem);
        QCOMPARE(banco.CommittedRows(QStringLiteral(
                     "SELECT codigo_almoxarifado, codigo_material, id_endereco_almoxarifado, ativo, "
                     "codigo_unidade_medida, estoque_minimo, estoque_maximo, codigo_identificacao, xyz "
                     "FROM orvex_mat.estoque")).join(u'\n'),
                 gravado);
    }

    // Leaving the addressing: one of another warehouse is cleared with its message, an active
    // one of the row's warehouse sets the key. The addressing search without a warehouse asks
    // for it and opens nothing.
    void saidaEndereco_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("campos");  // ENDERECAMENTO / ID_ENDERECO_ALMOXARIFADO
        QTest::newRow("de outro almoxarifado") << "RUA B" << "Endereçamento não cadastrado no Sistema!" << "/";
        QTest::newRow("do almoxarifado") << "RUA A" << QString() << "RUA A/1";
    }
    void saidaEndereco() {
        QFETCH(QString, texto);
        QFETCH(QString, mensagem);
        QFETCH(QString, campos);
        QString vistos, mostrada;
        Editor([&](TF_ProdutosDetalhe& e) {
            NaJanela<TF_ProdutosDetalheEnderecamento>(e, EstoqueDe(e).ListaEnderecamento.botoes[0], [&](auto& j, db::DataSet& ds) {
                Valor(ds, "CODIGO_ALMOXARIFADO", 1);
                Valor(ds, "ENDERECAMENTO", texto);
                app::Guard([&] { j.DBEdit2Exit(j.DBEdit2); });
                vistos = ds.FieldByName(QStringLiteral("ENDERECAMENTO")).AsString() + u'/' +
                         ds.FieldByName(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")).AsString();
                mostrada = script.LastText();
            });
        });
        QCOMPARE(mostrada, mensagem);
        QCOMPARE(vistos, campos);
    }
    void pesquisaEnderecoPedeAlmoxarifado() {
        bool pesquisou = false;
        Editor([&](TF_ProdutosDetalhe& e) {
            NaJanela<TF_ProdutosDetalheEnderecamento>(e, EstoqueDe(e).ListaEnderecamento.botoes[0], [&](auto& j, db::DataSet&) {
                ui::Form::OnNextModal([&](ui::Form& p) {
                    pesquisou = true;
                    p.Close();
                });
                Clica(j.b_enderecamento);
                ui::Form::ClearModalHooks();
            });
        });
        QVERIFY(!pesquisou);
        QCOMPARE(script.shown.empty() ? QString() : script.shown.front().text,
                 QStringLiteral("Informe o almoxarifado antes do endereçamento!"));
    }

    // Bringing a stock page forward reads its list again: a row another operation wrote while
    // the editor was open shows then, not before.
    void paginaDeEstoqueRelida_data() {
        QTest::addColumn<int>("pagina");  // index in pgEstoque
        QTest::addColumn<QString>("insere");  // %1: the material
        QTest::newRow("Estoque") << 0
                                 << "INSERT INTO orvex_mat.estoque (codigo_almoxarifado, codigo_material, ativo, "
                                    "codigo_unidade_medida) VALUES (2, %1, 1, 'KG')";
        QTest::newRow("Conversão Unidades") << 1
                                            << "INSERT INTO orvex_mat.conversao_unidade (codigo_material, "
                                               "unidade_medida_conversao, fator_conversao, unidade_default) "
                                               "VALUES (%1, 'CX', 12, 0)";
        QTest::newRow("Compra") << 2
                                << "INSERT INTO orvex_mat.material_fornecedor (sequencial_material_fornecedor, "
                                   "codigo_fornecedor, codigo_material, codigo_material_fornecedor) VALUES "
                                   "(nextval('orvex_mat.sq_material_fornecedor'), 4711, %1, 'F-1')";
    }
    void paginaDeEstoqueRelida() {
        QFETCH(int, pagina);
        QFETCH(QString, insere);
        int antes = -1, semTrocar = -1, depois = -1;
        Editor([&](TF_ProdutosDetalhe& e) {
            db::Query* q[] = {&EstoqueDe(e).Enderecamento.Q_Enderecamento, &EstoqueDe(e).ConversaoUnidade.Q_Conversao_Unidade, &EstoqueDe(e).Fornecimento.Q_Fornecimento};
            e.PageControl2->SetActivePage(e.TabInformacoesBasica);
            QTabBar* abas = e.Basicas().pgEstoque->tabBar();
            // Another page first, so that the page of the row is brought forward by the click.
            QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect((pagina + 1) % 3).center());
            antes = q[pagina]->RecordCount();
            banco.Exec(insere.arg(e.MainTable->FieldByName(QStringLiteral("CODIGO_MATERIAL")).AsString()));
            semTrocar = q[pagina]->RecordCount();
            QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(pagina).center());
            QCOMPARE(e.Basicas().pgEstoque->ActivePageIndex(), pagina);
            depois = q[pagina]->RecordCount();
        });
        QCOMPARE(semTrocar, antes);
        QCOMPARE(depois, antes + 1);
    }

    // What the user types into the addressing, the supplier's material description and the GTIN
    // company is kept as typed, not turned into capitals; an addressing stored in mixed case is
    // found when typed so.
    void textoComoDigitado_data() {
        QTest::addColumn<QString>("janela");
        QTest::newRow("endereçamento") << "enderecamento";
        QTest::newRow("descrição do fornecedor") << "fornecedor";
        QTest::newRow("empresa do GTIN") << "gtin";
    }
    void textoComoDigitado() {
        QFETCH(QString, janela);
        banco.Exec(QStringLiteral("INSERT INTO orvex_mat.endereco_almoxarifado (id_endereco_almoxarifado, "
                                  "codigo_almoxarifado, busca, descricao, ativo) VALUES (9, 1, 'RN', 'Rua Nova', 1) "
                                  "ON CONFLICT DO NOTHING"));
        QString visto, chave;
        Editor([&](TF_ProdutosDetalhe& e) {
            auto digita = [&](ui::DBEdit* edit) {
                edit->setFocus();
                edit->selectAll();
                QTest::keyClicks(edit, QStringLiteral("Rua Nova"));
                visto = edit->text();
            };
            if (janela == u"enderecamento")
                NaJanela<TF_ProdutosDetalheEnderecamento>(e, EstoqueDe(e).ListaEnderecamento.botoes[0], [&](auto& j, db::DataSet& ds) {
                    Valor(ds, "CODIGO_ALMOXARIFADO", 1);
                    digita(j.DBEdit2);
                    j.DBEdit2->ExitCheck();
                    app::Guard([&] { j.DBEdit2Exit(j.DBEdit2); });
                    chave = ds.FieldByName(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")).AsString();
                });
            else if (janela == u"fornecedor")
                NaJanela<TF_ProdutosDetalheFornecimento>(e, EstoqueDe(e).ListaFornecimento.botoes[0],
                                                         [&](auto& j, db::DataSet&) { digita(j.DBEdit2); });
            else
                NaJanela<TF_ProdutosDetalheGuiaEan13>(e, IdiomasDe(e).ListaGtin.botoes[0],
                                                      [&](auto& j, db::DataSet&) { digita(j.DBEdit2); });
        });
        QCOMPARE(visto, QStringLiteral("Rua Nova"));
        if (janela == u"enderecamento") {
            QCOMPARE(chave, QStringLiteral("9"));
            QVERIFY2(!Mostradas(script).contains(QStringLiteral("Endereçamento")), qPrintable(Mostradas(script)));
        }
    }

    // After a save the list is read again: the new row shows with its warehouse's names.
    void estoqueReabertoAposGravar() {
        QString nome;
        Editor([&](TF_ProdutosDetalhe& e) {
            NaJanela<TF_ProdutosDetalheEnderecamento>(e, EstoqueDe(e).ListaEnderecamento.botoes[0], [&](auto& j, db::DataSet& ds) {
                Valor(ds, "CODIGO_ALMOXARIFADO", 2);
                Valor(ds, "CODIGO_UNIDADE_MEDIDA", QStringLiteral("KG"));
                Clica(j.B_Grava);
            });
            nome = EstoqueDe(e).Enderecamento.Q_Enderecamento.FieldByName(QStringLiteral("NOME")).AsString() + u'/' +
                   EstoqueDe(e).Enderecamento.Q_Enderecamento.FieldByName(QStringLiteral("PERMISSAO")).AsString();
        });
        QCOMPARE(nome, QStringLiteral("CONGELADOS/1"));
    }

    // ---------------------------------------------------------------- unit conversions

    // "Padrão" on a second unit is refused; on the unit that already is the default it is
    // accepted; a factor not above zero is refused. Nothing refused is stored.
    void conversao_data() {
        QTest::addColumn<QString>("unidade");
        QTest::addColumn<QVariant>("fator");
        QTest::addColumn<int>("padrao");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("gravado");
        QTest::newRow("segunda unidade padrão")
            << "PC" << QVariant(10) << 1 << "Já existe uma outra unidade conversão marcada como default !" << "CX:12:1";
        QTest::newRow("segunda unidade sem padrão") << "PC" << QVariant(10) << 0 << QString() << "CX:12:1 PC:10:0";
        QTest::newRow("fator zero")
            << "PC" << QVariant(0) << 0 << "Atenção! O Fator de Conversão tem que ser maior que zero" << "CX:12:1";
        QTest::newRow("fator negativo")
            << "PC" << QVariant(-2) << 0 << "Atenção! O Fator de Conversão tem que ser maior que zero" << "CX:12:1";
    }
    void conversao() {
        QFETCH(QString, unidade);
        QFETCH(QVariant, fator);
        QFETCH(int, padrao);
        QFETCH(QString, mensagem);
        QFETCH(QString, gravado);
        banco.Exec(QStringLiteral("INSERT INTO orvex_mat.conversao_unidade VALUES (101, 'CX', 12, 1)"));
        Editor([&](TF_ProdutosDetalhe& e) {
            NaJanela<TF_ProdutosDetalheConversaoUnidade>(e, EstoqueDe(e).ListaConversao.botoes[0], [&](auto& j, db::DataSet& ds) {
                QCOMPARE(ds.FieldByName(QStringLiteral("UNIDADE_DEFAULT")).AsString(), QStringLiteral("0"));
                Valor(ds, "UNIDADE_MEDIDA_CONVERSAO", unidade);
                Valor(ds, "FATOR_CONVERSAO", fator);
                Valor(ds, "UNIDADE_DEFAULT", padrao);
                Clica(j.B_Grava);
            });
        });
        QCOMPARE(script.shown.empty() ? QString() : script.shown.front().text, mensagem);
        QCOMPARE(banco.CommittedRows(QStringLiteral("SELECT unidade_medida_conversao || ':' || fator_conversao::float8 "
                                                    "|| ':' || unidade_default FROM orvex_mat.conversao_unidade "
                                                    "ORDER BY 1")).join(u' '),
                 gravado);
    }

    // The default unit ticked again on itself is accepted; the product's own unit opens with
    // unit and factor locked.
    void conversaoDaPropriaUnidade() {
        banco.Exec(QStringLiteral("INSERT INTO orvex_mat.conversao_unidade VALUES (101, 'KG', 1, 1)"));
        bool travado = false;
        Editor([&](TF_ProdutosDetalhe& e) {
            NaJanela<TF_ProdutosDetalheConversaoUnidade>(e, EstoqueDe(e).ListaConversao.botoes[1], [&](auto& j, db::DataSet& ds) {
                travado = !j.DBEdit1->isEnabled() && !j.DBEdit11->isEnabled() && !j.b_unidade->isEnabled();
                Valor(ds, "FATOR_CONVERSAO", 1);
                Valor(ds, "UNIDADE_DEFAULT", 1);
                Clica(j.B_Grava);
            });
        });
        QVERIFY(travado);
        QVERIFY2(script.shown.empty(), qPrintable(Mostradas(script)));
        QCOMPARE(banco.Committed(QStringLiteral("SELECT count(*) FROM orvex_mat.conversao_unidade WHERE unidade_default = 1")),
                 QStringLiteral("1"));
    }

    // Another user changes the conversion's factor while its record window is open: this save
    // (of the default flag) is refused with the question and writes nothing; Yes shows the
    // conversion as it now stands, and the window stays open.
    void conversaoAlteradaPorOutroUsuario() {
        banco.Exec(QStringLiteral("INSERT INTO orvex_mat.conversao_unidade VALUES (101, 'CX', 12, 1)"));
        QString lido;
        bool aberta = false;
        Editor([&](TF_ProdutosDetalhe& e) {
            NaJanela<TF_ProdutosDetalheConversaoUnidade>(e, EstoqueDe(e).ListaConversao.botoes[1], [&](auto& j, db::DataSet& ds) {
                Valor(ds, "UNIDADE_DEFAULT", 0);
                banco.Committed(QStringLiteral("UPDATE orvex_mat.conversao_unidade SET fator_conversao = 20 RETURNING 1"));
                script.Answer(app::mrYes);
                Clica(j.B_Grava);
                lido = ds.FieldByName(QStringLiteral("FATOR_CONVERSAO")).AsString() + u'/' +
                       ds.FieldByName(QStringLiteral("UNIDADE_DEFAULT")).AsString();
                aberta = j.isVisible();
            });
        });
        QVERIFY(!script.shown.empty());
        QVERIFY2(script.shown.front().text.startsWith(QStringLiteral("Este registro foi alterado por outro usuário")),
                 qPrintable(Mostradas(script)));
        QCOMPARE(lido, QString("20/1"));
        QVERIFY(aberta);
        QCOMPARE(banco.Committed(QStringLiteral("SELECT fator_conversao::float8 || ':' || unidade_default "
                                                "FROM orvex_mat.conversao_unidade")),
                 QString("20:1"));
    }

    // ---------------------------------------------------------------- supplier codes

    // A new supplier code defaults to the product's material code; the same code twice for a
    // supplier is refused, another code of the same supplier is accepted.
    void fornecedor_data() {
        QTest::addColumn<QString>("codigo");  // empty: the default
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QStringList>("gravados");
        QTest::newRow("código padrão") << QString() << QString() << QStringList{"4711 | 101 | FRIGOSUL LTDA", "4711 | F-9 | FRIGOSUL LTDA"};
        QTest::newRow("mesmo código") << "F-9"
                                      << "Atenção! Este material já está cadastrado para este fornecedor! Por favor, verifique!"
                                      << QStringList{"4711 | F-9 | FRIGOSUL LTDA"};
    }
    void fornecedor() {
        QFETCH(QString, codigo);
        QFETCH(QString, mensagem);
        QFETCH(QStringList, gravados);
        banco.Exec(QStringLiteral("INSERT INTO orvex_mat.material_fornecedor (sequencial_material_fornecedor, "
                                  "codigo_fornecedor, codigo_material, codigo_material_fornecedor) "
                                  "VALUES (nextval('orvex_mat.sq_material_fornecedor'), 4711, 101, 'F-9')"));
        Editor([&](TF_ProdutosDetalhe& e) {
            NaJanela<TF_ProdutosDetalheFornecimento>(e, EstoqueDe(e).ListaFornecimento.botoes[0], [&](auto& j, db::DataSet& ds) {
                Valor(ds, "CODIGO_FORNECEDOR", 4711);
                if (!codigo.isEmpty()) Valor(ds, "CODIGO_MATERIAL_FORNECEDOR", codigo);
                Clica(j.B_Grava);
            });
        });
        QCOMPARE(script.shown.empty() ? QString() : script.shown.front().text, mensagem);
        QCOMPARE(banco.CommittedRows(QStringLiteral("SELECT codigo_fornecedor, codigo_material_fornecedor, "
                                                    "razao_social_fornecedor FROM orvex_mat.v_material_fornecedor "
                                                    "ORDER BY 2")),
                 gravados);
    }

    // ---------------------------------------------------------------- descriptions

    // A description saved for a Unicode language is stored as four hexadecimal digits a
    // character (UTF-16, low byte first), the list shows "(UNICODE)" and the window shows the
    // text again as typed (in capitals); a plain language stores the text itself.
    void descricao_data() {
        QTest::addColumn<int>("idioma");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<QString>("naLista");
        QTest::newRow("russo") << 4 << QStringLiteral("ГОВЯДИНА") << QStringLiteral("13041E0412042F04140418041D041004")
                               << "(UNICODE)";
        QTest::newRow("chinês") << 5 << QStringLiteral("牛肉") << QStringLiteral("5B728980") << "(UNICODE)";
        QTest::newRow("português") << 1 << QStringLiteral("PICANHA BOVINA") << QStringLiteral("PICANHA BOVINA")
                                   << "PICANHA BOVINA";
    }
    void descricao() {
        QFETCH(int, idioma);
        QFETCH(QString, texto);
        QFETCH(QString, guardado);
        QFETCH(QString, naLista);
        QString lista, devolta, ministerio;
        Editor([&](TF_ProdutosDetalhe& e) {
            NaJanela<TF_ProdutosDetalheDescricao>(e, IdiomasDe(e).ListaIdiomas.botoes[0], [&](auto& j, db::DataSet& ds) {
                Valor(ds, "ID_IDIOMA", idioma);
                j.TntEdit1->setText(texto);
                j.TntEdit2->setText(texto.left(1));
                Clica(j.B_Grava);
            });
            lista = IdiomasDe(e).Descricao.Q_Descricao.FieldByName(QStringLiteral("DESCRICAO")).AsString();
            NaJanela<TF_ProdutosDetalheDescricao>(e, IdiomasDe(e).ListaIdiomas.botoes[1], [&](auto& j, db::DataSet&) {
                devolta = j.TntEdit1->text();
                ministerio = j.TntEdit2->text();
            });
        });
        QVERIFY2(script.shown.empty(), qPrintable(Mostradas(script)));
        QCOMPARE(banco.Committed(QStringLiteral("SELECT descricao FROM orvex_ven.produto_pcp")), guardado);
        QCOMPARE(banco.Committed(QStringLiteral("SELECT descricao_ministerio FROM orvex_ven.produto_pcp")),
                 guardado.left(idioma == 1 ? 1 : 4));
        QCOMPARE(lista, naLista);
        QCOMPARE(devolta, texto);
        QCOMPARE(ministerio, texto.left(1));
    }

    // The close question's "Sim" stores the text in the form of the row's own language, also
    // after the window (made once) saved another language with its save button: a Russian
    // text first, then Chinese by the button, then Portuguese by the question.
    void descricaoPelaPerguntaDeFechar() {
        QString russo;
        Editor([&](TF_ProdutosDetalhe& e) {
            auto novo = [&](int idioma, const QString& texto, bool peloBotao) {
                NaJanela<TF_ProdutosDetalheDescricao>(e, IdiomasDe(e).ListaIdiomas.botoes[0], [&](auto& j, db::DataSet& ds) {
                    Valor(ds, "ID_IDIOMA", idioma);
                    j.TntEdit1->setText(texto);
                    j.TntEdit2->setText(texto);
                    if (peloBotao) {
                        Clica(j.B_Grava);
                    } else {
                        script.answers.clear();  // an answer left by an earlier window's close
                        script.Answer(app::mrYes);
                        j.B_Sair->Click();
                    }
                });
            };
            novo(4, QStringLiteral("ГОВЯДИНА"), false);
            novo(5, QStringLiteral("牛肉"), true);
            novo(1, QStringLiteral("PICANHA"), false);
            QVERIFY(IdiomasDe(e).Descricao.Q_Descricao.Locate(QStringLiteral("ID_IDIOMA"), 4));
            NaJanela<TF_ProdutosDetalheDescricao>(e, IdiomasDe(e).ListaIdiomas.botoes[1],
                                                  [&](auto& j, db::DataSet&) { russo = j.TntEdit1->text(); });
        });
        QCOMPARE(banco.CommittedRows(QStringLiteral("SELECT id_idioma || ' ' || descricao || ' ' || descricao_ministerio "
                                                    "FROM orvex_ven.produto_pcp ORDER BY id_idioma"))
                     .join(QStringLiteral(" / ")),
                 QString("1 PICANHA PICANHA / 4 13041E0412042F04140418041D041004 13041E0412042F04140418041D041004 / "
                         "5 5B728980 5B728980"));
        QCOMPARE(russo, QStringLiteral("ГОВЯДИНА"));
    }

    // Another user saves the texts of a description while its window is open here: this save
    // is refused with the question and overwrites nothing (also a text stored empty by another
    // program saves as usual); Yes reads the texts as they now stand into the window, and the
    // second save of the same window goes through.
    void descricaoAlteradaPorOutroUsuario_data() {
        QTest::addColumn<QString>("guardado");   // the texts as stored before the window opens
        QTest::addColumn<QString>("outra");      // what the other user stores meanwhile (empty: nothing)
        QTest::newRow("changed by another user") << "PICANHA" << "OUTRA";
        QTest::newRow("empty text, nobody else") << "" << "";
    }
    void descricaoAlteradaPorOutroUsuario() {
        QFETCH(QString, guardado);
        QFETCH(QString, outra);
        banco.Exec(QStringLiteral("INSERT INTO orvex_ven.produto_pcp (id_produto_pcp, id_idioma, sequencial_produto, "
                                  "descricao, descricao_ministerio) VALUES (900, 1, %1, '%2', '%2')")
                       .arg(seq)
                       .arg(guardado));
        QString lido;
        Editor([&](TF_ProdutosDetalhe& e) {
            NaJanela<TF_ProdutosDetalheDescricao>(e, IdiomasDe(e).ListaIdiomas.botoes[1], [&](auto& j, db::DataSet&) {
                if (!outra.isEmpty()) {
                    orvex::testdb::Connection sessao = banco.OutraSessao();
                    sessao.exec(QStringLiteral("UPDATE orvex_ven.produto_pcp SET descricao = '%1', descricao_ministerio = '%1'")
                                    .arg(outra)
                                    .toStdString());
                    script.Answer(app::mrYes);
                }
                j.TntEdit1->setText(QStringLiteral("MINHA"));
                j.TntEdit2->setText(QStringLiteral("MINHA"));
                Clica(j.B_Grava);
                lido = j.TntEdit1->text();
                if (!outra.isEmpty()) {
                    // The second save of the same window, over the texts as read again.
                    j.TntEdit1->setText(QStringLiteral("DEPOIS"));
                    Clica(j.B_Grava);
                }
            });
        });
        if (outra.isEmpty()) {
            QVERIFY2(script.shown.empty(), qPrintable(Mostradas(script)));
            QCOMPARE(lido, QStringLiteral("MINHA"));
            QCOMPARE(banco.Committed(QStringLiteral("SELECT descricao || '/' || descricao_ministerio FROM orvex_ven.produto_pcp")),
                     QString("MINHA/MINHA"));
            return;
        }
        QVERIFY(!script.shown.empty());
        QVERIFY2(script.shown.front().text.startsWith(QStringLiteral("Este registro foi alterado por outro usuário")),
                 qPrintable(Mostradas(script)));
        QCOMPARE(lido, outra);
        QCOMPARE(banco.Committed(QStringLiteral("SELECT descricao || '/' || descricao_ministerio FROM orvex_ven.produto_pcp")),
                 QString("DEPOIS/%1").arg(outra));
    }

    // A text typed in a stored row, nothing else changed: "Sair" asks the close question;
    // "Sim" stores the text in the row's language, "Não" keeps the stored one; leaving the text
    // as shown asks nothing.
    void descricaoAlteradaPerguntaAoSair_data() {
        QTest::addColumn<int>("idioma");
        QTest::addColumn<QString>("digitado");  // empty: the text is left as shown
        QTest::addColumn<int>("resposta");
        QTest::addColumn<QString>("guardado");
        QTest::newRow("português, sim") << 1 << "PICANHA NOBRE" << int(app::mrYes) << "PICANHA NOBRE";
        QTest::newRow("português, não") << 1 << "PICANHA NOBRE" << int(app::mrNo) << "PICANHA";
        QTest::newRow("chinês, sim") << 5 << "牛肉片" << int(app::mrYes) << "5B7289804772";
        QTest::newRow("sem alteração") << 1 << "" << -1 << "PICANHA";
    }
    void descricaoAlteradaPerguntaAoSair() {
        QFETCH(int, idioma);
        QFETCH(QString, digitado);
        QFETCH(int, resposta);
        QFETCH(QString, guardado);
        const QString inicial = idioma == 1 ? QStringLiteral("PICANHA") : QString::fromLatin1(StringParaHex(QStringLiteral("牛肉")));
        banco.Exec(QStringLiteral("INSERT INTO orvex_ven.produto_pcp VALUES (nextval('orvex_ven.sq_produto_pcp'), %1, %2, "
                                  "'%3', '%3')")
                       .arg(idioma)
                       .arg(qint64(seq))
                       .arg(idioma == 1 ? inicial : QStringLiteral("(UNICODE)")));
        if (idioma != 1)
            banco.Exec(QStringLiteral("UPDATE orvex_ven.produto_pcp SET descricao = '%1', descricao_ministerio = '%1'").arg(inicial));
        Editor([&](TF_ProdutosDetalhe& e) {
            NaJanela<TF_ProdutosDetalheDescricao>(e, IdiomasDe(e).ListaIdiomas.botoes[1], [&](auto& j, db::DataSet&) {
                if (!digitado.isEmpty() && digitado.front().unicode() < 128) {
                    j.TntEdit1->setFocus();
                    j.TntEdit1->selectAll();
                    QTest::keyClicks(j.TntEdit1, digitado);
                } else if (!digitado.isEmpty()) {
                    j.TntEdit1->setText(digitado);  // pasted: the test keyboard types ASCII only
                }
                script.answers.clear();
                if (resposta >= 0) script.Answer(resposta);
                j.B_Sair->Click();  // the window closes once this hook returns
            });
        });
        int perguntas = 0;
        for (const auto& m : script.shown)
            if (m.buttons == app::mbYesNoCancel) ++perguntas;
        QCOMPARE(perguntas, resposta >= 0 ? 1 : 0);
        QCOMPARE(banco.Committed(QStringLiteral("SELECT descricao FROM orvex_ven.produto_pcp")), guardado);
    }

    // Typed text turns into capitals.
    void descricaoEmMaiusculas() {
        QString visto;
        Editor([&](TF_ProdutosDetalhe& e) {
            NaJanela<TF_ProdutosDetalheDescricao>(e, IdiomasDe(e).ListaIdiomas.botoes[0], [&](auto& j, db::DataSet&) {
                j.TntEdit1->setFocus();
                QTest::keyClicks(j.TntEdit1, QStringLiteral("picanha"));
                visto = j.TntEdit1->text();
            });
        });
        QCOMPARE(visto, QStringLiteral("PICANHA"));
    }

    // A text whose hexadecimal form does not fit the column fails the texts' update: the row
    // is not stored either (no "(UNICODE)" left behind) and the window stays open on it.
    void descricaoFalhaNaoDeixaMarca() {
        bool aberta = false;
        Editor([&](TF_ProdutosDetalhe& e) {
            NaJanela<TF_ProdutosDetalheDescricao>(e, IdiomasDe(e).ListaIdiomas.botoes[0], [&](auto& j, db::DataSet& ds) {
                Valor(ds, "ID_IDIOMA", 5);
                j.TntEdit1->setText(QString(1001, QChar(0x725B)));
                Clica(j.B_Grava);
                aberta = j.isVisible();
            });
        });
        QVERIFY(aberta);
        QVERIFY(!script.shown.empty());
        QCOMPARE(banco.Committed(QStringLiteral("SELECT count(*) FROM orvex_ven.produto_pcp")), QStringLiteral("0"));
    }

    // ---------------------------------------------------------------- GTIN

    // Through the window: the code is stored as typed (blanks included) when the rule of its
    // standard passes; a refusal stores nothing. A new row for a company without the product's
    // main bar code starts with it.
    void gtinNaJanela_data() {
        QTest::addColumn<QString>("padrao");
        QTest::addColumn<QString>("codigo");  // empty: keep the preset
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("gravado");
        QTest::newRow("principal preenchido") << "13" << QString() << QString() << "7891234561019|13";
        QTest::newRow("13 com brancos") << "13" << " 7891234561026 " << QString() << " 7891234561026 |13";
        QTest::newRow("13 com letra") << "13" << "789123456102X" << "Para padrão GTIN-13 é permitido somente números!"
                                      << "";
        QTest::newRow("uso interno livre") << "UI" << "CX-12 A" << QString() << "CX-12 A|UI";
    }
    void gtinNaJanela() {
        QFETCH(QString, padrao);
        QFETCH(QString, codigo);
        QFETCH(QString, mensagem);
        QFETCH(QString, gravado);
        QString preset, padraoInicial;
        Editor([&](TF_ProdutosDetalhe& e) {
            NaJanela<TF_ProdutosDetalheGuiaEan13>(e, IdiomasDe(e).ListaGtin.botoes[0], [&](auto& j, db::DataSet& ds) {
                preset = ds.FieldByName(QStringLiteral("CODIGO_EAN")).AsString();
                padraoInicial = ds.FieldByName(QStringLiteral("PADRAO")).AsString();
                Valor(ds, "CODIGO_EMPRESA", 1);
                Valor(ds, "PADRAO", padrao);
                if (!codigo.isEmpty()) Valor(ds, "CODIGO_EAN", codigo);
                Clica(j.B_Grava);
            });
        });
        QCOMPARE(preset, QStringLiteral("7891234561019"));
        QCOMPARE(padraoInicial, QStringLiteral("UI"));
        QCOMPARE(script.shown.empty() ? QString() : script.shown.front().text, mensagem);
        QCOMPARE(banco.CommittedRows(QStringLiteral("SELECT codigo_ean || '|' || padrao FROM orvex_ven.produto_ean"))
                     .join(u'\n'),
                 gravado);
    }

    // A GTIN row stored without a standard reads as "UI": changing its code saves (no false
    // conflict), and a change another user made meanwhile, to the standard or the code, is
    // caught; the row's delete too.
    void gtinSemPadraoAlterado_data() {
        QTest::addColumn<QString>("outra");     // what the other session stores meanwhile (empty: nothing)
        QTest::addColumn<bool>("exclui");       // delete the row rather than change its code
        QTest::addColumn<QString>("gravado");   // the row afterwards
        QTest::newRow("alterado") << QString() << false << "999|";
        QTest::newRow("excluído") << QString() << true << "";
        QTest::newRow("padrão posto por outro") << "padrao = '13'" << false << "123|13";
        QTest::newRow("código mudado por outro") << "codigo_ean = '456'" << false << "456|";
        QTest::newRow("excluir após mudança de outro") << "padrao = 'UI'" << true << "123|UI";
    }
    void gtinSemPadraoAlterado() {
        QFETCH(QString, outra);
        QFETCH(bool, exclui);
        QFETCH(QString, gravado);
        banco.Exec(QStringLiteral("INSERT INTO orvex_ven.produto_ean (id_produto_ean, sequencial_produto, codigo_empresa, "
                                  "codigo_ean, padrao) VALUES (nextval('orvex_ven.sq_produto_ean'), %1, 1, '123', NULL)")
                       .arg(seq));
        Editor([&](TF_ProdutosDetalhe& e) {
            auto outro = [&] {
                if (!outra.isEmpty())
                    banco.Committed(QStringLiteral("UPDATE orvex_ven.produto_ean SET %1 RETURNING 1").arg(outra));
            };
            if (exclui) {
                outro();
                script.Answer(app::mrYes);
                Clica(IdiomasDe(e).ListaGtin.botoes[2]);
                return;
            }
            NaJanela<TF_ProdutosDetalheGuiaEan13>(e, IdiomasDe(e).ListaGtin.botoes[1], [&](auto& j, db::DataSet& ds) {
                Valor(ds, "CODIGO_EAN", QStringLiteral("999"));
                outro();
                script.Answer(app::mrNo);
                Clica(j.B_Grava);
            });
        });
        const bool conflito = !outra.isEmpty();
        bool avisou = false;
        for (const auto& m : script.shown) avisou = avisou || m.text.contains(QStringLiteral("outro usuário"));
        QVERIFY2(avisou == conflito, qPrintable(Mostradas(script)));
        if (!conflito) QVERIFY2(script.shown.size() <= 1, qPrintable(Mostradas(script)));  // the delete's question
        QCOMPARE(banco.CommittedRows(QStringLiteral("SELECT codigo_ean || '|' || coalesce(padrao, '') FROM orvex_ven.produto_ean"))
                     .join(u'\n'),
                 gravado);
    }

    // A company that already has the main bar code gets no preset; a code typed before the
    // company edit is left again is kept.
    void gtinSemPresetQuandoJaTem() {
        banco.Exec(QStringLiteral("INSERT INTO orvex_ven.produto_ean (id_produto_ean, sequencial_produto, codigo_empresa, "
                                  "codigo_ean, padrao) VALUES (nextval('orvex_ven.sq_produto_ean'), %1, 1, "
                                  "'7891234561019', '13')")
                       .arg(seq));
        QString preset = QStringLiteral("?"), digitado;
        Editor([&](TF_ProdutosDetalhe& e) {
            NaJanela<TF_ProdutosDetalheGuiaEan13>(e, IdiomasDe(e).ListaGtin.botoes[0], [&](auto& j, db::DataSet& ds) {
                Valor(ds, "CODIGO_EMPRESA", 1);
                j.DBEdit1->setText(QStringLiteral("1"));
                preset.clear();
                ds.FieldByName(QStringLiteral("CODIGO_EAN")).Clear();
                j.DBEdit1Exit(j.DBEdit1);
                preset = ds.FieldByName(QStringLiteral("CODIGO_EAN")).AsString();
                Valor(ds, "CODIGO_EMPRESA", 2);
                j.DBEdit1->setText(QStringLiteral("2"));
                Valor(ds, "CODIGO_EAN", QStringLiteral("123"));
                j.DBEdit1Exit(j.DBEdit1);
                digitado = ds.FieldByName(QStringLiteral("CODIGO_EAN")).AsString();
            });
        });
        QCOMPARE(preset, QString());
        QCOMPARE(digitado, QStringLiteral("123"));
    }
};

QTEST_MAIN(ProdutosDetalheMaterialIdiomasTest)
#include "produtos_detalhe_material_idiomas_tests.moc"
