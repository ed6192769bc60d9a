/*
 * Builds a small window bound to the caller's data source and keeps the process description in
 * step with the process code. Typing a code and leaving the edit, or picking one in the search
 * window, both end in DBEdit1Exit, which looks up the description and writes it to the same row.
 * Both paths change the row only while it is being edited or inserted. The window keeps a
 * reference to the source, so the source must outlive it, and none of the methods here posts the
 * row.
 */
#include "catalogue/ficha/U_FichaTecnicaDetalheProcesso.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "C_PesquisaGlobal5.h"
#include "LigaPesquisa.h"
#include "U_ORVEX.h"

namespace {

// The row stores each option as the text 1 or 0, so both values are set before the box is bound to
// its field.
ui::DBCheckBox* Opcao(QWidget* pai, const QString& nome, const QString& titulo, db::DataSource* fonte,
                      const QString& campo) {
    auto* c = new ui::DBCheckBox(pai, nome, titulo);
    c->ValueChecked = QStringLiteral("1");
    c->ValueUnchecked = QStringLiteral("0");
    c->Bind(fonte, campo);
    return c;
}

// A new row counts as editable as well as a changed one; in any other state the handlers below
// must leave the fields alone.
bool EmEdicao(const db::DataSource& f) {
    return f.State() == db::DataSetState::Edit || f.State() == db::DataSetState::Insert;
}

}  // namespace

TF_FichaTecnicaDetalheProcesso::TF_FichaTecnicaDetalheProcesso(db::DataSource& fonte, QWidget* owner)
    : TF_DetailGrid5(owner, QStringLiteral("F_FichaTecnicaDetalheProcesso")), fonte_(fonte) {
    SetCaption(QStringLiteral("Detalhes Processo"));
    SetClientSize(460, 250);
    auto* raiz = new QVBoxLayout(Client());
    auto* g = new QGridLayout;
    raiz->addLayout(g);
    DBEdit1 = new ui::DBEdit(Client(), QStringLiteral("DBEdit1"));
    DBEdit1->Bind(&fonte, QStringLiteral("ID_PROCESSO"));
    DBEdit1->setFixedWidth(71);
    DBEdit1->OnExit = [this](QObject*) { DBEdit1Exit(); };
    b_PesquisaProcesso = new ui::SpeedButton(Client(), QStringLiteral("b_PesquisaProcesso"), QStringLiteral("..."));
    b_PesquisaProcesso->OnClick = [this](QObject*) { b_PesquisaProcessoClick(); };
    DBText1 = new ui::DBText(Client(), QStringLiteral("DBText1"));
    DBText1->Bind(&fonte, QStringLiteral("DESCRICAO_PROCESSO"));
    DBEdit2 = new ui::DBEdit(Client(), QStringLiteral("DBEdit2"));
    DBEdit2->Bind(&fonte, QStringLiteral("ORDEM"));
    DBEdit2->setFixedWidth(71);
    g->addWidget(ui::MakeLabel(Client(), QStringLiteral("lbProcesso"), QStringLiteral("Processo"), DBEdit1), 0, 0);
    g->addWidget(DBEdit1, 0, 1);
    g->addWidget(b_PesquisaProcesso, 0, 2);
    g->addWidget(DBText1, 0, 3);
    g->addWidget(ui::MakeLabel(Client(), QStringLiteral("lbOrdem"), QStringLiteral("Ordem"), DBEdit2), 1, 0);
    g->addWidget(DBEdit2, 1, 1);
    g->setColumnStretch(3, 1);
    auto* opcoes = new QGroupBox(QStringLiteral("Opções"), Client());
    auto* lo = new QVBoxLayout(opcoes);
    chkAgruparOrdemProducao = Opcao(opcoes, QStringLiteral("chkAgruparOrdemProducao"),
                                    QStringLiteral("Agrupar por Ordem de Produção"), &fonte,
                                    QStringLiteral("AGRUPAR_ORDEM_PRODUCAO"));
    chkAgruparComponente = Opcao(opcoes, QStringLiteral("chkAgruparComponente"), QStringLiteral("Agrupar por Componente"),
                                 &fonte, QStringLiteral("AGRUPAR_COMPONENTE"));
    chkAgruparCor = Opcao(opcoes, QStringLiteral("chkAgruparCor"), QStringLiteral("Agrupar por Cor"), &fonte,
                          QStringLiteral("AGRUPAR_COR"));
    chkExibirMateriaPrima = Opcao(opcoes, QStringLiteral("chkExibirMateriaPrima"), QStringLiteral("Exibir Matéria-Prima"),
                                  &fonte, QStringLiteral("EXIBIR_MATERIA_PRIMA"));
    for (auto* c : {chkAgruparOrdemProducao, chkAgruparComponente, chkAgruparCor, chkExibirMateriaPrima}) lo->addWidget(c);
    raiz->addWidget(opcoes);
    raiz->addStretch(1);
    SetActiveControl(DBEdit1);
}

// Reads the code from the dataset, not from the edit, so ID_PROCESSO must already hold the new
// value when this runs. Without the state test, merely tabbing through the edit while browsing
// would try to write to a row that is not open for change.
void TF_FichaTecnicaDetalheProcesso::DBEdit1Exit() {
    if (!EmEdicao(fonte_)) return;
    db::DataSet* ds = fonte_.GetDataSet();
    ds->FieldByName(QStringLiteral("DESCRICAO_PROCESSO"))
        .SetValue(BuscaCampo(QStringLiteral("orvex_pcp.processo"), QStringLiteral("descricao"),
                             QStringLiteral("id_processo"), QString(), ds->FieldByName(QStringLiteral("ID_PROCESSO")).Value()));
}

void TF_FichaTecnicaDetalheProcesso::b_PesquisaProcessoClick() {
    DBEdit1->setFocus(Qt::OtherFocusReason);
    if (!F_PesquisaGlobal5) return;
    const QVariant v = F_PesquisaGlobal5->Open(
        QStringLiteral("select id_processo \"Código\", descricao \"Descrição\" from orvex_pcp.processo"), 1, 2, 3,
        pgWordSearch);
    // A search closed without a choice gives an invalid or null value and leaves the row as it
    // was.
    if (!v.isValid() || v.isNull() || !EmEdicao(fonte_)) return;
    fonte_.GetDataSet()->FieldByName(QStringLiteral("ID_PROCESSO")).SetValue(v);
    // Setting the field moves no focus, so the edit's exit does not fire by itself and the
    // description has to be fetched here.
    DBEdit1Exit();
}

// The search key acts only while the process edit has the focus; in the other controls the key
// passes untouched.
void TF_FichaTecnicaDetalheProcesso::FormKeyDown(int& key, Qt::KeyboardModifiers) {
    if (ActiveControl() == DBEdit1) TeclaPesquisa(key, DBEdit1, b_PesquisaProcesso);
}
