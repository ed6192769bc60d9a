// The editor's composition and product links on a test database, driven through the editor and
// the composition window: the composition checks as one table (weight shares, warehouse, share
// 0, the product itself), changes and deletes, composition and similar products excluding each
// other, the similar-product, traceability and pallet searches and rows.
//
// Fixture: product 101 (material 101, default warehouse 1) is edited; 201, 202, 203 are
// components. Warehouses: 1 (company 1, the material's default), 2 (company 1, a stock row of
// the material), 3 (company 2, a stock row), 9 (company 1, neither).
#include <QTest>

#include "C_PesquisaGlobal2.h"
#include "CatalogoTeste.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheComposicao.h"
#include "catalogue/produto/editor/filhas/U_ProdutosDetalheComposicaoProduto.h"
#include "catalogue/produto/U_Produtos.h"
#include "catalogue/produto/editor/U_ProdutosDetalhe.h"

namespace {

// The editor's child pages the suite drives.
produto::filhas::PaginaComposicao& ComposicaoDe(const TF_ProdutosDetalhe& e) {
    return e.PaginaFilha<produto::filhas::PaginaComposicao>();
}

// One composition row as the data tables state it: component product code, warehouse code, weight
// share in percent. It holds no quantity: Composicao stores 1 by default and Preenche types 2, so
// the figure after the "x" in an expected text tells a stored row from one typed in the window.
struct Linha {
    int componente;
    int almoxarifado;
    double peso;
};

// Picks the row of the open by-field search dialog whose column `coluna` (0-based) is `codigo`,
// after noting every offered value of that column.
void Escolhe(QStringList& oferecidos, int coluna, int codigo) {
    db::Query& q = *F_PesquisaGlobal2->Query;
    // A full pass before the choice, so the noted values don't depend on where the chosen row
    // stands. Values are appended: a list passed to two searches ends up with the offers of both.
    for (q.First(); !q.Eof(); q.Next()) oferecidos << q.FieldAt(coluna).AsString();
    // The loop stops with the cursor on the wanted row, and the OK click then takes the row the
    // cursor is on.
    for (q.First(); !q.Eof(); q.Next())
        if (q.FieldAt(coluna).AsInteger() == codigo) break;
    QTest::mouseClick(F_PesquisaGlobal2->B_OK, Qt::LeftButton);
}

}  // namespace

// The data tables carry the stored rows as a column of this type, and QTest moves columns through
// the meta type system. The macro has to stand at global scope, after Linha is complete.
Q_DECLARE_METATYPE(QList<Linha>)

class ProdutosDetalheComposicaoTest : public QObject {
    Q_OBJECT
    CatalogoTeste banco;
    // Bound to the script inside banco, so it must stay declared after banco: members are
    // initialised in declaration order.
    app::DialogScript& script = banco.script;
    // Internal key of product 101, not its code. The rows of composition, similar products and
    // order items refer to products by this key, and init() creates the product again before each
    // test, so the value must not be kept from one test to the next.
    double seq101 = 0;

