// The family list TF_Familia and the rules of a family row, on a test database: the family's
// statements made from its column table (the table and orvex_mat.familia's columns held to each
// other, the statements' fixed parts), the defaults of a new family, the eight defaults required by the configuration, the completion of a
// family that lacks one of them, the list's buttons with the push letters they leave for the
// commit hook, the rights, the title-click order, the free criterion of the list's filter and a
// failing commit hook.
#include <QApplication>
#include <QTest>

#include "C_FiltroGlobal.h"
#include "CatalogoTeste.h"
#include "FamiliaTeste.h"
#include "catalogue/familia/ColunasFamilia.h"
#include "catalogue/familia/U_Familia.h"
#include "catalogue/familia/U_Familia_Detalhe.h"
#include "core/Exceptions.h"
#include "db/Database.h"

namespace {

// The values of a field over every row of the dataset, in order.
QStringList Valores(db::DataSet& ds, const QString& campo) {
    QStringList r;
    for (ds.First(); !ds.Eof(); ds.Next()) r << ds.FieldByName(campo).AsString();
    return r;
}

// Records the push letters as the commit hook sees them ("I/S"), then runs the editor's own
// hook; the first `falhas` calls fail instead.
void EspiaLetras(TF_Familia_Detalhe& e, QStringList& letras, int* falhas = nullptr) {
    e.OnCommit = [&e, &letras, falhas](bool excluindo) {
        letras << e.Tipo_Operacao + QLatin1Char('/') + e.EnviaWebHooks;
        if (falhas && (*falhas)-- > 0) throw orvex::Exception(QStringLiteral("Integração recusou a família."));
        e.OnCommitFamiliaDetalhe(excluindo);
    };
}

}  // namespace

class FamiliaTest : public QObject {
    Q_OBJECT
    CatalogoTeste t;

    int Familias() { return t.Committed(QStringLiteral("SELECT count(*) FROM orvex_mat.familia")).toInt(); }

private slots:
    void initTestCase() {
        if (!t.Abre()) QSKIP("ORVEX_PGHOST is not set: no test database (see scripts/pgcluster.sh)");
        t.CriaPesquisas();
        t.TabelasDaFamilia();
        // A column the save writes and the server refuses stops here, named.
        const QStringList faltas = familia_teste::FaltasDaGravacao(t);
        QVERIFY2(faltas.isEmpty(), qPrintable(faltas.join(QLatin1Char('\n'))));
    }
    void init() {
        t.Inicio();
        t.Administra(QStringLiteral("DELETE FROM orvex_mat.integracao_log; DELETE FROM orvex_mat.integracao_recurso; "
                              "DELETE FROM orvex_mat.integracao_api"));
        t.Exec(QStringLiteral("DELETE FROM orvex_mat.familia"));
        t.DadosBasicosObrigatorios(false);
    }
    void cleanup() { t.Fim(); }

    // The column table and orvex_mat.familia hold each other: every column of the table has its
    // row (the one the statements leave to the database's default too), and every row the
    // insert or the update writes is a column of the table. Fails naming the column.
    void colunasDaTabela() {
        QStringList faltas;
        QStringList doBanco = t.CommittedRows(QStringLiteral(
            "SELECT upper(column_name) FROM information_schema.columns "
            " WHERE table_schema = 'orvex_mat' AND table_name = 'familia' ORDER BY ordinal_position"));
        QVERIFY(doBanco.size() > 10);
        QStringList daTabela;
        for (const familia::colunas::Coluna& c : familia::colunas::Todas()) {
            if (c.em & familia::colunas::Leitura) continue;
            const QString campo = QString::fromLatin1(c.campo);
            daTabela << campo;
            if (!doBanco.contains(campo))
                faltas << campo + QStringLiteral(": a row of ColunasFamilia.cpp, no column of orvex_mat.familia (db/43)");
        }
        for (const QString& coluna : doBanco)
            if (!daTabela.contains(coluna))
                faltas << coluna + QStringLiteral(": a column of orvex_mat.familia without its row in ColunasFamilia.cpp");
        QVERIFY2(faltas.isEmpty(), qPrintable(faltas.join(QLatin1Char('\n'))));
    }

