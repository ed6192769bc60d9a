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
    DBEdit4 = Campo(GroupBox1, QStringLiteral("DBEdit4"), fonte, QStringLiteral("CODIGO_IDENTIFICACAO"), 80);
    b_identificacao = BotaoPesquisa(GroupBox1, QStringLiteral("b_identificacao"));
    DBEdit5 = Campo(GroupBox1, QStringLiteral("DBEdit5"), fonte, QStringLiteral("CODIGO_ALMOXARIFADO"), 80);
    b_almoxarifado = BotaoPesquisa(GroupBox1, QStringLiteral("b_almoxarifado"));
    DBEdit6 = Campo(GroupBox1, QStringLiteral("DBEdit6"), fonte, QStringLiteral("CODIGO_UNIDADE_MEDIDA"), 80);
    DBEdit6->Case = ui::CharCase::Upper;
    b_unidade = BotaoPesquisa(GroupBox1, QStringLiteral("b_unidade"));
    DBEdit1 = Campo(GroupBox1, QStringLiteral("DBEdit1"), fonte, QStringLiteral("CODIGO_MARCA"), 80);
    b_marca = BotaoPesquisa(GroupBox1, QStringLiteral("b_marca"));
    edtTipoEFD = Campo(GroupBox1, QStringLiteral("edtTipoEFD"), fonte, QStringLiteral("CODIGO_TIPO_EFD"), 80);
    btnTipoEFD = BotaoPesquisa(GroupBox1, QStringLiteral("btnTipoEFD"));
    DispoeLinhaPesquisa(
        GroupBox1, 0, ui::MakeLabel(GroupBox1, QStringLiteral("Label4"), QStringLiteral("Identificação"), DBEdit4),
        DBEdit4, b_identificacao,
        TextoPesquisa(GroupBox1, QStringLiteral("DBText4"), fonte, QStringLiteral("DESCRICAO_IDENTIFICACAO"), 220),
        EmColunas());
    DispoeLinhaPesquisa(
        GroupBox1, 1, ui::MakeLabel(GroupBox1, QStringLiteral("Label5"), QStringLiteral("Almoxarifado"), DBEdit5),
        DBEdit5, b_almoxarifado,
        TextoPesquisa(GroupBox1, QStringLiteral("DBText5"), fonte, QStringLiteral("NOME_ALMOXARIFADO"), 220),
        EmColunas());
    DispoeLinhaPesquisa(
        GroupBox1, 2, ui::MakeLabel(GroupBox1, QStringLiteral("Label6"), QStringLiteral("Unidade Medida"), DBEdit6),
        DBEdit6, b_unidade,
        TextoPesquisa(GroupBox1, QStringLiteral("DBText6"), fonte, QStringLiteral("DESCRICAO_UNIDADE_MEDIDA"), 220),
        EmColunas());
    DispoeLinhaPesquisa(
        GroupBox1, 3, ui::MakeLabel(GroupBox1, QStringLiteral("Label7"), QStringLiteral("Marca"), DBEdit1), DBEdit1,
        b_marca, TextoPesquisa(GroupBox1, QStringLiteral("DBText1"), fonte, QStringLiteral("DESCRICAO_MARCA"), 220),
        EmColunas());
    DispoeLinhaPesquisa(GroupBox1, 4,
                        ui::MakeLabel(GroupBox1, QStringLiteral("lblTipoEFD"), QStringLiteral("Tipo EFD"), edtTipoEFD),
                        edtTipoEFD, btnTipoEFD,
                        TextoPesquisa(GroupBox1, QStringLiteral("DBTextTipoEFD"), fonte,
                                      QStringLiteral("DESCRICAO_TIPO_ITEM_EFD"), 220),
                        EmColunas());
    DBEdit3 = Campo(GroupBox1, QStringLiteral("DBEdit3"), fonte, QStringLiteral("LEAD_TIME"), 80);
    DispoeLinhaPesquisa(GroupBox1, 5,
                        ui::MakeLabel(GroupBox1, QStringLiteral("Label3"), QStringLiteral("Lead Time"), DBEdit3),
                        DBEdit3, nullptr, nullptr, EmColunas());
    DBCheckBox3 = new ui::DBCheckBox(GroupBox1, QStringLiteral("DBCheckBox3"), QStringLiteral("Aplicação Direta"));
    DBCheckBox3->ValueChecked = QStringLiteral("1");
    DBCheckBox3->ValueUnchecked = QStringLiteral("0");
    DBCheckBox3->Bind(fonte, QStringLiteral("APLICACAO_DIRETA"));
    g1->addWidget(DBCheckBox3, 5, 3);
    DBRadioGroup1 = new ui::DBRadioGroup(GroupBox1, QStringLiteral("DBRadioGroup1"), QStringLiteral("Classificação"));
    DBRadioGroup1->SetItems({QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")});
    DBRadioGroup1->SetColumns(3);
    DBRadioGroup1->Bind(fonte, QStringLiteral("CLASSIFICACAO_XYZ"));
    DBRadioGroup2 = new ui::DBRadioGroup(GroupBox1, QStringLiteral("DBRadioGroup2"), QStringLiteral("Forma Compra"));
    DBRadioGroup2->SetItems({QStringLiteral("Processo de Compra"), QStringLiteral("Compra Direta"), QStringLiteral("Ambos")},
                            {QStringLiteral("PC"), QStringLiteral("DI"), QStringLiteral("A")});
    DBRadioGroup2->SetColumns(3);
    DBRadioGroup2->Bind(fonte, QStringLiteral("FORMA_COMPRA"));
    auto* radios = new QHBoxLayout;
    radios->addWidget(DBRadioGroup1, 1);
    radios->addWidget(DBRadioGroup2, 2);
    g1->addLayout(radios, 6, 0, 1, 4);
    g1->setColumnStretch(3, 1);
    iniciais->addWidget(GroupBox1);

    GroupBox2 = new QGroupBox(QStringLiteral("Dados Básicos para Produto"), tabInformacoesIniciais);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* g2 = new QGridLayout(GroupBox2);
    edtLinha = Campo(GroupBox2, QStringLiteral("edtLinha"), fonte, QStringLiteral("CODIGO_LINHA"), 80);
    b_Linha = BotaoPesquisa(GroupBox2, QStringLiteral("b_Linha"), QStringLiteral("Pesquisa Linha"));
    edtGrupoICMS = Campo(GroupBox2, QStringLiteral("edtGrupoICMS"), fonte, QStringLiteral("CODIGO_GRUPO_ICMS"), 80);
    btnGrupoICMS = BotaoPesquisa(GroupBox2, QStringLiteral("btnGrupoICMS"));
    edtEspecieVolume = Campo(GroupBox2, QStringLiteral("edtEspecieVolume"), fonte, QStringLiteral("ESPECIE_VOLUME"), 140);
    edtEspecieVolume->Case = ui::CharCase::Upper;
    btnEspecieVolume = BotaoPesquisa(GroupBox2, QStringLiteral("btnEspecieVolume"));
    DispoeLinhaPesquisa(
        GroupBox2, 0, ui::MakeLabel(GroupBox2, QStringLiteral("lblLinha"), QStringLiteral("Linha"), edtLinha), edtLinha,
        b_Linha, TextoPesquisa(GroupBox2, QStringLiteral("DBTextLinha"), fonte, QStringLiteral("DESCRICAO_LINHA"), 220),
        EmColunas());
    DispoeLinhaPesquisa(
        GroupBox2, 1,
        ui::MakeLabel(GroupBox2, QStringLiteral("lblGrupoICMS"), QStringLiteral("Grupo ICMS"), edtGrupoICMS),
        edtGrupoICMS, btnGrupoICMS,
        TextoPesquisa(GroupBox2, QStringLiteral("DBTextGrupoICMS"), fonte, QStringLiteral("DESCRICAO_GRUPO_ICMS"), 220),
        EmColunas());
    DispoeLinhaPesquisa(GroupBox2, 2,
                        ui::MakeLabel(GroupBox2, QStringLiteral("lblEspecieVolume"), QStringLiteral("Espécie Volume"),
                                      edtEspecieVolume),
                        edtEspecieVolume, btnEspecieVolume, nullptr, EmColunas());
    g2->setColumnStretch(3, 1);
    iniciais->addWidget(GroupBox2);
    iniciais->addStretch(1);
    raiz->addWidget(PageControl1, 1);

    LigaBusca(DBEdit4, b_identificacao, QStringLiteral("CODIGO_IDENTIFICACAO"), familia::PesquisaIdentificacao,
              &TF_Familia_Detalhe::DBEdit4Exit);
    LigaBusca(DBEdit5, b_almoxarifado, QStringLiteral("CODIGO_ALMOXARIFADO"), familia::PesquisaAlmoxarifado,
              &TF_Familia_Detalhe::DBEdit5Exit);
    LigaBusca(DBEdit6, b_unidade, QStringLiteral("CODIGO_UNIDADE_MEDIDA"), familia::PesquisaUnidadeMedida,
              &TF_Familia_Detalhe::DBEdit6Exit);
    LigaBusca(DBEdit1, b_marca, QStringLiteral("CODIGO_MARCA"), familia::PesquisaMarca, &TF_Familia_Detalhe::DBEdit1Exit);
    LigaBusca(edtTipoEFD, btnTipoEFD, QStringLiteral("CODIGO_TIPO_EFD"), familia::PesquisaTipoEFD,
              &TF_Familia_Detalhe::edtTipoEFDExit);
    LigaBusca(edtLinha, b_Linha, QStringLiteral("CODIGO_LINHA"), familia::PesquisaLinha, &TF_Familia_Detalhe::edtLinhaExit);
    LigaBusca(edtGrupoICMS, btnGrupoICMS, QStringLiteral("CODIGO_GRUPO_ICMS"), familia::PesquisaGrupoICMS,
              &TF_Familia_Detalhe::edtGrupoICMSExit);
    LigaBusca(edtEspecieVolume, btnEspecieVolume, QStringLiteral("ESPECIE_VOLUME"), familia::PesquisaEspecieVolume, nullptr);
    // Leaving the species runs the line's exit (its description and stored key).
    edtEspecieVolume->OnExit = [this](QObject* s) { edtLinhaExit(s); };

    SetActiveControl(DBEdit2);
}

TF_Familia_Detalhe::~TF_Familia_Detalhe() = default;

void TF_Familia_Detalhe::LigaBusca(ui::DBEdit* edit, ui::SpeedButton* botao, const QString& campo,
                                   PesquisaCampo (*pesquisa)(), void (TF_Familia_Detalhe::*saida)(QObject*)) {
    ui::NotifyEvent exit;
    if (saida) exit = [this, saida](QObject* sender) { (this->*saida)(sender); };
    LigaPesquisa(
        edit, botao, &dados_.DS_Familia, campo, [pesquisa] { return AbrePesquisa(pesquisa()); }, std::move(exit));
}

void TF_Familia_Detalhe::DBEdit4Exit(QObject* s) {
    MostraRecusa(this, familia::BuscaIdentificacao(dados_.Q_Familia), DBEdit4, s);
}
void TF_Familia_Detalhe::DBEdit5Exit(QObject* s) {
    MostraRecusa(this, familia::BuscaAlmoxarifado(dados_.Q_Familia), DBEdit5, s);
}
void TF_Familia_Detalhe::DBEdit6Exit(QObject* s) {
    MostraRecusa(this, familia::BuscaUnidadeMedida(dados_.Q_Familia), DBEdit6, s);
}
void TF_Familia_Detalhe::DBEdit1Exit(QObject* s) {
    MostraRecusa(this, familia::BuscaMarca(dados_.Q_Familia), DBEdit1, s);
}
void TF_Familia_Detalhe::edtTipoEFDExit(QObject* s) {
    MostraRecusa(this, familia::BuscaTipoEFD(dados_.Q_Familia), edtTipoEFD, s);
}
void TF_Familia_Detalhe::edtLinhaExit(QObject* s) {
    MostraRecusa(this, familia::BuscaLinha(dados_.Q_Familia), edtLinha, s);
}
void TF_Familia_Detalhe::edtGrupoICMSExit(QObject* s) {
    MostraRecusa(this, familia::BuscaGrupoICMS(dados_.Q_Familia), edtGrupoICMS, s);
}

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
    Tipo_Operacao = QStringLiteral("N");
    EnviaWebHooks = QStringLiteral("N");
}

void TF_Familia_Detalhe::OnCommitFamiliaDetalhe(bool excluindo) {
    // After a delete nothing is pushed (and the deleted row is gone from the query).
    const QString codigo =
        excluindo ? QString() : dados_.Q_Familia.FieldByName(QStringLiteral("CODIGO_FAMILIA")).AsString();
    ::OnCommitFamiliaDetalhe(excluindo, Tipo_Operacao, EnviaWebHooks, codigo);
}
