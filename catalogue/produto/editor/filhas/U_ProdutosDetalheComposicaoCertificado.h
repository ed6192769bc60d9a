#pragma once
// TF_ProdutosDetalheComposicaoCertificado: the record window of a certificate-composition row
// ("Detalhes da Composição do Certificado e Guia de Trânsito"), bound to the editor's
// DS_Composicao_Certificado. It keeps the row's share as it was when shown, which the
// editor's check before post takes out of the stored total.
#include "catalogue/produto/editor/filhas/ProdutosDetalheFilhas.h"

class TF_ProdutosDetalheComposicaoCertificado : public TF_ProdutosDetalheFilha {
public:
    TF_ProdutosDetalheComposicaoCertificado(QWidget* owner, db::DataSource& fonte);

    ui::DBEdit* edtDescricao;
    ui::DBEdit* edtQuantidade;
    ui::DBEdit* edtPercentual;

    // The row's PERCENTUAL when the window was shown (0 for a new row).
    double porcentagem_anterior = 0;

    void FormShow() override;

protected:
    QWidget* PrimeiroCampo() override { return edtDescricao; }
};
