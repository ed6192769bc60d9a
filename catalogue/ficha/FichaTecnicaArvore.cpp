/*
 * Builds and edits the item tree of a technical sheet: SQL constants feed three queries, their
 * rows become TOption records held in the tree nodes, and a node's text is derived from its
 * record. create_menu places the sheet's own items, then GeraSubComponentes hangs the contents of
 * component sheets under them. Deletes and moves look at the tree first, repeat the checks in a
 * transaction under row locks, and touch the nodes only after the commit. When the stored rows no
 * longer match the tree, Recarrega rebuilds it, which invalidates node pointers held by callers.
 */
#include "catalogue/ficha/FichaTecnicaArvore.h"

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QSet>
#include <QStyle>
#include <QTreeWidgetItemIterator>
#include <algorithm>

#include "app/Application.h"
#include "core/Exceptions.h"
#include "core/FormatSettings.h"
#include "db/OneRow.h"
#include "db/Transaction.h"
#include "ui/Widgets.h"

namespace {

// The sheet's own items with their depth (START WITH id_ficha_tecnica_item_pai IS NULL
// CONNECT BY PRIOR id_ficha_tecnica_item = id_ficha_tecnica_item_pai).
const char* const kSqlItem = R"SQL(WITH RECURSIVE hierarquia (id_ficha_tecnica_item, nivel) AS (
  SELECT i.id_ficha_tecnica_item, 1
    FROM orvex_pcp.ficha_tecnica_item i
   WHERE i.id_ficha_tecnica = :id_ficha_tecnica
     AND i.id_ficha_tecnica_item_pai IS NULL
  UNION ALL
  SELECT i.id_ficha_tecnica_item, h.nivel + 1
    FROM hierarquia h
    JOIN orvex_pcp.ficha_tecnica_item i ON i.id_ficha_tecnica_item_pai = h.id_ficha_tecnica_item
   WHERE i.id_ficha_tecnica = :id_ficha_tecnica
)
SELECT /*PRG#7207*/ v.*, h.nivel level
  FROM (SELECT fi.*,
               decode(fi.tipo, 'C', f.descricao, 'M', m.nome, fi.descricao) descricao_item,
               decode(fi.tipo, 'C', 'Componente', 'M', 'Matéria-Prima', 'Grupo') descricao_tipo,
               f.descricao descricao_ficha_componente,
               m.nome descricao_material,
               c.descricao descricao_cor,
               p.descricao descricao_processo,
               decode(fi.codigo_unidade_medida , NULL, '?', fi.codigo_unidade_medida) desc_unidade_medida,
               decode(f1.codigo_unidade_medida, NULL, '?', f1.codigo_unidade_medida) desc_unidade_medida_ficha_tec,
               f1.fator,
               nvl(decode(fi.tipo_consumo_previsto, 'U', '1 KG', concat(f1.fator, ' ', f1.codigo_unidade_medida)),'?') desc_consumo_previsto,
               nvl(decode(fi.tipo_consumo_real, 'P', '1 KG', 'U', '1 PC', concat(f1.fator, ' ', f1.codigo_unidade_medida)),'?') desc_consumo_real
          FROM orvex_pcp.ficha_tecnica_item fi
          LEFT JOIN orvex_pcp.ficha_tecnica f ON f.id_ficha_tecnica = fi.id_ficha_tecnica_componente
          LEFT JOIN orvex_pcp.ficha_tecnica f1 ON f1.id_ficha_tecnica = fi.id_ficha_tecnica
          LEFT JOIN orvex_mat.material m ON m.codigo_material = fi.codigo_material
          LEFT JOIN orvex_pcp.cor c ON c.id_cor = fi.id_cor
          LEFT JOIN orvex_pcp.processo p ON p.id_processo = fi.id_processo
         WHERE fi.id_ficha_tecnica = :id_ficha_tecnica) v
  JOIN hierarquia h ON h.id_ficha_tecnica_item = v.id_ficha_tecnica_item
 ORDER BY level, tipo, sequencia, id_ficha_tecnica_item)SQL";

// Every row below the sheet's components, at any depth, in one statement (the walk and its
// loop check are pkg_ficha_tecnica.itens_componentes). CHAVE is the chain of item ids from
// the top of the tree, CHAVE_PAI that of the row's parent node.
const char* const kSqlItemComponente = R"SQL(SELECT /*PRG#7207*/
       array_to_string(x.caminho, '/') chave,
       array_to_string(trim_array(x.caminho, 1), '/') chave_pai,
       x.nivel "LEVEL#2",
       x.repetido,
       x.expandido,
       fi.*,
       decode(fi.tipo, 'C', f.descricao, 'M', m.nome, fi.descricao) descricao_item,
       c.descricao descricao_cor,
       nvl(decode(fi.tipo_consumo_previsto, 'U', '1 KG', concat(f1.fator, ' ', f1.codigo_unidade_medida)),'?') desc_consumo_previsto,
       nvl(decode(fi.tipo_consumo_real, 'P', '1 KG', 'U', '1 PC', concat(f1.fator, ' ', f1.codigo_unidade_medida)),'?') desc_consumo_real
  FROM pkg_ficha_tecnica.itens_componentes(:id_ficha_tecnica) x
  JOIN orvex_pcp.ficha_tecnica_item fi ON fi.id_ficha_tecnica_item = x.id_ficha_tecnica_item
  LEFT JOIN orvex_pcp.ficha_tecnica f ON f.id_ficha_tecnica = fi.id_ficha_tecnica_componente
  LEFT JOIN orvex_pcp.ficha_tecnica f1 ON f1.id_ficha_tecnica = fi.id_ficha_tecnica
  LEFT JOIN orvex_mat.material m ON m.codigo_material = fi.codigo_material
  LEFT JOIN orvex_pcp.cor c ON c.id_cor = fi.id_cor
 ORDER BY x.nivel, fi.tipo, fi.id_ficha_tecnica_item)SQL";

