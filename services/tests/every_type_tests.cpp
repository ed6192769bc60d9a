// Every contract class of the bindings and of the test fixtures, driven by the shapes
// the bindings register: flags, ownership of a filled tree, replacement through the
// generic setters, and chains of the recursive types far deeper than a recursive
// destruction could go. Built with AddressSanitizer, so a double or missed release
// shows up as well as in the counts.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "soap/access.h"
#include "soap/registry.h"
#include "soap_fixture/soap_bindings.gen.h"
#include "soap_gen/soap_bindings.gen.h"

namespace {

using soap::ClassShape;
using soap::ElementInfo;
using soap::ObjectPtr;
using soap::OwnedList;
using soap::TRemotable;
using soap::Value;
using soap::XSKind;

// Every contract shape the bindings and fixtures register, type and element classes.
std::vector<const ClassShape*> AllShapes()
{
    // Fresh local registries keep this list independent of whatever the process-wide ones hold.
    soap::TInvokableClassRegistry inv;
    soap::TRemotableTypeRegistry rem;
    ws::RegisterBindings(inv, rem);
    wstest::RegisterFixtureBindings(inv, rem);
    std::set<const ClassShape*> seen;
    std::vector<const ClassShape*> out;
    for (const auto& e : rem.Entries()) {
        // The cast below is valid only for contracts, so entries of other kinds have to be left
        // out first.
        if (e.info->kind != soap::TypeKind::Contract) continue;
        const ClassShape* shape = static_cast<const soap::ClassInfo*>(e.info)->shape;
        // The set only detects repeats; the vector keeps the order of the registry, so the tests
        // do not visit the shapes in the order of their addresses.
        if (seen.insert(shape).second) out.push_back(shape);
    }
    return out;
}

// The list is built on the first call and then shared by all tests of this program, since
// registering the bindings again for each test would give the same shapes.
const std::vector<const ClassShape*>& Shapes()
{
    static const std::vector<const ClassShape*> shapes = AllShapes();
    return shapes;
}

// Labels a shape in failure messages. A type class and its element class have the same XML name,
// so the presence of a base is used to tell them apart.
std::string NameOf(const ClassShape& shape)
{
    return std::string(shape.xmlName) + (shape.base ? " (element class)" : "") + " of " + std::string(shape.ns);
}

// The class an element holds objects of: its own contract or its array's items.
const ClassShape* HeldClass(const ElementInfo& e)
{
    if (const ClassShape* c = e.type.Class()) return c;
    if (const soap::ArrayShape* a = e.type.Array()) return a->item.Class();
    return nullptr;
}

// Values of these two kinds travel as an ObjectPtr, just as contract objects do, but have no
// ClassShape to look up. The replacement test therefore asks for them separately.
bool HoldsValueObject(const ElementInfo& e)
{
    return e.type.kind == XSKind::Decimal || e.type.kind == XSKind::DateTime;
}

// Every object the test makes, until its destruction is reported.
struct Census {
    // Holds addresses only and never follows them. An address is removed when its destruction is
    // reported, so memory that is used again for a later object can be entered again.
    std::set<const TRemotable*> alive;
    std::size_t made = 0, unknown = 0;

    // P stays the caller's own pointer type, so one function serves both the ObjectPtr from
    // create() and the unique_ptr of a value object. Ownership passes through and returns to the
    // caller.
    template <class P>
    P Track(P object)
    {
        alive.insert(object.get());
        ++made;
        return object;
    }
    // Static, with the census passed as a plain pointer, because the observer is registered as a
    // function and a context. Erasing an address that is not in the set gives 0, which counts as a
    // second destruction or as an object that was not tracked.
    static void Observe(const TRemotable* object, void* self)
    {
        auto* census = static_cast<Census*>(self);
        if (census->alive.erase(object) == 0) ++census->unknown;  // twice, or never made here
    }
};

// Make and Fill call each other, and depth falls by one with each level of objects. That limit is
// what ends the building for types that contain themselves. Every object has to come from here, or
// the census would count its destruction as unknown.
class Builder {
public:
    explicit Builder(Census& census) : census_(census) {}

    ObjectPtr New(const ClassShape& shape) { return census_.Track(shape.create()); }

