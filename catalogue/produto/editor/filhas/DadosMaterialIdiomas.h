#pragma once
// The data of the product editor's lists of its material (stock records per warehouse, unit
// conversions, supplier codes) and of the product (descriptions per language, GTIN codes): one
// class per child table, holding the query with its update statements and data source, its SQL
// and its dataset events (the table's rules, catalogue/produto/editor/filhas/RegrasFilhasProduto.h).
// Each is made over the ContextoProduto, takes its keys from the context's product row and
// registers its query with the context, so that the editor's show opens it for the product
// (descriptions, GTIN) or for its material (the other three).
//
// The page that shows a list owns its data class (catalogue/produto/editor/filhas/
// ProdutosDetalheMaterialIdiomas.h); the record window edits the data class's current row and
// fills the few hooks a rule needs of it (the field that gets the focus on a refusal, the text
// the list shows). A test makes a data class and its record window over a context of its own.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "catalogue/produto/editor/filhas/ContextoProduto.h"
#include "catalogue/produto/editor/filhas/DadosFilha.h"
#include "db/Query.h"

namespace produto::filhas {

// ORVEX_MAT.ESTOQUE: the material's stock record per warehouse, with the warehouse's name and
// company, the addressing, the unit, the identification and whether the login may work in the
// warehouse's company (PERMISSAO).
class DadosEnderecamento : public DadosFilha {
public:
    explicit DadosEnderecamento(ContextoProduto& contexto);

    db::Query& Q_Enderecamento = Consulta;
    db::UpdateSQL& U_Enderecamento = Atualizacao;
    db::DataSource& DS_Enderecamento = Fonte;
    // The addressing edit of the record window: it gets the focus when the addressing is refused.
    QPointer<QWidget> CampoEndereco;

    // A new row: the product's material and identification, no stock limits, active, class "X".
    void Q_EnderecamentoAfterInsert(db::DataSet& ds);
    // The limits' display format; then the query's own scroll event (the page's buttons).
    void Q_EnderecamentoAfterOpen(db::DataSet& ds);
    // The warehouse must be one the login may work in; an inactive addressing is refused, an
    // unknown one leaves the row without addressing.
    void Q_EnderecamentoBeforePost(db::DataSet& ds);
};

// ORVEX_MAT.CONVERSAO_UNIDADE (read through ORVEX_MAT.V_CONVERSAO_UNIDADE): the material's
// purchase units and their factors.
class DadosConversaoUnidade : public DadosFilha {
public:
    explicit DadosConversaoUnidade(ContextoProduto& contexto);

    db::Query& Q_Conversao_Unidade = Consulta;
    db::UpdateSQL& U_Conversao_Unidade = Atualizacao;
    db::DataSource& DS_Conversao_Unidade = Fonte;

    void Q_Conversao_UnidadeAfterInsert(db::DataSet& ds);
    void Q_Conversao_UnidadeAfterOpen(db::DataSet& ds);
    // The list's "Padrão" text; the factor must be greater than zero.
    void Q_Conversao_UnidadeBeforePost(db::DataSet& ds);
};

// ORVEX_MAT.MATERIAL_FORNECEDOR (read through ORVEX_MAT.V_MATERIAL_FORNECEDOR): the codes of the
// material at its suppliers.
class DadosFornecimento : public DadosFilha {
public:
    explicit DadosFornecimento(ContextoProduto& contexto);

    db::Query& Q_Fornecimento = Consulta;
    db::UpdateSQL& U_Fornecimento = Atualizacao;
    db::DataSource& DS_Fornecimento = Fonte;

    // A new row: its key from the sequence, the material, the material's code as the supplier's.
    void Q_FornecimentoAfterInsert(db::DataSet& ds);
    // One code per supplier and material.
    void Q_FornecimentoBeforePost(db::DataSet& ds);
};

// ORVEX_VEN.PRODUTO_PCP with ORVEX_PCP.IDIOMA: the product's description per language. The row's
// texts are written by the record window (TF_ProdutosDetalheDescricao) in the save's transaction.
class DadosDescricao : public DadosFilha {
public:
    explicit DadosDescricao(ContextoProduto& contexto);

    db::Query& Q_Descricao = Consulta;
    db::UpdateSQL& U_Descricao = Atualizacao;
    db::DataSource& DS_Descricao = Fonte;

    void Q_DescricaoAfterInsert(db::DataSet& ds);
    void Q_DescricaoBeforePost(db::DataSet& ds);
};

// ORVEX_VEN.PRODUTO_EAN: the product's bar codes per company, with their standard.
class DadosEan13 : public DadosFilha {
public:
    explicit DadosEan13(ContextoProduto& contexto);

    db::Query& Q_EAN13 = Consulta;
    db::UpdateSQL& U_EAN13 = Atualizacao;
    db::DataSource& DS_EAN13 = Fonte;
    // The text of the standard as the record window's list shows it, or empty when the window
    // is not up (set by the window).
    std::function<QString()> TextoPadrao;

    // A new row: the product, its key from the sequence, the standard "UI".
    void Q_EAN13AfterInsert(db::DataSet& ds);
    // The length and digits of the code for its standard; the list's text of the standard.
    void Q_EAN13BeforePost(db::DataSet& ds);
};

}  // namespace produto::filhas
