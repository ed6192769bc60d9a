#pragma once
// TF_ProdutosDetalhe_Rotulo: the record window of a label registration ("Detalhes Registro
// Rótulo"), bound to DadosRegistroRotulo's DS_RegistroRotulo, made for each operation and freed
// when it ends. F3 in the company edit and its button search the companies without a
// registration for the context's product. Its save refuses an empty company, an empty registration and a second registration of
// the same company for the product (the table's unique key backs the last).
#include "catalogue/produto/editor/filhas/DadosFichaFilhas.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheFilhas.h"

class TF_ProdutosDetalhe_Rotulo : public TF_ProdutosDetalheFilha {
public:
    TF_ProdutosDetalhe_Rotulo(produto::filhas::ContextoProduto& contexto, produto::filhas::DadosRegistroRotulo& dados);

    produto::filhas::ContextoProduto& Contexto;
    produto::filhas::DadosRegistroRotulo& Dados;

    ui::DBEdit* edtEmpresa;
    ui::SpeedButton* btnEmpresa;
    ui::DBText* txtRazaoSocial;
    ui::DBEdit* edtRotulo;

    void FormShow() override;
    void B_GravaClick() override;
    virtual void edtEmpresaExit(QObject* sender);

protected:
    QWidget* PrimeiroCampo() override { return edtEmpresa; }

private:
    // Whether the company differs from the one the row had when it was read.
    bool EmpresaMudou() const;
};
