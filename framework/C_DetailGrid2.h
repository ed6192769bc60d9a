#pragma once
// TF_DetailGrid2: the record-window base of the product editor, the family editor and the
// product editor's sub-windows. Its save runs the active edit's exit handler first; its
// delete always asks.
#include "C_DetailGridBase.h"

class TF_DetailGrid2 : public TF_DetailGridBase {
public:
    explicit TF_DetailGrid2(QWidget* owner = nullptr, const QString& name = {});

    // Deletes the current row of the caller's query after the question (without showing
    // the window).
    void ExcluiRegistro(db::Query& MTable);

    QWidget* CurrentComponent = nullptr;  // not used by the base

protected:
    QString PerguntaExclusao() const override;
    QString PerguntaGravacao() const override;
};
