#pragma once
// What the tests of the continuous, supplier-based, client-based, Calverim and CastrivoCP
// layouts add to the invoice tests' fixture: their demo invoices, goods and services made to
// measure, the preview answered by the test, and more look-ups in the printed pages.
#include "NotasTeste.h"

#include <optional>
#include "orvex_testdb/paths.h"

namespace orvex::testes {

using teste::Exporta;
using teste::TJanelaTeste;

const QString kLimite = QStringLiteral("A nota possui mais itens que o permitido!");

// A new invoice's particulars.
struct TNova {
    int empresa = 1;
    int mercadorias = 1;  // goods lines: material 35000 + n, quantity n, unit value 10, total 10 n, ICMS 12
    int servicos = 0;     // service lines: material 35500 + n, quantity 1, unit value and total 100 n
    std::optional<std::string> observacoes;
    std::optional<std::string> numero = "777";
    std::optional<std::string> marca;
    std::string transportadora = "7";  // SQL: a carrier or NULL
    std::string especie = "NF", serie = "1", origem = "N";
    double valorMercadoria = 10;  // the goods' unit value
};

class LayoutsTeste : public teste::NotasNumeradas {
protected:
    static void SetUpTestSuite() {
        NotasNumeradas::SetUpTestSuite();
        carregadas_ = false;
    }

    void SetUp() override {
        NotasNumeradas::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!carregadas_) {
            Exec(teste::LerArquivo(std::string(orvex::testdb::SourceDir()) + "/db/demo/31_notas_entrada_layouts.sql"));
            // Goods and services whose names sort as their numbers.
            Exec("INSERT INTO orvex_mat.material (codigo_material, nome, tipo_material, id_classificacao_fiscal)"
                 " SELECT 35000 + n, 'Mercadoria ' || lpad(n::text, 3, '0'), 'M', 1 FROM generate_series(1, 80) n"
                 " UNION ALL SELECT 35500 + n, 'Servico ' || lpad(n::text, 3, '0'), 'S', NULL FROM generate_series(1, 60) n");
            carregadas_ = true;
        }
        rd_.OnPreview = [this](TRDprint&, const TTrabalho&) { ++previews_; };
    }

    void Exec(const std::string& s) { db().connection().exec(s); }

    // A new invoice of supplier and client 4711; returns its sequential number.
    double NovaNota(const TNova& n) {
        const std::string seq = Sql("SELECT nextval('orvex_mat.sq_nota_entrada')");
        db().connection().exec(
            "INSERT INTO orvex_mat.nota_entrada (sequencial_nota_entrada, nota_entrada, codigo_empresa, codigo_fornecedor,"
            " codigo_cliente, sequencial_categoria_entrada, codigo_natureza_operacao, especie, serie, origem,"
            " data_emissao, data_entrada, total_produtos, valor_total, frete, observacoes, uso_interno,"
            " sequencial_transportadora, especie_volumes, peso_bruto, peso_liquido) VALUES ($1, $2, $3, 4711, 4711, 1,"
            " 1101, $4, $5, $6, '2024-05-02', '2024-05-03', 1000, 1000, 0, $7, $8, " + n.transportadora +
                ", 'Caixas', 100, 90)",
            {seq, n.numero, std::to_string(n.empresa), n.especie, n.serie, n.origem, n.observacoes, n.marca});
        db().connection().exec(
            "INSERT INTO orvex_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material,"
            " codigo_natureza_operacao, quantidade_und, unidade_entrada, valor_unitario_item, valor_total,"
            " codigo_situacao_tributaria, icms)"
            " SELECT nextval('orvex_mat.sq_item_entrada'), $1::numeric, 35000 + n, 1101, n, 'UN', $3::numeric,"
            " $3::numeric * n, '000', 12 FROM generate_series(1, $2::int) n"
            " UNION ALL SELECT nextval('orvex_mat.sq_item_entrada'), $1::numeric, 35500 + n, 1101, 1, 'SV', 100 * n,"
            " 100 * n, '000', 0 FROM generate_series(1, $4::int) n",
            {seq, std::to_string(n.mercadorias), std::to_string(n.valorMercadoria), std::to_string(n.servicos)});
        return std::stod(seq);
    }

    std::string Marca(double seq) {
        return Sql("SELECT coalesce(uso_interno, '-') FROM orvex_mat.nota_entrada WHERE sequencial_nota_entrada = " +
                   Seq(seq));
    }

    const TTextoColocado* Texto(int pagina, int linha, int coluna) { return Trabalho().Pagina(pagina).TextoEm(linha, coluna); }
    // The rows of a page whose text at the column begins with the prefix.
    std::vector<int> Linhas(int pagina, int coluna, const QString& prefixo = {}) {
        std::vector<int> r;
        for (const TTextoColocado& t : Trabalho().Pagina(pagina).Textos)
            if (t.Coluna == coluna && t.Texto.startsWith(prefixo)) r.push_back(t.Linha);
        return r;
    }
    // How often a text stands anywhere in the job.
    int Vezes(const QString& texto) {
        int n = 0;
        for (const TPagina& p : Trabalho().Paginas)
            for (const TTextoColocado& t : p.Textos) n += t.Texto == texto;
        return n;
    }

    int previews_ = 0;
    inline static bool carregadas_ = false;
};

}  // namespace orvex::testes
