/*
 * Drives a list window from showing to closing: FormShow copies the query's SQL, defines the
 * screen in the session, applies the rights and then opens the list. Filtering rebuilds the SQL
 * from that copy, SQL_INICIAL_Filtro, so one filter does not pile up on another. Title clicks
 * rewrite the SQL the query holds now and leave the column in ULTIMO_ORDER_BY_Filtro, where the
 * next filter run picks it up. Row refresh reads the copy as well, so it needs FormShow to have
 * run.
 */
#include "C_EntryGrid2.h"

#include <QApplication>
#include <memory>

#include "C_PesquisaComum.h"
#include "C_Teclado.h"
#include "app/Application.h"
#include "db/Database.h"
#include "U_Listagem.h"
#include "U_Listagem5.h"
#include "U_ORVEX.h"
#include "U_ORVEX_Controles.h"
#include "core/Exceptions.h"
#include "db/SqlText.h"

TF_EntryGrid2::TF_EntryGrid2(QWidget* owner, const QString& name) : ui::Form(owner, name) {
    SetCaption(QStringLiteral("<Inserir um Título>"));
    KeyPreview = true;
    CenterOnScreen = true;
    // The bar comes back as a value whose pointers are copied into this window's BarraLista part,
    // so the handlers below can be set only after it. Each goes through a virtual method, which
    // lets a derived window replace the action without touching the menu.
    static_cast<BarraLista&>(*this) = MontaBarraLista(*this, {});
    LigaBarraLista(this);
    Novo1->OnClick = [this](QObject*) { Novo1Click(); };
    Altera1->OnClick = [this](QObject*) { Altera1Click(); };
    Exclui1->OnClick = [this](QObject*) { Exclui1Click(); };
    Filtro1->OnClick = [this](QObject*) { Filtro1Click(); };
    Imprime1->OnClick = [this](QObject*) { Imprime1Click(); };
    Sair1->OnClick = [this](QObject*) { Sair1Click(); };
}

TF_EntryGrid2::~TF_EntryGrid2() = default;

void TF_EntryGrid2::FormCreate() {
    QApplication::processEvents();
    ListaCriada = true;
}

void TF_EntryGrid2::FormShow() {
    // A window that names no separate query to filter gets its main one. The copy is taken anew on
    // each showing, from the text the query holds at that moment.
    if (!MainTableFiltro) MainTableFiltro = MainTable;
    if (MainTableFiltro) SQL_INICIAL_Filtro = MainTableFiltro->SQL.Text();
    NomeUltimaTelaExibida = Name();
    QApplication::processEvents();
    const PermissoesLista p = DefineTelaELePermissoes(Name());
    NO_Insert = p.NO_Insert;
    NO_Update = p.NO_Update;
    NO_Delete = p.NO_Delete;
    B_Novo->setEnabled(!NO_Insert);
    // Lacking the right to change does not disable this button: it stays usable under the caption
    // Visualiza, while Novo and Exclui are switched off. The menu items copy the buttons' state,
    // so they come last.
    B_Altera->SetCaption(NO_Update ? QStringLiteral("&Visualiza") : QStringLiteral("&Altera"));
    B_Exclui->setEnabled(!NO_Delete);
    Novo1->SetEnabled(B_Novo->isEnabled());
    Altera1->SetEnabled(B_Altera->isEnabled());
    Exclui1->SetEnabled(B_Exclui->isEnabled());
    if (MainTable) MainTable->Open();
}

void TF_EntryGrid2::FormDestroy() {
    if (MainTable) MainTable->Close();
    NomeUltimaTelaExibida.clear();
}

void TF_EntryGrid2::FormKeyPress(QChar& key) {
    if (key != QChar(u'\r')) return;
    TeclaEnter(*this, key, ModoEnter{false, false, false});
    key = QChar();
}

