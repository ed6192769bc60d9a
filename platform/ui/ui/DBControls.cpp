/*
 * Binds Qt widgets to dataset fields in both directions. Dataset notifications reach a control
 * through its link and end in Load, which fills the widget through ShowField while a loading count
 * is raised, so that change handlers can tell filling from editing. User input runs the other way:
 * a handler asks for edit state with BeginChange or UserChange, the control is marked modified,
 * and UpdateRecord hands the value to WriteField, at once for choices, on leaving the control or
 * on the dataset's request for typed text. Asking for edit state can itself reload the control, so
 * the text handlers copy what was typed beforehand.
 */
#include "ui/DBControls.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QRadioButton>
#include <algorithm>
#include <utility>
#include <vector>

#include "app/Application.h"
#include "core/FormatFloat.h"
#include "core/FormatSettings.h"
#include "core/ScopeExit.h"
#include "ui/ControlWrite.h"
#include "ui/Grid.h"

namespace ui {

namespace {

// Two values of a key column: numbers compare as numbers, everything else as text; two
// nulls are equal.
bool SameKey(const QVariant& a, const QVariant& b) {
    const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
    if (an || bn) return an && bn;
    bool oka = false, okb = false;
    const double da = a.toDouble(&oka), dbv = b.toDouble(&okb);
    // One side that is not a string is enough for a numeric comparison: the integer 5 equals the
    // text "05", while the texts "5" and "05" differ. This lets a key match when one dataset holds
    // it as a number and the other as text.
    const bool numA = a.typeId() != QMetaType::QString, numB = b.typeId() != QMetaType::QString;
    if (oka && okb && (numA || numB)) return da == dbv;
    return a.toString() == b.toString();
}

bool IsNumeric(db::FieldType t) {
    return t == db::FieldType::Float || t == db::FieldType::Integer || t == db::FieldType::LargeInt;
}

}  // namespace

// ---------------------------------------------------------------- DataControl

namespace {
// A static inside a function is built on first use, so observers can register during static
// initialization.
std::vector<std::pair<int, ControlWriteObserver>>& ControlWriteObservers() {
    static std::vector<std::pair<int, ControlWriteObserver>> o;
    return o;
}
void NotifyControlWrite(QObject* control, db::DataSource* source, db::Field& f) {
    // Loops over a copy, so an observer may add or remove observers, itself included, while it is
    // being called.
    for (const auto& [id, observer] : std::vector(ControlWriteObservers())) observer(control, source, f);
}
}  // namespace

int AddControlWriteObserver(ControlWriteObserver observer) {
    // Ids start at 1 and are not handed out again after a removal, so an old id cannot remove a
    // newer observer. Removing an unknown id does nothing.
    static int next = 0;
    ControlWriteObservers().emplace_back(++next, std::move(observer));
    return next;
}

void RemoveControlWriteObserver(int id) {
    auto& o = ControlWriteObservers();
    o.erase(std::remove_if(o.begin(), o.end(), [id](const auto& e) { return e.first == id; }), o.end());
}

DataControl::DataControl(QWidget* self) : self_(self), link_(this) { EnsureFocusTracking(); }

DataControl::~DataControl() = default;  // the link leaves its source quietly

void DataControl::Link::ActiveChanged() {
    // The control's own hook runs before the field is shown, so whatever it prepares is in place
    // for ShowField.
    c_->ActiveChanged();
    c_->Load();
}
void DataControl::Link::DataSetChanged() { c_->Load(); }
void DataControl::Link::RecordChanged(db::Field* f) {
    // A null field stands for the whole record. A change to another field is ignored, which keeps
    // a pending edit here from being dropped by Load.
    if (!f || f == c_->Field()) c_->Load();
}
void DataControl::Link::UpdateData() { c_->UpdateRecord(); }

void DataControl::SetDataSource(db::DataSource* source) {
    link_.SetSource(source);
    Load();
}

void DataControl::SetDataField(const QString& name) {
    fieldName_ = name;
    Load();
}

// Looks the field up by name at each call and keeps no pointer, so closing and reopening the
// dataset leaves nothing stale here. Callers must expect nullptr.
db::Field* DataControl::Field() const {
    db::DataSet* ds = link_.LinkedDataSet();
    if (!ds || !ds->Active() || fieldName_.isEmpty()) return nullptr;
    return ds->FindField(fieldName_);
}

void DataControl::SetReadOnly(bool r) { readOnly_ = r; }

bool DataControl::Focused() const { return self_->hasFocus() || (self_->focusProxy() && self_->focusProxy()->hasFocus()); }

void DataControl::Load() {
    if (!DataSource() && fieldName_.isEmpty()) return;  // a plain control, bound to nothing
    ++loading_;
    // The count goes down even when ShowField throws; otherwise the control would take all later
    // input for loading and ignore it. A counter rather than a flag allows nested loads.
    orvex::ScopeExit carregado([this] { --loading_; });
    ShowField(Field());
    modified_ = false;
    // UserChange compares this count to learn whether a load happened in between.
    ++loadCount_;
}

bool DataControl::BeginChange() {
    if (readOnly_) return false;
    // With no source and no field name there is nothing to put into edit state, so an unbound
    // control may be changed freely. With just one of the two set, Field() is null and the change
    // is refused below.
    if (!DataSource() && fieldName_.isEmpty()) return true;
    db::DataSource* src = DataSource();
    db::Field* f = Field();
    if (!src || !f || f->ReadOnly || f->Kind() == db::FieldKind::Calculated) return false;
    db::DataSet* ds = src->GetDataSet();
    // CanModify is asked only when an edit would have to be started; a dataset already in edit or
    // insert state accepts the change without it.
    if (ds->State() != db::DataSetState::Edit && ds->State() != db::DataSetState::Insert && !ds->CanModify())
        return false;
    // Stays false unless Edit runs through and returns true, so a failure inside the guard counts
    // as a refusal.
    bool ok = false;
    app::Guard([&] { ok = src->Edit(); });
    return ok;
}

bool DataControl::UserChange(const std::function<void()>& restore) {
    // Example: the count is 4 before; if entering edit state reloads the control it becomes 5, the
    // typed value has been overwritten, and restore puts it back. If it is still 4, the widget was
    // not touched and restore is skipped. That load also cleared the modified flag, so callers set
    // it after this returns true.
    const int before = loadCount_;
    if (!BeginChange()) {
        Beep();
        Load();
        return false;
    }
    if (loadCount_ != before && restore) restore();
    return true;
}

void DataControl::ChangeAndWrite() {
    // UpdateRecord returns early for an unmodified control, so the flag must be set first. If the
    // write fails, the field is shown again and the change is dropped, unlike typed text, which
    // stays pending.
    modified_ = true;
    if (!app::Guard([this] { UpdateRecord(); })) Load();
}

void DataControl::UpdateRecord() {
    // Writing a field can send notifications that lead back here; the writing flag stops a second
    // write inside the first.
    if (!modified_ || writing_) return;
    db::Field* f = Field();
    if (!f) return;
    db::DataSet* ds = f->Owner();
    // Outside edit and insert state nothing is written, and the pending change keeps its modified
    // flag.
    if (ds->State() != db::DataSetState::Edit && ds->State() != db::DataSetState::Insert) return;
    orvex::ScopeExit escrito([this] { writing_ = false; });
    writing_ = true;
    WriteField(*f);
    // Reached only when WriteField did not throw: a refused value leaves this line out, and
    // observers hear only of writes that succeeded.
    modified_ = false;
    NotifyControlWrite(self_, DataSource(), *f);
}

// An exception from the write passes through to the focus sequence, which is how a value that does
// not fit keeps the focus here.
void DataControl::ExitCheck() { UpdateRecord(); }

// ---------------------------------------------------------------- DBEdit

DBEdit::DBEdit(QWidget* parent, const QString& name) : QLineEdit(parent), DataControl(this) {
    setObjectName(name);
    // textEdited reports the user's typing only; setText does not emit it, so showing a field does
    // not come back as an edit.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) { Edited(t); });
}

void DBEdit::SetReadOnly(bool r) {
    // Both flags are needed: this one makes BeginChange refuse, and Qt's own stops the typing
    // before it gets that far.
    DataControl::SetReadOnly(r);
    setReadOnly(r);
}

void DBEdit::Edited(const QString& typed) {
    if (Loading()) return;
    // Taken before UserChange, because a reload there calls setText, which moves the cursor to the
    // end.
    const int cursor = cursorPosition();
    QString t = typed;
    if (Case == CharCase::Upper) t = t.toUpper();
    else if (Case == CharCase::Lower) t = t.toLower();
    if (!UserChange()) return;
    // The case applies, and the typed text stays when entering edit state showed the field.
    if (t != text()) {
        setText(t);
        setCursorPosition(cursor);
    }
    SetModified(true);
}

void DBEdit::ShowField(db::Field* f) {
    if (!f) {
        setText(QString());
        return;
    }
    // A field that knows its column's length caps the edit; a smaller limit the window set
    // stays (showing a field never lifts it).
    if (f->DataType() == db::FieldType::String && f->Size > 0 && f->Size < maxLength()) setMaxLength(f->Size);
    setAlignment(IsNumeric(f->DataType()) ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    // With the focus, the plain value is shown for editing; without it, the formatted one. Setting
    // the text only when it differs keeps the cursor, selection and undo history.
    const QString t = Focused() ? f->AsString() : f->DisplayText();
    if (t != text()) setText(t);
}

void DBEdit::WriteField(db::Field& f) { f.SetAsString(text()); }

void DBEdit::focusInEvent(QFocusEvent* e) {
    // A modified edit is not reloaded, since Load would throw the typed text away.
    if (!Modified()) Load();  // the edit text, without the display format
    QLineEdit::focusInEvent(e);
}

void DBEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // Brings the display format back when the focus moves on. Switching windows or opening a popup
    // such as the context menu is left out, so the text being edited is not reformatted under the
    // user.
    if (!Modified() && e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason) Load();
}

void DBEdit::keyPressEvent(QKeyEvent* e) {
    // The first Esc drops the pending change and is accepted, so a surrounding dialog does not
    // close on it. With nothing pending, Esc takes its normal way.
    if (e->key() == Qt::Key_Escape && Modified()) {
        Reset();
        selectAll();
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

// ---------------------------------------------------------------- DBMemo

DBMemo::DBMemo(QWidget* parent, const QString& name) : QPlainTextEdit(parent), DataControl(this) {
    setObjectName(name);
    setTabChangesFocus(true);  // Tab goes to the next control, as in every other control
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // Unlike textEdited, textChanged also fires for setPlainText, so loads and the restore
        // below have to be filtered out here.
        if (Loading() || guard_) return;
        const QString typed = toPlainText();
        const int cursor = textCursor().position();
        const bool ok = UserChange([&] {
            guard_ = true;
            setPlainText(typed);
            QTextCursor c = textCursor();
            // The position is capped at the text length because QTextCursor does not accept one
            // beyond the end.
            c.setPosition(std::min(cursor, int(typed.size())));
            setTextCursor(c);
            guard_ = false;
        });
        if (ok) SetModified(true);
    });
}

void DBMemo::SetReadOnly(bool r) {
    DataControl::SetReadOnly(r);
    setReadOnly(r);
}

void DBMemo::ShowField(db::Field* f) {
    const QString t = f ? f->AsString() : QString();
    // Setting equal text would still reset the cursor and the undo history, so it is skipped.
    if (t != toPlainText()) setPlainText(t);
}

void DBMemo::WriteField(db::Field& f) { f.SetAsString(toPlainText()); }

void DBMemo::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && Modified()) {
        Reset();
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

// ---------------------------------------------------------------- DBText

DBText::DBText(QWidget* parent, const QString& name) : QLabel(parent), DataControl(this) { setObjectName(name); }

void DBText::ShowField(db::Field* f) { setText(f ? f->DisplayText() : QString()); }

// ---------------------------------------------------------------- DBCheckBox

DBCheckBox::DBCheckBox(QWidget* parent, const QString& name, const QString& caption)
    : QCheckBox(caption, parent), DataControl(this) {
    setObjectName(name);
}

void DBCheckBox::ShowField(db::Field* f) {
    bool on = false;
    if (f && !f->IsNull()) {
        if (f->DataType() == db::FieldType::Boolean) {
            on = f->AsBoolean();
        } else {
            const QString v = f->AsString();
            // ValueChecked may list several values split by semicolons, compared without regard to
            // case: with "S;1", both "s" and "1" show as checked. WriteField stores the first,
            // "S". Null or an unlisted value shows as unchecked.
            for (const QString& c : ValueChecked.split(QLatin1Char(';')))
                if (v.compare(c, Qt::CaseInsensitive) == 0) on = true;
        }
    }
    setChecked(on);
}

void DBCheckBox::WriteField(db::Field& f) {
    if (f.DataType() == db::FieldType::Boolean) f.SetValue(isChecked());
    else f.SetAsString((isChecked() ? ValueChecked : ValueUnchecked).split(QLatin1Char(';')).first());
}

void DBCheckBox::nextCheckState() {
    // Runs before the box toggles, so a refusal leaves the tick as it was and needs no reload. If
    // entering edit state reloads the box, the toggle below starts from the field's value.
    if (!BeginChange()) {
        Beep();
        return;
    }
    QCheckBox::nextCheckState();
    ChangeAndWrite();
    if (OnClick) app::Guard([this] { OnClick(this); });
}

// ---------------------------------------------------------------- DBRadioGroup

DBRadioGroup::DBRadioGroup(QWidget* parent, const QString& name, const QString& caption)
    : QGroupBox(caption, parent), DataControl(this) {
    setObjectName(name);
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(8, 4, 8, 4);
}

void DBRadioGroup::SetItems(const QStringList& items, const QStringList& values) {
    items_ = items;
    values_ = values;
    // The new buttons start unchecked, so Load must follow to check the one that matches the
    // field.
    Rebuild();
    Load();
}

void DBRadioGroup::SetColumns(int columns) {
    columns_ = std::max(1, columns);
    Rebuild();
    Load();
}

void DBRadioGroup::Rebuild() {
    for (QRadioButton* b : buttons_) delete b;
    buttons_.clear();
    // Rounds up, and items then fill column by column: 5 items in 2 columns give (5 + 2 - 1) / 2 =
    // 3 rows, so item 3 goes to row 0 of column 1.
    const int rows = (int(items_.size()) + columns_ - 1) / columns_;
    for (int i = 0; i < items_.size(); ++i) {
        auto* b = new QRadioButton(items_[i], this);
        buttons_.push_back(b);
        grid_->addWidget(b, rows ? i % rows : 0, rows ? i / rows : 0);
        connect(b, &QRadioButton::clicked, this, [this, i] { Clicked(i); });
    }
    // A rebuild enables all items again; callers that disabled some must do so after SetItems or
    // SetColumns.
    itemEnabled_.assign(buttons_.size(), true);
    shown_ = -1;
}

void DBRadioGroup::SetItemEnabled(int i, bool enabled) {
    if (i < 0 || i >= int(buttons_.size())) return;
    itemEnabled_[size_t(i)] = enabled;
    buttons_[size_t(i)]->setEnabled(enabled);
}

bool DBRadioGroup::ItemEnabled(int i) const {
    // Answers from the group's own list, since a button's isEnabled is also false whenever the
    // whole group is disabled.
    return i >= 0 && i < int(itemEnabled_.size()) && itemEnabled_[size_t(i)];
}

QString DBRadioGroup::ValueOf(int i) const {
    if (i < 0) return {};
    // An item past the end of the values stands for its caption: items "Yes", "No" with the single
    // value "Y" give "Y" and "No".
    if (i < values_.size()) return values_[i];
    return i < items_.size() ? items_[i] : QString();
}

int DBRadioGroup::ItemIndex() const {
    for (int i = 0; i < int(buttons_.size()); ++i)
        if (buttons_[size_t(i)]->isChecked()) return i;
    return -1;
}

void DBRadioGroup::SetItemIndex(int index) {
    // An exclusive set of radio buttons does not let its checked button be unchecked, so
    // exclusivity is lifted meanwhile; otherwise index -1 could not clear the group. setChecked
    // does not emit clicked, so nothing is written.
    for (QRadioButton* b : buttons_) b->setAutoExclusive(false);
    for (int i = 0; i < int(buttons_.size()); ++i) buttons_[size_t(i)]->setChecked(i == index);
    for (QRadioButton* b : buttons_) b->setAutoExclusive(true);
    shown_ = index;
}

// A group box has no read-only mode in Qt: the buttons stay clickable, and Clicked puts the
// earlier choice back when BeginChange refuses.
void DBRadioGroup::SetReadOnly(bool r) { DataControl::SetReadOnly(r); }

void DBRadioGroup::Clicked(int index) {
    if (Loading()) return;
    // Qt has already moved the check mark when this runs, so shown_ is the record of the earlier
    // choice. A click on the item already chosen writes nothing and does not call OnClick.
    if (index == shown_) return;
    if (!ItemEnabled(index)) {
        SetItemIndex(shown_);
        return;
    }
    if (!BeginChange()) {
        Beep();
        SetItemIndex(shown_);
        return;
    }
    shown_ = index;
    ChangeAndWrite();
    if (OnClick) app::Guard([this] { OnClick(this); });
}

void DBRadioGroup::ShowField(db::Field* f) {
    int index = -1;
    if (f && !f->IsNull()) {
        // The comparison is exact, including case, and the first match wins. Null or an unlisted
        // value leaves the group with no choice.
        const QString v = f->AsString();
        for (int i = 0; i < int(items_.size()); ++i)
            if (ValueOf(i) == v) {
                index = i;
                break;
            }
    }
    SetItemIndex(index);
}

void DBRadioGroup::WriteField(db::Field& f) {
    const int i = ItemIndex();
    if (i < 0) f.Clear();
    else f.SetAsString(ValueOf(i));
}

// ---------------------------------------------------------------- DBComboBox

DBComboBox::DBComboBox(QWidget* parent, const QString& name, bool dropDownList)
    : QComboBox(parent), DataControl(this) {
    setObjectName(name);
    setEditable(!dropDownList);
    // activated comes from a choice by the user, not from setCurrentIndex, so loading and
    // restoring do not return here.
    connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
        if (Loading() || !UserChange([this, i] { setCurrentIndex(i); })) return;
        ChangeAndWrite();
        if (OnChange) app::Guard([this] { OnChange(this); });
    });
    if (!dropDownList)
        connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& typed) {
            // Typed text only becomes pending, whereas a choice from the list is written at once.
            // The line edit exists only after setEditable(true), hence the condition on this
            // connection.
            if (Loading() || !UserChange([this, typed] { setEditText(typed); })) return;
            SetModified(true);
        });
}

