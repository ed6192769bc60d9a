// The load port ICargas as WSCargas registers it, and its contracts written and read
// through the registries alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "registry_xml.h"
#include "services/soap_bindings.h"
#include "soap/namespaces.h"
#include "soap/registry.h"
#include "soap_gen/enumerations.gen.h"
#include "soap_gen/load_contracts.gen.h"
#include "soap_gen/load_port.gen.h"
#include "soap_gen/load_record.gen.h"
#include "soap_gen/people_places.gen.h"
#include "soap_gen/soap_bindings.gen.h"

namespace {

namespace carga = ws::Dominio_ObjetosDeValor_WebService_Carga;
namespace pessoas = ws::Dominio_ObjetosDeValor_Embarcador_Pessoas;
using ws::Dominio_ObjetosDeValor_Embarcador_Enumeradores::DiaSemana;

// The address of this object identifies the port: the lookup in Entry compares pointers, not
// names.
const soap::InterfaceInfo& Port() { return ws::tempuri::ICargas::info; }

std::string DataContract(std::string_view name) { return std::string(soap::kDataContractBase) + std::string(name); }
const std::string kCargaNs = DataContract("Dominio.ObjetosDeValor.WebService.Carga");

// Registration runs once, before the first test of the suite, and fills the process-wide
// registries that these tests then only read. Entry and Param must not be called earlier, because
// Entry keeps the list it sees the first time.
class LoadPort : public ::testing::Test {
protected:
    static void SetUpTestSuite() { soap::RegisterAllBindings(); }

    static const soap::TInvokableClassRegistry::Entry& Entry()
    {
        // The list is static so that the returned reference, and the pointers that Param takes
        // from it, stay valid after the call.
        static const auto entries = soap::InvRegistry().Entries();
        auto it = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.intf == &Port(); });
        // An exception fails the running test with this text, where dereferencing the end iterator
        // would be undefined.
        if (it == entries.end()) throw std::runtime_error("ICargas is not registered");
        return *it;
    }
    // Compares both names exactly, unlike the registry's own lookups, which ignore case. A null
    // result means that either the operation or the parameter is unknown.
    static const soap::TInvokableClassRegistry::Info* Param(std::string_view op, std::string_view param)
    {
        for (const auto& o : Entry().operations)
            if (o.info.name == op)
                for (const auto& p : o.params)
                    if (p.name == param) return &p;
        return nullptr;
    }
};

TEST_F(LoadPort, RegistersEveryOperationAsTheTransportPortsDo)
{
    const auto& inv = soap::InvRegistry();
    EXPECT_EQ(inv.GetNamespace(Port()), "http://tempuri.org/");
    EXPECT_EQ(inv.GetActionURIOfInfo(Port(), "BuscarCarga"), "http://tempuri.org/ICargas/BuscarCarga");
    // The optional is dereferenced at once, since the port is known to be registered by
    // SetUpTestSuite.
    auto options = *inv.GetInvokeOptions(Port());
    EXPECT_TRUE(options.Has(soap::TIntfInvokeOption::ioDocument));
    EXPECT_FALSE(options.Has(soap::TIntfInvokeOption::ioLiteral));
    EXPECT_FALSE(options.Has(soap::TIntfInvokeOption::ioSOAP12));
    EXPECT_EQ(Entry().encoding, "utf-8");

    auto m = inv.GetMethodInfo(Port(), "adicionarcarga");  // operations are found without regard to case
    ASSERT_TRUE(m);
    EXPECT_EQ(m->returnName, "AdicionarCargaResult");
    EXPECT_EQ(m->flags, soap::efOptional | soap::efNillable);
    EXPECT_EQ(m->externalName, "");

    // The totals are counted along with the checks on each operation, so an operation that goes
    // missing is noticed even if all the others are right.
    std::size_t operations = 0, params = 0, withoutParams = 0;
    const std::string viz = DataContract("VIZ.WebService");
    for (const auto& op : Entry().operations) {
        ++operations;
        EXPECT_TRUE(op.info.declared && op.info.registered) << op.info.name;
        // The expected text is derived from the operation's name: for BuscarCarga it is
        // [ReturnName="BuscarCargaResult"].
        EXPECT_EQ(op.info.options, "[ReturnName=\"" + op.info.name + "Result\"]");
        EXPECT_EQ(op.info.flags, 5u) << op.info.name;
        // The result is kept as the last entry of the parameter list. That is why the list is not
        // empty even for an operation that takes no parameters.
        const auto& result = op.params.back();
        EXPECT_EQ(result.name, op.info.name + "Result");
        // The result is not one of the declared parameters, yet it is registered with a namespace
        // of its own and so enters the count below.
        EXPECT_FALSE(result.declared);
        EXPECT_EQ(result.options, "[Namespace=\"" + viz + "\"]") << op.info.name;
        EXPECT_EQ(result.flags, 4u);
        // Parameters that are declared but not registered, such as plain ints, are left out of
        // this sum.
        params += std::count_if(op.params.begin(), op.params.end(), [](const auto& p) { return p.registered; });
        // A list of size 1 holds the result alone. The comparison adds 1 or 0.
        withoutParams += op.params.size() == 1;
    }
    EXPECT_EQ(operations, 101u);
    EXPECT_EQ(params, 187u);  // 86 parameters and the 101 results
    EXPECT_EQ(withoutParams, 4u);
}

