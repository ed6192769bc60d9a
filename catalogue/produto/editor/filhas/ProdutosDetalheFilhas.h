#pragma once
// The child lists of the product editor's pages (composition, similar products, languages,
// GTIN, warehouses ...): what they all share. The frame knows the pages through the
// ContextoProduto only, never the editor.
//
// A child page over a new child table, with its record window: every place it takes, each once
// (a page over a table already made skips 1):
//  1. db/41_produto_filhas.sql: the table (its key's sequence, its foreign key to the product or
//     the material, the index on it) and, right below it, its rows of orvex.direito_escrita
//     (db/04): its own row (coluna '': who adds and deletes, telas 'F_PRODUTOS', tipo 'filha',
//     registro the record it belongs to) and one row per column a login writes (the key's with
//     its sequence). db/90 makes its grants, SELECT included, and attaches db/45's checks from
//     them at the end of the load; nothing to write in db/44, db/45 or db/90. Then reload the
//     template (scripts/dbload.sh orvex_template --template). (Left out: the table, loading db/
//     fails, "relation ... does not exist"; its rights, the page's reads and writes are refused
//     and db.direitos names each grant they lack.)
//  2. The page's unit in this folder, e.g. ProdutosDetalheNova.cpp: built by standing here
//     (catalogue/CMakeLists.txt takes every unit of the folder; nothing to write in CMake), a
//     header only when other units drive the page. It holds, in this order:
//     - the data class, derived from DadosFilha (DadosFilha.h): its DefinicaoFilha (query name,
//       SQL, the table, how the copy of a product takes it, who opens it, update statements,
//       key and sequence) and its dataset events, NovaChave in AfterInsert. The copy, said with
//       .copia: a table the copy leaves out is Copia::Fora("why"); a table the copy writes is
//       Copia::Escrita() and takes its copy statement in catalogue/produto/TabelasFilhas.cpp
//       (the copy's one ordered list) and its rows in the copy suite's fixture
//       (catalogue/produto/tests/produtos_copiar_tests.cpp). (Left out: the data class does not
//       compile, "use of deleted function 'produto::filhas::Copia::Copia()'"; Escrita without the
//       statement: the editor cannot be made, "... the copy has no statement for it", naming the
//       table and the list.)
//     - the record window, derived from TF_ProdutosDetalheFilha (below), bound to the data
//       class's data source, made once with the context's CriaJanela and opened with
//       NovoRegistro / AlteraRegistro / ExcluiRegistro on the child query (its save is a
//       transaction of its own);
//     - the page, a PaginaProduto owning its data class, its declaration with its place among
//       the editor's pages, PAGINA_DO_EDITOR(<order>, ThePage); (PaginaProduto.h: the build
//       writes the page order from these lines), and right below it its maker
//       template <> CriaPaginaDe<ThePage>(ContextoProduto&): its tab with NovaAba (after a tab of
//       the page control it goes on, made by a page of a lower value), then the page. Build the
//       tab in row order: the button panel (PainelBotoes), registered with its right where it
//       is made (the context's Guarda), then the list, described as a ListaFilha and built with
//       MontaLista (grid and columns, each button with its Operacao and GravaProduto, the
//       context menu with its shortcuts, the double click); write the tab's focus order down
//       last (the context's OrdemDoFoco).
//     Rows may instead be edited in the grid (ListaFilha::editavelNaGrade, each post or delete
//     written at once with EscreveDoPost / ExcluiNaHora) or by direct statements
//     (ExecutaComando, then Reabre).
//     (Left out: the declaration, the maker does not compile, "template-id
//     'CriaPaginaDe<ThePage>' ... does not match any template declaration"; the maker, the link
//     fails, "undefined reference to ... CriaPaginaDe<produto::filhas::ThePage>"; a value
//     another page has, the build stops naming both pages.)
//  3. A test of the page's rules and lists in tests/ here: a case in the suite of its group,
//     or a new suite with its line in tests/CMakeLists.txt.
//  4. catalogue/README.md: the unit's row, naming the page's class and the tables it reads and
//     writes (left out: produtos_detalhe_filhas_tests' paginasNoReadme names the class and each
//     table); docs/architecture.md only when the page brings a rule of its own.
// The editor's suites then hold the page without a line of theirs: produtos_detalhe_filhas_tests'
// paginasNaOrdem (each class of the order made by its own maker, in the order),
// produtos_detalhe_tests' paginasFilhas (every list registered or the page's own, every control
// in a focus order), direitosPorPagina (the page's controls in a container it registered) and
// tabelasFilhasDaCopia (the list's query reads the table it names, the copy decided once).
//
// Rules every list follows: an operation whose button is disabled does nothing (also from its
// menu item or the double click, which click the button); the product row, when in insert or
// edit state, is saved first (the editor's Grava: its own transaction, push included) and put
// back into edit, so that a child row never refers to an unsaved product; a failed product
// save raises and the child operation does not start.
#include <QKeySequence>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

