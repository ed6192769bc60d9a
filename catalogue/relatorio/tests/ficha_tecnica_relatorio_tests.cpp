// The technical-sheet report on a test database with the demo rows: the PDF of each layout read
// back with pdftotext (sections shown and hidden, nutrition table in two columns, revisions,
// packaging materials of a three-level sheet, photos), the fiscal sheet, the PDF's folder and
// name, the IN-clause rows left by an earlier operation, a PDF that cannot be written, and the
// window's checks and previews.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QProcess>
#include <QTest>

#include "CatalogoTeste.h"
#include "Telas.h"
#include "U_Preview.h"
#include "app/Application.h"
#include "catalogue/produto/editor/filhas/RegrasFilhasProduto.h"
#include "catalogue/relatorio/U_RFichaTecnica.h"
#include "core/Exceptions.h"
#include "report/Render.h"
#include "report/Text.h"
#include "orvex_testdb/paths.h"
#include "NomesIguais.h"

namespace {

QString Executa(const QString& programa, const QStringList& args) {
    QProcess p;
    p.start(programa, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString Texto(const QString& pdf) { return Executa(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}); }

// The lines of the text, their runs of blanks made one blank (columns stay in their order).
QStringList Linhas(const QString& texto) {
    QStringList out;
    for (QString l : texto.split(QLatin1Char('\n'))) {
        l = l.simplified();
        if (!l.isEmpty()) out << l;
    }
    return out;
}

// Index of the first line holding every one of the parts, in that order; -1 when none does.
int Linha(const QStringList& linhas, const QStringList& partes) {
    for (int i = 0; i < linhas.size(); ++i) {
        qsizetype pos = 0;
        bool ok = true;
        for (const QString& p : partes) {
            pos = linhas[i].indexOf(p, pos);
            if (pos < 0) {
                ok = false;
                break;
            }
            pos += p.size();
        }
        if (ok) return i;
    }
    return -1;
}

// The sizes of the pictures in the PDF, "width x height", one per picture drawn.
QStringList Imagens(const QString& pdf) {
    QStringList l = Executa(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split('\n', Qt::SkipEmptyParts);
    QStringList tamanhos;
    for (int i = 2; i < l.size(); ++i) {  // after the two header lines
        const QStringList c = l[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (c.size() > 4 && c[2] == QLatin1String("image")) tamanhos << c[3] + QStringLiteral("x") + c[4];
    }
    return tamanhos;
}

}  // namespace

class FichaTecnicaRelatorioTest : public QObject {
    Q_OBJECT
    TestBanco banco;
    app::DialogScript script;
    double toscana = 0;  // product 201: three-level sheet, nutrition, revisions 1-3, photos
    double picanha = 0;  // product 101: no sheet, no revisions

    JanelaTeste<TF_RFichaTecnica> Janela() { return CriaJanela<TF_RFichaTecnica>(); }

private slots:
    void initTestCase() {
        if (!banco.Abre()) QSKIP("needs the private cluster (ORVEX_PGHOST)");
        QVERIFY(ExecutaPasta(banco.Superusuario(), QString::fromStdString(orvex::testdb::SourcePath("/db/demo"))));
        banco.Exec(QStringLiteral("SELECT set_config('orvex.empresa', '1', false)"));
        toscana = banco.Committed("SELECT sequencial_produto FROM orvex_ven.produto WHERE codigo_produto = 201").toDouble();
        picanha = banco.Committed("SELECT sequencial_produto FROM orvex_ven.produto WHERE codigo_produto = 101").toDouble();
        QVERIFY(toscana > 0 && picanha > 0);
    }
    void init() {
        script.Clear();
        app::SetDialogScript(&script);
        ui::Form::ClearModalHooks();
    }
    void cleanup() {
        app::SetDialogScript(nullptr);
        ui::Form::ClearModalHooks();
    }

    // The research-and-development layout of the demo sausage, every section shown.
    void pdfDoLayoutPD() {
        RelatorioFichaTecnica r;
        const QString pdf = r.gerarPDF(toscana, ltPD);
        const QString texto = Texto(pdf);
        const QStringList l = Linhas(texto);
        QVERIFY2(texto.contains(QStringLiteral("FICHA TÉCNICA DE CORTES \"IN NATURA\"")), qPrintable(texto));
        QVERIFY(Linha(l, {"NÚMERO DA REVISÃO", "003"}) >= 0);
        QVERIFY(Linha(l, {"PÁGINAS", "1/"}) >= 0);
        // The header holds the logo, the title and the four data, nothing of the product.
        {
            r.tipoRelatorio = QStringLiteral("P");
            const report::DocumentPtr doc = r.Principal().Prepare();
            QVERIFY(!doc->pages.empty());
            double corpo = 1e9;
            for (const report::Item& i : doc->pages.front().items)
                if (const auto* t = std::get_if<report::TextItem>(&i); t && t->text == u"Descrição de Tipo:")
                    corpo = t->rect.top();
            QVERIFY(corpo < 1e9);
            QStringList cabecalho;
            for (const report::Item& i : doc->pages.front().items)
                if (const auto* t = std::get_if<report::TextItem>(&i); t && t->rect.bottom() <= corpo && !t->text.isEmpty())
                    cabecalho << t->text;
            cabecalho.sort();
            QCOMPARE(cabecalho.filter(QRegularExpression(QStringLiteral("^\\d+/\\d+$"))).size(), 1);
            cabecalho.removeIf([](const QString& t) { return QRegularExpression(QStringLiteral("^\\d+/\\d+$")).match(t).hasMatch(); });
            const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
            cabecalho.removeAll(hoje);
            cabecalho.removeIf([](const QString& t) { return QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}$")).match(t).hasMatch(); });
            QCOMPARE(cabecalho, QStringList({"003", "DATA DA REVISÃO", "DATA DE EMISSÃO", "FICHA TÉCNICA DE CORTES \"IN NATURA\"",
                                             "NÚMERO DA REVISÃO", "PÁGINAS"}));
        }
        QVERIFY(Linha(l, {"Descrição de Tipo:", "LINGUIÇA TOSCANA CONGELADA"}) >= 0);
        QVERIFY(Linha(l, {"GTIN-13:", "7891234562016", "GTIN-14:", "17891234562013"}) >= 0);
        QVERIFY(Linha(l, {"Temp. de Conservação:", "-12 °C ou mais frio"}) >= 0);
        QVERIFY(Linha(l, {"Staphylococcus coagulase positiva", "Até 5x10³ UFC/g"}) >= 0);
        // Five nutrition rows: 1-3 on the left, 4-5 on the right of lines 1-2.
        const int n1 = Linha(l, {"Valor energético", "215 kcal = 903 kJ", "11%", "Gorduras totais", "17 g", "31%"});
        QVERIFY2(n1 >= 0, qPrintable(texto));
        QCOMPARE(Linha(l, {"Carboidratos", "1,2 g", "0%", "Sódio", "820 mg", "34%"}), n1 + 1);
        QCOMPARE(Linha(l, {"Proteínas", "14 g", "19%"}), n1 + 2);
        QVERIFY(!l[n1 + 2].contains(QStringLiteral("Sódio")));
        QVERIFY(texto.contains(QStringLiteral("** Não estabelecidos")));
        QVERIFY(texto.contains(QStringLiteral("Linguiça frescal de carne suína")));
        // Packaging materials of the sheet and of its component sheets, two levels down.
        const int prim = Linha(l, {"EMBALAGEM PRIMÁRIA"}), sec = Linha(l, {"EMBALAGEM SECUNDÁRIA"});
        QVERIFY(prim >= 0 && sec > prim);
        for (const char* m : {"90003 BANDEJA ISOPOR 1KG", "90004 FILME PVC", "90010 ETIQUETA TÉRMICA 100X50"}) {
            const int i = Linha(l, {QString::fromUtf8(m)});
            QVERIFY2(i > prim && i < sec, m);
        }
        for (const char* m : {"90005 CAIXA PAPELÃO 20KG", "90009 FITA ADESIVA 48MM", "90011 ETIQUETA DE CAIXA 100X150"})
            QVERIFY2(Linha(l, {QString::fromUtf8(m)}) > sec, m);
        // Revisions: the inclusion row, then each number.
        const int r0 = Linha(l, {"000", "INCLUSÃO"});
        QVERIFY(r0 > sec);
        QCOMPARE(Linha(l, {"001", "Inclusão da ficha técnica"}), r0 + 1);
        QCOMPARE(Linha(l, {"003", "Redução do sal"}), r0 + 3);
        QVERIFY(Linha(l, {"Elaboração:", "ADMINISTRADOR DO SISTEMA"}) >= 0);
        QVERIFY(Linha(l, {"CORVALIS Software", "Usuário:", "Emissão:", "Pag.:"}) >= 0);
        // The logo on both pages; the product photo (PNG), the primary packaging's (a JPEG named
        // .png) and the secondary packaging's (BMP).
        QStringList imagens = Imagens(pdf);
        imagens.sort();
        QCOMPARE(imagens, QStringList({"200x130", "240x150", "48x20", "48x20", "96x56"}));
    }

    // What each layout shows of the same product.
    void layouts_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("regiao");
        QTest::addColumn<bool>("idiomas");
        QTest::addColumn<bool>("nutricional");
        QTest::addColumn<bool>("materiais");
        QTest::addColumn<bool>("revisoes");
        QTest::newRow("comercial") << int(ltComercial) << true << false << true << false << false;
        QTest::newRow("exportacao") << int(ltExportacao) << false << true << false << false << false;
        QTest::newRow("fabrica") << int(ltFabrica) << true << false << true << true << false;
        QTest::newRow("pd") << int(ltPD) << true << false << true << true << true;
    }
    void layouts() {
        QFETCH(int, layout);
        QFETCH(bool, regiao);
        QFETCH(bool, idiomas);
        QFETCH(bool, nutricional);
        QFETCH(bool, materiais);
        QFETCH(bool, revisoes);
        banco.Exec(QStringLiteral("DELETE FROM orvex_ven.produto_pcp WHERE sequencial_produto = %1").arg(toscana));
        banco.Exec(QStringLiteral("INSERT INTO orvex_ven.produto_pcp VALUES (nextval('orvex_ven.sq_produto_pcp'), 2, %1, "
                                  "'TUSCAN SAUSAGE', 'FROZEN TUSCAN SAUSAGE')")
                       .arg(toscana));
        RelatorioFichaTecnica r;
        const QString texto = Texto(r.gerarPDF(toscana, TLayoutType(layout)));
        QCOMPARE(texto.contains(QStringLiteral("Descrição de Tipo:")), regiao);
        QCOMPARE(texto.contains(QStringLiteral("FROZEN TUSCAN SAUSAGE")), idiomas);
        QCOMPARE(texto.contains(QStringLiteral("Descrição Inglês")), idiomas);
        QCOMPARE(texto.contains(QStringLiteral("INFORMAÇÃO NUTRICIONAL")), nutricional);
        QCOMPARE(texto.contains(QStringLiteral("BANDEJA ISOPOR 1KG")), materiais);
        QCOMPARE(texto.contains(QStringLiteral("INCLUSÃO")), revisoes);
        // In every layout: data, standards, characteristics, packaging texts.
        for (const char* s : {"Código Produto:", "CARACTERÍSTICAS DA QUALIDADE", "PADRÃO MICROBIOLÓGICO",
                              "CARACTERÍSTICAS PRODUTO", "EMBALAGEM PRIMÁRIA", "EMBALAGEM SECUNDÁRIA", "Bandeja de isopor"})
            QVERIFY2(texto.contains(QString::fromUtf8(s)), s);
        banco.Exec(QStringLiteral("DELETE FROM orvex_ven.produto_pcp WHERE sequencial_produto = %1").arg(toscana));
    }

    // The numbers in the product's texts as a number joined to a text reads: the decimal comma,
    // no trailing zeros of the column's scale, no thousands' separator.
    void numerosDosTextos() {
        const QString antes = banco.Committed(QStringLiteral(
            "SELECT concat_ws('|', coalesce(peso_bruto::text, 'NULL'), coalesce(peso_peca_minimo::text, 'NULL'), "
            "coalesce(peso_peca_maximo::text, 'NULL'), coalesce(quantidade_minima_pecas::text, 'NULL'), "
            "coalesce(quantidade_maxima_pecas::text, 'NULL')) FROM orvex_ven.produto WHERE sequencial_produto = %1")
                                               .arg(toscana));
        banco.Committed(QStringLiteral("UPDATE orvex_ven.produto SET peso_bruto = 20.500, peso_peca_minimo = 0.950, "
                                       "peso_peca_maximo = 1.125, quantidade_minima_pecas = 6, quantidade_maxima_pecas = 1234.500 "
                                       "WHERE sequencial_produto = %1 RETURNING 1").arg(toscana));
        RelatorioFichaTecnica r;
        const QString texto = Texto(r.gerarPDF(toscana, ltPD));
        const QStringList l = Linhas(texto);
        const QStringList v = antes.split(u'|');
        banco.Committed(QStringLiteral("UPDATE orvex_ven.produto SET peso_bruto = %2, peso_peca_minimo = %3, "
                                       "peso_peca_maximo = %4, quantidade_minima_pecas = %5, quantidade_maxima_pecas = %6 "
                                       "WHERE sequencial_produto = %1 RETURNING 1")
                            .arg(toscana)
                            .arg(v.value(0, "NULL"), v.value(1, "NULL"), v.value(2, "NULL"), v.value(3, "NULL"),
                                 v.value(4, "NULL")));
        QVERIFY2(Linha(l, {"Peso Médio por Caixa:", "20,5 kg"}) >= 0, qPrintable(texto));
        QVERIFY2(Linha(l, {"Classificação de Peso da Peça:", "0,95 kg à 1,125 kg"}) >= 0, qPrintable(texto));
        QVERIFY2(Linha(l, {"Qtde. Peças por Caixa:", "6 à 1234,5 pças"}) >= 0, qPrintable(texto));
    }

    // The demo's GTIN rows (this suite loads the demo) hold bar codes, not the product's code:
    // each passes the rule of its standard that the GTIN record window checks on every save.
    void gtinsDoDemoPassamNaRegra() {
        const QStringList linhas = banco.CommittedRows(QStringLiteral(
            "SELECT p.codigo_produto || ' | ' || e.padrao || ' | ' || e.codigo_ean FROM orvex_ven.produto_ean e "
            "JOIN orvex_ven.produto p USING (sequencial_produto) ORDER BY e.id_produto_ean"));
        QVERIFY(linhas.size() >= 6);
        QStringList recusados;
        for (const QString& l : linhas) {
            const QStringList c = l.split(QStringLiteral(" | "));
            const QString recusa = produto::filhas::regras::RecusaGtin(c[1], c[2]);
            if (!recusa.isEmpty() || c[2] == c[0]) recusados << l + QStringLiteral(": ") + recusa;
        }
        COMPARA_NOMES(recusados, QStringList());
    }

    // The export layout prints every language's line with its own letters: the English, Russian
    // and Chinese descriptions come back from the PDF as stored, each in a font the PDF embeds.
    void idiomasComSuasLetras() {
        RelatorioFichaTecnica r;
        const QString pdf = r.gerarPDF(picanha, ltExportacao);
        const QString texto = Texto(pdf);
        for (const char* s : {"BEEF RUMP CAP", "ГОВЯДИНА", "牛肉"})
            QVERIFY2(texto.contains(QString::fromUtf8(s)), s);
        // Every font of the PDF is embedded (pdffonts: the "emb" column).
        const QStringList fontes = Executa(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        QVERIFY(!fontes.isEmpty());
        // Among them a font that has the Chinese letters (the PDF names fonts without blanks,
        // after a subset prefix).
        bool chines = false;
        for (const QString& f : fontes) {
            const QStringList c = f.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QVERIFY2(c.size() > 4 && c[c.size() - 5] == QLatin1String("yes"), qPrintable(f));
            const QString nome = c[0].section(QLatin1Char('+'), -1);
            for (QString familia : QFontDatabase::families(QFontDatabase::SimplifiedChinese))
                if (nome.startsWith(familia.remove(QLatin1Char(' ')), Qt::CaseInsensitive)) chines = true;
        }
        QVERIFY2(chines, qPrintable(fontes.join(QLatin1Char('\n'))));
    }

    // A product without revisions and without sheet: revision 000 in the header, one revisions
    // row, empty material lists, no nutrition rows.
    void produtoSemRevisoesNemFicha() {
        RelatorioFichaTecnica r;
        const QStringList l = Linhas(Texto(r.gerarPDF(picanha, ltPD)));
        QVERIFY(Linha(l, {"NÚMERO DA REVISÃO", "000"}) >= 0);
        const int r0 = Linha(l, {"000", "INCLUSÃO"});
        QVERIFY(r0 >= 0);
        QCOMPARE(Linha(l, {"001"}), -1);
        // Both lists show their column headers and nothing below.
        int cabecalhos = 0;
        for (const QString& s : l) cabecalhos += s.startsWith(QStringLiteral("CÓDIGO DESCRIÇÃO")) ? 1 : 0;
        QCOMPARE(cabecalhos, 2);
        QCOMPARE(Linha(l, {"9000"}), -1);
    }

    // A revision text wider than its estimate of 150 characters a line: the row grows with it
    // and its bottom rule stays below the last line.
    void revisaoLongaCabeNaLinha() {
        banco.Exec(QStringLiteral("INSERT INTO orvex_pcp.revisao_ficha_tecnica (id_revisao_ficha_tecnica, sequencial_produto, "
                                  "numero_revisao, descritivo) VALUES (nextval('orvex_pcp.sq_revisao_ficha_tecnica'), %1, 4, "
                                  "repeat('MMMMMMMMMM ', 25))")
                       .arg(toscana));
        RelatorioFichaTecnica r;
        r.gerarPDF(toscana, ltPD);
        r.tipoRelatorio = QStringLiteral("P");
        const report::DocumentPtr doc = r.Principal().Prepare();
        banco.Exec(QStringLiteral("DELETE FROM orvex_pcp.revisao_ficha_tecnica WHERE numero_revisao = 4"));
        double topo = 1e9, fundo = -1;
        const report::Page* pagina = nullptr;
        for (const report::Page& p : doc->pages)
            for (const report::Item& i : p.items)
                if (const auto* t = std::get_if<report::TextItem>(&i); t && t->text.startsWith(QStringLiteral("MMMMMMMMMM"))) {
                    topo = std::min(topo, t->rect.top());
                    fundo = std::max(fundo, t->rect.bottom());
                    pagina = &p;
                }
        QVERIFY(pagina);
        QVERIFY2(fundo - topo > 8, "the text takes more than one estimated line");
        bool regua = false;
        for (const report::Item& i : pagina->items)
            if (const auto* l = std::get_if<report::LineItem>(&i); l && l->from.y() == l->to.y() && l->to.x() - l->from.x() > 150) {
                QVERIFY2(!(l->from.y() > topo + 0.01 && l->from.y() < fundo - 0.01), "a rule crosses the text");
                regua |= l->from.y() >= fundo - 0.01 && l->from.y() < fundo + 3;
            }
        QVERIFY(regua);
    }

    // A framed text taller than a page (235 lines) goes on over the next pages, every line
    // read back from the PDF once and in order, nothing over the page footer; long values of
    // the product's region and data wrap inside their cells: the type's description of 200
    // characters, a SIF registration and a temperature of 60.
    void textosLongos_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("campo");
        QTest::newRow("C, secundária") << int(ltComercial) << QStringLiteral("descritivo_emb_secundaria");
        QTest::newRow("F, secundária") << int(ltFabrica) << QStringLiteral("descritivo_emb_secundaria");
        QTest::newRow("P, secundária") << int(ltPD) << QStringLiteral("descritivo_emb_secundaria");
        QTest::newRow("P, características") << int(ltPD) << QStringLiteral("caracteristica_produto");
        QTest::newRow("F, primária") << int(ltFabrica) << QStringLiteral("descritivo_embalagem_primaria");
    }
    void textosLongos() {
        QFETCH(int, layout);
        QFETCH(QString, campo);
        QStringList linhas;
        for (int i = 1; i <= 235; ++i) linhas << QStringLiteral("Linha %1 ok.").arg(i, 3, 10, QLatin1Char('0'));
        QString tipo;
        for (int i = 1; tipo.size() < 200; ++i) tipo += QStringLiteral("CORTE%1 ").arg(i);
        tipo = tipo.left(200).trimmed();
        const QString sif = QStringLiteral("SIF 4567 / DIPOA 0123-45 / Registro 2024/000123 Lote A-99 X").leftJustified(60, QLatin1Char('Z'));
        const QString temperatura = QStringLiteral("Entre -18 °C e -12 °C, sem descongelar e recongelar nunca!!").leftJustified(60, QLatin1Char('!'));
        // The copy of the row is the superuser's (the logins make no tables, temporary or not).
        banco.Admin(QStringLiteral("DROP TABLE IF EXISTS public.copia_produto_201; CREATE TABLE public.copia_produto_201 AS "
                                  "SELECT * FROM orvex_ven.produto WHERE sequencial_produto = %1").arg(toscana));
        banco.Exec(QStringLiteral("UPDATE orvex_ven.produto SET %1 = '%2', descricao_ministerio = '%3', registro_rotulo = '%4', "
                                  "temperatura_conservacao = '%5' WHERE sequencial_produto = %6")
                       .arg(campo, linhas.join(QLatin1Char('\n')), tipo, sif, temperatura)
                       .arg(toscana));
        RelatorioFichaTecnica r;
        const QString pdf = r.gerarPDF(toscana, TLayoutType(layout));
        const QString texto = Executa(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        r.tipoRelatorio = QStringLiteral("CEFP").mid(layout, 1);
        const report::DocumentPtr doc = r.Principal().Prepare();
        banco.Admin(QStringLiteral("UPDATE orvex_ven.produto p SET %1 = c.%1, descricao_ministerio = c.descricao_ministerio, "
                                  "registro_rotulo = c.registro_rotulo, temperatura_conservacao = c.temperatura_conservacao "
                                  "FROM public.copia_produto_201 c WHERE p.sequencial_produto = c.sequencial_produto; "
                                  "DROP TABLE public.copia_produto_201")
                       .arg(campo));

        QStringList lidas;
        for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("Linha \\d{3} ok\\.")).globalMatch(texto))
            lidas << m.captured();
        QCOMPARE(lidas, linhas);
        QString corrido = texto;
        corrido.remove(QRegularExpression(QStringLiteral("\\s")));
        for (const QString& v : {tipo, sif, temperatura})
            QVERIFY2(corrido.contains(QString(v).remove(QRegularExpression(QStringLiteral("\\s")))), qPrintable(v));

        const report::Report& rel = r.Principal();
        const double rodape = rel.Page.Size().height() - rel.Page.bottom - 7;
        QVERIFY(doc->PageCount() >= 4);
        int paginasComLinhas = 0;
        for (const report::Page& p : doc->pages) {
            bool temLinhas = false;
            for (const report::Item& i : p.items) {
                QRectF caixa;
                if (const auto* t = std::get_if<report::TextItem>(&i)) {
                    caixa = t->rect;
                    temLinhas |= t->text.startsWith(QStringLiteral("Linha "));
                    // every text fits the width it is given: nothing cut at a cell's or the page's edge
                    if (!t->text.isEmpty() && !t->pageText)
                        QVERIFY2(report::TextWidth(t->font, t->text) <= t->rect.width() + 0.05, qPrintable(t->text));
                } else if (const auto* rc = std::get_if<report::RectItem>(&i)) {
                    caixa = rc->rect;
                } else if (const auto* l = std::get_if<report::LineItem>(&i)) {
                    caixa = QRectF(l->from, l->to).normalized();
                }
                if (caixa.top() < rodape - 0.01) QVERIFY2(caixa.bottom() <= rodape + 0.01, "over the page footer");
            }
            paginasComLinhas += temLinhas;
        }
        QVERIFY(paginasComLinhas >= 3);
    }

    // Sheets that use each other (A uses B, B uses A): the material lists end where a sheet comes
    // back, each material listed once, and the PDF is written.
    void fichasEmCiclo() {
        banco.Exec(QStringLiteral(
            "INSERT INTO orvex_pcp.ficha_tecnica (id_ficha_tecnica, codigo_ficha_tecnica, tipo, descricao) "
            "VALUES (9001, 9001, 'C', 'CICLO A'), (9002, 9002, 'C', 'CICLO B');"
            "INSERT INTO orvex_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, tipo, codigo_material, "
            "id_ficha_tecnica_componente, especie, tipo_embalagem) VALUES "
            "(90001, 9001, 'M', 90003, NULL, 'E', 'P'), (90002, 9001, 'C', NULL, 9002, NULL, NULL), "
            "(90003, 9002, 'M', 90004, NULL, 'E', 'P'), (90004, 9002, 'C', NULL, 9001, NULL, NULL);"
            "UPDATE orvex_ven.produto SET id_ficha_tecnica = 9001 WHERE sequencial_produto = %1")
                       .arg(picanha));
        RelatorioFichaTecnica r;
        const QStringList l = Linhas(Texto(r.gerarPDF(picanha, ltFabrica)));
        banco.Exec(QStringLiteral("UPDATE orvex_ven.produto SET id_ficha_tecnica = NULL WHERE sequencial_produto = %1;"
                                  "DELETE FROM orvex_pcp.ficha_tecnica_item WHERE id_ficha_tecnica IN (9001, 9002);"
                                  "DELETE FROM orvex_pcp.ficha_tecnica WHERE id_ficha_tecnica IN (9001, 9002)")
                       .arg(picanha));
        QCOMPARE(l.filter(QStringLiteral("90003 BANDEJA ISOPOR 1KG")).size(), 1);
        QCOMPARE(l.filter(QStringLiteral("90004 FILME PVC")).size(), 1);
    }

    // The fiscal sheet with a pending fiscal change.
    void pdfFiscal() {
        banco.Exec(QStringLiteral("INSERT INTO orvex_ven.log_produto_fiscal (id_log_produto_fiscal, sequencial_produto, descricao, "
                                  "usuario, situacao_aprovacao) VALUES (nextval('orvex_ven.sq_log_produto_fiscal'), %1, "
                                  "'Alteração da classificação fiscal', 'fiscal', 'P'), "
                                  "(nextval('orvex_ven.sq_log_produto_fiscal'), %1, 'Já aprovada', 'fiscal', 'A')")
                       .arg(toscana));
        RelatorioFichaTecnica r;
        const QString pdf = r.gerarPDF(toscana, ltFiscal);
        const QString texto = Texto(pdf);
        const QStringList l = Linhas(texto);
        QVERIFY2(texto.contains(QStringLiteral("Produtos - Fiscal")), qPrintable(texto));
        QVERIFY(Linha(l, {"Produto:", "201 - LINGUIÇA TOSCANA 1KG"}) >= 0);
        QVERIFY(texto.contains(QStringLiteral("FATURAMENTO")) && texto.contains(QStringLiteral("COMBUSTÍVEL")));
        QVERIFY(Linha(l, {"Alteração da classificação fiscal", "fiscal"}) >= 0);
        QVERIFY(!texto.contains(QStringLiteral("Já aprovada")));
        QCOMPARE(QFileInfo(pdf).fileName(), QStringLiteral("Produto%1.pdf").arg(qint64(toscana)));
        banco.Exec(QStringLiteral("DELETE FROM orvex_ven.log_produto_fiscal"));
    }

    // One private folder per process; the same product twice: the same path, the file replaced.
    void mesmoProdutoMesmoArquivo() {
        RelatorioFichaTecnica r;
        const QString primeiro = r.gerarPDF(toscana, ltComercial);
        QVERIFY(!Texto(primeiro).contains(QStringLiteral("LINGUIÇA TOSCANA ALTERADA")));
        banco.Exec(QStringLiteral("UPDATE orvex_ven.produto SET descricao = 'LINGUIÇA TOSCANA ALTERADA' WHERE sequencial_produto = %1")
                       .arg(toscana));
        const QString segundo = r.gerarPDF(toscana, ltComercial);
        banco.Exec(QStringLiteral("UPDATE orvex_ven.produto SET descricao = 'LINGUIÇA TOSCANA 1KG' WHERE sequencial_produto = %1")
                       .arg(toscana));
        QCOMPARE(segundo, primeiro);
        QVERIFY(Texto(segundo).contains(QStringLiteral("LINGUIÇA TOSCANA ALTERADA")));
        const QFileInfo pasta(QFileInfo(primeiro).absolutePath());
        QVERIFY(pasta.absoluteFilePath() != QFileInfo(QDir::tempPath()).absoluteFilePath());
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(pasta.absoluteFilePath()).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);
        QCOMPARE(RelatorioFichaTecnica::PastaTemporaria(), pasta.absoluteFilePath() + QLatin1Char('/'));
    }

    // Rows an earlier operation left under key 1 of the IN-clause table are not printed, and the
    // report clears them. The rows are private to the session, so they are counted on it.
    void chaveUmDeOutraOperacao() {
        const auto linhasChaveUm = [] {
            db::Query q;
            q.SQL.SetText(QStringLiteral("SELECT count(*) FROM orvex.clausula_in WHERE chave = 1"));
            q.Open();
            return q.FieldAt(0).AsInteger();
        };
        banco.Exec(QStringLiteral("INSERT INTO orvex.clausula_in (chave, numero) VALUES (1, %1)").arg(picanha));
        QCOMPARE(linhasChaveUm(), 1);
        RelatorioFichaTecnica r;
        const QString texto = Texto(r.gerarPDF(toscana, ltComercial));
        QVERIFY(texto.contains(QStringLiteral("LINGUIÇA TOSCANA 1KG")));
        QVERIFY(!texto.contains(QStringLiteral("PICANHA")));
        QCOMPARE(linhasChaveUm(), 0);
    }

    // The host changes the session's company between two PDFs: the second one prints the GTIN
    // codes of the company the session holds now, not those of the company the module last saw
    // (which its first round trip goes out with). When the company is the one last seen, the
    // commercial layout (no packaging materials) costs one round trip.
    void empresaTrocadaEntrePdfs() {
        const double cortes =
            banco.Committed("SELECT sequencial_produto FROM orvex_ven.produto WHERE codigo_produto = 104").toDouble();
        const QString gtinEmpresa1 = QStringLiteral("7891234561040"), gtinEmpresa2 = QStringLiteral("17891234561047");
        RelatorioFichaTecnica r;
        auto pdf = [&] {
            db::Database::ForgetObserved();  // a new user action
            const long antes = db::RoundTrips();
            const QString texto = Texto(r.gerarPDF(cortes, ltComercial));
            return std::pair{texto, db::RoundTrips() - antes};
        };
        const auto primeiro = pdf();
        QVERIFY(primeiro.first.contains(gtinEmpresa1) && !primeiro.first.contains(gtinEmpresa2));
        QCOMPARE(pdf().second, 1L);
        banco.Exec(QStringLiteral("SELECT set_config('orvex.empresa', '2', false)"));
        const auto outra = pdf();
        banco.Exec(QStringLiteral("SELECT set_config('orvex.empresa', '1', false)"));
        QVERIFY2(outra.first.contains(gtinEmpresa2) && !outra.first.contains(gtinEmpresa1), qPrintable(outra.first));
    }

    // A PDF that cannot be written, or a product that does not exist, fails the call.
    void falhas() {
        RelatorioFichaTecnica r;
        const QString alvo = RelatorioFichaTecnica::PastaTemporaria() + QStringLiteral("Produto%1.pdf").arg(qint64(picanha));
        QFile::remove(alvo);
        QVERIFY(QDir().mkpath(alvo));  // a folder where the file should go
        QVERIFY_THROWS_EXCEPTION(report::ReportError, r.gerarPDF(picanha, ltComercial));
        QDir(alvo).removeRecursively();
        QVERIFY_THROWS_EXCEPTION(orvex::Exception, r.gerarPDF(987654321, ltPD));
        QVERIFY_THROWS_EXCEPTION(orvex::Exception, r.gerarPDF(987654321, ltFiscal));
    }

    void tamanhoMemo_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("linhas");
        QTest::newRow("vazio") << QString() << 0.0;
        QTest::newRow("curto") << QStringLiteral("abc") << 1.0;
        QTest::newRow("uma linha cheia") << QString(150, QLatin1Char('x')) << 1.0;
        QTest::newRow("um a mais") << QString(151, QLatin1Char('x')) << 2.0;
        QTest::newRow("duas linhas") << QStringLiteral("abc\r\nde") << 2.0;
        QTest::newRow("linha vazia no meio") << QStringLiteral("abc\n\nde") << 2.0;
        QTest::newRow("longa e curta") << (QString(301, QLatin1Char('x')) + QStringLiteral("\nfim")) << 4.0;
    }
    void tamanhoMemo() {
        QFETCH(QString, texto);
        QFETCH(double, linhas);
        QCOMPARE(RelatorioFichaTecnica::retornaTamanhoMemo(texto, 150, 0.1667), linhas * 0.1667);
    }