// Works on empty local registries, because in the process-wide ones the types of this binding
// would be mixed with those of the others.
TEST_F(LoadPort, TheBindingAloneRegistersItsPortAndTheTypesItsOperationsReach)
{
    soap::TInvokableClassRegistry inv;
    soap::TRemotableTypeRegistry rem;
    // The name lacks its final s. An unknown binding must be answered with false and must leave
    // both registries empty, which the sum of the counts shows in one check.
    EXPECT_FALSE(ws::RegisterBindingsOnly("WSCarga", inv, rem));
    EXPECT_EQ(rem.Count() + inv.Count(), 0u);
    ASSERT_TRUE(ws::RegisterBindingsOnly("WSCargas", inv, rem));
    EXPECT_EQ(inv.Count(), 1u);
    std::map<soap::TypeKind, int> kinds;
    // A kind seen for the first time starts at zero in the map, and a kind that is not expected
    // adds a key and so breaks the comparison.
    for (const auto& e : rem.Entries()) ++kinds[e.info->kind];
    // Contracts are counted twice because each is registered as a type class and as an element
    // class: 234 contracts give 468 entries. Arrays and enumerations have one entry each.
    EXPECT_EQ(kinds, (std::map<soap::TypeKind, int>{
                         {soap::TypeKind::Contract, 2 * 234}, {soap::TypeKind::Array, 89}, {soap::TypeKind::Enum, 91}}));
    EXPECT_EQ(rem.ItemNames().size(), 117u);
}

// One expected registration. The options are compared as a whole text, so the quotes, the comma
// and the order of Namespace before ArrayItemName all have to match.
struct ParamCase {
    const char* op;
    const char* param;
    bool registered;
    std::string options;
    std::uint32_t flags;
};

