#include "U_DemoEmpresa.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "U_ORVEX_Controles.h"
#include "app/Application.h"
#include "core/Exceptions.h"
#include "core/ScopeExit.h"

DemoEmpresaDados::DemoEmpresaDados() {
    Q_Empresa.Name = QStringLiteral("Q_Empresa");
    Q_Empresa.SQL.Assign({
        QStringLiteral("SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL, E.NOME_FANTASIA, E.CNPJ, E.INSCRICAO_ESTADUAL,"),
        QStringLiteral("       E.ENDERECO, E.NUMERO, E.BAIRRO, E.CIDADE, E.UF, E.CEP, E.TELEFONE, E.ATIVO"),
        QStringLiteral("  FROM ORVEX_FIS.EMPRESA E"),
        QStringLiteral("/* Clausula WHERE */"),
        QStringLiteral("/* Clausula ORDER BY */"),
        QStringLiteral(" ORDER BY E.CODIGO_EMPRESA"),
    });
    Q_Empresa.CachedUpdates = true;
    Q_Empresa.UpdateObj = &Upd_Empresa;
    Upd_Empresa.InsertSQL.Assign({
        QStringLiteral("INSERT INTO ORVEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CNPJ,"),
        QStringLiteral("  INSCRICAO_ESTADUAL, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CEP, TELEFONE, ATIVO)"),
        QStringLiteral("VALUES (:CODIGO_EMPRESA, :RAZAO_SOCIAL, :NOME_FANTASIA, :CNPJ, :INSCRICAO_ESTADUAL, :ENDERECO,"),
        QStringLiteral("  :NUMERO, :BAIRRO, :CIDADE, :UF, :CEP, :TELEFONE, :ATIVO)"),
    });
    Upd_Empresa.ModifySQL.Assign({
        QStringLiteral("UPDATE ORVEX_FIS.EMPRESA SET CODIGO_EMPRESA = :CODIGO_EMPRESA, RAZAO_SOCIAL = :RAZAO_SOCIAL,"),
        QStringLiteral("  NOME_FANTASIA = :NOME_FANTASIA, CNPJ = :CNPJ, INSCRICAO_ESTADUAL = :INSCRICAO_ESTADUAL,"),
        QStringLiteral("  ENDERECO = :ENDERECO, NUMERO = :NUMERO, BAIRRO = :BAIRRO, CIDADE = :CIDADE, UF = :UF,"),
        QStringLiteral("  CEP = :CEP, TELEFONE = :TELEFONE, ATIVO = :ATIVO"),
        QStringLiteral(" WHERE CODIGO_EMPRESA = :OLD_CODIGO_EMPRESA"),
    });
    Upd_Empresa.DeleteSQL.Assign({QStringLiteral("DELETE FROM ORVEX_FIS.EMPRESA WHERE CODIGO_EMPRESA = :OLD_CODIGO_EMPRESA")});
}

// ---------------------------------------------------------------- the record window

namespace {

ui::DBEdit* Campo(QWidget* pai, const QString& nome, db::DataSource* fonte, const QString& campo, int largura = 0) {
    auto* e = new ui::DBEdit(pai, nome);
    e->Bind(fonte, campo);
    if (largura > 0) e->setFixedWidth(largura);
    return e;
}

void Linha(QGridLayout* g, int linha, const QString& nomeRotulo, const QString& rotulo, QWidget* controle,
           int colunas = 1) {
    g->addWidget(ui::MakeLabel(controle->parentWidget(), nomeRotulo, rotulo, controle), linha, 0);
    g->addWidget(controle, linha, 1, 1, colunas);
}

}  // namespace

