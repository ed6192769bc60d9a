// What the bindings register at load, read back through the registries' lookups.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <thread>

#include "services/soap_bindings.h"
#include "soap/namespaces.h"
#include "soap/registry.h"
#include "soap_fixture/fixture_port.gen.h"
#include "soap_fixture/fixture_types.gen.h"
#include "soap_fixture/soap_bindings.gen.h"
#include "soap_gen/atm.gen.h"
#include "soap_gen/cep.gen.h"
#include "soap_gen/invoicecare.gen.h"
#include "soap_gen/mde.gen.h"
#include "soap_gen/pamcard.gen.h"
#include "soap_gen/safetrace.gen.h"
#include "soap_gen/soap_bindings.gen.h"
#include "soap_gen/visilog.gen.h"

namespace {

using soap::InvRegistry;
using soap::RemClassRegistry;

// Builds the full namespace that the lookups expect from the short contract name.
std::string DataContract(std::string_view name) { return std::string(soap::kDataContractBase) + std::string(name); }

// These tests share the process-wide registries and only read them, so they do not depend on each
// other's order.
class Registered : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. Calling it again elsewhere in the process is
    // harmless, as the first test below checks.
    static void SetUpTestSuite() { soap::RegisterAllBindings(); }
};

TEST_F(Registered, RegistrationRunsOnceWhoeverCallsIt)
{
    // Taken after the suite's own registration, so any growth after the threads finish would mean
    // that the bindings were registered twice.
    std::size_t types = RemClassRegistry().Count(), intfs = InvRegistry().Count();
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back([] { soap::RegisterAllBindings(); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(RemClassRegistry().Count(), types);
    EXPECT_EQ(InvRegistry().Count(), intfs);

    // Fresh registries filled directly must reach the same counts, which shows that the shared
    // ones hold one full set, with nothing missing or doubled.
    soap::TInvokableClassRegistry inv;
    soap::TRemotableTypeRegistry rem;
    ws::RegisterBindings(inv, rem);
    EXPECT_EQ(rem.Count(), types);
    EXPECT_EQ(inv.Count(), intfs);
}

TEST_F(Registered, BindingsRegisterInTheModulesLoadOrder)
{
    auto order = ws::RegisterBindingsOrder();
    EXPECT_EQ(std::vector<std::string_view>(order.begin(), order.end()),
              (std::vector<std::string_view>{"WS_CEP", "WSIntegracaoRavex", "WSIntegracaoSafeTrace", "WSCargas",
                                             "WSNFe", "WSCTe", "WSMDFe", "InvoiceCareServices1", "WS_MDE",
                                             "U_RoterizacaoVisilogWS", "WS_PamCard", "U_AverbacaoSeguroATM"}));
    // Maps a binding to its position in the load order, for instance WS_CEP to 0 and WSCargas to
    // 3.
    std::map<std::string_view, std::size_t> rank;
    for (std::size_t i = 0; i < order.size(); ++i) rank[order[i]] = i;
    // Types and interfaces live in separate registries, so their entries are merged here. This
    // relies on `seq` being comparable across the two.
    std::vector<std::pair<std::uint64_t, std::string_view>> seen;
    for (const auto& e : RemClassRegistry().Entries()) seen.emplace_back(e.seq, e.info->binding);
    for (const auto& e : InvRegistry().Entries()) seen.emplace_back(e.seq, e.intf->binding);
    // Pairs sort by sequence number first, which restores the overall order of registration.
    std::sort(seen.begin(), seen.end());
    // Neighbours may share a binding, hence less-or-equal, but the rank may never drop back to an
    // earlier binding. A binding absent from the order makes `at` throw and fails the test.
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_LE(rank.at(seen[i - 1].second), rank.at(seen[i].second)) << seen[i].second;

    std::map<std::string_view, int> enums;
    for (const auto& e : RemClassRegistry().Entries())
        if (e.info->kind == soap::TypeKind::Enum) ++enums[e.info->binding];
    // A binding without enumerations never gets a key, so comparing whole maps also proves that
    // the other bindings register none. The counts are entries, 235 in total, not distinct
    // enumerations.
    EXPECT_EQ(enums, (std::map<std::string_view, int>{{"WSCargas", 91}, {"WSNFe", 50}, {"WSCTe", 62}, {"WSMDFe", 32}}));
}

TEST_F(Registered, ALookupFindsTheLoadPortsCopyAndEveryCopyWritesTheSameNames)
{
    const auto& rem = RemClassRegistry();
    std::string ns = DataContract("Dominio.Enumeradores");
    // Several bindings register this XML name. The lookup answers with the copy from WSCargas, the
    // earliest in load order of the four bindings that register enumerations.
    const soap::TypeInfo* found = rem.URIToInfo(ns, "UnidadeMedida");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->binding, "WSCargas");
    EXPECT_EQ(found->name, "UnidadeMedida2");
    EXPECT_EQ(rem.URIToInfo(ns, "UnidadeMedida2"), nullptr);  // a class name is no XML name
    // Names are compared with their case.
    EXPECT_EQ(rem.URIToInfo(ns, "unidadeMedida"), nullptr);
    // The namespace is part of the key, so the same local name under a different contract
    // namespace finds nothing.
    EXPECT_EQ(rem.URIToInfo(DataContract("Dominio.ObjetosDeValor.Enumerador"), "UnidadeMedida"), nullptr);

    // Collects class name and external name in registration order. The external name is empty
    // where the class name already equals the XML name.
    std::vector<std::pair<std::string_view, std::string_view>> copies;
    for (const auto& e : rem.Entries()) {
        if (e.XmlName() != "UnidadeMedida" || e.ns != ns) continue;  // the CT-e contract is another type
        copies.emplace_back(e.name, e.ext);
        // The way back from a type to its qualified name must agree for each copy, whichever class
        // name it carries, or the copies would write different XML.
        EXPECT_EQ(rem.InfoToURI(*e.info), (soap::QName{ns, "UnidadeMedida"})) << e.info->binding;
    }
    // Two bindings each register a numbered class, which needs the external name, followed by a
    // plainly named one, which does not.
    EXPECT_EQ(copies, (std::vector<std::pair<std::string_view, std::string_view>>{
                          {"UnidadeMedida2", "UnidadeMedida"}, {"UnidadeMedida", ""},
                          {"UnidadeMedida2", "UnidadeMedida"}, {"UnidadeMedida", ""}}));

    const soap::TypeInfo* days = rem.URIToInfo(DataContract("Dominio.ObjetosDeValor.Embarcador.Enumeradores"),
                                               "ArrayOfDiaSemana");
    ASSERT_NE(days, nullptr);
    // The cast relies on the entry being an array type. `Enum()` is tested for null before use,
    // since an item need not be an enumeration.
    const auto* item = static_cast<const soap::ArrayInfo*>(days)->shape->item.Enum();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->xmlName, "DiaSemana");
    const soap::ClassInfo* request = rem.URIToClass("http://webservice.pamcard.example/", "requestTO");
    ASSERT_NE(request, nullptr);
    // Here the items of the list carry the same name as the element that holds them.
    EXPECT_EQ(rem.GetArrayItemName(*request, "fields"), "fields");
    // The class lookup answers null for a registered type that is not a class, while the general
    // lookup still finds it. Code that may meet arrays or enumerations has to use the general one.
    EXPECT_EQ(rem.URIToClass(std::string(soap::kSerializationArraysNamespace), "ArrayOfstring"), nullptr);
    EXPECT_NE(rem.URIToInfo(std::string(soap::kSerializationArraysNamespace), "ArrayOfstring"), nullptr);
}

