/*
 * Lets the user build a list's WHERE clause as rows of connector, field, operator and values, kept
 * in the in-memory dataset Q_Criterio. TDBCtrlGrid shows a window of those rows and writes each
 * edit straight back to the dataset. Filtro takes the fields, parameters and SQL lines of the
 * list's query and runs the dialog; OK turns the rows into lines with bound parameters, tries them
 * on QryTeste and reopens the list. The rows outlive a run, so the next one starts from the same
 * criteria. Marker comments in the SQL show where the clause of an earlier run starts, so that it
 * can be replaced.
 */
#include "C_FiltroGlobal2.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "C_PesquisaComum.h"
#include "U_ORVEX.h"
#include "app/Application.h"
#include "core/Exceptions.h"
#include "core/FormatSettings.h"
#include "core/ScopeExit.h"

namespace {

// These texts are at once the choices on screen and the values stored in OPERADOR. A new one also
// needs a case in OperadorSql and must fit the 15 characters of that column.
const QStringList kOperadores = {
    QStringLiteral("CONTENDO"), QStringLiteral("DENTRO"), QStringLiteral("DIFERENTE"),   QStringLiteral("ENTRE"),
    QStringLiteral("FINALIZADO"), QStringLiteral("IGUAL"), QStringLiteral("INICIADO"),  QStringLiteral("MAIOR"),
    QStringLiteral("MAIOR IGUAL"), QStringLiteral("MENOR"), QStringLiteral("MENOR IGUAL"), QStringLiteral("NULO")};

// The three text searches share LIKE and differ only in the pattern built later. An unknown or
// blank operator gives an empty text, which AplicaCriterios refuses.
QString OperadorSql(const QString& op) {
    if (op == QLatin1String("ENTRE")) return QStringLiteral("BETWEEN");
    if (op == QLatin1String("INICIADO") || op == QLatin1String("FINALIZADO") || op == QLatin1String("CONTENDO"))
        return QStringLiteral("LIKE");
    if (op == QLatin1String("IGUAL")) return QStringLiteral("=");
    if (op == QLatin1String("MAIOR")) return QStringLiteral(">");
    if (op == QLatin1String("MAIOR IGUAL")) return QStringLiteral(">=");
    if (op == QLatin1String("MENOR")) return QStringLiteral("<");
    if (op == QLatin1String("MENOR IGUAL")) return QStringLiteral("<=");
    if (op == QLatin1String("DIFERENTE")) return QStringLiteral("<>");
    if (op == QLatin1String("NULO")) return QStringLiteral("IS NULL");
    if (op == QLatin1String("DENTRO")) return QStringLiteral("IN");
    return {};
}

// The columns are declared with rpad, so values are trimmed before they are compared or used.
QString Texto(db::DataSet& ds, const char* campo) { return ds.FieldByName(QLatin1String(campo)).AsString().trimmed(); }

// Does not return, so callers may use an optional's value right after the check that leads here.
[[noreturn]] void Recusa(const QString& texto) {
    app::MessageDlg(texto, app::MsgType::Error, app::mbOK);
    orvex::Abort();
}

// A typed value as the field's kind wants it bound.
QVariant Converte(const QString& valor, db::FieldType tipo, const QString& campo) {
    // The result is bound as a parameter and not written into the SQL, so quotes in a text need no
    // doubling here. A date or number that cannot be read stops the whole run with a message.
    switch (tipo) {
        case db::FieldType::DateTime: {
            const std::optional<QDate> d = orvex::StrToDate(valor);
            if (!d) Recusa(QStringLiteral("Data Inválida!") + QLatin1Char('\n') + QStringLiteral("Formato válido : DD/MM/AAAA"));
            return *d;
        }
        case db::FieldType::Integer:
        case db::FieldType::LargeInt:
        case db::FieldType::Float: {
            const std::optional<double> n = orvex::StrToFloat(valor);
            if (!n)
                Recusa(QStringLiteral("Número Inválido!") + QLatin1Char('\n') +
                       QStringLiteral("Informe um valor numérico para o campo %1.").arg(campo));
            return *n;
        }
        default:
            return valor;
    }
}

}  // namespace

// ---------------------------------------------------------------- the control grid

