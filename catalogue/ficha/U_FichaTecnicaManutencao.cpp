/*
 * Swaps one code for another in a ticked list of technical sheets. The mode (component or
 * material) decides which lookup, search and query parameter are used, and changing it empties
 * both codes. Leaving the origin edit checks the code and, when it differs from the one last
 * listed, reopens Q_Fichas; vMaterialOrigemOld carries that last listed code between the methods.
 * Ticks live only in the query's cached SELECIONADO column, so reopening the list drops them.
 * Button1Click repeats both edit checks, walks the ticked rows inside one transaction and then
 * lists again. A code of 0 stands for an empty edit throughout.
 */
#include "catalogue/ficha/U_FichaTecnicaManutencao.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "C_DetailGridBase.h"
#include "C_PesquisaGlobal5.h"
#include "LigaPesquisa.h"
#include "U_ORVEX.h"
#include "app/Application.h"
#include "core/Exceptions.h"
#include "core/ScopeExit.h"
#include "db/Database.h"
#include "db/Transaction.h"

namespace {

// Both modes share this query: the branch of the mode not chosen receives 0 and is expected to
// match nothing. UNION ALL and the join to the items keep one row per item, so a sheet using the
// origin in two items appears twice. SELECIONADO starts as a constant 0, which gives the grid a
// column to tick without any such column in the table.
const char* const SqlFichas = R"SQL(select 0 selecionado  ,
       f.id_ficha_tecnica,
       f.descricao,
       f.codigo_unidade_medida,
       f.codigo_ficha_tecnica
  from orvex_pcp.ficha_tecnica f
  join orvex_pcp.ficha_tecnica_item i on i.id_ficha_tecnica = f.id_ficha_tecnica
 where 1 = 1
  and i.id_ficha_tecnica_componente  = :id_ficha_tecnica
union all
select 0 selecionado  ,
       f.id_ficha_tecnica,
       f.descricao,
       f.codigo_unidade_medida,
       f.codigo_ficha_tecnica
  from orvex_pcp.ficha_tecnica f
  join orvex_pcp.ficha_tecnica_item i on i.id_ficha_tecnica = f.id_ficha_tecnica
 where 1 = 1
  and i.codigo_material   = :codigo_material)SQL";

// The replacement in one sheet: false when it would close a loop of components (nothing changed).
const char* const SqlExecutaFicha =
    "select pkg_ficha_tecnica.substitui_item(:atualizar_componente, :codigo_destino, :codigo_origem, :id_ficha_tecnica) "
    "substituido";

// The name must stay the first column here and in the component query below, because Descricao
// reads the result by position.
const char* const SqlMaterial = R"SQL(select nome, codigo_unidade_medida from orvex_mat.material
 where codigo_material = :codigo_material )SQL";

const char* const SqlComponente = R"SQL(select f.descricao,
       f.codigo_unidade_medida,
       (select count(*) from orvex_pcp.ficha_tecnica_unidade u where u.id_ficha_tecnica = f.id_ficha_tecnica) conversoes
  from orvex_pcp.ficha_tecnica f
 where f.id_ficha_tecnica = :id_ficha_tecnica )SQL";

const char* const SqlPesquisaMaterial =
    "select codigo_material \"Código\", nome \"Descrição\" from orvex_mat.material";
// Only sheets of type C are offered as components by the search.
const char* const SqlPesquisaComponente =
    "select id_ficha_tecnica \"Código\", descricao \"Descrição\" from orvex_pcp.ficha_tecnica where tipo = 'C'";

// Adapts a plain callback to the button's OnClick, which passes a sender that no handler here
// needs.
ui::SpeedButton* Botao(QWidget* pai, const QString& nome, const QString& titulo, std::function<void()> clique) {
    auto* b = new ui::SpeedButton(pai, nome, titulo);
    b->OnClick = [clique = std::move(clique)](QObject*) { clique(); };
    return b;
}

// The edits hold codes, so no decimals are allowed. Whole numbers of this size are exact in a
// double, which is what lets the handlers compare codes with == and != directly.
TNumEdit* Numero(QWidget* pai, const QString& nome) {
    auto* e = new TNumEdit(pai, nome);
    e->SetDecimals(0);
    e->SetShowSeparator(true);
    e->setFixedWidth(90);
    return e;
}

}  // namespace