    // A value for the element: objects filled down to `depth`, arrays of contracts
    // with two items and an absent slot, value objects, the zero value otherwise.
    Value Make(const ElementInfo& e, int depth)
    {
        if (const ClassShape* c = e.type.Class()) {
            if (depth == 0) return ObjectPtr();  // assigned no object: written as nil
            ObjectPtr object = New(*c);
            Fill(*object, depth - 1);
            return object;
        }
        if (e.type.kind == XSKind::Decimal) return ObjectPtr(census_.Track(std::make_unique<soap::TXSDecimal>("1.50")));
        if (e.type.kind == XSKind::DateTime) return ObjectPtr(census_.Track(std::make_unique<soap::TXSDateTime>()));
        if (const soap::ArrayShape* a = e.type.Array(); a && a->item.Class()) {
            OwnedList items;
            // At depth 0 the loop does not run and the array holds just the absent slot; from
            // depth 1 on it holds two objects and then that slot.
            for (int i = 0; i < 2 && depth > 0; ++i) {
                items.push_back(New(*a->item.Class()));
                Fill(*items.back(), depth - 1);
            }
            items.push_back(nullptr);
            return items;
        }
        // Reached by simple values and by arrays whose items are not contracts. They own no
        // tracked object, so the census has nothing to enter.
        return soap::NewValue(e.type);
    }

    // Expects an object whose elements have not been set yet: each setter hands back the previous
    // value, and anything but an empty one here would mean that a new object already owned
    // something.
    void Fill(TRemotable& object, int depth)
    {
        for (const ElementInfo& e : object.Shape()->elements) {
            Value old = soap::SetElement(object, e, Make(e, depth));
            EXPECT_TRUE(IsEmpty(old)) << e.name;
        }
    }

