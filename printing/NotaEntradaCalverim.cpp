/*
 * Prints an invoice whose goods and services fill two separate areas, over as many pages as they
 * need. ImprimeNota places the header, opens one query per area and lets TPaginasCalverim walk
 * both; the observations, service totals and invoice totals follow on the last page. The class
 * keeps a row, a running total and a count of remaining lines for each area, and holds back a last
 * line where needed so that both areas finish on the same page. The invoice is marked as printed
 * before the printer is closed.
 */
#include "printing/NotaEntradaCalverim.h"

#include "core/FormatFloat.h"
#include "db/Query.h"
#include "printing/ColocacaoNota.h"
#include "printing/LayoutNotaEntrada.h"

namespace orvex {

using namespace nota;

namespace {

// kTotalServico and kValorIss have the same marker written out in their text, so a new marker must
// be entered there too.
const QString kPrg = QStringLiteral("/*PRG #8153*/");

// Rows and sizes of the two areas.
constexpr int kLinhaMercadorias = 26, kLinhaServicos = 42;
// The line brought forward counts as one of the ten: the first page takes ten goods on rows 26 to
// 35, a further page that line and nine goods.
constexpr int kMercadoriasPorPagina = 10;  // the services follow once the goods area is full
constexpr int kServicosPorBloco = 12;      // a services block goes on while it holds 12 or fewer

const QString kTotalServico = QStringLiteral(R"(SELECT /*PRG #8153*/ SUM(I.VALOR_TOTAL) TOTAL_SERVICO
  FROM ORVEX_MAT.ITEM_ENTRADA I,
       ORVEX_MAT.MATERIAL M
 WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
   AND M.CODIGO_MATERIAL = I.CODIGO_MATERIAL
   AND M.TIPO_MATERIAL = 'S' 
)");

const QString kValorIss = QStringLiteral(R"(SELECT /*PRG #8153*/ SUM(NVL(T.IMPOSTO_CREDITADO,0)) VALOR_ISS 
  FROM ORVEX_MAT.TRIBUTACAO_ENTRADA T 
 WHERE T.CODIGO_TIPO_IMPOSTO = 11 
   AND T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA 
)");

// The row in `lugar` is 0 throughout both tables; the current row of the area is given to Coloca
// separately.
struct TItem {
    TColocacao valor;
    TLugar lugar;
};
const TItem kMercadoria[] = {
    {{"CODIGO_MATERIAL", TFormato::TextoDireita, 5}, {0, 1}},
    {{"DESCRICAO"}, {0, 11, {}, 28}},
    {{"CODIGO_SITUACAO_TRIBUTARIA"}, {0, 57}},
    {{"UNIDADE_ENTRADA"}, {0, 62}},
    {{"QUANTIDADE_UND", TFormato::Milhar, 7, true}, {0, 65}},
    {{"VALOR_UNITARIO", TFormato::ValorDireita, 7, true}, {0, 74}},
    {{"VALOR_TOTAL", TFormato::ValorDireita, 10, true}, {0, 84}},
    {{"ALIQUOTA_ICMS", TFormato::Inteiro, 0, true}, {0, 95}},
};
const TItem kServico[] = {
    {{"DESCRICAO"}, {0, 5, {}, 28}},
    {{"QUANTIDADE_UND", TFormato::Milhar, 7, true}, {0, 50}},
    {{"VALOR_UNITARIO", TFormato::ValorDireita, 7, true}, {0, 65}},
    {{"VALOR_TOTAL", TFormato::ValorDireita, 10, true}, {0, 74}},
};

// The asterisks of the totals and carrier boxes of a page that goes on.
struct TAsteriscos {
    int linha, coluna;
    const char* texto;
};
// Each totals or carrier position set in Layout has its entry here, so a box moved there must be
// moved here as well. {60, 50} and {63, 60} have no counterpart in Layout.
const TAsteriscos kAsteriscos[] = {
    {58, 8, "******"}, {58, 24, "******"}, {58, 50, "******"}, {58, 70, "******"}, {58, 82, "******"},
    {60, 8, "******"}, {60, 24, "******"}, {60, 50, "******"}, {60, 70, "******"}, {60, 82, "******"},
    {63, 4, "****************"}, {63, 56, "*"}, {63, 60, "********"}, {63, 75, "********"},
    {65, 4, "****************"}, {65, 48, "****************"}, {65, 70, "**"}, {65, 75, "*********"},
    {67, 10, "***"}, {67, 20, "*****"}, {67, 72, "*******"}, {67, 85, "*******"},
};

// Built once, on the first call. The item statement and item columns stay unset, because
// ImprimeNota opens its own two queries and the tables above place their fields.
const TLayoutPagina& Layout() {
    static const TLayoutPagina l = [] {
        TLayoutPagina l;
        l.nome = "Calverim";
        l.linhas = 88;
        l.colunas = 166;
        l.lpp = TLPP::Oito;
        l.fonte = TFonteTamanho::S12cpp;
        l.gerenciador = true;
        l.sqlCabecalho = TextoCabecalhoFornecedor(kPrg, true);
        l.sqlMarca = TextoMarcaImpressa(kPrg);
        l.xx = {4, 74};
        l.numero = {3, 86};
        l.naturezaDescricao = {11, 1}, l.naturezaCodigo = {11, 33};
        l.razaoSocial = {14, 2}, l.cgc = {14, 63}, l.dataEmissao = {14, 86};
        l.endereco = {16, 2}, l.bairro = {16, 49}, l.cep = {16, 73}, l.dataEntrada = {16, 86};
        l.cidade = {18, 2}, l.fone = {18, 45}, l.uf = {18, 59}, l.ie = {18, 63};
        l.baseIcms = {58, 8}, l.valorIcms = {58, 24}, l.zero1 = {58, 50}, l.zero2 = {58, 70}, l.totalProdutos = {58, 82};
        l.frete = {60, 8}, l.zero3 = {60, 24}, l.valorIpi = {60, 70}, l.valorTotal = {60, 82};
        l.transportadora = {63, 4}, l.tipoFrete = {63, 56}, l.cgcTransportadora = {63, 75};
        l.enderecoTransportadora = {65, 4}, l.cidadeTransportadora = {65, 48}, l.ufTransportadora = {65, 70};
        l.ieTransportadora = {65, 75};
        l.volumes = {67, 10}, l.especieVolumes = {67, 20}, l.pesoBruto = {67, 72}, l.pesoLiquido = {67, 85};
        return l;
    }();
    return l;
}

// The two areas of the pages of one invoice and where each stands.
class TPaginasCalverim {
public:
    TPaginasCalverim(TRDprint& rd, db::Query& cab, db::Query& mercadorias, db::Query& servicos)
        : rd_(rd), cab_(cab), mercadorias_(mercadorias), servicos_(servicos),
          mercadoriasRestantes_(mercadorias.RecordCount()), servicosRestantes_(servicos.RecordCount()),
          temServicos_(servicosRestantes_ > 0) {
        mercadorias_.First();
        servicos_.First();
    }

