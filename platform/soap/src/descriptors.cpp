/*
 * Runtime side of the binding descriptors: it looks up elements and enumeration names in the
 * constant tables, builds the value of a new element, and reads or writes contract fields without
 * knowing their class. A generic write passes through SetElement, which checks enumeration
 * ordinals, then ElementAccess::Set, which asks the class's locator for the field address and
 * leaves the conversion to the field type's FieldOps. Reads take the same path without the check.
 * No state is kept here; results of lookups point into the tables.
 */
#include "soap/descriptors.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "soap/access.h"

namespace soap {

namespace detail {
void ThrowWrongKind(const char* expected)
{
    throw std::invalid_argument(std::string("the element takes ") + expected);
}
}  // namespace detail

// A linear scan with exact, case-sensitive comparison; the first match wins, and null means no
// such element.
const ElementInfo* ClassShape::Find(std::string_view elementName) const noexcept
{
    for (const ElementInfo& e : elements)
        if (e.name == elementName) return &e;
    return nullptr;
}

std::optional<std::string_view> EnumShape::Name(std::int32_t ordinal) const noexcept
{
    if (ordinal < 0 || static_cast<std::size_t>(ordinal) >= names.size()) return std::nullopt;
    return names[static_cast<std::size_t>(ordinal)];
}

std::optional<std::int32_t> EnumShape::Value(std::string_view name) const noexcept
{
    // byName must be sorted by the names its ordinals point to, in string_view order, or the
    // search misses. With names {"Low", "High"}, byName is {1, 0}; "Low" skips ordinal 1 and stops
    // at 0.
    auto it = std::lower_bound(byName.begin(), byName.end(), name,
                               [this](std::uint16_t ordinal, std::string_view n) { return names[ordinal] < n; });
    // lower_bound gives only the first name not less than the one sought, so equality still has to
    // be tested.
    if (it == byName.end() || names[*it] != name) return std::nullopt;
    return static_cast<std::int32_t>(*it);
}

namespace {

Value NewScalar(XSKind kind)
{
    switch (kind) {
    case XSKind::String: return std::string();
    case XSKind::Int: return std::int32_t{0};
    case XSKind::Long: return std::int64_t{0};
    case XSKind::Short: return std::int16_t{0};
    case XSKind::UnsignedByte:
    case XSKind::Byte: return std::uint8_t{0};
    case XSKind::Boolean: return false;
    case XSKind::Double: return 0.0;
    case XSKind::Base64Binary: return StreamBody();
    // Names the alternative, so the result holds an unassigned Variant and not monostate.
    case XSKind::AnyType: return Value(std::in_place_type<Variant>);
    case XSKind::Xml: return XmlDocumentRef();
    case XSKind::Enum: return EnumValue{0};
    case XSKind::Decimal:
    case XSKind::DateTime:
    // A null ObjectPtr: the value is of the object kind but creates no object.
    case XSKind::Contract: return ObjectPtr();
    default: return std::monostate();
    }
}

}  // namespace

Value NewValue(const TypeRef& type)
{
    if (const SimpleShape* s = type.Simple()) return NewScalar(s->base);
    const ArrayShape* a = type.Array();
    if (!a) return NewScalar(type.kind);
    switch (a->item.kind) {
    case XSKind::String: return std::vector<std::string>();
    case XSKind::Int: return std::vector<std::int32_t>();
    case XSKind::Long: return std::vector<std::int64_t>();
    case XSKind::Double: return std::vector<double>();
    case XSKind::AnyType: return std::vector<Variant>();
    case XSKind::Enum: return std::vector<EnumValue>();
    // An array of bytes is one StreamBody, not a list of separate values.
    case XSKind::Byte: return StreamBody();
    case XSKind::Contract:
    case XSKind::Decimal:
    case XSKind::DateTime: return OwnedList();
    default: return std::monostate();
    }
}

bool ElementAccess::Specified(const TRemotable& object) const noexcept
{
    // A required element has no flag, so its odd slot must not be asked for.
    if (!hasFlag) return true;
    return *static_cast<const bool*>(locate(const_cast<TRemotable&>(object), 2 * index + 1));
}

ConstValue ElementAccess::Get(const TRemotable& object) const
{
    return ops->get(locate(const_cast<TRemotable&>(object), 2 * index));
}

Value ElementAccess::Set(TRemotable& object, Value& value) const
{
    // The field comes first: if the setter throws, the flag stays as it was. Element 3 uses slot 6
    // for the field and slot 7 for the flag.
    Value old = ops->set(locate(object, 2 * index), value);
    if (hasFlag) *static_cast<bool*>(locate(object, 2 * index + 1)) = true;
    return old;
}

bool IsSpecified(const TRemotable& object, const ElementInfo& element) noexcept
{
    return element.access.Specified(object);
}

ConstValue GetElement(const TRemotable& object, const ElementInfo& element)
{
    return element.access.Get(object);
}

// Takes ownership of the value, so one that is refused is destroyed with the parameter.
Value SetElement(TRemotable& object, const ElementInfo& element, Value value)
{
    if (const EnumShape* e = element.type.Enum()) {
        auto inRange = [e](EnumValue v) { return v.ordinal >= 0 && static_cast<std::size_t>(v.ordinal) < e->Count(); };
        if (auto* v = std::get_if<EnumValue>(&value); v && !inRange(*v))
            throw std::invalid_argument("ordinal " + std::to_string(v->ordinal) + " is no value of " +
                                        std::string(e->xmlName));
    }
    if (const ArrayShape* a = element.type.Array(); a && a->item.kind == XSKind::Enum) {
        const EnumShape* e = a->item.Enum();
        // The whole list is checked before the store, so one bad ordinal leaves the element
        // unchanged.
        if (auto* v = std::get_if<std::vector<EnumValue>>(&value))
            for (EnumValue item : *v)
                if (item.ordinal < 0 || static_cast<std::size_t>(item.ordinal) >= e->Count())
                    throw std::invalid_argument("ordinal " + std::to_string(item.ordinal) + " is no value of " +
                                                std::string(e->xmlName));
    }
    return element.access.Set(object, value);
}

}  // namespace soap