// The rows are chosen by kind of type. The same parameter name can behave differently in two
// operations: faixaInicial is not registered for CriarFaixaTemperatura but is for
// AtualizarFaixaTemperatura, so a lookup needs both names.
TEST_F(LoadPort, ParametersRegisterByTheirType)
{
    const std::string arrays(soap::kSerializationArraysNamespace);
    for (const ParamCase& c : std::vector<ParamCase>{
             // ints and the never-nil booleans and decimals: no registration
             {"AverbarCarga", "protocoloIntegracaoCarga", false, "", 0},
             {"AverbarCarga", "codigoBooking", false, "", 0},
             {"AverbarCarga", "novoValorMercadoria", false, "", 0},
             {"CriarFaixaTemperatura", "faixaInicial", false, "", 0},
             {"CriarFaixaTemperatura", "faixaFinal", false, "", 0},
             {"InformarSeparacaoMercadoria", "separacaoMercadoriaConfirmada", false, "", 0},
             {"BuscaTiposDeOperacao", "inicio", false, "", 0},
             // the same limits of AtualizarFaixaTemperatura, and one boolean, may be nil
             {"AtualizarFaixaTemperatura", "faixaInicial", true, "", 4},
             {"AtualizarFaixaTemperatura", "faixaFinal", true, "", 4},
             {"BuscarCargasPorTransportadorV2", "naoRetornarCargasComplementares", true, "", 4},
             // the enumeration: its namespace, no flags
             {"AverbarCarga", "forma", true, "[Namespace=\"" + DataContract("Dominio.Enumeradores") + "\"]", 0},
             // strings, contracts and arrays with their item names
             {"AverbarCarga", "numeroOrgemServico", true, "", 4},
             {"EncerrarCarga", "ObservacaoEncerramento", true, "", 4},
             {"AdicionarCarga", "cargaIntegracao", true, "[Namespace=\"" + kCargaNs + "\"]", 4},
             {"BuscarDocumentacao", "protocolo", true,
              "[Namespace=\"" + DataContract("Dominio.ObjetosDeValor.Embarcador.Documentos") + "\"]", 4},
             {"AtualizarPLPeObejtoPostalCorreios", "postagensCorreios", true,
              "[Namespace=\"" + kCargaNs + "\", ArrayItemName=\"PostagemCorreios\"]", 4},
             {"VincularCargas", "protocolos", true, "[Namespace=\"" + kCargaNs + "\", ArrayItemName=\"Protocolos\"]", 4},
             {"AtualizarStatusPreCarga", "etapas", true,
              "[Namespace=\"" + DataContract("Dominio.ObjetosDeValor.WebService.GestaoPatio") +
                  "\", ArrayItemName=\"AtualizacaoStatusEtapa\"]",
              4},
             {"AgruparCargas", "ProtocoloCargas", true, "[Namespace=\"" + arrays + "\", ArrayItemName=\"int\"]", 4},
         }) {
        const auto* p = Param(c.op, c.param);
        // An assertion, not an expectation, because the lines below dereference the pointer.
        ASSERT_NE(p, nullptr) << c.op << "." << c.param;
        // Each row is a declared parameter whether or not it is registered. The two facts are kept
        // apart, and only the second varies in the table.
        EXPECT_TRUE(p->declared) << c.op << "." << c.param;
        EXPECT_EQ(p->registered, c.registered) << c.op << "." << c.param;
        EXPECT_EQ(p->options, c.options) << c.op << "." << c.param;
        EXPECT_EQ(p->flags, c.flags) << c.op << "." << c.param;
    }
    auto item = soap::InvRegistry().GetParamInfo(Port(), "VINCULARCARGAS", "Protocolos");  // without regard to case
    ASSERT_TRUE(item);
    // Here the item name and the namespace come back as separate fields, where the table above
    // compares them inside one options text.
    EXPECT_EQ(item->itemName, "Protocolos");
    EXPECT_EQ(item->ns, kCargaNs);
}

