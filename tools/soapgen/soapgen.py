#!/usr/bin/env python3
"""soapgen: turns the binding tables of the SOAP clients into C++ contract classes
and the registration sequence of the module.

Reads every table file of a build at once (the bindings' load order first), checks
them (every type reference resolves, flags and item names follow the frame's rules,
declared counts match, each binding with a port reaches exactly the types it
carries) and writes, into the output folder:

  <stem>.gen.h / <stem>.gen.cpp   the classes, enumerations, arrays and interfaces
                                  defined in table file <stem>.tbl
  soap_forward.gen.h              forward declarations and namespace constants
  soap_bindings.gen.h / .cpp      the per-binding descriptors and registration, and
                                  the function that registers all bindings in order

The table format is described in services/README.md.
"""

import argparse
import copy
import os
import re
import sys
import unicodedata
from dataclasses import dataclass, field

DATACONTRACT_BASE = "http://schemas.datacontract.org/2004/07/"
BUILTIN_NAMESPACES = [
    # reference, URI, C++ name, what the tables call it
    ("@arrays", "http://schemas.microsoft.com/2003/10/Serialization/Arrays", "wcf_arrays",
     "the WCF serialization-arrays namespace"),
    ("@message", "http://schemas.microsoft.com/Message", "wcf_message", "the WCF message namespace"),
    ("@target", "http://tempuri.org/", "tempuri", "the service target namespace"),
]
# The same constants as the runtime's soap/namespaces.h; the generated code checks it.
RUNTIME_CONSTANTS = {"@arrays": "kSerializationArraysNamespace", "@message": "kMessageNamespace",
                     "@target": "kServiceTargetNamespace"}

FLAG_BITS = {"optional": 1, "unbounded": 2, "nillable": 4, "unqualified": 8, "reference": 128}
ALL_FLAG_BITS = sum(FLAG_BITS.values())


@dataclass(frozen=True)
class Scalar:
    xml: str
    kind: str          # soap::XSKind
    cpp: str           # the field type
    by_value: bool     # passed and read by value (numbers, booleans)
    owned: bool = False  # a value object the contract owns (decimal, dateTime)


SCALARS = {s.xml: s for s in [
    Scalar("string", "String", "std::string", False),
    Scalar("int", "Int", "std::int32_t", True),
    Scalar("long", "Long", "std::int64_t", True),
    Scalar("short", "Short", "std::int16_t", True),
    Scalar("unsignedByte", "UnsignedByte", "std::uint8_t", True),
    Scalar("boolean", "Boolean", "bool", True),
    Scalar("double", "Double", "double", True),
    Scalar("decimal", "Decimal", "soap::TXSDecimal", False, owned=True),
    Scalar("dateTime", "DateTime", "soap::TXSDateTime", False, owned=True),
    Scalar("base64Binary", "Base64Binary", "soap::StreamBody", False),
    Scalar("anyType", "AnyType", "soap::Variant", False),
    # An XML document (a schema and its content) held by shared reference and never
    # interpreted; only a contract element of reference form holds one.
    Scalar("anyXML", "Xml", "soap::XmlDocumentRef", False),
]}
# What the tables may write for anyXML.
ANY_XML_PHRASES = ("any XML (schema and content)", "any XML")
# Only as the item of an array: StreamBody, a byte array written as one base64 value.
ITEM_ONLY_SCALARS = {"byte": Scalar("byte", "Byte", "std::uint8_t", True)}
# Scalars an array may hold, with the C++ type of the array.
SCALAR_ARRAYS = {"string": "std::vector<std::string>", "int": "std::vector<std::int32_t>",
                 "long": "std::vector<std::int64_t>", "double": "std::vector<double>",
                 "anyType": "std::vector<soap::Variant>", "byte": "soap::StreamBody",
                 "decimal": "soap::ObjectArray<soap::TXSDecimal>",
                 "dateTime": "soap::ObjectArray<soap::TXSDateTime>"}
SIMPLE_BASES = {"string", "int", "long", "boolean", "double"}
INVOKE_OPTIONS = ["default", "document", "literal", "has-default-SOAP-action", "has-return-parameter-names",
                  "has-namespace", "application-server", "has-UDDI-information", "has-all-SOAP-actions",
                  "SOAP 1.2"]
INVOKE_OPTION_CPP = ["ioDefault", "ioDocument", "ioLiteral", "ioHasDefaultSOAPAction", "ioHasReturnParamNames",
                     "ioHasNamespace", "ioIsAppServerSOAP", "ioHasUDDIInfo", "ioHasAllSOAPActions", "ioSOAP12"]
OPTION_KEYS_OPERATION = {"ReturnName"}
OPTION_KEYS_PARAM = {"Namespace", "ArrayItemName"}
COUNT_KINDS = {"contract", "element", "twin", "array", "enum", "simple", "itemname", "field", "interface",
               "operation", "opreg", "paramreg"}

CPP_KEYWORDS = set("""alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t
char32_t class compl concept const consteval constexpr constinit const_cast continue co_await co_return co_yield
decltype default delete do double dynamic_cast else enum explicit export extern false float for friend goto if inline
int long mutable namespace new noexcept not not_eq nullptr operator or or_eq private protected public register
reinterpret_cast requires return short signed sizeof static static_assert static_cast struct switch template this
thread_local throw true try typedef typeid typename union unsigned using virtual void volatile wchar_t while xor
xor_eq final override import module std soap""".split())
# Members every generated class has.
RESERVED_MEMBERS = {"Shape", "DetachOwned", "shape", "kElements", "info"}


class TableError(Exception):
    def __init__(self, errors):
        super().__init__("\n".join(errors))
        self.errors = errors


@dataclass
class Loc:
    path: str
    line: int

    def __str__(self):
        return f"{self.path}:{self.line}"


# ---------------------------------------------------------------- the model

@dataclass
class Namespace:
    ref: str
    uri: str
    cpp: str
    phrase: str
    loc: Loc
    builtin: bool = False


@dataclass
class Binding:
    name: str
    rules: str
    index: int
    loc: Loc


@dataclass
class TypeSpec:
    """A type as a table writes it: a name and, where needed, its namespace."""
    name: str
    ns_hint: str
    loc: Loc
    target: object = None   # the resolved Scalar or type definition
    cls: str = None         # ", class C": the form registered as class C

    def text(self):
        return f"{self.name} ({self.ns_hint})" if self.ns_hint else self.name


@dataclass
class Element:
    num: int
    name: str
    type: TypeSpec
    use: list
    flags: int
    item: str
    loc: Loc
    ident: str = ""


@dataclass
class TypeDef:
    kind: str           # contract, array, enum, simple
    xml: str
    ns_text: str
    cls: str            # the class name of the heading (also the C++ name)
    carriers_text: list
    file: object
    loc: Loc
    ns: Namespace = None
    carriers: dict = field(default_factory=dict)   # binding -> (class name, element class name or None)
    elem_cls: str = None                            # contracts
    table_order: bool = False                       # contracts: elements keep the table's order
    elements: list = field(default_factory=list)   # contracts
    item: TypeSpec = None                           # arrays
    values: list = field(default_factory=list)     # enums
    base: str = None                                # simple types
    idents: list = field(default_factory=list)     # enums: the C++ enumerators
    twin: object = None       # the second form of this type (twin class), if any
    twin_of: object = None    # a twin: the type whose second form it is
    view_of: object = None    # an element-class view: its contract
    view: object = None       # a contract: its element-class view, once made

    def qname(self):
        return f"{self.xml} ({self.ns.ref})" if self.ns else self.xml


@dataclass
class Param:
    name: str
    dir: str
    type: TypeSpec
    item: str
    loc: Loc


@dataclass
class Operation:
    num: int
    name: str
    params: list
    result: TypeSpec
    result_item: str
    loc: Loc


@dataclass
class Registration:
    op: str
    param: str          # None for the operation itself
    ext: str
    options: str
    flags: int          # None: no registration
    loc: Loc


@dataclass
class Interface:
    name: str
    attrs: dict
    file: object
    loc: Loc
    binding: Binding = None
    ns: Namespace = None
    encoding: str = ""
    action: str = None
    options: list = field(default_factory=list)
    rule: str = ""
    operations: list = field(default_factory=list)
    explicit: list = field(default_factory=list)
    registrations: list = field(default_factory=list)   # the resolved sequence


@dataclass
class Expect:
    kind: str
    count: int
    binding: str
    total: bool
    file: object
    loc: Loc


@dataclass
class TableFile:
    path: str
    stem: str
    types: list = field(default_factory=list)
    interfaces: list = field(default_factory=list)
    expects: list = field(default_factory=list)


class Model:
    def __init__(self):
        self.files = []
        self.bindings = {}
        self.binding_order = []
        self.namespaces = []
        self.types = []
        self.interfaces = []
        self.errors = []

    def error(self, loc, message):
        self.errors.append(f"{loc}: {message}")


# ---------------------------------------------------------------- parsing

IDENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
HEADING = re.compile(r"^(?:contract\s+(\S+)|\*\*(\S+?)\*\*)\s*\((.*)\)\s*$")
TYPE_CELL = re.compile(r"^(\S+)(?:\s*\((.+)\))?$")
PARAM_CELL = re.compile(r"^(?:(in/out|out)\s+)?([A-Za-z_][A-Za-z0-9_]*)\s*:\s*(.+)$")
HEADER_FIRST_CELLS = {"#", "Array type", "Enumeration", "Type", "Target"}


def split_attrs(text):
    """Splits 'a b; c "d;e"; f' at the semicolons outside quotes."""
    parts, cur, quoted = [], "", False
    for ch in text:
        if ch == '"':
            quoted = not quoted
        if ch == ";" and not quoted:
            parts.append(cur.strip())
            cur = ""
        else:
            cur += ch
    if cur.strip():
        parts.append(cur.strip())
    return parts


