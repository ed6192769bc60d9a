#pragma once
// The print exports of the list, for the tests that go over every layout.
#include "NotasTeste.h"

namespace orvex::teste {

// What the layout makes of the owner argument: the host's invoice window it reads, or any
// component.
enum class TDono { Janela, Qualquer };

struct TExportacao {
    const char* nome;
    Exporta exporta;
    TDono dono;
};
inline const TExportacao kExportacoes[] = {
#define ORVEX_EXPORTACAO_IMPRESSAO(exportacao, rotina, dono) {#exportacao, exportacao, TDono::dono},
#include "printing/ExportacoesImpressao.def"
#undef ORVEX_EXPORTACAO_IMPRESSAO
};

}  // namespace orvex::teste
