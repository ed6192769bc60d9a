// The two registries of the SOAP runtime: remotable types and invokable interfaces.
// Bindings register once at load; a SOAP client finds there every name, namespace,
// element list, flag, item name and enumeration value it needs. Each registry
// guards its entries with its own lock; registrations are never removed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "soap/descriptors.h"
#include "soap/remotable.h"

namespace soap {

// ---- Options texts: [Key="Value", Key2="Value2"]

struct OptionPair {
    std::string key;
    std::string value;
    friend bool operator==(const OptionPair&, const OptionPair&) = default;
};

// The pairs of an options text; none for an empty text or one that is malformed.
std::optional<std::vector<OptionPair>> ParseOptions(std::string_view text);
std::optional<std::string> OptionValue(std::string_view text, std::string_view key);
std::string FormatOptions(const std::vector<OptionPair>& pairs);

// A namespace and an XML name.
struct QName {
    std::string_view ns;
    std::string_view name;
    friend bool operator==(const QName&, const QName&) = default;
};

enum class MultiRefOption : std::uint8_t { Default, Inline, Ref };

// Every registry entry and item-name registration takes the next number of one
// sequence shared by both registries, so the two can be read back in the order
// they were registered.
std::uint64_t NextRegistrationNumber() noexcept;

class TRemotableTypeRegistry {
public:
    struct ItemName {
        std::string_view element;
        std::string_view options;
    };
    struct Entry {
        std::uint64_t seq = 0;
        const TypeInfo* info = nullptr;
        std::string_view ns;
        std::string_view name;
        std::string_view ext;
        bool isScalar = false;
        MultiRefOption multiRef = MultiRefOption::Default;
        std::vector<ItemName> itemNames;

        std::string_view XmlName() const noexcept { return ext.empty() ? name : ext; }
    };
    struct ItemNameRecord {
        std::uint64_t seq = 0;
        const ClassInfo* cls = nullptr;
        std::string_view element;
        std::string_view options;
    };

    TRemotableTypeRegistry();
    ~TRemotableTypeRegistry();
    TRemotableTypeRegistry(const TRemotableTypeRegistry&) = delete;
    TRemotableTypeRegistry& operator=(const TRemotableTypeRegistry&) = delete;

    // Appends an entry, unless one for the same class under the same Name exists.
    void RegisterXSClass(const ClassInfo& cls, std::string_view ns, std::string_view name,
                         std::string_view externalName = {}, bool isScalar = false,
                         MultiRefOption multiRef = MultiRefOption::Default);
    // The same for an array, enumeration or simple type.
    void RegisterXSInfo(const TypeInfo& info, std::string_view ns, std::string_view name,
                        std::string_view externalName = {});
    // Adds (element, options) to the first entry of the class; lost when the class
    // has no entry yet.
    void RegisterExternalPropName(const ClassInfo& cls, std::string_view element, std::string_view options);

    // The first entry whose namespace and XML name are equal (exact comparisons).
    const TypeInfo* URIToInfo(std::string_view ns, std::string_view xmlName) const;
    // The same, when that entry is a class.
    const ClassInfo* URIToClass(std::string_view ns, std::string_view xmlName) const;
    // The namespace and XML name of the type's own entry.
    std::optional<QName> ClassToURI(const ClassInfo& cls) const;
    std::optional<QName> InfoToURI(const TypeInfo& info) const;
    // Of an object: the entry of the first class registered with its shape; every copy
    // of a shared type writes the same names.
    std::optional<QName> ClassToURI(const TRemotable& object) const;
    // The options text of an element: registered with its class, else with the
    // nearest ancestor that has one.
    std::optional<std::string_view> GetExternalPropName(const ClassInfo& cls, std::string_view element) const;
    // The ArrayItemName of that options text.
    std::optional<std::string> GetArrayItemName(const ClassInfo& cls, std::string_view element) const;

