#include "catalogue/produto/editor/filhas/PaginaProduto.h"

#include <QTabBar>
#include <algorithm>

#include "catalogue/produto/editor/filhas/ContextoProduto.h"
#include "app/Application.h"
#include "core/Exceptions.h"
#include "ui/Widgets.h"

namespace produto::filhas {

namespace {

template <class Primeira, class... Resto>
constexpr bool Unicas(ListaDePaginas<Primeira, Resto...>) {
    if constexpr (sizeof...(Resto) == 0) return true;
    else return !(std::is_same_v<Primeira, Resto> || ...) && Unicas(ListaDePaginas<Resto...>{});
}

// The pages' classes need not be complete here: their makers are named, not called.
template <class... P>
std::vector<CriaPagina> Fabricas(ListaDePaginas<P...>) {
    return {&CriaPaginaDe<P>...};
}

}  // namespace

static_assert(Unicas(OrdemDasPaginas{}), "a page stands once in OrdemDasPaginas");

const std::vector<CriaPagina>& Paginas() {
    static const std::vector<CriaPagina> paginas = Fabricas(OrdemDasPaginas{});
    return paginas;
}

bool FeitaAoAbrir(CriaPagina cria) {
    return cria == &CriaPaginaDe<PaginaHistorico> || cria == &CriaPaginaDe<PaginaEstoque>;
}

PaginaProduto::~PaginaProduto() {
    // The tabs outlive the page (the editor's widgets go after its pages): nothing of theirs
    // calls the page any more.
    for (PorMontar& p : porMontar_) QObject::disconnect(p.ligacao);
}

void PaginaProduto::MontaAoMostrar(ContextoProduto& contexto, ui::TabSheet* aba, std::function<void()> monta) {
    ui::PageControl* pc = aba->GetPageControl();
    if (pc->currentWidget() == aba) {
        contexto.MontaDepois(*this, monta);
        return;
    }
    PorMontar p{&contexto, aba, std::move(monta), {}};
    p.ligacao = QObject::connect(pc, &QTabWidget::currentChanged, aba, [this, pc, aba](int i) {
        // A tab change is a window event: what the tab's making raises is shown, never let
        // through the toolkit's event loop.
        if (pc->widget(i) == aba) app::Guard([this, aba] { Monta(aba); });
    });
    porMontar_.push_back(std::move(p));
}

void PaginaProduto::Monta(ui::TabSheet* aba) {
    auto it = std::find_if(porMontar_.begin(), porMontar_.end(), [aba](const PorMontar& p) { return p.aba == aba; });
    if (it == porMontar_.end()) return;
    PorMontar p = std::move(*it);
    porMontar_.erase(it);
    QObject::disconnect(p.ligacao);
    if (!p.aba) return;
    // Made under the tab hidden: a control made under a widget already shown would stay hidden.
    const bool visivel = aba->isVisible();
    if (visivel) aba->setVisible(false);
    struct Reexibe {
        ui::TabSheet* aba;
        bool visivel;
        ~Reexibe() {
            if (visivel) aba->setVisible(true);
        }
    } reexibe{aba, visivel};  // shown again also when the making raised
    p.contexto->MontaDepois(*this, p.monta);
}

void PaginaProduto::MontaAbas() {
    while (!porMontar_.empty()) Monta(porMontar_.front().aba);
}

ui::TabSheet* NovaAba(ContextoProduto& contexto, const char* controle, const char* nome, const char* legenda,
                      const char* depoisDe) {
    auto* pc = contexto.Janela()->findChild<ui::PageControl*>(QLatin1String(controle));
    if (!pc)
        throw orvex::Exception(QStringLiteral("the product editor has no page control %1").arg(QLatin1String(controle)));
    auto* aba = new ui::TabSheet(pc, QLatin1String(nome), QString::fromUtf8(legenda));
    if (depoisDe) {
        auto* antes = pc->findChild<ui::TabSheet*>(QLatin1String(depoisDe));
        if (!antes || antes->GetPageControl() != pc)
            throw orvex::Exception(QStringLiteral("the page control has no tab %1").arg(QLatin1String(depoisDe)));
        pc->tabBar()->moveTab(aba->PageIndex(), antes->PageIndex() + 1);
    }
    return aba;
}

}  // namespace produto::filhas