    // The statements' fixed parts as the window was written: the select over F.* with its seven
    // joins, the filter dialogs' markers on lines of their own before the order by line; the
    // stored columns in their order, the update by the old key, the delete.
    void instrucoes() {
        FamiliaDados dados;
        const QStringList selecao = dados.Q_Familia.SQL.Lines();
        QCOMPARE(selecao.first(), QString("SELECT F.*,"));
        QCOMPARE(selecao.mid(selecao.size() - 3),
                 QStringList({"/* Clausula WHERE */", "/* Clausula ORDER BY */", " ORDER BY L.CODIGO_LINHA"}));
        for (const char* linha : {
                 "  FROM ORVEX_MAT.FAMILIA F",
                 "  LEFT JOIN ORVEX_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = F.CODIGO_ALMOXARIFADO",
                 "  LEFT JOIN ORVEX_MAT.IDENTIFICACAO I ON I.CODIGO_IDENTIFICACAO = F.CODIGO_IDENTIFICACAO",
                 "  LEFT JOIN ORVEX_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = F.CODIGO_UNIDADE_MEDIDA",
                 "  LEFT JOIN ORVEX_MAT.MARCA M ON M.CODIGO_MARCA = F.CODIGO_MARCA",
                 "  LEFT JOIN ORVEX_VEN.LINHA L ON L.SEQUENCIAL_LINHA = F.SEQUENCIAL_LINHA",
                 "  LEFT JOIN ORVEX_VEN.GRUPO_ICMS G ON G.SEQUENCIAL_GRUPO_ICMS = F.SEQUENCIAL_GRUPO_ICMS",
                 "  LEFT JOIN ORVEX_FIS.TIPO_ITEM_EFD T ON T.ID_TIPO_ITEM_EFD = F.ID_TIPO_ITEM_EFD",
                 "       A.NOME      AS NOME_ALMOXARIFADO,",
                 "       L.CODIGO_LINHA,",
             })
            QVERIFY2(selecao.contains(QString::fromLatin1(linha)), linha);
        const QStringList armazenadas = {
            "CODIGO_FAMILIA", "NOME", "CODIGO_ALMOXARIFADO", "CLASSIFICACAO_XYZ", "CODIGO_IDENTIFICACAO",
            "APLICACAO_DIRETA", "LEAD_TIME", "CODIGO_UNIDADE_MEDIDA", "FORMA_COMPRA", "CODIGO_MARCA", "TIPO_PRODUTO",
            "UTILIZA_PRODUTO", "SEQUENCIAL_LINHA", "MARGEM_VENDA", "METODO_CONVERSAO_UNIDADE",
            "OBRIGATORIO_CONTROLE_COTA", "IMPRIME_INVENTARIO", "LOTE_VALIDADE_COMPRA", "SEQUENCIAL_GRUPO_ICMS",
            "ESPECIE_VOLUME", "ID_TIPO_ITEM_EFD"};
        // the columns in their order, each from its field (a column added later comes after them)
        auto escritas = [](const QString& sql) {
            QStringList r;
            for (const auto& [coluna, valor] : familia_teste::Escritas(sql)) r << coluna + QStringLiteral(" = ") + valor;
            return r;
        };
        QStringList esperadas;
        for (const QString& c : armazenadas) esperadas << c + QStringLiteral(" = :") + c;
        QCOMPARE(escritas(dados.Upd_Familia.InsertSQL.Text()).mid(0, esperadas.size()), esperadas);
        QCOMPARE(escritas(dados.Upd_Familia.ModifySQL.Text()).mid(0, esperadas.size() - 1), esperadas.mid(1));
        QCOMPARE(dados.Upd_Familia.InsertSQL.Lines().first(), QString("INSERT INTO ORVEX_MAT.FAMILIA"));
        QCOMPARE(dados.Upd_Familia.ModifySQL.Lines().mid(0, 2), QStringList({"UPDATE ORVEX_MAT.FAMILIA", "   SET NOME = :NOME,"}));
        QCOMPARE(dados.Upd_Familia.ModifySQL.Lines().last(), QString(" WHERE CODIGO_FAMILIA = :OLD_CODIGO_FAMILIA"));
        QCOMPARE(dados.Upd_Familia.DeleteSQL.Lines(),
                 QStringList({"DELETE FROM ORVEX_MAT.FAMILIA", " WHERE CODIGO_FAMILIA = :OLD_CODIGO_FAMILIA"}));
    }