void DBComboBox::SetItems(const QStringList& items) {
    clear();
    addItems(items);
    // Filling the list disturbs the current item, so the field's value is shown again.
    Load();
}

void DBComboBox::ShowField(db::Field* f) {
    const QString v = f ? f->AsString() : QString();
    if (isEditable()) {
        // The index goes first because setting it replaces the edit text. A value missing from the
        // list gives index -1, and setEditText then still shows it.
        setCurrentIndex(findText(v));
        setEditText(v);
    } else {
        // A value missing from a drop-down list shows as no choice, but the field keeps it until
        // the user chooses something.
        setCurrentIndex(v.isEmpty() ? -1 : findText(v));
    }
}

void DBComboBox::WriteField(db::Field& f) { f.SetAsString(currentIndex() < 0 && !isEditable() ? QString() : currentText()); }

// ---------------------------------------------------------------- DBLookupComboBox

class DBLookupComboBox::ListLink : public db::DataLink {
public:
    explicit ListLink(DBLookupComboBox* c) : c_(c) {}
    void ActiveChanged() override { c_->RefreshList(); }
    void LayoutChanged() override { c_->RefreshList(); }
    void RecordChanged(db::Field*) override { c_->RefreshList(); }
    void DataSetChanged() override {
        db::DataSet* ds = LinkedDataSet();
        // Rereads the list only when the row count differs from the keys held, so that a notice
        // that leaves the number of rows alone does not rebuild it.
        const int n = ds && ds->Active() ? ds->FetchedCount() : 0;
        if (n != int(c_->keys_.size())) c_->RefreshList();
    }

private:
    DBLookupComboBox* c_;
};

