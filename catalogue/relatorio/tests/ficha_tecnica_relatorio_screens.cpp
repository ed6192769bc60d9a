// Renders the technical-sheet report of the demo sausage (research and development layout, and
// the fiscal sheet) to PDF and its pages to PNG with pdftoppm, on a test database with the demo
// rows; the PDFs are kept beside the pictures.
//
//   orvex_ficha_tecnica_relatorio_screens <folder>      (needs the private cluster: ORVEX_PGHOST)
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <cstdio>

#include "CatalogoTeste.h"
#include "Telas.h"
#include "catalogue/relatorio/RelatorioFichaTecnica.h"
#include "orvex_testdb/paths.h"

int main(int argc, char** argv) {
    QApplication aplicacao(argc, argv);
    const QString pasta = PastaDasTelas(argc, argv, "orvex_ficha_tecnica_relatorio_screens");
    if (pasta.isEmpty()) return 2;
    TestBanco banco;
    if (!banco.Abre()) return SemBancoDeTeste("ficha_tecnica_relatorio_screens");
    if (!CarregaDemo(banco.Superusuario(), banco.Sessao(), QString::fromUtf8(orvex::testdb::SourceDir()))) return 1;
    const double toscana =
        banco.Committed(QStringLiteral("SELECT sequencial_produto FROM orvex_ven.produto WHERE codigo_produto = 201")).toDouble();
    bool ok = true;
    RelatorioFichaTecnica relatorio;
    const struct {
        TLayoutType layout;
        const char* nome;
    } saidas[] = {{ltPD, "ficha_tecnica_relatorio_pd"}, {ltFiscal, "ficha_tecnica_relatorio_fiscal"}};
    for (const auto& s : saidas) {
        const QString destino = pasta + QLatin1Char('/') + QString::fromLatin1(s.nome);
        const QString pdf = relatorio.gerarPDF(toscana, s.layout);
        QFile::remove(destino + QStringLiteral(".pdf"));
        ok &= QFile::copy(pdf, destino + QStringLiteral(".pdf"));
        QProcess p;
        p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"), pdf, destino});
        ok &= p.waitForFinished(60000) && p.exitCode() == 0;
        std::printf("%s-*.png\n", qPrintable(destino));
    }
    return ok ? 0 : 1;
}
