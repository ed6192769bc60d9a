// Time and memory of registering the SOAP bindings at load, and of look-ups by
// namespace and XML name. Besides the bindings that exist, a synthetic load of the
// size the module reaches with all its bindings (four transport-management ports
// with their copies of the shared contracts) is registered the same way.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "soap/registry.h"
#include "soap_gen/soap_bindings.gen.h"

// ---- allocation counting

namespace {
// Counting is off except while Measure runs its callable, so the timed loops pay only for one
// relaxed load per allocation or release.
std::atomic<bool> gCounting{false};
// Plain integers, unlike the flag: what is measured must allocate and release on one thread only,
// or these updates would race.
std::size_t gAllocated = 0, gFreed = 0, gAllocations = 0;
}  // namespace

// The replacement operator new takes its memory from malloc, so its delete frees it.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Bytes are counted as the allocator hands them out (malloc_usable_size), alike for
// allocation and release.
void* operator new(std::size_t size)
{
    // malloc(0) may return null, which the next line would take for exhausted memory, so a request
    // for no bytes asks for one.
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    // The comma joins both updates under the one condition, so bytes and number of allocations
    // advance together.
    if (gCounting.load(std::memory_order_relaxed)) gAllocated += malloc_usable_size(p), ++gAllocations;
    return p;
}

// The library's default array forms of new and delete forward to these scalar ones, so arrays are
// counted too. The size has to be read before the free, as the block can't be asked for it
// afterwards.
void operator delete(void* ptr) noexcept
{
    if (ptr && gCounting.load(std::memory_order_relaxed)) gFreed += malloc_usable_size(ptr);
    std::free(ptr);
}

// The size given by the caller is ignored: the count must use the allocator's own figure, the one
// added at allocation, or the two totals would not cancel out.
void operator delete(void* ptr, std::size_t) noexcept { operator delete(ptr); }

namespace {

struct Measured {
    std::size_t allocated = 0, retained = 0, allocations = 0;
};

// Zeroes the totals, counts while f runs and returns the figures. Retained is what f allocated and
// left alive: 100 bytes allocated and 40 of them released leave 60. f should release only blocks
// it allocated itself, since releases are counted whatever the block's age and the subtraction is
// unsigned.
template <class F>
Measured Measure(F&& f)
{
    gAllocated = gFreed = gAllocations = 0;
    gCounting = true;
    f();
    gCounting = false;
    return {gAllocated, gAllocated - gFreed, gAllocations};
}

void Report(benchmark::State& state, const Measured& m, std::size_t entries)
{
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["alloc_bytes"] = static_cast<double>(m.allocated);
    state.counters["retained_bytes"] = static_cast<double>(m.retained);
    state.counters["allocations"] = static_cast<double>(m.allocations);
}

// ---- the bindings that exist

// Times registrations into fresh registries (their creation and destruction left
// out), then measures the memory of one registration.
template <class F>
void TimeRegistration(benchmark::State& state, F&& registerAll)
{
    std::size_t entries = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto inv = std::make_unique<soap::TInvokableClassRegistry>();
        auto rem = std::make_unique<soap::TRemotableTypeRegistry>();
        state.ResumeTiming();
        registerAll(*inv, *rem);
        state.PauseTiming();
        // Read while the clock is stopped. Every round registers the same set into empty
        // registries, so the last round's value stands for all.
        entries = inv->Count() + rem->Count() + rem->ItemNames().size();
        // Destroyed before the clock resumes, otherwise the release of every entry would be
        // charged to the registration.
        inv.reset();
        rem.reset();
        state.ResumeTiming();
    }
    // Built before Measure and destroyed after it, so the registries' own construction isn't
    // counted and what they hold at the end of the registration shows as retained.
    soap::TInvokableClassRegistry inv;
    soap::TRemotableTypeRegistry rem;
    Report(state, Measure([&] { registerAll(inv, rem); }), entries);
}

void BM_RegisterAllBindings(benchmark::State& state)
{
    TimeRegistration(state, [](soap::TInvokableClassRegistry& inv, soap::TRemotableTypeRegistry& rem) {
        ws::RegisterBindings(inv, rem);
    });
}
BENCHMARK(BM_RegisterAllBindings)->Unit(benchmark::kMicrosecond);

// The load port's binding alone: ICargas with its 101 operations and the 234 contracts,
// 89 arrays and 91 enumerations its operations reach.
void BM_RegisterLoadPortBinding(benchmark::State& state)
{
    TimeRegistration(state, [](soap::TInvokableClassRegistry& inv, soap::TRemotableTypeRegistry& rem) {
        ws::RegisterBindingsOnly("WSCargas", inv, rem);
    });
}
BENCHMARK(BM_RegisterLoadPortBinding)->Unit(benchmark::kMicrosecond);

