// The family editor TF_Familia_Detalhe on a test database: the look-ups of its fields as rules
// over the family row (accepted, refused, emptied); each row of the look-up table
// familia::BuscasFamilia read by the family's select, wired in the window (its F3 and exit),
// each with its cases, and no look-up of the window outside the table; every editable control
// saved by the insert and the update; no two rows of a group in one place; a refusal through
// the window keeping the focus in its edit, F3 opening each field's own search and the chosen
// row filling the field, the push letters kept through the close question, and a save after
// another user's change.
#include <QApplication>
#include <QGridLayout>
#include <QTest>
#include <QLabel>
#include <QSet>
#include <algorithm>
#include <functional>
#include <map>

#include "CatalogoTeste.h"
#include "FamiliaTeste.h"
#include "catalogue/familia/U_Familia.h"
#include "catalogue/familia/RegrasCamposFamilia.h"
#include "catalogue/familia/U_Familia_Detalhe.h"

namespace {

// The look-ups' cases on the row of family 40 (warehouse 1, line 100, ICMS group 10, EFD type
// "04"), its name set to "?" first: the code column and the code typed, the refusal's message,
// then "name|key|code" as the row holds them. Every look-up of the table has its cases here
// (buscasTodasComCasos).
struct CasoBusca {
    const char* nome;
    const char* campo;
    QVariant codigo;
    const char* mensagem;
    const char* resultado;  // description|key|code
};
const CasoBusca kCasos[] = {
    {"almoxarifado ativo", "CODIGO_ALMOXARIFADO", 1, "", "ALMOX CENTRAL||1"},
    {"almoxarifado inativo", "CODIGO_ALMOXARIFADO", 9, "Almoxarifado não cadastrado ou inativo no Sistema!", "||"},
    {"almoxarifado desconhecido", "CODIGO_ALMOXARIFADO", 77, "Almoxarifado não cadastrado ou inativo no Sistema!",
     "||"},
    {"almoxarifado 0", "CODIGO_ALMOXARIFADO", 0, "", "?||0"},
    {"tipo EFD", "CODIGO_TIPO_EFD", "00", "", "Mercadoria para Revenda|1|00"},
    {"tipo EFD desconhecido", "CODIGO_TIPO_EFD", "99", "Tipo EFD não localizado!", "||99"},
    {"tipo EFD vazio", "CODIGO_TIPO_EFD", QVariant(), "", "|5|"},
    {"linha", "CODIGO_LINHA", 200, "", "EMBUTIDOS|2|200"},
    {"linha desconhecida", "CODIGO_LINHA", 999, "Linha não localizada!", "||999"},
    {"linha vazia", "CODIGO_LINHA", QVariant(), "", "|1|"},
    {"grupo ICMS", "CODIGO_GRUPO_ICMS", 20, "", "INDUSTRIALIZADOS|2|20"},
    {"grupo ICMS desconhecido", "CODIGO_GRUPO_ICMS", 99, "Grupo ICMS não localizado!", "||99"},
    {"grupo ICMS vazio", "CODIGO_GRUPO_ICMS", QVariant(), "", "|1|"},
    {"identificação", "CODIGO_IDENTIFICACAO", 1, "", "MATERIA-PRIMA||1"},
    {"identificação desconhecida", "CODIGO_IDENTIFICACAO", 55, "", "||55"},
    {"unidade", "CODIGO_UNIDADE_MEDIDA", "CX", "", "Caixa||CX"},
    {"marca desconhecida", "CODIGO_MARCA", 8, "", "||8"},
};

QString Nome(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

// A layout item by the names of its widgets ("DBRadioGroup1+DBRadioGroup2" for a box).
QString NomeDoItem(QLayoutItem* item) {
    if (QWidget* w = item->widget()) return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (QLayout* l = item->layout()) {
        QStringList nomes;
        for (int i = 0; i < l->count(); ++i)
            if (l->itemAt(i)->widget() || l->itemAt(i)->layout()) nomes << NomeDoItem(l->itemAt(i));
        return nomes.join(u'+');
    }
    return QStringLiteral("a spacer");
}

// Picks the row whose code (column 2) is `codigo` in the open search dialog and confirms it.
void Escolhe(const QString& codigo) {
    db::Query& q = *F_PesquisaGlobal->Query;
    for (q.First(); !q.Eof(); q.Next())
        if (q.FieldAt(1).AsString() == codigo) break;
    QTest::mouseClick(F_PesquisaGlobal->B_OK, Qt::LeftButton);
}

}  // namespace

class FamiliaDetalheTest : public QObject {
    Q_OBJECT
    CatalogoTeste t;

