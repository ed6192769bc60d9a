/*
 * Builds and runs the window that edits one item of a technical sheet: a material, a group, or
 * another sheet used as a component. Its widgets are bound to the caller's Q_Item through DS_Item,
 * so the dataset is the shared state and handlers read the user's choices from its fields. A
 * change of TIPO goes through AplicaTipo, which rebinds, locks and clears fields; exits and
 * searches then fill in names and units. Posting passes through Q_ItemBeforePost, which can refuse
 * the record. Substitute materials sit in their own cached query keyed by the item, so an item
 * being edited is saved before one is added.
 */
#include "catalogue/ficha/U_FichaTecnicaDetalheItem.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "C_PesquisaGlobal5.h"
#include "LigaPesquisa.h"
#include "U_ORVEX.h"
#include "app/Application.h"
#include "catalogue/ficha/FichaTecnicaRegras.h"
#include "core/Exceptions.h"

namespace {

// The join brings in NOME for the grid only; the table itself holds just the three codes. Because
// of the join, writes need the separate insert and delete statements set in the constructor.
const char* const kSqlSubstitutos = R"SQL(SELECT t.id_ficha_tecnica_item_sub,
       t.id_ficha_tecnica_item,
       t.codigo_material,
       m.nome
  FROM orvex_pcp.ficha_tecnica_item_sub t, orvex_mat.material m
WHERE t.codigo_material = m.codigo_material
  AND t.id_ficha_tecnica_item = :id_ficha_tecnica_item
ORDER BY m.nome)SQL";

const char* const kSqlMaterial = R"SQL(select nome, codigo_unidade_medida from orvex_mat.material
 where codigo_material = :codigo_material )SQL";

// Besides name and unit, tem_conversao counts the unit rows registered for the sheet. DBEdit1Exit
// uses it to decide whether the user may choose another unit.
const char* const kSqlComponente = R"SQL(select f.descricao, f.codigo_unidade_medida,
       (select count(1) from orvex_pcp.ficha_tecnica_unidade u where u.id_ficha_tecnica = f.id_ficha_tecnica) tem_conversao
  from orvex_pcp.ficha_tecnica f
 where f.id_ficha_tecnica = :id_ficha_tecnica )SQL";

// Removes every colour row of one item; AplicaTipo runs it when the item is a group.
const char* const kSqlExcluiCores = R"SQL(delete from orvex_pcp.ficha_tecnica_item_cor
 where id_ficha_tecnica_item = :id_ficha_tecnica_item )SQL";

// Cuts a raw string into the list of lines that SQL.Assign takes, so the statements above can stay
// readable as blocks.
QStringList Linhas(const char* sql) { return QString::fromUtf8(sql).split(QLatin1Char('\n')); }

// Runs a short parameterised lookup and hands the open query to the caller, who owns it and closes
// it by letting it go. Names in params are written without the colon, and values are set before
// Open because the select runs there.
std::unique_ptr<db::Query> Abre(const char* sql, const std::vector<std::pair<QString, QVariant>>& params) {
    auto q = std::make_unique<db::Query>();
    q->SQL.Assign(Linhas(sql));
    for (const auto& [n, v] : params) q->ParamByName(n).Value = v;
    q->Open();
    return q;
}

// Creates an edit already bound to a field of the dataset. A largura of 0 or less leaves the width
// to the layout.
ui::DBEdit* Campo(QWidget* pai, const QString& nome, db::DataSource* fonte, const QString& campo, int largura) {
    auto* e = new ui::DBEdit(pai, nome);
    e->Bind(fonte, campo);
    if (largura > 0) e->setFixedWidth(largura);
    return e;
}

// itens are the captions and valores the values stored in the field, paired by position, so both
// lists must keep the same length and order. With {"Item", "Grupo", "Componente"} and {"M", "G",
// "C"}, picking the second button stores "G".
ui::DBRadioGroup* Radio(QWidget* pai, const QString& nome, const QString& titulo, db::DataSource* fonte,
                        const QString& campo, const QStringList& itens, const QStringList& valores, int colunas) {
    auto* r = new ui::DBRadioGroup(pai, nome, titulo);
    r->SetItems(itens, valores);
    r->SetColumns(colunas);
    r->Bind(fonte, campo);
    return r;
}

// The field holds "1" or "0", which is why the handlers test such fields with AsInteger() == 1.
ui::DBCheckBox* Marca(QWidget* pai, const QString& nome, const QString& titulo, db::DataSource* fonte,
                      const QString& campo) {
    auto* c = new ui::DBCheckBox(pai, nome, titulo);
    c->ValueChecked = QStringLiteral("1");
    c->ValueUnchecked = QStringLiteral("0");
    c->Bind(fonte, campo);
    return c;
}

// Grey background that Somente gives to locked edits.
const QColor clMenu(240, 240, 240);

}  // namespace

