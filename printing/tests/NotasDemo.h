#pragma once
// The demo invoices of the print exports' list (printing/ExportacoesImpressao.def), for the
// tests that compare their text renderings with the files under docs/printing.
#include <vector>
#include "printing/ExportacoesImpressao.h"

namespace orvex::teste {

// The suite that prints a demo invoice's rendering and compares it with its file.
enum class TTextoDemo { Nenhum, Formularios, Repassada, Ambrenta, Numerada };

struct TNotaDemo {
    const char* nome;
    void (*exporta)(void*, void*, double);
    double sequencial;
    const char* arquivo;  // "" when the invoice has no rendering
    TTextoDemo texto;
    const char* legenda;
};
inline const TNotaDemo kNotasDemo[] = {
#define ORVEX_NOTA_DEMO(exportacao, sequencial, arquivo, texto, legenda) \
    {#exportacao, exportacao, sequencial, arquivo, TTextoDemo::texto, legenda},
#include "printing/ExportacoesImpressao.def"
};

// The demo invoices whose renderings the given suite compares, in the list's order.
inline std::vector<TNotaDemo> NotasDemo(std::initializer_list<TTextoDemo> textos) {
    std::vector<TNotaDemo> r;
    for (const TNotaDemo& d : kNotasDemo)
        for (TTextoDemo t : textos)
            if (d.texto == t) r.push_back(d);
    return r;
}

}  // namespace orvex::teste