// Two registered classes answer to the same namespace and XML name. The lookup by name must give
// the type class, and the element class is then found as the other entry with that name.
TEST_F(LoadPort, TheLoadRecordIsFoundAsItsTypeClassAndItsElementClassSharesTheItemNames)
{
    const auto& rem = soap::RemClassRegistry();
    const soap::ClassInfo* record = rem.URIToClass(kCargaNs, "CargaIntegracao");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->name, "CargaIntegracao2");
    EXPECT_EQ(record->binding, "WSCargas");
    // The type class stands at the top: it has no parent, and is itself the parent of the element
    // class checked below.
    EXPECT_EQ(record->parent, nullptr);
    EXPECT_EQ(record->shape, &carga::CargaIntegracao2::shape);
    EXPECT_EQ(record->shape->elements.size(), 269u);

    // Stays null if the loop meets no second entry of that name, which the assertion after the
    // loop reports before the pointer is used.
    const soap::ClassInfo* element = nullptr;
    std::vector<std::string_view> itemNames;
    for (const auto& e : rem.Entries())
        if (e.ns == kCargaNs && e.XmlName() == "CargaIntegracao" && e.info != record) {
            element = static_cast<const soap::ClassInfo*>(e.info);
            EXPECT_EQ(e.name, "CargaIntegracao");
            EXPECT_EQ(e.ext, "");
        }
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->parent, record);
    EXPECT_EQ(element->shape, &carga::CargaIntegracao::shape);
    // The question is asked of the element class, while the rows gathered below show that these
    // item names are recorded under the type class. The answer therefore has to be shared between
    // the two.
    EXPECT_EQ(rem.GetArrayItemName(*element, "NotasFiscais"), "NotaFiscal");
    EXPECT_EQ(rem.GetArrayItemName(*element, "DiasRestricaoEntrega"), "DiaSemana");
    for (const auto& r : rem.ItemNames())
        if (r.cls == record) itemNames.push_back(r.element);
    // The rows come in byte order, where capitals sort before small letters: "CTes" stands before
    // "ChavesCTes" because T is less than h.
    EXPECT_EQ(itemNames, (std::vector<std::string_view>{"BlocosCarregamento", "CNPJsDestinatariosNaoAutorizados", "CTes",
                                                         "ChavesCTes", "DiasRestricaoEntrega", "Distribuicoes", "Lacres",
                                                         "Motoristas", "NotasFiscais", "Produtos", "Transbordo"}));
}

// Goes full circle: a record with three of its 269 elements set is written, read back, compared
// flag by flag and written again. The setters are called in another order than the one in the
// text, which shows that the order comes from the shape and not from the calls.
TEST_F(LoadPort, ALoadRecordWritesExactlyTheElementsSetInWireOrderAndReadsBackWithTheSameFlags)
{
    const auto& rem = soap::RemClassRegistry();
    carga::CargaIntegracao2 record;
    record.SetDiasRestricaoEntrega({DiaSemana::Domingo, DiaSemana::Sabado});
    auto sender = std::make_unique<pessoas::Pessoa2>();
    sender->SetRazaoSocial("Frigorífico Sul & Cia");
    record.SetRemetente(std::move(sender));
    record.SetNumeroCarga("");  // an empty text is written all the same

    const std::string enums = DataContract("Dominio.ObjetosDeValor.Embarcador.Enumeradores");
    const std::string people = DataContract("Dominio.ObjetosDeValor.Embarcador.Pessoas");
    const std::string xml = testxml::Write(rem, record);
    // The day items and the company name carry an xmlns of their own because their namespaces
    // differ from the record's, which is the default here. The array's wrapper stays in the
    // record's namespace, and the ampersand is written as an entity.
    EXPECT_EQ(xml, "<CargaIntegracao xmlns=\"" + kCargaNs + "\" xmlns:i=\"" + std::string(testxml::kInstanceNamespace) +
                       "\"><DiasRestricaoEntrega><DiaSemana xmlns=\"" + enums + "\">Domingo</DiaSemana><DiaSemana xmlns=\"" +
                       enums + "\">Sabado</DiaSemana></DiasRestricaoEntrega><NumeroCarga></NumeroCarga><Remetente>"
                       "<RazaoSocial xmlns=\"" + people + "\">Frigorífico Sul &amp; Cia</RazaoSocial></Remetente>"
                       "</CargaIntegracao>");

    // The reader is given no class, only the registry and the text, so it has to find the class
    // from the root element. The cast gives null if it made an unrelated one.
    soap::ObjectPtr read = testxml::Read(rem, xml);
    auto* back = dynamic_cast<carga::CargaIntegracao2*>(read.get());
    ASSERT_NE(back, nullptr);
    std::vector<std::string_view> specified;
    // Walks all the elements and not just the three that were set, so a flag that reading sets by
    // mistake is caught as well. The names are collected in the order of the shape.
    for (const soap::ElementInfo& e : carga::CargaIntegracao2::shape.elements) {
        EXPECT_EQ(soap::IsSpecified(*back, e), soap::IsSpecified(record, e)) << e.name;
        if (soap::IsSpecified(*back, e)) specified.push_back(e.name);
    }
    EXPECT_EQ(specified, (std::vector<std::string_view>{"DiasRestricaoEntrega", "NumeroCarga", "Remetente"}));
    EXPECT_EQ(back->DiasRestricaoEntrega(), record.DiasRestricaoEntrega());
    // The entity in the text has to come back as a plain ampersand.
    EXPECT_EQ(back->Remetente()->RazaoSocial(), "Frigorífico Sul & Cia");
    EXPECT_TRUE(back->Remetente()->RazaoSocial_Specified());
    // The nested object keeps its own flags: an element absent from the text stays unset there
    // too, although the object around it was read.
    EXPECT_FALSE(back->Remetente()->NomeFantasia_Specified());
    // Writing the copy again must give the same text, which also covers the values that are not
    // compared one by one.
    EXPECT_EQ(testxml::Write(rem, *back), xml);
}

