/*
 * Runs the editing window of a technical sheet: the constructor builds the pages, queries and
 * event handlers, and FormShow then loads the current sheet into them through CarregaFicha. The
 * header fields write to the shared MainTable, whose current record gives the sheet id to the
 * detail queries and to new process and unit rows. The commands that add detail rows call
 * GravaFichaAntes first, so a sheet being edited is saved before they go on. Item commands pass
 * through the item window and then refresh the tree, while unit rows are written by the handlers
 * of Q_Unidade itself.
 */
#include "catalogue/ficha/U_FichaTecnicaDetalhe.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "C_ModoLeitura.h"
#include "C_PesquisaGlobal5.h"
#include "LigaPesquisa.h"
#include "U_ORVEX.h"
#include "app/Application.h"
#include "core/Exceptions.h"
#include "db/Transaction.h"
#include "ui/Menus.h"

namespace {

// The left join keeps a process row in the list when its process has no match; the description is
// then null. The order of the rows on the page is ORDEM, not the id.
const char* const kSqlProcesso = R"SQL(select FP.*,
       P.descricao descricao_processo
  from orvex_pcp.ficha_tecnica_processo FP
  left join orvex_pcp.processo P on P.id_processo = FP.id_processo
 where FP.id_ficha_tecnica = :id_ficha_tecnica
 order by FP.ordem)SQL";

// The unit description comes from the left join for display only, so a row stays visible even when
// its unit code has no match. No order is asked for, so the database decides it.
const char* const kSqlUnidade = R"SQL(select FU.*,
       U.descricao descricao_unidade
  from orvex_pcp.ficha_tecnica_unidade FU
  left join orvex_mat.unidade_medida U on U.codigo_unidade_medida = FU.codigo_unidade_medida
 where FU.id_ficha_tecnica = :id_ficha_tecnica)SQL";

// The inner join leaves out a colour row that has no match in the colour table.
const char* const kSqlCor = R"SQL(select FC.*,
       C.descricao descricao_cor
  from orvex_pcp.ficha_tecnica_cor FC
  join orvex_pcp.cor C on C.id_cor = FC.id_cor
 where FC.id_ficha_tecnica = :id_ficha_tecnica)SQL";

// The next free position at the end of the sheet: with orders 1, 2 and 5 it gives 6, and gaps are
// not filled. On a sheet without processes max is null, nvl makes it 0 and the result is 1.
const char* const kSqlOrdem = R"SQL(select /*PRG#7207*/ nvl(max(ordem),0) + 1 ordem from orvex_pcp.ficha_tecnica_processo 
 where id_ficha_tecnica = :id_ficha_tecnica )SQL";

QStringList Linhas(const char* sql) { return QString::fromUtf8(sql).split(QLatin1Char('\n')); }

// A width of 0 sets no fixed width, which leaves the size to the layout; the description field
// uses this to stretch across its columns.
ui::DBEdit* Campo(QWidget* pai, const QString& nome, db::DataSource* fonte, const QString& campo, int largura) {
    auto* e = new ui::DBEdit(pai, nome);
    e->Bind(fonte, campo);
    if (largura > 0) e->setFixedWidth(largura);
    return e;
}

// The sender that the button passes is dropped, so handlers can be plain methods without
// parameters. The callback is moved into the button's own lambda and lives as long as OnClick
// does.
ui::SpeedButton* Botao(QWidget* pai, const QString& nome, const QString& titulo, std::function<void()> f) {
    auto* b = new ui::SpeedButton(pai, nome, titulo);
    b->OnClick = [f = std::move(f)](QObject*) { f(); };
    return b;
}

// A menu entry that clicks its button when the button is enabled.
void Entrada(ui::PopupMenu* menu, const QString& nome, const QString& titulo, const QKeySequence& atalho,
             ui::SpeedButton* botao) {
    // The enabled state is read when the entry fires, not when the menu is built. TreeList1Change
    // therefore only has to switch the buttons, and the menu entries follow them.
    menu->Add(nome, titulo, atalho, [botao](QObject*) {
        if (botao->isEnabled()) botao->Click();
    });
}

// Insert counts as editing too: a new record also holds values not yet posted. Callers use this
// test before they set a field or save the sheet.
bool EmEdicao(const db::DataSet& ds) {
    return ds.State() == db::DataSetState::Edit || ds.State() == db::DataSetState::Insert;
}

// The document label: clicks and the hover look.
class RotuloDocumento : public QLabel {
public:
    using QLabel::QLabel;
    // Called on mouse release, not on press, and may be left empty.
    std::function<void()> OnClick;

protected:
    void enterEvent(QEnterEvent*) override { Estilo(true, QColor(Qt::darkBlue)); }
    void leaveEvent(QEvent*) override { Estilo(false, QColor(Qt::darkBlue)); }
    void mousePressEvent(QMouseEvent*) override { Estilo(true, QColor(Qt::red)); }
    void mouseReleaseEvent(QMouseEvent*) override {
        // Returns to the hover look, since the red belongs to the press alone; the colour 0, 0,
        // 128 is the same as Qt::darkBlue. The look is restored before the callback, which may
        // open a window.
        Estilo(true, QColor(0, 0, 128));
        if (OnClick) app::Guard(OnClick);
    }

private:
    // Sets bold, underline and cursor together from one flag, so the label cannot end up half
    // highlighted. The colour is separate because the pressed state keeps the hover font but turns
    // red.
    void Estilo(bool sobre, const QColor& cor) {
        QFont f = font();
        f.setBold(sobre);
        f.setUnderline(sobre);
        setFont(f);
        setCursor(sobre ? Qt::PointingHandCursor : Qt::ArrowCursor);
        ui::SetFontColor(this, cor);
    }
};

}  // namespace

