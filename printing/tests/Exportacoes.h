#pragma once
// The eighteen print exports by name, for the tests that go over every layout.
#include "NotasTeste.h"

extern "C" {
void ex_imprime_nota_entrada_belvina(void*, void*, double);
void ex_imprime_nota_entrada_tornaleza(void*, void*, double);
void ex_ImprimeNotaEntradaPirelo(void*, void*, double);
void ex_imprime_nota_entrada_marvesta(void*, void*, double);
void ex_imprime_nota_entrada_dunelbra(void*, void*, double);
void ex_imprime_nota_entrada_castrivoCP(void*, void*, double);
void ex_imprime_nota_entrada_ambrenta_lestoria(void*, void*, double);
void ex_imprime_nota_entrada_ambrenta_norvale(void*, void*, double);
void ex_imprime_nota_entrada_ambrenta_pradoval(void*, void*, double);
void ex_imprime_nota_entrada_ambrenta_sertano(void*, void*, double);
void ex_imprime_nota_entrada_ambrenta_continuo(void*, void*, double);
void ex_imprime_nota_entrada_ambrenta(void*, void*, double);
void ex_ImpressaoNotaEntradaOstravel(void*, void*, double);
void ex_imprime_nota_entrada_calverim(void*, void*, double);
void ex_ImpressaoNotaEntradaLindorel(void*, void*, double);
}

namespace orvex::teste {

struct TExportacao {
    const char* nome;
    Exporta exporta;
};
inline const TExportacao kExportacoes[] = {
    {"quenadril", ex_imprime_nota_entrada_quenadril},
    {"belvina", ex_imprime_nota_entrada_belvina},
    {"tornaleza", ex_imprime_nota_entrada_tornaleza},
    {"pirelo", ex_ImprimeNotaEntradaPirelo},
    {"marvesta", ex_imprime_nota_entrada_marvesta},
    {"dunelbra", ex_imprime_nota_entrada_dunelbra},
    {"castrivoCP", ex_imprime_nota_entrada_castrivoCP},
    {"ambrenta_lestoria", ex_imprime_nota_entrada_ambrenta_lestoria},
    {"ambrenta_norvale", ex_imprime_nota_entrada_ambrenta_norvale},
    {"ambrenta_pradoval", ex_imprime_nota_entrada_ambrenta_pradoval},
    {"ambrenta_sertano", ex_imprime_nota_entrada_ambrenta_sertano},
    {"ambrenta_continuo", ex_imprime_nota_entrada_ambrenta_continuo},
    {"ambrenta", ex_imprime_nota_entrada_ambrenta},
    {"felmora_novo", ex_ImprimeNotaEntradaFelmoraNovo},
    {"felmora", ex_imprime_nota_entrada_felmora},
    {"ostravel", ex_ImpressaoNotaEntradaOstravel},
    {"calverim", ex_imprime_nota_entrada_calverim},
    {"lindorel", ex_ImpressaoNotaEntradaLindorel},
};

}  // namespace orvex::teste
