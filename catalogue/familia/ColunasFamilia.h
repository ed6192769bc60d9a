#pragma once
// The family row's columns (Q_Familia of FamiliaDados.h), each stated once with the statements it
// belongs to: the select (the family's own columns through F.*, then the names of what its
// defaults point to, each read through the join of the table it comes from), the insert, the
// update (every stored column but the key) and the key of the update and the delete. The
// statements' texts are made from this table; the table itself is in ColunasFamilia.cpp.
//
// A new family column (say a default looked up with F3):
//   1. db/43_familia.sql: its ALTER TABLE orvex_mat.familia ADD COLUMN;
//   2. db/44_direito_escrita.sql: its row of orvex.direito_escrita ('orvex_mat.familia', column,
//      'TELA', 'TELA', ...), from which db/90 grants it and db/45 checks it (a table the look-up
//      reads that is new takes its DDL and its SELECT grant in db/90 too);
//   3. ColunasFamilia.cpp: its row here ({"NAME", Gravada}); a look-up's name (and code) read
//      beside it: a Juncao for its table and a Leitura row for each field read from it;
//   4. RegrasCamposFamilia.cpp: the look-up's row of BuscasFamilia, its search and its look-up
//      (the editor builds the field's row, F3 and exit from it: U_Familia_Detalhe adds nothing);
//   5. tests/familia_detalhe_tests.cpp: the look-up's cases in kCasos (and the rows its table
//      needs, in initTestCase).
// No unit is added, so CMake takes no line; after the db/ change reload the test template
// (scripts/dbload.sh orvex_template --template).
// Each forgotten place fails, named: the right row without the DDL (the template's load, at
// db/90's grant); a column written with no DDL or no right (both family suites' initTestCase,
// familia_teste::FaltasDaGravacao, before any save is tried); the DDL without a row here
// (familia_tests colunasDaTabela); a control of the window the insert or the update leaves out
// (familia_detalhe_tests controlesGravados); a look-up field this table does not read, its join
// forgotten (familia_detalhe_tests camposDasBuscas); a look-up without cases
// (buscasTodasComCasos). A group's rows are placed in the look-up table's order, so none is
// numbered by hand; a row placed over another fails linhasSemSobreposicao, naming both.
#include <QString>
#include <span>

namespace familia::colunas {

// The statements a column belongs to.
enum Em : unsigned {
    Leitura = 1,    // named by the select beside F.* (a field read through a join)
    Insercao = 2,   // the insert
    Alteracao = 4,  // the update
    Chave = 8,      // the key of the update and of the delete (:OLD_<campo>)
};
constexpr unsigned Gravada = Insercao | Alteracao;

// A table the select joins (LEFT JOIN <tabela> <apelido> ON <apelido>.<chave> = F.<coluna>).
struct Juncao {
    const char* tabela;
    const char* apelido;
    const char* chave;   // its column
    const char* coluna;  // the family's column that points to it
};

struct Coluna {
    const char* campo;                // the row's field (for a stored column, its column)
    unsigned em;                      // the statements (Em) it belongs to; none: read by F.* only
    const Juncao* de = nullptr;       // a read field: the join it comes from
    const char* leitura = nullptr;    // a read field: the joined table's column, when not campo
};

// Every column, in the order of the statements.
std::span<const Coluna> Todas();

// The statements made from the table.
QString SqlSelecao();
QString SqlInsercao();
QString SqlAlteracao();
QString SqlExclusao();

}  // namespace familia::colunas
