#include "Exports.h"

#include <libpq-fe.h>

#include "Library.h"

// Runs when the host loads the library: the start-up block, when the host's application
// object already exists (otherwise the first entry point runs it).
__attribute__((constructor)) static void OnLoad() { shell::EnsureStarted(); }

// Nothing here catches: what an entry point raises reaches the host's call.
ORVEX_EXPORT void DBSync(void*, void* handle, void*) { shell::SincronizaSessao(static_cast<PGconn*>(handle)); }

ORVEX_EXPORT void LibExit() { shell::Finaliza(); }
