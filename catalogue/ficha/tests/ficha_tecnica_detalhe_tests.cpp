// The technical-sheet tree editor on a test database: the tree of a sheet with its components'
// sheets expanded beneath them, a loop among sheets stored in the tables, drag and drop (refused
// drops change nothing), deleting items, adding an item under a group, a new process row, a
// save after another user's change.
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "CatalogoTeste.h"
#include "app/Application.h"
#include "C_PesquisaGlobal5.h"
#include "catalogue/ficha/U_FichaTecnicaDetalhe.h"
#include "core/ScopeExit.h"
#include "db/Transaction.h"
#include "NomesIguais.h"

namespace {

// The tree in tree order: "description/level" for each node, the repeated ones marked "!".
QString Arvore(ui::TreeList& t) {
    QStringList s;
    for (int i = 0; i < t.Count(); ++i) {
        ui::TreeNode* n = t.Item(i);
        const TOption* o = TArvoreFichaTecnica::Opcao(n);
        s << QStringLiteral("%1/%2%3").arg(o->descricao).arg(o->level).arg(o->Repetido ? QStringLiteral("!") : QString());
        if (int(o->level) != n->Level() + 1) s.last() += QStringLiteral("(profundidade %1)").arg(n->Level() + 1);
    }
    return s.join(QLatin1Char(' '));
}

ui::TreeNode* No(ui::TreeList& t, const QString& descricao) {
    for (int i = 0; i < t.Count(); ++i)
        if (TArvoreFichaTecnica::Opcao(t.Item(i))->descricao == descricao) return t.Item(i);
    return nullptr;
}

struct Libera {
    ui::Form* f;
    ~Libera() { f->Free(); }
};

}  // namespace

class FichaTecnicaDetalheTest : public QObject {
    Q_OBJECT
    TestBanco banco;
    app::DialogScript script;

    QString Pais() {
        return banco.Committed(QStringLiteral(
            "SELECT string_agg(id_ficha_tecnica_item || '>' || coalesce(id_ficha_tecnica_item_pai::text, '-'), ' ' "
            "ORDER BY id_ficha_tecnica_item) FROM orvex_pcp.ficha_tecnica_item"));
    }

    // Opens the editor on sheet 1 for a change (or to consult it); `noEditor` runs while it is
    // shown.
    void Edita(const std::function<void(TF_FichaTecnicaDetalhe&)>& noEditor, bool consulta = false) {
        TFichaTecnicaDados dados;
        dados.AbreFicha(1);
        auto* w = ui::Form::Create<TF_FichaTecnicaDetalhe>(dados);
        Libera libera{w};
        ui::Form::OnNextModal([&](ui::Form& f) {
            noEditor(*w);
            f.SetModalResult(app::mrCancel);
        });
        if (consulta) w->ConsultaRegistro(dados.MainTable);
        else w->AlteraRegistro(dados.MainTable);
    }

private slots:
    void initTestCase() {
        if (!banco.Abre()) QSKIP("ORVEX_PGHOST is not set: no test database (see scripts/pgcluster.sh)");
        if (!F_PesquisaGlobal5) F_PesquisaGlobal5 = new TF_PesquisaGlobal5();
    }
    void init() {
        FichasTecnicas(banco);
        banco.Permissoes(0, 0, 0);
        script.Clear();
        app::SetDialogScript(&script);
        ui::Form::ClearModalHooks();
    }
    void cleanup() {
        app::SetDialogScript(nullptr);
        ui::Form::ClearModalHooks();
    }

