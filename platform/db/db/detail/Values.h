#pragma once
// What the dataset and its fields share inside this library: reading a number's
// text as the server writes it, and bringing a value to a field's type. Not for other libraries:
// they go through db/DataSet.h.
#include <QString>
#include <QVariant>
#include <charconv>

#include "db/Field.h"

namespace db::detail {

inline QString NotEditing() { return QStringLiteral("O conjunto de dados não está em modo de edição ou inclusão."); }

inline double ParseDouble(const char* s, int len) {
    double v = 0;
    std::from_chars(s, s + len, v);
    return v;
}

inline qint64 ParseInt(const char* s, int len) {
    qint64 v = 0;
    std::from_chars(s, s + len, v);
    return v;
}

// The value brought to the type a field of that type holds (null stays null); a text that does
// not read as a number or a date raises EConvertError.
QVariant Coerce(FieldType type, const QVariant& v);

}  // namespace db::detail
