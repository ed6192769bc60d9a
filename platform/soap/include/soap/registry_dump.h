// The registry dump: every entry of both registries as one JSON object a line, in
// registration order.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "soap/registry.h"

namespace soap {

void WriteRegistryDump(std::ostream& out, const TInvokableClassRegistry& invokable,
                       const TRemotableTypeRegistry& types);

// A JSON string literal of a UTF-8 text.
std::string JsonString(std::string_view text);

}  // namespace soap
