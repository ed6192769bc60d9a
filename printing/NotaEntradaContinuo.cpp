/*
 * Prints incoming invoices on continuous paper, breaking each over as many pages as its items
 * need. The four forms are columns of tables, which Layout() turns once into a TLayoutContinuo
 * each. ImprimeContinuo picks a layout, looks up the company, may hand the invoice to a branch
 * form, opens the header and calls ImprimeNota for each header row. ImprimeNota tracks the current
 * row, the lines used on the page and the running total, and marks the invoice as printed before
 * ImprimeContinuo closes the job.
 */
#include "printing/NotaEntradaContinuo.h"

#include "app/Application.h"
#include "core/FormatFloat.h"
#include "db/Query.h"
#include "printing/LayoutNotaEntrada.h"
#include "printing/NotaEntradaAmbrenta.h"
#include "U_ORVEX.h"

#include <array>
#include <vector>

namespace orvex {

using namespace nota;

namespace {

constexpr const char* kPrg = "/*PRG #7955*/";

// This order is the column order of the tables below and the index into the layouts. A new form
// goes before Quantos, which counts them, and needs a column in each table.
enum TQual { Continuo, Pradoval, Lestoria, Ostravel, Quantos };

template <typename T>
using PorLayout = TPorForma<T, Quantos>;

// The asterisks of one row of a page that goes on.
struct TAsterisco {
    int coluna;
    // Fits the wide boxes. Narrow ones give their own text, such as one asterisk for the freight
    // type and two for the carrier's state.
    const char* texto = "********";
};
struct TFilaAsteriscos {
    int linha;
    std::vector<TAsterisco> colunas;
};

struct TLayoutContinuo {
    TLayoutPagina pagina;  // set-up, page header, item columns, totals and carrier of the last page
    TPos numeroRodape;     // the invoice number again at the foot of every page
    int maximoLinhas = 25;  // item lines of a page, the brought-forward line included
    bool despachaFiliais = true;
    std::vector<TFilaAsteriscos> asteriscos;
};

// ---------------------------------------------------------------- the forms, as columns

using TCampoPos = TLinhaMembros<TPos, Quantos>;
using TCampoColuna = TLinhaMembros<int, Quantos>;

const TEstilos kExp = TEstilo::Expandido;

//                                   Continuo         Pradoval          Lestoria         Ostravel
const TCampoPos kCabecalho[] = {
    {&TLayoutPagina::xx,                {{3, 122},       {3, 122},        {2, 122},        {3, 126}}},
    {&TLayoutPagina::numero,            {{4, 147, kExp}, {1, 147, kExp},  {3, 147, kExp},  {2, 147, TEstilo::Negrito | TEstilo::Comp12}}},
    {&TLayoutPagina::naturezaDescricao, {{10, 2},        {9, 2, TEstilo::Comp20}, {9, 3},  {9, 1, TEstilo::Comp17}}},
    {&TLayoutPagina::naturezaCodigo,    {{10, 55},       {9, 48},         {9, 55},         {9, 61}}},
    {&TLayoutPagina::razaoSocial,       {{13, 2},        {13, 3},         {12, 3},         {12, 1}}},
    {&TLayoutPagina::cgc,               {{13, 104},      {13, 104},       {12, 108},       {12, 108}}},
    {&TLayoutPagina::dataEmissao,       {{13, 150},      {13, 150},       {12, 150},       {12, 142}}},
    {&TLayoutPagina::dataEntrada,       {{15, 150},      {16, 150},       {14, 150},       {14, 142}}},
    {&TLayoutPagina::endereco,          {{15, 2},        {16, 3},         {14, 3},         {14, 1}}},
    {&TLayoutPagina::bairro,            {{},             {},              {},              {14, 84}}},
    {&TLayoutPagina::cep,               {{15, 119},      {16, 119},       {14, 119},       {14, 120}}},
    {&TLayoutPagina::cidade,            {{17, 2},        {19, 3},         {16, 3},         {16, 1}}},
    {&TLayoutPagina::fone,              {{17, 64},       {19, 66},        {16, 64},        {16, 72}}},
    {&TLayoutPagina::uf,                {{17, 93},       {19, 95},        {16, 93},        {16, 101}}},
    {&TLayoutPagina::ie,                {{17, 103},      {19, 103},       {16, 103},       {16, 107}}},
    {&TLayoutPagina::hora,              {{17, 150},      {19, 150},       {16, 150},       {16, 142}}},
    // totals and carrier of the last page
    {&TLayoutPagina::baseIcms,               {{57, 17},  {53, 18},  {52, 19},  {59, 17}}},
    {&TLayoutPagina::valorIcms,              {{57, 50},  {53, 45},  {52, 50},  {59, 45}}},
    {&TLayoutPagina::zero1,                  {{57, 85},  {53, 80},  {52, 85},  {59, 83}}},
    {&TLayoutPagina::zero2,                  {{57, 115}, {53, 110}, {52, 115}, {59, 115}}},
    {&TLayoutPagina::totalProdutos,          {{57, 145}, {53, 145}, {52, 145}, {59, 145}}},
    {&TLayoutPagina::frete,                  {{59, 17},  {56, 19},  {54, 19},  {61, 17}}},
    {&TLayoutPagina::zero3,                  {{59, 50},  {56, 45},  {54, 50},  {61, 45}}},
    {&TLayoutPagina::zero4,                  {{59, 85},  {56, 80},  {54, 85},  {61, 83}}},
    {&TLayoutPagina::valorIpi,               {{59, 115}, {56, 110}, {54, 115}, {61, 115}}},
    {&TLayoutPagina::valorTotal,             {{59, 145}, {56, 145}, {54, 145}, {61, 145}}},
    {&TLayoutPagina::transportadora,         {{63, 3},   {60, 3},   {58, 3},   {64, 3}}},
    {&TLayoutPagina::tipoFrete,              {{63, 99},  {60, 92},  {58, 99},  {64, 101}}},
    {&TLayoutPagina::placa,                  {{63, 107}, {60, 98},  {58, 107}, {64, 107}}},
    {&TLayoutPagina::cgcTransportadora,      {{63, 133}, {60, 135}, {58, 133}, {64, 135}}},
    {&TLayoutPagina::enderecoTransportadora, {{65, 2},   {62, 3},   {60, 2},   {66, 3}}},
    {&TLayoutPagina::cidadeTransportadora,   {{65, 96},  {62, 80},  {60, 100}, {66, 76}}},
    {&TLayoutPagina::ufTransportadora,       {{65, 126}, {62, 119}, {60, 132}, {66, 129}}},
    {&TLayoutPagina::ieTransportadora,       {{65, 133}, {62, 133}, {60, 138}, {66, 135}}},
    {&TLayoutPagina::volumes,                {{67, 11},  {65, 11},  {62, 11},  {68, 11}}},
    {&TLayoutPagina::especieVolumes,         {{67, 23},  {65, 23},  {62, 23},  {68, 27}}},
    {&TLayoutPagina::pesoBruto,              {{67, 125}, {65, 117}, {62, 125}, {68, 123}}},
    {&TLayoutPagina::pesoLiquido,            {{67, 149}, {65, 145}, {62, 149}, {68, 149}}},
};

// Integer members stand apart from kCabecalho because a table row holds members of one type.
// ImprimeNota steps down a row before it places an item, so linhaItens 27 puts the first item on
// row 28.
const TCampoColuna kColunas[] = {
    {&TLayoutPagina::colunas,        {160, 165, 165, 165}},
    {&TLayoutPagina::linhaItens,     {27, 27, 25, 23}},  // the first item one row lower
    {&TLayoutPagina::colCodigo,      {2, 1, 2, 2}},
    {&TLayoutPagina::colDescricao,   {14, 10, 14, 11}},
    {&TLayoutPagina::colUnidade,     {89, 75, 89, 79}},
    {&TLayoutPagina::colQuantidade,  {100, 79, 61, 86}},
    {&TLayoutPagina::colUnitario,    {120, 88, 120, 105}},
    {&TLayoutPagina::colTotal,       {140, 110, 140, 137}},
    {&TLayoutPagina::colAliquota,    {153, 132, 153, 149}},
    {&TLayoutPagina::colObservacoes, {11, 10, 11, 11}},
};

const PorLayout<const char*> kNomes = {{"Ambrenta continuous", "Ambrenta Pradoval", "Ambrenta Lestoria", "Ostravel"}};
const PorLayout<bool> kGerenciador = {{true, true, false, true}};      // through the print manager
const PorLayout<bool> kDespachaFiliais = {{true, true, true, false}};  // companies 4 and 5 to the branch forms
const PorLayout<TPos> kNumeroRodape = {{{84, 147, kExp}, {81, 147, kExp}, {83, 147, kExp}, {83, 147, TEstilo::Comp12}}};
// Together with linhaItens this keeps the items above the totals. The carry line can land one row
// past the limit: on Pradoval 27 + 24 + 1 is row 52, right above the totals on row 53, so one more
// line there would put it among the asterisks.
const PorLayout<int> kMaximoLinhas = {{25, 24, 25, 32}};

// The rows repeat those of the totals and carrier boxes in kCabecalho (57, 59, 63, 65 and 67 for
// the first form), so a box moved there has to be moved here too.
const PorLayout<std::vector<TFilaAsteriscos>> kAsteriscos = {{
    {{57, {{17}, {50}, {85}, {115}, {145}}},
     {59, {{17}, {50}, {85}, {115}, {145}}},
     {63, {{2}, {99, "*"}, {107}, {133}}},
     {65, {{2}, {96}, {126, "**"}, {133}}},
     {67, {{5}, {23}, {126}, {151}}}},
    {{53, {{18}, {45}, {80}, {110}, {145}}},
     {56, {{19}, {45}, {80}, {110}, {145}}},
     {60, {{2}, {92, "*"}, {98}, {133}}},
     {62, {{3}, {80}, {119, "**"}, {133}}},
     {65, {{5}, {23}, {117}, {145}}}},
    {{52, {{19}, {50}, {85}, {115}, {145}}},
     {54, {{19}, {50}, {85}, {115}, {145}}},
     {58, {{2}, {99, "*"}, {107}, {133}}},
     {60, {{2}, {96}, {126, "**"}, {133}}},
     {62, {{5}, {23}, {125}, {149}}}},
    {{59, {{17}, {50}, {82}, {115}, {150}}},
     {61, {{17}, {50}, {115}, {150}}},
     {64, {{3}, {101, "*"}, {107}, {135}}},
     {66, {{3}, {76}, {129, "**"}, {135}}},
     {68, {{5}, {27}, {55, "*****"}, {76, "*****"}, {125}, {150}}}},
}};

// Adds the number of item rows to each row by a window count, which lets ImprimeNota recognise the
// last item while reading it. The replacement matches the line of the shared text exactly, blanks
// and line end included; if that line changes, nothing is replaced and QTD_ITENS is missing from
// the query.
QString TextoItensContinuo() {
    return TextoItens(QLatin1String(kPrg))
        .replace(QStringLiteral("       I.ICMS ALIQUOTA_ICMS\n"),
                 QStringLiteral("       I.ICMS ALIQUOTA_ICMS,\n       COUNT(1) OVER() QTD_ITENS\n"));
}

const TLayoutContinuo& Layout(TQual qual) {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::array<TLayoutContinuo, Quantos> layouts = [] {
        std::array<TLayoutContinuo, Quantos> r;
        for (int i = 0; i < Quantos; ++i) {
            TLayoutContinuo& l = r[std::size_t(i)];
            // 88 rows at 8 lines per inch make an 11-inch page. The width differs by form and
            // arrives with kColunas.
            l.pagina.linhas = 88;
            l.pagina.lpp = TLPP::Oito;
            l.pagina.fonte = TFonteTamanho::S20cpp;
            l.pagina.nome = kNomes[std::size_t(i)];
            l.pagina.gerenciador = kGerenciador[std::size_t(i)];
            // the header as one line of text
            l.pagina.sqlCabecalho = TextoCabecalhoCliente(QLatin1String(kPrg)).replace(QLatin1Char('\n'), QLatin1Char(' '));
            l.pagina.sqlItens = TextoItensContinuo();
            l.pagina.sqlMarca = TextoMarcaImpressa(QLatin1String(kPrg));
            AplicaColuna(l.pagina, std::size_t(i), kCabecalho);
            AplicaColuna(l.pagina, std::size_t(i), kColunas);
            l.numeroRodape = kNumeroRodape[std::size_t(i)];
            l.maximoLinhas = kMaximoLinhas[std::size_t(i)];
            l.despachaFiliais = kDespachaFiliais[std::size_t(i)];
            l.asteriscos = kAsteriscos[std::size_t(i)];
        }
        // After the carrier block: the number again (Lestoria); the client and the total
        // beside the foot number (Ostravel).
        r[Lestoria].pagina.extras = [](TRDprint& rd, db::Query& cab, db::Query&) {
            rd.Imp(69, 108, NumeroNota(cab.FieldByName(QStringLiteral("NOTA_ENTRADA"))));
        };
        r[Ostravel].pagina.extras = [](TRDprint& rd, db::Query& cab, db::Query&) {
            // The cut at 60 counts the label too: its 9 characters leave 51 for the name, and the
            // text ends at column 94 at the latest, clear of the total at column 100.
            rd.Imp(83, 35, (QStringLiteral("Cliente: ") + cab.FieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR")).AsString()).left(60));
            rd.Imp(83, 100, QStringLiteral("Valor Total: ") + Valor(cab.FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat()));
        };
        return r;
    }();
    return layouts[std::size_t(qual)];
}

// ---------------------------------------------------------------- printing

// The invoice's company; a failing look-up is told to the user and reads as 0.
int EmpresaOuAviso(double sequencial) {
    // Only a database error is handled here; other exceptions go up to the caller. The 0 returned
    // is neither of the branch companies 4 and 5.
    try {
        return EmpresaDaNota(sequencial, TextoEmpresaDaNota(QStringLiteral(" SELECT ") + QLatin1String(kPrg) +
                                                            QStringLiteral(" codigo_empresa")));
    } catch (const db::DatabaseError&) {
        app::MessageBox(QStringLiteral("Nota Fiscal não encontrada para impressão."), QStringLiteral(".:: Advertência ::."),
                        app::MB_OK | app::MB_ICONWARNING);
        return 0;
    }
}

// Runs for the first page and after each page break. The foot number is printed along with the
// header, ahead of the items, so a page has it however it ends.
void CabecalhoDaPagina(const TLayoutContinuo& l, TRDprint& rd, db::Query& cab) {
    ColocaCabecalho(l.pagina, rd, cab);
    rd.ImpF(l.numeroRodape.linha, l.numeroRodape.coluna, NumeroNota(cab.FieldByName(QStringLiteral("NOTA_ENTRADA"))),
            l.numeroRodape.estilo);
}

QString Transporte(double valor) { return FormatFloat(QStringLiteral("##,###,##0.00"), valor); }

// One invoice: pages of items with the carry lines, the observations after the last item,
// the totals and carrier on the last page, and the printed mark.
void ImprimeNota(const TLayoutContinuo& l, TRDprint& rd, db::Query& cab, double sequencial) {
    CabecalhoDaPagina(l, rd, cab);
    auto itens = AbreConsulta(l.pagina.sqlItens, sequencial);
    QString observacoes = JuntaLinhas(cab.FieldByName(QStringLiteral("OBSERVACOES")).AsString());
    // Rounds up to whole lines of 130 characters: 0 characters need 0 lines, 130 need 1 and 131
    // need 2.
    const int linhasObservacoes = int((observacoes.size() + 129) / 130);
    // On each page an item is printed with linha equal to linhaItens + linhas. lidos runs on over
    // the pages to be compared with QTD_ITENS, while linhas starts anew after a break.
    int linha = l.pagina.linhaItens, linhas = 0, lidos = 0;
    double transportado = 0;
    for (; !itens->Eof(); itens->Next()) {
        ++linha;
        ++lidos;
        ++linhas;
        const bool ultimo = itens->FieldByName(QStringLiteral("QTD_ITENS")).AsInteger() == lidos;
        // Breaks before the current item in two cases: the page is full, or this is the last item
        // and the observations would not fit below it. With a limit of 25, 25 items without
        // observations stay on one page and a 26th opens the next; with 20 items and 6 lines of
        // observations, 20 + 6 is over 25, so item 20 moves to a new page with them.
        if (linhas > l.maximoLinhas || (ultimo && linhas + linhasObservacoes > l.maximoLinhas)) {
            // The current item joins transportado only after it is printed, so the amount covers
            // just the items above this line, and the next page brings the same amount forward.
            rd.Imp(linha, 10, QStringLiteral("A TRANSPORTAR....           ") + Transporte(transportado));
            for (const TFilaAsteriscos& f : l.asteriscos)
                for (const TAsterisco& a : f.colunas) rd.Imp(f.linha, a.coluna, QLatin1String(a.texto));
            rd.NovaPagina();
            CabecalhoDaPagina(l, rd, cab);
            linha = l.pagina.linhaItens + 1;
            rd.Imp(linha, 10, QStringLiteral("DE TRANSPORTE....           ") + Transporte(transportado));
            // The brought-forward line counts as the first line and the current item as the
            // second, so a later page holds one item less: 24 with a limit of 25.
            linhas = 2;
            ++linha;
        }
        ColocaItem(l.pagina, rd, linha, *itens);
        transportado += itens->FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat();
    }
    // The observations follow the last item (none without items), 130 characters a line, as
    // far as the item lines of the page go: below them stand the totals.
    const int ultimaLinha = l.pagina.linhaItens + l.maximoLinhas;
    if (lidos > 0)
        while (!TiraBrancosEControles(observacoes).isEmpty() && linha < ultimaLinha) {
            // left and remove take the same 130 characters that linhasObservacoes was counted
            // with; another width here would upset the fit test above. A remainder of blanks alone
            // ends the loop.
            rd.Imp(++linha, l.pagina.colObservacoes, observacoes.left(130));
            observacoes.remove(0, 130);
        }
    ColocaTotais(l.pagina, rd, cab);
    // Lestoria and Ostravel set this. The item query has been read to its end by now, so their
    // functions take the values from the header.
    if (l.pagina.extras) l.pagina.extras(rd, cab, *itens);
    // Marked (and the session committed) before the job is closed.
    MarcaImpressa(sequencial, l.pagina.sqlMarca);
}

void ImprimeContinuo(TQual qual, QObject* owner, TRDprint* impressora, double sequencial) {
    const TLayoutContinuo& l = Layout(qual);
    ConfereLayout(l.pagina);
    TRDprint& rd = Impressora(impressora);
    // Ostravel runs the look-up too but does not use its result; for that form only the warning
    // matters.
    const int empresa = EmpresaOuAviso(sequencial);
    if (l.despachaFiliais) DespachaFilialAmbrenta(owner, impressora, sequencial, empresa);

    auto cab = AbreConsulta(l.pagina.sqlCabecalho, sequencial);
    ConfiguraPagina(l.pagina, rd);
    ImprimeSeHouverNota(rd, *cab, [&] {
        // The first invoice is printed without testing Eof, which relies on ImprimeSeHouverNota
        // calling this only when the header has a row. A new page is opened between two invoices
        // and not after the last, which would end the job with an empty page.
        for (;;) {
            ImprimeNota(l, rd, *cab, sequencial);
            cab->Next();
            if (cab->Eof()) break;
            rd.NovaPagina();
        }
        SetupUmaVezPorTag(rd);
        rd.Fechar();
    });
}

}  // namespace

void ImprimeNotaEntradaAmbrentaContinuo(QObject* owner, TRDprint* impressora, double sequencial) {
    ImprimeContinuo(Continuo, owner, impressora, sequencial);
}
// Has the lowest limit of the four forms, 24 item lines a page.
void ImprimeNotaEntradaAmbrentaPradoval(QObject* owner, TRDprint* impressora, double sequencial) {
    ImprimeContinuo(Pradoval, owner, impressora, sequencial);
}
// The one form of the four that is not sent through the print manager.
void ImprimeNotaEntradaAmbrentaLestoria(QObject* owner, TRDprint* impressora, double sequencial) {
    ImprimeContinuo(Lestoria, owner, impressora, sequencial);
}
// Allows 32 item lines a page and does not hand invoices to the branch forms.
void ImprimeNotaEntradaOstravel(QObject* owner, TRDprint* impressora, double sequencial) {
    ImprimeContinuo(Ostravel, owner, impressora, sequencial);
}

}  // namespace orvex
