#pragma once
// TF_FichaTecnicaCopiar ("Copiar Ficha Técnica..."): copies a sheet into a new sheet with a new
// description, on TFilter5. The copy is the database's (pkg_ficha_tecnica.copiar: a new id and
// code, every row of the sheet) and takes effect at once; OK ends the dialog only when it
// succeeded. It needs the insert right of the sheets (as the sheet window reads it), and a
// description longer than the column's 200 characters is refused, never cut.
#include <QLabel>

#include "C_Filter5.h"
#include "ui/Widgets.h"

class TF_FichaTecnicaCopiar : public TFilter5 {
public:
    explicit TF_FichaTecnicaCopiar(QWidget* owner = nullptr);

    ui::Edit* EdFichaOrigem;
    ui::SpeedButton* b_ficha;
    QLabel* lbDescricaoFicha;
    ui::Edit* EdDescricaoNovaFicha;

    void b_fichaClick();
    void EdFichaOrigemExit();
    void EdFichaOrigemKeyDown(int& key, Qt::KeyboardModifiers shift);
    void SpeedButton2Click() override;
};
