#include "catalogue/produto/editor/filhas/U_ProdutosDetalheTabelaNutricional.h"

#include "catalogue/produto/editor/filhas/ProdutosDetalheMontagem.h"

using namespace produto::montagem;

TF_ProdutosDetalheTabelaNutricional::TF_ProdutosDetalheTabelaNutricional(QWidget* owner, db::DataSource& fonte)
    : TF_ProdutosDetalheFilha(owner, QStringLiteral("F_ProdutosDetalheTabelaNutricional"),
                              QStringLiteral("Detalhes da Tabela Nutricional"), fonte) {
    SetClientSize(520, 170);
    edtCodigo = Linha(Campos, "Label1", "Código", Edita(Campos, "edtCodigo", &fonte, "CODIGO"), 70);
    edtCodigo->SetReadOnly(true);
    edtCodigo->setFocusPolicy(Qt::NoFocus);
    ui::SetColor(edtCodigo, ui::colors::BtnFace);
    edtDescricao = Linha(Campos, "Label2", "Descrição", Edita(Campos, "edtDescricao", &fonte, "DESCRICAO"), 380);
    edtQuantidade = Linha(Campos, "Label3", "Quantidade", Edita(Campos, "edtQuantidade", &fonte, "QUANTIDADE"), 120);
    edtPercentualDiario =
        Linha(Campos, "Label4", "Percentual Diário", Edita(Campos, "edtPercentualDiario", &fonte, "PERCENTUAL_DIARIO"), 120);
}
