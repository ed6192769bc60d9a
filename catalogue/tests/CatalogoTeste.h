#pragma once
// The fixture of the catalogue's window suites: the suite's test database (TestBanco: the
// session that "Data_Base" adopts, and a second connection that sees only committed rows),
// scripted dialogs, the shared search dialog, a guard that frees a window whatever the test's
// outcome, and the rows the families point to.
#include <QApplication>
#include <QtTest/QtTest>
#include <memory>

#include "C_PesquisaGlobal.h"
#include "TestBanco.h"
#include "app/Application.h"
#include "ui/Form.h"

// Frees a window when the test leaves its scope, also when a check returns early.
struct LiberaJanela {
    void operator()(ui::Form* f) const {
        if (f) f->Free();
    }
};
template <class T>
using JanelaTeste = std::unique_ptr<T, LiberaJanela>;
template <class T, class... A>
JanelaTeste<T> CriaJanela(A&&... args) {
    return JanelaTeste<T>(ui::Form::Create<T>(std::forward<A>(args)...));
}

class CatalogoTeste {
public:
    TestBanco banco;
    app::DialogScript script;

    // False (and the suite skips) without the private cluster.
    bool Abre() {
        if (!banco.Abre()) return false;
        if (!F_PesquisaGlobal) F_PesquisaGlobal = new TF_PesquisaGlobal();
        return true;
    }
    // Before each test: rights to everything, no scripted answers, no modal hooks.
    void Inicio() {
        banco.Permissoes(0, 0, 0);
        script.Clear();
        app::SetDialogScript(&script);
        ui::Form::ClearModalHooks();
    }
    void Fim() {
        app::SetDialogScript(nullptr);
        ui::Form::ClearModalHooks();
    }
    // The configuration that makes a family's eight defaults required (1) or not.
    void DadosBasicosObrigatorios(bool sim) {
        banco.Exec(QStringLiteral("INSERT INTO orvex.config_orvex (id_config_orvex, ativa_cad_produto_suprimento) "
                                  "VALUES (1, %1) ON CONFLICT (id_config_orvex) "
                                  "DO UPDATE SET ativa_cad_produto_suprimento = EXCLUDED.ativa_cad_produto_suprimento")
                       .arg(sim ? 1 : 0));
    }

    // What families point to: warehouses 1 (active) and 9 (inactive), identifications 1 and 2,
    // units KG and CX, brand 1, lines 100 and 200 (keys 1 and 2), ICMS groups 10 and 20 (keys 1
    // and 2), EFD types "00" and "04" (keys 1 and 5), volume kinds CAIXA and FARDO.
    void TabelasDaFamilia() {
        banco.Exec(QStringLiteral(
            "INSERT INTO orvex_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa, ativo) "
            "VALUES (1, 'ALMOX CENTRAL', 1, 1), (9, 'ALMOX DESATIVADO', 1, 0);"
            "INSERT INTO orvex_mat.identificacao VALUES (1, 'MATERIA-PRIMA'), (2, 'PRODUTO ACABADO');"
            "INSERT INTO orvex_mat.unidade_medida VALUES ('KG', 'Quilograma'), ('CX', 'Caixa');"
            "INSERT INTO orvex_mat.marca VALUES (1, 'ORVEX');"
            "INSERT INTO orvex_ven.linha VALUES (1, 100, 'BOVINOS'), (2, 200, 'EMBUTIDOS');"
            "INSERT INTO orvex_ven.grupo_icms VALUES (1, 10, 'CARNES IN NATURA'), (2, 20, 'INDUSTRIALIZADOS');"
            "INSERT INTO orvex_fis.tipo_item_efd VALUES (1, '00', 'Mercadoria para Revenda'), (5, '04', 'Produto Acabado');"
            "INSERT INTO orvex_ven.especie_volume VALUES ('CAIXA', 'Caixa de papelão'), ('FARDO', 'Fardo')"));
    }
    // A family with every default (warehouse 1, identification 2, unit KG, brand 1, line 100,
    // ICMS group 10, EFD type "04", volume kind CAIXA); `sem` names a column left empty.
    void Familia(int codigo, const QString& nome, const QString& sem = {}) {
        banco.Exec(QStringLiteral(
                       "INSERT INTO orvex_mat.familia (codigo_familia, nome, codigo_almoxarifado, classificacao_xyz, "
                       "codigo_identificacao, aplicacao_direta, lead_time, codigo_unidade_medida, forma_compra, codigo_marca, "
                       "utiliza_produto, sequencial_linha, metodo_conversao_unidade, obrigatorio_controle_cota, "
                       "imprime_inventario, lote_validade_compra, sequencial_grupo_icms, especie_volume, id_tipo_item_efd) "
                       "VALUES (%1, '%2', 1, 'X', 2, 0, 0, 'KG', 'PC', 1, 0, 1, 'E', 0, 1, 0, 1, 'CAIXA', 5)")
                       .arg(codigo)
                       .arg(nome));
        if (!sem.isEmpty())
            banco.Exec(QStringLiteral("UPDATE orvex_mat.familia SET %1 = NULL WHERE codigo_familia = %2").arg(sem).arg(codigo));
    }
    QString Committed(const QString& sql) const { return banco.Committed(sql); }
    // A column of a family as another session sees it.
    QString Coluna(int codigo, const QString& coluna) const {
        return banco.Committed(
            QStringLiteral("SELECT %1 FROM orvex_mat.familia WHERE codigo_familia = %2").arg(coluna).arg(codigo));
    }
};
