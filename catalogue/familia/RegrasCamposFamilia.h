#pragma once
// The look-up fields of a family row (Q_Familia of catalogue/familia/FamiliaDados.h in edit or
// insert state) and their searches, none of which needs a window. The family editor's exit
// handlers call them (catalogue/familia/U_Familia_Detalhe.cpp) and show the refusal.
//
// Each look-up fills the name of what the code points to, and for the line, ICMS group and EFD
// type the key the family stores; it returns the refusal (CampoPesquisa.h), empty when the
// code is accepted. An inactive or unknown warehouse, and an unknown EFD type, line or ICMS
// group, is refused: the message (information), the code's key and name cleared, the exit
// cancelled. An empty EFD type, ICMS group or line clears only the name: the stored key stays
// until a valid code is typed. Unknown identifications, units and brands are taken with an
// empty name. Codes are bound as parameters.
#include "CampoPesquisa.h"
#include "db/DataSet.h"

namespace familia {

Recusa BuscaIdentificacao(db::DataSet& ds);
Recusa BuscaAlmoxarifado(db::DataSet& ds);
Recusa BuscaUnidadeMedida(db::DataSet& ds);
Recusa BuscaMarca(db::DataSet& ds);
Recusa BuscaTipoEFD(db::DataSet& ds);
Recusa BuscaLinha(db::DataSet& ds);
Recusa BuscaGrupoICMS(db::DataSet& ds);

// The search of each field: the shared search, the code in column 2 (the warehouse's with the
// search text). The volume kind has its search and no look-up of its own.
PesquisaCampo PesquisaIdentificacao();
PesquisaCampo PesquisaAlmoxarifado();
PesquisaCampo PesquisaUnidadeMedida();
PesquisaCampo PesquisaMarca();
PesquisaCampo PesquisaTipoEFD();
PesquisaCampo PesquisaLinha();
PesquisaCampo PesquisaGrupoICMS();
PesquisaCampo PesquisaEspecieVolume();

}  // namespace familia
