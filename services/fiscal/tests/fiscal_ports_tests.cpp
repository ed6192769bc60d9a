// The NF-e, CT-e and MDF-e ports: what each registers, the parameters that differ from
// the load port's form, the copies of shared types, and the trees their contracts own.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "services/soap_bindings.h"
#include "soap/namespaces.h"
#include "soap/registry.h"
#include "soap_gen/cte.gen.h"
#include "soap_gen/mdfe.gen.h"
#include "soap_gen/nfe.gen.h"

namespace {

using soap::InvRegistry;
using soap::RemClassRegistry;
namespace ws_cte = ws::Dominio_ObjetosDeValor_WebService_CTe;
namespace ws_mdfe = ws::Dominio_ObjetosDeValor_WebService_MDFe;
namespace viz = ws::VIZ_WebService;

// Appends the name to the base as it stands, with no separator added, so the caller passes the
// whole dotted name. The result is an owned string, so a row of expectations can keep it after the
// call.
std::string DataContract(std::string_view name) { return std::string(soap::kDataContractBase) + std::string(name); }
const std::string kViz = DataContract("VIZ.WebService");

// Registration runs once, before the first test of this suite, and the tests then only read the
// shared registries. The FiscalContracts tests further down do without this fixture because they
// reach their classes through the static shapes and look nothing up.
class FiscalPorts : public ::testing::Test {
protected:
    static void SetUpTestSuite() { soap::RegisterAllBindings(); }
};

// The expected values are written as positional initializers, so the order of these fields is part
// of the tests: inserting or swapping one silently changes what each number in the expectations
// means. The zero defaults matter too, as the map in the totals test creates an entry on first
// access and counts up from there.
struct Totals {
    int contracts = 0, elements = 0, arrays = 0, enums = 0, itemNames = 0, operations = 0, opregs = 0, paramregs = 0;
    friend bool operator==(const Totals&, const Totals&) = default;
};

// Prints the counts in field order, so a failed comparison reads like the initializer it is
// compared with, for example 87/87/30/50/32/34/34/82 for WSNFe.
std::ostream& operator<<(std::ostream& out, const Totals& t)
{
    return out << t.contracts << "/" << t.elements << "/" << t.arrays << "/" << t.enums << "/" << t.itemNames << "/"
               << t.operations << "/" << t.opregs << "/" << t.paramregs;
}

TEST_F(FiscalPorts, EachBindingRegistersItsStatedTotals)
{
    // The keys are the binding names of the registered infos. Asking for a binding that registered
    // nothing creates an all-zero entry, so the comparison fails with readable counts instead of
    // throwing.
    std::map<std::string_view, Totals> got;
    for (const auto& e : RemClassRegistry().Entries()) {
        Totals& t = got[e.info->binding];
        switch (e.info->kind) {
        // The kind has to be tested before the cast, since only a Contract info is a ClassInfo. A
        // class with a parent is the element form derived from a type class; one without is the
        // type class itself. WSNFe's 87 and 87 are therefore 87 type classes and as many element
        // classes.
        case soap::TypeKind::Contract:
            (static_cast<const soap::ClassInfo*>(e.info)->parent ? t.elements : t.contracts) += 1;
            break;
        case soap::TypeKind::Array: ++t.arrays; break;
        case soap::TypeKind::Enum: ++t.enums; break;
        // Simple types are counted nowhere, so registering one more would not change these totals.
        case soap::TypeKind::Simple: break;
        }
    }
    // Item names sit in a list of their own, apart from the type entries, and are credited to the
    // binding of the class that holds the array element.
    for (const auto& r : RemClassRegistry().ItemNames()) ++got[r.cls->binding].itemNames;
    for (const auto& e : InvRegistry().Entries()) {
        Totals& t = got[e.intf->binding];
        for (const auto& op : e.operations) {
            ++t.operations;
            // Adding the bool counts 1 for a registered operation and 0 for one that is merely
            // declared. WSNFe's 34 and 34 thus say that every operation is registered, while the
            // 49 and 0 of the vehicle-monitoring client say that none is.
            t.opregs += op.info.registered;
            for (const auto& p : op.params) t.paramregs += p.registered;
        }
    }
    EXPECT_EQ(got["WSNFe"], (Totals{87, 87, 30, 50, 32, 34, 34, 82}));
    EXPECT_EQ(got["WSCTe"], (Totals{119, 119, 49, 62, 53, 42, 42, 110}));
    EXPECT_EQ(got["WSMDFe"], (Totals{47, 47, 17, 32, 21, 11, 11, 28}));
    // the vehicle-monitoring client: 30 type classes and ReturnDataset2, 4 element
    // classes, 16 array types; 27 + 11 + 11 operations, nothing registered for them
    EXPECT_EQ(got["WSIntegracaoRavex"], (Totals{31, 4, 16, 0, 6, 49, 0, 0}));
}

TEST_F(FiscalPorts, TheMdfeTollVoucherIsFoundAsTheCopyTheNfePortRegisteredFirst)
{
    std::string ns = DataContract("Dominio.ObjetosDeValor.MDFe");
    // Two bindings register this namespace and XML name, and the lookup answers with the earliest
    // entry. That is the NF-e port's type class, so the result depends on the order in which the
    // bindings and their classes are registered.
    const soap::ClassInfo* found = RemClassRegistry().URIToClass(ns, "ValePedagio");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->binding, "WSNFe");
    EXPECT_EQ(found->name, "ValePedagio2");
    EXPECT_EQ(found->parent, nullptr);
    std::vector<std::string> copies;
    // Entries come in registration order, and the vector keeps it, so the comparison below checks
    // the sequence as well as the presence of the four copies: two bindings, each with its type
    // class ahead of its element class.
    for (const auto& e : RemClassRegistry().Entries())
        if (e.ns == ns && e.XmlName() == "ValePedagio")
            copies.push_back(std::string(e.info->binding) + ":" + std::string(e.name));
    EXPECT_EQ(copies, (std::vector<std::string>{"WSNFe:ValePedagio2", "WSNFe:ValePedagio", "WSMDFe:ValePedagio2",
                                                "WSMDFe:ValePedagio"}));
    // the load's toll voucher is another type, in another namespace
    const soap::ClassInfo* load = RemClassRegistry().URIToClass(DataContract("Dominio.ObjetosDeValor.WebService.Carga"),
                                                                "ValePedagio");
    ASSERT_NE(load, nullptr);
    // Shapes are compared by address: two types are the same here only if they share one static
    // shape object, whatever their XML names say.
    EXPECT_NE(load->shape, found->shape);
    EXPECT_EQ(found->shape->Find("TipoCompra")->flags, soap::efOptional | soap::efNillable);
}