    // Opens product 101 in the editor and runs `f` while it is up. The product row gets the
    // columns its own check demands (the operations that save it first would be refused
    // otherwise), and the check leaves out the language and GTIN rows.
    void Abre(const std::function<void(TF_ProdutosDetalhe&)>& f) {
        Janela<TF_Produtos> lista(ListaProdutos());
        // The hook has to be registered before the click on B_Altera: the editor is modal, so the
        // click returns once the editor has closed, and `f` runs inside it.
        ui::Form::OnNextModal([&](ui::Form& e) {
            auto& editor = static_cast<TF_ProdutosDetalhe&>(e);
            db::Query& p = *editor.MainTable;
            // Fills the columns that are still null and leaves the stored values alone. These
            // values go into the row in memory, so the product already carries unsaved changes
            // when `f` starts; an operation that saves the product first will store them.
            for (const char* c : {"CODIGO_FAMILIA", "CODIGO_GRUPO", "CODIGO_IDENTIFICACAO", "CODIGO_MARCA", "PESO_BRUTO",
                                  "PESO_LIQUIDO", "CODIGO_LINHA", "ID_TIPO_CONSERVACAO"})
                if (p.FieldByName(QLatin1String(c)).IsNull()) p.FieldByName(QLatin1String(c)).SetValue(1);
            p.FieldByName(QStringLiteral("ESPECIE_VOLUME")).SetValue(QStringLiteral("CAIXA"));
            p.FieldByName(QStringLiteral("CODIGO_BARRA")).SetValue(QStringLiteral("7890000000017"));
            // The flag belongs to the list form, not to the editor, and is switched off before `f`
            // can trigger a save.
            lista->ValidarTabelasFilhasProduto = false;
            MostraPaginas(editor);
            f(editor);
            // `f` may have closed the editor itself. If not, it is closed here without saving, so
            // whatever a test finds stored afterwards was written by the operation it drove and
            // not by the closing.
            if (e.isVisible()) {
                // Queued before the click, because the close question comes up while the click is
                // still running.
                script.Answer(app::mrNo);
                editor.B_Sair->Click();
            }
        });
        QTest::mouseClick(lista->B_Altera, Qt::LeftButton);
        script.answers.clear();  // the close question's answer when it was not asked
    }
    // A stored composition row of product 101.
    void Composicao(int componente, int almoxarifado, double peso, double quantidade = 1) {
        // The child's key is looked up by product code, so a code without a product inserts no row
        // and raises no error. Call it before Abre, so that the editor reads the row when it
        // opens.
        banco.Exec(QStringLiteral("INSERT INTO orvex_ven.composicao (sequencial_composicao, sequencial_produto, "
                                  "sequencial_produto_filho, codigo_almoxarifado, quantidade, percentual_peso) "
                                  "SELECT nextval('orvex_ven.sq_composicao'), %1, p.sequencial_produto, %2, %3, %4 "
                                  "FROM orvex_ven.produto p WHERE p.codigo_produto = %5")
                       .arg(seq101)
                       .arg(almoxarifado)
                       .arg(quantidade)
                       .arg(peso)
                       .arg(componente));
    }
    QString Composicoes() const {
        // One text for the whole table: code@warehouse=share x quantity, ordered by code and
        // warehouse. Component 201 in warehouse 1 with 60 % and quantity 1 reads "201@1=60x1". The
        // float8 casts drop trailing zeros of the stored decimals, and the outer coalesce turns
        // the null that string_agg gives for no rows into an empty text.
        return banco.Committed(QStringLiteral(
            "SELECT coalesce(string_agg(p.codigo_produto || '@' || c.codigo_almoxarifado || '=' || c.percentual_peso::float8 "
            "|| 'x' || coalesce(c.quantidade, 0)::float8, ' ' ORDER BY p.codigo_produto, c.codigo_almoxarifado), '') "
            "FROM orvex_ven.composicao c JOIN orvex_ven.produto p ON p.sequencial_produto = c.sequencial_produto_filho"));
    }
    // Fills the composition window's row and saves it; the window is closed if it stays open.
    void Grava(TF_ProdutosDetalhe& e, const std::function<void(TF_ProdutosDetalheComposicaoProduto&, db::Query&)>& preenche,
               ui::SpeedButton* botao, QString* foco = nullptr) {
        // Registered before the click on `botao`, which opens the composition window modally;
        // filling, saving and closing happen inside that click.
        ui::Form::OnNextModal([&](ui::Form& f) {
            auto& w = static_cast<TF_ProdutosDetalheComposicaoProduto&>(f);
            // Guard stands around the fill alone, so the save is still clicked after a value was
            // refused on leaving its field. That can add a second message, which is why the tests
            // look at the first one.
            app::Guard([&] { preenche(w, ComposicaoDe(e).Composicao.Q_Composicao); });
            Clica(w.B_Grava);
            // Read between the save and the closing: once the window is gone the focus says
            // nothing about the field the refusal pointed to. Without a focused widget the text is
            // empty.
            if (foco) *foco = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            // A window still visible means the save was refused; it is left without saving so that
            // the modal call can return.
            if (w.isVisible()) {
                script.Answer(app::mrNo);
                w.B_Sair->Click();
            }
        });
        // The queued answers are cleared after this click, so an answer meant for a later question
        // must be given after Grava returns.
        Clica(botao);
        script.answers.clear();  // the close question's answer when it was not asked
    }
    // Types a row as a user would, in field order. Setting a field from code doesn't move the
    // focus, so the exit handlers of the product code and the warehouse are called by hand;
    // without them the checks tied to leaving those fields would not run.
    static void Preenche(TF_ProdutosDetalheComposicaoProduto& w, db::Query& c, const Linha& l) {
        c.FieldByName(QStringLiteral("CODIGO_PRODUTO")).SetAsString(QString::number(l.componente));
        w.DBEdit2Exit(nullptr);
        c.FieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).SetValue(l.almoxarifado);
        w.DBEdit1Exit(nullptr);
        // Differs from the default of Composicao, so a row saved by the window shows as "x2".
        c.FieldByName(QStringLiteral("QUANTIDADE")).SetValue(2);
        c.FieldByName(QStringLiteral("PERCENTUAL_PESO")).SetValue(l.peso);
    }