    // A new family takes its code from the sequence and its defaults; saved through the list's
    // New button, the row holds them (and the database's own default of minimo_participantes).
    void valoresIniciais() {
        FamiliaDados dados;
        dados.Q_Familia.Open();
        dados.Q_Familia.Insert();
        familia::ValoresIniciais(dados.Q_Familia);
        const double primeiro = dados.Q_Familia.FieldByName("CODIGO_FAMILIA").AsFloat();
        QVERIFY(primeiro > 0);
        QCOMPARE(dados.Q_Familia.FieldByName("MINIMO_PARTICIPANTES").AsInteger(), 1);
        dados.Q_Familia.Cancel();

        auto lista = CriaJanela<TF_Familia>();
        lista->show();
        ui::Form::OnNextModal([&](ui::Form&) {
            Digita(lista->F_Familia_Detalhe->DBEdit2, "Temperos");
            QTest::mouseClick(lista->F_Familia_Detalhe->B_Grava, Qt::LeftButton);
        });
        lista->B_Novo->Click();
        QCOMPARE(t.script.shown.size(), size_t(0));
        const int codigo = int(primeiro) + 1;
        QCOMPARE(t.Committed(QStringLiteral(
                     "SELECT concat_ws('|', nome, classificacao_xyz, aplicacao_direta, forma_compra, lead_time, "
                     "metodo_conversao_unidade, utiliza_produto, obrigatorio_controle_cota, imprime_inventario, "
                     "lote_validade_compra, minimo_participantes) FROM orvex_mat.familia WHERE codigo_familia = %1")
                     .arg(codigo)),
                 QString("TEMPEROS|X|0|PC|0|E|0|0|1|0|1"));
    }

    // The eight defaults in their order: the first empty one is named with its message and
    // its edit; blanks count as filled.
    void dadosBasicos_data() {
        QTest::addColumn<QString>("vazio");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("controle");
        QTest::newRow("completa") << "" << "" << "";
        QTest::newRow("identificação") << "CODIGO_IDENTIFICACAO"
                                       << "Atenção! É Obrigatório informar a Identificação. Por favor verifique!"
                                       << "DBEdit4";
        QTest::newRow("marca") << "CODIGO_MARCA" << "Atenção! É Obrigatório informar a Marca. Por favor verifique!"
                               << "DBEdit1";
        QTest::newRow("unidade") << "CODIGO_UNIDADE_MEDIDA"
                                 << "Atenção! É Obrigatório informar a Unidade Medida. Por favor verifique!" << "DBEdit6";
        QTest::newRow("almoxarifado") << "CODIGO_ALMOXARIFADO"
                                      << "Atenção! É Obrigatório informar o Almoxarifado. Por favor verifique!"
                                      << "DBEdit5";
        QTest::newRow("tipo EFD") << "CODIGO_TIPO_EFD"
                                  << "Atenção! É Obrigatório informar o Tipo EFD. Por favor verifique!" << "edtTipoEFD";
        QTest::newRow("linha") << "CODIGO_LINHA" << "Atenção! É Obrigatório informar a Linha Por favor verifique!"
                               << "edtLinha";
        QTest::newRow("grupo ICMS") << "CODIGO_GRUPO_ICMS"
                                    << "Atenção! É Obrigatório informar o Grupo ICMS. Por favor verifique!"
                                    << "edtGrupoICMS";
        QTest::newRow("espécie") << "ESPECIE_VOLUME"
                                 << "Atenção! É Obrigatório informar a Espécie Volume. Por favor verifique!"
                                 << "edtEspecieVolume";
    }
    void dadosBasicos() {
        QFETCH(QString, vazio);
        QFETCH(QString, mensagem);
        QFETCH(QString, controle);
        t.Familia(5, "BOVINOS");
        FamiliaDados dados;
        dados.Q_Familia.Open();
        dados.Q_Familia.Edit();
        if (!vazio.isEmpty()) dados.Q_Familia.FieldByName(vazio).Clear();
        const familia::DadoBasico* d = familia::PrimeiroDadoBasicoVazio(dados.Q_Familia);
        QCOMPARE(d ? d->mensagem : QString(), mensagem);
        QCOMPARE(d ? d->controle : QString(), controle);
        QCOMPARE(familia::DadosBasicosCompletos(dados.Q_Familia), vazio.isEmpty());
        dados.Q_Familia.FieldByName("ESPECIE_VOLUME").SetValue(QStringLiteral(" "));
        QCOMPARE(familia::Vazio(dados.Q_Familia, "ESPECIE_VOLUME"), false);
    }

