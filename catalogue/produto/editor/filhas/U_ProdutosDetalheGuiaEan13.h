#pragma once
// TF_ProdutosDetalheGuiaEan13 ("Detalhes GTIN"): the record window of a bar code of the
// product for a company (ORVEX_VEN.PRODUTO_EAN through DadosEan13's Q_EAN13), with its
// standard chosen from Q_padrao. A new row for a company that does not have the context's
// product's main bar code yet starts with it. Under a GTIN standard only digits can be typed;
// the length and digit rules are the data class's check before post
// (catalogue/produto/editor/filhas/RegrasFilhasProduto.h), which takes the list's text of the
// standard from this window.
#include <QLabel>

#include "catalogue/produto/editor/filhas/DadosMaterialIdiomas.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheFilhas.h"

class TF_ProdutosDetalheGuiaEan13 : public TF_ProdutosDetalheFilha {
public:
    TF_ProdutosDetalheGuiaEan13(produto::filhas::ContextoProduto& contexto, produto::filhas::DadosEan13& dados);

    produto::filhas::ContextoProduto& Contexto;
    produto::filhas::DadosEan13& Dados;
    db::Query Q_padrao;
    db::DataSource DS_padrao{&Q_padrao};
    ui::DBEdit* DBEdit1;  // company
    ui::SpeedButton* b_idioma;  // the company search
    QLabel* Label4;       // the company's name
    ui::DBEdit* DBEdit2;  // free company text
    ui::DBEdit* DBEdit3;  // bar code
    ui::DBLookupComboBox* DBLookupComboBox1;

    void FormShow() override;
    void DBEdit1Exit(QObject* sender);
    // The text of the standard chosen in the list ("GTIN-08" ... "Uso Interno").
    QString TextoPadrao() const;

protected:
    QWidget* PrimeiroCampo() override { return DBEdit1; }
};