TF_FichaTecnicaManutencao::TF_FichaTecnicaManutencao(QWidget* owner)
    : TF_Single_Form5(owner, QStringLiteral("F_FichaTecnicaManutencao")) {
    SetCaption(QStringLiteral("Manutenção Ficha Técnica"));
    SetClientSize(640, 520);
    btnLocalizar = ToolBar1->AddButton(QStringLiteral("btnLocalizar"), QStringLiteral("&Localizar"), QStringLiteral("Localizar"),
                                       QStyle::SP_FileDialogContentsView, [this](QObject*) { btnLocalizarClick(); });

    auto* raiz = new QVBoxLayout(Client());
    auto* origem = new QGroupBox(QStringLiteral("Origem"), Client());
    origem->setObjectName(QStringLiteral("grpOrigem"));
    auto* go = new QGridLayout(origem);
    rdgComponente = new QRadioButton(QStringLiteral("Componente"), origem);
    rdgComponente->setObjectName(QStringLiteral("rdgComponente"));
    rdgMaterial = new QRadioButton(QStringLiteral("Material"), origem);
    rdgMaterial->setObjectName(QStringLiteral("rdgMaterial"));
    auto* grupo = new QButtonGroup(origem);
    grupo->addButton(rdgComponente);
    grupo->addButton(rdgMaterial);
    // Checked before the signal is connected on purpose: ModoChange writes to labels and edits
    // that are created further down, so a toggle at this point would reach uninitialised pointers.
    rdgComponente->setChecked(true);
    // One connection covers both buttons, since the group is exclusive and choosing either one
    // toggles rdgComponente.
    connect(rdgComponente, &QRadioButton::toggled, this, [this](bool) { app::Guard([this] { ModoChange(); }); });
    edtMaterialOrigem = Numero(origem, QStringLiteral("edtMaterialOrigem"));
    edtMaterialOrigem->OnExit = [this](QObject*) { edtMaterialOrigemExit(); };
    lblTipo = ui::MakeLabel(origem, QStringLiteral("lblTipo"), QStringLiteral("Componente"), edtMaterialOrigem);
    btnMaterial = Botao(origem, QStringLiteral("btnMaterial"), QStringLiteral("..."), [this] { btnMaterialClick(); });
    txtMaterial = new QLabel(origem);
    txtMaterial->setObjectName(QStringLiteral("txtMaterial"));
    go->addWidget(rdgComponente, 0, 0);
    go->addWidget(rdgMaterial, 0, 1);
    go->addWidget(lblTipo, 1, 0);
    go->addWidget(edtMaterialOrigem, 1, 1);
    go->addWidget(btnMaterial, 1, 2);
    go->addWidget(txtMaterial, 1, 3);
    go->setColumnStretch(3, 1);
    raiz->addWidget(origem);

    auto* fichas = new QGroupBox(QStringLiteral("Fichas"), Client());
    fichas->setObjectName(QStringLiteral("grpFichas"));
    auto* gf = new QVBoxLayout(fichas);
    Q_Fichas.Name = QStringLiteral("Q_Fichas");
    Q_Fichas.SQL.SetText(QString::fromUtf8(SqlFichas));
    Q_Fichas.CachedUpdates = true;  // the ticks stay in the query
    cxGridFichas = new ui::GridView(fichas, QStringLiteral("cxGridFichas"), QStringLiteral("cxGridFichasDBTableView1"));
    cxGridFichasView = cxGridFichas->View();
    cxGridFichasView->SetDataSource(&DS_Fichas);
    cxGridFichasView->SetColumnAutoWidth(true);
    ui::GridColumn& marca = cxGridFichasView->AddColumn(QStringLiteral("SELECIONADO"), QStringLiteral("..."), 30);
    marca.Kind = ui::ColumnKind::CheckBox;
    marca.ReadOnly = true;  // flipped by MarcaSelecionado
    cxGridFichasView->AddColumn(QStringLiteral("CODIGO_FICHA_TECNICA"), QStringLiteral("Código"), 70).ReadOnly = true;
    cxGridFichasView->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 360).ReadOnly = true;
    cxGridFichasView->AddColumn(QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("Und"), 50).ReadOnly = true;
    cxGridFichasView->AddColumn(QStringLiteral("ID_FICHA_TECNICA"), QStringLiteral("ID")).Visible = false;
    cxGridFichasView->ColumnsChanged();
    // A click flips the tick only in the SELECIONADO column; clicks in the other columns just move
    // the current row.
    cxGridFichasView->OnCellClick = [this](QObject*) {
        const ui::GridColumn* c = cxGridFichasView->SelectedColumn();
        if (c && c->FieldName == QLatin1String("SELECIONADO")) MarcaSelecionado();
    };
    gf->addWidget(cxGridFichas);
    raiz->addWidget(fichas, 1);

    auto* destino = new QGroupBox(QStringLiteral("Material ou Componente Destino"), Client());
    destino->setObjectName(QStringLiteral("grpDestino"));
    auto* gd = new QGridLayout(destino);
    edtMaterialDestino = Numero(destino, QStringLiteral("edtMaterialDestino"));
    edtMaterialDestino->OnExit = [this](QObject*) { edtMaterialDestinoExit(); };
    lblTipoDestino = ui::MakeLabel(destino, QStringLiteral("lblTipoDestino"), QStringLiteral("Componente"), edtMaterialDestino);
    btnMaterialDestino = Botao(destino, QStringLiteral("btnMaterialDestino"), QStringLiteral("..."), [this] { btnMaterialDestinoClick(); });
    txtMaterialDestino = new QLabel(destino);
    txtMaterialDestino->setObjectName(QStringLiteral("txtMaterialDestino"));
    gd->addWidget(lblTipoDestino, 0, 0);
    gd->addWidget(edtMaterialDestino, 0, 1);
    gd->addWidget(btnMaterialDestino, 0, 2);
    gd->addWidget(txtMaterialDestino, 0, 3, 1, 3);
    b_SelecionarTodos = Botao(destino, QStringLiteral("b_SelecionarTodos"), QStringLiteral("Selecionar Todos"),
                              [this] { Seleciona(Selecao::Todos); });
    b_DesmarcarTodos = Botao(destino, QStringLiteral("b_DesmarcarTodos"), QStringLiteral("Desmarcar Todos"),
                             [this] { Seleciona(Selecao::Nenhum); });
    b_InverterSelecao = Botao(destino, QStringLiteral("b_InverterSelecao"), QStringLiteral("Inverter Seleção"),
                              [this] { Seleciona(Selecao::Inverte); });
    Button1 = Botao(destino, QStringLiteral("Button1"), QStringLiteral("&Confirmar"), [this] { Button1Click(); });
    gd->addWidget(b_SelecionarTodos, 1, 0);
    gd->addWidget(b_DesmarcarTodos, 1, 1);
    gd->addWidget(b_InverterSelecao, 1, 2);
    gd->addWidget(Button1, 1, 5);
    gd->setColumnStretch(3, 1);
    raiz->addWidget(destino);
    ProgressBarSelecao = new QProgressBar(Client());
    ProgressBarSelecao->setObjectName(QStringLiteral("ProgressBarSelecao"));
    ProgressBarSelecao->setValue(0);
    raiz->addWidget(ProgressBarSelecao);
}

