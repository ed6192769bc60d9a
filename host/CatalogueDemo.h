#pragma once
#include <QString>
#include <QTextStream>

#include "Module.h"

// The product catalogue, driven as a user would through its window: the list opened (not
// modal), a search, one product opened in the editor and closed, the listing printed to a
// PDF file. Needs the module in unattended mode (ORVEX_DIALOGS=terminal). Returns false
// when the module has no catalogue or its window did not come up.
bool RunCatalogueDemo(Module& module, QTextStream& out, const QString& pdf);
