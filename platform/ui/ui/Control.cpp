#include "ui/Control.h"

#include <QApplication>
#include <QCursor>
#include <QVariant>

#include "app/Application.h"

namespace ui {

ControlEvents::~ControlEvents() = default;

ControlEvents* EventsOf(QWidget* w) {
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (auto* e = dynamic_cast<ControlEvents*>(p)) return e;
        if (p->isWindow()) break;
    }
    return nullptr;
}

QWidget* ControlOf(QWidget* w) {
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (dynamic_cast<ControlEvents*>(p)) return p;
        if (p->isWindow()) break;
    }
    return w;
}

int Tag(const QObject* o) { return o ? o->property("orvexTag").toInt() : 0; }
void SetTag(QObject* o, int tag) { o->setProperty("orvexTag", tag); }

bool CanFocus(const QWidget* w) {
    if (!w || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus) return false;
    const QWidget* win = w->window();
    return win && win->isVisible() && w->isVisibleTo(win);
}

void RunExit(QWidget* control) {
    ControlEvents* e = dynamic_cast<ControlEvents*>(control);
    if (!e) return;
    e->ExitCheck();
    if (e->OnExit) {
        const NotifyEvent handler = e->OnExit;  // the handler may replace itself
        handler(control);
    }
}

void RunEnter(QWidget* control) {
    ControlEvents* e = dynamic_cast<ControlEvents*>(control);
    if (e && e->OnEnter) {
        const NotifyEvent handler = e->OnEnter;
        handler(control);
    }
}

// ---------------------------------------------------------------- focus tracker

FocusTracker& FocusTracker::Instance() {
    static FocusTracker* t = new FocusTracker();
    return *t;
}

void EnsureFocusTracking() { FocusTracker::Instance(); }

FocusTracker::FocusTracker() {
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) { Changed(old, now); });
}

QWidget* FocusTracker::ActiveControl(QWidget* window) const {
    if (!window) return nullptr;
    const QPointer<QWidget> last = last_.value(window);
    if (last && last->window() == window) return last.data();
    if (QWidget* f = window->focusWidget()) return ControlOf(f);
    return nullptr;
}

void FocusTracker::Forget(QWidget* window) { last_.remove(window); }

void FocusTracker::Changed(QWidget*, QWidget* now) {
    if (busy_ || !now) return;
    QWidget* win = now->window();
    QWidget* control = ControlOf(now);
    QPointer<QWidget>& slot = last_[win];
    QPointer<QWidget> prev = slot;
    if (prev == control) return;
    if (prev && prev->window() == win && prev->isVisibleTo(win)) {
        ++busy_;
        const bool ok = app::Guard([&] { RunExit(prev); });
        if (!ok) {
            // Refused: the focus goes back, the other control never entered.
            if (prev && CanFocus(prev)) prev->setFocus(Qt::OtherFocusReason);
            --busy_;
            return;
        }
        --busy_;
        // The exit handler may itself have moved the focus.
        if (QWidget* f = win->focusWidget()) control = ControlOf(f);
    }
    last_[win] = control;
    ++busy_;
    app::Guard([&] { RunEnter(control); });
    --busy_;
}

void FocusTracker::ClearActiveControl(QWidget* window) {
    QWidget* prev = ActiveControl(window);
    if (!prev) return;
    RunExit(prev);  // a refusal propagates; the control keeps the focus
    ++busy_;
    if (QWidget* f = window->focusWidget()) f->clearFocus();
    prev->clearFocus();
    --busy_;
    last_[window] = nullptr;
}

void FocusTracker::FocusSilently(QWidget* control) {
    if (!control) return;
    ++busy_;
    control->setFocus(Qt::OtherFocusReason);
    --busy_;
    last_[control->window()] = ControlOf(control);
}

// ---------------------------------------------------------------- cursor, beep

CursorGuard::CursorGuard(Qt::CursorShape shape) {
    if (qApp) QApplication::setOverrideCursor(QCursor(shape));
}
CursorGuard::~CursorGuard() {
    if (qApp) QApplication::restoreOverrideCursor();
}

namespace {
int beeps = 0;
}
void Beep() {
    ++beeps;
    QApplication::beep();
}
int BeepCount() { return beeps; }

}  // namespace ui