DBLookupComboBox::DBLookupComboBox(QWidget* parent, const QString& name)
    : QComboBox(parent), DataControl(this), listLink_(std::make_unique<ListLink>(this)) {
    setObjectName(name);
    setEditable(false);
    connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int i) { Chosen(i); });
}

// Defined here because the unique_ptr needs the complete ListLink, which the header only declares.
DBLookupComboBox::~DBLookupComboBox() = default;

void DBLookupComboBox::SetListSource(db::DataSource* list) {
    listLink_->SetSource(list);
    // The list is read now, so KeyField and ListField must be set before this call, or RefreshList
    // called after them.
    RefreshList();
}

db::DataSource* DBLookupComboBox::ListSource() const { return listLink_->Source(); }

void DBLookupComboBox::RefreshList() {
    // Clearing and adding items moves the current index; blocking keeps handlers from taking that
    // for a change.
    QSignalBlocker block(this);
    clear();
    keys_.clear();
    db::DataSet* ds = listLink_->LinkedDataSet();
    if (ds && ds->Active()) {
        ds->FetchAll();
        const db::Field* kf = ds->FindField(KeyField);
        const db::Field* lf = ds->FindField(ListField.section(QLatin1Char(';'), 0, 0).trimmed());
        if (!lf) lf = kf;
        if (kf) {
            for (int r = 0; r < ds->FetchedCount(); ++r) {
                // keys_[r] belongs to combo item r: both grow together in this loop, and ShowKey
                // and Chosen rely on it. Without a key field both stay empty.
                keys_.push_back(ds->ValueAt(r, kf->Index()));
                addItem(DisplayTextOf(*lf, ds->ValueAt(r, lf->Index())));
            }
        }
    }
    // key_ outlives the rebuild, so the same key is selected again, or nothing when its row is
    // gone.
    ShowKey();
}

