/*
 * Shows a job one page at a time and lets the user print it or save it as PDF. A page change goes
 * through MostraPagina, which checks the index, and Atualiza, which brings the picture, label and
 * buttons into step. The window holds references to the component and the job, not copies, so both
 * must outlive it. Failures of type ERDprint are caught here and shown, which leaves the window
 * open for another try.
 */
#include "rdprint/PreviewWindow.h"

#include "rdprint/PageRender.h"
#include "rdprint/TRDprint.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvex {

TRDprintPreview::TRDprintPreview(TRDprint& impressora, const TTrabalho& trabalho, QWidget* parent)
    : QDialog(parent), impressora_(impressora), trabalho_(trabalho) {
    setWindowTitle(QStringLiteral("Visualização da impressão"));
    setObjectName(QStringLiteral("TRDprintPreview"));
    auto* barra = new QHBoxLayout;
    anterior_ = new QPushButton(QStringLiteral("< Anterior"), this);
    anterior_->setObjectName(QStringLiteral("anterior"));
    proxima_ = new QPushButton(QStringLiteral("Próxima >"), this);
    proxima_->setObjectName(QStringLiteral("proxima"));
    rotulo_ = new QLabel(this);
    rotulo_->setObjectName(QStringLiteral("pagina"));
    auto* imprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    imprimir->setObjectName(QStringLiteral("imprimir"));
    auto* pdf = new QPushButton(QStringLiteral("Salvar PDF..."), this);
    pdf->setObjectName(QStringLiteral("pdf"));
    auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
    fechar->setObjectName(QStringLiteral("fechar"));
    barra->addWidget(anterior_);
    barra->addWidget(rotulo_);
    barra->addWidget(proxima_);
    barra->addStretch();
    barra->addWidget(imprimir);
    barra->addWidget(pdf);
    barra->addWidget(fechar);

    auto* rolagem = new QScrollArea(this);
    imagem_ = new QLabel;
    imagem_->setObjectName(QStringLiteral("imagem"));
    imagem_->setAlignment(Qt::AlignCenter);
    rolagem->setWidget(imagem_);
    // The label grows to fill the scroll area when the page is smaller, and its alignment then
    // keeps the page in the middle.
    rolagem->setWidgetResizable(true);
    rolagem->setBackgroundRole(QPalette::Dark);

    auto* v = new QVBoxLayout(this);
    v->addLayout(barra);
    v->addWidget(rolagem, 1);
    resize(1000, 800);

    connect(anterior_, &QPushButton::clicked, this, [this] { MostraPagina(pagina_ - 1); });
    connect(proxima_, &QPushButton::clicked, this, [this] { MostraPagina(pagina_ + 1); });
    connect(imprimir, &QPushButton::clicked, this, &TRDprintPreview::Imprimir);
    connect(fechar, &QPushButton::clicked, this, &TRDprintPreview::reject);
    connect(pdf, &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar PDF"), QString(),
                                                       QStringLiteral("PDF (*.pdf)"));
        if (!f.isEmpty()) SalvaPdf(f);
    });
    // Comes last because it writes to the label, buttons and picture created above.
    Atualiza();
}

// An index outside the job is ignored and the current page stays, so the buttons can pass pagina_
// - 1 or pagina_ + 1 unchecked.
void TRDprintPreview::MostraPagina(int pagina) {
    if (pagina < 0 || pagina >= trabalho_.QuantidadePaginas()) return;
    pagina_ = pagina;
    Atualiza();
}

void TRDprintPreview::Atualiza() {
    const int n = trabalho_.QuantidadePaginas();
    // Pages count from 0 inside and from 1 on the label; a job without pages reads "Página 0 de
    // 0".
    rotulo_->setText(QStringLiteral("Página %1 de %2").arg(n ? pagina_ + 1 : 0).arg(n));
    anterior_->setEnabled(pagina_ > 0);
    proxima_->setEnabled(pagina_ + 1 < n);
    if (n) imagem_->setPixmap(QPixmap::fromImage(ImagemDaPagina(trabalho_, pagina_, 110)));
}

void TRDprintPreview::Imprimir() {
    try {
        // When this raises ERDprint, the flag keeps its value and the window stays open; only a
        // print that returns sets the flag and closes with Accepted.
        impressora_.Imprime(trabalho_);
        impresso_ = true;
        accept();
    } catch (const ERDprint& e) {
        QMessageBox::warning(this, windowTitle(), e.Mensagem());
    }
}

bool TRDprintPreview::SalvaPdf(const QString& caminho) {
    try {
        GravaPdf(trabalho_, caminho);
        return true;
    } catch (const ERDprint& e) {
        QMessageBox::warning(this, windowTitle(), e.Mensagem());
        return false;
    }
}

}  // namespace orvex
