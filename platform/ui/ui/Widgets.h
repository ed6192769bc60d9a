#pragma once
// The plain controls of the windows: panels, bevels, labels, edits, memos, check boxes,
// combo boxes, speed buttons, tool bars (the white strip on top of every window), page
// controls with their tab sheets, tab strips and pictures.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QStyle>
#include <QToolButton>
#include <vector>

#include "ui/Control.h"

namespace ui {

// The application style's icon of a standard pixmap, made once per style and pixmap: every
// button of every window shares it (making it decodes and scales the pixmap's images again).
const QIcon& StandardIcon(QStyle::StandardPixmap pixmap);

// Sets a widget's background colour (and fills it).
void SetColor(QWidget* w, const QColor& c);
// Sets a widget's text colour while it is enabled: a disabled control keeps the grey text of
// the disabled look, so that a coloured caption never makes a disabled button look enabled.
void SetFontColor(QWidget* w, const QColor& c);

// The dimmed look of a control whose value normally comes from elsewhere (it stays editable):
// the parent's colour behind a grey text that stays readable, a contrast of 4.5 or more
// against that colour. A check box keeps its own text colour.
void SetDimmedLook(QWidget* w);
// The grey the dimmed look writes on `background` (the lightest with a contrast of 4.5 or more).
QColor DimmedTextColor(const QColor& background);
// The contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// The colours the windows use by name.
namespace colors {
inline const QColor Window{255, 255, 255};
inline const QColor BtnFace{240, 240, 240};
inline const QColor Menu{240, 240, 240};
inline const QColor Navy{0, 0, 128};
inline const QColor SelectedRow{10, 36, 106};  // white text on dark blue
}  // namespace colors

class Panel : public QFrame {
public:
    explicit Panel(QWidget* parent = nullptr, const QString& name = {});
    void SetCaption(const QString& c);
    QString Caption() const;
    void SetColor(const QColor& c) { ui::SetColor(this, c); }

private:
    QLabel* caption_ = nullptr;
};

// A line: the bottom edge of the tool bar strip, dividers.
class Bevel : public QFrame {
public:
    explicit Bevel(QWidget* parent = nullptr, const QString& name = {}, bool horizontal = true);
};

// A label whose focus control is `focusControl` (clicking its accelerator focuses it).
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption, QWidget* focusControl = nullptr);

class Edit : public QLineEdit, public ControlEvents {
public:
    explicit Edit(QWidget* parent = nullptr, const QString& name = {});
};

class Memo : public QPlainTextEdit, public ControlEvents {
public:
    explicit Memo(QWidget* parent = nullptr, const QString& name = {});
    QString Text() const { return toPlainText(); }
    void SetText(const QString& t) { setPlainText(t); }
};

class CheckBox : public QCheckBox, public ControlEvents {
public:
    explicit CheckBox(QWidget* parent = nullptr, const QString& name = {}, const QString& caption = {});
    NotifyEvent OnClick;  // runs when the user changes the box (through the event guard)
};

class ComboBox : public QComboBox, public ControlEvents {
public:
    // dropDownList: only the items can be chosen (no typing).
    explicit ComboBox(QWidget* parent = nullptr, const QString& name = {}, bool dropDownList = true);
    NotifyEvent OnChange;  // the user chose another item
    NotifyEvent OnCloseUp;  // the list closed
    void showPopup() override;
    void hidePopup() override;

private:
    bool popupShown_ = false;
};

// A flat tool bar button that never takes the focus, so that the control being edited
// keeps it while the button runs.
class SpeedButton : public QToolButton {
public:
    explicit SpeedButton(QWidget* parent = nullptr, const QString& name = {}, const QString& caption = {},
                         const QString& hint = {});
    QString Caption() const { return text(); }
    // A new caption makes the button as wide as it needs (a tool bar lays its row out again).
    void SetCaption(const QString& c);
    QString Hint() const { return toolTip(); }
    void SetHint(const QString& h) { setToolTip(h); }
    NotifyEvent OnClick;
    // Runs the click handler (whatever the enabled state, as a program click does); a
    // failure propagates. A user's click runs it through the event guard.
    void Click();
};

