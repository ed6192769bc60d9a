/*
 * Turns SOAP objects into XML text and back, taking every name, namespace and type from the
 * registry passed in. On the way out, a writer finds the object's class, walks its element list
 * recursively and appends to one string. On the way in, a parser first builds a complete tree of
 * nodes with resolved namespaces; a reader then walks that tree, creates the objects and sets
 * their elements. The parser accepts the compact form that the writer produces, not XML in
 * general. Whatever cannot be matched to a registration ends in an exception, so no partly read
 * object is returned.
 */
#include "registry_xml.h"

#include <charconv>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "soap/descriptors.h"
#include "soap/xsvalues.h"

namespace testxml {

namespace {

using soap::ClassInfo;
using soap::ConstValue;
using soap::ElementInfo;
using soap::ObjectPtr;
using soap::TRemotableTypeRegistry;
using soap::TypeRef;
using soap::XSKind;

// Being noreturn lets value-returning functions end in a call to it without a return statement
// after it.
[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// Works in one pass over the input, so the ampersands it inserts are not escaped again: a<b&c
// becomes a&lt;b&amp;c.
std::string Escape(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

const ClassInfo& ClassOf(const TRemotableTypeRegistry& rem, const TypeRef& type)
{
    const ClassInfo* c = rem.URIToClass(type.ns, type.xmlName);
    if (!c) Fail("no class registered for " + std::string(type.xmlName));
    return *c;
}

// The kind is tested before the static_cast, because that cast does not check what the TypeInfo
// really is.
const soap::EnumShape& EnumOf(const TRemotableTypeRegistry& rem, const TypeRef& type)
{
    const soap::TypeInfo* info = rem.URIToInfo(type.ns, type.xmlName);
    if (!info || info->kind != soap::TypeKind::Enum) Fail("no enumeration registered for " + std::string(type.xmlName));
    return *static_cast<const soap::EnumInfo*>(info)->shape;
}

const soap::ArrayShape& ArrayOf(const TRemotableTypeRegistry& rem, const TypeRef& type)
{
    const soap::TypeInfo* info = rem.URIToInfo(type.ns, type.xmlName);
    if (!info || info->kind != soap::TypeKind::Array) Fail("no array registered for " + std::string(type.xmlName));
    return *static_cast<const soap::ArrayInfo*>(info)->shape;
}

// ---- writing

class Writer {
public:
    // Holds the registry by reference, so the registry must outlive the writer.
    explicit Writer(const TRemotableTypeRegistry& rem) : rem_(rem) {}

    std::string Root(const soap::TRemotable& object)
    {
        auto q = rem_.ClassToURI(object);
        if (!q) Fail("the object's class is not registered");
        const ClassInfo* c = rem_.URIToClass(q->ns, q->name);
        // Plain assignment discards the text of an earlier call. The prefix i is declared here
        // once, which keeps i:nil valid at any depth below.
        out_ = "<" + std::string(q->name) + " xmlns=\"" + std::string(q->ns) + "\" xmlns:i=\"" +
               std::string(kInstanceNamespace) + "\">";
        Children(object, *c, q->ns);
        out_ += "</" + std::string(q->name) + ">";
        return out_;
    }

private:
    // The elements of a contract, in the namespace of its type.
    void Children(const soap::TRemotable& object, const ClassInfo& c, std::string_view defaultNs)
    {
        for (const ElementInfo& e : c.shape->elements)
            if (soap::IsSpecified(object, e)) Element(e, c, soap::GetElement(object, e), defaultNs);
    }

    // Declares a namespace only where it differs from the default in force at this point. With
    // default A, an element of A opens as <Nome>, but under default B it opens as <Nome
    // xmlns="A">. With nil set the tag closes itself, so the caller must not write an end tag.
    void Open(std::string_view name, std::string_view ns, std::string_view defaultNs, bool nil = false)
    {
        out_ += "<" + std::string(name);
        if (ns != defaultNs) out_ += " xmlns=\"" + std::string(ns) + "\"";
        out_ += nil ? " i:nil=\"true\"/>" : ">";
    }

    void Element(const ElementInfo& e, const ClassInfo& owner, const ConstValue& v, std::string_view defaultNs)
    {
        // An element belongs to the namespace of the contract that declares it, not to that of its
        // own type. The type's namespace first shows on the children of a contract or the items of
        // an array.
        std::string_view ns = owner.shape->ns;
        if (const auto* object = std::get_if<const soap::TRemotable*>(&v)) {
            if (!*object) {
                if (e.flags & soap::efNillable) Open(e.name, ns, defaultNs, true);
                // Returns before the shared end tag below: the nil form is already closed, and in
                // the other case nothing was opened.
                return;  // a value that may not be nil and holds nothing is left out
            }
            Open(e.name, ns, defaultNs);
            if (e.type.kind == XSKind::Contract) {
                // The tag just opened has made ns the default, so ns, not defaultNs, is what the
                // children must compare against.
                Children(**object, ClassOf(rem_, e.type), ns);
            } else if (auto* d = dynamic_cast<const soap::TXSDecimal*>(*object)) {
                out_ += d->NativeToXS();
            } else if (auto* t = dynamic_cast<const soap::TXSDateTime*>(*object)) {
                out_ += t->NativeToXS();
            }
        } else if (const auto* items = std::get_if<soap::ArrayRef>(&v)) {
            Open(e.name, ns, defaultNs);
            const soap::ArrayShape& array = ArrayOf(rem_, e.type);
            // The item name is looked up by owning class and element name, while the items'
            // namespace comes from the array type.
            auto itemName = rem_.GetArrayItemName(owner, e.name);
            if (!itemName) Fail("no item name registered for " + std::string(e.name));
            for (std::size_t i = 0; i < items->Size(); ++i) {
                ConstValue item = (*items)[i];
                if (const auto* o = std::get_if<const soap::TRemotable*>(&item)) {
                    // Absent items are dropped without a placeholder, so a list of A, null, B is
                    // written with two items and reads back with two.
                    if (!*o) continue;
                    Open(*itemName, array.ns, ns);
                    Children(**o, ClassOf(rem_, array.item), array.ns);
                } else {
                    Open(*itemName, array.ns, ns);
                    out_ += Scalar(array.item, item);
                }
                out_ += "</" + *itemName + ">";
            }
        } else {
            Open(e.name, ns, defaultNs);
            out_ += Scalar(e.type, v);
        }
        out_ += "</" + std::string(e.name) + ">";
    }

    // The alternative held by the value decides the format; the type is needed only to find an
    // enumeration's names. Only strings are escaped.
    std::string Scalar(const TypeRef& type, const ConstValue& v)
    {
        if (auto* s = std::get_if<const std::string*>(&v)) return Escape(**s);
        if (auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
        if (auto* l = std::get_if<std::int64_t>(&v)) return std::to_string(*l);
        if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
        if (auto* d = std::get_if<double>(&v)) return std::to_string(*d);
        if (auto* e = std::get_if<soap::EnumValue>(&v)) {
            auto name = EnumOf(rem_, type).Name(e->ordinal);
            if (!name) Fail("ordinal out of range");
            return std::string(*name);
        }
        Fail("a value this writer does not handle");
    }

    const TRemotableTypeRegistry& rem_;
    // Every method appends here in document order, so the order of the calls is the order of the
    // output.
    std::string out_;
};

// ---- reading

struct Node {
    // The namespace is the resolved one, inherited or declared, and the text is already unescaped.
    // A prefix stays part of the name.
    std::string name, ns, text;
    bool nil = false;
    std::vector<std::unique_ptr<Node>> children;
};

// A recursive descent over one shared position. Each attribute must follow exactly one space and
// have its value in double quotes.
class Parser {
public:
    // Keeps only a view, so the text must stay alive while parsing; the nodes hold copies and do
    // not depend on it afterwards.
    explicit Parser(std::string_view text) : s_(text) {}

    std::unique_ptr<Node> Document()
    {
        auto root = ParseElement("");
        // Even a trailing line break counts as text after the root and fails.
        if (pos_ != s_.size()) Fail("text after the root element");
        return root;
    }

private:
    std::unique_ptr<Node> ParseElement(const std::string& inheritedNs)
    {
        Expect('<');
        auto node = std::make_unique<Node>();
        node->name = Name();
        // Starts from the parent's namespace; an xmlns attribute replaces it before any child is
        // parsed, so children inherit the new one.
        node->ns = inheritedNs;
        while (true) {
            if (Peek() == '/') {
                ++pos_;
                Expect('>');
                return node;
            }
            if (Peek() == '>') {
                ++pos_;
                break;
            }
            Expect(' ');
            std::string attr = Name();
            Expect('=');
            Expect('"');
            std::size_t end = s_.find('"', pos_);
            std::string value = Unescape(s_.substr(pos_, end - pos_));
            pos_ = end + 1;
            // Attributes are compared by their literal spelling, so the prefix must be i. Others,
            // such as the xmlns:i declaration, are read past and ignored.
            if (attr == "xmlns") node->ns = value;
            else if (attr == "i:nil") node->nil = value == "true";
        }
        while (true) {
            // Must be tested before the single '<' below, which would otherwise take an end tag
            // for the start of a child.
            if (s_.compare(pos_, 2, "</") == 0) {
                pos_ += 2;
                if (Name() != node->name) Fail("mismatched end tag of " + node->name);
                Expect('>');
                return node;
            }
            if (Peek() == '<') {
                node->children.push_back(ParseElement(node->ns));
            } else {
                std::size_t end = s_.find('<', pos_);
                // Pieces of text between children are joined into one string. A contract never
                // looks at it, so blanks between its elements do no harm.
                node->text += Unescape(s_.substr(pos_, end - pos_));
                pos_ = end;
            }
        }
    }

    // Stops at a space, '/', '>' or '=' without consuming it, so the caller checks the delimiter.
    // In i:nil="true" it returns i:nil.
    std::string Name()
    {
        std::size_t start = pos_;
        while (pos_ < s_.size() && std::string_view(" />=").find(s_[pos_]) == std::string_view::npos) ++pos_;
        return std::string(s_.substr(start, pos_ - start));
    }
    char Peek() const
    {
        if (pos_ >= s_.size()) Fail("unexpected end of the text");
        return s_[pos_];
    }
    void Expect(char c)
    {
        if (Peek() != c) Fail(std::string("expected '") + c + "' at " + std::to_string(pos_));
        ++pos_;
    }
    static std::string Unescape(std::string_view text)
    {
        static const std::map<std::string_view, char> entities{
            {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}};
        std::string out;
        // Moves past each replaced entity, so its result is not decoded again: &amp;lt; gives the
        // text &lt; and not '<'. An ampersand that starts none of the four entities is kept as it
        // is.
        for (std::size_t i = 0; i < text.size();) {
            bool replaced = false;
            if (text[i] == '&')
                for (const auto& [entity, c] : entities)
                    if (text.substr(i, entity.size()) == entity) {
                        out += c;
                        i += entity.size();
                        replaced = true;
                        break;
                    }
            if (!replaced) out += text[i++];
        }
        return out;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

class Reader {
public:
    explicit Reader(const TRemotableTypeRegistry& rem) : rem_(rem) {}

    // Calls itself through ValueOf for nested contracts. Elements missing from the XML are not set
    // and stay as create() left them.
    ObjectPtr Contract(const ClassInfo& c, const Node& node)
    {
        ObjectPtr object = c.shape->create();
        for (const auto& child : node.children) {
            const ElementInfo* e = c.shape->Find(child->name);
            // The name alone is not enough: the child's resolved namespace must also be that of
            // the class.
            if (!e || child->ns != c.shape->ns) Fail("no element " + child->ns + " " + child->name);
            soap::SetElement(*object, *e, ValueOf(*e, c, *child));
        }
        return object;
    }

private:
    soap::Value ValueOf(const ElementInfo& e, const ClassInfo& owner, const Node& node)
    {
        // Comes before the switch, since a nil contract would otherwise be read as a new, empty
        // object instead of an absent one.
        if (node.nil) return ObjectPtr();
        switch (e.type.kind) {
        case XSKind::Contract: return Contract(ClassOf(rem_, e.type), node);
        case XSKind::Decimal: return ObjectPtr(std::make_unique<soap::TXSDecimal>(node.text));
        case XSKind::DateTime: return ObjectPtr(std::make_unique<soap::TXSDateTime>(node.text));
        case XSKind::Array: return Items(e, owner, node);
        case XSKind::Enum: return soap::EnumValue{Ordinal(e.type, node.text)};
        default: return Scalar(e.type.kind, node.text);
        }
    }

    soap::Value Items(const ElementInfo& e, const ClassInfo& owner, const Node& node)
    {
        const soap::ArrayShape& array = ArrayOf(rem_, e.type);
        std::string itemName = rem_.GetArrayItemName(owner, e.name).value_or("");
        // Checks every item before converting the first. An array element without children passes
        // and gives an empty list for the handled item kinds.
        for (const auto& item : node.children)
            if (item->name != itemName || item->ns != array.ns) Fail("unexpected item " + item->name);
        // Each item kind needs its own vector type, because the list's C++ type is what the
        // returned value carries.
        switch (array.item.kind) {
        case XSKind::Contract: {
            soap::OwnedList list;
            for (const auto& item : node.children) list.push_back(Contract(ClassOf(rem_, array.item), *item));
            return list;
        }
        case XSKind::Enum: {
            std::vector<soap::EnumValue> list;
            for (const auto& item : node.children) list.push_back({Ordinal(array.item, item->text)});
            return list;
        }
        case XSKind::String: {
            std::vector<std::string> list;
            for (const auto& item : node.children) list.push_back(item->text);
            return list;
        }
        case XSKind::Int: {
            std::vector<std::int32_t> list;
            // Going through Scalar applies the same number check as for single elements; for Int
            // it returns an int32_t, which the std::get relies on.
            for (const auto& item : node.children) list.push_back(std::get<std::int32_t>(Scalar(XSKind::Int, item->text)));
            return list;
        }
        default: Fail("an array this reader does not handle");
        }
    }

    // The counterpart of the enumeration branch in the writer's Scalar: the registered name is
    // turned back into its ordinal.
    std::int32_t Ordinal(const TypeRef& type, const std::string& text)
    {
        auto ordinal = EnumOf(rem_, type).Value(text);
        if (!ordinal) Fail(text + " is no value of " + std::string(type.xmlName));
        return *ordinal;
    }

    static soap::Value Scalar(XSKind kind, const std::string& text)
    {
        switch (kind) {
        case XSKind::String: return text;
        case XSKind::Boolean: return text == "true";
        case XSKind::Double: return std::stod(text);
        case XSKind::Int:
        case XSKind::Long: {
            std::int64_t v = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            // Both tests are needed: for 12x, from_chars succeeds with 12 and stops at the x, and
            // only the comparison of end rejects it. Empty text fails through ec.
            if (ec != std::errc() || end != text.data() + text.size()) Fail("no number: " + text);
            if (kind == XSKind::Int) return static_cast<std::int32_t>(v);
            return v;
        }
        default: Fail("a value this reader does not handle");
        }
    }

    const TRemotableTypeRegistry& rem_;
};

}  // namespace

std::string Write(const TRemotableTypeRegistry& registry, const soap::TRemotable& object)
{
    return Writer(registry).Root(object);
}

ObjectPtr Read(const TRemotableTypeRegistry& registry, std::string_view xml)
{
    // The whole text is parsed before any object is created, so a malformed document fails before
    // a setter runs.
    std::unique_ptr<Node> root = Parser(xml).Document();
    const ClassInfo* c = registry.URIToClass(root->ns, root->name);
    if (!c) Fail("no class registered for " + root->ns + " " + root->name);
    return Reader(registry).Contract(*c, *root);
}

}  // namespace testxml
