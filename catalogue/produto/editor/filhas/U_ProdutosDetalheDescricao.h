#pragma once
// TF_ProdutosDetalheDescricao ("Detalhe Descrição Produto"): the record window of the
// product's description in a language (ORVEX_VEN.PRODUTO_PCP through DadosDescricao's
// Q_Descricao).
// The two texts are plain edits bound to no column: the window reads the stored texts when
// shown (decoded from hexadecimal UTF-16 for a Unicode language) and writes them in the save's
// own transaction, right after the row (the row's columns hold "(UNICODE)" for a Unicode
// language, as the list shows it). A failure of either write leaves nothing stored. Texts
// changed in a row otherwise unchanged are changes for the close question.
#include "catalogue/produto/editor/filhas/DadosMaterialIdiomas.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheFilhas.h"
#include "catalogue/produto/editor/filhas/RegrasFilhasProduto.h"

class TF_ProdutosDetalheDescricao : public TF_ProdutosDetalheFilha {
public:
    TF_ProdutosDetalheDescricao(produto::filhas::ContextoProduto& contexto, produto::filhas::DadosDescricao& dados);

    produto::filhas::ContextoProduto& Contexto;
    produto::filhas::DadosDescricao& Dados;
    ui::DBEdit* DBEdit2;  // language
    ui::SpeedButton* b_idioma;
    ui::Edit* TntEdit1;   // description
    ui::Edit* TntEdit2;   // description for the ministry

    void FormShow() override;
    void B_GravaClick() override;
    void B_NovoClick() override;
    void DBEdit2Exit(QObject* sender);

protected:
    QWidget* PrimeiroCampo() override { return DBEdit2; }
    // After a save refused for another session's change, the texts are read again with the row.
    void DepoisDeReler() override;
    // Texts changed since the window showed them are changes for the close question.
    void FormClose(ui::CloseAction& action) override;

private:
    void PreparaTextos();
    bool TextosAlterados() const;
    bool unicode_ = false;
    produto::filhas::regras::TextosDescricao lidos_;  // the texts as stored when the row was read
};
