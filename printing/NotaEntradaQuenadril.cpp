/*
 * Prints an incoming invoice at fixed rows and columns, having it numbered first when it carries
 * no printed mark. The entry function opens the header query, configures the print job, then for
 * each header row prepares the item query, runs the numbering and prints the pages. Nota walks the
 * items, repeats the header on each page, carries the running total over page breaks and leaves
 * totals, carrier and remarks for the last page. The header query's current row feeds all these
 * steps, so it moves on only after an invoice is finished.
 */
#include "printing/NotaEntradaQuenadril.h"

#include "core/Exceptions.h"
#include "core/StringList.h"
#include "db/Query.h"
#include "hostif/JanelaNotaEntrada.h"
#include "printing/LayoutNotaEntrada.h"
#include "printing/NotaEntradaPaginas.h"
#include "printing/NumeracaoNotaEntrada.h"

namespace orvex {

using namespace nota;

namespace {

// The header: the client of the window's record, and the invoice's carrier or, for an
// invoice without one, the carrier of the window's record.
QString TextoCabecalhoQuenadril() {
    TCabecalhoRegistroCliente c;
    // Needed by kTotaisETransportadora, which prints the column inscricao_estadual_transp on the
    // last page.
    c.ieTransportadora = true;
    c.enderecoCliente = EnderecoDoCliente(true);
    c.transportadoraDaJanela = true;
    return TextoCabecalhoRegistroCliente(c);
}

// The fills of a page that continues on the next one.
const TTextoFixo kPreenchimentos[] = {
    {42, 8, "******"}, {42, 24, "******"}, {42, 50, "******"}, {42, 70, "******"}, {42, 82, "******"},
    {44, 8, "******"}, {44, 24, "******"}, {44, 50, "******"}, {44, 70, "******"}, {44, 82, "******"},
    {47, 4, "****************"}, {47, 58, "***"}, {47, 60, "********"}, {47, 75, "***"},
    {49, 4, "****************"}, {49, 48, "****************"}, {49, 71, "***"}, {49, 75, "*********"},
    {51, 10, "***"}, {51, 20, "*****"}, {51, 72, "*******"}, {51, 85, "*******"},
};

// The totals and the carrier, on the last page.
const TValorNaPagina kTotaisETransportadora[] = {
    {42, 8, "base_icms", "###,###,##0.00", 12},
    {42, 24, "imposto_icms", "###,###,##0.00", 11},
    {42, 50, nullptr, "0,00"},
    {42, 70, nullptr, "0,00"},
    {42, 80, "total_produtos", "###,###,##0.00", 16},
    {44, 8, "frete", "###,###,##0.00", 12},
    {44, 24, nullptr, "0,00"},
    {44, 50, nullptr, "0,00"},
    {44, 70, nullptr, "0,00"},
    {44, 80, "valor_total", "###,###,##0.00", 16},
    {47, 4, "razao_social_transportadora"},
    {47, 58, "tipo_frete"},
    {47, 75, "cgc_transportadora"},
    {49, 4, "endereco_transportadora"},
    {49, 48, "cidade_transportadora"},
    {49, 71, "uf_transportadora"},
    {49, 75, "inscricao_estadual_transp"},
    {51, 10, "quantidade_volumes"},
    {51, 20, "especie_volumes"},
    {51, 72, "Peso_Bruto", "#,##0.000", 11},
    {51, 85, "Peso_Liquido", "#,##0.000", 11},
};

// Items per page: 14 on a page, 13 on a page that begins with the carry-in line.
constexpr int kItensPorPagina = 14;

// The pages the items need: 14 on the first, 13 on each further one (at least one page).
int PaginasDosItens(int itens) {
    // Adding seguintes - 1 before the division rounds up. For 28 items: 1 + (28 - 14 + 12) / 13 =
    // 3 pages, holding 14, 13 and 1 items; 27 items give 2 pages.
    constexpr int seguintes = kItensPorPagina - 1;
    if (itens <= kItensPorPagina) return 1;
    return 1 + (itens - kItensPorPagina + seguintes - 1) / seguintes;
}

// Runs again on each continuation page with the same row, so cab must stay on the invoice until
// Nota returns.
void Cabecalho(TRDprint& rd, const db::Query& cab) {
    rd.Imp(2, 75, QStringLiteral("XX"));
    rd.Imp(7, 1, Txt(cab, "descricao_natureza_operacao").left(25));
    rd.Imp(7, 33, Txt(cab, "codigo_natureza_operacao"));
    rd.Imp(10, 2, Txt(cab, "razao_social_cliente"));
    rd.Imp(10, 63, Txt(cab, "cgc_cliente"));
    rd.Imp(10, 86, Txt(cab, "data_emissao"));
    rd.Imp(12, 2, Txt(cab, "endereco_cliente"));
    rd.Imp(12, 48, Txt(cab, "bairro_cliente"));
    rd.Imp(12, 73, Txt(cab, "cep_cliente"));
    rd.Imp(12, 86, Txt(cab, "data_entrada").left(10));
    rd.Imp(14, 2, Txt(cab, "cidade_cliente"));
    rd.Imp(14, 45, Txt(cab, "fone_cliente"));
    rd.Imp(14, 59, Txt(cab, "uf_cliente"));
    rd.Imp(14, 63, Txt(cab, "inscricao_estadual_cliente"));
}

// Cuts and widths keep neighbouring fields apart: the name starts at column 7 and is cut to 35
// characters, ending at 41 before the next field at 48; the line total, 11 wide from column 79,
// ends at 89 before the rate at 91.
void Item(TRDprint& rd, const db::Query& itens, int linha) {
    rd.Imp(linha, 1, AlinhaDireita(Txt(itens, "codigo_material"), 5));
    rd.Imp(linha, 7, Txt(itens, "nome").left(35));
    rd.Imp(linha, 48, Txt(itens, "codigo_situacao_tributaria"));
    rd.Imp(linha, 52, Txt(itens, "unidade_entrada"));
    rd.Imp(linha, 55, AlinhaDireita(Quantidade(Num(itens, "quantidade_und")), 6));
    rd.Imp(linha, 65, Mascara(",##0.0000", Num(itens, "valor_unitario"), 10));
    rd.Imp(linha, 79, Mascara(",##0.00", Num(itens, "valor_total"), 11));
    rd.Imp(linha, 91, Percentual(itens, "aliquota_icms", "#0%", 6));
}

void UltimaPagina(TRDprint& rd, const db::Query& cab, int paginas) {
    StringList observacoes;
    observacoes.SetText(Txt(cab, "observacoes_corpo"));
    QStringList linhas;
    for (int k = 0; k < observacoes.Count(); ++k) linhas << observacoes[k];
    // The second argument grows with the page count: 28 for a one-page invoice, 30 for three
    // pages.
    ColocaLinhasObservacao(rd, 27 + paginas, 20, linhas);
    ImprimeValores(rd, cab, kTotaisETransportadora);
}

// Sets the text and both parameters but leaves the query closed, as the numbering requires of the
// reads it sends with its lock. The state comes from the header row, so cab must already stand on
// the invoice.
void PreparaItens(db::Query& itens, const db::Query& cab) {
    itens.SQL.SetText(TextoItensEstado(QString(), false));
    itens.ParamByName(QStringLiteral("sequencial_nota_entrada")).SetAsFloat(Num(cab, "sequencial_nota_entrada"));
    itens.ParamByName(QStringLiteral("UF")).SetAsString(Txt(cab, "uf_cliente"));
}

void Nota(TRDprint& rd, const db::Query& cab, db::Query& itens) {
    // Already open when the numbering took the lock; an invoice that carried the mark beforehand
    // comes here with the query still closed.
    if (!itens.Active()) itens.Open();
    const int quantidade = itens.RecordCount();
    const int paginas = PaginasDosItens(quantidade);

    Cabecalho(rd, cab);
    itens.First();
    // linha holds the last row used and is raised before printing, so the first page's items fill
    // rows 22 to 35 and its carry-over line falls on 36.
    int linha = 21, naPagina = 0, impressos = 0, transporteImpresso = 0;
    bool aTransportar = false;
    double total = 0;
    for (; !itens.Eof(); itens.Next()) {
        ++linha;
        if (aTransportar && total != 0) {
            rd.Imp(linha, 1, LinhaDeTransporte(total));
            // Stays 1 for the rest of the invoice, so from here on a page closes after 13 items.
            transporteImpresso = 1;
            aTransportar = false;
            ++linha;
        }
        ++naPagina;
        // Counts over the whole invoice while naPagina restarts on each page. With exactly 14
        // items it equals quantidade at the page limit, so no empty continuation page starts.
        ++impressos;
        Item(rd, itens, linha);
        // Added before the page-end test, so the carry-over line includes the item just printed.
        total += Num(itens, "valor_total");
        // A page ends after its 14 lines (13 after a carry-in line) when more items follow.
        if (naPagina >= kItensPorPagina - transporteImpresso && impressos < quantidade) {
            aTransportar = true;
            ++linha;
            rd.Imp(linha, 28, LinhaATransportar(total));
            ImprimeFixos(rd, kPreenchimentos);
            rd.NovaPagina();
            Cabecalho(rd, cab);
            // The next item raises this to 23 for the carry-in line and to 24 for itself.
            linha = 22;
            naPagina = 0;
        }
    }
    // Outside the loop, so an invoice without items still gets its totals and carrier.
    UltimaPagina(rd, cab, paginas);
}

}  // namespace

void ImprimeNotaEntradaQuenadril(QObject* owner, TRDprint* impressora, double sequencial) {
    TRDprint& rd = Impressora(impressora);
    TJanelaNotaEntrada& janela = JanelaDoDono(owner);

    db::Query cab;
    cab.SQL.SetText(TextoCabecalhoQuenadril());
    cab.ParamByName(QStringLiteral("sequencial_nota_entrada")).SetAsFloat(sequencial);
    cab.ParamByName(QStringLiteral("CODIGO_CLIENTE"))
        .SetAsFloat(janela.FieldValue(QStringLiteral("codigo_cliente")).toDouble());
    cab.ParamByName(QStringLiteral("TRANSPORTADORA"))
        .SetAsFloat(janela.FieldValue(QStringLiteral("sequencial_transportadora")).toDouble());
    // The numbering's first look-up goes with the header.
    TNumeracao variante;
    // Opens cab whether or not the look-up can travel with it, so the parameters above must be
    // bound first.
    AbreCabecalho(cab, janela, variante);
    cab.First();
    // Checked before the print job is opened, so a missing invoice starts no job.
    if (cab.Eof()) NotaNaoEncontrada();  // no such invoice, or its client does not join

    rd.FonteTamanhoPadrao = TFonteTamanho::S12cpp;
    rd.TamanhoQteLPP = TLPP::Seis;
    rd.TamanhoQteLinhas = 66;
    rd.TamanhoQteColunas = 166;
    rd.UsaGerenciadorImpr = true;
    AbreTrabalho(rd);
    ComTrabalhoAberto(rd, [&] {
        // Asked at every print; a cancel ends the print before the invoice is numbered.
        if (!rd.Setup()) Abort();
        while (!cab.Eof()) {
            // The items are read with the numbering's lock when it takes one.
            db::Query itens;
            // itens is new for each header row, so no open result of the previous invoice is
            // carried over.
            PreparaItens(itens, cab);
            variante.leituras = {&itens};
            // Comes before Nota so that a refused or failed numbering leaves by exception with
            // nothing of this invoice printed.
            NumeraNotaEntrada(cab, janela, variante);
            // variante outlives this pass of the loop but itens does not; clearing drops the
            // pointer before it dangles.
            variante.leituras.clear();
            Nota(rd, cab, itens);
            cab.Next();
            // The page is ejected only when another header row follows, which avoids a blank page
            // at the end.
            if (!cab.Eof()) rd.NovaPagina();
        }
        cab.Close();
        rd.Fechar();
    });
}

}  // namespace orvex
