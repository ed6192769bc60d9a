/*
 * Builds the program's plain controls on Qt widgets and turns Qt's signals into calls of their
 * handler members, which are tested for being set and, for user actions, run inside app::Guard.
 * Tool bars do their own layout: adding, moving, showing or hiding a control ends in Realign,
 * which reads the order of the row from the controls' left edges. Tab sheets reach their tab
 * through the page control and an index looked up at each call. The colour functions work through
 * palettes, and the dimmed look picks its grey by measured contrast.
 */
#include "ui/Widgets.h"

#include <QApplication>
#include <map>

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QStyleOption>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/Application.h"
#include "ui/FrameBands.h"

namespace ui {

const QIcon& StandardIcon(QStyle::StandardPixmap pixmap) {
    // Keyed by the style too: another style draws other icons. The icons live as long as the
    // process (QIcon shares its images; a handful of pixmaps are ever asked for).
    static std::map<std::pair<const QStyle*, int>, QIcon> icones;
    QStyle* estilo = QApplication::style();
    auto it = icones.find({estilo, int(pixmap)});
    // Only a miss asks the style for the icon. A std::map never moves its entries, so references
    // handed out earlier stay valid as others are added.
    if (it == icones.end()) it = icones.emplace(std::make_pair(estilo, int(pixmap)), estilo->standardIcon(pixmap)).first;
    return it->second;
}


void SetColor(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    // Panels and labels draw their background from Window, edits, memos and lists from Base;
    // setting both lets one call serve either sort.
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void SetFontColor(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) p.setColor(g, r, c);
    w->setPalette(p);
}

namespace {
// Relative luminance: each channel is taken from its gamma-coded value back to linear light, then
// weighted. The weights add up to 1, so black gives 0 and white 1.
double Luminance(const QColor& c) {
    auto canal = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * canal(c.redF()) + 0.7152 * canal(c.greenF()) + 0.0722 * canal(c.blueF());
}
}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    // The larger luminance goes on top, so the order of the arguments doesn't matter. The 0.05
    // also keeps the divisor above zero: black and white give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor DimmedTextColor(const QColor& background) {
    // Walks from mid grey towards black and stops at the first grey with enough contrast. On
    // white, 119 gives about 4.48 and is passed over, 118 gives about 4.54 and is returned.
    for (int g = 128; g > 0; --g)
        if (ContrastRatio(QColor(g, g, g), background) >= 4.5) return QColor(g, g, g);
    return Qt::black;
}

void SetDimmedLook(QWidget* w) {
    // The parent's colour is read once, here: when the parent is recoloured later, this must be
    // called again. A widget without a parent keeps its own background.
    const QColor fundo = w->parentWidget() ? w->parentWidget()->palette().color(QPalette::Window)
                                           : w->palette().color(QPalette::Window);
    SetColor(w, fundo);
    if (!qobject_cast<QCheckBox*>(w)) SetFontColor(w, DimmedTextColor(fundo));
}

// ---------------------------------------------------------------- Panel, Bevel, labels

Panel::Panel(QWidget* parent, const QString& name) : QFrame(parent) { setObjectName(name); }

void Panel::SetCaption(const QString& c) {
    // Label and layout are made with the first caption only, so a panel that never gets one is
    // free to take a layout of its own, as ToolBarStrip does.
    if (!caption_) {
        caption_ = new QLabel(this);
        caption_->setAlignment(Qt::AlignCenter);
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(2, 2, 2, 2);
        l->addWidget(caption_);
    }
    caption_->setText(c);
}

QString Panel::Caption() const { return caption_ ? caption_->text() : QString(); }

Bevel::Bevel(QWidget* parent, const QString& name, bool horizontal) : QFrame(parent) {
    setObjectName(name);
    setFrameShape(horizontal ? QFrame::HLine : QFrame::VLine);
    setFrameShadow(QFrame::Sunken);
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption, QWidget* focusControl) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    if (focusControl) l->setBuddy(focusControl);
    return l;
}