// Arvore holds references to the queries of Itens, which works because Itens is declared before it
// in the class and is therefore constructed first. Keep that order. The tree widget is created
// without a parent here, as its page does not exist yet.
TF_FichaTecnicaDetalhe::TF_FichaTecnicaDetalhe(TFichaTecnicaDados& dados, QWidget* owner)
    : TF_DetailGrid5(owner, QStringLiteral("F_FichaTecnicaDetalhe")),
      Arvore(*new ui::TreeList(nullptr, QStringLiteral("TreeList1")), Itens.Q_Item, Itens.Q_ItemComponente,
             Itens.Q_LocalizaEstrutura),
      dados_(dados) {
    SetCaption(QStringLiteral("Detalhes Ficha Técnica"));
    SetClientSize(860, 600);
    db::DataSource* fonte = &dados.DS_MainTable;
    auto* raiz = new QVBoxLayout(Client());
    raiz->setContentsMargins(8, 6, 8, 8);

    auto* g = new QGridLayout;
    raiz->addLayout(g);
    DBEdit4 = Campo(Client(), QStringLiteral("DBEdit4"), fonte, QStringLiteral("CODIGO_FICHA_TECNICA"), 90);
    AdrockDBRadioGroup12 = new ui::DBRadioGroup(Client(), QStringLiteral("AdrockDBRadioGroup12"), QStringLiteral("Tipo"));
    // The captions and the stored values are matched by position: "Produto Acabado" writes P to
    // TIPO and "Componente" writes C.
    AdrockDBRadioGroup12->SetItems({QStringLiteral("Produto Acabado"), QStringLiteral("Componente")},
                                   {QStringLiteral("P"), QStringLiteral("C")});
    AdrockDBRadioGroup12->SetColumns(2);
    AdrockDBRadioGroup12->Bind(fonte, QStringLiteral("TIPO"));
    DBEdit1 = Campo(Client(), QStringLiteral("DBEdit1"), fonte, QStringLiteral("DESCRICAO"), 0);
    DBEdit2 = Campo(Client(), QStringLiteral("DBEdit2"), fonte, QStringLiteral("CODIGO_UNIDADE_MEDIDA"), 71);
    b_PesquisaUnidade = Botao(Client(), QStringLiteral("b_PesquisaUnidade"), QStringLiteral("..."),
                              [this] { b_PesquisaUnidadeClick(); });
    DBEdit3 = Campo(Client(), QStringLiteral("DBEdit3"), fonte, QStringLiteral("FATOR"), 90);
    btnAdicDocumento = Botao(Client(), QStringLiteral("btnAdicDocumento"), QStringLiteral("+"), [this] { btnAdicDocumentoClick(); });
    btnExcDocumento = Botao(Client(), QStringLiteral("btnExcDocumento"), QStringLiteral("-"), [this] { btnExcDocumentoClick(); });
    auto* rotulo = new RotuloDocumento(QStringLiteral("Nenhum"), Client());
    rotulo->setObjectName(QStringLiteral("lblNomeDocumento"));
    rotulo->OnClick = [this] { lblNomeDocumentoClick(); };
    lblNomeDocumento = rotulo;
    g->addWidget(ui::MakeLabel(Client(), QStringLiteral("lbFicha"), QStringLiteral("Ficha Técnica"), DBEdit4), 0, 0);
    g->addWidget(DBEdit4, 0, 1);
    g->addWidget(AdrockDBRadioGroup12, 0, 2, 1, 3);
    g->addWidget(ui::MakeLabel(Client(), QStringLiteral("lbDescricao"), QStringLiteral("Descrição"), DBEdit1), 1, 0);
    g->addWidget(DBEdit1, 1, 1, 1, 5);
    g->addWidget(ui::MakeLabel(Client(), QStringLiteral("lbUnidade"), QStringLiteral("Unidade Medida"), DBEdit2), 2, 0);
    auto* lu = new QHBoxLayout;
    lu->addWidget(DBEdit2);
    lu->addWidget(b_PesquisaUnidade);
    lu->addWidget(ui::MakeLabel(Client(), QStringLiteral("lbFator"), QStringLiteral("Fator"), DBEdit3));
    lu->addWidget(DBEdit3);
    lu->addStretch(1);
    g->addLayout(lu, 2, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Documento"), Client()), 2, 3);
    auto* ld = new QHBoxLayout;
    ld->addWidget(btnAdicDocumento);
    ld->addWidget(btnExcDocumento);
    ld->addWidget(lblNomeDocumento, 1);
    g->addLayout(ld, 2, 4, 1, 2);
    g->setColumnStretch(5, 1);

    PageControl1 = new ui::PageControl(Client(), QStringLiteral("PageControl1"));
    raiz->addWidget(PageControl1, 1);

    // Items.
    tabItens = new ui::TabSheet(PageControl1, QStringLiteral("tabItens"), QStringLiteral("Itens"));
    auto* li = new QVBoxLayout(tabItens);
    TreeList1 = &Arvore.TreeList1;
    // From here the page owns the tree widget that was created without a parent in the initializer
    // list, so Qt deletes it with the page.
    TreeList1->setParent(tabItens);
    ficha::PreparaTreeList(*TreeList1);
    Arvore.LigaArrasto();
    TreeList1->OnChange = [this](QObject*) { TreeList1Change(); };
    // A double click does what the alter button does, so it checks the button's state first;
    // otherwise it would get round the rights applied in TreeList1Change.
    TreeList1->OnDblClick = [this](QObject*) {
        if (b_ModificaItem->isEnabled()) b_ModificaItemClick();
    };
    li->addWidget(TreeList1, 1);
    auto* lbi = new QHBoxLayout;
    b_AdicionaItem = Botao(tabItens, QStringLiteral("b_AdicionaItem"), QStringLiteral("Inclui Item"), [this] { b_AdicionaItemClick(); });
    b_ModificaItem = Botao(tabItens, QStringLiteral("b_ModificaItem"), QStringLiteral("Altera Item"), [this] { b_ModificaItemClick(); });
    b_ExcluiItem = Botao(tabItens, QStringLiteral("b_ExcluiItem"), QStringLiteral("Exclui Item"), [this] { b_ExcluiItemClick(); });
    for (auto* b : {b_AdicionaItem, b_ModificaItem, b_ExcluiItem}) lbi->addWidget(b);
    lbi->addStretch(1);
    li->addLayout(lbi);
    PopupItem = new ui::PopupMenu(this, QStringLiteral("PopupItem"));
    Entrada(PopupItem, QStringLiteral("Adiciona2"), QStringLiteral("Adiciona"), QKeySequence(Qt::Key_Insert), b_AdicionaItem);
    Entrada(PopupItem, QStringLiteral("Modifica2"), QStringLiteral("Modifica"), QKeySequence(Qt::Key_Return), b_ModificaItem);
    Entrada(PopupItem, QStringLiteral("Exclui2"), QStringLiteral("Exclui"), QKeySequence(Qt::CTRL | Qt::Key_Delete), b_ExcluiItem);
    ui::PopupMenu::Attach(TreeList1, PopupItem);

    // Processes.
    Q_Processo.Name = QStringLiteral("Q_Processo");
    Q_Processo.SQL.Assign(Linhas(kSqlProcesso));
    // Changes to the rows stay in the query's cache until ApplyUpdates sends them through the
    // statements of Upd_Processo.
    Q_Processo.CachedUpdates = true;
    Q_Processo.UpdateObj = &Upd_Processo;
    // Only columns of the table itself are listed. DESCRICAO_PROCESSO comes from the join and must
    // stay out of the statements, while a new column of the table has to be added here, to the
    // values and to the update.
    const QString colunasProcesso = QStringLiteral(
        "ID_FICHA_TECNICA_PROCESSO, ID_FICHA_TECNICA, ID_PROCESSO, ORDEM, AGRUPAR_ORDEM_PRODUCAO, AGRUPAR_COMPONENTE, "
        "AGRUPAR_COR, EXIBIR_MATERIA_PRIMA");
    Upd_Processo.InsertSQL.Assign({QStringLiteral("insert into orvex_pcp.ficha_tecnica_processo (") + colunasProcesso + ')',
                                   QStringLiteral("values (:ID_FICHA_TECNICA_PROCESSO, :ID_FICHA_TECNICA, :ID_PROCESSO, :ORDEM, "
                                                  ":AGRUPAR_ORDEM_PRODUCAO, :AGRUPAR_COMPONENTE, :AGRUPAR_COR, :EXIBIR_MATERIA_PRIMA)")});
    // The OLD_ parameter carries the key as it was read, so the statement finds the stored row.
    // The row's id and the sheet's id are not in the set list: an edit can't move a process to
    // another sheet.
    Upd_Processo.ModifySQL.Assign(
        {QStringLiteral("update orvex_pcp.ficha_tecnica_processo set ID_PROCESSO = :ID_PROCESSO, ORDEM = :ORDEM, "
                        "AGRUPAR_ORDEM_PRODUCAO = :AGRUPAR_ORDEM_PRODUCAO, AGRUPAR_COMPONENTE = :AGRUPAR_COMPONENTE, "
                        "AGRUPAR_COR = :AGRUPAR_COR, EXIBIR_MATERIA_PRIMA = :EXIBIR_MATERIA_PRIMA"),
         QStringLiteral("where ID_FICHA_TECNICA_PROCESSO = :OLD_ID_FICHA_TECNICA_PROCESSO")});
    Upd_Processo.DeleteSQL.Assign({QStringLiteral("delete from orvex_pcp.ficha_tecnica_processo"),
                                   QStringLiteral("where ID_FICHA_TECNICA_PROCESSO = :OLD_ID_FICHA_TECNICA_PROCESSO")});
    // A new row gets its id from the sequence at once, before it is written, and is tied to the
    // current sheet. The four flags start at 0 so that the insert doesn't send them as null.
    Q_Processo.OnNewRecord = [this](db::DataSet& ds) {
        ds.FieldByName(QStringLiteral("ID_FICHA_TECNICA_PROCESSO"))
            .SetValue(ProximaSequencia(QStringLiteral("orvex_pcp.sq_ficha_tecnica_processo")));
        ds.FieldByName(QStringLiteral("ID_FICHA_TECNICA")).SetValue(IdFicha());
        for (const char* c : {"AGRUPAR_ORDEM_PRODUCAO", "AGRUPAR_COMPONENTE", "AGRUPAR_COR", "EXIBIR_MATERIA_PRIMA"})
            ds.FieldByName(QString::fromLatin1(c)).SetValue(0);
        // The order number is read from the stored rows, so a row that is still only in the cache
        // is not counted. The user sees the proposed number in the new record.
        db::Query q;
        q.SQL.Assign(Linhas(kSqlOrdem));
        q.ParamByName(QStringLiteral("id_ficha_tecnica")).Value = IdFicha();
        q.Open();
        ds.FieldByName(QStringLiteral("ORDEM")).SetValue(q.FieldByName(QStringLiteral("ORDEM")).AsFloat());
    };
    tabProcessos = new ui::TabSheet(PageControl1, QStringLiteral("tabProcessos"), QStringLiteral("Processos"));
    auto* lp = new QVBoxLayout(tabProcessos);
    DBGrid3 = new ui::DBGrid(tabProcessos, QStringLiteral("DBGrid3"));
    DBGrid3->AddColumn(QStringLiteral("ID_PROCESSO"), QStringLiteral("Processo"), 80);
    DBGrid3->AddColumn(QStringLiteral("DESCRICAO_PROCESSO"), QStringLiteral("Descrição"), 400);
    DBGrid3->AddColumn(QStringLiteral("ORDEM"), QStringLiteral("Ordem"), 70);
    DBGrid3->SetReadOnly(true);
    DBGrid3->SetDataSource(&DS_Processo);
    DBGrid3->OnDblClick = [this](QObject*) {
        if (b_ModificaProcesso->isEnabled()) b_ModificaProcesso->Click();
    };
    lp->addWidget(DBGrid3, 1);
    auto* lbp = new QHBoxLayout;
    b_AdicionaProcesso = Botao(tabProcessos, QStringLiteral("b_AdicionaProcesso"), QStringLiteral("Inclui Processo"),
                               [this] { b_AdicionaProcessoClick(); });
    b_ModificaProcesso = Botao(tabProcessos, QStringLiteral("b_ModificaProcesso"), QStringLiteral("Altera Processo"),
                               [this] { b_ModificaProcessoClick(); });
    b_ExcluiProcesso = Botao(tabProcessos, QStringLiteral("b_ExcluiProcesso"), QStringLiteral("Exclui Processo"),
                             [this] { b_ExcluiProcessoClick(); });
    for (auto* b : {b_AdicionaProcesso, b_ModificaProcesso, b_ExcluiProcesso}) lbp->addWidget(b);
    lbp->addStretch(1);
    lp->addLayout(lbp);
    PopupProcesso = new ui::PopupMenu(this, QStringLiteral("PopupProcesso"));
    Entrada(PopupProcesso, QStringLiteral("Adiciona3"), QStringLiteral("Adiciona"), QKeySequence(Qt::Key_Insert), b_AdicionaProcesso);
    Entrada(PopupProcesso, QStringLiteral("Modifica3"), QStringLiteral("Modifica"), QKeySequence(Qt::Key_Return), b_ModificaProcesso);
    Entrada(PopupProcesso, QStringLiteral("Exclui3"), QStringLiteral("Exclui"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
            b_ExcluiProcesso);
    ui::PopupMenu::Attach(DBGrid3, PopupProcesso);

    // Unit conversions: edited in the grid, each posted row written at once.
    Q_Unidade.Name = QStringLiteral("Q_Unidade");
    Q_Unidade.SQL.Assign(Linhas(kSqlUnidade));
    Q_Unidade.CachedUpdates = true;
    Q_Unidade.UpdateObj = &Upd_Unidade;
    // The format changes the display only: 2.5 shows with four decimals, while the field keeps its
    // value.
    Q_Unidade.AddField(QStringLiteral("FATOR")).DisplayFormat = QStringLiteral(",0.0000");
    Upd_Unidade.InsertSQL.Assign({QStringLiteral("insert into orvex_pcp.ficha_tecnica_unidade "
                                                 "(ID_FICHA_TECNICA_UNIDADE, ID_FICHA_TECNICA, CODIGO_UNIDADE_MEDIDA, FATOR)"),
                                  QStringLiteral("values (:ID_FICHA_TECNICA_UNIDADE, :ID_FICHA_TECNICA, :CODIGO_UNIDADE_MEDIDA, :FATOR)")});
    Upd_Unidade.ModifySQL.Assign({QStringLiteral("update orvex_pcp.ficha_tecnica_unidade set "
                                                 "CODIGO_UNIDADE_MEDIDA = :CODIGO_UNIDADE_MEDIDA, FATOR = :FATOR"),
                                  QStringLiteral("where ID_FICHA_TECNICA_UNIDADE = :OLD_ID_FICHA_TECNICA_UNIDADE")});
    Upd_Unidade.DeleteSQL.Assign({QStringLiteral("delete from orvex_pcp.ficha_tecnica_unidade"),
                                  QStringLiteral("where ID_FICHA_TECNICA_UNIDADE = :OLD_ID_FICHA_TECNICA_UNIDADE")});
    // The sheet is saved before the new row begins, because the row carries the sheet's id and is
    // written as soon as it is posted. This covers each way a row is started, be it the grid, the
    // menu or F3.
    Q_Unidade.BeforeInsert = [this](db::DataSet&) { GravaFichaAntes(); };
    Q_Unidade.OnNewRecord = [this](db::DataSet& ds) {
        ds.FieldByName(QStringLiteral("ID_FICHA_TECNICA_UNIDADE"))
            .SetValue(ProximaSequencia(QStringLiteral("orvex_pcp.sq_ficha_tecnica_unidade")));
        ds.FieldByName(QStringLiteral("ID_FICHA_TECNICA")).SetValue(IdFicha());
    };
    // A unit typed or chosen brings its description.
    Q_Unidade.AddField(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).OnChange = [this](db::Field& f) {
        // The description is filled in only while the row is being typed into. It is absent from
        // the statements of Upd_Unidade, so setting it changes what the grid shows and not what is
        // stored.
        if (!EmEdicao(Q_Unidade)) return;
        Q_Unidade.FieldByName(QStringLiteral("DESCRICAO_UNIDADE"))
            .SetValue(BuscaCampo(QStringLiteral("orvex_mat.unidade_medida"), QStringLiteral("descricao"),
                                 QStringLiteral("codigo_unidade_medida"), QString(), f.Value()));
    };
    // A row without unit is never posted: it goes away quietly.
    Q_Unidade.BeforePost = [](db::DataSet& ds) {
        // The code is trimmed, so a unit of blanks counts as none. Cancel drops the row first, and
        // Abort then stops the post that called this handler; without it the post would go on with
        // a row that is gone.
        if (ds.FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).AsString().trimmed().isEmpty()) {
            ds.Cancel();
            orvex::Abort();
        }
    };
    // A write refused because another user changed or deleted the row shows the list as stored;
    // another failure takes the row back into its edit.
    Q_Unidade.AfterPost = [this](db::DataSet& ds) {
        // By now the row is posted to the cache only; ApplyUpdates sends it to the database.
        // CommitUpdates is reached only after success, since each failure leaves through the
        // rethrow, so a refused row is never marked as written.
        try {
            ds.ApplyUpdates();
        } catch (const db::DatabaseError& e) {
            if (e.IsConcurrentChange()) RecusaListaAlteradaPorOutro(Q_Unidade, e);
            ds.ResumeEdit();
            throw;
        }
        ds.CommitUpdates();
    };
    tabUnidades = new ui::TabSheet(PageControl1, QStringLiteral("tabUnidades"), QStringLiteral("Conversão de Unidades"));
    auto* lun = new QVBoxLayout(tabUnidades);
    DBGrid2 = new ui::DBGrid(tabUnidades, QStringLiteral("DBGrid2"));
    DBGrid2->AddColumn(QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("Unidade"), 80);
    DBGrid2->AddColumn(QStringLiteral("DESCRICAO_UNIDADE"), QStringLiteral("Descrição"), 300).ReadOnly = true;
    DBGrid2->AddColumn(QStringLiteral("FATOR"), QStringLiteral("Fator"), 90);
    DBGrid2->SetDataSource(&DS_Unidade);
    // F3 in the unit column: the unit search, while the grid may be typed into.
    DBGrid2->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        const ui::GridColumn* c = DBGrid2->SelectedColumn();
        if (key != Qt::Key_F3 || !c || c->FieldName.compare(QLatin1String("CODIGO_UNIDADE_MEDIDA"), Qt::CaseInsensitive) != 0)
            return;
        // The key is consumed as soon as the column is known to be the right one, even if the
        // search can't open below. In other columns F3 passes through untouched.
        key = 0;
        if (!F_PesquisaGlobal5 || !Q_Unidade.Active() || EmModoLeitura(*this) || DBGrid2->ReadOnly() || !Q_Unidade.CanModify())
            return;
        // The row must be in edit before a unit can be set. An empty list has no row to edit, so
        // one is appended, which saves the sheet through BeforeInsert and gives the row its id.
        if (!EmEdicao(Q_Unidade)) {
            if (Q_Unidade.IsEmpty()) Q_Unidade.Append();
            else Q_Unidade.Edit();
        }
        const QVariant v = F_PesquisaGlobal5->Open(
            QStringLiteral("select /*PRG#7207*/ codigo_unidade_medida \"Código\", descricao \"Descrição\" from orvex_mat.unidade_medida"),
            1, 2, 1, pgWordSearch);
        // A search closed without a choice leaves the field alone and the row in edit. The state
        // is tested again because the row may have left its edit while the search was open.
        // Setting the code also fetches the description through OnChange.
        if (v.isValid() && !v.isNull() && EmEdicao(Q_Unidade))
            Q_Unidade.FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).SetValue(v);
    };
    // Leaving the factor of a row being edited writes the row, or drops it while it has no unit.
    DBGrid2->OnColExit = [this](ui::GridColumn& c) {
        // The factor is the last column, so leaving it ends the typing of a row. Dropping a row
        // without unit here avoids a post that BeforePost would abort; Post otherwise leads to the
        // write in AfterPost.
        if (c.FieldName.compare(QLatin1String("FATOR"), Qt::CaseInsensitive) != 0 || !EmEdicao(Q_Unidade)) return;
        if (Q_Unidade.FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).AsString().trimmed().isEmpty())
            Q_Unidade.Cancel();
        else
            Q_Unidade.Post();
    };
    lun->addWidget(DBGrid2, 1);
    auto* lbu = new QHBoxLayout;
    b_ExcluiUnidade = Botao(tabUnidades, QStringLiteral("b_ExcluiUnidade"), QStringLiteral("Exclui Unidade"),
                            [this] { b_ExcluiUnidadeClick(); });
    lbu->addWidget(b_ExcluiUnidade);
    lbu->addStretch(1);
    lun->addLayout(lbu);
    PopupUnidade = new ui::PopupMenu(this, QStringLiteral("PopupUnidade"));
    PopupUnidade->Add(QStringLiteral("Adiciona4"), QStringLiteral("Adiciona"), QKeySequence(Qt::Key_Insert),
                      [this](QObject*) {
                          // No call to save the sheet is needed here: Append triggers
                          // BeforeInsert, which does it.
                          if (Q_Unidade.CanModify()) Q_Unidade.Append();
                      });
    Entrada(PopupUnidade, QStringLiteral("Exclui4"), QStringLiteral("Exclui"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
            b_ExcluiUnidade);
    ui::PopupMenu::Attach(DBGrid2, PopupUnidade);

    // The colours have neither cached updates nor update statements, as this window only reads
    // them. The query is opened with the others in CarregaFicha.
    Q_Cor.Name = QStringLiteral("Q_Cor");
    Q_Cor.SQL.Assign(Linhas(kSqlCor));

    SetActiveControl(DBEdit1);
    // Both windows keep working on this object's queries and tree, so they are created last, when
    // those are set up, and freed first in the destructor.
    F_FichaTecnicaDetalheItem = ui::Form::Create<TF_FichaTecnicaDetalheItem>(Itens, dados.MainTable, &Arvore, this);
    F_FichaTecnicaDetalheProcesso = ui::Form::Create<TF_FichaTecnicaDetalheProcesso>(DS_Processo, this);
}