void DBLookupComboBox::ShowKey() {
    QSignalBlocker block(this);
    int index = -1;
    for (int i = 0; i < int(keys_.size()); ++i)
        if (SameKey(keys_[size_t(i)], key_)) {
            index = i;
            break;
        }
    setCurrentIndex(index);
}

void DBLookupComboBox::SetKeyValue(const QVariant& v) {
    key_ = v;
    ShowKey();
}

void DBLookupComboBox::Chosen(int index) {
    if (Loading() || index < 0 || index >= int(keys_.size())) return;
    // A copy, because entering edit state can reload the control or the list and so replace key_
    // and keys_. For the same reason key_ is set only after UserChange; WriteField takes key_, not
    // the current index.
    const QVariant chosen = keys_[size_t(index)];
    if (DataSource() || !DataField().isEmpty()) {
        if (!UserChange()) return;
        key_ = chosen;
        ChangeAndWrite();
    } else {
        key_ = chosen;
    }
    if (OnChange) app::Guard([this] { OnChange(this); });
}

void DBLookupComboBox::hidePopup() {
    QComboBox::hidePopup();
    if (OnCloseUp) app::Guard([this] { OnCloseUp(this); });
}

void DBLookupComboBox::ShowField(db::Field* f) {
    key_ = f ? f->Value() : QVariant();
    ShowKey();
}

