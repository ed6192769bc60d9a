#include "ui/Form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <deque>

#include "app/Application.h"
#include "core/Exceptions.h"
#include "core/ScopeExit.h"
#include "ui/Menus.h"
#include "ui/Widgets.h"

namespace ui {

namespace {

std::deque<std::function<void(Form&)>>& ModalHooks() {
    static std::deque<std::function<void(Form&)>> hooks;
    return hooks;
}

// The character a key event types, as a key press handler sees it; null for keys that type
// nothing (arrows, function keys, Tab, which moves the focus).
QChar CharOf(const QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return QChar(u'\r');
        case Qt::Key_Escape:
            return QChar(0x1b);
        case Qt::Key_Backspace:
            return QChar(0x08);
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return {};
        default:
            break;
    }
    const QString t = e->text();
    return t.isEmpty() ? QChar() : t.at(0);
}

bool IsModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_CapsLock;
}

bool IsStrictAncestor(const QWidget* ancestor, const QWidget* w) {
    for (const QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (p == ancestor) return true;
    return false;
}

}  // namespace

Form::Form(QWidget* owner, const QString& name) : QDialog(owner) {
    setObjectName(name);
    EnsureFocusTracking();
    top_ = new QVBoxLayout(this);
    top_->setContentsMargins(0, 0, 0, 0);
    top_->setSpacing(0);
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("ClientArea"));
    top_->addWidget(client_, 1);
    OnShow = [this](QObject*) { FormShow(); };
    setSizeGripEnabled(false);
    qApp->installEventFilter(this);
    // Captions laid out letter after letter, without kerning or ligatures (a writing system
    // that needs shaping still gets it): a window's first paint lays out every caption it shows.
    QFont texto;
    texto.setStyleStrategy(QFont::PreferNoShaping);
    setFont(texto);
}

Form::~Form() {
    if (qApp) qApp->removeEventFilter(this);
    FocusTracker::Instance().Forget(this);
}

void Form::DoCreate() {
    app::Guard([this] { FormCreate(); });
}

void Form::SetClientSize(int width, int height) { resize(width, height); }

void Form::SetBorderStyle(BorderStyle s) {
    switch (s) {
        case BorderStyle::None:
            setWindowFlag(Qt::FramelessWindowHint, true);
            break;
        case BorderStyle::Single:
        case BorderStyle::Dialog:
            setWindowFlag(Qt::FramelessWindowHint, false);
            setProperty("orvexFixedSize", true);
            break;
        case BorderStyle::Sizeable:
            setWindowFlag(Qt::FramelessWindowHint, false);
            setProperty("orvexFixedSize", false);
            break;
    }
}

void Form::SetBorderIcons(bool systemMenu, bool minimize, bool maximize) {
    Qt::WindowFlags f = Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
    if (windowFlags() & Qt::FramelessWindowHint) f |= Qt::FramelessWindowHint;
    if (systemMenu) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (minimize) f |= Qt::WindowMinimizeButtonHint;
    if (maximize) f |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(f);
}

void Form::SetColor(const QColor& c) { ui::SetColor(this, c); }

ToolBarStrip* Form::AddToolBarStrip() {
    auto* strip = new ToolBarStrip(this);
    top_->insertWidget(0, strip);
    return strip;
}

// ---------------------------------------------------------------- showing and closing

int Form::ShowModal() {
    if (isVisible()) throw orvex::Exception(QStringLiteral("Não é possível exibir modalmente uma janela visível."));
    QPointer<QWidget> previous = QApplication::activeWindow();
    modalResult_ = 0;
    inModal_ = true;
    setWindowModality(Qt::ApplicationModal);
    orvex::ScopeExit leave([this, previous] {
        inModal_ = false;
        // Give the activation back to the window that had it (window systems that do
        // not do so themselves leave it nowhere).
        if (previous && previous->isVisible() && previous != this) previous->activateWindow();
    });
    QDialog::exec();
    return modalResult_;
}

void Form::Show() {
    if (isVisible()) {
        BringToFront();
        return;
    }
    show();
}

void Form::BringToFront() {
    raise();
    activateWindow();
}

bool Form::Close() {
    if (inModal_) {
        SetModalResult(app::mrCancel);
        return false;
    }
    if (!isVisible()) return true;
    return RunCloseSequence();
}

void Form::SetModalResult(int r) {
    modalResult_ = r;
    if (inModal_ && r != 0 && !checkQueued_) {
        checkQueued_ = true;
        QMetaObject::invokeMethod(this, [this] { CheckModalResult(); }, Qt::QueuedConnection);
    }
}

