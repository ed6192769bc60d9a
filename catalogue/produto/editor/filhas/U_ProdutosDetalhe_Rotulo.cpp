/*
 * Builds the window that edits one company's label registration for a product, and holds its
 * rules. Edits, the company name and the checks all work on the one row behind Fonte, so the
 * handlers read and write fields, not widgets. Leaving the company edit turns the code into a name
 * or clears both; saving then checks the row step by step and hands over to the base class last. A
 * refusal ends in orvex::Abort, and the code after it counts on not being reached.
 */
#include "catalogue/produto/editor/filhas/U_ProdutosDetalhe_Rotulo.h"

#include "CampoPesquisa.h"
#include "LigaPesquisa.h"
#include "U_ORVEX.h"
#include "app/Application.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheMontagem.h"
#include "core/Exceptions.h"

namespace {

// The braces mark a place filled by text replacement before the search opens; it is not a bound
// parameter like those in the query below.
const char* const SQL_EMPRESAS_SEM_REGISTRO =
    R"(SELECT E.CODIGO_EMPRESA "Código", E.RAZAO_SOCIAL "Razão Social" FROM ORVEX_FIS.EMPRESA E WHERE NOT EXISTS (SELECT 1 FROM ORVEX_VEN.PRODUTO_REGISTRO_ROTULO P WHERE P.CODIGO_EMPRESA = E.CODIGO_EMPRESA AND P.SEQUENCIAL_PRODUTO = {SEQUENCIAL_PRODUTO}))";

const char* const SQL_EMPRESA_REGISTRADA = R"(SELECT 1 FROM ORVEX_VEN.PRODUTO_REGISTRO_ROTULO P 
WHERE P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO 
  AND P.CODIGO_EMPRESA = :EMPRESA)";

}  // namespace

using namespace produto::montagem;

TF_ProdutosDetalhe_Rotulo::TF_ProdutosDetalhe_Rotulo(produto::filhas::ContextoProduto& contexto,
                                                     produto::filhas::DadosRegistroRotulo& dados)
    : TF_ProdutosDetalheFilha(contexto.Janela(), QStringLiteral("F_ProdutosDetalhe_Rotulo"),
                              QStringLiteral("Detalhes Registro Rótulo"), dados.DS_RegistroRotulo),
      Contexto(contexto),
      Dados(dados) {
    db::DataSource& fonte = Fonte;
    SetClientSize(520, 130);
    edtEmpresa = Linha(Campos, "Label1", "Empresa", Edita(Campos, "edtEmpresa", &fonte, "CODIGO_EMPRESA"), 80);
    btnEmpresa = new ui::SpeedButton(Campos, QStringLiteral("btnEmpresa"), QStringLiteral("..."));
    btnEmpresa->setFixedWidth(24);
    AoLado(edtEmpresa, btnEmpresa);
    txtRazaoSocial = new ui::DBText(Campos, QStringLiteral("txtRazaoSocial"));
    txtRazaoSocial->Bind(&fonte, QStringLiteral("RAZAO_SOCIAL"));
    txtRazaoSocial->setMinimumWidth(300);
    // Row 0, column 2 puts the name on the company's line. The cast result is used unchecked, so
    // Campos must have a QGridLayout.
    qobject_cast<QGridLayout*>(Campos->layout())->addWidget(txtRazaoSocial, 0, 2);
    edtRotulo = Linha(Campos, "Label2", "Registro Rótulo", Edita(Campos, "edtRotulo", &fonte, "REGISTRO_ROTULO"), 300);
    LigaPesquisa(
        edtEmpresa, btnEmpresa, &fonte, QStringLiteral("CODIGO_EMPRESA"),
        [this] {
            // Read each time the search opens, not when the window is built, so the list follows
            // the product's current number: 101 gives "P.SEQUENCIAL_PRODUTO = 101".
            const qint64 produto = Contexto.Produto().FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsLargeInt();
            const QString sql = QString::fromUtf8(SQL_EMPRESAS_SEM_REGISTRO)
                                    .replace(QStringLiteral("{SEQUENCIAL_PRODUTO}"), QString::number(produto));
            return AbrePesquisa(PorCampo(sql));
        },
        [this](QObject* s) { edtEmpresaExit(s); });
}