    // Saving through the editor: with the configuration at 1 an empty default refuses the
    // save with its message and the focus in its edit, writing nothing; otherwise the family
    // saves with its defaults empty.
    void obrigatoriosAoGravar_data() {
        QTest::addColumn<bool>("exige");
        QTest::addColumn<QString>("vazio");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("controle");
        QTest::newRow("identificação") << true << "codigo_identificacao"
                                       << "Atenção! É Obrigatório informar a Identificação. Por favor verifique!"
                                       << "DBEdit4";
        QTest::newRow("linha") << true << "sequencial_linha"
                               << "Atenção! É Obrigatório informar a Linha Por favor verifique!" << "edtLinha";
        QTest::newRow("espécie") << true << "especie_volume"
                                 << "Atenção! É Obrigatório informar a Espécie Volume. Por favor verifique!"
                                 << "edtEspecieVolume";
        QTest::newRow("não exigidos") << false << "sequencial_linha" << "" << "";
    }
    void obrigatoriosAoGravar() {
        QFETCH(bool, exige);
        QFETCH(QString, vazio);
        QFETCH(QString, mensagem);
        QFETCH(QString, controle);
        t.DadosBasicosObrigatorios(exige);
        t.Familia(7, "EMBUTIDOS", vazio);
        auto lista = CriaJanela<TF_Familia>();
        lista->show();
        TF_Familia_Detalhe& e = *lista->F_Familia_Detalhe;
        QWidget* foco = nullptr;
        bool recusada = false;
        ui::Form::OnNextModal([&](ui::Form&) {
            Digita(e.DBEdit2, "embutidos finos");
            QTest::mouseClick(e.B_Grava, Qt::LeftButton);
            foco = QApplication::focusWidget();
            recusada = !t.script.shown.empty();
            if (recusada) {
                t.script.Answer(app::mrNo);
                e.B_Sair->Click();
            }
        });
        lista->B_Altera->Click();
        QCOMPARE(recusada, exige);
        if (exige) {
            QVERIFY(!t.script.shown.empty());
            QCOMPARE(t.script.shown.front().text, mensagem);
            QCOMPARE(t.script.shown.front().type, app::MsgType::Information);
            QVERIFY(foco);
            QCOMPARE(foco->objectName(), controle);
            QCOMPARE(t.Coluna(7, "nome"), QString("EMBUTIDOS"));
        } else {
            QCOMPARE(t.script.shown.size(), size_t(0));
            QCOMPARE(t.Coluna(7, "nome"), QString("EMBUTIDOS FINOS"));
            QCOMPARE(t.Coluna(7, vazio), QString("<null>"));
        }
    }