// One expected row. An empty item means that no array item name is registered, and a row with
// registered set to false also expects an empty namespace and zero flags.
struct ParamCase {
    const soap::InterfaceInfo* port;
    const char* op;
    const char* param;
    bool registered;
    std::string ns;
    const char* item;
    std::uint32_t flags;
};

TEST_F(FiscalPorts, ParametersRegisterByTheLoadPortsFormAndTheirOwnRows)
{
    const auto& nfe = ws::tempuri::INFe::info;
    const auto& cte = ws::tempuri::ICTe::info;
    const auto& mdfe = ws::tempuri::IMDFe::info;
    const std::string message(soap::kMessageNamespace), arrays(soap::kSerializationArraysNamespace);
    const std::string tipos = DataContract("Dominio.ObjetosDeValor.Embarcador.Enumeradores");
    std::vector<ParamCase> cases = {
        // byte streams: the message namespace and no flags
        {&nfe, "EnviarStreamImagemCanhoto", "imagem", true, message, "", 0},
        {&nfe, "EnviarArquivoXMLNFe", "arquivo", true, message, "", 0},
        {&nfe, "EnviarStreamImagemOcorrencia", "imagem", true, message, "", 0},
        {&nfe, "EnviarXMLNotaFiscal", "arquivo", true, message, "", 0},
        {&cte, "EnviarArquivoXMLCTe", "arquivo", true, message, "", 0},
        {&mdfe, "EnviarArquivoXMLMDFe", "arquivo", true, message, "", 0},
        // date-times: nillable in the NF-e port, not registered in the MDF-e port
        {&nfe, "EnviarImagemCanhoto", "dataEntregaNotaCliente", true, "", "", soap::efNillable},
        {&mdfe, "AtualizarSituacaoMDFeAquaviario", "dataEvento", false, "", "", 0},
        // enumerations: their namespace, no flags
        {&mdfe, "AtualizarSituacaoMDFeAquaviario", "statusMDFe", true, DataContract("Dominio.Enumeradores"), "", 0},
        // decimals and ints: always written, never nil
        {&nfe, "EnvioNFeColeta", "taraContainer", false, "", "", 0},
        {&cte, "QuitarTituloCTe", "valorAcrescimo", false, "", "", 0},
        {&cte, "AnularCTe", "valorCTeSustituicao", false, "", "", 0},
        {&nfe, "BuscarCanhoto", "protocolo", false, "", "", 0},
        {&nfe, "ExcluirNotaFiscal", "protocolo", true, DataContract("Dominio.ObjetosDeValor.WebService.Carga"), "",
         soap::efNillable},
        // arrays with their item names, strings, contracts and results
        {&nfe, "EnvioNFeColeta", "listaLacres", true, arrays, "string", soap::efNillable},
        {&nfe, "VincularNotaFiscal", "listaNotasFiscaisChaves", true,
         DataContract("Dominio.ObjetosDeValor.Embarcador.NFe"), "NotaFiscalChave", soap::efNillable},
        {&nfe, "IntegrarNotasFiscaisComAverbacaoeValePedagio", "ValePedagio", true,
         DataContract("Dominio.ObjetosDeValor.MDFe"), "", soap::efNillable},
        {&cte, "IntegrarDadosCTesAnteriores", "Ctes", true, DataContract("Dominio.ObjetosDeValor.Embarcador.CTe"), "CTe",
         soap::efNillable},
        {&cte, "IntegrarCTesAnteriores", "TokensXMLCtes", true, DataContract("Dominio.ObjetosDeValor.Embarcador.CTe"),
         "TokenCte", soap::efNillable},
        {&cte, "VerificarSituacaoCTe", "chavesCTe", true, arrays, "string", soap::efNillable},
        {&cte, "VerificarSituacaoCTe", "VerificarSituacaoCTeResult", true, kViz, "", soap::efNillable},
        {&cte, "BuscarCTesTk", "token", true, "", "", soap::efNillable},
        {&mdfe, "SolicitarEmissaoMDFe", "mdfeManual", true, DataContract("Dominio.ObjetosDeValor.WebService.MDFe"), "",
         soap::efNillable},
    };
    int tipoDocumento = 0;
    // Adds a row for each operation of the two ports that takes tipoDocumentoRetorno, so the rule
    // is checked wherever the parameter occurs without listing the operations by hand.
    for (const auto* port : {&cte, &mdfe})
        for (const soap::OperationDecl& op : port->operations)
            for (const soap::ParamDecl& p : op.params)
                if (p.name == "tipoDocumentoRetorno") {
                    // ParamCase keeps a plain C string, so this relies on op.name viewing a whole
                    // null-terminated string; a view of part of a longer text would carry the rest
                    // along.
                    cases.push_back({port, op.name.data(), "tipoDocumentoRetorno", true, tipos, "", 0});
                    ++tipoDocumento;
                }
    // Keeps the loop above from passing when it matches nothing: 17 rows must have been added over
    // both ports.
    EXPECT_EQ(tipoDocumento, 12 + 5);

    std::map<const soap::InterfaceInfo*, const soap::TInvokableClassRegistry::Entry*> entries;
    // The map below stores pointers into this vector, so it has to be a named local that outlives
    // the loop over the cases and is not changed meanwhile.
    auto all = InvRegistry().Entries();
    for (const auto& e : all) entries[e.intf] = &e;
    for (const ParamCase& c : cases) {
        SCOPED_TRACE(std::string(c.port->name) + "." + c.op + "." + c.param);
        const soap::TInvokableClassRegistry::Info* info = nullptr;
        // Searches the listed entries for the parameter. A port that is not registered makes at()
        // throw, and a misspelt operation or parameter leaves info null, which ends the test at
        // the assertion below with the trace naming the row.
        for (const auto& op : entries.at(c.port)->operations)
            if (op.info.name == c.op)
                for (const auto& p : op.params)
                    if (p.name == c.param) info = &p;
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->registered, c.registered);
        // The lookup must answer for an unregistered parameter as well, with defaults:
        // taraContainer gives an empty namespace, no item name and zero flags. That is why the
        // registered flag is checked separately, from the entry.
        auto p = InvRegistry().GetParamInfo(*c.port, c.op, c.param);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->ns, c.ns);
        EXPECT_EQ(p->itemName, c.item);
        EXPECT_EQ(p->flags, c.flags);
    }
}