def strip_comment(line):
    """A directive may end in a comment: blanks, then '#', outside double quotes."""
    quoted = False
    for k, ch in enumerate(line):
        if ch == '"':
            quoted = not quoted
        elif ch == "#" and not quoted and k > 0 and line[k - 1] in " \t":
            return line[:k].rstrip()
    return line


def split_list(text):
    return [p.strip() for p in text.split(",") if p.strip()]


def parse_type_cell(text, loc):
    """'Pessoa (Embarcador.Pessoas), item Pessoa' -> (TypeSpec, item); a type may end
    in ', class C', the form of that XML type registered as class C."""
    item, cls = None, None
    m = re.match(r"^(.*?),\s*item\s+(\S+)$", text)
    if m:
        text, item = m.group(1).strip(), m.group(2)
    m = re.match(r"^(.*?),\s*class\s+(\S+)$", text)
    if m:
        text, cls = m.group(1).strip(), m.group(2)
    if text.strip() in ANY_XML_PHRASES:
        return TypeSpec("anyXML", "", loc, cls=cls), item
    m = TYPE_CELL.match(text.strip())
    if not m:
        return None, item
    return TypeSpec(m.group(1), (m.group(2) or "").strip(), loc, cls=cls), item


def parse_flags(words):
    flags, seen = 0, set()
    for w in words:
        if w not in FLAG_BITS and w != "required":
            return None, f"unknown flag '{w}' (use optional or required, then nillable, unbounded, unqualified, reference)"
        if w in seen:
            return None, f"flag '{w}' given twice"
        seen.add(w)
        flags |= FLAG_BITS.get(w, 0)
    if not words or words[0] not in ("optional", "required"):
        return None, "the Use column begins with optional or required"
    if "optional" in seen and "required" in seen:
        return None, "an element is optional or required, not both"
    return flags, None


def parse_carriers(text):
    """'WSCargas, WSNFe=Pedido2/Pedido' -> [(binding, class, element class)]"""
    out = []
    for part in split_list(text):
        name, _, names = part.partition("=")
        cls, _, elem = names.partition("/")
        out.append((name.strip(), cls.strip() or None, elem.strip() or None))
    return out


def parse_file(model, path):
    stem = os.path.splitext(os.path.basename(path))[0]
    tf = TableFile(path, stem)
    model.files.append(tf)
    mode, current = None, None
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for lineno, raw in enumerate(lines, 1):
        loc = Loc(path, lineno)
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        if line.startswith("|"):
            if not line.endswith("|") or len(line) < 2:
                model.error(loc, "a table row begins and ends with '|'")
                continue
            cells = [c.strip().replace("`", "") for c in line[1:-1].split("|")]
            if all(re.match(r"^:?-+:?$", c) for c in cells) or cells[0] in HEADER_FIRST_CELLS:
                continue
            if mode is None:
                model.error(loc, "a table row outside a table")
            else:
                mode(cells, loc)
            continue
        line = strip_comment(line).replace("`", "")
        word = line.split()[0]
        m = HEADING.match(line)
        if m:
            current = parse_contract_heading(model, tf, m, loc)
            mode = (lambda c, l, t=current: parse_element_row(model, t, c, l)) if current else None
        elif word == "binding":
            parse_binding(model, line, loc)
            mode = None
        elif word == "namespace":
            parse_namespace(model, line, loc)
            mode = None
        elif word == "expect":
            parse_expect(model, tf, line, loc)
        elif line == "arrays":
            mode = lambda c, l: parse_array_row(model, tf, c, l)
        elif line == "enumerations":
            mode = lambda c, l: parse_enum_row(model, tf, c, l)
        elif line == "simple types":
            mode = lambda c, l: parse_simple_row(model, tf, c, l)
        elif word == "interface":
            current = parse_interface_heading(model, tf, line, loc)
            mode = (lambda c, l, i=current: parse_operation_row(model, i, c, l)) if current else None
        elif line == "registrations":
            if not isinstance(current, Interface):
                model.error(loc, "registrations follow the operations of an interface")
                mode = None
            else:
                mode = lambda c, l, i=current: parse_registration_row(model, i, c, l)
        else:
            model.error(loc, f"not a line of a binding table: {line[:60]}")
    return tf


def parse_binding(model, line, loc):
    m = re.match(r"^binding\s+([A-Za-z_][A-Za-z0-9_]*)(?:\s*\(rules\s+(\w+)\))?$", line)
    if not m:
        model.error(loc, "write: binding <Name> [(rules transport)]")
        return
    name, rules = m.group(1), m.group(2) or ""
    if rules not in ("", "transport"):
        model.error(loc, f"unknown rules '{rules}'")
    if name in model.bindings:
        model.error(loc, f"binding {name} declared twice")
        return
    b = Binding(name, rules, len(model.binding_order), loc)
    model.bindings[name] = b
    model.binding_order.append(b)


def parse_namespace(model, line, loc):
    m = re.match(r'^namespace\s+(\S+)(?:\s*=\s*"([^"]*)")?(?:\s+called\s+"([^"]*)")?$', line)
    if not m:
        model.error(loc, 'write: namespace <Name> [= "<uri>"] [called "<what the tables call it>"]')
        return
    ref, uri, phrase = m.group(1), m.group(2), m.group(3) or ""
    if uri is None:
        if not re.match(r"^[A-Za-z_][A-Za-z0-9_]*(\.[A-Za-z_][A-Za-z0-9_]*)*$", ref):
            model.error(loc, f"a data-contract namespace is a .NET namespace name, not '{ref}'")
            return
        uri, cpp = DATACONTRACT_BASE + ref, ref.replace(".", "_")
    else:
        if not IDENT.match(ref):
            model.error(loc, f"a namespace with its own URI is named by an identifier, not '{ref}'")
            return
        cpp = ref
    model.namespaces.append(Namespace(ref, uri, cpp, phrase, loc))


def parse_expect(model, tf, line, loc):
    m = re.match(r"^expect\s+(total\s+)?(\w+)\s+(\d+)(?:\s+in\s+(\w+))?$", line)
    if not m or m.group(2) not in COUNT_KINDS:
        model.error(loc, "write: expect [total] <" + "|".join(sorted(COUNT_KINDS)) + "> <n> [in <binding>]")
        return
    total = bool(m.group(1))
    if total and not m.group(4):
        model.error(loc, "a total count names its binding")
        return
    tf.expects.append(Expect(m.group(2), int(m.group(3)), m.group(4), total, tf, loc))


def parse_contract_heading(model, tf, m, loc):
    xml = m.group(1) or m.group(2)
    t = TypeDef("contract", xml, None, None, [], tf, loc)
    for attr in split_attrs(m.group(3)):
        key, _, value = attr.partition(" ")
        value = value.strip()
        if key == "namespace":
            t.ns_text = value
        elif key == "class":
            cm = re.match(r"^(\S+)(?:,\s*element class\s+(\S+))?(?:,\s*twin class\s+(\S+))?$", value)
            if not cm:
                model.error(loc, "write: class <Class>[, element class <ElementClass>][, twin class <Twin>]")
                return None
            t.cls, t.elem_cls, twin = cm.group(1), cm.group(2), cm.group(3)
        elif key == "in":
            t.carriers_text = parse_carriers(value)
        elif attr == "order table":
            t.table_order = True
        else:
            model.error(loc, f"unknown heading part '{attr}' (namespace, class, in, order table)")
            return None
    if not t.ns_text or not t.cls or not t.carriers_text:
        model.error(loc, f"the heading of {xml} gives its namespace, class and bindings (in)")
        return None
    tf.types.append(t)
    if twin:
        add_twin(tf, t, twin)
    return t


def add_twin(tf, t, cls):
    """The second form of a type: a class (or array type) of its own with the same
    elements (items), registered right after the type under the same XML name. Only
    a table that names it (', class <Twin>') uses it; a lookup by XML name finds the
    type, which is registered first."""
    w = TypeDef(t.kind, t.xml, t.ns_text, cls, t.carriers_text, tf, t.loc)
    w.elements, w.item, w.twin_of = t.elements, t.item, t
    t.twin = w
    tf.types.append(w)


def parse_element_row(model, t, cells, loc):
    if len(cells) != 5:
        model.error(loc, "an element row has five cells: # | Element | Type | Use | Item")
        return
    num, name, type_text, use, item = cells
    if not num.isdigit():
        model.error(loc, f"element number '{num}' is no number")
        return
    spec, extra_item = parse_type_cell(type_text, loc)
    if spec is None or extra_item:
        model.error(loc, f"cannot read the type '{type_text}'")
        return
    words = split_list(use)
    flags, problem = parse_flags(words)
    if problem:
        model.error(loc, f"{t.xml}.{name}: {problem}")
        return
    t.elements.append(Element(int(num), name, spec, words, flags, item or None, loc))


def parse_array_row(model, tf, cells, loc):
    if len(cells) != 5:
        model.error(loc, "an array row has five cells: Array type | Namespace | Item type | Class | In")
        return
    xml, ns_text, item_text, cls, carriers = cells
    spec, extra = parse_type_cell(item_text, loc)
    if spec is None or extra or spec.cls:
        model.error(loc, f"cannot read the item type '{item_text}'")
        return
    cm = re.match(r"^(\S+)(?:,\s*twin\s+(\S+))?$", cls)
    if not cm:
        model.error(loc, f"write the class as <Class>[, twin <Twin>], not '{cls}'")
        return
    t = TypeDef("array", xml, ns_text, cm.group(1), parse_carriers(carriers), tf, loc)
    t.item = spec
    tf.types.append(t)
    if cm.group(2):
        add_twin(tf, t, cm.group(2))


