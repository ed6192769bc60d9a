#pragma once
// Data-aware controls: each shows one field of the current row of a dataset, reached
// through a data source, and writes what the user enters back into the field.
//
// Typing or choosing puts the dataset into edit state (when the data source allows it;
// otherwise the change is refused and the control shows the field again). Text controls
// keep what is typed until the focus leaves them, or until the dataset asks its controls
// for their values (DataSet::UpdateRecord, which Post runs): then the text is written into
// the field, and a value that does not fit (a text in a number field) keeps the focus in
// the control. Choice controls (check box, radio group, combo lists, date edit) write at
// once. A field changed by the program shows at once in its controls.
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "db/DataSet.h"
#include "ui/Control.h"
#include "ui/Widgets.h"

class QRadioButton;
class QGridLayout;

namespace ui {

class DataControl : public ControlEvents {
public:
    explicit DataControl(QWidget* self);
    ~DataControl() override;
    DataControl(const DataControl&) = delete;
    DataControl& operator=(const DataControl&) = delete;

    void SetDataSource(db::DataSource* source);
    db::DataSource* DataSource() const { return link_.Source(); }
    void SetDataField(const QString& name);
    const QString& DataField() const { return fieldName_; }
    // Binds to a field in one step.
    void Bind(db::DataSource* source, const QString& field) {
        SetDataField(field);
        SetDataSource(source);
    }
    // The bound field of the open dataset, else nullptr.
    db::Field* Field() const;

    // A read-only control shows its field and refuses changes.
    bool ReadOnly() const { return readOnly_; }
    virtual void SetReadOnly(bool r);

    // The user changed the control since it last showed its field.
    bool Modified() const { return modified_; }
    // Writes a pending change into the field (the dataset asks for it before a post).
    void UpdateRecord();
    // Shows the field again, dropping a pending change.
    void Reset() { Load(); }

    void ExitCheck() override;

protected:
    // Show the field's value (nullptr: no field; show nothing).
    virtual void ShowField(db::Field* f) = 0;
    // Write the control's value into the field (the dataset is in edit or insert state).
    virtual void WriteField(db::Field& f) = 0;
    virtual void ActiveChanged() {}

    // Called when the user changes the control: puts the dataset into edit state. False
    // when the change may not be made; the control then shows the field again.
    bool BeginChange();
    // The user's change as a whole: BeginChange; refused, a beep and the field shown again
    // (false). When entering edit or insert state showed the field again, `restore` puts
    // the user's change back.
    bool UserChange(const std::function<void()>& restore = {});
    // BeginChange and, when it succeeds, write at once.
    void ChangeAndWrite();
    void SetModified(bool m) { modified_ = m; }
    bool Loading() const { return loading_ > 0; }
    // Shows the field and clears the modified flag.
    void Load();
    // Loads counter: changes when the control showed its field again.
    int LoadCount() const { return loadCount_; }
    bool Focused() const;
    QWidget* Self() const { return self_; }

private:
    class Link : public db::DataLink {
    public:
        explicit Link(DataControl* c) : c_(c) {}
        void ActiveChanged() override;
        void DataSetChanged() override;
        void RecordChanged(db::Field* f) override;
        void UpdateData() override;

    private:
        DataControl* c_;
    };
    friend class Link;

