#pragma once
// MovimentacaoNasPaginas: the product's reception, expedition and movement rules
// (RegrasMovimentacaoProduto.h, on the product row) applied to the controls they reach on three
// pages: the movement kind and form and the reception and expedition rules of "Ficha Técnica" ›
// "Geral", the default form of "Comercial" › "Expedição" and the piece type of "Fiscal" ›
// "Faturamento" (and the classification type of "Informações Básicas", whose choice runs them).
// The editor owns one and runs its show's part; until the pages are made the rules run on the
// state they leave, applied to the controls once the pages are (AplicaGuardado).
#include <functional>
#include <memory>

class TProdutoDados;

namespace produto::filhas {
class ContextoProduto;
}
namespace produto::movimentacao {
struct Controles;
class Regras;
}  // namespace produto::movimentacao

namespace produto::paginas {

class PaginaInformacoesBasicas;
class PaginaGeral;
class PaginaComercial;
class PaginaFiscal;

class MovimentacaoNasPaginas {
public:
    MovimentacaoNasPaginas(filhas::ContextoProduto& contexto, TProdutoDados& dados);
    ~MovimentacaoNasPaginas();

    // The classification type's choice runs the rules (its page is made with the editor).
    void LigaClassificacao(PaginaInformacoesBasicas& basicas);
    // The pages the rules reach, once made: their handlers wired.
    void LigaPaginas(PaginaGeral& geral, PaginaComercial& comercial, PaginaFiscal& fiscal);

    // The show's rules: the state the show starts from while the pages are not made
    // (`comecaGuardado`), the default expedition form and the movement form (with the research
    // right, `pd`), the state with the product's labels in stock or not.
    void Exibe(bool pd, bool etiquetasEmEstoque);
    // The state the rules left while the pages were not made, applied to their controls.
    void AplicaGuardado();

private:
    template <class F>
    void Regras(F&& regra);
    void AplicaControles(const movimentacao::Controles& c);
    void MovimentacaoEscolhida();
    void ClassificacaoEscolhida();
    void PaginaMudou();
    filhas::ContextoProduto& contexto_;
    TProdutoDados& dados_;
    PaginaGeral* geral_ = nullptr;
    PaginaComercial* comercial_ = nullptr;
    PaginaFiscal* fiscal_ = nullptr;
    // The rules' state of the controls while their pages are not made.
    std::unique_ptr<movimentacao::Controles> guardado_;
};

}  // namespace produto::paginas