// Members such as Itens and Q_Processo are destroyed right after this body ends, so the windows
// have to be freed explicitly here and not left to the base class, whose destructor runs later
// still.
TF_FichaTecnicaDetalhe::~TF_FichaTecnicaDetalhe() {
    // The windows refer to the queries: they go first.
    F_FichaTecnicaDetalheItem->Free();
    F_FichaTecnicaDetalheProcesso->Free();
}

// Reads the current record of MainTable at each call, so it follows the record and also gives the
// id of a sheet still being inserted. It must not be kept across a change of record.
QVariant TF_FichaTecnicaDetalhe::IdFicha() const {
    return dados_.MainTable.FieldByName(QStringLiteral("ID_FICHA_TECNICA")).Value();
}

// Does nothing for a sheet that is only being browsed. Otherwise Grava stores the sheet and Altera
// opens it for editing again, so the user can go on with the header. If Grava throws, Altera and
// the rest of the calling command are skipped.
void TF_FichaTecnicaDetalhe::GravaFichaAntes() {
    if (!EmEdicao(dados_.MainTable)) return;
    Grava();
    Altera();
}

void TF_FichaTecnicaDetalhe::MostraDocumento() {
    const QString caminho = dados_.MainTable.FieldByName(QStringLiteral("CAMINHO_DOCUMENTO")).AsString();
    lblNomeDocumento->setText(produto::documento::NomeDoDocumento(caminho));
}

