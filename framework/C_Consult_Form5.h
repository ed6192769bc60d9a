#pragma once
// TF_Consult_Form5: the plain consultation window: maximisable, with the buttons Localizar
// (clears the active control, so that a pending edit reaches its field; derived windows
// add the search), Detalhes, Imprime and a hidden Gráfico, a print dialog, and the
// title-click ordering for the derived windows' grids.
#include <memory>

#include "C_Form5.h"
#include "ui/Grid.h"

class QPrintDialog;
class QPrinter;

class TF_Consult_Form5 : public TF_Single_Form5 {
public:
    explicit TF_Consult_Form5(QWidget* owner = nullptr, const QString& name = {});
    ~TF_Consult_Form5() override;

    ui::ToolSeparator* Divisor1;
    ui::SpeedButton* B_Localiza;
    ui::SpeedButton* b_detalhe;
    ui::SpeedButton* b_imprime;
    ui::SpeedButton* b_grafico;
    // The print dialog (made when first asked for).
    QPrintDialog* PrintDialog1();

    virtual void B_LocalizaClick();
    // Orders the grid's query by the column (ascending), as the record bases do.
    void CliqueTitulo(ui::GridBase* grade, const ui::GridColumn& coluna);

private:
    std::unique_ptr<QPrinter> printer_;
    QPrintDialog* printDialog_ = nullptr;
};
