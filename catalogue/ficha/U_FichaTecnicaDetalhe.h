#pragma once
// TF_FichaTecnicaDetalhe ("Detalhes Ficha Técnica"): the record window of a technical sheet, on
// TF_DetailGrid5, whose MainTable is the sheet query of TFichaTecnicaDados (its header controls
// are bound to that query's data source). It edits the header, the item tree (page "Itens",
// through the item window and the tree operations of TArvoreFichaTecnica, drag and drop
// included), the processes (page "Processos", through the process window) and the unit
// conversions (page "Conversão de Unidades", edited in the grid and written at once).
//
// Item and process commands save the sheet first when it is being inserted or edited (the base's
// save) and put it back in edit state. Nodes of a component's sheet can be neither changed nor
// deleted; the alter and delete buttons follow the selected node and the user's rights.
#include <QLabel>

#include "C_DetailGrid5.h"
#include "catalogue/ficha/FichaTecnicaArvore.h"
#include "catalogue/ficha/FichaTecnicaDados.h"
#include "catalogue/ficha/ProdutoDocumento.h"
#include "catalogue/ficha/U_FichaTecnicaDetalheItem.h"
#include "catalogue/ficha/U_FichaTecnicaDetalheProcesso.h"
#include "ui/DBControls.h"
#include "ui/Grid.h"
#include "ui/TreeList.h"

class TF_FichaTecnicaDetalhe : public TF_DetailGrid5 {
public:
    TF_FichaTecnicaDetalhe(TFichaTecnicaDados& dados, QWidget* owner = nullptr);
    ~TF_FichaTecnicaDetalhe() override;

    // Header.
    ui::DBEdit* DBEdit4;
    ui::DBRadioGroup* AdrockDBRadioGroup12;
    ui::DBEdit* DBEdit1;
    ui::DBEdit* DBEdit2;
    ui::SpeedButton* b_PesquisaUnidade;
    ui::DBEdit* DBEdit3;
    ui::SpeedButton* btnAdicDocumento;
    ui::SpeedButton* btnExcDocumento;
    QLabel* lblNomeDocumento;

    ui::PageControl* PageControl1;
    ui::TabSheet* tabItens;
    ui::TabSheet* tabProcessos;
    ui::TabSheet* tabUnidades;
    ui::TreeList* TreeList1;
    ui::SpeedButton* b_AdicionaItem;
    ui::SpeedButton* b_ModificaItem;
    ui::SpeedButton* b_ExcluiItem;
    ui::DBGrid* DBGrid3;
    ui::SpeedButton* b_AdicionaProcesso;
    ui::SpeedButton* b_ModificaProcesso;
    ui::SpeedButton* b_ExcluiProcesso;
    ui::DBGrid* DBGrid2;
    ui::SpeedButton* b_ExcluiUnidade;
    ui::PopupMenu* PopupItem;
    ui::PopupMenu* PopupProcesso;
    ui::PopupMenu* PopupUnidade;

    // Queries (parameter id_ficha_tecnica).
    TFichaTecnicaItens Itens;
    db::Query Q_Processo;
    db::UpdateSQL Upd_Processo;
    db::DataSource DS_Processo{&Q_Processo};
    db::Query Q_Unidade;
    db::UpdateSQL Upd_Unidade;
    db::DataSource DS_Unidade{&Q_Unidade};
    db::Query Q_Cor;

    TArvoreFichaTecnica Arvore;
    TF_FichaTecnicaDetalheItem* F_FichaTecnicaDetalheItem;
    TF_FichaTecnicaDetalheProcesso* F_FichaTecnicaDetalheProcesso;
    // Opens the sheet's document (the name's click); the tests replace its opener.
    TAberturaDocumento Documento;
    ui::TreeNode* Popup_CurrentNode = nullptr;

    void FormShow() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    // Opens the sheet's queries and builds the tree (the show does it too).
    void CarregaFicha();
    // The print of the list: builds the tree of one sheet (the editor is not shown) and writes
    // its nodes in tree order under key 2 of ORVEX.CLAUSULA_IN (number: the item id; text: the
    // node's level as four digits followed by its index).
    void FiltraItensTreeView(const QVariant& idFichaTecnica);

    void b_AdicionaItemClick();
    void b_ModificaItemClick();
    void b_ExcluiItemClick();
    void TreeList1Change();
    void b_PesquisaUnidadeClick();
    void b_AdicionaProcessoClick();
    void b_ModificaProcessoClick();
    void b_ExcluiProcessoClick();
    void b_ExcluiUnidadeClick();
    void btnAdicDocumentoClick();
    void btnExcDocumentoClick();
    void lblNomeDocumentoClick();
    // Sets the document from a chosen path ("+" after the open dialog).
    void DefineDocumento(const QString& caminho);

private:
    void GravaFichaAntes();
    void MostraDocumento();
    QVariant IdFicha() const;
    TFichaTecnicaDados& dados_;
};