// Each query is closed before its parameter changes, as an open one would keep the rows of the
// former sheet. The items are opened and the id is set before create_menu builds the nodes from
// them. CurrentNode is reset along with Clear, since it would otherwise point to a deleted node.
// TreeList1Change comes last to set the buttons for the new tree.
void TF_FichaTecnicaDetalhe::CarregaFicha() {
    const QVariant id = IdFicha();
    for (db::Query* q : {&Q_Cor, &Q_Unidade, &Q_Processo}) {
        q->Close();
        q->ParamByName(QStringLiteral("id_ficha_tecnica")).Value = id;
        q->Open();
    }
    Itens.Abre(id);
    Arvore.IdFichaTecnica = id.toDouble();
    Arvore.SemAlteracao = NO_Update;
    TreeList1->Clear();
    Arvore.CurrentNode = nullptr;
    Arvore.create_menu();
    Arvore.gravou = false;
    TreeList1Change();
}

// The id is a parameter because the window isn't shown and MainTable need not stand on that sheet.
// Processes, units and colours are not opened, as the print takes only the tree from here.
void TF_FichaTecnicaDetalhe::FiltraItensTreeView(const QVariant& idFichaTecnica) {
    Itens.Abre(idFichaTecnica);
    Arvore.IdFichaTecnica = idFichaTecnica.toDouble();
    TreeList1->Clear();
    Arvore.CurrentNode = nullptr;
    Arvore.create_menu();
    ExcluiClausulaIn(2);
    db::Query ins;
    ins.SQL.Assign({QStringLiteral("INSERT /*PRG#7206*/ INTO orvex.clausula_in (chave, numero, caracter) "),
                    QStringLiteral("  VALUES (2, :numero, :caracter) ")});
    int indice = 0;
    // The iterator walks the tree depth first, a parent before its children. The index advances in
    // the loop header, so a node without data is skipped but still uses up a number.
    for (QTreeWidgetItemIterator it(TreeList1); *it; ++it, ++indice) {
        const TOption* o = TArvoreFichaTecnica::Opcao(static_cast<ui::TreeNode*>(*it));
        if (!o) continue;
        ins.ParamByName(QStringLiteral("numero")).Value = o->IdFichaTecnicaItem;
        // The level is padded to four digits and the index is not: a node of level 2 at index 5
        // gives "00025", and at index 12 "000212". A reader takes the first four characters as
        // level and the rest as index.
        ins.ParamByName(QStringLiteral("caracter")).Value =
            QStringLiteral("%1%2").arg(int(o->level), 4, 10, QLatin1Char('0')).arg(indice);
        ins.ExecSQL();
    }
}

