/*
 * Builds the family editor and ties its controls to the list's query, so that typing, look-ups and
 * saving all work on the same row. The constructor lays out the fixed fields by hand and has
 * CriaBuscas make the look-up rows from the table; LigaBuscas then finds those controls by name
 * and connects their search and exit. On leaving a look-up edit, SaiDaBusca runs the look-up over
 * the row and shows its refusal. FormShow installs the commit hook, which passes the two push
 * letters on, and FormClose resets them once the window really closes.
 */
#include "catalogue/familia/U_Familia_Detalhe.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <utility>

#include "CampoPesquisa.h"
#include "LigaPesquisa.h"
#include "U_ORVEX.h"
#include "U_ORVEX_Controles.h"
#include "app/Application.h"
#include "catalogue/integracao/Webhooks_API_Familia.h"
#include "core/Exceptions.h"

// ---------------------------------------------------------------- the window

namespace {

// A width of 0 fixes nothing and leaves the size to the layout: the name edit relies on this to
// fill the stretching column of the header.
ui::DBEdit* Campo(QWidget* pai, const QString& nome, db::DataSource* fonte, const QString& campo, int largura = 0) {
    auto* e = new ui::DBEdit(pai, nome);
    e->Bind(fonte, campo);
    if (largura > 0) e->setFixedWidth(largura);
    return e;
}

// The look-up rows: label, code, button and description, each in a column of its own.
FormaLinhaPesquisa EmColunas() {
    FormaLinhaPesquisa f;
    f.colunas = true;
    return f;
}

}  // namespace

