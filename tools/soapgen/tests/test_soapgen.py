"""What the generator accepts from the binding tables, and what it refuses."""

import os
import sys
import tempfile
import textwrap
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import soapgen  # noqa: E402

BINDINGS = """
binding T (rules transport)
binding P
"""

NAMESPACES = """
namespace Dominio.ObjetosDeValor.Embarcador.Pessoas
namespace Dominio.ObjetosDeValor.WebService.Carga
namespace Dominio.Enumeradores
namespace plain = "urn:plain" called "the plain service namespace"
"""

# A valid transport-style set: a person in two namespaces, an array, an enumeration.
TYPES = """
**Pessoa** (namespace Dominio.ObjetosDeValor.Embarcador.Pessoas; class Pessoa2, element class Pessoa; in T)
| # | Element | Type | Use | Item |
|---|---|---|---|---|
| 1 | Nome | string | optional, nillable |  |
| 2 | Tipo | TipoPessoa | optional |  |

**Pessoa** (namespace Dominio.ObjetosDeValor.WebService.Carga; class Pessoa3, element class Pessoa2; in T)
| 1 | Documento | string | optional, nillable |  |

**Carga** (namespace Dominio.ObjetosDeValor.WebService.Carga; class Carga2, element class Carga; in T)
| 1 | Destinatarios | ArrayOfPessoa | optional, nillable | Pessoa |
| 2 | Remetente | Pessoa (Embarcador.Pessoas) | optional, nillable |  |

arrays
| ArrayOfPessoa | Dominio.ObjetosDeValor.Embarcador.Pessoas | Pessoa (Embarcador.Pessoas) | ArrayOfPessoa | T |

enumerations
| TipoPessoa | Dominio.Enumeradores | `Fisica`, `Juridica` | T |
"""


class Tables:
    """Writes table files into a temporary folder and loads them."""

    def __init__(self, test, *texts):
        self.dir = tempfile.TemporaryDirectory()
        test.addCleanup(self.dir.cleanup)
        self.paths = []
        for n, text in enumerate(texts):
            path = os.path.join(self.dir.name, f"t{n}.tbl")
            with open(path, "w", encoding="utf-8") as f:
                f.write(textwrap.dedent(text))
            self.paths.append(path)

    def load(self):
        return soapgen.load(self.paths)


def replace(text, old, new):
    assert old in text, old
    return text.replace(old, new)


