/*
 * Runs a modal search over the SQL in parametrosPesquisa and returns one column of the chosen rows
 * as texts. Open makes a fresh query, maps its columns onto a fixed set of grid columns, fills the
 * field list and shows the dialog; FormShow then searches at once, so the first rows seen are
 * already filtered. Searches rebuild the whole statement through MontaConsulta and reopen the same
 * query. Ticks are edits in that query's cache, which Open reads back before the query closes. The
 * parameter record lasts for one Open, so the caller must fill it again each time.
 */
#include "C_PesquisaGlobal5Report.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/Application.h"
#include "core/Exceptions.h"
#include "core/ScopeExit.h"

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {
// Kept in upper case because the column names are put in upper case before they are compared with
// it.
const QString kSel = QStringLiteral("SEL");
}

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* owner)
    : ui::Form(owner, QStringLiteral("F_PesquisaGlobal5Report")) {
    SetCaption(QStringLiteral("Pesquisa "));
    CenterOnScreen = true;
    SetClientSize(720, 460);

    auto* raiz = new QVBoxLayout(Client());
    raiz->setContentsMargins(6, 6, 6, 6);
    raiz->setSpacing(6);
    Panel1 = new ui::Panel(Client(), QStringLiteral("Panel1"));
    auto* g = new QGridLayout(Panel1);
    g->setContentsMargins(4, 4, 4, 4);
    // Must come before the layout lines below, which place ComboBox1, ComboBox2 and the case
    // options.
    MontaCamposPesquisa(*this, Panel1, pesquisa::OperadoresLocaliza());
    Word_Search = new ui::Edit(Panel1, QStringLiteral("Word_Search"));
    // The handler uses B_Localiza, which is created further down, so the text must not change
    // before then.
    QObject::connect(Word_Search, &QLineEdit::textChanged, this, [this] { app::Guard([this] { Word_SearchChange(); }); });
    g->addWidget(ComboBox1, 0, 0);
    g->addWidget(ComboBox2, 0, 1);
    g->addWidget(Word_Search, 0, 2);
    g->addLayout(LinhaCaixa(), 1, 2);
    g->setColumnStretch(2, 1);
    raiz->addWidget(Panel1);

    B_Localiza = new ui::SpeedButton(nullptr, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                     QStringLiteral("Localiza um registro"));
    B_Localiza->OnClick = [this](QObject*) { B_LocalizaClick(); };
    OpcoesBarraPesquisa opcoes;
    opcoes.texto = Word_Search;
    opcoes.localizar = B_Localiza;
    opcoes.nomeItemLocalizar = QStringLiteral("Localizar1");
    opcoes.pesquisa = [this] { B_Localiza->Click(); };
    opcoes.localizaEFocaGrade = [this] { Localizar1Click(); };
    // Assigns just the BarraPesquisa part of this form. The buttons and menus used below
    // (Pesquisar1, B_OK, B_Cancela, PopupMenu2) are members filled here, so nothing may touch them
    // earlier.
    static_cast<BarraPesquisa&>(*this) = MontaBarraPesquisa(*this, opcoes);
    Pesquisar1->SetCaption(QStringLiteral("&Localizar"));
    B_OK->OnClick = [this](QObject*) { B_OKClick(); };
    B_Cancela->OnClick = [this](QObject*) { B_CancelaClick(); };
    Localizar1 = PopupMenu2->Items().front();

    auto* faixa = new QHBoxLayout();
    pnlAtivo = new ui::Panel(Client(), QStringLiteral("pnlAtivo"));
    auto* la = new QHBoxLayout(pnlAtivo);
    la->setContentsMargins(4, 0, 4, 0);
    chkAtivos = new ui::CheckBox(pnlAtivo, QStringLiteral("chkAtivos"), QStringLiteral("Ativos"));
    chkAtivos->setChecked(true);
    chkAtivos->OnClick = [this](QObject*) { chkAtivosClick(); };
    chkInativos = new ui::CheckBox(pnlAtivo, QStringLiteral("chkInativos"), QStringLiteral("Inativos"));
    chkInativos->OnClick = [this](QObject*) { chkInativosClick(); };
    la->addWidget(chkAtivos);
    la->addWidget(chkInativos);
    faixa->addWidget(pnlAtivo);
    faixa->addStretch(1);
    pnlMultiplasSelecao = new ui::Panel(Client(), QStringLiteral("pnlMultiplasSelecao"));
    auto* lm = new QHBoxLayout(pnlMultiplasSelecao);
    lm->setContentsMargins(0, 0, 0, 0);
    b_SelecionarTodos = new ui::SpeedButton(pnlMultiplasSelecao, QStringLiteral("b_SelecionarTodos"),
                                            QStringLiteral("Todos"), QStringLiteral("Selecionar Todos"));
    b_SelecionarTodos->OnClick = [this](QObject*) { b_SelecionarTodosClick(); };
    b_DesmarcarTodos = new ui::SpeedButton(pnlMultiplasSelecao, QStringLiteral("b_DesmarcarTodos"),
                                           QStringLiteral("Nenhum"), QStringLiteral("Desmarcar Todos"));
    b_DesmarcarTodos->OnClick = [this](QObject*) { b_DesmarcarTodosClick(); };
    b_InverterSelecao = new ui::SpeedButton(pnlMultiplasSelecao, QStringLiteral("b_InverterSelecao"),
                                            QStringLiteral("Inverter"), QStringLiteral("Inverter Seleção"));
    b_InverterSelecao->OnClick = [this](QObject*) { b_InverterSelecaoClick(); };
    for (ui::SpeedButton* b : {b_SelecionarTodos, b_DesmarcarTodos, b_InverterSelecao}) lm->addWidget(b);
    faixa->addWidget(pnlMultiplasSelecao);
    raiz->addLayout(faixa);

    cxGrid1 = new ui::GridView(Client(), QStringLiteral("cxGrid1"), QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1 = cxGrid1->View();
    cxGrid1DBTableView1->SetRowSelect(true);
    cxGrid1DBTableView1->SetDataSource(&DataSource1);
    grdColunSelecionado = &cxGrid1DBTableView1->AddColumn(kSel, QString(), 28, QStringLiteral("grdColunSelecionado"));
    grdColunSelecionado->Kind = ui::ColumnKind::CheckBox;
    grdColunSelecionado->ValueChecked = QStringLiteral("1");
    grdColunSelecionado->ValueUnchecked = QStringLiteral("0");
    for (int i = 0; i < kColunasDados; ++i) {
        // The names start at 2 because the tick column comes first: i = 0 gives Column2 and i = 8
        // gives Column10. The fields are bound later, in Open.
        ui::GridColumn& c = cxGrid1DBTableView1->AddColumn(
            QString(), QString(), 120, QStringLiteral("cxGrid1DBTableView1Column%1").arg(i + 2));
        c.ReadOnly = true;
        colunas_.push_back(&c);
    }
    grdAtivo = &cxGrid1DBTableView1->AddColumn(QString(), QString(), 40, QStringLiteral("grdAtivo"));
    grdAtivo->Visible = false;
    grdAtivo->ReadOnly = true;
    cxGrid1DBTableView1->ColumnsChanged();
    cxGrid1DBTableView1->OnDblClick = [this](QObject*) { cxGrid1DBTableView1DblClick(); };
    cxGrid1DBTableView1->OnDrawCell = [this](ui::CellStyle& c) { cxGrid1DBTableView1CustomDrawCell(c); };
    raiz->addWidget(cxGrid1, 1);

    // Gives Query and DataSource1 a real object from the start, so handlers that run before the
    // first Open do not meet a null query.
    NovaConsulta();
    Reinicia();
}

TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report() {
    // Members are destroyed in reverse order, so consulta_ goes before DataSource1; without this
    // line the source would still point at a destroyed query.
    DataSource1.SetDataSet(nullptr);
    if (consulta_) consulta_->Close();
}

void TF_PesquisaGlobal5Report::Reinicia() { parametrosPesquisa = TParametrosPesquisa{}; }

// Replaces the query object, so fields and edits of the previous Open cannot carry over.
// DataSource1 moves to the new query before the old one is closed and destroyed, and Query is
// refreshed last; a pointer kept from the old query or its fields is dangling after this call.
void TF_PesquisaGlobal5Report::NovaConsulta() {
    auto nova = std::make_unique<db::Query>();
    nova->Name = QStringLiteral("Query");
    nova->FetchSize = TF_PesquisaBase::kPorcao;
    // The tick column is edited in the cache only: nothing is ever written.
    nova->CachedUpdates = true;
    nova->OnUpdateRecord = [](db::DataSet&, db::UpdateKind) { return true; };
    // Runs at every opening, so the column widths are fitted again after each search and not just
    // after Open.
    nova->AfterOpen = [this](db::DataSet&) { TF_PesquisaBase::AjustaLarguras(cxGrid1DBTableView1); };
    DataSource1.SetDataSet(nova.get());
    if (consulta_) consulta_->Close();
    consulta_ = std::move(nova);
    Query = consulta_.get();
}

void TF_PesquisaGlobal5Report::MontaConsulta() {
    // The text is assigned whole, so lines added after either marker by an earlier search or
    // ordering are gone after this call. The query stays closed until the caller opens it.
    Query->Close();
    Query->SQL.Assign({QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql, QStringLiteral(") T "),
                       pesquisa::MarcaWhere, pesquisa::MarcaOrderBy});
}

// The mode is read once into multipla, because the record can be reset while the dialog closes.
// Failures, including the column checks below, pass through the catch, which resets the record
// before the exception goes on to the caller.
std::unique_ptr<QStringList> TF_PesquisaGlobal5Report::Open() {
    try {
        const bool multipla = Multipla();
        pnlMultiplasSelecao->setVisible(multipla);
        grdColunSelecionado->Visible = multipla;
        TParametrosPesquisa& p = parametrosPesquisa;
        // The test looks at the SQL's text, not at its columns. Once it sets the name, the result
        // must have a column ATIVO, or the check below raises. A name given by the caller is left
        // as it is.
        if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(QLatin1String("ATIVO")))
            p.nomeCampoAtivo = QStringLiteral("ATIVO");
        pnlAtivo->setVisible(!p.nomeCampoAtivo.isEmpty());

        NovaConsulta();
        Word_Search->clear();  // shared: the previous caller's text filters none of these rows
        MontaConsulta();
        nomes_ = pesquisa::NomesColunas(*Query);
        // The fields are declared before the query opens, labelled with the names as the database
        // spells them.
        for (const QString& n : nomes_) Query->AddField(n).DisplayLabel = n;
        Query->Open();
        B_Localiza->setVisible(true);
        Panel1->setVisible(true);
        Pesquisar1->SetEnabled(true);

        // The grid: the tick column holds SEL, the data columns the other fields, the hidden
        // column the active flag.
        int posAtivo = -1, posSel = -1;
        // Names are compared without regard to case. SEL is looked up in single mode too, because
        // it is taken out of the field list in both modes.
        for (int i = 0; i < nomes_.size(); ++i) {
            if (!p.nomeCampoAtivo.isEmpty() && nomes_[i].toUpper() == p.nomeCampoAtivo.toUpper()) posAtivo = i;
            if (nomes_[i].toUpper() == kSel) posSel = i;
        }
        if (!p.nomeCampoAtivo.isEmpty() && posAtivo < 0)
            throw orvex::Exception(QStringLiteral("A coluna %1 não está no resultado da pesquisa.").arg(p.nomeCampoAtivo));
        if (multipla && posSel < 0)
            throw orvex::Exception(QStringLiteral("A pesquisa de seleção múltipla precisa da coluna SEL."));
        // Two spellings are kept: campoAtivo_ as the database has it, for the quoted name in the
        // SQL, and upper case for the grid's field names.
        campoAtivo_ = posAtivo >= 0 ? nomes_[posAtivo] : QString();
        grdAtivo->FieldName = campoAtivo_.toUpper();
        grdColunSelecionado->Caption.clear();
        size_t coluna = 0;
        // Packs the remaining fields to the left. With SEL, CODIGO, NOME and ATIVO in multiple
        // mode, CODIGO takes data column 0, NOME takes 1, and columns 2 to 8 are hidden. Fields
        // beyond the ninth get no grid column but can still be searched.
        for (int i = 0; i < nomes_.size() && coluna < colunas_.size(); ++i) {
            if (i == posAtivo || (multipla && i == posSel)) continue;
            colunas_[coluna]->FieldName = nomes_[i].toUpper();
            colunas_[coluna]->Caption = nomes_[i];
            colunas_[coluna]->Visible = true;
            ++coluna;
        }
        for (; coluna < colunas_.size(); ++coluna) colunas_[coluna]->Visible = false;

        ComboBox1->clear();
        for (int i = 0; i < nomes_.size(); ++i)
            if (i != posAtivo) ComboBox1->addItem(nomes_[i]);
        // Counted while SEL is still in the list: SEL, CODIGO and NOME make 3 and keep the
        // automatic width, and one more field makes 4 and turns it off.
        const bool largo = ComboBox1->count() > 3;
        cxGrid1DBTableView1->SetColumnAutoWidth(!largo);
        cxGrid1DBTableView1->ColumnsChanged();
        if (posSel >= 0) ComboBox1->removeItem(ComboBox1->findText(nomes_[posSel]));
        // DefaultField counts from 1 in the list without SEL and the active column: with CODIGO
        // and NOME left, 2 selects index 1, NOME. An index out of range leaves the combo at -1,
        // and the next line then falls back to the first entry.
        ComboBox1->setCurrentIndex(p.DefaultField.toInt() - 1);
        if (ComboBox1->currentIndex() < 0 && ComboBox1->count() > 0) ComboBox1->setCurrentIndex(0);
        ComboBox2->setCurrentIndex(p.DefaultOperator.toInt() - 1);
        if (ComboBox2->currentIndex() < 0) ComboBox2->setCurrentIndex(0);
        ui::SetTag(this, 1);

        const int resultField = p.ResultField.toInt();
        // In multiple mode SEL stands at position 0 and ResultField counts the columns after it,
        // so 1 reads position 1; in single mode 1 reads position 0.
        const int posicao = multipla ? resultField : resultField - 1;
        if (posicao < 0 || posicao >= nomes_.size())
            throw orvex::Exception(
                QStringLiteral("A coluna %1 do resultado não existe (a pesquisa tem %2 colunas).").arg(resultField).arg(nomes_.size()));

        // Closes the query however the block is left. The list is built before that, so its texts
        // do not depend on the open rows.
        orvex::ScopeExit fecha([q = Query] { q->Close(); });
        // The record is not reset on this path because FormCloseQuery does it when the result is
        // not mrOk.
        if (ShowModal() != app::mrOk) return nullptr;
        auto lista = std::make_unique<QStringList>();
        // A tick still being edited on the current row must be posted before the cursor moves and
        // the ticks are read.
        if (Query->State() == db::DataSetState::Edit) Query->Post();
        if (multipla) {
            // A result of a single row is returned even when it is not ticked, which lets a search
            // with one match close the dialog directly.
            if (pesquisa::UmaLinha(*Query)) {
                Query->First();
                lista->append(Query->FieldAt(posicao).AsString());
            } else {
                Query->DisableControls();
                // Rows are taken in query order, and just those the last search left in the
                // result; a row filtered out by then is not returned even if it was ticked before.
                for (Query->First(); !Query->Eof(); Query->Next())
                    if (Query->FieldByName(kSel).AsInteger() == 1) lista->append(Query->FieldAt(posicao).AsString());
                Query->EnableControls();
            }
        } else if (!Query->IsEmpty()) {
            // In single mode the answer is the row the cursor stands on; an empty result gives an
            // empty list, not nullptr.
            lista->append(Query->FieldAt(posicao).AsString());
        }
        Reinicia();
        return lista;
    } catch (...) {
        Reinicia();
        throw;
    }
}