TEST_F(Registered, EveryEnumerationValueConvertsNameToOrdinalAndBack)
{
    // Copies that share one shape collapse to a single pointer, which is how the 235 enumeration
    // entries come down to 105 shapes.
    std::set<const soap::EnumShape*> shapes;
    for (const auto& e : RemClassRegistry().Entries())
        if (e.info->kind == soap::TypeKind::Enum) shapes.insert(static_cast<const soap::EnumInfo*>(e.info)->shape);
    ASSERT_EQ(shapes.size(), 105u);
    std::size_t values = 0;
    for (const soap::EnumShape* s : shapes) {
        for (std::size_t i = 0; i < s->Count(); ++i) {
            // The index is below the count, so the optional must hold a name. Ordinals run from 0
            // without gaps.
            std::string_view name = *s->Name(static_cast<std::int32_t>(i));
            EXPECT_EQ(s->Value(name), static_cast<std::int32_t>(i)) << s->xmlName << "." << name;
        }
        EXPECT_EQ(s->Value("NoSuchValue"), std::nullopt);
        // The count itself is the first ordinal out of range, which catches an off-by-one in the
        // bounds check.
        EXPECT_EQ(s->Name(static_cast<std::int32_t>(s->Count())), std::nullopt);
        values += s->Count();
    }
    // Guards against shapes that are nearly empty, for which the loop above would pass while
    // checking little.
    EXPECT_GT(values, 105u * 2);

    // Matches the XML name alone, ignoring the namespace, and the set is ordered by address. A
    // case therefore needs a name that only one shape bears. An unknown name throws, so a typo in
    // the table fails the test.
    auto shape = [&](std::string_view name) -> const soap::EnumShape& {
        for (const soap::EnumShape* s : shapes)
            if (s->xmlName == name) return *s;
        throw std::runtime_error("no enumeration " + std::string(name));
    };
    // An empty ordinal means that the name must not convert at all.
    struct Case {
        const char* enumeration;
        const char* value;
        std::optional<std::int32_t> ordinal;
    };
    for (const Case& c : std::vector<Case>{
             {"TipoIntegracao", "NaoInformada", 0}, {"TipoIntegracao", "Deca", 116},
             {"TipoEmbarcacao", "Psv", 55}, {"TipoEmbarcacao", "LançamentoDeLinhas", 50},
             {"TipoEmbarcacao", "LancamentoDeLinhas", std::nullopt}, {"TipoContaBanco", "Poupança", 2},
             {"TipoContaBanco", "Poupanca", std::nullopt}, {"DiaSemana", "Domingo", 0}, {"DiaSemana", "Sabado", 6},
             {"TipoCarroceria", "Aberta", 1}, {"TipoRodado", "Aberta", std::nullopt}, {"SituacaoCarga", "Anulada", 14},
             {"SituacaoCarga", "Todas", 15}, {"SituacaoCarga", "PermiteCTeManual", 16},
             {"ParametroRateioFormula", "todos", 0}, {"ParametroRateioFormula", "Todos", std::nullopt},
             {"TipoPropostaMultimodal", "TAkePayCabotagem", 6}, {"TipoPropostaMultimodal", "TakePayFeeder", 5},
             {"SituacaoDigitalizacaoCanhoto", "AgAprovocao", 2}, {"FormaAverbacaoCTE", "Definitiva", 0},
             {"TipoComponenteFrete", "ValorKM", 8}, {"OrgaoEmissorRG", "SEJUSP", 16}})
        EXPECT_EQ(shape(c.enumeration).Value(c.value), c.ordinal) << c.enumeration << "." << c.value;
    // One more than the last ordinal in the table: "Deca" is 116, and "Psv" is 55 in the
    // enumeration checked next.
    EXPECT_EQ(shape("TipoIntegracao").Count(), 117u);
    EXPECT_EQ(shape("TipoEmbarcacao").Count(), 56u);
}

