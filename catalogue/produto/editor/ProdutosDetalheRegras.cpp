// The product editor's reception, expedition and movement rules, the technical sheet's document
// and the rules of the main-record fields that depend on another field: the handlers of their
// controls (made on the editor's pages), the document's panel, and the show sequence's part of
// them. The rules themselves
// work on the product row (RegrasMovimentacaoProduto.h, RegrasDependentesProduto.h,
// ProdutoDocumento.h); the handlers apply what they return to the controls.
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>

#include "C_ModoLeitura.h"
#include "U_ORVEX.h"
#include "app/Application.h"
#include "catalogue/produto/editor/filhas/FichaTecnicaInsumos.h"
#include "catalogue/ficha/ProdutoDocumento.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheComposicao.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheMontagem.h"
#include "catalogue/produto/editor/RegrasDependentesProduto.h"
#include "catalogue/produto/editor/RegrasMovimentacaoProduto.h"
#include "catalogue/produto/editor/U_ProdutosDetalhe.h"
#include "core/Exceptions.h"
#include "core/ScopeExit.h"

using namespace produto::montagem;
namespace mov = produto::movimentacao;
namespace dep = produto::dependentes;

namespace {

// Whether the user may attach or remove the sheet's document now.
bool PodeAlterarDocumento(const TF_ProdutosDetalhe& e) {
    return !EmModoLeitura(e) && e.Direitos.PodeAlterar(e.Panel16);
}

// The document's name works as a link: hand cursor and bold underlined while the mouse is over
// it, red while pressed, navy again when released (which opens the document).
class LinkDocumento : public QObject {
public:
    LinkDocumento(QLabel* rotulo, std::function<void()> clique) : QObject(rotulo), clique_(std::move(clique)) {
        rotulo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* r = static_cast<QLabel*>(o);
        switch (e->type()) {
            case QEvent::Enter:
                r->setCursor(Qt::PointingHandCursor);
                Fonte(r, true);
                break;
            case QEvent::Leave:
                r->unsetCursor();
                Fonte(r, false);
                break;
            case QEvent::MouseButtonPress:
                ui::SetFontColor(r, Qt::red);
                break;
            case QEvent::MouseButtonRelease:
                ui::SetFontColor(r, ui::colors::Navy);
                if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) app::Guard(clique_);
                break;
            default:
                break;
        }
        return false;
    }

private:
    static void Fonte(QLabel* r, bool negrito) {
        QFont f = r->font();
        f.setBold(negrito);
        f.setUnderline(true);
        r->setFont(f);
    }
    std::function<void()> clique_;
};

// A control of the look-up fields found by its name (it may not exist).
template <class T = QWidget>
T* Controle(QWidget* janela, const char* nome) {
    return janela->findChild<T*>(QLatin1String(nome));
}

bool Marcado(db::DataSet& ds, const char* campo) {
    const db::Field* f = ds.FindField(QLatin1String(campo));
    return f && !f->IsNull() && f->AsFloat() == 1;
}

}  // namespace

// ---------------------------------------------------------------- controls

