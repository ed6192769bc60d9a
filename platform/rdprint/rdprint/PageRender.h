#pragma once
// Drawing a job's pages as a picture of the form: the preview window and the PDF file.
// Each character is drawn in its own cell, the cell as wide as the text's pitch (twice as
// wide when expanded) and as high as a line of the job's line spacing.
#include "rdprint/PageModel.h"

#include <QImage>
#include <QSizeF>
#include <QString>

class QPainter;

namespace orvex {

// The form's size in inches: the job's columns and lines plus a margin on every side.
QSizeF TamanhoDaFolha(const TTrabalho& trabalho);
// Draws one page; the painter's device has dpi dots per inch.
void DesenhaPagina(QPainter& painter, const TTrabalho& trabalho, int pagina, double dpi);
QImage ImagemDaPagina(const TTrabalho& trabalho, int pagina, double dpi = 96);
// Writes every page into a PDF file; raises ERDprint when the file cannot be written.
void GravaPdf(const TTrabalho& trabalho, const QString& caminho);

}  // namespace orvex