void TF_EntryGrid2::ExecutaFiltro(const QString& condicaoExtra, bool oculto) {
    if (!MainTableFiltro) return;
    const QString antigo = MainTableFiltro->SQL.Text();
    // The dialog is also reachable through the global F_FiltroGlobal. The deleter clears that
    // pointer before freeing the dialog, but only while it still points to this one.
    std::unique_ptr<TF_FiltroGlobal, void (*)(TF_FiltroGlobal*)> dialogo(ui::Form::Create<TF_FiltroGlobal>(),
                                                                          [](TF_FiltroGlobal* f) {
                                                                              if (F_FiltroGlobal == f) F_FiltroGlobal = nullptr;
                                                                              f->Free();
                                                                          });
    F_FiltroGlobal = dialogo.get();
    dialogo->SQL_MAINTABLE = SQL_INICIAL_Filtro;
    dialogo->MemoWhere->SetText(ULTIMO_CRITERIO_Filtro);
    dialogo->CONDICAO_EXTRA = condicaoExtra;
    dialogo->ListFieldOrderSelect->clear();
    dialogo->ListFieldOrderSelect->addItems(TF_FiltroGlobal::ListaVirgulas(ULTIMO_ORDER_BY_Filtro));
    const QString novo = dialogo->Filtro(*MainTableFiltro, oculto);
    // What is needed later is taken out of the dialog here, because reset() frees it before the
    // query is reopened. A moved-from vector has no guaranteed content, hence the clear().
    std::vector<ParametroFiltro> valores = std::move(dialogo->ParametersValues);
    dialogo->ParametersValues.clear();
    dialogo->ParametersCount = 0;
    const QString memo = dialogo->MemoWhere->Text();
    QStringList ordem;
    for (int i = 0; i < dialogo->ListFieldOrderSelect->count(); ++i) ordem << dialogo->ListFieldOrderSelect->item(i)->text();
    const QString extraFinal = dialogo->CONDICAO_EXTRA;
    dialogo.reset();

    if (novo.compare(antigo, Qt::CaseInsensitive) == 0) return;
    // Stored before the reopening, so a criterion that fails on reading is offered again in the
    // next dialog. The extra condition is kept only from a hidden run; B_FiltroClick passes it
    // back, so the condition set by AplicaFiltro still goes into the user's own filter.
    ULTIMO_CRITERIO_Filtro = memo;
    ULTIMO_ORDER_BY_Filtro = TF_FiltroGlobal::TextoVirgulas(ordem);
    if (oculto) ULTIMA_CONDICAO_EXTRA = extraFinal;
    if (oculto) {
        ReabreFiltrada(*MainTableFiltro, novo, valores);
        return;
    }
    // A criterion the dialog's test let through (it reads no row) may still fail once the rows
    // are read: the user is told as for any other error of the criterion; the list shows its
    // rows as before.
    try {
        ReabreFiltrada(*MainTableFiltro, novo, valores);
    } catch (const db::DatabaseError& e) {
        app::MessageDlg(QStringLiteral("Erro no filtro!") + QLatin1Char('\n') +
                            QStringLiteral("Verifique se o CRITÉRIO DE SELEÇÃO não possui erros.") + QLatin1Char('\n') +
                            TextoDoErroOuConexao(e),
                        app::MsgType::Error, app::mbOK);
        orvex::Abort();
    }
}

void TF_EntryGrid2::B_FiltroClick() { ExecutaFiltro(ULTIMA_CONDICAO_EXTRA, false); }
void TF_EntryGrid2::AplicaFiltro(const QString& Condicao) { ExecutaFiltro(Condicao, true); }

void TF_EntryGrid2::B_PrintClick() {
    const QString titulo = QStringLiteral("Listagem ") + Caption();
    // The first pointer set decides: Grid is listed by TF_Listagem, the cxGrid views by
    // TF_Listagem5. With none set, nothing is printed.
    if (Grid) {
        auto listagem = std::make_unique<TF_Listagem>();
        listagem->CriaRelatorio(Grid);
        listagem->QRLabel1->Caption = titulo;
        listagem->Preview(this);
    } else if (cxGridTV || cxGridBandTV) {
        auto listagem = std::make_unique<TF_Listagem5>();
        listagem->CriaRelatorio(cxGridTV ? cxGridTV : cxGridBandTV);
        listagem->QRLabel1->Caption = titulo;
        listagem->Preview(this);
    }
}

