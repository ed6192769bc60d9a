#include "db/detail/Texts.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace db::detail {

namespace {

bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Noncharacters (U+FDD0..U+FDEF and the last two code points of every plane): left to Qt.
bool Noncharacter(char32_t u) { return (u >= 0xFDD0 && u <= 0xFDEF) || (u & 0xFFFE) == 0xFFFE; }

}  // namespace

bool DecodePlainUtf8(const char* text, int len, char16_t* out, int& size) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    if (len >= 3 && s[0] == 0xEF && s[1] == 0xBB && s[2] == 0xBF) return false;  // Qt drops it
    int i = 0, j = 0;
    while (i < len) {
        // Plain ASCII sixteen bytes at a time, the common case. All sixteen are widened and those
        // before the first byte that is not ASCII kept: the output is never ahead of the input,
        // so it has room for them.
#if defined(__SSE2__)
        while (i + 16 <= len) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            const __m128i zero = _mm_setzero_si128();
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm_unpacklo_epi8(bytes, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j + 8), _mm_unpackhi_epi8(bytes, zero));
            if (const int high = _mm_movemask_epi8(bytes)) {
                const int ascii = __builtin_ctz(unsigned(high));
                i += ascii;
                j += ascii;
                break;
            }
            i += 16;
            j += 16;
        }
#endif
        // Then eight at a time, the same way.
        while (i + 8 <= len) {
            quint64 w;
            std::memcpy(&w, s + i, 8);
#if defined(__SSE2__)
            const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
#else
            for (int k = 0; k < 8; ++k) out[j + k] = char16_t(s[i + k]);
#endif
            if (const quint64 high = w & 0x8080808080808080ull) {
                if constexpr (std::endian::native == std::endian::little) {
                    const int ascii = __builtin_ctzll(high) / 8;
                    i += ascii;
                    j += ascii;
                }
                break;
            }
            i += 8;
            j += 8;
        }
        while (i < len && s[i] < 0x80) out[j++] = char16_t(s[i++]);
        if (i >= len) break;
        const unsigned char c = s[i];
        if (c >= 0xC2 && c <= 0xDF) {
            // Two bytes (the accented letters): never overlong, a surrogate or a noncharacter.
            if (i + 1 >= len || !Continuation(s[i + 1])) return false;
            out[j++] = char16_t(((c & 0x1F) << 6) | (s[i + 1] & 0x3F));
            i += 2;
            continue;
        }
        char32_t u;
        int n;
        if (c >= 0xE0 && c <= 0xEF) {
            n = 3;
            u = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 4;
            u = c & 0x07;
        } else {
            return false;
        }
        if (i + n > len) return false;
        for (int k = 1; k < n; ++k) {
            if (!Continuation(s[i + k])) return false;
            u = (u << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not plain text.
        if ((n == 3 && u < 0x800) || (n == 4 && (u < 0x10000 || u > 0x10FFFF)) || (u >= 0xD800 && u <= 0xDFFF) ||
            Noncharacter(u))
            return false;
        if (u >= 0x10000) {
            u -= 0x10000;
            out[j++] = char16_t(0xD800 + (u >> 10));
            out[j++] = char16_t(0xDC00 + (u & 0x3FF));
        } else {
            out[j++] = char16_t(u);
        }
        i += n;
    }
    size = j;
    return true;
}

QString TextInto(QString& buffer, const char* s, int len) {
    if (len == 0) return QString::fromUtf8(s, 0);  // empty, not null
    // A text never has more UTF-16 units than UTF-8 bytes. The buffer is used again when this
    // field's last value was let go (its count back to one: acquire, so that whoever held it
    // is done reading) and it is not much larger than the text. QString keeps room for the
    // terminating null past its capacity.
    QString::DataPointer& d = buffer.data_ptr();
    const bool reuse = d.d && d.d->ref_.loadAcquire() == 1 && d.freeSpaceAtBegin() == 0 &&
                       d.constAllocatedCapacity() >= len && d.constAllocatedCapacity() <= qMax(4 * qsizetype(len), qsizetype(1024));
    // A little room to spare, so that a column of texts of varied lengths settles on one buffer.
    if (!reuse) buffer = QString(qMax((qsizetype(len) + 15) & ~qsizetype(15), qsizetype(32)), Qt::Uninitialized);
    int size = 0;
    if (!DecodePlainUtf8(s, len, d.data(), size)) {
        buffer = QString::fromUtf8(s, len);
        return buffer;
    }
    d.size = size;
    d.data()[size] = u'\0';
    return buffer;
}

}  // namespace db::detail
