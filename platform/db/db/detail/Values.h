#pragma once
// What the dataset and its fields share inside this library: reading a number's
// text as the server writes it, and bringing a value to a field's type. Not for other libraries:
// they go through db/DataSet.h.
#include <QString>
#include <QVariant>
#include <charconv>
#include <cstring>

#include "db/Field.h"

namespace db::detail {

inline QString NotEditing() { return QStringLiteral("O conjunto de dados não está em modo de edição ou inclusão."); }

// A number's text as std::from_chars reads it, from a text that ends in a NUL (libpq ends every
// value so, as QByteArray ends its data). The server's common forms are read here: an integer of
// up to 18 digits; a decimal of up to 15 digits in all, whose digits without the point make an
// integer a double holds exactly, so that one division by an exact power of ten gives the nearest
// double, as from_chars gives. Any other text (more digits, an exponent, NaN, Infinity) goes to
// from_chars.
inline constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

template <typename T>
T FromChars(const char* s, size_t len) {
    T v = 0;
    std::from_chars(s, s + len, v);
    return v;
}

// The digits from s[i] on, before `end`, added to m; their count.
inline int Digits(const char* s, int& i, int end, quint64& m) {
    const int first = i;
    for (; i < end && unsigned(s[i] - '0') < 10; ++i) m = m * 10 + unsigned(s[i] - '0');
    return i - first;
}

inline qint64 ParseInt(const char* s) {
    const bool negative = s[0] == '-';
    int i = negative ? 1 : 0;
    quint64 m = 0;
    const int digits = Digits(s, i, 20, m);
    if (s[i] == '\0' && digits > 0 && digits <= 18) return negative ? -qint64(m) : qint64(m);
    return FromChars<qint64>(s, std::strlen(s));
}

inline double ParseDouble(const char* s) {
    const bool negative = s[0] == '-';
    int i = negative ? 1 : 0;
    quint64 m = 0;
    const int whole = Digits(s, i, 17, m);
    int fraction = 0;
    bool point = false;
    if (whole > 0 && s[i] == '.') {
        point = true;
        ++i;
        fraction = Digits(s, i, 17, m);
    }
    if (s[i] == '\0' && whole > 0 && (!point || fraction > 0) && whole + fraction <= 15) {
        const double v = double(m) / kPowersOfTen[fraction];
        return negative ? -v : v;
    }
    return FromChars<double>(s, std::strlen(s));
}

// The first len bytes of a text whose byte at len may be read (a NUL there: where the text ends).
inline qint64 ParseInt(const char* s, int len) { return s[len] == '\0' ? ParseInt(s) : FromChars<qint64>(s, size_t(len)); }
inline double ParseDouble(const char* s, int len) {
    return s[len] == '\0' ? ParseDouble(s) : FromChars<double>(s, size_t(len));
}

// The value brought to the type a field of that type holds (null stays null); a text that does
// not read as a number or a date raises EConvertError.
QVariant Coerce(FieldType type, const QVariant& v);

}  // namespace db::detail