// The source is detached before the query closes, so the grid is not asked to follow a dataset
// that is going away.
TF_FichaTecnicaManutencao::~TF_FichaTecnicaManutencao() {
    DS_Fichas.SetDataSet(nullptr);
    Q_Fichas.Close();
}

void TF_FichaTecnicaManutencao::FormShow() {
    TF_Single_Form5::FormShow();
    rdgComponente->setChecked(true);
    // Called explicitly because setChecked emits nothing when the button is already checked, as it
    // is on the first show. If it was not checked, the reset runs twice with the same result.
    ModoChange();
    // With 0 here, the first non-zero origin typed after showing the window differs from the
    // remembered code and so fills the list.
    vMaterialOrigemOld = 0;
}

// The focused edit decides which search button is used, so the chosen code lands in the edit the
// user was in.
void TF_FichaTecnicaManutencao::FormKeyDown(int& key, Qt::KeyboardModifiers) {
    if (ActiveControl() == edtMaterialOrigem) TeclaPesquisa(key, edtMaterialOrigem, btnMaterial);
    else if (ActiveControl() == edtMaterialDestino) TeclaPesquisa(key, edtMaterialDestino, btnMaterialDestino);
}

// A code means different things in the two modes: 12 is a sheet id in one and a material code in
// the other. Both edits and both descriptions are therefore emptied whenever the mode changes,
// instead of being looked up again.
void TF_FichaTecnicaManutencao::ModoChange() {
    const QString titulo = ModoComponente() ? rdgComponente->text() : rdgMaterial->text();
    lblTipo->setText(titulo);
    lblTipoDestino->setText(titulo);
    edtMaterialOrigem->SetValue(0);
    edtMaterialDestino->SetValue(0);
    txtMaterial->clear();
    txtMaterialDestino->clear();
}