def parse_enum_row(model, tf, cells, loc):
    if len(cells) != 4:
        model.error(loc, "an enumeration row has four cells: Enumeration | Namespace | Values | In")
        return
    name_text, ns_text, values, carriers = cells
    m = re.match(r"^(\S+)(?:\s*\(type\s+(\S+)\))?$", name_text)
    if not m:
        model.error(loc, f"cannot read the enumeration '{name_text}'")
        return
    t = TypeDef("enum", m.group(1), ns_text, m.group(2) or m.group(1), parse_carriers(carriers), tf, loc)
    t.values = split_list(values)
    tf.types.append(t)


def parse_simple_row(model, tf, cells, loc):
    if len(cells) != 5:
        model.error(loc, "a simple-type row has five cells: Type | Namespace | Base | Class | In")
        return
    xml, ns_text, base, cls, carriers = cells
    t = TypeDef("simple", xml, ns_text, cls, parse_carriers(carriers), tf, loc)
    t.base = base
    tf.types.append(t)


def parse_interface_heading(model, tf, line, loc):
    m = re.match(r"^interface\s+([A-Za-z_][A-Za-z0-9_]*)\s*\((.*)\)$", line)
    if not m:
        model.error(loc, 'write: interface <Name> (binding B; namespace N; encoding "e"; action "a"; options o; rule r)')
        return None
    attrs = {}
    for attr in split_attrs(m.group(2)):
        key, _, value = attr.partition(" ")
        if key not in ("binding", "namespace", "encoding", "action", "options", "rule"):
            model.error(loc, f"unknown interface part '{attr}'")
            return None
        attrs[key] = value.strip()
    if "binding" not in attrs or "namespace" not in attrs:
        model.error(loc, "an interface names its binding and namespace")
        return None
    i = Interface(m.group(1), attrs, tf, loc)
    tf.interfaces.append(i)
    return i


def parse_operation_row(model, intf, cells, loc):
    if len(cells) != 4:
        model.error(loc, "an operation row has four cells: # | Operation | Parameters | Result")
        return
    num, name, params_text, result_text = cells
    if not num.isdigit() or not IDENT.match(name):
        model.error(loc, f"cannot read operation '{num} {name}'")
        return
    params = []
    if params_text not in ("(none)", ""):
        for part in params_text.split(";"):
            pm = PARAM_CELL.match(part.strip())
            if not pm:
                model.error(loc, f"cannot read parameter '{part.strip()}' (write [in/out |out ]name: Type[, item X])")
                return
            spec, item = parse_type_cell(pm.group(3).strip(), loc)
            if spec is None:
                model.error(loc, f"cannot read the type of parameter {pm.group(2)}")
                return
            params.append(Param(pm.group(2), {"in/out": "InOut", "out": "Out"}.get(pm.group(1), "In"), spec, item, loc))
    result, result_item = None, None
    if result_text not in ("(none)", ""):
        result, result_item = parse_type_cell(result_text, loc)
        if result is None:
            model.error(loc, f"cannot read the result '{result_text}'")
            return
    intf.operations.append(Operation(int(num), name, params, result, result_item, loc))


def parse_registration_row(model, intf, cells, loc):
    if len(cells) != 4:
        model.error(loc, "a registration row has four cells: Target | External name | Options text | Flags")
        return
    target, ext, options, flags_text = cells
    op, _, param = target.partition(".")
    if flags_text == "-":
        flags = None
    elif flags_text.isdigit():
        flags = int(flags_text)
    else:
        model.error(loc, f"flags '{flags_text}' are a number, or - for no registration")
        return
    intf.explicit.append(Registration(op, param or None, ext, options, flags, loc))


# ---------------------------------------------------------------- resolving and checking

def normalize_phrase(text):
    text = text.strip()
    if text.startswith("the "):
        text = text[4:]
    return text


class Resolver:
    def __init__(self, model):
        self.model = model
        self.by_ref, self.by_phrase, self.by_uri = {}, {}, {}
        declared = list(model.namespaces)
        for ref, uri, cpp, phrase in BUILTIN_NAMESPACES:
            self.add(Namespace(ref, uri, cpp, phrase, Loc("<built-in>", 0), builtin=True))
        for ns in declared:
            self.add(ns)
        self.by_xml = {}

    def add(self, ns):
        if ns.ref in self.by_ref:
            self.model.error(ns.loc, f"namespace {ns.ref} declared twice")
            return
        if ns.uri in self.by_uri:
            self.model.error(ns.loc, f"namespace {ns.ref} has the URI of {self.by_uri[ns.uri].ref}")
            return
        self.by_ref[ns.ref] = ns
        self.by_uri[ns.uri] = ns
        if ns.phrase:
            self.by_phrase[normalize_phrase(ns.phrase)] = ns
        if ns not in self.model.namespaces:
            self.model.namespaces.append(ns)

    def namespace(self, text):
        """A namespace as a table writes it: its name, the short name without
        Dominio.ObjetosDeValor., its URI, or the phrase the tables call it by."""
        text = text.strip()
        for candidate in (text, "Dominio.ObjetosDeValor." + text):
            if candidate in self.by_ref:
                return self.by_ref[candidate]
        if text in self.by_uri:
            return self.by_uri[text]
        return self.by_phrase.get(normalize_phrase(text))

    def type(self, spec, scalars=SCALARS):
        target, problem = self.xml_type(spec, scalars)
        if problem or not spec.cls:
            return target, problem
        return form_named(target, spec.cls)

    def xml_type(self, spec, scalars):
        if not spec.ns_hint and spec.name in scalars:
            return scalars[spec.name], None
        candidates = self.by_xml.get(spec.name, [])
        if spec.ns_hint:
            ns = self.namespace(spec.ns_hint)
            if ns is None:
                return None, f"unknown namespace '{spec.ns_hint}'"
            candidates = [t for t in candidates if t.ns is ns]
            if not candidates:
                return None, f"no type {spec.name} in namespace {ns.ref}"
        if not candidates:
            return None, f"unknown type '{spec.name}'"
        if len(candidates) > 1:
            where = ", ".join(t.ns.ref for t in candidates)
            return None, f"type {spec.name} is in several namespaces ({where}): give the namespace in parentheses"
        return candidates[0], None


def element_view(t):
    """A contract's element class as a type of its own, for the tables that name it: the
    same elements, the element class's name and shape."""
    if t.view is None:
        v = copy.copy(t)
        v.cls, v.elem_cls, v.twin, v.view_of, v.view = t.elem_cls, None, None, t, None
        t.view = v
    return t.view


def form_named(target, cls):
    """The form of a type that is registered as class cls: the type itself, its element
    class or its twin."""
    if isinstance(target, Scalar):
        return None, f"{target.xml} has no class {cls}"
    if cls == target.cls:
        return target, None
    if target.kind == "contract" and target.elem_cls and cls == target.elem_cls:
        return element_view(target), None
    if target.twin is not None and cls == target.twin.cls:
        return target.twin, None
    forms = [n for n in (target.cls, target.elem_cls if target.kind == "contract" else None,
                         target.twin.cls if target.twin else None) if n]
    return None, f"{target.xml} has no class {cls} (its classes: {', '.join(forms)})"


def own_type(t):
    """The type definition that a view stands for."""
    return t.view_of if isinstance(t, TypeDef) and t.view_of is not None else t


def cpp_ident(name):
    """A C++ identifier for a wire name; accented letters lose their accents."""
    text = unicodedata.normalize("NFKD", name)
    text = "".join(c for c in text if not unicodedata.combining(c))
    text = re.sub(r"[^A-Za-z0-9_]", "_", text)
    if not text or text[0].isdigit():
        text = "_" + text
    if text in CPP_KEYWORDS:
        text += "_"
    return text


def is_array_of(t):
    return isinstance(t, TypeDef) and t.kind == "array"


def item_target(t):
    return t.item.target if is_array_of(t) else None


def xml_name_of(target):
    return target.xml


def check_carriers(model, t):
    seen = set()
    for name, cls, elem in t.carriers_text:
        if name not in model.bindings:
            model.error(t.loc, f"{t.xml}: unknown binding {name}")
            continue
        if name in seen:
            model.error(t.loc, f"{t.xml}: binding {name} listed twice")
            continue
        seen.add(name)
        if elem and t.kind != "contract":
            model.error(t.loc, f"{t.xml}: only a contract has an element class")
        t.carriers[name] = (cls or t.cls, (elem or t.elem_cls) if t.kind == "contract" else None)
    for name, (cls, elem) in t.carriers.items():
        for n in (cls, elem):
            if n is not None and not IDENT.match(n):
                model.error(t.loc, f"{t.xml}: class name '{n}' is no identifier")
        if t.kind == "contract" and elem is not None and t.elem_cls is None:
            model.error(t.loc, f"{t.xml}: an element class in {name} but none in the heading")


def transport_bindings(model, t):
    return [b for b in t.carriers if model.bindings[b].rules == "transport"]


