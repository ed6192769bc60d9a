#pragma once
// The fixture of the catalogue's window suites: the suite's test database (TestBanco: the
// session adopted by "Data_Base" and a second connection that sees only committed rows) and the
// technical sheets the suites work on.
//
// FichasTecnicas() loads, after clearing the sheet tables:
//   units KG, UN, PC; materials 1001 FARINHA (KG), 1002 SAL (KG), 1003 SACO (UN), 1004 PIMENTA (KG);
//   colours 1 NATURAL, 2 DEFUMADA (sheet 1 allows 1); processes 1 MOAGEM, 2 EMBUTIMENTO;
//   sheet 1 "LINGUICA" (product, code 1, KG, factor 1):
//     10 group MASSA (seq 1) > 11 material FARINHA 0.5 KG (seq 2), 12 component 2, 14 group RECHEIO (empty)
//     13 material SACO 1 UN (seq 3)
//   sheet 2 "TEMPERO" (component, KG): 20 group TEMPEROS > 21 material SAL 0.02 KG, 22 component 3
//   sheet 3 "MISTURA" (component, KG, conversion UN): 30 material PIMENTA 0.1 KG
//   sheet 4 "BASE" (component, KG): 40 component 2
#include "TestBanco.h"
#include "app/Application.h"
#include "ui/Widgets.h"

inline void FichasTecnicas(TestBanco& banco) {
    for (const char* t : {"ficha_tecnica_item_sub", "ficha_tecnica_item_cor", "ficha_tecnica_item", "ficha_tecnica_processo",
                          "ficha_tecnica_unidade", "ficha_tecnica_cor"})
        banco.Exec(QStringLiteral("DELETE FROM orvex_pcp.%1").arg(QLatin1String(t)));
    banco.Exec(QStringLiteral("UPDATE orvex_ven.produto SET id_ficha_tecnica = NULL"));
    for (const char* t : {"orvex_pcp.ficha_tecnica", "orvex_pcp.processo", "orvex_pcp.cor"})
        banco.Exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    banco.Exec(QStringLiteral(
        "INSERT INTO orvex_mat.unidade_medida VALUES ('KG', 'QUILO'), ('UN', 'UNIDADE'), ('PC', 'PECA') ON CONFLICT DO NOTHING"));
    banco.Exec(QStringLiteral("INSERT INTO orvex_mat.material VALUES (1001, 'FARINHA', 'KG'), (1002, 'SAL', 'KG'), "
                              "(1003, 'SACO', 'UN'), (1004, 'PIMENTA', 'KG') ON CONFLICT DO NOTHING"));
    banco.Exec(QStringLiteral("INSERT INTO orvex_pcp.cor VALUES (1, 'NATURAL'), (2, 'DEFUMADA')"));
    banco.Exec(QStringLiteral("INSERT INTO orvex_pcp.processo VALUES (1, 'MOAGEM'), (2, 'EMBUTIMENTO')"));
    banco.Exec(QStringLiteral(
        "INSERT INTO orvex_pcp.ficha_tecnica (id_ficha_tecnica, codigo_ficha_tecnica, tipo, descricao, codigo_unidade_medida, fator) "
        "VALUES (1, 1, 'P', 'LINGUICA', 'KG', 1), (2, 2, 'C', 'TEMPERO', 'KG', 1), (3, 3, 'C', 'MISTURA', 'KG', 1), "
        "(4, 4, 'C', 'BASE', 'KG', 1)"));
    banco.Exec(QStringLiteral("INSERT INTO orvex_pcp.ficha_tecnica_cor VALUES (1, 1, 1)"));
    banco.Exec(QStringLiteral("INSERT INTO orvex_pcp.ficha_tecnica_unidade VALUES (1, 3, 'UN', 10)"));
    banco.Exec(QStringLiteral(
        "INSERT INTO orvex_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, id_ficha_tecnica_item_pai, tipo, "
        "descricao, codigo_material, id_ficha_tecnica_componente, codigo_unidade_medida, quantidade, consumo_real, "
        "tipo_consumo_previsto, tipo_consumo_real, sequencia) VALUES "
        "(10, 1, NULL, 'G', 'MASSA', NULL, NULL, NULL, 0, 0, 'F', 'F', 1), "
        "(11, 1, 10, 'M', NULL, 1001, NULL, 'KG', 0.5, 0.55, 'F', 'F', 2), "
        "(12, 1, 10, 'C', NULL, NULL, 2, 'KG', 1, 1, 'U', 'P', NULL), "
        "(14, 1, 10, 'G', 'RECHEIO', NULL, NULL, NULL, 0, 0, 'F', 'F', NULL), "
        "(13, 1, NULL, 'M', NULL, 1003, NULL, 'UN', 1, 1, 'F', 'U', 3), "
        "(20, 2, NULL, 'G', 'TEMPEROS', NULL, NULL, NULL, 0, 0, 'F', 'F', 1), "
        "(21, 2, 20, 'M', NULL, 1002, NULL, 'KG', 0.02, 0.02, 'F', 'F', 2), "
        "(22, 2, 20, 'C', NULL, NULL, 3, 'KG', 0.1, 0.1, 'F', 'F', NULL), "
        "(30, 3, NULL, 'M', NULL, 1004, NULL, 'KG', 0.1, 0.1, 'F', 'F', 1), "
        "(40, 4, NULL, 'C', NULL, NULL, 2, 'KG', 1, 1, 'F', 'F', NULL)"));
    banco.Exec(QStringLiteral("SELECT setval('orvex_pcp.sq_ficha_tecnica_item', 1000)"));
    banco.Exec(QStringLiteral("SELECT setval('orvex_pcp.sq_ficha_tecnica', 100)"));
}

// A click on a button as the user's click runs it (through the event guard).
inline void Clica(ui::SpeedButton* b) {
    app::Guard([b] { b->Click(); });
}
