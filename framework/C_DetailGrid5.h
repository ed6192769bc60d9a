#pragma once
// TF_DetailGrid5: the record-window base of the technical-sheet editors. The buttons and
// the close request run the active control's exit first; the delete asks only when told
// to (else the caller's answer counts); its two questions follow the module's language; a
// consultation gives the buttons back the states they had; grids order by a clicked title.
#include "C_DetailGridBase.h"
#include "ui/Grid.h"

class TF_DetailGrid5 : public TF_DetailGridBase {
public:
    explicit TF_DetailGrid5(QWidget* owner = nullptr, const QString& name = {});

    // Deletes the current row of the caller's query: with Pergunta the user is asked,
    // otherwise Retorno is the answer (6 = Yes).
    void ExcluiRegistro(db::Query& MTable, bool Pergunta, int Retorno);
    // Orders the grid's query by the column (always ascending).
    void CliqueTitulo(ui::GridBase* grade, const ui::GridColumn& coluna);

    // The translator's texts: IDS_0 the delete question, IDS_1 the close question, in the
    // dispatcher's language (1 Portuguese, 2 Spanish, 3 English).
    static QString Texto(int ids);
    // The dispatcher's language (1 when there is none).
    static int Idioma();

protected:
    QString PerguntaExclusao() const override { return Texto(0); }
    QString PerguntaGravacao() const override { return Texto(1); }
    int IdiomaPerguntas() const override { return Idioma(); }
};
