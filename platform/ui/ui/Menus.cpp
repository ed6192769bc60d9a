/*
 * Pairs each menu item with a Qt action that draws its line, while the item keeps the flags,
 * shortcut and handler. A mouse choice arrives through the action's signal; a key goes through
 * ShortCutFor and FindShortCut, which hand back an item for the caller to click. Both ways depend
 * on Available, so an item standing for a button answers alike to either. The menu owns its items
 * as their QObject parent.
 */
#include "ui/Menus.h"

#include <QAction>
#include <QVariant>

#include "app/Application.h"

namespace ui {

namespace {
// The menu's text of an item: the caption, a tab, the shortcut.
QString ActionText(const QString& caption, const QKeySequence& s) {
    if (s.isEmpty()) return caption;
    // Qt draws what follows the tab in the shortcut column. The action itself gets no shortcut, so
    // Qt does not react to the key.
    return caption + QLatin1Char('\t') + s.toString(QKeySequence::NativeText);
}
}  // namespace

MenuItem::MenuItem(PopupMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortCut,
                   NotifyEvent onClick)
    : QObject(menu), OnClick(std::move(onClick)), menu_(menu), shortCut_(shortCut) {
    setObjectName(name);
    action_ = new QAction(this);
    action_->setText(ActionText(caption, shortCut));
    // The action's text may end in the shortcut, so the bare caption is kept apart for Caption and
    // for SetShortCut, which rebuilds the text from it.
    action_->setProperty("orvexCaption", caption);
    // The menu shows the shortcut; the keys themselves are dispatched by the window.
    QObject::connect(action_, &QAction::triggered, this, [this] { app::Guard([this] { Click(); }); });
}

QString MenuItem::Caption() const { return action_->property("orvexCaption").toString(); }

void MenuItem::SetCaption(const QString& c) {
    action_->setProperty("orvexCaption", c);
    action_->setText(ActionText(c, shortCut_));
}

void MenuItem::SetShortCut(const QKeySequence& s) {
    shortCut_ = s;
    action_->setText(ActionText(Caption(), s));
}

void MenuItem::SetEnabled(bool e) {
    enabled_ = e;
    action_->setEnabled(e);
}

void MenuItem::SetVisible(bool v) {
    visible_ = v;
    action_->setVisible(v);
}

bool MenuItem::Checked() const { return action_->isChecked(); }

void MenuItem::SetChecked(bool c) {
    action_->setCheckable(true);
    action_->setChecked(c);
}

bool MenuItem::Available() const {
    if (!enabled_ || separator_) return false;
    if (!button_) return true;
    // A button inside a hidden panel counts as hidden, while a window not shown yet does not
    // matter. Once the button is destroyed the QPointer is null and the item stands for itself.
    return button_->isEnabled() && button_->isVisibleTo(button_->window());
}

void MenuItem::Click() {
    if (!Available()) return;
    if (OnClick) {
        // The copy keeps the running handler alive if it replaces or clears OnClick.
        const NotifyEvent h = OnClick;
        h(this);
    }
}

// ---------------------------------------------------------------- PopupMenu

PopupMenu::PopupMenu(QWidget* owner, const QString& name) : QMenu(owner) {
    setObjectName(name);
    // Items that stand for a button show that button's state.
    QObject::connect(this, &QMenu::aboutToShow, this, [this] {
        // Only the action is written here; enabled_ and visible_ keep what the caller set, so the
        // item's own state returns with the button.
        for (MenuItem* i : items_)
            if (i->button_) {
                i->action_->setEnabled(i->Available());
                i->action_->setVisible(i->visible_ && i->button_->isVisibleTo(i->button_->window()));
            }
    });
}

MenuItem* PopupMenu::Add(const QString& name, const QString& caption, const QKeySequence& shortCut,
                         NotifyEvent onClick) {
    auto* item = new MenuItem(this, name, caption, shortCut, std::move(onClick));
    items_.push_back(item);
    addAction(item->action_);
    return item;
}

MenuItem* PopupMenu::AddSeparator(const QString& name) {
    auto* item = new MenuItem(this, name, QString());
    item->separator_ = true;
    item->action_->setSeparator(true);
    items_.push_back(item);
    addAction(item->action_);
    return item;
}

MenuItem* PopupMenu::Find(const QString& name) const {
    for (MenuItem* i : items_)
        if (i->objectName().compare(name, Qt::CaseInsensitive) == 0) return i;
    return nullptr;
}

MenuItem* PopupMenu::FindShortCut(const QKeySequence& key) const {
    // The first match in order of adding wins; an unavailable item is passed over, so a later one
    // with the same key can answer.
    for (MenuItem* i : items_)
        if (!i->shortCut_.isEmpty() && i->shortCut_ == key && i->Available()) return i;
    return nullptr;
}

void PopupMenu::Attach(QWidget* control, PopupMenu* menu) {
    control->setProperty("orvexPopupMenu", QVariant::fromValue(static_cast<QObject*>(menu)));
    if (!menu) {
        control->setContextMenuPolicy(Qt::DefaultContextMenu);
        return;
    }
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(control, &QWidget::customContextMenuRequested, menu, [control, menu](const QPoint& pos) {
        // Connections of earlier Attach calls remain, so a menu that was since replaced must find
        // that out here and stay closed.
        if (Of(control) == menu) menu->popup(control->mapToGlobal(pos));
    });
}

PopupMenu* PopupMenu::Of(const QWidget* control) {
    if (!control) return nullptr;
    return dynamic_cast<PopupMenu*>(control->property("orvexPopupMenu").value<QObject*>());
}

MenuItem* PopupMenu::ShortCutFor(QWidget* focused, const QKeySequence& key) {
    for (QWidget* w = focused; w; w = w->parentWidget()) {
        if (PopupMenu* m = Of(w))
            if (MenuItem* i = m->FindShortCut(key)) return i;
        // The window's own menu has been tried by now; the search does not go on to a parent of
        // the window, such as a dialog's owner.
        if (w->isWindow()) break;
    }
    return nullptr;
}

QKeySequence KeySequenceOf(int key, Qt::KeyboardModifiers mods) {
    // Keypad Enter counts as Enter; the keypad flag is no modifier of a shortcut.
    if (key == Qt::Key_Enter) key = Qt::Key_Return;
    mods &= (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return QKeySequence(QKeyCombination(mods, Qt::Key(key)));
}

}  // namespace ui