    // Only objects and lists of objects can own anything, so a value of another kind counts as
    // empty whatever it contains.
    static bool IsEmpty(const Value& v)
    {
        if (auto* o = std::get_if<ObjectPtr>(&v)) return *o == nullptr;
        if (auto* l = std::get_if<OwnedList>(&v)) return l->empty();
        return true;
    }

private:
    Census& census_;
};

// All flags are compared before the first setter and again after each one, so a setter that
// touches a neighbour's flag is caught at once. A class with 3 elements goes through 4 rounds of 3
// checks.
TEST(EveryGeneratedType, StartsWithNoFlagAndEachSetterSetsOnlyItsOwnFlag)
{
    std::size_t elements = 0;
    for (const ClassShape* shape : Shapes()) {
        ObjectPtr object = shape->create();
        ASSERT_EQ(object->Shape(), shape) << NameOf(*shape);
        std::vector<bool> expected;
        // A required element has no flag and reads as specified from the start, so only the
        // optional ones begin as false.
        for (const ElementInfo& e : shape->elements) expected.push_back(!e.IsOptional());
        for (std::size_t i = 0; i <= shape->elements.size(); ++i) {
            for (std::size_t k = 0; k < shape->elements.size(); ++k)
                EXPECT_EQ(soap::IsSpecified(*object, shape->elements[k]), expected[k])
                    << NameOf(*shape) << "." << shape->elements[k].name << " after " << i << " setters";
            // The last round only checks: there are as many setters as elements but one more round
            // of checks.
            if (i == shape->elements.size()) break;
            const ElementInfo& e = shape->elements[i];
            soap::SetElement(*object, e, soap::NewValue(e.type));  // empty, zero, false, no object: set all the same
            expected[i] = true;
            ++elements;
        }
        if (shape->base) {
            // An element class must use the very element table of its base, not a copy of it, so
            // the addresses are compared.
            EXPECT_EQ(shape->elements.data(), shape->base->elements.data()) << NameOf(*shape);
            EXPECT_EQ(shape->xmlName, shape->base->xmlName);
        }
    }
    // These lower bounds keep the test from passing with nothing done if the registration should
    // yield few shapes or none.
    EXPECT_GT(Shapes().size(), 300u);  // type and element classes, each once however many bindings carry it
    EXPECT_GT(elements, 2500u);
}

TEST(EveryGeneratedType, DestroysEveryObjectOfAFilledTreeExactlyOnce)
{
    // The census lives outside the inner block, so it can be read after the observer and the tree
    // are gone. The observer is made before the root and so still listens when the tree is
    // released.
    for (const ClassShape* shape : Shapes()) {
        Census census;
        {
            soap::ScopedDestroyObserver observer(&Census::Observe, &census);
            Builder build(census);
            ObjectPtr root = build.New(*shape);
            // Depth 2 gives two levels of objects below the root. The root's elements get objects
            // filled at depth 1, whose own elements get objects filled at depth 0, and there the
            // contract elements are set to no object.
            build.Fill(*root, 2);
            for (const ElementInfo& e : shape->elements) {
                if (e.IsOptional()) {
                    EXPECT_TRUE(soap::IsSpecified(*root, e)) << NameOf(*shape) << "." << e.name;
                }
            }
            root.reset();
        }
        EXPECT_TRUE(census.alive.empty()) << NameOf(*shape) << ": " << census.alive.size() << " of " << census.made
                                          << " objects left";
        EXPECT_EQ(census.unknown, 0u) << NameOf(*shape);
    }
}

TEST(EveryGeneratedType, AReplacedObjectOrArrayGoesBackAliveAndTheSameObjectAgainChangesNothing)
{
    std::size_t checked = 0;
    for (const ClassShape* shape : Shapes()) {
        for (const ElementInfo& e : shape->elements) {
            // Exactly two sorts of element are of interest: those holding one object, be it a
            // contract or a value object, and arrays whose items are contracts. Arrays of simple
            // values are skipped because they own no objects.
            bool objects = e.type.Class() || HoldsValueObject(e);
            bool items = HeldClass(e) && e.type.Array();
            if (!objects && !items) continue;
            Census census;
            soap::ScopedDestroyObserver observer(&Census::Observe, &census);
            Builder build(census);
            ObjectPtr owner = build.New(*shape);
            Value first = build.Make(e, 1);
            // The addresses are noted before the value is moved into the owner, since afterwards
            // first no longer holds them. For an array this gives three entries, the last of them
            // null for the absent slot.
            std::vector<const TRemotable*> firstObjects;
            if (auto* o = std::get_if<ObjectPtr>(&first)) firstObjects.push_back(o->get());
            if (auto* l = std::get_if<OwnedList>(&first))
                for (const ObjectPtr& item : *l) firstObjects.push_back(item.get());
            EXPECT_TRUE(Builder::IsEmpty(soap::SetElement(*owner, e, std::move(first))));

            Value second = build.Make(e, 1);
            const TRemotable* secondObject = objects ? std::get<ObjectPtr>(second).get() : nullptr;
            // The value that was replaced comes back with its ownership, so its objects must still
            // be alive here and are released only when back is.
            Value back = soap::SetElement(*owner, e, std::move(second));
            for (const TRemotable* o : firstObjects) {
                if (o) {
                    EXPECT_TRUE(census.alive.count(o)) << NameOf(*shape) << "." << e.name << ": replaced and destroyed";
                }
            }
            if (objects) {
                ASSERT_TRUE(std::holds_alternative<ObjectPtr>(back));
                EXPECT_EQ(std::get<ObjectPtr>(back).get(), firstObjects[0]) << NameOf(*shape) << "." << e.name;
                // the same object again: nothing handed back, nothing destroyed
                Value again = soap::SetElement(*owner, e, ObjectPtr(const_cast<TRemotable*>(secondObject)));
                // For a moment two owning pointers named the one object. The setter has to
                // recognise it and let go of the incoming pointer without destroying it; otherwise
                // the owner would keep a pointer to a dead object.
                EXPECT_TRUE(Builder::IsEmpty(again)) << NameOf(*shape) << "." << e.name;
                EXPECT_EQ(std::get<const TRemotable*>(soap::GetElement(*owner, e)), secondObject);
            } else {
                ASSERT_TRUE(std::holds_alternative<OwnedList>(back));
                const OwnedList& list = std::get<OwnedList>(back);
                // The array must come back whole and in order, with the absent slot still in its
                // place as a null.
                ASSERT_EQ(list.size(), firstObjects.size());
                for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].get(), firstObjects[i]);
            }
            // Releases the first value, then the owner together with the second one. Both must
            // happen before the counts are read, while the observer is still active.
            back = Value();
            owner.reset();
            EXPECT_TRUE(census.alive.empty()) << NameOf(*shape) << "." << e.name;
            EXPECT_EQ(census.unknown, 0u) << NameOf(*shape) << "." << e.name;
            ++checked;
        }
    }
    EXPECT_GT(checked, 500u);
}

