/*
 * Blocks the caller while a window is up: a dialog runs its own exec(), any other window is waited
 * for in a local event loop that HideWatcher ends on a hide or close event.
 */
#include "app/Modal.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace app {

namespace {
class HideWatcher : public QObject {
public:
    explicit HideWatcher(QEventLoop* loop) : loop_(loop) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Hide || e->type() == QEvent::Close) loop_->quit();
        return false;
    }

private:
    QEventLoop* loop_;
};
}  // namespace

int ShowModal(QWidget* window) {
    if (auto* d = qobject_cast<QDialog*>(window)) return d->exec();
    QPointer<QWidget> w(window);
    QEventLoop loop;
    HideWatcher watcher(&loop);
    w->installEventFilter(&watcher);
    // The window may be deleted meanwhile: this ends the loop, and w, null by then, skips the
    // restoring below.
    QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
    const Qt::WindowModality before = w->windowModality();
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    // A quit() before exec() is lost, so a window already hidden again must not be waited for.
    if (w->isVisible()) loop.exec(QEventLoop::DialogExec);
    if (w) {
        w->removeEventFilter(&watcher);
        w->setWindowModality(before);
    }
    return 0;
}

}  // namespace app
