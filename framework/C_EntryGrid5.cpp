/*
 * Runs a list window that owns its query, through opening, filtering, ordering and printing. The
 * rights are read before MainTable opens, because the open event already sets the buttons from
 * them; posting and deleting lead to the same method. Filter criteria are copied from
 * Q_Criterio_Filtro2 to the dialog and back. Ordering is left to OrdenaConsultaPorCampo, with the
 * direction for grid-pack views remembered in ascendente_.
 */
#include "C_EntryGrid5.h"

#include <QApplication>
#include <memory>

#include "C_Ordenacao.h"
#include "C_PesquisaComum.h"
#include "C_Teclado.h"
#include "U_Listagem5.h"
#include "U_ORVEX_Controles.h"
#include "app/Language.h"
#include "core/ScopeExit.h"

TF_EntryGrid5::TF_EntryGrid5(QWidget* owner, const QString& name) : ui::Form(owner, name) {
    SetCaption(QStringLiteral("<Inserir um Título>"));
    KeyPreview = true;
    CenterOnScreen = true;
    OpcoesBarraLista opcoes;
    opcoes.larguraBotao = 70;
    // The B_Localiza handler set below depends on this option, since the button is built only with
    // it.
    opcoes.localiza = true;
    opcoes.dicaSair = QStringLiteral("Fechar a janela");
    opcoes.permissoes = false;
    static_cast<BarraLista&>(*this) = MontaBarraLista(*this, opcoes);
    LigaBarraLista(this);
    B_Localiza->OnClick = [this](QObject*) { B_LocalizaClick(); };

    MainTable.Name = QStringLiteral("MainTable");
    MainTable.CachedUpdates = true;
    MainTable.UpdateObj = &UPD_MainTable;
    // The events call virtual methods, so a derived window can extend them; an override that skips
    // the base version must update the buttons itself.
    MainTable.AfterOpen = [this](db::DataSet& ds) { MainTableAfterOpen(ds); };
    MainTable.AfterPost = [this](db::DataSet& ds) { MainTableAfterPost(ds); };
    MainTable.AfterDelete = [this](db::DataSet& ds) { MainTableAfterDelete(ds); };
    DS_MainTable.SetDataSet(&MainTable);
    Q_Criterio_Filtro2.Name = QStringLiteral("Q_Criterio_Filtro2");
    TF_FiltroGlobal2::PreparaCriterios(Q_Criterio_Filtro2, Upd_Criterio);
}

TF_EntryGrid5::~TF_EntryGrid5() {
    // Detached first, so that closing the query does not reach the controls bound to it. Both
    // queries close here while their update objects still exist: members are destroyed in reverse
    // order of declaration, UPD_MainTable before MainTable.
    DS_MainTable.SetDataSet(nullptr);
    MainTable.Close();
    Q_Criterio_Filtro2.Close();
}

void TF_EntryGrid5::FormCreate() {
    QApplication::processEvents();
    ListaCriada = true;
}

