/*
 * Writes the contents of both registries as text, one JSON object per line, in order of
 * registration. Types, item-name records and interfaces are each copied out of their registry,
 * rendered to a string and paired with their registration number. Sorting the pairs then
 * interleaves the three kinds as they were registered. The small helpers return pieces of JSON
 * that the line builders join by hand, so commas and braces are the builders' concern.
 */
#include "soap/registry_dump.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace soap {

// Returns the text with its quotes. Bytes from 0x80 up pass through unchanged, so UTF-8 input
// stays UTF-8.
std::string JsonString(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                // The escape takes six characters and a terminator, which fits in eight.
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                out += buf;
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

namespace {

// Shows an empty value as null, for fields where empty means not given.
std::string OrNull(std::string_view text) { return text.empty() ? std::string("null") : JsonString(text); }

// The second argument must already be JSON, because just the key gets quoted and escaped here.
std::string Field(std::string_view key, const std::string& json) { return JsonString(key) + ": " + json; }

const char* KindName(const TypeInfo& info)
{
    switch (info.kind) {
    // The kind decides which type the cast may assume. A contract with a parent class is reported
    // as "element".
    case TypeKind::Contract: return static_cast<const ClassInfo&>(info).parent ? "element" : "contract";
    case TypeKind::Array: return "array";
    case TypeKind::Enum: return "enum";
    case TypeKind::Simple: return "simple";
    }
    return "";
}

// Needs the registry besides the entry because item names are looked up through it. That lookup
// locks the registry, so this must not run with the registry's mutex held.
std::string TypeLine(const TRemotableTypeRegistry::Entry& e, const TRemotableTypeRegistry& types)
{
    const TypeInfo& info = *e.info;
    std::string line = "{" + Field("kind", JsonString(KindName(info))) + ", " +
                       Field("binding", JsonString(info.binding)) + ", " + Field("ns", JsonString(e.ns)) + ", " +
                       Field("name", JsonString(e.name)) + ", " + Field("ext", OrNull(e.ext)) + ", " +
                       Field("xml", JsonString(e.XmlName()));
    switch (info.kind) {
    case TypeKind::Contract: {
        const auto& cls = static_cast<const ClassInfo&>(info);
        line += ", \"elements\": [";
        bool first = true;
        for (const ElementInfo& el : cls.shape->elements) {
            if (!first) line += ", ";
            first = false;
            // The lookup also climbs to parent classes, so an item name registered for an ancestor
            // appears here too. Absent gives null, while a present but empty name gives "".
            std::optional<std::string> item = types.GetArrayItemName(cls, el.name);
            line += "{" + Field("name", JsonString(el.name)) + ", " + Field("type", JsonString(el.type.xmlName)) +
                    ", " + Field("typens", OrNull(el.type.ns)) + ", " + Field("flags", std::to_string(el.flags)) +
                    ", " + Field("item", item ? JsonString(*item) : std::string("null")) + "}";
        }
        line += "]";
        break;
    }
    case TypeKind::Array: {
        const ArrayShape& a = *static_cast<const ArrayInfo&>(info).shape;
        line += ", \"item\": {" + Field("name", JsonString(a.item.xmlName)) + ", " + Field("ns", OrNull(a.item.ns)) + "}";
        break;
    }
    case TypeKind::Enum: {
        const EnumShape& en = *static_cast<const EnumInfo&>(info).shape;
        line += ", \"values\": [";
        for (std::size_t i = 0; i < en.names.size(); ++i) line += (i ? ", " : "") + JsonString(en.names[i]);
        line += "]";
        break;
    }
    case TypeKind::Simple: {
        const SimpleShape& s = *static_cast<const SimpleInfo&>(info).shape;
        // Indexed by the numeric value of base, so the order must follow that enum. A value beyond
        // the table is written as an empty string.
        static constexpr const char* kBase[] = {"", "string", "int", "long", "short", "unsignedByte", "byte",
                                                "boolean", "double", "decimal", "dateTime", "base64Binary", "anyType"};
        auto b = static_cast<std::size_t>(s.base);
        line += ", " + Field("base", JsonString(b < std::size(kBase) ? kBase[b] : ""));
        break;
    }
    }
    return line + "}";
}

// Returns the fields without braces, so that InterfaceLine can add "params" to the same object for
// an operation or close it at once for a parameter.
std::string InfoJson(const TInvokableClassRegistry::Info& info)
{
    return Field("name", JsonString(info.name)) + ", " + Field("ext", OrNull(info.ext)) + ", " +
           Field("options", OrNull(info.options)) + ", " +
           Field("flags", info.registered ? std::to_string(info.flags) : std::string("null"));
}

std::string InterfaceLine(const TInvokableClassRegistry::Entry& e)
{
    std::string line = "{" + Field("kind", JsonString("interface")) + ", " +
                       Field("binding", JsonString(e.intf->binding)) + ", " + Field("name", JsonString(e.intf->name)) +
                       ", " + Field("ns", JsonString(e.ns)) + ", " + Field("encoding", OrNull(e.encoding)) + ", " +
                       Field("action", e.hasAction ? JsonString(e.action) : std::string("null")) + ", \"options\": [";
    bool first = true;
    for (TIntfInvokeOption o : e.options.List()) {
        line += (first ? "" : ", ") + JsonString(InvokeOptionName(o));
        first = false;
    }
    line += "], \"operations\": [";
    for (std::size_t i = 0; i < e.operations.size(); ++i) {
        const auto& op = e.operations[i];
        // The object opened here stays open across the parameter loop and is closed by the "]}"
        // after it.
        line += (i ? ", {" : "{") + InfoJson(op.info) + ", \"params\": [";
        for (std::size_t j = 0; j < op.params.size(); ++j) line += (j ? ", {" : "{") + InfoJson(op.params[j]) + "}";
        line += "]}";
    }
    return line + "]}";
}

}  // namespace

void WriteRegistryDump(std::ostream& out, const TInvokableClassRegistry& invokable, const TRemotableTypeRegistry& types)
{
    // Lines are collected first because each source delivers its own sequence, and the final order
    // is known only once the three are merged.
    std::vector<std::pair<std::uint64_t, std::string>> lines;
    // Entries returns a copy and has released its lock by the time TypeLine runs, which lets
    // TypeLine call back into the registry. The three copies are taken one after another, so a
    // registration made meanwhile may appear in a later one.
    for (const auto& e : types.Entries()) lines.emplace_back(e.seq, TypeLine(e, types));
    for (const auto& r : types.ItemNames())
        lines.emplace_back(r.seq, "{" + Field("kind", JsonString("itemname")) + ", " +
                                      Field("binding", JsonString(r.cls->binding)) + ", " +
                                      Field("class", JsonString(r.cls->name)) + ", " +
                                      Field("element", JsonString(r.element)) + ", " +
                                      Field("options", JsonString(r.options)) + "}");
    for (const auto& e : invokable.Entries()) lines.emplace_back(e.seq, InterfaceLine(e));
    // Compares numbers alone. They come from one shared counter and do not repeat, so an unstable
    // sort still gives a fixed order: numbers 1, 2 and 3 come out that way whichever registry they
    // belong to.
    std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [seq, line] : lines) out << line << '\n';
}

}  // namespace soap
