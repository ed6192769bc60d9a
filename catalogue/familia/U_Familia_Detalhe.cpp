#include "catalogue/familia/U_Familia_Detalhe.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <utility>

#include "C_PesquisaGlobal.h"
#include "LigaPesquisa.h"
#include "U_ORVEX.h"
#include "U_ORVEX_Controles.h"
#include "app/Application.h"
#include "catalogue/integracao/Webhooks_API_Familia.h"
#include "core/Exceptions.h"

namespace {

// Searches of the look-up fields.
const QString kPesquisaIdentificacao =
    QStringLiteral(R"(select descricao "Descrição", codigo_identificacao "Código" from orvex_mat.identificacao)");
const QString kPesquisaAlmoxarifado =
    QStringLiteral(R"(select Nome "Nome", codigo_almoxarifado "Código" from orvex_mat.v_almoxarifado)");
const QString kPesquisaAlmoxarifadoPalavra = QStringLiteral(" WHERE Nome like :wordsearch  ");
const QString kPesquisaUnidadeMedida =
    QStringLiteral(R"(select descricao "Descrição", codigo_unidade_medida "Código" from orvex_mat.unidade_medida)");
const QString kPesquisaMarca = QStringLiteral(R"(select descricao "Descrição", codigo_marca "Código" from orvex_mat.marca)");
const QString kPesquisaTipoEFD = QStringLiteral(R"(SELECT T.DESCRICAO "Descrição", T.CODIGO_TIPO_EFD "Código"
  FROM ORVEX_FIS.TIPO_ITEM_EFD T
 ORDER BY T.DESCRICAO)");
const QString kPesquisaLinha = QStringLiteral(R"(select descricao "Descrição", Codigo_Linha "Código" from ORVEX_VEN.Linha)");
const QString kPesquisaGrupoICMS = QStringLiteral(R"(SELECT G.DESCRICAO "Descrição", G.CODIGO_GRUPO_ICMS "Código"
  FROM ORVEX_VEN.GRUPO_ICMS G
 ORDER BY G.DESCRICAO)");
const QString kPesquisaEspecieVolume = QStringLiteral(R"(SELECT E.DESCRICAO "Descrição", E.ESPECIE_VOLUME "Código"
  FROM ORVEX_VEN.ESPECIE_VOLUME E
 ORDER BY E.DESCRICAO)");

// The stored key of a line code.
const QString kSequencialLinha = QStringLiteral(R"(SELECT LINHA.SEQUENCIAL_LINHA
FROM ORVEX_VEN.LINHA
WHERE CODIGO_LINHA = :CODIGO_LINHA)");

db::Field& F(db::DataSet& ds, const char* campo) { return ds.FieldByName(QString::fromLatin1(campo)); }

}  // namespace

// ---------------------------------------------------------------- look-ups

