/*
 * Maps XML names to registered types and back, and keeps option text for the elements of classes.
 * Both type registration calls go through Impl::Add, which appends an entry and indexes it by
 * qualified name, by type and, for contracts, by shape. The indexes keep the first entry for a
 * key, so earlier registrations take precedence. Names are interned in a set that the registry
 * owns, which keeps the views in keys and results valid as long as the registry lives. Writers
 * lock exclusively and readers share the lock.
 */
#include <functional>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <unordered_set>

#include "soap/registry.h"

namespace soap {

namespace {

// Hashes the characters, so a lookup with the caller's own views finds a key made of interned
// ones. The uneven mixing keeps a pair and its swapped form apart; a plain xor of both hashes
// would make them collide.
struct KeyHash {
    std::size_t operator()(const QName& k) const noexcept
    {
        std::size_t h = std::hash<std::string_view>{}(k.ns);
        return h ^ (std::hash<std::string_view>{}(k.name) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    }
};

// The type is compared by address and the name by content. The key does not own the name, so a
// stored key must refer to interned text.
struct ClassNameKey {
    const TypeInfo* info;
    std::string_view name;
    friend bool operator==(const ClassNameKey&, const ClassNameKey&) = default;
};
struct ClassNameHash {
    std::size_t operator()(const ClassNameKey& k) const noexcept
    {
        return std::hash<const void*>{}(k.info) ^ (std::hash<std::string_view>{}(k.name) << 1);
    }
};

}  // namespace

struct TRemotableTypeRegistry::Impl {
    mutable std::shared_mutex mutex;
    // The set's nodes stay put when it rehashes, so views into its strings survive growth. Nothing
    // is erased from it; removing a string would leave keys and entries pointing at freed text.
    std::unordered_set<std::string> strings;
    std::vector<Entry> entries;
    std::unordered_map<QName, std::size_t, KeyHash> byQName;       // first entry of a name
    std::unordered_map<const TypeInfo*, std::size_t> byInfo;       // first entry of a type
    std::unordered_map<const ClassShape*, std::size_t> byShape;    // first class of a shape
    std::unordered_set<ClassNameKey, ClassNameHash> registered;   // (type, Name) pairs
    std::vector<ItemNameRecord> itemNames;

    // Adds to the set when the text is new, so the caller must hold the exclusive lock. Equal
    // texts share one stored string, and empty text is not stored.
    std::string_view Intern(std::string_view s)
    {
        if (s.empty()) return {};
        return *strings.emplace(s).first;
    }

    void Add(const TypeInfo& info, std::string_view ns, std::string_view name, std::string_view ext, bool isScalar,
             MultiRefOption multiRef)
    {
        std::unique_lock lock(mutex);
        std::string_view n = Intern(name);
        // A repeated pair of type and name is ignored, even if namespace or external name differ.
        // The name is interned before this point because the key put into the set keeps a view of
        // it.
        if (!registered.insert(ClassNameKey{&info, n}).second) return;
        Entry e;
        e.seq = NextRegistrationNumber();
        e.info = &info;
        e.ns = Intern(ns);
        e.name = n;
        e.ext = Intern(ext);
        e.isScalar = isScalar;
        e.multiRef = multiRef;
        std::size_t index = entries.size();
        entries.push_back(std::move(e));
        // Read back from the vector because the local entry has been moved from.
        const Entry& added = entries.back();
        // emplace leaves an existing key alone. A type registered as "A" and then as "B" in one
        // namespace can be found under both names, but byInfo stays at the "A" entry, so InfoToURI
        // answers from that one.
        byQName.emplace(QName{added.ns, added.XmlName()}, index);
        byInfo.emplace(&info, index);
        if (info.kind == TypeKind::Contract) {
            // Valid only because the kind was just checked. The shape index is what lets
            // ClassToURI go from a live object to its registered name.
            const auto& cls = static_cast<const ClassInfo&>(info);
            if (cls.shape) byShape.emplace(cls.shape, index);
        }
    }

