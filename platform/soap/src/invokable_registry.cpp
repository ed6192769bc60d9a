/*
 * Holds what is known about each invokable interface (namespace, encoding, SOAP action template,
 * options, operations and parameters) and answers lookups on it. RegisterInterface has to come
 * first for an interface, because the other Register calls find its entry by address and return
 * silently when there is none. Operation and parameter names are matched without regard to ASCII
 * case. Registration takes the mutex exclusively and lookups share it, while the helpers that
 * search an entry rely on the caller's lock. Option text is stored as given and parsed on lookup.
 */
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "soap/registry.h"

namespace soap {

namespace {

// Folds just A-Z, byte by byte, so the result does not depend on the locale and bytes outside
// ASCII must match exactly. "GetItem" equals "GETITEM".
bool SameText(std::string_view a, std::string_view b) noexcept
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

using Info = TInvokableClassRegistry::Info;
using Operation = TInvokableClassRegistry::Operation;

// Linear search that returns the first match in list order. The pointer aims into the vector, so
// it must not be used after something is appended to that vector.
template <class T, class NameOf>
T* FindByName(std::vector<T>& list, std::string_view name, NameOf nameOf)
{
    for (T& item : list)
        if (SameText(nameOf(item), name)) return &item;
    return nullptr;
}

// Makes a registration for an undeclared operation succeed by appending a new one, without setting
// its declared mark. The reference stays good until the next append to e.operations.
Operation& FindOrAddOperation(TInvokableClassRegistry::Entry& e, std::string_view name)
{
    if (Operation* op = FindByName(e.operations, name, [](const Operation& o) -> std::string_view { return o.info.name; }))
        return *op;
    Operation op;
    op.info.name = std::string(name);
    e.operations.push_back(std::move(op));
    return e.operations.back();
}

// Read-only counterpart for the lookups, which hold just a shared lock and so must not add an
// operation.
const Operation* FindOperation(const TInvokableClassRegistry::Entry& e, std::string_view name)
{
    for (const Operation& op : e.operations)
        if (SameText(op.info.name, name)) return &op;
    return nullptr;
}

}  // namespace

// The map holds positions rather than pointers because entries may move when the vector grows.
// Entries are not erased or reordered, so a stored position stays right.
struct TInvokableClassRegistry::Impl {
    mutable std::shared_mutex mutex;
    std::vector<Entry> entries;
    std::unordered_map<const InterfaceInfo*, std::size_t> byInterface;

