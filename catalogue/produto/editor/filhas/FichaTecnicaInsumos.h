#pragma once
// The product editor's "Insumos" tab: the tree of the product's technical sheet and the commands
// that pick or create the sheet and add, change and delete its items.
//
// TFichaTecnicaInsumos builds its controls into a page given by the editor (tabInsumos) and works
// on the context's product row through its data source (fields SEQUENCIAL_PRODUTO,
// CODIGO_PRODUTO, DESCRICAO, CODIGO_UNIDADE_MEDIDA, ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA,
// DESCRICAO_FICHA_TECNICA, CAMINHO_DOCUMENTO). It saves the product through the context
// (GravaProdutoPrimeiro: the record base's Grava, which joins an open transaction and commits
// it, then edit state again) and asks the context's rights whether the user may change the
// product's sheet (the research-and-development right, read by AplicaDireitos).
//
// Items are changed through a hidden tree editor and its item window, created for one command
// and freed after it; the tab then rebuilds its tree (RecarregaArvoreFichaTecnica). A product
// without sheet gets a new one on "Inclui Item" (after the question): the sheet is inserted and
// the product saved in one transaction, so a product save that fails leaves no sheet behind and
// the product's fields as they were.
//
// A PaginaProduto of the editor (its maker CriaPaginaDe<TFichaTecnicaInsumos> makes "Insumos"
// after "Geral"); the tree's read travels with the editor's show.
#include <QObject>
#include <functional>

#include "catalogue/ficha/FichaTecnicaArvore.h"
#include "catalogue/produto/editor/filhas/ContextoProduto.h"
#include "catalogue/produto/editor/filhas/PaginaProduto.h"
#include "db/Query.h"
#include "ui/DBControls.h"
#include "ui/TreeList.h"
#include "ui/Widgets.h"

class TFichaTecnicaInsumos : public QObject, public produto::filhas::PaginaProduto {
public:
    // `pagina` receives the controls; the context's window owns the hidden windows of a command.
    TFichaTecnicaInsumos(produto::filhas::ContextoProduto& contexto, QWidget* pagina);
    ~TFichaTecnicaInsumos() override;

    produto::filhas::ContextoProduto& Contexto;
    // Whether the user may change the product's sheet, as the context's rights say now (the
    // editor's show); until then the tab is open.
    void AplicaDireitos() override;
    bool PD() const { return pd_; }
    // The editor's show: the tree from the items read with the show's reads, then the rights.
    void Abre() override;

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
    // Builds the tree of the product's sheet, its items read again unless `lidos` (the editor's
    // show read them for the product).
    void MontaArvore(bool lidos = false);
    void TreeList1Change();

private:
    db::DataSet& Produto() const;
    QVariant IdFichaDoProduto() const;  // the product's sheet, 0 without one
    void SalvaProduto();
    template <class F>
    void ComEditorOculto(F&& f);
    bool pd_ = true;
};
