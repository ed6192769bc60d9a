// The technical-sheet list on a test database: the print marks (flip, all, none, invert, and
// that a mark never writes the sheet back), the print of the marked sheets read back from the
// PDF, the sheet copy dialog, and the bulk replacement of a component or a material.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "C_EntryGridComum.h"
#include "CatalogoTeste.h"
#include "U_Preview.h"
#include "app/Application.h"
#include "catalogue/ficha/U_FichaTecnica.h"
#include "catalogue/ficha/U_FichaTecnicaCopiar.h"
#include "catalogue/ficha/U_FichaTecnicaManutencao.h"
#include "core/Exceptions.h"
#include "core/ScopeExit.h"
#include "db/Query.h"
#include "report/Report.h"

namespace {

// The marks of the list's rows, in view order ("1010").
QString Marcas(TF_FichaTecnica& l) {
    QString s;
    const auto volta = l.MainTable.GetBookmark();
    for (l.MainTable.First(); !l.MainTable.Eof(); l.MainTable.Next())
        s += l.MainTable.FieldByName(QStringLiteral("IMPRIMIR")).AsString();
    l.MainTable.GotoBookmark(volta);
    return s;
}

void Marca(TF_FichaTecnica& l, int codigo) {
    QVERIFY(l.MainTable.Locate(QStringLiteral("CODIGO_FICHA_TECNICA"), codigo));
    l.MarcaImprimir();
}

// A handler that may end in the silent abort or reach the error window.
QString Executa(const std::function<void()>& f) {
    try {
        f();
    } catch (const orvex::EAbort&) {
    } catch (const orvex::Exception& e) {
        return e.Message();
    }
    return {};
}

}  // namespace

class FichaTecnicaListaTest : public QObject {
    Q_OBJECT
    CatalogoTeste banco;

    JanelaTeste<TF_FichaTecnica> Lista() {
        auto l = CriaJanela<TF_FichaTecnica>();
        l->MainTable.SQL.Add(QStringLiteral("ORDER BY CODIGO_FICHA_TECNICA"));
        l->MainTable.Open();
        return l;
    }
    QString Itens(const QString& onde) const {
        return banco.Committed(QStringLiteral("SELECT string_agg(id_ficha_tecnica_item || ':' || coalesce(id_ficha_tecnica_componente::text, '') "
                                              "|| '/' || coalesce(codigo_material::text, ''), ' ' ORDER BY id_ficha_tecnica_item) "
                                              "FROM orvex_pcp.ficha_tecnica_item WHERE %1").arg(onde));
    }

private slots:
    void initTestCase() {
        if (!banco.Abre()) QSKIP("ORVEX_PGHOST is not set: no test database (see scripts/pgcluster.sh)");
    }
    void init() {
        banco.Inicio();
        banco.Admin(QStringLiteral("TRUNCATE orvex_ven.produto, orvex_mat.material CASCADE"));
        FichasTecnicas(banco);
        banco.Exec(QStringLiteral("SELECT setval('orvex_pcp.sq_ficha_tecnica_cor', 100), "
                                  "setval('orvex_pcp.sq_ficha_tecnica_unidade', 100)"));
        banco.Exec(QStringLiteral("DELETE FROM orvex.clausula_in"));
    }
    void cleanup() { banco.Fim(); }

    // Flipping, all, none and invert; the marks are no pending change of the sheets, so applying
    // the list's updates does not write back a row another user changed meanwhile.
    void marcas() {
        auto l = Lista();
        QCOMPARE(Marcas(*l), QStringLiteral("0000"));
        Marca(*l, 1);
        Marca(*l, 3);
        QCOMPARE(Marcas(*l), QStringLiteral("1010"));
        l->Seleciona(TF_FichaTecnica::Selecao::Inverte);
        QCOMPARE(Marcas(*l), QStringLiteral("0101"));
        QCOMPARE(l->ProgressBarSelecao->value(), 3);
        l->Seleciona(TF_FichaTecnica::Selecao::Todos);
        QCOMPARE(Marcas(*l), QStringLiteral("1111"));
        l->Seleciona(TF_FichaTecnica::Selecao::Nenhum);
        QCOMPARE(Marcas(*l), QStringLiteral("0000"));
        Marca(*l, 2);
        QVERIFY(!l->MainTable.UpdatesPending());
        banco.Exec(QStringLiteral("UPDATE orvex_pcp.ficha_tecnica SET descricao = 'TEMPERO NOVO' WHERE id_ficha_tecnica = 2"));
        l->MainTable.ApplyUpdates();
        QCOMPARE(banco.Committed(QStringLiteral("SELECT descricao FROM orvex_pcp.ficha_tecnica WHERE id_ficha_tecnica = 2")),
                 QStringLiteral("TEMPERO NOVO"));
    }

