// Temporary stand-in, replaced by the technical-sheet report: only the interface the block operation calls.
#include "catalogue/U_RFichaTecnica.h"

#include <QDir>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "U_ORVEX.h"
#include "core/Exceptions.h"

namespace {

// The folder of this run's PDF files: made once, private to the user (0700), a new name per run.
const QString& PastaPDF() {
    // A function-local static, so the folder is created on the first call and lives until the
    // program ends, when QTemporaryDir deletes it with its contents. A path handed out earlier
    // must not be relied on after that.
    static QTemporaryDir pasta(QDir::tempPath() + QStringLiteral("/orvex-ficha-XXXXXX"));
    if (!pasta.isValid()) throw orvex::Exception(QStringLiteral("Não foi possível criar a pasta temporária dos relatórios."));
    static const QString caminho = pasta.path();
    return caminho;
}

// An enum value outside the five cases falls through to the empty text. The accented names are
// decoded as UTF-8 by gerarPDF.
const char* NomeLayout(TLayoutType layout) {
    switch (layout) {
    case ltComercial: return "Comercial";
    case ltExportacao: return "Exportação";
    case ltFabrica: return "Fábrica";
    case ltPD: return "P&D";
    case ltFiscal: return "Fiscal";
    }
    return "";
}

}  // namespace

TF_RFichaTecnica::TF_RFichaTecnica(QWidget* owner) : TF_Print_Form5(owner, QStringLiteral("F_RFichaTecnica")) {
    SetCaption(QStringLiteral("Ficha Técnica"));
}

void TF_RFichaTecnica::setSequencialProduto(const QVariant& v) { sequencialProduto_ = v; }

void TF_RFichaTecnica::habilitaPesquisaProduto(bool habilita) { pesquisaProduto_ = habilita; }

QString TF_RFichaTecnica::gerarPDF(const QVariant& pSequencialProduto, TLayoutType layout) {
    setSequencialProduto(pSequencialProduto);
    // Product 1234 gives "Produto1234.pdf", while a value that does not convert gives 0. The
    // layout is not part of the name, so a second layout of the same product in one run replaces
    // the first file.
    const QString sequencial = QString::number(pSequencialProduto.toLongLong());
    const QVariant descricao = BuscaCampo(QStringLiteral("orvex_ven.produto"), QStringLiteral("descricao"),
                                          QStringLiteral("sequencial_produto"), QString(), pSequencialProduto);
    const QString arquivo = PastaPDF() + QStringLiteral("/Produto") + sequencial + QStringLiteral(".pdf");
    QPdfWriter pdf(arquivo);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setTitle(QStringLiteral("Ficha Técnica"));
    QPainter p;
    if (!p.begin(&pdf)) throw orvex::Exception(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo);
    QFont f = p.font();
    f.setPointSize(14);
    p.setFont(f);
    // Half an inch in device units: at 1200 dpi linha is 600, which puts the two baselines at 1200
    // and 1800.
    const int linha = pdf.resolution() / 2;
    p.drawText(linha, linha * 2, QStringLiteral("Ficha Técnica - ") + QString::fromUtf8(NomeLayout(layout)));
    p.drawText(linha, linha * 3, QStringLiteral("Produto ") + sequencial + QStringLiteral(" ") + descricao.toString());
    // Ending the painter completes the document, so the path is returned only after that succeeds.
    if (!p.end()) throw orvex::Exception(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo);
    return arquivo;
}
