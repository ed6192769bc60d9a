/*
 * Turns a product code, typed or picked in the search, into the internal key vSequencialProduto
 * and sends the ticked layouts of that product to the screen or the printer. Both ways of entry
 * end in edtProdutoExit, which looks the code up; a caller with its own product sets the key
 * directly. B_VisualizaClick then works from the key alone, never from the text in the field, so
 * whatever changes the field must keep the key in step. Queries for the printed data stay in
 * Relatorio, which owns the two reports this window points to.
 */
#include "catalogue/relatorio/U_RFichaTecnica.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "C_PesquisaGlobal5.h"
#include "LigaPesquisa.h"
#include "U_ORVEX.h"
#include "app/Application.h"
#include "core/Exceptions.h"
#include "db/Query.h"
#include "ui/Widgets.h"

TF_RFichaTecnica* F_RFichaTecnica = nullptr;

namespace {

const char* const kSqlLocalizaProduto =
    "SELECT PR.SEQUENCIAL_PRODUTO, PR.DESCRICAO FROM ORVEX_VEN.PRODUTO PR WHERE PR.CODIGO_PRODUTO = :CODIGO_PRODUTO";
// The alias Descrição is passed again as text to the search window in btnProdutoClick, so the two
// must change together.
const char* const kSqlPesquisaProduto =
    "SELECT PR.CODIGO_PRODUTO \"Código\", PR.DESCRICAO \"Descrição\" FROM ORVEX_VEN.PRODUTO PR";

// Text that is not a number converts to 0 and so counts as empty too.
bool Vazio(const QVariant& v) { return !v.isValid() || v.isNull() || v.toDouble() == 0; }

}  // namespace

// ---------------------------------------------------------------- the window

TF_RFichaTecnica::TF_RFichaTecnica(QWidget* owner) : TF_Print_Form5(owner, QStringLiteral("F_RFichaTecnica")) {
    SetCaption(QStringLiteral("Ficha Técnica"));
    ppRelatorio = &Relatorio.Principal();
    ppReportFiscal = &Relatorio.Fiscal();
    CriaControles();
}

TF_RFichaTecnica::~TF_RFichaTecnica() {
    // Another instance may hold the global, so it is cleared only when it points to this window.
    if (F_RFichaTecnica == this) F_RFichaTecnica = nullptr;
}

void TF_RFichaTecnica::CriaControles() {
    pnlProduto = new ui::Panel(Client(), QStringLiteral("pnlProduto"));
    auto* hp = new QHBoxLayout(pnlProduto);
    hp->setContentsMargins(8, 6, 8, 6);
    auto* lbl = new QLabel(QStringLiteral("Produto"), pnlProduto);
    edtProduto = new TNumEdit(pnlProduto, QStringLiteral("edtProduto"));
    edtProduto->SetDecimals(0);
    edtProduto->SetShowSeparator(false);
    edtProduto->setFixedWidth(90);
    btnProduto = new ui::SpeedButton(pnlProduto, QStringLiteral("btnProduto"), QString(), QStringLiteral("Pesquisar produto"));
    btnProduto->setIcon(ui::StandardIcon(QStyle::SP_FileDialogContentsView));
    txtProduto = new QLabel(pnlProduto);
    txtProduto->setObjectName(QStringLiteral("txtProduto"));
    hp->addWidget(lbl);
    hp->addWidget(edtProduto);
    hp->addWidget(btnProduto);
    hp->addWidget(txtProduto, 1);
    edtProduto->OnExit = [this](QObject*) { edtProdutoExit(); };
    btnProduto->OnClick = [this](QObject*) { btnProdutoClick(); };
    LigaTeclaPesquisa(edtProduto, btnProduto);

    pnlTipoRelatorio = new ui::Panel(Client(), QStringLiteral("pnlTipoRelatorio"));
    auto* vt = new QVBoxLayout(pnlTipoRelatorio);
    vt->setContentsMargins(8, 6, 8, 6);
    ckbLayoutComercial = new ui::CheckBox(pnlTipoRelatorio, QStringLiteral("ckbLayoutComercial"), QStringLiteral("Layout Comercial"));
    ckbLayoutExportacao =
        new ui::CheckBox(pnlTipoRelatorio, QStringLiteral("ckbLayoutExportacao"), QStringLiteral("Layout Exportação"));
    ckbLayoutFabrica = new ui::CheckBox(pnlTipoRelatorio, QStringLiteral("ckbLayoutFabrica"), QStringLiteral("Layout Fábrica"));
    // Qt reads a single & as a shortcut mark; the doubled one shows as "P&D".
    ckbLayoutPD = new ui::CheckBox(pnlTipoRelatorio, QStringLiteral("ckbLayoutPD"), QStringLiteral("Layout P&&D"));
    ckbLayoutFiscal = new ui::CheckBox(pnlTipoRelatorio, QStringLiteral("ckbLayoutFiscal"), QStringLiteral("Layout Fiscal"));
    for (auto* c : {ckbLayoutComercial, ckbLayoutExportacao, ckbLayoutFabrica, ckbLayoutPD, ckbLayoutFiscal}) vt->addWidget(c);
    ckbLayoutComercial->setChecked(true);

    // A widget takes only one layout, so one that the client area already has is reused.
    auto* raiz = qobject_cast<QVBoxLayout*>(Client()->layout());
    if (!raiz) raiz = new QVBoxLayout(Client());
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(pnlProduto);
    raiz->addWidget(pnlTipoRelatorio);
    raiz->addStretch(1);
}

