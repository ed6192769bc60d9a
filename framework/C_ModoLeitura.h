#pragma once
// Whether nothing a record window shows may change: it is open to consult, or it parked its
// buttons, menu items and grids because the user may not update the row. The base then also
// holds the datasets of its controls and grids read only; a handler of a derived window that
// writes through a statement of its own asks this first.
#include "C_DetailGridBase.h"

inline bool EmModoLeitura(const TF_DetailGridBase& janela) {
    return janela.Consultando() || janela.SavedObjectsCount() > 0;
}
