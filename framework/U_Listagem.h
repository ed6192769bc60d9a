#pragma once
// The conference listing of a grid: the default report with a column-header band and a
// detail band built at run time from the grid's columns (CriaRelatorio). Columns are laid
// from the left at the grid's widths; the first column that passes the portrait page turns
// the page to landscape, and a column that passes even the landscape page is left out.
// TF_Listagem prints the data grid's visible columns with the grid's own alignments.
#include <initializer_list>

#include "U_Relatorio_Default.h"
#include "ui/Grid.h"

// One column of a listing as CriaRelatorio reads it from a grid.
struct ColunaListagem {
    QString titulo;
    int largura = 0;  // the grid's width, pixels of the screen (96 per inch)
    QString campo;
    Qt::Alignment alinhaTitulo = Qt::AlignLeft;
    Qt::Alignment alinhaCampo = Qt::AlignLeft;
    QString formato;  // the column's display format, when it has one
};

// Lays a listing's columns out on its column-header and detail bands; the footer texts
// `movidos` move to the right with the page when it turns to landscape.
class MontadorListagem {
public:
    MontadorListagem(report::Report& relatorio, report::Band& cabecalho, report::Band& detalhe, db::DataSet* dados,
                     std::initializer_list<report::Element*> movidos);
    // Adds the column; false when it does not fit even on a landscape page (left out).
    bool Adiciona(const ColunaListagem& coluna);

    // Names and sizes the two bands a listing is built on.
    static void PreparaBandas(report::Band& cabecalho, report::Band& detalhe);
    // Integer, large integer and floating fields (the grids' numbers).
    static bool CampoNumerico(const db::Field* f);

    // Millimetres per pixel of the grid's widths.
    static constexpr double kMmPorPixel = 25.4 / 96.0;
    // The space between two columns, mm.
    static constexpr double kEspaco = 2.0;

private:
    report::Report& r_;
    report::Band& cab_;
    report::Band& det_;
    db::DataSet* dados_;
    std::vector<report::Element*> movidos_;
    double esquerda_ = 0;
    int n_ = 0;
};

class TF_Listagem : public TF_Relatorio_Default {
public:
    explicit TF_Listagem(const QString& name = QStringLiteral("F_Listagem"));

    report::Band& ColumnHeaderBand1;
    report::Band& DetailBand1;

    // Builds the listing from the grid's visible columns; a grid without a dataset builds
    // nothing.
    void CriaRelatorio(ui::DBGrid* grid);
};