void TF_RFichaTecnica::FormCreate() {
    TF_Print_Form5::FormCreate();
    habilitaPesquisaProduto(true);
}

void TF_RFichaTecnica::setSequencialProduto(const QVariant& v) { vSequencialProduto = v; }

// Showing the panel clears the key, hiding it leaves the key alone. A product given through
// setSequencialProduto therefore survives a later call with false but not one with true. The
// height is 266 less the panel's hint: a hint of 40 would give 226.
void TF_RFichaTecnica::habilitaPesquisaProduto(bool habilita) {
    pnlProduto->setVisible(habilita);
    if (habilita) {
        edtProduto->SetValue(0);
        vSequencialProduto = 0;
        txtProduto->clear();
        SetClientSize(width(), 266);
    } else {
        SetClientSize(width(), 266 - pnlProduto->sizeHint().height());
    }
}

// ---------------------------------------------------------------- handlers

void TF_RFichaTecnica::btnProdutoClick() {
    // With the panel hidden the product belongs to the caller, and a search must not replace it.
    if (!btnProduto->isEnabled() || !pnlProduto->isVisible()) return;
    edtProduto->setFocus(Qt::OtherFocusReason);
    if (!F_PesquisaGlobal5) return;
    const QVariant v = F_PesquisaGlobal5->Open(QString::fromUtf8(kSqlPesquisaProduto), 1, 2, 3, pgWordSearch,
                                               QStringLiteral("Descrição"));
    // Nothing chosen: the current product stays.
    if (!v.isValid() || v.isNull()) return;
    edtProduto->SetValue(v.toDouble());
    // Setting the value by code is not leaving the field, so the lookup is run here.
    edtProdutoExit();
}

void TF_RFichaTecnica::edtProdutoExit() {
    if (edtProduto->Value() == 0) {
        vSequencialProduto = 0;
        txtProduto->clear();
        return;
    }
    db::Query q;
    q.SQL.Assign({QString::fromUtf8(kSqlLocalizaProduto)});
    q.ParamByName(QStringLiteral("CODIGO_PRODUTO")).Value = edtProduto->Value();
    q.Open();
    if (q.IsEmpty()) {
        app::MessageDlg(QStringLiteral("ATENÇÃO! Produto não localizado."), app::MsgType::Warning, app::mbOK);
        // Abort leaves by exception, so the key is cleared first; otherwise the previous product
        // would be printed under the new code.
        vSequencialProduto = 0;
        txtProduto->clear();
        orvex::Abort();
    }
    vSequencialProduto = q.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value();
    txtProduto->setText(q.FieldByName(QStringLiteral("DESCRICAO")).AsString());
}

// Both buttons share one path; the sender, passed on unchanged, is what later tells printing from
// previewing.
void TF_RFichaTecnica::B_ImprimeClick(QObject* sender) { B_VisualizaClick(sender); }

void TF_RFichaTecnica::B_VisualizaClick(QObject* sender) {
    TF_Print_Form5::B_VisualizaClick(sender);
    if (Vazio(vSequencialProduto)) {
        app::MessageDlg(QStringLiteral("Atenção! É necessário informar um produto. Por favor verifique!"), app::MsgType::Warning,
                        app::mbOK);
        orvex::Abort();
    }
    // The array order is the output order, and the letter is what Abre expects.
    const std::pair<ui::CheckBox*, const char*> caixas[] = {
        {ckbLayoutComercial, "C"}, {ckbLayoutExportacao, "E"}, {ckbLayoutFabrica, "F"}, {ckbLayoutPD, "P"}, {ckbLayoutFiscal, "I"}};
    bool algum = false;
    for (const auto& [c, l] : caixas) algum |= c->isChecked();
    if (!algum) {
        app::MessageDlg(QStringLiteral("Atenção! É necessário selecionar ao menos uma opção de Relatório. Por favor verifique!"),
                        app::MsgType::Warning, app::mbOK);
        orvex::Abort();
    }
    const bool imprime = sender == B_Imprime;
    for (const auto& [caixa, letra] : caixas) {
        if (!caixa->isChecked()) continue;
        // Four of the letters return the same report object, so each pass must finish its output
        // before the next Abre. With "C" and "F" ticked, collecting the pointers first would give
        // one report twice, set for "F". An exception here also drops the layouts still to come.
        report::Report* r = &Relatorio.Abre(vSequencialProduto, QString::fromLatin1(letra));
        if (imprime) {
            // The device is set on every pass because the report object keeps the setting of an
            // earlier preview or print.
            r->DeviceType = report::Device::Printer;
            r->ShowPrintDialog = true;
            r->Print();
        } else {
            r->DeviceType = report::Device::Screen;
            Preview(sender, r);
        }
    }
}