    // Takes no lock: the caller must already hold the mutex and keep it for as long as it uses the
    // returned pointer.
    Entry* Find(const InterfaceInfo& intf)
    {
        auto it = byInterface.find(&intf);
        return it == byInterface.end() ? nullptr : &entries[it->second];
    }
    const Entry* Find(const InterfaceInfo& intf) const
    {
        auto it = byInterface.find(&intf);
        return it == byInterface.end() ? nullptr : &entries[it->second];
    }
};

TInvokableClassRegistry::TInvokableClassRegistry() : impl_(std::make_unique<Impl>()) {}
TInvokableClassRegistry::~TInvokableClassRegistry() = default;

void TInvokableClassRegistry::RegisterInterface(const InterfaceInfo& intf, std::string_view ns,
                                                std::string_view encoding, std::string_view documentation,
                                                std::string_view externalName)
{
    std::unique_lock lock(impl_->mutex);
    // The first registration wins. A repeat changes nothing, even with another namespace or
    // encoding, and uses up no registration number.
    if (impl_->Find(intf)) return;
    Entry e;
    e.seq = NextRegistrationNumber();
    // Only the address is kept, and it is also the lookup key, so the InterfaceInfo must stay
    // alive and in place as long as the registry is used.
    e.intf = &intf;
    e.ns = std::string(ns);
    e.encoding = std::string(encoding);
    e.documentation = std::string(documentation);
    e.externalName = std::string(externalName);
    if (!ns.empty()) e.options.Include(TIntfInvokeOption::ioHasNamespace);
    // Copies the declared operations and parameters in declaration order, so that later
    // RegisterMethodInfo and RegisterParamInfo calls fill in these records instead of adding new
    // ones.
    for (const OperationDecl& decl : intf.operations) {
        Operation op;
        op.info.name = std::string(decl.name);
        op.info.declared = true;
        for (const ParamDecl& p : decl.params) {
            Info param;
            param.name = std::string(p.name);
            param.declared = true;
            op.params.push_back(std::move(param));
        }
        e.operations.push_back(std::move(op));
    }
    // The size before the append is the position the entry is about to take: with 3 entries
    // stored, the new one gets 3. Swapping these two steps would make the index one too high.
    impl_->byInterface.emplace(&intf, impl_->entries.size());
    impl_->entries.push_back(std::move(e));
}

// A later call replaces the earlier template. hasAction is kept apart from the text so that an
// empty template still differs from none at all.
void TInvokableClassRegistry::RegisterDefaultSOAPAction(const InterfaceInfo& intf, std::string_view actionTemplate)
{
    std::unique_lock lock(impl_->mutex);
    Entry* e = impl_->Find(intf);
    if (!e) return;
    e->hasAction = true;
    e->action = std::string(actionTemplate);
    e->options.Include(TIntfInvokeOption::ioHasDefaultSOAPAction);
}

void TInvokableClassRegistry::RegisterInvokeOptions(const InterfaceInfo& intf, TIntfInvokeOption option)
{
    std::unique_lock lock(impl_->mutex);
    if (Entry* e = impl_->Find(intf)) e->options.Include(option);
}

// Replaces the external name, options and flags as a whole, so the last call for an operation
// decides all three.
void TInvokableClassRegistry::RegisterMethodInfo(const InterfaceInfo& intf, std::string_view operation,
                                                 std::string_view externalName, std::string_view options,
                                                 std::uint32_t flags)
{
    std::unique_lock lock(impl_->mutex);
    Entry* e = impl_->Find(intf);
    if (!e) return;
    Info& info = FindOrAddOperation(*e, operation).info;
    info.registered = true;
    info.ext = std::string(externalName);
    info.options = std::string(options);
    info.flags = flags;
}

void TInvokableClassRegistry::RegisterParamInfo(const InterfaceInfo& intf, std::string_view operation,
                                                std::string_view param, std::string_view externalName,
                                                std::string_view options, std::uint32_t flags)
{
    std::unique_lock lock(impl_->mutex);
    Entry* e = impl_->Find(intf);
    if (!e) return;
    Operation& op = FindOrAddOperation(*e, operation);
    // Parameters are searched within this one operation, so the same parameter name under another
    // operation is a separate record.
    Info* p = FindByName(op.params, param, [](const Info& i) -> std::string_view { return i.name; });
    if (!p) {
        Info added;
        added.name = std::string(param);
        op.params.push_back(std::move(added));
        // Taken after the append, since push_back may move the existing elements and the local was
        // moved from.
        p = &op.params.back();
    }
    p->registered = true;
    p->ext = std::string(externalName);
    p->options = std::string(options);
    // Flags add up over repeated calls, unlike the name and options above: 1 followed by 4 gives
    // 5. RegisterMethodInfo overwrites its flags instead.
    p->flags |= flags;
}

bool TInvokableClassRegistry::HasInterface(const InterfaceInfo& intf) const
{
    std::shared_lock lock(impl_->mutex);
    return impl_->Find(intf) != nullptr;
}

std::optional<std::string> TInvokableClassRegistry::GetNamespace(const InterfaceInfo& intf) const
{
    std::shared_lock lock(impl_->mutex);
    const Entry* e = impl_->Find(intf);
    if (!e) return std::nullopt;
    return e->ns;
}

std::optional<TIntfInvokeOptions> TInvokableClassRegistry::GetInvokeOptions(const InterfaceInfo& intf) const
{
    std::shared_lock lock(impl_->mutex);
    const Entry* e = impl_->Find(intf);
    if (!e) return std::nullopt;
    return e->options;
}

// Builds the action from the operation's wire name, which is the external name if there is one and
// otherwise the registered name. An unknown interface gives nullopt, but an unknown operation does
// not.
std::optional<std::string> TInvokableClassRegistry::GetActionURIOfInfo(const InterfaceInfo& intf,
                                                                       std::string_view operation) const
{
    std::shared_lock lock(impl_->mutex);
    const Entry* e = impl_->Find(intf);
    if (!e) return std::nullopt;
    // Starts from the caller's spelling, which remains in use when the operation is not found.
    std::string wireName(operation);
    if (const Operation* op = FindOperation(*e, operation))
        wireName = op->info.ext.empty() ? op->info.name : op->info.ext;
    // Without a template the action is namespace, '#' and wire name: "urn:shop" and "Add" give
    // "urn:shop#Add".
    if (!e->hasAction) return e->ns + "#" + wireName;
    static constexpr std::string_view kPlaceholder = "%operationName%";
    std::string action = e->action;
    // Replaces each placeholder, so "urn:shop/%operationName%" with "Add" becomes "urn:shop/Add".
    // The search resumes behind the inserted text; a wire name that itself contained the
    // placeholder would otherwise be expanded forever.
    for (std::size_t pos = action.find(kPlaceholder); pos != std::string::npos;
         pos = action.find(kPlaceholder, pos + wireName.size()))
        action.replace(pos, kPlaceholder.size(), wireName);
    return action;
}

// An operation that was declared but had no RegisterMethodInfo call still gives a result. Nullopt
// means that the interface or the operation is unknown.
std::optional<TInvokableClassRegistry::MethodInfo> TInvokableClassRegistry::GetMethodInfo(
    const InterfaceInfo& intf, std::string_view operation) const
{
    std::shared_lock lock(impl_->mutex);
    const Entry* e = impl_->Find(intf);
    if (!e) return std::nullopt;
    const Operation* op = FindOperation(*e, operation);
    if (!op) return std::nullopt;
    MethodInfo m;
    m.externalName = op->info.ext;
    m.options = op->info.options;
    // Text that does not parse and text without this key both end up as an empty name here.
    m.returnName = OptionValue(op->info.options, "ReturnName").value_or(std::string());
    m.flags = op->info.flags;
    return m;
}

std::optional<TInvokableClassRegistry::ParamInfo> TInvokableClassRegistry::GetParamInfo(
    const InterfaceInfo& intf, std::string_view operation, std::string_view param) const
{
    std::shared_lock lock(impl_->mutex);
    const Entry* e = impl_->Find(intf);
    if (!e) return std::nullopt;
    const Operation* op = FindOperation(*e, operation);
    if (!op) return std::nullopt;
    // Scans in stored order and returns at the first matching name. Falling out of the loop means
    // the operation exists but has no such parameter.
    for (const Info& p : op->params) {
        if (!SameText(p.name, param)) continue;
        ParamInfo info;
        info.externalName = p.ext;
        info.options = p.options;
        info.ns = OptionValue(p.options, "Namespace").value_or(std::string());
        info.itemName = OptionValue(p.options, "ArrayItemName").value_or(std::string());
        info.flags = p.flags;
        return info;
    }
    return std::nullopt;
}

std::size_t TInvokableClassRegistry::Count() const
{
    std::shared_lock lock(impl_->mutex);
    return impl_->entries.size();
}

// Returns a copy made under the lock, so the caller can walk it while other threads register.
// Later registrations do not show up in it.
std::vector<TInvokableClassRegistry::Entry> TInvokableClassRegistry::Entries() const
{
    std::shared_lock lock(impl_->mutex);
    return impl_->entries;
}

TInvokableClassRegistry& InvRegistry()
{
    // Built on the first call, and the language makes that safe across threads. Code running
    // during static initialization can therefore register without depending on the order of source
    // files.
    static TInvokableClassRegistry registry;
    return registry;
}

}  // namespace soap
