#pragma once
// The item tree of a technical sheet and the operations its hosts share (the tree editor and
// the product editor's "Insumos" tab).
//
// A sheet (ORVEX_PCP.FICHA_TECNICA) holds a tree of items (FICHA_TECNICA_ITEM): groups ("G",
// may hold further items of the same sheet), materials ("M", leaves) and components ("C":
// another sheet, of type "C", used as an item). Under a component node the tree shows the items
// of the component's own sheet, with their hierarchy, recursively; those nodes belong to the
// component's sheet (TOption::IdFichaTecnica) and cannot be changed from here.
//
// A host owns the tree control, the item query Q_Item (cached updates, the item window's
// query), Q_ItemComponente and Q_LocalizaEstrutura, and hands them to TArvoreFichaTecnica:
// - create_menu builds the tree from the open Q_Item (sheet's own items, parents first), then
//   GeraSubComponentes expands every component node without children. The expansion reads
//   every component row below the sheet in one recursive statement; a component whose sheet is
//   already on the path from the top to it (sheets that use each other) is marked "repetido"
//   and not expanded again, so a loop stored in the database shows without hanging.
// - IncluiItemTreeView / AlteraItemTreeView refresh one node after the item window saved an
//   item (only when `gravou`, set by the item query's after-post, is true; both clear it).
// - DeleteOption deletes the selected item at once, refusing a group with children and an item
//   with substitutes.
// - MoveItem re-parents an item by drag and drop under a group: both nodes must belong to the
//   edited sheet and the user needs the update right; a refused drop changes nothing.
#include <QString>
#include <QStringList>
#include <functional>

#include "db/Query.h"
#include "ui/TreeList.h"

// The record of one tree node.
struct TOption {
    double IdFichaTecnicaItem = 0;
    double level = 0;  // depth in the displayed tree, 1 at the top
    QString descricao;
    double IdFichaTecnicaComponente = 0;
    QString Tipo;  // "M", "G", "C"
    double IdFichaTecnica = 0;  // the sheet the item belongs to
    double Quantidade = 0;
    QString Und_Previsto;
    QString desc_consumo_previsto;
    double ConsumoReal = 0;
    QString Und_Real;
    QString desc_consumo_real;
    QString Cor;
    // A component whose sheet is already above it in the tree: shown, not expanded.
    bool Repetido = false;
};

namespace ficha {

// The statements of the item queries, as the hosts assign them.
QStringList SqlItem();              // Q_Item: parameter id_ficha_tecnica
QStringList SqlItemComponente();    // Q_ItemComponente: parameter id_ficha_tecnica (the edited sheet)
QStringList SqlLocalizaEstrutura(); // Q_LocalizaEstrutura: parameter id_ficha_tecnica_item

// Prepares the three queries of a host (SQL and, for Q_Item, its display format).
void PreparaConsultas(db::Query& qItem, db::Query& qItemComponente, db::Query& qLocalizaEstrutura);

// A consumption as the tree shows it: general format (up to 15 significant digits, the
// module's decimal separator), a single blank for zero.
QString FormataConsumo(double v);
// The node's seven columns joined by ";".
QString TextoNo(const QString& descricao, double quantidade, const QString& unidade, const QString& descPrevisto,
                double consumoReal, const QString& descReal);
QString TextoNo(const TOption& o);
// The image of a node's kind: 0 component, 1 group, 2 material, -1 otherwise.
int ImagemTipo(const QString& tipo);
// The description a repeated component shows.
QString DescricaoRepetido(const QString& descricao);
// The columns of the tree (both hosts).
void PreparaTreeList(ui::TreeList& tree);

}  // namespace ficha

class TArvoreFichaTecnica {
public:
    TArvoreFichaTecnica(ui::TreeList& tree, db::Query& qItem, db::Query& qItemComponente,
                        db::Query& qLocalizaEstrutura);

    ui::TreeList& TreeList1;
    db::Query& Q_Item;
    db::Query& Q_ItemComponente;
    db::Query& Q_LocalizaEstrutura;

    bool gravou = false;
    ui::TreeNode* CurrentNode = nullptr;
    // The sheet being edited (nodes of other sheets are shown only).
    double IdFichaTecnica = 0;
    // The user may not change items (moves are refused).
    bool SemAlteracao = false;
    // Statements sent by the tree operations (reads of the queries above and the checks).
    int ConsultasEnviadas = 0;

    static TOption* Opcao(ui::TreeNode* node);
    // Whether the node is an item of the edited sheet.
    bool DaFicha(ui::TreeNode* node) const;

    ui::TreeNode* create_node(ui::TreeNode* parent, const TOption& valores);
    void create_menu();
    void GeraSubComponentes();
    void IncluiItemTreeView(ui::TreeNode* parent);
    void AlteraItemTreeView(ui::TreeNode* node);
    // `excluiHabilitado`: the host's delete button is enabled.
    void DeleteOption(ui::TreeNode* node, bool excluiHabilitado);
    void LocalizaRegistro();
    // Reads the item query again and rebuilds the tree (after a delete or move that found the
    // rows changed by another session).
    void Recarrega();
    static QString MensagemItemAlterado();
    // Whether a drag of origem onto destino is accepted (both of the sheet, update right).
    bool AceitaArrasto(ui::TreeNode* origem, ui::TreeNode* destino) const;
    // Moves origem under the group destino (drag and drop); refusals show their message.
    void MoveItem(ui::TreeNode* origem, ui::TreeNode* destino);
    // Wires the tree's drag and drop to AceitaArrasto and MoveItem.
    void LigaArrasto();

private:
    TOption OpcaoDaLinha(const db::DataSet& q, const QString& campoNivel) const;
};

// The item queries of one host: Q_Item with its update statements (all item columns, keyed by
// the old ID_FICHA_TECNICA_ITEM) and data source, Q_ItemComponente, Q_LocalizaEstrutura.
class TFichaTecnicaItens {
public:
    TFichaTecnicaItens();
    db::Query Q_Item;
    db::UpdateSQL Upd_Item;
    db::DataSource DS_Item{&Q_Item};
    db::Query Q_ItemComponente;
    db::Query Q_LocalizaEstrutura;
    // (Re)opens Q_Item with the sheet's items.
    void Abre(const QVariant& idFichaTecnica);
};