    // Completion: a family that lacks a default opens in the editor with only the page of the
    // defaults, without the new button (nor its Insert key) and with code and name read-only;
    // completing it saves with no operation letter. A complete or unknown family opens nothing.
    void completar_data() {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("sem");
        QTest::addColumn<bool>("abre");
        QTest::newRow("completa") << 11 << "" << false;
        QTest::newRow("desconhecida") << 99 << "" << false;
        QTest::newRow("sem linha") << 11 << "sequencial_linha" << true;
        QTest::newRow("sem almoxarifado") << 11 << "codigo_almoxarifado" << true;
        QTest::newRow("sem espécie") << 11 << "especie_volume" << true;
    }
    void completar() {
        QFETCH(int, codigo);
        QFETCH(QString, sem);
        QFETCH(bool, abre);
        t.DadosBasicosObrigatorios(true);
        t.Familia(11, "CONDIMENTOS", sem);
        auto lista = CriaJanela<TF_Familia>();
        TF_Familia_Detalhe& e = *lista->F_Familia_Detalhe;
        bool aberta = false;
        bool novoVisivel = true, novoMenu = true, somenteLeitura = false, geralVisivel = true;
        QWidget* pagina = nullptr;
        QStringList letras;
        ui::Form::OnNextModal([&](ui::Form&) {
            aberta = true;
            novoVisivel = e.B_Novo->isVisible();
            novoMenu = e.Novo1->Enabled();
            somenteLeitura = e.DBEdit2->ReadOnly() && e.DBEdit12->ReadOnly();
            geralVisivel = e.tabGeral->TabVisible();
            pagina = e.PageControl1->ActivePage();
            EspiaLetras(e, letras);
            QTest::keyClick(e.DBEdit2, Qt::Key_Insert);  // Novo1: refused in completion
            if (sem == "sequencial_linha") Digita(e.edtLinha, "200");
            if (sem == "codigo_almoxarifado") Digita(e.DBEdit5, "1");
            if (sem == "especie_volume") Digita(e.edtEspecieVolume, "fardo");
            QTest::mouseClick(e.B_Grava, Qt::LeftButton);
        });
        lista->ValidarAbrirModoEdicao(codigo);
        QCOMPARE(aberta, abre);
        if (!abre) return;
        QVERIFY(!novoVisivel);
        QVERIFY(!novoMenu);
        QVERIFY(somenteLeitura);
        QVERIFY(!geralVisivel);
        QCOMPARE(pagina, static_cast<QWidget*>(e.tabInformacoesIniciais));
        QCOMPARE(t.script.shown.size(), size_t(0));
        QCOMPARE(letras, QStringList({"/"}));
        QCOMPARE(Familias(), 1);
        QCOMPARE(t.Committed("SELECT concat_ws('|', sequencial_linha, codigo_almoxarifado, especie_volume) "
                             "FROM orvex_mat.familia WHERE codigo_familia = 11"),
                 sem == "sequencial_linha" ? QString("2|1|CAIXA")
                 : sem == "especie_volume" ? QString("1|1|FARDO")
                                           : QString("1|1|CAIXA"));
    }

    // The list's buttons: New leaves "I" and asks for the push; Change leaves "U" and asks for
    // it only when the name changed; "Grava e insere" after a change inserts as "I"; Delete
    // asks, deletes and calls the hook as a delete.
    void botoesELetras() {
        t.Familia(21, "SUINOS");
        auto lista = CriaJanela<TF_Familia>();
        lista->show();
        TF_Familia_Detalhe& e = *lista->F_Familia_Detalhe;
        QStringList letras;

        ui::Form::OnNextModal([&](ui::Form&) {
            EspiaLetras(e, letras);
            Digita(e.DBEdit5, "1");  // only the lead time and a code: the name stays
            Digita(e.DBEdit3, "4");
            QTest::mouseClick(e.B_Grava, Qt::LeftButton);
        });
        lista->B_Altera->Click();
        QCOMPARE(t.Coluna(21, "lead_time"), QString("4"));

        ui::Form::OnNextModal([&](ui::Form&) {
            EspiaLetras(e, letras);
            Digita(e.DBEdit2, "suinos e derivados");
            QTest::mouseClick(e.B_Novo, Qt::LeftButton);  // saves, then a new family
            EspiaLetras(e, letras);  // the show handler installed the editor's hook again
            Digita(e.DBEdit2, "aves");
            QTest::mouseClick(e.B_Grava, Qt::LeftButton);
        });
        lista->B_Altera->Click();
        QCOMPARE(t.Coluna(21, "nome"), QString("SUINOS E DERIVADOS"));
        QCOMPARE(t.Committed("SELECT count(*) FROM orvex_mat.familia WHERE nome = 'AVES'"), QString("1"));

        ui::Form::OnNextModal([&](ui::Form&) {
            EspiaLetras(e, letras);
            Digita(e.DBEdit2, "peixes");
            QTest::mouseClick(e.B_Grava, Qt::LeftButton);
        });
        lista->B_Novo->Click();
        QCOMPARE(t.Committed("SELECT count(*) FROM orvex_mat.familia WHERE nome = 'PEIXES'"), QString("1"));
        QCOMPARE(letras, QStringList({"U/", "U/S", "I/S", "I/S"}));

        QVERIFY(lista->Q_Familia.Locate("CODIGO_FAMILIA", 21));
        e.OnCommit = [&](bool excluindo) { letras << (excluindo ? "exclui" : "grava"); };
        t.script.Answer(app::mrYes);
        lista->B_Exclui->Click();
        QCOMPARE(t.script.LastText(), QString("Deseja excluir registro?"));
        QCOMPARE(t.Coluna(21, "nome"), QString("<null>"));
        QCOMPARE(letras.last(), QString("exclui"));
    }

