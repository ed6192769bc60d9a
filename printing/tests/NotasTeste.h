#pragma once
// What the tests of the self-numbering layouts share: a database of the suite with the demo
// invoices, the shared session "Data_Base" on its connection, a printer component whose
// set-up dialog answers as told, scripted message dialogs, new invoices made to measure and
// look-ups in the printed pages.
#include "JanelaTeste.h"
#include "app/Application.h"
#include "core/Exceptions.h"
#include "db/Database.h"
#include "orvex_testdb/gtest.h"
#include "rdprint/TRDprint.h"

#include <QFile>
#include <iostream>
#include <memory>
#include <string>
#include <vector>
#include "orvex_testdb/paths.h"
#include "printing/ExportacoesImpressao.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace orvex::teste {

using Exporta = void (*)(void*, void*, double);

inline std::string LerArquivo(const std::string& caminho) {
    QFile f(QString::fromStdString(caminho));
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + caminho);
    return f.readAll().toStdString();
}

// A new invoice's particulars; texts go into the statement as SQL.
struct TNova {
    int empresa = 81;
    int itens = 1;
    std::string cliente = "2102";
    std::string fornecedor = "NULL";
    std::string transportadora = "11";
    std::string observacoes = "NULL";
    std::string propriedade = "NULL";
    std::string dataEntrada = "'2024-05-02 10:30'";
    std::string numero = "NULL";
    std::string marca = "NULL";
};