TDBCtrlGrid::TDBCtrlGrid(QWidget* parent, const QString& name, int linhas, int alturaLinha) : QWidget(parent) {
    setObjectName(name);
    auto* fora = new QHBoxLayout(this);
    fora->setContentsMargins(0, 0, 0, 0);
    fora->setSpacing(0);
    auto* coluna = new QVBoxLayout();
    coluna->setSpacing(0);
    fora->addLayout(coluna, 1);
    rolagem_ = new QScrollBar(Qt::Vertical, this);
    fora->addWidget(rolagem_);
    // The number of panels is fixed; they are not tied to records. Panel i shows record topo_ + i,
    // and Mostra refills them all when that changes.
    for (int i = 0; i < linhas; ++i) {
        Painel p;
        p.painel = new QWidget(this);
        p.painel->setObjectName(QStringLiteral("Linha%1").arg(i + 1));
        p.painel->setFixedHeight(alturaLinha);
        p.painel->setAutoFillBackground(true);
        auto* l = new QHBoxLayout(p.painel);
        l->setContentsMargins(2, 2, 2, 2);
        p.conector = new QComboBox(p.painel);
        p.conector->setObjectName(QStringLiteral("DBComboBox3"));
        p.conector->addItems({QStringLiteral("E"), QStringLiteral("OU")});
        p.conector->setFixedWidth(52);
        p.campo = new QComboBox(p.painel);
        p.campo->setObjectName(QStringLiteral("DBComboBox1"));
        p.campo->setMinimumWidth(150);
        p.operador = new QComboBox(p.painel);
        p.operador->setObjectName(QStringLiteral("DBComboBox2"));
        p.operador->addItems(kOperadores);
        p.operador->setFixedWidth(120);
        for (auto [edit, nome] : {std::pair{&p.valor1, "DBEdit1"}, std::pair{&p.valor2, "DBEdit2"}}) {
            *edit = new QLineEdit(p.painel);
            (*edit)->setObjectName(QLatin1String(nome));
            (*edit)->setMaxLength(40);
        }
        l->addWidget(p.conector);
        l->addWidget(p.campo, 1);
        l->addWidget(p.operador);
        l->addWidget(p.valor1, 1);
        l->addWidget(p.valor2, 1);
        coluna->addWidget(p.painel);
        // The handlers copy this number, because the loop variable is gone by the time they run.
        const int n = i;
        auto escolha = [this, n](QComboBox* c, const char* campo) {
            // The activated signal comes only from a choice by the user, so Mostra can set the
            // current index without writing back to the dataset.
            QObject::connect(c, QOverload<int>::of(&QComboBox::activated), this, [this, n, c, campo] {
                app::Guard([&] { Escreve(n, QLatin1String(campo), c->currentText()); });
            });
        };
        escolha(p.conector, "CONECTOR");
        escolha(p.campo, "CAMPO");
        escolha(p.operador, "OPERADOR");
        for (auto [edit, campo] : {std::pair{p.valor1, "VALOR1"}, std::pair{p.valor2, "VALOR2"}}) {
            QLineEdit* e = edit;
            const char* f = campo;
            QObject::connect(e, &QLineEdit::editingFinished, this, [this, n, e, f] {
                // editingFinished also comes when focus just leaves the editor, so only text the
                // user changed is written. setText clears the modified mark, which keeps the
                // values filled in by Mostra out of this path.
                if (e->isModified()) app::Guard([&] { Escreve(n, QLatin1String(f), e->text()); });
                e->setModified(false);
            });
        }
        for (QWidget* w : std::initializer_list<QWidget*>{p.conector, p.campo, p.operador, p.valor1, p.valor2})
            w->installEventFilter(this);
        paineis_.push_back(p);
    }
    coluna->addStretch(1);
    QObject::connect(rolagem_, &QScrollBar::valueChanged, this, [this](int v) {
        topo_ = v;
        Mostra();
    });
}

TDBCtrlGrid::~TDBCtrlGrid() = default;

// The refresh is needed at once, as the new source may be open already, or may be null, which
// empties the panels.
void TDBCtrlGrid::SetDataSource(db::DataSource* fonte) {
    SetSource(fonte);
    Mostra();
}