    QWidget* self_;
    Link link_;
    QString fieldName_;
    bool readOnly_ = false;
    bool modified_ = false;
    int loading_ = 0;
    int loadCount_ = 0;
    bool writing_ = false;
};

enum class CharCase { Normal, Upper, Lower };

class DBEdit : public QLineEdit, public DataControl {
public:
    explicit DBEdit(QWidget* parent = nullptr, const QString& name = {});
    CharCase Case = CharCase::Normal;
    void SetReadOnly(bool r) override;
    // The text as shown now (display format when the control has no focus).
    QString Text() const { return text(); }

protected:
    void ShowField(db::Field* f) override;
    void WriteField(db::Field& f) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Edited(const QString& text);
};

class DBMemo : public QPlainTextEdit, public DataControl {
public:
    explicit DBMemo(QWidget* parent = nullptr, const QString& name = {});
    void SetReadOnly(bool r) override;
    QString Text() const { return toPlainText(); }

protected:
    void ShowField(db::Field* f) override;
    void WriteField(db::Field& f) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool guard_ = false;
};

// A label that shows a field (read only).
class DBText : public QLabel, public DataControl {
public:
    explicit DBText(QWidget* parent = nullptr, const QString& name = {});

protected:
    void ShowField(db::Field* f) override;
    void WriteField(db::Field&) override {}
};

// A check box: the field holds ValueChecked or ValueUnchecked ("1"/"0", "S"/"N"); a
// Boolean field holds true or false.
class DBCheckBox : public QCheckBox, public DataControl {
public:
    explicit DBCheckBox(QWidget* parent = nullptr, const QString& name = {}, const QString& caption = {});
    QString ValueChecked = QStringLiteral("True");
    QString ValueUnchecked = QStringLiteral("False");
    NotifyEvent OnClick;

protected:
    void ShowField(db::Field* f) override;
    void WriteField(db::Field& f) override;
    void nextCheckState() override;
};

// A group of radio buttons: item i stands for Values[i] (for its caption when Values is
// empty).
class DBRadioGroup : public QGroupBox, public DataControl {
public:
    explicit DBRadioGroup(QWidget* parent = nullptr, const QString& name = {}, const QString& caption = {});
    void SetItems(const QStringList& items, const QStringList& values = {});
    QStringList Items() const { return items_; }
    QStringList Values() const { return values_; }
    void SetColumns(int columns);
    int ItemIndex() const;
    void SetItemIndex(int i);
    // A disabled item cannot be chosen while the group stays usable; a chosen item that is
    // disabled stays shown as chosen.
    void SetItemEnabled(int i, bool enabled);
    bool ItemEnabled(int i) const;
    NotifyEvent OnClick;
    void SetReadOnly(bool r) override;

protected:
    void ShowField(db::Field* f) override;
    void WriteField(db::Field& f) override;

private:
    void Rebuild();
    std::vector<bool> itemEnabled_;
    void Clicked(int index);
    QString ValueOf(int i) const;
    QStringList items_, values_;
    std::vector<QRadioButton*> buttons_;
    QGridLayout* grid_;
    int columns_ = 1;
    int shown_ = -1;
};

// A combo box whose field holds the text of the item (a drop-down list, or an edit with a
// list of suggestions).
class DBComboBox : public QComboBox, public DataControl {
public:
    explicit DBComboBox(QWidget* parent = nullptr, const QString& name = {}, bool dropDownList = true);
    void SetItems(const QStringList& items);
    NotifyEvent OnChange;

protected:
    void ShowField(db::Field* f) override;
    void WriteField(db::Field& f) override;
};

// A look-up combo box: its list is the rows of a second dataset (ListSource), shown by
// ListField; the field holds the row's KeyField. Without a data field it is a plain key
// picker (KeyValue).
class DBLookupComboBox : public QComboBox, public DataControl {
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr, const QString& name = {});
    ~DBLookupComboBox() override;
    void SetListSource(db::DataSource* list);
    db::DataSource* ListSource() const;
    QString KeyField;
    QString ListField;  // "A;B" shows A
    QVariant KeyValue() const { return key_; }
    void SetKeyValue(const QVariant& v);
    // Reads the list again from the list dataset.
    void RefreshList();
    NotifyEvent OnChange;
    NotifyEvent OnCloseUp;
    void hidePopup() override;

protected:
    void ShowField(db::Field* f) override;
    void WriteField(db::Field& f) override;

private:
    class ListLink;
    void Chosen(int index);
    void ShowKey();
    std::unique_ptr<ListLink> listLink_;
    std::vector<QVariant> keys_;
    QVariant key_;
};

// A numeric spin edit in the module's number format; an empty text is null.
class DBSpinEdit : public QDoubleSpinBox, public DataControl {
public:
    explicit DBSpinEdit(QWidget* parent = nullptr, const QString& name = {}, int decimals = 0);
    bool IsNull() const { return null_; }
    using QDoubleSpinBox::lineEdit;
    void SetReadOnly(bool r) override;
    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double v) const override;

protected:
    void ShowField(db::Field* f) override;
    void WriteField(db::Field& f) override;

private:
    void Edited();
    bool null_ = true;
};

// A date edit (dd/mm/yyyy) with a calendar; the empty date is null.
class DBDateEdit : public QDateEdit, public DataControl {
public:
    explicit DBDateEdit(QWidget* parent = nullptr, const QString& name = {});
    bool IsNull() const { return date() == minimumDate(); }
    QDate Date() const { return IsNull() ? QDate() : date(); }
    void SetDate(const QDate& d);
    void SetReadOnly(bool r) override;
    NotifyEvent OnChange;

protected:
    void ShowField(db::Field* f) override;
    void WriteField(db::Field& f) override;
    void keyPressEvent(QKeyEvent* e) override;
};

// A picture held in a blob field (any format Qt reads: BMP, JPEG, PNG).
class DBImage : public Image, public DataControl {
public:
    explicit DBImage(QWidget* parent = nullptr, const QString& name = {});
    // Puts new picture bytes into the field (the dataset goes into edit state).
    void LoadPicture(const QByteArray& bytes);

protected:
    void ShowField(db::Field* f) override;
    void WriteField(db::Field& f) override;

private:
    QByteArray pending_;
};

}  // namespace ui