// The interface is referenced by its static description, not copied, because the registry looks it
// up through that object.
struct ActionCase {
    const soap::InterfaceInfo* intf;
    const char* operation;
    const char* action;
};

TEST_F(Registered, SoapActionsFollowEachInterfacesTemplate)
{
    // The cases cover three forms: a urn with the operation after "#", a URL ending in the
    // operation, and an empty action. An empty result is thus a valid answer for a known
    // operation, not a sign of a failed lookup.
    for (const ActionCase& c : std::vector<ActionCase>{
             {&ws::U_KVR_IKVRCep::IKVRCep::info, "ConsultaCep", "urn:U_KVR-IKVRCep#ConsultaCep"},
             {&ws::U_KVR_IKVR::IKVR::info, "XmlArmazenado", "urn:U_KVR-IKVR#XmlArmazenado"},
             {&ws::tempuri::InvoiceCareServicesSoap::info, "ObterDadosNFe", "http://tempuri.org/ObterDadosNFe"},
             {&ws::tempuri::VisiLog_Rotas_PRO_WSSoap::info, "getRotasPer", "http://tempuri.org/getRotasPer"},
             {&ws::ATMWebSvr::ATMWebSvrPortType::info, "averbaATM", "urn:ATMWebSvr#averbaATM"},
             {&ws::safetrace::LeitorCarnesWS::info, "xml", ""},
             {&ws::pamcard::WSTransacional::info, "execute", ""}})
        EXPECT_EQ(InvRegistry().GetActionURIOfInfo(*c.intf, c.operation), c.action) << c.intf->name;
}