void DBLookupComboBox::WriteField(db::Field& f) { f.SetValue(key_); }

// ---------------------------------------------------------------- DBSpinEdit

DBSpinEdit::DBSpinEdit(QWidget* parent, const QString& name, int decimals) : QDoubleSpinBox(parent), DataControl(this) {
    setObjectName(name);
    // Numbers are shown and read with a decimal comma: 12.5 with two decimals is "12,50".
    setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    setGroupSeparatorShown(false);
    setDecimals(decimals);
    setRange(-1e12, 1e12);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { Edited(); });
}

void DBSpinEdit::SetReadOnly(bool r) {
    DataControl::SetReadOnly(r);
    setReadOnly(r);
}

QValidator::State DBSpinEdit::validate(QString& input, int& pos) const {
    // The base class does not accept an empty text as complete; here it is a valid entry meaning
    // null, and valueFromText turns it into 0.
    if (input.trimmed().isEmpty()) return QValidator::Acceptable;
    return QDoubleSpinBox::validate(input, pos);
}

double DBSpinEdit::valueFromText(const QString& text) const {
    if (text.trimmed().isEmpty()) return 0;
    return QDoubleSpinBox::valueFromText(text);
}

QString DBSpinEdit::textFromValue(double v) const {
    // The spin box itself always holds a number, so null_ alone tells an empty field from a zero.
    if (null_) return {};
    return locale().toString(v, 'f', decimals());
}