// ---------------------------------------------------------------- plain controls

Edit::Edit(QWidget* parent, const QString& name) : QLineEdit(parent) {
    setObjectName(name);
    EnsureFocusTracking();
}

Memo::Memo(QWidget* parent, const QString& name) : QPlainTextEdit(parent) {
    setObjectName(name);
    setTabChangesFocus(true);  // Tab goes to the next control, as in every other control
    EnsureFocusTracking();
}

CheckBox::CheckBox(QWidget* parent, const QString& name, const QString& caption) : QCheckBox(caption, parent) {
    setObjectName(name);
    EnsureFocusTracking();
    // clicked, unlike toggled, is not emitted by setChecked, so code can load a value into the box
    // without running the handler.
    connect(this, &QCheckBox::clicked, this, [this] {
        if (OnClick) app::Guard([this] { OnClick(this); });
    });
}

ComboBox::ComboBox(QWidget* parent, const QString& name, bool dropDownList) : QComboBox(parent) {
    setObjectName(name);
    setEditable(!dropDownList);
    EnsureFocusTracking();
    // activated comes from the user's choice only, not from setCurrentIndex; it also comes when
    // the user picks the current item again.
    connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
        if (OnChange) app::Guard([this] { OnChange(this); });
    });
}

void ComboBox::showPopup() {
    popupShown_ = true;
    QComboBox::showPopup();
}

void ComboBox::hidePopup() {
    QComboBox::hidePopup();
    // Qt may call hidePopup with no list open. The flag set by showPopup ties OnCloseUp to an
    // opening, and it is cleared before the handler so that a nested hidePopup doesn't run it
    // twice.
    if (popupShown_) {
        popupShown_ = false;
        if (OnCloseUp) app::Guard([this] { OnCloseUp(this); });
    }
}

// ---------------------------------------------------------------- buttons, tool bars

SpeedButton::SpeedButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint)
    : QToolButton(parent) {
    setObjectName(name);
    setText(caption);
    setToolTip(hint);
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(this, &QToolButton::clicked, this, [this] { app::Guard([this] { Click(); }); });
}

void SpeedButton::SetCaption(const QString& c) {
    setText(c);
    // In a tool bar, Realign measures the button again and shifts its neighbours. Elsewhere only a
    // button of fixed width is touched, and it only grows; other buttons are left to their layout.
    if (auto* barra = dynamic_cast<ToolBar*>(parentWidget())) barra->Realign();
    else if (minimumWidth() == maximumWidth() && width() < sizeHint().width()) setFixedWidth(sizeHint().width());
}

void SpeedButton::Click() {
    if (OnClick) {
        // Runs a copy, so the handler may assign another OnClick, or clear it, while it is still
        // running.
        const NotifyEvent h = OnClick;
        h(this);
    }
}

ToolSeparator::ToolSeparator(QWidget* parent, const QString& name, int width) : QWidget(parent) {
    setObjectName(name);
    setFixedWidth(width);
}

void ToolSeparator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QColor(200, 200, 200));
    // With the default width of 8 the line stands at x = 4; it leaves three pixels free at the top
    // and at the bottom.
    const int x = width() / 2;
    p.drawLine(x, 3, x, height() - 4);
}

ToolBar::ToolBar(QWidget* parent, const QString& name) : QFrame(parent) {
    setObjectName(name);
    SetColor(this, colors::Window);
    setMinimumHeight(ButtonHeight + 2);
}

void ToolBar::AddControl(QWidget* control) {
    control->setParent(this);
    // A button is as wide as the tool bar's buttons, or as its caption and glyph need.
    if (qobject_cast<QToolButton*>(control))
        control->setFixedSize(std::max(ButtonWidth, control->sizeHint().width()), ButtonHeight);
    else control->setFixedHeight(ButtonHeight);
    // The new left edge is the right end of the controls not hidden. isHidden is asked rather than
    // isVisible, because in a window not yet shown no control is visible.
    int right = 0;
    for (QWidget* c : controls_)
        if (!c->isHidden()) right = std::max(right, c->x() + c->width());
    controls_.push_back(control);
    moved_.push_back(0);
    control->move(right, 1);
    control->installEventFilter(this);
    // setParent hides a widget, so it has to be shown again, or Realign would give it no room.
    control->show();
    Realign();
}