// One item with its texts and its depth in its sheet's hierarchy.
const char* const kSqlLocalizaEstrutura = R"SQL(WITH RECURSIVE acima (id_ficha_tecnica_item_pai, nivel) AS (
  SELECT i.id_ficha_tecnica_item_pai, 1
    FROM orvex_pcp.ficha_tecnica_item i
   WHERE i.id_ficha_tecnica_item = :id_ficha_tecnica_item
  UNION ALL
  SELECT i.id_ficha_tecnica_item_pai, a.nivel + 1
    FROM acima a
    JOIN orvex_pcp.ficha_tecnica_item i ON i.id_ficha_tecnica_item = a.id_ficha_tecnica_item_pai
   WHERE a.nivel < 1000
)
SELECT /*PRG#7207*/ fi.*,
       decode(fi.tipo, 'C', f.descricao, 'M', m.nome, fi.descricao) descricao_item,
       c.descricao descricao_cor,
       nvl(decode(fi.tipo_consumo_previsto, 'U', '1 KG', concat(f1.fator, ' ', f1.codigo_unidade_medida)),'?') desc_consumo_previsto,
       nvl(decode(fi.tipo_consumo_real, 'P', '1 KG', 'U', '1 PC', concat(f1.fator, ' ', f1.codigo_unidade_medida)),'?') desc_consumo_real,
       (SELECT max(a.nivel) FROM acima a) level
  FROM orvex_pcp.ficha_tecnica_item fi
  LEFT JOIN orvex_pcp.ficha_tecnica f ON f.id_ficha_tecnica = fi.id_ficha_tecnica_componente
  LEFT JOIN orvex_pcp.ficha_tecnica f1 ON f1.id_ficha_tecnica = fi.id_ficha_tecnica
  LEFT JOIN orvex_mat.material m ON m.codigo_material = fi.codigo_material
  LEFT JOIN orvex_pcp.cor c ON c.id_cor = fi.id_cor
 WHERE fi.id_ficha_tecnica_item = :id_ficha_tecnica_item)SQL";

// A returned row means the item has substitutes, which blocks its deletion. DeleteOption runs this
// inside its transaction, after the item's row is locked.
const char* const kSqlSubstitutos = R"SQL(select 1
  from orvex_pcp.ficha_tecnica_item_sub 
 where id_ficha_tecnica_item = :id_ficha_tecnica_item )SQL";

// Removes one item by its key. It runs only after the checks for children and substitutes have
// passed under the same lock.
const char* const kSqlExclui = R"SQL(DELETE /*PRG#7207*/ FROM orvex_pcp.ficha_tecnica_item 
 WHERE id_ficha_tecnica_item = :id_ficha_tecnica_item )SQL";

// Whether the target lies below the origin (UNION: a loop of parents stored by hand ends).
const char* const kSqlSubPasta = R"SQL(WITH RECURSIVE abaixo (id_ficha_tecnica_item) AS (
  SELECT i.id_ficha_tecnica_item FROM orvex_pcp.ficha_tecnica_item i
   WHERE i.id_ficha_tecnica_item_pai = :origem
  UNION
  SELECT i.id_ficha_tecnica_item FROM abaixo a
    JOIN orvex_pcp.ficha_tecnica_item i ON i.id_ficha_tecnica_item_pai = a.id_ficha_tecnica_item
)
SELECT /*PRG#7207*/ count(*) subpasta FROM abaixo
WHERE id_ficha_tecnica_item = :destino)SQL";

// An empty result is a separate answer from a wrong type: it means the destination row is gone,
// and MoveItem then reloads the tree instead of refusing the destination.
const char* const kSqlTipoDestino = R"SQL(select /*PRG#7207*/ tipo from orvex_pcp.ficha_tecnica_item 
 where id_ficha_tecnica_item = :destino )SQL";

// Only the parent link changes. Items below the moved one keep pointing at it, so the whole branch
// follows with a single row updated.
const char* const kSqlMove = R"SQL(UPDATE /*PRG#7207*/ orvex_pcp.ficha_tecnica_item 
   SET id_ficha_tecnica_item_pai = :destino 
 WHERE id_ficha_tecnica_item = :origem      )SQL";

// The rows a delete or a move stands on, locked for the rest of its transaction (a bounded wait)
// before they are checked again on the server: an item or substitute another session adds under
// the row waits for the lock (it references the row) or is seen by the checks after it. The
// lock lets the rows' readers through.
const char* const kSqlTravaItens = R"SQL(SELECT id_ficha_tecnica_item, id_ficha_tecnica_item_pai, tipo
  FROM orvex_pcp.ficha_tecnica_item
 WHERE id_ficha_tecnica_item IN (:origem, :destino)
 ORDER BY id_ficha_tecnica_item
   FOR UPDATE)SQL";

// One child is enough to refuse a delete, and the limit keeps the result within the zero or one
// row that DeleteOption reads it with.
const char* const kSqlTemFilhos = R"SQL(select 1 from orvex_pcp.ficha_tecnica_item
 where id_ficha_tecnica_item_pai = :id_ficha_tecnica_item
 limit 1)SQL";

// Splits a statement into the line list that SQL.Assign takes here, keeping the line order and any
// trailing blanks.
QStringList Linhas(const char* sql) { return QString::fromUtf8(sql).split(QLatin1Char('\n')); }

// The key of an item id in a node path ("12/45/78"), as the database writes it.
QString Chave(double id) { return QString::number(id, 'f', 0); }

