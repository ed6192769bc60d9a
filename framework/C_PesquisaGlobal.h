#pragma once
// TF_PesquisaGlobal: the search dialog over the caller's own SQL. The caller clears and fills
// Query's SQL (and binds its parameters), sets ResultField and WordSearch and calls Open.
// With WordSearch the SQL holds the parameter :WordSearch, which the dialog binds to the
// search text in capitals as a pattern of the chosen mode ("Conteúdo", "Iniciado por",
// "Finalizado por"). A click on a column title orders by it, ascending and descending in turn.
#include <QRadioButton>
#include <QVariant>
#include <QVariantList>

#include "C_PesquisaComum.h"

class TF_PesquisaGlobal : public TF_PesquisaBase {
public:
    explicit TF_PesquisaGlobal(QWidget* owner = nullptr);

    ui::SpeedButton* B_Pesquisa;
    QRadioButton* RadioButton1;  // Conteúdo
    QRadioButton* RadioButton2;  // Iniciado por
    QRadioButton* RadioButton3;  // Finalizado por
    ui::MenuItem* Pesquisar2;

    int ResultField = 1;     // 1-based column of the result
    bool WordSearch = false;  // the search panel is used
    QWidget* TableForm = nullptr;

    // Shows the dialog over the caller's query; the value of column ResultField of the chosen
    // row, or null on cancel. A query that fails raises before the dialog is shown.
    QVariant Open();
    // The saved value of a column (1-based) of the row chosen last.
    QVariant GetResults(int index) const;

    void FormShow() override;
    virtual void B_PesquisaClick();
    void BotaoPesquisaClick() override { B_Pesquisa->Click(); }
    void DBGrid1TitleClick(ui::GridColumn& coluna) override;
    // Orders the grid's query by the column: the criteria stay, the order goes ascending, or
    // descending when it is ascending by that column already.
    void OrdenaGridPorTitulo(ui::DBGrid* grid, const ui::GridColumn& coluna);

private:
    void LigaPalavra(const QString& texto);
    QVariantList Results;
};

extern TF_PesquisaGlobal* F_PesquisaGlobal;