void TF_ProdutosDetalhe::LigaRegrasCampos() {
    TFichaTecnicaInsumos* insumos = &PaginaFilha<TFichaTecnicaInsumos>();
    // "Ficha Técnica" › "Geral", upper panel: the movement kind and form (the classification
    // type's rule is wired with its page, "Informações Básicas").
    // The list closes before the chosen kind reaches the row: the rule runs once it has.
    DBLookupComboBoxmoviment->OnChange = [this](QObject*) { DBLookupComboBoxmovimentCloseUp(); };
    grbMovimentacaoProduto->OnClick = [this](QObject*) { grbMovimentacaoProdutoPropertiesEditValueChanged(); };

    // "Movimentação": the reception and expedition rules.
    rgFormaRecebimento->OnClick = [this](QObject*) { rgFormaRecebimentoPropertiesChange(); };
    rgFormaExpedicao->OnClick = [this](QObject*) { rgFormaExpedicaoPropertiesChange(); };
    cbPaletizacaoObrigatoria->OnClick = [this](QObject*) { cbPaletizacaoObrigatoriaClick(); };
    cbCompletarDadosEtqAposRecepcao->OnClick = [this](QObject* s) { dbCkRendCompostoClick(s); };
    comboCodigoBarras->OnEnter = [this](QObject*) { comboCodigoBarrasPropertiesInitPopup(); };
    pgMovimentacao->OnChange = [this](QObject*) { pgMovimentacaoChange(); };
    Q_PadraoCodBar.Name = QStringLiteral("Q_PadraoCodBar");
    Q_PadraoCodBar.SQL.SetText(QString::fromUtf8(mov::SQL_PADRAO_COD_BAR));

    // "Comercial" › "Expedição".
    DBCheckBox1->OnClick = [this](QObject*) { DBCheckBox1Click(); };
    chkValidarFaixaPeso->OnClick = [this](QObject*) { chkValidarFaixaPesoClick(); };

    // "Estocagem": stock counting, automatic addressing.
    rgApuracaoExpedicao->OnClick = [this](QObject*) { rgApuracaoExpedicaoClick(); };
    chkEnderecar->OnClick = [this](QObject*) { chkEnderecarClick(); };

    // "Fiscal", upper panel: the retention boxes.
    DBCheckBox4->OnClick = [this](QObject*) { DBCheckBox4Click(); };
    DBCheckBox5->OnClick = [this](QObject*) { DBCheckBox4Click(); };

    // "Peso": the standard weight.
    cbxPesoPadrao->OnClick = [this](QObject*) { cbxPesoPadraoClick(); };
    cxgTipoPeso->OnClick = [this](QObject*) { cxgTipoPesoClick(); };

    // "Peças/Embalagem": the piece-weight range.
    DBEdit15->OnExit = [this](QObject*) { DBEdit15Exit(); };
    DBEdit17->OnExit = [this](QObject*) { DBEdit17Exit(); };

    // "Taras": the hook tare boxes.
    for (ui::DBCheckBox* c : {dbCkGancheira, DBCheckBox13, chkUtilizaRecipienteIndustrial})
        c->OnClick = [this](QObject*) { dbCkGancheiraClick(); };

    // "Comercial" › "Composição": the converted quantity.
    AdrockDBRadioGroup3->OnClick = [this](QObject*) { AdrockDBRadioGroup3Click(); };

    // "Rendimento": the composite yield.
    dbCkRendComposto->OnClick = [this](QObject* s) { dbCkRendCompostoClick(s); };

    // "Insumos": the document, beside the sheet code.
    Panel16 = new ui::Panel(insumos->Abas().at(0), QStringLiteral("Panel16"));
    auto* doc = new QHBoxLayout(Panel16);
    doc->setContentsMargins(0, 0, 0, 0);
    lblCaminhoDocumento = new QLabel(QStringLiteral("Documento"), Panel16);
    lblCaminhoDocumento->setObjectName(QStringLiteral("lblCaminhoDocumento"));
    btnAdicDocumento = Botao(Panel16, "btnAdicDocumento", "+");
    btnExcDocumento = Botao(Panel16, "btnExcDocumento", "-");
    lblNomeDocumento = new QLabel(QStringLiteral("Nenhum"), Panel16);
    lblNomeDocumento->setObjectName(QStringLiteral("lblNomeDocumento"));
    {
        QFont f = lblNomeDocumento->font();
        f.setUnderline(true);
        lblNomeDocumento->setFont(f);
        ui::SetFontColor(lblNomeDocumento, ui::colors::Navy);
    }
    new LinkDocumento(lblNomeDocumento, [this] { lblNomeDocumentoClick(); });
    doc->insertWidget(0, lblCaminhoDocumento);
    doc->addWidget(lblNomeDocumento);
    for (ui::SpeedButton* b : {btnAdicDocumento, btnExcDocumento}) b->setFixedWidth(24);
    btnAdicDocumento->OnClick = [this](QObject*) { btnAdicDocumentoClick(); };
    btnExcDocumento->OnClick = [this](QObject*) { btnExcDocumentoClick(); };
    QBoxLayout* topo = nullptr;
    if (auto* raiz = insumos->edtFichaTecnica->parentWidget()->layout(); raiz && raiz->count() > 0)
        topo = qobject_cast<QBoxLayout*>(raiz->itemAt(0)->layout());
    if (topo) topo->addWidget(Panel16);
    else insumos->Abas().at(0)->layout()->addWidget(Panel16);
    Documento = std::make_unique<TProdutoDocumento>(
        Contexto.Produto(), [insumos] { return insumos->edtFichaTecnica->text(); },
        [insumos] {
            if (ui::CanFocus(insumos->edtFichaTecnica)) insumos->edtFichaTecnica->setFocus(Qt::OtherFocusReason);
        });
    Documento->EscolheArquivo = [this] { return QFileDialog::getOpenFileName(this); };
    Documento->MostraNome = [this](const QString& nome) { lblNomeDocumento->setText(nome); };
}