// Shows the message, then leaves through orvex::Abort, so control does not come back to the
// caller. Code after a call to it relies on this: it runs only when the refusal did not happen.
void Recusar(const QString& msg, app::MsgType tipo = app::MsgType::Error) {
    app::MessageDlg(msg, tipo, app::mbOK);
    orvex::Abort();
}

}  // namespace

namespace ficha {

QStringList SqlItem() { return Linhas(kSqlItem); }
QStringList SqlItemComponente() { return Linhas(kSqlItemComponente); }
QStringList SqlLocalizaEstrutura() { return Linhas(kSqlLocalizaEstrutura); }

// Sets names and SQL without opening anything. Parameters are filled in later by whoever opens the
// query: Abre for Q_Item, GeraSubComponentes and IncluiItemTreeView for the other two.
void PreparaConsultas(db::Query& qItem, db::Query& qItemComponente, db::Query& qLocalizaEstrutura) {
    qItem.Name = QStringLiteral("Q_Item");
    qItem.SQL.Assign(SqlItem());
    // Shows the factor with digit grouping and exactly four decimals, so 2.5 appears with 5000
    // after the decimal separator.
    qItem.AddField(QStringLiteral("FATOR")).DisplayFormat = QStringLiteral(",0.0000");
    qItemComponente.Name = QStringLiteral("Q_ItemComponente");
    qItemComponente.SQL.Assign(SqlItemComponente());
    qLocalizaEstrutura.Name = QStringLiteral("Q_LocalizaEstrutura");
    qLocalizaEstrutura.SQL.Assign(SqlLocalizaEstrutura());
}

// Digits are not grouped. With a comma as separator 1234.5 gives "1234,5", and a very small value
// such as 0.00001 switches to exponent form, "1e-05".
QString FormataConsumo(double v) {
    if (v == 0) return QStringLiteral(" ");
    QString t = QString::number(v, 'g', 15);
    t.replace(QLatin1Char('.'), orvex::Formats().DecimalSeparator);
    return t;
}

// The order of the parts must match the columns added in PreparaTreeList. The unit is used twice,
// after each quantity: "Tecido", 2.5, "M", "1 KG", 0, "1 PC" gives "Tecido;2,5;M;1 KG; ;M;1 PC"
// with a comma as decimal separator.
QString TextoNo(const QString& descricao, double quantidade, const QString& unidade, const QString& descPrevisto,
                double consumoReal, const QString& descReal) {
    return QStringList{descricao,     FormataConsumo(quantidade), unidade, descPrevisto,
                       FormataConsumo(consumoReal), unidade,   descReal}
        .join(QLatin1Char(';'));
}

// The repeated mark is added only while the text is made. The record keeps the plain description,
// so clearing Repetido and building the text again removes the mark, and it cannot be added twice.
QString TextoNo(const TOption& o) {
    return TextoNo(o.Repetido ? DescricaoRepetido(o.descricao) : o.descricao, o.Quantidade, o.Und_Previsto,
                   o.desc_consumo_previsto, o.ConsumoReal, o.desc_consumo_real);
}

// The numbers are positions in the Images list that PreparaTreeList fills, so the two must be
// changed together.
int ImagemTipo(const QString& tipo) {
    if (tipo == QLatin1String("C")) return 0;
    if (tipo == QLatin1String("G")) return 1;
    if (tipo == QLatin1String("M")) return 2;
    return -1;
}

QString DescricaoRepetido(const QString& descricao) {
    return descricao + QStringLiteral(" (repetido: a ficha já aparece acima)");
}

// Defines the seven columns in the order in which TextoNo joins its parts, and the three images in
// the order of ImagemTipo. A column added or moved here needs the same change in TextoNo.
void PreparaTreeList(ui::TreeList& tree) {
    tree.Images = {ui::StandardIcon(QStyle::SP_FileDialogListView), ui::StandardIcon(QStyle::SP_DirIcon),
                   ui::StandardIcon(QStyle::SP_FileIcon)};
    // Each column at least as wide as its title, so that no title is cut.
    const int margem = 2 * tree.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, tree.header()) + 8;
    // Takes the larger of the wanted width and the title's own width plus margem. With a header
    // margin of 4, margem is 16, so a title 100 pixels wide gets 116 where 90 was asked for.
    auto coluna = [&](const QString& titulo, int largura, Qt::Alignment alinhamento = Qt::AlignLeft) {
        tree.AddColumn(titulo, std::max(largura, tree.header()->fontMetrics().horizontalAdvance(titulo) + margem),
                       alinhamento);
    };
    coluna(QStringLiteral("Item"), 370);
    tree.SetHeaderImage(0, 1);
    coluna(QStringLiteral("Consumo Previsto"), 90, Qt::AlignRight);
    coluna(QStringLiteral("Und"), 50);
    coluna(QStringLiteral("A cada"), 65);
    coluna(QStringLiteral("Consumo Teórico"), 90, Qt::AlignRight);
    coluna(QStringLiteral("Und"), 50);
    coluna(QStringLiteral("A cada"), 65);
    tree.SetItemHeight(16);
    tree.setIndentation(19);
}

}  // namespace ficha

// ---------------------------------------------------------------- the host's operations

TArvoreFichaTecnica::TArvoreFichaTecnica(ui::TreeList& tree, db::Query& qItem, db::Query& qItemComponente,
                                         db::Query& qLocalizaEstrutura)
    : TreeList1(tree), Q_Item(qItem), Q_ItemComponente(qItemComponente), Q_LocalizaEstrutura(qLocalizaEstrutura) {}