#include "C_DetailGrid2.h"
#include "catalogue/produto/editor/filhas/ContextoProduto.h"
#include "db/Database.h"
#include "db/Query.h"
#include "ui/DBControls.h"
#include "ui/Grid.h"
#include "ui/Menus.h"
#include "ui/Widgets.h"

namespace produto::filhas {

// Whether an operation saves the product first.
enum class GravaProduto {
    Nao,                    // no (deletes, opening a photo)
    Antes,                  // yes, before the operation starts
    AntesSemValidarFilhas,  // yes, with the list's ValidarTabelasFilhasProduto false meanwhile
    NaOperacao,             // the operation calls GravaProdutoPrimeiro itself (after a search)
};

// One button of a list: its component name and hint, the product-save rule, what it does.
struct Operacao {
    const char* botao;
    const char* dica;
    GravaProduto grava;
    std::function<void()> executa;
};

// A context-menu item: it clicks the button of `operacao` (index into ListaFilha::operacoes;
// -1: none); `habilitado` false or `visivel` false as the form has them.
struct ItemMenu {
    const char* nome;
    const char* legenda;
    QKeySequence atalho;
    int operacao = -1;
    bool visivel = true;
    bool habilitado = true;
    bool separador = false;
};

struct Coluna {
    const char* campo;
    const char* legenda;
    int largura = 80;
    bool visivel = true;
    bool somenteLeitura = true;
    const char* formato = "";
};

struct ListaFilha {
    ListaFilha(ui::Panel* painel_, const char* grade_, const char* visao_, db::DataSource* fonte_)
        : painel(painel_), grade(grade_), visao(visao_), fonte(fonte_) {}
    ui::Panel* painel;  // the button panel (a container of the rights table)
    const char* grade;
    const char* visao;
    db::DataSource* fonte;
    std::vector<Coluna> colunas;
    std::vector<Operacao> operacoes;
    const char* menu = nullptr;  // no context menu when null
    std::vector<ItemMenu> itens;
    int duploClique = -1;            // the operation a double click runs (-1: none)
    bool duploCliqueSempre = false;  // also while its button is disabled
    bool editavelNaGrade = false;
    const char* titulo = nullptr;  // a caption above the grid
};

// The controls MontaLista made.
struct ListaMontada {
    std::vector<ui::SpeedButton*> botoes;  // in the order of the operations
    ui::GridView* grade = nullptr;
    ui::GridBase* visao = nullptr;
    ui::PopupMenu* menu = nullptr;
    std::vector<ui::MenuItem*> itens;
};

// Gives a child query its name and SQL (kept when `sql` is null) and makes it write through its
// update statements with cached updates; a null statement is left unset.
void PreparaConsulta(db::Query& q, db::UpdateSQL& u, const char* nome, const char* sql, const char* insere,
                     const char* altera, const char* exclui);

// Builds the list on its page, below its button panel.
ListaMontada MontaLista(ContextoProduto& contexto, QWidget* pagina, const ListaFilha& lista);

// Runs an operation by the rules above (the button's click handler).
void ExecutaOperacao(ContextoProduto& contexto, ui::SpeedButton* botao, const Operacao& op);

// Writes a grid list's pending changes at once, in a transaction of their own; on failure the
// transaction is rolled back and the failure raised (the changes stay in the cache).
void EscreveNaHora(db::Query& consulta);
// The same for the row just posted in a grid: when the write fails the row goes back to
// insert or edit with what was typed (nothing stays in the list as if stored), and the
// failure is raised.
void EscreveDoPost(db::Query& consulta);
// Deletes the current row and writes the deletion at once; `gancho` runs inside the
// transaction. On failure: rollback, the pending deletion cancelled, the failure raised.
void ExcluiNaHora(db::Query& consulta, const std::function<void()>& gancho = {});
// A direct statement on the shared database, committed on its own.
void ExecutaComando(const QString& sql, const db::NamedValues& valores);
// A direct statement on the list's current row (a delete by its key), committed on its own; it
// must reach that one row: a row another session changed or deleted meanwhile fails it, the
// list is read again and the user told (the silent abort follows).
void ExecutaNaLinha(const QString& sql, const db::NamedValues& valores, db::Query& lista);

}  // namespace produto::filhas

// A small record window of a child list: no data of its own, every control bound to the data
// source of the child query's data class, so that it edits the row the page's grid shows.
// A derived window builds its fields in Campos (montagem::Linha) and names its first field;
// its save is the base's (the child row in a transaction of its own, with a hook that does
// nothing).
class TF_ProdutosDetalheFilha : public TF_DetailGrid2 {
public:
    TF_ProdutosDetalheFilha(QWidget* owner, const QString& name, const QString& caption, db::DataSource& fonte);

    db::DataSource& Fonte;
    ui::Panel* Campos;

    void FormShow() override;

protected:
    // The field that gets the focus when the window is shown.
    virtual QWidget* PrimeiroCampo() = 0;
};
