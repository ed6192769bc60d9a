#pragma once
// The layouts of the technical data sheet: commercial, export, factory, research and
// development (the main report), and the fiscal sheet (a report of its own).
enum TLayoutType { ltComercial = 0, ltExportacao = 1, ltFabrica = 2, ltPD = 3, ltFiscal = 4 };