TEST_F(Registered, ThePaymentCardPortNamesItsResultAndQualifiesNothing)
{
    const auto& port = ws::pamcard::WSTransacional::info;
    auto m = InvRegistry().GetMethodInfo(port, "execute");
    ASSERT_TRUE(m);
    // The options text is kept as registered, and the return name checked next agrees with the
    // name written inside it.
    EXPECT_EQ(m->options, R"([ReturnName="return"])");
    EXPECT_EQ(m->returnName, "return");
    // The operation is both optional and unqualified, whereas its argument and its result below
    // are only unqualified.
    EXPECT_EQ(m->flags, soap::efOptional | soap::efUnqualified);
    auto arg = InvRegistry().GetParamInfo(port, "execute", "arg0");
    ASSERT_TRUE(arg);
    EXPECT_EQ(arg->options, "");
    EXPECT_EQ(arg->flags, soap::efUnqualified);
    // The result is looked up like a parameter, under its return name. With the default naming it
    // would have been "executeResult", in the manner of "AdicionarCargaResult" on the fixture
    // port.
    auto result = InvRegistry().GetParamInfo(port, "execute", "return");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->itemName, "fields");
    EXPECT_EQ(result->flags, soap::efUnqualified);
    auto options = InvRegistry().GetInvokeOptions(port)->List();
    // Searches the list because the port may carry other options too; only the presence of this
    // one matters.
    EXPECT_NE(std::find(options.begin(), options.end(), soap::TIntfInvokeOption::ioDocument), options.end());
    EXPECT_EQ(InvRegistry().GetNamespace(port), "http://webservice.pamcard.example/");
}

TEST_F(Registered, RegistrationOnlyInterfacesRegisterNoOperationOrParameter)
{
    std::map<std::string_view, std::vector<std::string>> documentStyle;
    // the payment-card port and the transport-management ports register their operations
    const std::set<std::string_view> registering{"WS_PamCard", "WSCargas", "WSNFe", "WSCTe", "WSMDFe"};
    for (const auto& e : InvRegistry().Entries()) {
        // Skips the bindings that do register operations, since the checks below would fail for
        // them.
        if (registering.count(e.intf->binding)) continue;
        for (const auto& op : e.operations) {
            // The entry still lists its operations, because they come from the interface's
            // declaration. `declared` and `registered` are separate marks, and here only the first
            // may be set.
            EXPECT_TRUE(op.info.declared);
            EXPECT_FALSE(op.info.registered) << e.intf->name << "." << op.info.name;
            for (const auto& p : op.params) EXPECT_FALSE(p.registered) << op.info.name << "." << p.name;
        }
        // Compares two booleans, so it checks both directions: the five named interfaces must lack
        // the document option, and every other interface reaching this point must have it.
        EXPECT_EQ(e.options.Has(soap::TIntfInvokeOption::ioDocument),
                  e.intf->name != "IKVRCep" && e.intf->name != "IKVR" && e.intf->name != "ATMWebSvrPortType" &&
                      e.intf->name != "SiviraFullWebServiceHttpGet" && e.intf->name != "SiviraFullWebServiceHttpPost")
            << e.intf->name;
    }
    // Read straight from the static declaration, without the registry. The size is asserted before
    // indexing, because a missing operation would otherwise lead to an access out of bounds.
    const auto& atm = ws::ATMWebSvr::ATMWebSvrPortType::info;
    ASSERT_EQ(atm.operations.size(), 7u);
    const soap::OperationDecl& averba = atm.operations[4];
    EXPECT_EQ(averba.name, "averbaATM");
    ASSERT_EQ(averba.params.size(), 49u);
    // Position matters as well as name: these are the declared places of the first three
    // arguments.
    EXPECT_EQ(averba.params[0].name, "usuario");
    EXPECT_EQ(averba.params[1].name, "senha");
    EXPECT_EQ(averba.params[2].name, "codatm");
    EXPECT_TRUE(std::any_of(averba.params.begin(), averba.params.end(),
                            [](const soap::ParamDecl& p) { return p.name == "ValorContainner"; }));
    const soap::OperationDecl& stored = ws::U_KVR_IKVR::IKVR::info.operations[7];
    EXPECT_EQ(stored.name, "XmlArmazenado");
    EXPECT_EQ(stored.result.kind, soap::XSKind::UnsignedByte);  // one byte, not an array
    const soap::OperationDecl& apply = ws::U_KVR_IKVRCep::IKVRCep::info.operations[0];
    // Direction is part of the declaration: the fourth parameter travels both ways and the fifth
    // only comes back.
    EXPECT_EQ(apply.params[3].name, "OwnerData");
    EXPECT_EQ(apply.params[3].dir, soap::ParamDir::InOut);
    EXPECT_EQ(apply.params[4].dir, soap::ParamDir::Out);
    EXPECT_EQ(ws::U_KVR_IKVRCep::IKVRCep::info.operations[6].result.kind, soap::XSKind::None);
    // A named simple type: its values are strings, yet the type has a namespace of its own, so it
    // must not be reduced to a plain string.
    const soap::TypeRef& listing = ws::tempuri::InvoiceCareServicesSoap::info.operations[1].result;
    EXPECT_EQ(listing.Simple()->base, soap::XSKind::String);
    EXPECT_EQ(listing.ns, soap::kServiceTargetNamespace);
}

