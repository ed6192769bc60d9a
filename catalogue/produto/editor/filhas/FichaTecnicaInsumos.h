#pragma once
// The product editor's "Insumos" tab: the tree of the product's technical sheet and the commands
// that pick or create the sheet and add, change and delete its items.
//
// TFichaTecnicaInsumos builds its controls into a page given by the editor (tabInsumos) and works
// on the editor's product row through its data source (fields SEQUENCIAL_PRODUTO,
// CODIGO_PRODUTO, DESCRICAO, CODIGO_UNIDADE_MEDIDA, ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA,
// DESCRICAO_FICHA_TECNICA, CAMINHO_DOCUMENTO). The editor hands it its save (GravaProduto: the
// record base's Grava, which joins an open transaction and commits it) and its way back to edit
// state (EditaProduto: Altera), and sets SetPD with the PD condition.
//
// Items are changed through a hidden tree editor and its item window, created for one command
// and freed after it; the tab then rebuilds its tree (RecarregaArvoreFichaTecnica). A product
// without sheet gets a new one on "Inclui Item" (after the question): the sheet is inserted and
// the product saved in one transaction, so a product save that fails leaves no sheet behind and
// the product's fields as they were.
#include <QObject>
#include <functional>

#include "catalogue/ficha/FichaTecnicaArvore.h"
#include "db/Query.h"
#include "ui/DBControls.h"
#include "ui/TreeList.h"
#include "ui/Widgets.h"

class TFichaTecnicaInsumos : public QObject {
public:
    // `pagina` receives the controls; `janela` owns the hidden windows of a command.
    TFichaTecnicaInsumos(QWidget* pagina, db::DataSource& produto, QWidget* janela);
    ~TFichaTecnicaInsumos() override;

    std::function<void()> GravaProduto;
    std::function<void()> EditaProduto;
    // The user may change the product's sheet (the PD condition).
    void SetPD(bool pd);
    bool PD() const { return pd_; }

    QLabel* lblListaInsumos;
    ui::DBEdit* edtFichaTecnica;
    ui::SpeedButton* b_PesquisaFichaTecnica;
    ui::DBText* DBText7;
    ui::TreeList* TreeList1;
    ui::SpeedButton* btnAddFichaTecnica;
    ui::SpeedButton* btnAlteraFichaTecnica;
    ui::SpeedButton* btnExcluiFichaTecnica;

    TFichaTecnicaItens Itens;
    TArvoreFichaTecnica Arvore;

    void b_PesquisaFichaTecnicaClick();
    void edtFichaTecnicaExit();
    void btnAddFichaTecnicaClick();
    void btnAlteraFichaTecnicaClick();
    void btnExcluiFichaTecnicaClick();
    void RecarregaArvoreFichaTecnica();
    void CriaFichaTecnicaProduto();
    // Builds the tree of the product's sheet (the editor calls it when it is shown).
    void MontaArvore();
    void TreeList1Change();

private:
    db::DataSet& Produto() const;
    void SalvaProduto();
    template <class F>
    void ComEditorOculto(F&& f);
    db::DataSource& produto_;
    QWidget* janela_;
    bool pd_ = true;
};
