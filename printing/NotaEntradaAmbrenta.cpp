/*
 * Prints the incoming invoices of one firm on three forms that run through the same code and
 * differ in positions, SQL texts and a few callbacks. The tables hold one column per form, and
 * Layout turns each column into a TLayoutPagina on first use. The form functions pass their layout
 * to ImprimePagina, which does the printing. The head office function first has the invoice's
 * company looked up: companies 4 and 5 go to their branch form, and Abort then ends the call so
 * that the head office page is not printed as well.
 */
#include "printing/NotaEntradaAmbrenta.h"

#include "core/Exceptions.h"
#include "db/Query.h"
#include "printing/LayoutNotaEntrada.h"

#include <array>

namespace orvex {

using namespace nota;

namespace {

// Both helpers read the record the query stands on, so their result changes with each Next.
QString Campo(db::Query& q, const char* nome) { return q.FieldByName(QLatin1String(nome)).AsString(); }
double Numero(db::Query& q, const char* nome) { return q.FieldByName(QLatin1String(nome)).AsFloat(); }

// One title: number, due date and value at a row, from the given columns.
void Titulo(TRDprint& rd, db::Query& t, int linha, int colNumero, int colVencimento, int colValor) {
    rd.Imp(linha, colNumero, Campo(t, "NUMERO_TITULO"));
    rd.Imp(linha, colVencimento, Campo(t, "DATA_VENCIMENTO"));
    rd.Imp(linha, colValor, Valor10(Numero(t, "VALOR")));
}

// The branch forms: titles two to a row, from row 17; `maximo` titles at most, the fifth
// alone in the right-hand columns of row 19.
void TitulosDoisPorLinha(TRDprint& rd, db::Query& t, int maximo) {
    // Title n takes entry n: the third title (n = 2) lands on row 18 in columns 12, 38 and 57.
    // `maximo` must not exceed the five entries, because it is the only bound on the index.
    struct Lugar { int linha, numero, vencimento, valor; };
    static const Lugar lugares[] = {
        {17, 12, 38, 57}, {17, 79, 104, 123}, {18, 12, 38, 57}, {18, 79, 104, 123}, {19, 79, 104, 123},
    };
    // Titles past the limit are read but not printed, so the query is at its end on return.
    for (int n = 0; !t.Eof(); t.Next(), ++n)
        if (n < maximo) Titulo(rd, t, lugares[n].linha, lugares[n].numero, lugares[n].vencimento, lugares[n].valor);
}

// The head office's form and the two branch forms, one column each; the branch forms are the
// taller form, with the header at the top and a second area lower on the form.
enum TQual { Matriz, Sertano, Norvale, Quantos };

using TCampoPos = TLinhaMembros<TPos, Quantos>;
using TCampoNumero = TLinhaMembros<int, Quantos>;

const TEstilos kExp = TEstilo::Expandido;

//                                        Matriz          Sertano         Norvale
const TCampoPos kPosicoes[] = {
    {&TLayoutPagina::xx,                     {{6, 116},       {3, 100},       {2, 85}}},
    {&TLayoutPagina::numero,                 {{4, 117, kExp}, {3, 120, kExp}, {2, 120, kExp}}},
    {&TLayoutPagina::naturezaDescricao,      {{12, 1},        {8, 5},         {7, 5}}},
    {&TLayoutPagina::naturezaCodigo,         {{12, 51},       {8, 48},        {7, 47}}},
    {&TLayoutPagina::razaoSocial,            {{16, 1},        {11, 5},        {10, 5}}},
    {&TLayoutPagina::cgc,                    {{16, 96},       {11, 92},       {11, 88}}},
    {&TLayoutPagina::dataEmissao,            {{16, 140},      {11, 123},      {11, 123}}},
    {&TLayoutPagina::endereco,               {{19, 1},        {13, 5},        {12, 5}}},
    {&TLayoutPagina::bairro,                 {{},             {},             {13, 81}}},
    {&TLayoutPagina::cep,                    {{19, 112},      {13, 104},      {13, 104}}},
    {&TLayoutPagina::dataEntrada,            {{19, 140},      {13, 123},      {13, 123}}},
    {&TLayoutPagina::cidade,                 {{21, 1},        {15, 5},        {14, 5}}},
    {&TLayoutPagina::fone,                   {{21, 61},       {15, 61},       {15, 61}}},
    {&TLayoutPagina::uf,                     {{21, 89},       {15, 83},       {15, 81}}},
    {&TLayoutPagina::ie,                     {{21, 96},       {15, 92},       {15, 92}}},
    {&TLayoutPagina::hora,                   {{21, 140},      {15, 123},      {15, 123}}},
    {&TLayoutPagina::extenso,                {{27, 14},       {},             {}}},
    {&TLayoutPagina::baseIcms,               {{56, 19},       {43, 21},       {39, 21}}},
    {&TLayoutPagina::valorIcms,              {{56, 50},       {43, 46},       {39, 46}}},
    {&TLayoutPagina::zero1,                  {{56, 85},       {43, 75},       {39, 75}}},
    {&TLayoutPagina::zero2,                  {{56, 115},      {43, 101},      {39, 101}}},
    {&TLayoutPagina::totalProdutos,          {{56, 145},      {43, 126},      {39, 126}}},
    {&TLayoutPagina::frete,                  {{59, 19},       {45, 21},       {41, 21}}},
    {&TLayoutPagina::zero3,                  {{59, 50},       {45, 46},       {41, 46}}},
    {&TLayoutPagina::zero4,                  {{59, 85},       {45, 75},       {41, 75}}},
    {&TLayoutPagina::valorIpi,               {{59, 115},      {45, 101},      {41, 101}}},
    {&TLayoutPagina::valorTotal,             {{59, 145},      {45, 126},      {41, 126}}},
    {&TLayoutPagina::transportadora,         {{63, 2},        {48, 5},        {44, 5}}},
    {&TLayoutPagina::tipoFrete,              {{63, 95},       {48, 89},       {45, 89}}},
    {&TLayoutPagina::placa,                  {{63, 100},      {48, 92},       {45, 92}}},
    {&TLayoutPagina::cgcTransportadora,      {{63, 126},      {48, 120},      {45, 118}}},
    {&TLayoutPagina::enderecoTransportadora, {{65, 2},        {50, 5},        {46, 5}}},
    {&TLayoutPagina::cidadeTransportadora,   {{65, 90},       {50, 74},       {47, 74}}},
    {&TLayoutPagina::ufTransportadora,       {{65, 120},      {50, 102},      {47, 102}}},
    {&TLayoutPagina::ieTransportadora,       {{65, 126},      {50, 120},      {47, 120}}},
    {&TLayoutPagina::volumes,                {{68, 11},       {52, 11},       {48, 11}}},
    {&TLayoutPagina::especieVolumes,         {{68, 20},       {52, 32},       {48, 32}}},
    {&TLayoutPagina::pesoBruto,              {{68, 120},      {52, 100},      {49, 100}}},
    {&TLayoutPagina::pesoLiquido,            {{68, 146},      {52, 120},      {49, 120}}},
};

// Read down a column to get one form: the head office has 86 rows of 160 columns, the branches 96
// rows of 150. Only the position in the braces ties a number to its form, so the values must stay
// in the order of TQual.
const TCampoNumero kNumeros[] = {
    {&TLayoutPagina::linhas,                 {86, 96, 96}},
    {&TLayoutPagina::colunas,                {160, 150, 150}},
    {&TLayoutPagina::linhaItens,             {32, 21, 20}},  // the first item one row lower
    {&TLayoutPagina::colCodigo,              {1, 9, 6}},
    {&TLayoutPagina::colDescricao,           {11, 16, 16}},
    {&TLayoutPagina::colUnidade,             {84, 82, 87}},
    {&TLayoutPagina::colQuantidade,          {97, 91, 72}},
    {&TLayoutPagina::colUnitario,            {113, 104, 100}},
    {&TLayoutPagina::colTotal,               {135, 122, 118}},
    {&TLayoutPagina::colAliquota,            {149, 134, 133}},
    {&TLayoutPagina::colObservacoes,         {11, 16, 16}},
    {&TLayoutPagina::larguraObservacoes,     {80, 122, 122}},
    {&TLayoutPagina::fatiasObservacoes,      {3, 3, 3}},
    {&TLayoutPagina::limiteLinhas,           {20, 20, 20}},
};

// The statements' change marker and whether the header's FROM-list and WHERE lines take one
// more blank.
const TPorForma<const char*, Quantos> kNomes = {{"Ambrenta head office", "Ambrenta Sertano", "Ambrenta Norvale"}};
// Passed to the builders of the header, item and mark statements; the head office and Sertano
// share one marker, Norvale has its own.
const TPorForma<const char*, Quantos> kPrg = {{"/*PRG#7783*/", "/*PRG#7783*/", "/*PRG#7921*/"}};
const TPorForma<bool, Quantos> kRecuo = {{false, true, true}};
// Whether the titles query carries the marker.
const TPorForma<bool, Quantos> kTitulosComPrg = {{false, false, true}};

// The lambda builds all three layouts on the first call and the array lives until the program
// ends, so the returned reference stays valid. `qual` must be one of the three forms: Quantos is
// only their count and would index past the array.
const TLayoutPagina& Layout(TQual qual) {
    static const std::array<TLayoutPagina, Quantos> layouts = [] {
        std::array<TLayoutPagina, Quantos> r;
        // The index is both the TQual value and the column of every table, so a new form needs its
        // enumerator before Quantos and a value in each table row.
        for (std::size_t i = 0; i < Quantos; ++i) {
            TLayoutPagina& l = r[i];
            l.nome = kNomes[i];
            // Empty braces in kPosicoes hand over a default TPos: so it is with bairro for the
            // head office and Sertano, and with extenso for both branches.
            AplicaColuna(l, i, kPosicoes);
            AplicaColuna(l, i, kNumeros);
            const QString prg = QLatin1String(kPrg[i]);
            l.sqlCabecalho = TextoCabecalhoCliente(prg, kRecuo[i]);
            l.sqlTitulos = kTitulosComPrg[i] ? TextoTitulosPagar(prg) : TextoTitulosPagar();
            l.sqlItens = TextoItens(prg);
            l.sqlMarca = TextoMarcaImpressa(prg);
        }
        // The head office: the first three titles, one per row from the row of the last word slice.
        r[Matriz].titulos = [](TRDprint& rd, db::Query& t, int linha) {
            // The first row comes from the caller: with linha = 29 the titles take rows 29, 30 and
            // 31.
            for (int n = 0; !t.Eof(); t.Next(), ++n)
                if (n < 3) Titulo(rd, t, linha + n, 101, 123, 145);
        };
        // The branch titles stand on fixed rows, so the row argument goes unused.
        r[Sertano].titulos = [](TRDprint& rd, db::Query& t, int) { TitulosDoisPorLinha(rd, t, 5); };
        r[Norvale].titulos = [](TRDprint& rd, db::Query& t, int) { TitulosDoisPorLinha(rd, t, 4); };
        // The lower area: the number again, and on the Sertano form every item again from row 72
        // without unit and ICMS rate.
        r[Sertano].extras = [](TRDprint& rd, db::Query& cab, db::Query& itens) {
            rd.ImpF(66, 118, NumeroNota(cab.FieldByName(QStringLiteral("NOTA_ENTRADA"))), TEstilo::Expandido);
            // One row per item: twenty items take rows 72 to 91 of the form's 96.
            int linha = 72;
            // First rewinds the query, so the repetition starts at the first item wherever the
            // cursor was left.
            for (itens.First(); !itens.Eof(); itens.Next(), ++linha) {
                rd.Imp(linha, 9, Campo(itens, "CODIGO_MATERIAL"));
                // Forty characters from column 17 end at column 56, well clear of the quantity at
                // 101.
                rd.Imp(linha, 17, Campo(itens, "DESCRICAO").left(40));
                // Each amount is tested on its own and left blank when zero or negative: an item
                // with quantity 2 and unit price 0 still shows its quantity.
                if (const double v = Numero(itens, "QUANTIDADE_UND"); v > 0) rd.Imp(linha, 101, Quantidade(v));
                if (const double v = Numero(itens, "VALOR_UNITARIO"); v > 0) rd.Imp(linha, 108, Valor10(v));
                if (const double v = Numero(itens, "VALOR_TOTAL"); v > 0) rd.Imp(linha, 122, Valor10(v));
            }
        };
        r[Norvale].extras = [](TRDprint& rd, db::Query& cab, db::Query&) {
            rd.ImpF(64, 118, NumeroNota(cab.FieldByName(QStringLiteral("NOTA_ENTRADA"))), TEstilo::Expandido);
        };
        return r;
    }();
    return layouts[qual];
}

}  // namespace

void DespachaFilialAmbrenta(QObject* owner, TRDprint* impressora, double sequencial, const QString& sqlEmpresa) {
    DespachaFilialAmbrenta(owner, impressora, sequencial, EmpresaDaNota(sequencial, sqlEmpresa));
}

void DespachaFilialAmbrenta(QObject* owner, TRDprint* impressora, double sequencial, int empresa) {
    switch (empresa) {
    case 4:
        ImprimeNotaEntradaAmbrentaSertano(owner, impressora, sequencial);
        // Abort leaves by an exception, which is why no break follows and control does not fall
        // into the next case. Code in between must let it pass, or the head office form would be
        // printed after the branch form.
        Abort();
    case 5:
        ImprimeNotaEntradaAmbrentaNorvale(owner, impressora, sequencial);
        Abort();
    default:
        break;
    }
}

// The dispatch has to come first: for company 4 it prints the Sertano form and does not return
// here, for company 1 it returns and the head office form follows.
void ImprimeNotaEntradaAmbrenta(QObject* owner, TRDprint* impressora, double sequencial) {
    DespachaFilialAmbrenta(owner, impressora, sequencial, TextoEmpresaDaNota());
    ImprimePagina(Layout(Matriz), owner, impressora, sequencial);
}

// Does not look at the company, so DespachaFilialAmbrenta can call it without being entered again.
void ImprimeNotaEntradaAmbrentaSertano(QObject* owner, TRDprint* impressora, double sequencial) {
    ImprimePagina(Layout(Sertano), owner, impressora, sequencial);
}

void ImprimeNotaEntradaAmbrentaNorvale(QObject* owner, TRDprint* impressora, double sequencial) {
    ImprimePagina(Layout(Norvale), owner, impressora, sequencial);
}

}  // namespace orvex
