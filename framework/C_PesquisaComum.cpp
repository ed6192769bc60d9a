/*
 * Supplies the parts of a search dialog: SQL text, the controls that feed it and the window around
 * them. The functions in pesquisa turn a column, its type, a case option and an operator into a
 * WHERE line with one bound value, and put WHERE and ORDER BY lines into a query at its marker
 * lines. MontaBarraPesquisa and MontaCamposPesquisa create the controls, and TF_PesquisaBase joins
 * the bar to a grid and to a query it owns. PreparaColunas works on the query that NovaConsulta
 * made last and stores the column names that a title click later sorts by.
 */
#include "C_PesquisaComum.h"

#include <libpq-fe.h>

#include <QDate>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/Application.h"
#include "core/Exceptions.h"
#include "db/Database.h"
#include "ui/Widgets.h"

namespace pesquisa {

// Keeps the case as given, unlike CampoEntreAspas, so callers must pass the name exactly as the
// server spells it; NomeOriginal finds that spelling.
QString EntreAspas(const QString& nome) {
    QString n = nome;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// Asks the server for the column names by wrapping the query in a SELECT with LIMIT 0, which
// describes the result without returning rows. The query's SQL and parameters must be set already,
// and the text must be valid as a subquery.
QStringList NomesColunas(db::Query& consulta) {
    std::vector<std::pair<QString, QVariant>> valores;
    db::Params& params = consulta.GetParams();
    for (int i = 0; i < params.Count(); ++i) valores.emplace_back(params[i].Name(), params[i].Value);
    // The text may end in a line comment: the closing bracket goes on a line of its own.
    const QString sql = QStringLiteral("SELECT * FROM (\n") + consulta.SQL.Text() + QStringLiteral("\n) X LIMIT 0");
    // A text that holds a user's own condition runs read-only, as the query's own statements do.
    db::ResultPtr res = consulta.GetDatabase()->ExecSQL(sql, valores, consulta.ReadOnlyStatements);
    QStringList nomes;
    for (int i = 0; i < PQnfields(res.get()); ++i) nomes << QString::fromUtf8(PQfname(res.get(), i));
    return nomes;
}

// Finds the server's spelling of a dataset field. The field's position is tried first, which tells
// apart two columns that differ only in case; the name check guards against a field list whose
// order differs from nomes.
QString NomeOriginal(const QStringList& nomes, const db::DataSet& dados, const QString& campo) {
    if (const db::Field* f = dados.FindField(campo)) {
        const int i = f->Index();
        if (i >= 0 && i < nomes.size() && nomes[i].compare(campo, Qt::CaseInsensitive) == 0) return nomes[i];
    }
    for (const QString& n : nomes)
        if (n.compare(campo, Qt::CaseInsensitive) == 0) return n;
    // With no match in the list, a name all in capitals is taken for an unquoted one, which
    // PostgreSQL stores in small letters.
    return campo == campo.toUpper() ? campo.toLower() : campo;
}

// Gives the SQL that turns a column into the text a user would type, so that LIKE can work on it.
// A date becomes dd/mm/yyyy, so "Contendo" with 03/2024 finds all of March 2024.
QString ColunaComoTexto(const QString& coluna, db::FieldType tipo) {
    switch (tipo) {
        case db::FieldType::String:
        case db::FieldType::Memo:
        case db::FieldType::Unknown:
            return coluna;
        case db::FieldType::DateTime:
            return QStringLiteral("to_char(%1, 'DD/MM/YYYY')").arg(coluna);
        case db::FieldType::Time:
            return QStringLiteral("to_char(%1, 'HH24:MI:SS')").arg(coluna);
        // trim_scale drops the trailing zeros and replace puts in the decimal comma: 12.50 becomes
        // 12.5 and then 12,5.
        case db::FieldType::Float:
            return QStringLiteral("replace(CAST(trim_scale(CAST(%1 AS numeric)) AS text), '.', ',')").arg(coluna);
        default:
            return QStringLiteral("CAST(%1 AS text)").arg(coluna);
    }
}

// Returns the operator with its parameter, and apart from it the value to bind. For "Iniciado" and
// " ab " that is LIKE on the parameter and the value ab%, since blanks at both ends are trimmed
// first.
Predicado MontaPredicado(const QString& operador, const QString& valor) {
    const QString v = valor.trimmed();
    const QString p = QLatin1Char(':') + ParametroValor;
    if (operador == QLatin1String("Contendo")) return {QStringLiteral("LIKE ") + p, QLatin1Char('%') + v + QLatin1Char('%')};
    if (operador == QLatin1String("Iniciado")) return {QStringLiteral("LIKE ") + p, v + QLatin1Char('%')};
    if (operador == QLatin1String("Finalizado")) return {QStringLiteral("LIKE ") + p, QLatin1Char('%') + v};
    static const QStringList comparacoes = {QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral("<="),
                                            QStringLiteral(">"),  QStringLiteral(">="), QStringLiteral("<>")};
    // The operator is pasted into the SQL as it stands, so only those in the list get through;
    // anything else raises the exception below.
    if (comparacoes.contains(operador)) return {operador + QLatin1Char(' ') + p, v};
    throw orvex::Exception(QStringLiteral("Operador de pesquisa inválido: %1").arg(operador));
}

namespace {

bool Comparacao(const QString& operador) {
    return operador == u"=" || operador == u"<" || operador == u"<=" || operador == u">" || operador == u">=" ||
           operador == u"<>";
}
bool Numerico(db::FieldType tipo) {
    return tipo == db::FieldType::Integer || tipo == db::FieldType::LargeInt || tipo == db::FieldType::Float;
}

// "Idêntico" with a comparison ("=", "<", ...) on a number or a date: the field alone against
// the value read in the field's type (a number with the decimal comma, a date as dd/mm/yyyy;
// any other text is refused with its message). Other case options and the pattern forms
// compare the column as text.
Predicado ComparaNoTipo(const QString& campo, db::FieldType tipo, const QString& operador, const QString& texto) {
    const QString v = texto.trimmed();
    const QString p = QLatin1Char(':') + ParametroValor;
    if (Numerico(tipo)) {
        QString n = v;
        n.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        n.toDouble(&ok);
        if (!ok || n.contains(QLatin1Char('e'), Qt::CaseInsensitive))
            throw orvex::Exception(
                QStringLiteral("Número inválido: informe um número para pesquisar em \"%1\".").arg(campo));
        return {QStringLiteral("WHERE %1 %2 CAST(%3 AS numeric)").arg(EntreAspas(campo), operador, p), n};
    }
    // Single digits are allowed for day and month: 5/3/2024 is read as 5 March and bound as
    // 2024-03-05, a form that does not depend on the server's date style.
    const QDate d = QDate::fromString(v, QStringLiteral("d/M/yyyy"));
    if (!d.isValid()) throw orvex::Exception(QStringLiteral("Data inválida: informe a data como dd/mm/aaaa."));
    // Casting the column to date drops its time of day, so "=" finds every row of that day.
    return {QStringLiteral("WHERE CAST(%1 AS date) %2 CAST(%3 AS date)").arg(EntreAspas(campo), operador, p),
            d.toString(Qt::ISODate)};
}

}  // namespace

Predicado CondicaoPesquisa(const QString& campo, db::FieldType tipo, Caixa caixa, const QString& operador,
                           const QString& texto) {
    // Numbers and dates need their own type here because text order differs: as text, "10" comes
    // before "9".
    if (caixa == Caixa::Identico && Comparacao(operador) && (Numerico(tipo) || tipo == db::FieldType::DateTime))
        return ComparaNoTipo(campo, tipo, operador, texto);
    const QString coluna = ColunaComoTexto(EntreAspas(campo), tipo);
    QString expressao = coluna;
    QString valor = texto;
    switch (caixa) {
        // Column and typed text are put in the same case, so the search ignores case; changing
        // only one side would lose matches.
        case Caixa::Maiusculas:
            expressao = QStringLiteral("Upper(%1)").arg(coluna);
            valor = texto.toUpper();
            break;
        case Caixa::Minusculas:
            expressao = QStringLiteral("Lower(%1)").arg(coluna);
            valor = texto.toLower();
            break;
        case Caixa::Identico:
            break;
    }
    const Predicado p = MontaPredicado(operador, valor);
    return {QStringLiteral("WHERE ") + expressao + QLatin1Char(' ') + p.sql, p.valor};
}

namespace {
// Searches from the end, so a marker that also occurs earlier in the text, as in a subquery, does
// not count.
int UltimaLinhaCom(const QStringList& linhas, const QString& marca) {
    for (int i = linhas.size() - 1; i >= 0; --i)
        if (linhas[i].contains(marca)) return i;
    return -1;
}
}  // namespace

void TrocaCondicao(orvex::StringList& sql, const QStringList& linhas) {
    QStringList l = sql.Lines();
    int where = UltimaLinhaCom(l, MarcaWhere);
    const int order = UltimaLinhaCom(l, MarcaOrderBy);
    if (where < 0) {
        // No WHERE marker: the search goes before the ORDER BY marker (or at the end).
        where = order >= 0 ? order : int(l.size());
        l.insert(where, MarcaWhere);
    } else {
        // An ORDER BY marker that stands before the WHERE marker does not bound the condition,
        // which then runs to the end of the text.
        const int fim = order > where ? order : int(l.size());
        l.erase(l.begin() + where + 1, l.begin() + fim);
    }
    for (int i = 0; i < linhas.size(); ++i) l.insert(where + 1 + i, linhas[i]);
    sql.Assign(l);
}

// Everything from the last ORDER BY marker on is dropped, so the sort must be the last part of the
// SQL. The marker is written again, so repeated sorts replace each other.
void TrocaOrdem(orvex::StringList& sql, const QString& linhaOrdem) {
    QStringList l = sql.Lines();
    const int order = UltimaLinhaCom(l, MarcaOrderBy);
    if (order >= 0) l.erase(l.begin() + order, l.end());
    l << MarcaOrderBy << linhaOrdem;
    sql.Assign(l);
}

// Tells whether the result has exactly one row without reading all of it: fetching stops once two
// rows are known, the data ends or FetchMore gives up. A closed or empty dataset gives false.
bool UmaLinha(db::DataSet& dados) {
    if (!dados.Active() || dados.IsEmpty()) return false;
    while (dados.FetchedCount() < 2 && !dados.AllFetched())
        if (!dados.FetchMore()) break;
    return dados.FetchedCount() == 1;
}

// Columns count from 1, so column 1 is FieldAt(0); 0 or a number past the last column raises the
// exception.
QVariant ValorColuna(db::DataSet& dados, int coluna) {
    if (coluna < 1 || coluna > dados.FieldCount())
        throw orvex::Exception(
            QStringLiteral("A coluna %1 do resultado não existe (a pesquisa tem %2 colunas).").arg(coluna).arg(dados.FieldCount()));
    return dados.FieldAt(coluna - 1).Value();
}

QStringList OperadoresLocaliza() {
    return {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
            QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
}

}  // namespace pesquisa

// ---------------------------------------------------------------- the dialog parts

BarraPesquisa MontaBarraPesquisa(ui::Form& janela, const OpcoesBarraPesquisa& opcoes) {
    BarraPesquisa b;
    b.Panel_ToolBar = new ui::ToolBarStrip(&janela);
    janela.TopLayout()->insertWidget(0, b.Panel_ToolBar);
    b.ToolBar1 = b.Panel_ToolBar->ToolBar1;
    b.B_OK = b.ToolBar1->Add(new ui::SpeedButton(nullptr, QStringLiteral("B_OK"), QStringLiteral("&OK")));
    b.B_OK->setIcon(ui::StandardIcon(QStyle::SP_DialogOkButton));
    b.B_Cancela = b.ToolBar1->Add(new ui::SpeedButton(nullptr, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela")));
    b.B_Cancela->setIcon(ui::StandardIcon(QStyle::SP_DialogCancelButton));
    if (opcoes.localizar) {
        opcoes.localizar->setIcon(ui::StandardIcon(QStyle::SP_FileDialogContentsView));
        b.ToolBar1->Add(opcoes.localizar);
    }
    b.B_Tabela = b.ToolBar1->Add(new ui::SpeedButton(nullptr, QStringLiteral("B_Tabela"), QStringLiteral("&Tabela")));
    b.B_Tabela->setVisible(false);

    b.PopupMenu1 = new ui::PopupMenu(&janela, QStringLiteral("PopupMenu1"));
    // Copied out of opcoes because the menu item outlives it: TF_PesquisaBase passes a local that
    // is gone when its constructor ends.
    const auto pesquisa = opcoes.pesquisa;
    b.Pesquisar1 = b.PopupMenu1->Add(QStringLiteral("Pesquisar1"), QStringLiteral("&Pesquisar"), QKeySequence(Qt::Key_F3),
                                     [pesquisa](QObject*) { pesquisa(); });
    b.OK1 = b.PopupMenu1->Add(QStringLiteral("OK1"), QStringLiteral("OK"), QKeySequence(Qt::Key_Return),
                              [ok = b.B_OK](QObject*) { ok->Click(); });
    b.Cancela1 = b.PopupMenu1->Add(QStringLiteral("Cancela1"), QStringLiteral("Cancela"), QKeySequence(Qt::Key_Escape),
                                   [cancela = b.B_Cancela](QObject*) { cancela->Click(); });
    b.OK1->SetButton(b.B_OK);
    b.Cancela1->SetButton(b.B_Cancela);
    janela.SetPopupMenu(b.PopupMenu1);
    b.PopupMenu2 = new ui::PopupMenu(&janela, QStringLiteral("PopupMenu2"));
    const auto localiza = opcoes.localizaEFocaGrade;
    // Return is bound twice: here for the search text, which gets this menu attached, and in
    // PopupMenu1 for the window, where it clicks OK.
    b.PopupMenu2->Add(opcoes.nomeItemLocalizar, QStringLiteral("&Localizar"), QKeySequence(Qt::Key_Return),
                      [localiza](QObject*) { localiza(); });
    ui::PopupMenu::Attach(opcoes.texto, b.PopupMenu2);
    return b;
}

void MontaCamposPesquisa(CamposPesquisa& c, QWidget* painel, const QStringList& operadores) {
    c.ComboBox1 = new ui::ComboBox(painel, QStringLiteral("ComboBox1"));
    c.ComboBox1->setMinimumWidth(150);
    c.ComboBox2 = new ui::ComboBox(painel, QStringLiteral("ComboBox2"));
    c.ComboBox2->addItems(operadores);
    // The buttons share painel as parent, which makes Qt treat them as one exclusive group.
    auto opcao = [painel](const char* nome, const QString& texto) {
        auto* r = new QRadioButton(texto, painel);
        r->setObjectName(QLatin1String(nome));
        return r;
    };
    c.RadioMaiuscula = opcao("RadioMaiuscula", QStringLiteral("&Maiúsculas"));
    c.RadioMaiuscula->setChecked(true);
    c.RadioMinuscula = opcao("RadioMinuscula", QStringLiteral("Mi&núsculas"));
    c.RadioIdentico = opcao("RadioIdentico", QStringLiteral("&Idêntico"));
}

QLayout* CamposPesquisa::LinhaCaixa() {
    auto* l = new QHBoxLayout();
    l->addWidget(RadioMaiuscula);
    l->addWidget(RadioMinuscula);
    l->addWidget(RadioIdentico);
    l->addStretch(1);
    return l;
}

// Capitals are the fallback as well as the initial choice, so a state with no button checked still
// gives a valid option.
pesquisa::Caixa CamposPesquisa::CaixaEscolhida() const {
    if (RadioMinuscula->isChecked()) return pesquisa::Caixa::Minusculas;
    if (RadioIdentico->isChecked()) return pesquisa::Caixa::Identico;
    return pesquisa::Caixa::Maiusculas;
}

// ---------------------------------------------------------------- the dialog frame

TF_PesquisaBase::TF_PesquisaBase(QWidget* owner, const QString& name, const QString& nomeItemLocalizar)
    : ui::Form(owner, name) {
    SetCaption(QStringLiteral("Pesquisa "));
    CenterOnScreen = true;
    SetClientSize(640, 420);

    auto* raiz = new QVBoxLayout(Client());
    raiz->setContentsMargins(6, 6, 6, 6);
    raiz->setSpacing(6);
    Panel1 = new ui::Panel(Client(), QStringLiteral("Panel1"));
    raiz->addWidget(Panel1);
    Word_Search = new ui::Edit(Panel1, QStringLiteral("Word_Search"));
    // Qt does not support exceptions that leave a slot, so the handler runs inside app::Guard.
    QObject::connect(Word_Search, &QLineEdit::textChanged, this, [this] { app::Guard([this] { Word_SearchChange(); }); });
    DBGrid1 = new ui::DBGrid(Client(), QStringLiteral("DBGrid1"));
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetRowSelect(true);
    DBGrid1->SetDataSource(&DataSource1);
    DBGrid1->OnDblClick = [this](QObject*) { DBGrid1DblClick(); };
    DBGrid1->OnTitleClick = [this](ui::GridColumn& c) { DBGrid1TitleClick(c); };
    raiz->addWidget(DBGrid1, 1);

    OpcoesBarraPesquisa opcoes;
    opcoes.texto = Word_Search;
    opcoes.nomeItemLocalizar = nomeItemLocalizar;
    opcoes.pesquisa = [this] { BotaoPesquisaClick(); };
    opcoes.localizaEFocaGrade = [this] { LocalizaEFocaGrade(); };
    // Fills only the BarraPesquisa part of this object. Word_Search must exist by now, because the
    // bar attaches PopupMenu2 to it, and the buttons get their handlers afterwards because they
    // are created in this call.
    static_cast<BarraPesquisa&>(*this) = MontaBarraPesquisa(*this, opcoes);
    B_OK->OnClick = [this](QObject*) { B_OKClick(); };
    B_Cancela->OnClick = [this](QObject*) { B_CancelaClick(); };
    itemLocalizar_ = PopupMenu2->Items().front();

    NovaConsulta();
}

TF_PesquisaBase::~TF_PesquisaBase() {
    // The grid is detached first, so it no longer follows the query while that closes.
    DataSource1.SetDataSet(nullptr);
    if (consulta_) consulta_->Close();
}

// Replaces the query with a fresh one, dropping the old SQL, fields and column names. DataSource1
// moves to the new query before the old one is closed and destroyed, so the grid is never left on
// a dead dataset. Pointers taken earlier from Query are invalid after this call.
void TF_PesquisaBase::NovaConsulta() {
    auto nova = std::make_unique<db::Query>();
    nova->Name = QStringLiteral("Query");
    nova->FetchSize = Porcao;
    nova->AfterOpen = [this](db::DataSet&) { AjustaLarguras(DBGrid1); };
    DataSource1.SetDataSet(nova.get());
    if (consulta_) consulta_->Close();
    consulta_ = std::move(nova);
    Query = consulta_.get();
    nomes_.clear();
}

// Creates the fields before the query opens, labelled in the server's own spelling. SQL and
// parameters must be set first, since NomesColunas runs them. Hidden columns still get a field, so
// their values can be read.
void TF_PesquisaBase::PreparaColunas(const QStringList& ocultos) {
    Query->Close();
    nomes_ = pesquisa::NomesColunas(*Query);
    for (const QString& n : nomes_) {
        db::Field& f = Query->AddField(n);
        f.DisplayLabel = n;
        f.Visible = !ocultos.contains(n, Qt::CaseInsensitive);
    }
}

void TF_PesquisaBase::AjustaLarguras(ui::GridBase* grade) {
    // A query may open before the window is visible; the widths are then set by showEvent instead.
    if (!grade->isVisible() || grade->ColumnAutoWidth()) return;
    grade->resizeColumnsToContents();
    QHeaderView* h = grade->horizontalHeader();
    // Each column gets 12 pixels of air within 48 to 340: a content width of 20 gives 48, 100
    // gives 112 and 400 gives 340.
    for (int i = 0; i < h->count(); ++i) h->resizeSection(i, std::clamp(h->sectionSize(i) + 12, 48, 340));
}

void TF_PesquisaBase::showEvent(QShowEvent* e) {
    ui::Form::showEvent(e);
    AjustaLarguras(DBGrid1);
}

void TF_PesquisaBase::B_OKClick() { SetModalResult(app::mrOk); }
void TF_PesquisaBase::B_CancelaClick() { SetModalResult(app::mrCancel); }
void TF_PesquisaBase::DBGrid1DblClick() { B_OK->Click(); }

void TF_PesquisaBase::DBGrid1TitleClick(ui::GridColumn& coluna) {
    ui::CursorGuard ampulheta;
    // The sort line quotes the name, so it needs the server's spelling; nomes_ is empty unless
    // PreparaColunas has run, and NomeOriginal then falls back on its rule for capitals.
    const QString campo = pesquisa::NomeOriginal(nomes_, *Query, coluna.FieldName);
    pesquisa::TrocaOrdem(Query->SQL, QStringLiteral("ORDER BY ") + pesquisa::EntreAspas(campo));
    Query->Open();
}

void TF_PesquisaBase::Word_SearchChange() {
    if (botaoPesquisa_) botaoPesquisa_->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaBase::LocalizaEFocaGrade() {
    auto focaGrade = [this] {
        if (isVisible() && ui::CanFocus(DBGrid1)) DBGrid1->setFocus(Qt::OtherFocusReason);
    };
    // A search that ends quietly has shown its rows (TF_PesquisaGlobal5 stays open on the
    // first of several): the grid takes the focus all the same. A failing search leaves it in
    // the text, to be corrected.
    try {
        BotaoPesquisaClick();
    } catch (const orvex::EAbort&) {
        // EAbort is the silent abort, so the grid still gets the focus before it is passed on;
        // other exceptions skip this handler and leave the focus alone.
        focaGrade();
        throw;
    }
    focaGrade();
}
