/*
 * Recognises a picture's format from its first bytes, decodes it with that format named to Qt, and
 * reuses recent results. ReadPicture drives the steps: unknown bytes give a null image before any
 * hashing, then the cache is searched, and a miss is decoded and offered to the cache. One cache
 * serves the whole process; its mutex is held for a lookup or an insertion, not while decoding.
 */
#include "report/ImageData.h"

#include <QHash>
#include <deque>
#include <mutex>

namespace report {

PictureKind DetectPictureKind(const QByteArray& bytes) {
    // The explicit length matters for the ICO signature, whose zero bytes would end an ordinary C
    // string at once.
    auto starts = [&bytes](const char* sig, int n) { return bytes.size() >= n && bytes.startsWith(QByteArray(sig, n)); };
    if (starts("\x89PNG\r\n\x1a\n", 8)) return PictureKind::Png;
    if (starts("\xff\xd8\xff", 3)) return PictureKind::Jpeg;
    if (starts("GIF87a", 6) || starts("GIF89a", 6)) return PictureKind::Gif;
    if (starts("BM", 2) && bytes.size() >= 14) return PictureKind::Bmp;
    if (starts("\0\0\1\0", 4) && bytes.size() >= 6) return PictureKind::Ico;
    return PictureKind::Unknown;
}

const char* PictureKindName(PictureKind kind) {
    switch (kind) {
    case PictureKind::Bmp: return "BMP";
    case PictureKind::Gif: return "GIF";
    case PictureKind::Ico: return "ICO";
    case PictureKind::Jpeg: return "JPEG";
    case PictureKind::Png: return "PNG";
    case PictureKind::Unknown: break;
    }
    return "";
}

namespace {

// The pictures decoded last, by their bytes: a session prints the same logo and photos over and
// over (every sheet, both PDFs of a block). Bounded by their decoded size.
class DecodedPictures {
public:
    static constexpr qsizetype kMaxBytes = 32 * 1024 * 1024;

    // The cheap hash comparison comes first, and equal bytes decide. A hit moves to the front, so
    // the back holds the entry unused for longest.
    bool Find(const QByteArray& bytes, size_t hash, QImage& out) {
        std::lock_guard<std::mutex> l(m_);
        for (auto it = kept_.begin(); it != kept_.end(); ++it)
            if (it->hash == hash && it->bytes == bytes) {
                out = it->image;
                if (it != kept_.begin()) {
                    // Moved out before the erase, which invalidates the iterator.
                    Entry e = std::move(*it);
                    kept_.erase(it);
                    kept_.push_front(std::move(e));
                }
                return true;
            }
        return false;
    }
    void Keep(const QByteArray& bytes, size_t hash, const QImage& image) {
        const qsizetype size = image.sizeInBytes() + bytes.size();
        // The limit is 8 MB, encoded bytes included: 2000 x 1500 pixels at 4 bytes each take
        // 12,000,000 bytes and are not kept.
        if (size > kMaxBytes / 4) return;  // a large photo: decoded each time rather than held
        std::lock_guard<std::mutex> l(m_);
        kept_.push_front({hash, bytes, image, size});
        total_ += size;
        // total_ must stay the sum of the kept sizes.
        while (total_ > kMaxBytes && !kept_.empty()) {
            total_ -= kept_.back().size;
            kept_.pop_back();
        }
    }

private:
    struct Entry {
        size_t hash;
        QByteArray bytes;
        QImage image;
        qsizetype size;
    };
    std::mutex m_;
    std::deque<Entry> kept_;
    qsizetype total_ = 0;
};

DecodedPictures& Decoded() {
    static DecodedPictures d;
    return d;
}

}  // namespace

QImage ReadPicture(const QByteArray& bytes) {
    const PictureKind kind = DetectPictureKind(bytes);
    if (kind == PictureKind::Unknown) return {};
    const size_t hash = qHash(bytes);
    QImage img;
    if (Decoded().Find(bytes, hash, img)) return img;
    img.loadFromData(bytes, PictureKindName(kind));
    if (!img.isNull()) Decoded().Keep(bytes, hash, img);
    return img;
}

}  // namespace report
