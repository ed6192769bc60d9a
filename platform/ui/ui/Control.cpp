#include "ui/Control.h"

#include <QApplication>
#include <QCursor>
#include <QTimer>
#include <QVariant>
#include <vector>

#include "app/Application.h"
#include "core/ScopeExit.h"
#include "ui/Widgets.h"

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

namespace {

// A control that is hidden only because the page it stands on is not the current page of its
// page control (the user brought another page forward).
bool HiddenByPage(const QWidget* w, const QWidget* win) {
    bool byPage = false;
    for (const QWidget* a = w; a && a != win; a = a->parentWidget()) {
        if (PageControl* pc = PageControlOfPage(a)) {
            if (pc->currentWidget() != a || a->isHidden()) byPage = true;
        } else if (a->isHidden()) {
            return false;  // hidden for another reason
        }
    }
    return byPage;
}

// Brings the pages of a control forward, from the outermost in.
void ShowPagesOf(QWidget* w, QWidget* win) {
    std::vector<QWidget*> chain;
    for (QWidget* a = w; a && a != win; a = a->parentWidget()) chain.push_back(a);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (PageControl* pc = PageControlOfPage(*it)) pc->setCurrentWidget(*it);
}

}  // namespace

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

namespace {

// The windows whose exit or enter handler is running, with how many: their focus changes are
// the handler's own doing and run nothing. Only those windows: a window shown from a handler
// (a search, an editor opened to complete a record) follows its own focus sequence.
QHash<QWidget*, int>& Ocupadas() {
    static QHash<QWidget*, int> ocupadas;
    return ocupadas;
}
bool Ocupada(QWidget* window) { return Ocupadas().value(window) > 0; }
void Ocupa(QWidget* window) { ++Ocupadas()[window]; }
void Solta(QWidget* window) {
    auto it = Ocupadas().find(window);
    if (it != Ocupadas().end() && --it.value() <= 0) Ocupadas().erase(it);
}
// The window counted as busy until the scope ends.
auto Ocupando(QWidget* window) {
    Ocupa(window);
    return orvex::ScopeExit([window] { Solta(window); });
}

}  // namespace

void FocusTracker::Forget(QWidget* window) {
    last_.remove(window);
    Ocupadas().remove(window);
}

void FocusTracker::Changed(QWidget*, QWidget* now) {
    if (!now) return;
    QWidget* win = now->window();
    if (Ocupada(win)) return;
    QWidget* control = ControlOf(now);
    QPointer<QWidget> prev = last_.value(win);
    if (prev == control) return;
    if (prev && prev->window() == win && (prev->isVisibleTo(win) || HiddenByPage(prev, win))) {
        Ocupa(win);
        const bool ok = app::Guard([&] { RunExit(prev); });
        if (!ok) {
            // Refused: the focus goes back, the other control never entered.
            if (prev && !prev->isVisibleTo(win)) {
                // Its page went away: bring it back once the page change is over (nothing
                // else takes the focus meanwhile).
                QPointer<QWidget> w = win;
                QWidget* chave = win;
                QTimer::singleShot(0, this, [prev, w, chave] {
                    if (prev && w) {
                        ShowPagesOf(prev, w);
                        if (CanFocus(prev)) prev->setFocus(Qt::OtherFocusReason);
                    }
                    Solta(chave);
                });
                return;
            }
            if (prev && CanFocus(prev)) prev->setFocus(Qt::OtherFocusReason);
            Solta(win);
            return;
        }
        Solta(win);
        // The exit handler may itself have moved the focus.
        if (QWidget* f = win->focusWidget()) control = ControlOf(f);
    }
    last_[win] = control;
    const auto ocupada = Ocupando(win);
    app::Guard([&] { RunEnter(control); });
}

void FocusTracker::ClearActiveControl(QWidget* window) {
    QWidget* prev = ActiveControl(window);
    if (!prev) return;
    RunExit(prev);  // a refusal propagates; the control keeps the focus
    {
        const auto ocupada = Ocupando(window);
        if (QWidget* f = window->focusWidget()) f->clearFocus();
        prev->clearFocus();
    }
    last_[window] = nullptr;
}

void FocusTracker::FocusSilently(QWidget* control) {
    if (!control) return;
    QWidget* win = control->window();
    {
        const auto ocupada = Ocupando(win);
        control->setFocus(Qt::OtherFocusReason);
    }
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
