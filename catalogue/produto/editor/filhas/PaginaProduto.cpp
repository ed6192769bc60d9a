#include "catalogue/produto/editor/filhas/PaginaProduto.h"

#include <QTabBar>

#include "catalogue/produto/editor/filhas/ContextoProduto.h"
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