SpeedButton* ToolBar::AddButton(const QString& name, const QString& caption, const QString& hint,
                               QStyle::StandardPixmap glyph, NotifyEvent onClick) {
    // Created without a parent; AddControl hands it to the tool bar. The icon is set before that,
    // so the first measured width includes it.
    auto* b = new SpeedButton(nullptr, name, caption, hint);
    if (glyph != QStyle::SP_CustomBase) b->setIcon(StandardIcon(glyph));
    b->OnClick = std::move(onClick);
    AddControl(b);
    return b;
}

void ToolBar::SetLeft(QWidget* control, int left, bool realign) {
    for (size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i] == control) moved_[i] = ++moves_;
    control->move(left, control->y());
    if (realign) Realign();
}

// Sizes the buttons, sorts by left edge and packs the row from x = 0 without gaps. With three
// controls 70 wide at 0, 70 and 140, SetLeft(third, 70) ties with the second, wins as the one
// placed last, and the row becomes first, third, second. A nested call returns at once, so
// positions are not rewritten halfway through.
void ToolBar::Realign() {
    if (aligning_) return;
    aligning_ = true;
    for (QWidget* c : controls_)
        if (qobject_cast<QToolButton*>(c)) c->setFixedSize(std::max(ButtonWidth, c->sizeHint().width()), ButtonHeight);
    std::vector<size_t> order(controls_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        const int xa = controls_[a]->x(), xb = controls_[b]->x();
        if (xa != xb) return xa < xb;
        return moved_[a] > moved_[b];  // the one placed last goes first
    });
    int x = 0;
    for (size_t i : order) {
        QWidget* c = controls_[i];
        // A hidden control keeps its last left edge, which decides its place when it is shown
        // again.
        if (c->isHidden()) continue;
        c->move(x, 1);
        x += c->width();
    }
    aligning_ = false;
    updateGeometry();
}

QSize ToolBar::sizeHint() const {
    int w = 0;
    for (QWidget* c : controls_)
        if (!c->isHidden()) w += c->width();
    return {w, ButtonHeight + 2};
}

void ToolBar::showEvent(QShowEvent* e) {
    QFrame::showEvent(e);
    Realign();  // captions and glyphs may have changed since the buttons were added
}

bool ToolBar::eventFilter(QObject* o, QEvent* e) {
    // These two events arrive when a control is shown or hidden explicitly, even while the tool
    // bar itself isn't on screen. The event then goes on to the control.
    if (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent) Realign();
    return QFrame::eventFilter(o, e);
}

ToolBarStrip::ToolBarStrip(QWidget* parent) : Panel(parent, QStringLiteral("Panel_ToolBar")) {
    SetColor(colors::Window);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    Panel_TopToolBar = new Panel(this, QStringLiteral("Panel_TopToolBar"));
    Panel_TopToolBar->SetColor(colors::Window);
    Panel_TopToolBar->setFixedHeight(3);
    ToolBar1 = new ToolBar(this, QStringLiteral("ToolBar1"));
    Bevel_Panel = new Bevel(this, QStringLiteral("Bevel_Panel"));
    v->addWidget(Panel_TopToolBar);
    v->addWidget(ToolBar1);
    v->addWidget(Bevel_Panel);
}

// ---------------------------------------------------------------- pages

TabSheet::TabSheet(PageControl* pageControl, const QString& name, const QString& caption)
    : QWidget(pageControl), pageControl_(pageControl) {
    setObjectName(name);
    // addTab moves the page into the tab widget's inner stack, so the parent is no longer the page
    // control; hence the pointer kept in pageControl_. The first page added becomes current and so
    // runs an OnChange already set.
    pageControl->addTab(this, caption);
}