// ---------------------------------------------------------------- showing

// The weight, hook-tare and document controls (on the pages made later) as the record has them.
void TF_ProdutosDetalhe::ExibeControlesDaFicha() {
    cbxPesoPadraoClick();
    DBCheckBox4Click();
    habilitaTaraGancheira();
    lblNomeDocumento->setText(
        produto::documento::NomeDoDocumento(MainTable->FieldByName(QStringLiteral("CAMINHO_DOCUMENTO")).AsString()));
}

void TF_ProdutosDetalhe::ExibeRegrasCampos() {
    if (!RestanteMontado()) {
        // Their controls are not made: the rules' part in the record now, on the state they
        // start from; the controls follow once their pages are (ExibeRestante).
        movimentacaoGuardada_ = std::make_unique<mov::Controles>();
        if (Direitos.Permite(produto::Direito::PesquisaDesenvolvimento)) {
            controlaFormaExpedicaoPadrao();
            if (!Marcado(*MainTable, "ENDERECAR_AUTOMATICAMENTE")) dep::LimpaEnderecamento(*MainTable);
            controlaFormaMovimentacao();
        }
        exibeRegrasMovimentacao();
        return;
    }
    ExibeControlesDaFicha();
    if (Direitos.Permite(produto::Direito::PesquisaDesenvolvimento)) {
        controlaFormaExpedicaoPadrao();
        chkEnderecarClick();
        chkValidarFaixaPesoClick();
        controlaFormaMovimentacao();
    }
    exibeRegrasMovimentacao();
}

// The controls' part of the show's rules, on pages made after the show: what the rules found then
// (and left since), applied to them.
void TF_ProdutosDetalhe::ExibeRegrasRestantes() {
    ExibeControlesDaFicha();
    if (Direitos.Permite(produto::Direito::PesquisaDesenvolvimento)) {
        chkEnderecarClick();
        chkValidarFaixaPesoClick();
    }
    if (movimentacaoGuardada_) {
        const mov::Controles c = *movimentacaoGuardada_;
        movimentacaoGuardada_.reset();
        AplicaControlesMovimentacao(c);
    }
}

// ---------------------------------------------------------------- movement rules

template <class F>
void TF_ProdutosDetalhe::RegrasMovimentacao(F&& regra) {
    mov::Regras r(*MainTable);
    mov::Controles& c = r.c;
    r.completarClicado = [this] { dbCkRendCompostoClick(cbCompletarDadosEtqAposRecepcao); };
    if (!RestanteMontado()) {
        // The page is not made: the state the rules left (the rights are applied with the controls).
        if (!movimentacaoGuardada_) movimentacaoGuardada_ = std::make_unique<mov::Controles>();
        c = *movimentacaoGuardada_;
        orvex::ScopeExit guarda([&] { *movimentacaoGuardada_ = c; });
        regra(r);
        return;
    }
    // The current state of the controls (the rights may have disabled them besides).
    c.movimentacao = DBLookupComboBoxmoviment->isEnabled();
    c.formaMovimentacao = grbMovimentacaoProduto->isEnabled();
    c.recebimento = rgFormaRecebimento->isEnabled();
    c.expedicao = rgFormaExpedicao->isEnabled();
    c.codigoBarras = comboCodigoBarras->isEnabled();
    c.paletizacao = cbPaletizacaoObrigatoria->isEnabled();
    c.imprimirEtiqueta = cbImprimirEtiquetaProduto->isEnabled();
    c.completarDados = cbCompletarDadosEtqAposRecepcao->isEnabled();
    c.tipoPeca = cmbTipoPeca->isEnabled();
    c.formaPadrao = cxDBRadioGroupFormaPadrao->isEnabled();
    for (int i = 0; i < mov::ValoresRecebimento().size(); ++i)
        if (!rgFormaRecebimento->ItemEnabled(i)) c.recebimentoDesabilitado.insert(mov::ValoresRecebimento()[i]);
    for (int i = 0; i < mov::ValoresExpedicao().size(); ++i)
        if (!rgFormaExpedicao->ItemEnabled(i)) c.expedicaoDesabilitado.insert(mov::ValoresExpedicao()[i]);
    // Applied however the rule ends (a refusal raises after changing the state).
    orvex::ScopeExit aplica([&] { AplicaControlesMovimentacao(c); });
    regra(r);
}

