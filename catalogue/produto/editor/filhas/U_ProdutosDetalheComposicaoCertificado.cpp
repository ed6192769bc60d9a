#include "catalogue/produto/editor/filhas/U_ProdutosDetalheComposicaoCertificado.h"

#include <QLabel>

#include "catalogue/produto/editor/filhas/ProdutosDetalheMontagem.h"

using namespace produto::montagem;

TF_ProdutosDetalheComposicaoCertificado::TF_ProdutosDetalheComposicaoCertificado(QWidget* owner, db::DataSource& fonte)
    : TF_ProdutosDetalheFilha(owner, QStringLiteral("F_ProdutosDetalheComposicaoCertificado"),
                              QStringLiteral("Detalhes da Composição do Certificado e Guia de Trânsito"), fonte) {
    SetClientSize(520, 150);
    edtDescricao = Linha(Campos, "Label1", "Descrição", Edita(Campos, "edtDescricao", &fonte, "DESCRICAO"), 380);
    edtDescricao->Case = ui::CharCase::Upper;
    edtQuantidade = Linha(Campos, "Label2", "Quantidade", Edita(Campos, "edtQuantidade", &fonte, "QUANTIDADE"), 120);
    edtPercentual = Linha(Campos, "Label3", "Percentual", Edita(Campos, "edtPercentual", &fonte, "PERCENTUAL"), 80);
    auto* g = qobject_cast<QGridLayout*>(Campos->layout());
    auto* pct = new QLabel(QStringLiteral("%"), Campos);
    pct->setObjectName(QStringLiteral("Label4"));
    g->addWidget(pct, g->rowCount() - 1, 2, Qt::AlignLeft);
}

void TF_ProdutosDetalheComposicaoCertificado::FormShow() {
    db::DataSet* q = Fonte.GetDataSet();
    porcentagem_anterior = q && q->State() != db::DataSetState::Insert
                               ? q->FieldByName(QStringLiteral("PERCENTUAL")).AsFloat()
                               : 0;
    TF_ProdutosDetalheFilha::FormShow();
}