namespace {

// The query of a grid and the quoted name of a column's field as the database spells it.
struct ColunaDaGrade {
    db::Query* consulta = nullptr;
    QString campo;
};
ColunaDaGrade Coluna(ui::GridBase& grade, const ui::GridColumn& coluna) {
    ColunaDaGrade c;
    c.consulta = dynamic_cast<db::Query*>(grade.DataSet());
    if (c.consulta)
        c.campo = pesquisa::EntreAspas(
            pesquisa::NomeOriginal(pesquisa::NomesColunas(*c.consulta), *c.consulta, coluna.FieldName));
    return c;
}

void Ordena(ui::GridBase& grade, const ui::GridColumn& coluna, bool alterna) {
    ui::CursorGuard ampulheta;
    const ColunaDaGrade c = Coluna(grade, coluna);
    if (!c.consulta) return;
    QString texto = c.consulta->SQL.Text();
    QString direcao;
    // The query's own text remembers the direction. The first click on a column finds no ascending
    // mark and writes ASC, the second finds it and writes DESC, the third finds no ASC and writes
    // it again. Without alterna no mark is written, so a later title click starts ascending.
    if (alterna)
        direcao = texto.contains(QStringLiteral("ORDER BY ") + c.campo + QStringLiteral(" ASC /* ORDER ASC */"))
                      ? QStringLiteral(" DESC /* ORDER DESC */")
                      : QStringLiteral(" ASC /* ORDER ASC */");
    // The old order is cut off from the marker on. A text without the marker is wrapped once as
    // subquery X, which keeps the new ORDER BY outside whatever the original contains; later
    // clicks find the marker and do not wrap again.
    const int marca = texto.lastIndexOf(pesquisa::MarcaOrderBy);
    if (marca >= 0) texto = texto.left(marca);
    else texto = QStringLiteral("SELECT * FROM (") + texto + QStringLiteral(") X\n");
    c.consulta->Close();
    c.consulta->SQL.SetText(texto);
    c.consulta->SQL.Add(pesquisa::MarcaOrderBy);
    c.consulta->SQL.Add(QStringLiteral("ORDER BY ") + c.campo + direcao);
    c.consulta->Open();
    // Only the query the window filters passes its order on; the column replaces the whole earlier
    // order list and carries no direction.
    if (auto* janela = dynamic_cast<TF_EntryGrid2*>(grade.window()); janela && janela->MainTableFiltro == c.consulta)
        janela->ULTIMO_ORDER_BY_Filtro = c.campo;
}

}  // namespace

void TF_EntryGrid2::OnCliqueTitulo(ui::GridBase& grade, const ui::GridColumn& coluna) { Ordena(grade, coluna, true); }
void OrdenaConsultaPorColuna(ui::GridBase& grade, const ui::GridColumn& coluna) { Ordena(grade, coluna, false); }

void TF_EntryGrid2::AtualizaValueFields(const QString& pChaveUnica) {
    if (!MainTable || !MainTable->Active() || MainTable->IsEmpty()) return;
    // A column name cannot be a query parameter and is joined into the SQL text, so anything but a
    // plain identifier is refused.
    if (!db::IsPlainIdentifier(pChaveUnica, false))
        throw orvex::Exception(QStringLiteral("Nome de coluna inválido: %1").arg(pChaveUnica));
    db::Query q;
    // Built on the SQL copied at showing, so a row that an edit moved outside the user's current
    // filter is still found.
    q.SQL.Add(QStringLiteral("SELECT * FROM ( ") + SQL_INICIAL_Filtro + QStringLiteral(" ) X"));
    q.SQL.Add(QStringLiteral(" WHERE ") + pChaveUnica + QStringLiteral(" = :pChaveUnica"));
    const db::Field& chave = MainTable->FieldByName(pChaveUnica);
    // The inner SQL may bring the list's own parameters: those take type and value from
    // MainTable's parameter of the same name, the key from the current row.
    for (int i = 0; i < q.GetParams().Count(); ++i) {
        db::Param& p = q.GetParams()[i];
        if (p.Name().compare(QLatin1String("pChaveUnica"), Qt::CaseInsensitive) == 0) {
            p.DataType = chave.DataType();
            p.Value = chave.Value();
        } else if (const db::Param* m = MainTable->GetParams().FindParam(p.Name())) {
            p.DataType = m->DataType;
            p.Value = m->Value;
        }
    }
    q.Open();
    if (q.IsEmpty()) return;
    // The row is refreshed in place: nothing is written, the cached updates stay as they are.
    QVariantList valores;
    // The list holds one value per field, in field order. Fields of another kind than Data, or
    // absent from the new row, repeat their present value to keep the positions right.
    for (int i = 0; i < MainTable->FieldCount(); ++i) {
        const db::Field& f = MainTable->FieldAt(i);
        const db::Field* novo = f.Kind() == db::FieldKind::Data ? q.FindField(f.FieldName()) : nullptr;
        valores << (novo ? novo->Value() : f.Value());
    }
    MainTable->SetRowValues(valores);
}