// Refilling a combo box loses its current choice, so Mostra must run afterwards to set each one
// from its record again.
void TDBCtrlGrid::SetCampos(const QStringList& campos) {
    for (Painel& p : paineis_) {
        p.campo->clear();
        p.campo->addItems(campos);
    }
    Mostra();
}

void TDBCtrlGrid::wheelEvent(QWheelEvent* e) {
    // QScrollBar keeps the value within its range, so no limit has to be checked here.
    rolagem_->setValue(rolagem_->value() + (e->angleDelta().y() < 0 ? 1 : -1));
    e->accept();
}

void TDBCtrlGrid::Seleciona(int painel) {
    db::DataSet* ds = LinkedDataSet();
    if (!ds || !ds->Active()) return;
    // RecNo counts from 1 while topo_ and the panels count from 0: with topo_ at 3, panel 2 stands
    // for record 6.
    const int rec = topo_ + painel + 1;
    if (rec > ds->FetchedCount() || ds->RecNo() == rec) return;
    // A row still being edited is posted first, so its values are stored before the cursor moves.
    if (ds->State() == db::DataSetState::Edit || ds->State() == db::DataSetState::Insert) ds->Post();
    ds->SetRecNo(rec);
}

// Each edit is a full cycle of move, edit, set and post, so the dataset is back in browse state
// after a normal return.
void TDBCtrlGrid::Escreve(int painel, const QString& campo, const QString& valor) {
    db::DataSet* ds = LinkedDataSet();
    if (!ds || !ds->Active()) return;
    Seleciona(painel);
    // The move can have no effect, as when the panel lies past the last record; without this check
    // the value would go into another row.
    if (ds->RecNo() != topo_ + painel + 1) return;
    if (ds->State() == db::DataSetState::Browse) ds->Edit();
    ds->FieldByName(campo).SetAsString(valor);
    ds->Post();
}

void TDBCtrlGrid::Mostra() {
    // Setting the scroll bar's range or value below can emit valueChanged, whose handler calls
    // this method again; the flag stops that, and the ScopeExit clears it on every way out.
    if (mostrando_) return;
    mostrando_ = true;
    orvex::ScopeExit fim([this] { mostrando_ = false; });
    db::DataSet* ds = LinkedDataSet();
    const bool ativo = ds && ds->Active();
    // All rows are fetched, because the scroll range and the number of filled panels depend on the
    // total.
    if (ativo) ds->FetchAll();
    const int n = ativo ? ds->FetchedCount() : 0;
    const int linhas = int(paineis_.size());
    // With 12 records and 8 panels the highest top position is 4; with 5 records it is 0 and the
    // bar has nowhere to go.
    rolagem_->setRange(0, std::max(0, n - linhas));
    // The window follows the current record. With 8 panels, topo_ at 0 and RecNo at 10, 9 is not
    // below 8, so topo_ becomes 2 and records 3 to 10 are shown.
    if (ativo && ds->RecNo() > 0) {
        if (ds->RecNo() - 1 < topo_) topo_ = ds->RecNo() - 1;
        if (ds->RecNo() - 1 >= topo_ + linhas) topo_ = ds->RecNo() - linhas;
    }
    // After a deletion the old position can lie past the end, so it is brought back into range,
    // down to 0 for an empty dataset.
    topo_ = std::clamp(topo_, 0, std::max(0, n - linhas));
    rolagem_->setValue(topo_);
    auto valor = [&](int rec, const char* campo) {
        const db::Field* f = ds->FindField(QLatin1String(campo));
        if (!f) return QString();
        // The row in edit shows its edited values.
        if (rec == ds->RecNo() - 1) return f->AsString().trimmed();
        return ds->ValueAt(rec, f->Index()).toString().trimmed();
    };
    for (int i = 0; i < linhas; ++i) {
        Painel& p = paineis_[size_t(i)];
        const int rec = topo_ + i;
        const bool tem = rec < n;
        // Panels beyond the last record stay in the layout, disabled and with their controls
        // hidden, so the grid keeps its height.
        p.painel->setEnabled(tem);
        for (QWidget* w : std::initializer_list<QWidget*>{p.conector, p.campo, p.operador, p.valor1, p.valor2})
            w->setVisible(tem);
        QPalette pal = p.painel->palette();
        // Only the panel of the current record gets the highlight colour; the others return to the
        // grid's own, since a panel changes record as the window moves.
        pal.setColor(QPalette::Window, tem && rec == ds->RecNo() - 1 ? QColor(0xDC, 0xE6, 0xF5) : palette().color(QPalette::Window));
        p.painel->setPalette(pal);
        if (!tem) continue;
        p.conector->setCurrentIndex(p.conector->findText(valor(rec, "CONECTOR")));
        // The field name is matched without regard to case, as rows from an earlier run may spell
        // it differently. A name not in the list gives index -1, which shows the box blank.
        p.campo->setCurrentIndex(p.campo->findText(valor(rec, "CAMPO"), Qt::MatchFixedString));
        const QString op = valor(rec, "OPERADOR");
        p.operador->setCurrentIndex(p.operador->findText(op));
        p.valor1->setText(valor(rec, "VALOR1"));
        p.valor2->setText(valor(rec, "VALOR2"));
        // The second value only for ENTRE; no value at all for NULO.
        const bool v2 = op == QLatin1String("ENTRE");
        // The editors are made read-only and not disabled, and the cursor shape shows the user
        // that the value does not apply.
        p.valor2->setReadOnly(!v2);
        p.valor2->setCursor(v2 ? Qt::IBeamCursor : Qt::ForbiddenCursor);
        const bool v1 = op != QLatin1String("NULO");
        p.valor1->setReadOnly(!v1);
        p.valor1->setCursor(v1 ? Qt::IBeamCursor : Qt::ForbiddenCursor);
    }
}