    // The window: a product is required, a layout is required, each ticked layout previews once
    // in the order of the boxes; an unknown code is refused.
    void janela() {
        auto w = Janela();
        // Made for a search of its own: the product panel shows; the editor's print hides it.
        QVERIFY(!w->pnlProduto->isHidden());
        QCOMPARE(w->vSequencialProduto.toDouble(), 0.0);
        QVERIFY(w->ckbLayoutComercial->isChecked());
        QCOMPARE(w->ckbLayoutPD->text(), QStringLiteral("Layout P&&D"));

        int vistas = 0;
        QStringList titulos;
        std::function<void(ui::Form&)> gancho = [&](ui::Form& f) {
            auto* p = dynamic_cast<TF_Preview*>(&f);
            if (p) {
                ++vistas;
                titulos << report::PageToText(p->ppViewer1->Document()->pages.front());
            }
            f.SetModalResult(app::mrCancel);
            ui::Form::OnNextModal(gancho);
        };
        ui::Form::OnNextModal(gancho);

        Clica(w->B_Visualiza);
        QCOMPARE(vistas, 0);
        QCOMPARE(int(script.shown.size()), 1);
        QCOMPARE(script.LastText(), QStringLiteral("Atenção! É necessário informar um produto. Por favor verifique!"));

        w->edtProduto->SetValue(999999);
        app::Guard([&] { w->edtProdutoExit(); });
        QCOMPARE(script.LastText(), QStringLiteral("ATENÇÃO! Produto não localizado."));
        QCOMPARE(w->vSequencialProduto.toDouble(), 0.0);

        w->edtProduto->SetValue(201);
        app::Guard([&] { w->edtProdutoExit(); });
        QCOMPARE(w->vSequencialProduto.toDouble(), toscana);
        QCOMPARE(w->txtProduto->text(), QStringLiteral("LINGUIÇA TOSCANA 1KG"));

        w->ckbLayoutComercial->setChecked(false);
        Clica(w->B_Visualiza);
        QCOMPARE(vistas, 0);
        QCOMPARE(script.LastText(),
                 QStringLiteral("Atenção! É necessário selecionar ao menos uma opção de Relatório. Por favor verifique!"));

        w->ckbLayoutFiscal->setChecked(true);
        w->ckbLayoutComercial->setChecked(true);
        Clica(w->B_Visualiza);
        QCOMPARE(vistas, 2);
        QVERIFY2(titulos.value(0).contains(QStringLiteral("FICHA TÉCNICA")), qPrintable(titulos.join('|')));
        QVERIFY2(titulos.value(1).contains(QStringLiteral("Produtos - Fiscal")), qPrintable(titulos.join('|')));

        w->habilitaPesquisaProduto(false);
        QVERIFY(w->pnlProduto->isHidden());
        w->habilitaPesquisaProduto(true);
        QCOMPARE(w->vSequencialProduto.toDouble(), 0.0);
        QVERIFY(w->txtProduto->text().isEmpty());
    }

    // "Imprime" on a machine without a printer says so in Portuguese, as a warning, and ends
    // quietly: no error, no page made.
    void imprimeSemImpressora() {
        if (report::PrinterInstalled()) QSKIP("this machine has a printer");
        auto w = Janela();
        w->edtProduto->SetValue(201);
        app::Guard([&] { w->edtProdutoExit(); });
        script.Clear();
        bool abortou = false;
        QString erro;
        try {
            w->B_ImprimeClick(w->B_Imprime);
        } catch (const orvex::EAbort&) {
            abortou = true;
        } catch (const std::exception& e) {
            erro = QString::fromUtf8(e.what());
        }
        QCOMPARE(erro, QString());
        QVERIFY(abortou);
        QCOMPARE(int(script.shown.size()), 1);
        QCOMPARE(script.shown.front().type, app::MsgType::Warning);
        QCOMPARE(script.LastText(), QStringLiteral("Não foi possível imprimir: nenhuma impressora está instalada."));
    }
};

QTEST_MAIN(FichaTecnicaRelatorioTest)
#include "ficha_tecnica_relatorio_tests.moc"