void Form::CheckModalResult() {
    checkQueued_ = false;
    if (!inModal_ || modalResult_ == 0) return;
    if (!RunCloseSequence()) modalResult_ = 0;
}

// The close request: FormCloseQuery, then FormClose with the action "hide". A failure of
// either keeps the window open (and is shown by the guard).
bool Form::RunCloseSequence() {
    fechando_ = true;
    struct Volta {
        bool& f;
        ~Volta() { f = false; }
    } volta{fechando_};
    bool canClose = true;
    if (!app::Guard([&] { FormCloseQuery(canClose); }) || !canClose) return false;
    CloseAction action = CloseAction::Hide;
    if (!app::Guard([&] { FormClose(action); })) return false;
    if (action == CloseAction::None) return false;
    closing_ = true;
    if (inModal_) {
        QDialog::done(modalResult_ ? modalResult_ : int(app::mrCancel));
    } else if (action == CloseAction::Minimize) {
        showMinimized();
    } else {
        hide();
    }
    closing_ = false;
    if (action == CloseAction::Free) Release();
    return true;
}

void Form::done(int r) {
    if (closing_) {
        QDialog::done(r);
        return;
    }
    if (inModal_) SetModalResult(r ? r : int(app::mrCancel));
    else Close();
}

void Form::reject() { Close(); }
void Form::accept() { SetModalResult(app::mrOk); }

void Form::closeEvent(QCloseEvent* e) {
    if (closing_) {
        e->accept();
        return;
    }
    e->ignore();
    if (inModal_) {
        Close();  // the modal loop closes the window once its result is checked
        return;
    }
    // A window without a modal loop answers at once: the request is accepted when the close
    // sequence hid or freed the window, and refused when it kept the window open, so that
    // closing every window (the application's quit) goes on or stops as the windows decide.
    if (!isVisible() || (RunCloseSequence() && !isVisible())) e->accept();
}

void Form::Release() {
    deleteLater();
}

void Form::RunDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    app::Guard([this] { FormDestroy(); });
}

void Form::Free() {
    RunDestroy();
    delete this;
}

bool Form::event(QEvent* e) {
    if (e->type() == QEvent::DeferredDelete) RunDestroy();
    return QDialog::event(e);
}

void Form::RunShowHandler(QObject* sender) {
    if (OnShow) {
        const NotifyEvent h = OnShow;
        h(sender);
    }
}

QWidget* Form::OwnerWindow() const {
    QWidget* dono = parentWidget() ? parentWidget()->window() : nullptr;
    return dono && dono != this && dono->isVisible() ? dono : nullptr;
}

void Form::Place() {
    if (!isWindow()) return;
    QWidget* dono = OwnerWindow();
    QScreen* tela = dono && dono->screen() ? dono->screen() : screen();
    QRect r = frameGeometry();
    if (dono) r.moveCenter(dono->frameGeometry().center());  // over the window it was opened from
    else if (CenterOnScreen && tela) r.moveCenter(tela->availableGeometry().center());
    else return;
    // Whole on the screen where it fits; its top left corner on it where it does not.
    if (tela) {
        const QRect area = tela->availableGeometry();
        r.moveRight(std::min(r.right(), area.right()));
        r.moveBottom(std::min(r.bottom(), area.bottom()));
        r.moveLeft(std::max(r.left(), area.left()));
        r.moveTop(std::max(r.top(), area.top()));
    }
    move(r.topLeft());
}

void Form::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    // Shown with QDialog::exec() by code that knows only dialogs (app::ShowModal): it is
    // modal all the same, with the same close sequence and result.
    if (!inModal_ && testAttribute(Qt::WA_ShowModal)) {
        inModal_ = true;
        execDireto_ = true;
        modalResult_ = 0;
    }
    if (property("orvexFixedSize").toBool()) setFixedSize(size());
    activatedOnce_ = false;
    if (initialControl_ && CanFocus(initialControl_)) FocusTracker::Instance().FocusSilently(initialControl_);
    app::Guard([this] { RunShowHandler(this); });
    Place();  // once the show handler has given the window its size
    // The layout requests the show left handled now, before the window is first painted: a page
    // control lays its tab bar and pages out again once its parent's layout has placed it, asks its
    // parent's layout again, and repaints itself whole each time; handled after the first paint,
    // the last of them painted the window a second time. Each pass handles what the one before it
    // posted.
    for (int i = 0; i < 4; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    activateWindow();
    if (inModal_ && !ModalHooks().empty()) {
        auto hook = std::move(ModalHooks().front());
        ModalHooks().pop_front();
        app::MarkModalAnswered(*this);
        QPointer<Form> self(this);
        QTimer::singleShot(0, this, [self, hook = std::move(hook)] {
            if (!self) return;
            QElapsedTimer t;
            t.start();
            while (self && self->isVisible() && !self->isActiveWindow() && t.elapsed() < 2000) {
                self->activateWindow();
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            }
            if (self && self->isVisible()) {
                hook(*self);
                if (self) app::CheckModalLeftOpen(*self);
            }
        });
    }
}

