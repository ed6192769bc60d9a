/*
 * Hands both registries to the generated registration once; if it throws, a later call retries.
 */
#include "services/soap_bindings.h"

#include <mutex>

#include "soap/registry.h"
#include "soap_gen/soap_bindings.gen.h"

namespace soap {

void RegisterAllBindings()
{
    static std::once_flag once;
    std::call_once(once, [] { ws::RegisterBindings(InvRegistry(), RemClassRegistry()); });
}

}  // namespace soap
