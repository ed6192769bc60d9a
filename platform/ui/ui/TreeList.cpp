/*
 * A tree with columns whose nodes are filled from one joined string, one part per column. Nodes
 * reach back to their tree for the separator, the column alignments and the images, so columns and
 * images have to be set up before the nodes that use them. Selection changes, double clicks and
 * drops end in the tree's handlers, run through app::Guard. A drop changes no node here: the tree
 * checks source and target, and what happens to them is up to OnDragDrop.
 */
#include "ui/TreeList.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMouseEvent>

#include "app/Application.h"

namespace ui {

// ---------------------------------------------------------------- nodes

int TreeNode::Level() const {
    int n = 0;
    for (QTreeWidgetItem* p = parent(); p; p = p->parent()) ++n;
    return n;
}

TreeList* TreeNode::Tree() const { return static_cast<TreeList*>(treeWidget()); }

// Counts in depth-first order, collapsed nodes included, as TreeList::Item does: with A holding B
// and followed by C, the indexes are 0, 1 and 2. A node outside a tree gives -1.
int TreeNode::AbsoluteIndex() const {
    TreeList* t = Tree();
    if (!t) return -1;
    int i = 0;
    for (QTreeWidgetItemIterator it(t); *it; ++it, ++i)
        if (*it == this) return i;
    return -1;
}

void TreeNode::SetText(const QString& joined) {
    const TreeList* t = Tree();
    const QString sep = t ? t->Separator : QStringLiteral(";");
    const QStringList partes = joined.split(sep);
    const int colunas = t ? t->columnCount() : int(partes.size());
    // In a tree its columns decide, not the parts: with three columns and the separator ";", "A;B"
    // leaves the third blank, and in "A;B;C;D" the D is dropped. Blanking matters when a node is
    // given a shorter text than before.
    for (int c = 0; c < colunas; ++c) {
        setText(c, c < partes.size() ? partes[c] : QString());
        if (t && c < t->alignments_.size()) setTextAlignment(c, t->alignments_[c] | Qt::AlignVCenter);
    }
}

QString TreeNode::Text() const {
    const TreeList* t = Tree();
    QStringList partes;
    for (int c = 0; c < columnCount(); ++c) partes << text(c);
    return partes.join(t ? t->Separator : QStringLiteral(";"));
}

void TreeNode::SetImageIndex(int i) {
    image_ = i;
    const TreeList* t = Tree();
    // The icon is looked up now, so a later change of Images does not reach the node. An index out
    // of range shows no icon, though image_ still keeps it.
    setIcon(0, t && i >= 0 && i < t->Images.size() ? t->Images[i] : QIcon());
}

void TreeNode::MoveTo(TreeNode* newParent) {
    TreeList* t = Tree();
    if (!t || newParent == this) return;
    // Noted before the node is taken out, because leaving the tree loses its selection. The node
    // lands last among its new siblings, also when the parent stays the same; a null parent makes
    // it a top-level node.
    const bool eraSelecionado = t->Selected() == this;
    QTreeWidgetItem* p = parent();
    QTreeWidgetItem* tirado = p ? p->takeChild(p->indexOfChild(this)) : t->takeTopLevelItem(t->indexOfTopLevelItem(this));
    if (!tirado) return;
    if (newParent) newParent->addChild(this);
    else t->addTopLevelItem(this);
    if (eraSelecionado) t->SetSelected(this);
}

void TreeNode::DeleteChildren() {
    // The children are detached first, so the list being deleted is no longer the node's own. Each
    // child's destructor takes its subtree along.
    const auto filhos = takeChildren();
    qDeleteAll(filhos);
}

// The item's destructor takes it out of its tree and deletes its children; pointers to any of them
// are invalid afterwards.
void TreeNode::Delete() { delete this; }

void TreeNode::Expand(bool recursive) {
    setExpanded(true);
    if (recursive)
        for (int i = 0; i < childCount(); ++i) Child(i)->Expand(true);
}

void TreeNode::Collapse() { setExpanded(false); }

// ---------------------------------------------------------------- tree

TreeList::TreeList(QWidget* parent, const QString& name) : QTreeWidget(parent) {
    setObjectName(name);
    // A QTreeWidget starts with one column; from zero, the first AddColumn gets index 0 and
    // alignments_ stays in step with the columns.
    setColumnCount(0);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setRootIsDecorated(true);
    setIndentation(19);
    setUniformRowHeights(true);
    header()->setDefaultAlignment(Qt::AlignCenter);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    SetDragMode(DragMode::Manual);
    // The handler runs once the selection has moved (a click makes the node current before it
    // selects it), so that Selected() is the node the user chose.
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (OnChange) app::Guard([this] { OnChange(this); });
    });
}