TF_DemoEmpresa::TF_DemoEmpresa(DemoEmpresaDados& dados, QWidget* owner)
    : TF_DetailGrid2(owner, QStringLiteral("F_DemoEmpresa")), dados_(dados) {
    SetCaption(QStringLiteral("Cadastro de Empresa"));
    SetClientSize(560, 380);
    db::DataSource* fonte = &dados.DS_Empresa;

    auto* raiz = new QVBoxLayout(Client());
    raiz->setContentsMargins(10, 8, 10, 10);
    raiz->setSpacing(8);

    auto* cabecalho = new ui::Panel(Client(), QStringLiteral("Panel5"));
    auto* g = new QGridLayout(cabecalho);
    g->setContentsMargins(0, 0, 0, 0);
    edtCodigo = Campo(cabecalho, QStringLiteral("edtCodigo"), fonte, QStringLiteral("CODIGO_EMPRESA"), 90);
    edtRazaoSocial = Campo(cabecalho, QStringLiteral("edtRazaoSocial"), fonte, QStringLiteral("RAZAO_SOCIAL"));
    edtRazaoSocial->Case = ui::CharCase::Upper;
    edtNomeFantasia = Campo(cabecalho, QStringLiteral("edtNomeFantasia"), fonte, QStringLiteral("NOME_FANTASIA"));
    edtCNPJ = Campo(cabecalho, QStringLiteral("edtCNPJ"), fonte, QStringLiteral("CNPJ"), 160);
    edtCNPJ->OnExit = [this](QObject* s) { edtCNPJExit(s); };
    edtInscricao = Campo(cabecalho, QStringLiteral("edtInscricao"), fonte, QStringLiteral("INSCRICAO_ESTADUAL"), 160);
    Linha(g, 0, QStringLiteral("lblCodigo"), QStringLiteral("Código"), edtCodigo);
    Linha(g, 1, QStringLiteral("lblRazaoSocial"), QStringLiteral("Razão Social"), edtRazaoSocial, 3);
    Linha(g, 2, QStringLiteral("lblNomeFantasia"), QStringLiteral("Nome Fantasia"), edtNomeFantasia, 3);
    Linha(g, 3, QStringLiteral("lblCNPJ"), QStringLiteral("CNPJ"), edtCNPJ);
    g->addWidget(ui::MakeLabel(cabecalho, QStringLiteral("lblInscricao"), QStringLiteral("Inscrição Estadual"), edtInscricao),
                 3, 2);
    g->addWidget(edtInscricao, 3, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    raiz->addWidget(cabecalho);

    PageControl1 = new ui::PageControl(Client(), QStringLiteral("PageControl1"));
    tabEndereco = new ui::TabSheet(PageControl1, QStringLiteral("tabEndereco"), QStringLiteral("Endereço"));
    auto* ge = new QGridLayout(tabEndereco);
    edtEndereco = Campo(tabEndereco, QStringLiteral("edtEndereco"), fonte, QStringLiteral("ENDERECO"));
    edtNumero = Campo(tabEndereco, QStringLiteral("edtNumero"), fonte, QStringLiteral("NUMERO"), 80);
    edtBairro = Campo(tabEndereco, QStringLiteral("edtBairro"), fonte, QStringLiteral("BAIRRO"));
    edtCidade = Campo(tabEndereco, QStringLiteral("edtCidade"), fonte, QStringLiteral("CIDADE"));
    cmbUF = new ui::DBComboBox(tabEndereco, QStringLiteral("cmbUF"));
    cmbUF->SetItems({"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                     "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"});
    cmbUF->Bind(fonte, QStringLiteral("UF"));
    cmbUF->setFixedWidth(80);
    edtCEP = Campo(tabEndereco, QStringLiteral("edtCEP"), fonte, QStringLiteral("CEP"), 110);
    edtTelefone = Campo(tabEndereco, QStringLiteral("edtTelefone"), fonte, QStringLiteral("TELEFONE"), 160);
    Linha(ge, 0, QStringLiteral("lblEndereco"), QStringLiteral("Endereço"), edtEndereco, 3);
    Linha(ge, 1, QStringLiteral("lblNumero"), QStringLiteral("Número"), edtNumero);
    ge->addWidget(ui::MakeLabel(tabEndereco, QStringLiteral("lblBairro"), QStringLiteral("Bairro"), edtBairro), 1, 2);
    ge->addWidget(edtBairro, 1, 3);
    Linha(ge, 2, QStringLiteral("lblCidade"), QStringLiteral("Cidade"), edtCidade, 3);
    Linha(ge, 3, QStringLiteral("lblUF"), QStringLiteral("UF"), cmbUF);
    ge->addWidget(ui::MakeLabel(tabEndereco, QStringLiteral("lblCEP"), QStringLiteral("CEP"), edtCEP), 3, 2);
    ge->addWidget(edtCEP, 3, 3, Qt::AlignLeft);
    Linha(ge, 4, QStringLiteral("lblTelefone"), QStringLiteral("Telefone"), edtTelefone);
    ge->setColumnStretch(3, 1);
    ge->setRowStretch(5, 1);

    tabSituacao = new ui::TabSheet(PageControl1, QStringLiteral("tabSituacao"), QStringLiteral("Situação"));
    auto* gs = new QVBoxLayout(tabSituacao);
    chkAtivo = new ui::DBCheckBox(tabSituacao, QStringLiteral("chkAtivo"), QStringLiteral("Empresa ativa"));
    chkAtivo->ValueChecked = QStringLiteral("1");
    chkAtivo->ValueUnchecked = QStringLiteral("0");
    chkAtivo->Bind(fonte, QStringLiteral("ATIVO"));
    gs->addWidget(chkAtivo);
    gs->addStretch(1);
    raiz->addWidget(PageControl1, 1);

    SetActiveControl(edtCodigo);
    dados.Q_Empresa.BeforePost = [this](db::DataSet& ds) { Q_EmpresaBeforePost(ds); };
    dados.Q_Empresa.OnNewRecord = [this](db::DataSet& ds) { Q_EmpresaNewRecord(ds); };
}

TF_DemoEmpresa::~TF_DemoEmpresa() {
    dados_.Q_Empresa.BeforePost = nullptr;
    dados_.Q_Empresa.OnNewRecord = nullptr;
}

void TF_DemoEmpresa::FormShow() {
    FirstTabField = MainTable && MainTable->State() == db::DataSetState::Insert ? static_cast<QWidget*>(edtRazaoSocial)
                                                                                : static_cast<QWidget*>(edtCodigo);
    TF_DetailGrid2::FormShow();
    PageControl1->SetActivePageIndex(0);
}

void TF_DemoEmpresa::edtCNPJExit(QObject*) {
    const QString cnpj = edtCNPJ->Field() ? edtCNPJ->Field()->AsString() : QString();
    int digitos = 0;
    for (QChar c : cnpj)
        if (c.isDigit()) ++digitos;
    if (cnpj.trimmed().isEmpty() || digitos == 14) return;
    app::MessageDlg(QStringLiteral("CNPJ inválido: informe os 14 dígitos."), app::MsgType::Error, app::mbOK);
    orvex::Abort();
}

void TF_DemoEmpresa::Q_EmpresaBeforePost(db::DataSet& ds) {
    VerificaCamposObrigatorios(ds, {QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("CIDADE")},
                               this);
}

void TF_DemoEmpresa::Q_EmpresaNewRecord(db::DataSet& ds) {
    db::Query q;
    q.SQL.Add(QStringLiteral("SELECT COALESCE(MAX(CODIGO_EMPRESA), 0) + 1 PROXIMO FROM ORVEX_FIS.EMPRESA"));
    q.Open();
    ds.FieldByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(q.FieldByName(QStringLiteral("PROXIMO")).AsFloat());
    ds.FieldByName(QStringLiteral("ATIVO")).SetValue(1);
}

// ---------------------------------------------------------------- the list

TF_DemoEmpresas::TF_DemoEmpresas(QWidget* owner) : TF_Single_Form5(owner, QStringLiteral("F_DemoEmpresas")) {
    SetCaption(QStringLiteral("Empresas"));
    SetClientSize(720, 420);
    B_Novo = ToolBar1->AddButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"), QStringLiteral("Cria um novo registro"),
                                 QStyle::SP_FileIcon, [this](QObject*) { B_NovoClick(); });
    B_Altera = ToolBar1->AddButton(QStringLiteral("B_Altera"), QStringLiteral("&Altera"),
                                   QStringLiteral("Altera o registro corrente"), QStyle::SP_FileDialogDetailedView,
                                   [this](QObject*) { B_AlteraClick(); });
    B_Consulta = ToolBar1->AddButton(QStringLiteral("B_Consulta"), QStringLiteral("&Consulta"),
                                     QStringLiteral("Consulta o registro corrente"), QStyle::SP_FileDialogContentsView,
                                     [this](QObject*) { B_ConsultaClick(); });
    B_Exclui = ToolBar1->AddButton(QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"),
                                   QStringLiteral("Exclui o registro corrente"), QStyle::SP_TrashIcon,
                                   [this](QObject*) { B_ExcluiClick(); });
    SetTag(B_Novo, 0);
    SetTag(B_Altera, 1);
    SetTag(B_Consulta, 2);
    SetTag(B_Exclui, 3);
    SetTag(B_Sair, 4);
    SetTag(Panel_Separator_1, 5);

    grdEmpresas = new ui::GridView(Client(), QStringLiteral("grdEmpresas"), QStringLiteral("grdEmpresasDBTableView1"));
    ui::GridBase* v = grdEmpresas->View();
    v->AddColumn(QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Código"), 60).FooterKind = ui::SummaryKind::Count;
    v->ColumnByField(QStringLiteral("CODIGO_EMPRESA"))->FooterFormat = QStringLiteral("Total:,0");
    v->AddColumn(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Razão Social"), 260);
    v->AddColumn(QStringLiteral("CIDADE"), QStringLiteral("Cidade"), 150);
    v->AddColumn(QStringLiteral("UF"), QStringLiteral("UF"), 40);
    v->AddColumn(QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), 140);
    v->SetReadOnly(true);
    v->OnDblClick = [this](QObject*) { B_Altera->Click(); };
    v->OnDrawCell = [](ui::CellStyle& s) {
        if (!s.selected && s.value(QStringLiteral("ATIVO")).toInt() != 1) s.text = Qt::red;
    };
    grdEmpresas->SetFooter(true);
    v->SetDataSource(&Dados.DS_Empresa);
    auto* l = new QVBoxLayout(Client());
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(grdEmpresas);
    F_DemoEmpresa = ui::Form::Create<TF_DemoEmpresa>(Dados, this);
}

TF_DemoEmpresas::~TF_DemoEmpresas() = default;

void TF_DemoEmpresas::FormShow() {
    TF_Single_Form5::FormShow();
    OrganizaToolBar(ToolBar1);
    Dados.Q_Empresa.Close();
    Dados.Q_Empresa.Open();
}

void TF_DemoEmpresas::B_NovoClick() { F_DemoEmpresa->NovoRegistro(Dados.Q_Empresa); }
void TF_DemoEmpresas::B_AlteraClick() {
    if (!Dados.Q_Empresa.IsEmpty()) F_DemoEmpresa->AlteraRegistro(Dados.Q_Empresa);
}
void TF_DemoEmpresas::B_ConsultaClick() {
    if (!Dados.Q_Empresa.IsEmpty()) F_DemoEmpresa->ConsultaRegistro(Dados.Q_Empresa);
}
void TF_DemoEmpresas::B_ExcluiClick() {
    if (!Dados.Q_Empresa.IsEmpty()) F_DemoEmpresa->ExcluiRegistro(Dados.Q_Empresa);
}

void ShowDemoRecordWindow() {
    auto* lista = ui::Form::Create<TF_DemoEmpresas>();
    orvex::ScopeExit libera([lista] { lista->Free(); });
    lista->ShowModal();
}
