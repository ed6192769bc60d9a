#pragma once
// The rules of the product's main-record fields that depend on another field: the cold room and
// address of automatic addressing, the hook tare, the converted quantity, the piece-weight range,
// and the two checks on the database behind the packing list by composition and the composite
// yield. Functions over the product row; the pages' handlers (PaginaGeral.cpp, PaginaComercial.cpp)
// call them and show what they return.
#include <QString>
#include <optional>

#include "db/DataSet.h"

namespace produto::dependentes {

// Unchecking automatic addressing in an edited row clears the cold room and the address with
// their descriptions (and the stored cold-room key, which the save would otherwise keep).
// Nothing happens to a row in neither edit nor insert state.
void LimpaEnderecamento(db::DataSet& ds);

// The hook tare: UTILIZA_GANCHEIRA takes the "Gancheira" box's state (edited rows only); the tare
// edit is enabled exactly while it is 1.
void AtualizaGancheira(db::DataSet& ds, bool marcado);
bool TaraGancheiraHabilitada(const db::DataSet& ds);

// The piece-weight range, checked when the minimum (saindoDoMinimo) or the maximum edit is left:
// the message of the refusal, none when the range is in order. An empty weight counts as 0; a
// minimum may be typed before the maximum.
std::optional<QString> RecusaPesoPeca(const db::DataSet& ds, bool saindoDoMinimo);

// Whether the product of this material has composition rows (the packing list by composition
// needs them).
bool PossuiComposicao(double codigoMaterial);
// The number of the product's yield-composition rows (0 without any).
int ComposicoesRendimento(const QString& sequencialProduto);
// The composite yield of a product with yield compositions stays checked: an unchecked one is
// checked again (the row put into edit) and the change refused with its message; a refused click
// on "Completar dados da etiqueta" (`completar`) gives that box back its value too.
void ConfereRendimentoComposto(db::DataSet& p, bool completar);

}  // namespace produto::dependentes
