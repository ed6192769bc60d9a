// The editor's certificate, nutrition, label-registration and photo lists on a test database,
// driven through their buttons and record windows: the certificate's 100 % limit, the
// nutrition line numbers, the label registration's refusals and the revision renewal, the
// pattern and nutrition copies, the label language, the photo's kind read from its bytes and
// the stored picture.
#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <thread>

#include "C_PesquisaGlobal2.h"
#include "C_Print_Form5.h"
#include "CatalogoTeste.h"
#include "catalogue/produto/U_Produtos.h"
#include "catalogue/produto/editor/PaginaGeral.h"
#include "catalogue/produto/editor/U_ProdutosDetalhe.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheFichaFilhas.h"
#include "catalogue/produto/editor/filhas/U_ProdutosDetalheComposicaoCertificado.h"
#include "catalogue/produto/editor/filhas/U_ProdutosDetalheTabelaNutricional.h"
#include "catalogue/produto/editor/filhas/U_ProdutosDetalhe_Rotulo.h"

namespace {

// The editor's child pages the suite drives.
produto::filhas::PaginaFichaTecnica& FichaDe(const TF_ProdutosDetalhe& e) {
    return e.PaginaFilha<produto::filhas::PaginaFichaTecnica>();
}

// A small picture, as a PNG file holds it.
QByteArray Png() {
    // Encodes a real 16 x 16 picture in memory, so the bytes carry the signature and complete
    // chunks that a decoder checks. `foto_data` also cuts this result to half its length to get a
    // file that still starts like a PNG but cannot be decoded.
    QImage imagem(16, 16, QImage::Format_RGB32);
    imagem.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    imagem.save(&b, "PNG");
    return bytes;
}

void Completa(db::Query& q) {
    PreencheObrigatorios(q);
}

// Insert and Edit are the two states in which the row holds typed values not yet posted. After a
// click on the save button, leaving both of them means that the save went through.
bool EmEdicao(const db::DataSet& q) {
    return q.State() == db::DataSetState::Insert || q.State() == db::DataSetState::Edit;
}

// Closes a record window whose save was refused, without saving.
void FechaSemGravar(TF_ProdutosDetalheFilha& f, app::DialogScript& script) {
    // A row that is no longer being edited was saved, so there is nothing to discard and no answer
    // is prepared. Otherwise the answer has to be set before the click, because the question comes
    // up while `Click` is still running.
    if (!EmEdicao(*f.Fonte.GetDataSet())) return;
    script.Answer(app::mrNo);
    f.B_Sair->Click();
}

// Fills the record window's row and saves it.
void GravaJanela(ui::Form& w, app::DialogScript& script, const std::function<void(db::DataSet&)>& preenche) {
    // The cast is unchecked: the next window to open must be one of the record windows derived
    // from `TF_ProdutosDetalheFilha`, so the handler using this must be registered right before
    // the click that opens it.
    auto& f = static_cast<TF_ProdutosDetalheFilha&>(w);
    preenche(*f.Fonte.GetDataSet());
    Clica(f.B_Grava);
    // After a successful save this does nothing. After a refused one it closes the window, which
    // would otherwise keep the modal click of the calling test from returning.
    FechaSemGravar(f, script);
}

}  // namespace

// Each test prepares rows by SQL, opens the product through `Abre`, and presses the buttons from
// inside handlers registered with `OnNextModal` before the click that opens a window. Qt's check
// macros leave just the function they stand in, so a failed check in a lambda ends that lambda and
// not the test. For that reason most results are copied into locals and compared once the editor
// has closed.
class ProdutosDetalheFichaFilhasTest : public QObject {
    Q_OBJECT
    CatalogoTeste banco;
    // Refers to the script inside `banco`, so `banco` must stay declared above it.
    app::DialogScript& script = banco.script;
    // The product's key, kept as a double. It is cast to `qint64` wherever it goes into SQL,
    // because `QString::arg` writes a double with six significant digits and would turn a large
    // key into exponent notation.
    double produto = 0;

    // Opens the list's product in the editor, ready to save, and runs `f` while it is up.
    void Abre(TF_Produtos& lista, const std::function<void(TF_ProdutosDetalhe&)>& f) {
        // The handler is registered before the click on `B_Altera`, since that click returns after
        // the editor has closed. Everything `f` captures by reference therefore still exists while
        // it runs, and the caller can read the results as soon as `Abre` returns.
        ui::Form::OnNextModal([&](ui::Form& e) {
            auto& editor = static_cast<TF_ProdutosDetalhe&>(e);
            // The required fields are filled first, so that a save of the product started by one
            // of the child lists is not stopped by an empty field unrelated to the test.
            Completa(*editor.MainTable);
            lista.ValidarTabelasFilhasProduto = false;
            MostraPaginas(editor);
            f(editor);
            // `f` may have closed the editor itself. If not, or if a failed check ended `f` early,
            // the editor is closed here with its changes declined, so the click below can return.
            if (e.isVisible()) {
                script.Answer(app::mrNo);
                editor.B_Sair->Click();
            }
        });
        QTest::mouseClick(lista.B_Altera, Qt::LeftButton);
    }
    // Every query passed in must contain `%1`, which is replaced by the product's key. The tests
    // compare the text that comes back, with `<null>` standing for no value, as when `string_agg`
    // finds no rows.
    QString Committed(const QString& sql) const { return banco.Committed(sql.arg(qint64(produto))); }

private slots:
    void initTestCase() {
        // A skip in `initTestCase` makes Qt Test skip all the test functions, so a machine without
        // a test database reports a skip and not a row of failures.
        if (!banco.Abre()) QSKIP("ORVEX_PGHOST is not set: no test database (see scripts/pgcluster.sh)");
    }
    void init() {
        // Runs before every data row, not just once per test function, so each row starts with no
        // products left by the one before.
        banco.LimpaProdutos();
        banco.Workflow(false);
        banco.Inicio();
        banco.Direitos(true, true);
        // 101 is the code that users see, while the value returned is the key used in the child
        // tables. `copiaPadrao` shows the difference: its search offers "102", but its rows are
        // inserted with the returned key.
        produto = banco.Produto(101, QStringLiteral("PRODUTO TESTE"), QStringLiteral("dias_validade"), QStringLiteral("30"));
    }
    // Qt Test calls this after a failed test as well, so the state set up in `init` is closed in
    // that case too.
    void cleanup() { banco.Fim(); }

