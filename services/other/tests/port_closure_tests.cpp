// Every binding registers exactly the types that its ports' operations reach through
// parameters, results, elements and array items (each contract with its element
// class), and nothing else; read from the registries and the shapes alone. A binding
// whose port is not written yet is left out.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "services/soap_bindings.h"
#include "soap/registry.h"

namespace {

const void* ShapeOf(const soap::TypeInfo& info)
{
    switch (info.kind) {
    case soap::TypeKind::Contract: return static_cast<const soap::ClassInfo&>(info).shape;
    case soap::TypeKind::Array: return static_cast<const soap::ArrayInfo&>(info).shape;
    case soap::TypeKind::Enum: return static_cast<const soap::EnumInfo&>(info).shape;
    case soap::TypeKind::Simple: return static_cast<const soap::SimpleInfo&>(info).shape;
    }
    return nullptr;
}

// The shapes that a port's operations reach; an element class reaches its type class.
void Reach(const soap::TypeRef& root, std::set<const void*>& seen)
{
    std::vector<soap::TypeRef> stack{root};
    while (!stack.empty()) {
        soap::TypeRef t = stack.back();
        stack.pop_back();
        if (!t.IsRegistered() || !seen.insert(t.shape).second) continue;
        if (const soap::ClassShape* c = t.Class()) {
            for (const soap::ElementInfo& e : c->elements) stack.push_back(e.type);
            if (c->base) stack.push_back({soap::XSKind::Contract, c->base->xmlName, c->base->ns, c->base});
        } else if (const soap::ArrayShape* a = t.Array()) {
            stack.push_back(a->item);
        }
    }
}

std::string Describe(const std::set<const void*>& shapes, const std::map<const void*, std::string>& names)
{
    std::string out;
    for (const void* s : shapes) out += (out.empty() ? "" : ", ") + (names.count(s) ? names.at(s) : "(unregistered)");
    return out;
}

TEST(Ports, EachBindingRegistersExactlyWhatItsOperationsReach)
{
    soap::RegisterAllBindings();
    std::map<std::string_view, std::set<const void*>> reached, registered;
    std::map<const void*, std::string> names;
    for (const auto& e : soap::InvRegistry().Entries())
        for (const soap::OperationDecl& op : e.intf->operations) {
            for (const soap::ParamDecl& p : op.params) Reach(p.type, reached[e.intf->binding]);
            Reach(op.result, reached[e.intf->binding]);
        }
    std::size_t entries = 0;
    for (const auto& e : soap::RemClassRegistry().Entries()) {
        const void* shape = ShapeOf(*e.info);
        EXPECT_TRUE(registered[e.info->binding].insert(shape).second) << e.info->binding << " " << e.name << " twice";
        names[shape] = std::string(e.XmlName()) + " (" + std::string(e.name) + ")";
        ++entries;
    }
    EXPECT_GT(entries, 0u);
    for (auto& [binding, shapes] : reached) {
        // each reached contract brings its element class, registered after it
        for (const auto& e : soap::RemClassRegistry().Entries())
            if (e.info->binding == binding && e.info->kind == soap::TypeKind::Contract)
                if (const auto* parent = static_cast<const soap::ClassInfo*>(e.info)->parent;
                    parent && shapes.count(parent->shape))
                    shapes.insert(ShapeOf(*e.info));
        std::set<const void*> missing, extra;
        for (const void* s : shapes)
            if (!registered[binding].count(s)) missing.insert(s);
        for (const void* s : registered[binding])
            if (!shapes.count(s)) extra.insert(s);
        EXPECT_TRUE(missing.empty()) << binding << " reaches but does not register: " << Describe(missing, names);
        EXPECT_TRUE(extra.empty()) << binding << " registers but does not reach: " << Describe(extra, names);
    }
    EXPECT_TRUE(reached.count("WSIntegracaoRavex"));
}

}  // namespace