// Every contract class of the bindings and fixtures: a new object has no flag set,
// and setting an element's new value sets exactly that element's flag.
void CheckFlags(const soap::TRemotableTypeRegistry& registry, std::size_t& checked)
{
    for (const auto& e : registry.Entries()) {
        // Enumerations and arrays have no elements with flags. This check is also what makes the
        // cast on the next line valid.
        if (e.info->kind != soap::TypeKind::Contract) continue;
        const soap::ClassShape& shape = *static_cast<const soap::ClassInfo*>(e.info)->shape;
        for (std::size_t i = 0; i < shape.elements.size(); ++i) {
            // A new object for each element, so that a flag set in an earlier round cannot hide a
            // wrong one in this round.
            soap::ObjectPtr object = shape.create();
            // A fatal assertion returns from this function only, and needs it to return void. That
            // is why the count goes back through a reference.
            ASSERT_EQ(object->Shape(), &shape);
            // A required element counts as specified from the start, so only optional ones can
            // show an unset flag.
            for (const soap::ElementInfo& el : shape.elements)
                EXPECT_EQ(soap::IsSpecified(*object, el), !el.IsOptional()) << shape.xmlName << "." << el.name;
            const soap::ElementInfo& target = shape.elements[i];
            // Even a zero or empty value must set the flag: being specified depends on the
            // assignment, not on the content.
            soap::SetElement(*object, target, soap::NewValue(target.type));
            // With optional A and B and required C, setting A must give true, false, true. Looking
            // at all the elements also catches a setter that raises a neighbour's flag.
            for (const soap::ElementInfo& el : shape.elements)
                EXPECT_EQ(soap::IsSpecified(*object, el), !el.IsOptional() || &el == &target)
                    << shape.xmlName << "." << target.name << " / " << el.name;
            // Counts elements, not classes; a contract without elements adds nothing.
            ++checked;
        }
    }
}

TEST_F(Registered, ANewContractHasNoFlagAndAZeroValueSetsExactlyItsElementsFlag)
{
    std::size_t checked = 0;
    CheckFlags(RemClassRegistry(), checked);
    // The fixture bindings go into local registries, so the shared ones keep the counts that other
    // tests compare.
    soap::TInvokableClassRegistry inv;
    soap::TRemotableTypeRegistry rem;
    wstest::RegisterFixtureBindings(inv, rem);
    CheckFlags(rem, checked);
    // Without this floor, empty registries would let the test pass with nothing checked.
    EXPECT_GT(checked, 50u);
}

// Unlike the suite above, each test gets its own registries, holding the fixture bindings and
// nothing else. Exact entry counts and lists can therefore be expected.
class Fixture : public ::testing::Test {
protected:
    void SetUp() override { wstest::RegisterFixtureBindings(inv, rem); }
    soap::TInvokableClassRegistry inv;
    soap::TRemotableTypeRegistry rem;
};