QString TabSheet::Caption() const { return pageControl_->tabText(PageIndex()); }
void TabSheet::SetCaption(const QString& c) { pageControl_->setTabText(PageIndex(), c); }
int TabSheet::PageIndex() const { return pageControl_->indexOf(const_cast<TabSheet*>(this)); }
bool TabSheet::TabVisible() const { return pageControl_->isTabVisible(PageIndex()); }
void TabSheet::SetTabVisible(bool v) { pageControl_->setTabVisible(PageIndex(), v); }

PageControl::PageControl(QWidget* parent, const QString& name) : QTabWidget(parent) {
    setObjectName(name);
    EnsureFocusTracking();
    connect(this, &QTabWidget::currentChanged, this, [this](int) {
        if (OnChange) app::Guard([this] { OnChange(this); });
    });
}

void PageControl::paintEvent(QPaintEvent* e) {
    if (!documentMode()) {
        QStyleOptionTabWidgetFrame opcao;
        initStyleOption(&opcao);
        opcao.rect = style()->subElementRect(QStyle::SE_TabWidgetTabPane, &opcao, this);
        // This painter must end with the block before the base class paints: a widget takes only
        // one active painter at a time.
        QPainter p(this);
        if (PaintTabPaneInBands(p, opcao, this)) return;
    }
    QTabWidget::paintEvent(e);
}

TabSheet* PageControl::Pages(int i) const { return dynamic_cast<TabSheet*>(widget(i)); }
TabSheet* PageControl::ActivePage() const { return dynamic_cast<TabSheet*>(currentWidget()); }
void PageControl::SetActivePage(QWidget* page) { setCurrentWidget(page); }

PageControl* PageControlOfPage(const QWidget* page) {
    if (!page) return nullptr;
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    if (!stack) return nullptr;
    auto* pc = dynamic_cast<PageControl*>(stack->parentWidget());
    // A widget can be a child of the stack without being a page, so the index has the last word.
    if (!pc || pc->indexOf(const_cast<QWidget*>(page)) < 0) return nullptr;
    return pc;
}

TabControl::TabControl(QWidget* parent, const QString& name) : QTabBar(parent) {
    setObjectName(name);
    connect(this, &QTabBar::currentChanged, this, [this](int) {
        if (!silent_ && OnChange) app::Guard([this] { OnChange(this); });
    });
}

void TabControl::SetTabs(const QStringList& tabs) {
    // Removing and adding tabs changes the current one several times; the flag keeps OnChange
    // quiet meanwhile. Afterwards the first tab is current, or none (-1) for an empty list.
    silent_ = true;
    while (count() > 0) removeTab(0);
    for (const QString& t : tabs) addTab(t);
    silent_ = false;
}

QStringList TabControl::Tabs() const {
    QStringList l;
    for (int i = 0; i < count(); ++i) l << tabText(i);
    return l;
}

void TabControl::SetTabIndex(int i) {
    silent_ = true;
    setCurrentIndex(i);
    silent_ = false;
}

// ---------------------------------------------------------------- Image

Image::Image(QWidget* parent, const QString& name) : QWidget(parent) { setObjectName(name); }

void Image::SetPicture(const QImage& img) {
    image_ = img;
    update();
}

void Image::paintEvent(QPaintEvent*) {
    if (image_.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QSize s = image_.size();
    // Without Stretch a picture is only ever made smaller, and only if Proportional. In a 100 x
    // 100 control, 400 x 200 is drawn as 100 x 50, starting at y = 25 when centred; 50 x 20 stays
    // as it is, but becomes 100 x 40 with Stretch.
    if (Stretch) s = Proportional ? s.scaled(size(), Qt::KeepAspectRatio) : size();
    else if (Proportional && (s.width() > width() || s.height() > height()))
        s = s.scaled(size(), Qt::KeepAspectRatio);
    QRect r(QPoint(0, 0), s);
    if (Center) r.moveCenter(rect().center());
    p.drawImage(r, image_);
}

}  // namespace ui