// The base class prepares the window first. CarregaFicha comes last because it sets the item
// buttons, and they must reflect the sheet now loaded.
void TF_FichaTecnicaDetalhe::FormShow() {
    TF_DetailGrid5::FormShow();
    MostraDocumento();
    PageControl1->SetActivePage(tabItens);
    CarregaFicha();
}

// The search key is handled only while the unit field has the focus. The key is passed by
// reference, so TeclaPesquisa can consume it.
void TF_FichaTecnicaDetalhe::FormKeyDown(int& key, Qt::KeyboardModifiers) {
    if (ActiveControl() == DBEdit2) TeclaPesquisa(key, DBEdit2, b_PesquisaUnidade);
}

// ---------------------------------------------------------------- items

void TF_FichaTecnicaDetalhe::b_AdicionaItemClick() {
    GravaFichaAntes();
    ui::TreeNode* sel = TreeList1->Selected();
    const TOption* o = TArvoreFichaTecnica::Opcao(sel);
    ui::TreeNode* pai = nullptr;
    // A new item goes under the selected node only if that is of type G and belongs to this sheet.
    // In all other cases, such as no selection or a node from a component's sheet, the parent is
    // null and the item is added without one.
    if (o && o->Tipo == QLatin1String("G") && Arvore.DaFicha(sel)) pai = sel;
    Popup_CurrentNode = pai;
    F_FichaTecnicaDetalheItem->AdrockDBRadioGroup1->SetReadOnly(false);
    F_FichaTecnicaDetalheItem->operacao = QStringLiteral("N");
    F_FichaTecnicaDetalheItem->CurrentNode = pai;
    F_FichaTecnicaDetalheItem->NovoRegistro(Itens.Q_Item);
    Arvore.IncluiItemTreeView(pai);
    Arvore.LocalizaRegistro();
}

