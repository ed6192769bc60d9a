// Building blocks of the generated contract classes: setters, ownership hand-over,
// destruction order and the generic element accessors.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "soap/descriptors.h"
#include "soap/remotable.h"
#include "soap/value.h"

namespace soap {

template <class T>
using ObjectArray = std::vector<std::unique_ptr<T>>;

namespace detail {

// Callers use the pointer from get_if right after this check with no else branch, so it must not
// return. In the Assign functions here it is called before the field or the incoming value is
// altered, so a rejected assignment leaves both as they were.
[[noreturn]] void ThrowWrongKind(const char* expected);

// Stores an object in an element and hands back the one it held. The same object
// assigned again changes nothing (and is not handed back).
template <class T>
std::unique_ptr<T> ReplaceObject(std::unique_ptr<T>& field, std::unique_ptr<T> value) noexcept
{
    // Both pointers would own the same object here, so one has to let go without deleting it. A
    // null value skips this branch and empties the field.
    if (value && value.get() == field.get()) {
        (void)value.release();
        return nullptr;
    }
    // Taking the old object out first leaves the field empty, so the next assignment deletes
    // nothing.
    std::unique_ptr<T> old = std::move(field);
    field = std::move(value);
    return old;
}

template <class T>
void DetachItems(ObjectArray<T>& items, OwnedList& out) noexcept
{
    // Null slots are skipped, so out can grow by fewer entries than the array had; the rest keep
    // their order.
    for (std::unique_ptr<T>& item : items)
        if (item) out.emplace_back(std::move(item));
    items.clear();
}

template <class T>
void DetachObject(std::unique_ptr<T>& field, OwnedList& out) noexcept
{
    if (field) out.emplace_back(std::move(field));
}

template <class T>
struct IsUniquePtr : std::false_type {};
// Pointee exists only in this match, so test the trait's value before naming it. A const-qualified
// unique_ptr falls to the primary template.
template <class T>
struct IsUniquePtr<std::unique_ptr<T>> : std::true_type {
    using Pointee = T;
};

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
    using Item = T;
};

// The view of one scalar (or enumeration) value.
template <class T>
ConstValue ScalarView(const T& value)
{
    // Enumerations and plain scalars are copied into the view, so an enumerator of value 3 becomes
    // EnumValue{3}. The four class types are passed by address, and such a view holds only while
    // the field lives.
    if constexpr (std::is_enum_v<T>)
        return ConstValue(std::in_place_type<EnumValue>, EnumValue{static_cast<std::int32_t>(value)});
    else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, Variant> ||
                       std::is_same_v<T, StreamBody> || std::is_same_v<T, XmlDocumentRef>)
        return ConstValue(std::in_place_type<const T*>, &value);
    else
        return ConstValue(std::in_place_type<T>, value);
}

// Assign moves the new content in and returns what was displaced. For scalars that is just a
// default Value; the object and array specializations return the old content.
template <class T>
struct FieldTraits {
    static ConstValue View(const T& field) { return ScalarView(field); }

    static Value Assign(T& field, Value& value)
    {
        if constexpr (std::is_enum_v<T>) {
            auto* v = std::get_if<EnumValue>(&value);
            if (!v) ThrowWrongKind("an enumeration value");
            field = static_cast<T>(v->ordinal);
        } else {
            auto* v = std::get_if<T>(&value);
            if (!v) ThrowWrongKind("a value of the element's type");
            field = std::move(*v);
        }
        return {};
    }
};

template <class T>
struct FieldTraits<std::unique_ptr<T>> {
    static ConstValue View(const std::unique_ptr<T>& field)
    {
        // An unset field still yields an object view, holding a null pointer.
        return ConstValue(std::in_place_type<const TRemotable*>, field.get());
    }

    static Value Assign(std::unique_ptr<T>& field, Value& value)
    {
        auto* v = std::get_if<ObjectPtr>(&value);
        if (!v) ThrowWrongKind("an object");
        // Stays null when the incoming pointer is null, which clears the field.
        T* typed = nullptr;
        if (*v) {
            typed = dynamic_cast<T*>(v->get());
            // Thrown before the release below, so the caller's value still owns the object it
            // offered.
            if (!typed) ThrowWrongKind("an object of the element's class");
            (void)v->release();
        }
        std::unique_ptr<T> old = ReplaceObject(field, std::unique_ptr<T>(typed));
        return Value(std::in_place_type<ObjectPtr>, std::move(old));
    }
};