    // Two marked sheets print in code order, each with its products and its tree (a component's
    // items below it, indented); a stale row of key 1 from an earlier print is not printed.
    void impressao() {
        banco.Exec(QStringLiteral("INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, codigo_material, descricao, "
                                  "id_ficha_tecnica) VALUES (1, 700, 700, 'LINGUICA CALABRESA', 1)"));
        banco.Exec(QStringLiteral("INSERT INTO orvex.clausula_in (chave, numero) VALUES (1, 4)"));
        auto l = Lista();
        Marca(*l, 3);
        Marca(*l, 1);
        QTemporaryDir pasta;
        const QString pdf = pasta.filePath(QStringLiteral("fichas.pdf"));
        QString titulo;
        QStringList listagens;
        report::Report::SetPreviewHandler([&](report::Report& r, QWidget*) {
            auto* t = dynamic_cast<report::Text*>(r.PageHeader().Find("QRLabel1"));
            listagens << (t ? t->Caption : QString("?"));
        });
        orvex::ScopeExit semListagem([] { report::Report::SetPreviewHandler(nullptr); });
        ui::Form::OnNextModal([&](ui::Form& f) {
            titulo = f.Caption();
            l->ppReport1.ExportPdf(pdf);
            f.SetModalResult(app::mrCancel);
        });
        QCOMPARE(Executa([&] { l->B_PrintClick(); }), QString());
        // The list's own listing first, then the trees of the marked sheets.
        QCOMPARE(listagens, QStringList{QStringLiteral("Listagem ") + l->Caption()});
        QCOMPARE(titulo, QStringLiteral("Visualização"));
        // The session's own rows (another session does not see them).
        db::Query chave1;
        chave1.SQL.SetText(QStringLiteral("SELECT string_agg(numero::text, ' ' ORDER BY numero) n FROM orvex.clausula_in WHERE chave = 1"));
        chave1.Open();
        QCOMPARE(chave1.FieldByName(QStringLiteral("N")).AsString(), QStringLiteral("1 3"));
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(20000));
        QStringList linhas;
        QHash<QString, qsizetype> recuo;  // the first line's indent, by its text
        for (const QString& s : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            if (s.trimmed().isEmpty()) continue;
            linhas << s.simplified();
            if (!recuo.contains(linhas.last())) recuo.insert(linhas.last(), s.indexOf(s.trimmed().at(0)));
        }
        // Tree order: a group's children by kind (components, groups, materials), a component's
        // items right below it.
        const QStringList esperadas{
            QStringLiteral("Ficha Técnica: 1 - LINGUICA"),
            QStringLiteral("700 LINGUICA CALABRESA"),
            QStringLiteral("MASSA 0 0"),
            QStringLiteral("2 - TEMPERO KG 1 1"),
            QStringLiteral("TEMPEROS 0 0"),
            QStringLiteral("3 - MISTURA KG 0,1 0,1"),
            QStringLiteral("1004 - PIMENTA KG 0,1 0,1"),
            QStringLiteral("1002 - SAL KG 0,02 0,02"),
            QStringLiteral("RECHEIO 0 0"),
            QStringLiteral("1001 - FARINHA KG 0,5 0,55"),
            QStringLiteral("1003 - SACO UN 1 1"),
            QStringLiteral("Ficha Técnica: 3 - MISTURA"),
            QStringLiteral("1004 - PIMENTA KG 0,1 0,1"),
        };
        int i = 0;
        for (const QString& e : esperadas) {
            while (i < linhas.size() && linhas[i] != e) ++i;
            QVERIFY2(i < linhas.size(), qPrintable(QStringLiteral("missing, or out of order: %1\n%2").arg(e, linhas.join(QLatin1Char('\n')))));
            ++i;
        }
        QVERIFY(!linhas.join(QLatin1Char(' ')).contains(QStringLiteral("4 - BASE")));
        // Deeper items stand further right.
        QVERIFY(recuo.value(QStringLiteral("MASSA 0 0")) < recuo.value(QStringLiteral("2 - TEMPERO KG 1 1")));
        QVERIFY(recuo.value(QStringLiteral("2 - TEMPERO KG 1 1")) < recuo.value(QStringLiteral("TEMPEROS 0 0")));
        QVERIFY(recuo.value(QStringLiteral("TEMPEROS 0 0")) < recuo.value(QStringLiteral("3 - MISTURA KG 0,1 0,1")));
    }

    // The list is the session's screen: the login's row for F_FICHATECNICA wins over its '*'
    // row (new sheets allowed, no delete), in the list and in the record window it opens; a
    // login with only the '*' row keeps it here too. Back in the list after another screen
    // was shown, its own row applies again at its Change.
    void direitosDaTela_data() {
        QTest::addColumn<bool>("linhaDaTela");
        QTest::addColumn<bool>("novo");
        QTest::newRow("row of the screen") << true << true;
        QTest::newRow("only '*'") << false << false;
    }
    void direitosDaTela() {
        QFETCH(bool, linhaDaTela);
        QFETCH(bool, novo);
        banco.Permissoes(1, 1, 1);
        if (linhaDaTela)
            banco.Administra(QStringLiteral("INSERT INTO orvex.permissao_tela (usuario, tela, no_insert, no_update, no_delete) "
                                      "VALUES (session_user, 'F_FichaTecnica', 0, 1, 1)"));
        orvex::ScopeExit volta([this] {
            banco.Permissoes(0, 0, 0);
            banco.Exec(QStringLiteral("CALL pkg_orvex.set_tela(NULL)"));
        });
        banco.Exec(QStringLiteral("CALL pkg_orvex.set_tela('OUTRA_TELA')"));
        auto l = Lista();
        l->Show();
        QApplication::processEvents();
        QCOMPARE(l->B_Novo->isEnabled(), novo);
        QVERIFY(!l->B_Exclui->isEnabled());
        bool inclui = false;
        ui::Form::OnNextModal([&](ui::Form& f) {
            const QWidget* grava = f.findChild<QWidget*>(QStringLiteral("B_Grava"));
            inclui = grava && grava->isEnabled();
            banco.script.Answer(app::mrNo);
            f.SetModalResult(app::mrCancel);
        });
        if (novo) Executa([&] { QTest::mouseClick(l->B_Novo, Qt::LeftButton); });
        ui::Form::ClearModalHooks();
        QCOMPARE(inclui, novo);
        // Another list was shown since, and its screen is the session's: the list becoming
        // active again sends nothing; its Change makes its screen the session's once more.
        const auto tela = [] {
            db::Query t;
            t.SQL.SetText(QStringLiteral("SELECT pkg_orvex.get_tela() || ' ' || pkg_orvex.get_no_insert() tela FROM dual"));
            t.Open();
            return t.FieldByName(QStringLiteral("TELA")).AsString();
        };
        DefineTela(QStringLiteral("OUTRA_TELA"));
        l->FormActivate();
        QCOMPARE(tela(), QString("OUTRA_TELA 1"));
        ui::Form::OnNextModal([&](ui::Form& f) {
            banco.script.Answer(app::mrNo);
            f.SetModalResult(app::mrCancel);
        });
        Executa([&] { QTest::mouseClick(l->B_Altera, Qt::LeftButton); });
        ui::Form::ClearModalHooks();
        QCOMPARE(tela(), QStringLiteral("F_FICHATECNICA ") + (novo ? QStringLiteral("0") : QStringLiteral("1")));
    }

    void impressaoSemMarca() {
        auto l = Lista();
        int listagens = 0;
        report::Report::SetPreviewHandler([&](report::Report&, QWidget*) { ++listagens; });
        orvex::ScopeExit semListagem([] { report::Report::SetPreviewHandler(nullptr); });
        bool mostrou = false;
        ui::Form::OnNextModal([&](ui::Form& f) {
            mostrou = true;
            f.SetModalResult(app::mrCancel);
        });
        QCOMPARE(Executa([&] { l->B_PrintClick(); }), QString());
        QVERIFY(!mostrou);
        QCOMPARE(listagens, 1);
        ui::Form::ClearModalHooks();
        QCOMPARE(banco.script.LastText(), QStringLiteral("É necessário selecionar a(s) ficha(s) técnica que deseja imprimir."));
    }

    // The copy dialog: the copy with its tree, and its refusals (nothing copied).
    void copia_data() {
        QTest::addColumn<QString>("origem");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<int>("resposta");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("fichas");
        QTest::newRow("copied") << "1" << "LINGUICA PICANTE" << int(app::mrYes) << "" << 5;
        QTest::newRow("answer no") << "1" << "LINGUICA PICANTE" << int(app::mrNo) << "Deseja copiar a ficha técnica LINGUICA ?" << 4;
        QTest::newRow("unknown sheet") << "99" << "X" << int(app::mrYes) << "Ficha técnica inválida !" << 4;
        QTest::newRow("not a code") << "1; drop" << "X" << int(app::mrYes) << "Ficha técnica inválida !" << 4;
        QTest::newRow("blank description") << "1" << "   " << int(app::mrYes) << "Informe a descrição da nova ficha técnica !" << 4;
        QTest::newRow("200 characters") << "1" << QString(200, u'D') << int(app::mrYes) << "" << 5;
        QTest::newRow("201 characters, not cut")
            << "1" << QString(201, u'D') << int(app::mrYes)
            << "A descrição da nova ficha técnica tem 201 caracteres; o máximo é 200. Por favor verifique." << 4;
    }
    void copia() {
        QFETCH(QString, origem);
        QFETCH(QString, descricao);
        QFETCH(int, resposta);
        QFETCH(QString, mensagem);
        QFETCH(int, fichas);
        auto d = CriaJanela<TF_FichaTecnicaCopiar>();
        d->EdFichaOrigem->setText(origem);
        d->EdDescricaoNovaFicha->setText(descricao);
        banco.script.Answer(resposta);
        QCOMPARE(Executa([&] { d->SpeedButton2Click(); }), QString());
        if (!mensagem.isEmpty()) QCOMPARE(banco.script.LastText(), mensagem);
        QCOMPARE(banco.Committed(QStringLiteral("SELECT count(*) FROM orvex_pcp.ficha_tecnica")).toInt(), fichas);
        QCOMPARE(d->ModalResult(), fichas == 5 ? int(app::mrOk) : int(app::mrNone));
        if (fichas == 5)
            QCOMPARE(banco.CommittedRows(QStringLiteral(
                         "SELECT f.codigo_ficha_tecnica || ' ' || f.descricao || ' ' || (SELECT count(*) FROM orvex_pcp.ficha_tecnica_item i "
                         "WHERE i.id_ficha_tecnica = f.id_ficha_tecnica) FROM orvex_pcp.ficha_tecnica f "
                         "WHERE f.id_ficha_tecnica > 100")),
                     QStringList{QStringLiteral("5 ") + descricao + QStringLiteral(" 5")});
    }

    // From the list: the dialog comes with the current sheet, and the list shows the copy.
    void copiaPelaLista() {
        auto l = Lista();
        QVERIFY(l->MainTable.Locate(QStringLiteral("CODIGO_FICHA_TECNICA"), 3));
        QString origem, descricao;
        ui::Form::OnNextModal([&](ui::Form& f) {
            auto& d = static_cast<TF_FichaTecnicaCopiar&>(f);
            origem = d.EdFichaOrigem->text();
            descricao = d.lbDescricaoFicha->text();
            d.EdDescricaoNovaFicha->setText(QStringLiteral("MISTURA FORTE"));
            app::Guard([&] { d.SpeedButton2Click(); });
            if (d.ModalResult() == app::mrNone) d.SetModalResult(app::mrCancel);
        });
        QCOMPARE(Executa([&] { l->B_Pesquisa_PrincipalClick(); }), QString());
        QCOMPARE(origem, QStringLiteral("3"));
        QCOMPARE(descricao, QStringLiteral("MISTURA"));
        QCOMPARE(banco.script.LastText(), QStringLiteral("Cópia efetuada com sucesso !"));
        QVERIFY(l->MainTable.Locate(QStringLiteral("DESCRICAO"), QStringLiteral("MISTURA FORTE")));
    }

    // An empty list: "&Copiar" still opens the dialog, with empty values; OK without a sheet is
    // refused by the dialog.
    void copiaDeListaVazia() {
        auto l = CriaJanela<TF_FichaTecnica>();
        l->MainTable.SQL.Add(QStringLiteral("WHERE 1 = 0"));
        l->MainTable.Open();
        QVERIFY(l->MainTable.IsEmpty());
        bool abriu = false;
        QString origem = QStringLiteral("?"), descricao = QStringLiteral("?");
        ui::Form::OnNextModal([&](ui::Form& f) {
            auto& d = static_cast<TF_FichaTecnicaCopiar&>(f);
            abriu = true;
            origem = d.EdFichaOrigem->text();
            descricao = d.lbDescricaoFicha->text();
            d.SetModalResult(app::mrCancel);
        });
        QCOMPARE(Executa([&] { l->B_Pesquisa_PrincipalClick(); }), QString());
        QVERIFY(abriu);
        QCOMPARE(origem, QString());
        QCOMPARE(descricao, QString());
    }

    // Component 2 replaced by sheet 6 in the three sheets that use it: sheet 5 is used by sheet 6,
    // so it would reach itself and is refused alone; the other two are replaced and committed.
    void substituicaoComponente() {
        banco.Exec(QStringLiteral(
            "INSERT INTO orvex_pcp.ficha_tecnica (id_ficha_tecnica, codigo_ficha_tecnica, tipo, descricao, codigo_unidade_medida, fator) "
            "VALUES (5, 5, 'P', 'PRESUNTO', 'KG', 1), (6, 6, 'C', 'TEMPERO NOVO', 'KG', 1);"
            "INSERT INTO orvex_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, tipo, id_ficha_tecnica_componente, quantidade) "
            "VALUES (50, 5, 'C', 2, 1), (60, 6, 'C', 5, 1)"));
        auto w = CriaJanela<TF_FichaTecnicaManutencao>();
        w->FormShow();
        w->edtMaterialOrigem->SetValue(2);
        w->edtMaterialOrigemExit();
        QCOMPARE(w->txtMaterial->text(), QStringLiteral("TEMPERO"));
        QCOMPARE(w->Q_Fichas.RecordCount(), 3);
        w->edtMaterialDestino->SetValue(6);
        w->edtMaterialDestinoExit();
        QCOMPARE(w->txtMaterialDestino->text(), QStringLiteral("TEMPERO NOVO"));
        w->Seleciona(TF_FichaTecnicaManutencao::Selecao::Todos);
        banco.script.Answer(app::mrYes);
        QCOMPARE(Executa([&] { w->Button1Click(); }), QString());
        QCOMPARE(Itens(QStringLiteral("id_ficha_tecnica_item IN (12, 40, 50)")), QStringLiteral("12:6/ 40:6/ 50:2/"));
        QCOMPARE(w->Recusadas, QStringList{QStringLiteral("5 - PRESUNTO")});
        QVERIFY(banco.script.LastText().endsWith(QStringLiteral("\r5 - PRESUNTO")));
        QCOMPARE(w->Q_Fichas.RecordCount(), 1);  // the search again: only the refused sheet still uses 2
        QVERIFY(!banco.banco.InTransaction());
    }

    // Material mode replaces only in the ticked sheets; the confirmation's refusals change nothing.
    void substituicaoMaterial_data() {
        QTest::addColumn<int>("origem");
        QTest::addColumn<int>("destino");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("itens");
        QTest::newRow("replaced") << 1004 << 1002 << "" << "11:/1001 21:/1002 30:/1002";
        QTest::newRow("same as origin") << 1004 << 1004 << "Atenção! O Destino esta Igual a Origem." << "11:/1001 21:/1002 30:/1004";
        QTest::newRow("both zero") << 0 << 0 << "Atenção! O Destino esta Igual a Origem." << "11:/1001 21:/1002 30:/1004";
        QTest::newRow("no destination") << 1004 << 0 << "Atenção! É Necessário Informar um Destino." << "11:/1001 21:/1002 30:/1004";
    }
    void substituicaoMaterial() {
        QFETCH(int, origem);
        QFETCH(int, destino);
        QFETCH(QString, mensagem);
        QFETCH(QString, itens);
        auto w = CriaJanela<TF_FichaTecnicaManutencao>();
        w->FormShow();
        w->rdgMaterial->setChecked(true);
        QCOMPARE(w->lblTipo->text(), QStringLiteral("Material"));
        w->edtMaterialOrigem->SetValue(origem);
        w->edtMaterialOrigemExit();
        w->edtMaterialDestino->SetValue(destino);
        if (w->Q_Fichas.Active()) w->Seleciona(TF_FichaTecnicaManutencao::Selecao::Todos);
        banco.script.Answer(app::mrYes);
        QCOMPARE(Executa([&] { w->Button1Click(); }), QString());
        if (!mensagem.isEmpty()) QCOMPARE(banco.script.LastText(), mensagem);
        QCOMPARE(Itens(QStringLiteral("codigo_material IS NOT NULL AND id_ficha_tecnica_item <> 13")), itens);
    }

    // The destination typed and "&Confirmar" clicked with the mouse (the button takes no focus,
    // so the edit is never left): the destination is checked all the same, and nothing changes.
    void destinoConferidoAoConfirmar_data() {
        QTest::addColumn<bool>("material");
        QTest::addColumn<int>("origem");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("material") << true << 1004 << "Material não Encontrado!";
        QTest::newRow("component") << false << 2 << "Componente não Encontrado!";
    }
    void destinoConferidoAoConfirmar() {
        QFETCH(bool, material);
        QFETCH(int, origem);
        QFETCH(QString, mensagem);
        const QString antes = Itens(QStringLiteral("true"));
        auto l = Lista();
        double destinoDepois = -1;
        bool perguntou = true;
        ui::Form::OnNextModal([&](ui::Form& f) {
            auto& w = static_cast<TF_FichaTecnicaManutencao&>(f);
            if (material) QTest::mouseClick(w.rdgMaterial, Qt::LeftButton);
            w.edtMaterialOrigem->SetValue(origem);
            app::Guard([&] { w.edtMaterialOrigemExit(); });
            QTest::mouseClick(w.b_SelecionarTodos, Qt::LeftButton);
            w.edtMaterialDestino->setFocus();
            w.edtMaterialDestino->selectAll();
            QTest::keyClicks(w.edtMaterialDestino, QStringLiteral("99999"));
            banco.script.Clear();
            banco.script.Answer(app::mrYes);
            QTest::mouseClick(w.Button1, Qt::LeftButton);
            perguntou = !banco.script.shown.empty() &&
                        banco.script.shown.front().text == u"Deseja Alterar os Registros Selecionados?";
            destinoDepois = w.edtMaterialDestino->Value();
            w.SetModalResult(app::mrCancel);
        });
        QCOMPARE(Executa([&] { l->btnManutencaoClick(); }), QString());
        QVERIFY(!perguntou);
        QCOMPARE(banco.script.LastText(), mensagem);
        QCOMPARE(destinoDepois, 0.0);
        QCOMPARE(Itens(QStringLiteral("true")), antes);
    }

    // The copy needs the insert right and the bulk replacement the update right of the sheets,
    // read as the sheet window reads them: without it, the refusal and nothing written, from
    // the list's buttons and from the dialogs themselves.
    void direitos_data() {
        QTest::addColumn<int>("semInclusao");
        QTest::addColumn<int>("semAlteracao");
        QTest::addColumn<bool>("copia");  // else the bulk replacement
        QTest::addColumn<QString>("mensagem");
        const QString inclui = "Usuário sem permissão para incluir registros nesta tela.";
        const QString altera = "Usuário sem permissão para alterar registros nesta tela.";
        QTest::newRow("look only: copy") << 1 << 1 << true << inclui;
        QTest::newRow("look only: replace") << 1 << 1 << false << altera;
        QTest::newRow("insert only: copy") << 0 << 1 << true << "";
        QTest::newRow("insert only: replace") << 0 << 1 << false << altera;
        QTest::newRow("update only: copy") << 1 << 0 << true << inclui;
        QTest::newRow("update only: replace") << 1 << 0 << false << "";
    }
    void direitos() {
        QFETCH(int, semInclusao);
        QFETCH(int, semAlteracao);
        QFETCH(bool, copia);
        QFETCH(QString, mensagem);
        const QString antes = Itens(QStringLiteral("true"));
        banco.Permissoes(semInclusao, semAlteracao, 1);
        auto l = Lista();
        QVERIFY(l->MainTable.Locate(QStringLiteral("CODIGO_FICHA_TECNICA"), 1));
        bool aberta = false;
        ui::Form::OnNextModal([&](ui::Form& f) {
            aberta = true;
            if (copia) {
                auto& d = static_cast<TF_FichaTecnicaCopiar&>(f);
                d.EdDescricaoNovaFicha->setText(QStringLiteral("LINGUICA NOVA"));
                banco.script.Answer(app::mrYes);
                app::Guard([&] { d.SpeedButton2Click(); });
            } else {
                auto& w = static_cast<TF_FichaTecnicaManutencao&>(f);
                w.rdgMaterial->setChecked(true);
                w.edtMaterialOrigem->SetValue(1004);
                app::Guard([&] { w.edtMaterialOrigemExit(); });
                w.Seleciona(TF_FichaTecnicaManutencao::Selecao::Todos);
                w.edtMaterialDestino->SetValue(1002);
                banco.script.Answer(app::mrYes);
                app::Guard([&] { w.Button1Click(); });
            }
            if (f.ModalResult() == app::mrNone) f.SetModalResult(app::mrCancel);
        });
        QCOMPARE(Executa([&] { copia ? l->B_Pesquisa_PrincipalClick() : l->btnManutencaoClick(); }), QString());
        QCOMPARE(aberta, mensagem.isEmpty());
        if (!mensagem.isEmpty()) QCOMPARE(banco.script.LastText(), mensagem);
        const bool escreveu = copia ? banco.Committed(QStringLiteral("SELECT count(*) FROM orvex_pcp.ficha_tecnica")) == u"5"
                                    : Itens(QStringLiteral("true")) != antes;
        QCOMPARE(escreveu, mensagem.isEmpty());
        if (mensagem.isEmpty()) return;
        // The dialogs refuse as well, whoever opens them.
        banco.script.Clear();
        banco.script.Answer(app::mrYes);
        if (copia) {
            auto d = CriaJanela<TF_FichaTecnicaCopiar>();
            d->EdFichaOrigem->setText(QStringLiteral("1"));
            d->EdDescricaoNovaFicha->setText(QStringLiteral("LINGUICA NOVA"));
            QCOMPARE(Executa([&] { d->SpeedButton2Click(); }), QString());
        } else {
            auto w = CriaJanela<TF_FichaTecnicaManutencao>();
            w->FormShow();
            w->rdgMaterial->setChecked(true);
            w->edtMaterialOrigem->SetValue(1004);
            w->edtMaterialOrigemExit();
            w->Seleciona(TF_FichaTecnicaManutencao::Selecao::Todos);
            w->edtMaterialDestino->SetValue(1002);
            QCOMPARE(Executa([&] { w->Button1Click(); }), QString());
        }
        QCOMPARE(banco.script.LastText(), mensagem);
        QCOMPARE(banco.Committed(QStringLiteral("SELECT count(*) FROM orvex_pcp.ficha_tecnica")), QString("4"));
        QCOMPARE(Itens(QStringLiteral("true")), antes);
    }

    // An origin that is not there is told and cleared; a sheet of type P is accepted as origin.
    void origemDesconhecida() {
        auto w = CriaJanela<TF_FichaTecnicaManutencao>();
        w->FormShow();
        w->edtMaterialOrigem->SetValue(99);
        QCOMPARE(Executa([&] { w->edtMaterialOrigemExit(); }), QString());
        QCOMPARE(banco.script.LastText(), QStringLiteral("Componente não Encontrado!"));
        QCOMPARE(w->edtMaterialOrigem->Value(), 0.0);
        w->edtMaterialOrigem->SetValue(1);
        w->edtMaterialOrigemExit();
        QCOMPARE(w->txtMaterial->text(), QStringLiteral("LINGUICA"));
    }
};

QTEST_MAIN(FichaTecnicaListaTest)
#include "ficha_tecnica_lista_tests.moc"
