#pragma once
// TF_FiltroGlobal: the criteria editor of the list windows. The user writes a WHERE condition
// in the memo (the buttons insert field comparisons with their values as SQL literals) and
// chooses an ORDER BY list; OK builds
//   SELECT * FROM ( <SQL_MAINTABLE>) X where <condition>/* Clausula ORDER BY */ order by <list>
// and tests it on the database before the dialog closes. The condition is the user's own free
// SQL: PostgreSQL's own parser reads it first, and it must be one boolean expression of what a
// criterion may hold (the list's fields, constants, comparisons, the listed text, number and
// date functions, IN and EXISTS subqueries over what the login may read: CriterioPermitido.h),
// else it is refused with the reason before anything of it is sent. The test then runs with the
// session read-only, as the list's open of the result does.
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "C_Filter.h"
#include "C_SomenteLeitura.h"
#include "db/Query.h"
#include "ui/Widgets.h"

class TF_FiltroGlobal : public TFilter {
public:
    explicit TF_FiltroGlobal(QWidget* owner = nullptr);

    ui::PageControl* PageControl1;
    ui::TabSheet* TabSheet1;
    ui::TabSheet* TabSheet2;
    QListWidget* ListFieldWhere;
    ui::Memo* MemoWhere;
    ui::SpeedButton* SpeedButton1;   // Limpar
    ui::SpeedButton* SpeedButton2;   // Restaurar
    ui::SpeedButton* SpeedButton3;   // =
    ui::SpeedButton* SpeedButton6;   // <>
    ui::SpeedButton* SpeedButton14;  // <
    ui::SpeedButton* SpeedButton13;  // <=
    ui::SpeedButton* SpeedButton16;  // >
    ui::SpeedButton* SpeedButton15;  // >=
    ui::SpeedButton* SpeedButton4;   // (
    ui::SpeedButton* SpeedButton5;   // )
    ui::SpeedButton* SpeedButton9;   // E
    ui::SpeedButton* SpeedButton8;   // OU
    ui::SpeedButton* SpeedButton7;   // Iniciado por
    ui::SpeedButton* SpeedButton11;  // Contendo
    ui::SpeedButton* SpeedButton10;  // Finalizado por
    ui::SpeedButton* SpeedButton12;  // Período
    QListWidget* ListFieldOrder;
    QListWidget* ListFieldOrderSelect;
    ui::SpeedButton* B_adiciona;
    ui::SpeedButton* B_Remove;
    ui::CheckBox* ckDesc;
    db::Query Query1;

    db::Query* MTable = nullptr;
    QString StrWhere;
    QString SQLCommand;
    QString ResultCommand;
    std::vector<ParametroFiltro> ParametersValues;
    int ParametersCount = 0;
    QVariant Valor;
    QString SQL_MAINTABLE;
    QString CONDICAO_EXTRA;

    // Shows the dialog (or, with Oculto, applies the given criteria at once) and returns the
    // new SQL text; on cancel the query's current text. Before: SQL_MAINTABLE, MemoWhere,
    // CONDICAO_EXTRA, ListFieldOrderSelect; after: ParametersCount, ParametersValues,
    // MemoWhere, ListFieldOrderSelect. With Oculto a refused condition raises.
    QString Filtro(db::Query& MainTable, bool Oculto);

    // The comparison text of the selected field: " "campo" op literal"; empty when nothing
    // is to be appended.
    QString Expressao(const QString& titulo, const QString& operador);
    // The LIKE text of the selected field: 1 starting with, 2 containing, 3 ending with.
    QString ExpressaoLike(int opcao);

    virtual void B_OKClick() override;
    virtual void B_adicionaClick();
    virtual void B_RemoveClick();

    // The entries of the order list as a comma text and back (quoted where they hold blanks,
    // commas or quotes).
    static QString TextoVirgulas(const QStringList& itens);
    static QStringList ListaVirgulas(const QString& texto);

private:
    void Acrescenta(const QString& texto);
    QString CampoSelecionado() const;
    QString Literal(const QString& campo, const QString& valor) const;
    void MontaComando();
    QStringList nomes_;
};

extern TF_FiltroGlobal* F_FiltroGlobal;