// Creates every widget in code, binds it to itens.DS_Item and attaches this window to Q_Item's
// events. itens and ficha are kept by reference and must outlive the window; arvore may be null,
// and the code that uses it checks for that. Object names matter, since Q_ItemBeforePost finds the
// widget to focus by name.
TF_FichaTecnicaDetalheItem::TF_FichaTecnicaDetalheItem(TFichaTecnicaItens& itens, db::DataSet& ficha,
                                                       TArvoreFichaTecnica* arvore, QWidget* owner)
    : TF_DetailGrid5(owner, QStringLiteral("F_FichaTecnicaDetalheItem")), itens_(itens), ficha_(ficha),
      arvore_(arvore) {
    SetCaption(QStringLiteral("Detalhes Item"));
    SetClientSize(620, 560);
    db::DataSource* fonte = &itens.DS_Item;

    auto* raiz = new QVBoxLayout(Client());
    raiz->setContentsMargins(8, 6, 8, 8);
    // The stored letters M, G and C drive AplicaTipo, DBEdit1Exit and the searches; changing one
    // here means changing it in all of them.
    AdrockDBRadioGroup1 = Radio(Client(), QStringLiteral("AdrockDBRadioGroup1"), QStringLiteral("Tipo"), fonte,
                                QStringLiteral("TIPO"), {QStringLiteral("Item"), QStringLiteral("Grupo"), QStringLiteral("Componente")},
                                {QStringLiteral("M"), QStringLiteral("G"), QStringLiteral("C")}, 3);
    AdrockDBRadioGroup1->OnClick = [this](QObject*) { AdrockDBRadioGroup1Click(); };
    AdrockDBRadioGroup1->setMaximumHeight(56);
    raiz->addWidget(AdrockDBRadioGroup1);

    auto* g = new QGridLayout;
    raiz->addLayout(g);
    // The sequence has a panel of its own so that AplicaTipo can hide label and edit together.
    pnlSequencia = new ui::Panel(Client(), QStringLiteral("pnlSequencia"));
    auto* ls = new QHBoxLayout(pnlSequencia);
    ls->setContentsMargins(0, 0, 0, 0);
    dbeSequencia = Campo(pnlSequencia, QStringLiteral("dbeSequencia"), fonte, QStringLiteral("SEQUENCIA"), 71);
    ls->addWidget(ui::MakeLabel(pnlSequencia, QStringLiteral("lbSequencia"), QStringLiteral("Sequência"), dbeSequencia));
    ls->addWidget(dbeSequencia);
    ls->addStretch(1);
    g->addWidget(pnlSequencia, 0, 0, 1, 4);

    // This binding is only the starting one. AplicaTipo points the same edit at DESCRICAO for a
    // group and at ID_FICHA_TECNICA_COMPONENTE for a component.
    DBEdit1 = Campo(Client(), QStringLiteral("DBEdit1"), fonte, QStringLiteral("CODIGO_MATERIAL"), 71);
    DBEdit1->OnExit = [this](QObject*) { DBEdit1Exit(); };
    lbTipo = ui::MakeLabel(Client(), QStringLiteral("lbTipo"), QStringLiteral("Material"), DBEdit1);
    b_Pesquisa = new ui::SpeedButton(Client(), QStringLiteral("b_Pesquisa"), QStringLiteral("..."));
    b_Pesquisa->OnClick = [this](QObject*) { b_PesquisaClick(); };
    DBText1 = new ui::DBText(Client(), QStringLiteral("DBText1"));
    DBText1->Bind(fonte, QStringLiteral("DESCRICAO_MATERIAL"));
    g->addWidget(lbTipo, 1, 0);
    g->addWidget(DBEdit1, 1, 1);
    g->addWidget(b_Pesquisa, 1, 2);
    g->addWidget(DBText1, 1, 3);

    DBEdit2 = Campo(Client(), QStringLiteral("DBEdit2"), fonte, QStringLiteral("CODIGO_UNIDADE_MEDIDA"), 71);
    DBEdit2->OnExit = [this](QObject*) { DBEdit2Exit(); };
    b_PesquisaUnidade = new ui::SpeedButton(Client(), QStringLiteral("b_PesquisaUnidade"), QStringLiteral("..."));
    b_PesquisaUnidade->OnClick = [this](QObject*) { b_PesquisaUnidadeClick(); };
    g->addWidget(ui::MakeLabel(Client(), QStringLiteral("lbUnidade"), QStringLiteral("Unidade Medida"), DBEdit2), 2, 0);
    g->addWidget(DBEdit2, 2, 1);
    g->addWidget(b_PesquisaUnidade, 2, 2);

    DBEdit3 = Campo(Client(), QStringLiteral("DBEdit3"), fonte, QStringLiteral("ID_PROCESSO"), 71);
    DBEdit3->OnExit = [this](QObject*) { DBEdit3Exit(); };
    b_PesquisaProcesso = new ui::SpeedButton(Client(), QStringLiteral("b_PesquisaProcesso"), QStringLiteral("..."));
    b_PesquisaProcesso->OnClick = [this](QObject*) { b_PesquisaProcessoClick(); };
    DBText2 = new ui::DBText(Client(), QStringLiteral("DBText2"));
    DBText2->Bind(fonte, QStringLiteral("DESCRICAO_PROCESSO"));
    g->addWidget(ui::MakeLabel(Client(), QStringLiteral("lbProcesso"), QStringLiteral("Processo"), DBEdit3), 3, 0);
    g->addWidget(DBEdit3, 3, 1);
    g->addWidget(b_PesquisaProcesso, 3, 2);
    g->addWidget(DBText2, 3, 3);

    DBEdit5 = Campo(Client(), QStringLiteral("DBEdit5"), fonte, QStringLiteral("QUANTIDADE"), 90);
    DBEdit6 = Campo(Client(), QStringLiteral("DBEdit6"), fonte, QStringLiteral("CONSUMO_REAL"), 90);
    g->addWidget(ui::MakeLabel(Client(), QStringLiteral("lbPrevisto"), QStringLiteral("Consumo Previsto"), DBEdit5), 4, 0);
    g->addWidget(DBEdit5, 4, 1);
    g->addWidget(ui::MakeLabel(Client(), QStringLiteral("lbTeorico"), QStringLiteral("Consumo Teórico"), DBEdit6), 5, 0);
    g->addWidget(DBEdit6, 5, 1);
    // The description column takes the spare width, so the fixed-width edits and their buttons
    // stay together on the left.
    g->setColumnStretch(3, 1);

    Panel4 = new ui::Panel(Client(), QStringLiteral("Panel4"));
    auto* l4 = new QHBoxLayout(Panel4);
    l4->setContentsMargins(0, 0, 0, 0);
    txtUnidade = new ui::DBText(Panel4, QStringLiteral("txtUnidade"));
    txtUnidade->Bind(fonte, QStringLiteral("DESC_UNIDADE_MEDIDA"));
    // "Fator" is a starting caption; AtualizaLegendaFator replaces it with the sheet's real factor
    // and unit.
    cxDBRadioGroup1 = Radio(Panel4, QStringLiteral("cxDBRadioGroup1"), QStringLiteral("Consumo Previsto a cada"), fonte,
                            QStringLiteral("TIPO_CONSUMO_PREVISTO"), {QStringLiteral("Fator"), QStringLiteral("Peso Produzido")},
                            {QStringLiteral("F"), QStringLiteral("U")}, 1);
    // The letters do not match those of the group above: "U" means pieces here but produced weight
    // in TIPO_CONSUMO_PREVISTO, while produced weight here is "P". Don't share one list between
    // the two.
    gruopunidadeproduzido = Radio(Panel4, QStringLiteral("gruopunidadeproduzido"), QStringLiteral("Consumo Teórico a cada"),
                                  fonte, QStringLiteral("TIPO_CONSUMO_REAL"),
                                  {QStringLiteral("Fator"), QStringLiteral("Peças Produzida"), QStringLiteral("Peso Produzido")},
                                  {QStringLiteral("F"), QStringLiteral("U"), QStringLiteral("P")}, 1);
    l4->addWidget(txtUnidade);
    l4->addWidget(new QLabel(QStringLiteral("X"), Panel4));
    l4->addWidget(cxDBRadioGroup1);
    l4->addWidget(gruopunidadeproduzido);
    raiz->addWidget(Panel4);

    pnlTipoItem = new ui::Panel(Client(), QStringLiteral("pnlTipoItem"));
    auto* lt = new QGridLayout(pnlTipoItem);
    lt->setContentsMargins(0, 0, 0, 0);
    rdgFormaConsumo = Radio(pnlTipoItem, QStringLiteral("rdgFormaConsumo"), QStringLiteral("Forma Consumo"), fonte,
                            QStringLiteral("FORMA_CONSUMO"), {QStringLiteral("Entrada da Produção"), QStringLiteral("Requisição")},
                            {QStringLiteral("P"), QStringLiteral("R")}, 2);
    rdgFormaConsumo->OnClick = [this](QObject*) { rdgFormaConsumoClick(); };
    cbxAlteraProducao = Marca(pnlTipoItem, QStringLiteral("cbxAlteraProducao"), QStringLiteral("Sofrer Alteração Produção"),
                              fonte, QStringLiteral("ALTERACAO_PRODUCAO"));
    cbxAlteraProducao->OnClick = [this](QObject*) { cbxAlteraProducaoClick(); };
    chkGerarItensSubOP = Marca(pnlTipoItem, QStringLiteral("chkGerarItensSubOP"),
                               QStringLiteral("Gerar Itens Substitutos na Ordem de Produção"), fonte,
                               QStringLiteral("GERA_ITEM_SUB_OP"));
    // Shares the handler of cbxAlteraProducao, which looks only at ALTERACAO_PRODUCAO, not at this
    // box's own field.
    chkGerarItensSubOP->OnClick = [this](QObject*) { cbxAlteraProducaoClick(); };
    pnlEspecie = new ui::Panel(pnlTipoItem, QStringLiteral("pnlEspecie"));
    auto* le = new QHBoxLayout(pnlEspecie);
    le->setContentsMargins(0, 0, 0, 0);
    rdgEspecie = Radio(pnlEspecie, QStringLiteral("rdgEspecie"), QStringLiteral("Espécie"), fonte, QStringLiteral("ESPECIE"),
                       {QStringLiteral("Embalagem"), QStringLiteral("Outros Insumos"), QStringLiteral("Matéria-Prima")},
                       {QStringLiteral("E"), QStringLiteral("I"), QStringLiteral("M")}, 3);
    rdgEspecie->OnClick = [this](QObject*) { rdgEspecieClick(); };
    le->addWidget(rdgEspecie);
    // Kept in its own panel because rdgEspecieClick shows it only for the species "E".
    pnlTipoEmbalagem = new ui::Panel(pnlTipoItem, QStringLiteral("pnlTipoEmbalagem"));
    auto* lte = new QHBoxLayout(pnlTipoEmbalagem);
    lte->setContentsMargins(0, 0, 0, 0);
    rdgTipoEmbalagem = Radio(pnlTipoEmbalagem, QStringLiteral("rdgTipoEmbalagem"), QStringLiteral("Tipo Embalagem"), fonte,
                             QStringLiteral("TIPO_EMBALAGEM"), {QStringLiteral("Primária"), QStringLiteral("Secundária")},
                             {QStringLiteral("P"), QStringLiteral("S")}, 2);
    lte->addWidget(rdgTipoEmbalagem);
    lt->addWidget(rdgFormaConsumo, 0, 0);
    lt->addWidget(cbxAlteraProducao, 1, 0);
    lt->addWidget(chkGerarItensSubOP, 2, 0);
    lt->addWidget(pnlEspecie, 0, 1);
    lt->addWidget(pnlTipoEmbalagem, 1, 1, 2, 1);
    raiz->addWidget(pnlTipoItem);

    // Substitutes.
    Q_Item_substituto.Name = QStringLiteral("Q_Item_substituto");
    Q_Item_substituto.SQL.Assign(Linhas(kSqlSubstitutos));
    // Inserts and deletes stay in memory until ApplyUpdates sends them through
    // Upd_Item_substituto; this is what lets b_ExcluiItemClick take back a delete that failed.
    Q_Item_substituto.CachedUpdates = true;
    Q_Item_substituto.UpdateObj = &Upd_Item_substituto;
    // There is no update statement, since substitutes are only added or removed and the grid is
    // read-only. NOME is left out because it belongs to the material table.
    Upd_Item_substituto.InsertSQL.Assign(
        {QStringLiteral("insert into ORVEX_PCP.FICHA_TECNICA_ITEM_SUB"),
         QStringLiteral("  (ID_FICHA_TECNICA_ITEM_SUB, ID_FICHA_TECNICA_ITEM, CODIGO_MATERIAL)"),
         QStringLiteral("values"),
         QStringLiteral("  (:ID_FICHA_TECNICA_ITEM_SUB, :ID_FICHA_TECNICA_ITEM, :CODIGO_MATERIAL)")});
    Upd_Item_substituto.DeleteSQL.Assign({QStringLiteral("delete from ORVEX_PCP.FICHA_TECNICA_ITEM_SUB"),
                                          QStringLiteral("where ID_FICHA_TECNICA_ITEM_SUB = :OLD_ID_FICHA_TECNICA_ITEM_SUB")});
    grpItemSubstituto = new QGroupBox(QStringLiteral("Itens Substitutos"), Client());
    grpItemSubstituto->setObjectName(QStringLiteral("grpItemSubstituto"));
    auto* lg = new QVBoxLayout(grpItemSubstituto);
    cxGridItemSub = new ui::GridView(grpItemSubstituto, QStringLiteral("cxGridItemSub"), QStringLiteral("cxGridItemSubView"));
    cxGridItemSub->View()->AddColumn(QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("Código"), 80);
    cxGridItemSub->View()->AddColumn(QStringLiteral("NOME"), QStringLiteral("Descrição"), 380);
    cxGridItemSub->View()->SetReadOnly(true);
    cxGridItemSub->View()->SetDataSource(&DS_Item_substituto);
    auto* lb = new QHBoxLayout;
    b_AdicionaItem = new ui::SpeedButton(grpItemSubstituto, QStringLiteral("b_AdicionaItem"), QStringLiteral("Inclui Item"));
    b_AdicionaItem->OnClick = [this](QObject*) { b_AdicionaItemClick(); };
    b_ExcluiItem = new ui::SpeedButton(grpItemSubstituto, QStringLiteral("b_ExcluiItem"), QStringLiteral("Exclui Item"));
    b_ExcluiItem->OnClick = [this](QObject*) { b_ExcluiItemClick(); };
    lb->addWidget(b_AdicionaItem);
    lb->addWidget(b_ExcluiItem);
    lb->addStretch(1);
    lg->addWidget(cxGridItemSub);
    lg->addLayout(lb);
    raiz->addWidget(grpItemSubstituto, 1);
    raiz->addStretch(0);

    SetActiveControl(AdrockDBRadioGroup1);

    // These handlers capture this and are set on a dataset the window does not own, so the
    // destructor has to take them off again.
    db::Query& q = itens.Q_Item;
    q.OnNewRecord = [this](db::DataSet& ds) { Q_ItemNewRecord(ds); };
    q.AfterEdit = [this](db::DataSet& ds) { Q_ItemAfterEdit(ds); };
    q.BeforePost = [this](db::DataSet& ds) { Q_ItemBeforePost(ds); };
    q.AfterPost = [this](db::DataSet& ds) { Q_ItemAfterPost(ds); };
}