class Accepts(unittest.TestCase):
    def test_a_valid_set_resolves_short_namespaces_and_phrases(self):
        model = Tables(self, BINDINGS, NAMESPACES, TYPES).load()
        carga = next(t for t in model.types if t.xml == "Carga")
        remetente = carga.elements[1].type.target
        self.assertEqual(remetente.ns.ref, "Dominio.ObjetosDeValor.Embarcador.Pessoas")
        self.assertEqual(carga.elements[0].flags, 5)
        self.assertEqual(carga.ns.uri, soapgen.DATACONTRACT_BASE + "Dominio.ObjetosDeValor.WebService.Carga")

    def test_it_writes_every_output_file(self):
        tables = Tables(self, BINDINGS, NAMESPACES, TYPES)
        model = tables.load()
        out = os.path.join(tables.dir.name, "out")
        soapgen.generate(model, out, include_prefix="g/")
        self.assertEqual(sorted(os.listdir(out)),
                         sorted(["soap_forward.gen.h", "soap_bindings.gen.h", "soap_bindings.gen.cpp"] +
                                [f"t{n}.gen.{ext}" for n in range(3) for ext in ("h", "cpp")]))
        with open(os.path.join(out, "soap_bindings.gen.cpp"), encoding="utf-8") as f:
            text = f.read()
        self.assertIn('rem.RegisterXSClass(k0, ::ws::uri::Dominio_ObjetosDeValor_Embarcador_Pessoas, "Pessoa2", '
                      '"Pessoa");', text)
        self.assertIn('rem.RegisterExternalPropName(k4, "Destinatarios", "[ArrayItemName=\\"Pessoa\\"]");', text)
        self.assertIn("// P: nothing to register yet", text)

    def test_accented_values_keep_their_wire_name_and_get_a_cpp_name(self):
        enums = replace(TYPES, "`Fisica`, `Juridica`", "Fisica, Juridica, Poupança")
        model = Tables(self, BINDINGS, NAMESPACES, enums).load()
        e = next(t for t in model.types if t.kind == "enum")
        self.assertEqual(e.values[2], "Poupança")
        self.assertEqual(e.idents[2], "Poupanca")
        self.assertEqual(soapgen.cstr('a"b'), '"a\\"b"')

    def test_a_port_registers_by_the_transport_rule(self):
        port = """
        interface ICargas (binding T; namespace the service target namespace; encoding "utf-8"; action "{@target}ICargas/%operationName%"; options document; rule transport)
        | 1 | AdicionarCarga | carga: Carga; numero: int; nome: string; doc: Pessoa (WebService.Carga) | Carga |
        | 2 | Averbar | forma: TipoPessoa | Carga |

        registrations
        | Averbar.forma | | [Namespace="Dominio.Enumeradores"] | 0 |
        """
        model = Tables(self, BINDINGS, NAMESPACES, TYPES, port).load()
        i = model.interfaces[0]
        self.assertEqual(i.action, "http://tempuri.org/ICargas/%operationName%")
        got = [(r.op, r.param, r.options, r.flags) for r in i.registrations]
        carga_ns = soapgen.DATACONTRACT_BASE + "Dominio.ObjetosDeValor.WebService.Carga"
        self.assertEqual(got, [
            ("AdicionarCarga", None, '[ReturnName="AdicionarCargaResult"]', 5),
            ("AdicionarCarga", "carga", f'[Namespace="{carga_ns}"]', 4),
            ("AdicionarCarga", "nome", "", 4),
            ("AdicionarCarga", "doc", f'[Namespace="{carga_ns}"]', 4),
            ("AdicionarCarga", "AdicionarCargaResult", f'[Namespace="{carga_ns}"]', 4),
            ("Averbar", None, '[ReturnName="AverbarResult"]', 5),
            ("Averbar", "forma", f'[Namespace="{soapgen.DATACONTRACT_BASE}Dominio.Enumeradores"]', 0),
            ("Averbar", "AverbarResult", f'[Namespace="{carga_ns}"]', 4),
        ])