// A divider of a tool bar.
class ToolSeparator : public QWidget {
public:
    explicit ToolSeparator(QWidget* parent = nullptr, const QString& name = {}, int width = 8);

protected:
    void paintEvent(QPaintEvent*) override;
};

// A tool bar: its controls stand in one row, from the left, in the order of their left
// edges; hidden ones take no room. New controls go to the end.
class ToolBar : public QFrame {
public:
    explicit ToolBar(QWidget* parent = nullptr, const QString& name = {});
    int ButtonWidth = 70;
    int ButtonHeight = 26;

    // Adds a control at the end (a button gets the tool bar's button size).
    template <class T>
    T* Add(T* control) {
        AddControl(control);
        return control;
    }
    void AddControl(QWidget* control);
    // Adds a speed button with its glyph (a standard icon, or none) and click handler.
    SpeedButton* AddButton(const QString& name, const QString& caption, const QString& hint = {},
                           QStyle::StandardPixmap glyph = QStyle::SP_CustomBase, NotifyEvent onClick = {});
    int ControlCount() const { return int(controls_.size()); }
    QWidget* Controls(int i) const { return controls_[size_t(i)]; }
    // Sets a control's left edge; the row is laid out again in the order of the edges (a
    // control put where another stands goes before it). Several moves can be laid out at
    // once with realign false and a Realign() at the end.
    void SetLeft(QWidget* control, int left, bool realign = true);
    void Realign();
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    std::vector<QWidget*> controls_;
    std::vector<int> moved_;  // per control: when it was last placed (0: never)
    int moves_ = 0;
    bool aligning_ = false;
};

// The white strip on top of the windows: a panel (Panel_ToolBar) holding a thin top panel
// (Panel_TopToolBar), the tool bar (ToolBar1) and a line at its bottom (Bevel_Panel).
class ToolBarStrip : public Panel {
public:
    explicit ToolBarStrip(QWidget* parent = nullptr);
    Panel* Panel_TopToolBar;
    ToolBar* ToolBar1;
    Bevel* Bevel_Panel;
};

class PageControl;

// A page of a page control.
class TabSheet : public QWidget {
public:
    // Adds itself as the last page of the page control.
    TabSheet(PageControl* pageControl, const QString& name, const QString& caption);
    PageControl* GetPageControl() const { return pageControl_; }
    QString Caption() const;
    void SetCaption(const QString& c);
    int PageIndex() const;
    bool TabVisible() const;
    void SetTabVisible(bool v);

private:
    PageControl* pageControl_;
};

class PageControl : public QTabWidget, public ControlEvents {
public:
    explicit PageControl(QWidget* parent = nullptr, const QString& name = {});
    int PageCount() const { return count(); }
    TabSheet* Pages(int i) const;
    TabSheet* ActivePage() const;
    void SetActivePage(QWidget* page);
    int ActivePageIndex() const { return currentIndex(); }
    void SetActivePageIndex(int i) { setCurrentIndex(i); }
    NotifyEvent OnChange;  // the user or the program brought another page forward

protected:
    // The pages' frame as the style paints it, in filled bands where that is the same
    // (ui/FrameBands.h).
    void paintEvent(QPaintEvent* e) override;
};

// The page control a page belongs to (a widget whose parent is a page control's page stack).
PageControl* PageControlOfPage(const QWidget* page);

// A strip of tabs without pages.
class TabControl : public QTabBar {
public:
    explicit TabControl(QWidget* parent = nullptr, const QString& name = {});
    void SetTabs(const QStringList& tabs);
    QStringList Tabs() const;
    int TabIndex() const { return currentIndex(); }
    // Sets the tab without running OnChange.
    void SetTabIndex(int i);
    NotifyEvent OnChange;

private:
    bool silent_ = false;
};

// A picture: stretched to the control, or centred, optionally keeping its proportions.
class Image : public QWidget {
public:
    explicit Image(QWidget* parent = nullptr, const QString& name = {});
    void SetPicture(const QImage& img);
    const QImage& Picture() const { return image_; }
    bool Stretch = false;
    bool Proportional = true;
    bool Center = true;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage image_;
};

}  // namespace ui
