/*
 * Turns what the user enters on two pages into one SELECT text. Filtro takes the list's query,
 * fills the field lists and parameter values from it, and then either runs the modal loop or
 * builds at once. The buttons append text to the memo or move entries between the two order lists;
 * the statement is built when MontaComando reads them, checks and tests the result and leaves it
 * in ResultCommand. The value buttons look up field types through MTable, which Filtro sets, and
 * SQL_MAINTABLE must hold the list's base SELECT before Filtro is called.
 */
#include "C_FiltroGlobal.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "C_InputBox.h"
#include "C_PesquisaComum.h"
#include "C_SomenteLeitura.h"
#include "CriterioPermitido.h"
#include "U_ORVEX.h"
#include "app/Application.h"
#include "core/Exceptions.h"
#include "core/FormatSettings.h"

TF_FiltroGlobal* F_FiltroGlobal = nullptr;

namespace {

// The list of chosen order fields is created unsorted, because its row order becomes the ORDER BY
// order; the lists of available fields sort themselves.
QListWidget* Lista(QWidget* pai, const QString& nome, bool ordenada) {
    auto* l = new QListWidget(pai);
    l->setObjectName(nome);
    l->setSortingEnabled(ordenada);
    return l;
}

QStringList Itens(const QListWidget* l) {
    QStringList r;
    for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
    return r;
}

// An order entry without its direction and without the quotes it may carry.
QString NomeDaEntrada(QString e) {
    // The five characters of the suffix go first, then the outer quotes, then doubled quotes are
    // halved: the entry "Nome" desc, quotes included, comes out as Nome.
    if (e.endsWith(QLatin1String(" desc"), Qt::CaseInsensitive)) e.chop(5);
    e = e.trimmed();
    if (e.size() >= 2 && e.startsWith(QLatin1Char('"')) && e.endsWith(QLatin1Char('"')))
        e = e.mid(1, e.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return e;
}

// The direction is kept as a suffix of the entry text. Its leading blank matters: a field named
// TIPODESC is not taken for a descending one.
const QString kDesc = QStringLiteral(" desc");

}  // namespace

TF_FiltroGlobal::TF_FiltroGlobal(QWidget* owner) : TFilter(owner, QStringLiteral("F_FiltroGlobal")) {
    SetCaption(QStringLiteral("Filtro"));
    SetClientSize(640, 420);
    auto* raiz = new QVBoxLayout(Client());
    raiz->setContentsMargins(6, 6, 6, 6);
    PageControl1 = new ui::PageControl(Client(), QStringLiteral("PageControl1"));
    raiz->addWidget(PageControl1);

    TabSheet1 = new ui::TabSheet(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("Critério de Seleção"));
    auto* g1 = new QGridLayout(TabSheet1);
    ListFieldWhere = Lista(TabSheet1, QStringLiteral("ListFieldWhere"), true);
    MemoWhere = new ui::Memo(TabSheet1, QStringLiteral("MemoWhere"));
    g1->addWidget(ui::MakeLabel(TabSheet1, QStringLiteral("Label1"), QStringLiteral("Campos disponíveis"), ListFieldWhere), 0, 0);
    g1->addWidget(ListFieldWhere, 1, 0, 2, 1);
    g1->addWidget(ui::MakeLabel(TabSheet1, QStringLiteral("Label2"), QStringLiteral("Critério"), MemoWhere), 0, 1);
    g1->addWidget(MemoWhere, 1, 1);
    auto* botoesMemo = new QHBoxLayout();
    SpeedButton1 = new ui::SpeedButton(TabSheet1, QStringLiteral("SpeedButton1"), QStringLiteral("&Limpar"));
    SpeedButton2 = new ui::SpeedButton(TabSheet1, QStringLiteral("SpeedButton2"), QStringLiteral("&Restaurar"));
    botoesMemo->addWidget(SpeedButton1);
    botoesMemo->addWidget(SpeedButton2);
    botoesMemo->addStretch(1);
    g1->addLayout(botoesMemo, 2, 1);
    auto* grupo = new QGroupBox(QStringLiteral("Operadores"), TabSheet1);
    grupo->setObjectName(QStringLiteral("GroupBox1"));
    auto* go = new QGridLayout(grupo);
    // The last argument is the number of grid columns the button spans; a button over both columns
    // gets the larger minimum width.
    auto botao = [&](const QString& nome, const QString& texto, const QString& dica, int linha, int coluna, int largura) {
        auto* b = new ui::SpeedButton(grupo, nome, texto, dica);
        b->setMinimumWidth(largura > 1 ? 118 : 56);
        go->addWidget(b, linha, coluna, 1, largura);
        return b;
    };
    SpeedButton3 = botao(QStringLiteral("SpeedButton3"), QStringLiteral("="), QStringLiteral("Igual"), 0, 0, 1);
    SpeedButton6 = botao(QStringLiteral("SpeedButton6"), QStringLiteral("<>"), QStringLiteral("Diferente"), 0, 1, 1);
    SpeedButton14 = botao(QStringLiteral("SpeedButton14"), QStringLiteral("<"), QStringLiteral("Menor"), 1, 0, 1);
    SpeedButton13 = botao(QStringLiteral("SpeedButton13"), QStringLiteral("<="), QStringLiteral("Menor ou Igual"), 1, 1, 1);
    SpeedButton16 = botao(QStringLiteral("SpeedButton16"), QStringLiteral(">"), QStringLiteral("Maior"), 2, 0, 1);
    SpeedButton15 = botao(QStringLiteral("SpeedButton15"), QStringLiteral(">="), QStringLiteral("Maior ou Igual"), 2, 1, 1);
    SpeedButton4 = botao(QStringLiteral("SpeedButton4"), QStringLiteral("("), QStringLiteral("Abre Parênteses"), 3, 0, 1);
    SpeedButton5 = botao(QStringLiteral("SpeedButton5"), QStringLiteral(")"), QStringLiteral("Fecha Parênteses"), 3, 1, 1);
    SpeedButton9 = botao(QStringLiteral("SpeedButton9"), QStringLiteral("E"), {}, 4, 0, 1);
    SpeedButton8 = botao(QStringLiteral("SpeedButton8"), QStringLiteral("OU"), {}, 4, 1, 1);
    SpeedButton7 = botao(QStringLiteral("SpeedButton7"), QStringLiteral("Iniciado por"), {}, 5, 0, 2);
    SpeedButton11 = botao(QStringLiteral("SpeedButton11"), QStringLiteral("Contendo"), {}, 6, 0, 2);
    SpeedButton10 = botao(QStringLiteral("SpeedButton10"), QStringLiteral("Finalizado por"), {}, 7, 0, 2);
    SpeedButton12 = botao(QStringLiteral("SpeedButton12"), QStringLiteral("Período"), {}, 8, 0, 2);
    g1->addWidget(grupo, 0, 2, 3, 1);
    g1->setColumnStretch(1, 1);

    TabSheet2 = new ui::TabSheet(PageControl1, QStringLiteral("TabSheet2"), QStringLiteral("Classificação"));
    auto* g2 = new QGridLayout(TabSheet2);
    ListFieldOrder = Lista(TabSheet2, QStringLiteral("ListFieldOrder"), true);
    ListFieldOrderSelect = Lista(TabSheet2, QStringLiteral("ListFieldOrderSelect"), false);
    g2->addWidget(ui::MakeLabel(TabSheet2, QStringLiteral("Label3"), QStringLiteral("Campos disponíveis"), ListFieldOrder), 0, 0);
    g2->addWidget(ListFieldOrder, 1, 0, 4, 1);
    B_adiciona = new ui::SpeedButton(TabSheet2, QStringLiteral("B_adiciona"), QStringLiteral("&Adiciona >>"));
    B_Remove = new ui::SpeedButton(TabSheet2, QStringLiteral("B_Remove"), QStringLiteral("<< &Remove"));
    ckDesc = new ui::CheckBox(TabSheet2, QStringLiteral("ckDesc"), QStringLiteral("Decrescente"));
    g2->addWidget(B_adiciona, 1, 1);
    g2->addWidget(B_Remove, 2, 1);
    g2->addWidget(ckDesc, 3, 1);
    g2->addWidget(ui::MakeLabel(TabSheet2, QStringLiteral("Label4"), QStringLiteral("Classificar por"), ListFieldOrderSelect), 0, 2);
    g2->addWidget(ListFieldOrderSelect, 1, 2, 4, 1);

    Query1.Name = QStringLiteral("Query1");

    // The memo buttons.
    auto comparacao = [this](ui::SpeedButton* b, const QString& titulo, const QString& op) {
        // The title and operator are copied into the handler, since they are gone once the
        // constructor ends. The field and value are asked for at each click.
        b->OnClick = [this, titulo, op](QObject*) { Acrescenta(Expressao(titulo, op)); };
    };
    comparacao(SpeedButton3, QStringLiteral("Valor igual a"), QStringLiteral("="));
    comparacao(SpeedButton6, QStringLiteral("Diferente de"), QStringLiteral("<>"));
    comparacao(SpeedButton14, QStringLiteral("Menor que"), QStringLiteral("<"));
    comparacao(SpeedButton13, QStringLiteral("Menor ou igual a"), QStringLiteral("<="));
    comparacao(SpeedButton16, QStringLiteral("Maior que"), QStringLiteral(">"));
    comparacao(SpeedButton15, QStringLiteral("Maior ou igual a"), QStringLiteral(">="));
    SpeedButton7->OnClick = [this](QObject*) { Acrescenta(ExpressaoLike(1)); };
    SpeedButton11->OnClick = [this](QObject*) { Acrescenta(ExpressaoLike(2)); };
    SpeedButton10->OnClick = [this](QObject*) { Acrescenta(ExpressaoLike(3)); };
    // The field is checked before the two prompts, and an empty answer to either one ends the
    // action with the memo unchanged. For a text field UF with the values A and F the text added
    // is "UF" BETWEEN 'A' AND 'F'.
    SpeedButton12->OnClick = [this](QObject*) {
        const QString campo = CampoSelecionado();
        if (campo.isEmpty()) {
            app::MessageDlg(QStringLiteral("Selecione um campo disponível!"), app::MsgType::Error, app::mbOK);
            return;
        }
        const QString inicial = InputBox(QStringLiteral("Período"), QStringLiteral("Valor Inicial"));
        if (inicial.isEmpty()) return;
        const QString final_ = InputBox(QStringLiteral("Período"), QStringLiteral("Valor Final"));
        if (final_.isEmpty()) return;
        Acrescenta(QLatin1Char(' ') + pesquisa::EntreAspas(campo) + QStringLiteral(" BETWEEN ") + Literal(campo, inicial) +
                   QStringLiteral(" AND ") + Literal(campo, final_));
    };
    // The blanks on both sides keep the word apart from its neighbours, because Acrescenta joins
    // the texts without a separator.
    SpeedButton9->OnClick = [this](QObject*) { Acrescenta(QStringLiteral(" AND ")); };
    SpeedButton8->OnClick = [this](QObject*) { Acrescenta(QStringLiteral(" OR ")); };
    SpeedButton4->OnClick = [this](QObject*) { Acrescenta(QStringLiteral(" ( ")); };
    SpeedButton5->OnClick = [this](QObject*) { Acrescenta(QStringLiteral(" ) ")); };
    SpeedButton1->OnClick = [this](QObject*) { MemoWhere->clear(); };
    // StrWhere holds the memo as it was when Filtro last started, so this undoes the edits of the
    // current run only.
    SpeedButton2->OnClick = [this](QObject*) { MemoWhere->SetText(StrWhere); };
    B_adiciona->OnClick = [this](QObject*) { B_adicionaClick(); };
    B_Remove->OnClick = [this](QObject*) { B_RemoveClick(); };
    // Qt emits this signal directly, so app::Guard surrounds the handler: an exception must not
    // travel through Qt's event loop.
    QObject::connect(ListFieldOrder, &QListWidget::itemDoubleClicked, this,
                     [this] { app::Guard([this] { B_adicionaClick(); }); });
    QObject::connect(ListFieldOrderSelect, &QListWidget::itemDoubleClicked, this,
                     [this] { app::Guard([this] { B_RemoveClick(); }); });
}

// The text goes to the end of the memo, wherever the cursor stands. An empty text is how Expressao
// and ExpressaoLike say that there is nothing to add.
void TF_FiltroGlobal::Acrescenta(const QString& texto) {
    if (!texto.isEmpty()) MemoWhere->SetText(MemoWhere->Text() + texto);
}

// A list can have a current item that is not selected, so both are required; an empty result means
// that no field is chosen.
QString TF_FiltroGlobal::CampoSelecionado() const {
    const QListWidgetItem* item = ListFieldWhere->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

// The field's type decides how the value is written: a TO_DATE call, a bare number or a quoted
// text. A field that MTable does not have, or no MTable at all, counts as text. A date or number
// that cannot be read raises after its message, so the caller's half-built expression is dropped
// and the memo stays as it was.
QString TF_FiltroGlobal::Literal(const QString& campo, const QString& valor) const {
    const db::Field* f = MTable ? MTable->FindField(campo) : nullptr;
    const db::FieldType tipo = f ? f->DataType() : db::FieldType::String;
    switch (tipo) {
        case db::FieldType::DateTime: {
            const std::optional<QDate> d = orvex::StrToDate(valor.trimmed());
            if (!d) {
                app::MessageDlg(QStringLiteral("Data Inválida!") + QLatin1Char('\n') +
                                    QStringLiteral("Estilo válido : DD/MM/AAAA"),
                                app::MsgType::Error, app::mbOK);
                orvex::Abort();
            }
            return QStringLiteral("TO_DATE('%1', 'DD-MM-YYYY')").arg(d->toString(QStringLiteral("dd/MM/yyyy")));
        }
        case db::FieldType::Integer:
        case db::FieldType::LargeInt:
        case db::FieldType::Float: {
            // A number goes in as a number, never as the text typed.
            const std::optional<double> n = orvex::StrToFloat(valor.trimmed());
            if (!n) {
                app::MessageDlg(QStringLiteral("Número Inválido!") + QLatin1Char('\n') +
                                    QStringLiteral("Informe um valor numérico para o campo %1.").arg(campo),
                                app::MsgType::Error, app::mbOK);
                orvex::Abort();
            }
            return orvex::FloatToInvariant(*n);
        }
        default: {
            QString v = valor;
            // Each quote inside the value is doubled, or it would end the literal early: D'Avila
            // becomes 'D''Avila'.
            return QLatin1Char('\'') + v.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
        }
    }
}

QString TF_FiltroGlobal::Expressao(const QString& titulo, const QString& operador) {
    const QString valor = InputBox(titulo, CampoSelecionado());
    const QString campo = CampoSelecionado();
    if (campo.isEmpty()) {
        app::MessageDlg(QStringLiteral("Selecione um campo disponível!"), app::MsgType::Error, app::mbOK);
        return {};
    }
    // An empty answer adds nothing, so a comparison with an empty text has to be typed in the memo
    // by hand.
    if (valor.isEmpty()) return {};
    // With UF selected, the operator = and the value SP, the result is "UF" = 'SP' after a leading
    // blank, which separates it from what the memo already holds.
    return QLatin1Char(' ') + pesquisa::EntreAspas(campo) + QLatin1Char(' ') + operador + QLatin1Char(' ') +
           Literal(campo, valor);
}

// Without a selected field this raises instead of returning an empty text. A value of opcao other
// than 1 or 2 is handled as 3.
QString TF_FiltroGlobal::ExpressaoLike(int opcao) {
    const QString campo = CampoSelecionado();
    if (campo.isEmpty()) throw orvex::Exception(QStringLiteral("Nenhum campo foi selecionado !"));
    const QString titulo = opcao == 1   ? QStringLiteral("Iniciado por")
                           : opcao == 2 ? QStringLiteral("Contendo")
                                        : QStringLiteral("Finalizado por");
    const QString valor = InputBox(titulo, campo).trimmed();
    if (valor.isEmpty()) return {};
    // For the value an the three patterns are an%, %an% and %an.
    QString padrao = opcao == 1   ? valor + QLatin1Char('%')
                     : opcao == 2 ? QLatin1Char('%') + valor + QLatin1Char('%')
                                  : QLatin1Char('%') + valor;
    // The pattern is placed between single quotes below, so quotes typed in the value have to be
    // doubled here.
    padrao.replace(QLatin1Char('\''), QStringLiteral("''"));
    const db::Field* f = MTable ? MTable->FindField(campo) : nullptr;
    // LIKE compares texts, so the column expression is chosen by the field's type; a field that is
    // not found is treated as text.
    const QString coluna = pesquisa::ColunaComoTexto(pesquisa::EntreAspas(campo), f ? f->DataType() : db::FieldType::String);
    return QLatin1Char(' ') + coluna + QStringLiteral(" like '") + padrao + QLatin1Char('\'');
}

// The field moves from one list to the other, so it cannot be picked twice. takeItem gives up
// ownership of the item, hence the delete, and the name is copied before that.
void TF_FiltroGlobal::B_adicionaClick() {
    QListWidgetItem* item = ListFieldOrder->currentItem();
    if (!item) return;
    const QString campo = item->text();
    delete ListFieldOrder->takeItem(ListFieldOrder->row(item));
    ListFieldOrderSelect->addItem(ckDesc->isChecked() ? campo + kDesc : campo);
}

void TF_FiltroGlobal::B_RemoveClick() {
    QListWidgetItem* item = ListFieldOrderSelect->currentItem();
    if (!item) return;
    QString campo = item->text();
    // The direction is dropped here, so the available list gets the plain field name back;
    // choosing the field again takes the direction from ckDesc.
    if (campo.endsWith(kDesc)) campo.chop(kDesc.size());
    delete ListFieldOrderSelect->takeItem(ListFieldOrderSelect->row(item));
    ListFieldOrder->addItem(campo);
}

// Entries with a blank, a comma or a quote, and empty ones, are quoted with inner quotes doubled,
// so that ListaVirgulas can tell them apart. The entries Nome and Data desc give Nome,"Data desc".
QString TF_FiltroGlobal::TextoVirgulas(const QStringList& itens) {
    QStringList partes;
    for (const QString& i : itens) {
        if (i.contains(QLatin1Char(' ')) || i.contains(QLatin1Char(',')) || i.contains(QLatin1Char('"')) || i.isEmpty()) {
            QString q = i;
            partes << QLatin1Char('"') + q.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        } else {
            partes << i;
        }
    }
    return partes.join(QLatin1Char(','));
}

// Reads one entry per pass: blanks before it are skipped, then it is taken either as quoted text
// or as everything up to the next comma, trimmed. Two commas in a row give an empty entry, while a
// comma at the very end adds none. A quote that is not closed takes the rest of the text.
QStringList TF_FiltroGlobal::ListaVirgulas(const QString& texto) {
    QStringList itens;
    int i = 0;
    const int n = int(texto.size());
    while (i < n) {
        while (i < n && texto[i].isSpace()) ++i;
        if (i >= n) break;
        QString item;
        if (texto[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (texto[i] == QLatin1Char('"')) {
                    // A doubled quote stands for one quote inside the entry; a single one closes
                    // it, and what follows up to the comma is skipped.
                    if (i + 1 < n && texto[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += texto[i++];
            }
            while (i < n && texto[i] != QLatin1Char(',')) ++i;
        } else {
            while (i < n && texto[i] != QLatin1Char(',')) item += texto[i++];
            item = item.trimmed();
        }
        itens << item;
        // Stepping over the comma also moves the loop forward when the entry was empty.
        if (i < n && texto[i] == QLatin1Char(',')) ++i;
    }
    return itens;
}

QString TF_FiltroGlobal::Filtro(db::Query& MainTable, bool Oculto) {
    // Kept as a pointer for Literal and ExpressaoLike, which need the field types, so the query
    // must outlive the use of the dialog's buttons.
    MTable = &MainTable;
    ParametersValues = ParametrosDe(MainTable);
    ParametersCount = int(ParametersValues.size());

    nomes_ = pesquisa::NomesColunas(MainTable);
    ListFieldWhere->clear();
    ListFieldWhere->addItems(nomes_);
    // The order chosen earlier survives from run to run. The available list is refilled with the
    // remaining fields, compared without direction, quotes or letter case: with Nome desc already
    // chosen, NOME is left out.
    const QStringList escolhidos = Itens(ListFieldOrderSelect);
    ListFieldOrder->clear();
    for (const QString& n : nomes_) {
        bool escolhido = false;
        for (const QString& e : escolhidos)
            if (NomeDaEntrada(e).compare(n, Qt::CaseInsensitive) == 0) escolhido = true;
        if (!escolhido) ListFieldOrder->addItem(n);
    }
    // Taken before the dialog is shown, as this is the text that the restore button brings back.
    StrWhere = MemoWhere->Text();

    // Without the dialog there is no user to correct a criterion, so a refusal leaves this method
    // as an exception and no text is returned.
    if (Oculto) {
        MontaComando();
        return ResultCommand;
    }
    // The OK handler has already built and tested ResultCommand when mrOk arrives; with any other
    // result the list keeps its present SQL.
    if (ShowModal() == app::mrOk) return ResultCommand;
    return MainTable.SQL.Text();
}

// Works in four steps: check the two conditions, join them, add the order, and try the statement
// on Query1. ResultCommand is assigned before the trial, so it counts only if this method returns
// normally.
void TF_FiltroGlobal::MontaComando() {
    const QString memo = MemoWhere->Text().trimmed();
    const QString extra = CONDICAO_EXTRA.trimmed();
    // Shows the reason and then raises, so the code after either catch block runs only for an
    // accepted condition.
    auto recusa = [](const QString& motivo) {
        app::MessageDlg(QStringLiteral("Erro no filtro!") + QLatin1Char('\n') +
                            QStringLiteral("Verifique se o CRITÉRIO DE SELEÇÃO não possui erros.") + QLatin1Char('\n') +
                            motivo,
                        app::MsgType::Error, app::mbOK);
        orvex::Abort();
    };
    // The criterion is read by the server's own grammar and held to what a criterion may be
    // before anything of it is sent (CriterioPermitido.h); so is an extra condition.
    try {
        const criterio::Localiza relacoes = criterio::RelacoesDoBanco(*Query1.GetDatabase());
        // The memo and the extra condition are checked one by one, before they are joined. Each
        // has to be a complete expression by itself, so pieces whose parentheses only balance once
        // joined are refused.
        for (const QString& c : {memo, extra})
            if (!c.isEmpty()) criterio::Verifica(c, nomes_, relacoes);
    } catch (const orvex::EAbort&) {
        // An abort passes through as it is; handled below, it would bring up a refusal message.
        throw;
    } catch (const orvex::Exception& e) {
        recusa(e.Message());
    }
    // Each part keeps its own parentheses. With A or B in the memo and C as the extra condition
    // the result is (A or B) AND (C); without them AND would bind first and C would restrict only
    // B.
    QString condicao;
    if (!memo.isEmpty() && !extra.isEmpty())
        condicao = QLatin1Char('(') + memo + QStringLiteral(") AND (") + extra + QLatin1Char(')');
    else if (!memo.isEmpty())
        condicao = QLatin1Char('(') + memo + QLatin1Char(')');
    else if (!extra.isEmpty())
        condicao = QLatin1Char('(') + extra + QLatin1Char(')');

    QStringList ordem;
    for (const QString& e : Itens(ListFieldOrderSelect)) {
        const bool desc = e.endsWith(kDesc, Qt::CaseInsensitive);
        // Quotes are removed and added again, so entries saved with or without them give the same
        // column name.
        ordem << pesquisa::EntreAspas(NomeDaEntrada(e)) + (desc ? QStringLiteral(" desc") : QString());
    }
    // The list's SELECT becomes a subquery, so the condition and the order can use its result
    // columns by name, computed ones included, whatever WHERE clause it has of its own.
    const QString inicio = QStringLiteral("SELECT * FROM ( ") + SQL_MAINTABLE + QStringLiteral(") X");
    const QString fim = ordem.isEmpty() ? QString() : pesquisa::MarcaOrderBy + QStringLiteral(" order by ") + ordem.join(QStringLiteral(", "));
    ResultCommand = inicio + (condicao.isEmpty() ? QString() : QStringLiteral(" where ") + condicao) + fim;
    // The same statement with a false condition added: the server still has to resolve names and
    // types, but no row comes back. The parentheses put around the condition make the added part
    // apply to all of it.
    const QString teste = inicio +
                          (condicao.isEmpty() ? QStringLiteral(" where 1 = 0")
                                              : QStringLiteral(" where ") + condicao + QStringLiteral(" and 1 = 0")) +
                          fim;
    try {
        Query1.Close();
        Query1.SQL.SetText(teste);
        // Values are matched by name, and a parameter that does not occur in the new text is
        // passed over.
        for (const ParametroFiltro& p : ParametersValues)
            if (db::Param* q = Query1.GetParams().FindParam(p.nome)) {
                q->Value = p.valor;
                q->DataType = p.tipo;
            }
        // Query1 is opened and closed within the read-only run, so it is not left open when that
        // run ends.
        ExecutaSomenteLeitura(*Query1.GetDatabase(), [this](bool) {
            Query1.Open();
            Query1.Close();
        });
    } catch (const orvex::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // Closed before the message appears, so the failed trial is not left open while the user
        // reads it.
        Query1.Close();
        recusa(TextoDoErroOuConexao(e));
    }
}

void TF_FiltroGlobal::B_OKClick() {
    // A refusal raises here and the modal result is not set, so the dialog stays open with the
    // criterion ready to correct. The base handler is not called, because its Close would end the
    // dialog with the cancel result.
    MontaComando();
    SetModalResult(app::mrOk);
}
