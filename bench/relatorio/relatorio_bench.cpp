// The technical-sheet PDF (gerarPDF, research and development layout: every section) of a
// product whose sheet has 500 packaging items over two levels, with 30 photos, 60 revisions and
// 40 standards: about 20 pages. The baseline in the same run is a product whose sheet has 5 items
// and nothing else (one page). Counters: pages, PDF size and the peak resident memory of each
// case (the kernel's high-water mark is reset before each case), with the growth over the
// resident memory at its start.
// Judged: the 20-page PDF at most 20 times the one-page one (its cost grows with its pages, not
// with its items squared).
// Run with the private cluster's environment (ORVEX_PGHOST); a fresh database is cloned.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "catalogue/relatorio/RelatorioFichaTecnica.h"
#include "db/Database.h"
#include "orvex_bench/smoke.h"
#include "orvex_testdb/testdb.h"

namespace {

std::unique_ptr<orvex::testdb::TestDatabase> g_db;
std::unique_ptr<db::Database> g_banco;

// Product 1 (sequence 1): sheet 1 with 250 primary packaging items and a component (sheet 2)
// with 250 secondary ones. Product 2 (sequence 2): sheet 3 with 5 items.
const char* const kCarga = R"SQL(
select set_config('orvex.empresa', '1', false);
insert into orvex_fis.empresa (codigo_empresa, razao_social) values (1, 'EMPRESA') on conflict do nothing;
insert into orvex_mat.unidade_medida values ('UN', 'UNIDADE') on conflict do nothing;
insert into orvex_mat.material select 5000 + g, 'EMBALAGEM ' || g, 'UN' from generate_series(1, 500) g;
insert into orvex_pcp.ficha_tecnica (id_ficha_tecnica, codigo_ficha_tecnica, tipo, descricao, codigo_unidade_medida, fator)
values (1, 1, 'P', 'GRANDE', 'UN', 1), (2, 2, 'C', 'COMPONENTE', 'UN', 1), (3, 3, 'P', 'PEQUENA', 'UN', 1);
insert into orvex_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, tipo, codigo_material, codigo_unidade_medida,
                                          quantidade, consumo_real, especie, tipo_embalagem, sequencia)
select g, 1, 'M', 5000 + g, 'UN', 1, 1, 'E', 'P', g from generate_series(1, 250) g;
insert into orvex_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, tipo, id_ficha_tecnica_componente, sequencia)
values (251, 1, 'C', 2, 251);
insert into orvex_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, tipo, codigo_material, codigo_unidade_medida,
                                          quantidade, consumo_real, especie, tipo_embalagem, sequencia)
select 300 + g, 2, 'M', 5250 + g, 'UN', 1, 1, 'E', 'S', g from generate_series(1, 250) g;
insert into orvex_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, tipo, codigo_material, codigo_unidade_medida,
                                          quantidade, consumo_real, especie, tipo_embalagem, sequencia)
select 1000 + g, 3, 'M', 5000 + g, 'UN', 1, 1, 'E', case when g < 4 then 'P' else 'S' end, g from generate_series(1, 5) g;
insert into orvex_ven.produto (sequencial_produto, codigo_produto, codigo_material, descricao, codigo_unidade_medida,
                               id_ficha_tecnica, caracteristica_produto)
values (1, 1, 9001, 'PRODUTO GRANDE', 'UN', 1, repeat('Texto das características do produto. ', 20)),
       (2, 2, 9002, 'PRODUTO PEQUENO', 'UN', 3, 'Características.');
insert into orvex_pcp.revisao_ficha_tecnica (id_revisao_ficha_tecnica, sequencial_produto, numero_revisao, descritivo)
select g, 1, g, repeat('Alteração da embalagem e do texto da revisão ', 4) || g from generate_series(1, 60) g;
insert into orvex_pcp.padrao_produto (id_padrao_produto, sequencial_produto, tipo_padrao, descricao, referencia)
select g, 1, case when g % 2 = 0 then 'M' else 'Q' end, 'Parâmetro ' || g, 'Até ' || g || ' UFC/g' from generate_series(1, 40) g;
analyze;
)SQL";

void Setup() {
    if (g_db) return;
    g_db = std::make_unique<orvex::testdb::TestDatabase>();
    // The rows through the superuser, who owns the tables and may analyse them; the company of
    // the session is the login's too.
    g_db->superuser().exec(kCarga);
    g_db->connection().exec("select set_config('orvex.empresa', '1', false)");
    // 30 photos of 640x480 (PNG) for product 1.
    QImage foto(640, 480, QImage::Format_RGB32);
    QPainter p(&foto);
    for (int y = 0; y < 480; y += 8)
        for (int x = 0; x < 640; x += 8) p.fillRect(x, y, 8, 8, QColor((x * 7) % 256, (y * 5) % 256, (x + y) % 256));
    p.end();
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    foto.save(&buf, "PNG");
    const std::string hex = png.toHex().toStdString();
    for (int i = 1; i <= 30; ++i)
        g_db->superuser().exec("insert into orvex_pcp.imagens_ficha_tecnica values (" + std::to_string(i) +
                                    ", 1, 'PR', 'Foto " + std::to_string(i) + "', 'foto.png', decode($1, 'hex'))",
                                {hex});
    g_banco = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
    g_banco->SetHandle(g_db->conn());
}

// Resident memory of the process (kB): now and its high-water mark.
long Status(const char* campo) {
    std::ifstream f("/proc/self/status");
    std::string linha;
    const std::string nome = std::string(campo) + ":";
    while (std::getline(f, linha))
        if (linha.rfind(nome, 0) == 0) return std::stol(linha.substr(nome.size()));
    return -1;
}
void ZeraPico() {
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
}

int Paginas(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (l.startsWith(QStringLiteral("Pages:"))) return l.mid(6).trimmed().toInt();
    return -1;
}

void Gera(benchmark::State& state, double produto) {
    Setup();
    RelatorioFichaTecnica relatorio;
    ZeraPico();
    const long inicio = Status("VmRSS");
    QString pdf;
    for (auto _ : state) pdf = relatorio.gerarPDF(produto, ltPD);
    const long pico = Status("VmHWM");
    state.counters["paginas"] = Paginas(pdf);
    state.counters["pdf_kB"] = double(QFileInfo(pdf).size()) / 1024.0;
    state.counters["pico_MB"] = double(pico) / 1024.0;
    state.counters["acrescimo_MB"] = double(pico - inicio) / 1024.0;
}

void BM_FichaUmaPagina(benchmark::State& state) { Gera(state, 2); }
void BM_Ficha500Itens(benchmark::State& state) { Gera(state, 1); }
BENCHMARK(BM_FichaUmaPagina)->Unit(benchmark::kMillisecond)->Iterations(orvex::bench::Vezes(5));
BENCHMARK(BM_Ficha500Itens)->Unit(benchmark::kMillisecond)->Iterations(orvex::bench::Vezes(5));

}  // namespace

int main(int argc, char** argv) {
    if (!orvex::testdb::TestDatabase::available()) return orvex::bench::SemBanco("orvex-bench-relatorio");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    orvex::bench::Coleta coleta;
    benchmark::RunSpecifiedBenchmarks(&coleta);
    benchmark::Shutdown();
    g_banco.reset();
    g_db.reset();
    orvex::bench::Metas metas;
    metas.Razao("500-item sheet PDF x the one-page one", coleta.Ms("BM_Ficha500Itens"), coleta.Ms("BM_FichaUmaPagina"), 20);
    return metas.Status();
}
