// Published namespace constants of the WCF / .NET web-service stacks that the
// bindings register their types and interfaces under.
#pragma once

#include <string_view>

namespace soap {

// Data-contract namespaces are this base followed by a .NET namespace name.
inline constexpr std::string_view kDataContractBase = "http://schemas.datacontract.org/2004/07/";
// Arrays of scalars (ArrayOfstring, ArrayOfint, ArrayOfanyType).
inline constexpr std::string_view kSerializationArraysNamespace =
    "http://schemas.microsoft.com/2003/10/Serialization/Arrays";
// StreamBody, the byte stream of file and image uploads.
inline constexpr std::string_view kMessageNamespace = "http://schemas.microsoft.com/Message";
// The default service namespace of the .NET web-service stack.
inline constexpr std::string_view kServiceTargetNamespace = "http://tempuri.org/";

}  // namespace soap
