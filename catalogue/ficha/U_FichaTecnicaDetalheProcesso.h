#pragma once
// TF_FichaTecnicaDetalheProcesso ("Detalhes Processo"): the record window of one process row
// of a technical sheet, on TF_DetailGrid5, over the tree editor's Q_Processo: the process
// (with its search, F3 in the edit), its order and four grouping options, each "1"/"0".
#include "C_DetailGrid5.h"
#include "db/Query.h"
#include "ui/DBControls.h"

class TF_FichaTecnicaDetalheProcesso : public TF_DetailGrid5 {
public:
    TF_FichaTecnicaDetalheProcesso(db::DataSource& fonte, QWidget* owner = nullptr);

    ui::DBEdit* DBEdit1;
    ui::SpeedButton* b_PesquisaProcesso;
    ui::DBText* DBText1;
    ui::DBEdit* DBEdit2;
    ui::DBCheckBox* chkAgruparOrdemProducao;
    ui::DBCheckBox* chkAgruparComponente;
    ui::DBCheckBox* chkAgruparCor;
    ui::DBCheckBox* chkExibirMateriaPrima;

    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void b_PesquisaProcessoClick();
    void DBEdit1Exit();

private:
    db::DataSource& fonte_;
};
