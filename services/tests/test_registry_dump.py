#!/usr/bin/env python3
"""Runs soap-registry-dump and reads what it prints back against the binding tables.

usage: test_registry_dump.py <soap-registry-dump> <bindings.tbl> <table>...
"""

import json
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "soapgen"))
import soapgen  # noqa: E402

DUMP = sys.argv[1] if len(sys.argv) > 1 else ""
TABLES = sys.argv[2:]

TYPE_KEYS = ["kind", "binding", "ns", "name", "ext", "xml"]
KEYS = {
    "contract": TYPE_KEYS + ["elements"],
    "element": TYPE_KEYS + ["elements"],
    "array": TYPE_KEYS + ["item"],
    "enum": TYPE_KEYS + ["values"],
    "simple": TYPE_KEYS + ["base"],
    "itemname": ["kind", "binding", "class", "element", "options"],
    "interface": ["kind", "binding", "name", "ns", "encoding", "action", "options", "operations"],
}


def type_ref(target):
    if isinstance(target, soapgen.Scalar):
        return target.xml, None
    return target.xml, target.ns.uri


class RegistryDump(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        out = subprocess.run([DUMP], check=True, capture_output=True)
        cls.text = out.stdout.decode("utf-8")
        cls.lines = [json.loads(line) for line in cls.text.splitlines()]
        cls.model = soapgen.load(TABLES)

    def test_each_line_is_one_object_with_the_keys_of_its_kind(self):
        self.assertTrue(self.text.endswith("\n"))
        for line in self.lines:
            self.assertEqual(list(line), KEYS[line["kind"]], line)
        for line in self.lines:
            if line["kind"] in ("contract", "element"):
                for e in line["elements"]:
                    self.assertEqual(list(e), ["name", "type", "typens", "flags", "item"])
            if line["kind"] == "interface":
                for op in line["operations"]:
                    self.assertEqual(list(op), ["name", "ext", "options", "flags", "params"])

    def test_bindings_come_in_the_load_order(self):
        order = [b.name for b in self.model.binding_order]
        seen = [line["binding"] for line in self.lines]
        ranks = [order.index(b) for b in seen]
        self.assertEqual(ranks, sorted(ranks))
        self.assertEqual(order[:4], ["WS_CEP", "WSIntegracaoRavex", "WSIntegracaoSafeTrace", "WSCargas"])

    def expected_type_lines(self, binding):
        out = []
        for t in self.model.types:
            if binding not in t.carriers:
                continue
            cls, elem = t.carriers[binding]
            base = {"binding": binding, "ns": t.ns.uri, "name": cls, "ext": t.xml if cls != t.xml else None,
                    "xml": t.xml}
            if t.kind == "contract":
                elements = [{"name": e.name, "type": type_ref(e.type.target)[0], "typens": type_ref(e.type.target)[1],
                             "flags": e.flags, "item": e.item} for e in t.elements]
                out.append({"kind": "contract", **base, "elements": elements})
                for e in t.elements:
                    if e.item:
                        out.append({"kind": "itemname", "binding": binding, "class": cls, "element": e.name,
                                    "options": f'[ArrayItemName="{e.item}"]'})
                if elem:
                    out.append({"kind": "element", **base, "name": elem, "ext": t.xml if elem != t.xml else None,
                                "elements": elements})
            elif t.kind == "array":
                name, ns = type_ref(t.item.target)
                out.append({"kind": "array", **base, "item": {"name": name, "ns": ns}})
            elif t.kind == "enum":
                out.append({"kind": "enum", **base, "values": t.values})
            else:
                out.append({"kind": "simple", **base, "base": t.base})
        return out

    def test_every_type_of_the_tables_is_registered_in_its_bindings(self):
        for b in self.model.binding_order:
            got = [line for line in self.lines if line["binding"] == b.name and line["kind"] != "interface"]
            self.assertEqual(got, self.expected_type_lines(b.name), b.name)
        enums = [line for line in self.lines if line["kind"] == "enum"]
        self.assertEqual(len({(line["ns"], line["xml"]) for line in enums}), 105)
        self.assertEqual(sum(1 for line in enums if line["binding"] == "WSCargas"), 91)
        accented = [v for line in enums for v in line["values"] if not v.isascii()]
        self.assertEqual(sorted(set(accented)), ["LançamentoDeLinhas", "Poupança"])
        self.assertIn("Poupança".encode("utf-8"), self.text.encode("utf-8"))

    def test_every_interface_is_registered_with_its_operations_and_registrations(self):
        lines = {line["name"]: line for line in self.lines if line["kind"] == "interface"}
        self.assertEqual(sorted(lines), sorted(i.name for i in self.model.interfaces))
        for i in self.model.interfaces:
            line = lines[i.name]
            self.assertEqual(line["binding"], i.binding.name)
            self.assertEqual(line["ns"], i.ns.uri)
            self.assertEqual(line["encoding"], i.encoding or None)
            self.assertEqual(line["action"], i.action)
            marks = {"has-namespace"} | ({"has-default-SOAP-action"} if i.action is not None else set())
            self.assertEqual(line["options"], [o for o in soapgen.INVOKE_OPTIONS if o in set(i.options) | marks])
            self.assertEqual([op["name"] for op in line["operations"]], [op.name for op in i.operations])
            regs = {(r.op, r.param): r for r in i.registrations}
            for op, got in zip(i.operations, line["operations"]):
                r = regs.get((op.name, None))
                self.assertEqual((got["options"], got["flags"]), (r.options or None, r.flags) if r else (None, None))
                names = [p.name for p in op.params] + [r.param for r in i.registrations
                                                       if r.op == op.name and r.param and
                                                       r.param not in [p.name for p in op.params]]
                self.assertEqual([p["name"] for p in got["params"]], names)
                for p in got["params"]:
                    r = regs.get((op.name, p["name"]))
                    self.assertEqual((p["options"], p["flags"]), (r.options or None, r.flags) if r else (None, None))

    def test_the_payment_card_binding_registers_in_its_own_order(self):
        lines = [json.dumps(line, ensure_ascii=False) for line in self.lines if line["binding"] == "WS_PamCard"]
        ns = "http://webservice.pamcard.example/"
        self.assertEqual(lines, [
            '{"kind": "interface", "binding": "WS_PamCard", "name": "WSTransacional", "ns": "%s", "encoding": null, '
            '"action": "", "options": ["document", "has-default-SOAP-action", "has-namespace"], "operations": '
            '[{"name": "execute", "ext": null, "options": "[ReturnName=\\"return\\"]", "flags": 9, "params": '
            '[{"name": "arg0", "ext": null, "options": null, "flags": 8}, {"name": "return", "ext": null, '
            '"options": "[ArrayItemName=\\"fields\\"]", "flags": 8}]}]}' % ns,
            '{"kind": "array", "binding": "WS_PamCard", "ns": "%s", "name": "responseTO", "ext": null, '
            '"xml": "responseTO", "item": {"name": "fieldTO", "ns": "%s"}}' % (ns, ns),
            '{"kind": "contract", "binding": "WS_PamCard", "ns": "%s", "name": "requestTO", "ext": null, '
            '"xml": "requestTO", "elements": [{"name": "context", "type": "string", "typens": null, "flags": 9, '
            '"item": null}, {"name": "fields", "type": "responseTO", "typens": "%s", "flags": 15, '
            '"item": "fields"}]}' % (ns, ns),
            '{"kind": "itemname", "binding": "WS_PamCard", "class": "requestTO", "element": "fields", '
            '"options": "[ArrayItemName=\\"fields\\"]"}',
            '{"kind": "contract", "binding": "WS_PamCard", "ns": "%s", "name": "fieldTO", "ext": null, '
            '"xml": "fieldTO", "elements": [{"name": "key", "type": "string", "typens": null, "flags": 9, '
            '"item": null}, {"name": "value", "type": "string", "typens": null, "flags": 9, "item": null}]}' % ns,
        ])
        # The dump's own lines are exactly what json writes.
        self.assertIn(lines[0], self.text)

    def test_the_load_port_binding_registers_what_its_port_reaches(self):
        lines = [line for line in self.lines if line["binding"] == "WSCargas"]
        kinds = {}
        for line in lines:
            kinds[line["kind"]] = kinds.get(line["kind"], 0) + 1
        self.assertEqual(kinds, {"interface": 1, "contract": 234, "element": 234, "array": 89, "enum": 91,
                                 "itemname": 117})
        self.assertEqual(lines[0]["kind"], "interface")  # the port first, then its types
        port = lines[0]
        self.assertEqual((port["name"], port["ns"], port["encoding"]), ("ICargas", "http://tempuri.org/", "utf-8"))
        self.assertEqual(port["action"], "http://tempuri.org/ICargas/%operationName%")
        self.assertEqual(len(port["operations"]), 101)
        registered = [p for op in port["operations"] for p in op["params"] if p["flags"] is not None]
        self.assertEqual(len(registered), 187)
        # every contract's element class comes after its type class and its item names
        seen = set()
        for line in lines:
            if line["kind"] == "contract":
                seen.add((line["ns"], line["xml"]))
            elif line["kind"] == "element":
                self.assertIn((line["ns"], line["xml"]), seen)

    def test_no_endpoint_address_is_registered(self):
        uris = {ns.uri for ns in self.model.namespaces}
        for line in self.lines:
            for key in ("ns", "typens"):
                if line.get(key):
                    self.assertIn(line[key], uris)
        # The vehicle-monitoring service's namespace is its address; that namespace
        # (and the SOAP actions it prefixes) is the one place such an address stands.
        text = self.text.replace(self.model.resolver.by_ref["ravex"].uri, "")
        self.assertNotIn("?wsdl", text.lower())
        self.assertNotIn(".asmx", text.lower())


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=1)