namespace familia {

QString BuscaIdentificacao(db::DataSet& ds) {
    F(ds, "DESCRICAO_IDENTIFICACAO")
        .SetValue(BuscaCampo(QStringLiteral("Orvex_Mat.Identificacao"), QStringLiteral("descricao"),
                             QStringLiteral("codigo_identificacao"), {}, F(ds, "CODIGO_IDENTIFICACAO").Value()));
    return {};
}

QString BuscaAlmoxarifado(db::DataSet& ds) {
    db::Field& codigo = F(ds, "CODIGO_ALMOXARIFADO");
    if (codigo.IsNull() || codigo.AsString().isEmpty() || codigo.AsFloat() == 0) return {};
    const QVariant nome = BuscaCampo(QStringLiteral("Orvex_Mat.v_Almoxarifado"), QStringLiteral("nome"),
                                     QStringLiteral("codigo_almoxarifado"), {}, codigo.Value());
    if (!nome.isValid() || nome.isNull()) {
        F(ds, "NOME_ALMOXARIFADO").Clear();
        codigo.Clear();
        return QStringLiteral("Almoxarifado não cadastrado ou inativo no Sistema!");
    }
    F(ds, "NOME_ALMOXARIFADO").SetValue(nome);
    return {};
}

QString BuscaUnidadeMedida(db::DataSet& ds) {
    F(ds, "DESCRICAO_UNIDADE_MEDIDA")
        .SetValue(BuscaCampo(QStringLiteral("Orvex_Mat.Unidade_Medida"), QStringLiteral("descricao"),
                             QStringLiteral("codigo_unidade_medida"), {}, F(ds, "CODIGO_UNIDADE_MEDIDA").AsString()));
    return {};
}

QString BuscaMarca(db::DataSet& ds) {
    F(ds, "DESCRICAO_MARCA")
        .SetValue(BuscaCampo(QStringLiteral("Orvex_Mat.Marca"), QStringLiteral("descricao"), QStringLiteral("codigo_marca"),
                             {}, F(ds, "CODIGO_MARCA").Value()));
    return {};
}

QString BuscaTipoEFD(db::DataSet& ds) {
    if (Vazio(ds, QStringLiteral("CODIGO_TIPO_EFD"))) {
        F(ds, "DESCRICAO_TIPO_ITEM_EFD").Clear();
        return {};
    }
    const auto achado = BuscaCampos(QStringLiteral("ORVEX_FIS.TIPO_ITEM_EFD"), QStringLiteral("ID_TIPO_ITEM_EFD, DESCRICAO"),
                                    QStringLiteral("CODIGO_TIPO_EFD"), {}, F(ds, "CODIGO_TIPO_EFD").Value());
    if (!achado) {
        F(ds, "ID_TIPO_ITEM_EFD").Clear();
        F(ds, "DESCRICAO_TIPO_ITEM_EFD").Clear();
        return QStringLiteral("Tipo EFD não localizado!");
    }
    F(ds, "ID_TIPO_ITEM_EFD").SetAsString((*achado)[0].AsString());
    F(ds, "DESCRICAO_TIPO_ITEM_EFD").SetAsString((*achado)[1].AsString());
    return {};
}

QString BuscaLinha(db::DataSet& ds) {
    db::Field& codigo = F(ds, "CODIGO_LINHA");
    if (Vazio(ds, QStringLiteral("CODIGO_LINHA"))) {
        codigo.Clear();
        F(ds, "DESCRICAO_LINHA").Clear();
        return {};
    }
    F(ds, "DESCRICAO_LINHA")
        .SetValue(BuscaCampo(QStringLiteral("ORVEX_VEN.Linha"), QStringLiteral("Descricao"), QStringLiteral("Codigo_Linha"),
                             {}, codigo.Value()));
    db::Query q;
    q.SQL.SetText(kSequencialLinha);
    q.ParamByName(QStringLiteral("CODIGO_LINHA")).Value = codigo.Value();
    q.Open();
    // An unknown line is refused: a family that names no line stores none.
    if (q.IsEmpty()) {
        F(ds, "SEQUENCIAL_LINHA").Clear();
        F(ds, "DESCRICAO_LINHA").Clear();
        return QStringLiteral("Linha não localizada!");
    }
    F(ds, "SEQUENCIAL_LINHA").SetValue(q.FieldAt(0).Value());
    return {};
}

QString BuscaGrupoICMS(db::DataSet& ds) {
    if (Vazio(ds, QStringLiteral("CODIGO_GRUPO_ICMS"))) {
        F(ds, "DESCRICAO_GRUPO_ICMS").Clear();
        return {};
    }
    const auto achado =
        BuscaCampos(QStringLiteral("ORVEX_VEN.GRUPO_ICMS"), QStringLiteral("SEQUENCIAL_GRUPO_ICMS, DESCRICAO"),
                    QStringLiteral("CODIGO_GRUPO_ICMS"), {}, F(ds, "CODIGO_GRUPO_ICMS").Value());
    if (!achado) {
        F(ds, "SEQUENCIAL_GRUPO_ICMS").Clear();
        F(ds, "DESCRICAO_GRUPO_ICMS").Clear();
        return QStringLiteral("Grupo ICMS não localizado!");
    }
    F(ds, "SEQUENCIAL_GRUPO_ICMS").SetAsString((*achado)[0].AsString());
    F(ds, "DESCRICAO_GRUPO_ICMS").SetAsString((*achado)[1].AsString());
    return {};
}

Pesquisa PesquisaIdentificacao() { return {kPesquisaIdentificacao}; }
Pesquisa PesquisaAlmoxarifado() { return {kPesquisaAlmoxarifado + kPesquisaAlmoxarifadoPalavra, true}; }
Pesquisa PesquisaUnidadeMedida() { return {kPesquisaUnidadeMedida}; }
Pesquisa PesquisaMarca() { return {kPesquisaMarca}; }
Pesquisa PesquisaTipoEFD() { return {kPesquisaTipoEFD}; }
Pesquisa PesquisaLinha() { return {kPesquisaLinha}; }
Pesquisa PesquisaGrupoICMS() { return {kPesquisaGrupoICMS}; }
Pesquisa PesquisaEspecieVolume() { return {kPesquisaEspecieVolume}; }

}  // namespace familia