// Q_Item outlives the window. Without this reset, the next insert, edit or post on it would call
// into a destroyed object.
TF_FichaTecnicaDetalheItem::~TF_FichaTecnicaDetalheItem() {
    db::Query& q = itens_.Q_Item;
    q.OnNewRecord = nullptr;
    q.AfterEdit = nullptr;
    q.BeforePost = nullptr;
    q.AfterPost = nullptr;
}

// Tells whether Q_Item accepts field writes. Handlers that fill its fields check this first,
// because the window can also show a record that is merely being browsed.
bool TF_FichaTecnicaDetalheItem::EditandoItem() const {
    const auto s = itens_.Q_Item.State();
    return s == db::DataSetState::Edit || s == db::DataSetState::Insert;
}

// Empties the given fields of the item, and does nothing while the item is not being edited or
// inserted.
void TF_FichaTecnicaDetalheItem::Limpa(const QStringList& campos) {
    if (!EditandoItem()) return;
    for (const QString& c : campos) itens_.Q_Item.FieldByName(c).Clear();
}

// Locks or unlocks an edit and shows it by colour. Unlocking assigns an empty palette, which
// returns the edit to its inherited colours instead of a fixed white.
void TF_FichaTecnicaDetalheItem::Somente(ui::DBEdit* e, bool somenteLeitura) {
    e->SetReadOnly(somenteLeitura);
    if (somenteLeitura) ui::SetColor(e, clMenu);
    else e->setPalette(QPalette());
}