def check_contract(model, t):
    names = set()
    for i, e in enumerate(t.elements, 1):
        if e.num != i:
            model.error(e.loc, f"{t.xml}: element #{e.num} where #{i} belongs")
        if e.name in names:
            model.error(e.loc, f"{t.xml}: element {e.name} twice")
        names.add(e.name)
        target, problem = model.resolver.type(e.type)
        if problem:
            model.error(e.loc, f"{t.xml}.{e.name}: {problem}")
            continue
        e.type.target = target
        arr = is_array_of(target)
        if e.flags & FLAG_BITS["unbounded"] and not arr:
            model.error(e.loc, f"{t.xml}.{e.name}: only an array element is unbounded")
        any_xml = isinstance(target, Scalar) and target.xml == "anyXML"
        if bool(e.flags & FLAG_BITS["reference"]) != any_xml:
            model.error(e.loc, f"{t.xml}.{e.name}: " + (
                "an any-XML element refers to a global element declaration (reference)" if any_xml
                else "only an any-XML element is a reference"))
        if e.item and not arr:
            model.error(e.loc, f"{t.xml}.{e.name}: only an array element has an item name")
        if arr and e.item and target.item.target is not None:
            if e.flags & FLAG_BITS["unbounded"]:
                if e.item != e.name:
                    model.error(e.loc, f"{t.xml}.{e.name}: the items of an unbounded array are named like the "
                                       f"element ({e.name}), not {e.item}")
            elif e.item != xml_name_of(target.item.target):
                model.error(e.loc, f"{t.xml}.{e.name}: item name {e.item}; the items of {target.xml} are named "
                                   f"{xml_name_of(target.item.target)}")
        if arr and e.flags & FLAG_BITS["unbounded"] and not e.item:
            model.error(e.loc, f"{t.xml}.{e.name}: an unbounded array element needs its item name")
    if transport_bindings(model, t):
        check_transport_contract(model, t)


def check_transport_contract(model, t):
    where = f"{t.xml} (carried by {', '.join(transport_bindings(model, t))})"
    if not t.elem_cls:
        model.error(t.loc, f"{where}: every transport-management contract has its element class")
    for b in transport_bindings(model, t):
        cls, elem = t.carriers[b]
        if not re.fullmatch(re.escape(t.xml) + r"\d+", cls):
            model.error(t.loc, f"{where}: class {cls} in {b} is not {t.xml} with a number")
        if elem and not re.fullmatch(re.escape(t.xml) + r"\d*", elem):
            model.error(t.loc, f"{where}: element class {elem} in {b} is not named after {t.xml}")
    required = [e for e in t.elements if not e.flags & FLAG_BITS["optional"]]
    if required and len(required) != len(t.elements):
        model.error(t.loc, f"{where}: elements are all optional, or all required (the booking types)")
    if not required and not t.table_order:
        names = [e.name for e in t.elements]
        for a, b in zip(names, names[1:]):
            if not a < b:
                model.error(t.loc, f"{where}: elements stand in character-code order; {b} comes before {a}")
                break
    for e in t.elements:
        target = e.type.target
        if target is None:
            continue
        if e.flags & (FLAG_BITS["unbounded"] | FLAG_BITS["unqualified"] | FLAG_BITS["reference"]):
            model.error(e.loc, f"{t.xml}.{e.name}: transport-management elements are neither unbounded, "
                               "unqualified nor references")
        if isinstance(target, TypeDef) and (target.view_of or target.twin_of):
            model.error(e.loc, f"{t.xml}.{e.name}: transport-management elements hold the type class")
        nillable = bool(e.flags & FLAG_BITS["nillable"])
        textual = (isinstance(target, TypeDef) and target.kind in ("contract", "array", "simple")) or \
            (isinstance(target, Scalar) and target.xml in ("string", "anyType"))
        if e.flags & FLAG_BITS["optional"]:
            if textual and not nillable:
                model.error(e.loc, f"{t.xml}.{e.name}: an optional string, array, contract or anyType element "
                                   "is also nillable")
        else:
            if (isinstance(target, TypeDef) and target.kind == "contract") or \
                    (isinstance(target, Scalar) and target.xml == "string"):
                if not nillable:
                    model.error(e.loc, f"{t.xml}.{e.name}: a required string or contract element is nillable")
            elif isinstance(target, Scalar) and target.xml in ("int", "dateTime") and e.flags:
                model.error(e.loc, f"{t.xml}.{e.name}: a required int or dateTime element has no flags")
        if is_array_of(target) and not e.item:
            model.error(e.loc, f"{t.xml}.{e.name}: every array element of these bindings has its item name")


def check_array(model, t):
    target, problem = model.resolver.type(t.item, {**SCALARS, **ITEM_ONLY_SCALARS})
    if problem:
        model.error(t.loc, f"{t.xml}: item: {problem}")
        return
    t.item.target = target
    if isinstance(target, Scalar):
        if target.xml not in SCALAR_ARRAYS:
            model.error(t.loc, f"{t.xml}: arrays of {target.xml} are not supported")
    elif target.kind == "array":
        model.error(t.loc, f"{t.xml}: arrays of arrays are not supported")
    elif target.kind == "simple":
        model.error(t.loc, f"{t.xml}: arrays of simple types are not supported")
    elif target.ns is not t.ns:
        model.error(t.loc, f"{t.xml}: an array of {target.xml} lives in the namespace of its items ({target.ns.ref})")
    if transport_bindings(model, t):
        if isinstance(target, Scalar) and target.xml == "byte":
            if t.ns.ref != "@message" or t.xml != "StreamBody":
                model.error(t.loc, f"{t.xml}: the byte array is StreamBody of the WCF message namespace")
        else:
            if t.xml != "ArrayOf" + target.xml:
                model.error(t.loc, f"{t.xml}: an array of {target.xml} is named ArrayOf{target.xml}")
            if isinstance(target, Scalar) and t.ns.ref != "@arrays":
                model.error(t.loc, f"{t.xml}: arrays of scalars live in the WCF serialization-arrays namespace")


def check_enum(model, t):
    if not t.values:
        model.error(t.loc, f"{t.xml}: an enumeration has values")
    seen, folded, idents = set(), {}, set()
    for v in t.values:
        if re.search(r"[\s,;|\"]", v):
            model.error(t.loc, f"{t.xml}: '{v}' is no value name")
        if v in seen:
            model.error(t.loc, f"{t.xml}: value {v} twice")
        seen.add(v)
        if v.casefold() in folded and folded[v.casefold()] != v:
            model.error(t.loc, f"{t.xml}: values {folded[v.casefold()]} and {v} differ only in letter case")
        folded.setdefault(v.casefold(), v)
        ident = cpp_ident(v)
        if ident in idents:
            model.error(t.loc, f"{t.xml}: value {v} gives the C++ name {ident} a second time")
        idents.add(ident)
        t.idents.append(ident)
    if len(t.values) > 65535:
        model.error(t.loc, f"{t.xml}: too many values")


def check_simple(model, t):
    if t.base not in SIMPLE_BASES:
        model.error(t.loc, f"{t.xml}: base {t.base} is not one of {', '.join(sorted(SIMPLE_BASES))}")


def expand_namespaces(model, text, loc):
    """Replaces {namespace} in a template by the namespace's URI."""
    def sub(m):
        ns = model.resolver.namespace(m.group(1))
        if ns is None:
            model.error(loc, f"unknown namespace '{m.group(1)}'")
            return ""
        return ns.uri
    return re.sub(r"\{([^{}]+)\}", sub, text)


def quoted(model, text, loc, what):
    if not (len(text) >= 2 and text[0] == '"' and text[-1] == '"'):
        model.error(loc, f"the {what} is written in double quotes")
        return ""
    return text[1:-1]


OPTIONS_TEXT = re.compile(r'^\[([A-Za-z0-9]+="[^"]*")(, [A-Za-z0-9]+="[^"]*")*\]$')


def check_options_text(model, text, keys, loc):
    """Checks an options text and puts the URI for a Namespace given by name."""
    if text == "":
        return ""
    if not OPTIONS_TEXT.match(text):
        model.error(loc, f"options text {text} is not [Key=\"Value\", ...]")
        return text
    pairs = re.findall(r'([A-Za-z0-9]+)="([^"]*)"', text)
    out = []
    for key, value in pairs:
        if key not in keys:
            model.error(loc, f"options key {key} does not belong here (use {', '.join(sorted(keys))})")
        if key == "Namespace" and ":" not in value:
            ns = model.resolver.namespace(value)
            if ns is None:
                model.error(loc, f"unknown namespace '{value}'")
            else:
                value = ns.uri
        out.append((key, value))
    return format_options(out)


def format_options(pairs):
    return "[" + ", ".join(f'{k}="{v}"' for k, v in pairs) + "]" if pairs else ""


def option_value(text, key):
    for k, v in re.findall(r'([A-Za-z0-9]+)="([^"]*)"', text or ""):
        if k == key:
            return v
    return None


def check_interface(model, i):
    a = i.attrs
    i.binding = model.bindings.get(a["binding"])
    if i.binding is None:
        model.error(i.loc, f"{i.name}: unknown binding {a['binding']}")
    i.ns = model.resolver.namespace(a["namespace"])
    if i.ns is None:
        model.error(i.loc, f"{i.name}: unknown namespace '{a['namespace']}'")
    if "encoding" in a:
        i.encoding = quoted(model, a["encoding"], i.loc, "encoding")
    if "action" in a:
        i.action = expand_namespaces(model, quoted(model, a["action"], i.loc, "SOAP action template"), i.loc)
    for o in split_list(a.get("options", "")):
        if o not in INVOKE_OPTIONS:
            model.error(i.loc, f"{i.name}: unknown invoke option '{o}' ({', '.join(INVOKE_OPTIONS)})")
        else:
            i.options.append(o)
    i.rule = a.get("rule", "")
    if i.rule not in ("", "transport"):
        model.error(i.loc, f"{i.name}: unknown rule '{i.rule}'")
    if not IDENT.match(i.name):
        model.error(i.loc, f"{i.name}: no identifier")

    op_names = {}
    for n, op in enumerate(i.operations, 1):
        if op.num != n:
            model.error(op.loc, f"{i.name}: operation #{op.num} where #{n} belongs")
        if op.name.lower() in op_names:
            model.error(op.loc, f"{i.name}: operation {op.name} twice (names are compared without regard to case)")
        op_names[op.name.lower()] = op
        pnames = set()
        for p in op.params:
            if p.name.lower() in pnames:
                model.error(p.loc, f"{i.name}.{op.name}: parameter {p.name} twice")
            pnames.add(p.name.lower())
            p.type.target = resolve_use(model, p.type, f"{i.name}.{op.name}.{p.name}", p.item, True)
        if op.result:
            op.result.target = resolve_use(model, op.result, f"{i.name}.{op.name} result", op.result_item, False)
        if i.rule == "transport":
            for spec in [p.type for p in op.params] + ([op.result] if op.result else []):
                if isinstance(spec.target, TypeDef) and (spec.target.view_of or spec.target.twin_of):
                    model.error(spec.loc, f"{i.name}.{op.name}: the transport-management ports use the type class")
    build_registrations(model, i, op_names)