private slots:
    void initTestCase() {
        // A skip in initTestCase skips the whole suite, so without a database nothing after it
        // runs.
        if (!banco.Abre()) QSKIP("ORVEX_PGHOST is not set: no test database (see scripts/pgcluster.sh)");
        // The by-field search dialog is reached through a global pointer, which Escolhe uses too;
        // it is created here when nothing has set it yet.
        if (!F_PesquisaGlobal2) F_PesquisaGlobal2 = new TF_PesquisaGlobal2();
        banco.CriaPesquisas();
        // Comes before the warehouses, since warehouse 3 names company 2.
        banco.Exec(QStringLiteral(
            "INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (2, 'FILIAL') ON CONFLICT DO NOTHING"));
        // Rows already there keep their values; the conflict clause lets the suite run again on
        // the same database.
        banco.Exec(QStringLiteral("INSERT INTO orvex_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa) VALUES "
                                  "(1, 'CENTRAL', 1), (2, 'DEPOSITO', 1), (3, 'FILIAL', 2), (9, 'OUTRO', 1) "
                                  "ON CONFLICT DO NOTHING"));
    }
    void init() {
        banco.LimpaProdutos();
        banco.Workflow(false);
        banco.Inicio();
        banco.Direitos(true, true);
        // The product being edited. Its key is kept for the SQL of the tests, which write rows
        // pointing to or from it.
        seq101 = banco.Produto(101, QStringLiteral("PRODUTO COMPOSTO"), QStringLiteral("dias_validade"), QStringLiteral("30"));
        for (int c : {201, 202, 203}) banco.Produto(c, QStringLiteral("COMPONENTE %1").arg(c));
        // Sets the default warehouse back to 1 even where material 101 is already there, since the
        // warehouse checks depend on it.
        banco.Exec(QStringLiteral("INSERT INTO orvex_mat.material (codigo_material, nome, codigo_almoxarifado) VALUES "
                                  "(101, 'PRODUTO COMPOSTO', 1) ON CONFLICT (codigo_material) DO UPDATE SET "
                                  "codigo_almoxarifado = 1"));
        // Stock rows make warehouses 2 and 3 acceptable beside the default one. Warehouse 9 gets
        // none on purpose: adiciona relies on it being refused.
        banco.Exec(QStringLiteral("INSERT INTO orvex_mat.estoque (codigo_almoxarifado, codigo_material) VALUES (2, 101), (3, 101)"));
        // A shipped order left from an earlier row would block deletes in exclui, and that test
        // inserts its order with the fixed key 1.
        banco.Exec(QStringLiteral("DELETE FROM orvex_ven.pedido"));
    }
    // Closes what Inicio opened; QTest calls it after every data row, failed ones included.
    void cleanup() { banco.Fim(); }

    // The composition checks: the stored rows, ROMANEIO_COMPOSICAO, the row added; the first
    // message shown (empty: accepted) and the rows stored afterwards.
    void adiciona_data() {
        QTest::addColumn<QList<Linha>>("existentes");
        QTest::addColumn<int>("romaneio");
        QTest::addColumn<int>("componente");
        QTest::addColumn<int>("almoxarifado");
        QTest::addColumn<double>("peso");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("depois");
        // Shared start of the sum cases: 60 % already used in warehouse 1, leaving 40 % there.
        const QList<Linha> sessenta{{201, 1, 60}};
        const QString soma = "A soma dos Percentuais para este produto e almoxarifado 1 não pode ultrapassar 100%!";
        const QString propria = "O produto não pode fazer parte da sua própria composição!";
        // 60 + 40.004 = 100.004, which is 100.00 at two decimals and so not above 100. The share
        // itself is stored unrounded.
        QTest::newRow("60 + 40,004 dá 100,00") << sessenta << 0 << 202 << 1 << 40.004 << "" << "201@1=60x1 202@1=40.004x2";
        // 60 + 40.005 = 100.005 lies halfway between 100.00 and 100.01. Rounding half to even
        // gives 100.00 and the row passes; rounding half up would give 100.01 and refuse it.
        QTest::newRow("60 + 40,005 dá 100,00 (meio para o par)")
            << sessenta << 0 << 202 << 1 << 40.005 << "" << "201@1=60x1 202@1=40.005x2";
        // The smallest excess visible at two decimals: 100.01 is refused and the stored row stays
        // alone.
        QTest::newRow("60 + 40,01 passa de 100") << sessenta << 0 << 202 << 1 << 40.01 << soma << "201@1=60x1";
        // 60 + 50 would be 110 in one sum. The row passes because the limit holds for each
        // warehouse apart.
        QTest::newRow("outro almoxarifado soma à parte") << sessenta << 0 << 202 << 2 << 50.0 << "" << "201@1=60x1 202@2=50x2";
        // Warehouse 9 exists and belongs to company 1, yet it is neither the material's default
        // nor one with a stock row, so existing is not enough.
        QTest::newRow("almoxarifado sem estoque do material")
            << QList<Linha>{} << 0 << 202 << 9 << 10.0
            << "ATENÇÃO: Almoxarifado inexistente ou não permitido ! É necessário informar o Almoxarifado Padrão ou "
               "algum pertencente aos Depósitos!"
            << "";
        QTest::newRow("peso 0 sem Por Composição") << QList<Linha>{} << 0 << 202 << 1 << 0.0
                                                   << "ATENÇÃO: É Necessário informar o Percentual de Peso para a Composição"
                                                   << "";
        // Same row as the case before, with ROMANEIO_COMPOSICAO at 1: the mark is what lets a
        // share of 0 through.
        QTest::newRow("peso 0 com Por Composição") << QList<Linha>{} << 1 << 202 << 1 << 0.0 << "" << "202@1=0x2";
        QTest::newRow("o próprio produto") << QList<Linha>{} << 0 << 101 << 1 << 10.0 << propria << "";
        QTest::newRow("código que não existe") << QList<Linha>{} << 0 << 999 << 1 << 10.0 << "Produto não encontrado!" << "";
    }
    void adiciona() {
        QFETCH(QList<Linha>, existentes);
        QFETCH(int, romaneio);
        QFETCH(int, componente);
        QFETCH(int, almoxarifado);
        QFETCH(double, peso);
        QFETCH(QString, mensagem);
        QFETCH(QString, depois);
        // Stored before the editor opens, so they are part of the list it reads and of the sum it
        // checks.
        for (const Linha& l : existentes) Composicao(l.componente, l.almoxarifado, l.peso);
        // Without a condition, so components get the mark as well as product 101; done before the
        // editor reads the product.
        banco.Exec(QStringLiteral("UPDATE orvex_ven.produto SET romaneio_composicao = %1").arg(romaneio));
        QString foco;
        Abre([&](TF_ProdutosDetalhe& e) {
            Grava(e, [&](auto& w, db::Query& c) { Preenche(w, c, {componente, almoxarifado, peso}); }, ComposicaoDe(e).b_add_composicao,
                  &foco);
        });
        // The first message is compared, and an accepted row must have shown none. Comparing the
        // stored rows next proves that a refusal left the table as it was.
        QCOMPARE(script.shown.empty() ? QString() : script.shown.front().text, mensagem);
        QCOMPARE(Composicoes(), depois);
        // A refused warehouse must also put the user back in the warehouse field.
        if (almoxarifado == 9) QCOMPARE(foco, QString("DBEdit1"));
    }

    // A product that names the edited one as its similar product is no component of it, and
    // the product search offers neither it nor the product itself.
    void componenteSimilarRecusado() {
        // The direction matters: here 202 owns the row and 101 is its similar product, the reverse
        // of the rows in the tests further down. Product 101 itself has no similar products, so
        // its composition buttons stay usable.
        banco.Exec(QStringLiteral("INSERT INTO orvex_ven.grupo_produto SELECT 1, p.sequencial_produto, %1 FROM "
                                  "orvex_ven.produto p WHERE p.codigo_produto = 202")
                       .arg(seq101));
        QStringList oferecidos;
        Abre([&](TF_ProdutosDetalhe& e) {
            Grava(
                e,
                [&](TF_ProdutosDetalheComposicaoProduto& w, db::Query& c) {
                    // Nested hook: the composition window has already used up its own, so this one
                    // takes the search dialog that b_material opens.
                    ui::Form::OnNextModal([&](ui::Form&) {
                        db::Query& q = *F_PesquisaGlobal->Query;
                        // In this search the product code is the second column.
                        for (q.First(); !q.Eof(); q.Next()) oferecidos << q.FieldAt(1).AsString();
                        // Cancelled, because the search is wanted for its offers alone; the code
                        // is typed afterwards.
                        F_PesquisaGlobal->B_Cancela->Click();
                    });
                    w.b_material->Click();
                    // The search doesn't offer 202, so typing it shows that the save has a check
                    // of its own and doesn't rely on the search list.
                    Preenche(w, c, {202, 1, 10});
                },
                ComposicaoDe(e).b_add_composicao);
        });
        QCOMPARE(script.shown.empty() ? QString() : script.shown.front().text,
                 QString("O produto não pode fazer parte da sua própria composição!"));
        QCOMPARE(Composicoes(), QString());
        // The order of the offers is not under test.
        oferecidos.sort();
        // Of the four products, 101 is missing as the product itself and 202 because it names 101
        // as similar.
        QCOMPARE(oferecidos, (QStringList{"201", "203"}));
    }

    // Changing a stored row: its own share is left out of the sum; a share of 0 that was 0
    // already passes without the mark, one changed to 0 does not.
    void altera_data() {
        QTest::addColumn<double>("pesoAntes");
        QTest::addColumn<double>("pesoNovo");
        QTest::addColumn<double>("quantidade");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("depois");
        // The two rows fill warehouse 1 exactly: 60 + 40 = 100. The new sum is 59 + 40 = 99; if
        // the row's stored 60 were counted too it would be 159 and the change refused.
        QTest::newRow("baixar o peso") << 60.0 << 59.0 << 1.0 << "" << "201@1=59x1 202@1=40x1";
        // 61 + 40 = 101, refused, and the stored 60 stays.
        QTest::newRow("subir além de 100") << 60.0 << 61.0 << 1.0
                                           << "A soma dos Percentuais para este produto e almoxarifado 1 não pode "
                                              "ultrapassar 100%!"
                                           << "201@1=60x1 202@1=40x1";
        // The share was 0 and remains 0, so the demand for a share does not stop a change of
        // quantity.
        QTest::newRow("só a quantidade, peso 0") << 0.0 << 0.0 << 5.0 << "" << "201@1=0x5 202@1=40x1";
        // The counterpart: here the 0 is new, and it is refused.
        QTest::newRow("peso mudado para 0") << 60.0 << 0.0 << 1.0
                                            << "ATENÇÃO: É Necessário informar o Percentual de Peso para a Composição"
                                            << "201@1=60x1 202@1=40x1";
    }
    void altera() {
        QFETCH(double, pesoAntes);
        QFETCH(double, pesoNovo);
        QFETCH(double, quantidade);
        QFETCH(QString, mensagem);
        QFETCH(QString, depois);
        Composicao(201, 1, pesoAntes);
        Composicao(202, 1, 40);
        Abre([&](TF_ProdutosDetalhe& e) {
            // The modify button works on the current row, hence the search for 201 first. A
            // failing QVERIFY returns from the lambda, not from the test; Abre then still closes
            // the editor.
            QVERIFY(ComposicaoDe(e).Composicao.Q_Composicao.Locate(QStringLiteral("CODIGO_PRODUTO"), 201));
            Grava(
                e,
                [&](auto&, db::Query& c) {
                    c.FieldByName(QStringLiteral("PERCENTUAL_PESO")).SetValue(pesoNovo);
                    c.FieldByName(QStringLiteral("QUANTIDADE")).SetValue(quantidade);
                },
                ComposicaoDe(e).b_modifica_composicao);
        });
        QCOMPARE(script.shown.empty() ? QString() : script.shown.front().text, mensagem);
        QCOMPARE(Composicoes(), depois);
    }

    // Deleting: refused while the product has shipped order items in the company of the row's
    // warehouse; the last row gone clears "Por Composição Produto"; a pending change of the
    // product is not saved by a delete (it is by an add).
    void exclui_data() {
        QTest::addColumn<int>("almoxarifado");
        // 0 stands for no order at all.
        QTest::addColumn<int>("empresaPedido");
        // True leaves out the second row, so the one deleted is the last.
        QTest::addColumn<bool>("ultima");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("depois");
        QTest::addColumn<int>("romaneio");
        // Warehouse 1 is in company 1, the order's company: the delete is refused, both rows stay
        // and so does the mark.
        QTest::newRow("pedido expedido na empresa") << 1 << 1 << false
                                                    << "Atenção! A Composição não pode ser excluída!\nExistem Pedidos "
                                                       "Expedidos com o Produto 101."
                                                    << "201@1=50x1 202@2=50x1" << 1;
        // Warehouse 3 is in company 2 while the order is in company 1, so the order doesn't count.
        // The row was the last one, and the mark falls to 0.
        QTest::newRow("pedido expedido em outra empresa") << 3 << 1 << true << "Deseja excluir registro?" << "" << 0;
        // The row of 202 remains, so the product is still composed and the mark stays 1.
        QTest::newRow("sem pedido, resta uma") << 1 << 0 << false << "Deseja excluir registro?" << "202@2=50x1" << 1;
        QTest::newRow("sem pedido, a última") << 1 << 0 << true << "Deseja excluir registro?" << "" << 0;
    }
    void exclui() {
        QFETCH(int, almoxarifado);
        QFETCH(int, empresaPedido);
        QFETCH(bool, ultima);
        QFETCH(QString, mensagem);
        QFETCH(QString, depois);
        QFETCH(int, romaneio);
        // The mark starts at 1, so a 0 at the end can come from nothing but the delete.
        banco.Exec(QStringLiteral("UPDATE orvex_ven.produto SET romaneio_composicao = 1"));
        Composicao(201, almoxarifado, 50);
        if (!ultima) Composicao(202, 2, 50);
        if (empresaPedido) {
            banco.Exec(QStringLiteral("INSERT INTO orvex_ven.pedido (sequencial_pedido, codigo_empresa) VALUES (1, %1)")
                           .arg(empresaPedido));
            banco.Exec(QStringLiteral("INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, "
                                      "sequencial_produto, expedido) VALUES (1, 1, %1, 1)")
                           .arg(seq101));
        }
        // A value the field doesn't take here, so the comparison fails if the editor was never
        // reached.
        int marca = -1;
        Abre([&](TF_ProdutosDetalhe& e) {
            // A pending change of the product, there to show that the delete doesn't carry it into
            // the database.
            e.MainTable->FieldByName(QStringLiteral("OBSERVACAO")).SetValue(QStringLiteral("PENDENTE"));
            QVERIFY(ComposicaoDe(e).Composicao.Q_Composicao.Locate(QStringLiteral("CODIGO_PRODUTO"), 201));
            script.Answer(app::mrYes);
            Clica(ComposicaoDe(e).b_exclui_composicao);
            // Taken from the editor's row in memory: the editor is closed without saving, so the
            // database is not where the change of the mark can be seen.
            marca = e.MainTable->FieldByName(QStringLiteral("ROMANEIO_COMPOSICAO")).AsInteger();
        });
        QCOMPARE(script.shown.empty() ? QString() : script.shown.front().text, mensagem);
        QCOMPARE(Composicoes(), depois);
        QCOMPARE(marca, romaneio);
        // The coalesce makes an untouched null readable. "PENDENTE" here would mean that the
        // delete had saved the product.
        QCOMPARE(banco.Committed("SELECT coalesce(observacao, '<vazio>') FROM orvex_ven.produto WHERE codigo_produto = 101"),
                 QString("<vazio>"));
    }

    // Adding saves a pending change of the product first, in its own transaction.
    void adicionaGravaProduto() {
        Abre([&](TF_ProdutosDetalhe& e) {
            db::Query& p = *e.MainTable;
            p.FieldByName(QStringLiteral("OBSERVACAO")).SetValue(QStringLiteral("PENDENTE"));
            Grava(e, [&](auto& w, db::Query& c) { Preenche(w, c, {202, 1, 30}); }, ComposicaoDe(e).b_add_composicao);
            // After the save that precedes the add, the product must be back in edit state, so
            // that the user can go on changing it.
            QCOMPARE(p.State(), db::DataSetState::Edit);
        });
        QVERIFY2(script.shown.empty(), qPrintable(Mostradas(script)));
        // Abre closes the editor without saving, so this text can have reached the table through
        // the save before the add and no other way.
        QCOMPARE(banco.Committed("SELECT observacao FROM orvex_ven.produto WHERE codigo_produto = 101"), QString("PENDENTE"));
        QCOMPARE(Composicoes(), QString("202@1=30x2"));
    }

    // A product with similar products gets no composition: its buttons are disabled and do
    // nothing; a composed product gets no similar product: the add says so, and a row posted
    // anyway is refused. Deleting the composition does not enable the similar buttons until
    // the next show.
    void exclusaoMutua() {
        // This time 101 owns the row and 203 is the similar product, which closes composition for
        // 101.
        banco.Exec(QStringLiteral("INSERT INTO orvex_ven.grupo_produto SELECT 1, %1, p.sequencial_produto FROM "
                                  "orvex_ven.produto p WHERE p.codigo_produto = 203")
                       .arg(seq101));
        // addComposicao starts at the value the check rejects, so the check fails if the editor
        // was not reached.
        bool addComposicao = true, abriu = false;
        Abre([&](TF_ProdutosDetalhe& e) {
            addComposicao = ComposicaoDe(e).b_add_composicao->isEnabled();
            // Catches a composition window that should not open: it would be noted and closed
            // instead of holding the test in a modal loop.
            ui::Form::OnNextModal([&](ui::Form& f) {
                abriu = true;
                f.Close();
            });
            Clica(ComposicaoDe(e).b_add_composicao);
            // The menu entry is a second way to the same add, so disabling the button alone would
            // not be enough.
            ComposicaoDe(e).PopupMenu4->Find(QStringLiteral("Adiciona4"))->Click();
            // The expected outcome leaves the hook unused. It has to be removed, or it would take
            // the next modal window, which is the editor opened in the second half.
            ui::Form::ClearModalHooks();
        });
        QVERIFY(!addComposicao);
        QVERIFY(!abriu);

        // The situation turned round: no similar product left, and a composition row in place.
        banco.Exec(QStringLiteral("DELETE FROM orvex_ven.grupo_produto"));
        Composicao(201, 1, 50);
        // The two refusals below are compared by position, so messages of the first half must be
        // gone.
        script.shown.clear();
        bool addGrupo = true;
        bool gradeEditavel = true;
        Abre([&](TF_ProdutosDetalhe& e) {
            addGrupo = ComposicaoDe(e).b_add_grupo->isEnabled();
            // The button state aside: the add itself refuses.
            app::Guard([&] { ComposicaoDe(e).b_add_grupo_Click(); });
            // Goes past the button and its handler straight to the dataset, to show that posting
            // the row has its own refusal.
            ComposicaoDe(e).GrupoProduto.Q_Grupo_Produto.Append();
            ComposicaoDe(e).GrupoProduto.Q_Grupo_Produto.FieldByName(QStringLiteral("CODIGO_PRODUTO")).SetAsString(QStringLiteral("203"));
            app::Guard([&] { ComposicaoDe(e).GrupoProduto.Q_Grupo_Produto.Post(); });
            gradeEditavel = !ComposicaoDe(e).grdSimilares->View()->ReadOnly();
        });
        QVERIFY(!addGrupo);
        // Mostradas joins the messages with " | "; the section keeps the first two, the refusal of
        // the add and the one of the post, in that order.
        QCOMPARE(Mostradas(script).section(QStringLiteral(" | "), 0, 1), QString("Atenção! Não é possivel cadastrar Produtos Similares para este produto pois o mesmo "
                                      "é um produto composto. | Atneção! Ja existe composição cadastrada para este produto, "
                                      "não é possivel cadastrar produtos similares."));
        QVERIFY(!gradeEditavel);
        QCOMPARE(banco.Committed("SELECT count(*) FROM orvex_ven.grupo_produto"), QString("0"));
    }

    // Similar products: the search offers neither the product itself nor one in its group; the
    // chosen one is written at once; a typed code too; deleting asks and writes at once.
    void similares() {
        banco.Exec(QStringLiteral("INSERT INTO orvex_ven.grupo_produto SELECT 1, %1, p.sequencial_produto FROM "
                                  "orvex_ven.produto p WHERE p.codigo_produto = 203")
                       .arg(seq101));
        QStringList oferecidos;
        Abre([&](TF_ProdutosDetalhe& e) {
            Clica(ComposicaoDe(e).b_add_grupo);
            // Registered after the add and right before the handler that opens the search, so the
            // search dialog is the modal window it meets.
            ui::Form::OnNextModal([&](ui::Form&) { Escolhe(oferecidos, 0, 201); });
            // The handler of the button inside the grid cell is called directly; no mouse click on
            // the cell is simulated.
            app::Guard([&] { ComposicaoDe(e).cxGridDBColumn5PropertiesButtonClick(); });
            Clica(ComposicaoDe(e).b_add_grupo);
            // The second way to fill a new row: the code typed, without the search.
            ComposicaoDe(e).GrupoProduto.Q_Grupo_Produto.FieldByName(QStringLiteral("CODIGO_PRODUTO")).SetAsString(QStringLiteral("202"));
            app::Guard([&] { ComposicaoDe(e).GrupoProduto.Q_Grupo_Produto.Post(); });
            // 203 is the row stored before the editor opened; the delete button takes the current
            // row.
            QVERIFY(ComposicaoDe(e).GrupoProduto.Q_Grupo_Produto.Locate(QStringLiteral("CODIGO_PRODUTO"), 203));
            script.Answer(app::mrYes);
            Clica(ComposicaoDe(e).b_exclui_grupo);
        });
        oferecidos.sort();
        // Noted during the first search, when 203 was the one similar product: it and 101 are left
        // out, while 202, added later, is still offered.
        QCOMPARE(oferecidos, (QStringList{"201", "202"}));
        // The two adds show nothing; the delete's question is the single message.
        QVERIFY2(script.shown.size() == 1 && script.shown.front().text == "Deseja excluir registro?", qPrintable(Mostradas(script)));
        // The editor was closed without saving, so these rows were written by the operations
        // themselves.
        QCOMPARE(banco.Committed("SELECT string_agg(p.codigo_produto::text, ' ' ORDER BY 1) FROM orvex_ven.grupo_produto g "
                                 "JOIN orvex_ven.produto p ON p.sequencial_produto = g.produto_substituido"),
                 QString("201 202"));
    }

    // A stored similar row: typing another code is refused with a message and the row stays
    // as stored (the list has no statement that changes it); a new row whose write fails goes
    // back to insert with what was typed, and Esc drops it.
    void similarGravadoEEscritaRecusada() {
        banco.Exec(QStringLiteral("INSERT INTO orvex_ven.grupo_produto SELECT 1, %1, p.sequencial_produto FROM "
                                  "orvex_ven.produto p WHERE p.codigo_produto = 203")
                       .arg(seq101));
        // A trigger makes the server refuse one write, the insert of 201, and let others through.
        // This gives a failure at the moment of writing that none of the client's checks could
        // foresee.
        banco.Admin(QStringLiteral(
            "CREATE OR REPLACE FUNCTION orvex_ven.t_recusa_grupo() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF NEW.produto_substituido = (SELECT sequencial_produto FROM orvex_ven.produto WHERE codigo_produto = 201) "
            "THEN RAISE EXCEPTION 'grupo recusado'; END IF; RETURN NEW; END $$; "
            "CREATE TRIGGER recusa_grupo BEFORE INSERT ON orvex_ven.grupo_produto FOR EACH ROW "
            "EXECUTE FUNCTION orvex_ven.t_recusa_grupo()"));
        QString estado, codigo, depoisDoEsc;
        bool pendente = true;
        Abre([&](TF_ProdutosDetalhe& e) {
            db::Query& g = ComposicaoDe(e).GrupoProduto.Q_Grupo_Produto;
            QVERIFY(g.Locate(QStringLiteral("CODIGO_PRODUTO"), 203));
            g.Edit();
            g.FieldByName(QStringLiteral("CODIGO_PRODUTO")).SetAsString(QStringLiteral("202"));
            app::Guard([&] { g.Post(); });
            // After the refusal the row stays open in edit state, so the user can still correct or
            // cancel it; Cancel then brings back 203.
            QCOMPARE(g.State(), db::DataSetState::Edit);
            g.Cancel();
            QCOMPARE(g.FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsString(), QStringLiteral("203"));

            Clica(ComposicaoDe(e).b_add_grupo);
            g.FieldByName(QStringLiteral("CODIGO_PRODUTO")).SetAsString(QStringLiteral("201"));
            app::Guard([&] { g.Post(); });
            // The failed write must not leave the row looking stored: it is again a row being
            // inserted, with the typed 201 still in it.
            estado = g.State() == db::DataSetState::Insert ? QStringLiteral("insert") : QStringLiteral("other");
            codigo = g.FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsString();
            g.Cancel();
            // Cancelling has to drop the row from the pending updates too, or a later write would
            // send it again.
            pendente = g.UpdatesPending();
            depoisDoEsc = QString::number(g.RecordCount());
        });
        // Placed after Abre and before the comparisons: a failed check in the lambda returns from
        // the lambda alone, and a failed comparison below would leave the test with the trigger
        // still there.
        banco.Admin(QStringLiteral("DROP TRIGGER recusa_grupo ON orvex_ven.grupo_produto"));
        QStringList textos;
        for (const app::ShownMessage& m : script.shown) textos << m.text;
        // value() gives an empty text when there are fewer messages, so a missing one fails the
        // comparison instead of reading past the list.
        QCOMPARE(textos.value(0), QStringLiteral("Não é possível trocar o produto de um similar já gravado. Exclua o "
                                                 "registro e inclua o novo produto."));
        // Searched for as a part, since the server's error may come with more text around it.
        QVERIFY2(textos.value(1).contains(QLatin1String("grupo recusado")), qPrintable(textos.join(" | ")));
        QCOMPARE(estado, QStringLiteral("insert"));
        QCOMPARE(codigo, QStringLiteral("201"));
        QVERIFY(!pendente);
        // 203 alone: the cancelled row has left the list as well.
        QCOMPARE(depoisDoEsc, QStringLiteral("1"));
        QCOMPARE(banco.Committed("SELECT string_agg(p.codigo_produto::text, ' ' ORDER BY 1) FROM orvex_ven.grupo_produto g "
                                 "JOIN orvex_ven.produto p ON p.sequencial_produto = g.produto_substituido"),
                 QString("203"));
    }

    // Traceability composition and similar pallets: a search (never offering the product
    // itself), the row written at once; the delete asks, writes at once and pushes nothing.
    void rastreabilidadeEPallets() {
        QStringList rastreaveis, pallets;
        Abre([&](TF_ProdutosDetalhe& e) {
            // Prepares the choice for the next search. The hook runs after this helper has
            // returned, so column and code are captured by value, while the list is the caller's
            // and lives on.
            auto escolhe = [](QStringList& oferecidos, int coluna, int codigo) {
                ui::Form::OnNextModal([&oferecidos, coluna, codigo](ui::Form&) { Escolhe(oferecidos, coluna, codigo); });
            };
            // Comes before the click, since the search opens and is answered within it. The
            // product code is in column 0 of this search and in column 1 of the pallet search.
            escolhe(rastreaveis, 0, 202);
            Clica(ComposicaoDe(e).btnAddComposicaoRast);
            escolhe(pallets, 1, 203);
            Clica(ComposicaoDe(e).btnAddSimilaresPallet);
            escolhe(pallets, 1, 201);
            Clica(ComposicaoDe(e).btnAddSimilaresPallet);
            QCOMPARE(ComposicaoDe(e).Rastreabilidade.Q_ComposicaoRastreabilidade.FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsString(), QString("202"));
            QCOMPARE(ComposicaoDe(e).SimilarPallet.Q_Similar_Pallet.RecordCount(), 2);
            // Two rows were added, 203 and 201; deleting 203 must leave 201.
            QVERIFY(ComposicaoDe(e).SimilarPallet.Q_Similar_Pallet.Locate(QStringLiteral("CODIGO_PRODUTO_FILHO"), 203));
            script.Answer(app::mrYes);
            Clica(ComposicaoDe(e).btnExcluiSimilaresPallet);
        });
        rastreaveis.sort();
        QCOMPARE(rastreaveis, (QStringList{"201", "202", "203"}));
        // The list holds the offers of two searches, so the check is that the product itself is
        // missing and not an exact list.
        QVERIFY(!pallets.contains("101"));
        QCOMPARE(banco.Committed("SELECT string_agg(p.codigo_produto::text, ' ') FROM orvex_ven.composicao_rastreabilidade r "
                                 "JOIN orvex_ven.produto p ON p.sequencial_produto = r.sequencial_produto_filho"),
                 QString("202"));
        QCOMPARE(banco.Committed("SELECT string_agg(p.codigo_produto::text, ' ') FROM orvex_ven.produto_similar_pallet s "
                                 "JOIN orvex_ven.produto p ON p.sequencial_produto = s.sequencial_produto_filho"),
                 QString("201"));
        // The three adds ask nothing; the one message belongs to the delete.
        QCOMPARE(script.shown.size(), size_t(1));
        // The wording and the trailing space are this list's own and part of the comparison; other
        // lists ask "Deseja excluir registro?".
        QCOMPARE(script.shown.front().text, QString("Deseja excluir o Registro? "));
    }

    // Another session deletes the row while the list shows it: the delete by key says so with
    // the other user's message and reads the list again, which no longer shows the row; a second
    // try finds nothing to delete. Each of the product's lists whose delete goes by key.
    void excluidoPorOutraSessao_data() {
        QTest::addColumn<QString>("lista");
        QTest::newRow("similar") << "similar";
        QTest::newRow("rastreabilidade") << "rastreabilidade";
        QTest::newRow("pallet") << "pallet";
    }
    void excluidoPorOutraSessao() {
        QFETCH(QString, lista);
        // The table behind the chosen list, for the delete made outside the editor.
        const QString tabela = lista == "similar"           ? QStringLiteral("orvex_ven.grupo_produto")
                               : lista == "rastreabilidade" ? QStringLiteral("orvex_ven.composicao_rastreabilidade")
                                                            : QStringLiteral("orvex_ven.produto_similar_pallet");
        banco.Exec(lista == "similar"
                       ? QStringLiteral("INSERT INTO orvex_ven.grupo_produto SELECT 1, %1, p.sequencial_produto FROM "
                                        "orvex_ven.produto p WHERE p.codigo_produto = 203")
                             .arg(seq101)
                   : lista == "rastreabilidade"
                       ? QStringLiteral("INSERT INTO orvex_ven.composicao_rastreabilidade (id_composicao_rastreabilidade, "
                                        "sequencial_produto, sequencial_produto_filho) SELECT 1, %1, p.sequencial_produto "
                                        "FROM orvex_ven.produto p WHERE p.codigo_produto = 203")
                             .arg(seq101)
                       : QStringLiteral("INSERT INTO orvex_ven.produto_similar_pallet (id_produto_similar_pallet, "
                                        "sequencial_produto, sequencial_produto_filho) SELECT 1, %1, p.sequencial_produto "
                                        "FROM orvex_ven.produto p WHERE p.codigo_produto = 203")
                             .arg(seq101));
        int antes = -1, depois = -1;
        QStringList textos;
        Abre([&](TF_ProdutosDetalhe& e) {
            auto& c = ComposicaoDe(e);
            db::Query& q = lista == "similar"           ? c.GrupoProduto.Q_Grupo_Produto
                           : lista == "rastreabilidade" ? c.Rastreabilidade.Q_ComposicaoRastreabilidade
                                                        : c.SimilarPallet.Q_Similar_Pallet;
            ui::SpeedButton* exclui = lista == "similar"           ? c.b_exclui_grupo
                                      : lista == "rastreabilidade" ? c.btnExcluiComposicaoRast
                                                                   : c.btnExcluiSimilaresPallet;
            antes = q.RecordCount();
            // Runs through the separate connection that Committed uses, which makes it another
            // session's delete. It has to come after the editor has read the list, so that the row
            // is still shown there. RETURNING gives the helper a row to read.
            banco.Committed(QStringLiteral("DELETE FROM %1 RETURNING 1").arg(tabela));
            script.Answer(app::mrYes);
            Clica(exclui);
            depois = q.RecordCount();
            for (const app::ShownMessage& m : script.shown) textos << m.text;
            // Nothing left to delete: the button does nothing more.
            script.Clear();
            // No answer is queued for this click. A question or message now would be added to the
            // texts and break the count of two below.
            Clica(exclui);
            for (const app::ShownMessage& m : script.shown) textos << m.text;
        });
        QCOMPARE(antes, 1);
        // The list was read again after the failed delete, so the row is gone from the screen too.
        QCOMPARE(depois, 0);
        QCOMPARE(textos.size(), 2);  // the question, then the other user's message
        QVERIFY2(textos[1].contains(QStringLiteral("por outro usuário")) && textos[1].contains(QStringLiteral("lida novamente")),
                 qPrintable(textos.join(" | ")));
    }

    // With the push configured: adding a composition row saves the changed product first, and
    // that save pushes it; deleting a traceability row (no product save) pushes nothing.
    void envioWebhook() {
        // A local server that keeps the requests it gets, so pushes can be counted and their
        // bodies read.
        ServidorHttp servidor;
        banco.Administra(QStringLiteral("DELETE FROM orvex_mat.integracao_api"));
        banco.Administra(QStringLiteral("INSERT INTO orvex_mat.integracao_api (id_integracao_api, nome, url, usuario, senha) "
                                  "VALUES (1, 'CorvalisWebhooks', '%1', 'integracao', 'segredo')")
                       .arg(servidor.Url()));
        // Belongs to the integration row inserted just before, hence the order.
        banco.Administra(QStringLiteral("INSERT INTO orvex_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, "
                                  "nome_recurso, stored_procedure, frequencia, resolve_automatico) VALUES "
                                  "(1, 1, 'Produtos', 'webhooks/produtos', 0, 0)"));
        // Stored in advance, so that its delete can be tried in the same editor session as the
        // add.
        banco.Exec(QStringLiteral("INSERT INTO orvex_ven.composicao_rastreabilidade SELECT 1, %1, p.sequencial_produto "
                                  "FROM orvex_ven.produto p WHERE p.codigo_produto = 203")
                       .arg(seq101));
        int depoisDaComposicao = -1;
        Abre([&](TF_ProdutosDetalhe& e) {
            // Changes the product, so the add has something to save first, and gives a text to
            // look for in the push.
            Digita(e.DBEdit8, "COMPOSTO NOVO");
            Grava(e, [&](auto& w, db::Query& c) { Preenche(w, c, {202, 1, 30}); }, ComposicaoDe(e).b_add_composicao);
            // Counted between the two operations: 1 here and still 1 at the end shows that the
            // push came from the add and none from the delete.
            depoisDaComposicao = servidor.Pedidos().size();
            // Given after Grava, which clears the queued answers when it ends.
            script.Answer(app::mrYes);
            Clica(ComposicaoDe(e).btnExcluiComposicaoRast);
        });
        // Removed before the comparisons, since a failed one leaves the test at once and later
        // tests would go on pushing. The resource goes first because it refers to the integration.
        banco.Administra(QStringLiteral("DELETE FROM orvex_mat.integracao_recurso; DELETE FROM orvex_mat.integracao_api"));
        QVERIFY2(script.shown.size() == 1 && script.shown.front().text == "Deseja excluir registro?", qPrintable(Mostradas(script)));
        QCOMPARE(depoisDaComposicao, 1);
        QCOMPARE(servidor.Pedidos().size(), 1);
        // The body carries the new text, so the push was made with the changed product and not
        // with the values stored before.
        QVERIFY(servidor.Pedidos().front().corpo.contains("COMPOSTO NOVO"));
        QCOMPARE(Composicoes(), QString("202@1=30x2"));
        QCOMPARE(banco.Committed("SELECT count(*) FROM orvex_ven.composicao_rastreabilidade"), QString("0"));
    }
};

// The class is declared in a source file, so its moc output has to be included after it in this
// same file.
QTEST_MAIN(ProdutosDetalheComposicaoTest)
#include "produtos_detalhe_composicao_tests.moc"