void TF_FichaTecnicaDetalhe::b_ModificaItemClick() {
    GravaFichaAntes();
    ui::TreeNode* node = TreeList1->Selected();
    // With nothing selected the first node is altered, which matches TreeList1Change, where no
    // selection leaves the button enabled. Nodes of a component's sheet are turned away here
    // again.
    if (!node) node = TreeList1->FirstNode();
    if (!node || !Arvore.DaFicha(node)) return;
    Popup_CurrentNode = node;
    const TOption* o = TArvoreFichaTecnica::Opcao(node);
    // Q_Item must stand on the node's record before the window opens, because the window edits the
    // current record. If the item is no longer in the query, nothing opens.
    if (!Itens.Q_Item.Locate(QStringLiteral("ID_FICHA_TECNICA_ITEM"), o->IdFichaTecnicaItem)) return;
    // A G node with children can't change its type, since the children hang from it; without
    // children it can.
    F_FichaTecnicaDetalheItem->AdrockDBRadioGroup1->SetReadOnly(o->Tipo == QLatin1String("G") && node->HasChildren());
    F_FichaTecnicaDetalheItem->operacao = QStringLiteral("A");
    F_FichaTecnicaDetalheItem->CurrentNode = node;
    F_FichaTecnicaDetalheItem->AlteraRegistro(Itens.Q_Item);
    // The window may leave operacao changed from "A". The tree is then updated as for an
    // inclusion, with no parent given; only when it is still "A" is the altered node itself
    // refreshed.
    if (F_FichaTecnicaDetalheItem->operacao != QLatin1String("A")) Arvore.IncluiItemTreeView(nullptr);
    else Arvore.AlteraItemTreeView(node);
    Arvore.LocalizaRegistro();
}

