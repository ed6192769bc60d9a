// Values as the generic element accessors of the contracts hand them over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "soap/remotable.h"
#include "soap/xmldocument.h"
#include "soap/xsvalues.h"

namespace soap {

// An enumeration value by ordinal.
struct EnumValue {
    std::int32_t ordinal = 0;
    friend bool operator==(EnumValue, EnumValue) = default;
};

// An owning value: what a generic setter takes, and what it hands back (the replaced
// object or array; monostate for plain values).
using Value = std::variant<std::monostate, std::string, std::int32_t, std::int64_t, std::int16_t,
                           std::uint8_t, bool, double, EnumValue, Variant, StreamBody, ObjectPtr,
                           std::vector<std::string>, std::vector<std::int32_t>,
                           std::vector<std::int64_t>, std::vector<double>, std::vector<Variant>,
                           std::vector<EnumValue>, OwnedList, XmlDocumentRef>;

struct ArrayRef;

// A read-only view of an element's value; objects and arrays by reference.
using ConstValue = std::variant<std::monostate, const std::string*, std::int32_t, std::int64_t,
                                std::int16_t, std::uint8_t, bool, double, EnumValue, const Variant*,
                                const StreamBody*, const TRemotable*, ArrayRef, const XmlDocumentRef*>;

// A view of an array element's items.
struct ArrayRef {
    const void* array = nullptr;
    std::size_t (*size)(const void* array) = nullptr;
    ConstValue (*item)(const void* array, std::size_t index) = nullptr;

    std::size_t Size() const { return size(array); }
    ConstValue operator[](std::size_t index) const;
};

inline ConstValue ArrayRef::operator[](std::size_t index) const { return item(array, index); }

}  // namespace soap