    // Every title of the tree's header fits its column (none is cut short).
    void treeTitlesFitTheirColumns() {
        QStringList cortados;
        Edita([&](TF_FichaTecnicaDetalhe& e) {
            ui::TreeList& t = *e.TreeList1;
            const int margem = 2 * t.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, t.header());
            for (int c = 0; c < t.columnCount(); ++c) {
                const QString titulo = t.headerItem()->text(c);
                const int icone = t.headerItem()->icon(c).isNull() ? 0 : t.iconSize().width() + 4;
                if (t.columnWidth(c) < t.header()->fontMetrics().horizontalAdvance(titulo) + margem + icone)
                    cortados << titulo;
            }
        });
        COMPARA_NOMES(cortados, QStringList());
    }

    // The document's name opens it as the product editor does: a private copy of a local file
    // goes to the opener; another scheme, a missing file and a *.pdf without the PDF header are
    // refused with their message and nothing is opened.
    void documentOpensAPrivateCopy_data() {
        QTest::addColumn<QString>("caminho");  // %1: the test's folder
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("local PDF") << "%1/ficha.pdf" << QByteArray("%PDF-1.4\n%%EOF\n") << QString();
        QTest::newRow("file address") << "file://%1/ficha.pdf" << QByteArray("%PDF-1.4\n") << QString();
        QTest::newRow("other scheme") << "ftp://servidor/ficha.pdf" << QByteArray()
                                      << "O documento \"ftp://servidor/ficha.pdf\" não é um arquivo nem um endereço "
                                         "http ou https e não será aberto.";
        QTest::newRow("not a PDF") << "%1/ficha.pdf" << QByteArray("MZ\x90\x00")
                                   << "O documento \"ficha.pdf\" não é um arquivo PDF válido e não será aberto.";
        QTest::newRow("missing file") << "%1/outra.pdf" << QByteArray("%PDF-1.4\n")
                                      << "Não foi possível copiar o documento \"%1/outra.pdf\" para abri-lo: o arquivo "
                                         "não foi encontrado.";
    }
    void documentOpensAPrivateCopy() {
        QFETCH(QString, caminho);
        QFETCH(QByteArray, conteudo);
        QFETCH(QString, mensagem);
        QTemporaryDir pasta;
        QVERIFY(pasta.isValid());
        if (!conteudo.isEmpty()) {
            QFile f(pasta.path() + QStringLiteral("/ficha.pdf"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(conteudo);
        }
        caminho = caminho.arg(pasta.path());
        mensagem = mensagem.arg(pasta.path());
        banco.Exec(QStringLiteral("UPDATE orvex_pcp.ficha_tecnica SET caminho_documento = '%1' WHERE id_ficha_tecnica = 1")
                       .arg(caminho));
        QStringList abertos;
        QString rotulo;
        QByteArray copiado;
        Edita([&](TF_FichaTecnicaDetalhe& e) {
            e.Documento.AbreArquivo = [&](const QString& arquivo) {
                abertos << arquivo;
                QFile f(arquivo);
                if (f.open(QIODevice::ReadOnly)) copiado = f.readAll();
                return true;
            };
            rotulo = e.lblNomeDocumento->text();
            app::Guard([&] { e.lblNomeDocumentoClick(); });
        });
        QCOMPARE(rotulo, QFileInfo(caminho).fileName());
        QCOMPARE(script.shown.empty() ? QString() : script.shown.front().text, mensagem);
        if (mensagem.isEmpty()) {
            QCOMPARE(abertos.size(), 1);
            QVERIFY(abertos.front() != caminho && !abertos.front().startsWith(pasta.path()));
            QCOMPARE(QFileInfo(abertos.front()).fileName(), QString("ficha.pdf"));
            QCOMPARE(copiado, conteudo);
        } else {
            COMPARA_NOMES(abertos, QStringList());
        }
    }

    // Three levels of the sheet, the component's sheet beneath its component with its own
    // component beneath, siblings by type and sequence; one statement for all the expansion.
    void treeOfThreeLevelsWithComponentsExpanded() {
        QString arvore, farinha, massa, tempero;
        int consultas = -1, imagem = -2;
        bool alteraTempero = true, alteraMassa = false;
        Edita([&](TF_FichaTecnicaDetalhe& w) {
            arvore = Arvore(*w.TreeList1);
            consultas = w.Arvore.ConsultasEnviadas;
            farinha = No(*w.TreeList1, "FARINHA")->Text();
            massa = No(*w.TreeList1, "MASSA")->Text();
            tempero = No(*w.TreeList1, "TEMPERO")->Text();
            imagem = No(*w.TreeList1, "TEMPERO")->ImageIndex();
            w.TreeList1->SetSelected(No(*w.TreeList1, "SAL"));
            alteraTempero = w.b_ModificaItem->isEnabled() || w.b_ExcluiItem->isEnabled();
            w.TreeList1->SetSelected(No(*w.TreeList1, "MASSA"));
            alteraMassa = w.b_ModificaItem->isEnabled() && w.b_ExcluiItem->isEnabled();
        });
        QCOMPARE(arvore, QString("MASSA/1 TEMPERO/2 TEMPEROS/3 MISTURA/4 PIMENTA/5 SAL/4 RECHEIO/2 FARINHA/2 SACO/1"));
        QCOMPARE(consultas, 1);
        QCOMPARE(farinha, QString("FARINHA;0,5;KG;1 KG;0,55;KG;1 KG"));
        QCOMPARE(massa, QString("MASSA; ;;1 KG; ;;1 KG"));
        QCOMPARE(tempero, QString("TEMPERO;1;KG;1 KG;1;KG;1 KG"));
        QCOMPARE(imagem, 0);
        QVERIFY(!alteraTempero);  // a node of the component's sheet
        QVERIFY(alteraMassa);
    }

    // Clicked with the mouse, the buttons follow the node just clicked: a component sheet's
    // node closes them, an own node clicked after it opens them, and a double click on the own
    // node right after opens its item window.
    void clickedNodeDrivesButtonsAndDoubleClick() {
        bool depoisDoComponente = true, depoisDoProprio = false;
        QString aberta, item;
        Edita([&](TF_FichaTecnicaDetalhe& w) {
            ui::TreeList& t = *w.TreeList1;
            t.expandAll();
            auto clica = [&t](const QString& descricao) {
                const QRect r = t.visualItemRect(No(t, descricao));
                QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, r.center());
            };
            clica("MASSA");
            clica("SAL");
            depoisDoComponente = w.b_ModificaItem->isEnabled() || w.b_ExcluiItem->isEnabled();
            clica("FARINHA");
            depoisDoProprio = w.b_ModificaItem->isEnabled() && w.b_ExcluiItem->isEnabled();
            ui::Form::OnNextModal([&](ui::Form& f) {
                aberta = f.objectName();
                item = w.Itens.Q_Item.FieldByName("CODIGO_MATERIAL").AsString();
                f.SetModalResult(app::mrCancel);
            });
            QTest::mouseDClick(t.viewport(), Qt::LeftButton, {}, t.visualItemRect(No(t, "FARINHA")).center());
            ui::Form::ClearModalHooks();
        });
        QVERIFY(!depoisDoComponente);
        QVERIFY(depoisDoProprio);
        QCOMPARE(aberta, QString("F_FichaTecnicaDetalheItem"));
        QCOMPARE(item, QString("1001"));  // FARINHA
    }

    // A node change keeps the alter and delete buttons as the showing says: parked for a login
    // with the delete right but not the update right, and to consult; open at the sheet's own
    // nodes with every right. The item window opens centred over the editor.
    void buttonsFollowTheRightsAtEveryNode_data() {
        QTest::addColumn<int>("semAlteracao");
        QTest::addColumn<bool>("consulta");
        QTest::addColumn<bool>("abertos");
        QTest::newRow("delete right, no update right") << 1 << false << false;
        QTest::newRow("to consult") << 0 << true << false;
        QTest::newRow("every right") << 0 << false << true;
    }
    void buttonsFollowTheRightsAtEveryNode() {
        QFETCH(int, semAlteracao);
        QFETCH(bool, consulta);
        QFETCH(bool, abertos);
        banco.Permissoes(0, semAlteracao, 0);
        QStringList errados;
        QPoint centroItem, centroEditor;
        Edita(
            [&](TF_FichaTecnicaDetalhe& w) {
                ui::TreeList& t = *w.TreeList1;
                t.expandAll();
                for (const QString& d : {"MASSA", "FARINHA", "RECHEIO", "FARINHA"}) {
                    QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, t.visualItemRect(No(t, d)).center());
                    if (w.b_ExcluiItem->isEnabled() != abertos) errados << d + " b_ExcluiItem";
                    if (w.b_ModificaItem->isEnabled() != abertos) errados << d + " b_ModificaItem";
                }
                if (!abertos) return;
                ui::Form::OnNextModal([&](ui::Form& f) {
                    centroItem = f.frameGeometry().center();
                    centroEditor = w.frameGeometry().center();
                    f.SetModalResult(app::mrCancel);
                });
                w.b_ModificaItem->Click();
                ui::Form::ClearModalHooks();
            },
            consulta);
        COMPARA_NOMES(errados, QStringList());
        if (abertos) QVERIFY2((centroItem - centroEditor).manhattanLength() <= 2,
                              qPrintable(QString("(%1,%2) over (%3,%4)").arg(centroItem.x()).arg(centroItem.y())
                                             .arg(centroEditor.x()).arg(centroEditor.y())));
    }

    // A loop written straight into the tables (sheet 3 uses sheet 1, which uses 2, which uses
    // 3) shows the repeated sheet once, marked and not expanded again.
    void storedLoopExpandsWithoutHanging() {
        banco.Exec(QStringLiteral("INSERT INTO orvex_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, tipo, "
                                  "id_ficha_tecnica_componente, codigo_unidade_medida, quantidade, consumo_real) "
                                  "VALUES (31, 3, 'C', 1, 'KG', 1, 1)"));
        QString arvore;
        Edita([&](TF_FichaTecnicaDetalhe& w) { arvore = Arvore(*w.TreeList1); });
        QCOMPARE(arvore, QString("MASSA/1 TEMPERO/2 TEMPEROS/3 MISTURA/4 LINGUICA/5! PIMENTA/5 SAL/4 RECHEIO/2 FARINHA/2 SACO/1"));
    }

    void refusedDropChangesNothing_data() {
        QTest::addColumn<QString>("origem");
        QTest::addColumn<QString>("destino");
        QTest::addColumn<int>("semAlteracao");
        QTest::addColumn<bool>("aceito");
        QTest::addColumn<QString>("mensagem");
        const QString outraFicha = "Operação não permitida!\rSomente itens desta ficha técnica podem ser movidos.";
        QTest::newRow("onto a node of the component's sheet") << "SACO" << "TEMPEROS" << 0 << false << outraFicha;
        QTest::newRow("a node of the component's sheet") << "SAL" << "RECHEIO" << 0 << false << outraFicha;
        QTest::newRow("onto itself") << "SACO" << "SACO" << 0 << false << outraFicha;
        QTest::newRow("without the update right") << "SACO" << "RECHEIO" << 1 << false
                                                  << "Usuário sem permissão para alterar registros nesta tela.";
        QTest::newRow("onto a material") << "SACO" << "FARINHA" << 0 << true
                                         << "Operação não permitida! \r O item destino não é um grupo.";
        QTest::newRow("onto a component") << "SACO" << "TEMPERO" << 0 << true
                                          << "Operação não permitida! \r O item destino não é um grupo.";
        QTest::newRow("onto its own sub-item") << "MASSA" << "RECHEIO" << 0 << true
                                               << "Operação não permitida!\rO item destino é um sub-item.";
    }
    void refusedDropChangesNothing() {
        QFETCH(QString, origem);
        QFETCH(QString, destino);
        QFETCH(int, semAlteracao);
        QFETCH(bool, aceito);
        QFETCH(QString, mensagem);
        banco.Permissoes(0, semAlteracao, 0);
        const QString antes = Pais();
        QString arvoreAntes, arvoreDepois;
        bool aceitou = !aceito;
        Edita([&](TF_FichaTecnicaDetalhe& w) {
            arvoreAntes = Arvore(*w.TreeList1);
            w.TreeList1->SetSelected(No(*w.TreeList1, origem));
            ui::TreeNode* alvo = No(*w.TreeList1, destino);
            aceitou = w.TreeList1->AcceptsDrop(alvo);
            // A drop forced past the drag check is refused by the move itself.
            app::Guard([&] { w.Arvore.MoveItem(No(*w.TreeList1, origem), alvo); });
            arvoreDepois = Arvore(*w.TreeList1);
        });
        QCOMPARE(aceitou, aceito);
        QCOMPARE(script.LastText(), mensagem);
        QCOMPARE(arvoreDepois, arvoreAntes);
        QCOMPARE(Pais(), antes);
        QVERIFY(!banco.banco.InTransaction());
    }

    // An accepted drop asks, moves the item under the group and commits at once.
    void dropMovesUnderAGroup() {
        script.Answer(app::mrYes);
        QString arvore;
        Edita([&](TF_FichaTecnicaDetalhe& w) {
            w.TreeList1->SetSelected(No(*w.TreeList1, "SACO"));
            QVERIFY(w.TreeList1->DragDrop(No(*w.TreeList1, "RECHEIO")));
            arvore = Arvore(*w.TreeList1);
        });
        QCOMPARE(script.LastText(), QString("Deseja mover este item?"));
        QCOMPARE(arvore, QString("MASSA/1 TEMPERO/2 TEMPEROS/3 MISTURA/4 PIMENTA/5 SAL/4 RECHEIO/2 SACO/3 FARINHA/2"));
        QCOMPARE(banco.Committed("SELECT id_ficha_tecnica_item_pai FROM orvex_pcp.ficha_tecnica_item WHERE id_ficha_tecnica_item = 13"),
                 QString("14"));
    }

    // A write the database refuses leaves nothing of it: a move is undone quietly with the tree
    // as it was; a unit's deletion is undone, its failure shown, and the row is back in the list.
    void refusedWriteLeavesNothing_data() {
        QTest::addColumn<QString>("tabela");
        QTest::newRow("move") << "ficha_tecnica_item";
        QTest::newRow("unit deletion") << "ficha_tecnica_unidade";
    }
    void refusedWriteLeavesNothing() {
        QFETCH(QString, tabela);
        const bool move = tabela == u"ficha_tecnica_item";
        banco.Exec(QStringLiteral("INSERT INTO orvex_pcp.ficha_tecnica_unidade VALUES (900, 1, 'PC', 4)"));
        banco.Admin(QStringLiteral("CREATE FUNCTION orvex_pcp.recusa_teste() RETURNS trigger LANGUAGE plpgsql AS "
                                  "$$BEGIN RAISE EXCEPTION 'recusado pelo teste'; END$$; "
                                  "CREATE TRIGGER recusa_teste BEFORE UPDATE OR DELETE ON orvex_pcp.%1 "
                                  "FOR EACH ROW EXECUTE FUNCTION orvex_pcp.recusa_teste()")
                       .arg(tabela));
        orvex::ScopeExit remove([&] {
            banco.Admin(QStringLiteral("DROP TRIGGER recusa_teste ON orvex_pcp.%1; DROP FUNCTION orvex_pcp.recusa_teste()")
                           .arg(tabela));
        });
        const QString antes = Pais();
        QString arvoreAntes, arvoreDepois;
        int unidades = -1;
        bool emTransacao = true;
        Edita([&](TF_FichaTecnicaDetalhe& w) {
            arvoreAntes = Arvore(*w.TreeList1);
            script.Answer(app::mrYes);
            if (move) {
                w.TreeList1->SetSelected(No(*w.TreeList1, "SACO"));
                w.TreeList1->DragDrop(No(*w.TreeList1, "RECHEIO"));
            } else {
                Clica(w.b_ExcluiUnidade);
            }
            arvoreDepois = Arvore(*w.TreeList1);
            unidades = w.Q_Unidade.RecordCount();
            emTransacao = banco.banco.InTransaction();
        });
        QVERIFY(!emTransacao);
        QCOMPARE(arvoreDepois, arvoreAntes);
        QCOMPARE(Pais(), antes);
        QCOMPARE(unidades, 1);
        QCOMPARE(banco.Committed("SELECT count(*) FROM orvex_pcp.ficha_tecnica_unidade WHERE id_ficha_tecnica = 1"), QString("1"));
        QCOMPARE(int(script.shown.size()), move ? 1 : 2);  // the question, and the deletion's failure
        if (!move) QVERIFY(script.LastText().contains(QStringLiteral("recusado pelo teste")));
    }

    // A group with children stays; a childless group goes at once; an item with substitutes stays.
    void deleteRules() {
        banco.Exec(QStringLiteral("INSERT INTO orvex_pcp.ficha_tecnica_item_sub VALUES (1, 13, 1002)"));
        QStringList mensagens;
        QString arvore;
        Edita([&](TF_FichaTecnicaDetalhe& w) {
            for (const char* d : {"MASSA", "RECHEIO", "SACO"}) {
                w.TreeList1->SetSelected(No(*w.TreeList1, d));
                script.Answer(app::mrYes);
                Clica(w.b_ExcluiItem);
                mensagens << script.LastText();
            }
            arvore = Arvore(*w.TreeList1);
        });
        QCOMPARE(mensagens, QStringList({"Opção possui itens subordinados! Exclusão não permitida.",
                                         "Deseja excluir a opção selecionada?",
                                         "Atenção! Exclua os itens substitutos antes para proceder com a exclusão!"}));
        QCOMPARE(arvore, QString("MASSA/1 TEMPERO/2 TEMPEROS/3 MISTURA/4 PIMENTA/5 SAL/4 FARINHA/2 SACO/1"));
        QCOMPARE(banco.Committed("SELECT string_agg(id_ficha_tecnica_item::text, ',' ORDER BY 1) FROM orvex_pcp.ficha_tecnica_item "
                                 "WHERE id_ficha_tecnica = 1"),
                 QString("10,11,12,13"));
    }

    // Another session changes the rows after the tree was read: a delete or a move checks again
    // on the server, in its own transaction, and never removes or changes a row the user did
    // not see. Each says so, reads the tree again and writes nothing.
    void deleteAndMoveCheckOnTheServer_data() {
        QTest::addColumn<QString>("outra");     // what the other session commits after the read
        QTest::addColumn<QString>("operacao");  // "exclui NODE" or "move NODE>GROUP"
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("arvore");    // the tree afterwards
        QTest::addColumn<QString>("itens");     // the sheet's items afterwards
        const QString alterado = "Este item foi alterado ou excluído por outro usuário. A árvore foi lida novamente; "
                                 "nada foi gravado.";
        QTest::newRow("an item added under a childless group")
            << "INSERT INTO orvex_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, "
               "id_ficha_tecnica_item_pai, tipo, codigo_material, codigo_unidade_medida, quantidade, consumo_real, "
               "tipo_consumo_previsto, tipo_consumo_real, sequencia) VALUES (90, 1, 14, 'M', 1002, 'KG', 1, 1, 'F', 'F', 4)"
            << "exclui RECHEIO" << "Opção possui itens subordinados! Exclusão não permitida."
            << "MASSA/1 TEMPERO/2 TEMPEROS/3 MISTURA/4 PIMENTA/5 SAL/4 RECHEIO/2 SAL/3 FARINHA/2 SACO/1"
            << "10,11,12,13,14,90";
        QTest::newRow("a substitute added to the item")
            << "INSERT INTO orvex_pcp.ficha_tecnica_item_sub VALUES (nextval('orvex_pcp.sq_ficha_tecnica_item_sub'), 13, 1002)" << "exclui SACO"
            << "Atenção! Exclua os itens substitutos antes para proceder com a exclusão!"
            << "MASSA/1 TEMPERO/2 TEMPEROS/3 MISTURA/4 PIMENTA/5 SAL/4 RECHEIO/2 FARINHA/2 SACO/1" << "10,11,12,13,14";
        QTest::newRow("the item deleted") << "DELETE FROM orvex_pcp.ficha_tecnica_item WHERE id_ficha_tecnica_item = 13"
                                          << "exclui SACO" << alterado
                                          << "MASSA/1 TEMPERO/2 TEMPEROS/3 MISTURA/4 PIMENTA/5 SAL/4 RECHEIO/2 FARINHA/2"
                                          << "10,11,12,14";
        QTest::newRow("the moved item deleted")
            << "DELETE FROM orvex_pcp.ficha_tecnica_item WHERE id_ficha_tecnica_item = 13" << "move SACO>RECHEIO" << alterado
            << "MASSA/1 TEMPERO/2 TEMPEROS/3 MISTURA/4 PIMENTA/5 SAL/4 RECHEIO/2 FARINHA/2" << "10,11,12,14";
        QTest::newRow("the target group deleted")
            << "DELETE FROM orvex_pcp.ficha_tecnica_item WHERE id_ficha_tecnica_item = 14" << "move SACO>RECHEIO" << alterado
            << "MASSA/1 TEMPERO/2 TEMPEROS/3 MISTURA/4 PIMENTA/5 SAL/4 FARINHA/2 SACO/1" << "10,11,12,13";
    }
    void deleteAndMoveCheckOnTheServer() {
        QFETCH(QString, outra);
        QFETCH(QString, operacao);
        QFETCH(QString, mensagem);
        QFETCH(QString, arvore);
        QFETCH(QString, itens);
        QString depois;
        bool emTransacao = true;
        Edita([&](TF_FichaTecnicaDetalhe& w) {
            orvex::testdb::Connection outraSessao = banco.OutraSessao();
            outraSessao.exec(outra.toStdString());
            const QStringList partes = operacao.section(QLatin1Char(' '), 1).split(QLatin1Char('>'));
            w.TreeList1->SetSelected(No(*w.TreeList1, partes[0]));
            script.Answer(app::mrYes);
            if (operacao.startsWith(QLatin1String("exclui")))
                Clica(w.b_ExcluiItem);
            else
                w.TreeList1->DragDrop(No(*w.TreeList1, partes[1]));
            depois = Arvore(*w.TreeList1);
            emTransacao = banco.banco.InTransaction();
        });
        QCOMPARE(script.LastText(), mensagem);
        QCOMPARE(depois, arvore);
        QVERIFY(!emTransacao);
        QCOMPARE(banco.Committed("SELECT string_agg(id_ficha_tecnica_item::text, ',' ORDER BY id_ficha_tecnica_item) "
                                 "FROM orvex_pcp.ficha_tecnica_item WHERE id_ficha_tecnica = 1"),
                 itens);
        QCOMPARE(banco.Committed("SELECT coalesce(string_agg(id_ficha_tecnica_item::text, ','), '-') FROM "
                                 "orvex_pcp.ficha_tecnica_item WHERE id_ficha_tecnica_item_pai = 14 AND id_ficha_tecnica_item = 13"),
                 QString("-"));
    }

    // A delete waits a bounded time for an item another session holds locked, tells the user,
    // leaves the item and the window usable.
    void deleteWaitsABoundedTime() {
        const int antes = db::LockWaitLimit::DefaultMs;
        db::LockWaitLimit::DefaultMs = 300;
        orvex::ScopeExit volta([&] { db::LockWaitLimit::DefaultMs = antes; });
        orvex::testdb::Connection outra = banco.OutraSessao();
        outra.exec("BEGIN");
        outra.exec("SELECT 1 FROM orvex_pcp.ficha_tecnica_item WHERE id_ficha_tecnica_item = 14 FOR UPDATE");
        bool emTransacao = true;
        QString arvore;
        Edita([&](TF_FichaTecnicaDetalhe& w) {
            w.TreeList1->SetSelected(No(*w.TreeList1, "RECHEIO"));
            script.Answer(app::mrYes);
            QElapsedTimer t;
            t.start();
            app::Guard([&] { w.Arvore.DeleteOption(No(*w.TreeList1, "RECHEIO"), true); });
            QVERIFY(t.elapsed() < 5000);
            emTransacao = banco.banco.InTransaction();
            arvore = Arvore(*w.TreeList1);
        });
        outra.exec("ROLLBACK");
        QVERIFY(!emTransacao);
        QVERIFY(arvore.contains(QStringLiteral("RECHEIO/2")));
        QCOMPARE(banco.Committed("SELECT count(*) FROM orvex_pcp.ficha_tecnica_item WHERE id_ficha_tecnica_item = 14"),
                 QString("1"));
    }

    // With a group selected the new item goes under it; its node shows what was saved.
    void addItemUnderAGroup() {
        QString arvore, texto, pai;
        Edita([&](TF_FichaTecnicaDetalhe& w) {
            w.TreeList1->SetSelected(No(*w.TreeList1, "RECHEIO"));
            ui::Form::OnNextModal([&](ui::Form&) {
                TF_FichaTecnicaDetalheItem& item = *w.F_FichaTecnicaDetalheItem;
                db::Query& q = w.Itens.Q_Item;
                q.FieldByName("CODIGO_MATERIAL").SetValue(1004);
                item.DBEdit1Exit();
                q.FieldByName("QUANTIDADE").SetValue(0.3);
                q.FieldByName("CONSUMO_REAL").SetValue(0.25);
                Clica(item.B_Grava);
            });
            Clica(w.b_AdicionaItem);
            arvore = Arvore(*w.TreeList1);
            texto = No(*w.TreeList1, "RECHEIO")->Child(0)->Text();
        });
        QCOMPARE(arvore, QString("MASSA/1 TEMPERO/2 TEMPEROS/3 MISTURA/4 PIMENTA/5 SAL/4 RECHEIO/2 PIMENTA/3 FARINHA/2 SACO/1"));
        QCOMPARE(texto, QString("PIMENTA;0,3;KG;1 KG;0,25;KG;1 KG"));
        QCOMPARE(banco.Committed("SELECT id_ficha_tecnica_item_pai || ' ' || sequencia || ' ' || codigo_unidade_medida "
                                 "FROM orvex_pcp.ficha_tecnica_item WHERE codigo_material = 1004 AND id_ficha_tecnica = 1"),
                 QString("14 4 KG"));
    }

    // "Novo" in the item window opened to change an item saves the change (the node shows it)
    // and goes on adding items at the top level.
    void newFromAChangedItemAddsAtTheTop() {
        QString arvore, farinha;
        Edita([&](TF_FichaTecnicaDetalhe& w) {
            w.TreeList1->SetSelected(No(*w.TreeList1, "FARINHA"));
            ui::Form::OnNextModal([&](ui::Form&) {
                TF_FichaTecnicaDetalheItem& item = *w.F_FichaTecnicaDetalheItem;
                db::Query& q = w.Itens.Q_Item;
                q.FieldByName("QUANTIDADE").SetValue(0.7);
                Clica(item.B_Novo);
                farinha = No(*w.TreeList1, "FARINHA")->Text();
                q.FieldByName("CODIGO_MATERIAL").SetValue(1002);
                item.DBEdit1Exit();
                q.FieldByName("QUANTIDADE").SetValue(0.1);
                q.FieldByName("CONSUMO_REAL").SetValue(0.1);
                Clica(item.B_Grava);
            });
            Clica(w.b_ModificaItem);
            arvore = Arvore(*w.TreeList1);
        });
        QCOMPARE(farinha, QString("FARINHA;0,7;KG;1 KG;0,55;KG;1 KG"));
        QCOMPARE(arvore, QString("MASSA/1 TEMPERO/2 TEMPEROS/3 MISTURA/4 PIMENTA/5 SAL/4 RECHEIO/2 FARINHA/2 SACO/1 SAL/1"));
        QCOMPARE(banco.Committed("SELECT string_agg(concat_ws(' ', id_ficha_tecnica_item_pai, quantidade), ', ' ORDER BY "
                                 "id_ficha_tecnica_item) FROM orvex_pcp.ficha_tecnica_item WHERE codigo_material IN (1001, 1002) "
                                 "AND id_ficha_tecnica = 1"),
                 QString("10 0.7, 0.1"));
    }

    // A sheet factor of 2.5: the per-unit text of a changed item's node is the one the tree
    // gets when it is built again.
    void perUnitTextKeepsItsFormAfterAnEdit() {
        banco.Exec(QStringLiteral("UPDATE orvex_pcp.ficha_tecnica SET fator = 2.5 WHERE id_ficha_tecnica = 1"));
        QString construido, alterado, reconstruido;
        Edita([&](TF_FichaTecnicaDetalhe& w) {
            construido = No(*w.TreeList1, "FARINHA")->Text();
            w.TreeList1->SetSelected(No(*w.TreeList1, "FARINHA"));
            ui::Form::OnNextModal([&](ui::Form&) {
                w.Itens.Q_Item.FieldByName("QUANTIDADE").SetValue(0.7);
                Clica(w.F_FichaTecnicaDetalheItem->B_Grava);
            });
            Clica(w.b_ModificaItem);
            alterado = No(*w.TreeList1, "FARINHA")->Text();
        });
        Edita([&](TF_FichaTecnicaDetalhe& w) { reconstruido = No(*w.TreeList1, "FARINHA")->Text(); });
        QCOMPARE(construido, QString("FARINHA;0,5;KG;2.5 KG;0,55;KG;2.5 KG"));
        QCOMPARE(alterado, QString("FARINHA;0,7;KG;2.5 KG;0,55;KG;2.5 KG"));
        QCOMPARE(reconstruido, alterado);
    }

    // The header's unit search changes a sheet in edit only: a browsed sheet is left as it
    // is (no search, still browsed); in edit the chosen unit goes in.
    void unitSearchOnlyInEdit() {
        int pesquisas = 0;
        QString navegando, editando;
        bool continuouNavegando = false;
        Edita([&](TF_FichaTecnicaDetalhe& w) {
            db::Query& ficha = *w.MainTable;
            auto escolhePC = [&](ui::Form&) {
                ++pesquisas;
                db::Query& q = *F_PesquisaGlobal5->Query;
                q.FetchAll();
                q.Locate(q.FieldAt(0).FieldName(), QStringLiteral("PC"));
                QTest::mouseClick(F_PesquisaGlobal5->B_OK, Qt::LeftButton);
            };
            ficha.Cancel();
            ui::Form::OnNextModal(escolhePC);
            Clica(w.b_PesquisaUnidade);
            ui::Form::ClearModalHooks();
            continuouNavegando = ficha.State() == db::DataSetState::Browse;
            navegando = ficha.FieldByName("CODIGO_UNIDADE_MEDIDA").AsString();
            ficha.Edit();
            ui::Form::OnNextModal(escolhePC);
            Clica(w.b_PesquisaUnidade);
            editando = ficha.FieldByName("CODIGO_UNIDADE_MEDIDA").AsString();
            ficha.Cancel();
        });
        QVERIFY(continuouNavegando);
        QCOMPARE(navegando, QString("KG"));
        QCOMPARE(pesquisas, 1);
        QCOMPARE(editando, QString("PC"));
        QCOMPARE(banco.Committed("SELECT codigo_unidade_medida FROM orvex_pcp.ficha_tecnica WHERE id_ficha_tecnica = 1"),
                 QString("KG"));
    }

    // The unit-conversion grid of a sheet that may not change (opened to consult, or by a login
    // that may not update it, whose buttons are all parked) writes nothing by any route: F3 in
    // the unit column, the delete's handler (as its shortcut would call it), the add menu's
    // shortcut, typing into the cell. A login that may update changes the row by the same routes.
    void readOnlyUnitGridWritesNothing_data() {
        QTest::addColumn<bool>("consulta");
        QTest::addColumn<int>("semAlteracao");
        QTest::addColumn<QString>("rota");
        QTest::addColumn<QString>("gravado");
        const QString antes = QStringLiteral("UN 10");
        QTest::newRow("may update, F3") << false << 0 << "F3" << "PC 10";
        QTest::newRow("may update, delete") << false << 0 << "exclui" << "";
        QTest::newRow("may not update, F3") << false << 1 << "F3" << antes;
        QTest::newRow("may not update, delete") << false << 1 << "exclui" << antes;
        QTest::newRow("may not update, add shortcut") << false << 1 << "Insert" << antes;
        QTest::newRow("may not update, typing") << false << 1 << "digita" << antes;
        QTest::newRow("consult, F3") << true << 0 << "F3" << antes;
        QTest::newRow("consult, delete") << true << 0 << "exclui" << antes;
        QTest::newRow("consult, add shortcut") << true << 0 << "Insert" << antes;
        QTest::newRow("consult, typing") << true << 0 << "digita" << antes;
    }
    void readOnlyUnitGridWritesNothing() {
        QFETCH(bool, consulta);
        QFETCH(int, semAlteracao);
        QFETCH(QString, rota);
        QFETCH(QString, gravado);
        banco.Exec(QStringLiteral("INSERT INTO orvex_pcp.ficha_tecnica_unidade VALUES (9, 1, 'UN', 10)"));
        banco.Permissoes(0, semAlteracao, 0);
        int pesquisas = 0;
        Edita(
            [&](TF_FichaTecnicaDetalhe& w) {
                w.PageControl1->SetActivePage(w.tabUnidades);
                ui::GridBase& g = *w.DBGrid2;
                g.setFocus(Qt::OtherFocusReason);
                g.SetSelectedIndex(0);
                script.Answer(app::mrYes);  // the delete's question, when it is asked
                ui::Form::OnNextModal([&](ui::Form&) {
                    ++pesquisas;
                    db::Query& q = *F_PesquisaGlobal5->Query;
                    q.FetchAll();
                    q.Locate(q.FieldAt(0).FieldName(), QStringLiteral("PC"));
                    QTest::mouseClick(F_PesquisaGlobal5->B_OK, Qt::LeftButton);
                });
                if (rota == u"F3") QTest::keyClick(&g, Qt::Key_F3);
                else if (rota == u"exclui") app::Guard([&] { w.b_ExcluiUnidadeClick(); });
                else if (rota == u"Insert") QTest::keyClick(&g, Qt::Key_Insert);
                else if (rota == u"digita") QTest::keyClicks(&g, QStringLiteral("KG"));
                ui::Form::ClearModalHooks();
                // Leaving the row, as the user would: what is being edited is posted.
                if (w.Q_Unidade.State() != db::DataSetState::Browse) app::Guard([&] { w.Q_Unidade.Post(); });
            },
            consulta);
        if (rota == u"F3") QCOMPARE(pesquisas, gravado == u"PC 10" ? 1 : 0);
        QVERIFY2(script.shown.size() <= size_t(rota == u"exclui" && gravado.isEmpty() ? 1 : 0), qPrintable(Mostradas(script)));
        QCOMPARE(banco.Committed("SELECT coalesce(string_agg(concat_ws(' ', codigo_unidade_medida, fator), ', '), '') FROM "
                                 "orvex_pcp.ficha_tecnica_unidade WHERE id_ficha_tecnica = 1"),
                 gravado);
    }

    // A conversion row is written as soon as it is posted; one left without unit disappears
    // without a message.
    void unitConversionRows() {
        int linhas = -1;
        QString descricao;
        Edita([&](TF_FichaTecnicaDetalhe& w) {
            w.Q_Unidade.Append();
            w.Q_Unidade.FieldByName("FATOR").SetValue(12);
            app::Guard([&] { w.Q_Unidade.Post(); });
            w.Q_Unidade.Append();
            w.Q_Unidade.FieldByName("CODIGO_UNIDADE_MEDIDA").SetValue("PC");
            w.Q_Unidade.FieldByName("FATOR").SetValue(4);
            w.Q_Unidade.Post();
            linhas = w.Q_Unidade.RecordCount();
            descricao = w.Q_Unidade.FieldByName("DESCRICAO_UNIDADE").AsString();
        });
        QCOMPARE(descricao, QString("PECA"));
        QVERIFY(script.shown.empty());
        QCOMPARE(linhas, 1);
        QCOMPARE(banco.Committed("SELECT string_agg(concat_ws(' ', codigo_unidade_medida, fator), ', ') FROM "
                                 "orvex_pcp.ficha_tecnica_unidade WHERE id_ficha_tecnica = 1"),
                 QString("PC 4"));
    }

    // A unit row another user changed (or deleted) after the grid read it: the grid's write is
    // refused with the other user's message, nothing of it is kept pending, and the grid shows
    // what is stored.
    void unitRowChangedByAnotherSession_data() {
        QTest::addColumn<QString>("outra");  // what the other session does meanwhile
        QTest::addColumn<QString>("mostrado");  // the grid's rows afterwards
        QTest::newRow("alterada") << "UPDATE orvex_pcp.ficha_tecnica_unidade SET fator = 6" << "PC 6";
        QTest::newRow("excluída") << "DELETE FROM orvex_pcp.ficha_tecnica_unidade" << "";
    }
    void unitRowChangedByAnotherSession() {
        QFETCH(QString, outra);
        QFETCH(QString, mostrado);
        banco.Exec("INSERT INTO orvex_pcp.ficha_tecnica_unidade (id_ficha_tecnica_unidade, id_ficha_tecnica, "
                   "codigo_unidade_medida, fator) VALUES (nextval('orvex_pcp.sq_ficha_tecnica_unidade'), 1, 'PC', 4)");
        QString linhas;
        bool pendente = true;
        Edita([&](TF_FichaTecnicaDetalhe& w) {
            w.Q_Unidade.Edit();
            w.Q_Unidade.FieldByName("FATOR").SetValue(5);
            banco.Committed(outra + " RETURNING 1");
            app::Guard([&] { w.Q_Unidade.Post(); });
            pendente = w.Q_Unidade.UpdatesPending() || w.Q_Unidade.State() != db::DataSetState::Browse;
            QStringList l;
            for (w.Q_Unidade.First(); !w.Q_Unidade.Eof(); w.Q_Unidade.Next())
                l << w.Q_Unidade.FieldByName("CODIGO_UNIDADE_MEDIDA").AsString() + " " +
                         w.Q_Unidade.FieldByName("FATOR").AsString();
            linhas = l.join(", ");
        });
        QVERIFY(!pendente);
        QCOMPARE(linhas, mostrado);
        QVERIFY(!script.shown.empty());
        QVERIFY2(script.shown.front().text.contains("por outro usuário"), qPrintable(script.shown.front().text));
    }

    // Leaving the factor column of a row being edited writes the row at once; a row without unit
    // is dropped instead.
    void leavingTheFactorColumn_data() {
        QTest::addColumn<QString>("unidade");
        QTest::addColumn<QString>("gravado");
        QTest::newRow("with a unit") << "PC" << "PC 6";
        QTest::newRow("without unit") << "" << "";
    }
    void leavingTheFactorColumn() {
        QFETCH(QString, unidade);
        QFETCH(QString, gravado);
        int linhas = -1;
        Edita([&](TF_FichaTecnicaDetalhe& w) {
            ui::GridBase& g = *w.DBGrid2;
            w.Q_Unidade.Append();
            if (!unidade.isEmpty()) w.Q_Unidade.FieldByName("CODIGO_UNIDADE_MEDIDA").SetValue(unidade);
            g.SetSelectedIndex(2);
            w.Q_Unidade.FieldByName("FATOR").SetValue(6);
            g.SetSelectedIndex(0);
            QVERIFY(!(w.Q_Unidade.State() == db::DataSetState::Insert || w.Q_Unidade.State() == db::DataSetState::Edit));
            linhas = w.Q_Unidade.RecordCount();
        });
        QVERIFY(script.shown.empty());
        QCOMPARE(linhas, unidade.isEmpty() ? 0 : 1);
        QCOMPARE(banco.Committed("SELECT coalesce(string_agg(concat_ws(' ', codigo_unidade_medida, fator), ', '), '') FROM "
                                 "orvex_pcp.ficha_tecnica_unidade WHERE id_ficha_tecnica = 1"),
                 gravado);
    }

    // The list's print builds the tree in the hidden editor and writes it in tree order.
    void printEntryWritesTheTreeInOrder() {
        TFichaTecnicaDados dados;
        dados.AbreFicha(1);
        auto* w = ui::Form::Create<TF_FichaTecnicaDetalhe>(dados);
        Libera libera{w};
        w->FiltraItensTreeView(1);
        db::Query q;
        q.SQL.Add("SELECT string_agg(numero || ':' || caracter, ' ' ORDER BY substr(caracter, 5)::int) r "
                  "FROM orvex.clausula_in WHERE chave = 2");
        q.Open();
        QCOMPARE(q.FieldByName("R").AsString(),
                 QString("10:00010 12:00021 20:00032 22:00043 30:00054 21:00045 14:00026 11:00027 13:00018"));
    }

    // A new process row takes the next order and the four options off, and is saved by the
    // process window.
    void newProcessRow() {
        banco.Exec(QStringLiteral("INSERT INTO orvex_pcp.ficha_tecnica_processo VALUES (900, 1, 1, 5, 1, 0, 0, 0)"));
        QString mensagem;
        Edita([&](TF_FichaTecnicaDetalhe& w) {
            ui::Form::OnNextModal([&](ui::Form& f) {
                w.Q_Processo.FieldByName("ID_PROCESSO").SetValue(2);
                w.F_FichaTecnicaDetalheProcesso->DBEdit1Exit();
                Clica(w.F_FichaTecnicaDetalheProcesso->B_Grava);
                if (f.isVisible()) {
                    mensagem = script.LastText();
                    script.Answer(app::mrNo);
                    f.SetModalResult(app::mrCancel);
                }
            });
            Clica(w.b_AdicionaProcesso);
        });
        QCOMPARE(mensagem, QString());
        QCOMPARE(banco.Committed("SELECT string_agg(concat_ws(' ', id_processo, ordem, agrupar_ordem_producao, agrupar_componente, "
                                 "agrupar_cor, exibir_materia_prima), ', ' ORDER BY ordem) FROM orvex_pcp.ficha_tecnica_processo"),
                 QString("1 5 1 0 0 0, 2 6 0 0 0 0"));
    }

    // Another user renames the sheet while this editor is open: this save (of the factor) is
    // refused with the question and writes nothing; Yes reads the sheet as it now stands.
    void outroUsuarioGravouAntes() {
        bool gravou = true;
        QString pergunta, gravado, lido;
        Edita([&](TF_FichaTecnicaDetalhe& e) {
            e.MainTable->FieldByName(QStringLiteral("FATOR")).SetValue(2);
            banco.Committed(QStringLiteral("UPDATE orvex_pcp.ficha_tecnica SET descricao = 'LINGUICA DO OUTRO' "
                                           "WHERE id_ficha_tecnica = 1 RETURNING 1"));
            script.Answer(app::mrYes);
            gravou = app::Guard([&] { e.Grava(); });
            pergunta = script.LastText();
            gravado = banco.Committed(QStringLiteral(
                "SELECT descricao || '/' || fator::float8 FROM orvex_pcp.ficha_tecnica WHERE id_ficha_tecnica = 1"));
            lido = e.MainTable->FieldByName(QStringLiteral("DESCRICAO")).AsString() + '/' +
                   e.MainTable->FieldByName(QStringLiteral("FATOR")).AsString();
        });
        QVERIFY(!gravou);
        QVERIFY2(pergunta.startsWith(QStringLiteral("Este registro foi alterado por outro usuário")), qPrintable(pergunta));
        QCOMPARE(gravado, QString("LINGUICA DO OUTRO/1"));
        QCOMPARE(lido, QString("LINGUICA DO OUTRO/1"));
    }
};

QTEST_MAIN(FichaTecnicaDetalheTest)
#include "ficha_tecnica_detalhe_tests.moc"