// Gives a pointer into the node's own Data, so changes through it change the node's record. It is
// null for a null node and for a node whose Data holds no TOption, and it must not be used after
// the node is deleted.
TOption* TArvoreFichaTecnica::Opcao(ui::TreeNode* node) { return node ? std::any_cast<TOption>(&node->Data) : nullptr; }

// A node under a component carries the id of the component's sheet, so it compares unequal here
// even though it is in the same tree. A null node or one without a record gives false.
bool TArvoreFichaTecnica::DaFicha(ui::TreeNode* node) const {
    const TOption* o = Opcao(node);
    return o && o->IdFichaTecnica == IdFichaTecnica;
}

// Serves all three queries, which share these column names except for the depth, hence campoNivel:
// "LEVEL" in two of them and "LEVEL#2" in Q_ItemComponente. The query must stand on a row.
// Repetido stays false, and GeraSubComponentes sets it afterwards.
TOption TArvoreFichaTecnica::OpcaoDaLinha(const db::DataSet& q, const QString& campoNivel) const {
    TOption o;
    o.IdFichaTecnicaItem = q.FieldByName(QStringLiteral("ID_FICHA_TECNICA_ITEM")).AsFloat();
    o.level = q.FieldByName(campoNivel).AsFloat();
    o.descricao = q.FieldByName(QStringLiteral("DESCRICAO_ITEM")).AsString();
    // The planned and the actual consumption are both measured in the item's single unit.
    o.Und_Previsto = o.Und_Real = q.FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).AsString();
    o.desc_consumo_previsto = q.FieldByName(QStringLiteral("DESC_CONSUMO_PREVISTO")).AsString();
    o.desc_consumo_real = q.FieldByName(QStringLiteral("DESC_CONSUMO_REAL")).AsString();
    o.IdFichaTecnicaComponente = q.FieldByName(QStringLiteral("ID_FICHA_TECNICA_COMPONENTE")).AsFloat();
    o.Tipo = q.FieldByName(QStringLiteral("TIPO")).AsString();
    o.IdFichaTecnica = q.FieldByName(QStringLiteral("ID_FICHA_TECNICA")).AsFloat();
    o.Quantidade = q.FieldByName(QStringLiteral("QUANTIDADE")).AsFloat();
    o.ConsumoReal = q.FieldByName(QStringLiteral("CONSUMO_REAL")).AsFloat();
    o.Cor = q.FieldByName(QStringLiteral("DESCRICAO_COR")).AsString();
    return o;
}

// Stores a copy of the record in the node; a null parent is used for items at the top. Each call
// also moves CurrentNode, so after a bulk build it points at the last node created.
ui::TreeNode* TArvoreFichaTecnica::create_node(ui::TreeNode* parent, const TOption& valores) {
    ui::TreeNode* n = TreeList1.Add(parent, ficha::TextoNo(valores), ficha::ImagemTipo(valores.Tipo));
    n->Data = valores;
    CurrentNode = n;
    return n;
}

// Q_Item must be open. The sheet id is taken from its parameter only while IdFichaTecnica is 0; an
// id already set is kept. Nodes are added to what the tree holds, so a rebuild has to clear the
// tree first, as Recarrega does.
void TArvoreFichaTecnica::create_menu() {
    if (IdFichaTecnica == 0 && Q_Item.Active())
        IdFichaTecnica = Q_Item.ParamByName(QStringLiteral("id_ficha_tecnica")).Value.toDouble();
    // The first node of each item id (the query gives parents before their children).
    QHash<QString, ui::TreeNode*> porId;
    // The loop below walks the same query the host works on, so its current row is remembered here
    // and restored afterwards.
    const db::DataSet::Bookmark marca = Q_Item.GetBookmark();
    for (Q_Item.First(); !Q_Item.Eof(); Q_Item.Next()) {
        const double pai = Q_Item.FieldByName(QStringLiteral("ID_FICHA_TECNICA_ITEM_PAI")).AsFloat();
        ui::TreeNode* noPai = nullptr;
        // A null parent reads as 0 and marks a top item.
        if (pai != 0) {
            noPai = porId.value(Chave(pai));
            // Skipping the row also drops everything below it, because it never enters porId and
            // its children then fail this same lookup.
            if (!noPai) continue;  // its parent is not in the tree
        }
        ui::TreeNode* n = create_node(noPai, OpcaoDaLinha(Q_Item, QStringLiteral("LEVEL")));
        const QString chave = Chave(Opcao(n)->IdFichaTecnicaItem);
        // If an id came twice, both rows would get a node, but later children would hang under the
        // first one.
        if (!porId.contains(chave)) porId.insert(chave, n);
    }
    if (Q_Item.BookmarkValid(marca)) Q_Item.GotoBookmark(marca);
    GeraSubComponentes();
}

