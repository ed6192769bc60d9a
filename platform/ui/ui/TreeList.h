#pragma once
// TreeList: a read-only tree with columns, on QTreeWidget. Each node carries a value of the
// caller's (Data, kept as long as the node lives), an image of the tree's image list and the
// text of every column in one string split at Separator (";"). Nodes are counted and found
// in tree order (AbsoluteIndex: depth first, parents before their children).
//
// Drag and drop: with DragMode automatic the user drags the selected node onto another node
// of the same tree. The tree itself never moves a node: OnDragOver decides whether the drop
// is accepted (a node under the point that is not the dragged one, from this tree) and
// OnDragDrop does the work (usually MoveTo). DragDrop(target) runs the same sequence from
// code.
#include <QIcon>
#include <QList>
#include <QString>
#include <QTreeWidget>
#include <any>
#include <functional>

#include "ui/Control.h"

namespace ui {

class TreeList;

class TreeNode : public QTreeWidgetItem {
public:
    // The caller's value of the node.
    std::any Data;

    TreeNode* Parent() const { return static_cast<TreeNode*>(parent()); }
    int ChildCount() const { return childCount(); }
    TreeNode* Child(int i) const { return static_cast<TreeNode*>(child(i)); }
    bool HasChildren() const { return childCount() > 0; }
    // Depth: 0 at the top.
    int Level() const;
    // Position among all nodes of the tree, in tree order.
    int AbsoluteIndex() const;
    TreeList* Tree() const;

    // The columns' texts in one string (split at the tree's Separator).
    void SetText(const QString& joined);
    QString Text() const;
    int ImageIndex() const { return image_; }
    int SelectedIndex() const { return image_; }
    // -1: no image (the tree's default).
    void SetImageIndex(int i);

    // Appends the node, with its subtree, as the last child of the new parent (nullptr: the
    // top level).
    void MoveTo(TreeNode* newParent);
    void DeleteChildren();
    // Deletes the node with its subtree (the node is freed).
    void Delete();
    void Expand(bool recursive = false);
    void Collapse();

private:
    friend class TreeList;
    int image_ = -1;
};

class TreeList : public QTreeWidget, public ControlEvents {
public:
    explicit TreeList(QWidget* parent = nullptr, const QString& name = {});

    QString Separator = QStringLiteral(";");
    // The images that nodes refer to by index.
    QList<QIcon> Images;

    // Columns: caption, width, alignment (the header is centred and resizable).
    void AddColumn(const QString& caption, int width, Qt::Alignment alignment = Qt::AlignLeft);
    void SetHeaderImage(int column, int imageIndex);
    void SetItemHeight(int h);

    // A node at the end of the parent's children (nullptr: the top level).
    TreeNode* Add(TreeNode* parent, const QString& text, int imageIndex = -1);
    // Every node in tree order.
    int Count() const;
    TreeNode* Item(int absoluteIndex) const;
    TreeNode* FirstNode() const;
    void Clear();

    TreeNode* Selected() const;
    void SetSelected(TreeNode* node);

    // Drag and drop.
    enum class DragMode { Manual, Automatic };
    void SetDragMode(DragMode m);
    std::function<bool(TreeNode* source, TreeNode* target)> OnDragOver;
    std::function<void(TreeNode* source, TreeNode* target)> OnDragDrop;
    // Whether a drag of the selected node onto the target would be accepted.
    bool AcceptsDrop(TreeNode* target) const;
    // The drop of the selected node onto the target, as the user's drop runs it: nothing
    // when it is not accepted. Returns whether the drop handler ran.
    bool DragDrop(TreeNode* target);

    // The node under a point of the viewport (its label, image or indent), or nullptr.
    TreeNode* HitTest(const QPoint& viewportPos) const;

    NotifyEvent OnChange;    // the selected node changed
    NotifyEvent OnDblClick;  // double-click on a node

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    friend class TreeNode;
    QList<Qt::Alignment> alignments_;
};

}  // namespace ui
