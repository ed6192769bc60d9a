// Conversions of the enumerations between value and name. Each generated
// enumeration E comes with EnumShapeOf(E), found by argument-dependent lookup.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "soap/descriptors.h"

namespace soap {

template <class E>
std::optional<std::string_view> ToName(E value) noexcept
{
    return EnumShapeOf(value).Name(static_cast<std::int32_t>(value));
}

// The value of a name; a name that is not in the list is no value.
template <class E>
std::optional<E> FromName(std::string_view name) noexcept
{
    std::optional<std::int32_t> ordinal = EnumShapeOf(E{}).Value(name);
    if (!ordinal) return std::nullopt;
    return static_cast<E>(*ordinal);
}

template <class E>
std::size_t EnumCount() noexcept
{
    return EnumShapeOf(E{}).Count();
}

}  // namespace soap