// Works in two passes: it indexes the nodes already shown by path, then reads every row below the
// sheet and adds those that belong under a node still to be expanded. Branches already expanded
// are left as they are, so it can be called again after a single item is added or changed.
void TArvoreFichaTecnica::GeraSubComponentes() {
    // Every node by its path of item ids; the component nodes still to expand.
    QHash<QString, ui::TreeNode*> porCaminho;
    // Lets a node build its path from its parent's without climbing to the top. This works because
    // the iterator visits a parent before its children.
    QHash<ui::TreeNode*, QString> caminhos;
    QSet<ui::TreeNode*> aExpandir;
    for (QTreeWidgetItemIterator it(&TreeList1); *it; ++it) {
        auto* n = static_cast<ui::TreeNode*>(*it);
        const TOption* o = Opcao(n);
        if (!o) continue;
        const QString pai = n->Parent() ? caminhos.value(n->Parent()) : QString();
        // Paths are used because one component sheet can appear in several places, which repeats
        // its item ids. Item 78 under 45 under top item 12 becomes "12/45/78", the same form as
        // CHAVE in the query.
        const QString c = pai.isEmpty() ? Chave(o->IdFichaTecnicaItem) : pai + QLatin1Char('/') + Chave(o->IdFichaTecnicaItem);
        caminhos.insert(n, c);
        porCaminho.insert(c, n);
        // A component that already has children counts as expanded, and a repeated one must stay
        // closed.
        if (o->Tipo == QLatin1String("C") && !o->Repetido && !n->HasChildren()) aExpandir.insert(n);
    }
    // Without a component to expand, no statement is sent.
    if (aExpandir.isEmpty()) return;

    Q_ItemComponente.Close();
    // The edited sheet is passed even when one component is to be expanded, because the returned
    // paths start at the top of the displayed tree and must match the keys in porCaminho.
    Q_ItemComponente.ParamByName(QStringLiteral("id_ficha_tecnica")).Value = IdFichaTecnica;
    Q_ItemComponente.Open();
    ++ConsultasEnviadas;
    QSet<ui::TreeNode*> adicionados;
    for (Q_ItemComponente.First(); !Q_ItemComponente.Eof(); Q_ItemComponente.Next()) {
        const QString chave = Q_ItemComponente.FieldByName(QStringLiteral("CHAVE")).AsString();
        const bool repetido = Q_ItemComponente.FieldByName(QStringLiteral("REPETIDO")).AsBoolean();
        if (!Q_ItemComponente.FieldByName(QStringLiteral("EXPANDIDO")).AsBoolean()) {
            // One of the sheet's own items: only a loop mark can be new.
            ui::TreeNode* n = porCaminho.value(chave);
            if (repetido && n && !Opcao(n)->Repetido) {
                Opcao(n)->Repetido = true;
                n->SetText(ficha::TextoNo(*Opcao(n)));
                // Rows come ordered by depth, so this happens before any row below the item is
                // read, and such rows then find no parent they may attach to.
                aExpandir.remove(n);
            }
            continue;
        }
        ui::TreeNode* pai = porCaminho.value(Q_ItemComponente.FieldByName(QStringLiteral("CHAVE_PAI")).AsString());
        // A row is skipped if its parent is not shown, if its node exists already, or if its
        // parent was neither chosen for expansion nor added in this run. With "12/45" in
        // aExpandir, row "12/45/78" is added; "12/45/78/9" is then accepted because its parent is
        // now in adicionados.
        if (!pai || porCaminho.contains(chave) || !(aExpandir.contains(pai) || adicionados.contains(pai))) continue;
        TOption o = OpcaoDaLinha(Q_ItemComponente, QStringLiteral("LEVEL#2"));
        o.Repetido = repetido;
        ui::TreeNode* n = create_node(pai, o);
        porCaminho.insert(chave, n);
        adicionados.insert(n);
    }
    Q_ItemComponente.Close();
}

// Reads the item that is current in Q_Item again by its id, which gives the joined texts and the
// depth in one row, and adds it under parent. If the row is not found nothing is added, but gravou
// is still cleared, so one save is handled once.
void TArvoreFichaTecnica::IncluiItemTreeView(ui::TreeNode* parent) {
    if (!gravou) return;
    Q_LocalizaEstrutura.Close();
    Q_LocalizaEstrutura.ParamByName(QStringLiteral("id_ficha_tecnica_item")).Value =
        Q_Item.FieldByName(QStringLiteral("ID_FICHA_TECNICA_ITEM")).Value();
    Q_LocalizaEstrutura.Open();
    ++ConsultasEnviadas;
    if (!Q_LocalizaEstrutura.IsEmpty()) {
        const TOption o = OpcaoDaLinha(Q_LocalizaEstrutura, QStringLiteral("LEVEL"));
        create_node(parent, o);
        // Only a component can bring in further rows; a new group or material starts without
        // children.
        if (o.Tipo == QLatin1String("C")) GeraSubComponentes();
    }
    Q_LocalizaEstrutura.Close();
    gravou = false;
}

// Takes the new values from the current row of Q_Item, so the host must have it on the item that
// node shows. The tree expansion at the end is the only step that may send a statement.
void TArvoreFichaTecnica::AlteraItemTreeView(ui::TreeNode* node) {
    if (!gravou) return;
    TOption* o = Opcao(node);
    if (!o) {
        gravou = false;
        return;
    }
    const QString tipo = Q_Item.FieldByName(QStringLiteral("TIPO")).AsString();
    const double componente = Q_Item.FieldByName(QStringLiteral("ID_FICHA_TECNICA_COMPONENTE")).AsFloat();
    // Must run before the record is overwritten, since it compares old with new. If component
    // sheet 20 is replaced by 35, the children of 20 go; left in place, they would make
    // GeraSubComponentes treat the node as expanded and skip sheet 35. A group's children are
    // kept.
    if (o->Tipo == QLatin1String("C") && (tipo != QLatin1String("C") || componente != o->IdFichaTecnicaComponente))
        node->DeleteChildren();
    o->descricao = Q_Item.FieldByName(QStringLiteral("DESCRICAO_ITEM")).AsString();
    o->IdFichaTecnicaItem = Q_Item.FieldByName(QStringLiteral("ID_FICHA_TECNICA_ITEM")).AsFloat();
    o->Tipo = tipo;
    o->IdFichaTecnicaComponente = componente;
    o->Und_Previsto = o->Und_Real = Q_Item.FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).AsString();
    o->desc_consumo_previsto = Q_Item.FieldByName(QStringLiteral("DESC_CONSUMO_PREVISTO")).AsString();
    o->desc_consumo_real = Q_Item.FieldByName(QStringLiteral("DESC_CONSUMO_REAL")).AsString();
    // The new component may not form a loop, so the mark is cleared and GeraSubComponentes decides
    // again from the REPETIDO column.
    o->Repetido = false;
    node->SetText(ficha::TextoNo(o->descricao, Q_Item.FieldByName(QStringLiteral("QUANTIDADE")).AsFloat(),
                                 o->Und_Previsto, o->desc_consumo_previsto,
                                 Q_Item.FieldByName(QStringLiteral("CONSUMO_REAL")).AsFloat(), o->desc_consumo_real));
    node->SetImageIndex(ficha::ImagemTipo(tipo));
    if (tipo == QLatin1String("C")) GeraSubComponentes();
    gravou = false;
}