void TF_ProdutosDetalhe::AplicaControlesMovimentacao(const mov::Controles& c) {
    // Each control as its rule allows, where the user may change what it edits at all.
    auto habilita = [this](QWidget* w, bool regra) { w->setEnabled(regra && Direitos.PodeAlterar(w)); };
    habilita(DBLookupComboBoxmoviment, c.movimentacao);
    habilita(grbMovimentacaoProduto, c.formaMovimentacao);
    habilita(rgFormaRecebimento, c.recebimento);
    habilita(rgFormaExpedicao, c.expedicao);
    habilita(comboCodigoBarras, c.codigoBarras);
    habilita(cbPaletizacaoObrigatoria, c.paletizacao);
    habilita(cbImprimirEtiquetaProduto, c.imprimirEtiqueta);
    habilita(cbCompletarDadosEtqAposRecepcao, c.completarDados);
    habilita(cmbTipoPeca, c.tipoPeca);
    habilita(cxDBRadioGroupFormaPadrao, c.formaPadrao);
    for (int i = 0; i < mov::ValoresRecebimento().size(); ++i)
        rgFormaRecebimento->SetItemEnabled(i, !c.recebimentoDesabilitado.contains(mov::ValoresRecebimento()[i]));
    for (int i = 0; i < mov::ValoresExpedicao().size(); ++i)
        rgFormaExpedicao->SetItemEnabled(i, !c.expedicaoDesabilitado.contains(mov::ValoresExpedicao()[i]));
}

void TF_ProdutosDetalhe::exibeRegrasMovimentacao() {
    const bool etiquetas = EtiquetasEmEstoqueAoExibir();
    RegrasMovimentacao([&](mov::Regras& r) { r.Exibe(etiquetas); });
}

void TF_ProdutosDetalhe::aplicaRegrasMovimentacao() {
    RegrasMovimentacao([](mov::Regras& r) { r.Aplica(); });
}

void TF_ProdutosDetalhe::controlaFormaMovimentacao() {
    RegrasMovimentacao([](mov::Regras& r) { r.ControlaFormaMovimentacao(); });
}

void TF_ProdutosDetalhe::controlaFormaExpedicaoPadrao() {
    RegrasMovimentacao([](mov::Regras& r) { r.ControlaFormaExpedicaoPadrao(); });
}

void TF_ProdutosDetalhe::DBLookupComboBoxmovimentCloseUp() {
    std::optional<QString> recusa;
    RegrasMovimentacao([&](mov::Regras& r) {
        if (!r.Editando()) return;
        std::optional<double> almoxarifado;
        if (r.Valor("MOVIMENTACAO_PRODUCAO") == u"M" && Dados.validarEstoqueProduto())
            almoxarifado = Dados.cod_almoxarifado;
        recusa = r.MovimentacaoEscolhida(almoxarifado);
    });
    if (recusa) {
        app::MessageDlg(*recusa, app::MsgType::Error, app::mbOK);
        orvex::Abort();
    }
}

void TF_ProdutosDetalhe::grbMovimentacaoProdutoPropertiesEditValueChanged() { aplicaRegrasMovimentacao(); }

void TF_ProdutosDetalhe::rgFormaRecebimentoPropertiesChange() {
    RegrasMovimentacao([](mov::Regras& r) { r.RecebimentoEscolhido(); });
}

void TF_ProdutosDetalhe::rgFormaExpedicaoPropertiesChange() {
    RegrasMovimentacao([](mov::Regras& r) { r.ExpedicaoEscolhida(); });
}

