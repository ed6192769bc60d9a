#include "db/Field.h"

#include <cmath>

#include "core/FormatFloat.h"
#include "core/FormatSettings.h"
#include "db/DataSet.h"
#include "db/DateText.h"
#include "db/detail/Texts.h"
#include "db/detail/Values.h"

namespace db {

using detail::Coerce;
using detail::NotEditing;
using detail::ParseDouble;
using detail::ParseInt;

namespace {

// Whether a number typed as `texto` is kept exactly by `valor`, the double it was read as:
// the typed digits (without separators, leading zeros and the fraction's trailing zeros) are
// those of the value written back with as many decimals. A text with an exponent is not checked.
bool NumeroExato(const QString& texto, double valor) {
    const QChar dec = orvex::Formats().DecimalSeparator;
    QString inteiro, fracao;
    bool naFracao = false;
    for (QChar c : texto.trimmed()) {
        if (c == QLatin1Char('e') || c == QLatin1Char('E')) return true;
        if (c == dec) naFracao = true;
        else if (c.isDigit()) (naFracao ? fracao : inteiro) += c;
    }
    while (fracao.endsWith(QLatin1Char('0'))) fracao.chop(1);
    while (inteiro.size() > 1 && inteiro.startsWith(QLatin1Char('0'))) inteiro.remove(0, 1);
    if (inteiro.isEmpty()) inteiro = QStringLiteral("0");
    const QString digitado = fracao.isEmpty() ? inteiro : inteiro + QLatin1Char('.') + fracao;
    QString escrito = QString::number(std::abs(valor), 'f', int(fracao.size()));
    return escrito == digitado;
}

// A number's text in one form: no sign for zero, no leading zeros, no trailing zeros of the
// fraction (nor its point). A text with an exponent, NaN or Infinity stays as it is.
QByteArray NormalNumber(QByteArray t) {
    t = t.trimmed();
    bool negative = false;
    if (t.startsWith('+') || t.startsWith('-')) {
        negative = t.startsWith('-');
        t.remove(0, 1);
    }
    for (char c : t)
        if (!(c >= '0' && c <= '9') && c != '.') return (negative ? "-" : "") + t;
    if (t.contains('.')) {
        while (t.endsWith('0')) t.chop(1);
        if (t.endsWith('.')) t.chop(1);
    }
    while (t.size() > 1 && t.startsWith('0') && t[1] != '.') t.remove(0, 1);
    if (t.isEmpty() || t == "0") return "0";
    return (negative ? "-" : "") + t;
}

}  // namespace

bool ExactAsDouble(const QByteArray& text) {
    // Up to 15 digits a double always gives back (the common case, without converting).
    int digits = 0;
    for (char c : text) digits += (c >= '0' && c <= '9');
    if (digits <= 15 && !text.contains('e') && !text.contains('E')) return true;
    return NormalNumber(text) == NormalNumber(orvex::FloatToInvariant(ParseDouble(text.constData(), int(text.size()))).toLatin1());
}

Field::Field(DataSet* owner, QString name, FieldType type, FieldKind kind)
    : owner_(owner), name_(std::move(name).toUpper()), type_(type), kind_(kind) {}

QVariant Field::Value() const {
    if (index_ < 0) return {};  // a field of an earlier result
    const DataSet& ds = *owner_;
    if (ds.applyRow_) return ds.ApplyValue(index_, false);
    if (ds.state_ == DataSetState::CalcFields && ds.calcValues_) return (*ds.calcValues_)[index_];
    if (ds.state_ == DataSetState::Edit || ds.state_ == DataSetState::Insert) return ds.editBuf_[index_];
    if (ds.cur_ < 0 || ds.cur_ >= int(ds.rows_.size())) return {};
    return ds.StoredValue(ds.rows_[ds.cur_], index_);
}

bool Field::IsNull() const {
    int len = 0;
    bool isNull = false;
    if (owner_->RawValue(*this, len, isNull)) return isNull || (len == 0 && (type_ == FieldType::String || type_ == FieldType::Memo));
    const QVariant v = Value();
    return !v.isValid() || v.isNull();
}

QString Field::AsString() const {
    if (type_ == FieldType::String || type_ == FieldType::Memo) {
        int len = 0;
        bool isNull = false;
        if (const char* s = owner_->RawValue(*this, len, isNull))
            return isNull ? QString() : detail::TextInto(text_, s, len);
    }
    if (type_ == FieldType::Float) {
        // A number of more digits than a double keeps, as read: shown with all of them.
        int len = 0;
        bool isNull = false;
        if (const char* s = owner_->RawValue(*this, len, isNull)) {
            if (isNull) return {};
            const QByteArray text(s, len);
            if (!ExactAsDouble(text)) {
                QString t = QString::fromLatin1(NormalNumber(text));
                t.replace(QLatin1Char('.'), orvex::Formats().DecimalSeparator);
                return t;
            }
        }
    }
    const QVariant v = Value();
    if (!v.isValid() || v.isNull()) return {};
    switch (type_) {
        case FieldType::Float:
            return orvex::FloatToStr(v.toDouble());
        case FieldType::DateTime:
            return orvex::DateTimeToStr(v.toDateTime());
        case FieldType::Time:
            return orvex::TimeToStr(v.toTime());
        case FieldType::Boolean:
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case FieldType::Blob:
            return QString::fromUtf8(v.toByteArray());
        default:
            return v.toString();
    }
}

double Field::AsFloat() const {
    if (type_ == FieldType::Float || type_ == FieldType::Integer || type_ == FieldType::LargeInt) {
        bool isNull = false;
        if (const char* s = owner_->RawText(*this, isNull)) return isNull ? 0 : ParseDouble(s);
    }
    const QVariant v = Value();
    if (!v.isValid() || v.isNull()) return 0;
    if (v.typeId() == QMetaType::QString) {
        auto d = orvex::StrToFloat(v.toString());
        if (!d) throw orvex::EConvertError(QStringLiteral("'%1' não é um número válido.").arg(v.toString()));
        return *d;
    }
    return v.toDouble();
}

int Field::AsInteger() const {
    if (type_ == FieldType::Integer || type_ == FieldType::LargeInt) {
        bool isNull = false;
        if (const char* s = owner_->RawText(*this, isNull)) return isNull ? 0 : int(ParseInt(s));
    }
    return int(qRound64(AsFloat()));
}
qint64 Field::AsLargeInt() const {
    const QVariant v = Value();
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) return v.toLongLong();
    return qRound64(AsFloat());
}