def resolve_use(model, spec, where, item, item_is_type_name):
    """Resolves a parameter's or result's type. The items of an array parameter are
    named after the item type; those of a result are named by its registration."""
    target, problem = model.resolver.type(spec)
    if problem:
        model.error(spec.loc, f"{where}: {problem}")
        return None
    if isinstance(target, Scalar) and target.xml == "anyXML":
        model.error(spec.loc, f"{where}: only a contract element holds any XML")
        return None
    if item is not None:
        if not is_array_of(target):
            model.error(spec.loc, f"{where}: only an array has an item name")
        elif item_is_type_name and target.item.target is not None and item != xml_name_of(target.item.target):
            model.error(spec.loc, f"{where}: item name {item}; the items of {target.xml} are named "
                                  f"{xml_name_of(target.item.target)}")
    return target


def transport_rule(model, i, op):
    """The registrations of one operation of a transport-management port."""
    regs = [Registration(op.name, None, "", f'[ReturnName="{op.name}Result"]', 5, op.loc)]
    for p in op.params:
        t = p.type.target
        if t is None:
            continue
        if isinstance(t, Scalar):
            if t.xml == "string":
                regs.append(Registration(op.name, p.name, "", "", 4, p.loc))
            elif t.xml == "int":
                regs.append(Registration(op.name, p.name, "", "", None, p.loc))
            else:
                regs.append(Registration(op.name, p.name, None, None, None, p.loc))   # the port's table decides
        elif t.kind == "contract":
            regs.append(Registration(op.name, p.name, "", format_options([("Namespace", t.ns.uri)]), 4, p.loc))
        elif t.kind == "array" and isinstance(t.item.target, Scalar) and t.item.target.xml == "byte":
            regs.append(Registration(op.name, p.name, None, None, None, p.loc))   # a byte stream: the port decides
        elif t.kind == "array":
            if p.item is None:
                model.error(p.loc, f"{i.name}.{op.name}.{p.name}: an array parameter gives its item name")
            regs.append(Registration(op.name, p.name, "", format_options(
                [("Namespace", t.ns.uri), ("ArrayItemName", p.item or "")]), 4, p.loc))
        else:
            regs.append(Registration(op.name, p.name, None, None, None, p.loc))
    if op.result and op.result.target is not None and isinstance(op.result.target, TypeDef):
        regs.append(Registration(op.name, op.name + "Result", "",
                                 format_options([("Namespace", op.result.target.ns.uri)]), 4, op.loc))
    return regs


def build_registrations(model, i, op_names):
    explicit = {}
    # operation rows first: a result parameter is named by its operation's ReturnName
    for r in sorted(i.explicit, key=lambda r: r.param is not None):
        op = op_names.get(r.op.lower())
        where = f"{i.name}: registration {r.op}{'.' + r.param if r.param else ''}"
        if op is None:
            model.error(r.loc, f"{where}: no such operation")
            continue
        if r.param is not None:
            declared = {p.name.lower(): p for p in op.params}
            if r.param.lower() not in declared and r.param != result_name(i, op, explicit):
                model.error(r.loc, f"{where}: no such parameter, nor the result")
                continue
        key = (op.name.lower(), (r.param or "").lower(), r.param is None)
        if key in explicit:
            model.error(r.loc, f"{where}: given twice")
            continue
        keys = OPTION_KEYS_OPERATION if r.param is None else OPTION_KEYS_PARAM
        r.options = check_options_text(model, r.options, keys, r.loc)
        if r.flags is not None and r.flags & ~ALL_FLAG_BITS:
            model.error(r.loc, f"{where}: flags {r.flags} hold unknown bits")
        explicit[key] = r
    seq = []
    if i.rule == "transport":
        for op in i.operations:
            for r in transport_rule(model, i, op):
                key = (r.op.lower(), (r.param or "").lower(), r.param is None)
                chosen = explicit.pop(key, r)
                if chosen.ext is None:
                    model.error(r.loc, f"{i.name}.{op.name}.{r.param}: a parameter of this type needs its "
                                       "registration in the table (flags - for none)")
                    continue
                seq.append(chosen)
        for r in explicit.values():
            seq.append(r)
    else:
        seq = list(i.explicit)
        seq = [r for r in seq if explicit.get((r.op.lower(), (r.param or "").lower(), r.param is None)) is r]
    # the item name of an array result matches its registration
    for op in i.operations:
        if op.result_item is None:
            continue
        rn = result_name(i, op, {(r.op.lower(), (r.param or "").lower(), r.param is None): r for r in seq})
        for r in seq:
            if r.op.lower() == op.name.lower() and r.param == rn and \
                    option_value(r.options, "ArrayItemName") not in (None, op.result_item):
                model.error(r.loc, f"{i.name}.{op.name}: the result's items are {op.result_item}, "
                                   f"not {option_value(r.options, 'ArrayItemName')}")
    i.registrations = [r for r in seq if r.flags is not None or r.param is None]


def result_name(i, op, regs):
    r = regs.get((op.name.lower(), "", True))
    if r is not None:
        rn = option_value(r.options, "ReturnName")
        if rn:
            return rn
    return op.name + "Result" if i.rule == "transport" else None


def reach(model, binding):
    """The types a binding's operations reach through parameters, results, elements
    and array items."""
    seen, order = set(), []
    stack = []
    for i in model.interfaces:
        if i.binding is not binding:
            continue
        for op in i.operations:
            for p in op.params:
                stack.append(p.type.target)
            if op.result:
                stack.append(op.result.target)
    while stack:
        t = own_type(stack.pop())
        if not isinstance(t, TypeDef) or id(t) in seen:
            continue
        seen.add(id(t))
        order.append(t)
        if t.kind == "contract":
            stack.extend(e.type.target for e in t.elements)
        elif t.kind == "array":
            stack.append(t.item.target)
    return order


def check_reach(model):
    for b in model.binding_order:
        if not any(i.binding is b for i in model.interfaces):
            continue
        reached = {id(t): t for t in reach(model, b)}
        carried = {id(t): t for t in model.types if b.name in t.carriers}
        for k in reached.keys() - carried.keys():
            t = reached[k]
            model.error(t.loc, f"{t.xml}: {b.name}'s operations reach it, but its bindings (in) leave {b.name} out")
        for k in carried.keys() - reached.keys():
            t = carried[k]
            model.error(t.loc, f"{t.xml}: carried by {b.name}, but no operation of {b.name} reaches it")


def counts_of_types(types, binding=None):
    c = dict.fromkeys(COUNT_KINDS, 0)
    for t in types:
        if binding is not None and binding not in t.carriers:
            continue
        c["twin" if t.twin_of is not None else t.kind] += 1
        if t.kind == "contract":
            elem = t.carriers[binding][1] if binding else t.elem_cls
            if elem:
                c["element"] += 1
            c["itemname"] += sum(1 for e in t.elements if e.item)
            c["field"] += len(t.elements)
    return c


def check_expects(model):
    for tf in model.files:
        for x in tf.expects:
            if x.binding is not None and x.binding not in model.bindings:
                model.error(x.loc, f"unknown binding {x.binding}")
                continue
            if x.total:
                c = counts_of_types(model.types, x.binding)
                intfs = [i for i in model.interfaces if i.binding and i.binding.name == x.binding]
            else:
                c = counts_of_types(tf.types, x.binding)
                intfs = [i for i in tf.interfaces if x.binding is None or (i.binding and i.binding.name == x.binding)]
            c["interface"] = len(intfs)
            c["operation"] = sum(len(i.operations) for i in intfs)
            c["opreg"] = sum(1 for i in intfs for r in i.registrations if r.param is None)
            c["paramreg"] = sum(1 for i in intfs for r in i.registrations if r.param is not None)
            if c[x.kind] != x.count:
                scope = (f"in all of {x.binding}" if x.total else
                         f"in this file{' for ' + x.binding if x.binding else ''}")
                model.error(x.loc, f"expected {x.count} {x.kind}, found {c[x.kind]} {scope}")


