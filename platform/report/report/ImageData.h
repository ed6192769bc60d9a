#pragma once
// Pictures stored as bytes (database columns, files): the kind is read from the bytes'
// signature, never from a file name, so a JPEG saved under a ".png" name still shows.
#include <QByteArray>
#include <QImage>

namespace report {

enum class PictureKind { Unknown, Bmp, Gif, Ico, Jpeg, Png };

// The kind the bytes begin with; Unknown for anything else (an empty array included).
PictureKind DetectPictureKind(const QByteArray& bytes);
// "BMP", "GIF", "ICO", "JPEG", "PNG"; empty for Unknown.
const char* PictureKindName(PictureKind kind);
// The picture decoded as its detected kind; a null image when the kind is unknown or the
// bytes do not decode. The pictures read last are kept decoded (up to 32 MB): the same bytes
// again give the same image without decoding them again.
QImage ReadPicture(const QByteArray& bytes);

}  // namespace report
