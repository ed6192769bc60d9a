#!/usr/bin/env python3
"""Reads the registry dump of all twelve bindings: their load order, and the totals of
the fiscal ports and of the vehicle-monitoring client.

usage: test_dump_bindings.py <soap-registry-dump>
"""

import collections
import json
import subprocess
import sys
import unittest

DUMP = sys.argv[1] if len(sys.argv) > 1 else ""

ORDER = ["WS_CEP", "WSIntegracaoRavex", "WSIntegracaoSafeTrace", "WSCargas", "WSNFe", "WSCTe", "WSMDFe",
         "InvoiceCareServices1", "WS_MDE", "U_RoterizacaoVisilogWS", "WS_PamCard", "U_AverbacaoSeguroATM"]


def totals(lines):
    out = collections.defaultdict(collections.Counter)
    for line in lines:
        c = out[line["binding"]]
        c[line["kind"]] += 1
        if line["kind"] == "interface":
            c["operation"] += len(line["operations"])
            c["opreg"] += sum(op["flags"] is not None for op in line["operations"])
            c["paramreg"] += sum(p["flags"] is not None for op in line["operations"] for p in op["params"])
    return {binding: {k: n for k, n in c.items() if n} for binding, c in out.items()}


class DumpOfAllBindings(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        text = subprocess.run([DUMP], check=True, capture_output=True).stdout.decode("utf-8")
        cls.lines = [json.loads(line) for line in text.splitlines()]
        cls.totals = totals(cls.lines)

    def test_the_twelve_bindings_register_in_the_load_order(self):
        seen = []
        for line in self.lines:
            if not seen or seen[-1] != line["binding"]:
                seen.append(line["binding"])
        self.assertEqual(seen, ORDER)

    def test_the_fiscal_ports_register_their_stated_totals(self):
        for binding, expected in [
            ("WSNFe", dict(contract=87, element=87, array=30, enum=50, itemname=32, interface=1, operation=34,
                           opreg=34, paramreg=82)),
            ("WSCTe", dict(contract=119, element=119, array=49, enum=62, itemname=53, interface=1, operation=42,
                           opreg=42, paramreg=110)),
            ("WSMDFe", dict(contract=47, element=47, array=17, enum=32, itemname=21, interface=1, operation=11,
                            opreg=11, paramreg=28)),
        ]:
            with self.subTest(binding=binding):
                self.assertEqual(self.totals[binding], expected)

    def test_the_vehicle_monitoring_ports(self):
        # 30 type classes and ReturnDataset2, 4 element classes, 16 array types
        self.assertEqual(self.totals["WSIntegracaoRavex"],
                         dict(contract=31, element=4, array=16, itemname=6, interface=3, operation=49))
        ports = {line["name"]: line for line in self.lines if line["kind"] == "interface"
                 and line["binding"] == "WSIntegracaoRavex"}
        self.assertEqual(list(ports), ["SiviraFullWebServiceSoap", "SiviraFullWebServiceHttpGet",
                                       "SiviraFullWebServiceHttpPost"])
        soap = ports["SiviraFullWebServiceSoap"]
        self.assertEqual(len(soap["operations"]), 27)
        self.assertEqual(soap["action"], soap["ns"] + "/%operationName%")
        self.assertEqual(soap["options"], ["document", "has-default-SOAP-action", "has-namespace"])
        self.assertTrue(soap["ns"].startswith("http://") and soap["ns"].endswith("/sivirafull/Service.asmx"))
        for name in ("SiviraFullWebServiceHttpGet", "SiviraFullWebServiceHttpPost"):
            port = ports[name]
            self.assertEqual(len(port["operations"]), 11, name)
            self.assertEqual(port["action"], "", name)
            self.assertEqual(port["options"], ["has-default-SOAP-action", "has-namespace"], name)
            self.assertEqual([op["name"] for op in port["operations"]],
                             [op["name"] for op in ports["SiviraFullWebServiceHttpGet"]["operations"]])


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=1)
