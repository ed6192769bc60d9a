#pragma once
// TF_ProdutosCopiar ("Copiar " + the kind, from the product list "Copiar Produtos"): copies a
// product with its child rows into a new product (produto::CopiaProduto), on the OK/Cancel
// dialog base TFilter5 whose OK button runs the copy.
//
// Confirming the origin (leaving its edit) shows its description and, when no new code is
// typed or after a copy, draws the new product's sequence and code (the material code is the
// product code). The copy checks the origin and the new code first (message boxes, the error
// window for a code that exists), then writes everything in one transaction, pushes the new
// product when the webhook integration is configured, and commits; any failure inside rolls
// everything back and shows "Problemas ao Copiar Produto" with the reason. After a copy the
// user may make another one.
#include <QLabel>

#include "C_Filter5.h"
#include "NumEdit.h"
#include "db/Query.h"
#include "ui/Widgets.h"

class TF_ProdutosCopiar : public TFilter5 {
public:
    // `vNomeTela`: the kind of record copied ("Produtos"); empty is refused.
    TF_ProdutosCopiar(QWidget* owner, const QString& vNomeTela);

    bool fechando_ = false;  // closing after a copy: the origin's exit reads nothing
    double vSQ_Produto = 0;
    double vCOD_Produto = 0;
    double vCOD_Material = 0;
    bool geraNumero = false;
    double codigoCopiado = 0;  // the product code the last copy in this dialog took
    // The statement of the reload the caller runs after the dialog (Query::ReopenStatement): it
    // goes with the copy's commit, in its round trip, and is kept for the reload.
    std::function<bool(db::Database::Statement&)> RecargaDaLista;

    TNumEdit* edt_CodigoOrigem;
    ui::SpeedButton* b_CodigoOrigem;
    QLabel* txt_DescricaoOrigem;
    TNumEdit* edt_NovoCodigo;
    db::Query Q_DescricaoMaterial;

    void b_CodigoOrigemClick();
    void edt_CodigoOrigemExit();
    void edt_CodigoOrigemKeyDown(int& key, Qt::KeyboardModifiers shift);
    void edt_NovoCodigoExit();
    void SpeedButton2Click() override;

private:
    // Draws sequence and code until the code is free (as a product and as a material).
    void SorteiaCodigo();
    QString vNomeTela_;
};
