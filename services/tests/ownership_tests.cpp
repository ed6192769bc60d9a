// Ownership and destruction of contract trees; also built with AddressSanitizer.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "soap_fixture/fixture_types.gen.h"
#include "soap_gen/pamcard.gen.h"

namespace {

namespace c = wstest::Teste_Carga;
namespace f = wstest::Teste_Frota;
namespace p = wstest::Teste_Pessoas;
namespace pc = ws::pamcard;

// Records, by label, the end of each TRemotable's destruction.
struct DestructionLog {
    // Keyed by address and holding no ownership. Observe erases an entry when its object is
    // destroyed, so whatever remains names objects whose destruction was not seen.
    std::map<const soap::TRemotable*, std::string> labels;
    std::vector<std::string> order;

    // Hands the same pointer back and leaves ownership where it was. Labelling an address again
    // overwrites its earlier label.
    template <class T>
    T* Label(T* object, std::string label)
    {
        labels[object] = std::move(label);
        return object;
    }
    // A static function, because the observer takes a plain callback plus a `void*`; `self` is the
    // log given to ScopedDestroyObserver. The object has finished its destruction by now, so its
    // address serves only as a key and must not be dereferenced.
    static void Observe(const soap::TRemotable* object, void* self)
    {
        auto* log = static_cast<DestructionLog*>(self);
        auto it = log->labels.find(object);
        // An object that nobody labelled, or one reported a second time after its entry was
        // erased, shows up as "?" and breaks the expected order.
        log->order.push_back(it == log->labels.end() ? "?" : it->second);
        if (it != log->labels.end()) log->labels.erase(it);
    }
};

// The log keeps only the raw address, so the caller may move the returned owner into a tree
// without disturbing the label.
template <class T>
std::unique_ptr<T> Make(DestructionLog& log, const std::string& label)
{
    auto object = std::make_unique<T>();
    log.Label(object.get(), label);
    return object;
}

// Separate from Make because a decimal is constructed from its text, while Make
// default-constructs.
std::unique_ptr<soap::TXSDecimal> Decimal(DestructionLog& log, const std::string& label, const char* text)
{
    auto d = std::make_unique<soap::TXSDecimal>(text);
    log.Label(d.get(), label);
    return d;
}

TEST(Destruction, DestroysArrayItemsFirstThenObjectElementsEachInElementOrder)
{
    DestructionLog log;
    auto carga = Make<c::Carga2>(log, "carga");

    // The first order gets a recipient and three product slots, the second stays bare, so both a
    // filled and an empty branch are walked.
    auto p1 = Make<c::Pedido2>(log, "p1");
    p1->SetDestinatario(Make<p::Pessoa2>(log, "d1"));
    auto pr1 = Make<c::Produto3>(log, "pr1");
    pr1->SetQuantidade(Decimal(log, "q1", "2.000"));
    c::ArrayOfProduto produtos;
    produtos.push_back(std::move(pr1));
    produtos.push_back(nullptr);  // an absent item is skipped
    produtos.push_back(Make<c::Produto3>(log, "pr2"));
    p1->SetProdutos(std::move(produtos));
    c::ArrayOfPedido pedidos;
    pedidos.push_back(std::move(p1));
    pedidos.push_back(Make<c::Pedido2>(log, "p2"));  // no destinatario, no products
    carga->SetPedidos(std::move(pedidos));

    // The setters run in the order vehicle, weight, issue date, driver, but destruction is
    // expected as issue date, driver, weight, vehicle. The sequence of calls therefore cannot be
    // what decides the order.
    auto veiculo = Make<f::Veiculo2>(log, "v");
    f::ArrayOfVeiculo reboques;
    reboques.push_back(Make<f::Veiculo2>(log, "r1"));
    veiculo->SetReboques(std::move(reboques));
    veiculo->SetCapacidade(Decimal(log, "cap", "10"));
    carga->SetVeiculo(std::move(veiculo));
    carga->SetPeso(Decimal(log, "peso", "1.50"));
    auto emissao = std::make_unique<soap::TXSDateTime>("2024-01-02T03:04:05");
    log.Label(emissao.get(), "emissao");
    carga->SetEmissao(std::move(emissao));
    carga->SetMotorista(Make<p::Pessoa2>(log, "m"));
    carga->SetCodigos({1, 2, 3});  // scalars: released without per-item work

    {
        // The observer covers only the reset, and the inner scope removes it before the log is
        // read.
        soap::ScopedDestroyObserver observer(&DestructionLog::Observe, &log);
        carga.reset();
    }
    // Each label follows those of the objects it owns. In p1 the products go first (q1 ends before
    // its owner pr1, then pr2), then the recipient d1, then p1 itself. In carga both orders
    // precede the single objects, and v comes last of those, after its own trailer r1 and
    // capacity.
    EXPECT_EQ(log.order, (std::vector<std::string>{"q1", "pr1", "pr2", "d1", "p1", "p2", "emissao", "m", "peso",
                                                   "r1", "cap", "v", "carga"}));
    EXPECT_TRUE(log.labels.empty());  // every owned object destroyed exactly once
}

// The label "carga" must appear once: destroying an element-class object gives one report, not one
// for each class in its hierarchy.
TEST(Destruction, AnElementClassOwnsWhatItsTypeClassOwns)
{
    DestructionLog log;
    auto carga = std::make_unique<c::Carga>();
    log.Label(carga.get(), "carga");
    carga->SetMotorista(Make<p::Pessoa2>(log, "m"));
    carga->SetPeso(Decimal(log, "peso", "3"));
    {
        soap::ScopedDestroyObserver observer(&DestructionLog::Observe, &log);
        carga.reset();
    }
    EXPECT_EQ(log.order, (std::vector<std::string>{"m", "peso", "carga"}));
}

TEST(Destruction, AVeryDeepTreeIsReleasedWithoutExhaustingTheStack)
{
    // Trailers holding trailers, far deeper than a recursive destruction could go.
    constexpr int kDepth = 200000;
    auto chain = std::make_unique<f::Veiculo2>();
    // Built from the innermost vehicle outwards: the finished chain becomes the first trailer of a
    // new parent, which then becomes the chain. Construction thus needs no recursion either.
    for (int i = 0; i < kDepth; ++i) {
        auto parent = std::make_unique<f::Veiculo2>();
        f::ArrayOfVeiculo items;
        items.push_back(std::move(chain));
        // A second trailer and the capacity give every level more than one child, so releasing a
        // simple linked chain would not be enough.
        items.push_back(std::make_unique<f::Veiculo2>());
        parent->SetReboques(std::move(items));
        parent->SetCapacidade(std::make_unique<soap::TXSDecimal>("1"));
        chain = std::move(parent);
    }
    int destroyed = 0;
    {
        // The lambda captures nothing and reaches the counter through the `void*`, as a plain
        // callback must.
        soap::ScopedDestroyObserver observer([](const soap::TRemotable*, void* n) { ++*static_cast<int*>(n); },
                                             &destroyed);
        chain.reset();
    }
    // Each round adds three objects: the parent, the extra trailer and the decimal. With the
    // starting vehicle that is 1 + 200000 * 3 = 600001.
    EXPECT_EQ(destroyed, 1 + kDepth * 3);
}

TEST(Ownership, AReplacedObjectGoesBackToTheCallerAndTheSameObjectAgainChangesNothing)
{
    DestructionLog log;
    c::Carga2 carga;
    auto first = Make<p::Pessoa2>(log, "first");
    p::Pessoa2* firstRaw = first.get();
    // Nothing was set before, so there is nothing to hand back.
    EXPECT_EQ(carga.SetMotorista(std::move(first)), nullptr);

    // Declared after `carga`, so it is removed before `carga` dies at the end of the test, and the
    // end of "second" is not logged.
    soap::ScopedDestroyObserver observer(&DestructionLog::Observe, &log);
    std::unique_ptr<p::Pessoa2> replaced = carga.SetMotorista(Make<p::Pessoa2>(log, "second"));
    EXPECT_EQ(replaced.get(), firstRaw);  // alive, and the caller's again
    EXPECT_TRUE(log.order.empty());

    p::Pessoa2* current = carga.Motorista();
    // For a moment two owners hold one address. The setter has to recognise its own object and
    // give up the incoming pointer without deleting or returning it; otherwise the object would be
    // freed while `carga` still refers to it.
    EXPECT_EQ(carga.SetMotorista(std::unique_ptr<p::Pessoa2>(current)), nullptr);  // the same object again
    EXPECT_EQ(carga.Motorista(), current);
    EXPECT_TRUE(log.order.empty());

    // Only the caller's object dies here; "second" is still held by `carga`.
    replaced.reset();
    EXPECT_EQ(log.order, (std::vector<std::string>{"first"}));
}

TEST(Ownership, AGenericSetterHandsBackTheReplacedObjectAndLeavesAWrongOneWithTheCaller)
{
    c::Carga2 carga;
    const soap::ElementInfo* motorista = c::Carga2::shape.Find("Motorista");
    ASSERT_NE(motorista, nullptr);
    auto pessoa = std::make_unique<p::Pessoa2>();
    p::Pessoa2* raw = pessoa.get();
    soap::Value old = soap::SetElement(carga, *motorista, soap::ObjectPtr(std::move(pessoa)));
    // The old value still has the object alternative, holding null; `std::get` would throw if the
    // setter returned another kind of value.
    EXPECT_EQ(std::get<soap::ObjectPtr>(old), nullptr);
    EXPECT_EQ(carga.Motorista(), raw);

    soap::Value wrong = soap::ObjectPtr(std::make_unique<f::Veiculo2>());
    // Calls the accessor directly with a named value, so that the value can be inspected after the
    // throw. The type check has to come before the move, or the object would be lost to the
    // caller.
    EXPECT_THROW(motorista->access.Set(carga, wrong), std::invalid_argument);
    EXPECT_NE(std::get<soap::ObjectPtr>(wrong), nullptr);  // still the caller's
    EXPECT_EQ(carga.Motorista(), raw);

    old = soap::SetElement(carga, *motorista, soap::ObjectPtr(std::make_unique<p::Pessoa2>()));
    EXPECT_EQ(std::get<soap::ObjectPtr>(old).get(), raw);
}

TEST(Ownership, ARequestDestroysItsFieldsAndAReplacedArrayKeepsItsItems)
{
    DestructionLog log;
    auto request = Make<pc::requestTO>(log, "request");
    pc::responseTO first;
    first.push_back(Make<pc::fieldTO>(log, "a"));
    first.push_back(Make<pc::fieldTO>(log, "b"));
    // The returned empty list is ignored: the request had no fields yet.
    request->Setfields(std::move(first));

    soap::ScopedDestroyObserver observer(&DestructionLog::Observe, &log);
    pc::responseTO second;
    second.push_back(Make<pc::fieldTO>(log, "c"));
    pc::responseTO back = request->Setfields(std::move(second));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(log.order.empty());
    // Writing through a returned item touches its memory, which AddressSanitizer would report had
    // the setter freed it.
    back[0]->Setkey("still alive");

    // The request now owns only "c", which ends before its owner. "a" and "b" wait until the
    // caller clears the returned list.
    request.reset();
    EXPECT_EQ(log.order, (std::vector<std::string>{"c", "request"}));
    back.clear();
    EXPECT_EQ(log.order, (std::vector<std::string>{"c", "request", "a", "b"}));
}

TEST(Ownership, GenericArraySetterTakesItemsOfTheItemClassOnly)
{
    c::Pedido2 pedido;
    const soap::ElementInfo* produtos = c::Pedido2::shape.Find("Produtos");
    soap::OwnedList items;
    items.push_back(std::make_unique<c::Produto3>());
    // The wrong item comes second on purpose: a setter that moved items while checking them would
    // already have taken the first.
    items.push_back(std::make_unique<p::Pessoa2>());
    soap::Value v = std::move(items);
    EXPECT_THROW(produtos->access.Set(pedido, v), std::invalid_argument);
    EXPECT_EQ(std::get<soap::OwnedList>(v).size(), 2u);  // nothing taken
    EXPECT_FALSE(pedido.Produtos_Specified());

    soap::OwnedList good;
    good.push_back(std::make_unique<c::Produto3>());
    // A null item passes the class check and keeps its place, so the size below is 2.
    good.push_back(nullptr);
    soap::SetElement(pedido, *produtos, std::move(good));
    EXPECT_EQ(pedido.Produtos().size(), 2u);
    EXPECT_TRUE(pedido.Produtos_Specified());
}

}  // namespace
