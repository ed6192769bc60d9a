#pragma once
// The context a page or record window of the product editor sees, over a product query of the
// test's own: the suites that drive them without the editor build one per case.
#include <QList>
#include <QWidget>

#include "catalogue/produto/DireitosProduto.h"
#include "catalogue/produto/editor/filhas/ContextoProduto.h"
#include "core/Exceptions.h"
#include "db/Query.h"

namespace produto::filhas::teste {

const char* const SQL_PRODUTO = "SELECT * FROM orvex_ven.produto WHERE sequencial_produto = :SEQUENCIAL_PRODUTO";

struct ContextoDeTeste {
    explicit ContextoDeTeste(double sequencial) {
        linha.Name = QStringLiteral("Q_ProdutoTeste");
        linha.SQL.SetText(QString::fromLatin1(SQL_PRODUTO));
        linha.CachedUpdates = true;  // the row can be put into edit; the suite never writes it
        linha.ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value = sequencial;
        linha.Open();
        direitos.Define(true, false, false);
        contexto.DefineGanchoCommit([this](bool excluindo) {
            ganchos << excluindo;
            if (ganchoFalha) throw orvex::Exception(QStringLiteral("Integração recusou."));
        });
    }
    db::Query linha;
    db::DataSource fonte{&linha};
    produto::DireitosProduto direitos;
    QWidget janela;
    QList<bool> gravacoes;  // each save-first call, with its validarFilhas
    QList<bool> ganchos;    // each commit-hook call, with its excluindo
    bool ganchoFalha = false;
    ContextoProduto contexto{linha, fonte, direitos, &janela, [this](bool validarFilhas) { gravacoes << validarFilhas; }};
};

}  // namespace produto::filhas::teste
