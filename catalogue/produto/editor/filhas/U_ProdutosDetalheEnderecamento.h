#pragma once
// TF_ProdutosDetalheEnderecamento ("Detalhes Endereçamento"): the record window of a stock
// record of the product's material (ORVEX_MAT.ESTOQUE through DadosEnderecamento's
// Q_Enderecamento). The warehouse is part of the key: it is typed on a new row only, and offered
// only among the companies the login may work in. The addressing is looked up inside the row's
// warehouse; after a save the stock list is read again. It works over the product's context
// and the data class, never the editor.
#include "catalogue/produto/editor/filhas/DadosMaterialIdiomas.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheFilhas.h"

class TF_ProdutosDetalheEnderecamento : public TF_ProdutosDetalheFilha {
public:
    TF_ProdutosDetalheEnderecamento(produto::filhas::ContextoProduto& contexto, produto::filhas::DadosEnderecamento& dados);

    produto::filhas::ContextoProduto& Contexto;
    produto::filhas::DadosEnderecamento& Dados;
    ui::DBEdit* DBEdit1;   // warehouse
    ui::SpeedButton* b_almoxarifado;
    ui::DBEdit* DBEdit2;   // addressing
    ui::SpeedButton* b_enderecamento;
    ui::DBEdit* DBEdit11;  // unit
    ui::SpeedButton* b_unidade;
    ui::DBEdit* DBEdit4;   // minimum
    ui::DBEdit* DBEdit5;   // maximum
    ui::DBCheckBox* DBCheckBox1;
    ui::DBEdit* DBEdit3;   // identification
    ui::SpeedButton* b_identificacao;
    ui::DBRadioGroup* DBRadioGroup1;

    void FormShow() override;
    void B_GravaClick() override;
    void DBEdit1Exit(QObject* sender);
    void DBEdit2Exit(QObject* sender);
    void DBEdit11Exit(QObject* sender);
    void DBEdit3Exit(QObject* sender);

protected:
    QWidget* PrimeiroCampo() override;

private:
    db::DataSet& Registro() const { return *Fonte.GetDataSet(); }
};