template <class T>
struct FieldTraits<ObjectArray<T>> {
    static std::size_t Size(const void* a) { return static_cast<const ObjectArray<T>*>(a)->size(); }
    // The index is not checked; it must be below Size.
    static ConstValue Item(const void* a, std::size_t i)
    {
        return ConstValue(std::in_place_type<const TRemotable*>,
                          (*static_cast<const ObjectArray<T>*>(a))[i].get());
    }
    static ConstValue View(const ObjectArray<T>& field)
    {
        return ConstValue(std::in_place_type<ArrayRef>, ArrayRef{&field, &Size, &Item});
    }

    static Value Assign(ObjectArray<T>& field, Value& value)
    {
        auto* v = std::get_if<OwnedList>(&value);
        if (!v) ThrowWrongKind("a list of objects");
        // The whole list is checked before anything moves. If the third of three items has the
        // wrong class, the first two are still owned by the caller's list. Null items are
        // accepted.
        for (const ObjectPtr& item : *v)
            if (item && !dynamic_cast<T*>(item.get())) ThrowWrongKind("objects of the item class");
        ObjectArray<T> items;
        // With room reserved, emplace_back cannot reallocate and throw while a released pointer
        // has no owner.
        items.reserve(v->size());
        for (ObjectPtr& item : *v)
            items.emplace_back(item ? dynamic_cast<T*>(item.release()) : nullptr);
        v->clear();
        OwnedList old;
        old.reserve(field.size());
        // Nulls are kept, unlike in DetachItems, so the returned list has the old length and
        // positions.
        for (std::unique_ptr<T>& item : field) old.emplace_back(item.release());
        field = std::move(items);
        return Value(std::in_place_type<OwnedList>, std::move(old));
    }
};

// Arrays of scalars and enumerations; enumerations travel as ordinals.
template <class T>
struct ScalarArrayTraits {
    using Generic = std::conditional_t<std::is_enum_v<T>, EnumValue, T>;

    static std::size_t Size(const void* a) { return static_cast<const std::vector<T>*>(a)->size(); }
    static ConstValue Item(const void* a, std::size_t i)
    {
        return ScalarView((*static_cast<const std::vector<T>*>(a))[i]);
    }
    static ConstValue View(const std::vector<T>& field)
    {
        return ConstValue(std::in_place_type<ArrayRef>, ArrayRef{&field, &Size, &Item});
    }

    static Value Assign(std::vector<T>& field, Value& value)
    {
        // For an enumeration field the list must hold EnumValue, not the enumeration type itself.
        auto* v = std::get_if<std::vector<Generic>>(&value);
        if (!v) ThrowWrongKind("a list of the item type");
        // Enumerations need converting both ways: a field holding ordinals 1 and 2, assigned a
        // list with only 0, ends up with 0 and returns 1 and 2. Other types just swap vectors.
        if constexpr (std::is_enum_v<T>) {
            std::vector<EnumValue> old;
            old.reserve(field.size());
            for (T item : field) old.push_back(EnumValue{static_cast<std::int32_t>(item)});
            field.clear();
            for (EnumValue item : *v) field.push_back(static_cast<T>(item.ordinal));
            return Value(std::in_place_type<std::vector<EnumValue>>, std::move(old));
        } else {
            std::vector<T> old = std::exchange(field, std::move(*v));
            return Value(std::in_place_type<std::vector<T>>, std::move(old));
        }
    }
};

// An array of unique_ptr also matches this pattern, but the ObjectArray specialization is more
// specialized and wins.
template <class T>
struct FieldTraits<std::vector<T>> : ScalarArrayTraits<T> {};
// Acts as the primary template would, apart from the wording of the error.
template <>
struct FieldTraits<StreamBody> {
    static ConstValue View(const StreamBody& field) { return ScalarView(field); }
    static Value Assign(StreamBody& field, Value& value)
    {
        auto* v = std::get_if<StreamBody>(&value);
        if (!v) ThrowWrongKind("a byte stream");
        field = std::move(*v);
        return {};
    }
};

}  // namespace detail

// The operations of one field type (see FieldOps), one instance per type.
template <class T>
inline constexpr FieldOps kFieldOps{
    // The casts from void are unchecked, so the field passed in must really be of type T.
    [](const void* field) -> ConstValue { return detail::FieldTraits<T>::View(*static_cast<const T*>(field)); },
    [](void* field, Value& value) -> Value { return detail::FieldTraits<T>::Assign(*static_cast<T*>(field), value); },
};

// Creation of a contract for its shape.
template <class T>
ObjectPtr Create()
{
    return std::make_unique<T>();
}

}  // namespace soap