// Writes the sheet's factor and unit as the caption of the "F" option in both groups: FATOR 100
// with unit KG reads "100 KG". The stored values must repeat those of the constructor in the same
// order, or existing records would select the wrong button.
void TF_FichaTecnicaDetalheItem::AtualizaLegendaFator() {
    if (!itens_.Q_Item.Active()) return;
    const QString texto = QStringLiteral("%1 %2").arg(itens_.Q_Item.FieldByName(QStringLiteral("FATOR")).DisplayText(),
                                                      itens_.Q_Item.FieldByName(QStringLiteral("DESC_UNIDADE_MEDIDA_FICHA_TEC")).AsString());
    cxDBRadioGroup1->SetItems({texto, QStringLiteral("Peso Produzido")}, {QStringLiteral("F"), QStringLiteral("U")});
    gruopunidadeproduzido->SetItems({texto, QStringLiteral("Peças Produzida"), QStringLiteral("Peso Produzido")},
                                    {QStringLiteral("F"), QStringLiteral("U"), QStringLiteral("P")});
}

// ---------------------------------------------------------------- show and type

void TF_FichaTecnicaDetalheItem::FormShow() {
    // Puts every dependent widget in step with the record, since no click has happened yet to do
    // it. AplicaTipo must come before DBEdit1Exit: it clears DESCRICAO_MATERIAL on an item being
    // edited and unlocks a component's unit, and the exit then reads the name back and locks the
    // unit again if there are no conversions.
    TF_DetailGrid5::FormShow();
    // While this is false, cbxAlteraProducaoClick does not refuse an unmarked box, so loading a
    // record cannot raise the message.
    mostrando_ = false;
    db::Query& q = itens_.Q_Item;
    AplicaTipo(q.FieldByName(QStringLiteral("TIPO")).AsString());
    AdrockDBRadioGroup1->setEnabled(true);
    AbreSubstitutos();
    // The type can be chosen only while the item is new; an item already stored keeps its type.
    if (q.State() != db::DataSetState::Insert) {
        DBEdit1Exit();
        AdrockDBRadioGroup1->setEnabled(false);
    }
    grpItemSubstituto->setVisible(q.FieldByName(QStringLiteral("ALTERACAO_PRODUCAO")).AsInteger() == 1);
    // Groups and components hide the sequence panel, so for them the focus falls to DBEdit1.
    if (ui::CanFocus(dbeSequencia)) dbeSequencia->setFocus(Qt::OtherFocusReason);
    else if (ui::CanFocus(DBEdit1)) DBEdit1->setFocus(Qt::OtherFocusReason);
    rdgEspecieClick();
    rdgFormaConsumoClick();
    AtualizaLegendaFator();
    mostrando_ = true;
}