bool Field::AsBoolean() const {
    const QVariant v = Value();
    if (!v.isValid() || v.isNull()) return false;
    return Coerce(FieldType::Boolean, v).toBool();
}

QDateTime Field::AsDateTime() const {
    if (type_ == FieldType::DateTime) {
        // Read from the server's text as Value reads it, without the variant between.
        int len = 0;
        bool isNull = false;
        if (const char* s = owner_->RawValue(*this, len, isNull))
            return isNull ? QDateTime() : owner_->Timestamp(s, len, name_);
    }
    const QVariant v = Value();
    if (!v.isValid() || v.isNull()) return {};
    return Coerce(FieldType::DateTime, v).toDateTime();
}

QByteArray Field::AsBytes() const {
    const QVariant v = Value();
    if (v.typeId() == QMetaType::QString) return v.toString().toUtf8();
    return v.toByteArray();
}

bool Field::ServerText(ServerValue& out) const {
    const DataSet& ds = *owner_;
    if (index_ < 0 || kind_ != FieldKind::Data) return false;
    if (ds.state_ == DataSetState::Edit || ds.state_ == DataSetState::Insert) {
        if (ds.insertedRow_ || (index_ < int(ds.editTyped_.size()) && ds.editTyped_[index_])) return false;
    }
    const DataSet::Row* r = ds.applyRow_ ? ds.applyRow_
                            : ds.cur_ >= 0 && ds.cur_ < int(ds.rows_.size()) ? &ds.rows_[size_t(ds.cur_)]
                                                                            : nullptr;
    return r && !ds.Typed(*r, index_) && ds.ServerTextOf(*r, *this, out);
}