    // The fields of the look-up `b` (its code, the name it fills, the key it stores, the look-up
    // it leaves by) that the family's select does not read, each named; the select's failure.
    static QStringList CamposFora(const familia::BuscaFamilia* b) {
        FamiliaDados dados;
        try {
            dados.Q_Familia.Open();
        } catch (const std::exception& e) {
            return {QStringLiteral("the family's select: ") + QString::fromUtf8(e.what())};
        }
        QStringList faltas;
        for (const char* campo : {b->campo, b->descricao, b->chave, b->saidaPor})
            if (campo && !dados.Q_Familia.FindField(Nome(campo)))
                faltas << Nome(b->campo) + QStringLiteral(": ") + Nome(campo) +
                              QStringLiteral(" is no field of the family's select (ColunasFamilia.cpp)");
        return faltas;
    }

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
        t.Exec(QStringLiteral("DELETE FROM orvex_mat.familia"));
        t.DadosBasicosObrigatorios(false);
        t.Familia(40, "BOVINOS");
    }
    void cleanup() { t.Fim(); }

    // Each look-up's code, the name it fills, the key it stores and the look-up it leaves by
    // are fields of the family's select: a look-up whose column or join the column table lacks
    // fails here, named, before the tests below run its look-up.
    void camposDasBuscas() {
        QStringList faltas;
        for (const familia::BuscaFamilia& b : familia::BuscasFamilia()) faltas << CamposFora(&b);
        QVERIFY2(faltas.isEmpty(), qPrintable(faltas.join(QLatin1Char('\n'))));
    }

    // Every editable control of the editor bound to the family row is saved by the insert and
    // by the update (but the key, which the update finds the row by): its field's column, or the
    // key a look-up stores for a code read beside the row, written from the row's field of that
    // name. A value typed or looked up that a statement leaves out would be lost without a word;
    // fails naming the control, the field and the column.
    void controlesGravados() {
        QSet<QString> colunasFamilia;
        for (const QString& c : t.CommittedRows(QStringLiteral(
                 "SELECT upper(column_name) FROM information_schema.columns "
                 " WHERE table_schema = 'orvex_mat' AND table_name = 'familia'")))
            colunasFamilia.insert(c);
        QVERIFY(!colunasFamilia.isEmpty());
        auto lista = CriaJanela<TF_Familia>();
        TF_Familia_Detalhe& e = *lista->F_Familia_Detalhe;
        const db::UpdateSQL& upd = lista->Dados.Upd_Familia;
        static const QRegularExpression antigo(QStringLiteral(":OLD_([A-Za-z_0-9]+)"));
        const QString chave = antigo.match(upd.ModifySQL.Text()).captured(1).toUpper();
        QVERIFY2(!chave.isEmpty(), qPrintable(upd.ModifySQL.Text()));
        QStringList errados;
        QSet<QString> vistos;
        for (const auto& [nome, texto] : {std::pair{QStringLiteral("insert"), upd.InsertSQL.Text()},
                                          std::pair{QStringLiteral("update"), upd.ModifySQL.Text()}}) {
            QSet<QString> escritas;  // the columns written from the row's field of their name
            for (const auto& [coluna, valor] : familia_teste::Escritas(texto))
                if (valor == u':' + coluna) escritas.insert(coluna);
            QVERIFY2(!escritas.isEmpty(), qPrintable(texto));
            for (QWidget* w : e.findChildren<QWidget*>()) {
                auto* d = dynamic_cast<ui::DataControl*>(w);
                if (!d || d->DataSource() != &lista->Dados.DS_Familia || d->DataField().isEmpty()) continue;
                if (qobject_cast<QLabel*>(w)) continue;  // shown, never typed into
                const QString campo = d->DataField().toUpper();
                QStringList colunas;
                if (colunasFamilia.contains(campo)) colunas << campo;
                if (const familia::BuscaFamilia* b = familia::BuscaFamiliaDe(campo); b && b->chave) colunas << Nome(b->chave);
                if (colunas.isEmpty()) {
                    errados << w->objectName() + u' ' + campo +
                                   QStringLiteral(": no column of orvex_mat.familia, nor a look-up that stores a key");
                    continue;
                }
                vistos.insert(w->objectName());
                for (const QString& coluna : colunas) {
                    if (nome == u"update" && coluna == chave) continue;
                    if (!escritas.contains(coluna))
                        errados << w->objectName() + u' ' + campo + (coluna == campo ? QString() : QStringLiteral(" -> ") + coluna) +
                                       QStringLiteral(": not written by the family's ") + nome;
                }
            }
        }
        QVERIFY2(errados.isEmpty(), qPrintable(errados.join(QLatin1Char('\n'))));
        QVERIFY2(vistos.size() >= 16, qPrintable(QStringList(vistos.values()).join(u',')));
    }

