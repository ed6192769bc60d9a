/*
 * Prints an incoming invoice on one of two single-page forms, through the printer's preview. Both
 * forms share ImprimeCliente and differ only in data: a row of kLayouts for the set-up and a
 * column of places in the header, item and totals tables. ImprimeCliente needs the host's invoice
 * window, since the client and the fallback carrier come from its record. It places header, items,
 * observations and totals in that order, closes the job and then marks the invoice as printed.
 */
#include "printing/NotaEntradaCliente.h"

#include "core/Exceptions.h"
#include "db/Query.h"
#include "hostif/JanelaNotaEntrada.h"
#include "printing/ColocacaoNota.h"
#include "printing/LayoutNotaEntrada.h"
#include "printing/NotaEntradaPaginas.h"

#include <array>

namespace orvex {

using namespace nota;

namespace {

// The forms, one column each of the tables below.
enum TQual { Marvesta, Tornaleza, Quantos };

const QString kPrg = QStringLiteral("/*PRG #7653*/");

// The invoice with the client named by the window's record, and the invoice's carrier or,
// without one, the carrier of the record.
QString TextoCabecalhoCliente() {
    TCabecalhoRegistroCliente c;
    c.prg = kPrg;
    c.ieTransportadora = true;
    c.enderecoCliente = EnderecoDoCliente(true);
    // This choice goes with the TRANSPORTADORA parameter that ImprimeCliente binds, so the flag
    // and the binding have to change together.
    c.transportadoraDaJanela = true;
    return TextoCabecalhoRegistroCliente(c);
}

// A form's set-up and rows, every one given (the constructor takes them all).
struct TLayoutCliente {
    // Several neighbouring arguments are plain integers, so a swapped pair still compiles. Keep
    // the order in mind when adding a form.
    TLayoutCliente(int linhas, int colunas, TLPP lpp, TFonteTamanho fonte, int primeiraLinha, int limite, int colObservacoes)
        : linhas(linhas), colunas(colunas), lpp(lpp), fonte(fonte), primeiraLinha(primeiraLinha), limite(limite),
          colObservacoes(colObservacoes) {}
    int linhas, colunas;
    TLPP lpp;
    TFonteTamanho fonte;
    int primeiraLinha;  // of the items
    int limite;         // items
    int colObservacoes;
};
// Rows stand in the order of TQual, which indexes them. Marvesta's 11 items take rows 25 to 35 and
// its totals start on row 47; Tornaleza's 20 items take rows 32 to 51 and its totals start on row
// 60. A higher limit or a later first row eats into the space between. Both forms are 12 inches
// deep: 72 rows at 6 lines per inch, 96 at 8.
const TPorForma<TLayoutCliente, Quantos> kLayouts = {{
    {72, 83, TLPP::Seis, TFonteTamanho::S10cpp, 25, 11, 8},
    {96, 175, TLPP::Oito, TFonteTamanho::S20cpp, 32, 20, 2},
}};

// {entry, {place on the Marvesta form, place on the Tornaleza form}}
struct TEntrada {
    // The deduced array size makes a table row with a missing place fail to compile, where a plain
    // array member would fill the gap with an empty place. A value left off a form therefore has
    // to be written as {}, as BAIRRO_CLIENTE is for Marvesta.
    template <std::size_t K>
        requires(K == Quantos)
    TEntrada(const TColocacao& valor, const TLugar (&lugar)[K]) : valor(valor), lugar(lugar) {}
    TColocacao valor;
    TPorForma<TLugar, Quantos> lugar;
};

const TEstilos k17 = TEstilo::Comp17, k12 = TEstilo::Comp12, kExp = TEstilo::Expandido;

//                                                                    Marvesta              Tornaleza
const TEntrada kCabecalhoCliente[] = {
    {{"XX", TFormato::Literal},                           {{6, 61},                   {4, 125}}},
    {{"NOTA_ENTRADA", TFormato::Numero},                  {{6, 70, kExp},             {4, 155}}},
    {{"DESCRICAO_NATUREZA_OPERACAO"},                     {{11, 2, k17, 40},          {11, 2, {}, 40}}},
    {{"CODIGO_NATUREZA_OPERACAO"},                        {{11, 28, TEstilo::Comp20}, {11, 62}}},
    {{"RAZAO_SOCIAL_CLIENTE"},                            {{14, 2, k17, 94},          {15, 2}}},
    {{"CGC_CLIENTE", TFormato::Cgc},                      {{14, 53},                  {15, 110}}},
    {{"DATA_EMISSAO", TFormato::Data},                    {{14, 73},                  {15, 151}}},
    {{"ENDERECO_CLIENTE"},                                {{16, 2, k17, 77},          {17, 2}}},
    {{"BAIRRO_CLIENTE"},                                  {{},                        {17, 90}}},
    {{"CEP_CLIENTE"},                                     {{16, 62},                  {17, 130}}},
    {{"DATA_ENTRADA", TFormato::Data},                    {{16, 73},                  {17, 151}}},
    {{"CIDADE_CLIENTE"},                                  {{18, 2},                   {20, 2}}},
    {{"FONE_CLIENTE"},                                    {{18, 38, k17},             {20, 75}}},
    {{"UF_CLIENTE"},                                      {{18, 49},                  {20, 103}}},
    {{"INSCRICAO_ESTADUAL_CLIENTE"},                      {{18, 53},                  {20, 115}}},
};

// The item line (Marvesta all in 12 characters per inch). Tornaleza's unit stands in the
// columns left free between the tax situation and the quantity.
const TEntrada kItemCliente[] = {
    {{"CODIGO_MATERIAL", TFormato::TextoDireita, 5},            {{0, 2, k12},      {0, 1}}},
    {{"DESCRICAO"},                                             {{0, 8, k12, 28},  {0, 11, {}, 28}}},
    {{"CODIGO_CLASSIFICACAO"},                                  {{0, 36, k12, 4},  {0, 87, {}, 4}}},
    {{"CODIGO_SITUACAO_TRIBUTARIA"},                            {{0, 40, k12},     {0, 93}}},
    {{"UNIDADE_ENTRADA"},                                       {{0, 44, k12},     {0, 97}}},
    {{"QUANTIDADE_UND", TFormato::Milhar, 10, true},            {{0, 46, k12},     {0, 100}}},
    {{"VALOR_UNITARIO", TFormato::ValorDireita, 7, true},       {{0, 57, k12},     {0, 122}}},
    {{"VALOR_TOTAL", TFormato::ValorDireita, 10, true},         {{0, 65, k12},     {0, 145}}},
    {{"ALIQUOTA_ICMS", TFormato::Inteiro, 0, true},             {{0, 76, k12},     {0, 160}}},
};

// These rows are absolute, so the totals stay put however many items were printed. The invoice
// number stands here a second time, near the foot: row 69 of 72 on Marvesta, row 90 of 96 on
// Tornaleza.
const TEntrada kTotaisCliente[] = {
    {{"BASE_ICMS", TFormato::Valor},                      {{47, 3},                   {60, 3}}},
    {{"IMPOSTO_ICMS", TFormato::Valor},                   {{47, 20},                  {60, 40}}},
    {{"TOTAL_PRODUTOS", TFormato::Valor10},               {{47, 70},                  {60, 145}}},
    {{"FRETE", TFormato::Valor},                          {{49, 3},                   {63, 3}}},
    {{"0,00", TFormato::Literal},                         {{49, 36},                  {}}},
    {{"VALOR_TOTAL_IPI", TFormato::Valor},                {{49, 50},                  {63, 110}}},
    {{"VALOR_TOTAL", TFormato::Valor10},                  {{49, 70},                  {63, 145}}},
    {{"RAZAO_SOCIAL_TRANSPORTADORA"},                     {{52, 2},                   {67, 2}}},
    {{"TIPO_FRETE"},                                      {{52, 50},                  {67, 89}}},
    {{"CGC_TRANSPORTADORA", TFormato::Cgc},               {{52, 65},                  {67, 135}}},
    {{"ENDERECO_TRANSPORTADORA"},                         {{54, 2},                   {69, 2}}},
    {{"CIDADE_TRANSPORTADORA"},                           {{54, 44},                  {69, 75}}},
    {{"UF_TRANSPORTADORA"},                               {{54, 62},                  {69, 124}}},
    {{"INSCRICAO_ESTADUAL_TRANSP"},                       {{54, 66},                  {69, 135}}},
    {{"QUANTIDADE_VOLUMES"},                              {{56, 6},                   {72, 6}}},
    {{"ESPECIE_VOLUMES"},                                 {{56, 19},                  {72, 30}}},
    {{"PESO_BRUTO", TFormato::Valor10},                   {{56, 56},                  {72, 128}}},
    {{"PESO_LIQUIDO", TFormato::Valor10},                 {{56, 70},                  {72, 150}}},
    {{"NOTA_ENTRADA", TFormato::Numero},                  {{69, 71, kExp},            {90, 151}}},
};

// Reads the query's current record, so q must hold the fields the table names: the header query
// for the header and totals, the item query for the item line. The item places have row 0 and take
// their row from linha; the other two tables leave linha at 0.
template <std::size_t N>
void ColocaTabela(TRDprint& rd, db::Query& q, const TEntrada (&tabela)[N], std::size_t qual, int linha = 0) {
    for (const TEntrada& e : tabela) Coloca(rd, q, e.valor, e.lugar[qual], linha);
}

void ImprimeCliente(std::size_t qual, QObject* owner, TRDprint* impressora, double sequencial) {
    TRDprint& rd = Impressora(impressora);
    const TJanelaNotaEntrada* janela = JanelaNotaEntrada(owner);
    // Checked before a query runs, because the client and carrier parameters below come from the
    // window's record.
    if (!janela)
        throw Exception(QStringLiteral("Esta nota só pode ser impressa a partir da janela de notas de entrada: "
                                       "o cliente e a transportadora vêm da nota selecionada nela."));
    const TLayoutCliente& l = kLayouts[qual];

    db::Query cab;
    cab.SQL.SetText(TextoCabecalhoCliente());
    cab.ParamByName(QStringLiteral("sequencial_nota_entrada")).SetAsFloat(sequencial);
    cab.ParamByName(QStringLiteral("CODIGO_CLIENTE")).SetAsFloat(janela->FieldValue(QStringLiteral("codigo_cliente")).toDouble());
    cab.ParamByName(QStringLiteral("TRANSPORTADORA"))
        .SetAsFloat(janela->FieldValue(QStringLiteral("sequencial_transportadora")).toDouble());
    cab.Open();
    cab.First();

    rd.TamanhoQteLinhas = l.linhas;
    rd.TamanhoQteColunas = l.colunas;
    rd.TamanhoQteLPP = l.lpp;
    rd.FonteTamanhoPadrao = l.fonte;
    rd.UsaGerenciadorImpr = true;
    rd.OpcoesPreview.Preview = true;
    ImprimeSeHouverNota(rd, cab, [&] {  // no row: the invoice, the client and the carrier do not join
        while (!cab.Eof()) {
            ColocaTabela(rd, cab, kCabecalhoCliente, qual);
            auto itens = AbreConsulta(TextoItensPorProduto(kPrg), sequencial);
            // linha is the next free row and quantos the number of items placed. After 3 items on
            // Marvesta linha is 28, where the observations begin; without items they begin on row
            // 25.
            int linha = l.primeiraLinha, quantos = 0;
            for (; !itens->Eof(); itens->Next(), ++linha, ++quantos) ColocaTabela(rd, *itens, kItemCliente, qual, linha);
            // Tested after the loop, when the count is final: 11 items pass on Marvesta and 12 do
            // not, 20 pass on Tornaleza and 21 do not.
            if (quantos > l.limite) LimiteDeItensExcedido();
            // Every line of the observations, whole, from the row after the last item to the
            // form's last row.
            ColocaLinhasObservacao(rd, linha, l.colObservacoes,
                                   LinhasDoTexto(cab.FieldByName(QStringLiteral("observacoes_corpo")).AsString()));
            // The totals come from the header record, so they have to be placed before cab.Next()
            // moves off it.
            ColocaTabela(rd, cab, kTotaisCliente, qual);
            cab.Next();
            rd.NovaPagina();
            SetupUmaVezPorTag(rd);
            rd.Fechar();  // the preview
            // The last step, so an exception while reading, placing or closing passes it by and
            // the invoice stays unmarked.
            MarcaImpressa(sequencial, TextoMarcaImpressa(kPrg));
        }
    });
}

}  // namespace

// The base size is 10 characters per inch on 83 columns; single values switch to another style
// through their places.
void ImprimeNotaEntradaMarvesta(QObject* owner, TRDprint* impressora, double sequencial) {
    ImprimeCliente(Marvesta, owner, impressora, sequencial);
}

// The base size is 20 characters per inch on 175 columns. This form also places the client's
// district, which Marvesta leaves out.
void ImprimeNotaEntradaTornaleza(QObject* owner, TRDprint* impressora, double sequencial) {
    ImprimeCliente(Tornaleza, owner, impressora, sequencial);
}

}  // namespace orvex
