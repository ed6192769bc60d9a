#pragma once
// TF_FiltroGlobal2: the criteria grid of the technical-sheet list. Each row of the cached
// criteria set Q_Criterio (connector, field, operator, two values) becomes one WHERE line of
// the list's query, after its "/* Clausula WHERE */" marker and before its
// "/* Clausula ORDER BY */" lines:
//   /* Clausula WHERE */
//   WHERE
//     "campo" LIKE :CRITERIO_1_1
//   AND  "data" BETWEEN :CRITERIO_2_1 AND :CRITERIO_2_2
// The field is one of the list's (quoted), the operator one of the list of operators, and every
// value a bound parameter, converted by the field's kind: a date must be dd/mm/yyyy and a
// number must be a number, else the dialog says so and stays open. OK tests the text on the
// database first and applies it only when it opens.
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QVariant>
#include <vector>

#include "C_Filter.h"
#include "C_FiltroGlobal.h"
#include "db/Query.h"
#include "ui/Widgets.h"

// The criteria rows as a control grid: `Linhas` panels, each showing one row of the dataset
// with its own controls; the panel of the current row is highlighted.
class TDBCtrlGrid : public QWidget, public db::DataLink {
public:
    TDBCtrlGrid(QWidget* parent, const QString& name, int linhas, int alturaLinha);
    ~TDBCtrlGrid() override;
    void SetDataSource(db::DataSource* fonte);
    void SetCampos(const QStringList& campos);

    struct Painel {
        QWidget* painel;
        QComboBox* conector;  // DBComboBox3
        QComboBox* campo;     // DBComboBox1
        QComboBox* operador;  // DBComboBox2
        QLineEdit* valor1;    // DBEdit1
        QLineEdit* valor2;    // DBEdit2
    };
    const std::vector<Painel>& Paineis() const { return paineis_; }
    // The first row shown.
    int Topo() const { return topo_; }

    void ActiveChanged() override { Mostra(); }
    void DataSetChanged() override { Mostra(); }
    void RecordChanged(db::Field*) override { Mostra(); }
    void LayoutChanged() override { Mostra(); }

protected:
    void wheelEvent(QWheelEvent* e) override;

private:
    void Mostra();
    void Escreve(int painel, const QString& campo, const QString& valor);
    void Seleciona(int painel);
    std::vector<Painel> paineis_;
    QScrollBar* rolagem_;
    int topo_ = 0;
    bool mostrando_ = false;
};

class TF_FiltroGlobal2 : public TFilter {
public:
    explicit TF_FiltroGlobal2(QWidget* owner = nullptr);
    ~TF_FiltroGlobal2() override;

    TDBCtrlGrid* DBCtrlGrid1;
    ui::Panel* DBNavigator1;
    ui::SpeedButton* btnAdiciona;
    ui::SpeedButton* btnRemove;
    db::Query Q_Criterio;
    db::DataSource DS_Criterio;
    db::UpdateSQL Upd_Criterio;
    db::Query QryTeste;

    QString CampoDefault;
    // The values of the filtered query's own parameters while the dialog runs.
    std::vector<ParametroFiltro> ParametersValues;
    bool OK = false;

    // Shows the criteria of `MTable` and, on OK, writes them into its SQL and opens it.
    void Filtro(db::Query& MTable);

    virtual void B_OK1Click();
    virtual void B_Cancela1Click();

    // The SQL of an empty criteria set (Q_Criterio and the list window's copy of it).
    static QStringList SqlCriterios();
    // The comment-only statements that let criteria rows live in the cache.
    static void PreparaCriterios(db::Query& criterios, db::UpdateSQL& upd);

    // Builds the criteria lines into `MTable` (test first). Raises the silent abort after
    // telling the user what is wrong.
    void AplicaCriterios();

private:
    void RegrasDaLinha(db::DataSet& ds);
    db::Query* mtable_ = nullptr;
    QStringList sql_;
    QStringList campos_;  // the list's fields, as the server names them
};

// Copies every row of the source criteria into the target (emptied first), field by position.
void CopiaCriterios(db::Query& destino, db::Query& origem);