// ---------------------------------------------------------------- the window

namespace {

ui::DBEdit* Campo(QWidget* pai, const QString& nome, db::DataSource* fonte, const QString& campo, int largura = 0) {
    auto* e = new ui::DBEdit(pai, nome);
    e->Bind(fonte, campo);
    if (largura > 0) e->setFixedWidth(largura);
    return e;
}

ui::DBText* Descricao(QWidget* pai, const QString& nome, db::DataSource* fonte, const QString& campo) {
    auto* t = new ui::DBText(pai, nome);
    t->Bind(fonte, campo);
    t->setMinimumWidth(220);
    t->setFrameShape(QFrame::StyledPanel);
    return t;
}

ui::SpeedButton* Botao(QWidget* pai, const QString& nome, const QString& dica = QStringLiteral("Pesquisa")) {
    auto* b = new ui::SpeedButton(pai, nome, QString(), dica);
    b->setIcon(b->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    b->setFixedSize(24, 22);
    return b;
}

// One look-up row: label, code, button, description.
void LinhaBusca(QGridLayout* g, int linha, const QString& nomeRotulo, const QString& rotulo, QWidget* edit,
                QWidget* botao, QWidget* descricao) {
    g->addWidget(ui::MakeLabel(edit->parentWidget(), nomeRotulo, rotulo, edit), linha, 0);
    g->addWidget(edit, linha, 1);
    if (botao) g->addWidget(botao, linha, 2);
    if (descricao) g->addWidget(descricao, linha, 3);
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
    b_identificacao = Botao(GroupBox1, QStringLiteral("b_identificacao"));
    DBEdit5 = Campo(GroupBox1, QStringLiteral("DBEdit5"), fonte, QStringLiteral("CODIGO_ALMOXARIFADO"), 80);
    b_almoxarifado = Botao(GroupBox1, QStringLiteral("b_almoxarifado"));
    DBEdit6 = Campo(GroupBox1, QStringLiteral("DBEdit6"), fonte, QStringLiteral("CODIGO_UNIDADE_MEDIDA"), 80);
    DBEdit6->Case = ui::CharCase::Upper;
    b_unidade = Botao(GroupBox1, QStringLiteral("b_unidade"));
    DBEdit1 = Campo(GroupBox1, QStringLiteral("DBEdit1"), fonte, QStringLiteral("CODIGO_MARCA"), 80);
    b_marca = Botao(GroupBox1, QStringLiteral("b_marca"));
    edtTipoEFD = Campo(GroupBox1, QStringLiteral("edtTipoEFD"), fonte, QStringLiteral("CODIGO_TIPO_EFD"), 80);
    btnTipoEFD = Botao(GroupBox1, QStringLiteral("btnTipoEFD"));
    LinhaBusca(g1, 0, QStringLiteral("Label4"), QStringLiteral("Identificação"), DBEdit4, b_identificacao,
               Descricao(GroupBox1, QStringLiteral("DBText4"), fonte, QStringLiteral("DESCRICAO_IDENTIFICACAO")));
    LinhaBusca(g1, 1, QStringLiteral("Label5"), QStringLiteral("Almoxarifado"), DBEdit5, b_almoxarifado,
               Descricao(GroupBox1, QStringLiteral("DBText5"), fonte, QStringLiteral("NOME_ALMOXARIFADO")));
    LinhaBusca(g1, 2, QStringLiteral("Label6"), QStringLiteral("Unidade Medida"), DBEdit6, b_unidade,
               Descricao(GroupBox1, QStringLiteral("DBText6"), fonte, QStringLiteral("DESCRICAO_UNIDADE_MEDIDA")));
    LinhaBusca(g1, 3, QStringLiteral("Label7"), QStringLiteral("Marca"), DBEdit1, b_marca,
               Descricao(GroupBox1, QStringLiteral("DBText1"), fonte, QStringLiteral("DESCRICAO_MARCA")));
    LinhaBusca(g1, 4, QStringLiteral("lblTipoEFD"), QStringLiteral("Tipo EFD"), edtTipoEFD, btnTipoEFD,
               Descricao(GroupBox1, QStringLiteral("DBTextTipoEFD"), fonte, QStringLiteral("DESCRICAO_TIPO_ITEM_EFD")));
    DBEdit3 = Campo(GroupBox1, QStringLiteral("DBEdit3"), fonte, QStringLiteral("LEAD_TIME"), 80);
    LinhaBusca(g1, 5, QStringLiteral("Label3"), QStringLiteral("Lead Time"), DBEdit3, nullptr, nullptr);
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
    b_Linha = Botao(GroupBox2, QStringLiteral("b_Linha"), QStringLiteral("Pesquisa Linha"));
    edtGrupoICMS = Campo(GroupBox2, QStringLiteral("edtGrupoICMS"), fonte, QStringLiteral("CODIGO_GRUPO_ICMS"), 80);
    btnGrupoICMS = Botao(GroupBox2, QStringLiteral("btnGrupoICMS"));
    edtEspecieVolume = Campo(GroupBox2, QStringLiteral("edtEspecieVolume"), fonte, QStringLiteral("ESPECIE_VOLUME"), 140);
    edtEspecieVolume->Case = ui::CharCase::Upper;
    btnEspecieVolume = Botao(GroupBox2, QStringLiteral("btnEspecieVolume"));
    LinhaBusca(g2, 0, QStringLiteral("lblLinha"), QStringLiteral("Linha"), edtLinha, b_Linha,
               Descricao(GroupBox2, QStringLiteral("DBTextLinha"), fonte, QStringLiteral("DESCRICAO_LINHA")));
    LinhaBusca(g2, 1, QStringLiteral("lblGrupoICMS"), QStringLiteral("Grupo ICMS"), edtGrupoICMS, btnGrupoICMS,
               Descricao(GroupBox2, QStringLiteral("DBTextGrupoICMS"), fonte, QStringLiteral("DESCRICAO_GRUPO_ICMS")));
    LinhaBusca(g2, 2, QStringLiteral("lblEspecieVolume"), QStringLiteral("Espécie Volume"), edtEspecieVolume,
               btnEspecieVolume, nullptr);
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
                                   familia::Pesquisa (*pesquisa)(), void (TF_Familia_Detalhe::*saida)(QObject*)) {
    ui::NotifyEvent exit;
    if (saida) exit = [this, saida](QObject* sender) { (this->*saida)(sender); };
    LigaPesquisa(
        edit, botao, &dados_.DS_Familia, campo,
        [pesquisa] {
            const familia::Pesquisa p = pesquisa();
            F_PesquisaGlobal->Query->Close();
            F_PesquisaGlobal->Query->SQL.Clear();
            F_PesquisaGlobal->Query->SQL.SetText(p.sql);
            F_PesquisaGlobal->ResultField = 2;
            F_PesquisaGlobal->WordSearch = p.palavra;
            return F_PesquisaGlobal->Open();
        },
        std::move(exit));
}

void TF_Familia_Detalhe::Recusa(const QString& mensagem, ui::DBEdit* edit, QObject* sender) {
    if (mensagem.isEmpty()) return;
    app::MessageDlg(mensagem, app::MsgType::Information, app::mbOK);
    // Leaving the edit keeps the focus there by itself; from the button it goes back to it.
    if (sender != edit && ui::CanFocus(edit)) FocaControle(edit);
    orvex::Abort();
}

void TF_Familia_Detalhe::DBEdit4Exit(QObject* s) { Recusa(familia::BuscaIdentificacao(dados_.Q_Familia), DBEdit4, s); }
void TF_Familia_Detalhe::DBEdit5Exit(QObject* s) { Recusa(familia::BuscaAlmoxarifado(dados_.Q_Familia), DBEdit5, s); }
void TF_Familia_Detalhe::DBEdit6Exit(QObject* s) { Recusa(familia::BuscaUnidadeMedida(dados_.Q_Familia), DBEdit6, s); }
void TF_Familia_Detalhe::DBEdit1Exit(QObject* s) { Recusa(familia::BuscaMarca(dados_.Q_Familia), DBEdit1, s); }
void TF_Familia_Detalhe::edtTipoEFDExit(QObject* s) { Recusa(familia::BuscaTipoEFD(dados_.Q_Familia), edtTipoEFD, s); }
void TF_Familia_Detalhe::edtLinhaExit(QObject* s) { Recusa(familia::BuscaLinha(dados_.Q_Familia), edtLinha, s); }
void TF_Familia_Detalhe::edtGrupoICMSExit(QObject* s) {
    Recusa(familia::BuscaGrupoICMS(dados_.Q_Familia), edtGrupoICMS, s);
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
