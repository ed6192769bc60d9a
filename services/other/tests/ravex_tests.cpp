// The vehicle-monitoring client: its three ports, its types with their element and
// array forms, the service's element order and required elements, and the dataset
// document that a ReturnDataset holds by shared reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "services/soap_bindings.h"
#include "soap/registry.h"
#include "soap_gen/ravex.gen.h"
#include "soap_gen/soap_bindings.gen.h"
#include "xml_reader.h"

namespace {

namespace rv = ws::ravex;
using soap::InvRegistry;
using soap::RemClassRegistry;

// The host macro must expand to a quoted string literal, because the three pieces are joined by
// the compiler as adjacent literals.
const std::string kNamespace = "http://" ORVEX_RAVEX_HOST "/sivirafull/Service.asmx";
constexpr std::string_view kBinding = "WSIntegracaoRavex";

// Registers once for the suite; the helpers then read the registries. The RavexContracts tests use
// plain TEST since they work on objects and static shapes without a registry lookup.
class Ravex : public ::testing::Test {
protected:
    static void SetUpTestSuite() { soap::RegisterAllBindings(); }

    // Copies the entries of this binding and keeps their registration order, which the test on XML
    // names relies on to tell which form came first.
    static std::vector<soap::TRemotableTypeRegistry::Entry> Types()
    {
        std::vector<soap::TRemotableTypeRegistry::Entry> out;
        for (const auto& e : RemClassRegistry().Entries())
            if (e.info->binding == kBinding) out.push_back(e);
        return out;
    }
    static const soap::TInvokableClassRegistry::Entry& Port(const soap::InterfaceInfo& info)
    {
        // Filled on the first call, which comes after the suite's registration, and kept for the
        // rest of the run. That is what makes it valid to return a reference into it; a port
        // registered later would not be found.
        static std::vector<soap::TInvokableClassRegistry::Entry> entries = InvRegistry().Entries();
        // Ports are matched by the address of their static info, so two interfaces with equal
        // names could not be confused.
        for (const auto& e : entries)
            if (e.intf == &info) return e;
        throw std::runtime_error("port not registered: " + std::string(info.name));
    }
};

TEST_F(Ravex, ThePortsRegisterInTheServiceNamespaceWithTheirActionsAndStyle)
{
    EXPECT_EQ(ws::uri::ravex, kNamespace);
    struct Case {
        const soap::InterfaceInfo* port;
        std::size_t operations;
        bool soap;
    };
    // The counts add up to 27 + 11 + 11 = 49 operations for the binding.
    for (const Case& c : {Case{&rv::SiviraFullWebServiceSoap::info, 27, true},
                          Case{&rv::SiviraFullWebServiceHttpGet::info, 11, false},
                          Case{&rv::SiviraFullWebServiceHttpPost::info, 11, false}}) {
        SCOPED_TRACE(c.port->name);
        const auto& entry = Port(*c.port);
        EXPECT_EQ(entry.intf->binding, kBinding);
        EXPECT_EQ(entry.ns, kNamespace);
        EXPECT_EQ(entry.encoding, "utf-8");
        // All three ports have an action registered, but for the two HTTP ports it is the empty
        // string, as the check on the action URI below shows. Having an action and having a
        // non-empty one are separate things.
        EXPECT_TRUE(entry.hasAction);
        EXPECT_EQ(entry.options.Has(soap::TIntfInvokeOption::ioDocument), c.soap);
        EXPECT_FALSE(entry.options.Has(soap::TIntfInvokeOption::ioLiteral));
        // An assertion rather than an expectation, because the code after this loop indexes the
        // operations of the HTTP ports by position and needs the counts to be right.
        ASSERT_EQ(entry.operations.size(), c.operations);
        for (const auto& op : entry.operations) {
            // the service user's login and password first, and nothing registered for
            // any operation or parameter: no default, no options
            ASSERT_GE(op.params.size(), 2u) << op.info.name;
            EXPECT_EQ(op.params[0].name, "Login");
            EXPECT_EQ(op.params[1].name, "Senha");
            EXPECT_FALSE(op.info.registered) << op.info.name;
            for (const auto& p : op.params) {
                EXPECT_FALSE(p.registered) << op.info.name << "." << p.name;
                EXPECT_TRUE(p.options.empty() && p.ext.empty()) << op.info.name << "." << p.name;
            }
            // The SOAP port's action is the service namespace, a slash and the operation name; the
            // HTTP ports give an empty text.
            EXPECT_EQ(InvRegistry().GetActionURIOfInfo(*c.port, op.info.name),
                      c.soap ? kNamespace + "/" + op.info.name : "");
        }
    }
    EXPECT_EQ(InvRegistry().GetActionURIOfInfo(rv::SiviraFullWebServiceSoap::info, "Autenticar"),
              kNamespace + "/Autenticar");

    // The two HTTP ports: the same operations, every parameter a text.
    const auto& get = rv::SiviraFullWebServiceHttpGet::info;
    const auto& post = rv::SiviraFullWebServiceHttpPost::info;
    // Bounded by the GET port alone. Indexing the POST port with the same i is in range because
    // both were asserted to have 11 operations above.
    for (std::size_t i = 0; i < get.operations.size(); ++i) {
        EXPECT_EQ(get.operations[i].name, post.operations[i].name);
        for (const auto* op : {&get.operations[i], &post.operations[i]})
            for (const soap::ParamDecl& p : op->params) EXPECT_EQ(p.type.kind, soap::XSKind::String) << p.name;
    }
    // Index 3 is a fixed position in the declared order, so an operation inserted before GravarLog
    // breaks this check. It covers an operation without a result, whose kind is None.
    EXPECT_EQ(get.operations[3].name, "GravarLog");
    EXPECT_EQ(get.operations[3].result.kind, soap::XSKind::None);
}

TEST_F(Ravex, TheSoapPortReturnsTheTypeFormsAndTheHttpPortsTheElementForms)
{
    // The return type is spelled out so that the lambda returns a reference into the port's static
    // operation table; with a deduced type it would return a copy. An unknown name throws, so a
    // mistyped row cannot pass unnoticed.
    auto resultOf = [](const soap::InterfaceInfo& port, std::string_view op) -> const soap::TypeRef& {
        for (const auto& o : port.operations)
            if (o.name == op) return o.result;
        throw std::runtime_error("no operation " + std::string(op));
    };
    struct Case {
        const char* op;
        const void* typeForm;
        const void* elementForm;
    };
    // Both forms have the same XML name, so the rows compare shape addresses, the one thing here
    // that tells which form a port returns.
    for (const Case& c : std::vector<Case>{
             {"Autenticar", &rv::Retorno2::shape, &rv::Retorno::shape},
             {"RetornarStatusVeiculo", &rv::StatusVeiculo2::shape, &rv::StatusVeiculo::shape},
             {"sgrCancelaProgramacao", &rv::sgrCancelaProgramacaoResult2::shape, &rv::sgrCancelaProgramacaoResult::shape},
             {"sgrRetornaReservasCliente", &rv::sgrRetornaReservasClienteResult2::shape,
              &rv::sgrRetornaReservasClienteResult::shape},
             {"RetornarAnomalias", &rv::shapes::ArrayOfAnomalia2, &rv::shapes::ArrayOfAnomalia},
             {"RetornarNFsEntregues", &rv::shapes::ArrayOfNotaEntregue2, &rv::shapes::ArrayOfNotaEntregue},
             {"RetornarViagemDevolucao", &rv::shapes::ArrayOfRetornoDevolucao2, &rv::shapes::ArrayOfRetornoDevolucao}}) {
        EXPECT_EQ(resultOf(rv::SiviraFullWebServiceSoap::info, c.op).shape, c.typeForm) << c.op;
        EXPECT_EQ(resultOf(rv::SiviraFullWebServiceHttpGet::info, c.op).shape, c.elementForm) << c.op;
        EXPECT_EQ(resultOf(rv::SiviraFullWebServiceHttpPost::info, c.op).shape, c.elementForm) << c.op;
    }
    // The two kinds of type link their forms differently: an element class names its type class as
    // its base, while the two array forms share the shape of their item.
    EXPECT_EQ(rv::Retorno::shape.base, &rv::Retorno2::shape);
    EXPECT_EQ(rv::shapes::ArrayOfAnomalia.item.shape, rv::shapes::ArrayOfAnomalia2.item.shape);
}

TEST_F(Ravex, EachXmlNameFindsTheTypeFormRegisteredFirst)
{
    std::map<std::string_view, std::vector<std::string_view>> byXml;
    std::size_t contracts = 0, elements = 0, arrays = 0;
    for (const auto& e : Types()) {
        EXPECT_EQ(e.ns, kNamespace) << e.name;
        byXml[e.XmlName()].push_back(e.name);
        if (e.info->kind == soap::TypeKind::Array) ++arrays;
        // Arrays are counted just above and leave the loop here, before the cast that holds for
        // contracts only.
        if (e.info->kind != soap::TypeKind::Contract) continue;
        (static_cast<const soap::ClassInfo*>(e.info)->parent ? elements : contracts) += 1;
    }
    EXPECT_EQ(contracts, 31u);  // the 30 type classes and ReturnDataset2
    EXPECT_EQ(elements, 4u);
    EXPECT_EQ(arrays, 16u);
    // There are 31 + 4 + 16 = 51 entries but 43 XML names. ReturnDataset2 and the 4 element
    // classes reuse names of the other 30 classes, and 3 of the 16 arrays reuse names of the other
    // 13, so 8 names occur twice.
    EXPECT_EQ(byXml.size(), 30u + 13u);
    using Names = std::vector<std::string_view>;
    std::map<std::string_view, Names> twice;
    for (const auto& [xml, names] : byXml)
        if (names.size() > 1) twice[xml] = names;
    // The names inside each pair stand in registration order. In seven pairs the form with the
    // suffix 2 comes first; ReturnDataset is the exception, where the plain name does.
    EXPECT_EQ(twice, (std::map<std::string_view, Names>{
                         {"ArrayOfAnomalia", {"ArrayOfAnomalia2", "ArrayOfAnomalia"}},
                         {"ArrayOfNotaEntregue", {"ArrayOfNotaEntregue2", "ArrayOfNotaEntregue"}},
                         {"ArrayOfRetornoDevolucao", {"ArrayOfRetornoDevolucao2", "ArrayOfRetornoDevolucao"}},
                         {"Retorno", {"Retorno2", "Retorno"}},
                         {"ReturnDataset", {"ReturnDataset", "ReturnDataset2"}},
                         {"StatusVeiculo", {"StatusVeiculo2", "StatusVeiculo"}},
                         {"sgrCancelaProgramacaoResult", {"sgrCancelaProgramacaoResult2", "sgrCancelaProgramacaoResult"}},
                         {"sgrRetornaReservasClienteResult",
                          {"sgrRetornaReservasClienteResult2", "sgrRetornaReservasClienteResult"}}}));
    for (const auto& [xml, names] : twice) {
        // Looks up the general type info and not the class, since three of the doubled names
        // belong to arrays.
        const soap::TypeInfo* found = RemClassRegistry().URIToInfo(kNamespace, xml);
        ASSERT_NE(found, nullptr) << xml;
        EXPECT_EQ(found->name, names.front()) << xml;
    }
    // Every form writes the one XML name; an object of the second class of
    // ReturnDataset is written as a ReturnDataset too.
    rv::ReturnDataset2 second;
    // The reverse lookup starts from the object's own class, so the second class must carry the
    // shared XML name itself and not its class name.
    EXPECT_EQ(RemClassRegistry().ClassToURI(second), (soap::QName{kNamespace, "ReturnDataset"}));
    rv::Retorno element;
    EXPECT_EQ(RemClassRegistry().ClassToURI(element), (soap::QName{kNamespace, "Retorno"}));
}

TEST_F(Ravex, ElementsKeepTheServiceOrderTheirRequiredFormsAndItemNames)
{
    std::size_t total = 0, required = 0, nillable = 0;
    std::set<std::string> itemNames, noItemNames;
    for (const auto& e : Types()) {
        // Leaves out the second ReturnDataset here and the element classes below, so that the
        // totals count each of the 30 XML types once.
        if (e.info->kind != soap::TypeKind::Contract || e.name == "ReturnDataset2") continue;
        const auto& cls = static_cast<const soap::ClassInfo&>(*e.info);
        if (cls.parent) continue;
        for (const soap::ElementInfo& el : cls.shape->elements) {
            std::string where = std::string(e.XmlName()) + "." + std::string(el.name);
            ++total;
            if (!el.IsOptional()) ++required;
            if (el.flags & soap::efNillable) {
                ++nillable;
                EXPECT_FALSE(el.IsOptional()) << where;  // no optional element is nillable
            }
            // optional: the strings, arrays and nested contracts; required: the rest
            bool textual = el.type.kind == soap::XSKind::String || el.type.kind == soap::XSKind::Array ||
                           el.type.kind == soap::XSKind::Contract;
            // Despite its name, the flag also covers arrays and nested contracts. The remaining
            // kinds, including the Xml kind of the schema element, must be required.
            EXPECT_EQ(el.IsOptional(), textual) << where;
            // Sorts the array elements by whether the registry holds an item name for them. The
            // six that have one are the binding's 6 item names.
            if (el.type.kind == soap::XSKind::Array)
                (RemClassRegistry().GetArrayItemName(cls, el.name) ? itemNames : noItemNames).insert(where);
        }
    }
    // Of the 345 elements 145 are required, which leaves 200 optional. The 51 nillable ones all
    // fall among the required, so 94 are required and may not be nil.
    EXPECT_EQ(total, 345u);
    EXPECT_EQ(required, 145u);
    EXPECT_EQ(nillable, 51u);
    EXPECT_EQ(itemNames, (std::set<std::string>{"Anomalia.ItensDevolvidos", "RetornoDevolucao.ItensDevolvidos",
                                                "RoteiroViagem.Coordenadas", "ViagemPlanejada.Entregas",
                                                "programacao.destinatarios", "sgrRetornaReservasCliente.Table"}));
    EXPECT_EQ(noItemNames, (std::set<std::string>{"Entrega.NotasFiscais", "NotaFiscal.Itens", "Viagem.Entregas"}));

    // The order here is the service's own and not alphabetical: Latitude comes first and Bairro
    // last. Sorting the elements of a shape would change the order they are listed in and fail
    // this check.
    std::vector<std::string_view> order;
    for (const auto& el : rv::Cliente::shape.elements) order.push_back(el.name);
    EXPECT_EQ(order, (std::vector<std::string_view>{"Latitude", "Longitude", "Nome", "Cidade", "Codigo", "Endereco",
                                                     "Email", "Telefone", "Cep", "Bairro"}));
    struct Case {
        const soap::ClassShape* shape;
        const char* element;
        soap::XSKind kind;
        std::uint32_t flags;
    };
    // Flags are compared as a whole, so 0 stands for an element that is required, not nillable and
    // not a reference. Element names are matched exactly and have to be spelled as the shape
    // spells them, such as Orderm.
    for (const Case& c : std::vector<Case>{
             {&rv::ReturnDataset::shape, "schema", soap::XSKind::Xml, soap::efReference},
             {&rv::ReturnDataset2::shape, "schema", soap::XSKind::Xml, soap::efReference},
             {&rv::Entrega::shape, "Sequencia", soap::XSKind::Short, 0},
             {&rv::Item::shape, "Sequencia", soap::XSKind::UnsignedByte, 0},
             {&rv::sgrCancelaProgramacaoResult2::shape, "Codigo", soap::XSKind::Int, 0},
             {&rv::NotaFiscal::shape, "Serie", soap::XSKind::Int, soap::efNillable},
             {&rv::Table1::shape, "DTULTPOS", soap::XSKind::DateTime, 0},
             {&rv::CoordenadaRoteiro::shape, "Orderm", soap::XSKind::Int, 0},
             {&rv::ItemDevolucao::shape, "CubagemDevolida", soap::XSKind::Decimal, soap::efNillable},
             {&rv::sgrEditarProgramacaoResult::shape, "ReturnDataset", soap::XSKind::Contract, soap::efOptional}}) {
        const soap::ElementInfo* el = c.shape->Find(c.element);
        ASSERT_NE(el, nullptr) << c.shape->xmlName << "." << c.element;
        EXPECT_EQ(el->type.kind, c.kind) << c.element;
        EXPECT_EQ(el->flags, c.flags) << c.element;
    }
    // The add and edit results have an element of the same name but of different classes, so both
    // dataset classes are in use and neither can stand in for the other.
    EXPECT_EQ(rv::sgrAdicionarProgramacaoResult::shape.Find("ReturnDataset")->type.shape, &rv::ReturnDataset::shape);
    EXPECT_EQ(rv::sgrEditarProgramacaoResult::shape.Find("ReturnDataset")->type.shape, &rv::ReturnDataset2::shape);
    EXPECT_EQ(rv::Table1::shape.Find("NRCONTROLEPROGRAMACAO5"), nullptr);
}

TEST(RavexContracts, RequiredElementsAreAlwaysWrittenAndAnOptionalOneOnceAssigned)
{
    rv::Produto produto;
    std::vector<std::string_view> written;
    // On a fresh object the four required elements count as specified although nothing was
    // assigned. Specified therefore does not mean that a value exists: Peso is listed here and is
    // still null below, and code that writes elements has to allow for that.
    for (const auto& el : rv::Produto::shape.elements)
        if (soap::IsSpecified(produto, el)) written.push_back(el.name);
    EXPECT_EQ(written, (std::vector<std::string_view>{"Peso", "Cubagem", "Valor", "Status"}));
    EXPECT_EQ(produto.Peso(), nullptr);
    // The empty text is the edge case: assigning it marks the element as specified, so what counts
    // is the call to the setter and not the content.
    produto.SetDescricao("");
    EXPECT_TRUE(produto.Descricao_Specified());
    EXPECT_FALSE(produto.Codigo_Specified());

    rv::Retorno2 retorno;  // as read from a reply that carries only Id
    retorno.SetId(7);
    EXPECT_FALSE(retorno.Mensagem_Specified());
    EXPECT_FALSE(retorno.Identificador_Specified());
}

// Gives every decimal and dateTime element of a contract its value object.
template <class T>
std::unique_ptr<T> WithValues()
{
    // Gives values only to decimals and date-times. Strings, numbers, arrays and nested contracts
    // stay as the constructor left them, so the value objects owned by the result equal the number
    // of those two kinds in T's shape.
    auto object = std::make_unique<T>();
    for (const auto& el : T::shape.elements) {
        if (el.type.kind == soap::XSKind::Decimal)
            soap::SetElement(*object, el, soap::ObjectPtr(std::make_unique<soap::TXSDecimal>("1.50")));
        if (el.type.kind == soap::XSKind::DateTime) soap::SetElement(*object, el, soap::ObjectPtr(std::make_unique<soap::TXSDateTime>()));
    }
    return object;
}

// Has the same name as a struct in the fiscal tests; the unnamed namespace of each file keeps the
// two apart even if both are linked into one program.
struct Destroyed {
    std::vector<const soap::TRemotable*> objects;
    static void Note(const soap::TRemotable* object, void* self)
    {
        static_cast<Destroyed*>(self)->objects.push_back(object);
    }
};

TEST(RavexContracts, DestroyingATripDestroysEveryDeliveryInvoiceItemAndValueOnce)
{
    auto viagem = WithValues<rv::Viagem>();
    soap::ObjectArray<rv::Entrega> entregas;
    // The tree is built from the leaves up, as each setter takes over a finished array. After a
    // std::move the local variable no longer owns anything, so children must be added before their
    // parent is moved on.
    for (int e = 0; e < 2; ++e) {
        auto entrega = WithValues<rv::Entrega>();
        soap::ObjectArray<rv::NotaFiscal> notas;
        for (int n = 0; n < 2; ++n) {
            auto nota = WithValues<rv::NotaFiscal>();
            soap::ObjectArray<rv::Item> itens;
            for (int i = 0; i < 3; ++i) itens.push_back(WithValues<rv::Item>());
            nota->SetItens(std::move(itens));
            notas.push_back(std::move(nota));
        }
        entrega->SetNotasFiscais(std::move(notas));
        entregas.push_back(std::move(entrega));
    }
    viagem->SetEntregas(std::move(entregas));
    EXPECT_TRUE(viagem->Entregas_Specified());

    Destroyed d;
    {
        // The inner block ends the observation right after the trip is destroyed. The list is
        // declared outside it because the observer writes into it through a raw pointer and it is
        // read afterwards.
        soap::ScopedDestroyObserver observe(&Destroyed::Note, &d);
        viagem.reset();
    }
    // 1 trip, 2 deliveries, 4 invoices and 12 items, with their value objects:
    // 8 per trip, 7 per delivery, 6 per invoice, 9 per item
    EXPECT_EQ(d.objects.size(), 19u + 8u + 2u * 7u + 4u * 6u + 12u * 9u);
    // The set drops repeated addresses, so equal sizes prove that no object was noted twice.
    EXPECT_EQ(std::set<const soap::TRemotable*>(d.objects.begin(), d.objects.end()).size(), d.objects.size());
}

TEST(RavexContracts, AReturnDatasetHoldsTheDocumentBySharedReferenceAndLetsGoOfIt)
{
    const std::string xml =
        R"(<NewDataSet><xs:schema id="NewDataSet" xmlns:xs="http://www.w3.org/2001/XMLSchema">)"
        R"(<xs:element name="Table"/></xs:schema><diffgr:diffgram xmlns:diffgr="urn:schemas-microsoft-com:xml-diffgram-v1">)"
        R"(<Table><Texto>a &amp; b</Texto></Table></diffgr:diffgram></NewDataSet>)";
    soap::XmlDocumentRef document = soap::MakeXmlDocument(xml);
    {
        auto adicionar = std::make_unique<rv::sgrAdicionarProgramacaoResult>();
        auto dataset = std::make_unique<rv::ReturnDataset>();
        // Passing the reference by name copies it, so the dataset shares the document and the
        // local variable keeps its own hold.
        dataset->Setschema(document);
        adicionar->SetReturnDataset(std::move(dataset));
        auto editar = std::make_unique<rv::sgrEditarProgramacaoResult>();
        auto second = std::make_unique<rv::ReturnDataset2>();
        // Sets the same element through the general route, by its shape position instead of the
        // typed setter. The explicit copy gives the dataset a reference of its own and leaves the
        // local one in place.
        soap::SetElement(*second, rv::ReturnDataset2::shape.elements[0], soap::XmlDocumentRef(document));
        editar->SetReturnDataset(std::move(second));
        // The three holders are the local variable and the two datasets. Moving the datasets into
        // their results transfers ownership without copying the reference.
        EXPECT_EQ(document.use_count(), 3);
        // Asks for a pointer to the reference held inside the dataset, so no further share is
        // taken. The pointer is valid only while the result that owns the dataset lives, and
        // std::get throws if the element is of another kind.
        auto held = std::get<const soap::XmlDocumentRef*>(
            soap::GetElement(*editar->ReturnDataset(), rv::ReturnDataset2::shape.elements[0]));
        EXPECT_EQ(held->get(), document.get());
    }
    EXPECT_EQ(document.use_count(), 1);  // both results gone, the document kept by its other holder
    EXPECT_EQ(document->Xml(), xml);
    // The reader lists opening tags in document order with their prefixes; text and attributes
    // leave no trace in the list.
    xmltest::ReadResult read = xmltest::ReadElementNames(document->Xml());
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.elements, (std::vector<std::string>{"NewDataSet", "xs:schema", "xs:element", "diffgr:diffgram",
                                                       "Table", "Texto"}));
}