void TF_FichaTecnicaDetalhe::b_ExcluiItemClick() {
    ui::TreeNode* node = TreeList1->Selected();
    if (!node) {
        app::MessageDlg(QStringLiteral("ATENÇÃO: Selecione o item que deseja excluir !"), app::MsgType::Error, app::mbOK);
        orvex::Abort();
    }
    // The button's state is handed on so that the deletion respects the same right. The selection
    // may differ afterwards, so the buttons are set again.
    Arvore.DeleteOption(node, b_ExcluiItem->isEnabled());
    TreeList1Change();
}

void TF_FichaTecnicaDetalhe::TreeList1Change() {
    ui::TreeNode* node = TreeList1->Selected();
    // No selection counts as the sheet's own, so the buttons then depend on rights and reading
    // mode alone. For example, on an own node with NO_Delete set and NO_Update clear, alter is
    // enabled and delete is not.
    const bool propria = !node || Arvore.DaFicha(node);
    // A window shown read only (to consult, or without the update right) keeps them parked.
    const bool leitura = EmModoLeitura(*this);
    b_ModificaItem->setEnabled(propria && !NO_Update && !leitura);
    b_ExcluiItem->setEnabled(propria && !NO_Delete && !leitura);
}

// ---------------------------------------------------------------- header, processes, units