// ---- a load of the module's full size

struct Synthetic {
    // per port binding: contracts with element classes, arrays, enumerations, item
    // names, operations and parameter registrations of the load port
    static constexpr int kBindings = 4, kContracts = 234, kArrays = 89, kEnums = 91, kItemNames = 117,
                         kOperations = 101, kParams = 187;
    // Deques, because growing at the end leaves existing elements where they are. The views into
    // text and the pointers into shapes and classes stay valid while the constructor keeps adding;
    // a vector would move its elements as it grew. Copying a Synthetic would leave the copy's
    // pointers aimed at the original.
    std::deque<std::string> text;
    std::deque<soap::ClassShape> shapes;
    std::deque<soap::ClassInfo> classes;
    std::deque<soap::ArrayInfo> arrays;
    std::deque<soap::EnumInfo> enums;
    std::deque<soap::InterfaceInfo> ports;
    std::deque<std::vector<soap::OperationDecl>> operations;
    std::string ns = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.Carga";
    std::vector<std::pair<std::string, std::string>> keys;  // (namespace, XML name) of every type

    // The view returned is valid as long as this object lives.
    std::string_view Keep(std::string s) { return text.emplace_back(std::move(s)); }

    Synthetic()
    {
        for (int b = 0; b < kBindings; ++b) {
            std::string_view binding = Keep("Binding" + std::to_string(b));
            auto& ops = operations.emplace_back();
            // The list is filled before the port below is built from it.
            for (int o = 0; o < kOperations; ++o) ops.push_back({Keep("Operacao" + std::to_string(o)), {}, {}});
            ports.push_back({Keep("IPort" + std::to_string(b)), binding, ops});
            for (int c = 0; c < kContracts; ++c) {
                // Shapes and keys are made for the first binding only and serve all four: 234
                // shapes against 4 x 234 x 2 = 1872 classes, and 234 + 89 + 91 = 414 keys.
                if (b == 0) {
                    shapes.push_back({Keep("Contrato" + std::to_string(c)), ns, {}, nullptr, nullptr});
                    keys.emplace_back(ns, std::string(shapes.back().xmlName));
                }
                soap::ClassInfo& type = classes.emplace_back();
                type.kind = soap::TypeKind::Contract;
                type.name = Keep("Contrato" + std::to_string(c) + "2");
                type.binding = binding;
                type.shape = &shapes[static_cast<std::size_t>(c)];
                // Starts as a copy of the type, so it has the same kind, binding and shape; then
                // it takes the shape's XML name and points to the type as its parent. For c = 100
                // the type is "Contrato1002" and the element "Contrato100". The pair is stored
                // side by side, which Register relies on.
                soap::ClassInfo& element = classes.emplace_back(type);
                element.name = shapes[static_cast<std::size_t>(c)].xmlName;
                element.parent = &type;
            }
            for (int a = 0; a < kArrays; ++a) {
                arrays.push_back({{soap::TypeKind::Array, Keep("ArrayOfContrato" + std::to_string(a)), binding}, nullptr});
                if (b == 0) keys.emplace_back(ns, std::string(arrays.back().name));
            }
            for (int e = 0; e < kEnums; ++e) {
                enums.push_back({{soap::TypeKind::Enum, Keep("Enumeracao" + std::to_string(e)), binding}, nullptr});
                if (b == 0) keys.emplace_back(ns, std::string(enums.back().name));
            }
        }
    }

