// The tree-list control: columns from one joined text, nodes in tree order with their data,
// moving a subtree, and drag and drop that moves nothing by itself and asks its handlers.
#include <QTest>

#include "ui/TreeList.h"

class TreeListTest : public QObject {
    Q_OBJECT

    // a(b(c), d), e
    struct Arvore {
        ui::TreeList t;
        ui::TreeNode *a, *b, *c, *d, *e;
        Arvore() {
            t.AddColumn("Item", 100);
            t.AddColumn("Qtd", 50, Qt::AlignRight);
            a = t.Add(nullptr, "a;1");
            b = t.Add(a, "b;2");
            c = t.Add(b, "c;3");
            d = t.Add(a, "d;4");
            e = t.Add(nullptr, "e;5");
            for (auto* n : {a, b, c, d, e}) n->Data = n->text(0);
        }
        QString Ordem() const {
            QStringList s;
            for (int i = 0; i < t.Count(); ++i)
                s << QStringLiteral("%1%2").arg(std::any_cast<QString>(t.Item(i)->Data)).arg(t.Item(i)->Level());
            return s.join(' ');
        }
    };

private slots:
    void nodesInTreeOrder() {
        Arvore x;
        QCOMPARE(x.Ordem(), QString("a0 b1 c2 d1 e0"));
        QCOMPARE(x.d->AbsoluteIndex(), 3);
        QCOMPARE(x.c->Text(), QString("c;3"));
        QCOMPARE(x.c->text(1), QString("3"));
        x.t.Add(x.e, "f");  // fewer parts than columns: the rest stay empty
        QCOMPARE(x.t.Item(5)->Text(), QString("f;"));
    }

    void moveToTakesTheSubtree() {
        Arvore x;
        x.t.SetSelected(x.b);
        x.b->MoveTo(x.e);
        QCOMPARE(x.Ordem(), QString("a0 d1 e0 b1 c2"));
        QCOMPARE(x.t.Selected(), x.b);
        x.a->DeleteChildren();
        QCOMPARE(x.Ordem(), QString("a0 e0 b1 c2"));
    }

    void dragAndDropAsksItsHandlers() {
        Arvore x;
        int soltou = 0;
        bool permite = false;
        x.t.OnDragOver = [&](ui::TreeNode*, ui::TreeNode*) { return permite; };
        x.t.OnDragDrop = [&](ui::TreeNode*, ui::TreeNode*) { ++soltou; };
        x.t.SetDragMode(ui::TreeList::DragMode::Automatic);
        QVERIFY(!x.t.DragDrop(x.e));  // nothing selected
        x.t.SetSelected(x.d);
        QVERIFY(!x.t.DragDrop(x.e));  // refused by the handler
        permite = true;
        QVERIFY(!x.t.DragDrop(x.d));  // onto itself
        QVERIFY(x.t.DragDrop(x.e));
        QCOMPARE(soltou, 1);
        QCOMPARE(x.Ordem(), QString("a0 b1 c2 d1 e0"));  // the tree moved nothing by itself
    }
};

QTEST_MAIN(TreeListTest)
#include "tree_list_tests.moc"