TEST_F(FiscalPorts, TheThreePortsNameActionsAndResultsAfterTheirInterface)
{
    struct Case {
        const soap::InterfaceInfo* port;
        const char* op;
    };
    for (const Case& c : {Case{&ws::tempuri::INFe::info, "BuscarCanhotoPorChaveNFe"},
                          Case{&ws::tempuri::ICTe::info, "BuscarCTesTk"},
                          Case{&ws::tempuri::IMDFe::info, "ConsultaStatusMDFePorChaveCTe"}}) {
        // Nothing is put between the target namespace and the interface name, so the namespace
        // constant has to end with its own separator.
        EXPECT_EQ(InvRegistry().GetActionURIOfInfo(*c.port, c.op),
                  std::string(soap::kServiceTargetNamespace) + std::string(c.port->name) + "/" + c.op);
        auto m = InvRegistry().GetMethodInfo(*c.port, c.op);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->returnName, std::string(c.op) + "Result");
        EXPECT_EQ(m->flags, soap::efOptional | soap::efNillable);
        auto options = InvRegistry().GetInvokeOptions(*c.port);
        EXPECT_TRUE(options->Has(soap::TIntfInvokeOption::ioDocument));
        EXPECT_FALSE(options->Has(soap::TIntfInvokeOption::ioLiteral));
        EXPECT_FALSE(options->Has(soap::TIntfInvokeOption::ioSOAP12));
    }
    // the status of an MDF-e comes back as an enumeration value: optional, not nillable
    const soap::ElementInfo* objeto = viz::RetornoOfStatusMDFeCgwIm_SdB2::shape.Find("Objeto");
    ASSERT_NE(objeto, nullptr);
    EXPECT_EQ(objeto->type.kind, soap::XSKind::Enum);
    EXPECT_EQ(objeto->flags, soap::efOptional);
    // the two CT-e types of one XML name differ by namespace
    const auto& chave = viz::RetornoOfCTe_S2VakUsz2::shape.Find("Objeto")->type;
    const auto& protocolo = viz::RetornoOfCTepIzbOyUQ2::shape.Find("Objeto")->type;
    EXPECT_EQ(chave.xmlName, "CTe");
    EXPECT_EQ(protocolo.xmlName, "CTe");
    EXPECT_EQ(chave.ns, DataContract("Dominio.ObjetosDeValor.Embarcador.CTe"));
    EXPECT_EQ(protocolo.ns, DataContract("Dominio.ObjetosDeValor.WebService.CTe"));
}

