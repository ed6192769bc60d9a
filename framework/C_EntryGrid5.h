#pragma once
// TF_EntryGrid5: the list-window base of the technical-sheet list. Its main query MainTable
// (cached updates, update object UPD_MainTable) belongs to the base; the derived window sets
// its SQL (with the "/* Clausula WHERE */" and "/* Clausula ORDER BY */" markers) and its
// grid. The buttons follow the user's permissions and whether there is a current row; the
// filter is the criteria grid TF_FiltroGlobal2, whose rows stay in Q_Criterio_Filtro2 until
// the window closes; title clicks order the query; the print button lists the grid.
#include <QHash>
#include <QString>
#include <QStringList>

#include "C_EntryGridComum.h"
#include "C_FiltroGlobal2.h"
#include "db/Query.h"
#include "ui/Form.h"
#include "ui/Grid.h"

namespace report {
class Report;
}

class TF_EntryGrid5 : public ui::Form, public BarraLista {
public:
    explicit TF_EntryGrid5(QWidget* owner = nullptr, const QString& name = {});
    ~TF_EntryGrid5() override;

    // The tool bar (B_Novo, B_Altera, B_Exclui, B_Filtro, B_Print, B_Sair ...) and the
    // pop-up menu PopupMenu1 are the members of BarraLista.
    db::Query MainTable;
    db::DataSource DS_MainTable;
    db::UpdateSQL UPD_MainTable;
    db::Query Q_Criterio_Filtro2;
    db::UpdateSQL Upd_Criterio;

    report::Report* Report = nullptr;
    ui::DBGrid* Grid = nullptr;
    ui::GridBase* cxGridTV = nullptr;
    ui::GridBase* cxGridBandTV = nullptr;
    QStringList ReportFields;
    QString Log_Orvex;

    bool NoInsert() const { return NO_Insert; }
    bool NoUpdate() const { return NO_Update; }
    bool NoDelete() const { return NO_Delete; }

    // Change, Delete and Print follow the current row (each only while shown), New the right.
    void Ativa_Desativa_Botoes();
    // Orders the grid's query by the column (ascending).
    void CliqueTitulo(ui::GridBase& grade, const ui::GridColumn& coluna);
    // Orders a grid-pack view's query by the column: ascending, descending when it is
    // ascending by it already.
    void CliqueTituloCxGrid(ui::GridBase& visao, const ui::GridColumn& coluna);

    // The listing title in the module's language ("Listagem ", "Listado ", "Report ").
    static QString TituloListagem();

    virtual void B_NovoClick() {}
    virtual void B_AlteraClick() {}
    virtual void B_ExcluiClick() {}
    virtual void B_LocalizaClick();
    virtual void B_FiltroClick();
    virtual void B_PrintClick();
    virtual void B_SairClick() { Close(); }
    virtual void MainTableAfterOpen(db::DataSet&) { Ativa_Desativa_Botoes(); }
    virtual void MainTableAfterPost(db::DataSet&) { Ativa_Desativa_Botoes(); }
    virtual void MainTableAfterDelete(db::DataSet&) { Ativa_Desativa_Botoes(); }
    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;
    void FormDestroy() override;
    void FormKeyPress(QChar& key) override;

private:
    TF_FiltroGlobal2* F_FiltroGlobal2 = nullptr;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    QHash<QString, bool> ascendente_;  // the grid-pack columns ordered ascending last
};
