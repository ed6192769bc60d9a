/*
 * Builds the entry window for one line of a certificate's composition and remembers the percentage
 * that line had on opening. The constructor binds the edits to the dataset and gives the data
 * object a callback; FormShow then fills the remembered figure, which the callback hands out on
 * request. Until FormShow has run, the callback answers 0.
 */
#include "catalogue/produto/editor/filhas/U_ProdutosDetalheComposicaoCertificado.h"

#include <QLabel>
#include <QPointer>

#include "catalogue/produto/editor/filhas/ProdutosDetalheMontagem.h"

using namespace produto::montagem;

// A window of its own (no owner window).
TF_ProdutosDetalheComposicaoCertificado::TF_ProdutosDetalheComposicaoCertificado(
    produto::filhas::ContextoProduto& contexto, produto::filhas::DadosComposicaoCertificado& dados)
    : TF_ProdutosDetalheFilha(nullptr, QStringLiteral("F_ProdutosDetalheComposicaoCertificado"),
                              QStringLiteral("Detalhes da Composição do Certificado e Guia de Trânsito"),
                              dados.DS_Composicao_Certificado),
      Contexto(contexto),
      Dados(dados) {
    db::DataSource& fonte = Fonte;
    SetClientSize(520, 150);
    edtDescricao = Linha(Campos, "Label1", "Descrição", Edita(Campos, "edtDescricao", &fonte, "DESCRICAO"), 380);
    edtDescricao->Case = ui::CharCase::Upper;
    edtQuantidade = Linha(Campos, "Label2", "Quantidade", Edita(Campos, "edtQuantidade", &fonte, "QUANTIDADE"), 120);
    edtPercentual = Linha(Campos, "Label3", "Percentual", Edita(Campos, "edtPercentual", &fonte, "PERCENTUAL"), 80);
    auto* g = qobject_cast<QGridLayout*>(Campos->layout());
    auto* pct = new QLabel(QStringLiteral("%"), Campos);
    pct->setObjectName(QStringLiteral("Label4"));
    g->addWidget(pct, g->rowCount() - 1, 2, Qt::AlignLeft);
    // The list's check takes the share the row had when this window showed it.
    Dados.PercentualAnterior = [janela = QPointer<TF_ProdutosDetalheComposicaoCertificado>(this)] {
        // The QPointer becomes null when the window is destroyed, so a callback still held by
        // Dados then answers 0 instead of reading a dead object.
        return janela ? janela->porcentagem_anterior : 0.0;
    };
}

void TF_ProdutosDetalheComposicaoCertificado::FormShow() {
    db::DataSet* q = Fonte.GetDataSet();
    // A stored 30 that the user changes to 40 still leaves 30 here. An inserted row, or no
    // dataset, gives 0.
    porcentagem_anterior = q && q->State() != db::DataSetState::Insert
                               ? q->FieldByName(QStringLiteral("PERCENTUAL")).AsFloat()
                               : 0;
    TF_ProdutosDetalheFilha::FormShow();
}
