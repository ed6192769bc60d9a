#pragma once
// The ESC/P byte stream of a job, for a dot-matrix printer: form length and line spacing
// of the job, each text at its absolute column with its pitch and emphasis, a form feed at
// the end of every page. Characters go out in code page 850; one that the page has not goes
// out in a plain form that it has.
#include "rdprint/PageModel.h"

#include <QByteArray>
#include <QString>

namespace orvex {

// The stream of a job: reset (ESC @), the upper control codes printed as characters (ESC 6,
// so that the bytes 0x80 to 0x9F of the accented letters are never taken as line feeds or
// form feeds), code page 850 in character table 1 and that table selected, then the form.
QByteArray TrabalhoEmEscP(const TTrabalho& trabalho);
// The text as the paper receives it, in characters that code page 850 has, one for each cell
// the printer strikes: a character of the page as it is (a letter and its combining mark
// first composed, "e" and U+0301 as "é"); one the page lacks in its plain form, which may be
// longer ("—" as "-", curly quotes as '"' and "'", "€" as "EUR", "™" as "TM", "…" as "...",
// "Œ" as "OE", "ł" as "l", "ﬁ" as "fi"); a control character as a blank; a character without
// a plain form (a CJK ideograph, an emoji, however many code units it takes) as one '?'. A
// combining mark the page cannot compose goes out as nothing.
QString TextoDoPapel(const QString& texto);
// The text in code page 850: the bytes of TextoDoPapel, one for each of its characters. A
// control character goes out as a blank, never as a printer command.
QByteArray TextoEmCp850(const QString& texto);

}  // namespace orvex