void TF_FichaTecnicaDetalheItem::AdrockDBRadioGroup1Click() {
    AplicaTipo(itens_.Q_Item.FieldByName(QStringLiteral("TIPO")).AsString());
}

// Adapts the window to the item type. "G" is handled first and returns early; "C" is a component,
// and any other value, an empty one included, is treated as a material. When the item is being
// edited, fields belonging to the other types are cleared so that no leftover code is saved with
// it.
void TF_FichaTecnicaDetalheItem::AplicaTipo(const QString& tipo) {
    db::DataSource* fonte = &itens_.DS_Item;
    db::Query& q = itens_.Q_Item;
    if (tipo == QLatin1String("G")) {
        pnlSequencia->setVisible(false);
        lbTipo->setText(QStringLiteral("Descrição"));
        // A group has no code, only free text, so the code edit is widened and becomes its
        // description.
        DBEdit1->Bind(fonte, QStringLiteral("DESCRICAO"));
        DBEdit1->setFixedWidth(355);
        DBText1->setVisible(false);
        b_Pesquisa->setVisible(false);
        Limpa({QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("DESCRICAO_MATERIAL"),
               QStringLiteral("DESCRICAO_FICHA_COMPONENTE"), QStringLiteral("ID_FICHA_TECNICA_COMPONENTE"),
               QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("DESC_UNIDADE_MEDIDA"), QStringLiteral("ID_PROCESSO"),
               QStringLiteral("DESCRICAO_PROCESSO"), QStringLiteral("ID_COR"), QStringLiteral("DESCRICAO_COR")});
        // Both consumptions become 0 rather than null, and the edits are then locked so they stay
        // that way.
        if (EditandoItem()) {
            q.FieldByName(QStringLiteral("QUANTIDADE")).SetValue(0);
            q.FieldByName(QStringLiteral("CONSUMO_REAL")).SetValue(0);
        }
        for (ui::DBEdit* e : {DBEdit2, DBEdit3, DBEdit5, DBEdit6}) Somente(e, true);
        b_PesquisaUnidade->setEnabled(false);
        b_PesquisaProcesso->setEnabled(false);
        // A group keeps no colour rows. The delete goes through its own query on Q_Item's database
        // and runs at once, not with the item's cached updates; it is skipped while the item has
        // no key.
        if (q.Active() && !q.FieldByName(QStringLiteral("ID_FICHA_TECNICA_ITEM")).IsNull()) {
            db::Query del(q.GetDatabase());
            del.SQL.Assign(Linhas(kSqlExcluiCores));
            del.ParamByName(QStringLiteral("id_ficha_tecnica_item")).Value =
                q.FieldByName(QStringLiteral("ID_FICHA_TECNICA_ITEM")).Value();
            del.ExecSQL();
        }
        Panel4->setVisible(false);
        pnlTipoItem->setVisible(false);
        return;
    }
    const bool componente = tipo == QLatin1String("C");
    pnlSequencia->setVisible(!componente);
    lbTipo->setText(componente ? QStringLiteral("Componente") : QStringLiteral("Material"));
    // Edit and description text must be rebound as a pair, otherwise the code of one type would
    // appear beside the name of another.
    DBEdit1->Bind(fonte, componente ? QStringLiteral("ID_FICHA_TECNICA_COMPONENTE") : QStringLiteral("CODIGO_MATERIAL"));
    DBEdit1->setFixedWidth(71);
    DBText1->Bind(fonte, componente ? QStringLiteral("DESCRICAO_FICHA_COMPONENTE") : QStringLiteral("DESCRICAO_MATERIAL"));
    DBText1->setVisible(true);
    b_Pesquisa->setVisible(true);
    // For a material, CODIGO_MATERIAL is kept but DESCRICAO_MATERIAL is cleared; DBEdit1Exit looks
    // the name up again from the code.
    if (componente)
        Limpa({QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("DESCRICAO_MATERIAL"), QStringLiteral("DESCRICAO")});
    else
        Limpa({QStringLiteral("DESCRICAO"), QStringLiteral("DESCRICAO_MATERIAL"), QStringLiteral("DESCRICAO_FICHA_COMPONENTE"),
               QStringLiteral("ID_FICHA_TECNICA_COMPONENTE")});
    // A material takes its material's unit; a component's unit is chosen.
    Somente(DBEdit2, !componente);
    b_PesquisaUnidade->setEnabled(componente);
    // "?" stands in until a unit is known, so txtUnidade is not blank beside the consumption.
    // DBEdit1Exit or DBEdit2Exit overwrites it.
    if (EditandoItem() && q.FieldByName(QStringLiteral("DESC_UNIDADE_MEDIDA")).AsString().isEmpty())
        q.FieldByName(QStringLiteral("DESC_UNIDADE_MEDIDA")).SetValue(QStringLiteral("?"));
    // Undoes the locking done for a group, as the user can switch types back and forth on a new
    // item.
    for (ui::DBEdit* e : {DBEdit3, DBEdit5, DBEdit6}) Somente(e, false);
    b_PesquisaProcesso->setEnabled(true);
    Panel4->setVisible(true);
    pnlTipoItem->setVisible(!componente);
}

// ---------------------------------------------------------------- exits and searches

