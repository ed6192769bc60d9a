#pragma once
// The product families (ORVEX_MAT.FAMILIA): the data the family list and the family editor
// share (FamiliaDados.h, with the rules of a family row), and the family list TF_Familia.
//
// A family carries the defaults that products of the family take: identification, brand,
// unit of measure, warehouse, EFD item type, product line, ICMS group and volume kind.
//
// TF_Familia (F_Familia, "Famílias"): the list on TF_EntryGrid2. It owns the data and the
// editor TF_Familia_Detalhe; New and Change set the editor's operation letter ("I", "U") and
// open it, Delete deletes after the question. Its dataset events are the rules of FamiliaDados.h: a new
// row takes the defaults and asks for the push, a post checks the defaults (when required) and
// asks for the push when the name changed. ValidarAbrirModoEdicao opens a family that lacks
// one of its defaults in the editor for completion, without showing the list: the product
// editor calls it.
#include <QString>
#include <vector>

#include "C_EntryGrid2.h"
#include "catalogue/familia/FamiliaDados.h"
#include "db/Query.h"
#include "ui/Grid.h"

class TF_Familia_Detalhe;

class TF_Familia : public TF_EntryGrid2 {
public:
    explicit TF_Familia(QWidget* owner = nullptr);
    ~TF_Familia() override;

    FamiliaDados Dados;
    db::Query& Q_Familia = Dados.Q_Familia;
    ui::DBGrid* DBGrid1;
    TF_Familia_Detalhe* F_Familia_Detalhe = nullptr;

    // Opens the family in the editor when it lacks one of its eight defaults, with only the
    // page of the defaults and without the new button; a complete or unknown family opens
    // nothing. Any failure here is swallowed: the caller goes on as before.
    void ValidarAbrirModoEdicao(double CodigoFamilia);

    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void FormCreate() override;
    void FormDestroy() override;

    void Q_FamiliaAfterInsert(db::DataSet& ds);
    void Q_FamiliaBeforePost(db::DataSet& ds);
};
