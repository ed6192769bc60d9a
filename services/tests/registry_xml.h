// A small XML writer and reader for the tests, built on the registries alone: names,
// namespaces, element lists, flags, item names and enumeration values all come from
// what the bindings registered, as they would for a SOAP client. It handles the
// contracts of the transport-management bindings (qualified elements, no any-XML).
#pragma once

#include <string>
#include <string_view>

#include "soap/registry.h"

namespace testxml {

inline constexpr std::string_view kInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";

// The object as an element named after its type, in its namespace. An optional
// element is written only when its Specified flag is set; a required one always; an
// absent object of a nillable element as i:nil="true".
std::string Write(const soap::TRemotableTypeRegistry& registry, const soap::TRemotable& object);

// Reads what Write writes into a new object of the class that the registry finds for
// the root element's namespace and name; every element read goes through its setter.
// Throws std::runtime_error for text it cannot place.
soap::ObjectPtr Read(const soap::TRemotableTypeRegistry& registry, std::string_view xml);

}  // namespace testxml