    // Does not lock; the caller holds the mutex. With several entries for a type it yields the
    // first.
    const Entry* EntryOf(const TypeInfo& info) const
    {
        auto it = byInfo.find(&info);
        return it == byInfo.end() ? nullptr : &entries[it->second];
    }
};

TRemotableTypeRegistry::TRemotableTypeRegistry() : impl_(std::make_unique<Impl>()) {}
TRemotableTypeRegistry::~TRemotableTypeRegistry() = default;

void TRemotableTypeRegistry::RegisterXSClass(const ClassInfo& cls, std::string_view ns, std::string_view name,
                                             std::string_view externalName, bool isScalar, MultiRefOption multiRef)
{
    impl_->Add(cls, ns, name, externalName, isScalar, multiRef);
}

// For types registered without the class settings: they are entered as not scalar, with the
// default multi-reference option.
void TRemotableTypeRegistry::RegisterXSInfo(const TypeInfo& info, std::string_view ns, std::string_view name,
                                            std::string_view externalName)
{
    impl_->Add(info, ns, name, externalName, false, MultiRefOption::Default);
}

// The class must be registered already, otherwise the call has no effect. The item is attached to
// the first entry of the class, which is the one EntryOf gives to the lookup.
void TRemotableTypeRegistry::RegisterExternalPropName(const ClassInfo& cls, std::string_view element,
                                                      std::string_view options)
{
    std::unique_lock lock(impl_->mutex);
    auto it = impl_->byInfo.find(&cls);
    if (it == impl_->byInfo.end()) return;
    ItemName item{impl_->Intern(element), impl_->Intern(options)};
    impl_->entries[it->second].itemNames.push_back(item);
    // Kept a second time in one flat list with its own number, so that item names can be listed in
    // order of registration among the types.
    impl_->itemNames.push_back(ItemNameRecord{NextRegistrationNumber(), &cls, item.element, item.options});
}

const TypeInfo* TRemotableTypeRegistry::URIToInfo(std::string_view ns, std::string_view xmlName) const
{
    std::shared_lock lock(impl_->mutex);
    auto it = impl_->byQName.find(QName{ns, xmlName});
    return it == impl_->byQName.end() ? nullptr : impl_->entries[it->second].info;
}

// Takes no lock of its own, since URIToInfo does. A name that belongs to an array, enum or simple
// type gives null, as an unknown name does.
const ClassInfo* TRemotableTypeRegistry::URIToClass(std::string_view ns, std::string_view xmlName) const
{
    const TypeInfo* info = URIToInfo(ns, xmlName);
    return info && info->kind == TypeKind::Contract ? static_cast<const ClassInfo*>(info) : nullptr;
}

std::optional<QName> TRemotableTypeRegistry::InfoToURI(const TypeInfo& info) const
{
    std::shared_lock lock(impl_->mutex);
    const Entry* e = impl_->EntryOf(info);
    if (!e) return std::nullopt;
    return QName{e->ns, e->XmlName()};
}

std::optional<QName> TRemotableTypeRegistry::ClassToURI(const ClassInfo& cls) const { return InfoToURI(cls); }

// Goes by the object's shape, so classes that share a shape all resolve to the one registered
// first.
std::optional<QName> TRemotableTypeRegistry::ClassToURI(const TRemotable& object) const
{
    std::shared_lock lock(impl_->mutex);
    auto it = impl_->byShape.find(object.Shape());
    if (it == impl_->byShape.end()) return std::nullopt;
    const Entry& e = impl_->entries[it->second];
    return QName{e.ns, e.XmlName()};
}

std::optional<std::string_view> TRemotableTypeRegistry::GetExternalPropName(const ClassInfo& cls,
                                                                           std::string_view element) const
{
    std::shared_lock lock(impl_->mutex);
    // Walks from the class up to its ancestors, so a setting on a derived class hides the same
    // element's setting on a parent. An unregistered class in the chain is skipped and does not
    // end the search.
    for (const ClassInfo* c = &cls; c; c = c->parent) {
        const Entry* e = impl_->EntryOf(*c);
        if (!e) continue;
        for (const ItemName& item : e->itemNames)
            if (item.element == element) return item.options;
    }
    return std::nullopt;
}

std::optional<std::string> TRemotableTypeRegistry::GetArrayItemName(const ClassInfo& cls,
                                                                    std::string_view element) const
{
    // GetExternalPropName locks and unlocks by itself, so this method must not hold the mutex. The
    // view is still good afterwards because it refers to interned text.
    std::optional<std::string_view> options = GetExternalPropName(cls, element);
    if (!options) return std::nullopt;
    return OptionValue(*options, "ArrayItemName");
}

std::size_t TRemotableTypeRegistry::Count() const
{
    std::shared_lock lock(impl_->mutex);
    return impl_->entries.size();
}

// Copies the entries under the lock, but their info pointers still refer to the type descriptions
// that were passed in at registration.
std::vector<TRemotableTypeRegistry::Entry> TRemotableTypeRegistry::Entries() const
{
    std::shared_lock lock(impl_->mutex);
    return impl_->entries;
}

std::vector<TRemotableTypeRegistry::ItemNameRecord> TRemotableTypeRegistry::ItemNames() const
{
    std::shared_lock lock(impl_->mutex);
    return impl_->itemNames;
}

TRemotableTypeRegistry& RemClassRegistry()
{
    static TRemotableTypeRegistry registry;
    return registry;
}

}  // namespace soap