TEST_F(Fixture, AComplexTypeIsFoundAsItsTypeClassFromTheFirstBinding)
{
    std::string ns = DataContract("Teste.Frota");
    // Four entries share this qualified name, as the list below shows. The lookup returns the
    // first registered, which is the type class and not the element class.
    const soap::ClassInfo* veiculo = rem.URIToClass(ns, "Veiculo");
    ASSERT_NE(veiculo, nullptr);
    EXPECT_EQ(veiculo->binding, "TestFirst");
    EXPECT_EQ(veiculo->name, "Veiculo2");
    EXPECT_EQ(veiculo->parent, nullptr);
    std::vector<std::string> names;
    // Turns each entry into text such as "TestFirst:Veiculo2/ext", where the suffix means that an
    // external name was needed. The order is that of registration: within each binding the type
    // class precedes its element class.
    for (const auto& e : rem.Entries())
        if (e.ns == ns && e.XmlName() == "Veiculo")
            names.push_back(std::string(e.info->binding) + ":" + std::string(e.name) + (e.ext.empty() ? "" : "/ext"));
    EXPECT_EQ(names, (std::vector<std::string>{"TestFirst:Veiculo2/ext", "TestFirst:Veiculo", "TestSecond:Veiculo5/ext",
                                                "TestSecond:Veiculo"}));

    // A numbered element class is registered under its class name, with the XML name.
    for (const auto& e : rem.Entries()) {
        if (e.name == "Produto2") {
            EXPECT_EQ(e.ext, "Produto");
        }
    }

    // The element class shares the item names of its type class.
    for (const auto& e : rem.Entries())
        if (e.info->kind == soap::TypeKind::Contract && e.name == "Veiculo") {
            // The kind test above makes this cast valid, since only a contract's info is a
            // ClassInfo with elements.
            const auto& element = static_cast<const soap::ClassInfo&>(*e.info);
            EXPECT_EQ(rem.GetArrayItemName(element, "Reboques"), "Veiculo");
            // The empty optional tells the caller that no separate external name is recorded for
            // this property.
            EXPECT_EQ(rem.GetExternalPropName(element, "Placa"), std::nullopt);
        }
    // Starts from an object instead of a type description; the element class must resolve to the
    // same qualified name as the type class.
    wstest::Teste_Frota::Veiculo element;
    EXPECT_EQ(rem.ClassToURI(element), (soap::QName{ns, "Veiculo"}));
}

TEST_F(Fixture, APortRegistersByTheTransportRule)
{
    const auto& port = wstest::tempuri::IPorto::info;
    EXPECT_EQ(inv.GetActionURIOfInfo(port, "AdicionarCarga"), "http://tempuri.org/IPorto/AdicionarCarga");
    auto m = inv.GetMethodInfo(port, "AdicionarCarga");
    EXPECT_EQ(m->returnName, "AdicionarCargaResult");
    EXPECT_EQ(m->flags, 5u);
    // `item` is empty for parameters that are not arrays.
    struct Case {
        const char* op;
        const char* param;
        std::string ns;
        const char* item;
        std::uint32_t flags;
    };
    // Namespace and flags vary independently. "inicio" and "valor" have neither, "forma" has a
    // namespace but no flags, "filtro" has a flag but no namespace, and "carga" has both. The
    // array parameters also name their items, "int" for a list of scalars and "Pedido" for a list
    // of objects. The result again appears under its return name.
    for (const Case& c : std::vector<Case>{
             {"AdicionarCarga", "carga", DataContract("Teste.Carga"), "", 4},
             {"AdicionarCarga", "AdicionarCargaResult", DataContract("Teste.WebService"), "", 4},
             {"BuscarCargas", "inicio", "", "", 0},
             {"BuscarCargas", "filtro", "", "", 4},
             {"AgruparCargas", "ProtocoloCargas", std::string(soap::kSerializationArraysNamespace), "int", 4},
             {"Averbar", "forma", DataContract("Teste.Enumeradores"), "", 0},
             {"Averbar", "valor", "", "", 0},
             {"VincularPedidos", "pedidos", DataContract("Teste.Carga"), "Pedido", 4}}) {
        auto p = inv.GetParamInfo(port, c.op, c.param);
        // Stops at the first unknown parameter, because the optional is dereferenced right after.
        ASSERT_TRUE(p) << c.op << "." << c.param;
        EXPECT_EQ(p->ns, c.ns) << c.param;
        EXPECT_EQ(p->itemName, c.item) << c.param;
        EXPECT_EQ(p->flags, c.flags) << c.param;
    }
    // Kept in a local so that the reference taken into it below stays valid.
    auto entries = inv.Entries();
    ASSERT_EQ(entries.size(), 1u);
    const auto& buscar = entries[0].operations[1];
    // A parameter is registered when there is something to say about it. One without namespace,
    // item name or flags is only declared, while a namespace alone is enough, as the last check
    // shows.
    EXPECT_FALSE(buscar.params[0].registered);  // an int: never nil, no registration
    EXPECT_TRUE(buscar.params[2].registered);
    EXPECT_TRUE(entries[0].operations[3].params[0].registered);  // forma: registered with no flags
}

}  // namespace
