#pragma once
// PaginaProduto: one child page of the product editor, the one shape every page takes. A page
// makes its own tabs on the editor's page controls (NovaAba) and their controls, registers the
// queries the editor's show opens with the context (ContextoProduto::RegistraConsulta, a read
// of its own with RegistraLeitura, a list it opens itself with DeclaraConsulta), writes down the
// focus order of its tabs (ContextoProduto::OrdemDoFoco) and follows the product through the
// hooks below. The editor holds its pages in a list, in the order of Paginas(), and names none of
// them: a new page is its own unit plus its line in that list.
//
// The editor's tests walk the list: every data control on a page's tabs stands in a written
// focus order, and every list a page shows is opened by the editor's show or declared as the
// page's own.
#include <memory>
#include <vector>

namespace ui {
class TabSheet;
}

namespace produto::filhas {

class ContextoProduto;

class PaginaProduto {
public:
    virtual ~PaginaProduto() = default;

    // The tabs the page made (or was given), in the order it made them.
    const std::vector<ui::TabSheet*>& Abas() const { return abasDaPagina_; }

    // The editor's show, right after the show's reads (the registered lists and reads are open).
    virtual void Exibe() {}
    // The rights applied to the containers (every opening, and again when they change).
    virtual void AplicaDireitos() {}
    // The editor's show, once the rights and the product row's own steps are done.
    virtual void Abre() {}

protected:
    void DefineAbas(std::vector<ui::TabSheet*> abas) { abasDaPagina_ = std::move(abas); }

private:
    std::vector<ui::TabSheet*> abasDaPagina_;
};

// A new tab on the editor's page control `controle` (found by name in the context's window),
// placed after the tab `depoisDe` of that control (last when null).
ui::TabSheet* NovaAba(ContextoProduto& contexto, const char* controle, const char* nome, const char* legenda,
                      const char* depoisDe = nullptr);

// How the editor makes one page: its tabs first, then the page over them.
using CriaPagina = std::unique_ptr<PaginaProduto> (*)(ContextoProduto& contexto);
// The editor's pages, in the order it makes them (PaginaProduto.cpp: a page's maker, declared there).
const std::vector<CriaPagina>& Paginas();
// Whether the editor makes the page when it opens: a page with a tab on its first page
// ("Informações Básicas") or on its own strip; the others are made when a page of theirs is first shown.
bool FeitaAoAbrir(CriaPagina cria);

}  // namespace produto::filhas