void TF_PesquisaGlobal5Report::FormShow() {
    if (ui::Tag(this) == 1) {
        SetActiveControl(Word_Search);
        Word_Search->selectAll();
    } else {
        SetActiveControl(cxGrid1DBTableView1);
    }
    // The check boxes are widgets that outlive an Open, so they go back to active rows before the
    // search. That search can click B_OK at once when it finds a single row.
    chkInativos->setChecked(false);
    chkAtivos->setChecked(true);
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::FormCloseQuery(bool& canClose) {
    Q_UNUSED(canClose);
    // On mrOk the record is left to Open, which resets it after reading the rows. canClose is not
    // changed, so closing is not refused here.
    if (ModalResult() != app::mrOk) Reinicia();
}

void TF_PesquisaGlobal5Report::B_OKClick() { SetModalResult(app::mrOk); }
void TF_PesquisaGlobal5Report::B_CancelaClick() { SetModalResult(app::mrCancel); }

// Builds the condition, rebuilds the SQL, adds the active filter, binds the text and reopens the
// query. The check boxes call this too, so changing the filter can also accept a lone row.
void TF_PesquisaGlobal5Report::B_LocalizaClick() {
    // isHidden reports the panel's own flag; isVisible would also be false while the window itself
    // is not yet shown.
    const bool comAtivo = !pnlAtivo->isHidden();
    if (comAtivo && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        app::MessageDlg(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"),
                        app::MsgType::Information, app::mbOK);
        return;
    }
    {
        ui::CursorGuard ampulheta;
        // The condition first: a text refused for the field's kind leaves the rows shown.
        const QString campo = ComboBox1->currentText();
        QStringList linhas;
        QString valor;
        if (!campo.isEmpty()) {
            // The field's type decides how the text is matched; a field that is not found is
            // treated as a string.
            const db::Field* f = Query->FindField(campo);
            const pesquisa::Predicado c = pesquisa::CondicaoPesquisa(campo, f ? f->DataType() : db::FieldType::String,
                                                                     CaixaEscolhida(), ComboBox2->currentText(),
                                                                     Word_Search->text());
            linhas << c.sql;
            valor = c.valor;
        }
        MontaConsulta();
        if (comAtivo && !campoAtivo_.isEmpty()) {
            const db::Field* f = Query->FindField(campoAtivo_);
            // A flag stored as text is compared with a quoted digit and a numeric one with a bare
            // digit.
            const bool texto = f && f->DataType() == db::FieldType::String;
            const QString coluna = pesquisa::EntreAspas(campoAtivo_);
            const QString um = texto ? QStringLiteral("'1'") : QStringLiteral("1");
            const QString zero = texto ? QStringLiteral("'0'") : QStringLiteral("0");
            // The search line already opens the WHERE, so the flag joins it with AND. For a text
            // column ATIVO with just chkAtivos ticked, the added line is AND, the quoted column
            // name, then = '1'.
            const QString prefixo = linhas.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
            if (chkAtivos->isChecked() && !chkInativos->isChecked())
                linhas << prefixo + coluna + QStringLiteral(" = ") + um + QLatin1Char(' ');
            else if (chkInativos->isChecked() && !chkAtivos->isChecked())
                linhas << prefixo + coluna + QStringLiteral(" = ") + zero + QLatin1Char(' ');
            else
                linhas << QString();
        }
        pesquisa::TrocaCondicao(Query->SQL, linhas);
        // The parameter is looked up and may be absent: with no field chosen there is no search
        // line to hold it.
        if (db::Param* p = Query->GetParams().FindParam(pesquisa::ParametroValor)) p->SetAsString(valor);
        Query->Open();
    }
    // A lone row is accepted as if B_OK were clicked. With several, the cursor goes to the first
    // and Abort leaves by exception, so the calling handler does not continue.
    if (pesquisa::UmaLinha(*Query)) {
        B_OK->Click();
    } else if (!Query->IsEmpty()) {
        Query->First();
        orvex::Abort();
    }
}

// Ticks the rows of the current result, not those a search has filtered out. The ticks live in the
// query's cache, so the next search, which reopens the query, starts again from the SEL values of
// the SQL.
void TF_PesquisaGlobal5Report::Marca(int modo) {
    if (!Query->Active() || Query->IsEmpty() || !Query->FindField(kSel)) return;
    const db::DataSet::Bookmark marca = Query->GetBookmark();
    Query->DisableControls();
    // Runs even if an edit fails, so the cursor returns to its row and the controls do not stay
    // disabled.
    orvex::ScopeExit volta([q = Query, marca] {
        if (q->BookmarkValid(marca)) q->GotoBookmark(marca);
        q->EnableControls();
    });
    db::Field& sel = Query->FieldByName(kSel);
    for (Query->First(); !Query->Eof(); Query->Next()) {
        Query->Edit();
        // A negative modo inverts: 1 becomes 0 and any other value becomes 1. Otherwise modo
        // itself is written.
        sel.SetAsInteger(modo < 0 ? (sel.AsInteger() == 1 ? 0 : 1) : modo);
        Query->Post();
    }
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick() { Marca(1); }
void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick() { Marca(0); }
void TF_PesquisaGlobal5Report::b_InverterSelecaoClick() { Marca(-1); }

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick() {
    // The double-clicked row is ticked first, because Open returns ticked rows in multiple mode;
    // rows ticked earlier are returned with it.
    if (Multipla() && Query->Active() && !Query->IsEmpty()) {
        if (Query->State() != db::DataSetState::Edit) Query->Edit();
        Query->FieldByName(kSel).SetAsInteger(1);
        Query->Post();
    }
    B_OK->Click();
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(ui::CellStyle& celula) {
    // Selection wins over the flag, so a selected inactive row is white on the selection colour
    // and not red.
    if (celula.selected) {
        celula.text = Qt::white;
        celula.background = ui::colors::SelectedRow;
        return;
    }
    celula.text = Qt::black;
    if (!pnlAtivo->isHidden() && !campoAtivo_.isEmpty() && celula.value) {
        const QVariant v = celula.value(campoAtivo_.toUpper());
        // Anything but 1 counts as inactive, a null included; trimming lets a value padded with
        // spaces still match.
        if (v.toString().trimmed() != QLatin1String("1")) celula.text = Qt::red;
    }
}

// Governs the button alone: FormShow and the check boxes call B_LocalizaClick directly and search
// with an empty text too.
void TF_PesquisaGlobal5Report::Word_SearchChange() { B_Localiza->setEnabled(!Word_Search->text().isEmpty()); }

void TF_PesquisaGlobal5Report::Localizar1Click() {
    B_LocalizaClick();
    if (isVisible() && ui::CanFocus(cxGrid1DBTableView1)) cxGrid1DBTableView1->setFocus(Qt::OtherFocusReason);
}