    std::size_t Count() const;
    std::vector<Entry> Entries() const;
    std::vector<ItemNameRecord> ItemNames() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

enum class TIntfInvokeOption : std::uint8_t {
    ioDefault,
    ioDocument,
    ioLiteral,
    ioHasDefaultSOAPAction,
    ioHasReturnParamNames,
    ioHasNamespace,
    ioIsAppServerSOAP,
    ioHasUDDIInfo,
    ioHasAllSOAPActions,
    ioSOAP12,
};
inline constexpr int kInvokeOptionCount = 10;
// The options' names as the registry dump writes them.
std::string_view InvokeOptionName(TIntfInvokeOption option) noexcept;

class TIntfInvokeOptions {
public:
    bool Has(TIntfInvokeOption o) const noexcept { return (bits_ & Bit(o)) != 0; }
    void Include(TIntfInvokeOption o) noexcept { bits_ |= Bit(o); }
    std::uint16_t Bits() const noexcept { return bits_; }
    std::vector<TIntfInvokeOption> List() const;
    friend bool operator==(TIntfInvokeOptions, TIntfInvokeOptions) = default;

private:
    static constexpr std::uint16_t Bit(TIntfInvokeOption o) noexcept
    {
        return static_cast<std::uint16_t>(1u << static_cast<unsigned>(o));
    }
    std::uint16_t bits_ = 0;
};

class TInvokableClassRegistry {
public:
    // What was registered for one operation or parameter. Declared ones come from
    // the interface; registrations may add others (a result parameter).
    struct Info {
        std::string name;
        bool declared = false;
        bool registered = false;
        std::string ext;
        std::string options;
        std::uint32_t flags = 0;
    };
    struct Operation {
        Info info;
        std::vector<Info> params;
    };
    struct Entry {
        std::uint64_t seq = 0;
        const InterfaceInfo* intf = nullptr;
        std::string ns;
        std::string encoding;
        std::string documentation;
        std::string externalName;
        bool hasAction = false;
        std::string action;
        TIntfInvokeOptions options;
        std::vector<Operation> operations;
    };
    struct MethodInfo {
        std::string externalName;
        std::string options;
        std::string returnName;  // the ReturnName of the options text
        std::uint32_t flags = 0;
    };
    struct ParamInfo {
        std::string externalName;
        std::string options;
        std::string ns;        // the Namespace of the options text
        std::string itemName;  // the ArrayItemName of the options text
        std::uint32_t flags = 0;
    };

    TInvokableClassRegistry();
    ~TInvokableClassRegistry();
    TInvokableClassRegistry(const TInvokableClassRegistry&) = delete;
    TInvokableClassRegistry& operator=(const TInvokableClassRegistry&) = delete;

    // Adds an entry with the interface's operations; an interface that has one
    // already is left unchanged.
    void RegisterInterface(const InterfaceInfo& intf, std::string_view ns, std::string_view encoding,
                           std::string_view documentation = {}, std::string_view externalName = {});
    void RegisterDefaultSOAPAction(const InterfaceInfo& intf, std::string_view actionTemplate);
    void RegisterInvokeOptions(const InterfaceInfo& intf, TIntfInvokeOption option);
    // Finds the operation by name (without regard to case), adding it when absent,
    // and replaces its external name, options text and flags.
    void RegisterMethodInfo(const InterfaceInfo& intf, std::string_view operation, std::string_view externalName,
                            std::string_view options, std::uint32_t flags);
    // Finds or adds the operation, then the parameter (both without regard to case);
    // replaces its external name and options text and adds the flags.
    void RegisterParamInfo(const InterfaceInfo& intf, std::string_view operation, std::string_view param,
                           std::string_view externalName, std::string_view options, std::uint32_t flags);

    bool HasInterface(const InterfaceInfo& intf) const;
    std::optional<std::string> GetNamespace(const InterfaceInfo& intf) const;
    std::optional<TIntfInvokeOptions> GetInvokeOptions(const InterfaceInfo& intf) const;
    // The SOAP action of an operation: the default template with "%operationName%"
    // replaced by the operation's wire name, or, without a default, the interface's
    // namespace, "#" and that name.
    std::optional<std::string> GetActionURIOfInfo(const InterfaceInfo& intf, std::string_view operation) const;
    std::optional<MethodInfo> GetMethodInfo(const InterfaceInfo& intf, std::string_view operation) const;
    std::optional<ParamInfo> GetParamInfo(const InterfaceInfo& intf, std::string_view operation,
                                          std::string_view param) const;

    std::size_t Count() const;
    std::vector<Entry> Entries() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The registries of the module.
TRemotableTypeRegistry& RemClassRegistry();
TInvokableClassRegistry& InvRegistry();

}  // namespace soap