TEST(RavexContracts, ADocumentWithADoctypeIsHeldAsItStandsAndTheTestReaderRefusesIt)
{
    const std::string hostile = R"(<?xml version="1.0"?><!DOCTYPE d [<!ENTITY e SYSTEM "http://127.0.0.1:9/x">]>)"
                                R"(<d>&e;</d>)";
    rv::ReturnDataset dataset;
    dataset.Setschema(soap::MakeXmlDocument(hostile));
    // The document gives back exactly the text it was made from, doctype included. Turning it down
    // is the reader's part, when the text is parsed.
    EXPECT_EQ(dataset.schema()->Xml(), hostile);
    xmltest::ReadResult read = xmltest::ReadElementNames(dataset.schema()->Xml());
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.error, "document type declarations are refused");
    // In turn: a wrong closing tag, a missing one, two roots, no element at all, and a tag that
    // never ends because its one > is inside quotes.
    for (const char* bad : {"<a><b></a>", "<a>", "<a/><b/>", "text only", "<a x='>'/"})
        EXPECT_FALSE(xmltest::ReadElementNames(bad).ok) << bad;
    // The counterpart to the rows above: markup characters inside quoted attributes, a comment or
    // a CDATA section must not be taken for tags.
    EXPECT_TRUE(xmltest::ReadElementNames("<a x='>' y=\"/>\"><!-- <b> --><![CDATA[<c>]]></a>").ok);
}

TEST(RavexContracts, ReplacingTheReservationsLeavesTheFirstToItsCreator)
{
    rv::sgrRetornaReservasClienteResult2 result;
    auto first = std::make_unique<rv::sgrRetornaReservasCliente>();
    rv::sgrRetornaReservasCliente* raw = first.get();
    // The setter returns the object it replaces, and the first call has none to return. The caller
    // then owns what comes back.
    EXPECT_EQ(result.SetsgrRetornaReservasCliente(std::move(first)), nullptr);
    std::unique_ptr<rv::sgrRetornaReservasCliente> back =
        result.SetsgrRetornaReservasCliente(std::make_unique<rv::sgrRetornaReservasCliente>());
    // The address was noted before the move, so this shows that the very same object came back and
    // not a copy. As it is still alive in back, the new object cannot have the same address, which
    // makes the next check meaningful.
    EXPECT_EQ(back.get(), raw);
    EXPECT_NE(result.sgrRetornaReservasCliente(), raw);
}

}  // namespace