    // Every goods and service line once; returns the goods lines of the last page.
    int Imprime() {
        while (!mercadorias_.Eof() || !servicos_.Eof()) {
            // The last goods line waits while more services remain than one block takes, so
            // that both areas end on the same page; the services then go on as when the goods
            // area is full.
            bool retida = false;
            if (!mercadorias_.Eof()) {
                // With 1 goods line and 20 services the goods line is held: the first page takes
                // 13 services, the second the goods line and the other 7.
                if (mercadoriasRestantes_ > 1 || servicosRestantes_ <= kServicosPorBloco)
                    ImprimeMercadoria();
                else
                    retida = true;
            }
            ImprimeServicosEQuebraPagina(retida);
        }
        return linhasMercadorias_;
    }

private:
    void ImprimeMercadoria() {
        // The value must be added before Next moves the cursor, and the remaining count must fall
        // with each Next, since the page logic relies on it agreeing with Eof.
        totalMercadorias_ += mercadorias_.FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat();
        for (const TItem& i : kMercadoria) Coloca(rd_, mercadorias_, i.valor, i.lugar, linhaMercadorias_);
        ++linhasMercadorias_;
        mercadorias_.Next();
        ++linhaMercadorias_;
        --mercadoriasRestantes_;
    }

    void ImprimeServicosEQuebraPagina(bool mercadoriaRetida) {
        // Services wait until the goods area is finished for this page: no goods left, ten lines
        // used, or the last line held. Until then quebra_ stays false and the call returns without
        // effect.
        if (mercadorias_.Eof() || linhasMercadorias_ >= kMercadoriasPorPagina || mercadoriaRetida) {
            int linhasServicos = 0;
            // The count is tested before it grows, so 0 to 12 pass and a block takes up to 13
            // services, rows 42 to 54 on the first page. With 11 goods and 5 services, the first
            // page takes 10 goods and 4 services, and the second the last of each.
            while (!servicos_.Eof() && linhasServicos <= kServicosPorBloco) {
                // The last service waits until the goods are done.
                if (mercadoriasRestantes_ > 0 && servicosRestantes_ == 1) break;
                ++linhasServicos;
                totalServicos_ += servicos_.FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat();
                for (const TItem& i : kServico) Coloca(rd_, servicos_, i.valor, i.lugar, linhaServicos_);
                servicos_.Next();
                ++linhaServicos_;
                --servicosRestantes_;
            }
            quebra_ = mercadoriasRestantes_ > 0 || servicosRestantes_ > 0;
        }
        if (!quebra_) return;

        const QString transportar = QStringLiteral("A TRANSPORTAR....    ");
        // The totals run over the whole invoice, not the page, and go on the first free row of
        // their area.
        if (totalMercadorias_ > 0) rd_.Imp(linhaMercadorias_, 28, transportar + Transporte(totalMercadorias_));
        if (totalServicos_ > 0) rd_.Imp(linhaServicos_, 28, transportar + Transporte(totalServicos_));
        if (temServicos_) {
            rd_.Imp(53, 86, QStringLiteral("******"));
            rd_.Imp(48, 86, QStringLiteral("******"));
        }
        for (const TAsteriscos& a : kAsteriscos) rd_.Imp(a.linha, a.coluna, QLatin1String(a.texto));
        // The number as plain digits, at most its last six.
        rd_.Imp(84, 87, cab_.FieldByName(QStringLiteral("NOTA_ENTRADA")).AsString().right(6));
        // Everything for the finished page has to be placed before this call; the header is then
        // repeated and both areas start again at their first row.
        rd_.NovaPagina();
        ColocaCabecalho(Layout(), rd_, cab_);
        linhaMercadorias_ = kLinhaMercadorias;
        linhaServicos_ = kLinhaServicos;

        // Brought forward.
        quebra_ = false;
        // Without a goods total there is no line brought forward, and the page has room for ten
        // goods again.
        linhasMercadorias_ = 0;
        const QString transporte = QStringLiteral("DE TRANSPORTE ..... ");
        if (totalMercadorias_ > 0) {
            rd_.Imp(linhaMercadorias_, 2, transporte + Valor(totalMercadorias_));
            linhasMercadorias_ = 1;
            ++linhaMercadorias_;
        }
        if (totalServicos_ > 0) {
            rd_.Imp(linhaServicos_, 2, transporte + Valor(totalServicos_));
            ++linhaServicos_;
        }
    }

