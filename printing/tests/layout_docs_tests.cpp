// The demo invoices of the print exports' list (printing/ExportacoesImpressao.def): one at least
// for every export, the table of docs/printing/README.md row by row, and the text renderings
// of those printed on the host's window, written again with ORVEX_WRITE_DOCS=1 and otherwise
// compared with what the layouts print, each page's fields found where its form's own table puts
// them (posicoes_formularios.cpp).
#include "PosicoesFormularios.h"
#include "Exportacoes.h"
#include "LayoutsTeste.h"
#include "NotasDemo.h"
#include "rdprint/PageRender.h"

#include <QApplication>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include "orvex_testdb/paths.h"

namespace orvex::testes {
namespace {

class DocsLayouts : public LayoutsTeste {};

TEST_F(DocsLayouts, OneDemoInvoicePerLayout) {
    using teste::TTextoDemo;
    const auto docs = teste::NotasDemo({TTextoDemo::Formularios, TTextoDemo::Repassada});
    ASSERT_FALSE(docs.empty());
    TTextoOpcoes opcoes;
    opcoes.Regua = true;
    opcoes.NumerosLinha = true;
    opcoes.SeparadorPagina = QStringLiteral("\n==== nova página ====\n\n");
    for (const teste::TNotaDemo& d : docs) {
        SCOPED_TRACE(d.arquivo);
        TJanelaTeste janela(d.sequencial);  // the host's window on the invoice
        if (d.texto == TTextoDemo::Repassada)  // handed to another form: the call ends with the silent abort
            EXPECT_THROW(d.exporta(ArgumentoDono(&janela), &rd_, d.sequencial), EAbort);
        else
            d.exporta(ArgumentoDono(&janela), &rd_, d.sequencial);
        // every field where its form's table puts it, on the paper
        const QStringList faltam = teste::PosicoesQueFaltam(d.arquivo, Trabalho());
        EXPECT_TRUE(faltam.isEmpty()) << faltam.join(QLatin1Char('\n')).toStdString();
        QString texto = TextoDoTrabalho(Trabalho(), opcoes);
        texto.replace(QRegularExpression(QStringLiteral("\\b\\d\\d:\\d\\d:\\d\\d\\b")), QStringLiteral("hh:mm:ss"));
        if (qEnvironmentVariableIsSet("ORVEX_KEEP_PAGES"))  // pictures of the pages, to look at
            for (int p = 0; p < Paginas(); ++p)
                ImagemDaPagina(Trabalho(), p, 100)
                    .save(qEnvironmentVariable("ORVEX_KEEP_PAGES") + QLatin1Char('/') +
                          QString::fromLatin1(d.arquivo).replace(".txt", QStringLiteral("-%1.png").arg(p + 1)));
        QFile f(QString::fromStdString(orvex::testdb::SourcePath("/docs/printing/")) + QLatin1String(d.arquivo));
        if (qEnvironmentVariableIsSet("ORVEX_WRITE_DOCS")) {
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(texto.toUtf8());
        } else {
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(QString::fromUtf8(f.readAll()), texto);
        }
    }
}

// Every export of the list shows at least one demo invoice with its text rendering (which holds
// the form's positions, whichever way its layout is given), and every demo invoice is one of an
// export of the list (the terminal demo holds the first and the last at compile time).
TEST(NotasDemo, EveryExportHasADemoInvoice) {
    for (const teste::TExportacao& e : teste::kExportacoes)
        EXPECT_TRUE(std::ranges::any_of(teste::kNotasDemo,
                                        [&](const teste::TNotaDemo& d) { return std::strcmp(d.nome, e.nome) == 0 && *d.arquivo; }))
            << e.nome << " has no ORVEX_NOTA_DEMO line with a rendering in printing/ExportacoesImpressao.def";
    for (const teste::TNotaDemo& d : teste::kNotasDemo) {
        EXPECT_TRUE(std::ranges::any_of(teste::kExportacoes,
                                        [&](const teste::TExportacao& e) { return std::strcmp(d.nome, e.nome) == 0; }))
            << "the demo invoice " << d.sequencial << " names " << d.nome << ", not an export of the list";
        EXPECT_EQ(*d.arquivo == 0, d.texto == teste::TTextoDemo::Nenhum)
            << "the demo invoice " << d.sequencial << " of " << d.nome << ": a rendering needs its test, and the reverse";
    }
}

// The table of docs/printing/README.md: one row for each demo invoice with a rendering, in the
// list's order, with its file, export and invoice (the layout column is the docs' own words).
TEST(NotasDemo, DocsTableFollowsTheList) {
    QFile f(QString::fromStdString(orvex::testdb::SourcePath("/docs/printing/README.md")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList tabela;  // "file | export | invoice"
    for (const QString& linha : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (!linha.startsWith(QLatin1String("| `"))) continue;
        const QStringList c = linha.split(QLatin1Char('|'));
        if (c.size() != 6) {
            ADD_FAILURE() << "docs/printing/README.md: a row without its four cells: " << linha.toStdString();
            continue;
        }
        tabela << c[1].trimmed() + QLatin1String(" | ") + c[3].trimmed() + QLatin1String(" | ") + c[4].trimmed();
    }
    QStringList lista;
    for (const teste::TNotaDemo& d : teste::kNotasDemo)
        if (*d.arquivo)
            lista << QStringLiteral("`%1` | `%2` | %3").arg(QLatin1String(d.arquivo), QLatin1String(d.nome)).arg(d.sequencial);
    for (qsizetype i = 0; i < std::max(tabela.size(), lista.size()); ++i) {
        const QString doc = i < tabela.size() ? tabela[i] : QStringLiteral("(no row)");
        const QString def = i < lista.size() ? lista[i] : QStringLiteral("(no demo invoice)");
        EXPECT_EQ(doc.toStdString(), def.toStdString())
            << "row " << (i + 1) << " of the table of docs/printing/README.md against the demo invoices of the list";
    }
}

}  // namespace
}  // namespace orvex::testes

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
