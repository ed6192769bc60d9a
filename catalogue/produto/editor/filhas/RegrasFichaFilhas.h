#pragma once
// Rules of the editor's technical-sheet child lists that need no window: the certificate
// composition's 100 % limit (exact decimal arithmetic), the kind of picture a file holds, and
// where a stored photo is written to be opened.
#include <QByteArray>
#include <QString>
#include <optional>

namespace produto::ficha {

// Whether a certificate share would take the product's total over 100 %: the stored rows sum
// to `soma`, the row had `anterior` when its window was shown (0 for a new row) and now has
// `percentual`. The total soma - anterior + percentual is computed in exact decimals (each
// value as its shortest decimal text, twelve places kept) and rounded to two places, halves
// to the even neighbour, before it is compared with 100.
bool PercentualUltrapassa(double soma, double anterior, double percentual);

// A value rounded to two decimal places the same way, as text ("100.00").
QString ArredondaDuasCasas(double valor);

// The kind of picture given its first bytes: "PNG" (the full eight-byte signature), "JPEG"
// (FF D8), "BMP" (42 4D), "GIF", "TIFF"; anything else the file's extension in capitals without the dot, except
// ".png" (the bytes say otherwise), which gives an empty kind, as an empty file does.
QString TipoImagem(const QByteArray& inicio, const QString& nomeArquivo);
// The same, read from a file (its first eight bytes).
QString TipoImagemArquivo(const QString& caminho);

// The refusal of a picture that is not a PNG (an empty kind: not a picture at all).
QString MensagemImagemNaoPng(const QString& tipo);
// Whether the bytes decode as a whole PNG picture (a truncated or damaged one does not).
bool PngLegivel(const QByteArray& bytes);
QString MensagemImagemIlegivel();
// Reads a picture file for storing: its bytes into `bytes`, and the refusal when the file
// cannot be read, is not a PNG or does not decode (nothing when it may be stored).
std::optional<QString> LeImagemPng(const QString& caminho, QByteArray& bytes);

// The name under which a stored photo is opened: made from its row id and the kind its bytes
// hold ("imagem_42.png"), never from the stored file name.
QString NomeArquivoTemporario(qint64 idImagem, const QByteArray& bytes);
// The folder the photos are opened from: private to this process (created on first use, mode
// 0700, removed when the process ends). Empty when it cannot be created.
QString PastaTemporariaImagens();

}  // namespace produto::ficha