// Asks the user, then locks, checks and deletes in one transaction, and removes the node only once
// that has been committed. The outcome is kept in flags, so messages appear after the transaction
// has ended and no lock is held while a dialog waits.
void TArvoreFichaTecnica::DeleteOption(ui::TreeNode* node, bool excluiHabilitado) {
    TOption* o = Opcao(node);
    // Nodes of a component's sheet are shown only.
    if (!excluiHabilitado || !o || !DaFicha(node)) return;
    if (app::MessageDlg(QStringLiteral("Deseja excluir a opção selecionada?"), app::MsgType::Confirmation,
                        app::mbYesNo) != app::mrYes)
        return;
    // Only groups are stopped at this point. The children shown under a component are rows of the
    // component's own sheet, not items subordinate to this one.
    if (o->Tipo == QLatin1String("G") && node->HasChildren()) {
        app::MessageDlg(QStringLiteral("Opção possui itens subordinados! Exclusão não permitida."),
                        app::MsgType::Warning, app::mbOK);
        return;
    }
    // Checked again on the server, in the delete's transaction, under the item's lock: the
    // database would otherwise delete with the item whatever another session added under it.
    db::Database& banco = *Q_Item.GetDatabase();
    bool filhos = false, substitutos = false, encontrado = true;
    {
        db::TransactionGuard transacao(banco);
        // Both parameters get the same id, so the shared locking statement returns one row, or
        // none when the item is already gone. The lock comes first so that the checks after it
        // stay true until the delete.
        encontrado = db::ReadZeroOrOneRow(banco, QString::fromUtf8(kSqlTravaItens),
                                          {{QStringLiteral("origem"), o->IdFichaTecnicaItem},
                                           {QStringLiteral("destino"), o->IdFichaTecnicaItem}})
                         .has_value();
        ++ConsultasEnviadas;
        // Tests every kind of item, not just groups, and reads the stored rows, so children that
        // the tree does not show yet are found.
        filhos = encontrado && db::ReadZeroOrOneRow(banco, QString::fromUtf8(kSqlTemFilhos),
                                                    {{QStringLiteral("id_ficha_tecnica_item"), o->IdFichaTecnicaItem}})
                                   .has_value();
        if (encontrado && !filhos) {
            db::Query q(&banco);
            q.SQL.Assign(Linhas(kSqlSubstitutos));
            q.ParamByName(QStringLiteral("id_ficha_tecnica_item")).Value = o->IdFichaTecnicaItem;
            q.Open();
            ++ConsultasEnviadas;
            substitutos = !q.IsEmpty();
        }
        if (encontrado && !filhos && !substitutos) {
            db::Query del(&banco);
            del.SQL.Assign(Linhas(kSqlExclui));
            del.ParamByName(QStringLiteral("id_ficha_tecnica_item")).Value = o->IdFichaTecnicaItem;
            del.ExecSQL();
            ++ConsultasEnviadas;
            // Reached only when the delete was executed. On the other paths the guard goes out of
            // scope without a commit and the lock is released.
            transacao.Commit();
        }
    }
    if (!encontrado || filhos) {
        // The tree shows what the window read: another session deleted the item, or added items
        // under it. It is read again, and nothing was deleted.
        Recarrega();
        // Recusar leaves the method, so the line after it runs only when the item was found and
        // has children. The variables node and o are no longer usable here, since the reload has
        // cleared the tree.
        if (!encontrado) Recusar(MensagemItemAlterado(), app::MsgType::Warning);
        Recusar(QStringLiteral("Opção possui itens subordinados! Exclusão não permitida."), app::MsgType::Warning);
    }
    // No reload is needed here: the tree does not show substitutes, so what it displays is still
    // right.
    if (substitutos)
        Recusar(QStringLiteral("Atenção! Exclua os itens substitutos antes para proceder com a exclusão!"),
                app::MsgType::Warning);
    // Compared while the node still exists, so a deleted current node is not left in CurrentNode.
    if (CurrentNode == node) CurrentNode = nullptr;
    node->Delete();
}

// The text says that the tree was read again and that nothing was saved, so it fits only after
// Recarrega and with no committed change. Delete and move share it.
QString TArvoreFichaTecnica::MensagemItemAlterado() {
    return QStringLiteral("Este item foi alterado ou excluído por outro usuário. A árvore foi lida novamente; "
                          "nada foi gravado.");
}

// The query is reopened before the tree is cleared, so the new nodes come from fresh rows. Nodes
// obtained before this call no longer exist after it, and CurrentNode ends on the last node built,
// or null if there is none.
void TArvoreFichaTecnica::Recarrega() {
    LocalizaRegistro();
    CurrentNode = nullptr;
    TreeList1.Clear();
    create_menu();
}