    void Register(soap::TInvokableClassRegistry& inv, soap::TRemotableTypeRegistry& rem) const
    {
        for (int b = 0; b < kBindings; ++b) {
            const soap::InterfaceInfo& port = ports[static_cast<std::size_t>(b)];
            inv.RegisterInterface(port, "http://tempuri.org/", "utf-8");
            inv.RegisterDefaultSOAPAction(port, "http://tempuri.org/IPort/%operationName%");
            inv.RegisterInvokeOptions(port, soap::TIntfInvokeOption::ioDocument);
            for (int o = 0; o < kOperations; ++o) {
                std::string_view op = port.operations[static_cast<std::size_t>(o)].name;
                inv.RegisterMethodInfo(port, op, "", R"([ReturnName="OperacaoResult"])", 5);
                // Spreads 187 parameters over 101 operations: 187 / 101 is 1 with 86 left over, so
                // the first 86 operations get two and the other 15 get one, 172 + 15 = 187.
                int params = kParams / kOperations + (o < kParams % kOperations ? 1 : 0);
                for (int p = 0; p < params; ++p)
                    inv.RegisterParamInfo(port, op, p ? "OperacaoResult" : "parametro", "",
                                          R"([Namespace="http://schemas.datacontract.org/2004/07/VIZ.WebService"])", 4);
            }
            // Each binding owns 468 consecutive classes, the type at even offsets and its element
            // right after. For b = 1 and c = 3 they are 474 and 475.
            std::size_t base = static_cast<std::size_t>(b) * kContracts * 2;
            for (int c = 0; c < kContracts; ++c) {
                const soap::ClassInfo& type = classes[base + 2 * static_cast<std::size_t>(c)];
                const soap::ClassInfo& element = classes[base + 2 * static_cast<std::size_t>(c) + 1];
                rem.RegisterXSClass(type, ns, type.name, type.shape->xmlName);
                // Only the first 117 contracts of each binding have an item name.
                if (c < kItemNames) rem.RegisterExternalPropName(type, "Itens", R"([ArrayItemName="Item"])");
                rem.RegisterXSClass(element, ns, element.name);
            }
            for (int a = 0; a < kArrays; ++a) {
                // Arrays of all bindings lie in one sequence, 89 to a binding: b = 2 and a = 5
                // gives 183. The enumerations below follow the same scheme with 91.
                const auto& info = arrays[static_cast<std::size_t>(b * kArrays + a)];
                rem.RegisterXSInfo(info, ns, info.name);
            }
            for (int e = 0; e < kEnums; ++e) {
                const auto& info = enums[static_cast<std::size_t>(b * kEnums + e)];
                rem.RegisterXSInfo(info, ns, info.name);
            }
        }
    }
};

// Built on the first call and shared by the benchmarks, which fetch it before their timed loops so
// that its construction is not measured.
const Synthetic& FullSize()
{
    static const Synthetic s;
    return s;
}

void BM_RegisterFullSizeModule(benchmark::State& state)
{
    const Synthetic& s = FullSize();
    TimeRegistration(state, [&s](soap::TInvokableClassRegistry& inv, soap::TRemotableTypeRegistry& rem) {
        s.Register(inv, rem);
    });
}
BENCHMARK(BM_RegisterFullSizeModule)->Unit(benchmark::kMillisecond);

// ---- a million look-ups by namespace and XML name

void Lookups(benchmark::State& state, const soap::TRemotableTypeRegistry& rem,
             const std::vector<std::pair<std::string, std::string>>& keys)
{
    constexpr int kLookups = 1000000;
    std::size_t found = 0;
    for (auto _ : state) {
        for (int i = 0; i < kLookups; ++i) {
            // Walks the keys in a circle, starting from the first in each iteration. The list must
            // not be empty, as the remainder would divide by zero; both callers add at least the
            // missing key.
            const auto& [ns, name] = keys[static_cast<std::size_t>(i) % keys.size()];
            const soap::TypeInfo* info = rem.URIToInfo(ns, name);
            found += info != nullptr;
            // Keeps the compiler from dropping the look-up as unused work.
            benchmark::DoNotOptimize(info);
        }
    }
    state.counters["lookups"] = kLookups;
    // Each iteration finds the same number, so the division is exact. With the 415 synthetic keys
    // the missing one comes up 2409 times in a million, which gives 997,591 if all the others are
    // found.
    state.counters["found"] = static_cast<double>(found / state.iterations());
    // The rate divides the look-ups by the elapsed time and the inversion turns that into seconds
    // per look-up: a million in 0.05 s gives 5e-8, or 50 ns.
    state.counters["ns_per_lookup"] =
        benchmark::Counter(static_cast<double>(kLookups) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MillionLookupsInTheBindings(benchmark::State& state)
{
    soap::TInvokableClassRegistry inv;
    soap::TRemotableTypeRegistry rem;
    ws::RegisterBindings(inv, rem);
    std::vector<std::pair<std::string, std::string>> keys;
    // The names are copied into strings before the loop, so no conversion is timed.
    for (const auto& e : rem.Entries()) keys.emplace_back(std::string(e.ns), std::string(e.XmlName()));
    keys.emplace_back("urn:none", "Missing");  // one miss in every round
    Lookups(state, rem, keys);
}
BENCHMARK(BM_MillionLookupsInTheBindings)->Unit(benchmark::kMillisecond);

void BM_MillionLookupsInAFullSizeModule(benchmark::State& state)
{
    const Synthetic& s = FullSize();
    soap::TInvokableClassRegistry inv;
    soap::TRemotableTypeRegistry rem;
    s.Register(inv, rem);
    // A copy, because the shared load is const and the missing key must be added for this
    // benchmark alone.
    auto keys = s.keys;
    keys.emplace_back("urn:none", "Missing");
    Lookups(state, rem, keys);
}
BENCHMARK(BM_MillionLookupsInAFullSizeModule)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
