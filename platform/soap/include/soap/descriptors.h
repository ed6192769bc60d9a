// What the registries and a SOAP client know of a binding's types and interfaces:
// descriptors written once per binding, in constant tables.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "soap/value.h"

namespace soap {

// Serialization flags of elements, results and parameters.
enum ElementFlag : std::uint32_t {
    efOptional = 1,
    efUnbounded = 2,
    efNillable = 4,
    efUnqualified = 8,
    efReference = 128,
};

// How a value is held: the XML Schema scalars, then the registered kinds.
enum class XSKind : std::uint8_t {
    None,
    String,
    Int,
    Long,
    Short,
    UnsignedByte,
    Byte,
    Boolean,
    Double,
    Decimal,
    DateTime,
    Base64Binary,
    AnyType,
    Xml,  // an XML document held by shared reference (XmlDocumentRef)
    Contract,
    Array,
    Enum,
    Simple,
};

struct ClassShape;
struct ArrayShape;
struct EnumShape;
struct SimpleShape;

// A reference to the type of an element, array item, parameter or result.
struct TypeRef {
    XSKind kind = XSKind::None;
    std::string_view xmlName;     // the XML Schema name of a scalar, else the type's XML name
    std::string_view ns;          // empty for the XML Schema scalars
    const void* shape = nullptr;  // the registered kinds: their shape

    bool IsRegistered() const noexcept { return kind >= XSKind::Contract; }
    const ClassShape* Class() const noexcept
    {
        return kind == XSKind::Contract ? static_cast<const ClassShape*>(shape) : nullptr;
    }
    const ArrayShape* Array() const noexcept
    {
        return kind == XSKind::Array ? static_cast<const ArrayShape*>(shape) : nullptr;
    }
    const EnumShape* Enum() const noexcept
    {
        return kind == XSKind::Enum ? static_cast<const EnumShape*>(shape) : nullptr;
    }
    const SimpleShape* Simple() const noexcept
    {
        return kind == XSKind::Simple ? static_cast<const SimpleShape*>(shape) : nullptr;
    }
};

// The operations on one field type, shared by every element whose field has that
// type: a view of the field, and assignment from a generic value (handing back what
// it replaced; std::invalid_argument for a value of another kind, which is then left
// with the caller).
struct FieldOps {
    ConstValue (*get)(const void* field) = nullptr;
    Value (*set)(void* field, Value& value) = nullptr;
};

// Typed access to one element of a contract, for a runtime that does not know the
// class. The class's locator gives the address of the element's field (slot 2k for
// element k) and of its Specified flag (slot 2k + 1); a required element has no flag.
// One locator per class and one FieldOps per field type keep the descriptors small.
struct ElementAccess {
    void* (*locate)(TRemotable& object, std::uint32_t slot) noexcept = nullptr;
    const FieldOps* ops = nullptr;
    std::uint32_t index = 0;
    bool hasFlag = false;

    // The stored query: the Specified flag, always true for a required element.
    bool Specified(const TRemotable& object) const noexcept;
    ConstValue Get(const TRemotable& object) const;
    // The setter: stores the value, sets the Specified flag, hands back what the
    // element held; a value of another kind is refused and stays in `value`.
    Value Set(TRemotable& object, Value& value) const;
};

struct ElementInfo {
    std::string_view name;  // the wire name
    TypeRef type;
    std::uint32_t flags = 0;
    std::string_view item;  // the item name of an array element, else empty
    ElementAccess access;

    bool IsOptional() const noexcept { return (flags & efOptional) != 0; }
};

// One contract class: its elements in wire order.
struct ClassShape {
    std::string_view xmlName;
    std::string_view ns;
    std::span<const ElementInfo> elements;
    ObjectPtr (*create)() = nullptr;
    const ClassShape* base = nullptr;  // an element class: the shape of its type class

    const ElementInfo* Find(std::string_view elementName) const noexcept;
};

struct ArrayShape {
    std::string_view xmlName;
    std::string_view ns;
    TypeRef item;
};

// An enumeration: its value names by ordinal, and the ordinals sorted by name for
// the conversion from name to value (exact, case-sensitive).
struct EnumShape {
    std::string_view xmlName;
    std::string_view ns;
    std::span<const std::string_view> names;
    std::span<const std::uint16_t> byName;

    std::size_t Count() const noexcept { return names.size(); }
    std::optional<std::string_view> Name(std::int32_t ordinal) const noexcept;
    std::optional<std::int32_t> Value(std::string_view name) const noexcept;
};

// A named type whose values are those of a scalar (a string type of its own name).
struct SimpleShape {
    std::string_view xmlName;
    std::string_view ns;
    XSKind base = XSKind::String;
};

// The value of a new contract's element of this type: empty text, zero, false, the
// first enumeration value, an unassigned variant, no object, an empty array.
Value NewValue(const TypeRef& type);

// Generic element access; the setter checks the value against the element's type
// (an enumeration ordinal must lie in the list) and hands back what it replaced.
bool IsSpecified(const TRemotable& object, const ElementInfo& element) noexcept;
ConstValue GetElement(const TRemotable& object, const ElementInfo& element);
Value SetElement(TRemotable& object, const ElementInfo& element, Value value);

// ---- What one binding registers: one descriptor per class, array, enumeration and
// ---- simple type of that binding (copies of a shared type share its shape).

enum class TypeKind : std::uint8_t { Contract, Array, Enum, Simple };

struct TypeInfo {
    TypeKind kind;
    std::string_view name;     // the class or type name in the binding
    std::string_view binding;  // the binding that registers it
};

struct ClassInfo : TypeInfo {
    const ClassShape* shape = nullptr;
    const ClassInfo* parent = nullptr;  // an element class: its type class
};

struct ArrayInfo : TypeInfo {
    const ArrayShape* shape = nullptr;
};

struct EnumInfo : TypeInfo {
    const EnumShape* shape = nullptr;
};

struct SimpleInfo : TypeInfo {
    const SimpleShape* shape = nullptr;
};

// ---- Port interfaces, as their declaration gives them.

enum class ParamDir : std::uint8_t { In, InOut, Out };

struct ParamDecl {
    std::string_view name;
    TypeRef type;
    ParamDir dir = ParamDir::In;
};

struct OperationDecl {
    std::string_view name;
    std::span<const ParamDecl> params;
    TypeRef result;  // kind None: no result
};

struct InterfaceInfo {
    std::string_view name;
    std::string_view binding;
    std::span<const OperationDecl> operations;
};

}  // namespace soap