void TF_ProdutosDetalhe::cbPaletizacaoObrigatoriaClick() {
    RegrasMovimentacao([](mov::Regras& r) { r.PaletizacaoClicada(); });
}

void TF_ProdutosDetalhe::DBRGTipoClassificacaoPropertiesChange() {
    RegrasMovimentacao([](mov::Regras& r) { r.ClassificacaoEscolhida(); });
    if (cmbTipoPeca && !cmbTipoPeca->isEnabled()) cmbTipoPeca->SetKeyValue(0);
}

void TF_ProdutosDetalhe::pgMovimentacaoChange() {
    if (pgMovimentacao->ActivePage() == TabMovimentacao) {
        Q_PadraoCodBar.Close();
        Q_PadraoCodBar.ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value =
            MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat();
        Q_PadraoCodBar.Open();
    }
    RegrasMovimentacao([](mov::Regras& r) { r.RegraCodigoBarras(); });
}

void TF_ProdutosDetalhe::comboCodigoBarrasPropertiesInitPopup() {
    if (MainTable->FieldByName(QStringLiteral("REGRA_SAIDA")).AsString() != u"CB") return;
    Q_PadraoCodBar.Close();
    Q_PadraoCodBar.ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value =
        MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat();
    Q_PadraoCodBar.Open();
}

void TF_ProdutosDetalhe::LembraApuracao(bool liga) {
    if (!MainTable) return;
    db::Field* campo = MainTable->FindField(QStringLiteral("APURACAO_QUANTIDADE_EXPEDIDA"));
    if (!campo) return;
    if (liga)
        campo->OnValidate = [this](db::Field& f, const QVariant&) { apuracaoAntes_ = f.Value(); };
    else
        campo->OnValidate = nullptr;
}

void TF_ProdutosDetalhe::rgApuracaoExpedicaoClick() {
    db::Field& campo = MainTable->FieldByName(QStringLiteral("APURACAO_QUANTIDADE_EXPEDIDA"));
    const std::optional<QString> recusa = mov::RecusaApuracao(
        MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat(), campo.AsString());
    if (!recusa) return;
    // The choice is not taken: the option chosen before it (or none) stays.
    campo.SetValue(apuracaoAntes_);
    throw orvex::Exception(*recusa);
}

// ---------------------------------------------------------------- document

// The sheet's document belongs to the "Insumos" container: attached and removed (by the buttons,
// their shortcuts or the "Nenhum" label) only under that container's right, and never while the
// editor is read only. Opening a stored document is reading and stays open to everyone.
void TF_ProdutosDetalhe::btnAdicDocumentoClick() {
    if (PodeAlterarDocumento(*this)) Documento->Anexa();
}
void TF_ProdutosDetalhe::btnExcDocumentoClick() {
    if (PodeAlterarDocumento(*this)) Documento->Remove();
}
void TF_ProdutosDetalhe::lblNomeDocumentoClick() {
    if (lblNomeDocumento->text().trimmed() == u"Nenhum" && !PodeAlterarDocumento(*this)) return;
    Documento->Abre(lblNomeDocumento->text());
}

// ---------------------------------------------------------------- dependent field rules

void TF_ProdutosDetalhe::DBCheckBox4Click() {
    const bool retencao = DBCheckBox4->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{Label15, DBEdit10, Label17, DBEdit11, Label18})
        w->setVisible(retencao);
}

void TF_ProdutosDetalhe::cbxPesoPadraoClick() {
    if (cbxPesoPadrao->isChecked()) {
        cxgTipoPeso->setEnabled(true);
        cxgTipoPesoClick();
    } else {
        for (QWidget* w : std::initializer_list<QWidget*>{cxgTipoPeso, dbeVariacaoMin, dbeVariacaoMax})
            w->setEnabled(false);
    }
}

void TF_ProdutosDetalhe::cxgTipoPesoClick() {
    const bool variavel = cxgTipoPeso->ItemIndex() == 1;
    dbeVariacaoMin->setEnabled(variavel);
    dbeVariacaoMax->setEnabled(variavel);
}

void TF_ProdutosDetalhe::chkValidarFaixaPesoClick() {
    const bool valida = chkValidarFaixaPeso->isChecked();
    rdgTipoLimitePeso->setEnabled(valida);
    pnlMinMax->setEnabled(valida);
}