QString TF_FichaTecnicaManutencao::Pesquisa() const {
    return QString::fromUtf8(ModoComponente() ? SqlPesquisaComponente : SqlPesquisaMaterial);
}

void TF_FichaTecnicaManutencao::btnMaterialClick() {
    edtMaterialOrigem->setFocus();
    if (!F_PesquisaGlobal5) return;
    const QVariant v = F_PesquisaGlobal5->Open(Pesquisa(), 1, 2, 3, pgWordSearch);
    // Closing the search without a choice gives an invalid or null value, and the origin already
    // typed stays.
    if (v.isValid() && !v.isNull()) {
        edtMaterialOrigem->SetValue(v.toDouble());
        // The focus is already in the edit and setting its value fires no exit, so the check and
        // the listing are started by hand.
        edtMaterialOrigemExit();
    }
}

void TF_FichaTecnicaManutencao::btnMaterialDestinoClick() {
    edtMaterialDestino->setFocus();
    if (!F_PesquisaGlobal5) return;
    const QVariant v = F_PesquisaGlobal5->Open(Pesquisa(), 1, 2, 3, pgWordSearch);
    if (v.isValid() && !v.isNull()) {
        // Same path as the origin, but the exit called next only checks the code and shows its
        // description; the list depends on the origin alone.
        edtMaterialDestino->SetValue(v.toDouble());
        edtMaterialDestinoExit();
    }
}

// Looks the code up by the current mode with a query of its own, leaving Q_Fichas and its ticks
// untouched. A missing row gives nullopt, whereas a row with a blank description still counts as
// found, so callers must test the optional and not the text.
std::optional<QString> TF_FichaTecnicaManutencao::Descricao(double codigo) const {
    db::Query q;
    if (ModoComponente()) {
        q.SQL.SetText(QString::fromUtf8(SqlComponente));
        q.ParamByName(QStringLiteral("id_ficha_tecnica")).SetAsFloat(codigo);
    } else {
        q.SQL.SetText(QString::fromUtf8(SqlMaterial));
        q.ParamByName(QStringLiteral("codigo_material")).SetAsFloat(codigo);
    }
    q.Open();
    if (q.IsEmpty()) return std::nullopt;
    return q.FieldAt(0).AsString();
}

// Checks the origin and refreshes the list only when the code is new. With sheets listed for 12,
// leaving the edit again at 12 keeps the list and its ticks, while typing 15 queries again and
// starts with no ticks. An empty edit only clears the description.
void TF_FichaTecnicaManutencao::edtMaterialOrigemExit() {
    const double codigo = edtMaterialOrigem->Value();
    if (codigo == 0) {
        txtMaterial->clear();
        return;
    }
    const std::optional<QString> d = Descricao(codigo);
    if (!d) {
        app::MessageDlg(ModoComponente() ? QStringLiteral("Componente não Encontrado!") : QStringLiteral("Material não Encontrado!"),
                        app::MsgType::Warning, app::mbOK);
        edtMaterialOrigem->setFocus();
        edtMaterialOrigem->SetValue(0);
        txtMaterial->clear();
        // Forgetting the listed code makes a return to it count as a change: after 12, then a code
        // that does not exist, typing 12 again runs the query again.
        vMaterialOrigemOld = 0;
        // Aborting, rather than returning, is what also stops Button1Click when it calls this
        // check.
        orvex::Abort();
    }
    txtMaterial->setText(*d);
    if (codigo != vMaterialOrigemOld) btnLocalizarClick();
}

// An unknown code is reset to 0 and aborts the caller, as for the origin. No list is reopened, so
// changing the destination keeps the ticks already made.
void TF_FichaTecnicaManutencao::edtMaterialDestinoExit() {
    const double codigo = edtMaterialDestino->Value();
    if (codigo == 0) {
        txtMaterialDestino->clear();
        return;
    }
    const std::optional<QString> d = Descricao(codigo);
    if (!d) {
        app::MessageDlg(ModoComponente() ? QStringLiteral("Componente não Encontrado!") : QStringLiteral("Material não Encontrado!"),
                        app::MsgType::Warning, app::mbOK);
        edtMaterialDestino->setFocus();
        edtMaterialDestino->SetValue(0);
        txtMaterialDestino->clear();
        orvex::Abort();
    }
    txtMaterialDestino->setText(*d);
}