void TF_EntryGrid5::FormShow() {
    NomeUltimaTelaExibida = Name();
    Q_Criterio_Filtro2.Open();
    QApplication::processEvents();
    const PermissoesLista p = DefineTelaELePermissoes(Name());
    NO_Insert = p.NO_Insert;
    NO_Update = p.NO_Update;
    NO_Delete = p.NO_Delete;
    MainTable.Open();
    // The open event normally did this already; the call covers an override of MainTableAfterOpen
    // that does not.
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::Ativa_Desativa_Botoes() {
    B_Novo->setEnabled(!NO_Insert);
    const bool linha = MainTable.Active() && !MainTable.IsEmpty();
    // isHidden() tells whether the button itself was hidden, while isVisible() would also be false
    // with the window not yet on screen. NO_Update disables nothing here; a derived window can
    // read it through NoUpdate().
    if (!B_Altera->isHidden()) B_Altera->setEnabled(linha);
    if (!B_Print->isHidden()) B_Print->setEnabled(linha);
    if (!B_Exclui->isHidden()) B_Exclui->setEnabled(linha && !NO_Delete);
    Novo1->SetEnabled(B_Novo->isEnabled());
    Altera1->SetEnabled(B_Altera->isEnabled());
    Exclui1->SetEnabled(B_Exclui->isEnabled());
    Imprime1->SetEnabled(B_Print->isEnabled());
}

void TF_EntryGrid5::FormClose(ui::CloseAction& action) {
    Q_UNUSED(action);
    Q_Criterio_Filtro2.Close();
}

void TF_EntryGrid5::FormDestroy() { MainTable.Close(); }

void TF_EntryGrid5::FormKeyPress(QChar& key) {
    if (key != QChar(u'\r')) return;
    TeclaEnter(*this, key, ModoEnter{true, false, false});
    key = QChar();
}

void TF_EntryGrid5::B_LocalizaClick() { SetActiveControl(nullptr); }

void TF_EntryGrid5::B_FiltroClick() {
    std::unique_ptr<TF_FiltroGlobal2, void (*)(TF_FiltroGlobal2*)> dialogo(ui::Form::Create<TF_FiltroGlobal2>(this),
                                                                            [](TF_FiltroGlobal2* f) { f->Free(); });
    F_FiltroGlobal2 = dialogo.get();
    // Declared after the dialog, so it runs first on leaving: the pointer is null before the
    // dialog is freed, also on an exception.
    orvex::ScopeExit limpa([this] { F_FiltroGlobal2 = nullptr; });
    if (!Q_Criterio_Filtro2.Active()) Q_Criterio_Filtro2.Open();
    // The dialog edits its own copy of the criteria; unless it ends with OK, the stored ones stay
    // as they were.
    CopiaCriterios(dialogo->Q_Criterio, Q_Criterio_Filtro2);
    dialogo->Filtro(MainTable);
    if (dialogo->OK) CopiaCriterios(Q_Criterio_Filtro2, dialogo->Q_Criterio);
}

QString TF_EntryGrid5::TituloListagem() {
    const app::LangDispatcher* d = app::ActiveDispatcher();
    // Without a dispatcher the language counts as 1, which falls to the default title.
    switch (d ? d->ActiveLanguage() : 1) {
        case 2:
            return QStringLiteral("Listado ");
        case 3:
            return QStringLiteral("Report ");
        default:
            return QStringLiteral("Listagem ");
    }
}

void TF_EntryGrid5::B_PrintClick() {
    auto listagem = std::make_unique<TF_Listagem5>();
    if (Grid) listagem->CriaRelatorio(Grid);
    else if (cxGridTV) listagem->CriaRelatorio(cxGridTV);
    else if (cxGridBandTV) listagem->CriaRelatorio(cxGridBandTV);
    listagem->QRLabel1->Caption = TituloListagem() + Caption();
    listagem->Preview(this);
}

void TF_EntryGrid5::CliqueTitulo(ui::GridBase& grade, const ui::GridColumn& coluna) {
    auto* consulta = dynamic_cast<db::Query*>(grade.DataSet());
    if (!consulta) return;
    OpcoesOrdenacao opcoes;
    opcoes.whereSoQuandoAusente = true;
    OrdenaConsultaPorCampo(*consulta, pesquisa::NomeOriginal(pesquisa::NomesColunas(*consulta), *consulta, coluna.FieldName),
                           opcoes);
}

void TF_EntryGrid5::CliqueTituloCxGrid(ui::GridBase& visao, const ui::GridColumn& coluna) {
    auto* consulta = dynamic_cast<db::Query*>(visao.DataSet());
    if (!consulta) return;
    // The key joins view and field, so two views showing the same field keep separate directions;
    // a field nome in view V gives V.NOME.
    const QString chave = visao.objectName() + QLatin1Char('.') + coluna.FieldName.toUpper();
    // A missing entry reads as false: the first click orders ascending and stores true, the second
    // descending and stores false, the third ascending again.
    const bool desc = ascendente_.value(chave, false);
    OpcoesOrdenacao opcoes;
    opcoes.whereSoQuandoAusente = true;
    opcoes.direcao = desc ? QStringLiteral("DESC") : QStringLiteral("ASC");
    OrdenaConsultaPorCampo(*consulta, pesquisa::NomeOriginal(pesquisa::NomesColunas(*consulta), *consulta, coluna.FieldName),
                           opcoes);
    // Stored after the ordering, so if that throws, the next click tries the same direction.
    ascendente_.insert(chave, !desc);
}