// ---- the trees the contracts own (made through their shapes, as a runtime makes them)

struct Destroyed {
    // These pointers serve for identity alone. The objects are gone when the tests compare them,
    // so they must not be dereferenced.
    std::vector<const soap::TRemotable*> objects;
    static void Note(const soap::TRemotable* object, void* self)
    {
        // The observer hands back the untyped pointer it was given, and the cast is right only
        // while that pointer is a Destroyed.
        static_cast<Destroyed*>(self)->objects.push_back(object);
    }
};

// Sets an element to a new object of its type (a contract or a value object), or an
// array element to new items; hands back what was made, in order.
std::vector<const soap::TRemotable*> Fill(soap::TRemotable& object, std::string_view element, std::size_t items = 1)
{
    const soap::ElementInfo* el = object.Shape()->Find(element);
    // A misspelt element name stops the test with that name instead of going on with a null
    // pointer.
    if (!el) throw std::runtime_error("no element " + std::string(element));
    // Decimals and date-times have value classes of their own and no class shape, so they are made
    // directly. Anything else goes through its class shape, which means that Fill suits contracts
    // and arrays of contracts, not strings or integer arrays.
    auto make = [](const soap::TypeRef& type) -> soap::ObjectPtr {
        if (type.kind == soap::XSKind::Decimal) return std::make_unique<soap::TXSDecimal>();
        if (type.kind == soap::XSKind::DateTime) return std::make_unique<soap::TXSDateTime>();
        return type.Class()->create();
    };
    std::vector<const soap::TRemotable*> made;
    if (const soap::ArrayShape* a = el->type.Array()) {
        soap::OwnedList list;
        // The raw pointer is noted before the list moves into the object. Moving the owning
        // pointers leaves the objects where they are, so the noted addresses stay right.
        for (std::size_t i = 0; i < items; ++i) made.push_back(list.emplace_back(make(a->item)).get());
        soap::SetElement(object, *el, std::move(list));
    } else {
        // The item count plays no part here: a call with 2 on a single element such as Viagem
        // still makes one object.
        soap::ObjectPtr one = make(el->type);
        made.push_back(one.get());
        soap::SetElement(object, *el, std::move(one));
    }
    return made;
}

