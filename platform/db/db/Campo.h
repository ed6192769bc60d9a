#pragma once
// The short form the record rules read their fields with: db::F(ds, "CODIGO_PRODUTO").
#include <QLatin1String>

#include "db/DataSet.h"

namespace db {

// The field of that name (raises when missing, as FieldByName does); the name is Latin-1.
inline Field& F(const DataSet& ds, const char* campo) { return ds.FieldByName(QLatin1String(campo)); }

}  // namespace db
