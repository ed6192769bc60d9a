#include "U_Listagem5.h"

#include "db/DataSet.h"

TF_Listagem5::TF_Listagem5(const QString& name)
    : TF_Relatorio_Default5(name), ColumnHeaderBand1(ColumnHeader()), DetailBand1(Detail()) {
    MontadorListagem::PreparaBandas(ColumnHeaderBand1, DetailBand1);
    QRShape2->Visible = false;
    ShapeRodape->Visible = false;
}

void TF_Listagem5::CriaRelatorio(ui::DBGrid* grid) { Cria(grid, false); }

void TF_Listagem5::CriaRelatorio(ui::GridBase* view) {
    if (auto* grid = dynamic_cast<ui::DBGrid*>(view)) {
        Cria(grid, false);
        return;
    }
    Cria(view, true);
}

void TF_Listagem5::CriaRelatorio(ui::GridView* grid) { Cria(grid ? grid->View() : nullptr, true); }

void TF_Listagem5::Cria(ui::GridBase* grid, bool visao) {
    db::DataSet* ds = grid ? grid->DataSet() : nullptr;
    if (!ds) return;
    SetDataSet(ds);
    // Every column of the column list, whatever its visible flag; a grid without declared
    // columns lists the fields it shows.
    std::vector<const ui::GridColumn*> colunas;
    if (grid->ColumnDefCount() > 0)
        for (int i = 0; i < grid->ColumnDefCount(); ++i) colunas.push_back(&grid->Column(i));
    else
        colunas.assign(grid->VisibleColumns().begin(), grid->VisibleColumns().end());

    MontadorListagem m(*this, ColumnHeaderBand1, DetailBand1, ds, {QRLabel5, QRSysData1, QRLabel6, QRSysData2});
    for (const ui::GridColumn* col : colunas) {
        const db::Field* f = ds->FindField(col->FieldName);
        // The grid pack's views count texts and dates among the numbers.
        const bool direita = MontadorListagem::CampoNumerico(f) ||
                             (visao && f && (f->DataType() == db::FieldType::String || f->DataType() == db::FieldType::DateTime));
        const Qt::Alignment alinha = direita ? Qt::AlignRight : Qt::AlignLeft;
        m.Adiciona({col->Caption, col->Width, col->FieldName, alinha, alinha, col->DisplayFormat});
    }
}