QVariant Field::OldValue() const {
    if (index_ < 0) return {};
    const DataSet& ds = *owner_;
    if (ds.applyRow_) return ds.ApplyValue(index_, true);
    if (ds.cur_ < 0 || ds.cur_ >= int(ds.rows_.size())) return {};
    return ds.OriginalValue(ds.rows_[ds.cur_], index_);
}

QString Field::DisplayText() const {
    const QVariant v = Value();
    if (!v.isValid() || v.isNull()) return {};
    if (!DisplayFormat.isEmpty()) {
        if (type_ == FieldType::Float || type_ == FieldType::Integer || type_ == FieldType::LargeInt)
            return orvex::FormatFloat(DisplayFormat, v.toDouble());
        if (type_ == FieldType::DateTime)
            return v.toDateTime().toString(orvex::ToQtDateFormat(DisplayFormat));
    }
    return AsString();
}

void Field::SetValue(const QVariant& value) {
    DataSet& ds = *owner_;
    if (index_ < 0)
        throw DataSetError(QStringLiteral("O campo '%1' não faz parte do resultado atual.").arg(Label()));
    if (ds.state_ == DataSetState::CalcFields && ds.calcValues_) {
        (*ds.calcValues_)[index_] = Coerce(type_, value);
        return;
    }
    if (ds.state_ != DataSetState::Edit && ds.state_ != DataSetState::Insert) throw DataSetError(NotEditing());
    if (ReadOnly && kind_ == FieldKind::Data)
        throw DataSetError(QStringLiteral("O campo '%1' não pode ser alterado.").arg(Label()));
    const QVariant v = Coerce(type_, value);
    ds.CheckStorable(*this, v);
    if (OnValidate) OnValidate(*this, v);
    ds.editBuf_[index_] = v;
    if (index_ < int(ds.editTyped_.size())) ds.editTyped_[index_] = 1;
    ds.modified_ = true;
    if (IsBlob()) modified_ = true;
    if (ds.hasCalc_) ds.ComputeCalcFields(ds.editBuf_);
    if (OnChange) OnChange(*this);
    ds.NotifyField(this);
}

void Field::SetAsString(const QString& s) {
    switch (type_) {
        case FieldType::Float:
        case FieldType::Integer:
        case FieldType::LargeInt: {
            if (s.trimmed().isEmpty()) {
                SetValue(QVariant());
                return;
            }
            auto d = orvex::StrToFloat(s);
            if (!d) throw orvex::EConvertError(QStringLiteral("'%1' não é um número válido.").arg(s));
            // A number with more digits than the value keeps would be stored changed.
            if (!NumeroExato(s, *d))
                throw orvex::EConvertError(QStringLiteral("O número %1 não cabe no campo %2: são no máximo 15 dígitos "
                                                          "significativos. Por favor verifique.")
                                               .arg(s.trimmed(), Label()));
            // More decimals than the column keeps would be rounded by the server.
            const int mod = column_ >= 0 && column_ < int(owner_->colMods_.size()) ? owner_->colMods_[column_] : -1;
            if (mod >= 4 && owner_->colTypes_[column_] == FieldType::Float) {
                const int escala = (mod - 4) & 0xffff;
                const double arredondado = QString::number(*d, 'f', escala).toDouble();
                if (arredondado != *d)
                    throw orvex::EConvertError(
                        QStringLiteral("O número %1 não cabe no campo %2: são no máximo %3 casas decimais. Por favor verifique.")
                            .arg(s.trimmed(), Label())
                            .arg(escala));
            }
            SetValue(*d);
            return;
        }
        default:
            SetValue(s);
    }
}

}  // namespace db
