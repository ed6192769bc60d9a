/*
 * Prints five supplier invoice forms whose differences lie mostly in tables with one column per
 * form. Layout turns those tables and the SQL texts into one shared set of page descriptions at
 * its first call. Four entry points pass their description to ImprimePagina, and Dunelbra and
 * Pirelo first let DespachaSolvanto take over the invoices of company 3. Belvina runs its own
 * sequence in ImprimeBelvina, which works on a copy of its description because the mark depends on
 * the company.
 */
#include "printing/NotaEntradaFornecedor.h"

#include "core/Exceptions.h"
#include "core/FormatFloat.h"
#include "db/Query.h"
#include "printing/LayoutNotaEntrada.h"

namespace orvex {

using namespace nota;

namespace {

// The order is the index into each table below: a new form goes before Quantos, which then stays
// the count, and needs an entry at the same place in kPosicoes, kNomes, kLpp and kNumeros.
enum TQual { Lindorel, Solvanto, Dunelbra, Pirelo, Belvina, Quantos };

using TCampoPos = TLinhaMembros<TPos, Quantos>;
using TCampoNumero = TLinhaMembros<int, Quantos>;

const TEstilos kExp = TEstilo::Expandido;

// The forms, one column each.
//                                        Lindorel         Solvanto        Dunelbra        Pirelo          Belvina
const TCampoPos kPosicoes[] = {
    {&TLayoutPagina::xx,                {{4, 111},       {7, 116},       {},             {},             {8, 119}}},
    {&TLayoutPagina::numero,            {{4, 128, kExp}, {5, 116, kExp}, {6, 113, kExp}, {1, 127, kExp}, {7, 150, TEstilo::Comp12}}},
    {&TLayoutPagina::naturezaDescricao, {{9, 1},         {12, 6},        {14, 12},       {11, 12},       {14, 8}}},
    {&TLayoutPagina::naturezaCodigo,    {{9, 52},        {12, 1},        {14, 56},       {11, 59},       {14, 52}}},
    {&TLayoutPagina::razaoSocial,       {{12, 1},        {15, 1},        {18, 12},       {15, 12},       {17, 9}}},
    {&TLayoutPagina::cgc,               {{12, 96},       {15, 96},       {18, 101},      {15, 114},      {17, 115}}},
    {&TLayoutPagina::dataEmissao,       {{12, 138},      {15, 136},      {18, 140},      {15, 149},      {17, 150}}},
    {&TLayoutPagina::endereco,          {{14, 1},        {17, 1},        {20, 12},       {17, 12},       {19, 9}}},
    {&TLayoutPagina::bairro,            {{14, 83},       {},             {},             {17, 89},       {}}},
    {&TLayoutPagina::cep,               {{14, 111},      {17, 112},      {20, 112},      {17, 121},      {19, 128}}},
    {&TLayoutPagina::dataEntrada,       {{14, 138},      {17, 136},      {20, 140},      {17, 149},      {19, 150}}},
    {&TLayoutPagina::cidade,            {{16, 1},        {19, 1},        {23, 12},       {20, 12},       {21, 9}}},
    {&TLayoutPagina::fone,              {{16, 68},       {19, 63},       {23, 65},       {20, 66},       {21, 70}}},
    {&TLayoutPagina::uf,                {{16, 89},       {19, 89},       {23, 91},       {20, 98},       {21, 98}}},
    {&TLayoutPagina::ie,                {{21, 96},       {19, 96},       {23, 98},       {20, 106},      {21, 120}}},
    {&TLayoutPagina::extenso,           {{},             {22, 58},       {},             {},             {}}},
    {&TLayoutPagina::baseIcms,               {{41, 19},  {66, 19},  {57, 23},  {58, 23},  {45, 26}}},
    {&TLayoutPagina::valorIcms,              {{41, 50},  {66, 48},  {57, 52},  {58, 52},  {45, 60}}},
    {&TLayoutPagina::zero1,                  {{41, 85},  {66, 77},  {57, 83},  {58, 83},  {45, 90}}},
    {&TLayoutPagina::zero2,                  {{41, 115}, {66, 104}, {57, 111}, {58, 111}, {45, 120}}},
    {&TLayoutPagina::totalProdutos,          {{41, 140}, {66, 133}, {57, 141}, {58, 141}, {45, 148}}},
    {&TLayoutPagina::frete,                  {{43, 19},  {68, 19},  {59, 23},  {61, 23},  {47, 26}}},
    {&TLayoutPagina::zero3,                  {{43, 50},  {68, 48},  {59, 52},  {61, 52},  {47, 60}}},
    {&TLayoutPagina::zero4,                  {{43, 85},  {68, 77},  {59, 83},  {61, 83},  {47, 90}}},
    {&TLayoutPagina::valorIpi,               {{43, 115}, {68, 104}, {59, 111}, {61, 111}, {47, 120}}},
    {&TLayoutPagina::valorTotal,             {{43, 140}, {68, 133}, {59, 141}, {61, 141}, {47, 148}}},
    {&TLayoutPagina::transportadora,         {{46, 2},   {71, 2},   {63, 12},  {65, 12},  {50, 9}}},
    {&TLayoutPagina::tipoFrete,              {{46, 73},  {71, 85},  {63, 93},  {65, 102}, {50, 92}}},
    {&TLayoutPagina::placa,                  {{46, 79},  {71, 90},  {63, 100}, {65, 107}, {50, 103}}},
    {&TLayoutPagina::cgcTransportadora,      {{46, 105}, {71, 126}, {63, 126}, {65, 133}, {50, 138}}},
    {&TLayoutPagina::enderecoTransportadora, {{48, 2},   {73, 2},   {65, 12},  {67, 12},  {52, 9}}},
    {&TLayoutPagina::cidadeTransportadora,   {{48, 70},  {73, 90},  {65, 85},  {67, 87},  {52, 79}}},
    {&TLayoutPagina::ufTransportadora,       {{48, 97},  {73, 105}, {65, 118}, {67, 128}, {52, 122}}},
    {&TLayoutPagina::ieTransportadora,       {{48, 105}, {73, 126}, {65, 124}, {67, 133}, {52, 138}}},
    {&TLayoutPagina::volumes,                {{50, 11},  {75, 11},  {68, 15},  {70, 15},  {54, 20}}},
    {&TLayoutPagina::especieVolumes,         {{50, 20},  {75, 20},  {68, 38},  {70, 28},  {54, 34}}},
    {&TLayoutPagina::pesoBruto,              {{50, 105}, {75, 106}, {68, 120}, {70, 120}, {54, 130}}},
    {&TLayoutPagina::pesoLiquido,            {{50, 138}, {75, 133}, {68, 141}, {70, 145}, {54, 152}}},
};

//                                          Lindorel    Solvanto    Dunelbra    Pirelo      Belvina
const TPorForma<const char*, Quantos> kNomes = {{"Lindorel", "Solvanto", "Dunelbra", "Pirelo", "Belvina"}};
// Goes together with linhas in kNumeros, since both give the paper length: 66 rows at six per inch
// make 11 inches, and 100 rows at eight make 12.5. Changing one without the other moves the page
// break.
const TPorForma<TLPP, Quantos> kLpp = {{TLPP::Seis, TLPP::Oito, TLPP::Oito, TLPP::Oito, TLPP::Seis}};

// linhaItens and limiteLinhas must fit the rows in kPosicoes. For Belvina the items start at row
// 28, so 13 of them end at row 40, just above the observations on rows 41 to 43 and the totals
// from row 45. Only Solvanto has a classification column, and only its item query selects that
// field.
const TCampoNumero kNumeros[] = {
    {&TLayoutPagina::linhas,                 {66, 86, 86, 100, 72}},
    {&TLayoutPagina::colunas,                {160, 160, 160, 160, 170}},
    {&TLayoutPagina::extensoFatias,          {0, 1, 0, 0, 0}},
    {&TLayoutPagina::linhaItens,             {21, 29, 28, 25, 27}},  // the first item one row lower
    {&TLayoutPagina::colCodigo,              {1, 1, 12, 11, 6}},
    {&TLayoutPagina::colDescricao,           {9, 11, 22, 21, 18}},
    {&TLayoutPagina::colClassificacao,       {0, 65, 0, 0, 0}},
    {&TLayoutPagina::colSituacao,            {0, 70, 0, 0, 91}},
    {&TLayoutPagina::colUnidade,             {93, 77, 91, 99, 99}},
    {&TLayoutPagina::colQuantidade,          {97, 87, 96, 109, 110}},
    {&TLayoutPagina::colUnitario,            {108, 97, 109, 124, 122}},
    {&TLayoutPagina::colTotal,               {127, 119, 133, 145, 148}},
    {&TLayoutPagina::colAliquota,            {145, 131, 147, 157, 159}},
    {&TLayoutPagina::linhasAntesObservacoes, {1, 1, 2, 2, 0}},
    {&TLayoutPagina::colObservacoes,         {9, 11, 22, 22, 7}},
    {&TLayoutPagina::larguraObservacoes,     {80, 80, 133, 133, 80}},
    {&TLayoutPagina::limiteLinhas,           {13, 20, 20, 20, 13}},
};

// Reads the row the query stands on, so the value has to be taken before the next call of Next().
QString Campo(db::Query& q, const char* nome) { return q.FieldByName(QLatin1String(nome)).AsString(); }
double Numero(db::Query& q, const char* nome) { return q.FieldByName(QLatin1String(nome)).AsFloat(); }

// Lindorel: every title as "number  due date  value", one after the other along the rows from
// row 18, nine columns apart; a title that would pass column 146 starts the next row.
void TitulosLindorel(TRDprint& rd, db::Query& t, int) {
    // Row 18 leaves four rows, 18 to 21, before the first item of this form on row 22.
    int linha = 18, coluna = 1;
    for (; !t.Eof(); t.Next()) {
        const QString texto = Campo(t, "NUMERO_TITULO") + QStringLiteral("  ") + Campo(t, "DATA_VENCIMENTO") +
                              QStringLiteral("  ") + Valor(Numero(t, "VALOR"));
        // The sum is the column after the last character. With texts of 30 characters the titles
        // start at columns 1, 40 and 79; the fourth would start at 118, and 118 + 30 = 148 is over
        // 146, so it goes to column 1 of the next row.
        if (coluna + texto.size() > 146) {
            ++linha;
            coluna = 1;
        }
        rd.Imp(linha, coluna, texto);
        coluna += int(texto.size()) + 9;
    }
}

// Solvanto: the first two titles on rows 22 and 23.
void TitulosSolvanto(TRDprint& rd, db::Query& t, int) {
    for (int linha = 22; !t.Eof(); t.Next(), ++linha) {
        // The continue still runs Next() and the row count, so a third title is read at row 24
        // without being printed and the loop ends with the query at its end.
        if (linha > 23) continue;
        rd.Imp(linha, 1, Campo(t, "NUMERO_TITULO"));
        rd.Imp(linha, 40, Campo(t, "DATA_VENCIMENTO"));
        // On paper the value stands between the number and the due date, although it is sent last.
        rd.Imp(linha, 22, Valor10(Numero(t, "VALOR")));
    }
}

// The array is a local static, built once at the first call, when the tables above are already set
// up, and kept until the program ends. Callers get a reference to shared constant data, so a form
// that needs a change for one invoice must copy it first. The argument must be a real form, not
// Quantos.
const TLayoutPagina& Layout(TQual qual) {
    static const std::array<TLayoutPagina, Quantos> layouts = [] {
        std::array<TLayoutPagina, Quantos> r;
        for (std::size_t i = 0; i < Quantos; ++i) {
            TLayoutPagina& l = r[i];
            l.nome = kNomes[i];
            l.lpp = kLpp[i];
            l.fonte = TFonteTamanho::S20cpp;
            // ImprimeBelvina hands the other page settings to the printer but not this one.
            l.gerenciador = true;
            // The empty pairs in kPosicoes stand for fields that a form does not have, such as the
            // district on the Solvanto form.
            AplicaColuna(l, i, kPosicoes);
            AplicaColuna(l, i, kNumeros);
        }
        // Both tags are SQL comments, so they mark the statement text without changing its result.
        const QString prg7783 = QStringLiteral("/*PRG#7783*/"), prg7873 = QStringLiteral("/*PRG#7873*/");
        for (TQual q : {Lindorel, Solvanto}) {
            r[q].sqlCabecalho = TextoCabecalhoFornecedor(prg7783);
            r[q].sqlTitulos = TextoTitulosPagar();
            r[q].sqlMarca = TextoMarcaImpressa(prg7783);
        }
        // The title callbacks belong with sqlTitulos set above. Belvina gets the query without a
        // callback because it joins the titles into one text itself, and Dunelbra and Pirelo get
        // neither.
        r[Lindorel].titulos = TitulosLindorel;
        r[Solvanto].titulos = TitulosSolvanto;
        for (TQual q : {Dunelbra, Pirelo}) {
            r[q].sqlCabecalho = TextoCabecalhoFornecedor(prg7873);
            r[q].sqlMarca = TextoMarcaImpressa(prg7873);
        }
        // Dunelbra and Pirelo use the first tag here, unlike in their header and mark texts.
        for (TQual q : {Lindorel, Dunelbra, Pirelo}) r[q].sqlItens = TextoItens(prg7783);
        // The replacement works on the exact text, blanks and line break included. If that line
        // changes in TextoItens, nothing is replaced and no error is raised, and the query comes
        // back without CODIGO_CLASSIFICACAO.
        r[Solvanto].sqlItens = TextoItens(prg7783).replace(
            QStringLiteral("       I.CODIGO_SITUACAO_TRIBUTARIA,\n"),
            QStringLiteral("       I.CODIGO_SITUACAO_TRIBUTARIA,\n       C.CODIGO_CLASSIFICACAO,\n"));
        r[Belvina].sqlCabecalho = TextoCabecalhoFornecedor({}, true);
        r[Belvina].sqlTitulos = TextoTitulosPagar();
        // These replacements also depend on the exact text. The second reads another column of the
        // item, I.VALOR_UNITARIO instead of I.VALOR_UNITARIO_ITEM, while the result field keeps
        // the name that ItemBelvina asks for.
        r[Belvina].sqlItens = TextoItens({})
                                  .replace(QStringLiteral("SELECT  "), QStringLiteral("SELECT "))
                                  .replace(QStringLiteral("I.VALOR_UNITARIO_ITEM VALOR_UNITARIO,"),
                                           QStringLiteral("I.VALOR_UNITARIO,"));
        r[Belvina].sqlMarca = TextoMarcaImpressa({});
        return r;
    }();
    return layouts[qual];
}

// The Dunelbra and Pirelo forms hand the invoices of company 3 to the Solvanto form, after
// which the silent abort ends the call.
void DespachaSolvanto(QObject* owner, TRDprint* impressora, double sequencial) {
    if (EmpresaDaNota(sequencial) == 3) {
        ImprimeNotaEntradaSolvanto(owner, impressora, sequencial);
        // The Solvanto call returns normally after printing, so without this exception the caller
        // would go on and print the same invoice again on its own form.
        Abort();
    }
}

// ---------------------------------------------------------------- Belvina

const QString kParametros = QStringLiteral("SELECT * FROM ORVEX_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");

// Every title as "number - due date - value", one text for row 24.
QString TitulosBelvina(db::Query& t) {
    // The query is opened once for the whole job, so First() in the loop below rewinds it and each
    // header row gets the full list. Without titles the result is an empty text.
    QStringList titulos;
    for (t.First(); !t.Eof(); t.Next())
        titulos << Campo(t, "NUMERO_TITULO") + QStringLiteral(" - ") + Campo(t, "DATA_VENCIMENTO") +
                       QStringLiteral(" - ") + Valor(Numero(t, "VALOR"));
    return titulos.join(QStringLiteral("   "));
}

// Every value of an item line, whatever its sign.
void ItemBelvina(const TLayoutPagina& l, TRDprint& rd, int linha, db::Query& i) {
    rd.Imp(linha, l.colCodigo, Campo(i, "CODIGO_MATERIAL"));
    // Forty characters from column 18 end at column 57, well before the next value at column 91.
    rd.Imp(linha, l.colDescricao, Campo(i, "DESCRICAO").left(40));
    rd.Imp(linha, l.colSituacao, Campo(i, "CODIGO_SITUACAO_TRIBUTARIA"));
    rd.Imp(linha, l.colUnidade, Campo(i, "UNIDADE_ENTRADA"));
    rd.Imp(linha, l.colQuantidade, Quantidade(Numero(i, "QUANTIDADE_UND")));
    rd.Imp(linha, l.colUnitario, Valor10(Numero(i, "VALOR_UNITARIO")));
    rd.Imp(linha, l.colTotal, Valor10(Numero(i, "VALOR_TOTAL")));
    rd.Imp(linha, l.colAliquota, FormatFloat(QStringLiteral("##0.00"), Numero(i, "ALIQUOTA_ICMS")));
}

// Checks the layout and opens the header, title and parameter queries before the printer is
// touched. The printing itself is a lambda given to ImprimeSeHouverNota; it captures the local
// variables by reference, so it must run before this function returns.
void ImprimeBelvina(TRDprint& rd, double sequencial) {
    const TLayoutPagina& layout = Layout(Belvina);
    ConfereLayout(layout);
    auto cab = AbreConsulta(layout.sqlCabecalho, sequencial);
    auto titulos = AbreConsulta(layout.sqlTitulos, sequencial);
    // The company comes from the header row. Without an invoice there is no row to read, so
    // company 0 is looked up instead. The parameter name is passed because this query is not keyed
    // by the invoice.
    auto parametros = AbreConsulta(kParametros, cab->Eof() ? 0 : Numero(*cab, "CODIGO_EMPRESA"),
                                   QStringLiteral("CODIGO_EMPRESA"));
    // The print manager and the preview stay as the host set them.
    rd.FonteTamanhoPadrao = layout.fonte;
    rd.TamanhoQteColunas = layout.colunas;
    rd.TamanhoQteLinhas = layout.linhas;
    rd.TamanhoQteLPP = layout.lpp;
    ImprimeSeHouverNota(rd, *cab, [&] {
        rd.Setup();  // at every print, right after the job opens; the answer is not used
        while (!cab->Eof()) {
            // The invoice-type mark only where the company's parameters ask for it.
            TLayoutPagina l = layout;
            // A company without a parameter row counts as type 0 and so prints no mark; only types
            // 2 and 3 keep the position of xx. The change is made in l, the copy made for this
            // header row, so the shared layout stays whole.
            const int tipoNota = parametros->Eof() ? 0 : parametros->FieldByName(QStringLiteral("IMPRIME_TIPO_NOTA")).AsInteger();
            if (tipoNota != 2 && tipoNota != 3) l.xx = {};
            ColocaCabecalho(l, rd, *cab);
            rd.Imp(24, 9, TitulosBelvina(*titulos));

            auto itens = AbreConsulta(l.sqlItens, sequencial);
            // linhaItens is the row above the first item: 27 + 1 = 28.
            int linha = l.linhaItens + 1, quantos = 0;
            for (; !itens->Eof(); itens->Next(), ++linha, ++quantos) ItemBelvina(l, rd, linha, *itens);
            // The count is compared after the loop, when the items have already been sent to the
            // page. Exactly 13 items pass; a fourteenth takes row 41, the first observation row.
            if (quantos > l.limiteLinhas) LimiteDeItensExcedido();

            // The observations as stored, three slices on their rows, also when empty.
            const QStringList fatias = Fatias(Campo(*cab, "OBSERVACOES"), 80, 3);
            // The fixed indexes 0 to 2 need Fatias to give back three entries, even for an empty
            // text.
            rd.Imp(41, l.colObservacoes, fatias[0]);
            rd.Imp(42, l.colObservacoes, fatias[1]);
            rd.Imp(43, l.colObservacoes, TiraBrancosEControles(fatias[2]));

            ColocaTotais(l, rd, *cab);
            // The invoice number again, near the foot of the 72-row page; its position is fixed
            // here and not in kPosicoes.
            rd.ImpF(68, 107, NumeroNota(cab->FieldByName(QStringLiteral("NOTA_ENTRADA"))), TEstilo::Comp12);
            // Reads of the header fields belong above this line, since the query now stands on the
            // next row. The mark below uses sequencial and not the query.
            cab->Next();
            rd.NovaPagina();
            SetupUmaVezPorTag(rd);
            rd.Fechar();
            // Comes after Fechar, so an exception during the printing leaves the invoice unmarked.
            MarcaImpressa(sequencial, l.sqlMarca);
        }
    });
}

}  // namespace

void ImprimeNotaEntradaLindorel(QObject* owner, TRDprint* impressora, double sequencial) {
    ImprimePagina(Layout(Lindorel), owner, impressora, sequencial);
}

void ImprimeNotaEntradaSolvanto(QObject* owner, TRDprint* impressora, double sequencial) {
    ImprimePagina(Layout(Solvanto), owner, impressora, sequencial);
}

void ImprimeNotaEntradaDunelbra(QObject* owner, TRDprint* impressora, double sequencial) {
    // Has to come first: for company 3 it leaves by exception and the line below is not reached,
    // while for other companies it returns and this form prints.
    DespachaSolvanto(owner, impressora, sequencial);
    ImprimePagina(Layout(Dunelbra), owner, impressora, sequencial);
}

void ImprimeNotaEntradaPirelo(QObject* owner, TRDprint* impressora, double sequencial) {
    DespachaSolvanto(owner, impressora, sequencial);
    ImprimePagina(Layout(Pirelo), owner, impressora, sequencial);
}

// The owner stays unnamed because ImprimeBelvina has no use for it.
void ImprimeNotaEntradaBelvina(QObject* /*owner*/, TRDprint* impressora, double sequencial) {
    ImprimeBelvina(Impressora(impressora), sequencial);
}

}  // namespace orvex
