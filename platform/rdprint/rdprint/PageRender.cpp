/*
 * Draws the pages of a job through one painter routine, which serves both the screen image and the
 * PDF. The sheet size is worked out in inches from the job alone and multiplied by the device's
 * dots per inch, so both outputs keep the same proportions. Each text is placed from its row and
 * column, then drawn character by character with the glyph squeezed or stretched, since the font's
 * own advance need not match the printer's pitch.
 */
#include "rdprint/PageRender.h"

#include "rdprint/TRDprint.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

namespace orvex {

namespace {
constexpr double kMargem = 0.25;  // inches on every side
}

// 80 columns at 10 cpp and 66 lines at 6 per inch give 8 by 11 inches, or 8.5 by 11.5 with the
// margins. A text on a row beyond the job's lines lengthens the sheet for every page.
QSizeF TamanhoDaFolha(const TTrabalho& trabalho) {
    int linhas = trabalho.Linhas;
    for (const auto& p : trabalho.Paginas)
        for (const auto& t : p.Textos) linhas = std::max(linhas, t.Linha);
    const double largura = std::max(trabalho.Colunas, 1) * AvancoEm120Avos(trabalho.CppPadrao()) / 120.0;
    const double altura = double(std::max(linhas, 1)) / int(trabalho.Lpp);
    return {largura + 2 * kMargem, altura + 2 * kMargem};
}

void DesenhaPagina(QPainter& painter, const TTrabalho& trabalho, int pagina, double dpi) {
    const QSizeF folha = TamanhoDaFolha(trabalho);
    painter.save();
    painter.fillRect(QRectF(0, 0, folha.width() * dpi, folha.height() * dpi), Qt::white);
    painter.setPen(Qt::black);
    const double alturaLinha = dpi / int(trabalho.Lpp);
    const double larguraColuna = dpi * AvancoEm120Avos(trabalho.CppPadrao()) / 120.0;
    for (const TTextoColocado& t : trabalho.Pagina(pagina).Textos) {
        const double celula = dpi * AvancoEm120Avos(t.Cpp) / 120.0 * (t.Expandido() ? 2 : 1);
        QFont fonte(QStringLiteral("DejaVu Sans Mono"));
        fonte.setStyleHint(QFont::TypeWriter);
        // The smaller of the height and width limits wins: at 96 dpi, 6 lines per inch and 10 cpp,
        // 13.6 against 16 gives 13 pixels.
        fonte.setPixelSize(std::max(1, int(std::min(alturaLinha * 0.85, dpi / t.Cpp / 0.6))));
        fonte.setBold(t.Estilos.testFlag(TEstilo::Negrito));
        fonte.setItalic(t.Estilos.testFlag(TEstilo::Italico));
        fonte.setUnderline(t.Estilos.testFlag(TEstilo::Sublinhado));
        painter.setFont(fonte);
        const QFontMetricsF m(fonte);
        const double avanco = std::max(m.horizontalAdvance(QLatin1Char('M')), 0.1);
        const double x0 = kMargem * dpi + (t.Coluna - 1) * larguraColuna;
        const double base = kMargem * dpi + (t.Linha - 1) * alturaLinha + (alturaLinha + m.ascent() - m.descent()) / 2;
        for (int i = 0; i < t.Texto.size(); ++i) {
            // The transform is saved and restored for each character; otherwise each shift and
            // scale would build on the one before.
            painter.save();
            painter.translate(x0 + i * celula, base);
            painter.scale(celula / avanco, 1.0);
            painter.drawText(QPointF(0, 0), QString(t.Texto.at(i)));
            painter.restore();
        }
    }
    painter.restore();
}

QImage ImagemDaPagina(const TTrabalho& trabalho, int pagina, double dpi) {
    const QSizeF folha = TamanhoDaFolha(trabalho);
    QImage img(QSize(int(folha.width() * dpi + 0.5), int(folha.height() * dpi + 0.5)), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    DesenhaPagina(p, trabalho, pagina, dpi);
    return img;
}

void GravaPdf(const TTrabalho& trabalho, const QString& caminho) {
    QPdfWriter pdf(caminho);
    const QSizeF folha = TamanhoDaFolha(trabalho);
    pdf.setPageSize(QPageSize(folha, QPageSize::Inch, QStringLiteral("Formulário")));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(300);
    pdf.setCreator(QStringLiteral("TRDprint"));
    QPainter p;
    if (!p.begin(&pdf)) throw ERDprint(QStringLiteral("Não foi possível gravar o arquivo PDF \"%1\".").arg(caminho));
    for (int i = 0; i < trabalho.QuantidadePaginas(); ++i) {
        // The writer starts out on its first page, so a new one is asked for only between pages.
        if (i > 0) pdf.newPage();
        DesenhaPagina(p, trabalho, i, pdf.resolution());
    }
    if (!p.end()) throw ERDprint(QStringLiteral("Não foi possível gravar o arquivo PDF \"%1\".").arg(caminho));
}

}  // namespace orvex
