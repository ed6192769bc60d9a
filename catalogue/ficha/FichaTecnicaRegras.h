#pragma once
// The rules a technical-sheet item obeys whichever window saves it: the defaults of a new item,
// the checks before it is posted and the values derived from it. They work on the item query's
// current row (the columns of Q_Item, see FichaTecnicaArvore.h); the item window calls them from
// its dataset events and shows the refusal.
#include <QString>
#include <optional>

#include "CampoPesquisa.h"
#include "db/DataSet.h"

namespace ficha {

// Why an item cannot be posted (Recusa of CampoPesquisa.h): the message, shown as an error,
// and the edit that gets the focus ("DBEdit1" material or component, "DBEdit2" unit, "DBEdit5"
// planned and "DBEdit6" theoretical consumption; empty: none).

// A new item of the sheet: keys, defaults and the next sequence of the sheet; under a group
// when idPai is not 0.
void NovoItem(db::DataSet& item, double idFichaTecnica, double idPai, const QVariant& fator,
              const QVariant& unidadeFicha);
// The checks before a post, in order (also: a component may not make the sheet reach itself
// through its components).
std::optional<Recusa> ValidaItem(const db::DataSet& item);
// The values derived before every post (the colour must be one of the sheet's).
std::optional<Recusa> DerivaItem(db::DataSet& item);

}  // namespace ficha