// Takes ownership, so the caller must note any address it wants to compare before moving the
// object in. The explicit reset matters: left to the end of the parameter's life, the destruction
// would come after the observer had gone and the list had been returned.
std::vector<const soap::TRemotable*> DestroyedBy(std::unique_ptr<soap::TRemotable> object)
{
    Destroyed d;
    soap::ScopedDestroyObserver observe(&Destroyed::Note, &d);
    object.reset();
    return d.objects;
}

TEST(FiscalContracts, ACorrectionLetterAndAnInvoiceListDestroyWhatTheyOwnInOrder)
{
    soap::ObjectPtr cce = ws_cte::CCe2::shape.create();
    auto fields = Fill(*cce, "CampoCCe", 2);
    auto emissao = Fill(*cce, "DataEmissao");
    auto retorno = Fill(*cce, "DataRetornoSefaz");
    const soap::TRemotable* self = cce.get();
    EXPECT_EQ(DestroyedBy(std::move(cce)),
              (std::vector<const soap::TRemotable*>{fields[0], fields[1], emissao[0], retorno[0], self}));

    // assigned in another order: destroyed array items first, then in element order
    soap::ObjectPtr faturas = ws_cte::FaturasCTe2::shape.create();
    std::map<std::string_view, std::vector<const soap::TRemotable*>> made;
    // Assigned deliberately out of element order, starting with Viagem, so that an order of
    // destruction following the assignments would fail. The expected list has 9 pointers: two
    // Faturas items, six single values, and the object itself last.
    for (const char* e : {"Viagem", "Faturas", "ValorTotal", "Desconto", "Empresa", "Favorecido", "ValorIndividual"})
        made[e] = Fill(*faturas, e, 2);
    std::vector<const soap::TRemotable*> expected = made["Faturas"];
    for (const char* e : {"Desconto", "Empresa", "Favorecido", "ValorIndividual", "ValorTotal", "Viagem"})
        expected.push_back(made[e][0]);
    expected.push_back(faturas.get());
    EXPECT_EQ(DestroyedBy(std::move(faturas)), expected);
}

