#pragma once
// The ESC/P byte stream of a job, for a dot-matrix printer: form length and line spacing
// of the job, each text at its absolute column with its pitch and emphasis, a form feed at
// the end of every page. Characters go out in code page 850.
#include "rdprint/PageModel.h"

#include <QByteArray>
#include <QString>

namespace orvex {

QByteArray TrabalhoEmEscP(const TTrabalho& trabalho);
// The text in code page 850; a character that the page has not becomes '?'.
QByteArray TextoEmCp850(const QString& texto);

}  // namespace orvex
