#pragma once
// A field of a dataset: its value in the current row, typed readers and writers, and the
// presentation and rules the controls follow. The dataset that owns it is in db/DataSet.h.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>

namespace db {

class DataSet;

enum class FieldType { Unknown, String, Integer, LargeInt, Float, Boolean, DateTime, Time, Blob, Memo };
enum class FieldKind { Data, Calculated };

// A value as the server holds it: its text form as libpq returned it, or SQL null.
struct ServerValue {
    bool null = true;
    QByteArray text;
};
// Values of a row's columns, by column name in capitals.
using ServerValues = std::map<QString, ServerValue>;

// Whether the server's text of a number reads as a double that writes back the same number
// (false for more significant digits than a double keeps).
bool ExactAsDouble(const QByteArray& text);

class Field {
public:
    Field(DataSet* owner, QString name, FieldType type, FieldKind kind = FieldKind::Data);

    const QString& FieldName() const { return name_; }
    FieldType DataType() const { return type_; }
    FieldKind Kind() const { return kind_; }
    DataSet* Owner() const { return owner_; }
    int Index() const { return index_; }
    bool IsBlob() const { return type_ == FieldType::Blob || type_ == FieldType::Memo; }

    // Reading the current row.
    QVariant Value() const;
    bool IsNull() const;
    QString AsString() const;   // null gives an empty text; dates in the short date format
    double AsFloat() const;     // null gives 0
    int AsInteger() const;
    qint64 AsLargeInt() const;
    bool AsBoolean() const;
    QDateTime AsDateTime() const;
    QByteArray AsBytes() const;
    QVariant OldValue() const;
    // The server's text of the value as the current row was read, while nobody changed the field
    // (null or '' included); false for a value set here or a field without a column.
    bool ServerText(ServerValue& out) const;
    // The value as shown: DisplayFormat applied to numbers and dates.
    QString DisplayText() const;

    // Writing the current row (the dataset must be in edit or insert state).
    void SetValue(const QVariant& v);
    void SetAsString(const QString& s);  // read as the field's type, the Brazilian way
    void SetAsFloat(double v) { SetValue(v); }
    void SetAsInteger(int v) { SetValue(v); }
    void SetAsDateTime(const QDateTime& v) { SetValue(v); }
    void SetAsBytes(const QByteArray& v) { SetValue(v); }
    void Clear() { SetValue(QVariant()); }
    // A blob assigned since the row went into edit or insert state.
    bool Modified() const { return modified_; }

    // Presentation and rules.
    QString DisplayLabel;  // empty: the field name
    QString DisplayFormat;
    int DisplayWidth = 0;
    int Size = 0;
    bool Required = false;
    bool ReadOnly = false;
    bool Visible = true;
    int Tag = 0;
    std::function<void(Field&)> OnChange;
    std::function<void(Field&, const QVariant& newValue)> OnValidate;  // throw to refuse

    QString Label() const { return DisplayLabel.isEmpty() ? name_ : DisplayLabel; }
    // The column's name as the statement writes it: a quoted alias as typed ("Código"), an
    // unquoted name in capitals as the name; the display label when one is set.
    QString WrittenLabel() const { return !DisplayLabel.isEmpty() ? DisplayLabel : written_.isEmpty() ? name_ : written_; }

private:
    friend class DataSet;
    DataSet* owner_;
    QString name_;
    QString written_;
    FieldType type_;
    FieldKind kind_;
    int index_ = -1;
    int column_ = -1;  // result column, -1 when the result has none
    bool persistent_ = false;  // declared with AddField: kept whatever the result
    bool modified_ = false;
    // The memory of the last text read, used again for the next one once nobody holds it.
    mutable QString text_;
};

}  // namespace db
