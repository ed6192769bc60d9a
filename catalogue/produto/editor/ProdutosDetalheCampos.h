#pragma once
// Layout helpers of the small record windows of the product's child rows: a look-up row (the
// edit, its search button and the looked-up description beside), a capitals edit.
#include <QGridLayout>
#include <QHBoxLayout>

#include "catalogue/produto/editor/filhas/ProdutosDetalheMontagem.h"

namespace produto::campos {

// Puts the search button and the description beside the edit (in the column after it).
inline void BuscaAoLado(QWidget* edit, QWidget* botao, QWidget* descricao) {
    auto* g = qobject_cast<QGridLayout*>(edit->parentWidget()->layout());
    int linha = 0, coluna = 0, ls = 0, cs = 0;
    g->getItemPosition(g->indexOf(edit), &linha, &coluna, &ls, &cs);
    g->removeWidget(edit);
    auto* h = new QHBoxLayout;
    h->setSpacing(4);
    h->addWidget(edit);
    h->addWidget(botao);
    if (descricao) {
        descricao->setMinimumWidth(220);
        h->addWidget(descricao);
    }
    h->addStretch(1);
    g->addLayout(h, linha, coluna, 1, 2);
}

inline ui::SpeedButton* BotaoBusca(QWidget* pai, const char* nome) {
    auto* b = new ui::SpeedButton(pai, QLatin1String(nome), QString(), QStringLiteral("Pesquisar (F3)"));
    b->setIcon(b->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    b->setFixedSize(24, 22);
    return b;
}

inline ui::DBText* Descricao(QWidget* pai, const char* nome, db::DataSource* fonte, const char* campo) {
    auto* t = new ui::DBText(pai, QLatin1String(nome));
    t->Bind(fonte, QLatin1String(campo));
    return t;
}

inline ui::DBEdit* Maiusculas(ui::DBEdit* e) {
    e->Case = ui::CharCase::Upper;
    return e;
}

}  // namespace produto::campos
