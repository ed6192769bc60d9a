#pragma once
// What every control of the windows shares: the enter, exit and key events, the tag, the
// focus sequence of a window (a control's exit check and exit handler run when the focus
// moves to another control of the same window and can refuse the move), and the
// window's active control.
#include <QChar>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace ui {

// Event handler types: the sender is the control (or menu item, button) that reports.
using NotifyEvent = std::function<void(QObject* sender)>;
// Key down: key is a Qt::Key; set it to 0 to swallow the key.
using KeyEvent = std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers shift)>;
// Key press: the character typed ('\r' for Enter, '\x1b' for Esc); set it to 0 to swallow.
using KeyPressEvent = std::function<void(QObject* sender, QChar& key)>;

// The events of a control that take part in the focus sequence. Every control class of
// ui:: (and of the framework) mixes it in.
class ControlEvents {
public:
    virtual ~ControlEvents();
    NotifyEvent OnEnter;
    NotifyEvent OnExit;
    KeyEvent OnKeyDown;
    KeyPressEvent OnKeyPress;

    // The control's own check when the focus is about to leave it, before OnExit: a
    // data-aware control writes its pending value into its field here, the numeric edit
    // checks its range. Throws to keep the focus.
    virtual void ExitCheck() {}
};

// The events of a widget: the widget itself or, for the inner parts of a composite control
// (the line edit of a spin box, the buttons of a radio group, a grid's cell editor), the
// nearest enclosing widget that has them. Nullptr when none has.
ControlEvents* EventsOf(QWidget* w);
// The control a focused widget belongs to: the widget with the events found by EventsOf,
// else the widget itself.
QWidget* ControlOf(QWidget* w);

// The tag of a component (0 when never set).
int Tag(const QObject* o);
void SetTag(QObject* o, int tag);

// Whether the control can take the focus now: enabled and shown, inside a window that is
// shown, with a focus policy.
bool CanFocus(const QWidget* w);

// Runs a control's exit sequence: its exit check, then its exit handler. Throws when
// either refuses; the caller decides what to do with the focus.
void RunExit(QWidget* control);
// Runs a control's enter handler.
void RunEnter(QWidget* control);

// Follows the focus of every window: when it moves from one control to another of the same
// window, the exit sequence of the first runs (through the event guard of the application
// object); when that refuses, the focus goes back to it and the second control's enter
// handler does not run. A focus that leaves the window (a modal dialog, a search window,
// another application) runs nothing, and neither does its return.
class FocusTracker : public QObject {
public:
    static FocusTracker& Instance();

    // The window's active control: the control that last had the focus in it.
    QWidget* ActiveControl(QWidget* window) const;
    // Clears the window's active control: its exit sequence runs (a failure propagates and
    // the control keeps the focus), then it loses the focus.
    void ClearActiveControl(QWidget* window);
    // Gives the focus to a control without running any exit or enter handler.
    void FocusSilently(QWidget* control);
    // Forget the window (it is going away).
    void Forget(QWidget* window);

private:
    FocusTracker();
    void Changed(QWidget* old, QWidget* now);

    QHash<QWidget*, QPointer<QWidget>> last_;
};

// Makes sure the focus sequence runs (the tracker exists).
void EnsureFocusTracking();

// The hourglass cursor for the life of the object.
class CursorGuard {
public:
    explicit CursorGuard(Qt::CursorShape shape = Qt::WaitCursor);
    ~CursorGuard();
    CursorGuard(const CursorGuard&) = delete;
    CursorGuard& operator=(const CursorGuard&) = delete;
};

// The warning beep of a refused key. Tests count them.
void Beep();
int BeepCount();

}  // namespace ui
