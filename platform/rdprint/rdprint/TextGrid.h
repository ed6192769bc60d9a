#pragma once
// The plain-text rendering of a job: each page a grid of rows and columns in which every
// character of a placed text takes one cell from its column on. What the grid keeps is what
// the printer keeps: a blank strikes nothing, so it never erases a character placed before
// it on its cell; where two characters land on the same cell, the one placed later is what
// the grid shows. The component places nothing below the form's last row, so a page has its
// line count of rows.
#include "rdprint/PageModel.h"

#include <QString>
#include <QStringList>

namespace orvex {

struct TTextoOpcoes {
    bool Regua = false;         // a column ruler above each page
    bool NumerosLinha = false;  // the row number in front of each row
    QString SeparadorPagina = QStringLiteral("\f\n");  // between two pages
};

// The rows of one page, 1 to at least the job's line count, trailing blanks removed.
QStringList GradeDaPagina(const TTrabalho& trabalho, int pagina);
// The row of a page as the grid shows it (empty beyond the page).
QString LinhaDaGrade(const TTrabalho& trabalho, int pagina, int linha);
// Every page of the job as text.
QString TextoDoTrabalho(const TTrabalho& trabalho, const TTextoOpcoes& opcoes = {});

}  // namespace orvex
