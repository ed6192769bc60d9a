#pragma once
// Layout helpers of the product editor's pages: a page with a vertical layout, a panel with a
// grid of labelled fields, data controls bound to a field, the button panel of a child table.
// Every source that adds controls to the editor's pages builds them with these, so that the
// pages keep one look (a row of a form is its label in column 0 and its control in column 1).
#include <QBoxLayout>
#include <QColor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <vector>

#include "CampoPesquisa.h"
#include "db/DataSet.h"
#include "ui/DBControls.h"
#include "ui/Grid.h"
#include "ui/Widgets.h"

namespace produto::montagem {

// Layout helpers: a page with a vertical layout, a panel with a grid of labelled fields.
inline QVBoxLayout* Vertical(QWidget* w) {
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(6, 6, 6, 6);
    l->setSpacing(6);
    return l;
}

inline ui::TabSheet* Pagina(ui::PageControl* pc, const char* nome, const char* legenda) {
    return new ui::TabSheet(pc, QLatin1String(nome), QString::fromUtf8(legenda));
}

inline ui::Panel* Painel(QWidget* pai, const char* nome) {
    auto* p = new ui::Panel(pai, QLatin1String(nome));
    if (pai->layout()) pai->layout()->addWidget(p);
    return p;
}

inline QGroupBox* Grupo(QWidget* pai, const char* nome, const char* legenda) {
    auto* g = new QGroupBox(QString::fromUtf8(legenda), pai);
    g->setObjectName(QLatin1String(nome));
    new QGridLayout(g);
    if (pai->layout()) pai->layout()->addWidget(g);
    return g;
}

// A row of a form: the label, then the control (in the container's grid layout).
template <class C>
C* Linha(QWidget* container, const char* rotulo, const char* legenda, C* controle, int largura = 0) {
    auto* g = qobject_cast<QGridLayout*>(container->layout());
    if (!g) {
        g = new QGridLayout(container);
        g->setContentsMargins(6, 6, 6, 6);
    }
    const int linha = g->rowCount();
    if (legenda) g->addWidget(ui::MakeLabel(container, QLatin1String(rotulo), QString::fromUtf8(legenda), controle), linha, 0);
    g->addWidget(controle, linha, 1, Qt::AlignLeft);
    if (largura > 0) controle->setFixedWidth(largura);
    g->setColumnStretch(2, 1);
    return controle;
}

inline ui::DBEdit* Edita(QWidget* pai, const char* nome, db::DataSource* fonte, const char* campo) {
    auto* e = new ui::DBEdit(pai, QLatin1String(nome));
    e->Bind(fonte, QLatin1String(campo));
    return e;
}

inline ui::DBCheckBox* Marca(QWidget* pai, const char* nome, const char* legenda, db::DataSource* fonte, const char* campo) {
    auto* c = new ui::DBCheckBox(pai, QLatin1String(nome), QString::fromUtf8(legenda));
    c->ValueChecked = QStringLiteral("1");
    c->ValueUnchecked = QStringLiteral("0");
    c->Bind(fonte, QLatin1String(campo));
    return c;
}

inline ui::DBLookupComboBox* Combo(QWidget* pai, const char* nome, db::DataSource* fonte, const char* campo,
                            db::DataSource* lista, const char* chave, const char* texto = "DESCRICAO") {
    auto* c = new ui::DBLookupComboBox(pai, QLatin1String(nome));
    c->KeyField = QLatin1String(chave);
    c->ListField = QLatin1String(texto);
    c->SetListSource(lista);
    c->Bind(fonte, QLatin1String(campo));
    return c;
}

inline ui::SpeedButton* Botao(QWidget* pai, const char* nome, const char* legenda, const char* dica = "") {
    auto* b = new ui::SpeedButton(pai, QLatin1String(nome), QString::fromUtf8(legenda), QString::fromUtf8(dica));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    if (pai->layout()) pai->layout()->addWidget(b);
    return b;
}

// A button panel over a child table: the three buttons of the table's operations.
inline ui::Panel* PainelBotoes(QWidget* pai, const char* nome) {
    auto* p = new ui::Panel(pai, QLatin1String(nome));
    auto* h = new QHBoxLayout(p);
    h->setContentsMargins(0, 0, 0, 0);
    for (const char* b : {"Adicionar", "Alterar", "Excluir"}) {
        auto* s = new ui::SpeedButton(p, QString::fromLatin1(nome) + QLatin1String(b), QString::fromLatin1(b));
        s->setToolButtonStyle(Qt::ToolButtonTextOnly);
        s->setFixedWidth(80);
        h->addWidget(s);
    }
    h->addStretch(1);
    if (pai->layout()) pai->layout()->addWidget(p);
    return p;
}

inline ui::GridView* Grade(QWidget* pai, const char* nome, const char* visao) {
    auto* g = new ui::GridView(pai, QLatin1String(nome), QLatin1String(visao));
    if (auto* l = qobject_cast<QBoxLayout*>(pai->layout())) l->addWidget(g, 1);
    return g;
}

// Puts a search button beside its edit, in the grid cell the edit stands in.
inline void AoLado(QWidget* edit, QWidget* botao) {
    DispoeLinhaPesquisa(edit->parentWidget(), -1, nullptr, edit, botao, nullptr, {.colunasCaixa = 1});
}

// The look-up rows of the child record windows (DispoeLinhaPesquisa, where Linha put the
// edit): the button with its hint, the description unframed and at least 220 wide, 4 apart.
inline constexpr FormaLinhaPesquisa kPesquisaFilha{.espaco = 4, .larguraDescricao = 220};
inline const QString kDicaPesquisaFilha = QStringLiteral("Pesquisar (F3)");

inline ui::DBEdit* Maiusculas(ui::DBEdit* e) {
    e->Case = ui::CharCase::Upper;
    return e;
}

// The grid of a field page's rows (made on the first row).
inline QGridLayout* GradeDe(QWidget* c) {
    auto* g = qobject_cast<QGridLayout*>(c->layout());
    if (!g) {
        g = new QGridLayout(c);
        g->setContentsMargins(6, 6, 6, 6);
        g->setColumnStretch(2, 1);
    }
    return g;
}

// A look-up row of a field page after the last one (the kit's row): the label, the code edit
// (`largura` wide), its button, the framed description of the code (the product row's column
// `descricao`, in a text named "lbl" and the column) and, when given, more texts beside it.
inline void LinhaPesquisa(QWidget* c, const char* rotulo, const char* legenda, QWidget* edit, QWidget* botao,
                          db::DataSource* fonte, const char* descricao, int largura = 90,
                          std::initializer_list<QWidget*> depois = {}) {
    GradeDe(c);
    QWidget* r = ui::MakeLabel(c, QLatin1String(rotulo), QString::fromUtf8(legenda), edit);
    QWidget* d = descricao ? TextoPesquisa(c, QStringLiteral("lbl") + QLatin1String(descricao), fonte,
                                           QLatin1String(descricao), 260)
                           : nullptr;
    DispoeLinhaPesquisa(c, -1, r, edit, botao, d, {.larguraEdit = largura}, depois);
}

// A page whose rows stand at its top: the stretch takes the room below them.
inline void EsticaAbaixo(QWidget* pagina) { GradeDe(pagina)->setRowStretch(99, 1); }

// The stretch right below the last row.
inline void FimDaPagina(QWidget* pagina) {
    auto* g = qobject_cast<QGridLayout*>(pagina->layout());
    if (!g) return;
    for (int i = 0; i < g->rowCount(); ++i) g->setRowStretch(i, 0);
    g->setRowStretch(g->rowCount(), 1);
}

inline ui::DBRadioGroup* Radio(QWidget* pai, const char* nome, const char* legenda, db::DataSource* fonte,
                               const char* campo, std::initializer_list<std::pair<const char*, const char*>> itens) {
    auto* g = new ui::DBRadioGroup(pai, QLatin1String(nome), QString::fromUtf8(legenda));
    QStringList textos, valores;
    for (const auto& [texto, valor] : itens) {
        textos << QString::fromUtf8(texto);
        valores << QLatin1String(valor);
    }
    g->SetItems(textos, valores);
    g->Bind(fonte, QLatin1String(campo));
    return g;
}

// The widgets Tab stops at inside a control, in their present order: the control itself, its
// inner widgets (a radio group's buttons, a grid's view, a page control's tab strip), never the
// controls on the pages of a page control (they have their own place in a focus order).
inline QList<QWidget*> ParadasDoFoco(QWidget* controle) {
    QList<QWidget*> paradas;
    auto emPagina = [controle](QWidget* w) {
        for (QWidget* p = w->parentWidget(); p && p != controle; p = p->parentWidget())
            if (dynamic_cast<ui::TabSheet*>(p)) return true;
        return false;
    };
    QWidget* janela = controle->window();
    QWidget* w = janela;
    do {
        if (w->focusPolicy() != Qt::NoFocus && (w == controle || (controle->isAncestorOf(w) && !emPagina(w))))
            paradas << w;
        w = w->nextInFocusChain();
    } while (w && w != janela);
    return paradas;
}

// Tab (and Enter) go through these controls in the order given, whatever the order they were
// made in; the first keeps its place.
inline void OrdenaFoco(const std::vector<QWidget*>& controles) {
    QWidget* anterior = nullptr;
    for (QWidget* c : controles) {
        if (!c) continue;
        for (QWidget* w : ParadasDoFoco(c)) {
            if (anterior) QWidget::setTabOrder(anterior, w);
            anterior = w;
        }
    }
}

inline void Estica(QWidget* w) {
    if (auto* v = qobject_cast<QVBoxLayout*>(w->layout())) v->addStretch(1);
}

inline void Aparencia(QWidget* w, const QColor& fundo, const QColor& fonte) {
    ui::SetColor(w, fundo);
    if (fonte.isValid()) ui::SetFontColor(w, fonte);
}

}  // namespace produto::montagem
