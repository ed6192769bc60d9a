// The remotable base class of every data contract and XML value object.
#pragma once

#include <memory>
#include <vector>

namespace soap {

struct ClassShape;
class TRemotable;

using ObjectPtr = std::unique_ptr<TRemotable>;
using OwnedList = std::vector<ObjectPtr>;

// Base of the contracts and of TXSDecimal / TXSDateTime. A contract owns the objects
// its elements hold; objects form a tree with exactly one owner each. Destroying a
// contract destroys what it owns without recursing on the call stack, so a tree of
// any depth can be released.
class TRemotable {
public:
    TRemotable() = default;
    TRemotable(const TRemotable&) = delete;
    TRemotable& operator=(const TRemotable&) = delete;
    virtual ~TRemotable();

    // The element description of a contract class; null for value objects.
    virtual const ClassShape* Shape() const noexcept { return nullptr; }

    // Moves every owned object out of this one, in destruction order: the items of
    // each array of contracts (element order, first to last; the arrays are left
    // empty), then each element holding a contract or value object (element order).
    // Absent objects are skipped. Contracts that own nothing keep the default.
    virtual void DetachOwned(OwnedList& out) noexcept {}
};

// Called by the destructor of a contract that owns objects: destroys them in the
// order DetachOwned gives, depth first, with an explicit work list instead of
// recursion.
void DestroyOwned(TRemotable& self) noexcept;

// Marker base of the port interfaces.
class IInvokable {
public:
    virtual ~IInvokable() = default;
};

// Diagnostics: while an observer is installed on a thread, the end of every
// TRemotable's destruction on that thread is reported to it (the base-class step,
// which comes after the object's owned objects are gone).
using DestroyObserver = void (*)(const TRemotable* object, void* context);
class ScopedDestroyObserver {
public:
    ScopedDestroyObserver(DestroyObserver observer, void* context) noexcept;
    ~ScopedDestroyObserver();
    ScopedDestroyObserver(const ScopedDestroyObserver&) = delete;
    ScopedDestroyObserver& operator=(const ScopedDestroyObserver&) = delete;

private:
    DestroyObserver previous_;
    void* previousContext_;
};

}  // namespace soap