TEST(FiscalContracts, AManualManifestDestroysItsDriversCiotVoucherAndVehicle)
{
    soap::ObjectPtr manual = ws_mdfe::MDFeManual2::shape.create();
    auto drivers = Fill(*manual, "Motoristas", 2);
    auto ciot = Fill(*manual, "ListaCIOT");
    auto voucher = Fill(*manual, "ListaValePedagio");
    auto vehicle = Fill(*manual, "Veiculo");
    // Goes one level deeper, to a value owned by an item of an owned array. The cast is sound
    // because Fill created the object as non-const and merely returns it through a const pointer.
    auto value = Fill(*const_cast<soap::TRemotable*>(voucher[0]), "ValorValePedagio");
    // Integer items are plain values, not TRemotable objects, so this array adds nothing to the
    // list of destroyed objects.
    soap::SetElement(*manual, *manual->Shape()->Find("ProtocolosDasCargas"), std::vector<std::int32_t>{7, 8});
    std::set<const soap::TRemotable*> destroyed;
    // insert reports false for an address already seen, so an object noted twice fails here. Order
    // is left unchecked in this test.
    for (const soap::TRemotable* o : DestroyedBy(std::move(manual))) EXPECT_TRUE(destroyed.insert(o).second);
    for (const auto* o : {drivers[0], drivers[1], ciot[0], voucher[0], vehicle[0], value[0]})
        EXPECT_TRUE(destroyed.count(o));
}

TEST(FiscalContracts, AnEndorsementWritesOnlyWhatWasAssignedInCharacterCodeOrder)
{
    soap::ObjectPtr object = ws::Dominio_ObjetosDeValor_Embarcador_CTe::DadosAverbacao2::shape.create();
    soap::TRemotable& dados = *object;
    Fill(dados, "Percentual");
    std::vector<std::string_view> written, names;
    for (const auto& el : dados.Shape()->elements) {
        names.push_back(el.name);
        if (soap::IsSpecified(dados, el)) written.push_back(el.name);
    }
    EXPECT_EQ(written, (std::vector<std::string_view>{"Percentual"}));
    // Character codes put capitals before small letters: "CTe" precedes "ChaveCTe" because T is
    // 0x54 and h is 0x68, and "tentativasIntegracao" comes last for its small t. A
    // case-insensitive sort would break these positions.
    EXPECT_EQ(names[3], "CTe");
    EXPECT_EQ(names[4], "ChaveCTe");
    EXPECT_EQ(names.back(), "tentativasIntegracao");
}

TEST(FiscalContracts, AReceiptPageResultDestroysThePageAndItsReceipts)
{
    soap::ObjectPtr result = viz::RetornoOfPaginacaoOfCanhoto6G1AQy_Sx51p1vPsU2::shape.create();
    auto page = Fill(*result, "Objeto");
    // The page already belongs to the result when its receipts are added, so destroying the result
    // has to pass through two levels of ownership to reach them.
    auto receipts = Fill(*const_cast<soap::TRemotable*>(page[0]), "Itens", 3);
    std::set<const soap::TRemotable*> destroyed;
    for (const soap::TRemotable* o : DestroyedBy(std::move(result))) destroyed.insert(o);
    for (const auto* o : {page[0], receipts[0], receipts[1], receipts[2]}) EXPECT_TRUE(destroyed.count(o));
}

}  // namespace
