#pragma once
// The catalogue suites' fixture: the test database (TestBanco: the session adopted by
// "Data_Base", a second connection that sees only what is committed), the product rights
// and the workflow flag of the session's login, products and block history rows written
// straight to the tables, and a guard that frees a window when a test ends, however it ends.
#include <QtTest/QtTest>

#include "TestBanco.h"
#include "app/Application.h"
#include "ui/Form.h"

class CatalogoTeste : public TestBanco {
public:
    bool Abre() {
        if (!TestBanco::Abre()) return false;
        Exec(QStringLiteral("SELECT set_config('orvex.empresa', '1', false)"));
        Exec(QStringLiteral("INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'EMPRESA TESTE') "
                            "ON CONFLICT DO NOTHING"));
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