// Runs from the toolbar, from a changed origin and after a confirmed replacement. Every run reads
// SELECIONADO as 0 again, so earlier ticks are lost.
void TF_FichaTecnicaManutencao::btnLocalizarClick() {
    const double origem = edtMaterialOrigem->Value();
    Q_Fichas.Close();
    // In component mode with origin 2 the parameters are 2 and 0; in material mode they are 0 and
    // 2. Both are always set, so no value from the previous mode remains in the query.
    Q_Fichas.ParamByName(QStringLiteral("id_ficha_tecnica")).SetAsFloat(ModoComponente() ? origem : 0);
    Q_Fichas.ParamByName(QStringLiteral("codigo_material")).SetAsFloat(ModoComponente() ? 0 : origem);
    Q_Fichas.Open();
    ProgressBarSelecao->setValue(0);
    // Remembered only after the query has opened: if opening fails, the old code stays and leaving
    // the edit tries again.
    vMaterialOrigemOld = origem;
}

// The tick column is read-only in the grid, so this edit and post on the query is how a single row
// changes. The post goes to the cached updates and not to the sheet table.
void TF_FichaTecnicaManutencao::MarcaSelecionado() {
    if (!Q_Fichas.Active() || Q_Fichas.IsEmpty()) return;
    db::Field& marca = Q_Fichas.FieldByName(QStringLiteral("SELECIONADO"));
    // Only 1 counts as ticked, and any other value becomes 1.
    const int nova = marca.AsInteger() == 1 ? 0 : 1;
    Q_Fichas.Edit();
    marca.SetValue(nova);
    Q_Fichas.Post();
}

// Applies one choice to the whole list, moving the query's cursor from first to last row, so the
// row the user was on is not kept.
void TF_FichaTecnicaManutencao::Seleciona(Selecao s) {
    if (!Q_Fichas.Active() || Q_Fichas.IsEmpty()) return;
    const int linhas = Q_Fichas.RecordCount();
    // The bar runs on row indexes from zero: four rows give a range of 0 to 3, and the last row,
    // index 3, fills it.
    ProgressBarSelecao->setRange(0, qMax(0, linhas - 1));
    db::Field& marca = Q_Fichas.FieldByName(QStringLiteral("SELECIONADO"));
    db::Field& codigo = Q_Fichas.FieldByName(QStringLiteral("CODIGO_FICHA_TECNICA"));
    QVariant ultimo;
    int indice = 0;
    Q_Fichas.DisableControls();
    // Controls come back on even if an edit or post throws; otherwise the grid would stay frozen.
    const auto volta = orvex::ScopeExit([this] { Q_Fichas.EnableControls(); });
    for (Q_Fichas.First(); !Q_Fichas.Eof(); Q_Fichas.Next(), ++indice) {
        ProgressBarSelecao->setValue(indice);
        int valor = s == Selecao::Todos ? 1 : 0;
        if (s == Selecao::Inverte) {
            if (ultimo.isValid() && codigo.Value() == ultimo) continue;
            valor = marca.AsInteger() == 1 ? 0 : 1;
            ultimo = codigo.Value();
        }
        // Each row is posted before the loop moves on, so no row is left in edit state when the
        // cursor changes.
        Q_Fichas.Edit();
        marca.SetValue(valor);
        Q_Fichas.Post();
    }
    Q_Fichas.First();
}