class NotasNumeradas : public testdb::DatabaseTest {
protected:
    static void SetUpTestSuite() {
        DatabaseTest::SetUpTestSuite();
        carregada_ = false;
        // The host's own rights on its invoices, which its statements on the shared session use.
        if (testdb::TestDatabase::available())
            db().superuser().exec("GRANT UPDATE (observacoes, especie_volumes) ON orvex_mat.nota_entrada TO \"" +
                                  db().login() + "\"");
    }

    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!carregada_) {
            for (const char* arquivo : {"/db/demo/30_notas_entrada.sql", "/db/demo/32_notas_entrada_numeracao.sql"})
                db().connection().exec(LerArquivo(std::string(orvex::testdb::SourceDir()) + arquivo));
            // Materials whose names sort as their numbers, for invoices of many items.
            db().connection().exec(
                "INSERT INTO orvex_mat.material (codigo_material, nome, tipo_material, id_classificacao_fiscal)"
                " SELECT 34000 + n, 'Item de teste ' || lpad(n::text, 3, '0'), 'M', 1 FROM generate_series(1, 250) n");
            carregada_ = true;
        }
        base_ = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        base_->SetHandle(conn());
        app::SetDialogScript(&dialogos_);
        rd_.OnSetup = [this](TRDprint&) {
            ++setups_;
            return aceitaSetup_;
        };
    }

    void TearDown() override {
        // what the windows told the user, which a failed test's own message may not say
        if (HasFailure()) {
            for (const std::string& e : excecoes_) std::cerr << "the export raised " << e << '\n';
            for (const app::ShownMessage& m : dialogos_.shown)
                std::cerr << "message shown: [" << m.caption.toStdString() << "] " << m.text.toStdString() << '\n';
        }
        excecoes_.clear();
        rd_.Abortar();
        app::SetDialogScript(nullptr);
        base_.reset();
    }

    std::string Sql(const std::string& s) { return db().connection().scalar(s).value_or("-"); }
    static std::string Seq(double s) { return std::to_string(qint64(s)); }

    // A new invoice with `itens` item lines over the test materials (item n: quantity n, unit
    // value 10, total 10 n, ICMS 12), each with its own stock movement.
    double NovaNota(const TNova& n) {
        const std::string seq = Sql("SELECT nextval('orvex_mat.sq_nota_entrada')");
        db().connection().exec(
            "INSERT INTO orvex_mat.nota_entrada (sequencial_nota_entrada, nota_entrada, codigo_empresa, codigo_cliente,"
            " codigo_fornecedor, sequencial_categoria_entrada, codigo_natureza_operacao, especie, serie, data_emissao, data_entrada,"
            " total_produtos, valor_total, frete, observacoes, id_propriedade_rural, sequencial_transportadora,"
            " especie_volumes, peso_bruto, peso_liquido, uso_interno) VALUES (" + seq + ", " + n.numero + ", " +
            std::to_string(n.empresa) + ", " + n.cliente + ", " + n.fornecedor + ", 1, 1101, 'NF', '1', '2024-05-02', " + n.dataEntrada +
            ", 100, 100, 0, " + n.observacoes + ", " + n.propriedade + ", " + n.transportadora +
            ", 'Caixas', 10, 9, " + n.marca + ")");
        db().connection().exec(
            "INSERT INTO orvex_mat.conta_corrente_estoque (sequencial_material, codigo_material, codigo_empresa)"
            " SELECT $1::numeric * 1000 + n, 34000 + n, $2::numeric FROM generate_series(1, $3::int) n",
            {seq, std::to_string(n.empresa), std::to_string(n.itens)});
        db().connection().exec(
            "INSERT INTO orvex_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material,"
            " codigo_natureza_operacao, sequencial_material, quantidade_und, unidade_entrada, valor_unitario_item,"
            " valor_total, codigo_situacao_tributaria, icms)"
            " SELECT nextval('orvex_mat.sq_item_entrada'), $1, 34000 + n, 1101, $1::numeric * 1000 + n, n, 'UN', 10,"
            " 10 * n, '000', 12 FROM generate_series(1, $2::int) n",
            {seq, std::to_string(n.itens)});
        return std::stod(seq);
    }

    // The company's sequence rows ("serie:number", by series).
    std::string Sequencia(int empresa) {
        return Sql("SELECT coalesce(string_agg(serie || ':' || sequencia_nota, ',' ORDER BY serie), '') FROM"
                   " orvex_mat.nota_saida_sequencia WHERE codigo_empresa = " + std::to_string(empresa));
    }
    void DefineSequencia(int empresa, const std::string& numero) {
        db().connection().exec("DELETE FROM orvex_mat.nota_saida_sequencia WHERE codigo_empresa = " +
                               std::to_string(empresa));
        db().connection().exec("INSERT INTO orvex_mat.nota_saida_sequencia (codigo_empresa, serie, sequencia_nota)"
                               " VALUES (" + std::to_string(empresa) + ", '1', " + numero + ")");
    }
    // "number/mark" of the invoice, "-" for what is empty.
    std::string NumeroEMarca(double seq) {
        return Sql("SELECT coalesce(nota_entrada::text, '-') || '/' || coalesce(uso_interno, '-') FROM"
                   " orvex_mat.nota_entrada WHERE sequencial_nota_entrada = " + Seq(seq));
    }
    // The document numbers of the invoice's stock movements, distinct ("-" for empty).
    std::string Documentos(double seq) {
        return Sql("SELECT string_agg(DISTINCT coalesce(c.documento::text, '-'), ',') FROM"
                   " orvex_mat.conta_corrente_estoque c JOIN orvex_mat.item_entrada i"
                   " ON i.sequencial_material = c.sequencial_material WHERE i.sequencial_nota_entrada = " + Seq(seq));
    }

    const TTrabalho& Trabalho() {
        if (!rd_.UltimoTrabalho()) throw std::runtime_error("nothing was printed");
        return *rd_.UltimoTrabalho();
    }
    int Paginas() { return Trabalho().QuantidadePaginas(); }
    // The text placed last at a row and column of a page (from 0), "" when none.
    QString Em(int pagina, int linha, int coluna) {
        const TTextoColocado* t = Trabalho().Pagina(pagina).TextoEm(linha, coluna);
        return t ? t->Texto : QString();
    }
    // The texts of a row, "column:text" in placing order.
    QStringList Linha(int pagina, int linha) {
        QStringList r;
        for (const TTextoColocado* t : Trabalho().Pagina(pagina).TextosDaLinha(linha))
            r << QStringLiteral("%1:%2").arg(t->Coluna).arg(t->Texto);
        return r;
    }
    // The rows from `de` to `ate` of a page on which something is placed at the column.
    std::vector<int> LinhasNaColuna(int pagina, int coluna, int de, int ate) {
        std::vector<int> r;
        for (int l = de; l <= ate; ++l)
            if (Trabalho().Pagina(pagina).TextoEm(l, coluna)) r.push_back(l);
        return r;
    }

    // Runs the export. An exception it lets through is kept in full (a database error's SQLSTATE
    // and statement too): a test that fails prints it, where the test framework gives only its
    // message.
    void Imprime(Exporta exporta, TJanelaTeste& janela, double seq) {
        try {
            exporta(static_cast<QObject*>(&janela), &rd_, seq);
        } catch (const std::exception& e) {
            excecoes_.push_back(app::DescribeInFull(e).toStdString());
            throw;
        }
    }

    std::unique_ptr<db::Database> base_;
    app::DialogScript dialogos_;
    std::vector<std::string> excecoes_;
    TRDprint rd_;
    int setups_ = 0;
    bool aceitaSetup_ = true;
    inline static bool carregada_ = false;
};

}  // namespace orvex::teste
