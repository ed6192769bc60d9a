#pragma once
// Where the form of each demo invoice's rendering places its fields, written from that form's
// own table of fields and positions and not from the layouts' code, and the check of a printed
// job against it on the paper that the printer of the tests (tests/ImpressoraDeTeste.h) makes of
// the job's ESC/P stream. The suites that compare the renderings under docs/printing call it for
// every demo invoice they print.
#include <QStringList>

namespace orvex {
struct TTrabalho;
}

namespace orvex::teste {

// Whether the rendering's form has its positions here.
bool TemPosicoes(const char* arquivo);
// One line for each field of the form that is not struck where the form has it (on the first
// sheet for the header and the first item line, on the last for what follows the items), each
// naming the form, the field and the place; one line when the form has no positions here.
QStringList PosicoesQueFaltam(const char* arquivo, const TTrabalho& job);

}  // namespace orvex::teste