    // No two items of a grid of the editor stand in one cell: each group's rows follow the
    // look-up table's order and the group's own rows come after them, so a row placed by hand
    // over another fails here, naming both.
    void linhasSemSobreposicao() {
        auto lista = CriaJanela<TF_Familia>();
        TF_Familia_Detalhe& e = *lista->F_Familia_Detalhe;
        QStringList sobrepostos;
        int grades = 0;
        for (QGridLayout* g : e.findChildren<QGridLayout*>()) {
            ++grades;
            std::map<std::pair<int, int>, QString> ocupadas;
            for (int i = 0; i < g->count(); ++i) {
                int linha = 0, coluna = 0, linhas = 0, colunas = 0;
                g->getItemPosition(i, &linha, &coluna, &linhas, &colunas);
                const QString nome = NomeDoItem(g->itemAt(i));
                for (int l = linha; l < linha + std::max(linhas, 1); ++l)
                    for (int c = coluna; c < coluna + std::max(colunas, 1); ++c) {
                        auto [onde, livre] = ocupadas.emplace(std::pair{l, c}, nome);
                        if (!livre)
                            sobrepostos << QStringLiteral("%1 and %2 in row %3, column %4 of %5")
                                               .arg(onde->second, nome)
                                               .arg(l)
                                               .arg(c)
                                               .arg(g->parentWidget() ? g->parentWidget()->objectName() : QString());
                    }
            }
        }
        QVERIFY(grades >= 3);  // the header and the two groups of defaults
        QVERIFY2(sobrepostos.isEmpty(), qPrintable(sobrepostos.join(QLatin1Char('\n'))));
    }