void TreeList::AddColumn(const QString& caption, int width, Qt::Alignment alignment) {
    const int c = columnCount();
    setColumnCount(c + 1);
    headerItem()->setText(c, caption);
    headerItem()->setTextAlignment(c, Qt::AlignCenter);
    header()->setSectionResizeMode(c, QHeaderView::Interactive);
    setColumnWidth(c, width);
    alignments_ << alignment;
}

void TreeList::SetHeaderImage(int column, int imageIndex) {
    headerItem()->setIcon(column, imageIndex >= 0 && imageIndex < Images.size() ? Images[imageIndex] : QIcon());
}

void TreeList::SetItemHeight(int h) {
    setStyleSheet(QStringLiteral("QTreeView::item { height: %1px; }").arg(h));
}

TreeNode* TreeList::Add(TreeNode* parent, const QString& text, int imageIndex) {
    auto* n = new TreeNode;
    // The node joins the tree before it is filled, since SetText and SetImageIndex find the
    // separator, columns and images through Tree().
    if (parent) parent->addChild(n);
    else addTopLevelItem(n);
    n->SetText(text);
    n->SetImageIndex(imageIndex);
    return n;
}

int TreeList::Count() const {
    int n = 0;
    for (QTreeWidgetItemIterator it(const_cast<TreeList*>(this)); *it; ++it) ++n;
    return n;
}

TreeNode* TreeList::Item(int absoluteIndex) const {
    int i = 0;
    for (QTreeWidgetItemIterator it(const_cast<TreeList*>(this)); *it; ++it, ++i)
        if (i == absoluteIndex) return static_cast<TreeNode*>(*it);
    return nullptr;
}

TreeNode* TreeList::FirstNode() const { return static_cast<TreeNode*>(topLevelItem(0)); }

void TreeList::Clear() { clear(); }

TreeNode* TreeList::Selected() const {
    const auto sel = selectedItems();
    return sel.isEmpty() ? nullptr : static_cast<TreeNode*>(sel.first());
}

void TreeList::SetSelected(TreeNode* node) {
    if (!node) {
        // Clearing the selection alone would leave the node current, with the keyboard still
        // starting from it.
        clearSelection();
        setCurrentItem(nullptr);
        return;
    }
    setCurrentItem(node);
    node->setSelected(true);
}

void TreeList::SetDragMode(DragMode m) {
    const bool automatico = m == DragMode::Automatic;
    setDragEnabled(automatico);
    setAcceptDrops(automatico);
    viewport()->setAcceptDrops(automatico);
    setDropIndicatorShown(automatico);
    setDragDropMode(automatico ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
    setDefaultDropAction(Qt::CopyAction);
}

TreeNode* TreeList::HitTest(const QPoint& viewportPos) const {
    return static_cast<TreeNode*>(itemAt(viewportPos));
}

bool TreeList::AcceptsDrop(TreeNode* target) const {
    TreeNode* origem = Selected();
    // The dragged node is taken to be the selected one. Empty space gives a null target and is
    // refused; without OnDragOver, every other node of this tree will do.
    if (!origem || !target || target == origem || target->Tree() != this) return false;
    return !OnDragOver || OnDragOver(origem, target);
}

bool TreeList::DragDrop(TreeNode* target) {
    if (!AcceptsDrop(target) || !OnDragDrop) return false;
    TreeNode* origem = Selected();
    app::Guard([&] { OnDragDrop(origem, target); });
    // True says that the handler was called, not that it changed anything.
    return true;
}

void TreeList::dragEnterEvent(QDragEnterEvent* e) {
    // Entering is accepted anywhere in the tree, because Qt sends no move events after a refused
    // enter; dragMoveEvent then decides for each position.
    if (e->source() == this) e->acceptProposedAction();
    else e->ignore();
}

void TreeList::dragMoveEvent(QDragMoveEvent* e) {
    if (e->source() == this && AcceptsDrop(HitTest(e->position().toPoint()))) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}

void TreeList::dropEvent(QDropEvent* e) {
    // The tree moves nothing by itself (the copy action keeps Qt from removing the source).
    e->setDropAction(Qt::CopyAction);
    e->accept();
    if (e->source() == this) DragDrop(HitTest(e->position().toPoint()));
}

void TreeList::mouseDoubleClickEvent(QMouseEvent* e) {
    // Qt's own handling comes first, so a node it expands or collapses has already changed when
    // OnDblClick runs. A double click on empty space does not reach the handler.
    QTreeWidget::mouseDoubleClickEvent(e);
    if (OnDblClick && HitTest(e->position().toPoint())) app::Guard([this] { OnDblClick(this); });
}

}  // namespace ui
