#pragma once
// The product record's columns, each stated once with the statements it belongs to: the
// record's select (the fields of Q_Produto, read from ORVEX_VEN.V_PRODUTO in the view's own
// order), the record's insert and update (Upd_Produto), the copy's insert (produto::CopiaProduto)
// and the webhook push's document (integracao::MembrosProduto). The column lists of those
// statements are made from this table; the table itself is in ColunasProduto.cpp.
//
// A new column of the product, edited on an editor page (and pushed, if it is), takes five places,
// each once, and nothing else (db/45, db/46 and db/90 follow from db/44's row; CMake builds the
// same units):
//   1. db/40_produto_cadastro.sql: its ADD COLUMN on orvex_ven.produto and its line in
//      orvex_ven.v_produto;
//   2. db/44_direito_escrita.sql: its write-rights row (the right of the page's container that
//      edits it, PD or FISCAL, and the record's field);
//   3. ColunasProduto.cpp: its row here (Copiada when the copy carries it over); a pushed field
//      takes its place in the push's document and its key (.envio, .chave);
//   4. the editor page that edits it (catalogue/produto/editor/Pagina*.cpp, e.g. PaginaFiscal.cpp):
//      its control made, its row laid out and its place in the page's focus order, in Monta;
//   5. catalogue/tests/FormaProduto.h: its control's place in its page's focus order and, when
//      pushed, its member (key and empty value) in the push's document.
// Each left out fails a suite that names it: the ADD COLUMN, the database load (db.sql) on the
// view's line ("column p.<column> does not exist"); the view's line, the record's select
// (produto_dados_tests, produtos_tests: "column v.<column> does not exist"); the write-rights row,
// the privileges held to db/44 (db.direitos: "a statement lacks its right: GRANT UPDATE
// (<column>)") and the editor's rights walk (produtos_detalhe_tests, naming control and column);
// the row here, the view held to this table (catalogo_produto_tests: the view's column not the
// table's), the editor's controls held to the insert and update (produtos_detalhe_tests:
// "<control> <FIELD>: not written by the insert") and, pushed, the push's members; .envio, the
// push suite's members (webhook_tests: "missing (1): <key>"); the control, the editor's rights
// walk ("nenhum controle de <FIELD>") and the focus walk ("missing (1): <control>"); its focus
// place on the page, the focus walk ("... where "<control>" was expected"); FormaProduto.h's
// entries, the same two suites naming the one extra.
#include <QString>
#include <span>

namespace produto::colunas {

// The statements a column belongs to.
enum Em : unsigned {
    Leitura = 1,    // the record's select: a field of the record, a column of the view
    Insercao = 2,   // the record's insert
    Alteracao = 4,  // the record's update
    Copia = 8,      // the copy's insert, carried over from the origin
};

struct Coluna {
    const char* campo;              // the record's field (the view's column); for a column the
                                    // copy alone carries, the column of ORVEX_VEN.PRODUTO
    unsigned em;                    // the statements (Em) it belongs to
    const char* coluna = nullptr;   // the column of ORVEX_VEN.PRODUTO the field is stored in,
                                    // when its name is another
    const char* leitura = nullptr;  // the select's expression when not V.<campo>
    const char* insercao = nullptr; // what the insert writes when not :<campo>
    const char* alteracao = nullptr;// what the update writes when not :<campo>
    const char* copia = nullptr;    // what the copy writes when not the origin's column
    int envio = 0;                  // a pushed field: its place in the push's document (1 first)
    const char* chave = nullptr;    // a pushed field: its key in the document
};

// Every column, in the view's order (the columns the copy alone carries after them).
std::span<const Coluna> Todas();

// The column of ORVEX_VEN.PRODUTO a row is stored in (coluna, else campo).
constexpr const char* ColunaGravada(const Coluna& c) { return c.coluna ? c.coluna : c.campo; }

// The statements' parts made from the table, in its order, as lists wrapped for reading (each
// line after the first starts with `recuo` spaces): the select's list ("V.A, TO_NUMBER(V.B) B,
// ..."), the column list of the insert (Insercao) or of the copy (Copia) and their values, the
// update's assignments (one a line: "A = :A,").
QString ListaLeitura(int recuo);
QString ColunasDe(Em instrucao, int recuo);
QString ValoresDe(Em instrucao, int recuo);
QString Atribuicoes(int recuo);

}  // namespace produto::colunas
