#pragma once
// The technical-sheet query of the list and of the tree editor (cached updates, with its update
// statements and data source): every sheet with its type and colour descriptions and the print
// mark IMPRIMIR (0 when read). A new sheet gets its key from orvex_pcp.sq_ficha_tecnica, type
// "P", factor 1 and the key as its code.
//
// The class owns its query, or prepares the one of a list window (the technical-sheet list's
// MainTable, UPD_MainTable and DS_MainTable, which belong to its base) as the sheet query.
#include <memory>

#include "db/Query.h"

class TFichaTecnicaDados {
    struct Proprios {
        db::Query q;
        db::UpdateSQL upd;
        db::DataSource ds{&q};
    };
    std::unique_ptr<Proprios> proprios_;

public:
    TFichaTecnicaDados();
    TFichaTecnicaDados(db::Query& mainTable, db::UpdateSQL& upd, db::DataSource& ds);
    ~TFichaTecnicaDados();
    db::Query& MainTable;
    db::UpdateSQL& UPD_MainTable;
    db::DataSource& DS_MainTable;

    // Restricts the query to one sheet (WHERE ID_FICHA_TECNICA = :ID_FICHA_TECNICA) and opens it.
    void AbreFicha(const QVariant& idFichaTecnica);

private:
    void Prepara();
};
