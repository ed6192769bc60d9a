/*
 * Edits one line of a product's nutrition table: description, quantity and daily percentage, with
 * the code shown but closed to typing. The constructor binds each edit to its column of the row.
 */
#include "catalogue/produto/editor/filhas/U_ProdutosDetalheTabelaNutricional.h"

#include "catalogue/produto/editor/filhas/ProdutosDetalheMontagem.h"

using namespace produto::montagem;

// A window of its own (no owner window).
TF_ProdutosDetalheTabelaNutricional::TF_ProdutosDetalheTabelaNutricional(produto::filhas::ContextoProduto& contexto,
                                                                         produto::filhas::DadosTabelaNutricional& dados)
    : TF_ProdutosDetalheFilha(nullptr, QStringLiteral("F_ProdutosDetalheTabelaNutricional"),
                              QStringLiteral("Detalhes da Tabela Nutricional"), dados.DS_Tabela_Nutricional),
      Contexto(contexto),
      Dados(dados) {
    // Contexto and Dados are held as references and have to outlive the window.
    db::DataSource& fonte = Fonte;
    SetClientSize(520, 170);
    edtCodigo = Linha(Campos, "Label1", "Código", Edita(Campos, "edtCodigo", &fonte, "CODIGO"), 70);
    // Read-only stops typing, and NoFocus keeps both Tab and the mouse from entering the edit; the
    // button-face colour shows the user that it is not an input.
    edtCodigo->SetReadOnly(true);
    edtCodigo->setFocusPolicy(Qt::NoFocus);
    ui::SetColor(edtCodigo, ui::colors::BtnFace);
    edtDescricao = Linha(Campos, "Label2", "Descrição", Edita(Campos, "edtDescricao", &fonte, "DESCRICAO"), 380);
    edtQuantidade = Linha(Campos, "Label3", "Quantidade", Edita(Campos, "edtQuantidade", &fonte, "QUANTIDADE"), 120);
    edtPercentualDiario =
        Linha(Campos, "Label4", "Percentual Diário", Edita(Campos, "edtPercentualDiario", &fonte, "PERCENTUAL_DIARIO"), 120);
}