// ---------------------------------------------------------------- the dialog

QStringList TF_FiltroGlobal2::SqlCriterios() {
    // A SELECT without rows serves only to give the dataset its columns, and each rpad length sets
    // a width. The 40 of both value columns matches the maximum length of the editors, and the 2
    // of the connector holds OU.
    return {QStringLiteral("select  rpad(' ',2) conector, "), QStringLiteral("rpad(' ',30) campo,"),
            QStringLiteral("rpad(' ',15) operador,"),         QStringLiteral("rpad(' ',40) valor1,"),
            QStringLiteral("rpad(' ',40) valor2"),            QStringLiteral("from dual"),
            QStringLiteral("where 1 = 0")};
}

// Cached updates keep the rows in memory. The three update statements consist of a comment alone,
// so they name no table that could be written.
void TF_FiltroGlobal2::PreparaCriterios(db::Query& criterios, db::UpdateSQL& upd) {
    criterios.SQL.Assign(SqlCriterios());
    criterios.CachedUpdates = true;
    upd.ModifySQL.Assign({QStringLiteral("/* inserido para permitir alterar */")});
    upd.InsertSQL.Assign({QStringLiteral("/* inserido para permitir inserir */")});
    upd.DeleteSQL.Assign({QStringLiteral("/* inserido para permitir excluir */")});
    criterios.UpdateObj = &upd;
}