    // The rights of the login steer the list's buttons.
    void direitos_data() {
        QTest::addColumn<int>("semInclusao");
        QTest::addColumn<int>("semAlteracao");
        QTest::addColumn<int>("semExclusao");
        QTest::addColumn<QString>("altera");
        QTest::newRow("todos") << 0 << 0 << 0 << "&Altera";
        QTest::newRow("sem inclusão") << 1 << 0 << 0 << "&Altera";
        QTest::newRow("só consulta") << 0 << 1 << 0 << "&Visualiza";
        QTest::newRow("sem exclusão") << 0 << 0 << 1 << "&Altera";
    }
    void direitos() {
        QFETCH(int, semInclusao);
        QFETCH(int, semAlteracao);
        QFETCH(int, semExclusao);
        QFETCH(QString, altera);
        t.Permissoes(semInclusao, semAlteracao, semExclusao);
        auto lista = CriaJanela<TF_Familia>();
        lista->show();
        QCOMPARE(lista->B_Novo->isEnabled(), semInclusao == 0);
        QCOMPARE(lista->Novo1->Enabled(), semInclusao == 0);
        QCOMPARE(lista->B_Exclui->isEnabled(), semExclusao == 0);
        QCOMPARE(lista->B_Altera->Caption(), altera);
    }

    // The list comes ordered by line; a click on the name's title orders it by name.
    void ordemPorTitulo() {
        t.Familia(31, "CCC");
        t.Familia(32, "AAA");
        t.Familia(33, "BBB");
        t.Exec("UPDATE orvex_mat.familia SET sequencial_linha = 2 WHERE codigo_familia IN (32, 33)");
        auto lista = CriaJanela<TF_Familia>();
        lista->show();
        QCOMPARE(Valores(lista->Q_Familia, "NOME").first(), QString("CCC"));
        lista->DBGrid1->OnTitleClick(*lista->DBGrid1->ColumnByField("NOME"));
        QCOMPARE(Valores(lista->Q_Familia, "NOME"), QStringList({"AAA", "BBB", "CCC"}));
    }

