#include "report/ImageData.h"

namespace report {

PictureKind DetectPictureKind(const QByteArray& bytes) {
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

QImage ReadPicture(const QByteArray& bytes) {
    const PictureKind kind = DetectPictureKind(bytes);
    if (kind == PictureKind::Unknown) return {};
    QImage img;
    img.loadFromData(bytes, PictureKindName(kind));
    return img;
}

}  // namespace report