void TF_FichaTecnicaDetalheItem::DBEdit1Exit() {
    // Looks up the typed code and fills in name and unit. Only "M" and "C" have a code; for a
    // group the edit holds free text and nothing is looked up. FormShow and b_PesquisaClick also
    // call it directly.
    if (!EditandoItem()) return;
    db::Query& q = itens_.Q_Item;
    const QString tipo = q.FieldByName(QStringLiteral("TIPO")).AsString();
    if (tipo == QLatin1String("M")) {
        auto m = Abre(kSqlMaterial, {{QStringLiteral("codigo_material"), q.FieldByName(QStringLiteral("CODIGO_MATERIAL")).Value()}});
        // A code that is not found writes an empty value to the name and, below, to the unit, so
        // nothing from the previous material remains.
        q.FieldByName(QStringLiteral("DESCRICAO_MATERIAL")).SetValue(m->IsEmpty() ? QVariant() : m->FieldValue(QStringLiteral("NOME")));
        const QVariant und = m->IsEmpty() ? QVariant() : m->FieldValue(QStringLiteral("CODIGO_UNIDADE_MEDIDA"));
        // The unit's code also serves as its description: a material in KG gets "KG" in both
        // fields.
        q.FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).SetValue(und);
        q.FieldByName(QStringLiteral("DESC_UNIDADE_MEDIDA")).SetValue(und);
    } else if (tipo == QLatin1String("C")) {
        auto c = Abre(kSqlComponente,
                      {{QStringLiteral("id_ficha_tecnica"), q.FieldByName(QStringLiteral("ID_FICHA_TECNICA_COMPONENTE")).Value()}});
        q.FieldByName(QStringLiteral("DESCRICAO_FICHA_COMPONENTE"))
            .SetValue(c->IsEmpty() ? QVariant() : c->FieldValue(QStringLiteral("DESCRICAO")));
        const QVariant und = c->IsEmpty() ? QVariant() : c->FieldValue(QStringLiteral("CODIGO_UNIDADE_MEDIDA"));
        // The emptiness test comes first because an unknown component has no row to read the count
        // from; it then counts as having no conversions.
        const bool conversoes = !c->IsEmpty() && c->FieldByName(QStringLiteral("TEM_CONVERSAO")).AsInteger() > 0;
        if (conversoes) {
            Somente(DBEdit2, false);
            b_PesquisaUnidade->setEnabled(true);
            // With conversions, a unit already chosen on a stored item is kept, and the
            // component's own unit is only the default. For a component in KG, an existing item
            // saved in G stays in G, while a newly inserted one starts with KG.
            if (q.State() == db::DataSetState::Insert || q.FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).IsNull()) {
                q.FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).SetValue(und);
                q.FieldByName(QStringLiteral("DESC_UNIDADE_MEDIDA")).SetValue(und);
            }
        } else {
            // Without conversions the component's own unit is the only one possible, so it
            // replaces whatever was there and the field is locked.
            q.FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).SetValue(und);
            q.FieldByName(QStringLiteral("DESC_UNIDADE_MEDIDA")).SetValue(und);
            Somente(DBEdit2, true);
            b_PesquisaUnidade->setEnabled(false);
        }
    }
}

void TF_FichaTecnicaDetalheItem::DBEdit2Exit() {
    // The description shown next to the consumption is the unit code itself, so it is copied
    // without a database lookup.
    if (!EditandoItem()) return;
    db::Query& q = itens_.Q_Item;
    q.FieldByName(QStringLiteral("DESC_UNIDADE_MEDIDA")).SetValue(q.FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).Value());
}

void TF_FichaTecnicaDetalheItem::DBEdit3Exit() {
    // Refreshes the process name from the typed id, which keeps DBText2 in step with DBEdit3.
    if (!EditandoItem()) return;
    db::Query& q = itens_.Q_Item;
    q.FieldByName(QStringLiteral("DESCRICAO_PROCESSO"))
        .SetValue(BuscaCampo(QStringLiteral("orvex_pcp.processo"), QStringLiteral("descricao"), QStringLiteral("id_processo"),
                             QString(), q.FieldByName(QStringLiteral("ID_PROCESSO")).Value()));
}

namespace {
// A search of the item window: the chosen value, or an invalid one.
QVariant Pesquisa(const QString& sql) {
    // With no search window available the result is an invalid value, which callers treat like a
    // search closed without a choice.
    if (!F_PesquisaGlobal5) return {};
    return F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch);
}
}  // namespace

// Offers sheets for a component and materials otherwise, then stores the choice in the field that
// DBEdit1 is bound to.
void TF_FichaTecnicaDetalheItem::b_PesquisaClick() {
    DBEdit1->setFocus(Qt::OtherFocusReason);
    db::Query& q = itens_.Q_Item;
    const bool componente = q.FieldByName(QStringLiteral("TIPO")).AsString() == QLatin1String("C");
    QString sql;
    if (componente) {
        // The current sheet is left out of the list so it cannot be picked as its own component.
        // The id is formatted with 'f' and no decimals because the default format would turn
        // 1234567 into 1.23457e+06.
        sql = QStringLiteral("select id_ficha_tecnica \"Código\", descricao \"Descrição\" from orvex_pcp.ficha_tecnica "
                             "where tipo = 'C' and id_ficha_tecnica <> %1")
                  .arg(QString::number(q.FieldByName(QStringLiteral("ID_FICHA_TECNICA")).AsFloat(), 'f', 0));
    } else {
        sql = QStringLiteral("select codigo_material \"Código\", nome \"Descrição\" from orvex_mat.material");
    }
    const QVariant v = Pesquisa(sql);
    if (!v.isValid() || v.isNull() || !EditandoItem()) return;
    q.FieldByName(componente ? QStringLiteral("ID_FICHA_TECNICA_COMPONENTE") : QStringLiteral("CODIGO_MATERIAL")).SetValue(v);
    // The value was set in the dataset, not typed, so the lookup of name and unit is called by
    // hand.
    DBEdit1Exit();
}

void TF_FichaTecnicaDetalheItem::b_PesquisaUnidadeClick() {
    DBEdit2->setFocus(Qt::OtherFocusReason);
    db::Query& q = itens_.Q_Item;
    QString sql = QStringLiteral("select codigo_unidade_medida \"Código\", descricao \"Descrição\" from orvex_mat.unidade_medida");
    // A component may use only its own unit or one registered for it as a conversion; other types
    // see the full unit list. A single arg call fills both %1 places, and the union drops a unit
    // that is in both tables.
    if (q.FieldByName(QStringLiteral("TIPO")).AsString() == QLatin1String("C")) {
        const QString id = QString::number(q.FieldByName(QStringLiteral("ID_FICHA_TECNICA_COMPONENTE")).AsFloat(), 'f', 0);
        sql += QStringLiteral(" where codigo_unidade_medida in (select u.codigo_unidade_medida from orvex_pcp.ficha_tecnica_unidade u "
                              "where u.id_ficha_tecnica = %1 union select f.codigo_unidade_medida from orvex_pcp.ficha_tecnica f "
                              "where f.id_ficha_tecnica = %1)")
                   .arg(id);
    }
    const QVariant v = Pesquisa(sql);
    if (!v.isValid() || v.isNull() || !EditandoItem()) return;
    q.FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).SetValue(v);
    // Same rule as DBEdit2Exit: code and description carry one value.
    q.FieldByName(QStringLiteral("DESC_UNIDADE_MEDIDA")).SetValue(v);
}