    // The list's "Filtro" with the free criterion: an ordinary criterion (a field of the list's
    // own joins, a subquery over the families) shows the rows of the same filter written by
    // hand; last round's criteria that took the server's memory, and a set_config hidden
    // behind an apostrophe in an alias, are refused before any statement of them is sent, and
    // the list shows its rows as before.
    void filtro_data() {
        QTest::addColumn<QString>("criterio");
        QTest::addColumn<QString>("motivo");  // empty: accepted
        QTest::addColumn<QStringList>("nomes");
        QTest::newRow("a joined field, a subquery")
            << "\"descricao_linha\" = 'EMBUTIDOS' OR \"codigo_familia\" IN "
               "(SELECT f.codigo_familia FROM orvex_mat.familia f WHERE f.nome LIKE 'B%')"
            << "" << QStringList{"BOVINOS", "EMBUTIDOS"};
        QTest::newRow("string_agg") << "\"nome\" IN (SELECT string_agg(nome, ',') FROM orvex_mat.familia)"
                                    << "string_agg: é uma função de agregação" << QStringList{};
        QTest::newRow("jsonb_agg") << "\"nome\" IN (SELECT jsonb_agg(f)::text FROM orvex_mat.familia f)"
                                   << "jsonb_agg: é uma função de agregação" << QStringList{};
        QTest::newRow("ARRAY(SELECT ...)")
            << "ARRAY(SELECT a.nome FROM orvex_mat.familia a, orvex_mat.familia b) IS NOT NULL"
            << "ARRAY(SELECT ...)" << QStringList{};
        QTest::newRow("VALUES") << "\"nome\" IN (VALUES (repeat('x', 100000000)), (repeat('y', 100000000)))"
                                << "VALUES" << QStringList{};
        QTest::newRow("set_config behind an apostrophe")
            << "\"codigo_familia\" IN (SELECT a.codigo_familia FROM orvex_mat.familia \"it's\", orvex_mat.familia a "
               "WHERE pg_catalog.set_config('work_mem', '2GB', true) IS NOT NULL)"
            << "pg_catalog.set_config: lê ou muda os parâmetros da sessão" << QStringList{};
    }
    void filtro() {
        QFETCH(QString, criterio);
        QFETCH(QString, motivo);
        QFETCH(QStringList, nomes);
        t.Familia(5, "BOVINOS");
        t.Familia(6, "EMBUTIDOS");
        t.Familia(7, "AVES");
        t.Exec("UPDATE orvex_mat.familia SET sequencial_linha = 2 WHERE codigo_familia = 6");
        auto lista = CriaJanela<TF_Familia>();
        lista->show();
        const QString antes = lista->Q_Familia.SQL.Text();
        QStringList enviados;
        db::ObserveRoundTrips([&](const char* sql) { enviados << QString::fromUtf8(sql); });
        ui::Form::OnNextModal([&](ui::Form&) {
            F_FiltroGlobal->MemoWhere->SetText(criterio);
            QTest::mouseClick(F_FiltroGlobal->B_OK, Qt::LeftButton);
            QCoreApplication::processEvents();
            if (F_FiltroGlobal->isVisible()) QTest::mouseClick(F_FiltroGlobal->B_Cancela, Qt::LeftButton);
        });
        app::Guard([&] { lista->B_Filtro->Click(); });
        db::ObserveRoundTrips({});
        ui::Form::ClearModalHooks();
        if (motivo.isEmpty()) {
            QVERIFY2(t.script.shown.empty(), qPrintable(t.script.LastText()));
            QStringList mostrados = Valores(lista->Q_Familia, "NOME");
            mostrados.sort();
            QCOMPARE(mostrados, nomes);
            QCOMPARE(t.CommittedRows("SELECT f.nome FROM orvex_mat.familia f LEFT JOIN orvex_ven.linha l "
                                     "ON l.sequencial_linha = f.sequencial_linha "
                                     "WHERE l.descricao = 'EMBUTIDOS' OR f.nome LIKE 'B%' ORDER BY f.nome"),
                     nomes);
            return;
        }
        QCOMPARE(t.script.shown.size(), size_t(1));
        QVERIFY2(t.script.LastText().startsWith("Erro no filtro!\n") && t.script.LastText().contains(motivo),
                 qPrintable(t.script.LastText()));
        for (const QString& e : enviados) QVERIFY2(!e.contains(criterio), qPrintable(e));
        QCOMPARE(lista->Q_Familia.SQL.Text(), antes);
        QCOMPARE(Valores(lista->Q_Familia, "NOME").size(), 3);
    }

