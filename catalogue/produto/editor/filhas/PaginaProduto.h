#pragma once
// PaginaProduto: one child page of the product editor, the one shape every page takes. A page
// makes its own tabs on the editor's page controls (NovaAba) and their controls, registers the
// queries the editor's show opens with the context (ContextoProduto::RegistraConsulta, a read
// of its own with RegistraLeitura, a list it opens itself with DeclaraConsulta), writes down the
// focus order of its tabs (ContextoProduto::OrdemDoFoco) and follows the product through the
// hooks below. The editor holds its pages in a list, in the order of Paginas(), and names none of
// them.
//
// A page that is built is a page that is shown: a page's maker is CriaPaginaDe<its class>,
// defined in the page's own unit below the page's declaration PAGINA_DO_EDITOR(<order>, <class>);
// the build writes OrdemDasPaginas from the declarations of the folder's units (every unit of
// the folder is built, catalogue/CMakeLists.txt), and only a class of the order may have a maker
// (a maker without its declaration does not compile: "does not match any template
// declaration"); Paginas() takes every class of the order, so a declaration without its maker
// fails the link with "undefined reference to ... CriaPaginaDe<produto::filhas::ThePage>". A new
// page over a new child table takes: db/41_produto_filhas.sql (the table's DDL with its rows of
// the write rights below it), its unit in this folder (nothing here, nothing in CMake), a test,
// and its row in catalogue/README.md; the whole recipe, with what each place left out gives, is
// the first comment of ProdutosDetalheFilhas.h.
//
// The editor's tests walk the list: each maker makes the class it is listed for, every data
// control on a page's tabs stands in a written focus order, and every list a page shows is
// opened by the editor's show or declared as the page's own.
#include <QMetaObject>
#include <QPointer>
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "ui/Widgets.h"

namespace produto::filhas {

class ContextoProduto;

class PaginaProduto {
public:
    PaginaProduto() = default;
    PaginaProduto(const PaginaProduto&) = delete;
    PaginaProduto& operator=(const PaginaProduto&) = delete;
    virtual ~PaginaProduto();

    // The tabs the page made (or was given), in the order it made them.
    const std::vector<ui::TabSheet*>& Abas() const { return abasDaPagina_; }
    // The page's tabs whose contents are not made yet (see MontaAoMostrar).
    size_t AbasPorMontar() const { return porMontar_.size(); }
    // Makes now what the page's tabs not shown yet hold (a suite that walks every control).
    void MontaAbas();

    // The editor's show, right after the show's reads (the registered lists and reads are open).
    virtual void Exibe() {}
    // The rights applied to the containers (every opening, and again when they change).
    virtual void AplicaDireitos() {}
    // The editor's show, once the rights and the product row's own steps are done.
    virtual void Abre() {}

protected:
    void DefineAbas(std::vector<ui::TabSheet*> abas) { abasDaPagina_ = std::move(abas); }
    // A tab shows its caption at once and what it holds from the first time it is shown: `monta`
    // runs when the tab first becomes its page control's current one (now, when it is already),
    // under the tab hidden, so that its controls show with it; made after the editor's show, the
    // editor then applies to them what the show applied to the rest (ContextoProduto::MontaDepois).
    // A tab the editor's open shows is made whole by the page's maker, not here. The reads of what
    // the tab holds are the page's, registered where the page is made, not where the tab is.
    void MontaAoMostrar(ContextoProduto& contexto, ui::TabSheet* aba, std::function<void()> monta);

private:
    struct PorMontar {
        ContextoProduto* contexto;
        QPointer<ui::TabSheet> aba;
        std::function<void()> monta;
        QMetaObject::Connection ligacao;
    };
    void Monta(ui::TabSheet* aba);
    std::vector<ui::TabSheet*> abasDaPagina_;
    std::vector<PorMontar> porMontar_;
};

// A new tab on the editor's page control `controle` (found by name in the context's window),
// placed after the tab `depoisDe` of that control (last when null).
ui::TabSheet* NovaAba(ContextoProduto& contexto, const char* controle, const char* nome, const char* legenda,
                      const char* depoisDe = nullptr);

// How the editor makes one page: its tabs first, then the page over them.
using CriaPagina = std::unique_ptr<PaginaProduto> (*)(ContextoProduto& contexto);

template <class... P>
struct ListaDePaginas {
    static constexpr std::size_t tamanho = sizeof...(P);
};

}  // namespace produto::filhas

// The editor's child pages, in the order it makes them (OrdemDasPaginas): each page declares
// itself and its place in its own unit, on a line of its own above its maker,
//   PAGINA_DO_EDITOR(<order>, <class>);
// and the build writes the list from those lines, by their values (cmake/OrdemDasPaginas.cmake;
// two pages of one value stop it, naming both). A page whose tabs go last on a page control, or
// after a tab of another page, takes a value after the pages that make those tabs (NovaAba
// refuses a tab to follow that is not made yet, naming it).
#include "catalogue/produto/editor/filhas/OrdemDasPaginas.h"

namespace produto::filhas {

template <class P, class Lista>
inline constexpr bool NaLista = false;
template <class P, class... Q>
inline constexpr bool NaLista<P, ListaDePaginas<Q...>> = (std::is_same_v<P, Q> || ...);
template <class P>
concept PaginaDoEditor = NaLista<P, OrdemDasPaginas>;

// A page's declaration (read by the build; in the unit it checks that the list has the class).
#define PAGINA_DO_EDITOR(ordem, P) \
    static_assert(::produto::filhas::PaginaDoEditor<P>, "the page order is written by the build from PAGINA_DO_EDITOR lines")

// A page's maker, the one way a page reaches the editor: defined in the page's unit as
//   template <> std::unique_ptr<PaginaProduto> CriaPaginaDe<PaginaX>(ContextoProduto& c) { ... }
// (its tabs with NovaAba, then the page over them).
template <PaginaDoEditor P>
std::unique_ptr<PaginaProduto> CriaPaginaDe(ContextoProduto& contexto);

// The makers of OrdemDasPaginas, in its order (PaginaProduto.cpp).
const std::vector<CriaPagina>& Paginas();
// Whether the editor makes the page when it opens: a page with a tab on its first page
// ("Informações Básicas") or on its own strip; the others are made when a page of theirs is first shown.
bool FeitaAoAbrir(CriaPagina cria);

}  // namespace produto::filhas