void TF_FichaTecnicaDetalheItem::b_PesquisaProcessoClick() {
    DBEdit3->setFocus(Qt::OtherFocusReason);
    const QVariant v = Pesquisa(QStringLiteral("select id_processo \"Código\", descricao \"Descrição\" from orvex_pcp.processo"));
    // Leaves the process untouched when nothing was chosen or the item is not open for editing.
    if (!v.isValid() || v.isNull() || !EditandoItem()) return;
    itens_.Q_Item.FieldByName(QStringLiteral("ID_PROCESSO")).SetValue(v);
    DBEdit3Exit();
}

void TF_FichaTecnicaDetalheItem::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    // F3 acts as the search button of whichever code field has the focus; on other widgets the key
    // passes through unhandled.
    if (key != Qt::Key_F3) return;
    QWidget* ativo = ActiveControl();
    ui::SpeedButton* b = ativo == DBEdit1 ? b_Pesquisa : ativo == DBEdit2 ? b_PesquisaUnidade
                                                       : ativo == DBEdit3 ? b_PesquisaProcesso : nullptr;
    if (b) TeclaPesquisa(key, ativo, b);
}

// ---------------------------------------------------------------- substitutes

void TF_FichaTecnicaDetalheItem::AbreSubstitutos() {
    // The query is closed first so that Open reads again with the new key. For an item without a
    // key the comparison with null matches no row, and the list is simply empty.
    Q_Item_substituto.Close();
    Q_Item_substituto.ParamByName(QStringLiteral("id_ficha_tecnica_item")).Value =
        itens_.Q_Item.FieldByName(QStringLiteral("ID_FICHA_TECNICA_ITEM")).Value();
    Q_Item_substituto.Open();
}

// Lists materials that can still become substitutes: those already saved for this item are left
// out, and so is the item's own material. For item 15 with material 200 the select excludes item
// 15's substitutes and adds "and m.codigo_material <> 200".
void TF_FichaTecnicaDetalheItem::b_AdicionaItemClick() {
    db::Query& q = itens_.Q_Item;
    QString sql = QStringLiteral("select m.codigo_material \"Código\", m.nome \"Descrição\" from orvex_mat.material m "
                                 "where m.codigo_material not in (select s.codigo_material from orvex_pcp.ficha_tecnica_item_sub s "
                                 "where s.id_ficha_tecnica_item = %1)")
                      .arg(QString::number(q.FieldByName(QStringLiteral("ID_FICHA_TECNICA_ITEM")).AsFloat(), 'f', 0));
    // Only a material item has a code to exclude; a null one would be formatted as a number and
    // filter on a meaningless value.
    if (q.FieldByName(QStringLiteral("TIPO")).AsString() == QLatin1String("M") &&
        !q.FieldByName(QStringLiteral("CODIGO_MATERIAL")).IsNull())
        sql += QStringLiteral(" and m.codigo_material <> %1")
                   .arg(QString::number(q.FieldByName(QStringLiteral("CODIGO_MATERIAL")).AsFloat(), 'f', 0));
    // Added last because the optional condition above has to come before the order clause.
    sql += QStringLiteral(" order by m.nome");
    const QVariant v = Pesquisa(sql);
    if (!v.isValid() || v.isNull()) return;
    AdicionaSubstituto(v);
}

// Saves the item if it is open, then inserts one substitute and writes it to the database straight
// away.
void TF_FichaTecnicaDetalheItem::AdicionaSubstituto(const QVariant& codigoMaterial) {
    db::Query& q = itens_.Q_Item;
    if (EditandoItem()) {
        // The item is written first: its substitutes refer to it.
        q.Post();
        // Post has only changed the cached record; this call sends it to the database. If
        // Q_ItemBeforePost refuses the item, its Abort leaves the method before this point and no
        // substitute is created.
        q.ApplyUpdates();
        q.CommitUpdates();
        // Returns to editing so the user can go on with the item; this also triggers
        // Q_ItemAfterEdit.
        q.Edit();
    }
    Q_Item_substituto.Insert();
    Q_Item_substituto.FieldByName(QStringLiteral("ID_FICHA_TECNICA_ITEM_SUB"))
        .SetValue(ProximaSequencia(QStringLiteral("orvex_pcp.sq_ficha_tecnica_item_sub")));
    Q_Item_substituto.FieldByName(QStringLiteral("ID_FICHA_TECNICA_ITEM")).SetValue(q.FieldByName(QStringLiteral("ID_FICHA_TECNICA_ITEM")).Value());
    Q_Item_substituto.FieldByName(QStringLiteral("CODIGO_MATERIAL")).SetValue(codigoMaterial);
    // The row is not read again after the insert, so the name that normally comes from the join is
    // filled in here for the grid.
    Q_Item_substituto.FieldByName(QStringLiteral("NOME")).SetValue(BuscaCampo(
        QStringLiteral("orvex_mat.material"), QStringLiteral("nome"), QStringLiteral("codigo_material"), QString(), codigoMaterial));
    Q_Item_substituto.Post();
    Q_Item_substituto.ApplyUpdates();
    Q_Item_substituto.CommitUpdates();
}

// Deletes the selected substitute and writes the change at once; with no list or an empty one it
// does nothing.
void TF_FichaTecnicaDetalheItem::b_ExcluiItemClick() {
    if (!Q_Item_substituto.Active() || Q_Item_substituto.IsEmpty()) return;
    try {
        Q_Item_substituto.Delete();
        Q_Item_substituto.ApplyUpdates();
    } catch (const db::DatabaseError& e) {
        // A row changed or removed by another user is handed to its own refusal routine; other
        // database errors go on to the lines below.
        if (e.IsConcurrentChange()) RecusaListaAlteradaPorOutro(Q_Item_substituto, e);
        // Drops the pending delete, so the row returns to the list instead of being sent again
        // with the next ApplyUpdates. The error is then passed on to the caller.
        Q_Item_substituto.CancelUpdates();
        throw;
    }
    // Reached only after a successful write, since it makes the cached delete final.
    Q_Item_substituto.CommitUpdates();
}