TF_FiltroGlobal2::TF_FiltroGlobal2(QWidget* owner) : TFilter(owner, QStringLiteral("F_FiltroGlobal2")) {
    SetCaption(QStringLiteral("Filtro"));
    SetBorderStyle(ui::BorderStyle::Single);
    SetClientSize(680, 360);
    // The handlers bound by the base are replaced, because those only close the dialog and would
    // apply nothing.
    B_OK->OnClick = [this](QObject*) { B_OK1Click(); };
    B_Cancela->OnClick = [this](QObject*) { B_Cancela1Click(); };

    Q_Criterio.Name = QStringLiteral("Q_Criterio");
    PreparaCriterios(Q_Criterio, Upd_Criterio);
    // Gives a new row a connector and an operator at once, and the first field of the list when
    // CAMPO is still blank, so that only the value is left to enter.
    Q_Criterio.OnNewRecord = [this](db::DataSet& ds) {
        ds.FieldByName(QStringLiteral("CONECTOR")).SetAsString(QStringLiteral("E"));
        ds.FieldByName(QStringLiteral("OPERADOR")).SetAsString(QStringLiteral("IGUAL"));
        if (ds.FieldByName(QStringLiteral("CAMPO")).AsString().trimmed().isEmpty())
            ds.FieldByName(QStringLiteral("CAMPO")).SetAsString(CampoDefault);
    };
    // The rule hangs on a field object, so it is set again after every open.
    Q_Criterio.AfterOpen = [this](db::DataSet& ds) { RegrasDaLinha(ds); };
    DS_Criterio.SetDataSet(&Q_Criterio);
    QryTeste.Name = QStringLiteral("QryTeste");

    auto* raiz = new QVBoxLayout(Client());
    raiz->setContentsMargins(6, 6, 6, 6);
    raiz->addWidget(ui::MakeLabel(Client(), QStringLiteral("Label1"), QStringLiteral("Critério de Seleção")));
    auto* titulos = new QHBoxLayout();
    titulos->addSpacing(58);
    titulos->addWidget(ui::MakeLabel(Client(), QStringLiteral("Label2"), QStringLiteral("Campo")), 1);
    titulos->addWidget(ui::MakeLabel(Client(), QStringLiteral("Label3"), QStringLiteral("Operador")));
    titulos->addSpacing(60);
    titulos->addWidget(ui::MakeLabel(Client(), QStringLiteral("Label4"), QStringLiteral("Valor")), 2);
    raiz->addLayout(titulos);
    DBCtrlGrid1 = new TDBCtrlGrid(Client(), QStringLiteral("DBCtrlGrid1"), 8, 29);
    DBCtrlGrid1->SetDataSource(&DS_Criterio);
    raiz->addWidget(DBCtrlGrid1, 1);
    DBNavigator1 = new ui::Panel(Client(), QStringLiteral("DBNavigator1"));
    auto* nav = new QHBoxLayout(DBNavigator1);
    nav->setContentsMargins(0, 0, 0, 0);
    btnAdiciona = new ui::SpeedButton(DBNavigator1, QStringLiteral("btnAdiciona"), QStringLiteral("+"),
                                      QStringLiteral("Adiciona um critério"));
    btnAdiciona->OnClick = [this](QObject*) {
        if (!Q_Criterio.Active()) Q_Criterio.Open();
        // A row still in edit is stored before another is appended.
        if (Q_Criterio.State() != db::DataSetState::Browse) Q_Criterio.Post();
        Q_Criterio.Append();
        // The new row is posted with its default values, which leaves the dataset in browse state
        // for the grid's next edit.
        Q_Criterio.Post();
    };
    btnRemove = new ui::SpeedButton(DBNavigator1, QStringLiteral("btnRemove"), QStringLiteral("−"),
                                    QStringLiteral("Remove o critério corrente"));
    btnRemove->OnClick = [this](QObject*) {
        if (Q_Criterio.Active() && !Q_Criterio.IsEmpty()) Q_Criterio.Delete();
    };
    nav->addWidget(btnAdiciona);
    nav->addWidget(btnRemove);
    nav->addStretch(1);
    raiz->addWidget(DBNavigator1);
}

TF_FiltroGlobal2::~TF_FiltroGlobal2() {
    // The grid is a child widget and is destroyed after this class's own members, so it has to let
    // go of the data source while that still exists.
    DBCtrlGrid1->SetDataSource(nullptr);
    Q_Criterio.Close();
}

// Clears values the new operator does not use, so they cannot come back later unseen. Going from
// ENTRE to IGUAL clears VALOR2; going to NULO clears both.
void TF_FiltroGlobal2::RegrasDaLinha(db::DataSet& ds) {
    db::Field& op = ds.FieldByName(QStringLiteral("OPERADOR"));
    op.OnChange = [&ds](db::Field& f) {
        const QString v = f.AsString().trimmed();
        if (v == QLatin1String("NULO")) ds.FieldByName(QStringLiteral("VALOR1")).Clear();
        if (v != QLatin1String("ENTRE")) ds.FieldByName(QStringLiteral("VALOR2")).Clear();
    };
}

// Takes what it needs from the query before the dialog opens. The caller reads the outcome in OK,
// which is set only after the list has been reopened. The parameter values and the pointer to the
// query are dropped at the end, so nothing of it is kept in use between runs.
void TF_FiltroGlobal2::Filtro(db::Query& MTable) {
    mtable_ = &MTable;
    campos_ = pesquisa::NomesColunas(MTable);
    DBCtrlGrid1->SetCampos(campos_);
    CampoDefault = campos_.isEmpty() ? QString() : campos_.first();
    ParametersValues = ParametrosDe(MTable);
    sql_ = MTable.SQL.Lines();
    // An open dataset is left as it is, since reopening would lose the criteria of the previous
    // run.
    if (!Q_Criterio.Active()) Q_Criterio.Open();
    Q_Criterio.First();
    OK = false;
    ShowModal();
    ParametersValues.clear();
    mtable_ = nullptr;
}

