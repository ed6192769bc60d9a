/*
 * Brings a value to the type that a field of the given type holds. Null is settled first; then the
 * field type picks the conversion, and the value's own type decides how it is read. For numbers
 * and date-times, blank text gives null and text that cannot be read raises EConvertError.
 */
#include "db/detail/Values.h"

#include "core/Exceptions.h"
#include "core/FormatSettings.h"

namespace db::detail {

QVariant Coerce(FieldType type, const QVariant& v) {
    // Past this line no case has to deal with null; a null that carries a type leaves as an
    // invalid QVariant.
    if (!v.isValid() || v.isNull()) return {};
    switch (type) {
        case FieldType::String:
        case FieldType::Memo:
        case FieldType::Unknown: {
            QString s = v.typeId() == QMetaType::Double ? orvex::FloatToStr(v.toDouble()) : v.toString();
            if (s.isEmpty()) return {};  // an empty text is null, as the database stores it
            return s;
        }
        case FieldType::Float:
        case FieldType::Integer:
        case FieldType::LargeInt: {
            double d = 0;
            if (v.typeId() == QMetaType::QString) {
                const QString s = v.toString().trimmed();
                if (s.isEmpty()) return {};
                bool ok = false;
                // orvex::StrToFloat is asked only when this reading fails, so 1.5 is one and a
                // half whatever that function would make of it.
                d = s.toDouble(&ok);  // invariant (C locale) reading
                if (!ok) {
                    auto b = orvex::StrToFloat(s);
                    if (!b) throw orvex::EConvertError(QStringLiteral("'%1' não é um número válido.").arg(s));
                    d = *b;
                }
            } else if (v.typeId() == QMetaType::Bool) {
                d = v.toBool() ? 1 : 0;
            } else {
                bool ok = false;
                d = v.toDouble(&ok);
                if (!ok) throw orvex::EConvertError(QStringLiteral("'%1' não é um número válido.").arg(v.toString()));
            }
            if (type == FieldType::Float) return d;
            // Rounded, not cut: 2.6 gives 3.
            if (type == FieldType::Integer) return int(qRound64(d));
            return qlonglong(qRound64(d));
        }
        case FieldType::Boolean:
            // Any other text, blank included, is false: unlike the number cases, this one neither
            // raises nor gives null.
            if (v.typeId() == QMetaType::QString) {
                const QString s = v.toString().trimmed().toUpper();
                return s == QLatin1String("TRUE") || s == QLatin1String("T") || s == QLatin1String("1") ||
                       s == QLatin1String("S");
            }
            return v.toBool();
        case FieldType::DateTime:
            if (v.typeId() == QMetaType::QDate) return orvex::WallClock(v.toDate());
            if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
            if (v.typeId() == QMetaType::QString) {
                if (v.toString().trimmed().isEmpty()) return {};
                auto dt = orvex::StrToDateTime(v.toString());
                if (!dt) throw orvex::EConvertError(QStringLiteral("'%1' não é uma data válida.").arg(v.toString()));
                return *dt;
            }
            return v.toDateTime();
        case FieldType::Time:
            return v.toTime();
        case FieldType::Blob:
            // Text becomes its UTF-8 bytes; other values go through QVariant's own conversion.
            if (v.typeId() == QMetaType::QString) return v.toString().toUtf8();
            return v.toByteArray();
    }
    return v;
}

}  // namespace db::detail