void DBSpinEdit::Edited() {
    if (Loading()) return;
    const QString typed = lineEdit()->text();
    if (!UserChange([this, typed] { lineEdit()->setText(typed); })) return;
    // Set after UserChange, because a reload inside it sets null_ from the field.
    null_ = typed.trimmed().isEmpty();
    SetModified(true);
}

void DBSpinEdit::stepBy(int steps) {
    if (!BeginChange()) {
        Beep();
        return;
    }
    // Must come before the base step, which renders its text through textFromValue and would get
    // an empty one. Stepping up from null counts from 0. The result stays pending, like typed
    // text.
    null_ = false;
    QDoubleSpinBox::stepBy(steps);
    SetModified(true);
}

void DBSpinEdit::ShowField(db::Field* f) {
    null_ = !f || f->IsNull();
    setValue(null_ ? 0 : f->AsFloat());
    // Sets the text even when the number stays the same: going from 0 to null leaves the value at
    // 0, but the text has to become empty.
    lineEdit()->setText(textFromValue(value()));
}

void DBSpinEdit::WriteField(db::Field& f) {
    if (null_) f.Clear();
    else f.SetValue(value());
}

// ---------------------------------------------------------------- DBDateEdit

DBDateEdit::DBDateEdit(QWidget* parent, const QString& name) : QDateEdit(parent), DataControl(this) {
    setObjectName(name);
    setDisplayFormat(orvex::ToQtDateFormat(orvex::Formats().ShortDateFormat));
    setCalendarPopup(true);
    setMinimumDate(QDate(1800, 1, 1));  // the empty date
    // Qt shows this text at the minimum date, and takes an empty string as no special text, hence
    // the blank.
    setSpecialValueText(QStringLiteral(" "));
    setDate(minimumDate());
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        // dateChanged also fires when code sets the date, so loads are filtered out here. The
        // restore blocks signals so that it does not start a second change.
        if (Loading()) return;
        const bool ok = UserChange([this, d] {
            QSignalBlocker b(this);
            setDate(d);
        });
        if (!ok) return;
        ChangeAndWrite();
        if (OnChange) app::Guard([this] { OnChange(this); });
    });
}

