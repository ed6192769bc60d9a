/*
 * Checks the type registry, the interface registry, their joint JSON dump and the enumeration
 * lookup against constant tables. The tables describe one XML type twice, for bindings A and B,
 * and RegisterA and RegisterB load them into a registry local to the test, so nothing carries over
 * between tests. Type lookups are compared by address, which shows which of two entries with the
 * same XML name was found. The last test reads from three threads while the main one registers.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "soap/access.h"
#include "soap/registry.h"
#include "soap/registry_dump.h"

namespace {

using soap::ClassInfo;
using soap::TypeKind;

// Two bindings carrying a copy each of one complex type, and an array and an enumeration.
class Probe : public soap::TRemotable {
public:
    static const soap::ClassShape shape;
    // The infos of both bindings share this shape, so an object alone does not tell A from B.
    const soap::ClassShape* Shape() const noexcept override { return &shape; }
};
constinit const soap::ClassShape Probe::shape{"Probe", "urn:a", {}, &soap::Create<Probe>, nullptr};
constinit const soap::ClassShape kProbeElementShape{"Probe", "urn:a", {}, nullptr, &Probe::shape};

// The class name differs from the XML name Probe, so a lookup that mixed up the two would show.
constinit const ClassInfo kProbeA{{TypeKind::Contract, "Probe2", "A"}, &Probe::shape, nullptr};
// The last pointer leads to the type class of the same binding; item names registered there are
// found through it.
constinit const ClassInfo kProbeElemA{{TypeKind::Contract, "Probe", "A"}, &kProbeElementShape, &kProbeA};
constinit const ClassInfo kProbeB{{TypeKind::Contract, "Probe3", "B"}, &Probe::shape, nullptr};
constinit const ClassInfo kProbeElemB{{TypeKind::Contract, "Probe", "B"}, &kProbeElementShape, &kProbeB};

constexpr std::string_view kColours[] = {"Red", "Green"};
// Ordinals sorted by name: Green (1) comes before Red (0). A colour added to kColours needs its
// ordinal here, at its sorted place.
constexpr std::uint16_t kColoursByName[] = {1, 0};
constinit const soap::EnumShape kColourShape{"Colour", "urn:a", kColours, kColoursByName};
constinit const soap::EnumInfo kColourA{{TypeKind::Enum, "Colour", "A"}, &kColourShape};
constinit const soap::ArrayShape kArrayShape{"ArrayOfProbe", "urn:a", {soap::XSKind::Contract, "Probe", "urn:a", &Probe::shape}};
constinit const soap::ArrayInfo kArrayA{{TypeKind::Array, "ArrayOfProbe", "A"}, &kArrayShape};

// Adds four entries and one item name. The type class goes in before the element class because
// both have the XML name Probe and the first one registered answers URIToClass. The item name
// follows its class, since one given earlier is dropped.
void RegisterA(soap::TRemotableTypeRegistry& r)
{
    r.RegisterXSClass(kProbeA, "urn:a", "Probe2", "Probe");
    r.RegisterExternalPropName(kProbeA, "Items", R"([ArrayItemName="Probe"])");
    // Without a fourth argument the XML name is the name itself, and the dump writes a null ext.
    r.RegisterXSClass(kProbeElemA, "urn:a", "Probe");
    r.RegisterXSInfo(kArrayA, "urn:a", "ArrayOfProbe");
    r.RegisterXSInfo(kColourA, "urn:a", "Colour");
}

// Adds two entries under an XML name that A also uses. After RegisterA a lookup by name does not
// reach them, but ClassToURI still answers for them.
void RegisterB(soap::TRemotableTypeRegistry& r)
{
    r.RegisterXSClass(kProbeB, "urn:a", "Probe3", "Probe");
    r.RegisterXSClass(kProbeElemB, "urn:a", "Probe");
}

TEST(TypeRegistry, LookupByNamespaceAndXmlNameIsExactAndTheFirstRegistrationWins)
{
    soap::TRemotableTypeRegistry r;
    RegisterA(r);
    RegisterB(r);
    EXPECT_EQ(r.URIToClass("urn:a", "Probe"), &kProbeA);  // the type class, not the element class
    EXPECT_EQ(r.URIToInfo("urn:a", "Colour"), &kColourA);
    EXPECT_EQ(r.URIToClass("urn:a", "Colour"), nullptr);  // an enumeration is no class
    // Names are neither folded nor trimmed: another case in either part, or a trailing space, is a
    // miss.
    EXPECT_EQ(r.URIToClass("urn:a", "probe"), nullptr);
    EXPECT_EQ(r.URIToClass("urn:A", "Probe"), nullptr);
    EXPECT_EQ(r.URIToClass("urn:a", "Probe2"), nullptr);  // the class name is no XML name
    EXPECT_EQ(r.URIToClass("urn:a ", "Probe"), nullptr);

    // Each copy writes the same names.
    EXPECT_EQ(r.ClassToURI(kProbeB), (soap::QName{"urn:a", "Probe"}));
    EXPECT_EQ(r.ClassToURI(kProbeElemB), (soap::QName{"urn:a", "Probe"}));
    EXPECT_EQ(r.InfoToURI(kArrayA), (soap::QName{"urn:a", "ArrayOfProbe"}));
    Probe object;
    EXPECT_EQ(r.ClassToURI(object), (soap::QName{"urn:a", "Probe"}));
    EXPECT_EQ(r.InfoToURI(kArrayA), (soap::QName{"urn:a", "ArrayOfProbe"}));
    soap::TRemotableTypeRegistry empty;
    // The shape carries a name and a namespace of its own, but they do not stand in for a missing
    // registration.
    EXPECT_EQ(empty.ClassToURI(kProbeA), std::nullopt);
}

TEST(TypeRegistry, ASecondRegistrationOfAClassUnderTheSameNameIsIgnored)
{
    soap::TRemotableTypeRegistry r;
    RegisterA(r);
    std::size_t n = r.Count();
    RegisterA(r);
    // A duplicate is told by the class and its Name together, not by the URI. The pair kProbeA and
    // Probe2 is already there, so the new URI is dropped and the count stays at 4; with the Name
    // ProbeAgain it becomes 5.
    r.RegisterXSClass(kProbeA, "urn:other", "Probe2", "Other");
    EXPECT_EQ(r.Count(), n);
    EXPECT_EQ(r.URIToClass("urn:other", "Other"), nullptr);
    r.RegisterXSClass(kProbeA, "urn:other", "ProbeAgain", "Other");  // another Name: a new entry
    EXPECT_EQ(r.Count(), n + 1);
    EXPECT_EQ(r.URIToClass("urn:other", "Other"), &kProbeA);
    EXPECT_EQ(r.ClassToURI(kProbeA), (soap::QName{"urn:a", "Probe"}));  // still its own first entry
}

TEST(TypeRegistry, ItemNamesComeFromTheClassOrItsAncestorsAndAreLostBeforeTheClassIsRegistered)
{
    soap::TRemotableTypeRegistry r;
    // kProbeB has no entry yet, so this text is dropped, and registering the class afterwards does
    // not bring it back.
    r.RegisterExternalPropName(kProbeB, "Items", R"([ArrayItemName="Lost"])");
    RegisterA(r);
    RegisterB(r);
    EXPECT_EQ(r.GetExternalPropName(kProbeA, "Items"), R"([ArrayItemName="Probe"])");
    // Only the value is returned here, where GetExternalPropName gives the whole bracketed text.
    EXPECT_EQ(r.GetArrayItemName(kProbeElemA, "Items"), "Probe");  // shared with the type class
    EXPECT_EQ(r.GetExternalPropName(kProbeB, "Items"), std::nullopt);
    EXPECT_EQ(r.GetExternalPropName(kProbeA, "items"), std::nullopt);
    // The element class finds the name by lookup, not through a copy: one record exists, held
    // under the type class.
    ASSERT_EQ(r.ItemNames().size(), 1u);
    EXPECT_EQ(r.ItemNames()[0].cls, &kProbeA);
}

constexpr soap::ParamDecl kAddParams[] = {{"carga", {}, soap::ParamDir::In}, {"protocolo", {}, soap::ParamDir::In}};
constexpr soap::OperationDecl kOps[] = {{"Adicionar", kAddParams, {}}, {"Buscar", {}, {}}};
constinit const soap::InterfaceInfo kPort{"IPort", "A", kOps};
constinit const soap::InterfaceInfo kOtherPort{"IOther", "A", kOps};

TEST(InvokableRegistry, RegistersOperationsAndParametersWithoutRegardToCase)
{
    soap::TInvokableClassRegistry r;
    r.RegisterMethodInfo(kPort, "Adicionar", "", R"([ReturnName="x"])", 5);  // no entry yet: nothing
    r.RegisterInterface(kPort, "http://tempuri.org/", "utf-8");
    // The first registration keeps both its namespace and its encoding.
    r.RegisterInterface(kPort, "urn:ignored", "latin1");
    EXPECT_EQ(r.GetNamespace(kPort), "http://tempuri.org/");
    EXPECT_EQ(r.GetMethodInfo(kPort, "Adicionar")->flags, 0u);

    r.RegisterMethodInfo(kPort, "ADICIONAR", "", R"([ReturnName="AdicionarResult"])", 5);
    r.RegisterParamInfo(kPort, "adicionar", "CARGA", "", R"([Namespace="urn:x"])", 4);
    r.RegisterParamInfo(kPort, "Adicionar", "carga", "", R"([Namespace="urn:y"])", 1);
    // No declared parameter has this name, which is the ReturnName set above, so it is appended as
    // the third one with declared false.
    r.RegisterParamInfo(kPort, "Adicionar", "AdicionarResult", "", R"([Namespace="urn:r"])", 4);
    // An operation missing from kOps is created by registering a parameter for it.
    r.RegisterParamInfo(kPort, "Novo", "p", "", "", 8);

    auto m = r.GetMethodInfo(kPort, "adicionar");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->returnName, "AdicionarResult");
    EXPECT_EQ(m->flags, 5u);
    auto p = r.GetParamInfo(kPort, "Adicionar", "carga");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->ns, "urn:y");  // the options text is replaced
    EXPECT_EQ(p->flags, 5u);    // the flags are added
    EXPECT_EQ(r.GetParamInfo(kPort, "Adicionar", "protocolo")->flags, 0u);

    auto entries = r.Entries();
    ASSERT_EQ(entries.size(), 1u);
    const auto& ops = entries[0].operations;
    ASSERT_EQ(ops.size(), 3u);  // the two declared ones, then the one a registration added
    EXPECT_EQ(ops[0].info.name, "Adicionar");
    ASSERT_EQ(ops[0].params.size(), 3u);
    EXPECT_EQ(ops[0].params[2].name, "AdicionarResult");
    EXPECT_FALSE(ops[0].params[2].declared);
    EXPECT_FALSE(ops[1].info.registered);
    EXPECT_EQ(ops[2].info.name, "Novo");
    EXPECT_EQ(entries[0].encoding, "utf-8");
}

TEST(InvokableRegistry, SoapActionComesFromTheTemplateOrTheNamespace)
{
    soap::TInvokableClassRegistry r;
    EXPECT_EQ(r.GetActionURIOfInfo(kPort, "Buscar"), std::nullopt);
    r.RegisterInterface(kPort, "http://tempuri.org/", "utf-8");
    r.RegisterInterface(kOtherPort, "urn:U_KVR-IKVRCep", "utf-8");
    // With no template set, the action is the namespace, a # and the operation name.
    EXPECT_EQ(r.GetActionURIOfInfo(kOtherPort, "Buscar"), "urn:U_KVR-IKVRCep#Buscar");
    r.RegisterDefaultSOAPAction(kPort, "http://tempuri.org/IPort/%operationName%");
    EXPECT_EQ(r.GetActionURIOfInfo(kPort, "Buscar"), "http://tempuri.org/IPort/Buscar");
    r.RegisterDefaultSOAPAction(kOtherPort, "");
    EXPECT_EQ(r.GetActionURIOfInfo(kOtherPort, "Buscar"), "");

    r.RegisterInvokeOptions(kPort, soap::TIntfInvokeOption::ioDocument);
    // Only document was set by name; the other two come from registering the namespace and the
    // default action. The list does not follow the order of setting: has-namespace was set first
    // and stands last.
    auto options = r.GetInvokeOptions(kPort)->List();
    std::vector<std::string_view> names;
    for (auto o : options) names.push_back(soap::InvokeOptionName(o));
    EXPECT_EQ(names, (std::vector<std::string_view>{"document", "has-default-SOAP-action", "has-namespace"}));
}

TEST(RegistryDump, WritesOneJsonObjectPerEntryInRegistrationOrder)
{
    soap::TRemotableTypeRegistry types;
    soap::TInvokableClassRegistry intfs;
    intfs.RegisterInterface(kPort, "http://tempuri.org/", "");
    // Buscar declares no parameters, so r appears in the dump only through this call.
    intfs.RegisterParamInfo(kPort, "Buscar", "r", "", R"([Namespace="urn:x"])", 4);
    RegisterA(types);
    std::ostringstream out;
    soap::WriteRegistryDump(out, intfs, types);
    // A declared operation or parameter without a registration of its own has null flags, not 0.
    // The item name stands directly after its class, and the last object ends in a newline too.
    std::string expected =
        R"({"kind": "interface", "binding": "A", "name": "IPort", "ns": "http://tempuri.org/", "encoding": null, )"
        R"("action": null, "options": ["has-namespace"], "operations": [)"
        R"({"name": "Adicionar", "ext": null, "options": null, "flags": null, "params": [)"
        R"({"name": "carga", "ext": null, "options": null, "flags": null}, )"
        R"({"name": "protocolo", "ext": null, "options": null, "flags": null}]}, )"
        R"({"name": "Buscar", "ext": null, "options": null, "flags": null, "params": [)"
        R"({"name": "r", "ext": null, "options": "[Namespace=\"urn:x\"]", "flags": 4}]}]})"
        "\n"
        R"({"kind": "contract", "binding": "A", "ns": "urn:a", "name": "Probe2", "ext": "Probe", "xml": "Probe", "elements": []})"
        "\n"
        R"({"kind": "itemname", "binding": "A", "class": "Probe2", "element": "Items", "options": "[ArrayItemName=\"Probe\"]"})"
        "\n"
        R"({"kind": "element", "binding": "A", "ns": "urn:a", "name": "Probe", "ext": null, "xml": "Probe", "elements": []})"
        "\n"
        R"({"kind": "array", "binding": "A", "ns": "urn:a", "name": "ArrayOfProbe", "ext": null, "xml": "ArrayOfProbe", "item": {"name": "Probe", "ns": "urn:a"}})"
        "\n"
        R"({"kind": "enum", "binding": "A", "ns": "urn:a", "name": "Colour", "ext": null, "xml": "Colour", "values": ["Red", "Green"]})"
        "\n";
    EXPECT_EQ(out.str(), expected);
    EXPECT_EQ(soap::JsonString("a\"b\\c\x01 ç"), "\"a\\\"b\\\\c\\u0001 ç\"");
}

TEST(EnumShape, ConvertsBetweenOrdinalAndName)
{
    EXPECT_EQ(kColourShape.Value("Green"), 1);
    EXPECT_EQ(kColourShape.Value("Red"), 0);
    EXPECT_EQ(kColourShape.Value("green"), std::nullopt);
    EXPECT_EQ(kColourShape.Value(""), std::nullopt);
    EXPECT_EQ(kColourShape.Name(1), "Green");
    // Valid ordinals are 0 and 1; one past the end and a negative one give no name.
    EXPECT_EQ(kColourShape.Name(2), std::nullopt);
    EXPECT_EQ(kColourShape.Name(-1), std::nullopt);
}

TEST(TypeRegistry, LookupsFromOtherThreadsSeeWholeEntries)
{
    soap::TRemotableTypeRegistry r;
    std::atomic<bool> stop{false};
    std::atomic<int> seen{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t)
        readers.emplace_back([&] {
            while (!stop.load()) {
                // Null is a valid answer until the first entry is in. After that the answer must
                // stay kProbeA, also while RegisterB adds its own Probe.
                if (const ClassInfo* c = r.URIToClass("urn:a", "Probe")) {
                    EXPECT_EQ(c, &kProbeA);
                    EXPECT_EQ(r.ClassToURI(*c), (soap::QName{"urn:a", "Probe"}));
                    // Counts successful lookups only, so the wait below proves that the readers
                    // did find the entry.
                    seen.fetch_add(1);
                }
            }
        });
    RegisterA(r);
    RegisterB(r);
    while (seen.load() < 100) std::this_thread::yield();
    stop = true;
    // The readers hold r, stop and seen by reference, so they must end before these go out of
    // scope; destroying a joinable thread would also terminate the process.
    for (auto& t : readers) t.join();
    // Four entries from A and two from B; the item name is not counted.
    EXPECT_EQ(r.Count(), 6u);
}

}  // namespace
