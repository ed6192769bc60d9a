#pragma once
// TF_PesquisaGlobal2: the search dialog by field and operator over the caller's SQL, with
// the search button in the search panel. Enter in the grid picks the row.
#include "C_PesquisaPorCampo.h"

class TF_PesquisaGlobal2 : public TF_PesquisaPorCampo {
public:
    explicit TF_PesquisaGlobal2(QWidget* owner = nullptr);

    ui::SpeedButton* B_Pesquisa;
    ui::MenuItem* Localizar1;

    // The value of column ResultField (1-based) of the chosen row, or null on cancel.
    // DefaultField and DefaultOperator (1-based) preselect the search field and the operator
    // ("Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"). A SQL that
    // fails raises before the dialog is shown.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

    void FormShow() override;
    virtual void B_PesquisaClick();
    void BotaoPesquisaClick() override { B_Pesquisa->Click(); }
};

extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
