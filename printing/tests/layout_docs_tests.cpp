// The text renderings under docs/printing of the continuous, supplier-based, client-based,
// Calverim and CastrivoCP layouts: one demo invoice each, written again with
// ORVEX_WRITE_DOCS=1 and otherwise compared with what the layouts print.
#include "LayoutsTeste.h"
#include "rdprint/PageRender.h"

#include <QApplication>
#include <QRegularExpression>
#include "orvex_testdb/paths.h"

namespace orvex::testes {
namespace {

class DocsLayouts : public LayoutsTeste {};

TEST_F(DocsLayouts, OneDemoInvoicePerLayout) {
    struct Doc {
        const char* arquivo;
        Exporta exporta;
        double sequencial;
        bool repassa = false;  // handed to another form: the call ends with the silent abort
    };
    const Doc docs[] = {
        {"ambrenta_continuo.txt", ex_imprime_nota_entrada_ambrenta_continuo, 1101},
        {"ambrenta_pradoval.txt", ex_imprime_nota_entrada_ambrenta_pradoval, 1102},
        {"ambrenta_lestoria.txt", ex_imprime_nota_entrada_ambrenta_lestoria, 1103},
        {"ostravel.txt", ex_ImpressaoNotaEntradaOstravel, 1104},
        {"lindorel.txt", ex_ImpressaoNotaEntradaLindorel, 1105},
        {"solvanto.txt", ex_imprime_nota_entrada_dunelbra, 1106, true},
        {"dunelbra.txt", ex_imprime_nota_entrada_dunelbra, 1107},
        {"pirelo.txt", ex_ImprimeNotaEntradaPirelo, 1108},
        {"belvina.txt", ex_imprime_nota_entrada_belvina, 1109},
        {"marvesta.txt", ex_imprime_nota_entrada_marvesta, 1110},
        {"tornaleza.txt", ex_imprime_nota_entrada_tornaleza, 1111},
        {"calverim.txt", ex_imprime_nota_entrada_calverim, 1112},
        {"castrivocp.txt", ex_imprime_nota_entrada_castrivoCP, 1113},
    };
    TTextoOpcoes opcoes;
    opcoes.Regua = true;
    opcoes.NumerosLinha = true;
    opcoes.SeparadorPagina = QStringLiteral("\n==== nova página ====\n\n");
    for (const Doc& d : docs) {
        SCOPED_TRACE(d.arquivo);
        TJanelaTeste janela(d.sequencial);  // the host's window on the invoice
        if (d.repassa)
            EXPECT_THROW(d.exporta(ArgumentoDono(&janela), &rd_, d.sequencial), EAbort);
        else
            d.exporta(ArgumentoDono(&janela), &rd_, d.sequencial);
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

}  // namespace
}  // namespace orvex::testes

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
