/*
 * Sets up the product list's query, filtered by active flag and approval state, with its edits
 * cached.
 */
#include "catalogue/ProdutoDados.h"

// Interim product record over the current view; replaced by the full record.
TProdutoDados::TProdutoDados() {
    Q_Produto.Name = QStringLiteral("Q_Produto");
    // ATIVO 'T' compares the column with itself, so only rows with a null flag drop out;
    // UTILIZA_WORKFLOW 0 ignores the approval state. Codes sort as numbers, 9 before 10.
    Q_Produto.SQL.Assign({
        QStringLiteral("SELECT V.*, DECODE(V.ATIVO, 'D', 'Desbloqueado', 'Bloqueado') DESCRICAO_SITUACAO"),
        QStringLiteral("  FROM ORVEX_VEN.V_PRODUTO V"),
        QStringLiteral(" WHERE V.ATIVO = DECODE(CAST(:ATIVO AS VARCHAR), 'T', V.ATIVO, CAST(:ATIVO AS VARCHAR))"),
        QStringLiteral("   AND ((:UTILIZA_WORKFLOW = 0) OR (V.SITUACAO_APROVACAO_HISTORICO = :SITUACAO_APROVACAO_HISTORICO AND :UTILIZA_WORKFLOW = 1))"),
        QStringLiteral(" ORDER BY TO_NUMBER(V.CODIGO_PRODUTO)"),
    });
    Q_Produto.CachedUpdates = true;
    Q_Produto.UpdateObj = &Upd_Produto;
}

void AplicaFormatosProduto(db::DataSet&) {}
