#pragma once
// Pop-up menus with items that carry shortcuts. A menu is attached to a control (a window
// is a control too): its shortcuts work while the focus is inside that control, the
// innermost control's menu first, before the window and the control see the key.
#include <QKeySequence>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

#include "ui/Control.h"

class QAction;

namespace ui {

class PopupMenu;

class MenuItem : public QObject {
public:
    MenuItem(PopupMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortCut = {},
             NotifyEvent onClick = {});

    QString Caption() const;
    void SetCaption(const QString& c);
    QKeySequence ShortCut() const { return shortCut_; }
    void SetShortCut(const QKeySequence& s);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool e);
    // A hidden item is left out of the menu; its shortcut still works.
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    bool Checked() const;
    void SetChecked(bool c);
    bool IsSeparator() const { return separator_; }

    // The button the item stands for (its shortcut and its line in the menu do what the
    // button does): while that button is hidden or disabled, the item does nothing and its
    // shortcut is no shortcut. Nullptr: the item stands for itself.
    void SetButton(QWidget* button) { button_ = button; }
    QWidget* Button() const { return button_; }
    // Enabled, no separator, and its button (if any) shown and enabled.
    bool Available() const;

    NotifyEvent OnClick;
    // Runs the click handler when the item is available (a failure propagates).
    void Click();

    QAction* Action() const { return action_; }
    PopupMenu* Menu() const { return menu_; }

private:
    friend class PopupMenu;
    PopupMenu* menu_;
    QAction* action_;
    QKeySequence shortCut_;
    QPointer<QWidget> button_;
    bool enabled_ = true;
    bool visible_ = true;
    bool separator_ = false;
};

class PopupMenu : public QMenu {
public:
    explicit PopupMenu(QWidget* owner, const QString& name = {});

    MenuItem* Add(const QString& name, const QString& caption, const QKeySequence& shortCut = {},
                  NotifyEvent onClick = {});
    MenuItem* AddSeparator(const QString& name = {});
    const std::vector<MenuItem*>& Items() const { return items_; }
    MenuItem* Find(const QString& name) const;
    // The available item with that shortcut, else nullptr.
    MenuItem* FindShortCut(const QKeySequence& key) const;

    // The menu of a control: shown on a right click; its shortcuts work while the focus is
    // inside the control.
    static void Attach(QWidget* control, PopupMenu* menu);
    static PopupMenu* Of(const QWidget* control);

    // Finds the menu item for a key pressed in a focused widget: the menus of the widget and
    // of its parents up to its window, innermost first. Nullptr when none matches.
    static MenuItem* ShortCutFor(QWidget* focused, const QKeySequence& key);

private:
    std::vector<MenuItem*> items_;
};

// The key sequence of a key event (key with its modifiers).
QKeySequence KeySequenceOf(int key, Qt::KeyboardModifiers mods);

}  // namespace ui