void Form::hideEvent(QHideEvent* e) {
    QDialog::hideEvent(e);
    if (execDireto_ && !e->spontaneous()) {
        execDireto_ = false;
        inModal_ = false;
    }
}

void Form::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() != QEvent::ActivationChange) return;
    if (isActiveWindow()) {
        // The control chosen for the showing gets the focus when the window first becomes
        // active (window systems that activate late lose the earlier focus).
        if (!activatedOnce_ && initialControl_ && CanFocus(initialControl_) && !focusWidget())
            FocusTracker::Instance().FocusSilently(initialControl_);
        activatedOnce_ = true;
        app::Guard([this] { FormActivate(); });
    } else {
        app::Guard([this] { FormDeactivate(); });
    }
}

void Form::OnNextModal(std::function<void(Form&)> hook) { ModalHooks().push_back(std::move(hook)); }
void Form::ClearModalHooks() { ModalHooks().clear(); }

// ---------------------------------------------------------------- focus

QWidget* Form::ActiveControl() const {
    if (QWidget* c = FocusTracker::Instance().ActiveControl(const_cast<Form*>(this))) return c;
    return initialControl_.data();
}

void Form::SetActiveControl(QWidget* control) {
    if (!control) {
        initialControl_ = nullptr;
        FocusTracker::Instance().ClearActiveControl(this);
        return;
    }
    initialControl_ = control;
    if (isVisible() && CanFocus(control)) control->setFocus(Qt::OtherFocusReason);
}

void Form::SelectNext(QWidget* from, bool forward) {
    QWidget* start = from ? from : ActiveControl();
    if (!start) start = this;
    QWidget* fromControl = ControlOf(start);
    QWidget* w = start;
    for (int guard = 0; guard < 10000; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == start) return;
        if (w->window() != this || w == this) continue;
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisibleTo(this)) continue;
        if (qobject_cast<QTabBar*>(w)) continue;
        if (ControlOf(w) == fromControl) continue;
        w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return;
    }
}

void Form::SetPopupMenu(PopupMenu* menu) { PopupMenu::Attach(this, menu); }
PopupMenu* Form::GetPopupMenu() const { return PopupMenu::Of(this); }

// ---------------------------------------------------------------- keys

void Form::keyPressEvent(QKeyEvent* e) {
    // No dialog defaults: Esc and Enter do only what the window's handlers make of them.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool Form::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->window() != this || !isVisible()) return false;
    // A key that a child left unused travels up to its parents: it was seen already.
    if (IsStrictAncestor(w, QApplication::focusWidget())) return false;
    return HandleKey(w, static_cast<QKeyEvent*>(e));
}

bool Form::HandleKey(QWidget* target, QKeyEvent* e) {
    int key = e->key();
    if (IsModifierKey(key) || key == 0) return false;
    const Qt::KeyboardModifiers mods = e->modifiers();
    if (MenuItem* item = PopupMenu::ShortCutFor(target, KeySequenceOf(key, mods))) {
        app::Guard([item] { item->Click(); });
        return true;
    }
    QWidget* control = ControlOf(target);
    ControlEvents* ev = EventsOf(target);
    if (KeyPreview) {
        if (!app::Guard([&] { FormKeyDown(key, mods); }) || key == 0) return true;
    }
    if (ev && ev->OnKeyDown) {
        const KeyEvent h = ev->OnKeyDown;
        if (!app::Guard([&] { h(control, key, mods); }) || key == 0) return true;
    }
    QChar ch = CharOf(e);
    if (ch.isNull()) return false;
    if (KeyPreview) {
        if (!app::Guard([&] { FormKeyPress(ch); }) || ch.isNull()) return true;
    }
    if (ev && ev->OnKeyPress) {
        const KeyPressEvent h = ev->OnKeyPress;
        if (!app::Guard([&] { h(control, ch); }) || ch.isNull()) return true;
    }
    return false;
}

}  // namespace ui
