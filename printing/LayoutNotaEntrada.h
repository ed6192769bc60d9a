#pragma once
// The frame shared by the incoming-invoice layouts: the statements they run, the value
// formats of the printed form, the set-up dialog rule, the item limit, the printed mark,
// and the single-page flow that most layouts follow with their own positions.
//
// Every layout takes (owner, printer, invoice sequential number). A layout that fails
// after it has opened its job drops that job before the error leaves it, so the next
// print never goes on with a stale page.
#include "printing/RDprintTexto.h"
#include "rdprint/TRDprint.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <utility>

namespace db {
class Query;
class Field;
}

namespace orvex::nota {

// ---------------------------------------------------------------- statements

// The company look-up of the company dispatch, with the layout's own first line.
QString TextoEmpresaDaNota(const QString& primeiraLinha = QStringLiteral(" SELECT codigo_empresa"));
// The header of family (a): the invoice's client through its entity, with the rural
// property's address where the invoice names one. `recuo` puts one more blank in front of
// the FROM-list and WHERE lines.
QString TextoCabecalhoCliente(const QString& prg, bool recuo = false);
// The header of family (b): the same columns but the hour, for the invoice's supplier
// through its entity. `prg` may be empty.
QString TextoCabecalhoFornecedor(const QString& prg, bool recuo = false);
// The invoice's payable titles of species TIT; `prg` may be empty.
QString TextoTitulosPagar(const QString& prg = {});
// The item lines, ordered by the material's name.
QString TextoItens(const QString& prg);
// The item lines with the fiscal classification reached through the material's product:
// every line, the goods (materials of type P and M, with the material's type) or the
// services (type S, with the material's type and always the material's name).
enum class TAreaItens { Todos, Mercadorias, Servicos };
QString TextoItensPorProduto(const QString& prg, TAreaItens area = TAreaItens::Todos);
// The printed mark.
QString TextoMarcaImpressa(const QString& prg);

// A query on "Data_Base" with the text and :parametro bound to the sequential number,
// opened on its first row.
std::unique_ptr<db::Query> AbreConsulta(const QString& sql, double sequencial,
                                        const QString& parametro = QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"));
// The invoice's company code by the look-up text; 0 when the invoice is not found.
int EmpresaDaNota(double sequencial, const QString& sql = TextoEmpresaDaNota());
// Marks the invoice printed and commits the session (with whatever else is pending on it).
void MarcaImpressa(double sequencial, const QString& sql);

// ---------------------------------------------------------------- formats

QString NumeroNota(const db::Field& campo);  // "000000"; empty prints "000000"
QString Valor(double v);                     // "###,###,##0.00"
QString Valor10(double v);                   // the same, right-justified to 10
QString Quantidade(double v);                // "00#.###"
QString Aliquota(double v);                  // "#0.0"
// The tax id mask: a CNPJ (2.3.3/4-2) when longer than 11 characters, else a CPF (3.3.3-2);
// missing characters leave their pieces empty, the separators always stand. Separators in
// the value (".", "-", "/") are removed first.
QString MascaraCgc(const QString& valor);
// Pieces 1..largura, largura+1..2*largura, ... of the text (as many as asked, possibly empty).
QStringList Fatias(const QString& texto, int largura, int quantidade);

// ---------------------------------------------------------------- job rules

// The set-up dialog once per printer component: shown when its Tag is 0, then Tag := 1.
// The dialog's answer is not used.
void SetupUmaVezPorTag(TRDprint& impressora);
// "A nota possui mais itens que o permitido!" (information, OK), then the silent abort.
[[noreturn]] void LimiteDeItensExcedido();
// The observation lines, one a row from `linha` at `coluna`, whole, down to the form's last
// row: what is below it would be on the next form. When lines with text do not fit, the user
// is told once how many were not printed (information, OK); the print goes on.
void ColocaLinhasObservacao(TRDprint& impressora, int linha, int coluna, const QStringList& linhas);
// Opens the layout's job. A job already open, on this component or another (one at a time
// in the process), would take this print's pages into a job of someone else's or leave the
// layout without one: the print is refused ("Já existe um trabalho de impressão aberto...",
// warning, OK) before anything is placed, numbered or marked, then the silent abort. The
// open job stays as it was.
void AbreTrabalho(TRDprint& impressora);
// Runs the part of a layout that works on an open job; when it fails, the job is dropped
// and the error goes on unchanged.
void ComTrabalhoAberto(TRDprint& impressora, const std::function<void()>& passos);
// Opens the job (AbreTrabalho) and runs the steps that fill and close it, as ComTrabalhoAberto; when the
// header query has no row (no such invoice, or one whose partner, category or company does
// not join) there is nothing to print: NotaNaoEncontrada, before any job is opened.
void ImprimeSeHouverNota(TRDprint& impressora, db::Query& cabecalho, const std::function<void()>& passos);
// The printer argument of a layout; a clear error when the host gave none.
TRDprint& Impressora(TRDprint* impressora);
// What every print export checks before a layout runs: the host has handed over its session
// (DBSync), else a clear error, so that no print runs on a connection of the module's own;
// and the sequential number is a positive whole number, else NotaNaoEncontrada.
void ConfereImpressao(double sequencial);
// "Nota Fiscal não encontrada para impressão." (warning, OK), then the silent abort; nothing
// was printed or written and the host's transaction stays as it was.
[[noreturn]] void NotaNaoEncontrada();

// ---------------------------------------------------------------- single-page layouts

struct TPos {
    int linha = 0;
    int coluna = 0;
    TEstilos estilo = {};  // none: the job's default pitch
    bool Usada() const { return linha > 0; }
};

// Where a single-page layout places everything; a position of row 0 is not printed.
struct TLayoutPagina {
    const char* nome = "";  // the form's, for the fault of a form that lacks its statements
    // set-up
    int linhas = 86, colunas = 160;
    TLPP lpp = TLPP::Oito;
    TFonteTamanho fonte = TFonteTamanho::S20cpp;
    bool gerenciador = true;
    // statements
    QString sqlCabecalho, sqlTitulos, sqlItens, sqlMarca;
    // header block ("XX" first, then the number, then the rest)
    TPos xx, numero, naturezaDescricao, naturezaCodigo, razaoSocial, cgc, dataEmissao, endereco, bairro, cep,
        dataEntrada, cidade, fone, uf, ie, hora;
    // amount in words: first slice at this position, one row lower per further slice
    TPos extenso;
    int extensoLargura = 80, extensoFatias = 3;
    // titles, after the header block (and the words): the title query open on its first
    // row; the row of the last word slice (0 without words)
    std::function<void(TRDprint&, db::Query& titulos, int linhaExtenso)> titulos;
    // items: the row counter's start (the first item one row lower) and the columns
    int linhaItens = 32;
    int colCodigo = 1, colDescricao = 11, colUnidade = 84, colQuantidade = 97, colUnitario = 113, colTotal = 135,
        colAliquota = 149;
    // after the description when set: the fiscal classification's code, the tax situation
    int colClassificacao = 0, colSituacao = 0;
    // observations, from this many rows below the last item
    int linhasAntesObservacoes = 1;
    int colObservacoes = 11, larguraObservacoes = 80, fatiasObservacoes = 3;
    int limiteLinhas = 20;
    // totals and carrier
    TPos baseIcms, valorIcms, zero1, zero2, totalProdutos, frete, zero3, zero4, valorIpi, valorTotal;
    TPos transportadora, tipoFrete, placa, cgcTransportadora, enderecoTransportadora, cidadeTransportadora,
        ufTransportadora, ieTransportadora, volumes, especieVolumes, pesoBruto, pesoLiquido;
    bool transportadoraSemAcentos = false;  // the carrier's name through TiraAcentos
    // after the carrier block
    std::function<void(TRDprint&, db::Query& cabecalho, db::Query& itens)> extras;
};

// One value for each of the N forms of a table, every one of them written: a braced list of
// any other length is no TPorForma, and the build says so quoting the row ("could not convert
// '{...}' ... to 'TPorForma<...>'", or to the row's own type, with the row's text). A form added
// to a table's forms therefore takes a value in each of its rows; where the form has no such
// field, its cell says so ({}: a position of row 0 is not printed).
//
//   const TPorForma<TPos, 2> numeroRodape = {{{84, 147}, {81, 147}}};
template <typename T, std::size_t N>
struct TPorForma {
    template <std::size_t K>
        requires(K == N)
    TPorForma(const T (&v)[K])  // NOLINT: built from the row's braced list
        : valores(Copia(v, std::make_index_sequence<N>{})) {}
    const T& operator[](std::size_t i) const { return valores[i]; }
    std::array<T, N> valores;

private:
    template <std::size_t... I>
    static std::array<T, N> Copia(const T (&v)[N], std::index_sequence<I...>) {
        return {{v[I]...}};
    }
};

// One row of a members' table: the value of one member of TLayoutPagina for each of N forms, as
// the column of a form gives it to that form's TLayoutPagina.
//
// A new incoming-invoice layout (one more print export) takes these places, and no others
// (docs/architecture.md says what fails, and how it is named, when one is left out):
//  1. its form: one more of a family held as members' tables (the supplier forms of
//     NotaEntradaFornecedor.cpp, the continuous forms of NotaEntradaContinuo.cpp, the Ambrenta
//     forms of NotaEntradaAmbrenta.cpp, the client forms of NotaEntradaCliente.cpp: the same flow
//     at other positions) is one more value of the family's enum, a value in every row of its
//     tables, its name and statements among the family's included (the build refuses a row
//     without it), and its routine beside its siblings'; any other form is a unit of its own,
//     printing/NotaEntrada<Name>.cpp listed in printing/CMakeLists.txt (a header only when another
//     unit calls it: the .def declares the routine for its export), whose initializer fills its
//     TLayoutPagina, name included (as NotaEntradaCalverim.cpp and NotaEntradaCastrivoCP.cpp);
//  2. printing/ExportacoesImpressao.def: its export's line (which also declares the routine for
//     exports.cpp) and its demo invoice's line; the invoice is any of db/demo/3*_notas_entrada*.sql
//     that its form prints (a new one there, and the template reloaded, only for a form that none
//     of them shows);
//  3. docs/printing/README.md: the demo invoice's row of the table;
//  4. docs/printing/<name>.txt: its rendering, written by the command that README gives;
//  5. printing/tests/posicoes_formularios.cpp: its form's fields and positions, from the form's own
//     table.
// The host, the terminal demo, the symbol test and the print tests take the export from the .def.
template <typename T, std::size_t N>
struct TLinhaMembros {
    // {&TLayoutPagina::membro, {value of the first form, ..., value of the last}}
    template <std::size_t K>
        requires(K == N)
    TLinhaMembros(T TLayoutPagina::*membro, const T (&v)[K]) : membro(membro), valores(v) {}
    T TLayoutPagina::*membro;
    TPorForma<T, N> valores;
};
template <typename T, std::size_t N, std::size_t M>
void AplicaColuna(TLayoutPagina& layout, std::size_t coluna, const TLinhaMembros<T, N> (&linhas)[M]) {
    for (const TLinhaMembros<T, N>& linha : linhas) layout.*linha.membro = linha.valores[coluna];
}

// The header block, one item line (values only when greater than 0) and the totals and
// carrier blocks at the layout's positions; a position of row 0 is left out.
void ColocaCabecalho(const TLayoutPagina& layout, TRDprint& impressora, db::Query& cabecalho);
void ColocaItem(const TLayoutPagina& layout, TRDprint& impressora, int linha, db::Query& itens);
void ColocaTotais(const TLayoutPagina& layout, TRDprint& impressora, db::Query& cabecalho);
// The page set-up of the layout on the printer.
void ConfiguraPagina(const TLayoutPagina& layout, TRDprint& impressora);
// A layout without its name, its header or marking statement (or, with `itens`, its items
// statement; with titles placed, its titles statement) is a fault of the layout: an error that
// names the layout and what it lacks, before anything is read or placed.
void ConfereLayout(const TLayoutPagina& layout, bool itens = true);

// The frame's flow on one page: header and titles queries, set-up, job, header block,
// words, titles, items, observations, the limit, totals and carrier, extras, form feed,
// the set-up dialog once by Tag, Fechar and the printed mark.
void ImprimePagina(const TLayoutPagina& layout, QObject* owner, TRDprint* impressora, double sequencial);

}  // namespace orvex::nota
