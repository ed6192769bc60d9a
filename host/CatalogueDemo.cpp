/*
 * Drives the product list as a user would, finding windows and widgets by object name and writing
 * what they show to a text stream. A modal window can hold up the click that opened it, so timers
 * armed beforehand act on such windows: one works the product editor, the other reports and
 * rejects the rest. Rows are read from the grid's model at each print, so a print reflects the
 * clicks before it.
 */
#include "CatalogueDemo.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <functional>

namespace {

// A form can exist while hidden; it counts as not open here and the result is null.
QWidget* TopLevel(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
    return nullptr;
}

// A null parent gives null, so a lookup can follow TopLevel directly and one test of the result
// covers both steps.
template <class T>
T* Child(QWidget* w, const char* name) {
    return w ? w->findChild<T*>(QLatin1String(name)) : nullptr;
}

// The rows of a grid as shown: the first columns of each row.
void PrintRows(QTextStream& out, QTableView* grid, int maxRows) {
    QAbstractItemModel* m = grid->model();
    const int rows = m->rowCount();
    for (int r = 0; r < rows && r < maxRows; ++r) {
        QStringList cells;
        // The limit of 4 counts model columns, hidden ones included: with column 1 hidden, a row
        // prints columns 0, 2 and 3.
        for (int c = 0; c < m->columnCount() && c < 4; ++c)
            if (!grid->isColumnHidden(c)) cells << m->index(r, c).data().toString();
        out << "   " << cells.join(QStringLiteral(" | ")) << "\n";
    }
    // This is the model's full count: 20 rows with a limit of 8 print eight lines and a total of
    // 20.
    out << "   (" << rows << " rows shown)\n";
}

// Clicks a button of a window that is about to be shown modally, once it is up.
void WhenModal(const char* name, std::function<void(QWidget*)> action) {
    auto* timer = new QTimer;
    // The lambda keeps the name pointer itself, not a copy of the text, so callers pass string
    // literals.
    QObject::connect(timer, &QTimer::timeout, [timer, name, action] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w->objectName() != QLatin1String(name)) return;
        // Stopped before the action runs, so that an event loop entered by the action cannot
        // trigger it again. Deletion is deferred because the timer is still emitting its signal.
        timer->stop();
        timer->deleteLater();
        action(w);
    });
    timer->start(20);
}

// A modal window nobody waits for (the error window) is reported and closed.
class Watchdog {
public:
    // The stream is held by reference and must outlive this object; the timer is a member, so
    // polling ends with it.
    explicit Watchdog(QTextStream& out) {
        QObject::connect(&timer_, &QTimer::timeout, [&out] {
            QWidget* w = QApplication::activeModalWidget();
            // The editor is left to WhenModal, which would otherwise compete with this timer to
            // close it.
            if (!w || w->objectName() == QLatin1String("F_ProdutosDetalhe")) return;
            QStringList texts;
            for (QLabel* l : w->findChildren<QLabel*>())
                if (!l->text().isEmpty()) texts << l->text();
            for (QPlainTextEdit* m : w->findChildren<QPlainTextEdit*>()) texts << m->toPlainText();
            out << "   [" << w->windowTitle() << "] " << texts.join(QStringLiteral(" ")).simplified() << "\n";
            out.flush();
            if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
        });
        timer_.start(200);
    }

private:
    QTimer timer_;
};

}  // namespace

bool RunCatalogueDemo(Module& module, QTextStream& out, const QString& pdf) {
    if (!module.Produtos()) {
        out << "== The module offers no product catalogue\n";
        return false;
    }
    qputenv("ORVEX_REPORT_PDF", pdf.toLocal8Bit());
    Watchdog watchdog(out);
    out << "== Ex_F_Produtos (not modal): the product list\n";
    module.Produtos()(nullptr, false);
    QWidget* lista = TopLevel("F_Produtos");
    auto* grid = Child<QTableView>(lista, "grdMaterialDBTableView1");
    if (!grid) {
        out << "   the product list did not open\n";
        return false;
    }
    out << "   " << lista->windowTitle() << "\n";
    PrintRows(out, grid, 8);

    out << "== Search: Produto, Contendo, \"linguiça\"\n";
    Child<QLineEdit>(lista, "Word_Search")->setText(QStringLiteral("linguiça"));
    Child<QAbstractButton>(lista, "btnLocalizar")->click();
    PrintRows(out, grid, 8);

    out << "== Open the first product found\n";
    grid->setCurrentIndex(grid->model()->index(0, 0));
    // Armed before the B_Altera click, since that click may not return until the editor is closed.
    WhenModal("F_ProdutosDetalhe", [&out](QWidget* editor) {
        out << "   " << editor->windowTitle() << ": "
            << Child<QLineEdit>(editor, "DBEdit1")->text() << " " << Child<QLineEdit>(editor, "DBEdit8")->text() << "\n";
        if (auto* pages = Child<QTabWidget>(editor, "PageControl2")) {
            QStringList tabs;
            for (int i = 0; i < pages->count(); ++i) tabs << pages->tabText(i);
            out << "   pages: " << tabs.join(QStringLiteral(", ")) << "\n";
        }
        out.flush();
        Child<QAbstractButton>(editor, "B_Sair")->click();
    });
    Child<QAbstractButton>(lista, "B_Altera")->click();

    out << "== Print the listing\n";
    out.flush();
    Child<QAbstractButton>(lista, "B_Print")->click();
    out << "   listing written to " << pdf << "\n";
    Child<QAbstractButton>(lista, "B_Sair")->click();
    return true;
}