// Nothing can be left out of this contract, so the text has the same eight elements in the same
// order whether they are set or not.
TEST_F(LoadPort, ABookingWritesEveryRequiredElementInTheServicesOrder)
{
    const auto& rem = soap::RemClassRegistry();
    carga::Booking2 booking;  // nothing set: texts empty, codes 0, parts nil
    const std::string head = "<Booking xmlns=\"" + kCargaNs + "\" xmlns:i=\"" + std::string(testxml::kInstanceNamespace) + "\">";
    // The defaults take different forms: an empty text is an element without content, a number is
    // written as 0, and only a missing object is marked as nil.
    EXPECT_EQ(testxml::Write(rem, booking),
              head + "<ProtocolReferenceIntegration></ProtocolReferenceIntegration><ClientReference></ClientReference>"
                     "<Reference></Reference><ModeOfTransport>0</ModeOfTransport><TypeOfTransport>0</TypeOfTransport>"
                     "<Status i:nil=\"true\"/><Portage i:nil=\"true\"/><Container i:nil=\"true\"/></Booking>");

    booking.SetReference("BK-7");
    booking.SetModeOfTransport(2);
    // The status object has to be set before the next line can reach it through the booking:
    // Status() hands out the object the booking holds.
    booking.SetStatus(std::make_unique<carga::BookingStatus2>());
    booking.Status()->SetShipmentStatus(3);
    const std::string xml = testxml::Write(rem, booking);
    // Only the three parts that were set differ from the first text. Inside Status the same rule
    // applies one level down: its two unset objects are written as nil and not omitted.
    EXPECT_EQ(xml, head + "<ProtocolReferenceIntegration></ProtocolReferenceIntegration><ClientReference></ClientReference>"
                          "<Reference>BK-7</Reference><ModeOfTransport>2</ModeOfTransport><TypeOfTransport>0"
                          "</TypeOfTransport><Status><ShipmentStatus>3</ShipmentStatus><StatusMaritme i:nil=\"true\"/>"
                          "<StatusAir i:nil=\"true\"/></Status><Portage i:nil=\"true\"/><Container i:nil=\"true\"/>"
                          "</Booking>");
    soap::ObjectPtr read = testxml::Read(rem, xml);
    auto* back = dynamic_cast<carga::Booking2*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Reference(), "BK-7");
    EXPECT_EQ(back->Status()->ShipmentStatus(), 3);
    // A nil element must come back as no object at all, not as an empty one, or the next line
    // would write its contents in place of the nil mark.
    EXPECT_EQ(back->Portage(), nullptr);
    EXPECT_EQ(testxml::Write(rem, *back), xml);
}

}  // namespace