void TF_FiltroGlobal2::B_Cancela1Click() { SetModalResult(app::mrCancel); }

void TF_FiltroGlobal2::B_OK1Click() {
    // Stores a row still being edited, so that the loop over the rows sees its latest values.
    if (Q_Criterio.Active() && Q_Criterio.State() != db::DataSetState::Browse) Q_Criterio.Post();
    // A refusal raises here, so OK stays false and the dialog remains open for a correction.
    AplicaCriterios();
    OK = true;
    SetModalResult(app::mrOk);
}

// Rebuilds the list's SQL in four stages: cut off the old clause, turn each row into a line, try
// the result, and reopen the list with it. The list's query is touched only in the last stage.
void TF_FiltroGlobal2::AplicaCriterios() {
    if (!mtable_) return;
    db::Query& mtable = *mtable_;
    int where = -1, order = -1;
    for (int i = 0; i < sql_.size(); ++i) {
        if (sql_[i].contains(pesquisa::MarcaWhere)) where = i;
        if (sql_[i].contains(pesquisa::MarcaOrderBy)) order = i;
    }
    const QStringList aparte = order >= 0 ? sql_.mid(order) : QStringList();
    int corte = int(sql_.size());
    if (order >= 0) corte = order;
    if (where >= 0) corte = std::min(corte, where);
    QStringList linhas = sql_.mid(0, corte);

    // The criteria lines and their values.
    std::vector<std::pair<QString, QVariant>> valores;
    QStringList criterios;
    if (Q_Criterio.Active()) {
        // The bookmark brings the cursor back to the user's row after the loop. A refusal leaves
        // the loop earlier, so the row it concerns stays current.
        const db::DataSet::Bookmark marca = Q_Criterio.GetBookmark();
        int n = 0;
        for (Q_Criterio.First(); !Q_Criterio.Eof(); Q_Criterio.Next()) {
            ++n;
            QString campo = Texto(Q_Criterio, "CAMPO");
            const QString op = Texto(Q_Criterio, "OPERADOR");
            const QString con = Texto(Q_Criterio, "CONECTOR");
            // The first row follows WHERE directly, so its connector is ignored; for the others
            // anything but OU counts as AND.
            const QString conector = n == 1 ? QString() : (con == QLatin1String("OU") ? QStringLiteral("OR") : QStringLiteral("AND"));
            const db::Field* f = mtable.FindField(campo);
            const db::FieldType tipo = f ? f->DataType() : db::FieldType::String;
            const QString sqlOp = OperadorSql(op);
            if (campo.isEmpty() || sqlOp.isEmpty()) Recusa(QStringLiteral("Informe o campo e o operador de cada critério."));
            // Only a field of the list, as the server spells it (the rows kept from an earlier
            // run, or copied in, name it as text).
            const auto nome = std::find_if(campos_.begin(), campos_.end(),
                                           [&](const QString& c) { return c.compare(campo, Qt::CaseInsensitive) == 0; });
            if (nome == campos_.end()) Recusa(QStringLiteral("O campo %1 não é um campo da lista.").arg(campo));
            campo = *nome;
            const bool like = sqlOp == QLatin1String("LIKE");
            auto parametro = [&](int k, const QVariant& v) {
                // The name joins the row number and the position within the row, which keeps it
                // unique in the statement: the two values of a third row with ENTRE are
                // CRITERIO_3_1 and CRITERIO_3_2.
                const QString nome = QStringLiteral("CRITERIO_%1_%2").arg(n).arg(k);
                valores.emplace_back(nome, v);
                return QLatin1Char(':') + nome;
            };
            QString valor;
            const QString v1 = Texto(Q_Criterio, "VALOR1");
            // The text IS NULL is complete by itself, so the value stays empty and no parameter is
            // added.
            if (op == QLatin1String("NULO")) {
            } else if (op == QLatin1String("DENTRO")) {
                QStringList itens;
                int k = 0;
                // Each part between commas becomes a parameter of its own: 1, 2 in the first row
                // gives (:CRITERIO_1_1, :CRITERIO_1_2). A comma therefore cannot be part of a
                // value here.
                for (const QString& e : v1.split(QLatin1Char(','))) itens << parametro(++k, Converte(e.trimmed(), tipo, campo));
                valor = QLatin1Char('(') + itens.join(QStringLiteral(", ")) + QLatin1Char(')');
            } else if (like) {
                // The wildcards go into the bound value and not into the SQL. The typed text is
                // not converted to the field's type, so part of a number can be searched for as
                // well.
                const QString padrao = op == QLatin1String("INICIADO")     ? v1 + QLatin1Char('%')
                                       : op == QLatin1String("FINALIZADO") ? QLatin1Char('%') + v1
                                                                            : QLatin1Char('%') + v1 + QLatin1Char('%');
                valor = parametro(1, padrao);
            } else {
                // A single comparison uses one parameter; ENTRE adds a second after AND, as in
                // BETWEEN :CRITERIO_2_1 AND :CRITERIO_2_2.
                valor = parametro(1, Converte(v1, tipo, campo));
                if (op == QLatin1String("ENTRE"))
                    valor += QStringLiteral(" AND ") + parametro(2, Converte(Texto(Q_Criterio, "VALOR2"), tipo, campo));
            }
            // LIKE needs a text operand, so the column expression depends on the field's type; the
            // other operators compare the column itself.
            const QString coluna = like ? pesquisa::ColunaComoTexto(pesquisa::EntreAspas(campo), tipo) : pesquisa::EntreAspas(campo);
            criterios << conector + QStringLiteral("  ") + coluna + QLatin1Char(' ') + sqlOp + QLatin1Char(' ') + valor;
        }
        if (Q_Criterio.BookmarkValid(marca)) Q_Criterio.GotoBookmark(marca);
    }
    // The marker is written even when there are no criteria, so the next run finds the place to
    // cut.
    linhas << pesquisa::MarcaWhere;
    if (!criterios.isEmpty()) linhas << QStringLiteral("WHERE ") << criterios;

    // The test and the filtered open carry the list's own parameters and the criteria's.
    std::vector<ParametroFiltro> todos = ParametersValues;
    for (const auto& [nome, v] : valores) todos.push_back({v, nome, db::FieldType::Unknown});
    try {
        QryTeste.Close();
        // The ORDER BY lines are left out of the trial and come back only in the final text.
        QryTeste.SQL.Assign(linhas + QStringList{criterios.isEmpty() ? QStringLiteral("WHERE 1 = 0") : QStringLiteral("AND 1 = 0")});
        for (const ParametroFiltro& p : todos)
            if (db::Param* d = QryTeste.GetParams().FindParam(p.nome)) {
                d->Value = p.valor;
                d->DataType = p.tipo;
            }
        QryTeste.Open();
        QryTeste.Close();
    } catch (const std::exception& e) {
        QryTeste.Close();
        // This raises, so a statement the server rejects does not reach ReabreFiltrada and the
        // list keeps its present SQL.
        Recusa(QStringLiteral("Erro no Critério de Seleção!") + QLatin1Char('\n') + TextoDoErroOuConexao(e));
    }
    ReabreFiltrada(mtable, (linhas + aparte).join(QLatin1Char('\n')), todos);
}

// Replaces the rows of destino with those of origem; they must be different queries, as destino is
// emptied first by reopening it. If origem is closed, destino is left open and empty. The cursor
// of origem ends past its last row.
void CopiaCriterios(db::Query& destino, db::Query& origem) {
    destino.Close();
    destino.Open();
    if (!origem.Active()) return;
    for (origem.First(); !origem.Eof(); origem.Next()) {
        destino.Append();
        // Fields are paired by position, up to the shorter of the two. The column order of
        // SqlCriterios matters here: OPERADOR comes before the values, so the rule that clears
        // them on a change of operator runs before they are copied.
        for (int i = 0; i < origem.FieldCount() && i < destino.FieldCount(); ++i)
            destino.FieldAt(i).SetValue(origem.FieldAt(i).Value());
        destino.Post();
    }
}
