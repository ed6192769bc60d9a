#pragma once
// TF_ProdutosDetalheComposicaoCertificado: the record window of a certificate-composition row
// ("Detalhes da Composição do Certificado e Guia de Trânsito"), bound to DadosComposicaoCertificado's
// DS_Composicao_Certificado. It keeps the row's share as it was when shown, which the data
// class's check before post takes out of the stored total.
#include "catalogue/produto/editor/filhas/DadosFichaFilhas.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheFilhas.h"

class TF_ProdutosDetalheComposicaoCertificado : public TF_ProdutosDetalheFilha {
public:
    TF_ProdutosDetalheComposicaoCertificado(produto::filhas::ContextoProduto& contexto,
                                            produto::filhas::DadosComposicaoCertificado& dados);

    produto::filhas::ContextoProduto& Contexto;
    produto::filhas::DadosComposicaoCertificado& Dados;
    ui::DBEdit* edtDescricao;
    ui::DBEdit* edtQuantidade;
    ui::DBEdit* edtPercentual;

    // The row's PERCENTUAL when the window was shown (0 for a new row).
    double porcentagem_anterior = 0;

    void FormShow() override;

protected:
    QWidget* PrimeiroCampo() override { return edtDescricao; }
};