    void buscas_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QVariant>("codigo");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("resultado");
        for (const CasoBusca& c : kCasos)
            QTest::newRow(c.nome) << Nome(c.campo) << c.codigo << Nome(c.mensagem) << Nome(c.resultado);
    }
    void buscas() {
        QFETCH(QString, campo);
        QFETCH(QVariant, codigo);
        QFETCH(QString, mensagem);
        QFETCH(QString, resultado);
        const familia::BuscaFamilia* b = familia::BuscaFamiliaDe(campo);
        QVERIFY2(b && b->busca, qPrintable(campo + QStringLiteral(" has no look-up in familia::BuscasFamilia")));
        FamiliaDados dados;
        Recusa recusa;
        QString obtido;
        // A field the select lacks fails naming it (the exception's text), not as "unhandled".
        try {
            dados.Q_Familia.Open();
            dados.Q_Familia.Edit();
            dados.Q_Familia.FieldByName(Nome(b->descricao)).SetValue(QStringLiteral("?"));
            dados.Q_Familia.FieldByName(campo).SetValue(codigo);
            recusa = b->busca(dados.Q_Familia);
            obtido = dados.Q_Familia.FieldByName(Nome(b->descricao)).AsString() + '|' +
                     (b->chave ? dados.Q_Familia.FieldByName(Nome(b->chave)).AsString() : QString()) + '|' +
                     dados.Q_Familia.FieldByName(campo).AsString();
        } catch (const std::exception& e) {
            QFAIL(qPrintable(campo + QStringLiteral(": ") + QString::fromUtf8(e.what())));
        }
        QCOMPARE(recusa.mensagem, mensagem);
        QCOMPARE(recusa.aborta, !mensagem.isEmpty());  // a refusal cancels the exit
        QCOMPARE(obtido, resultado);
    }

    // Every look-up of the table has its cases above, and every case names a look-up of the
    // table: a new look-up without cases fails here, naming its column.
    void buscasTodasComCasos() {
        for (const familia::BuscaFamilia& b : familia::BuscasFamilia()) {
            if (!b.busca) continue;
            const bool temCasos =
                std::any_of(std::begin(kCasos), std::end(kCasos), [&](const CasoBusca& c) { return !qstrcmp(c.campo, b.campo); });
            QVERIFY2(temCasos, qPrintable(Nome(b.campo) + QStringLiteral(": a look-up with no cases in kCasos")));
        }
        for (const CasoBusca& c : kCasos) {
            const familia::BuscaFamilia* b = familia::BuscaFamiliaDe(Nome(c.campo));
            QVERIFY2(b && b->busca, qPrintable(Nome(c.nome) + QStringLiteral(": ") + Nome(c.campo) +
                                               QStringLiteral(" is no look-up of familia::BuscasFamilia")));
        }
    }

    // Each row of the table, in the editor: its edit bound to its column with its label and
    // search button beside it, F3 opening the row's own search, and leaving the edit running
    // its look-up (an unknown code: the look-up's description loses the "?" set before).
    void ligacao_data() {
        QTest::addColumn<QString>("campo");
        for (const familia::BuscaFamilia& b : familia::BuscasFamilia()) QTest::newRow(b.campo) << Nome(b.campo);
    }
    void ligacao() {
        QFETCH(QString, campo);
        const familia::BuscaFamilia& b = *familia::BuscaFamiliaDe(campo);
        const familia::BuscaFamilia* regra = b.saidaPor ? familia::BuscaFamiliaDe(Nome(b.saidaPor)) : (b.busca ? &b : nullptr);
        // The window's exit would throw through Qt's event loop over a field the select lacks.
        const QStringList fora = CamposFora(&b) + (regra ? CamposFora(regra) : QStringList());
        QVERIFY2(fora.isEmpty(), qPrintable(fora.join(QLatin1Char('\n'))));
        auto lista = CriaJanela<TF_Familia>();
        lista->show();
        TF_Familia_Detalhe& e = *lista->F_Familia_Detalhe;
        ui::DBEdit* edit = nullptr;
        ui::SpeedButton* botao = nullptr;
        QLabel* rotulo = nullptr;
        QString sql, descricao;
        bool saida = false;
        ui::Form::OnNextModal([&](ui::Form&) {
            e.PageControl1->SetActivePage(e.tabInformacoesIniciais);
            edit = e.findChild<ui::DBEdit*>(Nome(b.edit));
            botao = e.findChild<ui::SpeedButton*>(Nome(b.botao));
            rotulo = e.findChild<QLabel*>(Nome(b.rotulo));
            if (edit && botao) {
                saida = bool(edit->OnExit);
                if (regra) {
                    db::DataSet& ds = *edit->DataSource()->GetDataSet();
                    ds.FieldByName(Nome(regra->descricao)).SetValue(QStringLiteral("?"));
                    if (regra != &b) ds.FieldByName(Nome(regra->campo)).SetValue(QStringLiteral("98765"));
                    Digita(edit, QStringLiteral("98765"));
                    QTest::keyClick(edit, Qt::Key_Tab);
                    descricao = ds.FieldByName(Nome(regra->descricao)).AsString();
                }
                edit->setFocus(Qt::OtherFocusReason);
                ui::Form::OnNextModal([&](ui::Form& f) {
                    sql = F_PesquisaGlobal->Query->SQL.Text();
                    f.SetModalResult(app::mrCancel);
                });
                QTest::keyClick(edit, Qt::Key_F3);
                ui::Form::ClearModalHooks();
            }
            t.script.Answer(app::mrNo);
            e.B_Sair->Click();
        });
        lista->B_Altera->Click();
        QVERIFY2(edit, b.edit);
        QCOMPARE(edit->DataField(), campo);
        QVERIFY2(botao, b.botao);
        QVERIFY2(rotulo && rotulo->buddy() == edit, b.rotulo);
        QCOMPARE(rotulo->text(), Nome(b.legenda));
        QVERIFY2(e.tabInformacoesIniciais->isAncestorOf(edit), b.edit);
        QVERIFY2(!sql.isEmpty(), "F3 opened no search");
        QVERIFY2(sql.contains(b.pesquisa().sql.section(QLatin1Char('\n'), 0, 0)), qPrintable(sql));
        QCOMPARE(saida, regra != nullptr);
        if (regra) QVERIFY2(descricao != u"?", qPrintable(Nome(regra->descricao) + QStringLiteral(" untouched on exit")));
    }

    // The editor's look-ups are all in the table: a search button, a description or an F3
    // edit of the page of defaults that no row names fails here, naming it.
    void buscasSoPelaTabela() {
        auto lista = CriaJanela<TF_Familia>();
        TF_Familia_Detalhe& e = *lista->F_Familia_Detalhe;
        QStringList nomes;
        for (const familia::BuscaFamilia& b : familia::BuscasFamilia())
            nomes << Nome(b.edit) << Nome(b.botao) << Nome(b.texto);
        // The pages, not the page control (whose tab bar has buttons of its own).
        for (QWidget* pagina : {static_cast<QWidget*>(e.tabGeral), static_cast<QWidget*>(e.tabInformacoesIniciais)}) {
            // dynamic_cast: the controls' classes carry no meta-object of their own.
            for (QWidget* w : pagina->findChildren<QWidget*>()) {
                auto* edit = dynamic_cast<ui::DBEdit*>(w);
                if (!dynamic_cast<ui::SpeedButton*>(w) && !dynamic_cast<ui::DBText*>(w) && !(edit && edit->OnKeyDown))
                    continue;
                QVERIFY2(nomes.contains(w->objectName()),
                         qPrintable(w->objectName() + QStringLiteral(": a look-up in no row of familia::BuscasFamilia")));
            }
        }
    }

    // Through the window: leaving an edit with an unknown code shows the refusal, keeps the
    // focus there and clears what the refusal clears; the saved family keeps its line.
    void recusaPelaJanela_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("almoxarifado inativo") << "DBEdit5" << "9" << "Almoxarifado não cadastrado ou inativo no Sistema!";
        QTest::newRow("linha desconhecida") << "edtLinha" << "999" << "Linha não localizada!";
        QTest::newRow("grupo ICMS desconhecido") << "edtGrupoICMS" << "77" << "Grupo ICMS não localizado!";
    }
    void recusaPelaJanela() {
        QFETCH(QString, edit);
        QFETCH(QString, codigo);
        QFETCH(QString, mensagem);
        auto lista = CriaJanela<TF_Familia>();
        lista->show();
        TF_Familia_Detalhe& e = *lista->F_Familia_Detalhe;
        QWidget* foco = nullptr;
        QString texto;
        ui::Form::OnNextModal([&](ui::Form&) {
            e.PageControl1->SetActivePage(e.tabInformacoesIniciais);
            auto* campo = e.findChild<ui::DBEdit*>(edit);
            Digita(campo, codigo);
            QTest::keyClick(campo, Qt::Key_Tab);
            foco = QApplication::focusWidget();
            texto = campo->text();
            t.script.Answer(app::mrNo);
            e.B_Sair->Click();
        });
        lista->B_Altera->Click();
        QVERIFY(!t.script.shown.empty());
        QCOMPARE(t.script.shown.front().text, mensagem);
        QCOMPARE(t.script.shown.front().type, app::MsgType::Information);
        QVERIFY(foco);
        QCOMPARE(foco->objectName(), edit);
        QCOMPARE(texto, edit == "DBEdit5" ? QString() : codigo);
        QCOMPARE(t.Coluna(40, "sequencial_linha"), QString("1"));
    }

    // Leaving "Espécie Volume" runs the line's exit: a line code that no exit has checked yet
    // is refused there and the focus stays in the edit; a known one gets its name and key.
    void especieVolumeSaiPelaLinha_data() {
        QTest::addColumn<int>("linha");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        QTest::addColumn<QString>("nome");
        QTest::newRow("linha desconhecida") << 999 << "Linha não localizada!" << "edtEspecieVolume" << "";
        QTest::newRow("linha conhecida") << 200 << "" << "" << "EMBUTIDOS";
    }
    void especieVolumeSaiPelaLinha() {
        QFETCH(int, linha);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        QFETCH(QString, nome);
        auto lista = CriaJanela<TF_Familia>();
        lista->show();
        TF_Familia_Detalhe& e = *lista->F_Familia_Detalhe;
        QString focado, descricao;
        ui::Form::OnNextModal([&](ui::Form&) {
            e.PageControl1->SetActivePage(e.tabInformacoesIniciais);
            db::DataSet& ds = *e.edtLinha->DataSource()->GetDataSet();
            ds.FieldByName(QStringLiteral("CODIGO_LINHA")).SetValue(linha);
            ds.FieldByName(QStringLiteral("DESCRICAO_LINHA")).Clear();
            Digita(e.edtEspecieVolume, "CAIXA");
            QTest::keyClick(e.edtEspecieVolume, Qt::Key_Tab);
            if (QWidget* w = QApplication::focusWidget(); w && !mensagem.isEmpty()) focado = w->objectName();
            descricao = ds.FieldByName(QStringLiteral("DESCRICAO_LINHA")).AsString();
            t.script.Answer(app::mrNo);
            e.B_Sair->Click();
        });
        lista->B_Altera->Click();
        QCOMPARE(t.script.shown.empty() || t.script.shown.front().text == u"Dados alterados. Deseja gravar o registro?"
                     ? QString()
                     : t.script.shown.front().text,
                 mensagem);
        QCOMPARE(focado, foco);
        QCOMPARE(descricao, nome);
    }

    // F3 opens the field's own search (the warehouse's with the search text); the chosen row
    // fills the field, its name and its key, and the saved family stores them.
    void pesquisaF3_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<bool>("palavra");
        QTest::addColumn<QString>("escolha");
        QTest::addColumn<QString>("gravado");  // select of the stored value
        QTest::addColumn<QString>("valor");
        QTest::newRow("almoxarifado") << "DBEdit5" << "v_almoxarifado" << true << "1" << "codigo_almoxarifado" << "1";
        QTest::newRow("tipo EFD") << "edtTipoEFD" << "TIPO_ITEM_EFD" << false << "00" << "id_tipo_item_efd" << "1";
        QTest::newRow("linha") << "edtLinha" << "Linha" << false << "200" << "sequencial_linha" << "2";
        QTest::newRow("grupo ICMS") << "edtGrupoICMS" << "GRUPO_ICMS" << false << "20" << "sequencial_grupo_icms" << "2";
        QTest::newRow("espécie") << "edtEspecieVolume" << "ESPECIE_VOLUME" << false << "FARDO" << "especie_volume"
                                 << "FARDO";
        QTest::newRow("marca") << "DBEdit1" << "marca" << false << "1" << "codigo_marca" << "1";
    }
    void pesquisaF3() {
        QFETCH(QString, edit);
        QFETCH(QString, tabela);
        QFETCH(bool, palavra);
        QFETCH(QString, escolha);
        QFETCH(QString, gravado);
        QFETCH(QString, valor);
        auto lista = CriaJanela<TF_Familia>();
        lista->show();
        TF_Familia_Detalhe& e = *lista->F_Familia_Detalhe;
        QString sql;
        bool painel = false;
        ui::Form::OnNextModal([&](ui::Form&) {
            e.PageControl1->SetActivePage(e.tabInformacoesIniciais);
            auto* campo = e.findChild<ui::DBEdit*>(edit);
            campo->setFocus(Qt::OtherFocusReason);
            ui::Form::OnNextModal([&](ui::Form&) {
                sql = F_PesquisaGlobal->Query->SQL.Text();
                painel = F_PesquisaGlobal->Panel1->isVisible();
                Escolhe(escolha);
            });
            QTest::keyClick(campo, Qt::Key_F3);
            QTest::mouseClick(e.B_Grava, Qt::LeftButton);
        });
        lista->B_Altera->Click();
        QVERIFY2(sql.contains(tabela, Qt::CaseInsensitive), qPrintable(sql));
        QCOMPARE(painel, palavra);
        QCOMPARE(t.script.shown.size(), size_t(0));
        QCOMPARE(t.Coluna(40, gravado), valor);
    }

    // A login that may not change the family: the search buttons are disabled and F3 opens
    // no search.
    void consultaSemPesquisa() {
        t.Permissoes(0, 1, 0);
        auto lista = CriaJanela<TF_Familia>();
        lista->show();
        TF_Familia_Detalhe& e = *lista->F_Familia_Detalhe;
        bool desabilitados = false, abriu = false;
        ui::Form::OnNextModal([&](ui::Form&) {
            desabilitados = !e.b_Linha->isEnabled() && !e.btnGrupoICMS->isEnabled() && !e.btnEspecieVolume->isEnabled();
            e.PageControl1->SetActivePage(e.tabInformacoesIniciais);
            ui::Form::OnNextModal([&](ui::Form& f) {
                abriu = true;
                f.SetModalResult(app::mrCancel);
            });
            e.edtLinha->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(e.edtLinha, Qt::Key_F3);
            ui::Form::ClearModalHooks();
            e.B_Sair->Click();
        });
        lista->B_Altera->Click();
        QVERIFY(desabilitados);
        QVERIFY(!abriu);
    }

    // With the button enabled, F3 still opens no search in a read-only edit or beside a hidden
    // button (it used to look only at the button being enabled).
    void pesquisaSoLiberada_data() {
        QTest::addColumn<QString>("estado");
        QTest::newRow("campo somente leitura") << "leitura";
        QTest::newRow("botão oculto") << "oculto";
        QTest::newRow("liberada") << "";
    }
    void pesquisaSoLiberada() {
        QFETCH(QString, estado);
        auto lista = CriaJanela<TF_Familia>();
        lista->show();
        TF_Familia_Detalhe& e = *lista->F_Familia_Detalhe;
        bool abriu = false, habilitado = false;
        ui::Form::OnNextModal([&](ui::Form&) {
            e.PageControl1->SetActivePage(e.tabInformacoesIniciais);
            habilitado = e.b_Linha->isEnabled();
            if (estado == u"leitura") e.edtLinha->SetReadOnly(true);
            if (estado == u"oculto") e.b_Linha->hide();
            ui::Form::OnNextModal([&](ui::Form& f) {
                abriu = true;
                f.SetModalResult(app::mrCancel);
            });
            e.edtLinha->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(e.edtLinha, Qt::Key_F3);
            ui::Form::ClearModalHooks();
            e.B_Sair->Click();
        });
        lista->B_Altera->Click();
        QVERIFY(habilitado);
        QCOMPARE(abriu, estado.isEmpty());
    }

    // The close question keeps the push letters: Cancel leaves the window open with its
    // operation, Yes saves as the button would (pushed as a change); once closed both are "N".
    void fechaComPergunta() {
        auto lista = CriaJanela<TF_Familia>();
        lista->show();
        TF_Familia_Detalhe& e = *lista->F_Familia_Detalhe;
        QStringList letras;
        QString depoisDoCancel;
        ui::Form::OnNextModal([&](ui::Form&) {
            e.OnCommit = [&](bool) { letras << e.Tipo_Operacao + '/' + e.EnviaWebHooks; };
            Digita(e.DBEdit2, "bovinos premium");
            t.script.Answer(app::mrCancel);
            e.B_Sair->Click();
            QTRY_COMPARE(t.script.shown.size(), size_t(1));  // the close runs once events are handled
            depoisDoCancel = e.Tipo_Operacao + '/' + e.EnviaWebHooks;
            t.script.Answer(app::mrYes);
            e.B_Sair->Click();
        });
        lista->B_Altera->Click();
        QCOMPARE(t.script.LastText(), QString("Dados alterados. Deseja gravar o registro?"));
        QCOMPARE(t.script.shown.size(), size_t(2));
        QCOMPARE(depoisDoCancel, QString("U/"));
        QCOMPARE(letras, QStringList({"U/S"}));
        QCOMPARE(t.Coluna(40, "nome"), QString("BOVINOS PREMIUM"));
        QCOMPARE(e.Tipo_Operacao + '/' + e.EnviaWebHooks, QString("N/N"));
    }

    // Another user renames the family while this editor is open: this save (of another field)
    // is refused with the question and writes nothing; Yes reads the family as it now stands,
    // and the next save keeps the other user's name.
    void outroUsuarioGravouAntes() {
        auto lista = CriaJanela<TF_Familia>();
        lista->show();
        TF_Familia_Detalhe& e = *lista->F_Familia_Detalhe;
        bool gravou = true, gravouDepois = false;
        QString pergunta, nome, lido;
        ui::Form::OnNextModal([&](ui::Form&) {
            e.MainTable->FieldByName(QStringLiteral("LEAD_TIME")).SetValue(7);
            t.Committed(QStringLiteral("UPDATE orvex_mat.familia SET nome = 'BOVINOS DO OUTRO' WHERE codigo_familia = 40 "
                                       "RETURNING 1"));
            t.script.Answer(app::mrYes);
            gravou = app::Guard([&] { e.Grava(); });
            pergunta = t.script.LastText();
            nome = t.Coluna(40, "nome") + '/' + t.Coluna(40, "lead_time");
            lido = e.DBEdit2->text() + '/' + e.MainTable->FieldByName(QStringLiteral("LEAD_TIME")).AsString();
            e.MainTable->FieldByName(QStringLiteral("LEAD_TIME")).SetValue(9);
            gravouDepois = app::Guard([&] { e.Grava(); });
            e.B_Sair->Click();
        });
        lista->B_Altera->Click();
        QVERIFY(!gravou);
        QVERIFY(pergunta.startsWith(QStringLiteral("Este registro foi alterado por outro usuário")));
        QCOMPARE(nome, QString("BOVINOS DO OUTRO/0"));
        QCOMPARE(lido, QString("BOVINOS DO OUTRO/0"));
        QVERIFY2(gravouDepois, qPrintable(Mostradas(t.script)));
        QCOMPARE(t.Coluna(40, "nome") + '/' + t.Coluna(40, "lead_time"), QString("BOVINOS DO OUTRO/9"));
    }
};

QTEST_MAIN(FamiliaDetalheTest)
#include "familia_detalhe_tests.moc"