// A path of elements that leads from a class back to itself, if there is one.
struct Step {
    // The element belongs to this shape, and the class it holds is the shape of the next step, or
    // of the first step again after the last one.
    const ClassShape* shape;
    const ElementInfo* element;
};

// Being breadth first, it finds a shortest cycle. If A holds B and B holds A, reaching B records
// {A, element of B}; from B the search meets A again and returns {A, element of B}, {B, element of
// A}. A class that holds itself directly gives a single step, and one that cannot be reached from
// itself gives an empty path.
std::vector<Step> CycleFrom(const ClassShape* start)
{
    // breadth first over the held classes, remembering how each class was reached
    std::map<const ClassShape*, Step> cameFrom;
    std::vector<const ClassShape*> queue{start};
    for (std::size_t q = 0; q < queue.size(); ++q) {
        const ClassShape* at = queue[q];
        for (const ElementInfo& e : at->elements) {
            const ClassShape* next = HeldClass(e);
            if (!next) continue;
            // The start is recognised before anything is recorded, so it never gets an entry in
            // cameFrom. The walk back therefore stops when it arrives there.
            if (next == start) {
                std::vector<Step> path{{at, &e}};
                while (at != start) {
                    const Step& s = cameFrom.at(at);
                    path.insert(path.begin(), s);
                    at = s.shape;
                }
                return path;
            }
            // emplace keeps the first route to a class and reports false for later ones, so no
            // class is queued twice and the search ends even among cycles that do not include the
            // start.
            if (cameFrom.emplace(next, Step{at, &e}).second) queue.push_back(next);
        }
    }
    return {};
}

TEST(EveryGeneratedType, ARecursiveTypeReleasesAVeryDeepChainWithoutExhaustingTheStack)
{
    std::set<std::string> recursive;
    for (const ClassShape* shape : Shapes()) {
        std::vector<Step> cycle = CycleFrom(shape);
        if (cycle.empty()) continue;
        // The key joins the XML name to the part of the namespace after its last slash. Without a
        // slash rfind gives npos, npos + 1 wraps to 0, and the whole namespace is used.
        recursive.insert(std::string(shape->xmlName) + " " + std::string(shape->ns.substr(shape->ns.rfind('/') + 1)));
        // The root is one of the counted objects, so the chain has 59999 links below it.
        constexpr std::size_t kObjects = 60000;
        Census census;
        {
            soap::ScopedDestroyObserver observer(&Census::Observe, &census);
            Builder build(census);
            ObjectPtr root = build.New(*shape);
            TRemotable* at = root.get();
            // The steps repeat from the front once the cycle is used up, and because the last one
            // leads back to the start, the object at hand always has the class that the next step
            // belongs to. With two steps, n = 0, 1, 2 takes steps 0, 1, 0.
            for (std::size_t n = 0; census.made < kObjects; ++n) {
                const Step& step = cycle[n % cycle.size()];
                const ClassShape* next = HeldClass(*step.element);
                ObjectPtr child = build.New(*next);
                // The plain address has to be taken before the child is moved into its parent,
                // since the chain grows from it in the next round.
                TRemotable* childRaw = child.get();
                if (step.element->type.Array()) {
                    OwnedList items;
                    items.push_back(std::move(child));
                    soap::SetElement(*at, *step.element, std::move(items));
                } else {
                    soap::SetElement(*at, *step.element, std::move(child));
                }
                at = childRaw;
            }
            // Dropping the root releases the whole chain at this point, while the observer is
            // still counting.
            root.reset();
        }
        EXPECT_TRUE(census.alive.empty()) << NameOf(*shape);
        EXPECT_EQ(census.unknown, 0u) << NameOf(*shape);
    }
    // the trailers of a vehicle, a person's bank account holder, a border's other side
    for (const char* name : {"Veiculo Dominio.ObjetosDeValor.Embarcador.Frota", "Veiculo Dominio.ObjetosDeValor.WebService.Rest",
                             "Pessoa Dominio.ObjetosDeValor.Embarcador.Pessoas",
                             "DadosBancarios Dominio.ObjetosDeValor.Embarcador.Pessoas",
                             "Fronteira Dominio.ObjetosDeValor.Embarcador.Logistica"})
        EXPECT_TRUE(recursive.count(name)) << name;
}

}  // namespace
