// soap-registry-dump: registers every SOAP binding of the module, as loading the
// module does, and prints each registry entry as one JSON object a line, in
// registration order, to standard output.
#include <cstdio>
#include <iostream>

#include "services/soap_bindings.h"
#include "soap/registry.h"
#include "soap/registry_dump.h"

int main(int argc, char** argv)
{
    if (argc > 1) {
        std::fprintf(stderr,
                     "usage: %s\nPrints what the module registers with the SOAP registries, one JSON object a line.\n",
                     argv[0]);
        return 2;
    }
    soap::RegisterAllBindings();
    std::ios::sync_with_stdio(false);
    soap::WriteRegistryDump(std::cout, soap::InvRegistry(), soap::RemClassRegistry());
    std::cout.flush();
    return std::cout ? 0 : 1;
}