class Refuses(unittest.TestCase):
    def refused(self, *texts):
        with self.assertRaises(soapgen.TableError) as caught:
            Tables(self, *texts).load()
        return "\n".join(caught.exception.errors)

    def assertRefusedTypes(self, old, new, message):
        errors = self.refused(BINDINGS, NAMESPACES, replace(TYPES, old, new))
        self.assertIn(message, errors)

    def test_type_references_that_do_not_resolve(self):
        for old, new, message in [
            ("| Tipo | TipoPessoa |", "| Tipo | TipoPesoa |", "unknown type 'TipoPesoa'"),
            ("| Remetente | Pessoa (Embarcador.Pessoas) |", "| Remetente | Pessoa |",
             "type Pessoa is in several namespaces"),
            ("| Remetente | Pessoa (Embarcador.Pessoas) |", "| Remetente | Pessoa (Embarcador.Frota) |",
             "unknown namespace 'Embarcador.Frota'"),
            ("| Remetente | Pessoa (Embarcador.Pessoas) |", "| Remetente | Pessoa (Dominio.Enumeradores) |",
             "no type Pessoa in namespace Dominio.Enumeradores"),
            ("| ArrayOfPessoa | Dominio.ObjetosDeValor.Embarcador.Pessoas | Pessoa (Embarcador.Pessoas) |",
             "| ArrayOfPessoa | Dominio.ObjetosDeValor.Embarcador.Pessoas | Pessoa |", "ArrayOfPessoa: item: type"),
            ("(namespace Dominio.ObjetosDeValor.WebService.Carga; class Carga2",
             "(namespace WebService.Cargas; class Carga2", "Carga: unknown namespace 'WebService.Cargas'"),
            ("element class Carga; in T)", "element class Carga; in T, Q)", "Carga: unknown binding Q"),
        ]:
            with self.subTest(new=new):
                self.assertRefusedTypes(old, new, message)

    def test_flags_and_item_names_against_the_frame(self):
        for old, new, message in [
            ("| 1 | Nome | string | optional, nillable |", "| 1 | Nome | string | optional, nilable |",
             "unknown flag 'nilable'"),
            ("| 1 | Nome | string | optional, nillable |", "| 1 | Nome | string | nillable |",
             "begins with optional or required"),
            ("| 1 | Nome | string | optional, nillable |", "| 1 | Nome | string | optional, nillable, nillable |",
             "given twice"),
            ("| 1 | Nome | string | optional, nillable |  |", "| 1 | Nome | string | optional, nillable | Nome |",
             "only an array element has an item name"),
            ("| 1 | Nome | string | optional, nillable |", "| 1 | Nome | string | optional, nillable, unbounded |",
             "only an array element is unbounded"),
            ("| Destinatarios | ArrayOfPessoa | optional, nillable | Pessoa |",
             "| Destinatarios | ArrayOfPessoa | optional, nillable | Destinatario |",
             "item name Destinatario; the items of ArrayOfPessoa are named Pessoa"),
        ]:
            with self.subTest(new=new):
                self.assertRefusedTypes(old, new, message)

    def test_the_transport_management_rules(self):
        for old, new, message in [
            ("| 1 | Nome | string | optional, nillable |  |\n| 2 | Tipo | TipoPessoa | optional |  |",
             "| 1 | Tipo | TipoPessoa | optional |  |\n| 2 | Nome | string | optional, nillable |  |",
             "elements stand in character-code order; Nome comes before Tipo"),
            ("| 1 | Nome | string | optional, nillable |", "| 1 | Nome | string | optional |",
             "an optional string, array, contract or anyType element is also nillable"),
            ("| Destinatarios | ArrayOfPessoa | optional, nillable | Pessoa |",
             "| Destinatarios | ArrayOfPessoa | optional, nillable |  |", "every array element of these bindings"),
            ("class Carga2, element class Carga;", "class Carga2;", "has its element class"),
            ("class Carga2, element class Carga;", "class CargaX, element class Carga;", "is not Carga with a number"),
            ("| 1 | Nome | string | optional, nillable |", "| 1 | Nome | string | required, nillable |",
             "all optional, or all required"),
            ("| 1 | Documento | string | optional, nillable |", "| 1 | Documento | string | required |",
             "a required string or contract element is nillable"),
            ("| ArrayOfPessoa | Dominio.ObjetosDeValor.Embarcador.Pessoas |",
             "| ArrayOfPessoa | Dominio.ObjetosDeValor.WebService.Carga |", "lives in the namespace of its items"),
        ]:
            with self.subTest(new=new):
                self.assertRefusedTypes(old, new, message)

    def test_a_contract_may_keep_the_order_of_its_table(self):
        swapped = replace(TYPES, "| 1 | Nome | string | optional, nillable |  |\n| 2 | Tipo | TipoPessoa | optional |  |",
                          "| 1 | Tipo | TipoPessoa | optional |  |\n| 2 | Nome | string | optional, nillable |  |")
        kept = replace(swapped, "element class Pessoa; in T)", "element class Pessoa; in T; order table)")
        model = Tables(self, BINDINGS, NAMESPACES, kept).load()
        pessoa = next(t for t in model.types if t.cls == "Pessoa2")
        self.assertEqual([e.name for e in pessoa.elements], ["Tipo", "Nome"])
        errors = self.refused(BINDINGS, NAMESPACES, replace(kept, "; order table)", "; order alphabetical)"))
        self.assertIn("unknown heading part 'order alphabetical'", errors)

    def test_the_same_shapes_pass_in_a_plain_binding(self):
        plain = replace(replace(TYPES, "; in T)", "; in P)"), "| T |", "| P |")
        plain = replace(plain, "| 1 | Nome | string | optional, nillable |", "| 1 | Nome | string | optional |")
        plain = replace(plain, "class Carga2, element class Carga;", "class Carga;")
        Tables(self, BINDINGS, NAMESPACES, plain).load()

    def test_tables_that_contradict_themselves(self):
        for old, new, message in [
            ("| 2 | Tipo |", "| 3 | Tipo |", "element #3 where #2 belongs"),
            ("| 2 | Tipo |", "| 2 | Nome |", "element Nome twice"),
            ("`Fisica`, `Juridica`", "Fisica, fisica", "differ only in letter case"),
            ("`Fisica`, `Juridica`", "Fisica, Fisica", "value Fisica twice"),
            ("enumerations\n", "enumerations\n| TipoPessoa | Dominio.Enumeradores | A | T |\n",
             "TipoPessoa of Dominio.Enumeradores is defined twice"),
        ]:
            with self.subTest(new=new):
                self.assertRefusedTypes(old, new, message)
        errors = self.refused(BINDINGS, NAMESPACES, TYPES + "\nwhatever this is\n")
        self.assertIn("not a line of a binding table", errors)

    def test_declared_counts_are_checked(self):
        counted = "expect contract 3\nexpect array 1 in T\nexpect enum 2\nexpect itemname 1\n" + TYPES
        errors = self.refused(BINDINGS, NAMESPACES, counted)
        self.assertIn("expected 2 enum, found 1 in this file", errors)
        self.assertNotIn("contract", errors)
        errors = self.refused(BINDINGS, NAMESPACES, TYPES, "expect total element 4 in T\n")
        self.assertIn("expected 4 element, found 3 in all of T", errors)
        errors = self.refused(BINDINGS, NAMESPACES, "expect field 5\nexpect field 2 in T\n" + TYPES)
        self.assertIn("expected 2 field, found 5 in this file for T", errors)
        self.assertNotIn("expected 5 field", errors)

    def test_a_binding_with_a_port_carries_exactly_what_it_reaches(self):
        port = """
        interface IP (binding T; namespace the service target namespace; rule transport)
        | 1 | Enviar | pessoa: Pessoa (Embarcador.Pessoas); doc: Pessoa (WebService.Carga) | (none) |
        """
        errors = self.refused(BINDINGS, NAMESPACES, TYPES, port)
        self.assertIn("Carga: carried by T, but no operation of T reaches it", errors)
        self.assertNotIn("TipoPessoa", errors)  # reached through Pessoa.Tipo
        unreached = replace(TYPES, "| TipoPessoa | Dominio.Enumeradores | `Fisica`, `Juridica` | T |",
                            "| TipoPessoa | Dominio.Enumeradores | `Fisica`, `Juridica` | P |")
        errors = self.refused(BINDINGS, NAMESPACES, unreached, port)
        self.assertIn("TipoPessoa: T's operations reach it, but its bindings (in) leave T out", errors)

    def test_registrations_that_do_not_fit_their_port(self):
        head = ('interface IP (binding T; namespace the service target namespace; rule transport)\n'
                '| 1 | Enviar | carga: Carga; forma: TipoPessoa; itens: ArrayOfPessoa, item Pessoa; '
                'doc: Pessoa (WebService.Carga) | (none) |\n'
                'registrations\n')
        for rows, message in [
            ("", "Enviar.forma: a parameter of this type needs its registration"),
            ("| Enviar.forma | | | - |\n| Enviar.outro | | | 4 |\n", "registration Enviar.outro: no such parameter"),
            ("| Enviar.forma | | [Namespace=Dominio.Enumeradores] | 0 |\n", "is not [Key=\"Value\", ...]"),
            ("| Enviar.forma | | [ReturnName=\"x\"] | 0 |\n", "options key ReturnName does not belong here"),
            ("| Enviar.forma | | | 16 |\n", "flags 16 hold unknown bits"),
            ("| Receber | | | 1 |\n| Enviar.forma | | | - |\n", "registration Receber: no such operation"),
        ]:
            with self.subTest(rows=rows):
                errors = self.refused(BINDINGS, NAMESPACES, TYPES, head + rows)
                self.assertIn(message, errors)
        errors = self.refused(BINDINGS, NAMESPACES, TYPES, head.replace(", item Pessoa", "") + "| Enviar.forma | | | - |\n")
        self.assertIn("Enviar.itens: an array parameter gives its item name", errors)


if __name__ == "__main__":
    unittest.main()