void TF_FichaTecnicaDetalhe::b_PesquisaUnidadeClick() {
    DBEdit2->setFocus(Qt::OtherFocusReason);
    // Only a sheet being inserted or edited takes a unit: a browsed one stays as it is.
    if (!F_PesquisaGlobal5 || !EmEdicao(dados_.MainTable)) return;
    const QVariant v = F_PesquisaGlobal5->Open(
        QStringLiteral("select /*PRG#7207*/ codigo_unidade_medida \"Código\", descricao \"Descrição\" from orvex_mat.unidade_medida"),
        1, 2, 3, pgWordSearch);
    if (!v.isValid() || v.isNull()) return;
    dados_.MainTable.FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).SetValue(v);
}

void TF_FichaTecnicaDetalhe::b_AdicionaProcessoClick() {
    GravaFichaAntes();
    F_FichaTecnicaDetalheProcesso->NovoRegistro(Q_Processo);
}

void TF_FichaTecnicaDetalhe::b_ModificaProcessoClick() {
    if (!Q_Processo.IsEmpty()) F_FichaTecnicaDetalheProcesso->AlteraRegistro(Q_Processo);
}

void TF_FichaTecnicaDetalhe::b_ExcluiProcessoClick() {
    if (!Q_Processo.IsEmpty()) F_FichaTecnicaDetalheProcesso->ExcluiRegistro(Q_Processo, true, 0);
}

void TF_FichaTecnicaDetalhe::b_ExcluiUnidadeClick() {
    // The state is checked here as well because the button isn't switched by TreeList1Change, so
    // it can be clicked on an empty list.
    if (!Q_Unidade.Active() || Q_Unidade.IsEmpty() || !Q_Unidade.CanModify()) return;
    if (app::MessageDlg(QStringLiteral("Deseja excluir registro?"), app::MsgType::Confirmation, app::mbYesNo) != app::mrYes)
        return;
    db::Database* banco = Q_Unidade.GetDatabase();
    try {
        // Delete marks the row in the cache, ApplyUpdates sends it, and Commit makes it final.
        // CommitUpdates clears the cache only after that, so if the commit fails the handlers
        // below can still bring the row back. Leaving the block without Commit makes the guard
        // roll back.
        db::TransactionGuard transacao(*banco);
        Q_Unidade.Delete();
        Q_Unidade.ApplyUpdates();
        transacao.Commit();
        Q_Unidade.CommitUpdates();
    } catch (const db::DatabaseError& e) {
        if (e.IsConcurrentChange()) RecusaListaAlteradaPorOutro(Q_Unidade, e);
        // A failure while restoring the list is swallowed on purpose, so that the first error,
        // which explains what went wrong, is the one rethrown.
        try {
            Q_Unidade.CancelUpdates();
        } catch (...) {
        }
        throw;
    } catch (...) {
        // The guard has rolled the deletion back; the row comes back to the list.
        try {
            Q_Unidade.CancelUpdates();
        } catch (...) {
        }
        throw;
    }
}

// ---------------------------------------------------------------- document

void TF_FichaTecnicaDetalhe::DefineDocumento(const QString& caminho) {
    if (!EmEdicao(dados_.MainTable)) return;
    // An empty path skips the file check, since it stands for no document. For a missing file the
    // message is shown and the command ends before the field is touched, so the former path stays.
    if (!caminho.trimmed().isEmpty() && !QFileInfo::exists(caminho)) {
        app::MessageDlg(QStringLiteral("O arquivo não foi encontrado!"), app::MsgType::Error, app::mbOK);
        orvex::Abort();
    }
    dados_.MainTable.FieldByName(QStringLiteral("CAMINHO_DOCUMENTO")).SetValue(caminho);
    MostraDocumento();
}

void TF_FichaTecnicaDetalhe::btnAdicDocumentoClick() {
    if (!EmEdicao(dados_.MainTable) || EmModoLeitura(*this)) return;
    const QString caminho =
        QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("SomentePDF (*.pdf)"));
    // The dialog returns an empty string when it is cancelled, and the present document must then
    // stay.
    if (caminho.isEmpty()) return;
    DefineDocumento(caminho);
}

void TF_FichaTecnicaDetalhe::btnExcDocumentoClick() {
    if (!EmEdicao(dados_.MainTable) || EmModoLeitura(*this)) return;
    // The field becomes null and the label is refreshed by hand, as it is a plain QLabel not bound
    // to the data source. The change is stored when the sheet is saved.
    dados_.MainTable.FieldByName(QStringLiteral("CAMINHO_DOCUMENTO")).Clear();
    MostraDocumento();
}

void TF_FichaTecnicaDetalhe::lblNomeDocumentoClick() {
    // The label's text decides whether there is a document, so it has to match the "Nenhum" given
    // to the label in the constructor.
    if (lblNomeDocumento->text().trimmed() == QLatin1String("Nenhum")) {
        // Attaching is the "+" button's, and only while it may be clicked.
        if (btnAdicDocumento->isEnabled()) btnAdicDocumentoClick();
        return;
    }
    // Opened as the product editor opens it: a private copy, local files and http/https only.
    const QString caminho = dados_.MainTable.FieldByName(QStringLiteral("CAMINHO_DOCUMENTO")).AsString();
    if (!Documento.AbreDocumento(caminho, produto::documento::NomeDoDocumento(caminho))) orvex::Abort();
}