// Reopens Q_Item and goes back to the item that was current. If the query was closed or empty, or
// that item no longer exists, there is no row to return to. The tree is not touched.
void TArvoreFichaTecnica::LocalizaRegistro() {
    QVariant id;
    if (Q_Item.Active() && !Q_Item.IsEmpty()) id = Q_Item.FieldByName(QStringLiteral("ID_FICHA_TECNICA_ITEM")).Value();
    Q_Item.Close();
    Q_Item.Open();
    ++ConsultasEnviadas;
    if (id.isValid()) Q_Item.Locate(QStringLiteral("ID_FICHA_TECNICA_ITEM"), id);
}

// Uses only data already in the nodes, so it can run while the mouse moves. It does not test
// whether destino is a group or lies below origem; MoveItem asks the database about both on the
// drop.
bool TArvoreFichaTecnica::AceitaArrasto(ui::TreeNode* origem, ui::TreeNode* destino) const {
    return !SemAlteracao && origem != destino && DaFicha(origem) && DaFicha(destino);
}

// Checks the rules, asks the user, then locks both rows and checks again before updating, since
// another session may have changed them while the question was open. The nodes are moved last,
// after the commit, so a refused or failed move leaves the tree in its old shape.
void TArvoreFichaTecnica::MoveItem(ui::TreeNode* origem, ui::TreeNode* destino) {
    if (!AceitaArrasto(origem, destino)) {
        if (SemAlteracao) Recusar(QStringLiteral("Usuário sem permissão para alterar registros nesta tela."));
        Recusar(QStringLiteral("Operação não permitida!\rSomente itens desta ficha técnica podem ser movidos."));
    }
    const double idOrigem = Opcao(origem)->IdFichaTecnicaItem;
    const double idDestino = Opcao(destino)->IdFichaTecnicaItem;
    db::Database* banco = Q_Item.GetDatabase();
    // The checks before the question read what is committed now; the move checks again in its
    // own transaction, under the lock of both rows, and reaches exactly the row the tree shows
    // (still of this sheet, still under the parent the tree shows).
    const auto verifica = [&] {
        // Returns true when the move is allowed and false when the destination no longer exists; a
        // broken rule leaves through Recusar. Moving 12 onto 78, with 78 under 45 under 12, finds
        // {45, 78} below the origin and is refused. Stored, that move would close a ring without a
        // null parent, which kSqlItem, starting from null parents, could never reach.
        db::Query q(banco);
        q.SQL.Assign(Linhas(kSqlSubPasta));
        q.ParamByName(QStringLiteral("destino")).Value = idDestino;
        q.ParamByName(QStringLiteral("origem")).Value = idOrigem;
        q.Open();
        ++ConsultasEnviadas;
        if (q.FieldByName(QStringLiteral("SUBPASTA")).AsInteger() != 0)
            Recusar(QStringLiteral("Operação não permitida!\rO item destino é um sub-item."));
        db::Query t(banco);
        t.SQL.Assign(Linhas(kSqlTipoDestino));
        t.ParamByName(QStringLiteral("destino")).Value = idDestino;
        t.Open();
        ++ConsultasEnviadas;
        // Tested before TIPO is read, so a missing row is reported as changed by someone else and
        // not as a destination of the wrong kind.
        if (t.IsEmpty()) return false;
        if (t.FieldByName(QStringLiteral("TIPO")).AsString() != QLatin1String("G"))
            Recusar(QStringLiteral("Operação não permitida! \r O item destino não é um grupo."));
        return true;
    };
    if (!verifica()) {
        Recarrega();
        Recusar(MensagemItemAlterado(), app::MsgType::Warning);
    }
    if (app::MessageDlg(QStringLiteral("Deseja mover este item?"), app::MsgType::Confirmation, app::mbYesNo) !=
        app::mrYes)
        return;
    const ui::TreeNode* paiMostrado = origem->Parent();
    // The parent id as the tree shows it, or an invalid value for a top item. That converts to 0,
    // as the null parent column reads, so a top item that has not moved compares equal.
    const QVariant paiLido = paiMostrado && Opcao(const_cast<ui::TreeNode*>(paiMostrado))
                                 ? QVariant(Opcao(const_cast<ui::TreeNode*>(paiMostrado))->IdFichaTecnicaItem)
                                 : QVariant();
    bool alterado = false;
    try {
        db::TransactionGuard transacao(*banco);
        db::Query trava(banco);
        trava.SQL.SetText(QString::fromUtf8(kSqlTravaItens));
        trava.ParamByName(QStringLiteral("origem")).Value = idOrigem;
        trava.ParamByName(QStringLiteral("destino")).Value = idDestino;
        trava.Open();
        ++ConsultasEnviadas;
        // Fewer than two rows means that one of the items was deleted. The order of the tests
        // matters: rows come sorted by id, so Locate must put the cursor on the origin before its
        // parent is read. A different parent means another session has already moved it.
        alterado = trava.RecordCount() != 2 ||
                   !trava.Locate(QStringLiteral("ID_FICHA_TECNICA_ITEM"), idOrigem) ||
                   trava.FieldByName(QStringLiteral("ID_FICHA_TECNICA_ITEM_PAI")).AsFloat() != paiLido.toDouble();
        // The same rules again, now with both rows locked. If one is broken, Recusar throws out of
        // the block and the guard ends the transaction without a commit.
        if (!alterado) alterado = !verifica();
        if (!alterado) {
            db::WriteRows(*banco, QString::fromUtf8(kSqlMove),
                          {{QStringLiteral("destino"), idDestino}, {QStringLiteral("origem"), idOrigem}});
            ++ConsultasEnviadas;
            // Q_Item is read again on the same database while the transaction is open, so it
            // already sees the new parent. If the read fails, the move has not been committed and
            // is undone with it.
            LocalizaRegistro();
            transacao.Commit();
        }
    } catch (const orvex::EAbort&) {
        throw;  // a check refused, with its message; nothing was written
    } catch (const db::CommitAnswerLost&) {
        throw;  // the connection broke with the commit sent: the error window says what is stored
    } catch (const db::DatabaseError& e) {
        // A lock another session kept too long: said so; nothing of the move stays.
        if (e.IsLockNotAvailable()) Recusar(e.Message(), app::MsgType::Warning);
        orvex::Abort();
    } catch (...) {
        // A failed move ends quietly: nothing of it stays (the guard has undone it).
        orvex::Abort();
    }
    // Placed after the try block, so the transaction and its locks have ended before the tree is
    // read again and the message waits for the user.
    if (alterado) {
        Recarrega();
        Recusar(MensagemItemAlterado(), app::MsgType::Warning);
    }
    origem->MoveTo(destino);
    // The moved subtree's depths follow its new place.
    std::function<void(ui::TreeNode*)> nivela = [&](ui::TreeNode* n) {
        // Level() counts from 0 at the top while the record counts from 1. An item dropped under a
        // group at Level() 1 gets Level() 2 and level 3, and its children get 4.
        if (TOption* o = Opcao(n)) o->level = n->Level() + 1;
        for (int i = 0; i < n->ChildCount(); ++i) nivela(n->Child(i));
    };
    nivela(origem);
}

