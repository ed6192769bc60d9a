#pragma once
// TF_PesquisaGlobal5Report: the search dialog for report parameters. The caller fills the
// parameter record and calls Open; the dialog wraps the SQL,
//   SELECT T.*  FROM (
//   <Sql>
//   ) T
//   /* Clausula WHERE */
//   /* Clausula ORDER BY */
// searches by field, operator and case as TF_PesquisaGlobal5 does, filters on an active-flag
// column ("Ativos" / "Inativos") and returns the value of one column of the chosen row, or of
// every ticked row in multiple-selection mode (the SQL then returns a first column SEL with
// 0 or 1). The grid shows a tick column, nine data columns and the hidden active column;
// ticking edits the cached rows only and writes nothing. The record is back at its defaults
// after every Open.
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "C_PesquisaComum.h"

struct TParametrosPesquisa {
    QString Sql;
    QVariant ResultField = 1;
    QVariant DefaultField = 2;
    QVariant DefaultOperator = 3;
    QString nomeCampoAtivo;
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false;
};

class TF_PesquisaGlobal5Report : public ui::Form, public BarraPesquisa, public CamposPesquisa {
public:
    explicit TF_PesquisaGlobal5Report(QWidget* owner = nullptr);
    ~TF_PesquisaGlobal5Report() override;

    TParametrosPesquisa parametrosPesquisa;

    // The tool bar, the menus, the field and operator lists and the case options are the
    // members of BarraPesquisa and CamposPesquisa.
    ui::SpeedButton* B_Localiza;
    ui::Panel* Panel1;
    ui::Edit* Word_Search;
    ui::Panel* pnlAtivo;
    ui::CheckBox* chkAtivos;
    ui::CheckBox* chkInativos;
    ui::Panel* pnlMultiplasSelecao;
    ui::SpeedButton* b_SelecionarTodos;
    ui::SpeedButton* b_DesmarcarTodos;
    ui::SpeedButton* b_InverterSelecao;
    ui::GridView* cxGrid1;
    ui::GridBase* cxGrid1DBTableView1;
    ui::GridColumn* grdColunSelecionado;
    ui::GridColumn* grdAtivo;
    db::DataSource DataSource1;
    db::Query* Query = nullptr;
    ui::MenuItem* Localizar1;

    // The values (as texts) of the chosen rows, in the order of the query's rows; nullptr on
    // cancel. A SQL that fails raises (after the record is reset).
    std::unique_ptr<QStringList> Open();

    static pesquisa::Predicado Predicado(const QString& operador, const QString& valor) {
        return pesquisa::MontaPredicado(operador, valor);
    }

    // The data columns of the grid (the second to the tenth).
    static constexpr int kColunasDados = 9;
    ui::GridColumn* ColunaDados(int i) const { return colunas_[size_t(i)]; }

    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;
    virtual void B_OKClick();
    virtual void B_CancelaClick();
    virtual void B_LocalizaClick();
    virtual void chkAtivosClick() { B_LocalizaClick(); }
    virtual void chkInativosClick() { B_LocalizaClick(); }
    virtual void b_SelecionarTodosClick();
    virtual void b_DesmarcarTodosClick();
    virtual void b_InverterSelecaoClick();
    virtual void cxGrid1DBTableView1DblClick();
    virtual void cxGrid1DBTableView1CustomDrawCell(ui::CellStyle& celula);
    virtual void Word_SearchChange();
    virtual void Localizar1Click();
    virtual void B_SairClick() { Close(); }
    virtual void B_SairClick2() { Close(); }

private:
    void Reinicia();
    void NovaConsulta();
    void MontaConsulta();
    void Marca(int modo);  // 1 tick, 0 untick, -1 invert
    bool Multipla() const { return parametrosPesquisa.utilizaMultiplasSelecao; }

    std::unique_ptr<db::Query> consulta_;
    QStringList nomes_;
    QString campoAtivo_;  // the active-flag column as the database spells it
    std::vector<ui::GridColumn*> colunas_;
};

extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