    // The push through the editor: a family saved from the list's New button reaches the
    // endpoint as an insert and the flag goes back to "N"; a change of its name that the
    // endpoint refuses rolls the save back with the endpoint's message.
    void envioAoEndpoint() {
        ServidorHttp servidor;
        QVERIFY(servidor.Porta() != 0);
        t.Administra(QStringLiteral("INSERT INTO orvex_mat.integracao_api (id_integracao_api, nome, url, usuario, senha) "
                              "VALUES (1, 'CorvalisWebhooks', '%1/api', 'integracao', 'segredo');"
                              "INSERT INTO orvex_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, "
                              "nome_recurso, stored_procedure, frequencia, resolve_automatico) "
                              "VALUES (2, 1, 'Familia', 'webhooks/familias', 0, 0)")
                   .arg(servidor.Url()));
        servidor.Responde({200, R"({"status":"OK","message":"Recebido"})"});
        servidor.Responde({200, R"({"status":"Erro","message":"Família duplicada"})"});
        auto lista = CriaJanela<TF_Familia>();
        lista->show();
        TF_Familia_Detalhe& e = *lista->F_Familia_Detalhe;
        QString depois;
        ui::Form::OnNextModal([&](ui::Form&) {
            e.OnCommit = [&](bool excluindo) {
                e.OnCommitFamiliaDetalhe(excluindo);
                depois = e.EnviaWebHooks;
            };
            Digita(e.DBEdit2, "aves");
            QTest::mouseClick(e.B_Grava, Qt::LeftButton);
        });
        lista->B_Novo->Click();
        const QString codigo = t.Committed(QStringLiteral("SELECT codigo_familia FROM orvex_mat.familia WHERE nome = 'AVES'"));
        QVERIFY(codigo != "<null>");
        QCOMPARE(depois, QString("N"));

        ui::Form::OnNextModal([&](ui::Form&) {
            Digita(e.DBEdit2, "aves e ovos");
            QTest::mouseClick(e.B_Grava, Qt::LeftButton);
            t.script.Answer(app::mrNo);
            e.B_Sair->Click();
        });
        QVERIFY(lista->Q_Familia.Locate("NOME", QStringLiteral("AVES")));
        lista->B_Altera->Click();
        QVERIFY(!t.script.shown.empty());
        QCOMPARE(t.script.shown.front().text, QString("Erro ao comunicar com o WebHooks \rFamília duplicada"));
        QCOMPARE(t.Committed(QStringLiteral("SELECT nome FROM orvex_mat.familia WHERE codigo_familia = %1").arg(codigo)),
                 QString("AVES"));

        const auto pedidos = servidor.Pedidos();
        QCOMPARE(pedidos.size(), 2);
        QCOMPARE(pedidos[0].caminho, QByteArray("/api/webhooks/familias"));
        QCOMPARE(QString::fromUtf8(pedidos[0].corpo),
                 QStringLiteral(R"({"documento":"Familia","operacao":"insert","id_integracao":%1,)"
                                R"("dados":[{"codigo_familia":%1,"descricao":"AVES"}]})")
                     .arg(codigo));
        QCOMPARE(QString::fromUtf8(pedidos[1].corpo),
                 QStringLiteral(R"({"documento":"Familia","operacao":"update","id_integracao":%1,)"
                                R"("dados":[{"codigo_familia":%1,"descricao":"AVES E OVOS"}]})")
                     .arg(codigo));
    }

    // A commit hook that fails leaves nothing committed and the editor open with the typed
    // name; the retry saves once.
    void ganchoQueFalha() {
        auto lista = CriaJanela<TF_Familia>();
        lista->show();
        TF_Familia_Detalhe& e = *lista->F_Familia_Detalhe;
        QStringList letras;
        int noBanco = -1;
        bool aberta = false;
        QString nome;
        int falhas = 1;
        ui::Form::OnNextModal([&](ui::Form& f) {
            EspiaLetras(e, letras, &falhas);
            Digita(e.DBEdit2, "ovos");
            QTest::mouseClick(e.B_Grava, Qt::LeftButton);
            noBanco = Familias();
            aberta = f.isVisible();
            nome = lista->Q_Familia.FieldByName("NOME").AsString();
            QTest::mouseClick(e.B_Grava, Qt::LeftButton);
        });
        lista->B_Novo->Click();
        QVERIFY(!t.script.shown.empty());
        QCOMPARE(t.script.shown.front().text, QString("Integração recusou a família."));
        QCOMPARE(noBanco, 0);
        QVERIFY(aberta);
        QCOMPARE(nome, QString("OVOS"));
        QCOMPARE(Familias(), 1);
        QCOMPARE(letras, QStringList({"I/S", "I/S"}));
        QVERIFY(!t.banco.InTransaction());
    }
};

QTEST_MAIN(FamiliaTest)
#include "familia_tests.moc"