    static QString Transporte(double v) { return FormatFloat(QStringLiteral("##,###,##0.00"), v); }

    TRDprint& rd_;
    db::Query& cab_;
    db::Query& mercadorias_;
    db::Query& servicos_;
    int linhaMercadorias_ = kLinhaMercadorias, linhaServicos_ = kLinhaServicos;
    int linhasMercadorias_ = 0;
    // These must stay declared before temServicos_, which is initialised from servicosRestantes_;
    // members are initialised in order of declaration.
    int mercadoriasRestantes_, servicosRestantes_;
    const bool temServicos_;
    double totalMercadorias_ = 0, totalServicos_ = 0;
    bool quebra_ = false;
};

void ImprimeNota(TRDprint& rd, db::Query& cab, double sequencial) {
    const TLayoutPagina& l = Layout();
    ColocaCabecalho(l, rd, cab);
    auto mercadorias = AbreConsulta(TextoItensPorProduto(kPrg, TAreaItens::Mercadorias), sequencial);
    auto servicos = AbreConsulta(TextoItensPorProduto(kPrg, TAreaItens::Servicos), sequencial);
    // Asked before Imprime, which leaves the query at its end.
    const bool temServicos = !servicos->Eof();
    // The result includes the line brought forward: with that line and 2 goods it is 3, and the
    // observations start on row 29.
    const int linhasMercadorias = TPaginasCalverim(rd, cab, *mercadorias, *servicos).Imprime();

    // The observations, line by line, below the last goods line of the last page, down to
    // the form's last row.
    ColocaLinhasObservacao(rd, kLinhaMercadorias + linhasMercadorias, 2,
                           LinhasDoTexto(cab.FieldByName(QStringLiteral("OBSERVACOES")).AsString()));

    if (temServicos) {
        const double nota = cab.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat();
        // A SUM without GROUP BY returns exactly one row, so neither result needs an Eof test.
        auto total = AbreConsulta(kTotalServico, nota);
        rd.Imp(53, 84, AlinhaDireitaSimples(Valor(total->FieldByName(QStringLiteral("TOTAL_SERVICO")).AsFloat()), 10));
        auto iss = AbreConsulta(kValorIss, nota);
        rd.Imp(48, 84, AlinhaDireitaSimples(Valor(iss->FieldByName(QStringLiteral("VALOR_ISS")).AsFloat()), 10));
    }
    ColocaTotais(l, rd, cab);
    rd.Imp(84, 87, NumeroNota(cab.FieldByName(QStringLiteral("NOTA_ENTRADA"))));
}

}  // namespace

void ImprimeNotaEntradaCalverim(QObject* /*owner*/, TRDprint* impressora, double sequencial) {
    TRDprint& rd = Impressora(impressora);
    const TLayoutPagina& l = Layout();
    ConfereLayout(l, false);
    auto cab = AbreConsulta(l.sqlCabecalho, sequencial);
    ConfiguraPagina(l, rd);
    rd.OpcoesPreview.Preview = true;
    ImprimeSeHouverNota(rd, *cab, [&] {
        while (!cab->Eof()) {
            ImprimeNota(rd, *cab, sequencial);
            cab->Next();
            // Marked before the preview: also when the preview is closed without printing.
            MarcaImpressa(sequencial, l.sqlMarca);
        }
        // Stands after the loop, so the printer is closed once for all the header records.
        rd.Fechar();
    });
}

}  // namespace orvex
