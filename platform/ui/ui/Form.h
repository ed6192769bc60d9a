#pragma once
// The window class every window of the module derives from.
//
// A derived window builds its controls, queries and update statements in its constructor
// (as members or children) and replaces the event handlers it needs by overriding the
// virtual handlers below; every handler runs through the event guard of the application
// object (app::Guard), so a failure reaches the error window and the silent abort ends it
// quietly. Windows are made with Form::Create<T>(...), which runs FormCreate once the
// constructors are done, and freed with Free() or Release() (FormDestroy runs first).
//
// Showing: ShowModal() returns the modal result; setting a modal result, Close(), Esc
// bound to a menu item or the window's close box all go through FormCloseQuery and
// FormClose, which can keep the window open. Keys: the shortcuts of the pop-up menus
// attached to the focused control and its parents come first, then (with KeyPreview)
// FormKeyDown and FormKeyPress, then the control's own key handlers, then the control.
#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>

#include "ui/Control.h"

class QVBoxLayout;

namespace ui {

class PopupMenu;
class ToolBarStrip;

enum class CloseAction { None, Hide, Free, Minimize };
enum class BorderStyle { Sizeable, Single, Dialog, None };

class Form : public QDialog {
public:
    explicit Form(QWidget* owner = nullptr, const QString& name = {});
    ~Form() override;

    template <class T, class... A>
    static T* Create(A&&... args) {
        T* f = new T(std::forward<A>(args)...);
        f->DoCreate();
        return f;
    }
    // Runs FormCreate (through the guard); Create calls it.
    void DoCreate();

    QString Name() const { return objectName(); }
    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& c) { setWindowTitle(c); }
    void SetClientSize(int width, int height);
    void SetBorderStyle(BorderStyle s);
    void SetBorderIcons(bool systemMenu, bool minimize, bool maximize);
    void SetColor(const QColor& c);
    // The window is centred on the screen when it is shown; a window opened from another one
    // (its owner, shown) is centred over that window instead. Either way it is kept on the screen.
    bool CenterOnScreen = true;
    // The window sees every key first (FormKeyDown, FormKeyPress).
    bool KeyPreview = false;

    // The area below the tool bar strip where the window's own controls go.
    QWidget* Client() const { return client_; }
    // The layout of the window's top area: the tool bar strip of a base goes there.
    QVBoxLayout* TopLayout() const { return top_; }
    // Puts the white tool bar strip on top of the window.
    ToolBarStrip* AddToolBarStrip();

    // Showing and closing.
    int ShowModal();
    void Show();
    // A close request: FormCloseQuery and FormClose decide. Returns whether the window
    // closed (a modal window closes when its loop gets back control).
    bool Close();
    bool Modal() const { return inModal_; }
    // A close request is being decided or carried out (FormCloseQuery, FormClose run).
    bool Closing() const { return fechando_; }
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int r);
    // Frees the window once pending events are handled (FormDestroy runs first).
    void Release();
    // Frees the window now (FormDestroy runs first).
    void Free();
    // Brings the window to the front and activates it.
    void BringToFront();

    // The control that has (or last had) the focus in the window.
    QWidget* ActiveControl() const;
    // Focuses a control; nullptr clears the active control: its exit sequence runs first
    // (a pending edit is written to its field) and a refusal propagates.
    void SetActiveControl(QWidget* control);
    // Moves the focus to the next (or previous) control in tab order that can take it.
    void SelectNext(QWidget* from, bool forward = true);

    // The window's show handler: FormShow unless a derived window or the window itself
    // replaces or removes it.
    NotifyEvent OnShow;
    // The window's pop-up menu (its shortcuts work everywhere in the window).
    void SetPopupMenu(PopupMenu* menu);
    PopupMenu* GetPopupMenu() const;

    // Handlers bound by name; derived windows override them (most call the base first).
    virtual void FormCreate() {}
    virtual void FormShow() {}
    virtual void FormActivate() {}
    virtual void FormDeactivate() {}
    virtual void FormCloseQuery(bool& canClose) {}
    virtual void FormClose(CloseAction& action) {}
    virtual void FormDestroy() {}
    virtual void FormKeyDown(int& key, Qt::KeyboardModifiers shift) {}
    virtual void FormKeyPress(QChar& key) {}

    // Runs the show handler now with a sender (a base handler does so after a new row).
    void RunShowHandler(QObject* sender);

    // Tests and the demo drive modal windows through this: the hook runs once the next
    // window that is shown modally is up and active; hooks run in the order they were set.
    // Under a test's app::DialogScript a modal window with no hook left is refused at once.
    static void OnNextModal(std::function<void(Form&)> hook);
    static void ClearModalHooks();

    // The window it was opened from, when that one is shown (nullptr otherwise).
    QWidget* OwnerWindow() const;
    // Puts the window where it is shown: over its owner, or centred on the screen (above).
    void Place();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;
    void done(int r) override;
    void reject() override;
    void accept() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool HandleKey(QWidget* target, QKeyEvent* e);
    void CheckModalResult();
    bool RunCloseSequence();
    void RunDestroy();

    QVBoxLayout* top_;
    QWidget* client_;
    QPointer<QWidget> initialControl_;
    bool inModal_ = false;
    bool execDireto_ = false;
    bool closing_ = false;
    bool fechando_ = false;  // the close sequence runs
    bool checkQueued_ = false;
    bool destroyed_ = false;
    bool activatedOnce_ = false;
    int modalResult_ = 0;
};

}  // namespace ui
