#pragma once
// Reading the server's UTF-8 texts into QStrings without an allocation per value. Inside this
// library only.
#include <QString>

namespace db::detail {

// UTF-8 as plain Unicode scalar values, written to `out` (room for `len` units): false, with
// `out` left undefined, for anything QString::fromUtf8 might read otherwise (a byte-order mark
// at the start, an invalid or overlong sequence, a surrogate, a noncharacter). `size` is the
// units written.
bool DecodePlainUtf8(const char* s, int len, char16_t* out, int& size);

// What QString::fromUtf8(s, len) gives, made in `buffer`'s memory when nobody else holds it
// (the value read before was let go): the caller's copy shares it, and a change to either
// detaches as QString always does. `buffer` holds the text afterwards.
QString TextInto(QString& buffer, const char* s, int len);

}  // namespace db::detail