void TF_ProdutosDetalhe_Rotulo::FormShow() { TF_ProdutosDetalheFilha::FormShow(); }

void TF_ProdutosDetalhe_Rotulo::edtEmpresaExit(QObject*) {
    db::DataSet& q = *Fonte.GetDataSet();
    // Outside insert and edit the row is only being viewed, so leaving the field must neither look
    // up nor write anything.
    if (q.State() != db::DataSetState::Insert && q.State() != db::DataSetState::Edit) return;
    const QString codigo = q.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsString().trimmed();
    // An empty code raises no message here, so the user can leave the field; B_GravaClick refuses
    // it on saving.
    if (codigo.isEmpty()) return;
    const QVariant razao = BuscaCampo(QStringLiteral("ORVEX_FIS.Empresa"), QStringLiteral("Razao_Social"),
                                      QStringLiteral("Codigo_empresa"), QString(), codigo);
    if (!razao.isValid() || razao.isNull()) {
        app::MessageDlg(QStringLiteral("Código Empresa não encontrado!"), app::MsgType::Error, app::mbOK);
        if (ui::CanFocus(edtEmpresa)) edtEmpresa->setFocus(Qt::OtherFocusReason);
        // Code and name are cleared together, so the row never keeps an unknown code or the name
        // of an earlier company.
        q.FieldByName(QStringLiteral("CODIGO_EMPRESA")).Clear();
        q.FieldByName(QStringLiteral("RAZAO_SOCIAL")).Clear();
        orvex::Abort();
    }
    q.FieldByName(QStringLiteral("RAZAO_SOCIAL")).SetValue(razao);
}

// Tells B_GravaClick whether the duplicate query is needed. With a stored company 5, typing 7
// gives true and leaving 5 gives false; a row being inserted always counts as changed.
bool TF_ProdutosDetalhe_Rotulo::EmpresaMudou() const {
    db::DataSet& q = *Fonte.GetDataSet();
    if (q.State() == db::DataSetState::Insert) return true;
    db::Field& f = q.FieldByName(QStringLiteral("CODIGO_EMPRESA"));
    const QVariant antes = f.OldValue();
    // Nulls are compared first because a null QVariant converts to 0 and would otherwise equal a
    // real code 0.
    if (antes.isNull() != f.IsNull()) return true;
    return !f.IsNull() && antes.toDouble() != f.AsFloat();
}

void TF_ProdutosDetalhe_Rotulo::B_GravaClick() {
    db::DataSet& q = *Fonte.GetDataSet();
    // What the edits hold goes into the row first.
    if (q.State() == db::DataSetState::Insert || q.State() == db::DataSetState::Edit) q.UpdateRecord();
    // Shared ending of each failed check: message, focus on the field at fault, then Abort, which
    // keeps the later checks and the base save from running.
    auto recusa = [](const QString& texto, app::MsgType tipo, QWidget* campo) {
        app::MessageDlg(texto, tipo, app::mbOK);
        if (ui::CanFocus(campo)) campo->setFocus(Qt::OtherFocusReason);
        orvex::Abort();
    };
    if (q.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsString().trimmed().isEmpty())
        recusa(QStringLiteral("Código Empresa não encontrado. Por favor, verifique!"), app::MsgType::Warning, edtEmpresa);
    if (q.FieldByName(QStringLiteral("REGISTRO_ROTULO")).AsString().trimmed().isEmpty())
        recusa(QStringLiteral("Registro Rótulo não encontrado. Por favor, verifique!"), app::MsgType::Warning, edtRotulo);
    // Skipped when only the registration text changed, since the query would then find this row's
    // own stored record and refuse a valid edit.
    if (EmpresaMudou() || Contexto.Produto().State() == db::DataSetState::Insert) {
        db::Query c;
        c.SQL.SetText(QString::fromUtf8(SQL_EMPRESA_REGISTRADA));
        c.ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value =
            Contexto.Produto().FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat();
        c.ParamByName(QStringLiteral("EMPRESA")).Value = q.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat();
        c.Open();
        if (!c.IsEmpty())
            recusa(QStringLiteral("Já existe empresa cadastrada para esse produto. Por Favor, verifique!"),
                   app::MsgType::Error, edtEmpresa);
    }
    TF_ProdutosDetalheFilha::B_GravaClick();
}
