// The product's movement rules on the editor's pages (MovimentacaoNasPaginas.h): the handlers of
// the controls they reach, the show's part of them, the state kept while the pages are not made.
#include "catalogue/produto/editor/MovimentacaoNasPaginas.h"

#include "app/Application.h"
#include "catalogue/produto/ProdutoDados.h"
#include "catalogue/produto/editor/PaginaComercial.h"
#include "catalogue/produto/editor/PaginaFiscal.h"
#include "catalogue/produto/editor/PaginaGeral.h"
#include "catalogue/produto/editor/PaginaInformacoesBasicas.h"
#include "catalogue/produto/editor/RegrasDependentesProduto.h"
#include "catalogue/produto/editor/RegrasMovimentacaoProduto.h"
#include "catalogue/produto/editor/filhas/ContextoProduto.h"
#include "core/Exceptions.h"
#include "core/ScopeExit.h"

namespace mov = produto::movimentacao;

namespace produto::paginas {

MovimentacaoNasPaginas::MovimentacaoNasPaginas(filhas::ContextoProduto& contexto, TProdutoDados& dados)
    : contexto_(contexto), dados_(dados) {}

MovimentacaoNasPaginas::~MovimentacaoNasPaginas() = default;

void MovimentacaoNasPaginas::LigaClassificacao(PaginaInformacoesBasicas& basicas) {
    basicas.DBRGTipoClassificacao->OnClick = [this](QObject*) { ClassificacaoEscolhida(); };
}

void MovimentacaoNasPaginas::LigaPaginas(PaginaGeral& geral, PaginaComercial& comercial, PaginaFiscal& fiscal) {
    geral_ = &geral;
    comercial_ = &comercial;
    fiscal_ = &fiscal;
    // "Ficha Técnica" › "Geral", upper panel: the movement kind and form. The list closes before
    // the chosen kind reaches the row: the rule runs once it has.
    geral.DBLookupComboBoxmoviment->OnChange = [this](QObject*) { MovimentacaoEscolhida(); };
    geral.grbMovimentacaoProduto->OnClick = [this](QObject*) { Regras([](mov::Regras& r) { r.Aplica(); }); };
    // "Movimentação": the reception and expedition rules.
    geral.rgFormaRecebimento->OnClick = [this](QObject*) { Regras([](mov::Regras& r) { r.RecebimentoEscolhido(); }); };
    geral.rgFormaExpedicao->OnClick = [this](QObject*) { Regras([](mov::Regras& r) { r.ExpedicaoEscolhida(); }); };
    geral.cbPaletizacaoObrigatoria->OnClick = [this](QObject*) {
        Regras([](mov::Regras& r) { r.PaletizacaoClicada(); });
    };
    geral.pgMovimentacao->OnChange = [this](QObject*) { PaginaMudou(); };
}

template <class F>
void MovimentacaoNasPaginas::Regras(F&& regra) {
    mov::Regras r(contexto_.Produto());
    mov::Controles& c = r.c;
    r.completarClicado = [this] {
        if (geral_) {
            geral_->RendimentoCompostoClicado(geral_->cbCompletarDadosEtqAposRecepcao);
        } else if (contexto_.Janela()->isVisible()) {
            dependentes::ConfereRendimentoComposto(contexto_.Produto(), true);
        }
    };
    if (!geral_) {
        // The pages are not made: the state the rules left (the rights are applied with the controls).
        if (!guardado_) guardado_ = std::make_unique<mov::Controles>();
        c = *guardado_;
        orvex::ScopeExit guarda([&] { *guardado_ = c; });
        regra(r);
        return;
    }
    PaginaGeral& g = *geral_;
    // The current state of the controls (the rights may have disabled them besides).
    c.movimentacao = g.DBLookupComboBoxmoviment->isEnabled();
    c.formaMovimentacao = g.grbMovimentacaoProduto->isEnabled();
    c.recebimento = g.rgFormaRecebimento->isEnabled();
    c.expedicao = g.rgFormaExpedicao->isEnabled();
    c.codigoBarras = g.comboCodigoBarras->isEnabled();
    c.paletizacao = g.cbPaletizacaoObrigatoria->isEnabled();
    c.imprimirEtiqueta = g.cbImprimirEtiquetaProduto->isEnabled();
    c.completarDados = g.cbCompletarDadosEtqAposRecepcao->isEnabled();
    c.tipoPeca = fiscal_->cmbTipoPeca->isEnabled();
    c.formaPadrao = comercial_->cxDBRadioGroupFormaPadrao->isEnabled();
    for (int i = 0; i < mov::ValoresRecebimento().size(); ++i)
        if (!g.rgFormaRecebimento->ItemEnabled(i)) c.recebimentoDesabilitado.insert(mov::ValoresRecebimento()[i]);
    for (int i = 0; i < mov::ValoresExpedicao().size(); ++i)
        if (!g.rgFormaExpedicao->ItemEnabled(i)) c.expedicaoDesabilitado.insert(mov::ValoresExpedicao()[i]);
    // Applied however the rule ends (a refusal raises after changing the state).
    orvex::ScopeExit aplica([&] { AplicaControles(c); });
    regra(r);
}

void MovimentacaoNasPaginas::AplicaControles(const mov::Controles& c) {
    PaginaGeral& g = *geral_;
    // Each control as its rule allows, where the user may change what it edits at all.
    const DireitosProduto& direitos = contexto_.Direitos();
    auto habilita = [&direitos](QWidget* w, bool regra) { w->setEnabled(regra && direitos.PodeAlterar(w)); };
    habilita(g.DBLookupComboBoxmoviment, c.movimentacao);
    habilita(g.grbMovimentacaoProduto, c.formaMovimentacao);
    habilita(g.rgFormaRecebimento, c.recebimento);
    habilita(g.rgFormaExpedicao, c.expedicao);
    habilita(g.comboCodigoBarras, c.codigoBarras);
    habilita(g.cbPaletizacaoObrigatoria, c.paletizacao);
    habilita(g.cbImprimirEtiquetaProduto, c.imprimirEtiqueta);
    habilita(g.cbCompletarDadosEtqAposRecepcao, c.completarDados);
    habilita(fiscal_->cmbTipoPeca, c.tipoPeca);
    habilita(comercial_->cxDBRadioGroupFormaPadrao, c.formaPadrao);
    for (int i = 0; i < mov::ValoresRecebimento().size(); ++i)
        g.rgFormaRecebimento->SetItemEnabled(i, !c.recebimentoDesabilitado.contains(mov::ValoresRecebimento()[i]));
    for (int i = 0; i < mov::ValoresExpedicao().size(); ++i)
        g.rgFormaExpedicao->SetItemEnabled(i, !c.expedicaoDesabilitado.contains(mov::ValoresExpedicao()[i]));
}

void MovimentacaoNasPaginas::Exibe(bool pd, bool etiquetasEmEstoque) {
    // Their controls not made: the rules' part in the record now, on the state they start from.
    if (!geral_) guardado_ = std::make_unique<mov::Controles>();
    if (pd) {
        Regras([](mov::Regras& r) { r.ControlaFormaExpedicaoPadrao(); });
        if (!geral_) {
            db::Query& p = contexto_.Produto();
            const db::Field* f = p.FindField(QStringLiteral("ENDERECAR_AUTOMATICAMENTE"));
            if (!(f && !f->IsNull() && f->AsFloat() == 1)) dependentes::LimpaEnderecamento(p);
        } else {
            geral_->ExibeRegras();
            comercial_->ValidarFaixaPesoClicado();
        }
        Regras([](mov::Regras& r) { r.ControlaFormaMovimentacao(); });
    }
    Regras([&](mov::Regras& r) { r.Exibe(etiquetasEmEstoque); });
}

void MovimentacaoNasPaginas::AplicaGuardado() {
    if (!guardado_ || !geral_) return;
    const mov::Controles c = *guardado_;
    guardado_.reset();
    AplicaControles(c);
}

void MovimentacaoNasPaginas::MovimentacaoEscolhida() {
    std::optional<QString> recusa;
    Regras([&](mov::Regras& r) {
        if (!r.Editando()) return;
        std::optional<double> almoxarifado;
        if (r.Valor("MOVIMENTACAO_PRODUCAO") == u"M" && dados_.validarEstoqueProduto())
            almoxarifado = dados_.cod_almoxarifado;
        recusa = r.MovimentacaoEscolhida(almoxarifado);
    });
    if (recusa) {
        app::MessageDlg(*recusa, app::MsgType::Error, app::mbOK);
        orvex::Abort();
    }
}

void MovimentacaoNasPaginas::ClassificacaoEscolhida() {
    Regras([](mov::Regras& r) { r.ClassificacaoEscolhida(); });
    if (fiscal_ && !fiscal_->cmbTipoPeca->isEnabled()) fiscal_->cmbTipoPeca->SetKeyValue(0);
}

void MovimentacaoNasPaginas::PaginaMudou() {
    if (geral_->pgMovimentacao->ActivePage() == geral_->TabMovimentacao) geral_->AbrePadroesCodigoBarras();
    Regras([](mov::Regras& r) { r.RegraCodigoBarras(); });
}

}  // namespace produto::paginas