// Shows the substitutes group only while the item allows changes in production, and refuses to
// unmark the box while substitutes exist, as they would be hidden but still stored.
void TF_FichaTecnicaDetalheItem::cbxAlteraProducaoClick() {
    db::Query& q = itens_.Q_Item;
    const bool marcado = q.FieldByName(QStringLiteral("ALTERACAO_PRODUCAO")).AsInteger() == 1;
    // The refusal needs all of these at once: box unmarked, substitutes in the open list, a record
    // that is not new, and a window that has finished showing.
    if (!marcado && Q_Item_substituto.Active() && !Q_Item_substituto.IsEmpty() &&
        q.State() != db::DataSetState::Insert && mostrando_) {
        app::MessageDlg(QStringLiteral("Atenção! Não é permitido desmarcar o parâmetro \"%1\" sem antes excluir os itens Substitutos!")
                            .arg(cbxAlteraProducao->text()),
                        app::MsgType::Error, app::mbOK);
        // Puts the mark back before stopping, so field and box agree again; Abort then skips the
        // line that would hide the group.
        if (EditandoItem()) q.FieldByName(QStringLiteral("ALTERACAO_PRODUCAO")).SetValue(1);
        orvex::Abort();
    }
    grpItemSubstituto->setVisible(marcado);
}

void TF_FichaTecnicaDetalheItem::rdgFormaConsumoClick() {
    // Generating substitutes in the production order is offered only when consumption is by
    // requisition ("R").
    chkGerarItensSubOP->setVisible(itens_.Q_Item.FieldByName(QStringLiteral("FORMA_CONSUMO")).AsString() == QLatin1String("R"));
}

void TF_FichaTecnicaDetalheItem::rdgEspecieClick() {
    // Primary or secondary packaging is asked only when the species is packaging ("E").
    pnlTipoEmbalagem->setVisible(itens_.Q_Item.FieldByName(QStringLiteral("ESPECIE")).AsString() == QLatin1String("E"));
}

// ---------------------------------------------------------------- "Novo"

void TF_FichaTecnicaDetalheItem::B_NovoClick() {
    // Saves the current item and starts another in the same window. The type group is released
    // first because FormShow disables it for stored items.
    AdrockDBRadioGroup1->SetReadOnly(false);
    AdrockDBRadioGroup1->setEnabled(true);
    ExecutaOnExit();
    Grava();
    if (arvore_) {
        // After an edit, the tree node is refreshed and the window switches to insert mode with no
        // current node. When it was already inserting, CurrentNode is kept, so the next item gets
        // the same parent.
        if (operacao != QLatin1String("N")) {
            arvore_->AlteraItemTreeView(CurrentNode);
            CurrentNode = nullptr;
            operacao = QStringLiteral("N");
        } else {
            arvore_->IncluiItemTreeView(CurrentNode);
        }
    } else if (operacao != QLatin1String("N")) {
        CurrentNode = nullptr;
        operacao = QStringLiteral("N");
    }
    // CurrentNode and operacao must be settled by now, because Q_ItemNewRecord reads both to find
    // the new item's parent.
    Novo();
    RunShowHandler(B_Novo);
}

// ---------------------------------------------------------------- Q_Item's events

void TF_FichaTecnicaDetalheItem::Q_ItemNewRecord(db::DataSet& ds) {
    // Stays 0 when the window is not in insert mode or the current node carries no option.
    // Otherwise the new item is placed under the node's item.
    double pai = 0;
    if (operacao == QLatin1String("N")) {
        if (const TOption* o = TArvoreFichaTecnica::Opcao(CurrentNode)) pai = o->IdFichaTecnicaItem;
    }
    ficha::NovoItem(ds, ficha_.FieldByName(QStringLiteral("ID_FICHA_TECNICA")).AsFloat(), pai,
                    ficha_.FieldByName(QStringLiteral("FATOR")).Value(),
                    ficha_.FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).Value());
    // The new record has a different key, so the list is reopened; otherwise it would still show
    // the previous item's substitutes.
    AbreSubstitutos();
}

// Copies factor and unit from the sheet each time editing starts, as they may have changed since
// the item was read. AtualizaLegendaFator builds its captions from these two fields.
void TF_FichaTecnicaDetalheItem::Q_ItemAfterEdit(db::DataSet& ds) {
    ds.FieldByName(QStringLiteral("FATOR")).SetValue(ficha_.FieldByName(QStringLiteral("FATOR")).Value());
    ds.FieldByName(QStringLiteral("DESC_UNIDADE_MEDIDA_FICHA_TEC"))
        .SetValue(ficha_.FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).Value());
}

void TF_FichaTecnicaDetalheItem::Q_ItemBeforePost(db::DataSet& ds) {
    // Validation comes first and derived values are worked out only for a record that passed it.
    // Either step can return a refusal with a message and, optionally, the object name of the
    // field to correct.
    auto recusa = ficha::ValidaItem(ds);
    if (!recusa) recusa = ficha::DerivaItem(ds);
    if (!recusa) return;
    app::MessageDlg(recusa->mensagem, recusa->tipo, app::mbOK);
    // The search is by object name, so renaming a widget in the constructor without changing the
    // rules loses the focus; the message still appears.
    if (!recusa->foco.isEmpty())
        if (auto* w = findChild<QWidget*>(recusa->foco); w && ui::CanFocus(w)) w->setFocus(Qt::OtherFocusReason);
    // Stops the post, leaving the record open with what the user typed.
    orvex::Abort();
}

void TF_FichaTecnicaDetalheItem::Q_ItemAfterPost(db::DataSet&) {
    // Marks the tree as having saved something; opened without a tree, there is nobody to tell.
    if (arvore_) arvore_->gravou = true;
}
