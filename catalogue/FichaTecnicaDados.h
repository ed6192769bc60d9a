#pragma once
// The technical-sheet query of the list and of the tree editor (cached updates, with its update
// statements and data source): every sheet with its type and colour descriptions and the print
// mark IMPRIMIR (0 when read). A new sheet gets its key from orvex_pcp.sq_ficha_tecnica, type
// "P", factor 1 and the key as its code.
#include "db/Query.h"

class TFichaTecnicaDados {
public:
    TFichaTecnicaDados();
    ~TFichaTecnicaDados();
    db::Query MainTable;
    db::UpdateSQL UPD_MainTable;
    db::DataSource DS_MainTable{&MainTable};

    // Restricts the query to one sheet (WHERE ID_FICHA_TECNICA = :ID_FICHA_TECNICA) and opens it.
    void AbreFicha(const QVariant& idFichaTecnica);
};
