/*
 * Shows the families in a read-only grid and hands new, change and delete to one editor window
 * that works on the same query. The constructor hooks the query's insert and post events and
 * FormCreate makes the editor later, so the hooks and the teardown allow for a missing editor. New
 * and change set the operation letter before they open the editor; the events fill a new row's
 * defaults, stop an incomplete post and raise the push letter that the editor's commit hook passes
 * on.
 */
#include "catalogue/familia/U_Familia.h"

#include <QVBoxLayout>

#include "U_ORVEX.h"
#include "U_ORVEX_Controles.h"
#include "app/Application.h"
#include "catalogue/familia/U_Familia_Detalhe.h"
#include "core/Exceptions.h"

namespace {

// The family query narrowed to one family: its own text goes between the two parts.
const QString kFamiliaPorCodigoInicio = QStringLiteral("SELECT * FROM (");
// With a list text S the query becomes SELECT * FROM (S) X WHERE CODIGO_FAMILIA = :CODIGO_FAMILIA,
// so S must return that column and can keep a WHERE of its own.
const QString kFamiliaPorCodigoFim = QStringLiteral(") X WHERE CODIGO_FAMILIA = :CODIGO_FAMILIA");

}  // namespace

// ---------------------------------------------------------------- the list

TF_Familia::TF_Familia(QWidget* owner) : TF_EntryGrid2(owner, QStringLiteral("F_Familia")) {
    SetCaption(QStringLiteral("Famílias"));
    SetClientSize(560, 420);
    auto* l = new QVBoxLayout(Client());
    l->setContentsMargins(4, 4, 4, 4);
    DBGrid1 = new ui::DBGrid(Client(), QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(&Dados.DS_Familia);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetRowSelect(true);
    DBGrid1->AddColumn(QStringLiteral("CODIGO_FAMILIA"), QStringLiteral("Código"), 80);
    DBGrid1->AddColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 360);
    DBGrid1->OnDblClick = [this](QObject*) { B_Altera->Click(); };
    DBGrid1->OnTitleClick = [this](ui::GridColumn& c) { OrdenaConsultaPorColuna(*DBGrid1, c); };
    l->addWidget(DBGrid1);
    Grid = DBGrid1;
    B_Print->setEnabled(true);
    Q_Familia.AfterInsert = [this](db::DataSet& ds) { Q_FamiliaAfterInsert(ds); };
    Q_Familia.BeforePost = [this](db::DataSet& ds) { Q_FamiliaBeforePost(ds); };
}

// The hooks are cleared first because they capture this list, while Dados is destroyed only after
// this body. The editor keeps a reference to Dados, so it is freed here unless FormDestroy has
// already done so and left the pointer null.
TF_Familia::~TF_Familia() {
    Q_Familia.AfterInsert = nullptr;
    Q_Familia.BeforePost = nullptr;
    if (F_Familia_Detalhe) F_Familia_Detalhe->Free();
}

void TF_Familia::FormCreate() {
    TF_EntryGrid2::FormCreate();
    MainTable = &Q_Familia;
    F_Familia_Detalhe = ui::Form::Create<TF_Familia_Detalhe>(Dados);
}

void TF_Familia::FormDestroy() {
    TF_EntryGrid2::FormDestroy();
    if (F_Familia_Detalhe) F_Familia_Detalhe->Free();
    F_Familia_Detalhe = nullptr;
}

void TF_Familia::B_NovoClick() {
    F_Familia_Detalhe->Tipo_Operacao = QStringLiteral("I");
    F_Familia_Detalhe->NovoRegistro(Q_Familia);
}

void TF_Familia::B_AlteraClick() {
    if (!Q_Familia.Active() || Q_Familia.IsEmpty()) return;
    F_Familia_Detalhe->Tipo_Operacao = QStringLiteral("U");
    F_Familia_Detalhe->AlteraRegistro(Q_Familia);
}

void TF_Familia::B_ExcluiClick() {
    if (!Q_Familia.Active() || Q_Familia.IsEmpty()) return;
    F_Familia_Detalhe->ExcluiRegistro(Q_Familia);
}

void TF_Familia::Q_FamiliaAfterInsert(db::DataSet& ds) {
    familia::ValoresIniciais(ds);
    if (!F_Familia_Detalhe) return;
    F_Familia_Detalhe->EnviaWebHooks = QStringLiteral("S");
    // "Grava e insere um novo registro" after a change: the next family is a new one.
    if (F_Familia_Detalhe->Tipo_Operacao == QStringLiteral("U")) F_Familia_Detalhe->Tipo_Operacao = QStringLiteral("I");
}

// PrimeiroDadoBasicoVazio gives both the message and the name of the control to focus. Abort then
// leaves the handler, so the name check at the end is reached only by a row that passes or needs
// no check.
void TF_Familia::Q_FamiliaBeforePost(db::DataSet& ds) {
    if (familia::ExigeDadosBasicos()) {
        if (const familia::DadoBasico* d = familia::PrimeiroDadoBasicoVazio(ds)) {
            app::MessageDlg(d->mensagem, app::MsgType::Information, app::mbOK);
            if (F_Familia_Detalhe) {
                auto* controle = F_Familia_Detalhe->findChild<QWidget*>(d->controle);
                if (controle && controle->isEnabled()) FocaControle(controle);
            }
            orvex::Abort();
        }
    }
    if (familia::NomeAlterado(ds) && F_Familia_Detalhe) F_Familia_Detalhe->EnviaWebHooks = QStringLiteral("S");
}

void TF_Familia::ValidarAbrirModoEdicao(double CodigoFamilia) {
    try {
        const QString texto = Q_Familia.SQL.Text();
        Q_Familia.Close();
        Q_Familia.SQL.SetText(kFamiliaPorCodigoInicio + texto + kFamiliaPorCodigoFim);
        Q_Familia.ParamByName(QStringLiteral("CODIGO_FAMILIA")).SetAsFloat(CodigoFamilia);
        Q_Familia.Open();
        if (Q_Familia.IsEmpty() || familia::DadosBasicosCompletos(Q_Familia)) return;
        // The options page has to be hidden before the editor opens, because FormShow picks its
        // first page by that tab's visibility.
        F_Familia_Detalhe->PreparaComplemento();
        F_Familia_Detalhe->AlteraRegistro(Q_Familia);
    } catch (const std::exception&) {
        // Completing a family is an offer: whatever fails, the caller goes on as it was.
    }
}
