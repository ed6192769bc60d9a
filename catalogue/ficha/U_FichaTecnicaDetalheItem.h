#pragma once
// TF_FichaTecnicaDetalheItem ("Detalhes Item"): the record window of one technical-sheet item,
// on TF_DetailGrid5, over the host's item query Q_Item (TFichaTecnicaItens). The host calls
// NovoRegistro or AlteraRegistro on Q_Item after setting `operacao` ("N" adding, "A"
// changing) and `CurrentNode` (the parent group when adding, the edited node when changing).
//
// The item rules (FichaTecnicaRegras.h) become Q_Item's events while the window lives: a new
// row gets its defaults, a post is checked and its derived values set, and the host tree's
// `gravou` flag is set after it. "Novo" saves the item, refreshes the host's tree and starts
// another item. Substitute materials are written at once, outside the item's save.
#include "C_DetailGrid5.h"
#include "catalogue/ficha/FichaTecnicaArvore.h"
#include "db/Query.h"
#include "ui/DBControls.h"
#include "ui/Grid.h"

class TF_FichaTecnicaDetalheItem : public TF_DetailGrid5 {
public:
    // `ficha`: the sheet row (ID_FICHA_TECNICA, FATOR, CODIGO_UNIDADE_MEDIDA); `arvore`: the
    // host's tree (may be null: no incremental refresh).
    TF_FichaTecnicaDetalheItem(TFichaTecnicaItens& itens, db::DataSet& ficha, TArvoreFichaTecnica* arvore,
                               QWidget* owner = nullptr);
    ~TF_FichaTecnicaDetalheItem() override;

    QString operacao = QStringLiteral("N");
    // The tree that "Novo" refreshes (null: none, the host rebuilds its own).
    void SetArvore(TArvoreFichaTecnica* arvore) { arvore_ = arvore; }
    ui::TreeNode* CurrentNode = nullptr;

    ui::DBRadioGroup* AdrockDBRadioGroup1;
    ui::Panel* pnlSequencia;
    ui::DBEdit* dbeSequencia;
    QLabel* lbTipo;
    ui::DBEdit* DBEdit1;
    ui::SpeedButton* b_Pesquisa;
    ui::DBText* DBText1;
    ui::DBEdit* DBEdit2;
    ui::SpeedButton* b_PesquisaUnidade;
    ui::DBEdit* DBEdit3;
    ui::SpeedButton* b_PesquisaProcesso;
    ui::DBText* DBText2;
    ui::DBEdit* DBEdit5;
    ui::DBEdit* DBEdit6;
    ui::Panel* Panel4;
    ui::DBText* txtUnidade;
    ui::DBRadioGroup* cxDBRadioGroup1;
    ui::DBRadioGroup* gruopunidadeproduzido;
    ui::Panel* pnlTipoItem;
    ui::DBRadioGroup* rdgFormaConsumo;
    ui::DBCheckBox* cbxAlteraProducao;
    ui::DBCheckBox* chkGerarItensSubOP;
    ui::Panel* pnlEspecie;
    ui::DBRadioGroup* rdgEspecie;
    ui::Panel* pnlTipoEmbalagem;
    ui::DBRadioGroup* rdgTipoEmbalagem;
    QGroupBox* grpItemSubstituto;
    ui::GridView* cxGridItemSub;
    ui::SpeedButton* b_AdicionaItem;
    ui::SpeedButton* b_ExcluiItem;

    db::Query Q_Item_substituto;
    db::UpdateSQL Upd_Item_substituto;
    db::DataSource DS_Item_substituto{&Q_Item_substituto};

    void FormShow() override;
    void B_NovoClick() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

    // Handlers.
    void AdrockDBRadioGroup1Click();
    void AplicaTipo(const QString& tipo);
    void DBEdit1Exit();
    void DBEdit2Exit();
    void DBEdit3Exit();
    void b_PesquisaClick();
    void b_PesquisaUnidadeClick();
    void b_PesquisaProcessoClick();
    void b_AdicionaItemClick();
    void b_ExcluiItemClick();
    void cbxAlteraProducaoClick();
    void rdgFormaConsumoClick();
    void rdgEspecieClick();
    // Adds a chosen material as a substitute of the item (written at once).
    void AdicionaSubstituto(const QVariant& codigoMaterial);

    // Q_Item's events.
    void Q_ItemNewRecord(db::DataSet& ds);
    void Q_ItemAfterEdit(db::DataSet& ds);
    void Q_ItemBeforePost(db::DataSet& ds);
    void Q_ItemAfterPost(db::DataSet& ds);

private:
    void AbreSubstitutos();
    void Limpa(const QStringList& campos);
    void Somente(ui::DBEdit* e, bool somenteLeitura);
    void AtualizaLegendaFator();
    bool EditandoItem() const;

    TFichaTecnicaItens& itens_;
    db::DataSet& ficha_;
    TArvoreFichaTecnica* arvore_;
    bool mostrando_ = false;
};
