#pragma once
// The catalogue suites' fixture: the test database (TestBanco: the session adopted by
// "Data_Base", a second connection that sees only what is committed), the product rights
// and the workflow flag of the session's login, products and block history rows written
// straight to the tables, and a guard that frees a window when a test ends, however it ends.
#include <QtTest/QtTest>

#include "TestBanco.h"
#include "app/Application.h"
#include "ui/Form.h"
#include "ui/Widgets.h"

class CatalogoTeste : public TestBanco {
public:
    bool Abre() {
        if (!TestBanco::Abre()) return false;
        Exec(QStringLiteral("SELECT set_config('orvex.empresa', '1', false)"));
        Configuracao(1, 0);
        return true;
    }
    // The product registry switch and the generated-barcode switch of the configuration.
    void Configuracao(int ativaCadastro, int validarEan) {
        Exec(QStringLiteral("DELETE FROM orvex.config_orvex"));
        Exec(QStringLiteral("INSERT INTO orvex.config_orvex (id_config_orvex, validar_ean_produto, "
                            "ativa_cad_produto_suprimento) VALUES (1, %1, %2)")
                 .arg(validarEan)
                 .arg(ativaCadastro));
    }
    // The research-and-development and fiscal rights of the session's login.
    void Direitos(bool pd, bool fiscal) {
        Exec(QStringLiteral("DELETE FROM orvex_ven.permissao_produto"));
        Exec(QStringLiteral("INSERT INTO orvex_ven.permissao_produto (usuario, pesquisa_desenvolvimento, fiscal) "
                            "VALUES (session_user, %1, %2)")
                 .arg(pd ? 1 : 0)
                 .arg(fiscal ? 1 : 0));
    }
    // Whether company 1 uses the approval workflow.
    void Workflow(bool usa) {
        Exec(QStringLiteral("INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'EMPRESA TESTE') "
                            "ON CONFLICT DO NOTHING"));
        Exec(QStringLiteral("DELETE FROM orvex_mat.parametro_materiais WHERE codigo_empresa = 1"));
        Exec(QStringLiteral("INSERT INTO orvex_mat.parametro_materiais (codigo_empresa, utiliza_workflow_produtos) "
                            "VALUES (1, %1)")
                 .arg(usa ? 1 : 0));
    }
    QString Usuario() const { return Committed(QStringLiteral("SELECT session_user")); }
    // A product with its material; `colunas` are further "column = value" pairs of the row.
    double Produto(int codigo, const QString& descricao, const QString& colunas = {}, const QString& valores = {}) {
        const QString seq = Committed(QStringLiteral("SELECT nextval('orvex_ven.sq_produto')"));
        Exec(QStringLiteral("INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, codigo_material, "
                            "descricao, codigo_unidade_medida%1) VALUES (%2, %3, %3, '%4', 'KG'%5)")
                 .arg(colunas.isEmpty() ? QString() : QStringLiteral(", ") + colunas, seq)
                 .arg(codigo)
                 .arg(descricao, valores.isEmpty() ? QString() : QStringLiteral(", ") + valores));
        return seq.toDouble();
    }
    // A block-history row of the material (tipo B or D, situacao A, P or R).
    void Historico(int material, const QString& tipo, const QString& situacao) {
        Exec(QStringLiteral("INSERT INTO orvex_mat.historico_bloqueio_material (id_historico_bloqueio_material, "
                            "codigo_material, data, motivo, tipo, usuario, situacao_aprovacao) VALUES "
                            "(nextval('orvex_mat.sq_historico_bloqueio_material'), %1, LOCALTIMESTAMP(0), 'Teste', '%2', "
                            "session_user, '%3')")
                 .arg(material)
                 .arg(tipo, situacao));
    }
    void LimpaProdutos() {
        Exec(QStringLiteral("TRUNCATE orvex_mat.historico_bloqueio_material, orvex_ven.produto, orvex_mat.material, "
                            "orvex_pcp.etiqueta CASCADE"));
    }
};

// Frees the window when the test ends (a failing check returns early).
template <class T>
class Janela {
public:
    explicit Janela(T* w) : w_(w) {}
    ~Janela() {
        if (w_) w_->Free();
    }
    Janela(const Janela&) = delete;
    Janela& operator=(const Janela&) = delete;
    T* operator->() const { return w_; }
    T* get() const { return w_; }

private:
    T* w_;
};

// The technical sheets the sheet suites work on. FichasTecnicas() loads, after clearing the sheet
// tables:
//   units KG, UN, PC; materials 1001 FARINHA (KG), 1002 SAL (KG), 1003 SACO (UN), 1004 PIMENTA (KG);
//   colours 1 NATURAL, 2 DEFUMADA (sheet 1 allows 1); processes 1 MOAGEM, 2 EMBUTIMENTO;
//   sheet 1 "LINGUICA" (product, code 1, KG, factor 1):
//     10 group MASSA (seq 1) > 11 material FARINHA 0.5 KG (seq 2), 12 component 2, 14 group RECHEIO (empty)
//     13 material SACO 1 UN (seq 3)
//   sheet 2 "TEMPERO" (component, KG): 20 group TEMPEROS > 21 material SAL 0.02 KG, 22 component 3
//   sheet 3 "MISTURA" (component, KG, conversion UN): 30 material PIMENTA 0.1 KG
//   sheet 4 "BASE" (component, KG): 40 component 2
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