// Both handlers keep a pointer to this object, so it must stay alive for as long as the tree can
// start a drag.
void TArvoreFichaTecnica::LigaArrasto() {
    TreeList1.OnDragOver = [this](ui::TreeNode* o, ui::TreeNode* d) { return AceitaArrasto(o, d); };
    TreeList1.OnDragDrop = [this](ui::TreeNode* o, ui::TreeNode* d) { MoveItem(o, d); };
    TreeList1.SetDragMode(ui::TreeList::DragMode::Automatic);
}

// ---------------------------------------------------------------- the item queries

namespace {
// The single source for the insert and update statements. Each name serves as table column and as
// parameter, so it must exist in the table and as a field of Q_Item. Joined texts such as
// DESCRICAO_ITEM are left out because the table does not store them.
const char* const kColunasItem[] = {
    "ID_FICHA_TECNICA_ITEM", "ID_FICHA_TECNICA", "ID_FICHA_TECNICA_ITEM_PAI", "TIPO", "DESCRICAO",
    "CODIGO_MATERIAL", "ID_FICHA_TECNICA_COMPONENTE", "CODIGO_UNIDADE_MEDIDA", "ID_COR", "ID_PROCESSO",
    "QUANTIDADE", "CONSUMO_REAL", "TIPO_CONSUMO_PREVISTO", "TIPO_CONSUMO_REAL", "ESPECIE", "FORMA_CONSUMO",
    "ALTERACAO_PRODUCAO", "SEQUENCIA", "GERA_ITEM_SUB_OP", "TIPO_EMBALAGEM"};
}  // namespace

// Prepares the queries and derives the write statements from kColunasItem, but opens nothing; Abre
// does that once the sheet is known.
TFichaTecnicaItens::TFichaTecnicaItens() {
    ficha::PreparaConsultas(Q_Item, Q_ItemComponente, Q_LocalizaEstrutura);
    // Posted changes are held in memory until they are applied, and are then written with the
    // statements of Upd_Item. Q_Item joins several tables, so its own SELECT does not say how to
    // store a row.
    Q_Item.CachedUpdates = true;
    Q_Item.UpdateObj = &Upd_Item;
    QStringList colunas, valores, atribuicoes;
    for (const char* c : kColunasItem) {
        const QString nome = QString::fromLatin1(c);
        colunas << nome;
        valores << QLatin1Char(':') + nome;
        // QUANTIDADE becomes "QUANTIDADE = :QUANTIDADE". The key is left out of the update but is
        // part of the insert, so a new record needs its id before it is written.
        if (nome != QLatin1String("ID_FICHA_TECNICA_ITEM")) atribuicoes << nome + QStringLiteral(" = :") + nome;
    }
    Upd_Item.InsertSQL.Assign({QStringLiteral("insert into orvex_pcp.ficha_tecnica_item"),
                               QStringLiteral("  (") + colunas.join(QStringLiteral(", ")) + QLatin1Char(')'),
                               QStringLiteral("values"),
                               QStringLiteral("  (") + valores.join(QStringLiteral(", ")) + QLatin1Char(')')});
    // Writes every listed column, changed or not. The OLD_ parameter carries the key as it was
    // read, which finds the row whatever the edited record holds now.
    Upd_Item.ModifySQL.Assign({QStringLiteral("update orvex_pcp.ficha_tecnica_item"),
                               QStringLiteral("set ") + atribuicoes.join(QStringLiteral(", ")),
                               QStringLiteral("where ID_FICHA_TECNICA_ITEM = :OLD_ID_FICHA_TECNICA_ITEM")});
    // Serves records deleted through Q_Item's cached updates. DeleteOption does not use it; it
    // sends kSqlExclui in its own transaction.
    Upd_Item.DeleteSQL.Assign({QStringLiteral("delete from orvex_pcp.ficha_tecnica_item"),
                               QStringLiteral("where ID_FICHA_TECNICA_ITEM = :OLD_ID_FICHA_TECNICA_ITEM")});
}

// Closes first so that the new parameter value takes effect on opening. The tree and
// TArvoreFichaTecnica::IdFichaTecnica are not touched, so a host showing another sheet has to
// update both afterwards.
void TFichaTecnicaItens::Abre(const QVariant& idFichaTecnica) {
    Q_Item.Close();
    Q_Item.ParamByName(QStringLiteral("id_ficha_tecnica")).Value = idFichaTecnica;
    Q_Item.Open();
}
