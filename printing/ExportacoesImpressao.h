#pragma once
// The print exports as C functions, declared from their list (ExportacoesImpressao.def), for
// the module's callers within the build: exports.cpp defines them against these declarations.
#include "shell/Exports.h"

#define ORVEX_EXPORTACAO_IMPRESSAO(exportacao, rotina, dono) \
    ORVEX_EXPORT void exportacao(void* owner, void* printer, double sequencial);
#include "printing/ExportacoesImpressao.def"
#undef ORVEX_EXPORTACAO_IMPRESSAO
