#pragma once
// TF_EntryGrid2: the list-window base of the product and family lists. A derived window
// builds its grid over its main query, sets MainTable (and Grid, cxGridTV or cxGridBandTV for
// the listing print) and replaces the handlers it needs (B_NovoClick, B_AlteraClick,
// B_ExcluiClick open its record window). The base reads the user's permissions on showing
// and enables the buttons, opens MainTable, runs the filter dialog TF_FiltroGlobal and
// rewrites MainTableFiltro's SQL with the chosen criteria and order (every run builds on
// the SQL the window was shown with; the query's parameters keep their values), orders by a
// clicked column, prints a listing of the grid and re-reads a single row.
#include <QString>
#include <QStringList>

#include "C_EntryGridComum.h"
#include "C_FiltroGlobal.h"
#include "db/Query.h"
#include "ui/Form.h"
#include "ui/Grid.h"

namespace report {
class Report;
}

class TF_EntryGrid2 : public ui::Form, public BarraLista {
public:
    explicit TF_EntryGrid2(QWidget* owner = nullptr, const QString& name = {});
    ~TF_EntryGrid2() override;

    // The tool bar (B_Novo, B_Altera, B_Exclui, B_Filtro, B_Print, B_Sair ...) and the
    // pop-up menu PopupMenu1 are the members of BarraLista.
    QString SQL_INICIAL_Filtro;
    QString ULTIMO_CRITERIO_Filtro;
    QString ULTIMO_ORDER_BY_Filtro;  // comma text of the order entries
    QString ULTIMA_CONDICAO_EXTRA;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    db::Query* MainTableFiltro = nullptr;
    report::Report* Report = nullptr;
    ui::DBGrid* Grid = nullptr;
    ui::GridBase* cxGridTV = nullptr;
    ui::GridBase* cxGridBandTV = nullptr;
    db::Query* MainTable = nullptr;
    QStringList ReportFields;
    QString Log_Orvex;

    void SetMaintableFiltro(db::Query* query) { MainTableFiltro = query; }
    QString GetCriterioFiltro() const { return ULTIMO_CRITERIO_Filtro; }
    QString GetSQLPrincipal() const { return SQL_INICIAL_Filtro; }
    // Applies the stored criteria with an extra condition, without showing the dialog.
    void AplicaFiltro(const QString& Condicao);
    // Reads the current row of MainTable again from the database by its key column; a key
    // whose row no longer satisfies the window's SQL leaves the row as it was.
    void AtualizaValueFields(const QString& pChaveUnica);
    // Orders the grid's query by the column, ascending and descending in turn.
    void OnCliqueTitulo(ui::GridBase& grade, const ui::GridColumn& coluna);

    virtual void B_NovoClick() {}
    virtual void B_AlteraClick() {}
    virtual void B_ExcluiClick() {}
    virtual void B_FiltroClick();
    virtual void B_PrintClick();
    virtual void B_SairClick() { Close(); }
    virtual void Novo1Click() { B_Novo->Click(); }
    virtual void Altera1Click() { B_Altera->Click(); }
    virtual void Exclui1Click() { B_Exclui->Click(); }
    virtual void Filtro1Click() { B_Filtro->Click(); }
    virtual void Imprime1Click() { B_Print->Click(); }
    virtual void Sair1Click() { B_Sair->Click(); }
    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;
    void FormKeyPress(QChar& key) override;

private:
    void ExecutaFiltro(const QString& condicaoExtra, bool oculto);
};

// Orders the grid's query by the column (ascending, no direction marker).
void OrdenaConsultaPorColuna(ui::GridBase& grade, const ui::GridColumn& coluna);
