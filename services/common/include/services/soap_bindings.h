// Registration of the module's SOAP bindings.
#pragma once

namespace soap {

// Registers every SOAP binding of the module with the runtime's registries
// (InvRegistry(), RemClassRegistry()), in the module's load order. Runs once: later
// calls, from any thread, return when the first has finished.
void RegisterAllBindings();

}  // namespace soap