def check_names(model):
    """C++ names are unique within each C++ namespace, and the generated members of a
    class do not collide."""
    by_ns = {}
    for t in model.types:
        names = [t.cls] + ([t.elem_cls] if t.kind == "contract" and t.elem_cls else [])
        for n in names:
            if not IDENT.match(n or ""):
                model.error(t.loc, f"{t.xml}: C++ name '{n}' is no identifier")
                continue
            key = (t.ns.cpp, n)
            if key in by_ns and by_ns[key] is not t:
                model.error(t.loc, f"{t.xml}: C++ name {n} already names {by_ns[key].xml} in {t.ns.ref}")
            by_ns[key] = t
    for i in model.interfaces:
        if i.ns is None:
            continue
        key = (i.ns.cpp, i.name)
        if key in by_ns:
            model.error(i.loc, f"interface {i.name} has the C++ name of {getattr(by_ns[key], 'xml', by_ns[key])}")
        by_ns[key] = i
    for t in model.types:
        if t.kind != "contract" or t.twin_of is not None:   # a twin shares its type's elements
            continue
        members = {}
        blocked = {t.cls, t.elem_cls, t.twin.cls if t.twin else None} | RESERVED_MEMBERS
        for e in t.elements:
            e.ident = cpp_ident(e.name)
            if e.ident in blocked:
                e.ident += "_"
            for m in (e.ident, "Set" + e.ident, e.ident + "_Specified", "F" + e.ident, "F" + e.ident + "_Specified"):
                if m in members:
                    model.error(e.loc, f"{t.xml}.{e.name}: its C++ member {m} collides with that of {members[m]}")
                members[m] = e.name


def load(paths):
    model = Model()
    for p in paths:
        parse_file(model, p)
    stems = {}
    for tf in model.files:
        if tf.stem in ("soap_forward", "soap_bindings"):
            model.error(Loc(tf.path, 0), f"table file name {tf.stem} is taken by the generated files")
        if tf.stem in stems:
            model.error(Loc(tf.path, 0), f"table file name {tf.stem} also used by {stems[tf.stem]}")
        stems[tf.stem] = tf.path
        model.types.extend(tf.types)
        model.interfaces.extend(tf.interfaces)
    if not model.binding_order:
        model.error(Loc(paths[0] if paths else "<none>", 0), "no binding declared (the load order comes first)")
    model.resolver = Resolver(model)
    keys = {}
    for t in model.types:
        t.ns = model.resolver.namespace(t.ns_text)
        if t.ns is None:
            model.error(t.loc, f"{t.xml}: unknown namespace '{t.ns_text}'")
            continue
        if t.twin_of is not None:
            # carried wherever its type is, under its own class name
            t.carriers = {b: (t.cls, None) for b in t.twin_of.carriers}
            if not IDENT.match(t.cls):
                model.error(t.loc, f"{t.xml}: class name '{t.cls}' is no identifier")
            continue
        key = (t.ns.uri, t.xml)
        if key in keys:
            model.error(t.loc, f"{t.xml} of {t.ns.ref} is defined twice (first at {keys[key].loc})")
            continue
        keys[key] = t
        model.resolver.by_xml.setdefault(t.xml, []).append(t)
        check_carriers(model, t)
    # arrays first: the item names of contract elements are checked against their items
    for t in sorted((t for t in model.types if t.ns is not None and t.twin_of is None),
                    key=lambda t: t.kind != "array"):
        {"contract": check_contract, "array": check_array, "enum": check_enum, "simple": check_simple}[t.kind](model, t)
    for i in model.interfaces:
        check_interface(model, i)
    if not model.errors:
        check_names(model)
    if not model.errors:
        check_reach(model)
        check_expects(model)
    if model.errors:
        raise TableError(model.errors)
    return model


# ---------------------------------------------------------------- C++ output

def cstr(text):
    """A C++ string literal; the sources are UTF-8, so accented letters stay as they are."""
    out = '"'
    for ch in text:
        if ch in '"\\':
            out += "\\" + ch
        elif ord(ch) < 0x20:
            out += "\\%03o" % ord(ch)
        else:
            out += ch
    return out + '"'