// Checks run from the cheapest refusal to the real work: rights, both codes, the user's answer,
// then the codes against each other. Each failed check leaves before the transaction begins, so
// nothing has to be undone.
void TF_FichaTecnicaManutencao::Button1Click() {
    TF_DetailGridBase::ExigeDireitos(false, true);
    // The button takes no focus, so the edit the user typed in has not been left: its check
    // runs here, and a material or component that does not exist stops the confirmation.
    edtMaterialOrigemExit();
    // If the origin check just above found a new code, it has already listed the sheets again with
    // no ticks. A confirmation then replaces nothing until the user ticks rows in the new list.
    edtMaterialDestinoExit();
    if (app::MessageDlg(QStringLiteral("Deseja Alterar os Registros Selecionados?"), app::MsgType::Confirmation, app::mbYesNo) !=
        app::mrYes)
        return;
    const double origem = edtMaterialOrigem->Value();
    const double destino = edtMaterialDestino->Value();
    // Equality is tested first, so two empty edits, 0 and 0, get this message. The next test is
    // reached with a destination of 0 only when an origin was given.
    if (destino == origem) {
        app::MessageDlg(QStringLiteral("Atenção! O Destino esta Igual a Origem."), app::MsgType::Warning, app::mbOK);
        orvex::Abort();
    }
    if (destino == 0) {
        app::MessageDlg(QStringLiteral("Atenção! É Necessário Informar um Destino."), app::MsgType::Warning, app::mbOK);
        orvex::Abort();
    }
    if (!Q_Fichas.Active() || Q_Fichas.IsEmpty()) {
        app::MessageDlg(QStringLiteral("É Necessário Selecionar um Registro!"), app::MsgType::Warning, app::mbOK);
        orvex::Abort();
    }
    // Cleared before the run so that the list describes this confirmation alone.
    Recusadas.clear();
    try {
        // The guard is declared before the query, so on an exception the query is destroyed first
        // and the transaction ends after it. Commit below is reached only when every ticked row
        // was processed without an error.
        db::TransactionGuard transacao(*db::Database::Find(QStringLiteral("Data_Base")));
        db::Query executa;
        executa.SQL.SetText(QString::fromUtf8(SqlExecutaFicha));
        const int linhas = Q_Fichas.RecordCount();
        ProgressBarSelecao->setRange(0, qMax(0, linhas - 1));
        int indice = 0;
        Q_Fichas.DisableControls();
        // Declared inside the try block so that the grid is live again before any handler shows
        // its message.
        const auto volta = orvex::ScopeExit([this] { Q_Fichas.EnableControls(); });
        for (Q_Fichas.First(); !Q_Fichas.Eof(); Q_Fichas.Next(), ++indice) {
            ProgressBarSelecao->setValue(indice);
            if (Q_Fichas.FieldByName(QStringLiteral("SELECIONADO")).AsInteger() != 1) continue;
            // One query serves all the rows: it is closed, given the row's parameters and opened
            // again, and opening it is what performs the replacement.
            executa.Close();
            executa.ParamByName(QStringLiteral("id_ficha_tecnica")).SetAsFloat(Q_Fichas.FieldByName(QStringLiteral("ID_FICHA_TECNICA")).AsFloat());
            executa.ParamByName(QStringLiteral("codigo_origem")).SetAsFloat(origem);
            executa.ParamByName(QStringLiteral("codigo_destino")).SetAsFloat(destino);
            executa.ParamByName(QStringLiteral("atualizar_componente")).SetAsInteger(ModoComponente() ? 1 : 0);
            executa.Open();
            // A false result means this sheet was left unchanged, which is not an error: the loop
            // continues and the other sheets are still committed.
            if (!executa.FieldByName(QStringLiteral("SUBSTITUIDO")).AsBoolean()) {
                const QString ficha = Q_Fichas.FieldByName(QStringLiteral("CODIGO_FICHA_TECNICA")).AsString() +
                                      QStringLiteral(" - ") + Q_Fichas.FieldByName(QStringLiteral("DESCRICAO")).AsString();
                // A sheet with two ticked items is processed twice but named only once in the
                // final message.
                if (!Recusadas.contains(ficha)) Recusadas << ficha;
            }
        }
        executa.Close();
        transacao.Commit();
    } catch (const orvex::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // After the rollback no sheet was changed, so naming only some of them as refused would
        // mislead. The early return also skips the new listing, which leaves the ticks in place
        // for another try.
        Recusadas.clear();
        app::MessageDlg(QStringLiteral("Erro:") + MensagemDoErro(e), app::MsgType::Error, app::mbOK);
        return;
    }
    // Lists again from the database before the warning appears, so the grid behind it already
    // shows what still uses the origin, refused sheets included.
    btnLocalizarClick();
    if (!Recusadas.isEmpty())
        app::MessageDlg(QStringLiteral("As fichas técnicas abaixo não foram alteradas: com o componente destino elas "
                                       "passariam a conter a si mesmas.\r") +
                            Recusadas.join(QLatin1Char('\r')),
                        app::MsgType::Warning, app::mbOK);
}
