#pragma once
// TF_ProdutosDetalheTabelaNutricional: the record window of a nutrition-table line ("Detalhes da
// Tabela Nutricional"), bound to DadosTabelaNutricional's DS_Tabela_Nutricional. The line number
// is shown, not typed: the data class gives it when the line is added.
#include "catalogue/produto/editor/filhas/DadosFichaFilhas.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheFilhas.h"

class TF_ProdutosDetalheTabelaNutricional : public TF_ProdutosDetalheFilha {
public:
    TF_ProdutosDetalheTabelaNutricional(produto::filhas::ContextoProduto& contexto,
                                        produto::filhas::DadosTabelaNutricional& dados);

    produto::filhas::ContextoProduto& Contexto;
    produto::filhas::DadosTabelaNutricional& Dados;
    ui::DBEdit* edtCodigo;
    ui::DBEdit* edtDescricao;
    ui::DBEdit* edtQuantidade;
    ui::DBEdit* edtPercentualDiario;

protected:
    QWidget* PrimeiroCampo() override { return edtDescricao; }
};