class Emitter:
    def __init__(self, model, root, include_prefix, entry):
        self.model = model
        self.root = root
        self.prefix = include_prefix
        self.entry_ns, _, self.entry_fn = entry.rpartition("::")

    def q(self, t):
        """The qualified C++ name of a type definition."""
        return f"::{self.root}::{t.ns.cpp}::{t.cls}"

    def uri(self, ns):
        return f"::{self.root}::uri::{ns.cpp}"

    def shape_ref(self, t):
        if t.kind == "contract":
            return f"&{self.q(t)}::shape"
        return f"&::{self.root}::{t.ns.cpp}::shapes::{t.cls}"

    def typeref(self, target):
        if target is None:
            return "{}"
        if isinstance(target, Scalar):
            return f"{{soap::XSKind::{target.kind}, {cstr(target.xml)}, {{}}, nullptr}}"
        kind = {"contract": "Contract", "array": "Array", "enum": "Enum", "simple": "Simple"}[target.kind]
        return f"{{soap::XSKind::{kind}, {cstr(target.xml)}, {self.uri(target.ns)}, {self.shape_ref(target)}}}"

    def field_type(self, target):
        if isinstance(target, Scalar):
            return f"std::unique_ptr<{target.cpp}>" if target.owned else target.cpp
        if target.kind == "contract":
            return f"std::unique_ptr<{self.q(target)}>"
        return self.q(target)

    def array_cpp(self, t):
        it = t.item.target
        if isinstance(it, Scalar):
            return SCALAR_ARRAYS[it.xml]
        if it.kind == "contract":
            return f"soap::ObjectArray<{self.q(it)}>"
        return f"std::vector<{self.q(it)}>"

    def simple_cpp(self, t):
        return {"string": "std::string", "int": "std::int32_t", "long": "std::int64_t", "boolean": "bool",
                "double": "double"}[t.base]

    @staticmethod
    def element_kind(target):
        """value: plain assignment; object: an owned object; objarray: an owned array of
        objects; array: an array of scalars."""
        if isinstance(target, Scalar):
            return "object" if target.owned else "value"
        if target.kind == "contract":
            return "object"
        if target.kind == "array":
            it = target.item.target
            owned = (isinstance(it, TypeDef) and it.kind == "contract") or (isinstance(it, Scalar) and it.owned)
            return "objarray" if owned else "array"
        return "value"

    def by_value(self, target):
        if isinstance(target, Scalar):
            return target.by_value
        return target.kind == "enum" or (target.kind == "simple" and target.base != "string")

    # -- forward header

    def forward_header(self):
        m = self.model
        out = [self.banner("every table file"), "#pragma once", "",
               "#include <cstdint>", "#include <memory>", "#include <string>", "#include <string_view>",
               "#include <utility>", "#include <vector>", "", '#include "soap/access.h"', '#include "soap/descriptors.h"',
               '#include "soap/namespaces.h"', '#include "soap/xsvalues.h"', ""]
        out.append(f"namespace {self.root}::uri {{")
        for ns in m.namespaces:
            out.append(f"inline constexpr std::string_view {ns.cpp} = {cstr(ns.uri)};")
        out.append(f"}}  // namespace {self.root}::uri")
        for ref, const in RUNTIME_CONSTANTS.items():
            ns = m.resolver.by_ref[ref]
            out.append(f"static_assert({self.uri(ns)} == soap::{const});")
        out.append("")
        for ns in m.namespaces:
            types = [t for t in m.types if t.ns is ns]
            intfs = [i for i in m.interfaces if i.ns is ns]
            if not types and not intfs:
                continue
            out.append(f"namespace {self.root}::{ns.cpp} {{")
            for t in types:
                if t.kind == "contract":
                    out.append(f"class {t.cls};")
                    if t.elem_cls:
                        out.append(f"class {t.elem_cls};")
                elif t.kind == "enum":
                    out.append(f"enum class {t.cls} : std::int32_t;")
                    out.append(f"const soap::EnumShape& EnumShapeOf({t.cls}) noexcept;")
            for t in types:
                if t.kind == "array":
                    out.append(f"using {t.cls} = {self.array_cpp(t)};")
                elif t.kind == "simple":
                    out.append(f"using {t.cls} = {self.simple_cpp(t)};")
            for i in intfs:
                out.append(f"class {i.name};")
            shapes = [t for t in types if t.kind != "contract"]
            if shapes:
                out.append("namespace shapes {")
                for t in shapes:
                    kind = {"array": "ArrayShape", "enum": "EnumShape", "simple": "SimpleShape"}[t.kind]
                    out.append(f"extern const soap::{kind} {t.cls};")
                out.append("}  // namespace shapes")
            out.append(f"}}  // namespace {self.root}::{ns.cpp}")
            out.append("")
        return "\n".join(out) + "\n"

    def banner(self, source):
        return f"// Generated by tools/soapgen/soapgen.py from {source}. Do not edit."

    # -- per table file

    def file_header(self, tf):
        out = [self.banner(os.path.basename(tf.path)), "#pragma once", "",
               f'#include "{self.prefix}soap_forward.gen.h"', ""]
        for t in tf.types:
            ns = f"{self.root}::{t.ns.cpp}"
            if t.kind == "enum":
                out.append(f"namespace {ns} {{")
                out.append(f"// {t.xml}; on the wire each value is written by its name.")
                out.append(f"enum class {t.cls} : std::int32_t {{")
                for ident, value in zip(t.idents, t.values):
                    note = f"  // {value}" if ident != value else ""
                    out.append(f"    {ident},{note}")
                out.append("};")
                out.append(f"}}  // namespace {ns}")
                out.append("")
            elif t.kind == "contract":
                out.extend(self.class_decl(t))
        for i in tf.interfaces:
            out.extend(self.interface_decl(i))
        return "\n".join(out) + "\n"

    def class_decl(self, t):
        ns = f"{self.root}::{t.ns.cpp}"
        owned = [e for e in t.elements if self.element_kind(e.type.target) in ("object", "objarray")]
        out = [f"namespace {ns} {{", f"// {t.xml}", f"class {t.cls} : public soap::TRemotable {{", "public:"]
        out.append("    static const soap::ClassShape shape;")
        out.append("    const soap::ClassShape* Shape() const noexcept override { return &shape; }")
        if owned:
            # out of line: constructing or destroying the class needs the held classes complete
            out.append(f"    {t.cls}();")
            out.append(f"    ~{t.cls}() override;")
            out.append("    void DetachOwned(soap::OwnedList& out) noexcept override;")
        for e in t.elements:
            out.extend("    " + line for line in self.accessor_decl(e))
        out.append("")
        out.append("protected:")
        if t.elements:
            out.append(f"    static const soap::ElementInfo kElements[{len(t.elements)}];")
        out.append("")
        out.append("private:")
        if t.elements:
            out.append("    // The field (slot 2k) and Specified flag (2k + 1) of element k.")
            out.append("    static void* Locate(soap::TRemotable& object, std::uint32_t slot) noexcept;")
        for e in t.elements:
            target = e.type.target
            init = "{}" if self.by_value(target) else ""
            out.append(f"    {self.field_type(target)} F{e.ident}{init};")
            if e.flags & FLAG_BITS["optional"]:
                out.append(f"    bool F{e.ident}_Specified = false;")
        out.append("};")
        if t.elem_cls:
            out.append("")
            out.append(f"// The global element {t.xml}.")
            out.append(f"class {t.elem_cls} final : public {t.cls} {{")
            out.append("public:")
            out.append("    static const soap::ClassShape shape;")
            out.append("    const soap::ClassShape* Shape() const noexcept override { return &shape; }")
            out.append("};")
        out.append(f"}}  // namespace {ns}")
        out.append("")
        return out

    def accessor_decl(self, e):
        target = e.type.target
        kind = self.element_kind(target)
        ft = self.field_type(target)
        n = e.ident
        optional = bool(e.flags & FLAG_BITS["optional"])
        flag = f" F{n}_Specified = true;" if optional else ""
        lines = []
        if kind == "value" or kind == "array":
            if self.by_value(target):
                lines.append(f"{ft} {n}() const noexcept {{ return F{n}; }}")
                lines.append(f"void Set{n}({ft} value) noexcept {{ F{n} = value;{flag} }}")
            elif kind == "array":
                lines.append(f"const {ft}& {n}() const noexcept {{ return F{n}; }}")
                lines.append(f"{ft} Set{n}({ft} value) noexcept {{{flag} return std::exchange(F{n}, std::move(value)); }}")
            else:
                lines.append(f"const {ft}& {n}() const noexcept {{ return F{n}; }}")
                lines.append(f"void Set{n}({ft} value) noexcept {{ F{n} = std::move(value);{flag} }}")
        elif kind == "object":
            pointee = ft[len("std::unique_ptr<"):-1]
            lines.append(f"const {pointee}* {n}() const noexcept {{ return F{n}.get(); }}")
            lines.append(f"{pointee}* {n}() noexcept {{ return F{n}.get(); }}")
            lines.append(f"// Hands back the object the element held.")
            lines.append(f"{ft} Set{n}({ft} value) noexcept;")
        else:  # objarray
            lines.append(f"const {ft}& {n}() const noexcept {{ return F{n}; }}")
            lines.append(f"// Hands back the array the element held, with its items.")
            lines.append(f"{ft} Set{n}({ft} value) noexcept;")
        if optional:
            lines.append(f"bool {n}_Specified() const noexcept {{ return F{n}_Specified; }}")
        return lines

    def param_cpp(self, p):
        target = p.type.target
        ft = self.field_type(target)
        if p.dir != "In":
            return f"{ft}& {cpp_ident(p.name)}"
        if self.by_value(target):
            return f"{ft} {cpp_ident(p.name)}"
        if self.element_kind(target) == "object":
            return f"const {ft[len('std::unique_ptr<'):-1]}* {cpp_ident(p.name)}"
        return f"const {ft}& {cpp_ident(p.name)}"

    def interface_decl(self, i):
        ns = f"{self.root}::{i.ns.cpp}"
        out = [f"namespace {ns} {{", f"// Port {i.name} of {i.binding.name}.",
               f"class {i.name} : public soap::IInvokable {{", "public:",
               "    static const soap::InterfaceInfo info;"]
        for op in i.operations:
            result = self.field_type(op.result.target) if op.result else "void"
            params = ", ".join(self.param_cpp(p) for p in op.params)
            out.append(f"    virtual {result} {cpp_ident(op.name)}({params}) = 0;")
        out.append("};")
        out.append(f"}}  // namespace {ns}")
        out.append("")
        return out

    @staticmethod
    def contract_files(targets):
        """The table files whose classes these types are or hold as array items."""
        files = set()
        for r in targets:
            if is_array_of(r):
                r = r.item.target
            if isinstance(r, TypeDef) and r.kind == "contract":
                files.add(r.file.stem)
        return files

    def file_source(self, tf):
        deps = {tf.stem}
        for t in tf.types:
            deps |= self.contract_files([e.type.target for e in t.elements] + ([t.item.target] if t.kind == "array" else []))
        for i in tf.interfaces:
            for op in i.operations:
                deps |= self.contract_files([p.type.target for p in op.params] + ([op.result.target] if op.result else []))
        out = [self.banner(os.path.basename(tf.path))]
        out.extend(f'#include "{self.prefix}{d}.gen.h"' for d in sorted(deps))
        out += ["", "#include <utility>", ""]
        for t in tf.types:
            ns = f"{self.root}::{t.ns.cpp}"
            out.append(f"namespace {ns} {{")
            out.extend({"contract": self.class_source, "array": self.array_source, "enum": self.enum_source,
                        "simple": self.simple_source}[t.kind](t))
            out.append(f"}}  // namespace {ns}")
            out.append("")
        for i in tf.interfaces:
            out.extend(self.interface_source(i))
        return "\n".join(out) + "\n"

    def class_source(self, t):
        out = []
        c = t.cls
        if t.elements:
            out.append(f"void* {c}::Locate(soap::TRemotable& object, std::uint32_t slot) noexcept")
            out.append("{")
            out.append(f"    auto& o = static_cast<{c}&>(object);")
            out.append("    switch (slot) {")
            for k, e in enumerate(t.elements):
                out.append(f"    case {2 * k}: return &o.F{e.ident};")
                if e.flags & FLAG_BITS["optional"]:
                    out.append(f"    case {2 * k + 1}: return &o.F{e.ident}_Specified;")
            out.append("    default: return nullptr;")
            out.append("    }")
            out.append("}")
            out.append("")
            out.append(f"constinit const soap::ElementInfo {c}::kElements[{len(t.elements)}] = {{")
            for k, e in enumerate(t.elements):
                optional = "true" if e.flags & FLAG_BITS["optional"] else "false"
                access = (f"{{&{c}::Locate, &soap::kFieldOps<{self.field_type(e.type.target)}>, {k}, "
                          f"{optional}}}")
                out.append(f"    {{{cstr(e.name)}, {self.typeref(e.type.target)}, {e.flags}, "
                           f"{cstr(e.item or '')}, {access}}},")
            out.append("};")
        elements = f"{c}::kElements" if t.elements else "{}"
        out.append(f"constinit const soap::ClassShape {c}::shape{{{cstr(t.xml)}, {self.uri(t.ns)}, {elements}, "
                   f"&soap::Create<{c}>, nullptr}};")
        if t.elem_cls:
            out.append(f"constinit const soap::ClassShape {t.elem_cls}::shape{{{cstr(t.xml)}, {self.uri(t.ns)}, "
                       f"{elements}, &soap::Create<{t.elem_cls}>, &{c}::shape}};")
        arrays = [e for e in t.elements if self.element_kind(e.type.target) == "objarray"]
        objects = [e for e in t.elements if self.element_kind(e.type.target) == "object"]
        if arrays or objects:
            out.append("")
            out.append(f"{c}::{c}() = default;")
            out.append(f"{c}::~{c}() {{ soap::DestroyOwned(*this); }}")
            out.append("")
            out.append("// Array items first, then object elements, each in element order.")
            out.append(f"void {c}::DetachOwned(soap::OwnedList& out) noexcept")
            out.append("{")
            for e in arrays:
                out.append(f"    soap::detail::DetachItems(F{e.ident}, out);")
            for e in objects:
                out.append(f"    soap::detail::DetachObject(F{e.ident}, out);")
            out.append("}")
        for e in t.elements:
            kind = self.element_kind(e.type.target)
            ft = self.field_type(e.type.target)
            flag = f"    F{e.ident}_Specified = true;\n" if e.flags & FLAG_BITS["optional"] else ""
            if kind == "object":
                out.append("")
                out.append(f"{ft} {c}::Set{e.ident}({ft} value) noexcept")
                out.append("{\n" + flag + f"    return soap::detail::ReplaceObject(F{e.ident}, std::move(value));\n}}")
            elif kind == "objarray":
                out.append("")
                out.append(f"{ft} {c}::Set{e.ident}({ft} value) noexcept")
                out.append("{\n" + flag + f"    return std::exchange(F{e.ident}, std::move(value));\n}}")
        return out

    def array_source(self, t):
        return [f"constinit const soap::ArrayShape shapes::{t.cls}{{{cstr(t.xml)}, {self.uri(t.ns)}, "
                f"{self.typeref(t.item.target)}}};"]

    def simple_source(self, t):
        base = SCALARS[t.base].kind
        return [f"constinit const soap::SimpleShape shapes::{t.cls}{{{cstr(t.xml)}, {self.uri(t.ns)}, "
                f"soap::XSKind::{base}}};"]

    def enum_source(self, t):
        order = sorted(range(len(t.values)), key=lambda k: t.values[k].encode("utf-8"))
        out = ["namespace {", f"constexpr std::string_view kNames_{t.cls}[] = {{"]
        out += [f"    {cstr(v)}," for v in t.values]
        out.append("};")
        out.append(f"constexpr std::uint16_t kByName_{t.cls}[] = {{{', '.join(map(str, order))}}};")
        out.append("}  // namespace")
        out.append(f"constinit const soap::EnumShape shapes::{t.cls}{{{cstr(t.xml)}, {self.uri(t.ns)}, "
                   f"kNames_{t.cls}, kByName_{t.cls}}};")
        out.append(f"const soap::EnumShape& EnumShapeOf({t.cls}) noexcept {{ return shapes::{t.cls}; }}")
        return out

    def interface_source(self, i):
        ns = f"{self.root}::{i.ns.cpp}"
        out = [f"namespace {ns} {{", "namespace {"]
        for op in i.operations:
            if op.params:
                out.append(f"constexpr soap::ParamDecl kParams_{i.name}_{op.name}[] = {{")
                for p in op.params:
                    out.append(f"    {{{cstr(p.name)}, {self.typeref(p.type.target)}, soap::ParamDir::{p.dir}}},")
                out.append("};")
        out.append(f"constexpr soap::OperationDecl kOperations_{i.name}[] = {{")
        for op in i.operations:
            params = f"kParams_{i.name}_{op.name}" if op.params else "{}"
            result = self.typeref(op.result.target) if op.result else "{}"
            out.append(f"    {{{cstr(op.name)}, {params}, {result}}},")
        out.append("};")
        out.append("}  // namespace")
        out.append(f"constinit const soap::InterfaceInfo {i.name}::info{{{cstr(i.name)}, {cstr(i.binding.name)}, "
                   f"kOperations_{i.name}}};")
        out.append(f"}}  // namespace {ns}")
        out.append("")
        return out

    # -- registration

    def bindings_header(self):
        return "\n".join([
            self.banner("the binding tables"), "#pragma once", "", "#include <span>", "#include <string_view>", "",
            '#include "soap/registry.h"', "", f"namespace {self.entry_ns} {{", "",
            "// Registers every binding, in the module's load order, with the given registries.",
            f"void {self.entry_fn}(soap::TInvokableClassRegistry& inv, soap::TRemotableTypeRegistry& rem);",
            "// The bindings in load order, those that register nothing yet included.",
            f"std::span<const std::string_view> {self.entry_fn}Order() noexcept;",
            "// Registers one binding alone (measurements, tests); false for a name that is none.",
            f"bool {self.entry_fn}Only(std::string_view binding, soap::TInvokableClassRegistry& inv, "
            "soap::TRemotableTypeRegistry& rem);",
            "", f"}}  // namespace {self.entry_ns}", ""])

    def bindings_source(self):
        m = self.model
        out = [self.banner("the binding tables"), f'#include "{self.prefix}soap_bindings.gen.h"', ""]
        out.extend(f'#include "{self.prefix}{tf.stem}.gen.h"' for tf in m.files)
        out += ["", "namespace {", ""]
        counter = 0
        bodies = {}
        for b in m.binding_order:
            lines = []
            for i in m.interfaces:
                if i.binding is b:
                    lines.extend(self.interface_registration(i))
            descriptors = []
            for t in m.types:
                if b.name not in t.carriers:
                    continue
                cls, elem = t.carriers[b.name]
                ext = t.xml if cls != t.xml else ""
                var = f"k{counter}"
                counter += 1
                if t.kind == "contract":
                    descriptors.append(f"constinit const soap::ClassInfo {var}{{{{soap::TypeKind::Contract, "
                                       f"{cstr(cls)}, {cstr(b.name)}}}, &{self.q(t)}::shape, nullptr}};")
                    lines.append(f"    rem.RegisterXSClass({var}, {self.uri(t.ns)}, {cstr(cls)}, {cstr(ext)});")
                    for e in t.elements:
                        if e.item:
                            lines.append(f"    rem.RegisterExternalPropName({var}, {cstr(e.name)}, "
                                         f"{cstr(format_options([('ArrayItemName', e.item)]))});")
                    if elem:
                        evar = f"k{counter}"
                        counter += 1
                        eext = t.xml if elem != t.xml else ""
                        descriptors.append(
                            f"constinit const soap::ClassInfo {evar}{{{{soap::TypeKind::Contract, {cstr(elem)}, "
                            f"{cstr(b.name)}}}, &::{self.root}::{t.ns.cpp}::{t.elem_cls}::shape, &{var}}};")
                        lines.append(f"    rem.RegisterXSClass({evar}, {self.uri(t.ns)}, {cstr(elem)}, {cstr(eext)});")
                else:
                    info = {"array": "ArrayInfo", "enum": "EnumInfo", "simple": "SimpleInfo"}[t.kind]
                    kind = {"array": "Array", "enum": "Enum", "simple": "Simple"}[t.kind]
                    descriptors.append(f"constinit const soap::{info} {var}{{{{soap::TypeKind::{kind}, {cstr(cls)}, "
                                       f"{cstr(b.name)}}}, {self.shape_ref(t)}}};")
                    lines.append(f"    rem.RegisterXSInfo({var}, {self.uri(t.ns)}, {cstr(cls)}, {cstr(ext)});")
            if descriptors:
                out.append(f"// {b.name}")
                out.extend(descriptors)
                out.append("")
            bodies[b.name] = lines
        for b in m.binding_order:
            if not bodies[b.name]:
                continue
            out.append(f"void Register_{b.name}(soap::TInvokableClassRegistry& inv, soap::TRemotableTypeRegistry& rem)")
            out.append("{")
            if not any("inv." in line for line in bodies[b.name]):
                out.append("    (void)inv;")
            out.extend(bodies[b.name])
            out.append("}")
            out.append("")
        out.append("constexpr std::string_view kOrder[] = {")
        out.extend(f"    {cstr(b.name)}," for b in m.binding_order)
        out.append("};")
        out.append("")
        out.append("}  // namespace")
        out.append("")
        out.append(f"namespace {self.entry_ns} {{")
        out.append("")
        out.append(f"void {self.entry_fn}(soap::TInvokableClassRegistry& inv, soap::TRemotableTypeRegistry& rem)")
        out.append("{")
        for b in m.binding_order:
            if bodies[b.name]:
                out.append(f"    Register_{b.name}(inv, rem);")
            else:
                out.append(f"    // {b.name}: nothing to register yet")
        if not any(bodies.values()):
            out.append("    (void)inv;\n    (void)rem;")
        out.append("}")
        out.append("")
        out.append(f"std::span<const std::string_view> {self.entry_fn}Order() noexcept {{ return kOrder; }}")
        out.append("")
        out.append(f"bool {self.entry_fn}Only(std::string_view binding, soap::TInvokableClassRegistry& inv, "
                   "soap::TRemotableTypeRegistry& rem)")
        out.append("{")
        for b in m.binding_order:
            call = f" Register_{b.name}(inv, rem);" if bodies[b.name] else ""
            out.append(f"    if (binding == {cstr(b.name)}) {{{call} return true; }}")
        out.append("    (void)inv;")
        out.append("    (void)rem;")
        out.append("    return false;")
        out.append("}")
        out.append("")
        out.append(f"}}  // namespace {self.entry_ns}")
        return "\n".join(out) + "\n"

    def interface_registration(self, i):
        info = f"::{self.root}::{i.ns.cpp}::{i.name}::info"
        lines = [f"    inv.RegisterInterface({info}, {self.uri(i.ns)}, {cstr(i.encoding)});"]
        if i.action is not None:
            lines.append(f"    inv.RegisterDefaultSOAPAction({info}, {cstr(i.action)});")
        for o in i.options:
            lines.append(f"    inv.RegisterInvokeOptions({info}, "
                         f"soap::TIntfInvokeOption::{INVOKE_OPTION_CPP[INVOKE_OPTIONS.index(o)]});")
        for r in i.registrations:
            flags = r.flags or 0
            if r.param is None:
                lines.append(f"    inv.RegisterMethodInfo({info}, {cstr(r.op)}, {cstr(r.ext or '')}, "
                             f"{cstr(r.options or '')}, {flags});")
            else:
                lines.append(f"    inv.RegisterParamInfo({info}, {cstr(r.op)}, {cstr(r.param)}, {cstr(r.ext or '')}, "
                             f"{cstr(r.options or '')}, {flags});")
        return lines


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def generate(model, out_dir, root="ws", include_prefix="", entry="ws::RegisterBindings"):
    os.makedirs(out_dir, exist_ok=True)
    em = Emitter(model, root, include_prefix, entry)
    write_if_changed(os.path.join(out_dir, "soap_forward.gen.h"), em.forward_header())
    for tf in model.files:
        write_if_changed(os.path.join(out_dir, tf.stem + ".gen.h"), em.file_header(tf))
        write_if_changed(os.path.join(out_dir, tf.stem + ".gen.cpp"), em.file_source(tf))
    write_if_changed(os.path.join(out_dir, "soap_bindings.gen.h"), em.bindings_header())
    write_if_changed(os.path.join(out_dir, "soap_bindings.gen.cpp"), em.bindings_source())


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("tables", nargs="+", help="table files, the load order (bindings) first")
    ap.add_argument("--out", required=True, help="output folder")
    ap.add_argument("--root", default="ws", help="root C++ namespace of the generated types")
    ap.add_argument("--include-prefix", default="", help="prefix of the generated includes")
    ap.add_argument("--entry", default="ws::RegisterBindings", help="qualified name of the registration function")
    args = ap.parse_args(argv)
    try:
        model = load(args.tables)
    except TableError as e:
        for line in e.errors:
            print(line, file=sys.stderr)
        print(f"soapgen: {len(e.errors)} error(s) in the binding tables", file=sys.stderr)
        return 1
    generate(model, args.out, args.root, args.include_prefix, args.entry)
    return 0


if __name__ == "__main__":
    sys.exit(main())