void TF_ProdutosDetalhe::chkEnderecarClick() {
    const bool enderecar = chkEnderecar->isChecked();
    for (const char* nome : {"edtCamara", "edtEnderecoAlmoxarifado"})
        if (auto* e = Controle(this, nome)) {
            e->setEnabled(enderecar);
            ui::SetColor(e, enderecar ? ui::colors::Window : ui::colors::BtnFace);
        }
    for (const char* nome : {"btnCamara", "btnEnderecoAlmoxarifado"})
        if (auto* b = Controle(this, nome)) b->setEnabled(enderecar);
    if (!enderecar && MainTable) dep::LimpaEnderecamento(*MainTable);
}

void TF_ProdutosDetalhe::dbCkGancheiraClick() {
    if (MainTable) dep::AtualizaGancheira(*MainTable, dbCkGancheira->isChecked());
    habilitaTaraGancheira();
}

void TF_ProdutosDetalhe::habilitaTaraGancheira() {
    if (MainTable && MainTable->Active()) dbTaraGancheira->setEnabled(dep::TaraGancheiraHabilitada(*MainTable));
}

void TF_ProdutosDetalhe::AdrockDBRadioGroup3Click() {
    // The group writes its item's value ("C", "V", "A") into CONVERTE_CAIXA as it is chosen.
}

void TF_ProdutosDetalhe::DBCheckBox1Click() {
    if (!isVisible() || !DBCheckBox1->isChecked()) return;
    if (dep::PossuiComposicao(MainTable->FieldByName(QStringLiteral("CODIGO_MATERIAL")).AsFloat())) return;
    app::MessageDlg(QStringLiteral("ATENÇÃO: Não é possível ativar este parametro pois não há Composições cadastradas "
                                   "para o produto!"),
                    app::MsgType::Error, app::mbOK);
    MainTable->FieldByName(QStringLiteral("ROMANEIO_COMPOSICAO")).SetAsString(QStringLiteral("0"));
}

void TF_ProdutosDetalhe::dbCkRendCompostoClick(QObject* sender) {
    if (!isVisible() || alterandoRendimentoComposicao || !MainTable) return;
    alterandoRendimentoComposicao = true;
    orvex::ScopeExit libera([this] { alterandoRendimentoComposicao = false; });
    db::DataSet& p = *MainTable;
    const int linhas = dep::ComposicoesRendimento(p.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsString());
    if (linhas <= 0 || Marcado(p, "RENDIMENTO_COMPOSTO")) return;
    if (p.State() != db::DataSetState::Edit && p.State() != db::DataSetState::Insert) p.Edit();
    p.FieldByName(QStringLiteral("RENDIMENTO_COMPOSTO")).SetValue(1);
    if (sender == cbCompletarDadosEtqAposRecepcao) {
        // The click is not taken: the box keeps the value it had.
        db::Field& completar = p.FieldByName(QStringLiteral("UTILIZA_ATUALIZACAO_ETQ_RECP"));
        completar.SetValue(Marcado(p, "UTILIZA_ATUALIZACAO_ETQ_RECP") ? 0 : 1);
    }
    throw orvex::Exception(QStringLiteral("Este Produto possui \"Rendimento Composto\" cadastrado nos parâmetros de "
                                          "Rendimentos.\rExclua a composição de rendimento para poder desmarcá-lo!"));
}

void TF_ProdutosDetalhe::DBEdit15Exit() {
    const std::optional<QString> recusa = dep::RecusaPesoPeca(*MainTable, true);
    if (!recusa) return;
    app::MessageDlg(*recusa, app::MsgType::Information, app::mbOK);
    if (ui::CanFocus(DBEdit15)) DBEdit15->setFocus(Qt::OtherFocusReason);
    orvex::Abort();
}

void TF_ProdutosDetalhe::DBEdit17Exit() {
    const std::optional<QString> recusa = dep::RecusaPesoPeca(*MainTable, false);
    if (!recusa) return;
    app::MessageDlg(*recusa, app::MsgType::Information, app::mbOK);
    if (ui::CanFocus(DBEdit17)) DBEdit17->setFocus(Qt::OtherFocusReason);
    orvex::Abort();
}
