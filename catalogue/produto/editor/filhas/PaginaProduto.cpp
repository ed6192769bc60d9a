#include "catalogue/produto/editor/filhas/PaginaProduto.h"

#include <QTabBar>

#include "catalogue/produto/editor/filhas/ContextoProduto.h"
#include "core/Exceptions.h"
#include "ui/Widgets.h"

namespace produto::filhas {

// Each page's maker stands in the page's own unit.
std::unique_ptr<PaginaProduto> CriaPaginaInsumos(ContextoProduto&);       // FichaTecnicaInsumos.cpp
std::unique_ptr<PaginaProduto> CriaPaginaHistorico(ContextoProduto&);     // ProdutosDetalheComposicao.cpp
std::unique_ptr<PaginaProduto> CriaPaginaComposicao(ContextoProduto&);    // ProdutosDetalheComposicao.cpp
std::unique_ptr<PaginaProduto> CriaPaginaEstoque(ContextoProduto&);       // ProdutosDetalheMaterialIdiomas.cpp
std::unique_ptr<PaginaProduto> CriaPaginaIdiomas(ContextoProduto&);       // ProdutosDetalheMaterialIdiomas.cpp
std::unique_ptr<PaginaProduto> CriaPaginaFichaTecnica(ContextoProduto&);  // ProdutosDetalheFichaFilhas.cpp

const std::vector<CriaPagina>& Paginas() {
    static const std::vector<CriaPagina> paginas{CriaPaginaInsumos,  CriaPaginaHistorico, CriaPaginaComposicao,
                                                 CriaPaginaEstoque,  CriaPaginaIdiomas,   CriaPaginaFichaTecnica};
    return paginas;
}

bool FeitaAoAbrir(CriaPagina cria) { return cria == CriaPaginaHistorico || cria == CriaPaginaEstoque; }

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
