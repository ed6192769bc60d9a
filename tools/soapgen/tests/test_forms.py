"""Second forms of a type (element classes and twins named by ', class C') and any-XML
elements: what the generator accepts and what it refuses."""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import soapgen  # noqa: E402
from test_soapgen import BINDINGS, NAMESPACES, TYPES, Tables, replace  # noqa: E402

# A plain binding with a result in two forms, a second class of one element list and
# an array in two forms, and a dataset held as any XML.
FORMS = """
interface IPlain (binding P; namespace the plain service namespace; encoding "utf-8"; action "")
| # | Operation | Parameters | Result |
|---|---|---|---|
| 1 | Ler | login: string | Resultado |
| 2 | LerTexto | login: string | Resultado, class Resultado |
| 3 | Listar | login: string | ArrayOfResultado, class ArrayOfResultado |
| 4 | Editar | login: string | Edicao |

**Resultado** (namespace the plain service namespace; class Resultado2, element class Resultado; in P)
| # | Element | Type | Use | Item |
| 1 | Id | int | required |  |
| 2 | Dados | Conjunto | optional |  |
| 3 | Itens | ArrayOfResultado | optional | Resultado |

**Edicao** (namespace the plain service namespace; class Edicao; in P)
| 1 | Dados | Conjunto, class Conjunto2 | optional |  |

**Conjunto** (namespace the plain service namespace; class Conjunto, twin class Conjunto2; in P)
| 1 | schema | any XML (schema and content) | required, reference |  |

arrays
| Array type | Namespace | Item type | Class | In |
| ArrayOfResultado | the plain service namespace | Resultado | ArrayOfResultado2, twin ArrayOfResultado | P |
"""


def refused(test, *texts):
    with test.assertRaises(soapgen.TableError) as caught:
        Tables(test, *texts).load()
    return "\n".join(caught.exception.errors)


class Forms(unittest.TestCase):
    def test_element_classes_and_twins_are_named_by_class_and_registered_after_their_type(self):
        model = Tables(self, BINDINGS, NAMESPACES, FORMS).load()
        order = [(t.xml, t.cls) for t in model.types]
        self.assertEqual(order, [("Resultado", "Resultado2"), ("Edicao", "Edicao"), ("Conjunto", "Conjunto"),
                                 ("Conjunto", "Conjunto2"), ("ArrayOfResultado", "ArrayOfResultado2"),
                                 ("ArrayOfResultado", "ArrayOfResultado")])
        ops = {op.name: op for op in model.interfaces[0].operations}
        resultado, conjunto = model.types[0], model.types[2]
        self.assertIs(ops["Ler"].result.target, resultado)
        self.assertEqual(ops["LerTexto"].result.target.cls, "Resultado")
        self.assertIs(ops["LerTexto"].result.target.view_of, resultado)
        self.assertIs(ops["Listar"].result.target, model.types[5])
        self.assertIs(model.types[1].elements[0].type.target, conjunto.twin)
        self.assertEqual(model.types[3].carriers, {"P": ("Conjunto2", None)})
        counts = soapgen.counts_of_types(model.types, "P")
        self.assertEqual((counts["contract"], counts["element"], counts["twin"], counts["array"], counts["itemname"]),
                         (3, 1, 2, 1, 1))
        schema = conjunto.elements[0]
        self.assertEqual((schema.type.target.xml, schema.flags), ("anyXML", 128))

    def test_the_generated_code_gives_each_form_its_class_and_shape(self):
        tables = Tables(self, BINDINGS, NAMESPACES, FORMS)
        model = tables.load()
        out = os.path.join(tables.dir.name, "out")
        soapgen.generate(model, out)
        with open(os.path.join(out, "t2.gen.h"), encoding="utf-8") as f:
            header = f.read()
        with open(os.path.join(out, "soap_bindings.gen.cpp"), encoding="utf-8") as f:
            registered = re.findall(r'rem\.Register\w+\(k\d+, ::ws::uri::plain, ("\w+", "\w*")\);', f.read())
        self.assertIn("class Conjunto2 : public soap::TRemotable {", header)
        self.assertIn("const soap::XmlDocumentRef& schema() const noexcept", header)
        self.assertIn("virtual std::unique_ptr<::ws::plain::Resultado> LerTexto(", header)
        self.assertIn("virtual ::ws::plain::ArrayOfResultado Listar(", header)
        self.assertEqual(registered, ['"Resultado2", "Resultado"', '"Resultado", ""', '"Edicao", ""', '"Conjunto", ""',
                                      '"Conjunto2", "Conjunto"', '"ArrayOfResultado2", "ArrayOfResultado"',
                                      '"ArrayOfResultado", ""'])

    def test_forms_and_any_xml_that_break_the_frame(self):
        for old, new, message in [
            ("| Resultado, class Resultado |", "| Resultado, class Resultado3 |",
             "Resultado has no class Resultado3 (its classes: Resultado2, Resultado)"),
            ("| login: string | Edicao |", "| login: string, class Texto | Edicao |", "string has no class Texto"),
            ("| required, reference |", "| required |", "an any-XML element refers to a global element"),
            ("| 1 | Id | int | required |", "| 1 | Id | int | required, reference |",
             "only an any-XML element is a reference"),
            ("| 4 | Editar | login: string |", "| 4 | Editar | login: any XML |", "only a contract element holds any XML"),
            ("twin class Conjunto2;", "twin class Conjunto-2;", "class name 'Conjunto-2' is no identifier"),
            ("ArrayOfResultado2, twin ArrayOfResultado |", "ArrayOfResultado2 twin ArrayOfResultado |",
             "write the class as <Class>[, twin <Twin>]"),
            ("| 1 | Dados | Conjunto, class Conjunto2 |", "| 1 | Dados | Conjunto |",
             "Conjunto: carried by P, but no operation of P reaches it"),
        ]:
            with self.subTest(new=new):
                self.assertIn(message, refused(self, BINDINGS, NAMESPACES, replace(FORMS, old, new)))

    def test_the_transport_management_ports_use_the_type_classes(self):
        port = """
        interface IP (binding T; namespace the service target namespace; rule transport)
        | 1 | Enviar | carga: Carga | Pessoa (Embarcador.Pessoas), class Pessoa |
        """
        self.assertIn("IP.Enviar: the transport-management ports use the type class",
                      refused(self, BINDINGS, NAMESPACES, TYPES, port))
        element = replace(TYPES, "| 2 | Remetente | Pessoa (Embarcador.Pessoas) |",
                          "| 2 | Remetente | Pessoa (Embarcador.Pessoas), class Pessoa |")
        self.assertIn("Carga.Remetente: transport-management elements hold the type class",
                      refused(self, BINDINGS, NAMESPACES, element))


if __name__ == "__main__":
    unittest.main()
