#pragma once
// The ESC/P byte stream of a job, for a dot-matrix printer: form length and line spacing
// of the job, each text at its absolute column with its pitch and emphasis, a form feed at
// the end of every page. Characters go out in code page 850; one that the page has not goes
// out in a plain form that it has.
#include "rdprint/PageModel.h"

#include <QByteArray>
#include <QString>

namespace orvex {

QByteArray TrabalhoEmEscP(const TTrabalho& trabalho);
// The text in code page 850. A character that the page has not goes out in a plain form:
// dashes as "-", curly quotes as '"' and "'", the euro sign as "EUR", the ligatures as
// "OE" and "oe", a letter with a mark the page lacks as its base letter ("ł" and "ő" as
// "l" and "o"), a compatibility form as what it stands for ("™" as "TM", "…" as "...").
// A control character goes out as a blank, never as a printer command; a character with no
// plain form (a CJK ideograph, an emoji's code units) as '?'.
QByteArray TextoEmCp850(const QString& texto);

}  // namespace orvex