// An invalid date becomes the empty one. A different date emits dateChanged and so takes the same
// path as one picked by the user, including edit state and the write.
void DBDateEdit::SetDate(const QDate& d) { setDate(d.isValid() ? d : minimumDate()); }

void DBDateEdit::SetReadOnly(bool r) {
    DataControl::SetReadOnly(r);
    setReadOnly(r);
}

void DBDateEdit::ShowField(db::Field* f) {
    const QDate d = f && !f->IsNull() ? f->AsDateTime().date() : QDate();
    setDate(d.isValid() ? d : minimumDate());
}

void DBDateEdit::WriteField(db::Field& f) {
    if (IsNull()) f.Clear();
    else f.SetValue(orvex::WallClock(date()));
}

void DBDateEdit::keyPressEvent(QKeyEvent* e) {
    // Delete or Backspace over the whole text empties the date.
    if ((e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace) && !isReadOnly() &&
        (lineEdit()->selectedText() == lineEdit()->text() || IsNull())) {
        // Emptying goes through dateChanged, so it is refused or written like any picked date. On
        // a date already empty nothing changes and the key is just swallowed.
        setDate(minimumDate());
        e->accept();
        return;
    }
    QDateEdit::keyPressEvent(e);
}

// ---------------------------------------------------------------- DBImage

DBImage::DBImage(QWidget* parent, const QString& name) : Image(parent, name), DataControl(this) {}

void DBImage::ShowField(db::Field* f) {
    QImage img;
    // Qt detects the format from the data. Null or unreadable bytes leave the image null.
    if (f && !f->IsNull()) img.loadFromData(f->AsBytes());
    SetPicture(img);
}

void DBImage::LoadPicture(const QByteArray& bytes) {
    if (!BeginChange()) {
        Beep();
        return;
    }
    // WriteField stores these bytes as given, without encoding them again, so they must be in
    // place before ChangeAndWrite.
    pending_ = bytes;
    ChangeAndWrite();
}

void DBImage::WriteField(db::Field& f) { f.SetAsBytes(pending_); }

}  // namespace ui
