#pragma once
// TF_PesquisaGlobal5: the search dialog by field and operator with the search button
// (Localizar) on the tool bar, an optional initial order, the column ROWID kept out of the
// grid and the field list, and a search that finds exactly one row returns it at once.
#include "C_PesquisaPorCampo.h"

class TF_PesquisaGlobal5 : public TF_PesquisaPorCampo {
public:
    explicit TF_PesquisaGlobal5(QWidget* owner = nullptr);

    ui::SpeedButton* B_Localiza;
    ui::MenuItem* Localizar1;

    // As TF_PesquisaGlobal2::Open, with the operators "Iniciado", "Finalizado", "Contendo",
    // "=", "<", "<=", ">", ">=", "<>" and, when OrderField is not empty, the rows ordered by it.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField = {});

    void FormShow() override;
    // The search; exactly one row picks it, two or more go back to the first row.
    virtual void B_LocalizaClick();
    void BotaoPesquisaClick() override { B_Localiza->Click(); }
    virtual void B_SairClick() { Close(); }
    virtual void B_SairClick2() { Close(); }
};

extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
