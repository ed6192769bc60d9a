#pragma once
// Text routines used before a value is placed on a matrix-printer page: right-justifying
// a formatted value in a field, trimming blanks, repeating a character, and replacing
// accented and special characters by plain ones that any dot-matrix printer prints.
// A blank is U+0020 only; every routine returns a new text.
#include <QChar>
#include <QString>
#include <QStringList>

namespace orvex {

// Blanks (width minus the length of the text as given) followed by the trimmed text; a
// text as long as the field or longer comes back trimmed and whole.
QString AlinhaDireita(const QString& texto, int largura);
QString TiraBrancos(const QString& texto);
QString TiraBrancosEsquerda(const QString& texto);
QString TiraBrancosDireita(const QString& texto);
// count copies of the character; empty for 0 or less.
QString Replica(QChar c, int quantidade);
// Each code unit replaced by its plain character, or kept; the length never changes.
QString TiraAcentos(const QString& texto);

// Blanks (width minus the length of the text) followed by the text unchanged; a text as long
// as the field or longer comes back whole.
QString AlinhaDireitaSimples(const QString& texto, int largura);
// The text without blanks and control characters (U+0000 to U+0020) at both ends.
QString TiraBrancosEControles(const QString& texto);
// The lines of a text of several lines, split at CR LF, LF or CR; an empty line counts, a
// break at the very end starts no further line, and an empty text has no lines.
QStringList LinhasDoTexto(const QString& texto);

}  // namespace orvex