// The editor keeps only a reference to the data and binds its controls to the data source inside
// it, so the data must outlive the window.
TF_Familia_Detalhe::TF_Familia_Detalhe(FamiliaDados& dados, QWidget* owner)
    : TF_DetailGrid2(owner, QStringLiteral("F_Familia_Detalhe")), dados_(dados) {
    SetCaption(QStringLiteral("Detalhes Família"));
    SetClientSize(640, 440);
    db::DataSource* fonte = &dados.DS_Familia;

    auto* raiz = new QVBoxLayout(Client());
    raiz->setContentsMargins(10, 8, 10, 10);
    raiz->setSpacing(8);

    Panel1 = new ui::Panel(Client(), QStringLiteral("Panel1"));
    auto* cab = new QGridLayout(Panel1);
    cab->setContentsMargins(0, 0, 0, 0);
    DBEdit12 = Campo(Panel1, QStringLiteral("DBEdit12"), fonte, QStringLiteral("CODIGO_FAMILIA"), 90);
    DBEdit2 = Campo(Panel1, QStringLiteral("DBEdit2"), fonte, QStringLiteral("NOME"));
    DBEdit2->Case = ui::CharCase::Upper;
    cab->addWidget(ui::MakeLabel(Panel1, QStringLiteral("Label1"), QStringLiteral("Código"), DBEdit12), 0, 0);
    cab->addWidget(ui::MakeLabel(Panel1, QStringLiteral("Label2"), QStringLiteral("Descrição"), DBEdit2), 0, 1);
    cab->addWidget(DBEdit12, 1, 0);
    cab->addWidget(DBEdit2, 1, 1);
    cab->setColumnStretch(1, 1);
    raiz->addWidget(Panel1);

    PageControl1 = new ui::PageControl(Client(), QStringLiteral("PageControl1"));
    tabGeral = new ui::TabSheet(PageControl1, QStringLiteral("tabGeral"), QStringLiteral("Geral"));
    auto* geral = new QVBoxLayout(tabGeral);
    DBCheckBox1 = new ui::DBCheckBox(tabGeral, QStringLiteral("DBCheckBox1"), QStringLiteral("Imprimir Registro Inventário"));
    DBCheckBox2 =
        new ui::DBCheckBox(tabGeral, QStringLiteral("DBCheckBox2"), QStringLiteral("Informa Lote Validade na Compra"));
    for (auto [c, campo] : {std::pair{DBCheckBox1, "IMPRIME_INVENTARIO"}, std::pair{DBCheckBox2, "LOTE_VALIDADE_COMPRA"}}) {
        c->ValueChecked = QStringLiteral("1");
        c->ValueUnchecked = QStringLiteral("0");
        c->Bind(fonte, QString::fromLatin1(campo));
        geral->addWidget(c);
    }
    geral->addStretch(1);

    tabInformacoesIniciais =
        new ui::TabSheet(PageControl1, QStringLiteral("tabInformacoesIniciais"), QStringLiteral("Informações Iniciais"));
    auto* iniciais = new QVBoxLayout(tabInformacoesIniciais);

    GroupBox1 = new QGroupBox(QStringLiteral("Dados Básicos"), tabInformacoesIniciais);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* g1 = new QGridLayout(GroupBox1);
    // The look-up rows, then the group's own rows after them.
    int linha = CriaBuscas(GroupBox1, familia::GrupoBusca::DadosBasicos);
    DBEdit3 = Campo(GroupBox1, QStringLiteral("DBEdit3"), fonte, QStringLiteral("LEAD_TIME"), 80);
    // The row number is not advanced here because the check box below shares this row. If the
    // group had five look-ups, they would take rows 0 to 4, CriaBuscas would return 5, the lead
    // time and its check box would stand in row 5 and the radio groups in row 6.
    DispoeLinhaPesquisa(GroupBox1, linha,
                        ui::MakeLabel(GroupBox1, QStringLiteral("Label3"), QStringLiteral("Lead Time"), DBEdit3),
                        DBEdit3, nullptr, nullptr, EmColunas());
    DBCheckBox3 = new ui::DBCheckBox(GroupBox1, QStringLiteral("DBCheckBox3"), QStringLiteral("Aplicação Direta"));
    DBCheckBox3->ValueChecked = QStringLiteral("1");
    DBCheckBox3->ValueUnchecked = QStringLiteral("0");
    DBCheckBox3->Bind(fonte, QStringLiteral("APLICACAO_DIRETA"));
    g1->addWidget(DBCheckBox3, linha++, 3);  // in the description's column of the lead time's row
    DBRadioGroup1 = new ui::DBRadioGroup(GroupBox1, QStringLiteral("DBRadioGroup1"), QStringLiteral("Classificação"));
    DBRadioGroup1->SetItems({QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")});
    DBRadioGroup1->SetColumns(3);
    DBRadioGroup1->Bind(fonte, QStringLiteral("CLASSIFICACAO_XYZ"));
    DBRadioGroup2 = new ui::DBRadioGroup(GroupBox1, QStringLiteral("DBRadioGroup2"), QStringLiteral("Forma Compra"));
    // The second list runs parallel to the first and holds the values for the column: "Compra
    // Direta" stands for DI. A caption added or moved in one list needs the same change in the
    // other.
    DBRadioGroup2->SetItems({QStringLiteral("Processo de Compra"), QStringLiteral("Compra Direta"), QStringLiteral("Ambos")},
                            {QStringLiteral("PC"), QStringLiteral("DI"), QStringLiteral("A")});
    DBRadioGroup2->SetColumns(3);
    DBRadioGroup2->Bind(fonte, QStringLiteral("FORMA_COMPRA"));
    auto* radios = new QHBoxLayout;
    radios->addWidget(DBRadioGroup1, 1);
    radios->addWidget(DBRadioGroup2, 2);
    g1->addLayout(radios, linha++, 0, 1, 4);
    g1->setColumnStretch(3, 1);
    iniciais->addWidget(GroupBox1);

    GroupBox2 = new QGroupBox(QStringLiteral("Dados Básicos para Produto"), tabInformacoesIniciais);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* g2 = new QGridLayout(GroupBox2);
    CriaBuscas(GroupBox2, familia::GrupoBusca::DadosProduto);
    g2->setColumnStretch(3, 1);
    iniciais->addWidget(GroupBox2);
    iniciais->addStretch(1);
    raiz->addWidget(PageControl1, 1);

    // Both groups must be built before this call and the assignments after it, since all of them
    // find the controls by object name. A member whose column has no row in the table ends up
    // null.
    LigaBuscas();
    DBEdit4 = EditDaBusca(QStringLiteral("CODIGO_IDENTIFICACAO"));
    DBEdit5 = EditDaBusca(QStringLiteral("CODIGO_ALMOXARIFADO"));
    DBEdit6 = EditDaBusca(QStringLiteral("CODIGO_UNIDADE_MEDIDA"));
    DBEdit1 = EditDaBusca(QStringLiteral("CODIGO_MARCA"));
    edtTipoEFD = EditDaBusca(QStringLiteral("CODIGO_TIPO_EFD"));
    edtLinha = EditDaBusca(QStringLiteral("CODIGO_LINHA"));
    edtGrupoICMS = EditDaBusca(QStringLiteral("CODIGO_GRUPO_ICMS"));
    edtEspecieVolume = EditDaBusca(QStringLiteral("ESPECIE_VOLUME"));
    b_identificacao = BotaoDaBusca(QStringLiteral("CODIGO_IDENTIFICACAO"));
    b_almoxarifado = BotaoDaBusca(QStringLiteral("CODIGO_ALMOXARIFADO"));
    b_unidade = BotaoDaBusca(QStringLiteral("CODIGO_UNIDADE_MEDIDA"));
    b_marca = BotaoDaBusca(QStringLiteral("CODIGO_MARCA"));
    btnTipoEFD = BotaoDaBusca(QStringLiteral("CODIGO_TIPO_EFD"));
    b_Linha = BotaoDaBusca(QStringLiteral("CODIGO_LINHA"));
    btnGrupoICMS = BotaoDaBusca(QStringLiteral("CODIGO_GRUPO_ICMS"));
    btnEspecieVolume = BotaoDaBusca(QStringLiteral("ESPECIE_VOLUME"));

    SetActiveControl(DBEdit2);
}

TF_Familia_Detalhe::~TF_Familia_Detalhe() = default;

// Goes through the table twice. The first pass creates the group's edits and buttons, the second
// finds them again by name and adds labels and descriptions around them. Merging the passes would
// create the description controls between the edits and change the creation order that the focus
// follows. The result equals the number of rows placed, and is 0 for a group without look-ups.
int TF_Familia_Detalhe::CriaBuscas(QWidget* grupo, familia::GrupoBusca qual) {
    db::DataSource* fonte = &dados_.DS_Familia;
    auto L = [](const char* s) { return QString::fromUtf8(s); };
    // The edits and buttons first, then the rows: the order of the focus.
    for (const familia::BuscaFamilia& b : familia::BuscasFamilia()) {
        if (b.grupo != qual) continue;
        ui::DBEdit* e = Campo(grupo, L(b.edit), fonte, L(b.campo), b.largura);
        if (b.maiusculas) e->Case = ui::CharCase::Upper;
        if (b.dica)
            BotaoPesquisa(grupo, L(b.botao), L(b.dica));
        else
            BotaoPesquisa(grupo, L(b.botao));
    }
    int linha = 0;
    for (const familia::BuscaFamilia& b : familia::BuscasFamilia()) {
        if (b.grupo != qual) continue;
        // Only direct children are searched, which is enough because the first pass gave these
        // controls the group itself as parent.
        auto* e = grupo->findChild<ui::DBEdit*>(L(b.edit), Qt::FindDirectChildrenOnly);
        DispoeLinhaPesquisa(grupo, linha++, ui::MakeLabel(grupo, L(b.rotulo), L(b.legenda), e), e,
                            grupo->findChild<ui::SpeedButton*>(L(b.botao), Qt::FindDirectChildrenOnly),
                            b.texto ? TextoPesquisa(grupo, L(b.texto), fonte, L(b.descricao), 220) : nullptr,
                            EmColunas());
    }
    return linha;
}

void TF_Familia_Detalhe::LigaBuscas() {
    for (const familia::BuscaFamilia& b : familia::BuscasFamilia()) {
        ui::DBEdit* edit = EditDaBusca(QLatin1String(b.campo));
        ui::NotifyEvent exit;
        // The closures keep a reference to the table's row, not to the loop variable, so the table
        // behind BuscasFamilia must live as long as the window. A row without a look-up, or one
        // that names another column in saidaPor, hands over an empty exit.
        if (b.busca && !b.saidaPor) exit = [this, &b](QObject* sender) { SaiDaBusca(b, sender); };
        LigaPesquisa(
            edit, BotaoDaBusca(QLatin1String(b.campo)), &dados_.DS_Familia, QLatin1String(b.campo),
            [&b] { return AbrePesquisa(b.pesquisa()); }, std::move(exit));
        if (b.saidaPor) {
            const familia::BuscaFamilia* outra = familia::BuscaFamiliaDe(QLatin1String(b.saidaPor));
            // Set after LigaPesquisa so that this exit is the one that stays. The column named in
            // saidaPor must have a row with a look-up of its own, because SaiDaBusca calls it
            // without a check.
            edit->OnExit = [this, outra](QObject* sender) { SaiDaBusca(*outra, sender); };
        }
    }
}

// Takes the column name, not the control's name: the table translates one into the other, and the
// control is then searched through the whole window, so the group it stands in does not matter.
ui::DBEdit* TF_Familia_Detalhe::EditDaBusca(const QString& campo) const {
    const familia::BuscaFamilia* b = familia::BuscaFamiliaDe(campo);
    return b ? findChild<ui::DBEdit*>(QString::fromUtf8(b->edit)) : nullptr;
}

ui::SpeedButton* TF_Familia_Detalhe::BotaoDaBusca(const QString& campo) const {
    const familia::BuscaFamilia* b = familia::BuscaFamiliaDe(campo);
    return b ? findChild<ui::SpeedButton*>(QString::fromUtf8(b->botao)) : nullptr;
}

// The look-up writes its names and keys into the query's current row before the refusal is shown.
// The refusal goes to the edit of the look-up's own column, while sender is the edit being left;
// the two differ when the exit came through saidaPor.
void TF_Familia_Detalhe::SaiDaBusca(const familia::BuscaFamilia& b, QObject* sender) {
    MostraRecusa(this, b.busca(dados_.Q_Familia), EditDaBusca(QLatin1String(b.campo)), sender);
}

// Must run before the window is shown, as FormShow reads the tab's visibility. No method of this
// class undoes these settings, so the editor keeps them after it closes.
void TF_Familia_Detalhe::PreparaComplemento() {
    B_Novo->setEnabled(false);
    B_Novo->setVisible(false);
    // Insert would reach the new record through the menu otherwise.
    Novo1->SetEnabled(false);
    for (ui::DBEdit* e : {DBEdit12, DBEdit2}) {
        e->SetReadOnly(true);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, ui::colors::BtnFace);
        e->setPalette(p);
    }
    tabGeral->SetTabVisible(false);
    PageControl1->SetActivePage(tabInformacoesIniciais);
}

void TF_Familia_Detalhe::FormShow() {
    // Set ahead of the base FormShow so that the base already finds the name edit as the first
    // field.
    FirstTabField = DBEdit2;
    TF_DetailGrid2::FormShow();
    PageControl1->SetActivePage(tabGeral->TabVisible() ? static_cast<QWidget*>(tabGeral) : tabInformacoesIniciais);
    OnCommit = [this](bool excluindo) { OnCommitFamiliaDetalhe(excluindo); };
}

void TF_Familia_Detalhe::FormClose(ui::CloseAction& action) {
    // A save answered in the close question is pushed like any other; the letters are reset
    // only once the window really closes (Cancel keeps it open with its operation).
    TF_DetailGrid2::FormClose(action);
    if (action == ui::CloseAction::None) return;
    // The letters must not carry over to the next opening. The list only ever raises EnviaWebHooks
    // to "S", so without this reset a family renamed in one opening would leave "S" behind for a
    // later change that keeps the name.
    Tipo_Operacao = QStringLiteral("N");
    EnviaWebHooks = QStringLiteral("N");
}

// The leading :: in the call picks the free function with four arguments; the bare name would find
// this member instead. The code is read from the row still current in the query, and a delete
// passes an empty one.
void TF_Familia_Detalhe::OnCommitFamiliaDetalhe(bool excluindo) {
    // After a delete nothing is pushed (and the deleted row is gone from the query).
    const QString codigo =
        excluindo ? QString() : dados_.Q_Familia.FieldByName(QStringLiteral("CODIGO_FAMILIA")).AsString();
    ::OnCommitFamiliaDetalhe(excluindo, Tipo_Operacao, EnviaWebHooks, codigo);
}
