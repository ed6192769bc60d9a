#pragma once
// The second-generation conference listing: built from a data grid, a grid-pack table view
// or banded table view, with every column of the column list (hidden ones too), numbers
// right-aligned and the rest left-aligned.
#include "U_Listagem.h"

class TF_Listagem5 : public TF_Relatorio_Default5 {
public:
    explicit TF_Listagem5(const QString& name = QStringLiteral("F_Listagem5"));

    report::Band& ColumnHeaderBand1;
    report::Band& DetailBand1;

    void CriaRelatorio(ui::DBGrid* grid);
    // A table view or banded table view of the grid pack (the view of a ui::GridView).
    void CriaRelatorio(ui::GridBase* view);
    void CriaRelatorio(ui::GridView* grid);

private:
    void Cria(ui::GridBase* grid, bool visao);
};