    // Stored shares, then a new row or a change of the first stored row (described "GORDURA"):
    // saved or refused with the message, the window left open on the row; the committed rows
    // as "description percentage".
    void certificado_data() {
        QTest::addColumn<QList<double>>("gravados");
        QTest::addColumn<bool>("altera");
        QTest::addColumn<double>("percentual");
        QTest::addColumn<bool>("aceito");
        QTest::addColumn<QString>("depois");
        QTest::newRow("50 then 50") << QList<double>{50} << false << 50.0 << true << "CARNE 50,GORDURA 50";
        // The sum is 100.004 and is accepted, while the next row's 100.01 is refused: an excess
        // below a hundredth of a percent does not count as going over the limit.
        QTest::newRow("50 + 50 + 0.004") << QList<double>{50, 50} << false << 0.004 << true
                                         << "CARNE 50,CARNE 50,GORDURA 0.004";
        QTest::newRow("50 + 50 + 0.01") << QList<double>{50, 50} << false << 0.01 << false << "CARNE 50,CARNE 50";
        // The new total would be 40 + 70 = 110. The change is refused and the stored 30 stays,
        // with its old description.
        QTest::newRow("30 changed to 40, 100 stored") << QList<double>{30, 70} << true << 40.0 << false
                                                      << "CARNE 30,CARNE 70";
        // The row's own stored share must be left out of the sum: 70 + 30 = 100 is accepted, while
        // counting the old 30 as well would give 130. The changed description proves that the row
        // was really written.
        QTest::newRow("30 changed to 30, 100 stored") << QList<double>{30, 70} << true << 30.0 << true
                                                      << "GORDURA 30,CARNE 70";
    }
    void certificado() {
        QFETCH(QList<double>, gravados);
        QFETCH(bool, altera);
        QFETCH(double, percentual);
        QFETCH(bool, aceito);
        QFETCH(QString, depois);
        // The keys come from the sequence, so they grow in the order of the list. That makes the
        // first inserted share the first one in the query below, which sorts by key.
        for (double p : gravados)
            banco.Exec(QStringLiteral("INSERT INTO orvex_ven.composicao_certificado VALUES "
                                      "(nextval('orvex_ven.sq_composicao_certificado'), %1, 'CARNE', 1, %2)")
                           .arg(qint64(produto))
                           .arg(p));
        Janela<TF_Produtos> lista(ListaProdutos());
        bool abertaNaRecusa = false;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            // The change button works on the list's current row, so the cursor is put on the first
            // share, the one that the data rows expect to change.
            FichaDe(e).Certificado.Q_Composicao_Certificado.First();
            ui::Form::OnNextModal([&](ui::Form& w) {
                auto& f = static_cast<TF_ProdutosDetalheFilha&>(w);
                db::DataSet& q = *f.Fonte.GetDataSet();
                q.FieldByName(QStringLiteral("DESCRICAO")).SetValue(QStringLiteral("GORDURA"));
                q.FieldByName(QStringLiteral("PERCENTUAL")).SetValue(percentual);
                Clica(f.B_Grava);
                // Read between the save and the closing of the window. After `FechaSemGravar` both
                // conditions would be false for a refused save too, and the test could not tell a
                // window that stayed open from one that closed itself.
                abertaNaRecusa = f.isVisible() && EmEdicao(q);
                FechaSemGravar(f, script);
            });
            // The click opens the record window and returns when the handler above has closed it,
            // so the handler must already be registered.
            Clica(altera ? FichaDe(e).btnAlteraCertificado : FichaDe(e).btnAddCertificado);
        });
        // `trim_scale` drops trailing zeros from the numeric column, so a share compares as "50"
        // or "0.004" whatever the scale of the column.
        QCOMPARE(Committed("SELECT string_agg(descricao || ' ' || trim_scale(percentual)::text, ',' "
                           "ORDER BY id_composicao_certificado) FROM orvex_ven.composicao_certificado "
                           "WHERE sequencial_produto = %1"),
                 depois);
        // An accepted share may still be followed by another message, such as the editor's
        // question on closing, so the check rules out the limit's text and does not ask for
        // silence.
        if (aceito) {
            QVERIFY2(script.shown.empty() || script.shown.front().text != "Porcentagem não deve ultrapassar a 100% !",
                     qPrintable(Mostradas(script)));
        } else {
            QVERIFY(!script.shown.empty());
            QCOMPARE(script.shown.front().text, QString("Porcentagem não deve ultrapassar a 100% !"));
            QCOMPARE(script.shown.front().type, app::MsgType::Information);
            QVERIFY(abertaNaRecusa);
        }
    }

    // Two sessions add certificate shares at once, each seeing 60 % committed before: the second
    // session's save waits for the first one's (the product row's lock), counts its share and
    // is refused with the window's message; 120 % is never stored.
    void certificadoDuasSessoes() {
        // Declared before the thread that refers to it, so that it outlives the thread. Once the
        // thread has started, this connection belongs to the thread until the join.
        orvex::testdb::Connection outra = banco.OutraSessao();
        Janela<TF_Produtos> lista(ListaProdutos());
        // Declared outside the handler because it must be joined after the editor has closed.
        // Destroying a thread that is still joinable would end the whole program.
        std::thread conclui;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            ui::Form::OnNextModal([&](ui::Form& w) {
                auto& f = static_cast<TF_ProdutosDetalheFilha&>(w);
                db::DataSet& q = *f.Fonte.GetDataSet();
                q.FieldByName(QStringLiteral("DESCRICAO")).SetValue(QStringLiteral("GORDURA"));
                q.FieldByName(QStringLiteral("PERCENTUAL")).SetValue(60);
                // The other user's save, under way: it holds the product row as every share check
                // does, and has written its 60 % without committing yet; it commits once this
                // save waits for it.
                outra.exec("BEGIN");
                // This lock conflicts with a second one of the same kind, which makes the window's
                // save wait, but it does not block the foreign key checks of other inserts that
                // refer to the product.
                outra.exec(QStringLiteral("SELECT 1 FROM orvex_ven.produto WHERE sequencial_produto = %1 FOR NO KEY UPDATE")
                               .arg(qint64(produto))
                               .toStdString());
                // Not yet committed, so the window's session cannot see this share. If its save
                // added up the shares without waiting, it would count its own 60 alone and accept
                // it, and the total would become 120.
                outra.exec(QStringLiteral("INSERT INTO orvex_ven.composicao_certificado VALUES "
                                          "(nextval('orvex_ven.sq_composicao_certificado'), %1, 'CARNE', 1, 60)")
                               .arg(qint64(produto))
                               .toStdString());
                // The commit has to come from another thread: the save below blocks this one
                // inside the database, so a commit placed after the click would never be reached.
                conclui = std::thread([&outra] { ConcluiQuandoEsperarem(outra); });
                Clica(f.B_Grava);
                FechaSemGravar(f, script);
            });
            Clica(FichaDe(e).btnAddCertificado);
        });
        // The thread was not started if the record window never opened, and joining it then would
        // throw. Otherwise the join makes sure that the other session has finished before the
        // stored rows are read.
        if (conclui.joinable()) conclui.join();
        QVERIFY(!script.shown.empty());
        QCOMPARE(script.shown.front().text, QString("Porcentagem não deve ultrapassar a 100% !"));
        QCOMPARE(Committed("SELECT string_agg(descricao || ' ' || trim_scale(percentual)::text, ',') "
                           "FROM orvex_ven.composicao_certificado WHERE sequencial_produto = %1"),
                 QString("CARNE 60"));
    }

    // Lines 1, 2, 3; line 2 deleted; the next line is 4.
    void nutricaoNumeracao() {
        Janela<TF_Produtos> lista(ListaProdutos());
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            // The handler is registered again on each pass, one for each window that the button
            // opens.
            for (const char* n : {"CALORIAS", "PROTEINAS", "GORDURAS"}) {
                ui::Form::OnNextModal([&](ui::Form& w) {
                    GravaJanela(w, script, [n](db::DataSet& q) { q.FieldByName("DESCRICAO").SetValue(QString(n)); });
                });
                Clica(FichaDe(e).b_adiciona_tabela);
            }
            QVERIFY(FichaDe(e).Nutricional.Q_Tabela_Nutricional.Locate(QStringLiteral("CODIGO"), 2));
            // The answer to the deletion's question, set before the click that raises it.
            script.Answer(app::mrYes);
            Clica(FichaDe(e).b_Exclui_tabela);
            ui::Form::OnNextModal([&](ui::Form& w) {
                GravaJanela(w, script, [](db::DataSet& q) { q.FieldByName("DESCRICAO").SetValue(QString("SODIO")); });
            });
            Clica(FichaDe(e).b_adiciona_tabela);
        });
        QCOMPARE(Committed("SELECT string_agg(codigo || ' ' || descricao, ', ' ORDER BY codigo) "
                           "FROM orvex_ven.tabela_nutricional WHERE sequencial_produto = %1"),
                 QString("1 CALORIAS, 3 GORDURAS, 4 SODIO"));
    }

    // A new registration (or a change of a stored one) typed in its window: what is shown and
    // what is stored afterwards; the revision is renewed after every operation, saved or not.
    void registroRotulo_data() {
        QTest::addColumn<bool>("altera");
        QTest::addColumn<QString>("empresa");
        QTest::addColumn<QString>("registro");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("gravados");
        QTest::newRow("new for company 2") << false << "2" << "SIF 123" << "" << "1 REG 1, 2 SIF 123";
        QTest::newRow("second for company 1") << false << "1" << "SIF 9"
                                              << "Já existe empresa cadastrada para esse produto. Por Favor, verifique!"
                                              << "1 REG 1";
        // The company field is set to null for this row, not to an empty text. The message is the
        // one for a missing company and differs from that for an unknown code, two rows below.
        QTest::newRow("company empty") << false << "" << "SIF 9" << "Código Empresa não encontrado. Por favor, verifique!"
                                       << "1 REG 1";
        // The text is a single blank, which has to count as no registration at all.
        QTest::newRow("registration empty") << false << "2" << " "
                                            << "Registro Rótulo não encontrado. Por favor, verifique!" << "1 REG 1";
        QTest::newRow("unknown company") << false << "77" << "SIF 9" << "Código Empresa não encontrado!" << "1 REG 1";
        // The company stays 1, which already has a registration: the changed row itself. The check
        // for a second one must leave that row out, or no stored registration could be changed.
        QTest::newRow("text of stored row changed") << true << "1" << "REG 2" << "" << "1 REG 2";
    }
    void registroRotulo() {
        QFETCH(bool, altera);
        QFETCH(QString, empresa);
        QFETCH(QString, registro);
        QFETCH(QString, mensagem);
        QFETCH(QString, gravados);
        // The company may still be there from an earlier data row, so an existing one is left as
        // it is.
        banco.Exec(QStringLiteral("INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (2, 'FILIAL') "
                                  "ON CONFLICT DO NOTHING"));
        banco.Exec(QStringLiteral("INSERT INTO orvex_ven.produto_registro_rotulo VALUES "
                                  "(nextval('orvex_ven.sq_registro_rotulo'), %1, 1, 'REG 1')")
                       .arg(qint64(produto)));
        Janela<TF_Produtos> lista(ListaProdutos());
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            ui::Form::OnNextModal([&](ui::Form& w) {
                auto& r = static_cast<TF_ProdutosDetalhe_Rotulo&>(w);
                db::DataSet& q = *r.Fonte.GetDataSet();
                q.FieldByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(empresa.isEmpty() ? QVariant() : QVariant(empresa));
                // The exit code of the edit is called directly, because setting the field from
                // code moves no focus and would not start the lookup of the company.
                app::Guard([&] { r.edtEmpresaExit(r.edtEmpresa); });
                q.FieldByName(QStringLiteral("REGISTRO_ROTULO")).SetValue(registro);
                Clica(r.B_Grava);
                FechaSemGravar(r, script);
            });
            Clica(altera ? FichaDe(e).sbtnAlteraRotulo : FichaDe(e).pbtNovoRotulo);
        });
        // The editor's own close question (its product row was touched) is not the window's.
        QString vista;
        // Takes the first message that belongs to the window. The text stays empty if there was
        // none, which is what the accepted rows expect.
        for (const auto& m : script.shown)
            if (m.text != "Dados alterados. Deseja gravar o registro?") {
                vista = m.text;
                break;
            }
        QCOMPARE(vista, mensagem);
        QCOMPARE(Committed("SELECT string_agg(codigo_empresa || ' ' || registro_rotulo, ', ' ORDER BY codigo_empresa) "
                           "FROM orvex_ven.produto_registro_rotulo WHERE sequencial_produto = %1"),
                 gravados);
        QCOMPARE(Committed("SELECT numero_revisao FROM orvex_ven.produto WHERE sequencial_produto = %1"), QString("1"));
    }

    // The company search offers only the companies without a registration for the product.
    void registroRotuloPesquisa() {
        banco.Exec(QStringLiteral("INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (2, 'FILIAL') "
                                  "ON CONFLICT DO NOTHING"));
        banco.Exec(QStringLiteral("INSERT INTO orvex_ven.produto_registro_rotulo VALUES "
                                  "(nextval('orvex_ven.sq_registro_rotulo'), %1, 1, 'REG 1')")
                       .arg(qint64(produto)));
        // The search window is a global that the editor's code shares. It is created once, when
        // still missing, and the later tests use the same one.
        if (!F_PesquisaGlobal2) F_PesquisaGlobal2 = new TF_PesquisaGlobal2();
        QStringList oferecidas;
        Janela<TF_Produtos> lista(ListaProdutos());
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            ui::Form::OnNextModal([&](ui::Form& w) {
                auto& r = static_cast<TF_ProdutosDetalhe_Rotulo&>(w);
                // Registered from inside the record window's handler, because the search opens on
                // top of that window. Registered any earlier, it would have been meant for the
                // wrong window.
                ui::Form::OnNextModal([&](ui::Form& p) {
                    db::DataSet* q = static_cast<TF_PesquisaGlobal2&>(p).Query;
                    // The first column of the search holds the company's code, so the codes
                    // offered can be compared as text.
                    for (q->First(); !q->Eof(); q->Next()) oferecidas << q->FieldAt(0).AsString();
                    p.Close();
                });
                Clica(r.btnEmpresa);
                // The search was closed without a choice and the new row was not saved, so the
                // window is left by declining its question.
                script.Answer(app::mrNo);
                r.B_Sair->Click();
            });
            Clica(FichaDe(e).pbtNovoRotulo);
        });
        // Company 1 already has its registration, which leaves 2. The test relies on no further
        // company being in the table, as that one would be offered too.
        QCOMPARE(oferecidas, QStringList{"2"});
    }

    // The microbiological copy: the search offers only the other products with patterns of the
    // type, the question names the chosen product; Yes appends its rows, No copies nothing; the
    // list is read again either way.
    void copiaPadrao_data() {
        QTest::addColumn<int>("resposta");
        QTest::addColumn<QString>("linhas");
        QTest::newRow("yes") << int(app::mrYes) << "E. COLI, LISTERIA, SALMONELLA";
        QTest::newRow("no") << int(app::mrNo) << "SALMONELLA";
    }
    void copiaPadrao() {
        QFETCH(int, resposta);
        QFETCH(QString, linhas);
        const double outro = banco.Produto(102, QStringLiteral("OUTRO"));
        const double soQualidade = banco.Produto(103, QStringLiteral("SO QUALIDADE"));
        // The second product has two rows of type M and one of type Q, so a copy that ignored the
        // type would bring PH along. The third has type Q alone and must not be offered for the
        // microbiological copy.
        banco.Exec(QStringLiteral("INSERT INTO orvex_pcp.padrao_produto VALUES "
                                  "(nextval('orvex_pcp.sq_padrao_produto'), %1, 'M', 'SALMONELLA', 'AUSENCIA'), "
                                  "(nextval('orvex_pcp.sq_padrao_produto'), %2, 'M', 'E. COLI', '10'), "
                                  "(nextval('orvex_pcp.sq_padrao_produto'), %2, 'M', 'LISTERIA', 'AUSENCIA'), "
                                  "(nextval('orvex_pcp.sq_padrao_produto'), %2, 'Q', 'PH', '5,8'), "
                                  "(nextval('orvex_pcp.sq_padrao_produto'), %3, 'Q', 'COR', 'VERMELHA')")
                       .arg(qint64(produto))
                       .arg(qint64(outro))
                       .arg(qint64(soQualidade)));
        if (!F_PesquisaGlobal2) F_PesquisaGlobal2 = new TF_PesquisaGlobal2();
        QStringList oferecidos, lista;
        Janela<TF_Produtos> produtos(ListaProdutos());
        Abre(*produtos.get(), [&](TF_ProdutosDetalhe& e) {
            e.Geral().pgFichaTecnica->SetActivePage(e.findChild<ui::TabSheet*>(QStringLiteral("tabPadraoMicrobiologico")));
            ui::Form::OnNextModal([&](ui::Form&) {
                db::Query& q = *F_PesquisaGlobal2->Query;
                for (q.First(); !q.Eof(); q.Next()) oferecidos << q.FieldAt(0).AsString();
                // The loop above leaves the cursor past the last row, so it goes back to the first
                // one before OK takes the current row as the choice.
                q.First();
                QTest::mouseClick(F_PesquisaGlobal2->B_OK, Qt::LeftButton);
            });
            // Set before the click although the question comes later, after the search has closed,
            // because both windows run within this one click.
            script.Answer(resposta);
            Clica(FichaDe(e).btnCopiaMicrobiologico);
            // Read with the editor still open and without refreshing it here, so this shows what
            // the user would see after the copy. The committed rows are compared separately below.
            db::Query& p = FichaDe(e).Padrao.Q_PadraoProduto;
            for (p.First(); !p.Eof(); p.Next()) lista << p.FieldByName(QStringLiteral("DESCRICAO")).AsString();
        });
        QCOMPARE(oferecidos, QStringList{"102"});
        QVERIFY(!script.shown.empty());
        QCOMPARE(script.shown.front().text, QString("Confirma a cópia do Padrão Microbiológico do 102 - OUTRO ?"));
        QCOMPARE(script.shown.front().type, app::MsgType::Warning);
        // The order of the list is not under test. Sorting it gives the same order as the expected
        // text and the `ORDER BY` of the query below.
        lista.sort();
        QCOMPARE(lista.join(QStringLiteral(", ")), linhas);
        QCOMPARE(Committed("SELECT string_agg(descricao, ', ' ORDER BY descricao) FROM orvex_pcp.padrao_produto "
                           "WHERE sequencial_produto = %1"),
                 linhas);
    }

    // Copying the nutrition table twice from the same product doubles its lines, numbers kept.
    void copiaNutricaoDuasVezes() {
        const double outro = banco.Produto(102, QStringLiteral("OUTRO"));
        banco.Exec(QStringLiteral("INSERT INTO orvex_ven.tabela_nutricional VALUES "
                                  "(nextval('orvex_ven.sq_tabela_nutricional'), %1, 1, 'CALORIAS', '100 kcal', '5'), "
                                  "(nextval('orvex_ven.sq_tabela_nutricional'), %1, 2, 'SODIO', '50 mg', '2')")
                       .arg(qint64(outro)));
        if (!F_PesquisaGlobal2) F_PesquisaGlobal2 = new TF_PesquisaGlobal2();
        int linhas = 0;
        Janela<TF_Produtos> produtos(ListaProdutos());
        Abre(*produtos.get(), [&](TF_ProdutosDetalhe& e) {
            for (int i = 0; i < 2; ++i) {
                ui::Form::OnNextModal([&](ui::Form&) {
                    F_PesquisaGlobal2->Query->First();
                    QTest::mouseClick(F_PesquisaGlobal2->B_OK, Qt::LeftButton);
                });
                Clica(FichaDe(e).b_copiar);
            }
            linhas = FichaDe(e).Nutricional.Q_Tabela_Nutricional.RecordCount();
        });
        // No answer is prepared for the copies, which ask nothing. The one message allowed to come
        // first is the editor's own question on closing.
        QVERIFY2(script.shown.empty() || script.shown.front().text == "Dados alterados. Deseja gravar o registro?",
                 qPrintable(Mostradas(script)));
        QCOMPARE(linhas, 4);
        QCOMPARE(Committed("SELECT string_agg(codigo || ' ' || descricao, ', ' ORDER BY codigo, id_tabela_nutricional) "
                           "FROM orvex_ven.tabela_nutricional WHERE sequencial_produto = %1"),
                 QString("1 CALORIAS, 1 CALORIAS, 2 SODIO, 2 SODIO"));
    }

    // The label language: a code that names no language is refused on leaving the edit; a known
    // one shows its name; 0 clears it.
    void idiomaEtiqueta_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("descricao");
        QTest::newRow("known") << "1" << "" << "PORTUGUES";
        // The refused code must leave the name as it was, so the text put there beforehand is
        // expected back.
        QTest::newRow("unknown") << "99" << "Idioma não cadastrado no Sistema!" << "ANTES";
        QTest::newRow("zero") << "0" << "" << "";
    }
    void idiomaEtiqueta() {
        QFETCH(QString, codigo);
        QFETCH(QString, mensagem);
        QFETCH(QString, descricao);
        // An existing language 1 has its name overwritten, so the expected name holds whatever the
        // table contained before.
        banco.Exec(QStringLiteral("INSERT INTO orvex_pcp.idioma (id_idioma, descricao, unicode) VALUES (1, 'PORTUGUES', 0) "
                                  "ON CONFLICT (id_idioma) DO UPDATE SET descricao = EXCLUDED.descricao"));
        QString vista;
        Janela<TF_Produtos> produtos(ListaProdutos());
        Abre(*produtos.get(), [&](TF_ProdutosDetalhe& e) {
            db::Query& p = *e.MainTable;
            // A marker that tells the three outcomes apart: replaced by the language's name, left
            // alone after a refusal, or emptied for code 0.
            p.FieldByName(QStringLiteral("DESCRICAO_IDIOMA")).SetValue(QStringLiteral("ANTES"));
            p.FieldByName(QStringLiteral("ID_IDIOMA_ETIQUETA")).SetValue(codigo);
            app::Guard([&] { FichaDe(e).edtIdiomaExit(FichaDe(e).edtIdioma); });
            vista = p.FieldByName(QStringLiteral("DESCRICAO_IDIOMA")).AsString();
        });
        // Changing the product's row makes the editor ask on closing, so that question is the
        // first message when the code is accepted. A refusal comes up earlier and therefore stands
        // in front of it.
        QCOMPARE(script.shown.empty() ? QString() : script.shown.front().text,
                 mensagem.isEmpty() ? QString("Dados alterados. Deseja gravar o registro?") : mensagem);
        if (!mensagem.isEmpty()) QCOMPARE(script.shown.front().type, app::MsgType::Warning);
        QCOMPARE(vista, descricao);
    }

    // A photo row on the product page: the file chosen through the cell button, then perhaps
    // replaced or removed before the row is posted. The picture is read and checked before
    // anything is written, so a row is stored with its picture or not at all.
    void foto_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("depois");  // what happens to the file after it was chosen
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<QString>("gravado");  // name and size stored, <null>: nothing
        const QByteArray png = Png();
        const QString tamanho = QString::number(png.size());
        const QString semFoto = "Atenção! É Obrigatório Informar a Foto do Produto. Por favro verifique.";
        const QString naoPng = "É possível inserir somente imagens com extensão (.PNG). ";
        const QString ilegivel =
            "A imagem selecionada está incompleta ou danificada e não pode ser inserida. Por favor verifique.";
        QTest::newRow("PNG") << png << "foto.png" << "FRENTE" << "" << QStringList{} << "foto.png " + tamanho;
        // The kind is judged by the bytes and not by the file's name, so this one is accepted and
        // keeps its name.
        QTest::newRow("PNG named .jpg") << png << "foto.jpg" << "FRENTE" << "" << QStringList{} << "foto.jpg " + tamanho;
        // The length is given because the bytes contain a zero, at which a plain C string would
        // end. Two messages are expected: the refusal when the file is chosen, then the one for a
        // missing photo when the row is posted without it.
        QTest::newRow("JPEG named .png")
            << QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF", 10) << "foto.png" << "FRENTE" << ""
            << QStringList{naoPng + "A imagem selecionada é (.JPEG).", semFoto} << "<null>";
        QTest::newRow("GIF named .png") << QByteArray("GIF89a\x01\0\x01\0\0\0\0;", 14) << "foto.png" << "FRENTE" << ""
                                        << QStringList{naoPng + "A imagem selecionada é (.GIF).", semFoto} << "<null>";
        QTest::newRow("empty file") << QByteArray() << "vazia.png" << "FRENTE" << ""
                                    << QStringList{naoPng + "O arquivo selecionado não é uma imagem reconhecida.", semFoto}
                                    << "<null>";
        // Half the file still begins with the PNG signature, so it passes as the right kind and
        // fails when the picture is decoded. That is why the message differs from the one for
        // other formats.
        QTest::newRow("truncated PNG") << png.left(png.size() / 2) << "meia.png" << "FRENTE" << ""
                                       << QStringList{ilegivel, semFoto} << "<null>";
        QTest::newRow("no description") << png << "foto.png" << "" << ""
                                        << QStringList{"Atenção! É Obrigatório Informar a Descrição da Foto. Por favro verifique."}
                                        << "<null>";
        // The choice itself succeeds, so the single message comes from the post: the file is read
        // at that point, and having been readable when chosen is not enough.
        QTest::newRow("file removed before the post")
            << png << "foto.png" << "FRENTE" << "apaga"
            << QStringList{"Não foi possível ler a imagem \"foto.png\". Por favor verifique."} << "<null>";
        QTest::newRow("file cut short before the post")
            << png << "foto.png" << "FRENTE" << "trunca" << QStringList{ilegivel} << "<null>";
    }
    void foto() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, arquivo);
        QFETCH(QString, descricao);
        QFETCH(QString, depois);
        QFETCH(QStringList, mensagens);
        QFETCH(QString, gravado);
        QTemporaryDir pasta;
        QFile f(pasta.filePath(arquivo));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Closed so that the bytes are on disk before the editor reads them, and so that the file
        // can be removed or cut by its name later.
        f.close();
        // Replaces the file dialog for the whole program with a function that refers to the local
        // `f`. It has to be reset before this test returns, so the checks that could end the test
        // early stand after the reset.
        produto::filhas::PaginaFichaTecnica::EscolheArquivoImagem() = [&](QWidget*, const QString&) { return f.fileName(); };
        bool aindaEditando = false;
        Janela<TF_Produtos> lista(ListaProdutos());
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            e.PageControl2->SetActivePage(e.TabFichaTecnica);
            e.Geral().pgFichaTecnica->SetActivePage(e.findChild<ui::TabSheet*>(QStringLiteral("tabCaracteristicasProduto")));
            Clica(FichaDe(e).btnAdicionarFotoProduto);
            db::Query& q = FichaDe(e).Imagem.Q_ImagemFichaTecnica;
            q.FieldByName(QStringLiteral("DESCRICAO")).SetValue(descricao);
            app::Guard([&] { FichaDe(e).cxGridDBColumn23PropertiesButtonClick(); });
            if (depois == u"apaga") QVERIFY(f.remove());
            // The end chunk of a PNG takes 12 bytes, so cutting 20 also damages the chunk before
            // it, while the signature at the start stays intact.
            if (depois == u"trunca") QVERIFY(f.resize(bytes.size() - 20));
            app::Guard([&] { q.Post(); });
            // The state is kept before the cancel below changes it. A refused row must still be in
            // insert, so that the user can correct it.
            aindaEditando = q.State() == db::DataSetState::Insert;
            if (q.State() != db::DataSetState::Browse) q.Cancel();
        });
        produto::filhas::PaginaFichaTecnica::EscolheArquivoImagem() = nullptr;
        // The whole list is compared, in order, so an extra message fails the test too, even the
        // editor's question on closing.
        QStringList vistas;
        for (const auto& m : script.shown) vistas << m.text;
        QCOMPARE(vistas, mensagens);
        QCOMPARE(aindaEditando, gravado == u"<null>");
        // `length` counts the stored bytes, so the comparison with the size of the chosen file
        // shows that the picture arrived complete. With no matching row the result is `<null>`.
        QCOMPARE(Committed("SELECT nome_arquivo || ' ' || length(arquivo) FROM orvex_pcp.imagens_ficha_tecnica "
                           "WHERE sequencial_produto = %1 AND tipo_imagem = 'PR' AND descricao = 'FRENTE'"),
                 gravado);
        // Looks at every photo row of the product, whatever its description, and so also finds a
        // row written without its picture that the query above would pass over.
        QCOMPARE(Committed("SELECT count(*) FROM orvex_pcp.imagens_ficha_tecnica WHERE sequencial_produto = %1 "
                           "AND arquivo IS NULL"),
                 QString("0"));
    }

    // A pattern or photo row whose write fails (a description too long for its column) goes
    // back to insert with what was typed, nothing left as if stored; corrected and posted
    // again, it is written once.
    void escritaRecusadaVoltaAEdicao_data() {
        QTest::addColumn<bool>("foto");
        QTest::newRow("pattern") << false;
        QTest::newRow("photo") << true;
    }
    void escritaRecusadaVoltaAEdicao() {
        QFETCH(bool, foto);
        QTemporaryDir pasta;
        QFile f(pasta.filePath(QStringLiteral("foto.png")));
        QImage imagem(4, 4, QImage::Format_RGB32);
        imagem.fill(Qt::red);
        QVERIFY(imagem.save(f.fileName(), "PNG"));
        const QString tamanho = QString::number(QFileInfo(f.fileName()).size());
        produto::filhas::PaginaFichaTecnica::EscolheArquivoImagem() = [&](QWidget*, const QString&) { return f.fileName(); };
        // Longer than the description column of either table, so the refusal comes from the
        // database during the write and not from a check of the form.
        const QString longa(401, QLatin1Char('X'));
        QString estado, digitado;
        // Starts as true so that the test fails if the editor's handler never gets as far as
        // reading the real value.
        bool pendente = true;
        Janela<TF_Produtos> lista(ListaProdutos());
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            e.PageControl2->SetActivePage(e.TabFichaTecnica);
            // The rest of the test is the same for both lists; they differ in how the new row gets
            // its other required value, the picture or the reference.
            db::Query& q = foto ? FichaDe(e).Imagem.Q_ImagemFichaTecnica : FichaDe(e).Padrao.Q_PadraoProduto;
            if (foto) {
                e.Geral().pgFichaTecnica->SetActivePage(e.findChild<ui::TabSheet*>(QStringLiteral("tabCaracteristicasProduto")));
                Clica(FichaDe(e).btnAdicionarFotoProduto);
                app::Guard([&] { FichaDe(e).cxGridDBColumn23PropertiesButtonClick(); });
            } else {
                e.Geral().pgFichaTecnica->SetActivePage(e.findChild<ui::TabSheet*>(QStringLiteral("tabPadraoMicrobiologico")));
                q.Append();
                q.FieldByName(QStringLiteral("REFERENCIA")).SetValue(QStringLiteral("AUSENCIA"));
            }
            q.FieldByName(QStringLiteral("DESCRICAO")).SetValue(longa);
            app::Guard([&] { q.Post(); });
            // State, text and pending updates are read right after the failed post, before the
            // correction changes them.
            estado = q.State() == db::DataSetState::Insert ? QStringLiteral("insert") : QStringLiteral("other");
            digitado = q.FieldByName(QStringLiteral("DESCRICAO")).AsString();
            // A row still pending would count as posted in the list although the database refused
            // it, and could be sent a second time along with the corrected one.
            pendente = q.UpdatesPending();
            // Setting the field relies on the row being back in insert. The same row is corrected
            // and posted, and no new one is appended.
            app::Guard([&] {
                q.FieldByName(QStringLiteral("DESCRICAO")).SetValue(QStringLiteral("FRENTE"));
                q.Post();
            });
        });
        produto::filhas::PaginaFichaTecnica::EscolheArquivoImagem() = nullptr;
        QCOMPARE(estado, QStringLiteral("insert"));
        QCOMPARE(digitado, longa);
        QVERIFY(!pendente);
        // The failed write, once, through the error window (the editor's close question aside).
        QStringList avisos;
        for (const auto& m : script.shown)
            if (m.text != QLatin1String("Dados alterados. Deseja gravar o registro?")) avisos << m.text;
        // Exactly one message is expected, with the database's own wording: the failure is shown
        // once, and the corrected post adds none.
        QVERIFY2(avisos.size() == 1 && avisos[0].contains(QLatin1String("value too long")), qPrintable(avisos.join(" | ")));
        // The query has no `ORDER BY` since one row is expected. A second one would lengthen the
        // text and fail the comparison.
        QCOMPARE(Committed(foto ? "SELECT string_agg(descricao || ' ' || length(arquivo), ',') FROM "
                                  "orvex_pcp.imagens_ficha_tecnica WHERE sequencial_produto = %1"
                                : "SELECT string_agg(descricao || ' ' || referencia, ',') FROM orvex_pcp.padrao_produto "
                                  "WHERE sequencial_produto = %1"),
                 foto ? QStringLiteral("FRENTE ") + tamanho : QString("FRENTE AUSENCIA"));
    }

    // Changing only the description keeps the stored picture; opening it writes the stored
    // bytes under a name of its row id, so photos of the same name do not replace each other.
    void fotoAlteraEAbre() {
        // Just the PNG signature and eight filler bytes, 16 in all. It is not a picture that can
        // be decoded, but it goes in by SQL and so does not pass the editor's checks.
        const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(8, 'y');
        // Two rows with the same kind, description and file name, so their keys are what tells
        // them apart.
        for (const char* tipo : {"PR", "PR"})
            banco.Exec(QStringLiteral("INSERT INTO orvex_pcp.imagens_ficha_tecnica VALUES "
                                      "(nextval('orvex_pcp.sq_imagens_ficha_tecnica'), %1, '%2', 'FOTO', 'igual.png', "
                                      "decode('%3', 'hex'))")
                           .arg(qint64(produto))
                           .arg(QLatin1String(tipo), QString::fromLatin1(png.toHex())));
        QStringList abertos;
        // Stands in for the program that would open the file. A name is recorded when the file's
        // content equals the stored bytes, so a wrong content shows up below as a missing name.
        TF_Print_Form5::SetAbridorArquivo([&](const QString& caminho, QString&) {
            QFile f(caminho);
            if (f.open(QIODevice::ReadOnly) && f.readAll() == png) abertos << QFileInfo(caminho).fileName();
            return true;
        });
        Janela<TF_Produtos> lista(ListaProdutos());
        QStringList esperados;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            e.Geral().pgFichaTecnica->SetActivePage(e.findChild<ui::TabSheet*>(QStringLiteral("tabCaracteristicasProduto")));
            db::Query& q = FichaDe(e).Imagem.Q_ImagemFichaTecnica;
            Clica(FichaDe(e).btnAlterarFotoProduto);
            // No file is chosen here. The post must accept the row without asking for a photo and
            // leave the stored bytes alone.
            q.FieldByName(QStringLiteral("DESCRICAO")).SetValue(QStringLiteral("NOVA"));
            app::Guard([&] { q.Post(); });
            for (q.First(); !q.Eof(); q.Next()) {
                // The expected name comes from the row's key and not from "igual.png", which both
                // rows share.
                esperados << QStringLiteral("imagem_%1.png").arg(q.FieldByName("ID_IMAGENS_FICHA_TECNICA").AsLargeInt());
                Clica(FichaDe(e).btnAbrirFotoProduto);
            }
        });
        // Reset before the checks, since the function refers to locals of this test and a failed
        // check would return at once.
        TF_Print_Form5::SetAbridorArquivo(nullptr);
        QVERIFY2(script.shown.empty(), qPrintable(Mostradas(script)));
        QCOMPARE(abertos, esperados);
        // The first row has the new description and still its 16 bytes; the second is unchanged.
        QCOMPARE(Committed("SELECT string_agg(descricao || ' ' || length(arquivo), ', ' ORDER BY id_imagens_ficha_tecnica) "
                           "FROM orvex_pcp.imagens_ficha_tecnica WHERE sequencial_produto = %1"),
                 QString("NOVA 16, FOTO 16"));
    }
};

// Creates the application object that the windows need and runs the tests. The include below it is
// required because the class with `Q_OBJECT` is defined in a source file and not in a header.
QTEST_MAIN(ProdutosDetalheFichaFilhasTest)
#include "produtos_detalhe_ficha_filhas_tests.moc"
