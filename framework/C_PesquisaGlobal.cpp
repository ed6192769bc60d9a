/*
 * Runs a modal search over SQL the caller has put in Query and hands back one column of the picked
 * row. Open declares the columns, opens the query and shows the window; meanwhile the search
 * button rebinds :WordSearch and reopens the query, and a title click rewrites its ORDER BY. All
 * of this works on the same Query, which is replaced when Open ends, so SQL and parameters must be
 * set again before each call. The chosen row stays in Results for GetResults until the next Open.
 */
#include "C_PesquisaGlobal.h"

#include <QHBoxLayout>
#include <QLabel>

#include "U_ORVEX.h"
#include "app/Application.h"
#include "core/Exceptions.h"
#include "core/ScopeExit.h"
#include "ui/Widgets.h"

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* owner)
    : TF_PesquisaBase(owner, QStringLiteral("F_PesquisaGlobal"), QStringLiteral("Pesquisar2")) {
    Pesquisar2 = itemLocalizar_;
    auto* linha = new QHBoxLayout(Panel1);
    linha->setContentsMargins(4, 4, 4, 4);
    B_Pesquisa = new ui::SpeedButton(Panel1, QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"));
    B_Pesquisa->setIcon(ui::StandardIcon(QStyle::SP_FileDialogContentsView));
    B_Pesquisa->OnClick = [this](QObject*) { B_PesquisaClick(); };
    // Starts disabled because the search text is still empty; the base class gets the pointer
    // through botaoPesquisa_.
    B_Pesquisa->setEnabled(false);
    botaoPesquisa_ = B_Pesquisa;
    linha->addWidget(B_Pesquisa);
    linha->addWidget(ui::MakeLabel(Panel1, QStringLiteral("Label1"), QStringLiteral("Modo de Pesquisa:"), Word_Search));
    linha->addWidget(Word_Search, 1);
    RadioButton1 = new QRadioButton(QStringLiteral("Conteúdo"), Panel1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setToolTip(QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"));
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("Iniciado por"), Panel1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setToolTip(QStringLiteral("Considera o início do campo para executar a pesquisa"));
    RadioButton3 = new QRadioButton(QStringLiteral("Finalizado por"), Panel1);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    RadioButton3->setToolTip(QStringLiteral("Considera o final do campo para executar a pesquisa"));
    // Radio buttons with the same parent exclude each other, so LigaPalavra needs to test only two
    // of them.
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3}) linha->addWidget(r);
}

void TF_PesquisaGlobal::LigaPalavra(const QString& texto) {
    const QString t = texto.toUpper().trimmed();
    // For " ana " the pattern is %ANA%, ANA% or %ANA by mode; empty text leaves only percent
    // signs, which a LIKE matches with any non-null value.
    QString padrao = QLatin1Char('%') + t + QLatin1Char('%');
    if (RadioButton2->isChecked()) padrao = t + QLatin1Char('%');
    else if (RadioButton3->isChecked()) padrao = QLatin1Char('%') + t;
    Query->ParamByName(QStringLiteral("WordSearch")).SetAsString(padrao);
}

QVariant TF_PesquisaGlobal::Open() {
    // The next caller starts from an empty query, whatever happens here.
    orvex::ScopeExit renova([this] { NovaConsulta(); });
    Results.clear();
    // Must come before PreparaColunas, which already runs the text with its parameters.
    if (WordSearch) LigaPalavra(QString());
    PreparaColunas();
    Query->Open();
    const int resultado = ShowModal();
    QVariant valor;
    if (resultado == app::mrOk && !Query->IsEmpty()) {
        // Values are copied out before Close, while the row is still current. ResultField counts
        // from 1, FieldAt from 0.
        valor = pesquisa::ValorColuna(*Query, ResultField);
        for (int i = 0; i < Query->FieldCount(); ++i) Results << Query->FieldAt(i).Value();
    }
    Query->Close();
    return valor;
}

QVariant TF_PesquisaGlobal::GetResults(int index) const {
    // After a cancel or an empty result Results is empty, so every index gives a null value.
    if (index < 1 || index > Results.size()) return {};
    return Results[index - 1];
}

void TF_PesquisaGlobal::FormShow() {
    Pesquisar1->SetEnabled(WordSearch);
    Word_Search->clear();
    Panel1->setVisible(WordSearch);
    SetActiveControl(WordSearch ? static_cast<QWidget*>(Word_Search) : DBGrid1);
}

void TF_PesquisaGlobal::B_PesquisaClick() {
    ui::CursorGuard ampulheta;
    LigaPalavra(Word_Search->text());
    // The new parameter value takes effect only when the query is opened again.
    Query->Close();
    Query->Open();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(ui::GridColumn& coluna) { OrdenaGridPorTitulo(DBGrid1, coluna); }

void TF_PesquisaGlobal::OrdenaGridPorTitulo(ui::DBGrid* grid, const ui::GridColumn& coluna) {
    ui::CursorGuard ampulheta;
    auto* consulta = dynamic_cast<db::Query*>(grid ? grid->DataSet() : nullptr);
    if (!consulta) return;
    const QString antigo = consulta->SQL.Text();
    db::Params parametros;
    // Names and values are saved in a separate set, since reabre replaces the SQL text and then
    // puts them back before opening.
    parametros.Rebuild([&] {
        QStringList n;
        for (int i = 0; i < consulta->GetParams().Count(); ++i) n << consulta->GetParams()[i].Name();
        return n;
    }());
    parametros.AssignValues(consulta->GetParams());

    QString texto = antigo;
    if (texto.endsWith(QLatin1Char('\n'))) texto.chop(1);
    const int posWhere = texto.indexOf(QLatin1String("where"), 0, Qt::CaseInsensitive);
    const int posOrder = texto.indexOf(QLatin1String("order by"), 0, Qt::CaseInsensitive);
    QString criterios, ordemAtual, base = texto;
    // The offsets skip the keyword and one separator: 6 for "where ", 9 for "order by ". From
    // "select * from T where A = 1 order by B", base is "select * from T ", criterios "A = 1 " and
    // ordemAtual "B".
    if (posWhere >= 0) {
        const int fim = posOrder > posWhere ? posOrder : int(texto.size());
        criterios = texto.mid(posWhere + 6, fim - posWhere - 6);
        base = texto.left(posWhere);
    } else if (posOrder >= 0) {
        base = texto.left(posOrder);
    }
    if (posOrder >= 0) ordemAtual = texto.mid(posOrder + 9);

    const QString campo = pesquisa::EntreAspas(pesquisa::NomeOriginal(NomesColunas(), *consulta, coluna.FieldName));
    QString novo = base;
    if (!criterios.trimmed().isEmpty()) novo += QStringLiteral(" where ") + criterios.trimmed();
    // Ascending already (by the marked ascending order, or by the field alone as the caller
    // ordered it): descending now; otherwise ascending.
    const bool ascendente =
        antigo.contains(QStringLiteral(" order by ") + campo + QStringLiteral(" ASC /* ORDER ASC */"), Qt::CaseInsensitive) ||
        ordemAtual.trimmed() == campo;
    // The trailing marker lets the next click recognise the order: a caller's order by "B" turns
    // to DESC, then ASC, then DESC again.
    novo += QStringLiteral(" order by ") + campo +
            (ascendente ? QStringLiteral(" DESC /* ORDER DESC */") : QStringLiteral(" ASC /* ORDER ASC */"));

    auto reabre = [&](const QString& sql) {
        consulta->Close();
        consulta->SQL.SetText(sql);
        consulta->GetParams().AssignValues(parametros);
        consulta->Open();
    };
    try {
        reabre(novo);
    } catch (const orvex::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        app::MessageDlg(QStringLiteral("Erro no filtro!") + QLatin1Char('\n') + MensagemDoErro(e),
                        app::MsgType::Error, app::mbOK);
        // Brings the previous rows back with the same parameter values; if this fails too, its own
        // exception leaves and Abort is not reached.
        reabre(antigo);
        orvex::Abort();
    }
}
